function LuaMain() while true do pcall(string.format, '%0999999d', 1) pcall(string.format, '%99.99f', 1e308) end end
