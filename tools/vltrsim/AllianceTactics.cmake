# The alliance-work fixture: its script queues training, reorganisation,
# change of leader, fundraising, charity, community work, a social event,
# hiding, travel and exile on characters of both sides, and the regime AI,
# allowed only these tactics, chooses charity, community work and
# reorganisation itself. Two runs with the same seed give the same summary;
# every queued tactic begins and reaches its end with its outcome message.
include(${CMAKE_CURRENT_LIST_DIR}/FixtureRuns.cmake)
vltrsim_run_twice(out1 --data ${DATA} --scenario AllianceWork --seed 3 --days 120 --dump)
vltrsim_expect("${out1}"
        # The regime AI's own choices.
        "queued Charity: " "queued Community Work: " "queued Reorganize Alliance: "
        "Reorganize Alliance, option " "adopts"
        # Every queued tactic begins ...
        "Katarin Eszt begins Train" "Mira Solvane begins Reorganize Alliance"
        "Tomas Relic begins Change Alliance Leader" "Pavel Orsag begins Fundraise"
        "Anka Dorrel begins Charity" "Nadia Kirov begins Community Work"
        "Elin Varga begins Organize Social Event" "Jaro Feszty begins Hide" "Bram Tollen begins Travel"
        "Marta Hollis begins Leave Country" "Corvin Halvard begins Reorganize Alliance"
        "Lorant Mevic begins Community Work" "Irena Szabat begins Travel"
        # ... and ends with its outcome message.
        "Vellamar University Students' Union completes training" "Free Kestria Alliance adopts"
        "Tomas Relic takes the lead of Free Kestria Alliance" "Pavel Orsag raises funds"
        "Aid by Free Kestria Alliance" "Free Kestria Alliance volunteers in Harbourside"
        "Meeting with Synod of the Morning Light" "Jaro Feszty goes into hiding"
        "Bram Tollen arrives at Harbour Docks" "Leave Country by Marta Hollis")
# Reorganisation keeps no target; every decision runs or has finished.
string(REGEX MATCHALL "\n  day [0-9]+: [^\n]*, option [^\n]*" decisions "${out1}")
foreach(line IN LISTS decisions)
  if(NOT line MATCHES ": (running|finished)$")
    message(FATAL_ERROR "a tactic the regime AI queued is neither running nor finished:${line}")
  endif()
  if(line MATCHES "Reorganize Alliance" AND NOT line MATCHES "target \\(none\\)")
    message(FATAL_ERROR "a reorganisation took a target:${line}")
  endif()
endforeach()
