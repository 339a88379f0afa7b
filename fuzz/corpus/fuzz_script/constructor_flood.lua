Flood = class.inherit()
local list, make = {n = 4096}, function() Flood:new() end
for i = 0, 4095 do list[i] = make end
Flood.__CTORS__ = list
Flood.destructor = function() error('d') end
function LuaMain() while true do local f = Flood:new() f:destructor() end end
function Objective() while true do pcall(Flood.new, Flood) end end
