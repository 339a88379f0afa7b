# A year of a scenario whose regime may use only its repression tactics, run
# twice with the same seed: the same summary; the AI arrests, detains,
# interrogates and releases (the regime stands close to its collapse threshold
# and the public barely backs it, so freeing a prisoner pays), every tactic it
# queued runs on the last day or finished, and the outcomes reach the messages.
include(${CMAKE_CURRENT_LIST_DIR}/FixtureRuns.cmake)
vltrsim_run_twice(out1 --data ${DATA} --scenario Crackdown --seed 3 --days 365 --dump)
vltrsim_expect("${out1}" "queued Arrest: " "queued Detain: " "queued Interrogate: " "queued Release Prisoner: "
               "has arrested" "evades detention")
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
