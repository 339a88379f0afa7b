# A copy of the sample whose scripts would run for ever (CASE names which
# one): the run ends, the report names the stopped function, and a script
# stopped in a daily call is called again each day while the game plays on
# to its last day.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data/Scenarios)
file(GLOB shared ${DATA}/Scenarios/*.csv)
file(COPY ${shared} DESTINATION ${WORK}/data/Scenarios)
set(scenario ${WORK}/data/Scenarios/Hang)
file(COPY ${DATA}/Scenarios/Sample/ DESTINATION ${scenario})
set(days 3)
set(backtracks "string.rep('a', 40), string.rep('a*', 20) .. 'b'")

# Appends `text` to every script of the scenario matching `glob`.
function(append glob text)
  file(GLOB scripts ${scenario}/${glob})
  foreach(script IN LISTS scripts)
    file(APPEND ${script} "\n${text}\n")
  endforeach()
endfunction()

# What the run must show: its exit (0 or "fail"), then texts of its output.
# A runaway call stops on whichever limit comes first, the instructions or
# the seconds (a loaded machine reaches the time limit sooner), so the stop
# is matched without its reason.
set(exit 0)
set(stopped "the script was stopped: it ran")
if(CASE STREQUAL "luamain_loop")
  append(VLTR.lua "function LuaMain() while true do end end")
  set(expected "\nscript reports: 3\n" "3 reports while playing"
               "Error in Lua Script in Function LuaMain: " "${stopped}")
elseif(CASE STREQUAL "victory_loop")
  append(VC_*.lua "function VictoryCondition() while true do end end")
  set(expected "Error in Lua Script in Function VictoryCondition: " "${stopped}")
elseif(CASE STREQUAL "start_yields_then_loops")
  append(VLTR.lua "function Start() coroutine.yield() while true do end end")
  set(expected "1 reports while playing" "Error in Lua Script in Function LuaMain: " "${stopped}")
elseif(CASE STREQUAL "globals_index_loops")
  file(WRITE ${scenario}/VLTR.lua "setmetatable(_G, {__index = function() while true do end end})\n")
  set(expected "\nscript reports: 0\n")
elseif(CASE STREQUAL "globals_index_gives_loop")
  file(WRITE ${scenario}/VLTR.lua
       "setmetatable(_G, {__index = function() return function() while true do end end end})\n")
  set(expected "\nscript reports: 0\n")
elseif(CASE STREQUAL "pattern_at_load")
  append(VLTR.lua "string.find(${backtracks})")
  set(exit fail)
  set(expected "bad script: Scenarios\\Hang\\VLTR.lua did not load" "${stopped}")
elseif(CASE STREQUAL "pattern_in_start")
  append(VLTR.lua "function Start() return string.find(${backtracks}) end")
  set(expected "\nscript reports: 1\n" "1x Error in Lua Script in Function Start: " "${stopped}")
elseif(CASE STREQUAL "pattern_daily")
  append(VLTR.lua "function LuaMain() return string.gsub(${backtracks}, 'x') end")
  set(expected "3 reports while playing" "Error in Lua Script in Function LuaMain: " "${stopped}")
elseif(CASE STREQUAL "near_identical_strings")
  # 40,000 strings of 1,000 bytes that differ only in their first five: an
  # interpreter that hashed a long string by some of its bytes put them all
  # in one chain of its string table, walked for each new string, and the
  # clock stopped Start. Kept in step with their number, they are 40 MB,
  # under the cap, and Start ends.
  append(VLTR.lua "function Start()
  local tail, kept = string.rep('x', 995), {}
  for i = 1, 40000 do kept[i] = string.format('%05d', i) .. tail end
end")
  set(forbidden "Error in Lua Script in Function Start")
elseif(CASE STREQUAL "collector_stopped")
  append(VLTR.lua "function LuaMain()
  collectgarbage('stop')
  local i = 0
  while true do
    i = i + 1
    local s = 'x' .. i
  end
end")
  set(expected "3 reports while playing" "Error in Lua Script in Function LuaMain: ")
elseif(CASE STREQUAL "huge_error")
  append(VLTR.lua "function LuaMain() error(string.rep('E', 8 * 2 ^ 20)) end")
  set(expected "3 reports while playing, 1 different" "3x Error in Lua Script in Function LuaMain: ")
elseif(CASE STREQUAL "handler_loops")
  # Lua runs an error handler inside the error, with the count hook off.
  append(VLTR.lua "function LuaMain() xpcall(function() while true do end end, function() while true do end end) end")
  set(expected "\nscript reports: 3\n" "3 reports while playing" "Error in Lua Script in Function LuaMain: " "${stopped}")
elseif(CASE STREQUAL "handler_loops_in_start")
  append(VLTR.lua "function Start() xpcall(function() while true do end end, function() while true do end end) end")
  set(expected "1x Error in Lua Script in Function Start: " "${stopped}")
elseif(CASE STREQUAL "rep_of_nothing")
  append(VLTR.lua "function LuaMain() local r, e, m = string.rep, '', 2^31-1 while true do r(e, m) end end")
  set(expected "\nscript reports: 3\n" "Error in Lua Script in Function LuaMain: " "${stopped}")
elseif(CASE STREQUAL "insert_far_below")
  append(VLTR.lua "function LuaMain() table.insert({}, -2147483646, 1) end")
  set(expected "\nscript reports: 3\n" "Error in Lua Script in Function LuaMain: " "${stopped}")
elseif(CASE STREQUAL "variables_grow")
  append(VLTR.lua "function LuaMain()
  local big = string.rep('v', 4 * 2 ^ 20)
  for i = 1, 4 do VLTR:SetVariable(tostring(math.random()) .. i, big) end
end")
  set(expected "The script variables are full")
elseif(CASE STREQUAL "failing_calls")
  # Every call fails with a report of its own.
  append(VLTR.lua "function LuaMain() for i = 1, 3000 do VLTR:GetVariable({}) end end")
  set(expected "303 reports while playing" "the rest of today's reports are left out")
elseif(CASE STREQUAL "print_flood")
  # The log's cap is reached over days of a few megabytes each: no day's
  # call races its time limit, whatever the machine's speed.
  set(days 10)
  append(VLTR.lua "function LuaMain() local s = string.rep('<p>', 2^13) for i = 1, 200 do print(s) end end")
  set(expected "\nscript reports: 0\n")
else()
  message(FATAL_ERROR "no such case: ${CASE}")
endif()

execute_process(COMMAND ${VLTRSIM} --data ${WORK}/data --scenario Hang --seed 1 --days ${days}
                WORKING_DIRECTORY ${WORK} TIMEOUT 600
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(exit STREQUAL "fail")
  if(rc EQUAL 0 OR NOT rc MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${CASE}: expected a refused load, got ${rc}:\n${err}\n${out}")
  endif()
else()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${CASE}: vltrsim exited with ${rc}:\n${err}\n${out}")
  endif()
  string(FIND "${out}" "day: ${days} of" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${CASE}: the game did not play to its last day:\n${out}\n${err}")
  endif()
endif()
foreach(text IN LISTS expected)
  string(FIND "${out}${err}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${CASE}: expected \"${text}\" in:\n${err}\n${out}")
  endif()
endforeach()
foreach(text IN LISTS forbidden)
  string(FIND "${out}${err}" "${text}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${CASE}: did not expect \"${text}\" in:\n${err}\n${out}")
  endif()
endforeach()
# The log stops at its size limit and counts what it left out.
if(CASE STREQUAL "print_flood")
  file(SIZE ${WORK}/defaultlog.html size)
  math(EXPR from "${size} - 300")
  file(READ ${WORK}/defaultlog.html tail OFFSET ${from})
  if(size GREATER 33554432 OR NOT tail MATCHES "[0-9]+ more lines were not written")
    message(FATAL_ERROR "${CASE}: the log holds ${size} bytes, ending in ${tail}")
  endif()
endif()
# A report keeps 4 KB of the script's error text.
string(LENGTH "${err}" length)
if(length GREATER 65536)
  message(FATAL_ERROR "${CASE}: ${length} bytes of reports")
endif()
