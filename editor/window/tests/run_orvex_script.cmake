# One headless run of orvex under the script player: a fresh working folder holding a copy of the
# PbSO4 job, a settings file naming the refinement program and three user tools (the third the GUI
# layer's child program, which records its argument vector), then the checks after the program ended.
foreach(v PROGRAM SCRIPT WORK EXAMPLE CRVK CHILD SHARE)
  if(NOT DEFINED ${v} OR "${${v}}" STREQUAL "")
    message(FATAL_ERROR "run_orvex_script: ${v} not given")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/.zevra)
file(GLOB _job ${EXAMPLE}/*)
file(COPY ${_job} DESTINATION ${WORK})
file(WRITE ${WORK}/.zevra/orvex.set
"! External ASCII Editor for Orvex
  Editor =

! Executable Corvalin program
  Corvalin = ${CRVK}

! External Programs
  Tools Defined = ${CHILD} first Text= A
  Tools Defined = ${CHILD} second Text= B
  Tools Defined = ${CHILD} \"x;echo hacked > hacked.txt\" \"$(touch owned)\" third Text= C
")
set(ENV{HOME} ${WORK})
set(ENV{CORVALIN} ${SHARE})
set(ENV{GK_SCRIPT} ${SCRIPT})
set(ENV{GK_SCRIPT_LOG} ${WORK}/script.log)
set(ENV{GK_DEMO_CHILD_RECORD} ${WORK}/child.rec)
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND ${PROGRAM} pbso4.pcr WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(EXISTS ${WORK}/script.log)
  file(READ ${WORK}/script.log _log)
  message("${_log}")
endif()
if(err)
  message("standard error:\n${err}")
endif()
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "orvex ended with ${rc} under ${SCRIPT}")
endif()
# The tool's arguments arrived whole, and nothing of them ran as a command.
if(EXISTS ${WORK}/owned OR EXISTS ${WORK}/hacked.txt)
  message(FATAL_ERROR "a user tool's argument ran as a command")
endif()
if(CHECK_TOOL)
  if(NOT EXISTS ${WORK}/child.rec)
    message(FATAL_ERROR "user tool C did not start")
  endif()
  file(READ ${WORK}/child.rec _rec HEX)
  string(HEX "x;echo hacked > hacked.txt" _a)
  string(HEX "$(touch owned)" _b)
  string(HEX "third" _c)
  # The folder, then each argument after a NUL: the three arguments arrived as written.
  string(TOLOWER "00${_a}00${_b}00${_c}" _want)
  string(FIND "${_rec}" "${_want}" _at)
  if(_at LESS 0)
    message(FATAL_ERROR "user tool C got another argument vector: ${_rec}")
  endif()
endif()
message("passed")
