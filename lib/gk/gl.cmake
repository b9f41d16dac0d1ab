# OpenGL of the layer (gk/gl.hpp) and its tests under a virtual X server. GL stays private: programs
# that call the fixed pipeline themselves link OpenGL::GL and OpenGL::GLU on their own.
find_package(Qt6 6.4 REQUIRED COMPONENTS OpenGL OpenGLWidgets)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
target_link_libraries(tessera_gk PRIVATE Qt6::OpenGL OpenGL::GL OpenGL::GLU)

if(TESSERA_TESTS)
  file(GLOB _gl_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/gl/*.cpp)
  add_executable(gk_gl_tests ${_gl_tests})
  target_link_libraries(gk_gl_tests PRIVATE tessera_gk GTest::gtest GTest::gtest_main OpenGL::GL OpenGL::GLU
                                            Qt6::Widgets)
  target_include_directories(gk_gl_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/support ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_compile_definitions(gk_gl_tests PRIVATE TESSERA_GK_GL_SCRATCH="${CMAKE_CURRENT_BINARY_DIR}/gl-scratch")
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/gl-scratch)
  add_test(NAME gk_gl COMMAND ${PROJECT_SOURCE_DIR}/scripts/xvfb-test.sh $<TARGET_FILE:gk_gl_tests> --gtest_brief=1)
  # Under the leak checker the font library's cache and Qt's D-Bus buffer stay to the end (their entries
  # in the suppressions); Mesa's software renderer leaves nothing, so the GL code's own leaks are seen.
  set(_gl_env "XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/xdg-runtime" "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
              "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/tests/lsan_suppressions.txt")
  set_tests_properties(gk_gl PROPERTIES LABELS "gui;gl" TIMEOUT 300 ENVIRONMENT "${_gl_env}"
                       ENVIRONMENT_MODIFICATION "DISPLAY=unset:;WAYLAND_DISPLAY=unset:;GK_SCRIPT=unset:")
  # The field on a screen of two device pixels per pixel.
  add_test(NAME gk_gl_scaled_screen COMMAND ${PROJECT_SOURCE_DIR}/scripts/xvfb-test.sh $<TARGET_FILE:gk_gl_tests>
                                            --gtest_filter=GL_Field.ScaledScreen*:GL_Field.MouseInPixels*
                                            --gtest_brief=1)
  set_tests_properties(gk_gl_scaled_screen PROPERTIES LABELS "gui;gl" TIMEOUT 120
                       ENVIRONMENT "${_gl_env};QT_SCALE_FACTOR=2"
                       ENVIRONMENT_MODIFICATION "DISPLAY=unset:;WAYLAND_DISPLAY=unset:;GK_SCRIPT=unset:")
endif()

# The demo gk_demo_gl: its loop in a library that the GL tests run in-process.
add_library(tessera_gk_demo_gl STATIC ${CMAKE_CURRENT_SOURCE_DIR}/demo/gl_core.cpp)
target_include_directories(tessera_gk_demo_gl PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/demo)
target_link_libraries(tessera_gk_demo_gl PUBLIC tessera_gk PRIVATE OpenGL::GL OpenGL::GLU)
add_executable(gk_demo_gl ${CMAKE_CURRENT_SOURCE_DIR}/demo/gl_main.cpp)
target_link_libraries(gk_demo_gl PRIVATE tessera_gk_demo_gl)
target_compile_definitions(gk_demo_gl PRIVATE TESSERA_GK_DEMO_DIR="${CMAKE_CURRENT_SOURCE_DIR}/demo")
set_target_properties(gk_demo_gl PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/demo)
if(TESSERA_TESTS)
  target_link_libraries(gk_gl_tests PRIVATE tessera_gk_demo_gl)
  target_compile_definitions(gk_gl_tests PRIVATE TESSERA_GK_DEMO_DIR="${CMAKE_CURRENT_SOURCE_DIR}/demo")
endif()
if(TESSERA_TESTS)
  # A script run of the demo under a virtual X server, and a start on the offscreen platform (no GL:
  # the field's placeholder, no crash).
  gk_script_test(NAME gk_script_demo_gl PROGRAM gk_demo_gl SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/tests/scripts/demo_gl.gks GL)
  add_test(NAME gk_demo_gl_starts_without_gl COMMAND gk_demo_gl --quit)
  set_tests_properties(gk_demo_gl_starts_without_gl PROPERTIES LABELS gui
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/xdg-runtime;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/tests/lsan_suppressions.txt"
                       ENVIRONMENT_MODIFICATION "DISPLAY=unset:;WAYLAND_DISPLAY=unset:;GK_SCRIPT=unset:")
endif()
