# A scratch copy of the sample whose main script also prints in "Start" and
# in "LuaMain": after ten days the lines are in defaultlog.html of the
# working folder, in call order, once per call, each with its time stamp.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/run)
file(COPY ${DATA}/ DESTINATION ${WORK}/data)
file(APPEND ${WORK}/data/Scenarios/Sample/VLTR.lua [[

-- Added by the test: each call prints one line before the sample's own work.
local sampleStart, sampleMain = Start, LuaMain
local printedDays = 0
function Start(n)
    print("START ran")
    return sampleStart(n)
end
function LuaMain(n)
    printedDays = printedDays + 1
    print("DAILY " .. printedDays)
    return sampleMain(n)
end
]])
execute_process(COMMAND ${VLTRSIM} --data ${WORK}/data --scenario Sample --seed 1 --days 10
                WORKING_DIRECTORY ${WORK}/run
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vltrsim exited with ${rc}:\n${err}\n${out}")
endif()
string(FIND "${out}" "\nscript reports: 0\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the printing script made reports:\n${out}\n${err}")
endif()
set(log ${WORK}/run/defaultlog.html)
if(NOT EXISTS ${log})
  message(FATAL_ERROR "no defaultlog.html in the working folder")
endif()
file(STRINGS ${log} lines REGEX "(START ran|DAILY [0-9]+)")
set(expected "START ran")
foreach(day RANGE 1 10)
  list(APPEND expected "DAILY ${day}")
endforeach()
set(got)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "<PRE>[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\t (START ran|DAILY [0-9]+)\r?$")
    message(FATAL_ERROR "a printed line without its time stamp: ${line}")
  endif()
  list(APPEND got "${CMAKE_MATCH_1}")
endforeach()
if(NOT got STREQUAL expected)
  message(FATAL_ERROR "printed lines in defaultlog.html:\n  ${got}\nexpected:\n  ${expected}")
endif()
