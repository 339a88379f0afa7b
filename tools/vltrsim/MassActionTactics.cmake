# The mass-action fixture: its script queues a protest, a concert, a strike, a
# boycott, a non-cooperation campaign, an occupation, a picket, a petition and
# both symbol tactics on the movement's characters, while the regime AI,
# allowed only its protective answers, governs. Two runs with the same seed
# give the same summary; the protest meets the regime's protest response and
# every queued tactic begins and ends with its outcome message.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(run 1 2)
  execute_process(COMMAND ${VLTRSIM} --data ${DATA} --scenario MassAction --seed 4 --days 30 --dump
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
        # Every queued tactic begins ...
        "Tomas Relic begins Mass Protest targeted at Council Palace"
        "Pavel Orsag begins Organize Concert targeted at Liberty Square" "Pavel Orsag begins Wear Symbol"
        "Anka Dorrel begins Strike targeted at Harbour Docks"
        "Mira Solvane begins Boycott targeted at Vellamar Chamber of Commerce"
        "Katarin Eszt begins Non-Cooperation Campaign" "Nadia Kirov begins Occupy Building targeted at Assembly Hall"
        "Jaro Feszty begins Picket targeted at Merchants' Exchange" "Elin Varga begins Petition targeted at Lorant Mevic"
        "Bram Tollen begins Display Symbol"
        # ... the regime's forces answer the protest ...
        "Protest Response Exec: Roll" "Police disperse Mass Protest"
        # ... and each ends with its outcome message.
        "March at Council Palace falls flat" "Concert at Liberty Square poorly attended"
        "Supporters of Free Kestria Alliance wear its colours" "Work Slowdown at Harbour Docks collapses"
        "Boycott of Vellamar Chamber of Commerce takes hold" "Non-cooperation in Harbourside ignored"
        "Occupation of Assembly Hall ends" "Picket at Merchants' Exchange collapses"
        "Petition on Use of Torture rejected" "Graffiti at Old Quarter removed")
  string(FIND "${out1}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the summary lacks \"${expected}\":\n${out1}")
  endif()
endforeach()
