# The mass-action fixture: its script queues a protest, a concert, a strike, a
# boycott, a non-cooperation campaign, an occupation, a picket, a petition and
# both symbol tactics on the movement's characters, while the regime AI,
# allowed only its protective answers, governs. Two runs with the same seed
# give the same summary; the protest meets the regime's protest response and
# every queued tactic begins and ends with its outcome message.
include(${CMAKE_CURRENT_LIST_DIR}/FixtureRuns.cmake)
vltrsim_run_twice(out1 --data ${DATA} --scenario MassAction --seed 4 --days 30 --dump)
vltrsim_expect("${out1}"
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
