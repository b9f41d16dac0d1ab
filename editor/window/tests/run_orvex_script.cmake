# One headless run of orvex under the script player: a fresh working folder holding a copy of the
# PbSO4 job, a settings file naming the refinement program and three user tools (the third the GUI
# layer's child program, which records its argument vector), then the checks after the program ended.
# A script may name another job on a line "# job: <folder under the source tree>/<name>.pcr", further
# files to copy beside it on lines "# with: <file under the source tree>" (or "# copy: <file> <name>"
# under another name), and lines the files of the
# finished run must hold on lines "# after: <file> \"<regular expression>\"".
file(STRINGS ${SCRIPT} _job_line REGEX "^# job: ")
set(JOB pbso4.pcr)
if(_job_line STREQUAL "# job: none")
  set(JOB "")
elseif(_job_line)
  string(REGEX REPLACE "^# job: " "" _rel "${_job_line}")
  get_filename_component(EXAMPLE ${SOURCE}/${_rel} DIRECTORY)
  get_filename_component(JOB ${_rel} NAME)
endif()
# And another refinement program on a line "# refinement program: <name>".
file(STRINGS ${SCRIPT} _program_line REGEX "^# refinement program: ")
if(_program_line)
  string(REGEX REPLACE "^# refinement program: " "" CRVK "${_program_line}")
endif()
foreach(v PROGRAM SCRIPT WORK EXAMPLE CRVK CHILD SHARE)
  if(NOT DEFINED ${v} OR "${${v}}" STREQUAL "")
    message(FATAL_ERROR "run_orvex_script: ${v} not given")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/.zevra)
file(GLOB _job ${EXAMPLE}/*)
file(COPY ${_job} DESTINATION ${WORK})
file(STRINGS ${SCRIPT} _with_lines REGEX "^# with: ")
foreach(_l IN LISTS _with_lines)
  string(REGEX REPLACE "^# with: " "" _f "${_l}")
  file(COPY ${SOURCE}/${_f} DESTINATION ${WORK})
endforeach()
# And copies made in the folder under other names on lines "# copy: <file> <name>".
file(STRINGS ${SCRIPT} _copy_lines REGEX "^# copy: ")
foreach(_l IN LISTS _copy_lines)
  if(NOT _l MATCHES "^# copy: ([^ ]+) ([^ ]+)$")
    message(FATAL_ERROR "unreadable line: ${_l}")
  endif()
  file(COPY_FILE ${WORK}/${CMAKE_MATCH_1} ${WORK}/${CMAKE_MATCH_2})
endforeach()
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
execute_process(COMMAND ${PROGRAM} ${JOB} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out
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
# The run from the editor gives the agreement factors and the cell of crvk's own run of the job.
if(COMPARE_RUN)
  file(MAKE_DIRECTORY ${WORK}/ref)
  file(COPY ${_job} DESTINATION ${WORK}/ref)
  foreach(_l IN LISTS _with_lines)
    string(REGEX REPLACE "^# with: " "" _f "${_l}")
    file(COPY ${SOURCE}/${_f} DESTINATION ${WORK}/ref)
  endforeach()
  execute_process(COMMAND ${CRVK} pbso4 WORKING_DIRECTORY ${WORK}/ref INPUT_FILE /dev/null RESULT_VARIABLE rc_ref
                  OUTPUT_QUIET ERROR_QUIET)
  foreach(f pbso4.sum pbso4.pcr)
    file(STRINGS ${WORK}/${f} _mine REGEX "Rwp|Chi2|^ +[0-9]+\\.[0-9]+ +[0-9]+\\.[0-9]+ +[0-9]+\\.[0-9]+ +90\\.0")
    file(STRINGS ${WORK}/ref/${f} _theirs REGEX "Rwp|Chi2|^ +[0-9]+\\.[0-9]+ +[0-9]+\\.[0-9]+ +[0-9]+\\.[0-9]+ +90\\.0")
    if(NOT _mine OR NOT "${_mine}" STREQUAL "${_theirs}")
      message(FATAL_ERROR "${f}: the editor's run gives\n${_mine}\ncrvk alone gives\n${_theirs}")
    endif()
    message("${f}: ${_mine}")
  endforeach()
endif()
file(STRINGS ${SCRIPT} _after_lines REGEX "^# after: ")
foreach(_l IN LISTS _after_lines)
  if(NOT _l MATCHES "^# after: ([^ ]+) \"(.*)\"$")
    message(FATAL_ERROR "unreadable line: ${_l}")
  endif()
  set(_f ${CMAKE_MATCH_1})
  set(_re "${CMAKE_MATCH_2}")
  if(NOT EXISTS ${WORK}/${_f})
    message(FATAL_ERROR "the run left no ${_f}")
  endif()
  file(STRINGS ${WORK}/${_f} _hit REGEX "${_re}")
  if(NOT _hit)
    message(FATAL_ERROR "${_f} holds no line matching ${_re}")
  endif()
  message("${_f}: ${_hit}")
endforeach()
message("passed")
