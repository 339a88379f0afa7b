-- Victory condition "Free Ilse Marhold": the editor of The Lantern is out
-- of prison. Lost again if she is jailed once more.

local kName = "Free Ilse Marhold"
local kEditor = "Ilse Marhold"
local kJail = 6
local kDead = 10

function VictoryCondition()
    local status = VLTR:GetCharacterStatus(kEditor)
    local completed = VLTR:GetVictoryConditionBasic(kName, "completed")
    if status >= 1 and status <= 4 then
        if completed ~= true then
            VLTR:CompleteVictoryCondition(kName)
        end
    elseif (status == kJail or status == kDead) and completed == true then
        VLTR:ChangeVictoryConditionBasic(kName, "completed", false)
    end
end
