-- Each day raises an error of 8 MB.
function LuaMain() error(string.rep("E", 8 * 2 ^ 20)) end
