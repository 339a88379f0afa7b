function LuaMain() table.insert({}, -2147483646, 1) end
function Objective() local t = {} for i = 0, 30 do t[2^i] = i end table.remove(t, 1) table.sort({3, 1, 2}) end
function VictoryCondition() while true do pcall(unpack, {}, -2^31+5, 2^31-1) end end
function Reward() return table.concat({'a', 'b'}, string.rep('-', 100), 1, 2147483647) end
