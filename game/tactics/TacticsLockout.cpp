// The lockout: owners shut their own workplace to press the other side's
// workers there; every seventh holding day the building is disrupted.
#include <algorithm>
#include <cstdint>

#include "AIController.h"
#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "NationalMapFeature.h"
#include "PoliticalOrg.h"
#include "TacticRuleHelpers.h"
#include "TacticsPressure.h"
#include "ZQArchive.h"
#include "TacticsFamilyTerms.h"

using tactic_rules::Saturate;
using tactic_rules::Today;

namespace {

using family_terms::kBusinessCategory;
using family_terms::kMediaCategory;

// One pass over the groups present finds both conditions: the given group is there, and so is at
// least one group of a different allegiance. A group without allegiance counts as the other side
// when side is set.
bool HoldsGroupAndOtherSide(const Building& b, const Group* group, const PoliticalOrg* side)
{
    bool holds = false;
    bool other = false;
    for (const Group* g : b.PresentGroups) {
        if (!g)
            continue;
        holds = holds || g == group;
        other = other || g->Allegiance != side;
    }
    return holds && other;
}

using family_terms::IsNamed;

}  // namespace

// 1 adds dayCount.
// 2 adds bBuildingDisrupted.
TACTIC_IMPLEMENT(Tactic_Lockout, 2)

Tactic_Lockout::Tactic_Lockout()
{
    InitDefaults();
    DisplayName = "Lockout";
    Description = "default";
    MethodClass = 2;
    bAIUsable = true;
    bPlayerUsable = true;
    bTargetsBuilding = true;
    TargetType = model::kTargetBuilding;
    bIsEconTactic = true;
    Cost_Money = 0;
    Cost_Manpower = 0;
    Allocated_Money = 0;
    Allocated_Manpower = 0;
    Visibility = 2;
    CommunicationRequirement = 1;
    ViolenceLevel = 0;
    PersuasionTime = 14;
    AIPrepTime = 14;
    Default_Exec = 30;
    DefaultNumDays = 21;
    ExecDaysLimit = 14;
    bStopsInJail = true;
    bStopsUnderHouseArrest = true;
    bStopsWhenCleared = true;
    bEndsOnDeath = false;
    bEndsOnJail = false;
    bEndsOnAllegianceChange = true;
    bDispersible = true;
}

bool Tactic_Lockout::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeInt(ar, &dayCount, "dayCount");
    // Saves of version 1 do not hold this flag, so reading it without the check would misread
    // them.
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &bBuildingDisrupted, "bBuildingDisrupted");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Lockout::TestSuccess() { return RollSuccess(GetDifficulty()); }

bool Tactic_Lockout::IsValidSource(Character* source)
{
    return source && source->MemberOf && source->MemberOf->Category == kBusinessCategory;
}

// Refuses a building already disrupted or destroyed, and one where the source's group has nobody
// from another side to lock out.
bool Tactic_Lockout::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    const auto* b = dynamic_cast<Building*>(target);
    if (!b || !source || b->IsDisrupted || b->IsDestroyed)
        return false;
    return source->MemberOf && HoldsGroupAndOtherSide(*b, source->MemberOf, source->Allegiance);
}

void Tactic_Lockout::SetTargetBuilding(Building* building)
{
    Tactic::SetTargetBuilding(building);
    if (!building)
        return;
    // Money and manpower each cost the building's significance for every remaining day:
    // significance 4 and 21 days make 84. DaysLeft must therefore be set before the target.
    const int32_t cost = Saturate(static_cast<int64_t>(building->EconomicSig) * DaysLeft);
    Cost_Manpower = Allocated_Manpower = Cost_Money = Allocated_Money = cost;
}

void Tactic_Lockout::PayCosts()
{
    // Worked out again because DaysLeft may have changed since the target was set.
    if (TargetBuilding)
        Allocated_Manpower = Allocated_Money = Saturate(static_cast<int64_t>(TargetBuilding->EconomicSig) * DaysLeft);
    Tactic::PayCosts();
}

bool Tactic_Lockout::CanRegimeAfford()
{
    GameData* game = my_GameData;
    AIController* ai = game ? game->RegimeAI : nullptr;
    const PoliticalOrg* regime = ai ? ai->my_Regime : nullptr;
    if (!regime)
        return false;
    // The test is whether the regime still holds at least the AI's reserve of both resources: with
    // a buffer of 50, money 50 passes and 49 does not.
    return static_cast<int64_t>(regime->Resources_Money) - ai->moneyBuffer >= 0 &&
           static_cast<int64_t>(regime->Resources_Manpower) - ai->manpowerBuffer >= 0;
}

int32_t Tactic_Lockout::GetTrainingFactor() { return pressure_rules::OppositionTrainingRating(my_Group); }

// Preparation days try to build up PrepBonus, which later lowers GetDifficulty. After that each
// day must pass its own test, and the first failure ends the lockout.
void Tactic_Lockout::DailyExecute()
{
    Group* g = my_Group;
    if (PrepDaysLeft >= 1) {
        if (RollSuccess(Saturate(20 - static_cast<int64_t>(g ? g->TrainingOppSupport : 0))))
            PrepBonus = Saturate(static_cast<int64_t>(PrepBonus) + 1);
    } else if (!TestSuccess()) {
        DaysLeft = 0;
        EndingDay = Today(*this);
        PrepDaysLeft = 0;
        bSucceeded = false;
    } else {
        SetSucceeded(true);
        // The test for zero is needed because 0 % 7 is also 0; without it a count of 0 would
        // already disrupt the building.
        if (dayCount > 0 && dayCount % 7 == 0 && TargetBuilding) {
            TargetBuilding->SetDisrupted(Today(*this), my_Alliance);
            bBuildingDisrupted = true;
            for (Group* present : TargetBuilding->PresentGroups) {
                if (!present)
                    continue;
                // Set on every group present, the owners' own included, and cleared again in
                // OnFinish.
                present->bLockedOut = true;
                // Whole-number halving: a well-being of 7 moves 3 points away from the group's own
                // alliance and 3 towards the one holding the lockout. Groups already in that
                // alliance only gain.
                const int32_t half = present->EconWellBeing / 2;
                if (present->Allegiance && present->Allegiance != my_Alliance)
                    present->IncSupportLevel(present->Allegiance->Name, model::kSupportMoney, -half, false);
                if (my_Alliance)
                    present->IncSupportLevel(my_Alliance->Name, model::kSupportMoney, half, false);
            }
        }
    }
    // Advances on each call, whether in preparation, on success or on failure.
    dayCount = Saturate(static_cast<int64_t>(dayCount) + 1);
}

// A failed lockout costs its group enthusiasm and encourages the others present. The cleanup after
// that runs for both outcomes.
void Tactic_Lockout::OnFinish()
{
    Building* b = TargetBuilding;
    Group* g = my_Group;
    if (!bSucceeded && g) {
        g->IncEnthusiasm(-2);
        // The empty vector covers a missing building. Mixing it with the member makes a temporary
        // copy, which lives as long as the loop.
        for (Group* present : b ? b->PresentGroups : std::vector<Group*>{}) {
            if (!present || present->Allegiance == g->Allegiance)
                continue;
            present->IncEnthusiasm(2);
            // A group of no alliance has no side to lose support for.
            if (g->Allegiance)
                present->IncSupportLevel(g->Allegiance->Name, model::kSupportMoney, -2, false);
        }
    }
    if (b) {
        for (Group* present : b->PresentGroups)
            if (present)
                present->bLockedOut = false;
        // A disruption credited to another alliance stays in place.
        if (b->IsDisrupted && b->DisruptingAlliance == my_Alliance)
            b->ClearDisruption();
    }
}

// The number to roll against each day. With no recent use, PrepBonus 4, fear 5, enthusiasm 6,
// group support 6, training 3 and 2, influence 4, public support 3 and day count 28, it is 30 - 4
// + 2 - 6 + 5 - 6 - 9 - 3 + 2 = 11.
int32_t Tactic_Lockout::GetDifficulty()
{
    GameData* game = my_GameData;
    const Group* g = my_Group;
    const PoliticalOrg* a = my_Alliance;
    // Repeating the tactic on the same building soon is harder: 10 days after the last use adds
    // 20, and from 30 days on nothing is added.
    int64_t c = std::max<int64_t>(0, 30 - static_cast<int64_t>(DaysSinceUsedOnBuilding("Lockout", TargetBuilding)));
    c += 30 - static_cast<int64_t>(PrepBonus);
    if (g) {
        c += g->Fear / 2 - static_cast<int64_t>(g->Enthusiasm);
        if (a)
            c = model::TruncToInt(5.0 - g->GetSupportLevel(a->Name) + static_cast<double>(c));
        c -= static_cast<int64_t>(g->TrainingOppSupport) + g->TrainingOppDirect + g->GenPopInfluence;
    }
    if (a && game && game->GenPublic)
        c = model::TruncToInt(static_cast<double>(c) - game->GenPublic->GetSupportLevel(a->Name));
    // Holding out gets harder by one for each full week past day count 14: 20 adds nothing, 21
    // adds 1.
    c += std::max<int64_t>(0, (static_cast<int64_t>(dayCount) - 14) / 7);
    if (g && g->Category == kMediaCategory)
        c -= g->GenPopInfluence;
    return Saturate(c);
}

// Scores the lockout only when the tasked character's group shares a building or map feature with
// another side. The score is zero if someone of the regime has a lockout current or next in the
// queue, or finished a purge under 30 days ago.
int32_t Tactic_Lockout::GetAIDesirability()
{
    GameData* game = my_GameData;
    AIController* ai = game ? game->RegimeAI : nullptr;
    const Character* t = ai ? ai->taskedCharacter : nullptr;
    const Group* g = t ? t->MemberOf : nullptr;
    if (!g)
        return 0;
    const PoliticalOrg* regime = ai->my_Regime;
    bool place = false;
    for (const Building* b : game->Buildings)
        place = place || (b && HoldsGroupAndOtherSide(*b, g, regime));
    for (const NationalInteractiveMapFeature* f : game->MapFeatures)
        place = place || (f && HoldsGroupAndOtherSide(*f, g, regime));
    if (!place)
        return 0;
    const int32_t today = game->DayCount;
    for (const Character* c : game->Characters) {
        if (!c || c->Allegiance != regime)
            continue;
        if (IsNamed(c->CurrentTactic, "Lockout") || (!c->TacticQueue.empty() && IsNamed(c->TacticQueue.front(), "Lockout")))
            return 0;
        for (const Tactic* done : c->CompletedTactics)
            if (IsNamed(done, "Purge") && static_cast<int64_t>(today) - done->DateFinished < 30)
                return 0;
    }
    // With training 3, fear 4 and enthusiasm 6 this is 9 - 4 + 6 - 5 = 6. Regime support 7 and
    // influence 4 lift it to 12, public support of 5 for the movement and 6 for the regime make
    // 13, and appeaseOrRepress 4 gives 6 * 13 / 10 = 7.
    const int64_t a = 3 * static_cast<int64_t>(g->TrainingOppSupport) - g->Fear + g->Enthusiasm - 5;
    const int64_t b =
        model::TruncToInt(g->GetSupportLevel(game->RegimeName) - 5.0 + static_cast<double>(a)) + g->GenPopInfluence;
    // Without a general public its support terms are left out.
    const Group* pub = game->GenPublic;
    const int64_t d = pub ? model::TruncToInt(static_cast<double>(b) - pub->GetSupportLevel(game->MovementName)) : b;
    int64_t e = pub ? model::TruncToInt(static_cast<double>(d) + pub->GetSupportLevel(game->RegimeName)) : d;
    // The regime's leader is a much less likely choice: 13 falls to 3.
    if (regime && regime->Leader == t)
        e /= 4;
    return Saturate(std::max<int64_t>(0, (10 - static_cast<int64_t>(ai->appeaseOrRepress)) * e / 10));
}

// Draws one building and one map feature separately, then decides between the two.
int32_t Tactic_Lockout::ChooseAITarget()
{
    GameData* game = my_GameData;
    AIController* ai = game ? game->RegimeAI : nullptr;
    if (!ai)
        return 0;
    // The AI's current tactic is the one that gets checked and aimed; this object serves only when
    // there is none.
    Tactic* current = ai->currentTactic ? ai->currentTactic : this;
    auto pick = [&](auto& list) {
        ai->ClearCandidates();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] && current->IsValidTarget(list[i], ai->taskedCharacter))
                ai->AddWeightedCandidate(static_cast<int32_t>(i), 1);
        const auto count = static_cast<int32_t>(ai->CandidateValues.size());
        Building* chosen = nullptr;
        if (count > 0) {
            const auto index = static_cast<size_t>(ai->PickWeighted());
            // The bound check also catches a negative pick, which becomes a huge number as size_t.
            chosen = index < list.size() ? list[index] : nullptr;
        }
        return std::make_pair(chosen, count);
    };
    auto [building, buildings] = pick(game->Buildings);
    auto [feature, features] = pick(game->MapFeatures);
    Building* chosen = building ? building : feature;
    if (!chosen) {
        // With nowhere to hold the lockout, the AI drops its current tactic.
        ai->SetCurrentTactic(nullptr);
        return 0;
    }
    if (building && feature) {
        ai->ClearCandidates();
        // Each kind is weighted by its number of valid places, so 6 buildings and 2 features
        // compete as 6 to 2 and a short list gains no advantage.
        ai->AddWeightedCandidate(0, buildings);
        ai->AddWeightedCandidate(1, features);
        chosen = ai->PickWeighted() == 0 ? building : feature;
    }
    current->SetTargetBuilding(chosen);
    return 1;
}

// The news is urgent only if a group of the movement is present in the building.
bool Tactic_Lockout::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 1;
    urgent = false;
    GameData* game = my_GameData;
    const PoliticalOrg* movement = game ? game->FindPoliticalOrg(game->MovementName) : nullptr;
    if (TargetBuilding && movement) {
        for (const Group* g : TargetBuilding->PresentGroups)
            urgent = urgent || (g && g->Allegiance == movement);
    }
    return true;
}

// Success picks 0 if the building was disrupted at least once and 1 otherwise; failure leaves the
// tag unchosen.
void Tactic_Lockout::ChooseConsequenceTag()
{
    if (bSucceeded)
        ChooseSuccessConsequence(bBuildingDisrupted ? 0 : 1);
}
