# Converts examples/pbso4/PBSO4.XRA again and compares the result with the committed pbso4.dat.
execute_process(COMMAND /usr/bin/python3 ${SOURCE}/tools/gsas_to_xy.py ${SOURCE}/examples/pbso4/PBSO4.XRA ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tools/gsas_to_xy.py failed:\n${out}")
endif()
file(SHA256 ${WORK} converted)
file(SHA256 ${SOURCE}/examples/pbso4/pbso4.dat committed)
if(NOT converted STREQUAL committed)
  message(FATAL_ERROR "examples/pbso4/pbso4.dat differs from the conversion of PBSO4.XRA (${WORK})")
endif()
