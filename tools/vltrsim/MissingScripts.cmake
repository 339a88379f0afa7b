# A scenario may go without its main script, and objectives and victory
# conditions without a script name: a copy of the sample without "VLTR.lua"
# plays its year with the two reports of the failed load and no other about
# scripts; a copy whose items name no script plays its year too.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data/Scenarios)
file(GLOB shared ${DATA}/Scenarios/*.csv)
file(COPY ${shared} DESTINATION ${WORK}/data/Scenarios)
foreach(name NoMain NoNames)
  file(COPY ${DATA}/Scenarios/Sample/ DESTINATION ${WORK}/data/Scenarios/${name})
endforeach()
file(REMOVE ${WORK}/data/Scenarios/NoMain/VLTR.lua)
foreach(table Objectives VictoryConditions)
  file(READ ${WORK}/data/Scenarios/NoNames/${table}.csv text)
  string(REGEX REPLACE ",[A-Za-z_]+\\.lua," ",," text "${text}")
  file(WRITE ${WORK}/data/Scenarios/NoNames/${table}.csv "${text}")
endforeach()

function(play name)
  execute_process(COMMAND ${VLTRSIM} --data ${WORK}/data --scenario ${name} --seed 1 --days 365
                  WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name} exited with ${rc}:\n${err}\n${out}")
  endif()
  string(FIND "${out}" "day: 365 of 365" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name} did not play its year:\n${out}")
  endif()
  set(err "${err}" PARENT_SCOPE)
endfunction()

play(NoMain)
foreach(expected "vltrsim: 2 reports while loading, 2 different"
                 "Error in Lua Script in file Scenarios\\NoMain\\VLTR.lua Error loading lua script"
                 "Error loading Lua Script in file 'VLTR.lua'  Script will be disabled.")
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "NoMain: expected \"${expected}\" in:\n${err}")
  endif()
endforeach()
string(REGEX MATCHALL "Lua Script" lua "${err}")
list(LENGTH lua reports)
string(FIND "${err}" "reports while playing" playing)
if(NOT reports EQUAL 2 OR NOT playing EQUAL -1)
  message(FATAL_ERROR "NoMain: reports beyond the two of the load:\n${err}")
endif()

play(NoNames)
string(FIND "${err}" "Error loading Lua Script in file ''" at)
if(at EQUAL -1)
  message(FATAL_ERROR "NoNames: the empty script names were not reported:\n${err}")
endif()
