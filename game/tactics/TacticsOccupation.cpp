// Holding a building: the occupation, which lasts while each day succeeds and
// erodes the regime around it, and the picket, which bites the businesses
// present until they agree or nothing bites.
#include "TacticsOccupation.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "TacticRuleHelpers.h"
#include "TacticsFamilyTerms.h"
#include "TacticsPressure.h"
#include "ZQArchive.h"
#include "platform/crt/CrtRand.h"

using tactic_rules::Saturate;

namespace {

// The regime keeps places and people at this legitimacy or more.
constexpr int32_t kFirmSupport = 7;
// Index of the policy whose status quo value Tactic_Picket::TestSuccess subtracts from the
// difficulty of an execution day, so a higher value makes picketing easier.
constexpr int32_t kPicketPolicy = 8;

// Takes a pointer to member so one helper serves both the regime's and the movement's name, and
// returns a reference without copying the string.
const std::string& NameOr(const GameData* game, const std::string GameData::*member)
{
    // Static because the function returns a reference: a local string would be gone by the time
    // the caller reads it.
    static const std::string kNone;
    return game ? game->*member : kNone;
}

}  // namespace

// ================================================================ Occupy Building

// 1 is the only version; it adds tacticDays.
TACTIC_IMPLEMENT(Tactic_Occupy_Building, 1)

Tactic_Occupy_Building::Tactic_Occupy_Building()
{
    // Has to come first, so that the values set below stand over whatever it assigns.
    InitDefaults();
    DisplayName = "Occupy Building";
    Description = "Occupy a building.";
    bAIUsable = false;
    bPlayerUsable = true;
    bTargetsBuilding = true;
    bEndsOnAllegianceChange = true;
    bDispersible = true;
    // With no preparation planned by default, the first day already runs the execution branch of
    // DailyExecute.
    PrepDaysLeft = 0;
    Cost_Money = Allocated_Money = 0;
    Cost_Manpower = Allocated_Manpower = 4;
    Visibility = 2;
    ViolenceLevel = 1;
    EnthusiasmCost = 0;
    PersuasionTime = 7;
    CommunicationRequirement = 1;
    MethodClass = 1;
    bFirstDay = true;
}

bool Tactic_Occupy_Building::StartVignette() { return true; }

bool Tactic_Occupy_Building::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeInt(ar, &tacticDays, "tacticDays");
    ZQ_SERIALIZE_END(ar);
    return true;
}

// Being a member of a group is enough here; the picket asks for the group's leader.
bool Tactic_Occupy_Building::IsValidSource(Character* source) { return source && source->MemberOf; }

bool Tactic_Occupy_Building::ShowsWarning() { return true; }

int32_t Tactic_Occupy_Building::GetTrainingFactor()
{
    return my_Group ? family_terms::TrainingRating(my_Group->TrainingOppSupport) : 0;
}

int32_t Tactic_Occupy_Building::GetSkillFactor()
{
    return family_terms::SkillRating(
        *this, {"Crisis Management", "Vision", "Organization", "Intelligence", "Street Smarts"});
}

// Clears what an earlier run could leave behind. A stale tacticDays would raise the first day's
// difficulty, and a stale suppressed or violent flag would end the occupation on its first
// execution day.
void Tactic_Occupy_Building::OnStart()
{
    tacticDays = 0;
    bTacticSupressed = false;
    bTurnedViolent = false;
}

bool Tactic_Occupy_Building::TestSuccess()
{
    // Preparation has its own roll, which ignores the building and the people in it. A SkillCount
    // of 3 gives 20 - 15 = 5, and a count of 4 gives 0.
    if (PrepDaysLeft >= 1) {
        const int32_t n = family_terms::SkillCount(*this, {"Organization", "Vision", "Intelligence", "Street Smarts"});
        return RollSuccess(20 - 5 * n);
    }
    return RollSuccess(GetDifficulty());
}

// Sums in 64 bits and narrows once at the end, so extreme model values clamp instead of wrapping.
// Missing pieces (game, building, alliance, groups) simply leave their term out. For example,
// Crisis Management 2, the group already in the building and three good days behind it give 25 -
// 10 - 10 + 3 = 8 before the other terms.
int32_t Tactic_Occupy_Building::GetDifficulty()
{
    const GameData* game = my_GameData;
    const std::string& regime = NameOr(game, &GameData::RegimeName);
    const std::string& movement = NameOr(game, &GameData::MovementName);
    const Building* b = TargetBuilding;
    const Group* own = my_SourceCharacter ? my_SourceCharacter->MemberOf : nullptr;

    int64_t d = 25 - 5 * static_cast<int64_t>(family_terms::Skill(*this, "Crisis Management"));
    if (my_Group && b && b->ContainsGroup(my_Group))
        d -= 10;
    d += tacticDays;
    // An effectiveness of 5 is neutral: 8 takes 3 off the difficulty, and 2 adds 3.
    if (my_Alliance)
        d += 5 - static_cast<int64_t>(my_Alliance->MessageEffectiveness);
    if (b) {
        for (const Group* g : b->PresentGroups) {
            if (!g)
                continue;
            // The sum goes back to an integer after each float step, dropping the fraction, so the
            // two lines must not be merged. From 10, regime support 3.5 gives 13 and movement
            // support 1.5 then gives 11, while a single step would give 12.
            d = static_cast<int64_t>(static_cast<float>(Saturate(d)) + g->GetSupportLevel(regime));
            d = static_cast<int64_t>(static_cast<float>(Saturate(d)) - g->GetSupportLevel(movement));
            // Separate from the ten points taken off above: when my_Group is also the source's own
            // group and is present, the two together lower the difficulty by 20.
            if (g == own)
                d -= 10;
        }
    }
    if (my_Group)
        d -= my_Group->TrainingOppSupport;
    d -= PrepBonus;
    return Saturate(d);
}

// A preparation day only tries to raise PrepBonus, which GetDifficulty later subtracts. An
// execution day lets the regime answer, then rolls; one failed roll ends the occupation, and a
// good one raises the stakes for the next day and spreads the damage to the neighbourhood.
void Tactic_Occupy_Building::DailyExecute()
{
    if (PrepDaysLeft >= 1) {
        if (TestSuccess())
            ++PrepBonus;
        return;
    }
    Building* b = TargetBuilding;
    if (b)
        b->bUnderAttack = true;
    // Comes before the flags are tested, so whatever it leaves in them counts on the same day.
    RegimeRespond();
    // The roll stands last on purpose: when a flag already ends the occupation, TestSuccess is not
    // called and no roll is made.
    if (bTacticSupressed || bTurnedViolent || bRegimeViolence || !TestSuccess()) {
        if (b)
            b->ClearDisruption();
        // Zeroing the days left and stamping today as the ending day is how the tactic closes
        // itself ahead of its plan.
        DaysLeft = 0;
        EndingDay = tactic_rules::Today(*this);
        return;
    }
    // Nothing in this class sets the flag back, so one good day spares the occupiers the penalty
    // in OnFinish even if a later day fails.
    SetSucceeded(true);
    // Raised after the roll, so the first execution day is rolled with 0 and the third with 2.
    tacticDays = Saturate(static_cast<int64_t>(tacticDays) + 1);
    if (b) {
        // The disruption is dated one day back: on day 40 it is recorded with 39. Without an
        // alliance to credit, no disruption is recorded.
        if (my_Alliance)
            b->SetDisrupted(Saturate(static_cast<int64_t>(tactic_rules::Today(*this)) - 1), my_Alliance);
        b->bUnderAttack = true;
    }
    if (Character* source = my_SourceCharacter) {
        source->IncEnthusiasm(1);
        if (source->MemberOf)
            source->MemberOf->IncEnthusiasm(1);
    }
    // A map feature, or a city that is not loaded, has no neighbourhood.
    if (Neighborhood* place = b ? b->GetNeighborhood() : nullptr)
        ErodeNeighborhood(*place);
}

// Takes a point of regime support from the neighbourhood, then from the groups in its buildings,
// then from the characters tied to those groups. Each is tested against kFirmSupport on its own
// level, so a firm neighbourhood does not shield a wavering group.
void Tactic_Occupy_Building::ErodeNeighborhood(Neighborhood& place)
{
    GameData* game = my_GameData;
    if (!game)
        return;
    const std::string& regime = game->RegimeName;
    if (place.GetSupport(regime) < kFirmSupport)
        place.IncSupport(regime, -1);

    // Remembers the groups met so the character pass can run once afterwards. A character
    // therefore loses at most one point a day, however many buildings its group occupies.
    std::set<const Group*> reached;
    for (Building* b : place.Buildings) {
        if (!b)
            continue;
        // A group present at several buildings is treated once per building.
        for (Group* g : b->PresentGroups) {
            if (!g)
                continue;
            // Recorded before the support test: a group that is itself firm still exposes its less
            // firm members and leader.
            reached.insert(g);
            if (g->GetSupportLevel(regime) < kFirmSupport)
                g->IncSupportLevel(regime, model::kSupportLegitimacy, -1, true);
        }
    }
    // Characters firm in their support for the regime are not moved.
    for (Character* c : game->Characters) {
        if (!c)
            continue;
        // Membership and leadership are looked up separately because a character may lead one
        // group and belong to another; either tie is enough, and both together still cost one
        // point.
        const bool member = c->MemberOf && reached.count(c->MemberOf) != 0;
        const bool leader = c->LeaderOf && reached.count(c->LeaderOf) != 0;
        if ((member || leader) && c->GetHighestSupportLevel(regime) < kFirmSupport)
            c->IncSupportLevel(regime, model::kSupportLegitimacy, -1, true);
    }
}

// The enthusiasm penalty applies only when not a single day succeeded. The building's marks are
// lifted in either case, since DailyExecute may have left them set on the last good day.
void Tactic_Occupy_Building::OnFinish()
{
    if (!bSucceeded) {
        if (Character* source = my_SourceCharacter) {
            source->IncEnthusiasm(-2);
            if (source->MemberOf)
                source->MemberOf->IncEnthusiasm(-2);
        }
    }
    if (Building* b = TargetBuilding) {
        b->bUnderAttack = false;
        // Whoever disrupted it: the occupiers leave.
        b->ClearDisruption();
    }
}

bool Tactic_Occupy_Building::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = bSucceeded ? 1 : 0;
    urgent = false;
    return true;
}

// ================================================================ Picket

// 1 adds nothing of its own.
// 2 adds bEndsEarly, bPolicyHit and bEconHit.
TACTIC_IMPLEMENT(Tactic_Picket, 2)

Tactic_Picket::Tactic_Picket()
{
    InitDefaults();
    DisplayName = "Picket";
    Description =
        "Picketing is a tactic used to encourage the public to deny support to a specific "
        "business or government office. It involves standing or walking in front of a place of "
        "significance to the cause, either holding signs, speaking, or standing silently.";
    bAIUsable = false;
    bPlayerUsable = true;
    bTargetsBuilding = true;
    bEndsOnAllegianceChange = true;
    bDispersible = true;
    bChoosesTargetPolicy = true;
    // One day of preparation by default, so the first day tries for a PrepBonus and does not touch
    // the building.
    PrepDaysLeft = 1;
    Cost_Money = Allocated_Money = 2;
    Cost_Manpower = Allocated_Manpower = 2;
    Visibility = 2;
    ViolenceLevel = 1;
    EnthusiasmCost = 1;
    PersuasionTime = 2;
    CommunicationRequirement = 1;
    MethodClass = 2;
    bFirstDay = true;
}

bool Tactic_Picket::StartVignette() { return true; }

// All three flags are guarded by version 2, so a version 1 record skips them and they keep their
// initial false.
bool Tactic_Picket::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &bEndsEarly, "bEndsEarly");
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &bPolicyHit, "bPolicyHit");
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &bEconHit, "bEconHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}

// The source must lead the very group it belongs to; leading some other group does not qualify.
bool Tactic_Picket::IsValidSource(Character* source)
{
    return source && source->MemberOf && source->MemberOf->Leader == source;
}

// Money follows the preparation days and manpower the execution days. With base costs of 2, one
// preparation day and five execution days, this allocates 3 money and 7 manpower.
void Tactic_Picket::ComputeAllocation()
{
    Allocated_Money = Saturate(static_cast<int64_t>(Cost_Money) + PrepDaysLeft);
    Allocated_Manpower = Saturate(static_cast<int64_t>(Cost_Manpower) + DaysLeft);
}

bool Tactic_Picket::ShowsWarning() { return true; }

int32_t Tactic_Picket::GetTrainingFactor() { return pressure_rules::OppositionTrainingRating(my_Group); }

int32_t Tactic_Picket::GetSkillFactor()
{
    return family_terms::SkillRating(*this, {"Crisis Management", "Vision", "Empathy", "Writing", "Organization"});
}

bool Tactic_Picket::TestSuccess()
{
    // A source without a group has no training to count.
    const Group* own = my_SourceCharacter ? my_SourceCharacter->MemberOf : nullptr;
    // Preparation draws on the group's support training, while the execution days below draw on
    // its direct training. A support training of 6 gives a difficulty of 14.
    if (PrepDaysLeft >= 1)
        return RollSuccess(Saturate(20 - static_cast<int64_t>(own ? own->TrainingOppSupport : 0)));

    const GameData* game = my_GameData;
    // Each counted skill is worth two points: a count of 4 lowers the base from 25 to 17.
    int64_t d = 25 - 2 * static_cast<int64_t>(family_terms::SkillCount(
                             *this, {"Vision", "Empathy", "Writing", "Crisis Management", "Organization"}));
    if (own)
        d -= own->TrainingOppDirect;
    if (game)
        d -= game->GetStatusQuoPolicy(kPicketPolicy);
    d -= PrepBonus;
    if (const Building* b = TargetBuilding) {
        const std::string& regime = NameOr(game, &GameData::RegimeName);
        int64_t sum = 0;
        int64_t count = 0;
        for (const Group* g : b->PresentGroups) {
            if (!g)
                continue;
            // Truncated at each step, then averaged with integer division. Two groups at 2.6 give
            // 2, then 4, and so an average of 2. Using the average keeps a crowded building from
            // being harder merely for its number of groups.
            sum = static_cast<int64_t>(static_cast<float>(Saturate(sum)) + g->GetSupportLevel(regime));
            ++count;
        }
        // Skips the division when the building holds no groups.
        if (count > 0)
            d += sum / count;
    }
    if (my_Alliance)
        d += 5 - static_cast<int64_t>(my_Alliance->MessageEffectiveness);
    return RollSuccess(Saturate(d));
}

// Closes the picket at once, from either the preparation or the execution phase.
void Tactic_Picket::EndPicket()
{
    // Must be read before DaysLeft is zeroed below, or the early end that ChooseConsequenceTag
    // looks for would be lost.
    if (DaysLeft > 0)
        bEndsEarly = true;
    PrepDaysLeft = 0;
    DaysLeft = 0;
    EndingDay = tactic_rules::Today(*this);
}

// Unlike the occupation, a failed roll here does not end the tactic: it costs support and the
// picket returns the next day. It stops when the regime breaks it up, when the building is
// missing, when the significance draw fails, or when PressGroups finds nobody left to persuade.
void Tactic_Picket::DailyExecute()
{
    if (PrepDaysLeft >= 1) {
        if (TestSuccess())
            ++PrepBonus;
        return;
    }
    Building* b = TargetBuilding;
    if (b)
        b->bUnderAttack = true;
    RegimeRespond();
    if (bTacticSupressed || bTurnedViolent || bRegimeViolence) {
        EndPicket();
        return;
    }
    if (!TestSuccess()) {
        // A failed day costs the alliance the support of those present.
        PoliticalOrg* alliance = my_Alliance;
        if (!b || !alliance)
            return;
        for (Group* g : b->PresentGroups) {
            if (!g)
                continue;
            // Money support is drained first; once it is below zero the loss falls on legitimacy
            // instead. A group at exactly 0 still loses money support.
            const bool owesMoney = g->GetSupportLevelOfType(alliance->Name, model::kSupportMoney) < 0;
            g->IncSupportLevel(alliance->Name, owesMoney ? model::kSupportLegitimacy : model::kSupportMoney, -1, true);
        }
        return;
    }
    SetSucceeded(true);
    if (!b) {
        EndPicket();
        return;
    }
    // The draw runs from 0 to 99, so the building's economic significance sets the chance in steps
    // of two percent: 10 gives 20%, 50 or more is certain, and 0 ends the picket. PressGroups is
    // called only when the draw passes, so on a failed draw the groups are left untouched.
    const int32_t draw = crt::rand() % 100;
    if (draw >= 2 * static_cast<int64_t>(b->EconomicSig) || !PressGroups(*b))
        EndPicket();
}

bool Tactic_Picket::PressGroups(Building& building)
{
    GameData* game = my_GameData;
    PoliticalOrg* alliance = my_Alliance;
    // Starts true, so a building without groups counts as agreed and the picket ends.
    bool allAgree = true;
    for (Group* g : building.PresentGroups) {
        if (!g)
            continue;
        const int32_t c = g->Category;
        // Only these four categories have an economy to hurt, and the guard keeps the value from
        // being pushed below zero here.
        if (g->EconWellBeing > 0 && (c == 4 || c == 7 || c == 2 || c == 1)) {
            --g->EconWellBeing;
            bEconHit = true;
            if (game) {
                char line[512];
                // snprintf cuts a long group name to fit the buffer and still terminates the line.
                std::snprintf(line, sizeof line, "%s economic well being changed by %d", g->Name.c_str(), -1);
                game->LogLines.emplace_back(line);
            }
        }
        // A policy that is key to the group is half as likely to move.
        const int32_t chance = g->IsPolicyKey(TargetPolicy) ? 25 : 50;
        const int32_t draw = crt::rand() % 100;
        if (draw < chance) {
            bPolicyHit = true;
            if (alliance) {
                const int32_t strength = my_SourceCharacter ? my_SourceCharacter->GetPersuasionStrength() : 0;
                g->MovePolicyTowardsAlliance(TargetPolicy, alliance->PolicyPreferences, strength, true, alliance);
            }
        }
        // Compared after the move above, so a group brought level today already counts as
        // agreeing. The cast turns a negative TargetPolicy into a huge index that fails the bound,
        // and a group with no entry for the policy does not hold the picket open. Without an
        // alliance there is nothing to disagree with, so the picket ends.
        if (alliance && static_cast<size_t>(TargetPolicy) < g->PolicyPreferences.size() &&
            alliance->GetPolicyPreference(TargetPolicy) != g->PolicyPreferences[static_cast<size_t>(TargetPolicy)])
            allAgree = false;
    }
    return !allAgree;
}

// Mirrors the occupation's ending, except that it clears no disruption, because the picket records
// none.
void Tactic_Picket::OnFinish()
{
    if (!bSucceeded) {
        if (Character* source = my_SourceCharacter) {
            source->IncEnthusiasm(-2);
            if (source->MemberOf)
                source->MemberOf->IncEnthusiasm(-2);
        }
    }
    if (TargetBuilding)
        TargetBuilding->bUnderAttack = false;
}

bool Tactic_Picket::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = bSucceeded ? 1 : 0;
    urgent = false;
    return true;
}

// Reads flags gathered over the whole picket, not just its last day. One that ran its full length
// and hurt a business but never won a policy draw gets entry 2; one that also won a draw gets
// entry 4.
void Tactic_Picket::ChooseConsequenceTag()
{
    // Entry 3 is never chosen; other combinations keep the tag.
    if (bEndsEarly && bPolicyHit && bEconHit)
        ChooseSuccessConsequence(0);
    else if (!bEndsEarly && !bPolicyHit && !bEconHit)
        ChooseSuccessConsequence(1);
    else if (!bEndsEarly && !bPolicyHit && bEconHit)
        ChooseSuccessConsequence(2);
    else if (!bEndsEarly && bPolicyHit && bEconHit)
        ChooseSuccessConsequence(4);
}
