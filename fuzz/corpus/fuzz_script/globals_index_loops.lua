-- No "Start" or "LuaMain": a look-up of either through the globals'
-- metamethod would loop.
setmetatable(_G, {__index = function() while true do end end})
