# Runs the sample scenario for a game year twice with the same seed; the
# summaries must match, and the scenario must end by its time-out. The regime
# AI queues tactics, each of them running on the last day or finished.
include(${CMAKE_CURRENT_LIST_DIR}/FixtureRuns.cmake)
vltrsim_run_twice(out1 --data ${DATA} --scenario Sample --seed 8 --days 365 --dump)
vltrsim_expect("${out1}" "ended: yes" "because time expired.  Prior to the end, " "tactic prototypes 69" "regime AI: focus "
                 "AI decisions: ")
string(REGEX MATCH "tactics queued ([0-9]+)" queued "${out1}")
set(queued ${CMAKE_MATCH_1})
if(NOT queued GREATER 0)
  message(FATAL_ERROR "the regime AI queued no tactic:\n${out1}")
endif()
string(REGEX MATCHALL "\n  day [0-9]+: [^\n]*, option [^\n]*" decisions "${out1}")
list(LENGTH decisions count)
if(NOT count EQUAL queued)
  message(FATAL_ERROR "${queued} tactics queued, ${count} decisions listed:\n${out1}")
endif()
foreach(line IN LISTS decisions)
  if(NOT line MATCHES ": (running|finished)$")
    message(FATAL_ERROR "a tactic the regime AI queued is neither running nor finished:${line}")
  endif()
endforeach()
message(STATUS "${out1}")
