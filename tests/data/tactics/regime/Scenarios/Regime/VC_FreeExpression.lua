-- Victory condition "Restore Free Expression": the policy stands at 7 or
-- more ("Reasonably restricted" or better). Lost again if it falls back.

local kName = "Restore Free Expression"

function VictoryCondition()
    local level = VLTR:GetStatusQuoPolicy("Freedom of Expression")
    local completed = VLTR:GetVictoryConditionBasic(kName, "completed")
    if level >= 7 then
        if completed ~= true then
            VLTR:CompleteVictoryCondition(kName)
        end
    elseif completed == true then
        VLTR:ChangeVictoryConditionBasic(kName, "completed", false)
    end
end
