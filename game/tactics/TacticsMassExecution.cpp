// The mass execution of a mass-arrested group and the public's judgement of
// it; the execution and its aftermath play at an execution place of a city.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "AIController.h"
#include "Character.h"
#include "platform/crt/CrtRand.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "RepressionRules.h"
#include "Scenario.h"
#include "TacticLinks.h"
#include "TacticRuleHelpers.h"
#include "TacticsFamilyTerms.h"
#include "TacticsPressure.h"
#include "ZQArchive.h"

using repression::Pref;
using tactic_rules::Saturate;

namespace {

constexpr int32_t kPolicyDueProcess = 18;
// The judgement in OnFinish tests for this exact sum, so a sum of -1 or 0 still costs the regime
// legitimacy.
constexpr int32_t kWhollyHostile = -2;

using family_terms::IsForce;

// Starts the scene at the first loaded city that has the marker, trying
// the markers in order; the city that took it, or null.
const CityData* StartAtMarker(const Tactic& t, model::SceneRequest& scene, const char* const (&markers)[2],
                              model::SceneHandle& handle)
{
    // Not checked here: the caller must already know that there is game data, as PlayVignette does
    // before it calls.
    const GameData* game = t.my_GameData;
    // Marker order outranks city order. The first marker is offered to every loaded city before
    // the second is tried at all, so a city early in the list that has only the second marker
    // loses to a later city that has the first.
    for (const char* marker : markers) {
        scene.marker = marker;
        for (const CityData* city : game->Cities) {
            if (city && tactic_links::StartSceneInCity(t, city, scene, handle))
                return city;
        }
    }
    return nullptr;
}

}  // namespace

// 1 is the only version; it adds bLegitHit.
TACTIC_IMPLEMENT(Tactic_Mass_Execution, 1)

Tactic_Mass_Execution::Tactic_Mass_Execution()
{
    InitDefaults();
    DisplayName = "Mass Execution";
    Description = "default";
    MethodClass = 1;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsGroup = true;
    TargetType = model::kTargetGroup;
    TotalDays = 1;
    DaysLeft = 1;
    Cost_Money = 5;
    Cost_Manpower = 5;
    Allocated_Money = 5;
    Allocated_Manpower = 5;
    Visibility = 2;
    CommunicationRequirement = 1;
    ViolenceLevel = 2;
    PersuasionTime = 1;
    EnthusiasmCost = 0;
    ExecDaysLimit = 0;
    bStopsInJail = true;
    bStopsUnderHouseArrest = true;
    bStopsWhenCleared = true;
    bEndsOnDeath = false;
    bEndsOnJail = false;
    bEndsOnAllegianceChange = true;
    bDispersible = false;
}

bool Tactic_Mass_Execution::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeBool(ar, &bLegitHit, "bLegitHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}

// Three conditions must hold together: the due process policy stands at 3 or lower, the source has
// an Empathy level of 0, and its side has at least one force group whose ViolenceUnwillingness is
// below 4. A source without an allegiance has no groups to draw on and is refused.
bool Tactic_Mass_Execution::IsValidSource(Character* source)
{
    if (!source || repression::Policy(*this, kPolicyDueProcess) > 3 || source->GetSkillLevel("Empathy") != 0)
        return false;
    if (!source->Allegiance)
        return false;
    const auto& groups = source->Allegiance->MemberGroups;
    return std::any_of(groups.begin(), groups.end(),
                       [](const Group* g) { return IsForce(g) && g->ViolenceUnwillingness < 4; });
}

bool Tactic_Mass_Execution::IsValidTarget(ZQSerializeBase* target, Character*)
{
    // The cast gives null both for a null target and for an object that is no Group, so
    // GetAIDesirability can hand over the entries of the group list unchecked.
    const auto* g = dynamic_cast<Group*>(target);
    return g && g->IsMassArrested && g->NumPeopleArrested > 0;
}

// No difficulty is rolled: the execution succeeds on the first call that finds no preparation days
// left.
void Tactic_Mass_Execution::DailyExecute()
{
    if (PrepDaysLeft == 0)
        SetSucceeded(true);
}

void Tactic_Mass_Execution::OnFinish()
{
    GameData* game = my_GameData;
    Group* target = TargetGroup;
    // Two of the arrested are taken off, with a floor of 0, so a group with one person left ends
    // at 0 and not at -1. This comes before the game data check and therefore happens without game
    // data too. IsMassArrested stays as it is; once the count is 0, IsValidTarget refuses the
    // group for another execution.
    if (target)
        target->NumPeopleArrested = std::max(0, target->NumPeopleArrested - 2);
    if (!game) {
        PlayVignette();
        return;
    }
    const Group* gp = game->GenPublic;
    // The public's tolerance is doubled before it is handed over; without a public group it counts
    // as 5, which gives 10.
    const bool sympathy = TargetWinsSympathy(2 * (gp ? gp->ViolenceTolerance : 5));
    const PoliticalOrg* regime = game->FindPoliticalOrg(game->RegimeName);
    // A named local, because targetCulture below is a reference and must stay valid for the rest
    // of the method when there is no target group.
    const std::vector<int32_t> none;
    const std::vector<int32_t>& targetCulture = target ? target->CulturalLabelIndices : none;
    const PoliticalOrg* targetSide = target ? target->Allegiance : nullptr;
    const std::string& regimeName = game->RegimeName;

    if (sympathy) {
        // Set only on this branch; ChooseConsequenceTag later reads it to tell sympathy from fear.
        bOutcomeVariant = true;
        // Everyone not wholly hostile to the group, and again everyone who
        // holds to due process.
        auto judge = [&](auto* who) {
            if (game->GetCulturalAttitudeSum(who->CulturalLabelIndices, targetCulture) != kWhollyHostile) {
                who->IncSupportLevel(regimeName, model::kSupportLegitimacy, -2, false);
                bLegitHit = true;
            }
            // Independent of the attitude test above, so both losses can fall on the same person:
            // an attitude sum of 0 and a preference of 4 cost 4 legitimacy in total, while a sum
            // of -2 and a preference of 3 cost nothing.
            if (Pref(who->PolicyPreferences, kPolicyDueProcess) > 3) {
                who->IncSupportLevel(regimeName, model::kSupportLegitimacy, -2, false);
                bLegitHit = true;
            }
        };
        for (Character* c : game->Characters)
            if (c && c->Allegiance != regime)
                judge(c);
        for (Group* g : game->Groups)
            if (g && g->Allegiance != regime)
                judge(g);
    } else {
        auto frighten = [&](auto* who) {
            who->IncFear(2);
            // Those on the victims' side end up with 4 fear instead of 2. The null check keeps
            // unaligned people from being matched with an unaligned target group.
            if (targetSide && who->Allegiance == targetSide)
                who->IncFear(2);
        };
        for (Character* c : game->Characters)
            if (c && c->Allegiance != regime)
                frighten(c);
        for (Group* g : game->Groups)
            if (g && g->Allegiance != regime)
                frighten(g);
        for (Neighborhood* n : game->Neighborhoods)
            if (n)
                n->IncFear(2);
        for (Region* r : game->Regions)
            if (r)
                r->IncFear(2);
    }

    // Drawn before the acting group is looked at, so the random sequence moves on by one whether
    // or not there is such a group. Each point of ViolenceUnwillingness adds 20 to the chance: at
    // 3, draws 0 to 59 turn the group against the regime, and from 5 upwards every draw does. This
    // loss does not set bLegitHit.
    const int32_t draw = crt::rand() % 100;
    Group* acting = pressure_rules::ActingGroup(*this);
    if (acting && draw < 20 * static_cast<int64_t>(acting->ViolenceUnwillingness))
        acting->IncSupportLevel(regimeName, model::kSupportLegitimacy, -2, false);
    PlayVignette();
}

void Tactic_Mass_Execution::PlayVignette()
{
    GameData* game = my_GameData;
    if (!game || !game->bVignettesEnabled)
        return;
    model::SceneRequest scene;
    scene.sceneClass = "CMassExecutionVignette";
    scene.tacticName = DisplayName;
    scene.succeeded = bSucceeded;
    scene.newsCrew = family_terms::HasNewsCrew(game);
    scene.place = model::SceneRequest::Place::Marker;
    // The draw settles only which execution point is preferred; the other one remains as the
    // fallback.
    const int32_t bit = crt::rand() % 2;
    static constexpr const char* kSecondFirst[2] = {"EXECUTIONPOINT02", "EXECUTIONPOINT01"};
    static constexpr const char* kFirstFirst[2] = {"EXECUTIONPOINT01", "EXECUTIONPOINT02"};
    model::SceneHandle handle = 0;
    const CityData* city = StartAtMarker(*this, scene, bit == 0 ? kSecondFirst : kFirstFirst, handle);
    // Without a first scene there is no city or handle to attach the aftermath to, so both scenes
    // are dropped.
    if (!city)
        return;

    // The aftermath follows at the same place; it is never lethal.
    model::SceneRequest after = scene;
    // The copy keeps the tactic name, the outcome and the news crew of the first scene. Its place
    // is tied to that scene's handle, so it must be made after StartAtMarker has filled the
    // handle.
    after.sceneClass = "CMassExecutionAftermathVignette";
    after.place = model::SceneRequest::Place::SameAs;
    after.sameAs = handle;
    after.lethalResponse = false;
    pressure_rules::SetOutcomeSceneText(*this, after);
    model::SceneHandle second = 0;
    tactic_links::StartSceneInCity(*this, city, after, second);
}

int32_t Tactic_Mass_Execution::GetAIDesirability()
{
    GameData* game = my_GameData;
    AIController* ai = repression::AI(*this);
    if (!game || !ai)
        return 0;
    const bool anyTarget = std::any_of(game->Groups.begin(), game->Groups.end(),
                                       [&](Group* g) { return IsValidTarget(g, ai->taskedCharacter); });
    // The existence of a target is worth 5, however many there are; the leader's terms are added
    // on top and may be negative.
    int64_t c = anyTarget ? 5 : 0;
    const PoliticalOrg* regime = repression::Regime(*this);
    if (const Character* leader = regime ? regime->Leader : nullptr)
        c += 5 - 2 * static_cast<int64_t>(regime->DecisionMakingStyle) + leader->Will -
             leader->ViolenceUnwillingness - leader->ViolenceTolerance;
    // Repression is scaled by how far appeaseOrRepress lies below 10. With a target, style 1, Will
    // 6, unwillingness 2 and tolerance 1, c is 5 + 5 - 2 + 6 - 2 - 1 = 11; at appeaseOrRepress 2
    // that gives 8 * 11 / 10 = 8, the fraction being dropped. A negative result becomes 0.
    const int64_t d = (10 - static_cast<int64_t>(ai->appeaseOrRepress)) * c / 10;
    return d < 0 ? 0 : Saturate(GetMinimumFocus() * d);
}

bool Tactic_Mass_Execution::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 1;
    urgent = true;
    return true;
}

void Tactic_Mass_Execution::ChooseConsequenceTag()
{
    const bool sympathy = bOutcomeVariant;
    // Needs the flags that OnFinish sets. With sympathy, 0 means that at least one person or group
    // lowered the regime's legitimacy and 1 that nobody outside the regime did.
    ChooseSuccessConsequence(sympathy ? (bLegitHit ? 0 : 1) : (bLegitHit ? 2 : 3));
}
