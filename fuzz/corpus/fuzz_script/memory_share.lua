keep = {}
local s = string.rep('m', 2^19)
for i = 1, 20 do keep[i] = s .. i end
function LuaMain()
  local more = {}
  for i = 1, 1e6 do more[i] = s .. i end
end
function VictoryCondition() keep = nil collectgarbage('collect') end
