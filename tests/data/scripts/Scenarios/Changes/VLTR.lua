-- Main script of the fixture game for the tactic, travel-time and
-- difficulty functions of the library. The tests choose the day on which
-- the daily script makes its changes.
day = 0
hardDay = nil
slowDay = nil

function Start(n)
end

function LuaMain(n)
    day = day + 1
    if day == hardDay then
        VLTR:ChangeDifficultyGlobal(5, 3, "all")
    end
    if day == slowDay then
        VLTR:ChangeIMFTravelTime("Mine", 5.0, 3)
    end
end

function RegimeCollapse(n)
end

function EndGame(n)
end

-- One queued tactic: display name, acting character, target, option,
-- execution days and preparation days.
function Queue(tactic, actor, target, option, execDays, prepDays)
    VLTR:AddTacticToQueue(tactic, actor, target, option, execDays, prepDays)
end

-- Each reading, with the number of results it gave.
function Count(alliance, tactic)
    local n = select('#', VLTR:GetNumSuccessfulTactics(alliance, tactic))
    return n, VLTR:GetNumSuccessfulTactics(alliance, tactic)
end

-- Travel-time changes of the fixture map.
function ChangeFeature(name, time, days)
    VLTR:ChangeIMFTravelTime(name, time, days)
end

function ChangeRoute(name, time, days)
    VLTR:ChangeSingleRouteTravelTime(name, time, days)
end

function ChangeRegion(name, time, days)
    VLTR:ChangeRegionTravelTime(name, time, days)
end
