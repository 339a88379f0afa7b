function LuaMain() local r, e, m = string.rep, '', 2^31-1 while true do r(e, m) end end
function Objective() while true do pcall(string.rep, 'x', 2^31-1) end end
