// Frames of the pressure and restraint tactics (constructor settings and
// saved members) and the regime's movement restriction, overloaded
// facilities and wasted money.
#include "TacticsPressure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "AIController.h"
#include "Building.h"
#include "CMessageSystem.h"
#include "Character.h"
#include "platform/crt/CrtRand.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "TacticLinks.h"
#include "TacticRuleHelpers.h"
#include "TacticsMassAction.h"
#include "ZQArchive.h"
#include "TacticsFamilyTerms.h"

using tactic_rules::Saturate;
using tactic_rules::Today;

namespace {

// This and the next constant are positions in the status quo policy list, read through
// GetStatusQuoPolicy. The first decides whether a whole region may be restricted, the second how
// far the weekly support loss may go.
constexpr int32_t kPolicyRegionRestriction = 9;
constexpr int32_t kPolicyRegimeSupportFloor = 17;
using family_terms::kPolicyCorruption;

// Shared by two tactics: it decides who may impose a movement restriction, and which groups in a
// building make overloading it harder. The target check for movement restriction tests 11 and 15
// on its own, so a change here does not reach it.
bool IsSecurityCategory(int32_t category) { return category == 11 || category == 14 || category == 15; }

// The regime AI's knowledge of a character's next planned tactic: known
// through the character's weak communication security or an infiltrated group.
bool PlansKnown(GameData& game, const Character& c)
{
    // Without an allegiance no random number is drawn and only infiltration can reveal the plan.
    // Each call draws afresh, so two calls for the same character may disagree.
    if (c.Allegiance) {
        const int32_t draw = crt::rand();
        // With CommSecurity 3 the bound is 70, so draws 71 to 99 reveal the plan, 29 in 100. With
        // 0 the bound is 100, which no draw exceeds.
        if (draw % 100 > 10 * (10 - static_cast<int64_t>(c.Allegiance->CommSecurity)))
            return true;
    }
    return c.MemberOf && c.MemberOf->IsInfiltratedBy(game.RegimeName);
}

// An empty queue gives null, so callers must test the result before reading the plan.
Tactic* FirstQueued(const Character& c) { return c.TacticQueue.empty() ? nullptr : c.TacticQueue.front(); }

}  // namespace

// ---------------------------------------------------------------- Restrict Movement

// 1 is the only version; it adds dayCount and bFreeArrest.
TACTIC_IMPLEMENT(Tactic_Restrict_Movement, 1)

Tactic_Restrict_Movement::Tactic_Restrict_Movement()
{
    // Has to stay ahead of the assignments, because any field it also sets would otherwise lose
    // the value given here.
    InitDefaults();
    DisplayName = "Restrict Movement";
    Description = "default";
    TotalDays = 1;
    DaysLeft = 1;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsRegion = true;
    bTargetsNeighborhood = true;
    TargetType = model::kTargetNeighborhood;
    MethodClass = 4;
    Cost_Money = 10;
    Cost_Manpower = 10;
    Allocated_Money = 10;
    Allocated_Manpower = 10;
    Visibility = 2;
    CommunicationRequirement = 1;
    ViolenceLevel = 0;
    bStopsUnderHouseArrest = false;
    bEndsOnDeath = false;
    bEndsOnJail = false;
    bDispersible = true;
    bEndsOnAllegianceChange = true;
    PrepDaysLimit = 28;
    ExecDaysLimit = 0;
    DefaultNumDays = 14;
    bPrepDaysAdjustable = false;
    bExecDaysAdjustable = true;
}

bool Tactic_Restrict_Movement::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    // Saved because both the weekly support loss and the difficulty count from it; a restriction
    // reloaded on day 6 must still reach its seventh day on the next run.
    SerializeInt(ar, &dayCount, "dayCount");
    SerializeBool(ar, &bFreeArrest, "bFreeArrest");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Restrict_Movement::TestSuccess() { return RollSuccess(GetDifficulty()); }

bool Tactic_Restrict_Movement::IsValidSource(Character* source)
{
    return source && source->MemberOf && IsSecurityCategory(source->MemberOf->Category);
}

// Judges the place and the source's presence there, but not whether the source's group is of a
// security category; IsValidSource does that. A null source is refused even when the place itself
// would do.
bool Tactic_Restrict_Movement::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    GameData* game = my_GameData;
    // Region derives from Neighborhood, so this cast accepts both kinds and the later cast to
    // Region tells them apart.
    auto* place = dynamic_cast<Neighborhood*>(target);
    if (!place)
        return false;
    PoliticalOrg* regime = game ? game->GetRegimeOrg() : nullptr;
    const bool isRegion = dynamic_cast<Region*>(place) != nullptr;
    // Only regions depend on this policy: a value of 6 still allows them, 7 refuses them, and
    // neighbourhoods pass either way.
    if (isRegion && game && game->GetStatusQuoPolicy(kPolicyRegionRestriction) > 6)
        return false;
    if (game) {
        // A place is refused while the current tactic of a character outside the regime targets
        // it. The comparison is by kind, so a tactic aimed at a neighbourhood does not block a
        // region.
        for (const Character* c : game->Characters) {
            if (!c || c->Allegiance == regime || !c->CurrentTactic)
                continue;
            const Tactic* t = c->CurrentTactic;
            if (isRegion ? t->TargetRegion == place : t->TargetNeighborhood == place)
                return false;
        }
    }
    if (!source || !source->MemberOf)
        return false;
    Group* group = source->MemberOf;
    // Groups of category 11 and 15 must be present at the place, matched by its name. Other groups
    // may act anywhere, so category 14 needs no presence.
    if (group->Category != 11 && group->Category != 15)
        return true;
    return group->IsPresentAt(place->Name);
}

void Tactic_Restrict_Movement::DailyExecute()
{
    // The neighbourhood wins when both targets are set; the weekly support loss below keeps the
    // same precedence.
    Neighborhood* place = TargetNeighborhood ? TargetNeighborhood : TargetRegion;
    if (place) {
        // Success is rolled anew each day, so one failed day lifts the restriction and a later
        // success puts it back.
        if (TestSuccess()) {
            // Options 0, 1 and 2 give a strength of 10, 5 and 0.
            place->SetMovementRestriction(true, my_Group, 5 * (2 - SelectedOption));
            place->IncEnthusiasm(-1);
        } else {
            place->SetMovementRestriction(false, nullptr, 0);
        }
    }
    // Widened to 64 bits first so that adding one cannot overflow. The count rises before the
    // weekly test, which therefore first holds on the seventh run.
    dayCount = Saturate(static_cast<int64_t>(dayCount) + 1);
    GameData* game = my_GameData;
    if (dayCount > 0 && dayCount % 7 == 0 && game) {
        const std::string side = my_Alliance ? my_Alliance->Name : std::string();
        // With policy value 4 the floor is 6: support of 7 still loses a point, support of 6 is
        // left alone.
        const int32_t floor = 10 - game->GetStatusQuoPolicy(kPolicyRegimeSupportFloor);
        if (TargetNeighborhood) {
            if (TargetNeighborhood->GetSupport(side) > floor)
                TargetNeighborhood->IncSupport(side, -1);
        } else if (TargetRegion) {
            if (TargetRegion->GetSupport(side) > floor)
                TargetRegion->IncSupport(side, -1);
        }
    }
    // The acting group pays whether or not the day succeeded: options 0, 1 and 2 cost it 1, 2 and
    // 3 enthusiasm a day. The range test keeps an unset or foreign option from changing the cost.
    if (my_Group && SelectedOption >= 0 && SelectedOption <= 2)
        my_Group->IncEnthusiasm(-(SelectedOption + 1));
}

// Example: enthusiasm 5, TrainingRegSecurity 3, support 6, each of the five skills at 1,
// TrainingOppSupport 2 and day 4. 15 - 8 is 7, the support term makes it 6, the skills -4, the
// training -1, and half the days bring it to 1.
int32_t Tactic_Restrict_Movement::GetDifficulty()
{
    GameData* game = my_GameData;
    const std::string regimeName = game ? game->RegimeName : std::string();
    Group* g = my_Group;
    Character* s = my_SourceCharacter;
    // Without a group its terms are neutral.
    int64_t d = 15;
    double support = 5.0;
    if (g) {
        d -= static_cast<int64_t>(g->Enthusiasm) + g->TrainingRegSecurity;
        support = g->GetSupportLevel(regimeName);
    }
    // Support may be fractional, so the sum is cut to a whole number here, before the integer
    // skill and training terms. Moving the cut would shift some results by one.
    d = model::TruncToInt(5.0 - support + static_cast<double>(d));
    if (s) {
        for (const char* skill : {"Crisis Management", "Street Smarts", "Intelligence", "Organization", "Interrogation"})
            d -= 2 * static_cast<int64_t>(s->GetSkillLevel(skill));
    }
    if (g)
        d += 5 - static_cast<int64_t>(g->TrainingOppSupport);
    return model::TruncToInt(0.5 * dayCount + static_cast<double>(Saturate(d)));
}

// Adds the tasked character's fitness to the manpower of the opposing plans the AI can see, then
// scales by focus. Example: training 3, enthusiasm 5 and support 6 give 4, skills summing to 2 add
// 8, the fixed 6 comes off, a known plan of 10 manpower at visibility 2 adds 20, and focus 2 turns
// 26 into 78.
int32_t Tactic_Restrict_Movement::GetAIDesirability()
{
    GameData* game = my_GameData;
    AIController* ai = game ? game->RegimeAI : nullptr;
    if (!game || !ai)
        return 0;
    Character* t = ai->taskedCharacter;
    Group* g = t ? t->MemberOf : nullptr;
    int64_t e = 0;
    if (g)
        e = model::TruncToInt(static_cast<double>(g->TrainingRegSecurity) + g->Enthusiasm - 10 +
                              g->GetSupportLevel(game->RegimeName));
    if (t) {
        for (const char* skill : {"Crisis Management", "Street Smarts", "Intelligence"})
            e += 4 * static_cast<int64_t>(t->GetSkillLevel(skill));
    }
    e -= 6;
    PoliticalOrg* regime = ai->my_Regime;
    for (Character* c : game->Characters) {
        if (!c || c->Allegiance == regime)
            continue;
        Tactic* p = FirstQueued(*c);
        // Asked before the plan is tested for null, so a character with an empty queue may still
        // use up a random number. Swapping the tests would change the random sequence of
        // everything that follows.
        if (PlansKnown(*game, *c)) {
            // A known plan counts double at visibility 2. An unknown one counts once, and only if
            // it has visibility 2 and its planner belongs to a regime group.
            if (p)
                e += static_cast<int64_t>(p->Allocated_Manpower) * (p->Visibility == 2 ? 2 : 1);
        } else if (c->MemberOf && c->MemberOf->Allegiance == regime && p && p->Visibility == 2) {
            e += p->Allocated_Manpower;
        }
    }
    return model::TruncToInt(1.5 * ai->FocusLevel * static_cast<double>(Saturate(e)));
}

void Tactic_Restrict_Movement::ChooseAIOption()
{
    const int32_t draw = crt::rand();
    SelectedOption = draw % 3;
    SetSelectedOption(SelectedOption);
}

// Draws a neighbourhood and a region separately, each weighted by the plans aimed at it, then lets
// the two totals decide which kind is used. Returns 1 with a target set and 0 with none.
int32_t Tactic_Restrict_Movement::ChooseAITarget()
{
    GameData* game = my_GameData;
    AIController* ai = game ? game->RegimeAI : nullptr;
    if (!game || !ai)
        return 0;
    // Validity is asked of, and the target set on, the AI's current tactic, which may be another
    // object than this one.
    Tactic* current = ai->currentTactic ? ai->currentTactic : this;
    PoliticalOrg* regime = ai->my_Regime;

    // Weight of a place: 1 plus the manpower of the known movement plans there.
    auto weigh = [&](Neighborhood* place, bool region) {
        // Starting at 1 keeps a valid place without plans in the draw. A known plan of 9 manpower
        // at visibility 2 raises the weight to 19.
        int64_t w = 1;
        for (Character* c : game->Characters) {
            if (!c || c->Allegiance == regime)
                continue;
            // Rolled again for each place, so the same plan may count towards one place and be
            // missed for another.
            const bool known = PlansKnown(*game, *c);
            Tactic* p = FirstQueued(*c);
            if (!p)
                continue;
            const bool there = (p->TargetBuilding && p->TargetBuilding->Location == place->Name) ||
                               (region ? p->TargetRegion == place : p->TargetNeighborhood == place);
            if (!there)
                continue;
            if (known)
                w += static_cast<int64_t>(p->Allocated_Manpower) * (p->Visibility == 2 ? 2 : 1);
            else if (c->MemberOf && c->MemberOf->Allegiance == regime && p->Visibility == 2)
                w += p->Allocated_Manpower;
        }
        return Saturate(w);
    };

    Neighborhood* chosenN = nullptr;
    int64_t weightN = 0;
    // The candidate table belongs to the AI and is reused for three picks here, so it must be
    // emptied before each of them.
    ai->ClearCandidates();
    for (size_t i = 0; i < game->Neighborhoods.size(); ++i) {
        Neighborhood* n = game->Neighborhoods[i];
        if (n && current->IsValidTarget(n, ai->taskedCharacter))
            ai->AddWeightedCandidate(static_cast<int32_t>(i), weigh(n, false));
    }
    if (!ai->CandidateValues.empty()) {
        // The total has to be kept now, because clearing the table for the regions would lose it
        // before the final pick.
        weightN = ai->tableTotal;
        // The cast turns a negative pick into a huge index, which the bounds test then maps to
        // null.
        const auto index = static_cast<size_t>(ai->PickWeighted());
        chosenN = index < game->Neighborhoods.size() ? game->Neighborhoods[index] : nullptr;
    }

    Region* chosenR = nullptr;
    int64_t weightR = 0;
    ai->ClearCandidates();
    for (size_t i = 0; i < game->Regions.size(); ++i) {
        Region* r = game->Regions[i];
        if (r && current->IsValidTarget(r, ai->taskedCharacter))
            ai->AddWeightedCandidate(static_cast<int32_t>(i), weigh(r, true));
    }
    if (!ai->CandidateValues.empty()) {
        weightR = ai->tableTotal;
        const auto index = static_cast<size_t>(ai->PickWeighted());
        chosenR = index < game->Regions.size() ? game->Regions[index] : nullptr;
    }

    // With nothing to restrict, the AI's current tactic is dropped, so a caller must not go on
    // using it after a 0.
    if (!chosenN && !chosenR) {
        ai->SetCurrentTactic(nullptr);
        return 0;
    }
    // The totals compete, not the two picked places: neighbourhoods weighing 30 together go in
    // against regions weighing 10. The loser is set to null, so exactly one target is set below.
    if (chosenN && chosenR) {
        ai->ClearCandidates();
        ai->AddWeightedCandidate(0, Saturate(weightN));
        ai->AddWeightedCandidate(1, Saturate(weightR));
        if (ai->PickWeighted() == 0)
            chosenR = nullptr;
        else
            chosenN = nullptr;
    }
    if (chosenN)
        current->SetTargetNeighborhood(chosenN);
    else
        current->SetTargetRegion(chosenR);
    return 1;
}

bool Tactic_Restrict_Movement::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 1;
    urgent = bSucceeded;
    return true;
}

void Tactic_Restrict_Movement::ChooseConsequenceTag()
{
    // A failed restriction picks no consequence at all.
    if (bSucceeded)
        ChooseSuccessConsequence(bFreeArrest ? 1 : 0);
}

// ---------------------------------------------------------------- Overload Facilities

// 1 is the only version; it adds dayCount.
TACTIC_IMPLEMENT(Tactic_Overload_Facilities, 1)

Tactic_Overload_Facilities::Tactic_Overload_Facilities()
{
    // Runs in two phases: on preparation days it may gather PrepBonus, then each execution day
    // disrupts the building until the regime reacts or a roll fails. OnFinish settles the
    // enthusiasm.
    InitDefaults();
    DisplayName = "Overload Facilities";
    Description = "default.";
    MethodClass = 1;
    bAIUsable = false;
    bPlayerUsable = true;
    bTargetsBuilding = true;
    TargetType = model::kTargetBuilding;
    Cost_Money = 2;
    Cost_Manpower = 9;
    Allocated_Manpower = 9;
    Visibility = 2;
    CommunicationRequirement = 1;
    ViolenceLevel = 1;
    PersuasionTime = 7;
    EnthusiasmCost = 2;
    ExecDaysLimit = 14;
    bStopsInJail = true;
    bStopsUnderHouseArrest = true;
    bStopsWhenCleared = true;
    bEndsOnDeath = false;
    bEndsOnJail = false;
    bEndsOnAllegianceChange = true;
    bDispersible = true;
}

bool Tactic_Overload_Facilities::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeInt(ar, &dayCount, "dayCount");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Overload_Facilities::TestSuccess() { return RollSuccess(GetDifficulty()); }
bool Tactic_Overload_Facilities::ShowsWarning() { return true; }

int32_t Tactic_Overload_Facilities::GetTrainingFactor() { return pressure_rules::OppositionTrainingRating(my_Group); }

int32_t pressure_rules::OppositionTrainingRating(const Group* g)
{
    if (!g)
        return 0;
    // Each training gives -1 at 0, nothing from 1 to 4 and +1 above 4. Two untrained fields sum to
    // -2 and are clamped to -1; 5 and 0 cancel out.
    int32_t f = 0;
    if (g->TrainingOppDirect == 0)
        f -= 1;
    else if (g->TrainingOppDirect > 4)
        f += 1;
    if (g->TrainingOppSupport == 0)
        f -= 1;
    else if (g->TrainingOppSupport > 4)
        f += 1;
    return std::clamp(f, -1, 1);
}

Group* pressure_rules::ActingGroup(const Tactic& t)
{
    if (t.my_Group)
        return t.my_Group;
    const Character* s = t.my_SourceCharacter;
    return s ? (s->LeaderOf ? s->LeaderOf : s->MemberOf) : nullptr;
}

void pressure_rules::SetOutcomeSceneText(Tactic& t, model::SceneRequest& scene)
{
    if (t.VignetteSets.empty())
        return;
    // Overwrites whatever option the tactic held, so a caller that still needs it must read it
    // first. Without a scene record the option stays untouched.
    t.SelectedOption = 0;
    mass_action::SetOutcomeText(t, t.VignetteSets.front(), scene);
}

int32_t pressure_rules::ChooseBetween(AIController& ai, int64_t firstWeight, int64_t secondWeight)
{
    // The AI's candidate table is replaced only when both weights are positive; the three early
    // returns leave it as it was.
    if (firstWeight <= 0 && secondWeight <= 0)
        return -1;
    if (secondWeight <= 0)
        return 0;
    if (firstWeight <= 0)
        return 1;
    ai.ClearCandidates();
    ai.AddWeightedCandidate(0, Saturate(firstWeight));
    ai.AddWeightedCandidate(1, Saturate(secondWeight));
    return ai.PickWeighted() == 0 ? 0 : 1;
}

int32_t Tactic_Overload_Facilities::GetSkillFactor()
{
    const Character* s = my_SourceCharacter;
    if (!s)
        return 0;
    // Levels summing to 0 give -1, 1 gives 1, and 2 or more reach the cap of 2. An unskilled
    // source thus rates below no source at all, which gives 0.
    const int64_t levels = static_cast<int64_t>(s->GetSkillLevel("Crisis Management")) +
                           s->GetSkillLevel("Organization") + s->GetSkillLevel("Public Speaking");
    return Saturate(std::min<int64_t>(2 * levels - 1, 2));
}

void Tactic_Overload_Facilities::DailyExecute()
{
    if (PrepDaysLeft > 0) {
        // Drawn even without a group, so the random sequence does not depend on having one.
        // TrainingOppSupport 4 gains a bonus point on draws below 20, and each point later lowers
        // the difficulty by 2.
        const int32_t draw = crt::rand();
        if (my_Group && draw % 100 < 5 * static_cast<int64_t>(my_Group->TrainingOppSupport))
            PrepBonus = Saturate(static_cast<int64_t>(PrepBonus) + 1);
        // Preparation days stop here, so dayCount holds execution days only.
        return;
    }
    if (TargetBuilding)
        TargetBuilding->bUnderAttack = true;
    // Must come before the test, which reads the response flags. TestSuccess stands last there, so
    // no roll is made once a flag has already ended the action.
    RegimeRespond();
    if (bTurnedViolent || bRegimeResponds || bRegimeViolence || !TestSuccess()) {
        // This branch leaves bSucceeded alone, so a success from an earlier day still earns the
        // rewards in OnFinish.
        EndingDay = Today(*this);
        DaysLeft = 0;
        PrepDaysLeft = 0;
    } else {
        SetSucceeded(true);
        if (TargetBuilding)
            TargetBuilding->SetDisrupted(Today(*this), my_Alliance);
    }
    dayCount = Saturate(static_cast<int64_t>(dayCount) + 1);
}

// Example: skills of 4 and PrepBonus 1 give 15; two groups with regime support 3 and 6 and
// alliance support 7 and 4 make it 14; a security group 24; local support of 5 against 2 makes 27;
// enthusiasm 6 and TrainingOppDirect 1 make 30; dayCount 2 gives 32.
int32_t Tactic_Overload_Facilities::GetDifficulty()
{
    GameData* game = my_GameData;
    const Character* s = my_SourceCharacter;
    int64_t skills = PrepBonus;
    if (s)
        skills += static_cast<int64_t>(s->GetSkillLevel("Organization")) + s->GetSkillLevel("Crisis Management") +
                  s->GetSkillLevel("Public Speaking");
    int64_t d = 25 - 2 * skills;
    const std::string regimeName = game ? game->RegimeName : std::string();
    PoliticalOrg* alliance = my_Alliance;
    if (const Building* b = TargetBuilding) {
        int64_t regimeSum = 0;
        int64_t allianceSum = 0;
        int64_t n = 0;
        bool security = false;
        for (const Group* g : b->PresentGroups) {
            if (!g)
                continue;
            ++n;
            regimeSum += model::TruncToInt(g->GetSupportLevel(regimeName));
            if (alliance)
                allianceSum += model::TruncToInt(g->GetSupportLevel(alliance->Name));
            // Only a flag, so several such groups still add 10 once. Security groups of the acting
            // alliance do not count.
            if (g->Allegiance != alliance && IsSecurityCategory(g->Category))
                security = true;
        }
        // Guards the division when nobody is present. The averages are whole numbers: a sum of 9
        // over two groups counts as 4.
        if (n > 0)
            d = d - allianceSum / n + regimeSum / n;
        if (security)
            d += 10;
        if (game) {
            // The location name is looked up among neighbourhoods and again among regions;
            // whichever is found adds its support difference.
            if (const Neighborhood* place = game->FindNeighborhood(b->Location)) {
                if (alliance)
                    d -= place->GetSupport(alliance->Name);
                d += place->GetSupport(regimeName);
            }
            if (const Region* place = game->FindRegion(b->Location)) {
                if (alliance)
                    d -= place->GetSupport(alliance->Name);
                d += place->GetSupport(regimeName);
            }
        }
    }
    if (const Group* g = my_Group)
        d += 10 - static_cast<int64_t>(g->Enthusiasm) - g->TrainingOppDirect;
    return Saturate(d + dayCount);
}

void Tactic_Overload_Facilities::OnFinish()
{
    if (TargetBuilding)
        TargetBuilding->ClearDisruption();
    Character* s = my_SourceCharacter;
    Group* g = my_Group;
    if (!bSucceeded) {
        if (s)
            s->IncEnthusiasm(-2);
        if (g)
            g->IncEnthusiasm(-2);
    } else {
        if (s)
            s->IncEnthusiasm(4);
        if (g)
            g->IncEnthusiasm(4);
        if (GameData* game = my_GameData; game && my_Alliance) {
            // The source and the acting group are left out because they have just gained 4; the
            // rest of the alliance gains 2 each.
            for (Character* c : game->Characters)
                if (c && c != s && c->Allegiance == my_Alliance)
                    c->IncEnthusiasm(2);
            for (Group* other : game->Groups)
                if (other && other != g && other->Allegiance == my_Alliance)
                    other->IncEnthusiasm(2);
        }
    }
    if (TargetBuilding)
        TargetBuilding->bUnderAttack = true;
}

bool Tactic_Overload_Facilities::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = bSucceeded ? 1 : 0;
    urgent = false;
    return true;
}

// ---------------------------------------------------------------- Waste Money

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Waste_Money, 1)

Tactic_Waste_Money::Tactic_Waste_Money()
{
    InitDefaults();
    DisplayName = "Waste Money";
    Description = "default";
    MethodClass = 3;
    bAIUsable = true;
    bPlayerUsable = false;
    TargetType = 0;
    Cost_Money = 0;
    Cost_Manpower = 0;
    // Only a starting value: PayCosts replaces it with a share of the alliance's money when there
    // is a source and an alliance.
    Allocated_Money = 0;
    Allocated_Manpower = 0;
    Visibility = 2;
    CommunicationRequirement = 1;
    ViolenceLevel = 0;
    PersuasionTime = 10;
    ExecDaysLimit = 0;
    bStopsInJail = true;
    bStopsUnderHouseArrest = false;
    bStopsWhenCleared = true;
    bEndsOnDeath = true;
    bEndsOnJail = true;
    bEndsOnAllegianceChange = false;
    bDispersible = false;
}

bool Tactic_Waste_Money::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Waste_Money::IsValidSource(Character* source)
{
    if (!source)
        return false;
    // Three ways to qualify: leading one's own alliance, leading a group of category 3, or
    // belonging to one. Leadership is tested apart from membership because they are separate
    // links.
    if (source->Allegiance && source->Allegiance->Leader == source)
        return true;
    if (source->LeaderOf && source->LeaderOf->Category == 3)
        return true;
    return source->MemberOf && source->MemberOf->Category == 3;
}

void Tactic_Waste_Money::PayCosts()
{
    if (my_SourceCharacter && my_Alliance) {
        // Left to right in double, as the share always was computed.
        const double share = 0.01 * 5 * (12 - static_cast<double>(my_SourceCharacter->CivicDuty)) *
                             static_cast<double>(my_Alliance->Resources_Money);
        // Has to be set before the base method is called. CivicDuty 4 and 101 money give 5 percent
        // times 8, or 40.4, rounded up to 41; lower duty wastes more.
        Allocated_Money = model::TruncToInt(std::ceil(share));
    }
    Tactic::PayCosts();
}

void Tactic_Waste_Money::DailyExecute()
{
    // Succeeds without a roll and ends on its first run, which is why the consequence choice need
    // not test for success.
    SetSucceeded(true);
    DaysLeft = 0;
    PrepDaysLeft = 0;
}

void Tactic_Waste_Money::OnFinish()
{
    const int32_t draw = crt::rand();
    // The amount wasted doubles as the percentage chance of the reward: 41 pays off on draws 0 to
    // 40, and 100 or more on every draw.
    if (draw % 100 >= Allocated_Money)
        return;
    Character* s = my_SourceCharacter;
    if (!s)
        return;
    if (my_Alliance)
        s->IncSupportLevel(my_Alliance->Name, 3, 1, false);
    s->IncEnthusiasm(1);
    if (s->MemberOf)
        s->MemberOf->IncEnthusiasm(1);
}

// Example: policy 4 and preference 3 leave 13, style 3 with CivicDuty 5 adds 15 to make 28, a day
// before the sixtieth halves it to 14, and focus 4 multiplies by 2, back to 28. A missing AI does
// not give 0 here; the base value is kept with focus 1.
int32_t Tactic_Waste_Money::GetAIDesirability()
{
    GameData* game = my_GameData;
    if (!game)
        return 0;
    AIController* ai = game->RegimeAI;
    PoliticalOrg* regime = ai && ai->my_Regime ? ai->my_Regime : game->GetRegimeOrg();
    int64_t d = 20 - static_cast<int64_t>(game->GetStatusQuoPolicy(kPolicyCorruption)) -
                (regime ? regime->GetPolicyPreference(kPolicyCorruption) : 0);
    if (const Character* t = ai ? ai->taskedCharacter : nullptr) {
        // Style 3 takes precedence, so a tasked character who is also in a category 3 group gets
        // the larger bonus alone, not both.
        if (t->LeadershipStyleIndex == 3)
            d += 20 - static_cast<int64_t>(t->CivicDuty);
        else if (t->LeadershipStyleIndex == 2 || (t->MemberOf && t->MemberOf->Category == 3))
            d += 10 - static_cast<int64_t>(t->CivicDuty);
    }
    if (game->DayCount < 60)
        d /= 2;
    // Focus 3 and below all count as 1; only from 4 on does the multiplier grow.
    const int64_t focus = ai ? std::max<int64_t>(1, static_cast<int64_t>(ai->FocusLevel) - 2) : 1;
    return Saturate(d * focus);
}

bool Tactic_Waste_Money::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 1;
    urgent = false;
    return true;
}

void Tactic_Waste_Money::ChooseConsequenceTag()
{
    const Character* leader = my_Alliance ? my_Alliance->Leader : nullptr;
    if (!leader)
        return;
    // Style 3 keeps this draw, 0 to 3, and style 2 shifts it to 4 to 7. Other leaders draw again
    // over all eight, so they use two random numbers.
    int32_t index = crt::rand() % 4;
    if (leader->LeadershipStyleIndex == 2) {
        index += 4;
    } else if (leader->LeadershipStyleIndex != 3) {
        const int32_t draw = crt::rand();
        index = draw % 8;
    }
    ChooseSuccessConsequence(index);
}
