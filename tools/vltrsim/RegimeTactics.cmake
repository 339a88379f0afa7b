# The regime tactics fixture: a scenario that allows only the regime's own
# tactics (and the movement's city blockade), run twice with the same seed.
# The summaries must match, the regime AI must use its own tactics (a guard
# in the blockaded capital turns into a protest response), and every tactic
# it queued is running on the last day or finished.
include(${CMAKE_CURRENT_LIST_DIR}/FixtureRuns.cmake)
vltrsim_run_twice(out1 --data ${DATA} --scenario Regime --seed 1 --days 200 --dump)
vltrsim_expect("${out1}" "Regime Assembly, option 0" "Regime Assembly, option 1" "Protect Building, option"
                 "Regime Train, option" "Confiscate Property, option" "Change Policy, option"
                 "begins Bribe targeted at Tomas Relic" "Mira Solvane begins Blockade City"
                 "finished Protest Response: ")
string(REGEX MATCHALL "\n  day [0-9]+: [^\n]*, option [^\n]*" decisions "${out1}")
foreach(line IN LISTS decisions)
  if(NOT line MATCHES ": (running|finished)$")
    message(FATAL_ERROR "a tactic the regime AI queued is neither running nor finished:${line}")
  endif()
endforeach()
message(STATUS "${out1}")
