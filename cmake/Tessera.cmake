# Common compile settings and the module helper used by every lib/<module>.

add_library(tessera_options INTERFACE)
target_compile_options(tessera_options INTERFACE
  -Wall -Wextra -ffp-contract=off -fno-fast-math)
if(TESSERA_SANITIZE)
  target_compile_options(tessera_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(tessera_options INTERFACE -fsanitize=address,undefined)
  # Lets the few whole-data-base tests sample instead of sweeping everything under the sanitizers.
  target_compile_definitions(tessera_options INTERFACE TESSERA_SANITIZED=1)
endif()
if(TESSERA_TSAN)
  target_compile_options(tessera_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tessera_options INTERFACE -fsanitize=thread)
endif()
if(TESSERA_FUZZ)
  target_compile_options(tessera_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(tessera_options INTERFACE -fsanitize=address,undefined)
endif()

# tessera_module(<name> [DEPENDS <module>...])
#   Static library tessera_<name> from src/*.cpp with public headers in include/,
#   and, when tests are on, the test program <name>_tests from tests/*.cpp.
function(tessera_module name)
  cmake_parse_arguments(TM "" "" "DEPENDS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  add_library(tessera_${name} STATIC ${_src})
  target_include_directories(tessera_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(tessera_${name} PUBLIC tessera_options)
  foreach(d IN LISTS TM_DEPENDS)
    target_link_libraries(tessera_${name} PUBLIC tessera_${d})
  endforeach()
  if(TESSERA_TESTS)
    file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(_tests)
      add_executable(${name}_tests ${_tests})
      target_link_libraries(${name}_tests PRIVATE tessera_${name} GTest::gtest GTest::gtest_main)
      target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
      target_compile_definitions(${name}_tests PRIVATE
        TESSERA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
      add_test(NAME ${name} COMMAND ${name}_tests --gtest_brief=1)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    endif()
  endif()
endfunction()

# tessera_fuzz_targets(<module>): one libFuzzer program per fuzz/*.cpp of the module,
# placed in <build>/fuzz/, built only when TESSERA_FUZZ is on.
function(tessera_fuzz_targets name)
  if(NOT TESSERA_FUZZ)
    return()
  endif()
  tessera_program_fuzz_targets(${name} tessera_${name})
endfunction()

# tessera_refine_folder(<folder>): the test program refine_<folder>_tests from refine/<folder>/tests/*.cpp,
# linked to the one engine library, and the folder's fuzz targets fuzz_refine_<stem> from fuzz/*.cpp.
function(tessera_refine_folder folder)
  set(_dir ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  if(TESSERA_TESTS)
    file(GLOB _tests CONFIGURE_DEPENDS ${_dir}/tests/*.cpp)
    if(_tests)
      add_executable(refine_${folder}_tests ${_tests})
      target_link_libraries(refine_${folder}_tests PRIVATE tessera_refine GTest::gtest GTest::gtest_main)
      target_include_directories(refine_${folder}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
      target_compile_definitions(refine_${folder}_tests PRIVATE
        TESSERA_TEST_DATA="${_dir}/tests/data" TESSERA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
      add_test(NAME refine_${folder} COMMAND refine_${folder}_tests --gtest_brief=1)
      set_tests_properties(refine_${folder} PROPERTIES ENVIRONMENT "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    endif()
  endif()
  if(TESSERA_FUZZ)
    file(GLOB _fz CONFIGURE_DEPENDS ${_dir}/fuzz/*.cpp)
    foreach(f IN LISTS _fz)
      get_filename_component(stem ${f} NAME_WE)
      add_executable(fuzz_refine_${stem} ${f})
      target_link_libraries(fuzz_refine_${stem} PRIVATE tessera_refine)
      target_link_options(fuzz_refine_${stem} PRIVATE -fsanitize=fuzzer)
      set_target_properties(fuzz_refine_${stem} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    endforeach()
  endif()
endfunction()

# tessera_program_fuzz_targets(<folder> <core target>): one libFuzzer program fuzz_<folder>_<stem> per
# fuzz/*.cpp of the calling directory (a library module or a program folder), linked to its core library, in
# <build>/fuzz/; built only when TESSERA_FUZZ is on.
function(tessera_program_fuzz_targets folder core)
  if(NOT TESSERA_FUZZ)
    return()
  endif()
  file(GLOB _fz CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*.cpp)
  foreach(f IN LISTS _fz)
    get_filename_component(stem ${f} NAME_WE)
    add_executable(fuzz_${folder}_${stem} ${f})
    target_link_libraries(fuzz_${folder}_${stem} PRIVATE ${core})
    target_link_options(fuzz_${folder}_${stem} PRIVATE -fsanitize=fuzzer)
    set_target_properties(fuzz_${folder}_${stem} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  endforeach()
endfunction()
