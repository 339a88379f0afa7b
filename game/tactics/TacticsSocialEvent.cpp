// The social event: its options, preparation, difficulty and the warmth,
// manpower and recruits a successful event brings.
#include "TacticsSocialEvent.h"

#include <algorithm>

#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "PoliticalOrg.h"
#include "TacticsFamilyTerms.h"
#include "ZQArchive.h"
#include "platform/crt/CrtRand.h"

using family_terms::Skill;
using family_terms::SkillCount;
using family_terms::SkillRating;
using tactic_rules::Saturate;

namespace {

constexpr int32_t kFreedomOfExpression = 8;

// Bureaucracy, judiciary, military, paramilitary and police keep away.
bool IsStateForce(int32_t category)
{
    return category == 3 || category == 6 || category == 11 || category == 14 || category == 15;
}

// One test covers members and leader, so a character who is both for the same group is warmed once
// per call. Someone who belongs to one group and leads another gains from both calls of a joint
// event.
void WarmMembers(GameData& game, const Group* group, int32_t amount)
{
    for (Character* c : game.Characters) {
        if (c && (c->MemberOf == group || c->LeaderOf == group))
            c->IncEnthusiasm(amount);
    }
}

}  // namespace

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Organize_Event, 1)

Tactic_Organize_Event::Tactic_Organize_Event()
{
    InitDefaults();
    DisplayName = "Organize Social Event";
    Description = "Organize an Event.";
    MethodClass = 3;
    TargetType = 2;
    bTargetsGroup = true;
    bAIUsable = false;
    bPlayerUsable = true;
    TotalDays = 1;
    DaysLeft = 1;
    OptimalLeadTime = 10;
    Visibility = 1;
    CommunicationRequirement = 1;
    // These costs equal those of option 0 in SetSelectedOption, so the two places should change
    // together. PersuasionTime, by contrast, is set only there.
    Cost_Money = Allocated_Money = 0;
    Cost_Manpower = Allocated_Manpower = 1;
    ViolenceLevel = 0;
    AIPrepTime = 2;
    SelectedLogOption = 0;
    bExecDaysAdjustable = true;
    bPrepDaysAdjustable = false;
    bStopsInJail = true;
    bStopsUnderHouseArrest = true;
    bStopsWhenCleared = true;
    bEndsOnDeath = true;
    bEndsOnJail = true;
}

bool Tactic_Organize_Event::StartVignette() { return true; }

bool Tactic_Organize_Event::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

// An option other than 0 or 1 keeps the previous costs. The allocation is always reset to the bare
// cost, so the preparation money added by ComputeAllocation is lost until that method runs again.
void Tactic_Organize_Event::SetSelectedOption(int32_t option)
{
    SelectedOption = option;
    if (option == 0) {
        Cost_Manpower = 1;
        Cost_Money = 0;
        PersuasionTime = 2;
    } else if (option == 1) {
        Cost_Manpower = 2;
        Cost_Money = 4;
        PersuasionTime = 3;
    }
    Allocated_Manpower = Cost_Manpower;
    Allocated_Money = Cost_Money;
}

bool Tactic_Organize_Event::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    auto* group = dynamic_cast<Group*>(target);
    if (!group)
        return false;
    // The answer depends on the option already chosen, so the option must be set before targets
    // are checked. Any group will do for an event that is not joint, even without a source.
    if (SelectedOption != 1)
        return true;
    // A joint event needs a group on the source's side, or one with a
    // member there.
    if (!source)
        return false;
    if (group->Allegiance == source->Allegiance)
        return true;
    if (!my_GameData)
        return false;
    // Looks at members only. A character who merely leads the group, without MemberOf pointing to
    // it, does not open it to a joint event.
    return std::any_of(my_GameData->Characters.begin(), my_GameData->Characters.end(), [&](const Character* c) {
        return c && c->MemberOf == group && c->Allegiance == source->Allegiance;
    });
}

// The first group present in the chosen building replaces the target group. An empty building
// leaves the earlier choice alone, and difficulty and effects then work on that one.
void Tactic_Organize_Event::OnStart()
{
    if (TargetBuilding && !TargetBuilding->PresentGroups.empty() && TargetBuilding->PresentGroups.front())
        TargetGroup = TargetBuilding->PresentGroups.front();
}

void Tactic_Organize_Event::ComputeAllocation()
{
    // Each remaining preparation day adds one unit of money, up to OptimalLeadTime. With 14 days
    // left and the joint event's cost of 4, the allocation is 10 + 4 = 14.
    const int32_t r = std::min(PrepDaysLeft, OptimalLeadTime);
    Allocated_Money = Saturate(static_cast<int64_t>(r) + Cost_Money);
}

bool Tactic_Organize_Event::TestSuccess() { return RollSuccess(GetDifficulty()); }

void Tactic_Organize_Event::DailyExecute()
{
    if (PrepDaysLeft != 0) {
        if (PrepBonus < OptimalLeadTime && my_Group) {
            // The draw runs from 0 to 19, so a support training of 5 gives a 25% chance per
            // preparation day. The bonus stops at OptimalLeadTime and is later taken off the
            // difficulty.
            const int32_t draw = crt::rand() % 20;
            if (draw < my_Group->TrainingOppSupport)
                ++PrepBonus;
        }
        return;
    }
    if (!TestSuccess())
        return;
    // Success is recorded before the target is checked, so an event without a target group still
    // counts as successful though it changes nothing.
    SetSucceeded(true);
    Group* target = TargetGroup;
    if (!target || !my_GameData)
        return;
    if (SelectedOption == 0) {
        target->IncEnthusiasm(1);
        target->AddManpower(1);
        WarmMembers(*my_GameData, target, 1);
    } else if (SelectedOption == 1) {
        target->IncEnthusiasm(2);
        target->AddManpower(2);
        Group* ours = my_Group;
        // If the acting group is itself the target, these guards keep it and its members from
        // being rewarded twice.
        if (ours && ours != target) {
            ours->IncEnthusiasm(2);
            ours->AddManpower(2);
        }
        WarmMembers(*my_GameData, target, 2);
        if (ours && ours != target)
            WarmMembers(*my_GameData, ours, 2);
    } else {
        return;
    }
    const int32_t draw = crt::rand() % 100;
    // The chance of a recruit is half the success margin in percent. A margin of 30 accepts draws
    // 0 to 14, or 15%; a margin of 31 compares with 15.5 and accepts one more. Zero or less brings
    // nobody.
    if (static_cast<double>(draw) < static_cast<double>(SuccessMargin) * 0.5)
        my_GameData->SpawnCharacter(target, true);
    if (SelectedOption == 0 && my_SourceCharacter && my_Alliance)
        target->MovePolicyTowardsAlliance(TargetPolicy, my_Alliance->PolicyPreferences,
                                          my_SourceCharacter->GetPersuasionStrength(), true, my_Alliance);
}

void Tactic_Organize_Event::OnFinish()
{
    // Only a failed joint event costs enthusiasm; a failed ordinary one passes without loss.
    if (bSucceeded || SelectedOption != 1)
        return;
    if (my_SourceCharacter)
        my_SourceCharacter->IncEnthusiasm(-1);
    if (my_Group)
        my_Group->IncEnthusiasm(-1);
}

int32_t Tactic_Organize_Event::GetDifficulty()
{
    // Starts at 22 and drops by one for each free character of the alliance, so a large movement
    // finds events easier.
    int64_t b = 22;
    if (my_Alliance && my_GameData) {
        for (const Character* c : my_GameData->Characters) {
            if (c && c->Allegiance == my_Alliance && c->Status == model::kStatusFree)
                --b;
        }
    }
    const Group* target = TargetGroup;
    const int64_t policy8 = my_GameData ? my_GameData->GetStatusQuoPolicy(kFreedomOfExpression) : 5;
    const int64_t enthusiasm = my_SourceCharacter ? my_SourceCharacter->Enthusiasm : 0;
    int64_t d = b;
    if (SelectedOption == 0 || SelectedOption == 1) {
        if (target && my_GameData) {
            // The group's leaning: away from the movement, toward the regime.
            const float away = static_cast<float>(b) - target->GetSupportLevel(my_GameData->MovementName);
            // Fractions are cut off twice, after each support term. With b at 18, movement support
            // 3.5 and regime support 2.7, 14.5 becomes 14 and then 16.7 becomes 16; merging the
            // steps would change some results.
            d = model::TruncToInt(static_cast<float>(model::TruncToInt(away)) +
                                  target->GetSupportLevel(my_GameData->RegimeName));
        }
        if (SelectedOption == 0) {
            d -= 5 * Skill(*this, "Organization") +
                 2 * SkillCount(*this, {"Charisma", "Empathy", "Vision", "Intelligence"}) + policy8;
            // Repeated events on the same group are penalized at double weight, and only for
            // option 0.
            if (target)
                d += 2 * static_cast<int64_t>(UsePenaltyOnGroup("Organize Social Event", 7, target));
        } else {
            d -= 5 * Skill(*this, "Organization") + 2 * Skill(*this, "Charisma") + policy8;
        }
        // Enthusiasm of 5 is neutral: less makes the event harder, more makes it easier. Without a
        // source it counts as 0 and adds 5.
        d += 5 - enthusiasm;
    }
    if (target && IsStateForce(target->Category))
        d += 10;
    d -= PrepBonus;
    return Saturate(d);
}

int32_t Tactic_Organize_Event::GetSkillFactor()
{
    return SkillRating(*this, {"Organization", "Vision", "Empathy", "Charisma", "Intelligence"});
}

bool Tactic_Organize_Event::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 0;
    urgent = false;
    return true;
}
