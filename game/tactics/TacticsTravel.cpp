// Hiding, travel and exile: profile, place and status of the acting
// character, and the border controls that decide the arrest risk.
#include "TacticsTravel.h"

#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "TacticLinks.h"
#include "TacticsFamilyTerms.h"
#include "ZQArchive.h"
#include "platform/crt/CrtRand.h"

using family_terms::Skill;
using family_terms::SkillRating;
using tactic_rules::Saturate;

namespace {

// The policy number looked up in the status quo; a higher level there means freer crossing.
constexpr int32_t kBorderControls = 9;
// Border controls from this level on let an exile come home lawfully.
constexpr int32_t kOpenBorders = 7;

int32_t BorderControls(const Tactic& t)
{
    // Without game data a level of 5 is assumed, which makes the border an even chance.
    return t.my_GameData ? t.my_GameData->GetStatusQuoPolicy(kBorderControls) : 5;
}

// The chance that crossing the border draws the authorities' attention.
bool BorderDrawsAttention(const Tactic& t)
{
    const int32_t draw = crt::rand() % 100;
    // Each level takes off 10 percent: level 7 leaves 30, level 10 leaves none, and level 0 is
    // noticed every time.
    return draw < 100 - 10 * BorderControls(t);
}

}  // namespace

// ---------------------------------------------------------------- Hide

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Hide, 1)

Tactic_Hide::Tactic_Hide()
{
    InitDefaults();
    DisplayName = "Hide";
    Description = "default";
    MethodClass = 4;
    TargetType = 0;
    bAIUsable = false;
    bPlayerUsable = true;
    TotalDays = 1;
    DaysLeft = 1;
    Visibility = 1;
    CommunicationRequirement = 1;
    Cost_Money = Allocated_Money = 5;
    Cost_Manpower = Allocated_Manpower = 0;
    ViolenceLevel = 0;
    PersuasionTime = 0;
    EnthusiasmCost = 0;
    ExecDaysLimit = 0;
    bExecDaysAdjustable = false;
    bPrepDaysAdjustable = true;
    bStopsInJail = true;
    bStopsUnderHouseArrest = true;
    bStopsWhenCleared = false;
    bEndsOnDeath = true;
    bEndsOnJail = true;
    bDispersible = true;
}

bool Tactic_Hide::StartVignette() { return true; }

bool Tactic_Hide::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Hide::IsValidSource(Character* source) { return source && source->Status == model::kStatusFree; }

// Only the source itself can be hidden.
bool Tactic_Hide::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    // Both pointers are compared as the same base type. The check on source comes first, or a null
    // target would match a null source.
    return source && target == static_cast<ZQSerializeBase*>(source);
}

void Tactic_Hide::OnStart()
{
    // Has to run before the first successful test sets the profile to 0, since this copy is what
    // later gets restored.
    if (my_SourceCharacter)
        savedPublicProfile = my_SourceCharacter->PublicProfile;
}

bool Tactic_Hide::TestSuccess() { return RollSuccess(GetDifficulty()); }

void Tactic_Hide::DailyExecute()
{
    // Tested on the first day and then once a week.
    if (dayCounter != 7) {
        ++dayCounter;
        return;
    }
    // Restarting at 1 makes the seventh call after a test the next one: calls 1, 8 and 15 test.
    // Restarting at 0 would stretch this to eight days.
    dayCounter = 1;
    if (TestSuccess()) {
        SetSucceeded(true);
        if (my_SourceCharacter)
            my_SourceCharacter->PublicProfile = 0;
    } else {
        // A failed week withdraws the earlier success and brings the profile back, so bSucceeded
        // tells the result of the latest test.
        bSucceeded = false;
        if (my_SourceCharacter)
            my_SourceCharacter->PublicProfile = savedPublicProfile;
    }
}

void Tactic_Hide::OnFinish()
{
    // Hiding ends with the profile from the start, whether or not the last test succeeded.
    if (my_SourceCharacter)
        my_SourceCharacter->PublicProfile = savedPublicProfile;
}

void Tactic_Hide::PayCosts()
{
    // The ambitious and the strong-willed chafe at hiding.
    if (const Character* source = my_SourceCharacter) {
        // Either trait at 7 or more is enough. The cost must be set before the base method runs,
        // or it would come too late for this payment.
        if (source->PoliticalAmbition > 6 || source->Will > 6)
            EnthusiasmCost = 1;
    }
    Tactic::PayCosts();
}

int32_t Tactic_Hide::GetDifficulty()
{
    int64_t d = 20;
    const Character* source = my_SourceCharacter;
    if (source && my_GameData && my_Alliance) {
        if (Building* b = my_GameData->FindBuilding(source->LocationName)) {
            // Support for the alliance where the source lives makes hiding easier: 6 turns 20 into
            // 14. If no building or neighborhood is found, 20 stands.
            if (const Neighborhood* place = b->GetNeighborhood())
                d = 20 - static_cast<int64_t>(place->GetSupport(my_Alliance->Name));
        }
    }
    if (my_Alliance)
        d -= my_Alliance->CommSecurity;
    // From 14, CommSecurity 3 leaves 11; Street Smarts 1, Intelligence 2 and Finance Security 1
    // then take off 10 + 10 + 2, ending at -11.
    d -= 10 * Skill(*this, "Street Smarts") + 5 * Skill(*this, "Intelligence") + 2 * Skill(*this, "Finance Security");
    // Any infiltrator in the group counts, whichever side it works for.
    if (my_Group && !my_Group->InfiltratedBy.empty())
        d += 10;
    return Saturate(d);
}

int32_t Tactic_Hide::GetSkillFactor()
{
    return SkillRating(*this, {"Finance Security", "Intelligence", "Street Smarts"});
}

// ---------------------------------------------------------------- Travel

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Move, 1)

Tactic_Move::Tactic_Move()
{
    InitDefaults();
    DisplayName = "Travel";
    Description = "default";
    MethodClass = 4;
    TargetType = 4;
    bTargetsBuilding = true;
    bAIUsable = true;
    bPlayerUsable = true;
    TotalDays = 1;
    DaysLeft = 1;
    Visibility = 1;
    CommunicationRequirement = 1;
    Cost_Money = Allocated_Money = 0;
    Cost_Manpower = Allocated_Manpower = 0;
    ViolenceLevel = 0;
    PersuasionTime = 0;
    EnthusiasmCost = 0;
    ExecDaysLimit = 0;
    bExecDaysAdjustable = false;
    bPrepDaysAdjustable = false;
    bStopsInJail = true;
    bStopsUnderHouseArrest = true;
    bStopsWhenCleared = false;
    bEndsOnDeath = true;
    bEndsOnJail = true;
}

bool Tactic_Move::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

// Nothing happens on the way; the journey is settled in OnFinish.
void Tactic_Move::DailyExecute() {}

bool Tactic_Move::IsValidSource(Character* source)
{
    // Exiles are accepted because this tactic is also their way home.
    return source && (source->Status == model::kStatusFree || source->Status == model::kStatusExile);
}

void Tactic_Move::ComputeAllocation()
{
    const Character* source = my_SourceCharacter;
    // Cleared first, so a journey with anything missing takes no days instead of keeping an old
    // length.
    DaysLeft = 0;
    if (source && TargetBuilding && my_Alliance && my_GameData)
        DaysLeft = my_GameData->GetTravelDays(source->GetDestination(), TargetBuilding->nationalMapIMF, my_Alliance);
    // The journey is already counted in DaysLeft, so separate travel days would count it twice.
    TravelDaysLeft = 0;
}

// True means that the crossing was noticed, not that the journey succeeded; OnFinish decides
// success on its own.
bool Tactic_Move::TestSuccess() { return BorderDrawsAttention(*this); }

bool Tactic_Move::IsIllegal()
{
    const Character* source = my_SourceCharacter;
    // For an exile level 6 is illegal and level 7 is lawful. A missing source is treated like an
    // exile, and a character with any other status travels lawfully.
    return BorderControls(*this) < kOpenBorders && (!source || source->Status == model::kStatusExile);
}

void Tactic_Move::OnFinish()
{
    Character* source = my_SourceCharacter;
    if (source && source->Status == model::kStatusExile) {
        if (BorderControls(*this) < kOpenBorders) {
            // The arrest risk passes over characters abroad: the exile is
            // checked at the border as if already home, and stays jailed
            // (or dead) when caught.
            source->Status = model::kStatusFree;
            RiskArrest(source, 0);
            // Still free means not caught. The exile status is put back so that both the lawful
            // and the unnoticed return go through the single ChangeStatus call below.
            if (source->Status == model::kStatusFree)
                source->Status = model::kStatusExile;
        }
        if (source->Status == model::kStatusExile) {
            SetSucceeded(true);
            source->ChangeStatus(model::kStatusFree);
        }
    } else {
        // A traveler who is not an exile faces no border check and always arrives.
        SetSucceeded(true);
    }
    // A caught exile has no success and so is not moved. Name and map position change together,
    // since Hide finds the neighborhood through LocationName.
    if (bSucceeded && source && TargetBuilding) {
        source->LocationName = TargetBuilding->Name;
        source->CurrentLocation = TargetBuilding->nationalMapIMF;
    }
}

// The regime AI never chooses it.
int32_t Tactic_Move::GetAIDesirability() { return 0; }

bool Tactic_Move::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 0;
    urgent = false;
    if (!tactic_links::IsMovementAlliance(*this))
        return false;
    // Only a failed journey of the movement, such as an exile caught at the border, is urgent.
    urgent = !bSucceeded;
    return true;
}

// ---------------------------------------------------------------- Leave Country

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Leave_Country, 1)

Tactic_Leave_Country::Tactic_Leave_Country()
{
    InitDefaults();
    DisplayName = "Leave Country";
    Description = "default";
    MethodClass = 4;
    TargetType = 1;
    bAIUsable = false;
    bPlayerUsable = true;
    TotalDays = 1;
    DaysLeft = 1;
    PrepDaysLeft = 7;
    Visibility = 1;
    CommunicationRequirement = 1;
    Cost_Money = Allocated_Money = 0;
    Cost_Manpower = Allocated_Manpower = 0;
    ViolenceLevel = 0;
    PersuasionTime = 1;
    EnthusiasmCost = 2;
    ExecDaysLimit = 7;
    bExecDaysAdjustable = false;
    bPrepDaysAdjustable = false;
    bStopsInJail = true;
    bStopsUnderHouseArrest = true;
    bStopsWhenCleared = true;
    bEndsOnDeath = true;
    bEndsOnJail = true;
}

bool Tactic_Leave_Country::StartVignette() { return true; }

bool Tactic_Leave_Country::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Leave_Country::IsValidSource(Character* source)
{
    if (!source || source->Status != model::kStatusFree)
        return false;
    const PoliticalOrg* regime = my_GameData ? my_GameData->GetRegimeOrg() : nullptr;
    // People on the regime's side cannot go into exile; with no regime found, being free is
    // enough.
    return !regime || source->Allegiance != regime;
}

// Leaving costs less the more open the borders are.
void Tactic_Leave_Country::ComputeAllocation()
{
    // Level 7 costs 13, level 0 the full 20, and the assumed level 5 costs 15.
    Allocated_Money = Saturate(20 - static_cast<int64_t>(BorderControls(*this)));
}

bool Tactic_Leave_Country::TestSuccess() { return BorderDrawsAttention(*this); }

// Illegal at every border level, unlike the return home, which becomes lawful from kOpenBorders
// on.
bool Tactic_Leave_Country::IsIllegal() { return true; }

void Tactic_Leave_Country::DailyExecute()
{
    if (PrepDaysLeft != 0)
        return;
    Character* source = my_SourceCharacter;
    // A true result is the bad one here: the crossing was noticed and the source may be arrested.
    if (TestSuccess())
        RiskArrest(source, 0);
    // The status is read again because the arrest check may just have changed it; a source jailed
    // there stays, and the departure does not succeed.
    if (source && (source->Status == model::kStatusFree || source->Status == 2)) {
        SetSucceeded(true);
        source->ChangeStatus(model::kStatusExile);
    }
}

void Tactic_Leave_Country::Finish()
{
    // The scope object lives until the method returns, so the finish, the choice of consequence
    // and the message all run inside it.
    tactic_rules::CurrentTacticScope scope(*this);
    OnFinish();
    ChooseConsequenceTag();
    DateFinished = tactic_rules::Today(*this);
    // A failed departure is closed and dated without an outcome message.
    if (bSucceeded)
        PostOutcomeMessage();
}

bool Tactic_Leave_Country::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    urgent = false;
    // A profile of 7 or more puts the news in class 1; a lower one, or no source, leaves it in
    // class 0.
    broadcastClass = my_SourceCharacter && my_SourceCharacter->PublicProfile > 6 ? 1 : 0;
    return true;
}
