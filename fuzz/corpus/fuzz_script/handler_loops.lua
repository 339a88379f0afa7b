function LuaMain() xpcall(function() while true do end end, function() while true do end end) end
function Start() xpcall(function() error('x') end, function() while true do end end) end
