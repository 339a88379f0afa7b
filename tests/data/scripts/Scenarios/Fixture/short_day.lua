-- A day's work of about a hundred thousand instructions.
function LuaMain() local n = 0 for i = 1, 30000 do n = n + i end finished = n end
