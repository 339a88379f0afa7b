// Upgrade Communications (an alliance's efficiency or security of
// communication, the regime's through its AI) and Dramatize (a dramatic act
// at a building that turns fear into enthusiasm).
#include <algorithm>

#include "AIController.h"
#include "Building.h"
#include "Character.h"
#include "CommunicationRules.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "TacticRuleHelpers.h"
#include "TacticsCommunication.h"
#include "TacticsFamilyTerms.h"
#include "ZQArchive.h"

using comm_rules::MessageTerm;
using comm_rules::StatusQuo;
using family_terms::Skill;
using family_terms::SkillCount;
using family_terms::SkillRating;
using family_terms::TrainingRating;
using tactic_rules::Saturate;

namespace {

constexpr int32_t kEfficiency = 0;
constexpr int32_t kSecurityOption = 1;

// The level an option upgrades; null for other options or without an alliance.
int32_t* LevelOf(PoliticalOrg* alliance, int32_t option)
{
    if (!alliance)
        return nullptr;
    if (option == kEfficiency)
        return &alliance->CommEfficiency;
    if (option == kSecurityOption)
        return &alliance->CommSecurity;
    return nullptr;
}

// Matches on allegiance alone. A null alliance would match characters without any allegiance, so
// SetSelectedOption asks only when it has one.
int64_t CountCharactersOf(const GameData* game, const PoliticalOrg* alliance)
{
    if (!game)
        return 0;
    return std::count_if(game->Characters.begin(), game->Characters.end(),
                         [&](const Character* c) { return c && c->Allegiance == alliance; });
}

}  // namespace

// ================================================================ Upgrade Communications

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Comm_Upgrade, 1)

Tactic_Comm_Upgrade::Tactic_Comm_Upgrade()
{
    // Comes before the assignments below so that they override its defaults.
    InitDefaults();
    DisplayName = "Upgrade Communications";
    TotalDays = DaysLeft = 1;
    Cost_Money = Allocated_Money = 50;
    Cost_Manpower = Allocated_Manpower = 2;
    Visibility = 1;
    CommunicationRequirement = 1;
    PersuasionTime = 3;
    ViolenceLevel = 0;
    MethodClass = 3;
    bTargetsAlliance = true;
    TargetType = model::kTargetAlliance;
    bPlayerUsable = true;
    bAIUsable = true;
    bStopsUnderHouseArrest = true;
    bStopsWhenCleared = false;
    bEndsOnJail = false;
    bEndsOnDeath = false;
    MinimumFocus = 1;
    SelectedOption = 0;
    SelectedLogOption = 0;
    PrepBonus = 0;
}

bool Tactic_Comm_Upgrade::StartVignette() { return true; }

bool Tactic_Comm_Upgrade::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Comm_Upgrade::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    auto* alliance = dynamic_cast<PoliticalOrg*>(target);
    // A character can upgrade only the alliance he or she belongs to; the null test keeps a
    // character without one from matching a failed cast.
    return alliance && source && alliance == source->Allegiance;
}

void Tactic_Comm_Upgrade::ComputeAllocation() {}

// Sets price and preparation time along with the option, from the alliance as it is at this
// moment. Later changes to the levels or the membership have no effect on them until it is called
// again.
void Tactic_Comm_Upgrade::SetSelectedOption(int32_t option)
{
    SelectedOption = option;
    // While the tactic is being assembled it has no alliance yet: the chosen
    // character's stands in.
    PoliticalOrg* alliance = my_Alliance;
    if (!alliance && my_GameData) {
        if (const Character* chosen = my_GameData->TacticUnderConstruction.selectedCharacter)
            alliance = chosen->Allegiance;
    }
    if (alliance) {
        // The price grows with the level already reached: efficiency 5 costs 4 * 5 + 4 = 24,
        // security 5 costs 25. Another option leaves Cost_Money as it was.
        if (option == kEfficiency)
            Cost_Money = Saturate(4 * static_cast<int64_t>(alliance->CommEfficiency) + 4);
        else if (option == kSecurityOption)
            Cost_Money = Saturate(5 * static_cast<int64_t>(alliance->CommSecurity));
    }
    Allocated_Money = Cost_Money;
    // Two days for each character of the alliance, so twelve people mean 24 days. Without an
    // alliance there is no preparation.
    PrepDaysLeft = Default_Prep = alliance ? Saturate(2 * CountCharactersOf(my_GameData, alliance)) : 0;
}

bool Tactic_Comm_Upgrade::TestSuccess() { return RollSuccess(GetDifficulty()); }

int32_t Tactic_Comm_Upgrade::GetDifficulty()
{
    // Size makes the upgrade harder: people and member groups are added up and halved. Twelve
    // people and five groups give 17 / 2 = 8, the fraction being dropped.
    int64_t n = CountCharactersOf(my_GameData, my_Alliance);
    if (my_Alliance)
        n += static_cast<int64_t>(my_Alliance->MemberGroups.size());
    const int64_t training = Skill(*this, "Training");
    int64_t d = 0;
    if (SelectedOption == kEfficiency) {
        // Continuing with 8 from the size, Training 1 and Technology 1 give 8 - 2 - 2 + 10 = 14. A
        // group with TrainingOppSupport 3 then brings it to 11.
        d = n / 2 - 2 * training - 2 * static_cast<int64_t>(Skill(*this, "Technology")) + 10;
    } else if (SelectedOption == kSecurityOption) {
        d = n / 2 - 2 * training - 2 * static_cast<int64_t>(Skill(*this, "Finance Security")) + 10;
        // Only security depends on how the alliance decides: a style of 7 adds 2, a style of 3
        // takes 2 off.
        if (my_Alliance)
            d += static_cast<int64_t>(my_Alliance->DecisionMakingStyle) - 5;
    } else {
        // Any other option has a fixed difficulty, which the group's training does not change
        // either.
        return 10;
    }
    if (my_Group)
        d -= my_Group->TrainingOppSupport;
    return Saturate(d);
}

void Tactic_Comm_Upgrade::DailyExecute()
{
    // Preparation days return before the roll, so they can neither succeed nor cost enthusiasm.
    if (PrepDaysLeft > 0) {
        ++PrepBonus;
        return;
    }
    if (!my_Alliance)
        return;
    // The levels are not held within 0..10 here.
    int32_t* level = LevelOf(my_Alliance, SelectedOption);
    // The roll has to come before SuccessMargin is read, because the size of the change depends on
    // this day's margin.
    if (TestSuccess()) {
        SetSucceeded(true);
        // A margin of 9 or more counts double: level 5 becomes 7, while a margin of 8 makes it 6.
        if (level)
            *level = Saturate(static_cast<int64_t>(*level) + (SuccessMargin >= 9 ? 2 : 1));
        return;
    }
    if (my_SourceCharacter)
        my_SourceCharacter->IncEnthusiasm(-1);
    // A bad miss damages what was there, taking a level of 5 down to 4; a narrower one costs only
    // the enthusiasm above.
    if (level && SuccessMargin <= -9)
        *level = Saturate(static_cast<int64_t>(*level) - 1);
}

void Tactic_Comm_Upgrade::ChooseConsequenceTag()
{
    if (!bSucceeded)
        ChooseFailureConsequence(SuccessMargin <= -8 ? 1 : 0);
}

bool Tactic_Comm_Upgrade::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 0;
    urgent = false;
    // False only when the alliance is the regime's own; without an alliance or game data the
    // result is true.
    return !(my_Alliance && my_GameData && my_Alliance == my_GameData->GetRegimeOrg());
}

void Tactic_Comm_Upgrade::ChooseAIOption()
{
    GameData* game = my_GameData;
    if (!game)
        return;
    // The alliance has to be set before SetSelectedOption, which takes the price and the
    // preparation time from it.
    my_Alliance = game->GetRegimeOrg();
    const PoliticalOrg* regime = my_Alliance;
    // The weaker level is chosen, and a tie goes to security: 4 against 6 picks efficiency, 5
    // against 5 picks security.
    SetSelectedOption(regime && regime->CommEfficiency < regime->CommSecurity ? kEfficiency : kSecurityOption);
}

int32_t Tactic_Comm_Upgrade::ChooseAITarget() { return 0; }

bool Tactic_Comm_Upgrade::CanRegimeAfford()
{
    const AIController* ai = my_GameData ? my_GameData->RegimeAI : nullptr;
    const PoliticalOrg* regime = ai ? ai->my_Regime : nullptr;
    if (!regime)
        return false;
    // Uses the higher level, so the estimate covers whichever option ChooseAIOption takes as long
    // as levels are not negative. Efficiency 5 and security 7 give 35, while the efficiency
    // upgrade then chosen costs 24.
    const int64_t price = 5 * static_cast<int64_t>(std::max(regime->CommSecurity, regime->CommEfficiency));
    // The buffers are reserves that must remain untouched. With 50 money, a buffer of 20 and a
    // price of 30 the test just passes; one less and it fails.
    return static_cast<int64_t>(regime->Resources_Money) - ai->moneyBuffer >= price &&
           static_cast<int64_t>(regime->Resources_Manpower) - ai->manpowerBuffer >= Allocated_Manpower;
}

int32_t Tactic_Comm_Upgrade::GetAIDesirability()
{
    const AIController* ai = my_GameData ? my_GameData->RegimeAI : nullptr;
    const Character* tasked = ai ? ai->taskedCharacter : nullptr;
    // A middling fixed value when nobody has been tasked. Past this point ai cannot be null.
    if (!tasked)
        return 6;
    const int32_t skilled = tasked->GetSkillLevel("Technology") + tasked->GetSkillLevel("Training");
    int64_t b = skilled == 2 ? 10 : (skilled == 1 ? 7 : 4);
    b += tasked->GetSkillLevel("Finance Security") ? 2 : -1;
    if (const PoliticalOrg* regime = ai->my_Regime) {
        // The weaker the regime's means, the more it wants them upgraded.
        b += regime->CommEfficiency > 4 ? -2 : 2;
        b += regime->CommSecurity < 5 ? 2 : -2;
    }
    // The sum can drop just below zero: 4 - 1 - 2 - 2 = -1 for an unskilled character and a regime
    // with both levels at 5 or more. The highest is 10 + 2 + 2 + 2 = 16.
    return Saturate(std::max<int64_t>(b, 0));
}

int32_t Tactic_Comm_Upgrade::GetTrainingFactor()
{
    return my_Group ? TrainingRating(my_Group->TrainingOppSupport) : 0;
}

int32_t Tactic_Comm_Upgrade::GetSkillFactor()
{
    return SkillRating(*this, {"Training", "Technology", "Finance Security"});
}

// ================================================================ Dramatize

// 1 is the only version; it adds bFearHit.
TACTIC_IMPLEMENT(Tactic_Dramatize, 1)

Tactic_Dramatize::Tactic_Dramatize()
{
    InitDefaults();
    DisplayName = "Dramatize";
    TotalDays = DaysLeft = 1;
    Cost_Money = Allocated_Money = 4;
    Cost_Manpower = Allocated_Manpower = 6;
    Visibility = 1;
    CommunicationRequirement = 1;
    PersuasionTime = 2;
    EnthusiasmCost = 0;
    ViolenceLevel = 1;
    MethodClass = 1;
    bTargetsBuilding = true;
    TargetType = model::kTargetBuilding;
    bPlayerUsable = true;
    bAIUsable = false;
    bStopsUnderHouseArrest = false;
    bStopsWhenCleared = false;
    bEndsOnJail = true;
    bEndsOnDeath = true;
    ExecDaysLimit = 7;
}

bool Tactic_Dramatize::StartVignette() { return true; }

bool Tactic_Dramatize::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    // DailyExecute sets the flag and ChooseConsequenceTag reads it, so it is saved in case the
    // game is stored between the two.
    SerializeBool(ar, &bFearHit, "bFearHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Dramatize::IsValidSource(Character* source)
{
    const GameData* game = my_GameData;
    // The actor must belong to the movement and be free when chosen.
    return source && game && source->Allegiance == game->FindPoliticalOrg(game->MovementName) &&
           source->Status == model::kStatusFree;
}

// The same policy value also feeds GetDifficulty: at 3 the act is illegal and 2 harder, at 4 it is
// legal and 1 harder.
bool Tactic_Dramatize::IsIllegal() { return StatusQuo(*this, comm_rules::kPolicyExpression) < 4; }

bool Tactic_Dramatize::TestSuccess() { return RollSuccess(GetDifficulty()); }

int32_t Tactic_Dramatize::GetDifficulty()
{
    int64_t d = 25 - static_cast<int64_t>(PrepBonus);
    // The first three skills weigh 5 each and the next three 2 each. With PrepBonus 4, two of the
    // former and one of the latter: 25 - 4 - 10 - 2 = 9 before the terms below.
    d -= 5 * static_cast<int64_t>(SkillCount(*this, {"Public Speaking", "Charisma", "Creativity"}));
    d -= 2 * static_cast<int64_t>(SkillCount(*this, {"Street Smarts", "Vision", "Empathy"}));
    d += MessageTerm(*this);
    // An eager, trained group helps: enthusiasm 6 and training 3 leave 10 - 6 - 3 = 1 to add,
    // while higher values make the term negative.
    if (const Group* g = comm_rules::MemberGroup(*this))
        d += 10 - static_cast<int64_t>(g->Enthusiasm) - g->TrainingOppSupport;
    d += 5 - static_cast<int64_t>(StatusQuo(*this, comm_rules::kPolicyExpression));
    return Saturate(d);
}

void Tactic_Dramatize::DailyExecute()
{
    if (PrepDaysLeft > 0) {
        ++PrepBonus;
        return;
    }
    if (!TestSuccess())
        return;
    SetSucceeded(true);
    Visibility = 2;

    GameData* game = my_GameData;
    Character* source = my_SourceCharacter;
    // Arrest is risked only after a successful act, since a failed roll has already returned
    // above.
    if (IsIllegal() && source)
        RiskArrest(source, 0);
    const std::string regime = game ? game->RegimeName : std::string();
    if (source) {
        // A frightened actor loses 2 fear and gains the 2 enthusiasm that follows; one without
        // fear gains 2 + 2 = 4. Groups and other people get just one of the two effects.
        if (source->Fear > 0)
            source->IncFear(-2);
        else
            source->IncEnthusiasm(2);
        source->IncEnthusiasm(2);
        source->IncSupportLevel(regime, model::kSupportLegitimacy, -1, true);
    }
    Group* own = comm_rules::MemberGroup(*this);
    // Handled apart from the groups at the building, so the actor's group is affected wherever it
    // is. Its fear does not set bFearHit.
    if (own) {
        if (own->Fear > 0)
            own->IncFear(-2);
        else
            own->IncEnthusiasm(2);
        own->IncSupportLevel(regime, model::kSupportLegitimacy, -1, true);
    }

    Building* building = TargetBuilding;
    // Without a building the effect ends with the actor and the group; the group's other members
    // are not reached.
    if (!building)
        return;
    if (Neighborhood* n = building->GetNeighborhood()) {
        n->IncEnthusiasm(2);
        n->IncSupport(regime, -1);
    }
    for (Group* g : building->PresentGroups) {
        // The actor's own group already had its share above and would otherwise get it twice if it
        // is present.
        if (!g || g == own)
            continue;
        if (g->Fear > 0) {
            bFearHit = true;
            g->IncFear(-2);
        } else {
            g->IncEnthusiasm(2);
        }
        g->IncSupportLevel(regime, model::kSupportLegitimacy, -1, true);
    }
    if (!game)
        return;
    // Each person once, whether at the building, in the actor's group or in
    // a group present there.
    const std::vector<Group*>& present = building->PresentGroups;
    for (Character* c : game->Characters) {
        if (!c || c == source)
            continue;
        // Tests MemberOf first, because both it and own may be null, and a person without a group
        // must not count as a member of the actor's group.
        const bool inGroup =
            c->MemberOf && (c->MemberOf == own || std::find(present.begin(), present.end(), c->MemberOf) != present.end());
        // Being at the building or in one of the groups is enough. A single pass with one combined
        // test gives a person who meets both conditions the effect once.
        if (c->LocationName != building->Name && !inGroup)
            continue;
        if (c->Fear > 0) {
            bFearHit = true;
            c->IncFear(-2);
        } else {
            c->IncEnthusiasm(2);
        }
        c->IncSupportLevel(regime, model::kSupportLegitimacy, -1, true);
    }
}

void Tactic_Dramatize::OnFinish()
{
    if (!bSucceeded)
        comm_rules::ChangeHeart(*this, -2);
}

// Index 1 means that a group present or a person other than the actor had fear to lose; the
// actor's own fear does not count.
void Tactic_Dramatize::ChooseConsequenceTag() { ChooseSuccessConsequence(bFearHit ? 1 : 0); }

int32_t Tactic_Dramatize::GetTrainingFactor() { return my_Group ? TrainingRating(my_Group->TrainingOppSupport) : 0; }

int32_t Tactic_Dramatize::GetSkillFactor()
{
    return SkillRating(*this, {"Public Speaking", "Charisma", "Creativity", "Street Smarts", "Vision", "Empathy"});
}

bool Tactic_Dramatize::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = bSucceeded ? 1 : 0;
    urgent = false;
    return true;
}
