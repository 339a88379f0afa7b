-- Matching that backtracks for ever in C, at start and each day.
local subject = string.rep("a", 40)
local pattern = string.rep("a*", 20) .. "b"
function Start() return string.find(subject, pattern) end
function LuaMain() return (string.gsub(subject, pattern, "x")) end
function Objective() for word in string.gmatch(subject, pattern) do end end
function VictoryCondition() return pcall(string.match, subject, pattern) end
