# The calculator's shipped session on rutile, in a fresh folder: it must end with status 0 and log it.
file(REMOVE_RECURSE ${WORK})
file(COPY ${SOURCE}/ DESTINATION ${WORK})
execute_process(COMMAND ${QUORREL} INPUT_FILE ${WORK}/session.txt WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "quorrel on examples/quorrel/session.txt: status ${rc}\n${out}")
endif()
if(NOT EXISTS ${WORK}/Quorrel.log)
  message(FATAL_ERROR "quorrel wrote no Quorrel.log")
endif()
