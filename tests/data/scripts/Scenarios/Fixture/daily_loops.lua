-- Every function the game calls each day loops for ever; `calls` counts
-- the calls that began.
calls = 0
function LuaMain() calls = calls + 1 while true do end end
function Objective() calls = calls + 1 while true do end end
function VictoryCondition() calls = calls + 1 while true do end end
function Reward() calls = calls + 1 while true do end end
