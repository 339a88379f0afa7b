function LuaMain() local s = string.rep('<b>&"', 2^18) for i = 1, 50 do print(s) end end
