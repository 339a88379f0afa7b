-- Victory condition "Win Over the Army": the armed forces support the
-- movement at least as much as the Council, and at least at level 6.

local kName = "Win Over the Army"
local kArmy = "Kestrian Armed Forces"

function VictoryCondition()
    -- Type 0 asks for the highest of the group's support values;
    -- alliance 0 is the regime, 1 the movement.
    local forMovement = VLTR:GetSupportLevel(kArmy, 0, 1)
    local forRegime = VLTR:GetSupportLevel(kArmy, 0, 0)
    if forMovement >= 6 and forMovement >= forRegime then
        VLTR:CompleteVictoryCondition(kName)
    end
end
