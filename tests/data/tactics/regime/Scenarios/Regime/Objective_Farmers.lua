-- Objective "Win Over the Farmers": the Highland Farmers' League joins the
-- movement. Reward: the movement's members take heart.

local kName = "Win Over the Farmers"

function Objective()
    if VLTR:GetGroupAllegiance("Highland Farmers' League", 1) == 1 then
        VLTR:CompleteObjective(kName)
    end
end

function Reward()
    VLTR:IncreaseMovementEnthusiasm(1)
end
