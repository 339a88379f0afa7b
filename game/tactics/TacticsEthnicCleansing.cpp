// Ethnic cleansing: a long campaign of a military or paramilitary group
// against the people of a place whose culture it despises, rolling weekly.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "AIController.h"
#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "RepressionRules.h"
#include "TacticRuleHelpers.h"
#include "TacticsPressure.h"
#include "ZQArchive.h"

using pressure_rules::ActingGroup;
using repression::Pref;
using tactic_rules::Saturate;

namespace {

// Runs a campaign whose preparation days gather a bonus and whose execution is rolled once every
// seven days. DailyExecute drives it: each successful week shrinks and frightens the place,
// weakens the hostile groups found there and costs the alliance legitimacy, while OnFinish charges
// a campaign that never succeeded a smaller price. The target is a neighbourhood or a region, and
// Place hides which where the effects are applied. For the AI, GetAIDesirability rates the tasked
// character and ChooseAITarget draws a place, both relying on IsValidTarget.
constexpr int32_t kPolicyXenophobia = 2;
constexpr int32_t kPolicyTorture = 20;

// Below zero means that the first culture is hostile to the second. Without a game the result is
// 0, which callers read as no hostility, so no place is then a valid target.
int32_t Attitude(const GameData* game, const std::vector<int32_t>& from, const std::vector<int32_t>& to)
{
    return game ? game->GetCulturalAttitudeSum(from, to) : 0;
}

}  // namespace

// 1 is the only version; it adds dayCount.
TACTIC_IMPLEMENT(Tactic_Ethnic_Cleansing, 1)

Tactic_Ethnic_Cleansing::Tactic_Ethnic_Cleansing()
{
    InitDefaults();
    DisplayName = "Ethnic Cleansing";
    Description = "default";
    MethodClass = 1;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsRegion = true;
    bTargetsNeighborhood = true;
    TargetType = model::kTargetNeighborhood;
    Cost_Money = 25;
    Cost_Manpower = 15;
    Allocated_Manpower = 15;
    Visibility = 2;
    CommunicationRequirement = 1;
    ViolenceLevel = 2;
    PersuasionTime = 30;
    AIPrepTime = 30;
    ExecDaysLimit = 30;
    bStopsInJail = true;
    bStopsUnderHouseArrest = true;
    bStopsWhenCleared = true;
    bEndsOnDeath = false;
    bEndsOnJail = true;
    bEndsOnAllegianceChange = true;
    bDispersible = true;
}

bool Tactic_Ethnic_Cleansing::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    // Saved because the weekly rhythm hangs on it; a count restarted by loading would shift the
    // day of the next roll.
    SerializeInt(ar, &dayCount, "dayCount");
    ZQ_SERIALIZE_END(ar);
    return true;
}

// The neighbourhood wins if both are set, and the result is null if neither is, so callers test
// it.
Neighborhood* Tactic_Ethnic_Cleansing::Place() const
{
    return TargetNeighborhood ? TargetNeighborhood : TargetRegion;
}

bool Tactic_Ethnic_Cleansing::TestSuccess() { return RollSuccess(GetDifficulty()); }
void Tactic_Ethnic_Cleansing::ChooseAIOption() {}

// The source must lead the armed group, but the will to act is read from the leader of his
// organisation. A source without allegiance, or whose organisation has no leader, is refused.
bool Tactic_Ethnic_Cleansing::IsValidSource(Character* source)
{
    if (!source || !source->LeaderOf)
        return false;
    const int32_t category = source->LeaderOf->Category;
    if (category != repression::kMilitary && category != repression::kParamilitary)
        return false;
    const Character* leader = source->Allegiance ? source->Allegiance->Leader : nullptr;
    return leader && leader->ViolenceUnwillingness < 3 && Pref(leader->PolicyPreferences, kPolicyTorture) < 3;
}

// Regions pass the cast as well, being neighbourhoods by type. A neutral attitude of 0 is not
// enough, and a military group must also be present in the place, which a paramilitary one need
// not be.
bool Tactic_Ethnic_Cleansing::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    auto* place = dynamic_cast<Neighborhood*>(target);
    if (!place || !source || !source->MemberOf)
        return false;
    Group* g = source->MemberOf;
    if (Attitude(my_GameData, g->CulturalLabelIndices, place->CulturalLabelIndices) >= 0)
        return false;
    return g->Category != repression::kMilitary || g->IsPresentAt(place->Name);
}

// Takes 2 points of legitimacy from the alliance in the eyes of each character and group whose
// preference on this policy is above 6, whatever their own allegiance. It runs after every
// successful week, so the loss adds up.
void Tactic_Ethnic_Cleansing::LegitimacyLoss()
{
    GameData* game = my_GameData;
    if (!game || !my_Alliance)
        return;
    const std::string& name = my_Alliance->Name;
    for (Character* c : game->Characters)
        if (c && Pref(c->PolicyPreferences, kPolicyXenophobia) > 6)
            c->IncSupportLevel(name, model::kSupportLegitimacy, -2, false);
    for (Group* g : game->Groups)
        if (g && Pref(g->PolicyPreferences, kPolicyXenophobia) > 6)
            g->IncSupportLevel(name, model::kSupportLegitimacy, -2, false);
}

void Tactic_Ethnic_Cleansing::DailyExecute()
{
    Group* g = ActingGroup(*this);
    if (PrepDaysLeft >= 1) {
        // Preparation is easier for the military: TrainingOppSupport 3 and CommEfficiency 4 give
        // 20 - 3 - 4 = 13, against 18 for a paramilitary group. Without an acting group it stays
        // at 25.
        int64_t d = 25;
        if (g) {
            d = (g->Category == repression::kMilitary ? 20 : 25) - static_cast<int64_t>(g->TrainingOppSupport);
            if (g->Allegiance)
                d -= g->Allegiance->CommEfficiency;
        }
        if (RollSuccess(Saturate(d)))
            PrepBonus = Saturate(static_cast<int64_t>(PrepBonus) + 1);
    } else if (dayCount > 0 && dayCount % 7 == 0 && TestSuccess()) {
        // Reached on days 7, 14, 21 and so on when the roll succeeds; day 0 is excluded by its own
        // test, since 0 % 7 is also 0. The tactic is not ended here, so later weeks can succeed
        // again.
        SetSucceeded(true);
        g = ActingGroup(*this);
        if (Neighborhood* place = Place()) {
            // One point of the population share is lost per successful week, stopping at zero: 0.4
            // becomes 0, not -0.6.
            place->PercentOfPopulation = std::max(0.0f, place->PercentOfPopulation - 1.0f);
            place->IncFear(2);
            if (my_Alliance)
                place->IncSupport(my_Alliance->Name, -2);
            // Each hostile group present is ruined once, however many of the
            // place's buildings it is found in.
            std::vector<Group*> ruined;
            for (const Building* b : place->Buildings) {
                if (!b || !g)
                    continue;
                for (Group* present : b->PresentGroups) {
                    // The alliance's own groups are spared. If there is no alliance, both sides
                    // are null for unaligned groups and those are spared instead.
                    if (!present || present->Allegiance == my_Alliance)
                        continue;
                    if (Attitude(my_GameData, g->CulturalLabelIndices, present->CulturalLabelIndices) >= 0)
                        continue;
                    if (std::find(ruined.begin(), ruined.end(), present) == ruined.end())
                        ruined.push_back(present);
                }
            }
            // The losses wait until the list is complete, because a group may be present in
            // several of the buildings just walked through.
            for (Group* victim : ruined) {
                if (victim->Resources_Money > 0)
                    --victim->Resources_Money;
                if (victim->Resources_Manpower > 0)
                    --victim->Resources_Manpower;
                if (victim->EconWellBeing != 0)
                    --victim->EconWellBeing;
                victim->IncFear(1);
            }
        }
        LegitimacyLoss();
    }
    // Preparation days count too, so weeks run from the start of the tactic. After ten days of
    // preparation, with one call a day, the first roll comes when the count reaches 14.
    dayCount = Saturate(static_cast<int64_t>(dayCount) + 1);
}

void Tactic_Ethnic_Cleansing::OnFinish()
{
    // Successful weeks have already had their effects in DailyExecute, so only a campaign without
    // one is charged here, and once.
    if (bSucceeded)
        return;
    if (Neighborhood* place = Place()) {
        place->IncFear(2);
        if (my_Alliance)
            place->IncSupport(my_Alliance->Name, -2);
    }
    LegitimacyLoss();
}

// Example: ViolenceUnwillingness 2 and TrainingRegSecurity 3 give 4 - 3 + 29 = 30. Support 7 makes
// it 28, CivicDuty 6 makes it 29, PrepBonus 5 makes it 24, fear 4 makes it 20, and one point of
// Empathy brings it back to 30.
int32_t Tactic_Ethnic_Cleansing::GetDifficulty()
{
    const Group* g = ActingGroup(*this);
    int64_t d = 30;
    if (g) {
        d = 2 * static_cast<int64_t>(g->ViolenceUnwillingness) - g->TrainingRegSecurity + 29;
        int32_t attitude = 0;
        if (TargetNeighborhood)
            attitude = Attitude(my_GameData, g->CulturalLabelIndices, TargetNeighborhood->CulturalLabelIndices);
        else if (TargetRegion)
            attitude = Attitude(my_GameData, g->CulturalLabelIndices, TargetRegion->CulturalLabelIndices);
        // Only whether the attitude differs from zero matters, not its size. Support for the
        // alliance above 5 then eases the roll, and support below 5 hardens it.
        if (attitude != 0 && my_Alliance)
            d = model::TruncToInt(static_cast<double>(d) -
                                  (static_cast<double>(g->GetSupportLevel(my_Alliance->Name)) - 5.0));
        d += static_cast<int64_t>(g->CivicDuty) - 5;
    }
    d -= PrepBonus;
    // Fear lowers the difficulty, and each success raises the fear of the place, so one good week
    // makes the next more likely.
    if (TargetRegion)
        d -= TargetRegion->Fear;
    else if (TargetNeighborhood)
        d -= TargetNeighborhood->Fear;
    const Character* s = my_SourceCharacter;
    return Saturate(d + 10 * static_cast<int64_t>(s ? s->GetSkillLevel("Empathy") : 0));
}

int32_t Tactic_Ethnic_Cleansing::GetAIDesirability()
{
    GameData* game = my_GameData;
    AIController* ai = repression::AI(*this);
    Character* t = ai ? ai->taskedCharacter : nullptr;
    if (!game || !t)
        return 0;
    // At least one valid place must exist, or the score is 0 whatever the character is like. The
    // search stops at the first one found.
    const bool anyPlace =
        std::any_of(game->Neighborhoods.begin(), game->Neighborhoods.end(),
                    [&](Neighborhood* n) { return IsValidTarget(n, t); }) ||
        std::any_of(game->Regions.begin(), game->Regions.end(), [&](Region* r) { return IsValidTarget(r, t); });
    if (!anyPlace)
        return 0;
    // Example: Will 6, PoliticalAmbition 5, DomesticOpinionSensitivity 4, ViolenceUnwillingness 2
    // and Empathy 1 give 6 + 5 - 4 - 2 - 10 + 20 = 15.
    int64_t f = static_cast<int64_t>(t->Will) + t->PoliticalAmbition - t->DomesticOpinionSensitivity -
                t->ViolenceUnwillingness - 10 * static_cast<int64_t>(t->GetSkillLevel("Empathy")) + 20;
    const PoliticalOrg* regime = repression::Regime(*this);
    if (const Group* g = t->MemberOf) {
        f = model::TruncToInt(static_cast<double>(g->GetSupportLevel(game->RegimeName)) - 5.0 +
                              static_cast<double>(f + g->TrainingRegSecurity -
                                                  2 * static_cast<int64_t>(g->ViolenceUnwillingness) + 5));
        f += static_cast<int64_t>(g->TrainingOppSupport) - g->CivicDuty + 5;
        if (g->Category == repression::kMilitary)
            f += 5;
        if (regime)
            f += regime->CommEfficiency;
    }
    // Influential people on the regime's own side who hold this preference above 6 speak against
    // the plan; they are among those whose regard LegitimacyLoss would cost. Other alliances'
    // members do not count here.
    for (const Character* c : game->Characters)
        if (c && regime && c->Allegiance == regime && Pref(c->PolicyPreferences, kPolicyXenophobia) > 6)
            f -= c->GenPopInfluence;
    for (const Group* g : game->Groups)
        if (g && regime && g->Allegiance == regime && Pref(g->PolicyPreferences, kPolicyXenophobia) > 6)
            f -= g->GenPopInfluence;
    // The division comes before FocusLevel, so its fraction is lost first: a score of 9 at
    // appeaseOrRepress 5 gives 45 / 10 = 4, and 8 at FocusLevel 2. A negative score counts as 0.
    return Saturate((10 - static_cast<int64_t>(ai->appeaseOrRepress)) * std::max<int64_t>(0, f) / 10 *
                    ai->FocusLevel);
}

int32_t Tactic_Ethnic_Cleansing::ChooseAITarget()
{
    GameData* game = my_GameData;
    AIController* ai = repression::AI(*this);
    if (!game || !ai)
        return 0;
    Tactic* planned = repression::Planned(*ai, *this);
    const std::string& movement = game->MovementName;
    const std::string& regime = game->RegimeName;
    // Places where the movement is strong and the people already afraid;
    // the number of candidates of each kind decides between the kinds.
    auto pick = [&](const auto& list, Neighborhood*& chosen) -> int64_t {
        // Both kinds of place share the AI's one candidate table, so leftovers of the previous
        // pass must go before this one fills it.
        ai->ClearCandidates();
        for (size_t i = 0; i < list.size(); ++i) {
            Neighborhood* place = list[i];
            if (!place)
                continue;
            // Movement support 8, fear 4 and regime support 3 give 8 + 4 - 3 - 5 = 4. Places at
            // zero or below are left out altogether.
            const int64_t w = static_cast<int64_t>(place->GetSupport(movement)) + place->Fear -
                              place->GetSupport(regime) - 5;
            if (w > 0 && planned->IsValidTarget(place, ai->taskedCharacter))
                ai->AddWeightedCandidate(static_cast<int32_t>(i), Saturate(w));
        }
        const auto count = static_cast<int64_t>(ai->CandidateValues.size());
        // Candidates were stored by list index, so the pick leads straight back to the place. With
        // none on the table nothing is drawn and `chosen` stays null.
        if (count > 0)
            chosen = list.at(static_cast<size_t>(ai->PickWeighted()));
        return count;
    };
    Neighborhood* n = nullptr;
    Neighborhood* r = nullptr;
    const int64_t kn = pick(game->Neighborhoods, n);
    const int64_t kr = pick(game->Regions, r);
    // A negative answer means there is nothing to choose from and the plan is given up; 0 stands
    // for the neighbourhood and any other value for the region.
    const int32_t which = pressure_rules::ChooseBetween(*ai, kn, kr);
    if (which < 0)
        return repression::GiveUp(*ai);
    if (which == 0)
        planned->SetTargetNeighborhood(n);
    else
        planned->SetTargetRegion(static_cast<Region*>(r));
    return 1;
}

bool Tactic_Ethnic_Cleansing::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 1;
    const std::string movement = my_GameData ? my_GameData->MovementName : std::string();
    // Strong support for the movement in the targeted place, above 6, makes the news urgent; the
    // outcome of the campaign plays no part.
    urgent = (TargetRegion && TargetRegion->GetSupport(movement) > 6) ||
             (TargetNeighborhood && TargetNeighborhood->GetSupport(movement) > 6);
    return true;
}
