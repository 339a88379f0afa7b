# The communication fixture: its script queues a newspaper, leaflets, a
# communications upgrade, street theatre, a canvass, a poll and (with
# "addtactic") the crafting of the message on movement characters, and the
# regime AI, allowed only these tactics, upgrades its own communications.
# Two runs with the same seed give the same summary; every queued tactic
# begins and ends with its outcome message, and the survey messages print
# their figures.
include(${CMAKE_CURRENT_LIST_DIR}/FixtureRuns.cmake)
vltrsim_run_twice(out1 --data ${DATA} --scenario Messages --seed 16 --days 60 --dump)

vltrsim_expect("${out1}"
        # The regime AI's own upgrade.
        "queued Upgrade Communications: "
        # Every queued tactic begins.
        "Jaro Feszty begins Publish Newspaper" "Pavel Orsag begins Distribute Literature"
        "Katarin Eszt begins Upgrade Communications" "Tomas Relic begins Dramatize"
        "Nadia Kirov begins Canvass" "Elin Varga begins Poll" "Mira Solvane begins Craft Message")

# Every one ends with its outcome message, success or failure.
foreach(outcome
        "New issue of Free Kestria Alliance paper out|Newspaper of Free Kestria Alliance seized"
        "Leaflets on [^\n]* reach University Hill|Leaflets in University Hill go unread"
        "Free Kestria Alliance improves its communications|Communications upgrade fails"
        "Street theatre by Free Kestria Alliance|Street theatre falls flat"
        "Canvassers of Free Kestria Alliance expect|Doors stay shut in Harbourside"
        "Poll in Old Quarter finds|Unreliable poll in Old Quarter gives"
        "Free Kestria Alliance sharpens its message|Free Kestria Alliance struggles with its message")
  if(NOT out1 MATCHES "\n  day [0-9]+: (${outcome})")
    message(FATAL_ERROR "no outcome message matches \"${outcome}\":\n${out1}")
  endif()
endforeach()

# The survey figures are printed as whole numbers; the poll, finishing after
# the canvass, prints its own.
if(NOT out1 MATCHES "\n  day [0-9]+: Canvassers of Free Kestria Alliance expect ([0-9]+) percent of Harbourside")
  message(FATAL_ERROR "the canvass printed no turnout:\n${out1}")
endif()
set(turnout ${CMAKE_MATCH_1})
if(NOT out1 MATCHES "\n  day [0-9]+: (Poll in Old Quarter finds|Unreliable poll in Old Quarter gives) ([0-9]+) percent")
  message(FATAL_ERROR "the poll printed no vote share:\n${out1}")
endif()
if(CMAKE_MATCH_2 STREQUAL turnout)
  message(FATAL_ERROR "the poll printed the canvass's figure ${turnout}:\n${out1}")
endif()

# The regime's upgrades take no target; every one runs or has finished.
string(REGEX MATCHALL "\n  day [0-9]+: [^\n]*, Upgrade Communications, option [^\n]*" decisions "${out1}")
if(NOT decisions)
  message(FATAL_ERROR "the regime AI upgraded nothing:\n${out1}")
endif()
foreach(line IN LISTS decisions)
  if(NOT line MATCHES "option [01], target \\(none\\): (running|finished)$")
    message(FATAL_ERROR "an upgrade the regime AI queued is out of place:${line}")
  endif()
endforeach()
