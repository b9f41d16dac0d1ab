# leak_checker_broke_down(<output> <var>): sets <var> TRUE when a sanitizer build's program ended because
# the leak checker itself broke down at exit ("LeakSanitizer has encountered a fatal error", its
# thread-stopping tracer crashed: "Tracer caught signal"), not on a finding. It happens only now and then
# under load, most often while a window program's library threads end, and says nothing of the program:
# the runners run such a program once more. A leak report, or any other failure, stands as it is.
function(leak_checker_broke_down text var)
  string(FIND "${text}" "LeakSanitizer has encountered a fatal error" _broken)
  string(FIND "${text}" "detected memory leaks" _leaks)
  if(NOT _broken EQUAL -1 AND _leaks EQUAL -1)
    set(${var} TRUE PARENT_SCOPE)
  else()
    set(${var} FALSE PARENT_SCOPE)
  endif()
endfunction()
