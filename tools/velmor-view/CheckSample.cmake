# cmake -DTOOL=... -DROOT=... -DOUT=... -P CheckSample.cmake
file(REMOVE ${OUT})
execute_process(COMMAND ${TOOL} --root ${ROOT} --world Sample --frames 20 --dt 0.05 --size 320x180
                        --camera 0,0,20 --screenshot ${OUT}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "velmor-view failed: ${result}")
endif()
if(NOT EXISTS ${OUT})
  message(FATAL_ERROR "no screenshot at ${OUT}")
endif()
# A blank or single-colour frame compresses to a few hundred bytes; the sample has textured sprites
file(SIZE ${OUT} size)
if(size LESS 8000)
  message(FATAL_ERROR "screenshot looks empty (${size} bytes)")
endif()
