-- Victory condition "Win the Capital": the movement's legitimacy is 7 or
-- more in at least three of Vellamar's five neighborhoods.

local kName = "Win the Capital"
local kNeighborhoods = {
    "Government District",
    "Old Quarter",
    "Harbourside",
    "University Hill",
    "Eastern Tenements",
}

function VictoryCondition()
    local held = 0
    for _, place in ipairs(kNeighborhoods) do
        -- Alliance 1 is the movement.
        if VLTR:GetSupportLevel(place, 1, 1) >= 7 then
            held = held + 1
        end
    end
    if held >= 3 then
        VLTR:CompleteVictoryCondition(kName)
    end
end
