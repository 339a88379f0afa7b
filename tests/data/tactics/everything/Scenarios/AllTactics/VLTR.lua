-- Main script of the every-tactic fixture: over the year, each side's
-- characters queue every tactic the regime AI does not choose itself, in
-- batches on event-timer days (a loaded save goes on queuing). Start only
-- sets timers, so calling it again changes nothing; top-level code only
-- defines functions.

local function Queue(tactic, who, target, option, execDays, prepDays)
    VLTR:AddTacticToQueue(tactic, who, target, option or 0, execDays or 1, prepDays or 0)
end

local function Add(who, tactic)
    VLTR:CallCharacterFunction(who, "addtactic", tactic)
end

-- The first of the names whose character is free today (status 1, or 4: out
-- for the day); nil when none is.
local function FirstFree(names)
    for _, name in ipairs(names) do
        local status = VLTR:GetCharacterStatus(name)
        if status == 1 or status == 4 then
            return name
        end
    end
    return nil
end

local function QueueOnFree(tactic, names, target, option, execDays, prepDays)
    local who = FirstFree(names)
    if who then
        Queue(tactic, who, target, option, execDays, prepDays)
    end
end

-- Movement characters who may leave the country and come home again.
local kTravellers = { "Lenka Brodi", "Tomas Relic", "Nadia Kirov", "Pavel Orsag" }

local kMassArrested = { "Dockworkers' Union of Vellamar", "Vellamar University Students' Union",
                        "Kestrian Democratic Forum", "Open Hand Relief Society", "The Lantern" }

local kBatches = {
    -- Day 2: the movement speaks and organises; the regime trains and arrests.
    { day = 2, run = function()
        Queue("Press Conference", "Mira Solvane", "Harbourside")
        Add("Katarin Eszt", "Craft Message")
        Add("Jaro Feszty", "Publish Website")
        Add("Ilse Marhold", "Hunger Strike")
        Queue("Fundraise", "Elin Varga", "Highland Farmers' League", 0, 3)
        Queue("Recruit Character", "Mira Solvane", "Hedda Marrow")
        Queue("Upgrade Communications", "Pavel Orsag", "Free Kestria Alliance", 0, 2)
        Queue("Poll", "Bram Tollen", "Old Quarter", 0, 2)
        Queue("Regime Train", "Mattias Ostrov", "Kestrian Armed Forces", 0, 3)
        Queue("Protect Building", "Oskar Brenn", "Council Palace", 0, 3)
        Add("Benedek Arlo", "Waste Money")
        Add("Lorant Mevic", "Change Policy")
        Queue("Arrest", "Radka Venn", "Nadia Kirov")
        Queue("Infiltrate", "Teodor Grail", "The Lantern")
        Queue("Bribe", "Irena Szabat", "Viktor Grase")
        Queue("Poll", "Sefa Lindqvar", "Government District", 0, 2)
        Queue("Upgrade Communications", "Dalia Korvetz", "National Renewal Council", 0, 2)
    end },
    { day = 30, run = function()
        Queue("Mass Protest", "Tomas Relic", "Vellamar University", 0, 2, 1)
        Queue("Distribute Literature", "Katarin Eszt", "Old Quarter", 0, 2)
        Queue("Canvass", "Bram Tollen", "Eastern Tenements", 0, 2)
        Queue("Charity", "Elin Varga", "Highland Farmers' League", 0, 2)
        Queue("Community Work", "Anka Dorrel", "Harbourside", 0, 2)
        Queue("Send Letter", "Mira Solvane", "Justina Pell")
        Queue("Harass Official", "Anka Dorrel", "Irena Szabat")
        Queue("Meet With", "Pavel Orsag", "Ambros Kell")
        Queue("Bribe", "Jaro Feszty", "Ruben Sallis")
        Queue("Interrogate", "Radka Venn", "Ilse Marhold")
        Queue("Detain", "Oskar Brenn", "Marta Hollis")
        Queue("Regime Assembly", "Corvin Halvard", "Liberty Square", 0, 1, 1)
        Queue("Canvass", "Sefa Lindqvar", "Government District", 0, 2)
        Queue("Charity", "Irena Szabat", "Highland Farmers' League", 0, 2)
        Queue("Community Work", "Benedek Arlo", "Old Quarter", 0, 2)
        Queue("Meet With", "Lorant Mevic", "Hedda Marrow")
        Queue("Attack Insurgents", "Piet Hanslow", "Black Ridge Camp", 0, 1, 1)
        Queue("Intimidate", "Vlasko Drey", "Lenka Brodi")
    end },
    { day = 60, run = function()
        Queue("Picket", "Anka Dorrel", "Merchants' Exchange", 0, 2)
        Queue("Petition", "Tomas Relic", "Lorant Mevic", 0, 1)
        Queue("Boycott", "Elin Varga", "Vellamar Chamber of Commerce", 0, 3, 1)
        Queue("Wear Symbol", "Katarin Eszt", "University Hill", 0, 2)
        Queue("Display Symbol", "Pavel Orsag", "Harbourside", 0, 1)
        Queue("Dramatize", "Jaro Feszty", "Liberty Square", 0, 1)
        Queue("Fraternize", "Bram Tollen", "Kestrian Armed Forces", 0, 2)
        Queue("Recruit Character", "Corvin Halvard", "Emil Strand")
        Queue("Lockout", "Benedek Arlo", "Merchants' Exchange", 0, 3)
        Queue("Restrict Movement", "Oskar Brenn", "Eastern Tenements", 0, 3)
        Queue("Regime Train", "Vlasko Drey", "Iron Guard Volunteers", 0, 2)
        Queue("Kidnap", "Teodor Grail", "Marta Hollis")
    end },
    { day = 100, run = function()
        Queue("Strike", "Anka Dorrel", "Harbour Docks", 0, 3, 1)
        Queue("Occupy Building", "Tomas Relic", "Assembly Hall", 0, 2, 1)
        Queue("Organize Concert", "Pavel Orsag", "Liberty Square", 0, 1, 1)
        Queue("Non-Cooperation Campaign", "Katarin Eszt", "Old Quarter", 0, 3, 1)
        Queue("Overload Facilities", "Bram Tollen", "Interior Ministry Building", 0, 2, 1)
        Queue("Organize Social Event", "Elin Varga", "Synod of the Morning Light", 0, 1)
        Queue("Train", "Mira Solvane", "Vellamar University Students' Union", 0, 3)
        Queue("Lockout", "Nadia Kirov", "Old Quarter Market", 0, 2)
        Queue("Purge", "Corvin Halvard", "Lorant Mevic")
        Queue("Raid Building", "Oskar Brenn", "Forum Headquarters", 0, 1, 1)
        Queue("Confiscate Property", "Benedek Arlo", "Open Hand Clinic", 0, 1, 1)
        Queue("Accuse Infiltrator", "Sefa Lindqvar", "National Police Directorate")
    end },
    { day = 140, run = function()
        Queue("Accuse Infiltrator", "Katarin Eszt", "The Lantern")
        Queue("Infiltrate", "Nadia Kirov", "National Police Directorate")
        Queue("Reorganize Alliance", "Mira Solvane", "Free Kestria Alliance")
        Queue("Reorganize Alliance", "Corvin Halvard", "National Renewal Council")
        Queue("Destroy Property", "Vlasko Drey", "Lantern Print Works", 0, 1, 1)
        Queue("Mass Arrest", "Radka Venn", "Dockworkers' Union of Vellamar", 0, 1, 1)
        VLTR:SetVariable("ALL TACTICS EXECUTIONS", true)
        Queue("Ethnic Cleansing", "Vlasko Drey", "University Hill", 0, 3, 1)
        -- A protest at a guarded building: the guard turns into a protest response.
        Queue("Protect Building", "Oskar Brenn", "Council Palace", 0, 20)
        Queue("Mass Protest", "Pavel Orsag", "Council Palace", 0, 2, 1)
    end },
    { day = 180, run = function()
        local exile = FirstFree(kTravellers)
        if exile then
            Add(exile, "Leave Country")
        end
        Add("Pavel Orsag", "Hide")
        Queue("Execute", "Corvin Halvard", "Ilse Marhold")
        Queue("Assassinate", "Vlasko Drey", "Katarin Eszt", 0, 1, 1)
        QueueOnFree("Travel", { "Sefa Lindqvar", "Dalia Korvetz", "Irena Szabat" }, "Assembly Hall")
        Queue("Blockade City", "Anka Dorrel", "Vellamar", 0, 2, 1)
        -- The queue refuses a group that is not mass-arrested now.
        for _, group in ipairs({ "Dockworkers' Union of Vellamar", "Vellamar University Students' Union",
                                 "Kestrian Democratic Forum" }) do
            Queue("Mass Release", "Justina Pell", group)
        end
    end },
    { day = 230, run = function()
        -- Home from exile.
        for _, name in ipairs(kTravellers) do
            if VLTR:GetCharacterStatus(name) == 8 then
                Queue("Travel", name, "Vellamar University")
                break
            end
        end
        Queue("Mass Protest", "Nadia Kirov", "Liberty Square", 0, 2, 1)
        Queue("Funeral", "Jaro Feszty", "University Hill", 0, 1, 1)
        -- It refuses every target and acts on the source's own alliance, so the
        -- queue by name cannot take it.
        Add("Anka Dorrel", "Change Alliance Leader")
        Queue("Mass Arrest", "Oskar Brenn", "Open Hand Relief Society", 0, 1, 1)
    end },
    { day = 240, run = function()
        -- A fire guts the print works: a building to repair.
        VLTR:ChangeBuildingBasic("Lantern Print Works", "isdestroyed", true)
        Queue("Destroy Property", "Vlasko Drey", "Open Hand Clinic", 0, 1, 1)
        Queue("Destroy Property", "Mattias Ostrov", "Forum Headquarters", 0, 1, 1)
        Queue("Protect Building", "Piet Hanslow", "Council Palace", 0, 20)
        Queue("Mass Protest", "Anka Dorrel", "Council Palace", 0, 2, 1)
    end },
    -- Day 250: another go, by whoever is free, at what the regime cut short
    -- by jailing its source first.
    { day = 250, run = function()
        QueueOnFree("Strike", { "Anka Dorrel" }, "Harbour Docks", 0, 3, 1)
        QueueOnFree("Accuse Infiltrator", { "Anka Dorrel", "Lenka Brodi" }, "The Lantern")
        QueueOnFree("Press Conference", { "Lenka Brodi", "Anka Dorrel" }, "Old Quarter")
        QueueOnFree("Petition", { "Lenka Brodi", "Anka Dorrel" }, "Benedek Arlo", 0, 1)
        QueueOnFree("Organize Social Event", { "Lenka Brodi", "Anka Dorrel" }, "Synod of the Morning Light", 0, 1)
    end },
    { day = 270, run = function()
        QueueOnFree("Publish Newspaper", { "Jaro Feszty", "Lenka Brodi", "Anka Dorrel" }, "Vellamar", 0, 1)
        Add("Dalia Korvetz", "Publish Website")
        Add("Irena Szabat", "Waste Money")
    end },
}

-- Tactics whose targets the year makes: each day the script looks for a
-- prisoner to release and a destroyed building to repair, once each, and
-- from day 140 for a mass-arrested group to execute; every tenth day it
-- confines the movement's leader if she is free.
local kPrisoners = { "Nadia Kirov", "Elin Varga", "Tomas Relic", "Pavel Orsag", "Anka Dorrel", "Jaro Feszty",
                     "Mira Solvane", "Hedda Marrow" }
local kBuildings = { "Lantern Print Works", "Vellamar University", "Forum Headquarters", "Open Hand Clinic",
                     "Harbour Docks", "Old Quarter Market", "Merchants' Exchange", "Liberty Square" }

local function Once(key, candidates, test, queue)
    if VLTR:IsVariable(key) then
        return
    end
    for _, name in ipairs(candidates) do
        if test(name) then
            VLTR:SetVariable(key, true)
            queue(name)
            return
        end
    end
end

local function Watch()
    local days = (VLTR:IsVariable("ALL TACTICS DAYS") and VLTR:GetVariable("ALL TACTICS DAYS") or 0) + 1
    VLTR:SetVariable("ALL TACTICS DAYS", days)
    Once("ALL TACTICS RELEASE", kPrisoners,
         function(name) return VLTR:GetCharacterStatus(name) == 6 end,
         function(name) Queue("Release Prisoner", "Justina Pell", name) end)
    Once("ALL TACTICS REPAIR", kBuildings,
         function(name) return VLTR:GetBuildingBasic(name, "isdestroyed") == true end,
         function(name) Queue("Repair", "Irena Szabat", name, 0, 2) end)
    -- From day 140 on, a mass execution of whichever group stands
    -- mass-arrested (the queue refuses the others), until one has succeeded.
    if VLTR:IsVariable("ALL TACTICS EXECUTIONS") and VLTR:GetNumSuccessfulTactics(0, "Mass Execution") == 0 then
        for _, group in ipairs(kMassArrested) do
            Queue("Mass Execution", "Corvin Halvard", group, 0, 1, 1)
        end
    end
    -- The police watch the Forum's offices: its leader can be confined there.
    if days % 10 == 0 and VLTR:GetCharacterStatus("Mira Solvane") == 1 then
        Queue("House Arrest", "Radka Venn", "Mira Solvane", 0, 3)
    end
end

function Start()
    -- Timers once, however often the game calls Start while it sets up.
    if VLTR:IsVariable("ALL TACTICS STARTED") then
        return
    end
    VLTR:SetVariable("ALL TACTICS STARTED", true)
    for i, batch in ipairs(kBatches) do
        VLTR:SetEventTimer("ALL TACTICS " .. i, batch.day)
    end
    VLTR:SetEventTimer("ALL TACTICS WATCH", 1, 1)
end

function LuaMain()
    for i, batch in ipairs(kBatches) do
        if VLTR:CheckEventTimer("ALL TACTICS " .. i) == 1 then
            batch.run()
        end
    end
    if VLTR:CheckEventTimer("ALL TACTICS WATCH") == 1 then
        Watch()
    end
end

function RegimeCollapse()
end

function EndGame()
end
