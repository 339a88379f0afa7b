# The every-tactic fixture: a year from its day-0 save (written by the
# game_tactics test AllTacticsDayZero, with a lifting of house arrest queued)
# with the regime AI governing. The same seed gives the same summary and the
# same day-365 save; another seed another run. Saved on day 180, loaded and
# played on to day 365, the run ends without a report, and its last save
# loads and saves again byte-identical.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run name)
  execute_process(COMMAND ${VLTRSIM} --data ${DATA} ${ARGN}
                  WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name} exited with ${rc}:\n${err}\n${out}")
  endif()
  # Reports while loading the save or playing are faults; the table form's
  # own (no city maps here) were made with the day-0 save.
  if(err MATCHES "reports while (loading|playing)")
    message(FATAL_ERROR "${name} reported:\n${err}")
  endif()
  if(NOT out MATCHES "\nscript reports: 0\n")
    message(FATAL_ERROR "${name} has script reports:\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

if(NOT EXISTS ${DAY0})
  message(FATAL_ERROR "no day-0 save at ${DAY0}")
endif()

run(first --load ${DAY0} --seed 7 --days 365 --dump --save ${WORK}/first.sav)
set(first "${out}")
foreach(expected "\nday: 365 of " "\nended: no\n")
  string(FIND "${first}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the year's summary lacks \"${expected}\":\n${first}")
  endif()
endforeach()
# The regime AI governed all year.
if(NOT first MATCHES "\nregime AI: [^\n]*days acted ([0-9]+)" OR CMAKE_MATCH_1 LESS 300)
  message(FATAL_ERROR "the regime AI did not govern the year:\n${first}")
endif()
# Every one of the 69 classes was finished by a character.
string(REGEX MATCHALL "\n  finished [^\n:]+: [0-9]+" finished "${first}")
list(LENGTH finished classes)
if(NOT classes EQUAL 69)
  message(FATAL_ERROR "${classes} classes finished, not 69:\n${finished}")
endif()

run(second --load ${DAY0} --seed 7 --days 365 --dump --save ${WORK}/second.sav)
if(NOT out STREQUAL first)
  file(WRITE ${WORK}/first.txt "${first}")
  file(WRITE ${WORK}/second.txt "${out}")
  message(FATAL_ERROR "the same seed gave two summaries: ${WORK}/first.txt, ${WORK}/second.txt")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first.sav ${WORK}/second.sav RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "the same seed wrote two day-365 saves: ${WORK}/first.sav, ${WORK}/second.sav")
endif()

run(other --load ${DAY0} --seed 8 --days 365 --dump)
if(out STREQUAL first)
  message(FATAL_ERROR "another seed gave the same run")
endif()

run(day180 --load ${DAY0} --seed 7 --days 180 --save ${WORK}/day180.sav)
run(day365 --load ${WORK}/day180.sav --seed 9 --days 185 --save ${WORK}/day365.sav)
string(FIND "${out}" "\nday: 365 of " at)
if(at EQUAL -1)
  message(FATAL_ERROR "the continued run is not on day 365:\n${out}")
endif()
run(again --load ${WORK}/day365.sav --seed 9 --days 0 --save ${WORK}/again.sav)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/day365.sav ${WORK}/again.sav RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "save -> load -> save changed the file: ${WORK}/day365.sav, ${WORK}/again.sav")
endif()
