# The persuasion fixture: its script has movement characters meet, fraternise,
# harass an official, recruit and infiltrate, and the regime AI, allowed only
# these tactics, meets, recruits and infiltrates itself. Two runs with the
# same seed give the same summary; every queued tactic ends with its outcome
# message where the tactic posts one.
include(${CMAKE_CURRENT_LIST_DIR}/FixtureRuns.cmake)
vltrsim_run_twice(out1 --data ${DATA} --scenario Persuasion --seed 3 --days 120 --dump)
vltrsim_expect("${out1}"
        # The regime AI's own choices.
        "queued Meet With: " "queued Recruit Character: " "queued Infiltrate: "
        # The movement's tactics end with their outcome messages.
        "Mira Solvane meets Ambros Kell" "National Police Directorate rebuffs Anka Dorrel"
        "Tomas Relic confronts Lorant Mevic" "Hedda Marrow joins Free Kestria Alliance"
        "Informer in Harbour Syndicate unmasked"
        # The regime's meeting with someone outside the regime, and its failed recruitments.
        "Justina Pell meets Hedda Marrow" "declines to join")
string(REGEX MATCHALL "\n  day [0-9]+: [^\n]*, option [^\n]*" decisions "${out1}")
foreach(line IN LISTS decisions)
  if(NOT line MATCHES ": (running|finished)$")
    message(FATAL_ERROR "a tactic the regime AI queued is neither running nor finished:${line}")
  endif()
  if(NOT line MATCHES ", (Meet With|Recruit Character|Infiltrate), ")
    message(FATAL_ERROR "a tactic the scenario does not allow:${line}")
  endif()
endforeach()
