// The strike: a group's workers out at a building for a week, longer, or in a
// general strike that disrupts the building and wins over its neighbourhood
// week by week; the penalties of a failed strike.
#include "TacticsStrikes.h"

#include <algorithm>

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

// The option values are also multipliers: SweepNeighborhood scales its chances by SelectedOption.
// Renumbering them would change the odds as well as the choice.
constexpr int32_t kOneWeek = 0;
constexpr int32_t kLonger = 1;
constexpr int32_t kGeneral = 2;
constexpr int32_t kViolencePolicy = 15;

// Decides whose leader may call a strike. Categories 3, 9 and 15 are also in the duty-bound list
// below, so such groups may strike but their civic duty raises the difficulty.
bool IsStrikingCategory(int32_t category)
{
    switch (category) {
    case 1: case 2: case 3: case 4: case 7: case 9: case 15:
        return true;
    default:
        return false;
    }
}

// Groups whose civic duty keeps them at work.
bool IsDutyBoundCategory(int32_t category)
{
    switch (category) {
    case 3: case 6: case 8: case 9: case 11: case 14: case 15: case 18:
        return true;
    default:
        return false;
    }
}

bool InList(const std::vector<Building*>& list, const Building* b)
{
    return std::find(list.begin(), list.end(), b) != list.end();
}

// A group without an allegiance is not on the government's side.
bool IsGovernmentAllied(const Group* g) { return g->Allegiance && g->Allegiance->IsGovernment; }

// The tactic's own game comes first and the source's is the fallback, so the validity checks also
// work on a tactic not yet tied to a game.
GameData* GameOf(const Tactic& t, const Character* source)
{
    if (t.my_GameData)
        return t.my_GameData;
    return source ? source->my_GameData : nullptr;
}

}  // namespace

// 1 adds nothing of its own.
// 2 adds bTravelDisrupt, bPolicyHit, bLegitHit and bFearHit.
TACTIC_IMPLEMENT(Tactic_Strike, 2)

Tactic_Strike::Tactic_Strike()
{
    InitDefaults();
    DisplayName = "Strike";
    Description = "default";
    TotalDays = DaysLeft = 1;
    bAIUsable = false;
    bPlayerUsable = true;
    bTargetsBuilding = true;
    bEndsOnJail = true;
    bEndsOnAllegianceChange = true;
    bDispersible = true;
    bChoosesTargetPolicy = true;
    Cost_Money = Allocated_Money = 10;
    Cost_Manpower = Allocated_Manpower = 1;
    Visibility = 2;
    ViolenceLevel = 1;
    EnthusiasmCost = 1;
    PersuasionTime = 7;
    ExecDaysLimit = 30;
    bIsEconTactic = true;
    MethodClass = 2;
    CommunicationRequirement = 1;
}

bool Tactic_Strike::StartVignette() { return true; }

bool Tactic_Strike::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    // Version 1 data holds none of these flags. Without the guards, loading it would look for
    // values that were never saved.
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &bTravelDisrupt, "bTravelDisrupt");
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &bPolicyHit, "bPolicyHit");
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &bLegitHit, "bLegitHit");
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &bFearHit, "bFearHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}

// The source must lead a group, not merely belong to one, and that group must be present in some
// building, so that at least one building can pass IsValidTarget.
bool Tactic_Strike::IsValidSource(Character* source)
{
    const Group* g = source ? source->LeaderOf : nullptr;
    if (!g || !IsStrikingCategory(g->Category))
        return false;
    const GameData* game = GameOf(*this, source);
    if (!game)
        return false;
    return std::any_of(game->Buildings.begin(), game->Buildings.end(),
                       [g](const Building* b) { return b && b->ContainsGroup(g); });
}

// Accepts a building of this game that holds the source's group. The group's category is not
// tested here, so this check relies on IsValidSource for that.
bool Tactic_Strike::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    const auto* b = dynamic_cast<Building*>(target);
    const GameData* game = GameOf(*this, source);
    if (!b || !source || !source->LeaderOf || !game || !InList(game->Buildings, b))
        return false;
    return b->ContainsGroup(source->LeaderOf);
}

void Tactic_Strike::SetSelectedOption(int32_t option)
{
    SelectedOption = option;
    const Group* g = my_Group;
    const int64_t m = g ? g->Resources_Manpower : 0;
    // Counts started weeks: 1 to 7 days left give 1, 8 give 2 and 15 give 3. Zero days also give
    // 1, since the subtraction is held at 0.
    const int64_t weeks = std::max(0, DaysLeft - 1) / 7 + 1;
    switch (option) {
    case kOneWeek:
        Cost_Money = 10;
        if (g)
            Cost_Manpower = Saturate(m);
        PersuasionTime = 7;
        break;
    case kLonger:
    case kGeneral:
        // With no group or no days left the old costs stand, so a strike that has ended is not
        // priced anew. For 14 days and 20 manpower, a longer strike costs 2 * 2 * 20 = 80 money
        // and a general one 120.
        if (g && DaysLeft != 0) {
            Cost_Money = Saturate((option == kLonger ? 2 : 3) * weeks * m);
            Cost_Manpower = Saturate(m);
        }
        PersuasionTime = option == kLonger ? 14 : 30;
        break;
    default:
        break;
    }
    Allocated_Money = Cost_Money;
    Allocated_Manpower = Cost_Manpower;
}

// Choosing the same option again recalculates the price from the current DaysLeft and manpower.
void Tactic_Strike::ComputeAllocation() { SetSelectedOption(SelectedOption); }

bool Tactic_Strike::ShowsWarning() { return true; }

int32_t Tactic_Strike::GetTrainingFactor() { return pressure_rules::OppositionTrainingRating(my_Group); }

int32_t Tactic_Strike::GetSkillFactor()
{
    return family_terms::SkillRating(*this, {"Training", "Vision", "Charisma", "Negotiation"});
}

void Tactic_Strike::OnStart()
{
    const int32_t level = my_GameData ? my_GameData->GetStatusQuoPolicy(kViolencePolicy) : 5;
    // A policy level of 7 or more makes the strike nonviolent and replaces the constructor's value
    // of 1. Without a game the level counts as 5, so the violence stays at 1.
    ViolenceLevel = level < 7 ? 1 : 0;
}

bool Tactic_Strike::TestSuccess() { return RollSuccess(GetDifficulty()); }

int32_t Tactic_Strike::GetDifficulty()
{
    using family_terms::Skill;
    // Preparation days use this short formula, which ignores PrepBonus, so bonus already earned
    // does not make earning more easier.
    if (PrepDaysLeft > 0)
        return Saturate(20 - 5 * static_cast<int64_t>(family_terms::SkillCount(*this, {"Training", "Vision", "Charisma"})));

    GameData* game = my_GameData;
    Character* source = my_SourceCharacter;
    int64_t d = 15 - static_cast<int64_t>(PrepBonus) + UsePenaltyOnBuilding("Strike", 30, TargetBuilding);
    // The leader's group wins over the one it belongs to.
    if (source && source->MemberOf)
        my_Group = source->MemberOf;
    // The assignment outlasts this call: OnFinish and the cost calculation later see the group
    // chosen here.
    if (source && source->LeaderOf)
        my_Group = source->LeaderOf;
    d -= 5 * static_cast<int64_t>(Skill(*this, "Negotiation"));

    const Group* g = my_Group;
    const std::string movement = game ? game->MovementName : std::string();
    const std::string regime = game ? game->RegimeName : std::string();
    if (g) {
        d += g->Fear / 2 - static_cast<int64_t>(g->Enthusiasm);
        // Support is a float, so the sum is formed in floating point and its fraction dropped.
        // From a d of 7, fear 5 and enthusiasm 4 give 7 + 2 - 4 = 5, since half of 5 is cut to 2.
        // Movement support 2.5 then gives 7.5, stored as 7.
        d = static_cast<int64_t>(5 - g->GetSupportLevel(movement) + static_cast<float>(Saturate(d)));
        if (IsDutyBoundCategory(g->Category))
            d += g->CivicDuty;
        d -= g->GenPopInfluence;
    }
    if (SelectedOption == kLonger) {
        d += 5;
        if (g)
            d -= g->TrainingOppSupport;
        return Saturate(d);
    }
    // The one-week strike ends here with no surcharge; what follows applies to the general strike
    // alone.
    if (SelectedOption != kGeneral)
        return Saturate(d);

    d += 15;
    if (g)
        d -= static_cast<int64_t>(g->TrainingOppDirect) + g->TrainingOppSupport;
    if (const Group* p = game ? game->GenPublic : nullptr) {
        d = static_cast<int64_t>(static_cast<float>(Saturate(d)) - p->GetSupportLevel(movement));
        d = static_cast<int64_t>(static_cast<float>(Saturate(d)) + p->GetSupportLevel(regime));
    }
    // A general strike grows harder with length: nothing is added through day 20, one from day 21
    // and two from day 28.
    d += std::max(0, strikeDays / 7 - 2);
    if (game) {
        for (const Character* c : game->Characters) {
            if (!c || c == source || !c->Allegiance || c->Allegiance->Name != regime)
                continue;
            const Tactic* t = c->CurrentTactic;
            if (t && t->DisplayName == "Strike" && t->SelectedOption == kGeneral)
                d -= 2;
        }
    }
    return Saturate(d);
}

void Tactic_Strike::DailyExecute()
{
    if (PrepDaysLeft != 0) {
        // Each successful preparation roll adds one to PrepBonus, which lowers the difficulty once
        // the strike itself begins.
        if (TestSuccess())
            ++PrepBonus;
        return;
    }
    // Counted before the success roll, so failed days also lengthen the strike and move it toward
    // the next weekly sweep.
    strikeDays = Saturate(static_cast<int64_t>(strikeDays) + 1);
    if (TargetBuilding)
        TargetBuilding->bUnderAttack = true;
    RegimeRespond();
    // Violence, or merely the regime's notice, breaks the strike.
    if (bTurnedViolent || bRegimeResponds || bRegimeViolence) {
        // Leaving here skips today's roll and effects. A success from an earlier day stays
        // recorded, while a strike broken before its first success finishes as a failure.
        EndingDay = tactic_rules::Today(*this);
        DaysLeft = 0;
        PrepDaysLeft = 0;
        return;
    }
    if (!TestSuccess())
        return;
    SetSucceeded(true);

    Building* b = TargetBuilding;
    if (b && (SelectedOption == kLonger || SelectedOption == kGeneral)) {
        b->SetDisrupted(tactic_rules::Today(*this), my_Alliance);
        // The sweep needs success on the seventh day itself. If that day's roll fails, the week's
        // sweep is not made up and the next chance comes on day 14.
        if (strikeDays % 7 == 0) {
            if (Neighborhood* place = b->GetNeighborhood())
                SweepNeighborhood(*place);
        }
    }

    GameData* game = my_GameData;
    if (!b || !game)
        return;
    const PoliticalOrg* movement = game->FindPoliticalOrg(game->MovementName);
    for (Group* g : b->PresentGroups) {
        // The movement's own groups need no persuading. Each other group present, unaligned ones
        // included, has a 25% chance per successful day, from draws 0 to 24.
        if (!g || (g->Allegiance && g->Allegiance->Name == game->MovementName))
            continue;
        const int32_t draw = crt::rand() % 100;
        if (draw >= 25 || !movement)
            continue;
        bPolicyHit = true;
        g->MovePolicyTowardsValue(TargetPolicy, movement->GetPolicyPreference(TargetPolicy), true);
    }
}

// Spreads the strike's effect to the other buildings of the neighbourhood, then to the
// neighbourhood itself. DailyExecute calls it only for the two longer options, so legitimacy has a
// chance of 25% or 50% and fear 50% or 100%.
void Tactic_Strike::SweepNeighborhood(Neighborhood& place)
{
    GameData* game = my_GameData;
    if (!game)
        return;
    const std::string& movement = game->MovementName;
    const int64_t legitChance = 25 * static_cast<int64_t>(SelectedOption);
    const int64_t fearChance = 50 * static_cast<int64_t>(SelectedOption);
    for (Building* other : place.Buildings) {
        if (!other || other == TargetBuilding)
            continue;
        for (Group* g : other->PresentGroups) {
            if (!g || IsGovernmentAllied(g))
                continue;
            // Legitimacy and fear use separate draws, so a group may gain support, lose fear, both
            // or neither. The flags record that some hit occurred, for ChooseConsequenceTag.
            const int32_t legit = crt::rand() % 100;
            if (legit < legitChance) {
                bLegitHit = true;
                g->IncSupportLevel(movement, model::kSupportLegitimacy, 1, true);
                g->IncEnthusiasm(1);
            }
            const int32_t fear = crt::rand() % 100;
            if (fear < fearChance) {
                bFearHit = true;
                g->IncFear(-1);
            }
        }
    }
    // The neighbourhood gets its own pair of draws whatever happened to the groups, even if no
    // building held a group to sway.
    const int32_t legit = crt::rand() % 100;
    if (legit < legitChance) {
        bLegitHit = true;
        place.IncSupport(movement, 1);
        place.IncEnthusiasm(1);
    }
    const int32_t fear = crt::rand() % 100;
    if (fear < fearChance) {
        bFearHit = true;
        place.IncFear(-1);
    }
}

void Tactic_Strike::OnFinish()
{
    Building* b = TargetBuilding;
    if (!bSucceeded) {
        // The enthusiasm lost by both the leader and the group grows with the scale of the failed
        // strike: 1, 2 or 4. An unknown option costs nothing.
        const int32_t loss = SelectedOption == kOneWeek ? 1 : SelectedOption == kLonger ? 2
                             : SelectedOption == kGeneral ? 4 : 0;
        if (loss != 0) {
            if (my_SourceCharacter)
                my_SourceCharacter->IncEnthusiasm(-loss);
            if (my_Group)
                my_Group->IncEnthusiasm(-loss);
        }
        PoliticalOrg* alliance = my_Alliance;
        Neighborhood* place = b ? b->GetNeighborhood() : nullptr;
        if ((SelectedOption == kLonger || SelectedOption == kGeneral) && place && alliance) {
            const int32_t k = SelectedOption == kLonger ? 1 : 2;
            // Unlike the weekly sweep, this loop includes the target building and government
            // groups. Only the alliance's own groups are spared, and the rest lose 1 or 2 points
            // of both legitimacy and money support.
            for (Building* other : place->Buildings) {
                if (!other)
                    continue;
                for (Group* g : other->PresentGroups) {
                    if (!g || g->Allegiance == alliance)
                        continue;
                    g->IncSupportLevel(alliance->Name, model::kSupportLegitimacy, -k, true);
                    g->IncSupportLevel(alliance->Name, model::kSupportMoney, -k, true);
                }
            }
        }
    }
    if (!b)
        return;
    // A building disrupted by another alliance keeps its disruption; only the mark left by this
    // side is removed.
    if (b->IsDisrupted && b->DisruptingAlliance == my_Alliance)
        b->ClearDisruption();
    // Undoes the flag set by DailyExecute, whether the strike succeeded or failed. A return placed
    // above this would leave the building marked as under attack.
    b->bUnderAttack = false;
}

bool Tactic_Strike::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 1;
    urgent = true;
    return true;
}

void Tactic_Strike::ChooseConsequenceTag()
{
    if (!bSucceeded) {
        ChooseFailureConsequence(SelectedOption == kOneWeek ? 0 : 1);
        return;
    }
    if (SelectedOption == kOneWeek) {
        ChooseSuccessConsequence(bPolicyHit ? 1 : 3);
        return;
    }
    if (SelectedOption != kLonger && SelectedOption != kGeneral)
        return;
    // Indexed by policy, legitimacy and fear hits.
    static constexpr int32_t kByHits[2][2][2] = {{{11, 5}, {4, 7}}, {{6, 9}, {8, 10}}};
    // The flags index the table as 0 or 1. Policy and fear hits without a legitimacy hit read
    // [1][0][1], which is 9; no hits give 11 and all three give 10.
    ChooseSuccessConsequence(kByHits[bPolicyHit][bLegitHit][bFearHit]);
}
