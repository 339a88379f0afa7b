function LuaMain() local big = string.rep('v', 2^20) for i = 1, 20 do VLTR:SetVariable('v' .. i, big) end end
function Objective() for i = 1, 300 do VLTR:GetVariable({}) end end
