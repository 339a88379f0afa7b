// A working tactic's days: the copy from its prototype, the start with its
// payment or its delay, the daily preparation and execution steps, the
// success mark and the finish with its messages.
#include <algorithm>

#include "Building.h"
#include "CMessageSystem.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelServices.h"
#include "ModelTypes.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "Tactic.h"
#include "TacticRuleHelpers.h"

namespace tactic_rules {

CurrentTacticScope::CurrentTacticScope(Tactic& tactic) : m_game(tactic.my_GameData)
{
    if (m_game) {
        m_previous = m_game->GetCurrentTactic();
        m_game->SetCurrentTactic(&tactic);
    }
}

// Back to the tactic whose work led here (a response finishing a guard in
// the middle of a protest's day), none at the top level.
CurrentTacticScope::~CurrentTacticScope()
{
    if (m_game)
        m_game->SetCurrentTactic(m_previous);
}

int32_t Today(const Tactic& tactic) { return tactic.my_GameData ? tactic.my_GameData->DayCount : 0; }

bool PostTacticMessage(Tactic& tactic, const std::string& tag)
{
    GameData* game = tactic.my_GameData;
    if (game && game->Messages)
        return game->Messages->PostTacticMessage(tag, model::kMsgTargetTactic, &tactic);
    if (model::IMessagePoster* poster = model::GetMessagePoster()) {
        poster->PostMessage(tag, model::kMsgTargetTactic, &tactic);
        return true;
    }
    return false;
}

void PostMessage(const Tactic& tactic, const std::string& tag, int32_t targetKind, void* target)
{
    if (tactic.my_GameData)
        tactic.my_GameData->PostMessage(tag, targetKind, target);
}

}  // namespace tactic_rules

using tactic_rules::CurrentTacticScope;
using tactic_rules::Saturate;
using tactic_rules::Today;

namespace {

using tactic_rules::IsDeadOrMissing;

bool IsRestricted(const Neighborhood* place) { return place && place->IsMovementRestricted(); }

// Where a day's work exposes the source to arrest: the first place with
// restricted movement among the target building's neighbourhood, the target
// neighbourhood, the target building's region and the target region.
Neighborhood* FindRestrictedPlace(const Tactic& t)
{
    GameData* game = t.my_GameData;
    const Building* building = t.TargetBuilding;
    const bool located = building && building->Location != "unknown";
    if (located && game) {
        Neighborhood* place = game->FindNeighborhood(building->Location);
        if (IsRestricted(place))
            return place;
    }
    if (IsRestricted(t.TargetNeighborhood))
        return t.TargetNeighborhood;
    if (located && game) {
        Region* region = game->FindRegion(building->Location);
        if (IsRestricted(region))
            return region;
    }
    if (IsRestricted(t.TargetRegion))
        return t.TargetRegion;
    return nullptr;
}

// The place the character stands in: the neighbourhood of the building it is
// at, else the region of the map feature of that name.
Neighborhood* PlaceOfCharacter(GameData& game, const Character& c)
{
    if (Building* building = game.FindBuilding(c.LocationName))
        return building->GetNeighborhood();
    if (NationalInteractiveMapFeature* feature = game.FindMapFeature(c.LocationName))
        return feature->GetRegion();
    return nullptr;
}

bool IsMovementTactic(const Tactic& t)
{
    return t.my_Alliance && t.my_GameData && t.my_Alliance == t.my_GameData->GetMovementOrg();
}

}  // namespace

void Tactic::CopyFromPrototype(const Tactic& p)
{
    if (&p == this)
        return;
    Description = p.Description;
    Cost_Money = p.Cost_Money;
    Cost_Manpower = p.Cost_Manpower;
    Visibility = p.Visibility;
    ViolenceLevel = p.ViolenceLevel;
    MinimumFocus = p.MinimumFocus;
    PersuasionTime = p.PersuasionTime;
    EnthusiasmCost = p.EnthusiasmCost;
    Default_Prep = p.Default_Prep;
    Default_Exec = p.Default_Exec;
    ExecDaysLimit = p.ExecDaysLimit;
    PrepDaysLimit = p.PrepDaysLimit;
    Default_Money = p.Default_Money;
    Default_People = p.Default_People;
    SelectedOption = p.SelectedOption;
    SuccessConsequences = p.SuccessConsequences;
    FailureConsequences = p.FailureConsequences;
    GenFailReasons = p.GenFailReasons;
    m_consequenceTag = p.m_consequenceTag;
    Success_Stub = p.Success_Stub;
    Success_Text = p.Success_Text;
    DayOne_Stub = p.DayOne_Stub;
    DayOne_Text = p.DayOne_Text;
    Failure_Stub = p.Failure_Stub;
    Failure_Text = p.Failure_Text;
    ReasonsText = p.ReasonsText;
    VignetteSets = p.VignetteSets;
    bAllowedInThisScenario = p.bAllowedInThisScenario;
    RegimeFailHeadline = p.RegimeFailHeadline;
    RegimeSucceedHeadline = p.RegimeSucceedHeadline;
    MovementFailHeadline = p.MovementFailHeadline;
    MovementSucceedHeadline = p.MovementSucceedHeadline;
    // Appended to what the class's constructor put there.
    for (const std::string& option : p.Options) {
        if (!option.empty())
            Options.push_back(option);
    }
    for (const std::string& text : p.OptionDescriptions) {
        if (!text.empty())
            OptionDescriptions.push_back(text);
    }
}

bool Tactic::TryStart()
{
    if (!CanAllianceAfford()) {
        // The shift repeats on every refused day; the notice goes out once.
        DelayDaysLeft = 1;
        StartingDay = Saturate(static_cast<int64_t>(StartingDay) + 1);
        EndingDay = Saturate(static_cast<int64_t>(EndingDay) + 1);
        if (!bDelayReported) {
            bDelayMessagePending = true;
            tactic_rules::PostTacticMessage(*this, std::string());
            bDelayReported = true;
            bDelayMessagePending = false;
        }
        return false;
    }

    if (Character* source = my_SourceCharacter) {
        const int32_t status = source->Status;
        if ((IsDeadOrMissing(status) && bEndsOnDeath) || (status == model::kStatusJail && bEndsOnJail)) {
            // Ends this tactic, never another one the source happens to run.
            if (source->CurrentTactic == this)
                source->EndCurrentTactic();
            return false;
        }
    }

    CurrentTacticScope scope(*this);
    PayCosts();
    AllocatedPrepTime = PrepDaysLeft;
    DateStarted = Today(*this);
    if (bChoosesTargetPolicy)
        ChooseTargetPolicy();
    bDayOneMessagePlayed = false;
    OnStart();
    return true;
}

void Tactic::PayCosts()
{
    if (PoliticalOrg* alliance = my_Alliance) {
        // No floor: the regime AI keeps its own buffers before it starts one.
        alliance->Resources_Money = Saturate(static_cast<int64_t>(alliance->Resources_Money) - Allocated_Money);
        alliance->Resources_Manpower =
            Saturate(static_cast<int64_t>(alliance->Resources_Manpower) - Allocated_Manpower);
    }
    Character* source = my_SourceCharacter;
    if (source && EnthusiasmCost >= 1) {
        source->IncEnthusiasm(-EnthusiasmCost);
        if (source->MemberOf)
            source->MemberOf->IncEnthusiasm(-EnthusiasmCost);
    }
}

void Tactic::DailyStep()
{
    bSucceededToday = false;
    const int32_t today = Today(*this);
    if (PrepDaysLeft == 0 && ExecStartingDay == 0)
        ExecStartingDay = today;
    if (DaysLeft < 1)
        return;

    {
        CurrentTacticScope scope(*this);
        DailyExecute();
    }

    // At most one arrest check a day, on execution days, never for the regime.
    Character* source = my_SourceCharacter;
    GameData* game = my_GameData;
    if (PrepDaysLeft == 0 && source && game && source->Allegiance != game->GetRegimeOrg()) {
        if (Neighborhood* place = FindRestrictedPlace(*this))
            RiskArrest(source, place->GetMovementRestrictionModifier());
    }

    if (PrepDaysLeft > 0) {
        --PrepDaysLeft;
        if (PrepDaysLeft == 0)
            ExecStartingDay = Saturate(static_cast<int64_t>(today) + 1);
        return;
    }
    if (DaysLeft > 1 && !bDayOneMessagePlayed && !DayOne_Stub.empty()) {
        ExecStartingDay = today;
        EndingDay = Saturate(static_cast<int64_t>(today) + DaysLeft - 1);
        tactic_rules::PostTacticMessage(*this, "DAY 1");
        bDayOneMessagePlayed = true;
    }
    --DaysLeft;
}

void Tactic::SetSucceeded(bool succeeded)
{
    bSucceeded = succeeded;
    bSucceededToday = succeeded;
    if (!succeeded)
        return;

    Character* source = my_SourceCharacter;
    GameData* game = my_GameData;
    if (!game || !source || !IsMovementTactic(*this) || !source->IsActive())
        return;
    Neighborhood* place = PlaceOfCharacter(*game, *source);
    if (TargetNeighborhood)
        place = TargetNeighborhood;
    else if (TargetRegion)
        place = TargetRegion;
    if (!IsRestricted(place))
        return;
    RiskArrest(source, place->GetMovementRestrictionModifier());
    // Whoever holds the place is emboldened by a catch.
    if (!source->IsActive()) {
        if (Group* restrictor = place->GetRestrictedBy())
            restrictor->IncEnthusiasm(1);
    }
}

void Tactic::Finish()
{
    if (bAborted && !bDispersible) {
        // No outcome, but the end is on record: the finished tactics are
        // read by their day (a protest response that found the protest over).
        if (DateFinished == 0)
            DateFinished = Today(*this);
        return;
    }

    {
        CurrentTacticScope scope(*this);
        OnFinish();
        ChooseConsequenceTag();
        KeepFailureConsequence();
        if (bSucceeded && Visibility == 2 && my_SourceCharacter) {
            Character* source = my_SourceCharacter;
            source->PublicProfile = std::min<int32_t>(Saturate(static_cast<int64_t>(source->PublicProfile) + 1), 10);
        }
        DateFinished = Today(*this);
        PostOutcomeMessage();
    }

    if (bRegimeResponds) {
        if (bTacticSupressed && !bTurnedViolent && !bRegimeViolence)
            tactic_rules::PostMessage(*this, "ALC DISPERSE NV2", model::kMsgTargetTactic, this);
        else if (bRegimeViolence && !bTurnedViolent)
            tactic_rules::PostMessage(*this, "ALC DISPERSE V1", model::kMsgTargetTactic, this);
        else if (bRegimeViolence && bTurnedViolent)
            tactic_rules::PostMessage(*this, "ALC DISPERSE V2", model::kMsgTargetTactic, this);
    }
    if (!bTacticSupressed && bTurnedViolent && !bRegimeViolence && IsMovementTactic(*this))
        tactic_rules::PostMessage(*this, "ALC DISPERSE V3", model::kMsgTargetTactic, this);
}

void Tactic::KeepFailureConsequence()
{
    // A class may pick a consequence whatever the outcome; after a failure
    // a success consequence ("... talked") would contradict the failure's
    // text, so the table's failure consequence is reported instead.
    if (bSucceeded || FailureConsequences.empty())
        return;
    if (std::find(FailureConsequences.begin(), FailureConsequences.end(), m_consequenceTag) ==
        FailureConsequences.end())
        ChooseFailureConsequence(0);
}

bool Tactic::PostOutcomeMessage()
{
    // The installed poster stands in for the message system where the game
    // has none (the editor, tests).
    if (!my_GameData || bAborted)
        return false;
    if (!my_GameData->Messages && !model::GetMessagePoster())
        return false;
    tactic_rules::PostTacticMessage(*this, std::string());
    return true;
}

int32_t Tactic::GetDaysRemaining(int32_t offset) const
{
    const int64_t waiting = std::max<int64_t>(DelayDaysLeft, static_cast<int64_t>(PersuasionDaysLeft) - offset);
    return Saturate(static_cast<int64_t>(TravelDaysLeft) + PrepDaysLeft + DaysLeft + waiting);
}
