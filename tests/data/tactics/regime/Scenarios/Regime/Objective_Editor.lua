-- Objective "Free the Lantern's Editor": Ilse Marhold is out of prison.
-- Reward: readers abroad send money to the alliance.

local kName = "Free the Lantern's Editor"

function Objective()
    local status = VLTR:GetCharacterStatus("Ilse Marhold")
    if status >= 1 and status <= 4 then
        VLTR:CompleteObjective(kName)
    end
end

function Reward()
    VLTR:IncPolOrgMoney("Free Kestria Alliance", 100)
end
