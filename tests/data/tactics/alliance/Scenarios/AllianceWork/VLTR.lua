-- Main script of the alliance-work fixture: at the first day's end every tactic
-- that builds an alliance or moves its people is queued once on a character
-- of each side that may use it; the regime AI chooses the rest itself.

local function Queue(tactic, who, target, option, execDays, prepDays)
    VLTR:AddTacticToQueue(tactic, who, target, option, execDays, prepDays)
end

function LuaMain()
    if VLTR:IsVariable("FixtureQueued") then
        return
    end
    VLTR:SetVariable("FixtureQueued", true)
    -- The movement.
    Queue("Train", "Katarin Eszt", "Vellamar University Students' Union", 0, 2, 1)
    Queue("Reorganize Alliance", "Mira Solvane", "Free Kestria Alliance", 0, 1, 0)
    Queue("Fundraise", "Pavel Orsag", "Old Quarter Traders' Guild", 0, 2, 1)
    Queue("Charity", "Anka Dorrel", "Highland Farmers' League", 0, 2, 1)
    Queue("Community Work", "Nadia Kirov", "Harbourside", 0, 2, 1)
    Queue("Organize Social Event", "Elin Varga", "Synod of the Morning Light", 0, 1, 2)
    Queue("Travel", "Bram Tollen", "Harbour Docks", 0, 1, 0)
    -- These set no target: they are queued as they are.
    VLTR:CallCharacterFunction("Tomas Relic", "addtactic", "Change Alliance Leader")
    VLTR:CallCharacterFunction("Jaro Feszty", "addtactic", "Hide")
    VLTR:CallCharacterFunction("Marta Hollis", "addtactic", "Leave Country")
    -- The regime.
    Queue("Reorganize Alliance", "Corvin Halvard", "National Renewal Council", 0, 1, 0)
    Queue("Charity", "Sefa Lindqvar", "Highland Farmers' League", 0, 2, 1)
    Queue("Community Work", "Lorant Mevic", "Eastern Tenements", 0, 2, 1)
    Queue("Travel", "Irena Szabat", "Karsk Prison", 0, 1, 0)
end

function RegimeCollapse()
    VLTR:EndGame()
end

function EndGame()
end
