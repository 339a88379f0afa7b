# The regime tactics fixture: a scenario that allows only the regime's own
# tactics (and the movement's city blockade), run twice with the same seed.
# The summaries must match, the regime AI must use its own tactics (a guard
# in the blockaded capital turns into a protest response), and every tactic
# it queued is running on the last day or finished.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(run 1 2)
  execute_process(COMMAND ${VLTRSIM} --data ${DATA} --scenario Regime --seed 5 --days 200 --dump
                  WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out${run} ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${run} exited with ${rc}:\n${err}\n${out${run}}")
  endif()
endforeach()
if(NOT out1 STREQUAL out2)
  file(WRITE ${WORK}/first.txt "${out1}")
  file(WRITE ${WORK}/second.txt "${out2}")
  message(FATAL_ERROR "the same seed gave two summaries: ${WORK}/first.txt, ${WORK}/second.txt")
endif()
foreach(expected "Regime Assembly, option 0" "Regime Assembly, option 1" "Protect Building, option"
                 "Regime Train, option" "Confiscate Property, option" "Change Policy, option"
                 "begins Bribe targeted at Tomas Relic" "Mira Solvane begins Blockade City"
                 "finished Protest Response: ")
  string(FIND "${out1}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the summary lacks \"${expected}\":\n${out1}")
  endif()
endforeach()
string(REGEX MATCHALL "\n  day [0-9]+: [^\n]*, option [^\n]*" decisions "${out1}")
foreach(line IN LISTS decisions)
  if(NOT line MATCHES ": (running|finished)$")
    message(FATAL_ERROR "a tactic the regime AI queued is neither running nor finished:${line}")
  endif()
endforeach()
message(STATUS "${out1}")
