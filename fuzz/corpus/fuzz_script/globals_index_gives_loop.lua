-- The globals' metamethod answers every name with a function that loops.
setmetatable(_G, {__index = function() return function() while true do end end end})
