-- Main script of the sample scenario.
-- The game calls Start when a new game begins (more than once while a game
-- is being set up, so everything here must be safe to repeat), LuaMain at
-- the end of every day, RegimeCollapse when the Council's support falls
-- below its collapse threshold, and EndGame once the game is over.

local kVictoryConditions = {
    "Win the Capital",
    "Restore Free Expression",
    "Free Ilse Marhold",
    "Win Over the Army",
}

function Start()
    -- Put every victory condition in play unless the player has already
    -- chosen them on the strategic estimate screen.
    for i, name in ipairs(kVictoryConditions) do
        local priority = VLTR:GetVictoryConditionBasic(name, "playerpriority")
        if type(priority) == "number" and priority < 0 then
            VLTR:ChangeVictoryConditionBasic(name, "selectedAsVC", true)
            VLTR:ChangeVictoryConditionBasic(name, "playerpriority", i - 1)
        end
    end
    VLTR:SetEventTimer("WELCOME", 1)
    -- Repeatable: from day 30 on, the Council watches the public mood daily
    -- and cracks down once most people back the movement.
    VLTR:SetEventTimer("CRACKDOWN CHECK", 30, 1)
    VLTR:SetEventTimer("FIRST PROTEST", 10)
    VLTR:SetEventTimer("AUTUMN STORMS", 120)
end

function LuaMain()
    if VLTR:CheckEventTimer("WELCOME") == 1 then
        VLTR:DisplayMessage("SAMPLE WELCOME")
    end

    -- The students open the campaign at their own university.
    if VLTR:CheckEventTimer("FIRST PROTEST") == 1 then
        VLTR:AddTacticToQueue("Mass Protest", "Tomas Relic", "Vellamar University", 0, 2, 1)
    end

    -- Storms slow the road over the pass for two weeks, and every tactic
    -- is a little harder while they last.
    if VLTR:CheckEventTimer("AUTUMN STORMS") == 1 then
        VLTR:ChangeIMFTravelTime("Kell Pass Crossing", 4.0, 14)
        VLTR:ChangeDifficultyGlobal(2, 14, "all")
    end

    if VLTR:CheckEventTimer("CRACKDOWN CHECK") == 1 and not VLTR:IsVariable("SampleCrackdown") then
        if VLTR:GetSupportLevel("General Public", 0, 1) >= 7 then
            VLTR:SetVariable("SampleCrackdown", true)
            VLTR:SetAI("Hardline")
            VLTR:DisplayMessage("SAMPLE CRACKDOWN")
        end
    end

    if not VLTR:IsVariable("SampleRegimeWavers") and VLTR:SupportRegimePointsFromCollapse() < 10 then
        VLTR:SetVariable("SampleRegimeWavers", true)
        VLTR:DisplayMessage("SAMPLE REGIME WAVERS")
    end
end

function RegimeCollapse()
    VLTR:DisplayMessage("SAMPLE COLLAPSE")
    VLTR:EndGame()
end

function EndGame()
end
