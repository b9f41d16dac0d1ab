# Runs one test program of the sanitizer build. When the leak checker itself breaks down at exit ("Tracer
# caught signal", "LeakSanitizer has encountered a fatal error": its thread-stopping tracer crashed, which
# says nothing of the program and happens only now and then under load), the program runs once more. Any
# other failure stands as it is, a leak report included.
if(NOT DEFINED PROGRAM OR PROGRAM STREQUAL "")
  message(FATAL_ERROR "sanitizer_test_run: PROGRAM not given")
endif()
foreach(_try 1 2)
  execute_process(COMMAND ${PROGRAM} --gtest_brief=1 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(rc STREQUAL "0")
    return()
  endif()
  string(FIND "${out}${err}" "LeakSanitizer has encountered a fatal error" _broken)
  string(FIND "${out}${err}" "detected memory leaks" _leaks)
  if(_broken EQUAL -1 OR NOT _leaks EQUAL -1)
    break()
  endif()
  if(_try EQUAL 1)
    message("(the leak checker broke down at exit, not on a finding: running the program once more)")
  endif()
endforeach()
message(FATAL_ERROR "${PROGRAM} ended with status ${rc}")
