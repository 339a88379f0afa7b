// Regime Assembly: the regime's military parade (option 0), which frightens
// the place, or rally (option 1), which wins its groups and pulls one policy
// toward the regime's; it ends with its own city scene at the guard point.
#include <algorithm>
#include <cstdlib>

#include "AIController.h"
#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "TacticLinks.h"
#include "TacticRuleHelpers.h"
#include "TacticsFamilyTerms.h"
#include "TacticsRegime.h"
#include "ZQArchive.h"
#include "platform/crt/CrtRand.h"

namespace {

using tactic_rules::Saturate;

// Runs the regime's mass events, a parade that spreads fear or a rally that wins support and
// shifts a policy. ChooseAITarget picks the building and ChooseAIOption the kind and the policy,
// weighing the groups at that building if it is already set. Preparation days build up PrepBonus,
// which lowers the difficulty of the main roll; a success is then applied to the groups gathered
// by FindReach. OnFinish handles the price of failure and starts the scene either way. bPolicyHit
// and bNoFear carry what happened to ChooseConsequenceTag.
constexpr int32_t kParade = 0;
constexpr int32_t kRally = 1;
// Index of the policy that ChooseAIOption falls back on when no policy earns a weight; its status
// quo value also counts in the desirability of a rally.
constexpr int32_t kElections = 25;
constexpr const char* kGuardPoint = "GUARDPOINT01";

using family_terms::Skill;

using family_terms::IsPillar;

// Both categories open the way to a parade for a character who leads such a group.
bool IsMilitary(int32_t category) { return category == 11 || category == 14; }

// A leader of the army or a militia needs no guard point.
bool IsMilitaryLeader(const Character* c)
{
    return c && c->Allegiance && c->MemberOf && c->LeaderOf && IsMilitary(c->MemberOf->Category);
}

int32_t PolicyValueAt(const std::vector<int32_t>& v, int32_t p)
{
    // An index outside the list, including the negative one that stands for no policy, reads as 0
    // instead of reaching past the ends.
    return p >= 0 && static_cast<size_t>(p) < v.size() ? v[static_cast<size_t>(p)] : 0;
}

}  // namespace

// 1 is the only version; it adds RollsLeft, totalPrep, OppAlliance, bPolicyHit and bNoFear.
TACTIC_IMPLEMENT(Tactic_Regime_Assembly, 1)

Tactic_Regime_Assembly::Tactic_Regime_Assembly()
{
    InitDefaults();
    DisplayName = "Regime Assembly";
    Description =
        "A mass demonstration is a powerful means of showing your opposition, in concrete terms, "
        "how many people are against them. Additionally, each individual may feel safer in a "
        "large group because there is safety in numbers. ";
    Cost_Money = 5;
    Cost_Manpower = 5;
    Visibility = 2;
    ViolenceLevel = 0;
    PersuasionTime = 2;
    EnthusiasmCost = 0;
    MinimumFocus = 1;
    CommunicationRequirement = 1;
    PrepBonus = 0;
    AIPrepTime = 7;
    MethodClass = 1;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsBuilding = true;
    bEndsOnDeath = true;
    bEndsOnJail = true;
}

bool Tactic_Regime_Assembly::StartVignette() { return true; }

bool Tactic_Regime_Assembly::Serialize(ZQArchive& ar)
{
    // The members are read back in the order they were written, so changing the order would break
    // existing data. An added member needs a higher version and a version check, as in
    // Tactic_Detain.
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeInt(ar, &RollsLeft, "RollsLeft");
    SerializeInt(ar, &totalPrep, "totalPrep");
    tactic_links::SerializeRef(ar, &OppAlliance, "OppAlliance");
    SerializeBool(ar, &bPolicyHit, "bPolicyHit");
    SerializeBool(ar, &bNoFear, "bNoFear");
    ZQ_SERIALIZE_END(ar);
    return true;
}

Tactic_Regime_Assembly::Reach Tactic_Regime_Assembly::FindReach() const
{
    Reach reach;
    GameData* game = my_GameData;
    Building* b = TargetBuilding;
    if (!game || !b)
        return reach;
    Neighborhood* n = game->FindNeighborhood(b->Location);
    Region* r = game->FindRegion(b->Location);
    // Groups are collected building by building without removing repeats, so a group present in
    // two of them is listed twice and feels the effects twice.
    auto gather = [&reach](const auto& buildings) {
        for (const Building* x : buildings) {
            if (!x)
                continue;
            for (Group* g : x->PresentGroups) {
                if (g)
                    reach.groups.push_back(g);
            }
        }
    };
    // Exactly one of the two lookups must succeed to widen the reach to the whole place. When both
    // fail, the reach is just the groups at the building, and reach.place stays unset.
    if (n && !r) {
        gather(n->Buildings);
        reach.place = n;
    } else if (r && !n) {
        gather(r->MapFeatures);
        reach.place = r;
    } else if (!n && !r) {
        for (Group* g : b->PresentGroups) {
            if (g)
                reach.groups.push_back(g);
        }
    }
    return reach;
}

void Tactic_Regime_Assembly::OnStart()
{
    GameData* game = my_GameData;
    if (!game)
        return;
    // The opponent of a government alliance is the movement; for other cases, including no
    // alliance, it is the regime.
    OppAlliance = game->FindPoliticalOrg(my_Alliance && my_Alliance->IsGovernment ? game->MovementName : game->RegimeName);
    // Keeps the full preparation time as it stood at the start.
    totalPrep = PrepDaysLeft;
}

bool Tactic_Regime_Assembly::TestSuccess()
{
    // One method serves two different rolls, told apart by the days of preparation left. In
    // preparation, four skills of level 1 give 2 * (5 - 4) = 2, and no skills give 10. Afterwards
    // the full difficulty applies.
    if (PrepDaysLeft > 0) {
        const Character* c = my_SourceCharacter;
        return RollSuccess(Saturate(2 * (5 - static_cast<int64_t>(Skill(c, "Vision")) - Skill(c, "Organization") -
                                         Skill(c, "Creativity") - Skill(c, "Crisis Management"))));
    }
    return RollSuccess(GetDifficulty());
}

int32_t Tactic_Regime_Assembly::GetDifficulty()
{
    GameData* game = my_GameData;
    const Character* c = my_SourceCharacter;
    // An alliance leader starts 5 points better off. From 15, Public Speaking 2, a PrepBonus of 3
    // and Empathy 1 take off 10 + 3 + 5, leaving -3 before the crowd is considered.
    int64_t d = my_Alliance && c && my_Alliance->Leader == c ? 15 : 20;
    d -= 5 * static_cast<int64_t>(Skill(c, "Public Speaking")) + PrepBonus + 5 * static_cast<int64_t>(Skill(c, "Empathy"));
    if (c)
        d -= static_cast<int64_t>(c->PublicProfile) + c->GenPopInfluence;
    if (TargetBuilding && game) {
        Neighborhood* p = game->FindNeighborhood(TargetBuilding->Location);
        if (!p)
            p = game->FindRegion(TargetBuilding->Location);
        // A place that fears more than it supports the regime makes the event harder; one that
        // supports more than it fears makes it easier.
        if (p)
            d += static_cast<int64_t>(p->Fear) - p->GetSupport(game->RegimeName);
        const std::vector<Group*>& present = TargetBuilding->PresentGroups;
        int64_t n = 0, a = 0, f = 0;
        for (const Group* g : present) {
            if (!g)
                continue;
            ++n;
            // The running total is cut to a whole number after each group, so supports of 2.6 and
            // 2.6 give 2 and then 4, not 5.
            a = model::TruncToInt(static_cast<double>(a) + g->GetSupportLevel(game->RegimeName));
            f += g->Fear;
        }
        // The averages are taken over the groups actually counted, and the test prevents a
        // division by zero at an empty building.
        if (n > 0)
            d = d - a / n + f / n;
    }
    d += UsePenalty("Regime Assembly", 14);
    if (const Group* g = c ? c->MemberOf : nullptr) {
        // A parade leans on the group's enthusiasm and security training, a rally on its political
        // training.
        if (SelectedOption == kParade)
            d -= static_cast<int64_t>(g->Enthusiasm) + g->TrainingRegSecurity;
        else if (SelectedOption == kRally)
            d -= g->TrainingRegPolitical;
    }
    return Saturate(d);
}

void Tactic_Regime_Assembly::DailyExecute()
{
    // A good day of preparation has no other effect than one point of PrepBonus, which
    // GetDifficulty later takes off.
    if (PrepDaysLeft > 0) {
        if (TestSuccess())
            ++PrepBonus;
        return;
    }
    if (!TestSuccess())
        return;
    SetSucceeded(true);
    GameData* game = my_GameData;
    if (!game)
        return;
    const Reach reach = FindReach();
    if (SelectedOption == kRally) {
        // The regime's own groups and characters gain wherever they are; the reach matters only
        // for the policy part further down.
        for (Group* g : game->Groups) {
            if (g && my_Alliance && g->Allegiance == my_Alliance)
                g->IncEnthusiasm(2);
        }
        for (Character* c : game->Characters) {
            if (c && my_Alliance && c->Allegiance == my_Alliance)
                c->IncEnthusiasm(2);
        }
        // Without a policy to promote the rally ends with that lift, and the groups within reach
        // gain nothing more.
        if (TargetPolicy < 0 || !my_Alliance)
            return;
        const PoliticalOrg* movement = game->GetMovementOrg();
        const int32_t strength = my_SourceCharacter ? my_SourceCharacter->GetPersuasionStrength() : 0;
        for (Group* g : reach.groups) {
            // A quarter of the margin, rounded down: a margin of 11 gives 2 and a margin of 3
            // gives nothing. Groups of the movement are then held to 1 at most.
            int32_t gain = model::TruncToInt(SuccessMargin * 0.25);
            if (movement && g->Allegiance == movement && gain > 1)
                gain = 1;
            g->IncSupportLevel(my_Alliance->Name, model::kSupportLegitimacy, gain, true);
            g->IncEnthusiasm(gain);
            const int64_t k = std::llabs(static_cast<int64_t>(PolicyValueAt(g->PolicyPreferences, TargetPolicy)) -
                                         my_Alliance->GetPolicyPreference(TargetPolicy));
            const int32_t draw = crt::rand() % 100;
            // The closer a group already stands, the easier it is to move: a distance of 2 gives a
            // limit of 24, so 24 in 100, and a distance of 10 gives no chance.
            if (draw < 3 * (10 - k)) {
                bPolicyHit = true;
                g->MovePolicyTowardsAlliance(TargetPolicy, my_Alliance->PolicyPreferences, strength, true, my_Alliance);
                g->IncSupportLevel(my_Alliance->Name, model::kSupportLegitimacy, 1, true);
            }
        }
    } else if (SelectedOption == kParade) {
        if (Character* c = my_SourceCharacter) {
            c->IncEnthusiasm(1);
            if (c->MemberOf)
                c->MemberOf->IncEnthusiasm(1);
        }
        // The place is unset when the building lies in neither a neighborhood nor a region; the
        // groups present are still frightened below.
        if (reach.place)
            reach.place->IncFear(1);
        for (Group* g : reach.groups)
            g->IncFear(model::TruncToInt(SuccessMargin * 0.25));
    }
}

void Tactic_Regime_Assembly::OnFinish()
{
    if (!bSucceeded) {
        // A rally that fails while promoting a policy can embolden people. With a sensitivity of
        // 6, draws 0 to 29 take a point of fear from a group, and bNoFear records that it happened
        // at least once.
        if (SelectedOption == kRally && TargetPolicy >= 0 && my_Alliance) {
            for (Group* g : FindReach().groups) {
                const int32_t draw = crt::rand() % 100;
                if (draw < 5 * static_cast<int64_t>(my_Alliance->DomesticOpinionSensitivity)) {
                    bNoFear = true;
                    g->IncFear(-1);
                }
            }
        } else if (SelectedOption == kParade) {
            if (Character* c = my_SourceCharacter) {
                c->IncEnthusiasm(-1);
                if (c->MemberOf)
                    c->MemberOf->IncEnthusiasm(-1);
            }
        }
    }
    // The scene plays after failure as well as success, so it is started outside the branch above
    // and told the outcome through bSucceeded.
    StartAssemblyVignette();
}

void Tactic_Regime_Assembly::StartAssemblyVignette()
{
    GameData* game = my_GameData;
    Building* b = TargetBuilding;
    if (!game || !game->bVignettesEnabled || !b || !b->IsCityBuilding())
        return;
    model::SceneRequest scene;
    if (SelectedOption == kParade)
        scene.sceneClass = "CMilitaryParadeVignette";
    else if (SelectedOption == kRally)
        scene.sceneClass = "CGovernmentRallyVignette";
    else
        return;
    scene.succeeded = bSucceeded;
    scene.tacticName = DisplayName;
    if (SelectedOption == kRally) {
        if (game->GenPublic)
            scene.crowdSupport = model::TruncToInt(game->GenPublic->GetSupportLevel(game->RegimeName));
        const PoliticalOrg* regime = game->FindPoliticalOrg(game->RegimeName);
        // The scene takes the inverse of the leader's Sex flag, and keeps its default when the
        // regime has no leader.
        if (regime && regime->Leader)
            scene.speaker = !regime->Leader->Sex;
    }
    scene.newsCrew = family_terms::HasNewsCrew(game);
    // At the target building itself, whose guard point the target test
    // requires; a marker search could land on another building.
    scene.place = model::SceneRequest::Place::Building;
    scene.buildingName = b->Name;
    scene.label3D = b->Label3D;
    // The scene runs on by itself; the tactic keeps nothing of it.
    model::SceneHandle handle = 0;
    tactic_links::StartScene(*this, b, scene, handle);
}

bool Tactic_Regime_Assembly::IsValidSource(Character* source) { return source && source->MemberOf; }

bool Tactic_Regime_Assembly::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    auto* b = dynamic_cast<Building*>(target);
    if (!b)
        return false;
    // This branch decides by itself and returns, so the marker test below is not reached for such
    // a leader. He needs a building of category 8 or 16, or one where a group of category 11 is
    // present.
    if (IsMilitaryLeader(source)) {
        return b->Category == 8 || b->Category == 16 ||
               std::any_of(b->PresentGroups.begin(), b->PresentGroups.end(),
                           [](const Group* g) { return g && g->Category == 11; });
    }
    // The marker is asked of city buildings only; a target outside the city passes without one.
    if (!b->IsCityBuilding())
        return true;
    return HasSceneMarker(b, kGuardPoint);
}

bool Tactic_Regime_Assembly::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = bSucceeded ? 1 : 0;
    urgent = false;
    return true;
}

void Tactic_Regime_Assembly::ChooseConsequenceTag()
{
    if (SelectedOption == kParade) {
        if (bSucceeded)
            ChooseSuccessConsequence(2);
        else
            ChooseFailureConsequence(2);
    } else if (SelectedOption == kRally) {
        // For a rally the flags split each outcome in two: success by whether a group's policy was
        // moved, failure by whether a group lost fear.
        if (bSucceeded)
            ChooseSuccessConsequence(bPolicyHit ? 1 : 0);
        else
            ChooseFailureConsequence(bNoFear ? 0 : 1);
    }
}

void Tactic_Regime_Assembly::ChooseAIOption()
{
    GameData* game = my_GameData;
    AIController* ai = game ? game->RegimeAI : nullptr;
    const PoliticalOrg* rg = ai ? ai->my_Regime : nullptr;
    // With no regime controller the choice ends here, and TargetPolicy is left as it was.
    if (!rg) {
        SetSelectedOption(kRally);
        return;
    }
    Character* c = ai->taskedCharacter;
    // The tasked character's post settles the option by itself; the weighing below only picks the
    // policy.
    const int32_t opt = c && c->MemberOf && c->LeaderOf && IsMilitary(c->MemberOf->Category) ? kParade : kRally;
    ai->ClearCandidates();
    const Group* gp = game->GenPublic;
    const size_t count = gp ? std::min<size_t>(gp->PolicyPreferences.size(), model::kNumPolicies) : 0;
    for (size_t i = 0; i < count; ++i) {
        const int32_t p = static_cast<int32_t>(i);
        // The size test must come first, since the list of included policies may be shorter than
        // the public's preferences.
        if (i >= game->PolicyIncluded.size() || game->PolicyIncluded[i] != 1)
            continue;
        int64_t s = gp->PolicyPreferences[i];
        bool key = false;
        if (TargetBuilding) {
            int64_t w = 0;
            for (const Group* g : TargetBuilding->PresentGroups) {
                if (!g)
                    continue;
                w += g->GenPopInfluence;
                s += static_cast<int64_t>(g->GenPopInfluence) * PolicyValueAt(g->PolicyPreferences, p);
                key = key || g->IsPolicyKey(p);
            }
            // A weighted average in which the public counts as 1 and a group as much as its
            // influence: a public value of 4 and one group of influence 3 at 8 give (4 + 24) / 4 =
            // 7. The added 1 also rules out a zero divisor when influences are not negative.
            s /= w + 1;
        }
        const int64_t e = s - rg->GetPolicyPreference(p);
        // Where opinion already matches the regime there is nothing to pull, so the policy stays
        // out of the draw.
        if (e == 0)
            continue;
        // Both branches give 10 less the size of the gap, favouring policies within easy reach:
        // gaps of 3 and -3 both yield 7. The positive side is doubled when the candidate is added,
        // making 14 against 7.
        int64_t w = e > 0 ? 10 - e : 10 + e;
        // A policy key to the tasked character gains half, rounded down, so 7 becomes 10;
        // leadership style 1 doubles that to 20.
        if (c && c->IsPolicyKey(p)) {
            w = model::TruncToInt(static_cast<double>(w) * 1.5);
            if (c->LeadershipStyleIndex == 1)
                w *= 2;
        }
        if (rg->IsPolicyKey(p) || (rg->Leader && rg->Leader->IsPolicyKey(p)))
            w *= 2;
        if (key)
            w *= 4;
        ai->AddWeightedCandidate(p, Saturate(e > 0 ? 2 * w : w));
    }
    // The candidate values are policy indices, so the pick can be stored directly.
    TargetPolicy = ai->CandidateValues.empty() ? kElections : ai->PickWeighted();
    SetSelectedOption(opt);
}

int64_t Tactic_Regime_Assembly::ScoreBuilding(Building* b)
{
    GameData* game = my_GameData;
    if (!game || !b)
        return 1;
    const PoliticalOrg* regime = game->GetRegimeOrg();
    const PoliticalOrg* movement = game->GetMovementOrg();
    auto mv = [&](const Group* g) { return static_cast<double>(g->GetSupportLevel(game->MovementName)); };
    auto lg = [&](const Group* g) {
        return static_cast<double>(g->GetSupportLevelOfType(game->RegimeName, model::kSupportLegitimacy));
    };
    auto countIn = [](const auto& buildings) {
        int64_t n = 0;
        for (const Building* x : buildings)
            n += x ? static_cast<int64_t>(x->PresentGroups.size()) : 0;
        return n;
    };
    // 64 bits: each movement pillar below full support multiplies by 4.
    int64_t s = 2 * static_cast<int64_t>(b->PresentGroups.size()) + 1;
    // A building in a busy place scores higher: two groups present give 2 * 2 + 1 = 5, and six
    // groups across the neighborhood make it 30.
    if (const Neighborhood* n = game->FindNeighborhood(b->Location))
        s *= countIn(n->Buildings);
    if (const Region* r = game->FindRegion(b->Location))
        s *= countIn(r->MapFeatures);
    // A place whose buildings hold no groups multiplies the score by zero; raising it to 1 gives
    // the later additions and doublings something to work on.
    if (s < 1)
        s = 1;
    constexpr int64_t kCap = int64_t{1} << 40;  // far above any 32-bit weight, far below overflow
    for (const Group* g : b->PresentGroups) {
        if (!g)
            continue;
        s += g->GenPopInfluence;
        // Only a lead of movement support over regime legitimacy adds to the score; where the
        // regime is ahead, nothing is taken away.
        s = model::TruncToInt(static_cast<double>(s) + std::max(0.0, mv(g) - lg(g)));
        // A regime group gains the points it lacks to an enthusiasm of 7: at 3 it adds 4, so the
        // event is drawn to where the regime's own people flag.
        if (regime && g->Allegiance == regime && 7 - g->Enthusiasm >= 0)
            s += 7 - g->Enthusiasm;
        if (IsPillar(g->Category)) {
            s += g->GenPopInfluence;
            if (movement && g->Allegiance == movement && mv(g) < 10)
                s *= 4;
        }
        if (g->Category == 9)
            s += model::TruncToInt(1.5 * g->GenPopInfluence);
        // Frightened groups attract the event: fear 9 and enthusiasm 2 give 5, which beats a
        // movement lead of 3 and adds twice the group's influence.
        if (g->Fear - 2.0 * g->Enthusiasm > mv(g) - lg(g))
            s += 2 * static_cast<int64_t>(g->GenPopInfluence);
        // The cap is applied after every group, so the fourfold step of the next one starts from a
        // bounded number.
        s = std::min(s, kCap);
    }
    if (b->HasGroupOfAlliance(regime))
        s *= 2;
    return std::max<int64_t>(1, s);
}

int32_t Tactic_Regime_Assembly::ChooseAITarget()
{
    GameData* game = my_GameData;
    AIController* ai = game ? game->RegimeAI : nullptr;
    // The target is set on the controller's current tactic, which must therefore exist before this
    // call.
    if (!ai || !ai->currentTactic)
        return 0;
    Tactic* current = ai->currentTactic;
    Character* source = ai->taskedCharacter;
    auto valid = [&](Building* b) { return b && !b->PresentGroups.empty() && current->IsValidTarget(b, source); };
    // Weights are summed in 64 bits and brought into the table's 32.
    int64_t buildings = 0, features = 0;
    // The draw has two stages: first between buildings and map features by their total scores,
    // then within the chosen list. The total is held to the 32-bit maximum after each addition, so
    // a long list cannot run past the table's range.
    for (Building* b : game->Buildings)
        buildings = valid(b) ? std::min<int64_t>(buildings + ScoreBuilding(b), INT32_MAX) : buildings;
    for (Building* b : game->MapFeatures)
        features = valid(b) ? std::min<int64_t>(features + ScoreBuilding(b), INT32_MAX) : features;
    ai->ClearCandidates();
    ai->AddWeightedCandidate(1, Saturate(buildings));
    ai->AddWeightedCandidate(0, Saturate(features));
    if (ai->CandidateValues.empty())
        return 0;
    const int32_t kind = ai->PickWeighted();
    ai->ClearCandidates();
    // Copying either list into one vector lets the same code serve both, and keeps the candidate
    // indices valid for the lookup at the end.
    std::vector<Building*> list(game->Buildings.begin(), game->Buildings.end());
    if (kind == 0)
        list.assign(game->MapFeatures.begin(), game->MapFeatures.end());
    for (size_t i = 0; i < list.size(); ++i) {
        if (valid(list[i]))
            ai->AddWeightedCandidate(static_cast<int32_t>(i), Saturate(ScoreBuilding(list[i])));
    }
    if (ai->CandidateValues.empty())
        return 0;
    current->SetTargetBuilding(list.at(static_cast<size_t>(ai->PickWeighted())));
    return 1;
}

int32_t Tactic_Regime_Assembly::GetAIDesirability()
{
    GameData* game = my_GameData;
    AIController* ai = game ? game->RegimeAI : nullptr;
    const PoliticalOrg* rg = ai ? ai->my_Regime : nullptr;
    Character* c = ai ? ai->taskedCharacter : nullptr;
    const Group* g = c ? c->MemberOf : nullptr;
    if (!rg || !c || !g)
        return 0;
    const bool mil = c->LeaderOf && IsMilitary(g->Category);
    const int32_t cat = g->Category;
    // Apart from military leaders, only these group categories can call an assembly; the others
    // score 0.
    if (!mil && cat != 3 && cat != 6 && cat != 8 && cat != 9 && cat != 16 && cat != 17)
        return 0;
    const std::string& regimeName = game->RegimeName;
    const Group* gp = game->GenPublic;
    // A group of category 3 starts at 15 and gains 10 before day 45. Public fear 6 with enthusiasm
    // 4 adds 7, for 32.
    int64_t b = mil ? 5 : (cat == 3 || cat == 6 || cat == 8) ? 15 : -5;
    if (game->DayCount < 45)
        b += 10;
    if (gp)
        b += static_cast<int64_t>(gp->Fear) - gp->Enthusiasm + 5;
    int64_t s = model::TruncToInt(static_cast<double>(b) - 5 + (gp ? gp->GetSupportLevel(rg->Name) : 0.0f));
    s += Skill(c, "Public Speaking") ? 10 : -5;
    s += Skill(c, "Empathy") ? 5 : -2;
    s += rg->Leader == c ? 10 : -5;
    for (const char* skill : {"Vision", "Organization", "Creativity", "Crisis Management"})
        s += Skill(c, skill) ? 2 : -1;
    s += c->GenPopInfluence / 2 + c->PublicProfile / 2;
    auto mv = [&](const Group* x) { return static_cast<double>(x->GetSupportLevel(game->MovementName)); };
    auto lg = [&](const Group* x) {
        return static_cast<double>(x->GetSupportLevelOfType(regimeName, model::kSupportLegitimacy));
    };
    if (mil) {
        // Low values of these two policies favour a parade: 4 and 6 add 6 + 4 = 10.
        s += (10 - static_cast<int64_t>(game->GetStatusQuoPolicy(21))) + (10 - game->GetStatusQuoPolicy(22));
    } else {
        for (const Group* m : game->Groups) {
            // Regime groups short of 7 in legitimacy or enthusiasm call for a rally. Enthusiasm 2
            // adds 6; an eager group that merely lacks legitimacy still adds the minimum of 3.
            if (m && m->Allegiance == rg && (lg(m) < 7 || m->Enthusiasm < 7))
                s += std::max(3, 8 - m->Enthusiasm);
        }
        auto weigh = [&](const auto& list) {
            for (Building* x : list) {
                if (!x || x->PresentGroups.empty() || !IsValidTarget(x, c))
                    continue;
                for (const Group* y : x->PresentGroups) {
                    // The same fear test as in ScoreBuilding, so the groups that raise the wish
                    // for a rally also raise the score of the buildings where they are.
                    if (!y || !(y->Fear - 2.0 * y->Enthusiasm > mv(y) - lg(y)))
                        continue;
                    if (IsPillar(y->Category))
                        s += y->GenPopInfluence;
                    if (y->Category == 9)
                        s += model::TruncToInt(1.5 * y->GenPopInfluence);
                }
            }
        };
        weigh(game->Buildings);
        weigh(game->MapFeatures);
        s += game->GetStatusQuoPolicy(kElections) / 2;
    }
    // Ends up as the days since the regime's latest assembly, and keeps this starting value if
    // there was none.
    int64_t t = model::kNever;
    for (const Character* x : game->Characters) {
        if (!x || x->Allegiance != rg)
            continue;
        const Tactic* next = x->TacticQueue.empty() ? nullptr : x->TacticQueue.front();
        // One assembly at a time: if a regime character is running one or has it next in the
        // queue, the score is 0.
        if ((x->CurrentTactic && x->CurrentTactic->DisplayName == "Regime Assembly") ||
            (next && next->DisplayName == "Regime Assembly"))
            return 0;
        for (auto it = x->CompletedTactics.rbegin(); it != x->CompletedTactics.rend(); ++it) {
            const Tactic* done = *it;
            // For a military leader only past parades count against a new one; for others a parade
            // and a rally both do. The walk goes from the end of the list and stops at the first
            // match.
            if (done && done->DisplayName == "Regime Assembly" && (!mil || done->SelectedOption == kParade)) {
                t = std::min<int64_t>(t, static_cast<int64_t>(game->DayCount) - done->DateFinished);
                break;
            }
        }
    }
    // The score recovers with time. Within 14 days it stays at 1; after 30 days a base of 20 gives
    // 20 + 30 - 14 = 36. The growth stops at day 45 for a rally, worth 31, and at day 90 for a
    // parade, worth 76, so the fixed bonuses join on without a jump.
    int64_t r = 1;
    if (mil && t > 90)
        r = s + 76;
    else if (!mil && t > 45)
        r = s + 31;
    else if (t >= 14)
        r = s + t - 14;
    // Focus scales the result by three quarters of its level, rounded down but at least 1: focus 3
    // gives 2, and focus 1 still leaves the score whole.
    return Saturate(r * std::max(1, model::TruncToInt(0.75 * ai->FocusLevel)));
}
