// Blockade City (the movement's blockade of a whole city), Confiscate
// Property (the regime seizes a building's economic value) and Repair (the
// regime rebuilds a destroyed building or map feature).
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
#include "TacticsRegime.h"
#include "ZQArchive.h"
#include "platform/crt/CrtRand.h"
#include "TacticsFamilyTerms.h"

namespace {

using tactic_rules::Saturate;

using family_terms::Skill;

// 2n - 1 for n skills of the list, at most 2; 0 without a source.
int32_t SkillFactor(const Character* c, std::initializer_list<const char*> skills)
{
    // Without a source the factor is a neutral 0, which differs from the -1 given to a source that
    // has none of the skills.
    if (!c)
        return 0;
    int32_t n = 0;
    for (const char* s : skills)
        n += c->GetSkillLevel(s);
    // Levels are added up, so one skill at level 2 counts like two skills at level 1. A sum of 0
    // gives -1, a sum of 1 gives 1, and a sum of 2 or more is cut from 3 or higher down to 2.
    return std::min(2, 2 * n - 1);
}

// The neighbourhood named by the building's place, else the region.
Neighborhood* PlaceOf(GameData* game, const Building* b)
{
    if (!game || !b)
        return nullptr;
    // Location may hold the name of a neighbourhood or of a region. The neighbourhood is tried
    // first, so it wins if both carry the name. Callers test the result for null before reading
    // support from it.
    if (Neighborhood* n = game->FindNeighborhood(b->Location))
        return n;
    return game->FindRegion(b->Location);
}

// The city's buildings: those whose neighbourhood lies in it.
std::vector<Building*> CityBuildings(GameData* game, const CityData* city)
{
    std::vector<Building*> found;
    if (!game || !city)
        return found;
    for (Building* b : game->Buildings) {
        if (!b)
            continue;
        // Membership goes through the neighbourhood, so a building without one is left out of the
        // city. RegimeRespond instead compares the building's own CityName.
        const Neighborhood* n = b->GetNeighborhood();
        if (n && n->CityName == city->Name)
            found.push_back(b);
    }
    return found;
}

// The two-stage weighted choice of the regime AI: first buildings or map
// features by their summed scores, then one place of the kind by its score.
template <typename Score>
Building* ChoosePlace(GameData* game, AIController* ai, Tactic& tactic, Character* source, Score score)
{
    // A place nobody occupies is dropped before the tactic is asked, so both stages and both lists
    // apply the same filter. The check runs on the tactic passed in, while the score comes from
    // the caller's own function.
    auto valid = [&](Building* b) { return b && !b->PresentGroups.empty() && tactic.IsValidTarget(b, source); };
    // The sums are kept in 64 bits and cut to 32 only when handed to the AI, so many high scores
    // cannot wrap round to a negative weight.
    int64_t buildings = 0, features = 0;
    for (Building* b : game->Buildings)
        buildings += valid(b) ? score(b) : 0;
    for (Building* b : game->MapFeatures)
        features += valid(b) ? score(b) : 0;
    ai->ClearCandidates();
    // The values 1 and 0 stand for buildings and map features, and the test of kind below relies
    // on them. With sums of 30 and 10, buildings carry three times the weight of features.
    ai->AddWeightedCandidate(1, Saturate(buildings));
    ai->AddWeightedCandidate(0, Saturate(features));
    // The candidate list can still be empty after both calls, and drawing from an empty list must
    // be avoided. The caller receives null and drops the tactic.
    if (ai->CandidateValues.empty())
        return nullptr;
    const int32_t kind = ai->PickWeighted();
    // The list must be emptied between the stages, or the values 0 and 1 of the first draw would
    // be taken for indices in the second.
    ai->ClearCandidates();
    // Either container is copied into one vector of Building pointers, so the index stored with a
    // candidate can address buildings and features alike. Indices refer to the unfiltered list,
    // which is why invalid entries are skipped and not removed.
    std::vector<Building*> list(game->Buildings.begin(), game->Buildings.end());
    if (kind == 0)
        list.assign(game->MapFeatures.begin(), game->MapFeatures.end());
    for (size_t i = 0; i < list.size(); ++i) {
        if (valid(list[i]))
            ai->AddWeightedCandidate(static_cast<int32_t>(i), Saturate(score(list[i])));
    }
    if (ai->CandidateValues.empty())
        return nullptr;
    return list.at(static_cast<size_t>(ai->PickWeighted()));
}

}  // namespace

// ---------------------------------------------------------------- Blockade City

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Blockade_City, 1)

Tactic_Blockade_City::Tactic_Blockade_City()
{
    InitDefaults();
    DisplayName = "Blockade City";
    Description = "default!";
    Cost_Money = Allocated_Money = 10;
    Cost_Manpower = Allocated_Manpower = 30;
    Visibility = 2;
    ViolenceLevel = 1;
    PersuasionTime = 21;
    CommunicationRequirement = 1;
    PrepDaysLimit = 3;
    ExecDaysLimit = 10;
    MethodClass = 1;
    // The AI may not use this tactic, so the class has no desirability or target choice of its
    // own; the player picks the city.
    bAIUsable = false;
    bPlayerUsable = true;
    bTargetsCity = true;
    bEndsOnAllegianceChange = true;
    PrepBonus = 0;
}

bool Tactic_Blockade_City::StartVignette() { return true; }

bool Tactic_Blockade_City::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Blockade_City::TestSuccess() { return RollSuccess(GetDifficulty()); }

bool Tactic_Blockade_City::ShowsWarning() { return true; }

int32_t Tactic_Blockade_City::GetSkillFactor()
{
    return SkillFactor(my_SourceCharacter, {"Crisis Management", "Vision", "Empathy", "Construction", "Charisma",
                                            "Intelligence", "Street Smarts"});
}

int32_t Tactic_Blockade_City::GetTrainingFactor()
{
    if (!my_Group)
        return 0;
    // Each of the two trainings gives -1 at level 0, 0 at levels 1 to 4 and 1 from level 5.
    int32_t t = my_Group->TrainingOppDirect == 0 ? -1 : my_Group->TrainingOppDirect > 4 ? 1 : 0;
    if (my_Group->TrainingOppSupport == 0)
        --t;
    else if (my_Group->TrainingOppSupport >= 5)
        ++t;
    // The two parts can add up to -2 or 2, so the sum is held to a single step. A group untrained
    // in both gets -1, and one with 6 in the first and 0 in the second gets 0.
    return std::clamp(t, -1, 1);
}

void Tactic_Blockade_City::DailyExecute()
{
    // While preparation days remain, the day ends in this branch: the regime does not respond, no
    // success is rolled and nothing is disrupted. PrepBonus gathered here is read later by
    // GetDifficulty.
    if (PrepDaysLeft >= 1) {
        if (my_Group) {
            const int32_t draw = crt::rand() % 100;
            if (draw >= 10 * static_cast<int64_t>(my_Group->TrainingOppSupport))
                ++PrepBonus;
        }
        return;
    }
    const int32_t today = tactic_rules::Today(*this);
    // This must come before the test below, since it sets the three flags that decide whether the
    // blockade goes on. When one is set, TestSuccess is not evaluated, so no roll is made that
    // day.
    RegimeRespond();
    // The regime's clash or the crowd's violence ends it, whatever the roll.
    if (bTurnedViolent || bRegimeResponds || bRegimeViolence || !TestSuccess()) {
        // Clearing both day counters ends the tactic today even if execution days were left. The
        // success flag is not touched here, so a blockade that held on earlier days is not turned
        // into a failure by this branch.
        EndingDay = today;
        DaysLeft = 0;
        PrepDaysLeft = 0;
        return;
    }
    // Success is recorded before the pointers are checked, so a day without a city or alliance
    // still counts as held but disrupts nothing.
    SetSucceeded(true);
    if (!TargetCity || !my_Alliance || !my_GameData)
        return;
    // The alliance is stored along with the disruption. OnFinish compares it to decide which
    // disruptions belong to this blockade.
    TargetCity->SetDisrupted(today, my_Alliance);
    const PoliticalOrg* regime = my_GameData->FindPoliticalOrg(my_GameData->RegimeName);
    for (Building* b : CityBuildings(my_GameData, TargetCity)) {
        for (size_t i = 0; i < b->PresentGroups.size(); ++i) {
            const Group* g = b->PresentGroups[i];
            // Within the city, only buildings where a group of the regime is present are
            // disrupted; the rest stay untouched even though the city itself is marked.
            if (g && regime && g->Allegiance == regime)
                b->SetDisrupted(today, my_Alliance);
        }
    }
}

void Tactic_Blockade_City::OnFinish()
{
    // A blockade that never succeeded costs the group 3 enthusiasm and takes another 3 from each
    // character who is a member of it. This happens before the city is checked, so it applies
    // without a target too.
    if (!bSucceeded && my_Group) {
        my_Group->IncEnthusiasm(-3);
        if (my_GameData) {
            for (Character* c : my_GameData->Characters) {
                if (c && c->MemberOf == my_Group)
                    c->IncEnthusiasm(-3);
            }
        }
    }
    if (!TargetCity)
        return;
    // Only this alliance's disruption is lifted.
    if (TargetCity->IsDisrupted && TargetCity->DisruptingAlliance == my_Alliance)
        TargetCity->ClearDisruption();
    // CityBuildings returns an empty list without game data, so this loop needs no check of its
    // own. Buildings disrupted by another alliance keep their disruption.
    for (Building* b : CityBuildings(my_GameData, TargetCity)) {
        if (b->IsDisrupted && b->DisruptingAlliance == my_Alliance && !b->PresentGroups.empty())
            b->ClearDisruption();
    }
}

void Tactic_Blockade_City::RegimeRespond()
{
    GameData* game = my_GameData;
    AIController* ai = game ? game->RegimeAI : nullptr;
    if (!TargetCity || !game)
        return;
    // One response settles the matter: once any of these flags is set, later calls do nothing, so
    // casualties and destruction are not applied a second time.
    if (bTurnedViolent || bTacticSupressed || bRegimeViolence || bRegimeResponds)
        return;
    // The guarded building: the last one of the city that a regime guard holds.
    Building* guarded = nullptr;
    const PoliticalOrg* regime = game->GetRegimeOrg();
    for (Building* b : game->Buildings) {
        if (!b || b->CityName != TargetCity->Name)
            continue;
        for (const Character* c : game->Characters) {
            if (c && regime && c->Allegiance == regime && c->CurrentTactic &&
                c->CurrentTactic->DisplayName == "Protect Building" && c->CurrentTactic->TargetBuilding == b) {
                guarded = b;
                // This leaves only the loop over characters. The search goes on with the next
                // building, so a later guarded one replaces this one.
                break;
            }
        }
    }
    if (!guarded || !ai) {
        // An unguarded day also uses up the first day. If a guard takes up a building later,
        // RespondFromProtection is no longer called from here, though responses the AI already
        // holds for that building are still looked up.
        bFirstDay = false;
        return;
    }
    Character* source = my_SourceCharacter;
    Group* g = source ? source->MemberOf : nullptr;
    // The request has to precede the two queries below, because those ask the AI about responses
    // tied to the guarded building.
    if (bFirstDay)
        ai->RespondFromProtection(guarded, g, Allocated_Manpower, false, DaysLeft);
    if (ai->HasSucceededProtestResponse(guarded))
        bTacticSupressed = true;
    if (ai->HasProtestResponse(guarded)) {
        bRegimeResponds = true;
        casnum = ai->ResolveProtestClash(guarded);
        if (casnum > 0) {
            bRegimeViolence = true;
            const std::string& regimeName = game->RegimeName;
            for (int32_t i = 0; i < casnum; ++i) {
                if (g) {
                    // Each casualty takes one manpower, but the last one is kept: a group with 3
                    // manpower and 5 casualties ends at 1. Enthusiasm, fear and legitimacy still
                    // change for all 5.
                    if (g->Resources_Manpower > 1)
                        g->AddManpower(-1);
                    g->IncEnthusiasm(-1);
                    g->IncFear(1);
                    g->IncSupportLevel(regimeName, model::kSupportLegitimacy, -2, true);
                }
                // One draw is made per casualty, even when there is no general public, so the
                // number of random values used depends on casnum alone. With a ViolenceTolerance
                // of 5, each casualty has a 35 in 100 chance of costing the regime a point of
                // public legitimacy.
                const int32_t draw = crt::rand() % 100;
                if (game->GenPublic && draw < 7 * static_cast<int64_t>(game->GenPublic->ViolenceTolerance))
                    game->GenPublic->IncSupportLevel(regimeName, model::kSupportLegitimacy, -1, true);
            }
        }
    }
    if (g) {
        const int64_t publicUnwilling = game->GenPublic ? game->GenPublic->ViolenceUnwillingness : 0;
        // The starting value depends on whether the clash left casualties. With TrainingOppDirect
        // at 4 it is 30 without any and 6 with some.
        int64_t h = casnum < 1 ? 50 - 5 * static_cast<int64_t>(g->TrainingOppDirect) : 10 - g->TrainingOppDirect;
        h += 10 * static_cast<int64_t>(Skill(source, "Crisis Management")) + 10 * Skill(source, "Organization") +
             2 * static_cast<int64_t>(g->ViolenceUnwillingness) - 10;
        if (my_Alliance)
            h += 3 * (static_cast<int64_t>(my_Alliance->ViolenceUnwillingness) - 5);
        h += 3 * (publicUnwilling - 5) - Allocated_Manpower;
        Neighborhood* n = guarded->GetNeighborhood();
        if (n) {
            const int32_t k = game->GetCulturalAttitudeSum(g->CulturalLabelIndices, n->CulturalLabelIndices);
            if (k < 0)
                h += 5 * static_cast<int64_t>(k);
        }
        // Starting from 0 means that only negative sums count, and the lowest one alone is used.
        // Groups with sums of 2, -3 and -1 give -3, which changes h by -15.
        int32_t m = 0;
        for (const Group* present : guarded->PresentGroups) {
            if (present)
                m = std::min(m, game->GetCulturalAttitudeSum(g->CulturalLabelIndices, present->CulturalLabelIndices));
        }
        if (m < 0)
            h += 5 * static_cast<int64_t>(m);
        const int32_t draw = crt::rand() % 100;
        // The draw runs from 0 to 99, so h at 0 or below rules violence out and h at 100 or above
        // makes it certain. No earlier step limits h to that range.
        if (draw < h) {
            bTurnedViolent = true;
            if (my_Alliance)
                my_Alliance->numViolentTactics = Saturate(static_cast<int64_t>(my_Alliance->numViolentTactics) + 1);
            if (n) {
                // The destruction covers the neighbourhood of the guarded building, not the whole
                // city, and is skipped when that building has no neighbourhood.
                int64_t j = 50;
                const int32_t today = tactic_rules::Today(*this);
                for (size_t i = 0; i < n->Buildings.size(); ++i) {
                    Building* l = n->Buildings[i];
                    if (!l || l->IsDestroyed)
                        continue;
                    const int32_t hit = crt::rand() % 100;
                    // The resilience roll is made only after a hit. With 30 manpower and both
                    // unwillingness values at 5, the first limit is 50 + 30 - 10 - 15 = 55, and
                    // each building destroyed raises it by 5 for those that follow.
                    if (hit < j + Allocated_Manpower - 2 * static_cast<int64_t>(g->ViolenceUnwillingness) -
                                  3 * publicUnwilling &&
                        l->RollResilience()) {
                        l->Destroy(today, my_Alliance);
                        tactic_rules::PostMessage(*this, "BLDG DAMAGED", model::kMsgTargetBuilding, l);
                        j += 5;
                    }
                }
            }
        }
    }
    // Reached after any day with a guarded building, whether or not the crowd turned violent, so
    // the opening request to the AI is made at most once.
    bFirstDay = false;
}

int32_t Tactic_Blockade_City::GetDifficulty()
{
    GameData* game = my_GameData;
    Character* s = my_SourceCharacter;
    const int32_t today = tactic_rules::Today(*this);
    int64_t d = 30;
    // A frightened group makes the task harder and an eager one easier. Fear 5, enthusiasm 5 and
    // TrainingOppDirect 2 give 20 + 20 - 10 - 2 = 28, close to the 30 used without a group.
    if (my_Group)
        d = 4 * static_cast<int64_t>(my_Group->Fear) + 20 - 2 * static_cast<int64_t>(my_Group->Enthusiasm) -
            my_Group->TrainingOppDirect;
    d -= 5 * (static_cast<int64_t>(Skill(s, "Crisis Management")) + Skill(s, "Vision") + Skill(s, "Empathy") +
              Skill(s, "Construction") + Skill(s, "Charisma") + Skill(s, "Intelligence") + Skill(s, "Street Smarts"));
    if (my_Alliance)
        d += 5 - static_cast<int64_t>(my_Alliance->MessageEffectiveness) - my_Alliance->CommEfficiency;
    // Past successes help: every successful tactic of visibility 2 that a character of the same
    // allegiance finished within the last 365 days takes one point off, with no upper limit.
    if (game && s) {
        for (const Character* c : game->Characters) {
            if (!c || c->Allegiance != s->Allegiance)
                continue;
            for (const Tactic* done : c->CompletedTactics) {
                if (done && done->bSucceeded && done->Visibility == 2 &&
                    done->DateFinished >= static_cast<int64_t>(today) - 365)
                    --d;
            }
        }
    }
    // Each point gained in DailyExecute during preparation takes 3 off, so with the three
    // preparation days set in the constructor the gain is at most 9.
    d -= 3 * static_cast<int64_t>(PrepBonus);
    if (DaysSinceUsed("Destroy Property") <= 7)
        d -= 5;
    if (game && TargetCity) {
        int64_t r = 0, m = 0, w = 0;
        for (const Neighborhood* n : game->Neighborhoods) {
            if (!n || n->CityName != TargetCity->Name)
                continue;
            const double p = n->PercentOfPopulation;
            // Support is averaged over the city with population shares as weights, each product
            // being truncated before it is added. Shares of 60 and 40 with regime support 4 and 2
            // give r = 320 and w = 100, so 3 * 320 / 100 adds 9.
            r += model::TruncToInt(n->GetSupport(game->RegimeName) * p);
            m += model::TruncToInt(n->GetSupport(game->MovementName) * p);
            w += model::TruncToInt(p);
        }
        // The weight is 0 when the city has no neighbourhoods or when all shares truncate to 0.
        // Support is then ignored instead of dividing by zero.
        if (w != 0)
            d += 3 * r / w - 3 * m / w;
        bool bridge = false;
        // A bridge counts when its Location is the city's own name, so one placed under a
        // neighbourhood name does not. Several bridges still give a single reduction of 10.
        for (const Building* b : game->Buildings)
            bridge = bridge || (b && b->Location == TargetCity->Name && b->Category == Building::kCategoryBridge);
        if (bridge)
            d -= 10;
    }
    if (game) {
        // Each of the three kinds takes 10 off once, however many of its buildings are disrupted,
        // for 30 at most. The search covers the whole country, not just the target city.
        for (int32_t type : {Building::kCategoryPoliceStation, Building::kCategoryGovernment, Building::kCategoryPrison}) {
            if (std::any_of(game->Buildings.begin(), game->Buildings.end(),
                            [type](const Building* b) { return b && b->Category == type && b->IsDisrupted; }))
                d -= 10;
        }
        if (const Group* gp = game->GenPublic)
            d += 2 * static_cast<int64_t>(gp->Fear) - gp->Enthusiasm;
    }
    return Saturate(d - 5);
}

bool Tactic_Blockade_City::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 1;
    urgent = true;
    return true;
}

// ---------------------------------------------------------------- Confiscate Property

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Confiscate_Property, 1)

Tactic_Confiscate_Property::Tactic_Confiscate_Property()
{
    InitDefaults();
    DisplayName = "Confiscate Property";
    Description = "default";
    Cost_Money = Allocated_Money = 8;
    // These costs are placeholders until SetTargetBuilding replaces them with a price based on the
    // building's value.
    Cost_Manpower = Allocated_Manpower = 8;
    Visibility = 2;
    ViolenceLevel = 1;
    EnthusiasmCost = 0;
    CommunicationRequirement = 1;
    TotalDays = DaysLeft = 1;
    ExecDaysLimit = 0;
    MethodClass = 2;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsBuilding = true;
    bEndsOnDeath = true;
    bEndsOnJail = true;
}

bool Tactic_Confiscate_Property::StartVignette() { return true; }

bool Tactic_Confiscate_Property::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Confiscate_Property::TestSuccess() { return RollSuccess(GetDifficulty()); }

bool Tactic_Confiscate_Property::IsValidSource(Character* source)
{
    // Eligibility can be asked of a tactic not yet attached to a game, in which case the
    // candidate's own game data is used.
    GameData* game = my_GameData ? my_GameData : (source ? source->my_GameData : nullptr);
    if (!source || !game || source->Status != model::kStatusFree || !source->LeaderOf)
        return false;
    // Either policy at 7 or above rules confiscation out for every source, before the character's
    // group is looked at.
    if (game->GetStatusQuoPolicy(3) >= 7 || game->GetStatusQuoPolicy(18) >= 7)
        return false;
    const PoliticalOrg* regime = game->FindPoliticalOrg(game->RegimeName);
    const Group* l = source->LeaderOf;
    if (!regime || l->Allegiance != regime)
        return false;
    if (l->Category == 3)
        return true;
    if (l->Category != 11)
        return false;
    // The army takes only where there is no bureaucracy to do it.
    return std::none_of(game->Groups.begin(), game->Groups.end(),
                        [regime](const Group* g) { return g && g->Allegiance == regime && g->Category == 3; });
}

bool Tactic_Confiscate_Property::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    // The cast gives null for a target that is not a building, and such a target is refused
    // together with a null one.
    auto* b = dynamic_cast<Building*>(target);
    if (!b || !source || b->Confiscated)
        return false;
    // One group of another allegiance in one of the four listed categories is enough. A group with
    // no allegiance also differs from the source's and can qualify, while an empty building never
    // does.
    return std::any_of(b->PresentGroups.begin(), b->PresentGroups.end(), [source](const Group* g) {
        return g && g->Allegiance != source->Allegiance &&
               (g->Category == 2 || g->Category == 4 || g->Category == 5 || g->Category == 7);
    });
}

void Tactic_Confiscate_Property::SetTargetBuilding(Building* building)
{
    TargetBuilding = building;
    // All four values become the building's value plus one: an EconomicSig of 7 costs 8 money and
    // 8 manpower. The extra one keeps the price at 1 for a value of 0. A null building leaves the
    // previous costs in place.
    if (building)
        Cost_Money = Allocated_Money = Cost_Manpower = Allocated_Manpower =
            Saturate(static_cast<int64_t>(building->EconomicSig) + 1);
}

int32_t Tactic_Confiscate_Property::GetPersuasionDays(Character* character)
{
    // PersuasionTime is worked out again on each call, before the base method runs, so it follows
    // changes of the policy. A policy value of 4 gives 8, and without game data it is 0.
    PersuasionTime = my_GameData ? Saturate(2 * static_cast<int64_t>(my_GameData->GetStatusQuoPolicy(18))) : 0;
    return Tactic::GetPersuasionDays(character);
}

int32_t Tactic_Confiscate_Property::GetDifficulty()
{
    GameData* game = my_GameData;
    Character* s = my_SourceCharacter;
    int64_t d = 10;
    if (s && s->LeaderOf && my_Alliance)
        d = model::TruncToInt(5.0 + s->LeaderOf->GetSupportLevel(my_Alliance->Name));
    if (s && s->LeadershipStyleIndex == 3)
        d -= 5;
    if (game) {
        if (const Neighborhood* p = PlaceOf(game, TargetBuilding))
            d -= p->GetSupport(game->RegimeName);
    }
    if (s)
        d += s->DomesticOpinionSensitivity;
    int64_t m = 0;
    if (TargetBuilding && game) {
        const PoliticalOrg* regime = game->FindPoliticalOrg(game->RegimeName);
        for (const Group* g : TargetBuilding->PresentGroups) {
            // Only the most influential group outside the regime counts, not the sum: influences
            // of 2, 6 and 3 give 6. With no such group m stays 0.
            if (g && g->Allegiance != regime)
                m = std::max<int64_t>(m, g->GenPopInfluence);
        }
    }
    if (my_Group)
        d += m - my_Group->TrainingRegSecurity - my_Group->TrainingOppSupport + 10;
    else
        d += m;
    return Saturate(d);
}

void Tactic_Confiscate_Property::DailyExecute()
{
    // On a preparation day the test is skipped, so no roll is used up. A failed roll changes
    // nothing here; its cost is applied in OnFinish.
    if (PrepDaysLeft > 0 || !TestSuccess())
        return;
    SetSucceeded(true);
    GameData* game = my_GameData;
    Building* b = TargetBuilding;
    if (!game || !b)
        return;
    const std::string& regimeName = game->RegimeName;
    const PoliticalOrg* r = game->FindPoliticalOrg(regimeName);
    int64_t f = 0;
    // The divisor takes in all groups present, the regime's included, and all characters located
    // in the building. It has to be complete before the loops below start lowering these same
    // values.
    for (const Group* g : b->PresentGroups)
        f += g ? g->EconWellBeing : 0;
    for (const Character* c : game->Characters)
        f += c && c->LocationName == b->Name ? c->EconRating : 0;
    const int32_t sig = b->EconomicSig;
    // Nothing to weigh the value against: nobody loses a share.
    if (f != 0) {
        // The share is the part of the local wealth that the building's value makes up. With a
        // value of 4 and a total of 16 it is 0.25: a group with EconWellBeing 8 falls to 6, and a
        // support of 10 drops by 2 after truncation.
        const double share = static_cast<double>(sig) / static_cast<double>(f);
        for (Group* g : b->PresentGroups) {
            if (!g || g->Allegiance == r)
                continue;
            // The share exceeds 1 when the building is worth more than the people in it, so the
            // result is held at 0 to keep well-being from turning negative.
            g->EconWellBeing = std::max(0, model::TruncToInt((1.0 - share) * g->EconWellBeing));
            for (int32_t type : {model::kSupportMoney, model::kSupportLegitimacy})
                g->IncSupportLevel(regimeName, type,
                                   -model::TruncToInt(g->GetSupportLevelOfType(regimeName, type) * share), true);
            // Members are affected wherever they are, not only those inside the building. Those
            // loyal to the regime are spared even if their group is not.
            for (Character* c : game->Characters) {
                if (!c || c->MemberOf != g || c->Allegiance == r)
                    continue;
                for (int32_t type : {model::kSupportMoney, model::kSupportLegitimacy})
                    c->IncSupportLevel(regimeName, type, -model::TruncToInt(c->GetSupportLevel(regimeName, type) * share),
                                       true);
                // Unlike the group, a member loses the full value and not a share of it, with 0 as
                // the lower limit.
                c->EconRating = Saturate(std::max<int64_t>(0, static_cast<int64_t>(c->EconRating) - sig));
            }
        }
    }
    // The regime's side gains even when f was 0 and no one lost anything.
    for (Group* g : b->PresentGroups) {
        if (!g || g->Allegiance != r)
            continue;
        // Groups of categories 3 and 4 are left out here because the last loop rewards them across
        // the whole country; otherwise one that is present would gain twice. Their members are
        // still rewarded in this loop.
        if (g->Category != 4 && g->Category != 3)
            g->IncSupportLevel(regimeName, model::kSupportMoney, sig, true);
        for (Character* c : game->Characters) {
            if (c && c->MemberOf == g && c->Allegiance == r)
                c->IncSupportLevel(regimeName, model::kSupportMoney, sig, true);
        }
    }
    for (Group* g : game->Groups) {
        if (g && g->Allegiance == r && (g->Category == 4 || g->Category == 3))
            g->IncSupportLevel(regimeName, model::kSupportMoney, sig, true);
    }
}

void Tactic_Confiscate_Property::OnFinish()
{
    Character* s = my_SourceCharacter;
    // Only a failed attempt has a cost: the source's group loses 2 enthusiasm and 2 legitimacy
    // support for the regime.
    if (bSucceeded || !s || !s->LeaderOf || !my_GameData)
        return;
    s->LeaderOf->IncEnthusiasm(-2);
    s->LeaderOf->IncSupportLevel(my_GameData->RegimeName, model::kSupportLegitimacy, -2, true);
}

bool Tactic_Confiscate_Property::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    urgent = false;
    // A failure is reported too, with broadcast class 0. A success uses class 1 and is urgent only
    // when a group of the movement is in the building.
    if (!bSucceeded) {
        broadcastClass = 0;
        return true;
    }
    broadcastClass = 1;
    const PoliticalOrg* movement = my_GameData ? my_GameData->FindPoliticalOrg(my_GameData->MovementName) : nullptr;
    urgent = TargetBuilding && movement && TargetBuilding->HasGroupOfAlliance(movement);
    return true;
}

int64_t Tactic_Confiscate_Property::ScorePlace(Building* b)
{
    GameData* game = my_GameData;
    if (!game || !b)
        return 0;
    const PoliticalOrg* regime = game->FindPoliticalOrg(game->RegimeName);
    int64_t s = b->EconomicSig / 2;
    // Halving drops the remainder, so values of 0 and 1 both end here, and the bonuses below
    // cannot make such a building attractive.
    if (s == 0)
        return 0;
    int64_t x = 0, j = 0, o = 0;
    for (const Group* g : b->PresentGroups) {
        if (!g)
            continue;
        x = std::max<int64_t>(x, g->GenPopInfluence);
        // Each group is counted on its own side, and its members only if they share that side. A
        // member whose loyalty differs from the group's is counted for neither.
        const bool ours = g->Allegiance == regime;
        int64_t& count = ours ? j : o;
        ++count;
        for (const Character* c : game->Characters) {
            if (c && c->MemberOf == g && (c->Allegiance == regime) == ours)
                ++count;
        }
    }
    if (j > 0 && o > 0)
        s += 5;
    // With a value of 8, a regime group with two loyal members, another group with one member and
    // a top influence of 3, the score is 4 + 5 + 3 - 3 - 2 = 7 before local support is added.
    s += j - x - o;
    if (const Neighborhood* p = PlaceOf(game, b))
        s += p->GetSupport(game->RegimeName) / 2;
    // A negative score would subtract from the sum that ChoosePlace builds for its first draw, so
    // it is raised to 0.
    return std::max<int64_t>(0, s);
}

int32_t Tactic_Confiscate_Property::ChooseAITarget()
{
    AIController* ai = my_GameData ? my_GameData->RegimeAI : nullptr;
    Character* source = ai ? ai->taskedCharacter : nullptr;
    if (!ai || !source)
        return 0;
    // The target goes to the tactic the AI is working on, which may be a different object from
    // this one. This object does the scoring, while validity is checked on the other.
    Tactic* current = ai->currentTactic ? ai->currentTactic : this;
    Building* picked = ChoosePlace(my_GameData, ai, *current, source, [this](Building* b) { return ScorePlace(b); });
    if (!picked) {
        // Clearing the current tactic tells the AI that no target was found, in addition to the 0
        // returned.
        ai->currentTactic = nullptr;
        return 0;
    }
    current->SetTargetBuilding(picked);
    return 1;
}

int32_t Tactic_Confiscate_Property::GetAIDesirability()
{
    AIController* ai = my_GameData ? my_GameData->RegimeAI : nullptr;
    Character* c = ai ? ai->taskedCharacter : nullptr;
    const PoliticalOrg* rg = ai ? ai->my_Regime : nullptr;
    if (!c || !rg)
        return 0;
    GameData* game = my_GameData;
    const std::string& regimeName = game->RegimeName;
    const float ledSupport = c->LeaderOf ? c->LeaderOf->GetSupportLevel(regimeName) : 0.0f;
    int64_t e = model::TruncToInt(10.0 + ledSupport) - c->DomesticOpinionSensitivity;
    if (c->LeadershipStyleIndex == 3)
        e += 5;
    if (rg->Leader && (rg->Leader->LeadershipStyleIndex == 3 || rg->Leader->LeadershipStyleIndex == 1))
        e += 5;
    bool anyPlace = false;
    auto weigh = [&](Building* b) {
        if (!b || !IsValidTarget(b, c))
            return;
        anyPlace = true;
        // A destroyed place loses the point it gains on the next line, so it adds nothing by
        // itself, but it still counts as a possible target and can earn the point for mixed
        // occupation.
        if (b->IsDestroyed)
            --e;
        ++e;
        if (b->HasGroupOfAlliance(rg) &&
            std::any_of(b->PresentGroups.begin(), b->PresentGroups.end(),
                        [rg](const Group* g) { return g && g->Allegiance != rg; }))
            ++e;
    };
    for (Building* b : game->Buildings)
        weigh(b);
    for (Building* b : game->MapFeatures)
        weigh(b);
    if (!anyPlace)
        return 0;
    for (const Group* g : game->Groups) {
        if (!g || g->Allegiance != rg || (g->Category != 3 && g->Category != 4))
            continue;
        // Each regime group of category 3 or 4 adds 5 when its money support for the regime is
        // below its support for the movement, and 1 otherwise.
        e += g->GetSupportLevelOfType(regimeName, model::kSupportMoney) < g->GetSupportLevel(game->MovementName) ? 5 : 1;
    }
    if (const Group* g = c->MemberOf)
        e += static_cast<int64_t>(g->TrainingRegSecurity) + g->TrainingOppDirect - 10;
    // The floor applies before the scaling, so the result can still be 0. With appeaseOrRepress at
    // 5, an e of 1 gives 5 / 10 = 0 and an e of 20 gives 10.
    e = std::max<int64_t>(1, e);
    return Saturate((10 - static_cast<int64_t>(ai->appeaseOrRepress)) * e / 10);
}

// ---------------------------------------------------------------- Repair

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Repair, 1)

Tactic_Repair::Tactic_Repair()
{
    InitDefaults();
    DisplayName = "Repair";
    Description = "default";
    // Money, manpower and duration all depend on what is rebuilt, so SetTargetBuilding fills them
    // in.
    Cost_Money = Allocated_Money = 0;
    Cost_Manpower = 0;
    Visibility = 2;
    ViolenceLevel = 0;
    CommunicationRequirement = 1;
    ExecDaysLimit = 0;
    MethodClass = 3;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsBuilding = true;
    bStopsUnderHouseArrest = false;
    bEndsOnAllegianceChange = true;
}

bool Tactic_Repair::StartVignette() { return true; }

bool Tactic_Repair::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

// Repair cannot fail by chance, so no difficulty is defined for it.
bool Tactic_Repair::TestSuccess() { return true; }

bool Tactic_Repair::IsValidTarget(ZQSerializeBase* target, Character*)
{
    auto* b = dynamic_cast<Building*>(target);
    // A destroyed place that is still disrupted cannot be repaired until the disruption is lifted.
    return b && b->IsDestroyed && !b->IsDisrupted;
}

int32_t Tactic_Repair::GetSkillFactor() { return SkillFactor(my_SourceCharacter, {"Construction"}); }

int32_t Tactic_Repair::GetTrainingFactor()
{
    if (!my_Group)
        return 0;
    return my_Group->TrainingOppSupport == 0 ? -1 : my_Group->TrainingOppSupport > 4 ? 1 : 0;
}

void Tactic_Repair::SetTargetBuilding(Building* building)
{
    TargetBuilding = building;
    if (!building)
        return;
    const int64_t value = building->OriginalEconomicSig;
    // The price follows the value before the destruction. A value of 6 costs 12 money and 6
    // manpower, or 24 and 12 for a category above 8, and sets PersuasionTime to 14.
    Allocated_Money = Saturate((building->Category > 8 ? 4 : 2) * value);
    Cost_Manpower = Allocated_Money / 2;
    PersuasionTime = Saturate(20 - value);
    int64_t days = 15 * value;
    // The source and the group are read at the moment of this call, so they must be set before the
    // target or the discounts are missed. A value of 6 gives 90 days, 67 with Construction, and
    // then 60 with TrainingOppSupport at 5, each step truncated.
    if (Skill(my_SourceCharacter, "Construction"))
        days = model::TruncToInt(static_cast<double>(days) * 0.75);
    if (my_Group)
        days = model::TruncToInt(static_cast<double>(days) * (1.0 - 0.02 * my_Group->TrainingOppSupport));
    DaysLeft = Saturate(days);
}

void Tactic_Repair::DailyExecute()
{
    // Execution days merely mark the success. The building itself is restored in OnFinish, after
    // the days set by SetTargetBuilding have passed.
    if (PrepDaysLeft == 0)
        SetSucceeded(true);
}

void Tactic_Repair::OnFinish()
{
    if (TargetBuilding)
        TargetBuilding->Repair();
}

bool Tactic_Repair::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 1;
    urgent = false;
    // Unlike a confiscation, an unfinished repair makes no news.
    return bSucceeded;
}

bool Tactic_Repair::CanRegimeAfford()
{
    AIController* ai = my_GameData ? my_GameData->RegimeAI : nullptr;
    const PoliticalOrg* rg = ai ? ai->my_Regime : nullptr;
    if (!rg)
        return false;
    // The costliest single repair is the yardstick, not the sum of all. A destroyed building worth
    // 6 and a feature worth 4 give max(6, 8) = 8, so 8 money and 4 manpower must remain above the
    // AI's buffers.
    int64_t a = 0;
    for (const Building* b : my_GameData->Buildings) {
        if (b && b->IsDestroyed)
            a = std::max<int64_t>(a, b->EconomicSig);
    }
    for (const Building* b : my_GameData->MapFeatures) {
        if (b && b->IsDestroyed)
            a = std::max<int64_t>(a, 2 * static_cast<int64_t>(b->EconomicSig));
    }
    return static_cast<int64_t>(rg->Resources_Money) - ai->moneyBuffer >= a &&
           static_cast<int64_t>(rg->Resources_Manpower) - ai->manpowerBuffer >= a / 2;
}

int64_t Tactic_Repair::ScorePlace(Building* b)
{
    GameData* game = my_GameData;
    if (!game || !b || !b->IsDestroyed)
        return 0;
    const PoliticalOrg* regime = game->GetRegimeOrg();
    for (const Character* c : game->Characters) {
        if (!c || c->Allegiance != regime)
            continue;
        // Already being rebuilt, or about to be.
        for (const Tactic* t : {c->CurrentTactic, c->TacticQueue.empty() ? nullptr : c->TacticQueue.front()}) {
            if (t && t->DisplayName == "Repair" && t->TargetBuilding == b)
                return 0;
        }
    }
    int64_t s = 0;
    for (const Group* g : b->PresentGroups) {
        // Groups without allegiance count along with the regime's, while those of other alliances
        // add nothing.
        if (g && (!g->Allegiance || g->Allegiance == regime))
            s += static_cast<int64_t>(g->StartingRegimeBasePoints) + g->GenPopInfluence;
    }
    // The whole expression on the right multiplies the sum, so the score grows with each day since
    // the disruption began. A sum of 2, an original value of 8 and 4 days give 2 * (3 + 4) = 14.
    s *= std::llabs(static_cast<int64_t>(b->OriginalEconomicSig) - 5) + game->DayCount - b->DisruptionStartDate;
    // The cap applies before the two steps below, so a map feature or a place the regime disrupted
    // itself can still exceed 30.
    s = std::min<int64_t>(s, 30);
    if (!b->IsCityBuilding() && b->nationalMapIMF) {
        int64_t n = 0;
        for (const Building* f : game->MapFeatures)
            n += f && f->IsIndirectlyDisrupted ? 1 : 0;
        // A map feature gains at least 10. With three indirectly disrupted features and 6 days it
        // gains 18, so a capped score of 30 becomes 48, or 96 after the doubling.
        s += std::max<int64_t>(n * (static_cast<int64_t>(game->DayCount) - b->DisruptionStartDate), 10);
    }
    if (regime && b->DisruptingAlliance == regime)
        s *= 2;
    return s;
}

int32_t Tactic_Repair::ChooseAITarget()
{
    AIController* ai = my_GameData ? my_GameData->RegimeAI : nullptr;
    Character* source = ai ? ai->taskedCharacter : nullptr;
    if (!ai || !source)
        return 0;
    // As with confiscation, the target is set on the AI's current tactic where there is one, and
    // its SetTargetBuilding then works out price and duration.
    Tactic* current = ai->currentTactic ? ai->currentTactic : this;
    Building* picked = ChoosePlace(my_GameData, ai, *current, source, [this](Building* b) { return ScorePlace(b); });
    if (!picked) {
        ai->currentTactic = nullptr;
        return 0;
    }
    current->SetTargetBuilding(picked);
    return 1;
}

int32_t Tactic_Repair::GetAIDesirability()
{
    AIController* ai = my_GameData ? my_GameData->RegimeAI : nullptr;
    Character* c = ai ? ai->taskedCharacter : nullptr;
    const PoliticalOrg* rg = ai ? ai->my_Regime : nullptr;
    // The regime's leader is never sent to do repairs.
    if (!c || !rg || c == rg->Leader)
        return 0;
    GameData* game = my_GameData;
    int64_t a = 0;
    // The best single place sets the base of the score, so many damaged places do not raise it
    // further. If none scores above 0, nothing else is weighed.
    for (Building* b : game->Buildings)
        a = std::max(a, ScorePlace(b));
    for (Building* b : game->MapFeatures)
        a = std::max(a, ScorePlace(b));
    if (a == 0)
        return 0;
    int64_t t = 0, s = 0;
    for (const Group* g : game->Groups) {
        if (!g)
            continue;
        if (g->Allegiance == rg)
            t += g->RegimeBase;
        s += g->StartingRegimeBasePoints;
    }
    // The collapse threshold is taken off both sums, so they measure the room left above collapse
    // now and at the start.
    t -= rg->CollapseThreshold;
    s -= rg->CollapseThreshold;
    // No room above the collapse: the term gives nothing.
    int64_t p = 0;
    if (s != 0)
        p = std::min<int64_t>(100, model::TruncToInt(100.0 - static_cast<double>(t) / static_cast<double>(s) * 100.0));
    // Construction is worth 30 points per level, far more than the other terms of the character.
    // Influence and each skill held lower the score.
    int64_t e = a + p / 10 + 30 * static_cast<int64_t>(Skill(c, "Construction")) - c->GenPopInfluence / 3 -
                static_cast<int64_t>(c->Skills.size());
    if (c->Category == 11 || c->Category == 14 || c->Category == 15 || c->Category == 18)
        e -= 20;
    if (c->Category == 3 || c->Category == 6 || c->Category == 8)
        e -= 20;
    if (c->LeaderOf)
        e -= 10;
    // The floor comes before the multiplication, so a negative score becomes 0 and is not enlarged
    // by the focus level.
    return Saturate(std::max<int64_t>(0, e) * ai->FocusLevel);
}
