# A game year of the sample scenario, seed 1: its scripts make no report, and
# the victory conditions its "Start" puts in play are in play.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${VLTRSIM} --data ${DATA} --scenario Sample --seed 1 --days 365
                WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vltrsim exited with ${rc}:\n${err}\n${out}")
endif()
foreach(expected "\nscript reports: 0\n" "\nvictory conditions in play: 4\n")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the summary lacks \"${expected}\":\n${out}\n${err}")
  endif()
endforeach()
