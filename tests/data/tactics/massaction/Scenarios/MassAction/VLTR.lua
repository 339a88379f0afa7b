-- Main script of the mass-action fixture: at the first day's end the movement's
-- characters queue every mass-action tactic once; the regime AI answers the
-- protest at the Council Palace itself.

local function Queue(tactic, who, target, option, execDays, prepDays)
    VLTR:AddTacticToQueue(tactic, who, target, option, execDays, prepDays)
end

function LuaMain()
    if VLTR:IsVariable("FixtureQueued") then
        return
    end
    VLTR:SetVariable("FixtureQueued", true)
    Queue("Mass Protest", "Tomas Relic", "Council Palace", 1, 3, 1)
    Queue("Organize Concert", "Pavel Orsag", "Liberty Square", 0, 2, 1)
    Queue("Wear Symbol", "Pavel Orsag", "University Hill", 0, 2, 1)
    Queue("Strike", "Anka Dorrel", "Harbour Docks", 0, 7, 1)
    Queue("Boycott", "Mira Solvane", "Vellamar Chamber of Commerce", 0, 5, 1)
    Queue("Non-Cooperation Campaign", "Katarin Eszt", "Harbourside", 0, 14, 1)
    Queue("Occupy Building", "Nadia Kirov", "Assembly Hall", 0, 4, 0)
    Queue("Picket", "Jaro Feszty", "Merchants' Exchange", 0, 4, 1)
    Queue("Petition", "Elin Varga", "Lorant Mevic", 0, 3, 1)
    Queue("Display Symbol", "Bram Tollen", "Old Quarter", 0, 2, 1)
end

function RegimeCollapse()
    VLTR:EndGame()
end

function EndGame()
end
