// The non-cooperation campaign: tested once a week, it drains the regime's
// treasury in a place (option 0) or raises a pillar group's denial (option 1)
// or manpower modifier (option 2).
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

using tactic_rules::Saturate;

namespace {

// These are the values of SelectedOption itself, so they must agree with the numbers handed to
// SetSelectedOption.
constexpr int32_t kInPlace = 0;
constexpr int32_t kDeny = 1;
constexpr int32_t kManpower = 2;
constexpr int32_t kWeek = 7;

// The regime's pillars a campaign may turn against it.
bool IsPillarCategory(int32_t category)
{
    switch (category) {
    case 3: case 6: case 8: case 11: case 14: case 15: case 16: case 18:
        return true;
    default:
        return false;
    }
}

}  // namespace

// 1 adds nothing of its own.
// 2 adds dayCount.
TACTIC_IMPLEMENT(Tactic_Non_Coop_Campaign, 2)

Tactic_Non_Coop_Campaign::Tactic_Non_Coop_Campaign()
{
    InitDefaults();
    DisplayName = "Non-Cooperation Campaign";
    Description = "default";
    TotalDays = DaysLeft = 1;
    bAIUsable = false;
    bPlayerUsable = true;
    // Group and place targets are both open until SetSelectedOption narrows them to the kind the
    // chosen option works on.
    bTargetsGroup = true;
    bTargetsRegion = true;
    bTargetsNeighborhood = true;
    bEndsOnAllegianceChange = true;
    bDispersible = true;
    Cost_Money = Allocated_Money = 15;
    Cost_Manpower = Allocated_Manpower = 20;
    Visibility = 1;
    ViolenceLevel = 1;
    EnthusiasmCost = 0;
    PersuasionTime = 14;
    ExecDaysLimit = 14;
    MethodClass = 2;
    CommunicationRequirement = 1;
}

bool Tactic_Non_Coop_Campaign::StartVignette() { return true; }

// 2 dayCount.
bool Tactic_Non_Coop_Campaign::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    // The counter carries the weekly rhythm across a save. Data of version 1 does not hold it, so
    // there it keeps the value it already had.
    if (ZQInVersion(zqVersion, 2))
        SerializeInt(ar, &dayCount, "dayCount");
    ZQ_SERIALIZE_END(ar);
    return true;
}

// Draining the treasury needs a region or neighbourhood, the other two options a group; the
// remaining kinds of target are switched off. An option outside these three is stored but leaves
// the target flags as they were.
void Tactic_Non_Coop_Campaign::SetSelectedOption(int32_t option)
{
    SelectedOption = option;
    if (option != kInPlace && option != kDeny && option != kManpower)
        return;
    const bool inPlace = option == kInPlace;
    bTargetsRegion = inPlace;
    bTargetsNeighborhood = inPlace;
    bTargetsGroup = !inPlace;
    bTargetsCharacter = false;
    bTargetsAlliance = false;
    bTargetsBuilding = false;
    bTargetsCity = false;
}

bool Tactic_Non_Coop_Campaign::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    // For the option in a place, whatever is not null and not a Group passes.
    if (SelectedOption == kInPlace)
        return target && !dynamic_cast<Group*>(target);
    if (SelectedOption != kDeny && SelectedOption != kManpower)
        return true;
    const auto* g = dynamic_cast<Group*>(target);
    // Falls back on the source's game data when the tactic has none of its own. The group's side
    // is then compared with the regime by name, and without game data the target is refused.
    const GameData* game = my_GameData ? my_GameData : (source ? source->my_GameData : nullptr);
    if (!g || !g->Allegiance || !game || g->Allegiance->Name != game->RegimeName)
        return false;
    return IsPillarCategory(g->Category);
}

int32_t Tactic_Non_Coop_Campaign::GetTrainingFactor() { return pressure_rules::OppositionTrainingRating(my_Group); }

int32_t Tactic_Non_Coop_Campaign::GetSkillFactor()
{
    return family_terms::SkillRating(*this, {"Organization", "Vision", "Charisma", "Intelligence"});
}

bool Tactic_Non_Coop_Campaign::TestSuccess() { return RollSuccess(GetDifficulty()); }

int32_t Tactic_Non_Coop_Campaign::GetDifficulty()
{
    const Character* source = my_SourceCharacter;
    // Preparation starts from 20 and looks only at training and skills. The execution starts from
    // 35, less what preparation gained, and brings in the target.
    if (PrepDaysLeft > 0) {
        int64_t d = 20;
        if (source && source->MemberOf)
            d -= source->MemberOf->TrainingOppSupport;
        d -= 2 * static_cast<int64_t>(
                     family_terms::SkillCount(*this, {"Vision", "Organization", "Charisma", "Intelligence"}));
        return Saturate(d);
    }

    const GameData* game = my_GameData;
    const std::string regime = game ? game->RegimeName : std::string();
    const std::string movement = game ? game->MovementName : std::string();
    Neighborhood* place = TargetNeighborhood ? TargetNeighborhood : TargetRegion;
    int64_t d = 35 - static_cast<int64_t>(PrepBonus);
    if (my_Group)
        d -= my_Group->TrainingOppDirect;
    d -= dayCount % kWeek;
    // A target group takes precedence over a place, so only one of the two repeat penalties is
    // added.
    if (TargetGroup)
        d += UsePenaltyOnGroup("Non-Cooperation Campaign", 30, TargetGroup);
    else if (place)
        d += UsePenaltyOnPlace("Non-Cooperation Campaign", 30, place);

    const Group* t = TargetGroup;
    if (SelectedOption == kInPlace && place) {
        // Fear 4, enthusiasm 3, regime support 6, movement support 2 and economic well-being 7 add
        // 4 - 3 + 6 - 2 + 7 - 5 = 7. Well-being is neutral at 5: a prosperous place is harder to
        // win over.
        d += static_cast<int64_t>(place->Fear) - place->Enthusiasm + place->GetSupport(regime) -
             place->GetSupport(movement) + place->EconomicWellBeing - 5;
    } else if (SelectedOption == kDeny && t) {
        if (const PoliticalOrg* alliance = my_Alliance) {
            // Communication security is neutral at 5, and having infiltrated the group takes off
            // 10. Both terms need an alliance.
            d += 5 - static_cast<int64_t>(alliance->CommSecurity);
            if (t->IsInfiltratedBy(alliance->Name))
                d -= 10;
        }
        d += t->Fear;
        // Support is fractional, and the fraction is dropped after each of the two steps, not once
        // at the end: 10 + 2.7 becomes 12, then 12 - 1.5 becomes 10, where a single step would
        // give 11. Merging the lines would change results.
        d = static_cast<int64_t>(static_cast<float>(Saturate(d)) + t->GetSupportLevel(regime));
        d = static_cast<int64_t>(static_cast<float>(Saturate(d)) - t->GetSupportLevel(movement));
    } else if (SelectedOption == kManpower && t) {
        d += static_cast<int64_t>(t->Fear) - t->Enthusiasm;
        d = static_cast<int64_t>(static_cast<float>(Saturate(d)) - t->GetSupportLevel(movement));
        d = static_cast<int64_t>(static_cast<float>(Saturate(d)) + t->GetSupportLevel(regime));
    }
    return Saturate(d);
}

void Tactic_Non_Coop_Campaign::DailyExecute()
{
    if (PrepDaysLeft > 0) {
        if (TestSuccess())
            ++PrepBonus;
        return;
    }
    // Only the first execution day and every seventh after it are tested.
    if (dayCount % kWeek == 0) {
        // One failed weekly test ends the campaign today. Success from an earlier week is not
        // taken back, so OnFinish then applies no penalty.
        if (!TestSuccess()) {
            EndingDay = tactic_rules::Today(*this);
            DaysLeft = 0;
            PrepDaysLeft = 0;
        } else {
            SetSucceeded(true);
            if (Character* source = my_SourceCharacter) {
                source->IncEnthusiasm(3);
                source->IncFear(-2);
                if (Group* own = source->MemberOf) {
                    own->IncEnthusiasm(3);
                    own->IncFear(-2);
                }
            }
            Group* t = TargetGroup;
            if ((SelectedOption == kDeny || SelectedOption == kManpower) && t) {
                // A reference, so that the same addition reaches whichever modifier the option
                // stands for. The gain comes again with every weekly test passed: three of them
                // add 21.
                int32_t& modifier = SelectedOption == kDeny ? t->ModifierDeny : t->ModifierManpower;
                modifier = Saturate(static_cast<int64_t>(modifier) + 7);
                t->IncEnthusiasm(1);
                t->IncFear(-1);
            } else if (SelectedOption == kInPlace) {
                Neighborhood* place = TargetNeighborhood ? TargetNeighborhood : TargetRegion;
                if (place)
                    WithdrawInPlace(*place);
            }
        }
    }
    // Preparation calls return earlier, so only execution days are counted. Counting from 0, the
    // tests fall on 0, 7 and 14; the step must come after the test, or the first day would be
    // skipped.
    dayCount = Saturate(static_cast<int64_t>(dayCount) + 1);
}

// First gathers the regime groups present, then lets the place react, then takes the money.
// Without a regime organisation the place and the alliance's support still change, but no money is
// lost.
void Tactic_Non_Coop_Campaign::WithdrawInPlace(Neighborhood& place)
{
    GameData* game = my_GameData;
    PoliticalOrg* regime = game ? game->GetRegimeOrg() : nullptr;
    // The regime's groups there, each once, in the game's group order: the
    // running sum grows by half after each group, so the order matters.
    std::vector<Group*> collected;
    if (game && regime) {
        for (Group* g : game->Groups) {
            if (!g || g->Allegiance != regime)
                continue;
            const bool present = std::any_of(place.Buildings.begin(), place.Buildings.end(),
                                             [g](const Building* b) { return b && b->ContainsGroup(g); });
            if (present)
                collected.push_back(g);
        }
    }
    place.IncEnthusiasm(1);
    place.IncFear(1);
    if (my_Alliance)
        place.IncSupport(my_Alliance->Name, 1);
    if (!regime)
        return;
    int64_t sum = 0;
    for (const Group* g : collected) {
        sum += g->Resources_Money;
        // Applies to the whole running sum, so earlier groups are multiplied again. With a margin
        // of 11, groups holding 100 and 200 give 150 and then 350 * 1.5 = 525; in the reverse
        // order they would give 600.
        if (SuccessMargin > 10)
            sum = static_cast<int64_t>(static_cast<double>(sum) * 1.5);
        sum = Saturate(sum);
    }
    // Capped at what the treasury holds: a sum of 525 against 400 takes 400 and leaves 0. The
    // groups' own money only measures the loss and is not reduced.
    const int64_t loss = std::min<int64_t>(sum, regime->Resources_Money);
    regime->Resources_Money = Saturate(static_cast<int64_t>(regime->Resources_Money) - loss);
}

void Tactic_Non_Coop_Campaign::OnFinish()
{
    // Only a campaign that never passed a weekly test is punished; the source and its group then
    // lose as much enthusiasm as one good week would have given them.
    if (bSucceeded)
        return;
    if (Character* source = my_SourceCharacter) {
        source->IncEnthusiasm(-3);
        if (source->MemberOf)
            source->MemberOf->IncEnthusiasm(-3);
    }
}

bool Tactic_Non_Coop_Campaign::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = bSucceeded ? 1 : 0;
    urgent = false;
    return true;
}
