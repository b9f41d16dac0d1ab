# The programs that start one another, started through the GUI layer's program search from a copy of
# the build's bin/ folder (links, or copies where the file system has none), with no install folder
# and a PATH of the system only: each must be found in the copy itself, beside the program that looks.
foreach(v BIN WORK FINDER PROGRAMS)
  if(NOT DEFINED ${v} OR "${${v}}" STREQUAL "")
    message(FATAL_ERROR "program_search: ${v} not given")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/bin ${WORK}/home)
foreach(p IN LISTS PROGRAMS)
  if(NOT EXISTS ${BIN}/${p})
    message(FATAL_ERROR "${p} is not in ${BIN}")
  endif()
  file(CREATE_LINK ${BIN}/${p} ${WORK}/bin/${p} COPY_ON_ERROR)
endforeach()
file(CREATE_LINK ${FINDER} ${WORK}/bin/finder COPY_ON_ERROR)
# What the windowed programs start: the refinement program, the editor, the plot, the representation
# and bond-valence programs and their windows, the viewer.
set(_targets crvk orvex wcrvk quintaro modalist gModalist kovalent gKovalent prismel)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=CORVALIN --unset=DISPLAY PATH=/usr/bin:/bin HOME=${WORK}/home
                        QT_QPA_PLATFORM=offscreen ${WORK}/bin/finder --start ${_targets}
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "a program did not start (status ${rc}): ${err}")
endif()
foreach(t IN LISTS _targets)
  if(NOT out MATCHES "(^|\n)${t} ${WORK}/bin/${t} started")
    message(FATAL_ERROR "${t} was not found in the copy of bin/")
  endif()
endforeach()
message("passed")
