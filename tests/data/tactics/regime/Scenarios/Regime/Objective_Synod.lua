-- Objective "Bring the Synod to Our Side": the Synod of the Morning Light
-- joins the movement. Reward: the movement gains legitimacy.

local kName = "Bring the Synod to Our Side"

function Objective()
    if VLTR:GetGroupAllegiance("Synod of the Morning Light", 1) == 1 then
        VLTR:CompleteObjective(kName)
    end
end

function Reward()
    VLTR:IncreaseMovementSupportLegitimacy(1)
end
