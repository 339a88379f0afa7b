-- Main script of the communication fixture: at the first day's end each
-- communication tactic is queued once on a movement character; the regime AI,
-- allowed only these tactics, upgrades its own communications.

local function Queue(tactic, who, target, option, execDays, prepDays)
    VLTR:AddTacticToQueue(tactic, who, target, option, execDays, prepDays)
end

function LuaMain()
    if VLTR:IsVariable("FixtureQueued") then
        return
    end
    VLTR:SetVariable("FixtureQueued", true)
    Queue("Publish Newspaper", "Jaro Feszty", "Capital Province", 0, 1, 1)
    Queue("Distribute Literature", "Pavel Orsag", "University Hill", 0, 2, 2)
    Queue("Upgrade Communications", "Katarin Eszt", "Free Kestria Alliance", 1, 1, 2)
    Queue("Dramatize", "Tomas Relic", "Liberty Square", 0, 2, 1)
    Queue("Canvass", "Nadia Kirov", "Harbourside", 0, 1, 0)
    -- The poll ends after the canvass: its figure is the last one.
    Queue("Poll", "Elin Varga", "Old Quarter", 0, 1, 12)
    -- No target kind: queued as it is.
    VLTR:CallCharacterFunction("Mira Solvane", "addtactic", "Craft Message")
end

function RegimeCollapse()
    VLTR:EndGame()
end

function EndGame()
end
