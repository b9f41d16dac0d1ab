# Runs quorrel in a fresh folder on <NAME>.in, then compares its screen with <NAME>.out and, when
# <NAME>.log exists, its log (the date line dropped) with it, and each file of <NAME>.expected/ with the
# file of that name it wrote. Files <NAME>.files/* are copied in first; the log is a link to the path
# <NAME>.log_to names, when it exists (a device that takes no byte). The program ends with status 0, or
# with the one <NAME>.status holds.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
if(EXISTS ${DATA}/${NAME}.files)
  file(COPY ${DATA}/${NAME}.files/ DESTINATION ${WORK})
endif()
if(EXISTS ${DATA}/${NAME}.log_to)
  file(STRINGS ${DATA}/${NAME}.log_to log_to LIMIT_COUNT 1)
  file(CREATE_LINK ${log_to} ${WORK}/Quorrel.log SYMBOLIC)
endif()
execute_process(COMMAND ${PROGRAM} INPUT_FILE ${DATA}/${NAME}.in OUTPUT_FILE ${WORK}/screen.txt
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
set(status 0)
if(EXISTS ${DATA}/${NAME}.status)
  file(STRINGS ${DATA}/${NAME}.status status LIMIT_COUNT 1)
endif()
if(NOT rc EQUAL status)
  message(FATAL_ERROR "quorrel ended with status ${rc}, not ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files --ignore-eol ${WORK}/screen.txt ${DATA}/${NAME}.out
                RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  execute_process(COMMAND diff ${DATA}/${NAME}.out ${WORK}/screen.txt)
  message(FATAL_ERROR "screen differs from ${NAME}.out")
endif()
if(EXISTS ${DATA}/${NAME}.log)
  execute_process(COMMAND grep -v "^ => Date: " ${WORK}/Quorrel.log OUTPUT_FILE ${WORK}/log.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files --ignore-eol ${WORK}/log.txt ${DATA}/${NAME}.log
                  RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    execute_process(COMMAND diff ${DATA}/${NAME}.log ${WORK}/log.txt)
    message(FATAL_ERROR "log differs from ${NAME}.log")
  endif()
endif()
if(EXISTS ${DATA}/${NAME}.expected)
  file(GLOB expected RELATIVE ${DATA}/${NAME}.expected ${DATA}/${NAME}.expected/*)
  foreach(f IN LISTS expected)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files --ignore-eol ${WORK}/${f} ${DATA}/${NAME}.expected/${f}
                    RESULT_VARIABLE diff)
    if(NOT diff EQUAL 0)
      message(FATAL_ERROR "${f} differs from ${NAME}.expected/${f}")
    endif()
  endforeach()
endif()
