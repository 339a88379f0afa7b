// The assault on insurgents: the regime's forces attack a national-map
// feature where armed opposition groups are based.
#include <algorithm>
#include <cstdint>

#include "AIController.h"
#include "Building.h"
#include "Character.h"
#include "platform/crt/CrtRand.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "RepressionRules.h"
#include "TacticRuleHelpers.h"
#include "TacticsPressure.h"
#include "ZQArchive.h"
#include "TacticsFamilyTerms.h"

using tactic_rules::Saturate;
using tactic_rules::Today;

namespace {

// Policy number looked up by GetAIDesirability, where its value is subtracted: a higher setting
// lowers the sum before scaling.
constexpr int32_t kPolicyMilitaryRestraint = 21;
// IsValidTarget refuses categories up to and including this one: 8 fails, 9 can pass.
constexpr int32_t kLastCityCategory = 8;

bool IsArmed(int32_t category) { return category == repression::kMilitary || category == repression::kParamilitary; }
bool IsInsurgent(const Group* g) { return g && IsArmed(g->Category); }

using family_terms::Skill;

// Each skill counts double, so a leader with 1 in all four gives 2 * 4 = 8. GetDifficulty adds
// this number and TargetScore subtracts it, so a strong leader makes the attack both harder and
// less attractive.
int64_t LeaderThreat(const Character* leader)
{
    return 2 * (static_cast<int64_t>(Skill(leader, "Intelligence")) + Skill(leader, "Street Smarts") +
                Skill(leader, "Weapons") + Skill(leader, "Crisis Management"));
}

// The cast on the first term makes the whole sum 64-bit, so it cannot overflow. Callers double the
// result: it lowers the difficulty of the attack and raises its desirability.
int64_t AttackSkills(const Character* c)
{
    return static_cast<int64_t>(Skill(c, "Intelligence")) + Skill(c, "Weapons") + Skill(c, "Crisis Management");
}

// Armed opposition fighters: characters of an armed category not on the
// regime's side, members of that group.
bool IsFighterOf(const Character* c, const Group* g, const PoliticalOrg* regime)
{
    // Membership alone ties a fighter to the group; where the character is at the moment is not
    // checked.
    return c && IsArmed(c->Category) && c->Allegiance != regime && c->MemberOf == g;
}

// Null when the game data or the building is absent, so callers can guard all their region changes
// with one test.
Region* RegionOf(const Tactic& t, const Building* b)
{
    return t.my_GameData && b ? t.my_GameData->FindRegion(b->Location) : nullptr;
}

}  // namespace

// 1 adds nothing of its own.
// 2 adds m_bLostPeople and m_bDestroyedBuilding.
TACTIC_IMPLEMENT(Tactic_Attack_Insurgents, 2)

Tactic_Attack_Insurgents::Tactic_Attack_Insurgents()
{
    // Must come first, because the assignments below replace some of the defaults it sets.
    InitDefaults();
    DisplayName = "Attack Insurgents";
    Description = "default";
    MethodClass = 1;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsBuilding = true;
    TargetType = model::kTargetBuilding;
    TotalDays = 1;
    DaysLeft = 1;
    Cost_Money = 5;
    Cost_Manpower = 20;
    Allocated_Money = 5;
    Allocated_Manpower = 20;
    Visibility = 2;
    CommunicationRequirement = 1;
    ViolenceLevel = 2;
    AIPrepTime = 14;
    ExecDaysLimit = 14;
    bStopsInJail = true;
    bStopsUnderHouseArrest = true;
    bStopsWhenCleared = true;
    bEndsOnDeath = false;
    bEndsOnJail = true;
    bEndsOnAllegianceChange = true;
    bDispersible = false;
    bEndsOnTargetGroupChange = true;
}

bool Tactic_Attack_Insurgents::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    // Both flags are set while the attack runs and read by ChooseConsequenceTag, so they have to
    // survive a save in between. Data from before version 2 leaves them as they were.
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &m_bLostPeople, "m_bLostPeople");
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &m_bDestroyedBuilding, "m_bDestroyedBuilding");
    ZQ_SERIALIZE_END(ar);
    return true;
}

void Tactic_Attack_Insurgents::OnStart() {}
// Serves preparation and assault alike; GetDifficulty tells the two apart by PrepDaysLeft.
bool Tactic_Attack_Insurgents::TestSuccess() { return RollSuccess(GetDifficulty()); }
bool Tactic_Attack_Insurgents::GetClassFlag() { return false; }
bool Tactic_Attack_Insurgents::StartVignette() { return true; }

bool Tactic_Attack_Insurgents::IsValidSource(Character* source) { return source && IsArmed(source->Category); }

bool Tactic_Attack_Insurgents::IsValidTarget(ZQSerializeBase* target, Character*)
{
    const auto* b = dynamic_cast<Building*>(target);
    if (!b || b->Category <= kLastCityCategory)
        return false;
    const PoliticalOrg* regime = repression::Regime(*this);
    // One armed group outside the regime is enough, even if groups loyal to the regime are there
    // too.
    return std::any_of(b->PresentGroups.begin(), b->PresentGroups.end(),
                       [&](const Group* g) { return IsInsurgent(g) && g->Allegiance != regime; });
}

void Tactic_Attack_Insurgents::DailyExecute()
{
    // A preparation day can only raise PrepBonus, and only on a successful roll. Each point takes
    // 2 off later difficulties, so three good days make the rolls 6 easier.
    if (PrepDaysLeft >= 1) {
        if (TestSuccess())
            PrepBonus = Saturate(static_cast<int64_t>(PrepBonus) + 1);
        return;
    }
    // A failed assault day changes nothing here; the price of failure is charged in OnFinish.
    if (!TestSuccess())
        return;
    SetSucceeded(true);
    DaysLeft = 0;
    PrepDaysLeft = 0;
    const int32_t today = Today(*this);
    EndingDay = today;
    GameData* game = my_GameData;
    Building* b = TargetBuilding;
    const PoliticalOrg* regime = repression::Regime(*this);
    if (b) {
        const int32_t draw = crt::rand() % 100;
        // The draw is 0 to 99, so resilience 3 gives 100 - 30 = 70 and the building falls on draws
        // 0 to 69, a chance of about 70%. At resilience 10 or more it cannot fall, at 0 it always
        // does.
        if (draw < 100 - 10 * static_cast<int64_t>(b->GetResilience())) {
            m_bDestroyedBuilding = true;
            b->Destroy(today, my_Alliance);
        }
        if (game) {
            for (Character* c : game->Characters) {
                // The test on MemberOf keeps characters without a group out of the search below,
                // which matches people to the building through their group.
                if (!c || !IsArmed(c->Category) || c->Allegiance == regime || !c->MemberOf)
                    continue;
                if (std::find(b->PresentGroups.begin(), b->PresentGroups.end(), c->MemberOf) != b->PresentGroups.end())
                    RiskArrest(c, 0);
            }
        }
        for (Group* g : b->PresentGroups) {
            if (!IsInsurgent(g) || g->Allegiance == regime)
                continue;
            // The remainder is 0 to 2, so each opposing armed group loses 1 to 3 manpower.
            const int32_t loss = 1 + crt::rand() % 3;
            g->Resources_Manpower = Saturate(static_cast<int64_t>(g->Resources_Manpower) - loss);
        }
    }
    if (Group* g = pressure_rules::ActingGroup(*this)) {
        const int32_t draw = crt::rand();
        // An odd draw, about half of them, costs the attackers one person even though they won.
        // The enthusiasm gain below comes either way.
        if (draw % 2 == 1) {
            m_bLostPeople = true;
            g->AddManpower(-1);
        }
        g->IncEnthusiasm(3);
    }
    if (Region* r = RegionOf(*this, b)) {
        r->IncFear(2);
        if (game)
            r->IncSupport(game->RegimeName, 2);
    }
}

void Tactic_Attack_Insurgents::OnFinish()
{
    // Only failure has consequences here; those of success were applied in DailyExecute.
    if (bSucceeded)
        return;
    if (Group* g = pressure_rules::ActingGroup(*this)) {
        const int32_t loss = 1 + crt::rand() % 3;
        g->Resources_Manpower = Saturate(static_cast<int64_t>(g->Resources_Manpower) - loss);
        g->IncEnthusiasm(-3);
    }
    Building* b = TargetBuilding;
    if (b) {
        for (Group* g : b->PresentGroups) {
            if (!IsInsurgent(g))
                continue;
            const int32_t draw = crt::rand();
            // Each armed group at the building draws for itself, so several can lose a person in
            // the same failed attack.
            if (draw % 2 == 1) {
                m_bLostPeople = true;
                g->AddManpower(-1);
            }
            g->IncEnthusiasm(3);
        }
    }
    // Mirrors the success case: fear and support for the regime fall by the same 2 they would have
    // risen.
    if (Region* r = RegionOf(*this, b)) {
        r->IncFear(-2);
        if (my_GameData)
            r->IncSupport(my_GameData->RegimeName, -2);
    }
}

int32_t Tactic_Attack_Insurgents::GetDifficulty()
{
    const Character* s = my_SourceCharacter;
    const Group* g = pressure_rules::ActingGroup(*this);
    int64_t d = 0;
    if (PrepDaysLeft >= 1) {
        // Preparation leans on the acting group's training. With training 6 and some Crisis
        // Management this is 20 - 6 - 2 = 12, before the terms shared by both phases below.
        d = 20 - static_cast<int64_t>(g ? g->TrainingOppSupport : 0);
        if (Skill(s, "Crisis Management") != 0)
            d -= 2;
    } else {
        // Attack skills adding up to 3 bring the base from 30 down to 24.
        d = 30 - 2 * AttackSkills(s);
        if (g)
            d += 10 - static_cast<int64_t>(g->Fear) - g->TrainingRegSecurity;
        const PoliticalOrg* regime = repression::Regime(*this);
        d += 5 - static_cast<int64_t>(regime ? regime->CommSecurity : 5);
    }
    const Building* b = TargetBuilding;
    int64_t best = 0;
    bool infiltrated = false;
    if (b) {
        for (const Group* p : b->PresentGroups) {
            if (!p)
                continue;
            // Only the best-trained group present counts, not the sum, and groups that are not
            // armed count too.
            best = std::max<int64_t>(best, p->TrainingRegSecurity);
            if (my_Alliance && p->IsInfiltratedBy(my_Alliance->Name))
                infiltrated = true;
            if (IsInsurgent(p) && p->Leader)
                d += LeaderThreat(p->Leader);
        }
    }
    d += best - 5;
    // Applied once, however many of the groups are infiltrated.
    if (infiltrated)
        d -= 5;
    d -= 2 * static_cast<int64_t>(PrepBonus);
    // Support is measured against 5: a region supporting the regime at 7 makes the attack 2
    // easier, one at 3 makes it 2 harder.
    if (const Region* r = RegionOf(*this, b))
        d = d - (my_GameData ? r->GetSupport(my_GameData->RegimeName) : 0) + 5;
    return Saturate(d);
}

// Rates a feature for the AI with much the same terms as GetDifficulty but opposite signs. A
// leader threat of 4, three fighters, best training 6 and support 7 give 20 - 4 + 6 - 1 + 2 = 23.
int32_t Tactic_Attack_Insurgents::TargetScore(Building* feature, Character* tasked)
{
    GameData* game = my_GameData;
    if (!game || !feature || !IsValidTarget(feature, tasked))
        return 0;
    const PoliticalOrg* regime = repression::Regime(*this);
    int64_t s = 20;
    int64_t best = 0;
    bool infiltrated = false;
    for (const Group* g : feature->PresentGroups) {
        if (!g)
            continue;
        best = std::max<int64_t>(best, g->TrainingRegSecurity);
        if (g->IsInfiltratedBy(game->RegimeName))
            infiltrated = true;
        if (IsInsurgent(g) && g->Leader)
            s -= LeaderThreat(g->Leader);
        // Walks all characters for every group present, and each fighter found makes the target
        // worth 2 more.
        for (const Character* c : game->Characters)
            if (IsFighterOf(c, g, regime))
                s += 2;
    }
    s += 5 - best;
    if (infiltrated)
        s += 5;
    if (const Region* r = game->FindRegion(feature->Location))
        s += static_cast<int64_t>(r->GetSupport(game->RegimeName)) - 5;
    // The floor of 0 is also the mark of an unusable target: both AI methods below treat 0 as
    // nothing to attack.
    return Saturate(std::max<int64_t>(0, s));
}

int32_t Tactic_Attack_Insurgents::GetAIDesirability()
{
    GameData* game = my_GameData;
    AIController* ai = repression::AI(*this);
    Character* t = ai ? ai->taskedCharacter : nullptr;
    // A tasked character implies an AI controller, which is why ai is used below without another
    // test.
    if (!game || !t)
        return 0;
    int64_t best = 0;
    for (NationalInteractiveMapFeature* f : game->MapFeatures)
        best = std::max<int64_t>(best, TargetScore(f, t));
    if (best == 0)
        return 0;
    const PoliticalOrg* regime = repression::Regime(*this);
    // Starts at 0, so the most influential armed group of the regime can only add to the
    // desirability.
    int64_t v = 0;
    if (regime) {
        for (const Group* g : regime->MemberGroups)
            if (IsInsurgent(g))
                v = std::max<int64_t>(v, g->GenPopInfluence);
    }
    int64_t d = best + 10 + 2 * AttackSkills(t) + (t->MemberOf ? t->MemberOf->TrainingOppSupport : 0) -
                repression::Policy(*this, kPolicyMilitaryRestraint) + 15 -
                (regime ? static_cast<int64_t>(regime->ViolenceUnwillingness) + regime->ViolenceTolerance : 0) + v;
    d = std::max<int64_t>(0, d);
    // The product is divided by 10 before the focus is applied, so the fraction is dropped first.
    // With appeaseOrRepress 3, d 45 and focus 2: 7 * 45 = 315, then 31, then 62. Dividing last
    // would give 63.
    return Saturate((10 - static_cast<int64_t>(ai->appeaseOrRepress)) * d / 10 * ai->FocusLevel);
}

int32_t Tactic_Attack_Insurgents::ChooseAITarget()
{
    GameData* game = my_GameData;
    AIController* ai = repression::AI(*this);
    if (!game || !ai)
        return 0;
    Tactic* planned = repression::Planned(*ai, *this);
    auto* attack = dynamic_cast<Tactic_Attack_Insurgents*>(planned);
    // Scores come from the planned tactic when it is an attack of this type, since TargetScore
    // reads that object's own state; otherwise this one stands in.
    if (!attack)
        attack = this;
    ai->ClearCandidates();
    for (size_t i = 0; i < game->MapFeatures.size(); ++i) {
        const int32_t score = attack->TargetScore(game->MapFeatures[i], ai->taskedCharacter);
        // The candidate is stored as its index in MapFeatures, so the same unchanged list has to
        // be given to AimAtPick below.
        if (score > 0)
            ai->AddWeightedCandidate(static_cast<int32_t>(i), score);
    }
    return family_terms::AimAtPick(*ai, *this, game->MapFeatures,
                                 [](Tactic& t, NationalInteractiveMapFeature* f) { t.SetTargetBuilding(f); });
}

bool Tactic_Attack_Insurgents::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 1;
    const PoliticalOrg* movement = my_GameData ? my_GameData->FindPoliticalOrg(my_GameData->MovementName) : nullptr;
    urgent = false;
    if (TargetBuilding && movement) {
        // Urgent as soon as one group at the building belongs to the movement.
        for (const Group* g : TargetBuilding->PresentGroups)
            urgent = urgent || (g && g->Allegiance == movement);
    }
    return true;
}

void Tactic_Attack_Insurgents::ChooseConsequenceTag()
{
    if (!bSucceeded) {
        ChooseFailureConsequence(m_bLostPeople ? 1 : 0);
        return;
    }
    // The two flags combine into 0 to 3: building destroyed and a person lost gives 1 + 2 = 3, a
    // loss alone gives 2. New consequences must keep this numbering.
    ChooseSuccessConsequence((m_bDestroyedBuilding ? 1 : 0) + (m_bLostPeople ? 2 : 0));
}
