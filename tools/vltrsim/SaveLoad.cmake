# Saves the sample scenario on day 30 (with the regime AI), loads it, plays
# 10 more days and saves; loading that save and saving it at once writes the same bytes.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run name)
  execute_process(COMMAND ${VLTRSIM} --data ${DATA} ${ARGN}
                  WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name} exited with ${rc}:\n${err}\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run(day30 --scenario Sample --seed 3 --days 30 --save ${WORK}/day30.sav)
string(FIND "${out}" "day: 30 of" at)
if(at EQUAL -1)
  message(FATAL_ERROR "not on day 30:\n${out}")
endif()
# The save holds the regime AI's record.
file(STRINGS ${WORK}/day30.sav ai REGEX "AIController")
if(NOT ai)
  message(FATAL_ERROR "the day-30 save holds no regime AI: ${WORK}/day30.sav")
endif()
# A game started from its tables and saved loads whole: saved again at once,
# the bytes are the same (the shared survey table is found again on load).
run(day30again --load ${WORK}/day30.sav --seed 3 --days 0 --save ${WORK}/day30again.sav)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/day30.sav ${WORK}/day30again.sav RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "a first save loaded and saved again changed: ${WORK}/day30.sav, ${WORK}/day30again.sav")
endif()
run(day40 --load ${WORK}/day30.sav --seed 3 --days 10 --save ${WORK}/day40.sav)
string(FIND "${out}" "day: 40 of" at)
if(at EQUAL -1)
  message(FATAL_ERROR "not on day 40:\n${out}")
endif()
run(again --load ${WORK}/day40.sav --seed 3 --days 0 --save ${WORK}/again.sav)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/day40.sav ${WORK}/again.sav RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "save -> load -> save changed the file: ${WORK}/day40.sav, ${WORK}/again.sav")
endif()

# Three runs save to one file at the same time: the file is whole, the save
# of one of them, and no temporary file is left. Alone, the three runs write
# day30.sav, day40.sav and day35.sav.
run(day35 --load ${WORK}/day30.sav --seed 3 --days 5 --save ${WORK}/day35.sav)
set(common "--data ${DATA} --seed 3 --save ${WORK}/shared.sav")
execute_process(COMMAND sh -c "\"$0\" $1 & a=$!; \"$0\" $2 & b=$!; \"$0\" $3 & c=$!; wait $a && wait $b && wait $c"
                        ${VLTRSIM} "${common} --scenario Sample --days 30" "${common} --load ${WORK}/day30.sav --days 10"
                        "${common} --load ${WORK}/day30.sav --days 5"
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "concurrent saves exited with ${rc}:\n${err}")
endif()
set(matches 0)
foreach(alone day30 day40 day35)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${alone}.sav ${WORK}/shared.sav
                  RESULT_VARIABLE same)
  if(same EQUAL 0)
    math(EXPR matches "${matches} + 1")
  endif()
endforeach()
if(NOT matches EQUAL 1)
  message(FATAL_ERROR "concurrent saves left a file equal to ${matches} of the three saves")
endif()
file(GLOB left ${WORK}/.*.tmp)
if(left)
  message(FATAL_ERROR "temporary files left: ${left}")
endif()
