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
