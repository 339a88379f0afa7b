-- Main script of the persuasion fixture: on the first day's end movement
-- characters queue a meeting, fraternising, harassment of an official, a
-- recruitment and an infiltration; the regime AI meets, recruits and
-- infiltrates on its own.

local function Queue(tactic, who, target, option, execDays, prepDays)
    VLTR:AddTacticToQueue(tactic, who, target, option, execDays, prepDays)
end

function LuaMain()
    if VLTR:IsVariable("FixtureQueued") then
        return
    end
    VLTR:SetVariable("FixtureQueued", true)
    Queue("Meet With", "Mira Solvane", "Ambros Kell", 0, 1, 1)
    Queue("Fraternize", "Anka Dorrel", "National Police Directorate", 0, 2, 1)
    Queue("Harass Official", "Tomas Relic", "Lorant Mevic", 0, 3, 1)
    Queue("Recruit Character", "Katarin Eszt", "Hedda Marrow", 0, 5, 0)
    Queue("Infiltrate", "Pavel Orsag", "Harbour Syndicate", 0, 1, 1)
end

function RegimeCollapse()
    VLTR:EndGame()
end

function EndGame()
end
