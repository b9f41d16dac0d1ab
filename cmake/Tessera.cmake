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
  # Every fuzz program, so that the fuzz build compiles only what the fuzzers link.
  add_custom_target(fuzz_all)
endif()

# The GoogleTest programs that run far longer than the others (minutes under the sanitizers) run as
# several tests, each a share of the program's tests, so that ctest spreads them over the cores.
set(TESSERA_GTEST_SHARDS refine_console=4 refine_cycle=3 refine_controlfile=2 editor_core=2 pir_data_tests=3)

# ctest starts the tests of highest cost first when it has no timings of its own (a fresh build folder), so
# that a long test never starts last: seconds each program's tests take under the sanitizers (shared between
# its shares). Tests not named here cost a few seconds.
set(TESSERA_TEST_COSTS pir_data_tests=500 refine_console=350 refine_cycle=250 editor_core=80 irreps_tests=65
    example_readme_pbso4_anneal=60 refine_controlfile=60 stacking_program=55 console_hostile_inputs=36
    refine_output=32 refine_intensities=28 refine_final=26 absencer=24 interrupted_runs_kills=60)

# The environment of every test that starts a window program (gk_script_test and the tables that run such
# a program through a script of their own): a private runtime folder, the sanitizers' options with the
# window layer's suppressions (the font library keeps some memory to the end), and step limits far above
# what any step takes.
set(TESSERA_GK_TEST_ENV "XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/gk-runs/xdg-runtime" "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    GK_STEP_TIMEOUT=60 GK_END_TIMEOUT=60 "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/lib/gk/tests/lsan_suppressions.txt")

# tessera_test_costs(): gives the tests of the current folder named above their cost.
function(tessera_test_costs)
  get_property(_tests DIRECTORY PROPERTY TESTS)
  foreach(t IN LISTS _tests)
    foreach(entry IN LISTS TESSERA_TEST_COSTS)
      string(REGEX MATCH "^([^=]+)=([0-9]+)$" _m "${entry}")
      set(_name ${CMAKE_MATCH_1})
      set(_cost ${CMAKE_MATCH_2})
      if(t STREQUAL _name)
        set_tests_properties(${t} PROPERTIES COST ${_cost})
      elseif(t MATCHES "^${_name}_([0-9]+)$")
        set(_shards 1)
        foreach(s IN LISTS TESSERA_GTEST_SHARDS)
          if(s MATCHES "^${_name}=([0-9]+)$")
            set(_shards ${CMAKE_MATCH_1})
          endif()
        endforeach()
        math(EXPR _share "${_cost} / ${_shards}")
        set_tests_properties(${t} PROPERTIES COST ${_share})
      endif()
    endforeach()
  endforeach()
endfunction()

# tessera_gtest(<test> <target> [WORKING_DIRECTORY <dir>]): a GoogleTest program as a test (or as the
# shares named above: <test>_1 .. <test>_n); in the sanitizer build it runs through
# cmake/sanitizer_test_run.cmake, which runs it once more should the leak checker break down at exit.
function(tessera_gtest name target)
  cmake_parse_arguments(TG "" "WORKING_DIRECTORY" "" ${ARGN})
  set(_shards 1)
  foreach(entry IN LISTS TESSERA_GTEST_SHARDS)
    if(entry MATCHES "^${name}=([0-9]+)$")
      set(_shards ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(TESSERA_SANITIZE)
    set(_command ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -P ${PROJECT_SOURCE_DIR}/cmake/sanitizer_test_run.cmake)
  else()
    set(_command ${target} --gtest_brief=1)
  endif()
  set(_dir)
  if(TG_WORKING_DIRECTORY)
    set(_dir WORKING_DIRECTORY ${TG_WORKING_DIRECTORY})
  endif()
  set(_env "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  if(_shards EQUAL 1)
    add_test(NAME ${name} COMMAND ${_command} ${_dir})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${_env}")
  else()
    math(EXPR _last "${_shards} - 1")
    foreach(i RANGE ${_last})
      math(EXPR _n "${i} + 1")
      add_test(NAME ${name}_${_n} COMMAND ${_command} ${_dir})
      set_tests_properties(${name}_${_n} PROPERTIES
                           ENVIRONMENT "${_env};GTEST_TOTAL_SHARDS=${_shards};GTEST_SHARD_INDEX=${i}")
    endforeach()
  endif()
  tessera_test_costs()
endfunction()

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
      tessera_gtest(${name} ${name}_tests)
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
# linked to the whole engine (tessera_refine, every layer), and the folder's fuzz targets
# fuzz_refine_<stem> from fuzz/*.cpp.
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
      tessera_gtest(refine_${folder} refine_${folder}_tests)
    endif()
  endif()
  if(TESSERA_FUZZ)
    file(GLOB _fz CONFIGURE_DEPENDS ${_dir}/fuzz/*.cpp)
    foreach(f IN LISTS _fz)
      get_filename_component(stem ${f} NAME_WE)
      add_executable(fuzz_refine_${stem} ${f})
      target_link_libraries(fuzz_refine_${stem} PRIVATE tessera_refine)
      target_link_options(fuzz_refine_${stem} PRIVATE -fsanitize=fuzzer)
      target_include_directories(fuzz_refine_${stem} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
      set_target_properties(fuzz_refine_${stem} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
      add_dependencies(fuzz_all fuzz_refine_${stem})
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
    target_include_directories(fuzz_${folder}_${stem} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    set_target_properties(fuzz_${folder}_${stem} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(fuzz_all fuzz_${folder}_${stem})
  endforeach()
endfunction()

# gk_script_test(NAME <test> PROGRAM <target> SCRIPT <file> [ARGS ...] [WORKING_DIRECTORY <dir>] [GL] [XVFB]
#                [ENV <var=value>...] [EXPECT_FAIL <regex>] [RUN_FROM <dir>] [SCREEN <w>x<h>] [LOG <path>])
#   Runs a windowed program under the script player (GK_SCRIPT) in a fresh working directory
#   (<dir>, default gk-runs/<test> in the build folder, emptied before each run); the test passes when
#   the program ends with status 0. Labelled gui and run offscreen; with GL labelled gl and run under
#   scripts/xvfb-test.sh; with XVFB run on that real X server too (Qt on xcb) and labelled gui. EXPECT_FAIL: the run must end with the player's status 2 and a log or error
#   line matching the regex (a crash or a pass fails the test). RUN_FROM: the program is linked into
#   <dir> and started from there, so that the programs it starts are the stand-ins beside it. SCREEN:
#   the offscreen platform's screen has that size (default 800x600). LOG: the player's log goes there
#   (default script.log in the working directory).
function(gk_script_test)
  cmake_parse_arguments(GS "GL;XVFB" "NAME;PROGRAM;SCRIPT;WORKING_DIRECTORY;EXPECT_FAIL;RUN_FROM;SCREEN;LOG" "ARGS;ENV" ${ARGN})
  if(NOT GS_NAME OR NOT GS_PROGRAM OR NOT GS_SCRIPT)
    message(FATAL_ERROR "gk_script_test needs NAME, PROGRAM and SCRIPT")
  endif()
  get_filename_component(_script ${GS_SCRIPT} ABSOLUTE)
  if(NOT EXISTS ${_script})
    message(FATAL_ERROR "gk_script_test ${GS_NAME}: no script ${_script}")
  endif()
  set(_work ${GS_WORKING_DIRECTORY})
  if(NOT _work)
    set(_work ${CMAKE_BINARY_DIR}/gk-runs/${GS_NAME})
  endif()
  string(REPLACE ";" "|" _args "${GS_ARGS}")
  set(_wrapper "")
  if(GS_GL OR GS_XVFB)
    set(_wrapper ${PROJECT_SOURCE_DIR}/scripts/xvfb-test.sh)
  endif()
  add_test(NAME ${GS_NAME}
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${GS_PROGRAM}> -DSCRIPT=${_script} -DWORK=${_work}
                   "-DARGS=${_args}" -DWRAPPER=${_wrapper} "-DEXPECT_FAIL=${GS_EXPECT_FAIL}" "-DRUN_FROM=${GS_RUN_FROM}"
                   "-DLOG=${GS_LOG}" -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/gk_script_run.cmake)
  # A private runtime folder and no display of the developer's.
  set(_xdg ${CMAKE_BINARY_DIR}/gk-runs/xdg-runtime)
  file(MAKE_DIRECTORY ${_xdg})
  file(CHMOD ${_xdg} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  # A step's limit far above what any step takes, so that a loaded machine never fails a test that
  # passes on an idle one; a test that wants a short limit sets its own in ENV (the later one holds).
  set(_env ${TESSERA_GK_TEST_ENV} ${GS_ENV})
  if(GS_GL)
    set_tests_properties(${GS_NAME} PROPERTIES LABELS "gui;gl" RUN_SERIAL FALSE)
  else()
    if(GS_SCREEN MATCHES "^([0-9]+)x([0-9]+)$")
      set(_screen ${CMAKE_BINARY_DIR}/gk-runs/screen-${GS_SCREEN}.json)
      file(WRITE ${_screen} "{ \"screens\": [ { \"name\": \"offscreen\", \"x\": 0, \"y\": 0, \"width\": "
                            "${CMAKE_MATCH_1}, \"height\": ${CMAKE_MATCH_2}, \"logicalDpi\": 96, "
                            "\"logicalBaseDpi\": 96, \"dpr\": 1 } ] }\n")
      list(APPEND _env "QT_QPA_PLATFORM=offscreen:configfile=${_screen}")
    elseif(GS_SCREEN)
      message(FATAL_ERROR "gk_script_test ${GS_NAME}: SCREEN ${GS_SCREEN} is not <width>x<height>")
    else()
      list(APPEND _env "QT_QPA_PLATFORM=offscreen")
    endif()
    set_tests_properties(${GS_NAME} PROPERTIES LABELS "gui")
  endif()
  set_tests_properties(${GS_NAME} PROPERTIES ENVIRONMENT "${_env}" TIMEOUT 120
                       ENVIRONMENT_MODIFICATION "DISPLAY=unset:;WAYLAND_DISPLAY=unset:;GK_SCRIPT=unset:")
endfunction()

# tessera_precompiled_headers(<dir>): a precompiled header for every target defined in <dir> and below that
# compiles enough files to pay for one: the standard headers most files include; gtest for the GoogleTest
# programs; <QtWidgets> for targets on Qt Widgets; the engine's state for the engine. Most of a file's
# compile time was spent parsing these again.
function(tessera_precompiled_headers dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS _targets)
    get_target_property(_type ${t} TYPE)
    if(NOT _type MATCHES "^(EXECUTABLE|STATIC_LIBRARY)$")
      continue()
    endif()
    get_target_property(_libs ${t} LINK_LIBRARIES)
    get_target_property(_srcs ${t} SOURCES)
    list(FILTER _srcs INCLUDE REGEX "\\.cpp$")
    list(LENGTH _srcs _n)
    set(_headers <algorithm> <array> <cmath> <cstdlib> <filesystem> <fstream> <map> <memory> <set> <sstream>
                 <string> <vector>)
    if("GTest::gtest" IN_LIST _libs OR "GTest::gtest_main" IN_LIST _libs)
      # Every test program shares one precompiled header (one more for those on Qt).
      set(_donor tessera_test_pch)
      if("Qt6::Widgets" IN_LIST _libs)
        set(_donor tessera_test_pch_qt)
      endif()
      if(NOT TARGET ${_donor})
        set(_empty ${CMAKE_BINARY_DIR}/${_donor}.cpp)
        file(WRITE ${_empty} "")
        add_library(${_donor} OBJECT ${_empty})
        target_link_libraries(${_donor} PRIVATE tessera_options GTest::gtest)
        list(PREPEND _headers <gtest/gtest.h>)
        if(_donor STREQUAL "tessera_test_pch_qt")
          if(NOT TARGET Qt6::Widgets)
            find_package(Qt6 REQUIRED COMPONENTS Widgets)
          endif()
          target_link_libraries(${_donor} PRIVATE Qt6::Widgets)
          list(APPEND _headers <QtWidgets>)
        endif()
        # the test programs' own flags (see add_executable below)
        if(TESSERA_SANITIZE OR TESSERA_TSAN)
          target_compile_options(${_donor} PRIVATE -O1)
        endif()
        target_precompile_headers(${_donor} PRIVATE ${_headers})
      endif()
      target_precompile_headers(${t} REUSE_FROM ${_donor})
      continue()
    elseif(_n LESS 4)
      continue()
    endif()
    if("Qt6::Widgets" IN_LIST _libs)
      list(APPEND _headers <QtWidgets>)
    endif()
    if(t MATCHES "^tessera_refine_")
      # The engine's layers share the first layer's header, which holds the state they all include.
      get_property(_engine_donor GLOBAL PROPERTY TESSERA_REFINE_PCH_DONOR)
      if(_engine_donor)
        target_precompile_headers(${t} REUSE_FROM ${_engine_donor})
        continue()
      endif()
      set_property(GLOBAL PROPERTY TESSERA_REFINE_PCH_DONOR ${t})
      list(APPEND _headers [["math/fortran_format.hpp"]] [["refine/state/engine_state.hpp"]])
    endif()
    target_precompile_headers(${t} PRIVATE ${_headers})
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS _subdirs)
    tessera_precompiled_headers(${d})
  endforeach()
endfunction()

# Every program of the suite (an executable that is neither a test, a benchmark, a fuzz target nor a
# build helper) also goes into <build>/bin once built, and is installed into <prefix>/bin; the data of
# the install layout (data.sfc, PIR_data.txt, Docs/) lies beside bin/. add_executable is wrapped so
# that each directory links its own programs when it ends (a build step is bound to its directory).
function(_tessera_bin_program t)
  get_target_property(_src ${t} SOURCE_DIR)
  if(t MATCHES "_tests$|_bench$|^fuzz_|^gk_|^lsq_oracle|^make_|^pirgen$|_recorder$" OR _src MATCHES "/bench$|/tests(/|$)")
    return()
  endif()
  add_custom_command(TARGET ${t} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -DFILE=$<TARGET_FILE:${t}> -DBIN=${CMAKE_BINARY_DIR}/bin
                             -P ${PROJECT_SOURCE_DIR}/cmake/bin_link.cmake
                     COMMAND ${CMAKE_COMMAND} -DFILE=$<TARGET_FILE:${t}> -DOUT=${CMAKE_BINARY_DIR}/share/man/man1/${t}.1
                             -P ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
                     VERBATIM)
  install(TARGETS ${t} RUNTIME DESTINATION bin)
  install(FILES ${CMAKE_BINARY_DIR}/share/man/man1/${t}.1 DESTINATION share/man/man1 OPTIONAL)
  set_property(GLOBAL APPEND PROPERTY TESSERA_PROGRAMS ${t})
endfunction()

# Test files whose file-local helpers share a name with those of another file of the same program are
# compiled alone (paths from the source root).
include(${CMAKE_CURRENT_LIST_DIR}/unity_skips.cmake)
function(_tessera_unity_skips t)
  get_target_property(_sources ${t} SOURCES)
  foreach(f IN LISTS _sources)
    get_filename_component(_abs ${f} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_abs})
    if(_rel IN_LIST TESSERA_UNITY_SKIPS)
      set_source_files_properties(${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

function(add_executable name)
  _add_executable(${ARGV})
  if(NOT "IMPORTED" IN_LIST ARGN AND NOT "ALIAS" IN_LIST ARGN)
    # Under the sanitizers a test program's own code, large and run once, compiles at -O1 (a quarter
    # faster); the library and engine code it calls keeps the build's -O2, which its run time needs.
    if((TESSERA_SANITIZE OR TESSERA_TSAN) AND name MATCHES "_tests$")
      target_compile_options(${name} PRIVATE -O1)
    endif()
    # A test program compiles its files eight at a time: the test framework's and the library's inline
    # code is then compiled once for eight files (about half the compile time of the test programs).
    if(TESSERA_UNITY_TESTS AND name MATCHES "_tests$")
      set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
      cmake_language(EVAL CODE "cmake_language(DEFER CALL _tessera_unity_skips [[${name}]])")
    endif()
    # the name written into the call now: a deferred call reads its variables only when it runs
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _tessera_bin_program [[${name}]])")
  endif()
endfunction()
