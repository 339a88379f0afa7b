// One day of play: the fixed order in which the whole state moves forward,
// the weekly settlement of money, the manpower count and the ways a game
// ends.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "AIController.h"
#include "CMessageSystem.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelServices.h"
#include "ModelTypes.h"
#include "Neighborhood.h"
#include "Phase.h"
#include "PoliticalOrg.h"
#include "ScriptConventions.h"
#include "ScriptGame.h"
#include "ScriptHost.h"
#include "SupportSet.h"
#include "Tactic.h"

namespace {

constexpr int32_t kSettlementDays = 7;

int32_t Saturate(int64_t v)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Each current support set of the place drifts, its changes dated `day`.
void DriftPlace(Neighborhood& place, int32_t day)
{
    for (size_t i = 0; i < place.SupportSets.size(); ++i) {
        if (SupportSet* set = place.SupportSets[i])
            set->DailyDrift(place.SupportChanges, day);
    }
}

// A tactic holds its people only once its delay, persuasion and travel are over.
bool IsUnderWay(const Tactic& t)
{
    return t.DelayDaysLeft < 1 && t.PersuasionDaysLeft < 1 && t.TravelDaysLeft < 1;
}

}  // namespace

std::string GameData::MakeEndingReason(const std::string& cause) const
{
    return "The conflict ended on " + CurrentDate.Format() + " because " + cause + ".  Prior to the end, " +
           MovementName + " achieved the following results:";
}

void GameData::SettleWeeklyMoney()
{
    PoliticalOrg* regime = FindPoliticalOrg(RegimeName);
    if (!regime)
        return;
    const int32_t before = regime->Resources_Money;
    for (size_t i = 0; i < Groups.size(); ++i) {
        Group* g = Groups[i];
        if (!g || !g->Allegiance)
            continue;
        PoliticalOrg* alliance = g->Allegiance;
        alliance->Resources_Money =
            Saturate(static_cast<int64_t>(alliance->Resources_Money) + g->GetWeeklyContribution());
    }
    const int32_t after = regime->Resources_Money;
    const int32_t gain = Saturate(static_cast<int64_t>(after) - before);
    // Corruption eats part of the regime's gain (or, at its worst, adds to it).
    const float factor = GetRegimeIncomeFactor();
    const float settled = factor * static_cast<float>(gain) + static_cast<float>(after);
    regime->Resources_Money = model::TruncToInt(settled);
}

void GameData::RecountManpower()
{
    for (size_t a = 0; a < PoliticalOrgs.size(); ++a) {
        PoliticalOrg* alliance = PoliticalOrgs[a];
        if (!alliance)
            continue;
        int64_t manpower = 0;
        for (const Group* g : Groups) {
            if (g && g->Allegiance == alliance)
                manpower += g->Resources_Manpower;
        }
        for (const Character* c : Characters) {
            if (c && c->Allegiance == alliance && c->CurrentTactic && IsUnderWay(*c->CurrentTactic))
                manpower -= c->CurrentTactic->Allocated_Manpower;
        }
        alliance->Resources_Manpower = manpower < 1 ? 0 : Saturate(manpower);
    }
}

int32_t GameData::AdvanceDay()
{
    if (bGameEnd)
        return 1;

    // Characters kept out of action for a day are free again. By index, and
    // the size read afresh: a status change can reach game code that adds.
    for (size_t i = 0; i < Characters.size(); ++i) {
        Character* c = Characters[i];
        if (c && c->Status == model::kStatusOutForDay)
            c->ChangeStatus(model::kStatusFree);
    }

    DayCount = Saturate(static_cast<int64_t>(DayCount) + 1);
    CurrentDate.NextDay();

    if (RegimeAI)
        RegimeAI->DailyUpdate();
    if (auto* map = dynamic_cast<model::INationalMapPlaces*>(GetNationalMap()))
        map->TickTransportPaths();

    DailyUpdateCharacters();
    for (size_t i = 0; i < Groups.size(); ++i) {
        if (Group* g = Groups[i])
            g->DailyUpdate();
    }

    for (size_t i = 0; i < Regions.size(); ++i) {
        if (Region* r = Regions[i])
            DriftPlace(*r, DayCount);
    }
    for (size_t i = 0; i < Neighborhoods.size(); ++i) {
        if (Neighborhood* n = Neighborhoods[i])
            DriftPlace(*n, DayCount);
    }
    if (GenPublic)
        GenPublic->DailyUpdate();
    bCrushingResponse = false;

    UpdateAllegiances();
    for (size_t i = 0; i < PoliticalOrgs.size(); ++i) {
        if (PoliticalOrg* org = PoliticalOrgs[i])
            org->DailyUpdate();
    }

    if (DayCount % kSettlementDays == 0)
        SettleWeeklyMoney();
    RecountManpower();

    char header[64];
    std::snprintf(header, sizeof header, "--- %d/%d/%d ---", CurrentDate.month, CurrentDate.day, CurrentDate.year);
    LogLines.emplace_back(header);
    TrimLogLines();

    BeginScriptReportDay();
    GetScriptServices()->ScriptShare()->time.BeginDay();
    if (bScriptLoaded)
        MainScript->CallFunction("LuaMain");
    RunObjectiveScripts();
    RunVictoryConditionScripts();

    // Phases: the one starting today closes the current one; the one
    // starting tomorrow is announced today. Past the last phase the
    // messages carry no object.
    auto currentPhase = [this]() -> Phase* {
        if (CurrentPhase < 0 || static_cast<size_t>(CurrentPhase) >= Phases.size())
            return nullptr;
        return Phases[static_cast<size_t>(CurrentPhase)];
    };
    for (size_t i = 0; i < Phases.size(); ++i) {
        const Phase* phase = Phases[i];
        if (!phase)
            continue;
        const int32_t start = phase->GetStartDay();
        if (start == DayCount) {
            GrantPhaseRewards();
            CurrentPhase = Saturate(static_cast<int64_t>(CurrentPhase) + 1);
        }
        if (static_cast<int64_t>(start) == static_cast<int64_t>(DayCount) + 1)
            PostMessage("PHASEOVER", model::kMsgTargetPhase, currentPhase());
    }
    if (DayCount >= MaxDays)
        PostMessage("FINALPHASE", model::kMsgTargetPhase, currentPhase());

    for (size_t i = 0; i < VictoryConditions.size(); ++i) {
        VictoryCondition* vc = VictoryConditions[i];
        if (!vc)
            continue;
        const std::string tag = vc->TakeAnnouncement();
        if (tag.empty())
            continue;
        const bool achieved = tag != "VC RESCIND";
        const bool ending = achieved && vc->bGameEnding;
        PostMessage(tag, model::kMsgTargetNone, CMessageSystem::VictoryConditionTarget(static_cast<int32_t>(i)));
        if (ending) {
            m_sReasonForEnding = MakeEndingReason("you achieved a game-ending Victory Condition");
            bGameEnd = true;
        }
    }

    // A change counts down to 0 and goes the day after.
    std::erase_if(DifficultyChanges, [](const DifficultyChange& change) { return change.duration <= 0; });
    for (DifficultyChange& change : DifficultyChanges)
        --change.duration;

    // Without a government alliance there is no regime to collapse.
    const bool hasGovernment = std::any_of(PoliticalOrgs.begin(), PoliticalOrgs.end(),
                                           [](const PoliticalOrg* org) { return org && org->IsGovernment; });
    if (hasGovernment && GetRegimeBaseMargin() < 1) {
        m_sReasonForEnding = MakeEndingReason("the regime collapsed");
        // The script decides whether the game ends.
        if (bScriptLoaded)
            MainScript->CallFunction("RegimeCollapse");
    }

    if (DayCount >= MaxDays) {
        m_sReasonForEnding = MakeEndingReason("time expired");
        PostMessage("OUTTATIME", model::kMsgTargetNone, nullptr);
        bGameEnd = true;
    }

    if (bGameEnd && bScriptLoaded)
        MainScript->CallFunction("EndGame");
    return 0;
}
