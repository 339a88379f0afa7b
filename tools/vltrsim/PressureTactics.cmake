# The pressure fixture: its script queues a press conference, the overloading
# of a ministry, a letter, a hunger strike of the jailed editor and, once a
# student organizer has been killed, his funeral; the regime AI, allowed only
# the pressure tactics, chooses its own. Two runs with the same seed give the
# same summary; every queued tactic begins and ends with its outcome message,
# and every tactic the AI queued is running or finished.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(run 1 2)
  execute_process(COMMAND ${VLTRSIM} --data ${DATA} --scenario Pressure --seed 1 --days 120 --dump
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
foreach(expected
        # The regime AI's own choices.
        "queued Publish Website: " "queued Restrict Movement: " "queued House Arrest: "
        # Every queued tactic begins ...
        "Mira Solvane begins Press Conference" "Tomas Relic begins Overload Facilities"
        "Bram Tollen begins Send Letter targeted at Justina Pell" "Ilse Marhold begins Hunger Strike"
        "Katarin Eszt begins Funeral"
        # ... and ends with its outcome message.
        "Mira Solvane speaks to the press" "Interior Ministry Building copes" "Justina Pell ignores letter"
        "Funeral of Pavel Orsag broken up" "Hunger strike by Ilse Marhold ends")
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
