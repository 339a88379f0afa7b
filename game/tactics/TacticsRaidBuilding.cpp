// The raid: security forces search a building where opposition groups meet,
// seize their alliances' money or embolden them, on a single day.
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
#include "RepressionRules.h"
#include "TacticLinks.h"
#include "TacticRuleHelpers.h"
#include "TacticsFamilyTerms.h"
#include "TacticsPressure.h"
#include "ZQArchive.h"

using tactic_rules::Saturate;
using pressure_rules::ActingGroup;
using tactic_rules::Today;

namespace {

using family_terms::kPolicyPrivacy;
using family_terms::kKleptocrat;

using family_terms::IsForce;

// Adds three skill levels, with 0 for no character. GetDifficulty and GetAIDesirability both
// double the result, so one more level is worth two points in each.
int64_t RaidSkills(const Character* c)
{
    if (!c)
        return 0;
    return static_cast<int64_t>(c->GetSkillLevel("Street Smarts")) + c->GetSkillLevel("Finance Security") +
           c->GetSkillLevel("Interrogation");
}

// False when the regime has no leader. A true answer lowers the focus needed from 3 to 2 and
// doubles the AI's interest in a raid.
bool LeaderIsKleptocrat(const Tactic& t)
{
    const Character* leader = repression::RegimeLeader(t);
    return leader && leader->LeadershipStyleIndex == kKleptocrat;
}

}  // namespace

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Raid_Building, 1)

Tactic_Raid_Building::Tactic_Raid_Building()
{
    // The defaults go in first so that the settings below have the last word.
    InitDefaults();
    DisplayName = "Raid Building";
    Description = "default";
    MethodClass = 1;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsBuilding = true;
    TargetType = model::kTargetBuilding;
    TotalDays = 1;
    DaysLeft = 1;
    Cost_Money = 4;
    Cost_Manpower = 4;
    Allocated_Money = 4;
    Allocated_Manpower = 4;
    Visibility = 2;
    CommunicationRequirement = 1;
    ViolenceLevel = 1;
    PersuasionTime = 1;
    EnthusiasmCost = 1;
    ExecDaysLimit = 0;
    bStopsInJail = true;
    bStopsUnderHouseArrest = true;
    bStopsWhenCleared = true;
    bEndsOnDeath = false;
    bEndsOnJail = false;
    bEndsOnAllegianceChange = true;
    bDispersible = false;
}

bool Tactic_Raid_Building::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

// The difficulty is worked out afresh for each test, so the state on the day of the raid counts,
// not that at planning.
bool Tactic_Raid_Building::TestSuccess() { return RollSuccess(GetDifficulty()); }

// Leading a force group or belonging to one is enough.
bool Tactic_Raid_Building::IsValidSource(Character* source)
{
    return source && (IsForce(source->LeaderOf) || IsForce(source->MemberOf));
}

// A building qualifies when at least one group there does not share the regime's allegiance; while
// a regime exists, that includes unaligned groups. The source must also be a member of some group,
// because the last check reads it.
bool Tactic_Raid_Building::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    auto* b = dynamic_cast<Building*>(target);
    if (!b || !source || !source->MemberOf)
        return false;
    const PoliticalOrg* regime = repression::Regime(*this);
    const bool opponents = std::any_of(b->PresentGroups.begin(), b->PresentGroups.end(),
                                       [&](const Group* g) { return g && g->Allegiance != regime; });
    if (!opponents)
        return false;
    Group* g = source->MemberOf;
    // Military and police members may raid only where their own group is present. Sources from
    // groups of other categories have no such limit.
    if (g->Category == repression::kMilitary || g->Category == repression::kPolice)
        return g->IsPresentAt(b->Name);
    return true;
}

int32_t Tactic_Raid_Building::GetMinimumFocus() { return LeaderIsKleptocrat(*this) ? 2 : 3; }

// Stricter privacy policy and inflation raise the risk, and the source group's security lowers it
// twice over. Privacy 5, security 8 and inflation 3 give 30 + 5 - 16 + 3 = 22.
int32_t Tactic_Raid_Building::GetAIRisk(Character*)
{
    const AIController* ai = repression::AI(*this);
    const Character* tasked = ai ? ai->taskedCharacter : nullptr;
    const int64_t risk = 30 + static_cast<int64_t>(repression::Policy(*this, kPolicyPrivacy)) -
                         2 * static_cast<int64_t>(repression::SourceGroupSecurity(tasked)) +
                         (my_GameData ? my_GameData->Inflation : 0);
    return Saturate(risk);
}

// Tests once and closes the tactic on the same day whatever the result. Preparation days are not
// waited for but set to zero.
void Tactic_Raid_Building::DailyExecute()
{
    if (TestSuccess())
        SetSucceeded(true);
    PrepDaysLeft = 0;
    DaysLeft = 0;
    EndingDay = Today(*this);
}

// Training 5 gives attack 35 - 10 = 25, and an informer of the raiding side in the building makes
// it 20. With policy 3 and the best rival security at 6, d is 3 + 20 + 6 - 10 = 19. Skills of 4
// and Enthusiasm 5 then leave 19 - 8 - 5 + 5 = 11. Without a target building, the parts read from
// its groups stay at zero.
int32_t Tactic_Raid_Building::GetDifficulty()
{
    const Group* g = ActingGroup(*this);
    const PoliticalOrg* a = my_Alliance;
    int64_t attack = 35 - 2 * static_cast<int64_t>(g ? g->TrainingRegSecurity : 0);
    int64_t security = 0;
    bool actorInfiltrated = false;
    if (const Building* b = TargetBuilding) {
        if (a && std::any_of(b->PresentGroups.begin(), b->PresentGroups.end(),
                             [&](const Group* p) { return p && p->IsInfiltratedBy(a->Name); }))
            attack -= 5;
        for (const Group* p : b->PresentGroups) {
            const PoliticalOrg* other = p ? p->Allegiance : nullptr;
            if (!other)
                continue;
            // Only the best-secured rival alliance counts, so several weak ones together make the
            // raid no harder.
            if (other != a)
                security = std::max<int64_t>(security, other->CommSecurity);
            // A flag and not a sum: the penalty of 5 is applied once, however many alliances have
            // someone inside the acting group.
            if (g && g->IsInfiltratedBy(other->Name))
                actorInfiltrated = true;
        }
    }
    int64_t d = repression::Policy(*this, kPolicyPrivacy) + attack + security - 10;
    if (actorInfiltrated)
        d += 5;
    d = d - 2 * RaidSkills(my_SourceCharacter) - (g ? g->Enthusiasm : 0) + 5;
    return Saturate(d);
}

// Moves money on success, shifts fear either way and then asks for the scene.
void Tactic_Raid_Building::OnFinish()
{
    if (Building* b = TargetBuilding) {
        if (bSucceeded) {
            // The seizure may leave a losing alliance in debt.
            for (Group* g : b->PresentGroups) {
                if (!g)
                    continue;
                // The amount is twice the group's own money, but it is taken from the group's
                // alliance, not from the group. A group holding 30 moves 60. The 64-bit type keeps
                // the sums below from overflowing before Saturate narrows them.
                const int64_t seized = 2 * static_cast<int64_t>(g->Resources_Money);
                if (my_Alliance)
                    my_Alliance->Resources_Money = Saturate(my_Alliance->Resources_Money + seized);
                if (g->Allegiance)
                    g->Allegiance->Resources_Money = Saturate(g->Allegiance->Resources_Money - seized);
            }
        }
        // A failed raid emboldens the groups present by lowering their fear a point. The raider's
        // own side is not excluded if it is there.
        for (Group* g : b->PresentGroups)
            if (g)
                g->IncFear(bSucceeded ? 1 : -1);
    }
    PlayVignette();
}

// Builds a scene request from the finished raid, so bSucceeded must be settled before the call. It
// does nothing when vignettes are off, no building is set or the building is not a city building.
void Tactic_Raid_Building::PlayVignette()
{
    GameData* game = my_GameData;
    Building* b = TargetBuilding;
    if (!game || !game->bVignettesEnabled || !b || !b->IsCityBuilding())
        return;
    model::SceneRequest scene;
    scene.sceneClass = "CRaidBuildingVignette";
    scene.tacticName = DisplayName;
    scene.succeeded = bSucceeded;
    const Group* g = ActingGroup(*this);
    scene.soldiers = g && g->Category == repression::kMilitary;
    scene.newsCrew = family_terms::HasNewsCrew(game);
    scene.place = model::SceneRequest::Place::Building;
    scene.buildingName = b->Name;
    scene.label3D = b->Label3D;
    // The city runs the raid on its own from here.
    model::SceneHandle handle = 0;
    tactic_links::StartScene(*this, b, scene, handle);
}

// Weighs how many opponents can be found, the movement's money, and the raiders' training and
// skills against the privacy policy. The regime's leaning then scales the result.
int32_t Tactic_Raid_Building::GetAIDesirability()
{
    GameData* game = my_GameData;
    AIController* ai = repression::AI(*this);
    if (!game || !ai)
        return 0;
    const Character* t = ai->taskedCharacter;
    const Group* own = t ? t->MemberOf : nullptr;
    const PoliticalOrg* regime = repression::Regime(*this);
    // Counts presences, not distinct groups: one opposition group found in two places adds 2.
    int64_t n = 0;
    auto count = [&](const Building* b) {
        if (!b)
            return;
        for (const Group* g : b->PresentGroups)
            if (g && g != own && g->Allegiance != regime)
                ++n;
    };
    for (const Building* b : game->Buildings)
        count(b);
    // Map features go through the same counter because they convert to Building.
    for (const NationalInteractiveMapFeature* f : game->MapFeatures)
        count(f);
    if (n == 0)
        return 0;
    const PoliticalOrg* movement = game->FindPoliticalOrg(game->MovementName);
    // One point for each 25 of the movement's money, but never under 10. Money of 200 gives 8 and
    // is raised to 10, while 500 gives 20.
    int64_t e = movement ? movement->Resources_Money / 25 : 0;
    if (e < 10)
        e = 10;
    e += n + 2 * static_cast<int64_t>(own ? own->TrainingRegSecurity : 0) + 2 * RaidSkills(t) -
         2 * static_cast<int64_t>(repression::Policy(*this, kPolicyPrivacy)) - 4;
    if (LeaderIsKleptocrat(*this))
        e *= 2;
    e = std::max<int64_t>(e, 1);
    // A lean of 4 keeps six tenths, so 20 becomes 12, and a lean of 10 leaves nothing. Multiplying
    // before dividing avoids losing the fraction early.
    return Saturate((10 - static_cast<int64_t>(ai->appeaseOrRepress)) * e / 10);
}

// Draws one building and one map feature, each from its own list, then chooses between the two by
// the lists' total weights. The target is set on the planned tactic, which is also the one asked
// whether a place is valid.
int32_t Tactic_Raid_Building::ChooseAITarget()
{
    GameData* game = my_GameData;
    AIController* ai = repression::AI(*this);
    if (!game || !ai)
        return 0;
    Tactic* planned = repression::Planned(*ai, *this);
    const PoliticalOrg* regime = repression::Regime(*this);
    // Weight of a place: what its groups bring their alliances each week.
    auto weigh = [&](Building* b) -> int64_t {
        if (!b || !planned->IsValidTarget(b, ai->taskedCharacter))
            return 0;
        int64_t w = 0;
        for (const Group* g : b->PresentGroups) {
            if (!g)
                continue;
            // A single regime group rules the whole place out, even when opponents there made it a
            // valid target.
            if (g->Allegiance == regime)
                return 0;
            w += g->Allegiance ? g->GetWeeklyContribution() : 1;
        }
        return w;
    };
    // Generic because the two lists hold different pointer types. Each call empties the AI's one
    // candidate table, so a list has to be weighed and drawn from before the next one starts.
    auto pick = [&](const auto& list, Building*& chosen) -> int64_t {
        ai->ClearCandidates();
        for (size_t i = 0; i < list.size(); ++i) {
            const int64_t w = weigh(list[i]);
            if (w > 0)
                ai->AddWeightedCandidate(static_cast<int32_t>(i), Saturate(w));
        }
        // Nothing to draw from: chosen stays null and the total of 0 tells the later choice so.
        if (ai->CandidateValues.empty())
            return 0;
        // Read before the draw, so it stands for the weight of the whole list.
        const int64_t total = ai->tableTotal;
        chosen = list.at(static_cast<size_t>(ai->PickWeighted()));
        return total;
    };
    Building* building = nullptr;
    Building* feature = nullptr;
    const int64_t buildingTotal = pick(game->Buildings, building);
    const int64_t featureTotal = pick(game->MapFeatures, feature);
    const int32_t which = pressure_rules::ChooseBetween(*ai, buildingTotal, featureTotal);
    // A negative answer means neither list offered a place. Otherwise 0 stands for the building
    // and other values for the feature.
    if (which < 0)
        return repression::GiveUp(*ai);
    planned->SetTargetBuilding(which == 0 ? building : feature);
    return 1;
}

// A raid makes news even when it fails; success only raises the class and the urgency.
bool Tactic_Raid_Building::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = bSucceeded ? 1 : 0;
    urgent = bSucceeded;
    return true;
}
