# The persuasion fixture: its script has movement characters meet, fraternise,
# harass an official, recruit and infiltrate, and the regime AI, allowed only
# these tactics, meets, recruits and infiltrates itself. Two runs with the
# same seed give the same summary; every queued tactic ends with its outcome
# message where the tactic posts one.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(run 1 2)
  execute_process(COMMAND ${VLTRSIM} --data ${DATA} --scenario Persuasion --seed 3 --days 120 --dump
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
        "queued Meet With: " "queued Recruit Character: " "queued Infiltrate: "
        # The movement's tactics end with their outcome messages.
        "Mira Solvane meets Ambros Kell" "National Police Directorate rebuffs Anka Dorrel"
        "Tomas Relic confronts Lorant Mevic" "Hedda Marrow joins Free Kestria Alliance"
        "Informer in Harbour Syndicate unmasked"
        # The regime's meeting with someone outside the regime, and its failed recruitments.
        "Justina Pell meets Hedda Marrow" "declines to join")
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
  if(NOT line MATCHES ", (Meet With|Recruit Character|Infiltrate), ")
    message(FATAL_ERROR "a tactic the scenario does not allow:${line}")
  endif()
endforeach()
