# The pressure fixture: its script queues a press conference, the overloading
# of a ministry, a letter, a hunger strike of the jailed editor and, once a
# student organizer has been killed, his funeral; the regime AI, allowed only
# the pressure tactics, chooses its own. Two runs with the same seed give the
# same summary; every queued tactic begins and ends with its outcome message,
# and every tactic the AI queued is running or finished.
include(${CMAKE_CURRENT_LIST_DIR}/FixtureRuns.cmake)
vltrsim_run_twice(out1 --data ${DATA} --scenario Pressure --seed 1 --days 120 --dump)
vltrsim_expect("${out1}"
        # The regime AI's own choices.
        "queued Publish Website: " "queued Restrict Movement: " "queued House Arrest: "
        # Every queued tactic begins ...
        "Mira Solvane begins Press Conference" "Tomas Relic begins Overload Facilities"
        "Bram Tollen begins Send Letter targeted at Justina Pell" "Ilse Marhold begins Hunger Strike"
        "Katarin Eszt begins Funeral"
        # ... and ends with its outcome message.
        "Mira Solvane speaks to the press" "Interior Ministry Building copes" "Justina Pell ignores letter"
        "Funeral of Pavel Orsag broken up" "Hunger strike by Ilse Marhold ends")
string(REGEX MATCHALL "\n  day [0-9]+: [^\n]*, option [^\n]*" decisions "${out1}")
foreach(line IN LISTS decisions)
  if(NOT line MATCHES ": (running|finished)$")
    message(FATAL_ERROR "a tactic the regime AI queued is neither running nor finished:${line}")
  endif()
endforeach()
