# A year of a scenario whose regime may use only its repression tactics, run
# twice with the same seed: the same summary; the AI arrests, detains,
# interrogates and releases (the regime stands close to its collapse threshold
# and the public barely backs it, so freeing a prisoner pays), every tactic it
# queued runs on the last day or finished, and the outcomes reach the messages.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(run 1 2)
  execute_process(COMMAND ${VLTRSIM} --data ${DATA} --scenario Crackdown --seed 3 --days 365 --dump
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
foreach(expected "queued Arrest: " "queued Detain: " "queued Interrogate: " "queued Release Prisoner: " "has arrested" "evades detention")
  string(FIND "${out1}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the summary lacks \"${expected}\":\n${out1}")
  endif()
endforeach()
string(REGEX MATCHALL "\n  day [0-9]+: [^\n]*, option [^\n]*" decisions "${out1}")
list(LENGTH decisions count)
if(count EQUAL 0)
  message(FATAL_ERROR "the regime AI queued no tactic:\n${out1}")
endif()
foreach(line IN LISTS decisions)
  if(NOT line MATCHES ": (running|finished)$")
    message(FATAL_ERROR "a tactic the regime AI queued is neither running nor finished:${line}")
  endif()
  if(NOT line MATCHES ", (Arrest|Mass Arrest|Detain|Release Prisoner|Interrogate|Assassinate|Kidnap|Intimidate|Purge|Accuse Infiltrator), ")
    message(FATAL_ERROR "a tactic the scenario does not allow:${line}")
  endif()
endforeach()
