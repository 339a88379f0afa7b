local keep = {} for i = 1, 20000 do keep[i] = {i} end
function LuaMain() while true do collectgarbage('collect') end end
