# The transcript of the sample year: the summary of the sample scenario over
# 365 days with seed 1, the regime AI's decisions listed, with no placeholder
# of its messages left unfilled. Compares it with the
# checked-in copy, or with -DUPDATE=ON writes that copy (`make transcript`).
# A change that alters it updates it in the same commit, and says why the
# game now plays differently.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${VLTRSIM} --data ${DATA} --scenario Sample --seed 1 --days 365 --decisions
                WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vltrsim exited with ${rc}:\n${err}\n${out}")
endif()
# Every placeholder of the year's messages was filled: the message system
# logs each one it could not fill.
if(EXISTS ${WORK}/messageDebug.log)
  file(STRINGS ${WORK}/messageDebug.log unknown REGEX "Unknown tag")
  if(unknown)
    list(REMOVE_DUPLICATES unknown)
    string(REPLACE ";" "\n" unknown "${unknown}")
    message(FATAL_ERROR "the sample year posts placeholders it cannot fill (${WORK}/messageDebug.log):\n${unknown}")
  endif()
endif()
if(UPDATE)
  file(WRITE ${TRANSCRIPT} "${out}")
  message(STATUS "wrote ${TRANSCRIPT}")
  return()
endif()
file(READ ${TRANSCRIPT} expected)
if(NOT out STREQUAL expected)
  file(WRITE ${WORK}/sample_year.txt "${out}")
  message(FATAL_ERROR "the sample year plays differently from ${TRANSCRIPT}: see ${WORK}/sample_year.txt "
                      "(diff the two). If the change is meant, run `make transcript` and say why in the commit.")
endif()
