-- Main script of the pressure fixture: on the first day movement characters
-- queue a press conference, an overloading of a ministry and a letter, the
-- jailed editor starts a hunger strike and a student organizer is killed;
-- on the next day his comrades hold his funeral. The regime AI, allowed
-- only these tactics, chooses its own.

local function Queue(tactic, who, target, option, execDays, prepDays)
    VLTR:AddTacticToQueue(tactic, who, target, option, execDays, prepDays)
end

function LuaMain()
    if not VLTR:IsVariable("FixtureQueued") then
        VLTR:SetVariable("FixtureQueued", true)
        Queue("Press Conference", "Mira Solvane", "Harbourside", 0, 1, 0)
        Queue("Overload Facilities", "Tomas Relic", "Interior Ministry Building", 0, 2, 1)
        Queue("Send Letter", "Bram Tollen", "Justina Pell", 0, 1, 0)
        -- A hunger strike has no target: it is queued as it is.
        VLTR:CallCharacterFunction("Ilse Marhold", "addtactic", "Hunger Strike")
        VLTR:CallCharacterFunction("Pavel Orsag", "changestatus", 10)
        return
    end
    if not VLTR:IsVariable("FuneralQueued") then
        VLTR:SetVariable("FuneralQueued", true)
        Queue("Funeral", "Katarin Eszt", "Old Quarter", 0, 3, 1)
    end
end

function RegimeCollapse()
    VLTR:EndGame()
end

function EndGame()
end
