// Fundraising, charity and community work; the regime AI's choice and aim
// of the last two.
#include "TacticsFunds.h"

#include <algorithm>

#include "AIController.h"
#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "TacticLinks.h"
#include "CommunicationRules.h"
#include "TacticsFamilyTerms.h"
#include "ZQArchive.h"
#include "platform/crt/CrtRand.h"

using family_terms::Skill;
using family_terms::SkillCount;
using family_terms::SkillRating;
using tactic_rules::Saturate;

namespace {

// Three tactics share one daily rhythm: while preparation days remain DailyExecute builds
// PrepBonus, and afterwards it rolls each day against GetDifficulty, where a higher figure is
// harder. A pass marks the success and hands out the gain at once, money for one's own side or
// goodwill for a group. OnFinish then settles enthusiasm by whether there was a success. For the
// two goodwill tactics the regime's AI first weighs desirability and cost and picks a target by
// weighted draw, and bEnthusHit carries the extra goodwill on to the choice of consequence.
constexpr int32_t kSocialPrograms = 26;
using family_terms::kKleptocrat;
constexpr float kFocusBonusFactor = 0.25f;

// Null without game data as well as without an AI, so a caller that gets an AI back may use
// my_GameData without testing it again.
AIController* RegimeAI(const Tactic& t) { return t.my_GameData ? t.my_GameData->RegimeAI : nullptr; }

PoliticalOrg* AIRegime(const Tactic& t)
{
    if (!t.my_GameData)
        return nullptr;
    // The AI's own regime comes first; the game's regime organisation stands in when there is no
    // AI or it has none set. The result can still be null, so callers test it.
    const AIController* ai = t.my_GameData->RegimeAI;
    return ai && ai->my_Regime ? ai->my_Regime : t.my_GameData->GetRegimeOrg();
}

using comm_rules::StatusQuo;

// The AI's liking of a goodwill tactic for its tasked character: +2 for each
// skill the character has, -1 for each it lacks, its category, the social
// programmes, and a leader who cares for opinion but not for a kleptocrat.
int64_t GoodwillTerms(const Tactic& t, const Character& c, std::initializer_list<const char*> skills)
{
    // All three of three skills give 6, category 17 gives 5, a status quo of 5 gives 0, and a
    // leader with civic duty 7 and opinion sensitivity 6 gives 3: 14 in all, or -6 under a
    // kleptocrat. The sum may be negative; the callers raise it to at least 1.
    int64_t a = 0;
    for (const char* skill : skills)
        a += c.GetSkillLevel(skill) ? 2 : -1;
    // Categories 1 and 17 are favoured; the -10 for others outweighs a full set of three skills,
    // which is worth 6.
    a += c.Category == 1 ? 2 : (c.Category == 17 ? 5 : -10);
    a += StatusQuo(t, kSocialPrograms) - 5;
    const PoliticalOrg* regime = AIRegime(t);
    if (const Character* leader = regime ? regime->Leader : nullptr) {
        // The two traits must add up to more than 10 before the leader speaks for the tactic;
        // without a leader this whole term is left out.
        a += -10 + static_cast<int64_t>(leader->CivicDuty) + leader->DomesticOpinionSensitivity;
        if (leader->LeadershipStyleIndex == kKleptocrat)
            a -= 20;
    }
    return a;
}

// A success by anyone but the regime draws the regime's attention.
void FocusRegime(const Tactic& t)
{
    // The test goes by the source's allegiance, not by my_Alliance. A source without allegiance
    // draws no attention, and when there is no regime at all, every allegiance counts as a
    // different one.
    const Character* source = t.my_SourceCharacter;
    if (t.my_GameData && source && source->Allegiance && source->Allegiance != AIRegime(t))
        t.my_GameData->AddRegimeFocusBonus(kFocusBonusFactor);
}

bool HeadlineOfGoodwill(const Tactic& t, int32_t& broadcastClass, bool& urgent)
{
    urgent = false;
    // Class 1 needs both a success and an alliance that is not the movement's; a failure, or the
    // movement's own work, gets class 0.
    broadcastClass = !tactic_links::IsMovementAlliance(t) && t.bSucceeded ? 1 : 0;
    return true;
}

// Four outcomes map to four indices: 0 and 1 for others with and without the extra goodwill, 2 and
// 3 for the regime likewise.
void GoodwillConsequence(Tactic& t, bool enthusHit)
{
    // The alliance is tested for null first because AIRegime can also be null, and two nulls would
    // otherwise compare equal and pass as the regime.
    const bool regime = t.my_Alliance && t.my_Alliance == AIRegime(t);
    if (regime)
        t.ChooseSuccessConsequence(enthusHit ? 2 : 3);
    else
        t.ChooseSuccessConsequence(enthusHit ? 0 : 1);
}

// Settings common to Charity and Community Work. Each constructor calls this after InitDefaults
// and then adds its own target type, costs and times, so a change here alters both tactics.
void SetGoodwillFlags(Tactic& t)
{
    t.MethodClass = 3;
    t.bAIUsable = true;
    t.bPlayerUsable = true;
    t.Visibility = 1;
    t.CommunicationRequirement = 1;
    t.ViolenceLevel = 0;
    t.DefaultNumDays = 7;
    t.MinimumFocus = 1;
    t.bExecDaysAdjustable = true;
    t.bPrepDaysAdjustable = false;
    t.bStopsInJail = true;
    t.bStopsUnderHouseArrest = true;
    t.bStopsWhenCleared = true;
    t.bEndsOnAllegianceChange = true;
    t.bDispersible = true;
}

}  // namespace

// ---------------------------------------------------------------- Fundraise

// 1 adds startday.
// 2 adds numrolls.
TACTIC_IMPLEMENT(Tactic_Fundraise, 2)

Tactic_Fundraise::Tactic_Fundraise()
{
    InitDefaults();
    DisplayName = "Fundraise";
    Description = "Ask characters and groups who have money to aid your cause. ";
    MethodClass = 3;
    TargetType = 2;
    bTargetsGroup = true;
    // The AI does not plan this tactic, which is why the class has no desirability, affordability
    // or target choice of its own.
    bAIUsable = false;
    bPlayerUsable = true;
    Visibility = 1;
    CommunicationRequirement = 1;
    Cost_Money = Allocated_Money = 0;
    Cost_Manpower = Allocated_Manpower = 2;
    ViolenceLevel = 0;
    PersuasionTime = 1;
    EnthusiasmCost = 1;
    MinimumFocus = 1;
    ExecDaysLimit = 5;
    bExecDaysAdjustable = true;
    bPrepDaysAdjustable = true;
    bStopsInJail = true;
    bStopsUnderHouseArrest = false;
    bStopsWhenCleared = false;
    bDispersible = true;
}

bool Tactic_Fundraise::StartVignette() { return true; }

// 2 numrolls
bool Tactic_Fundraise::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeInt(ar, &startday, "startday");
    // A version 1 archive holds startday but no numrolls, so the version test must stay for older
    // saves to be read in step.
    if (ZQInVersion(zqVersion, 2))
        SerializeInt(ar, &numrolls, "numrolls");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Fundraise::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    // A null target or one that is not a group fails the cast and is refused. A group with no
    // well-being is refused too, since its well-being is the very sum a success pays out.
    const auto* group = dynamic_cast<Group*>(target);
    if (!group || group->EconWellBeing <= 0)
        return false;
    if (group->Allegiance && group->Allegiance->IsGovernment)
        return false;
    // From exile only groups abroad can be asked.
    return !(source && source->Status == model::kStatusExile && group->IsDomestic);
}

void Tactic_Fundraise::OnStart() { startday = tactic_rules::Today(*this); }

bool Tactic_Fundraise::TestSuccess() { return RollSuccess(GetDifficulty()); }

// Preparation days only try for PrepBonus; each later day is a separate roll, so one run can
// collect several times from the same group.
void Tactic_Fundraise::DailyExecute()
{
    if (PrepDaysLeft != 0) {
        if (my_Group) {
            // The draw is 0 to 19, so training of 4 wins a bonus on 4 of the 20 values, and
            // training of 20 or more wins it every day. Each point won takes 5 off the difficulty.
            const int32_t draw = crt::rand() % 20;
            if (draw < my_Group->TrainingOppSupport)
                ++PrepBonus;
        }
        return;
    }
    // The roll is made before the alliance and target are checked. A pass without either, or with
    // a group whose well-being has fallen to 0, leaves the tactic's success unset.
    const bool passed = TestSuccess();
    if (passed && my_Alliance && TargetGroup && TargetGroup->EconWellBeing != 0) {
        SetSucceeded(true);
        // The gain is the group's well-being, added in 64 bits and then saturated so a large
        // treasury cannot wrap round. The group's well-being is not lowered here.
        my_Alliance->Resources_Money =
            Saturate(static_cast<int64_t>(my_Alliance->Resources_Money) + TargetGroup->EconWellBeing);
        ++numSuccesses;
    }
    // Counted on passes and failures alike, and after the roll, so the first execution day rolls
    // with 0 and the third with 2 added to its difficulty.
    numrolls = Saturate(static_cast<int64_t>(numrolls) + 1);
}

void Tactic_Fundraise::OnFinish()
{
    // One success on any day is enough for the gain of 2; the days that failed are not held
    // against the source.
    const int32_t d = bSucceeded ? 2 : -2;
    if (my_SourceCharacter)
        my_SourceCharacter->IncEnthusiasm(d);
    if (my_Group)
        my_Group->IncEnthusiasm(d);
}

// Strangers start at 20. Two of the four listed skills make it 16, a PrepBonus of 1 makes 11, the
// Fundraising skill 1, and a target well-being of 4 gives -3. If the group was last asked 70 days
// ago, 10 is added back, for 7 before the remaining terms.
int32_t Tactic_Fundraise::GetDifficulty()
{
    const Character* source = my_SourceCharacter;
    const Group* target = TargetGroup;
    // Source and target must both be there for the easier 10. Two that both lack an allegiance
    // compare equal and also get it.
    int64_t d = source && target && source->Allegiance == target->Allegiance ? 10 : 20;
    d -= 2 * SkillCount(*this, {"Public Speaking", "Empathy", "Vision", "Charisma"});
    d -= 5 * static_cast<int64_t>(PrepBonus);
    if (my_Group)
        d -= my_Group->TrainingRegPolitical;
    if (Skill(*this, "Fundraising") == 1)
        d -= 10;
    if (target)
        d -= target->EconWellBeing;
    // Asking the same group again within twenty weeks is harder.
    const int64_t since = DaysSinceUsedOnGroup("Fundraise", TargetGroup);
    // Whole weeks count: asked today adds 20, 139 days ago adds 1, and from 140 days on nothing.
    // The max keeps a longer gap from turning into a bonus.
    d += std::max<int64_t>(0, 20 - since / 7);
    if (source) {
        // In this and the next terms 5 is the neutral value: enthusiasm of 8 takes 3 off,
        // enthusiasm of 2 adds 3.
        d += 5 - static_cast<int64_t>(source->Enthusiasm);
        if (source->MemberOf)
            d += 5 - static_cast<int64_t>(source->MemberOf->Enthusiasm);
    }
    if (my_Alliance)
        d += 5 - static_cast<int64_t>(my_Alliance->MessageEffectiveness);
    d += numrolls;
    if (my_Alliance && my_GameData) {
        // Every free character of the alliance makes the roll easier by one. The source is not
        // left out of the count.
        for (const Character* c : my_GameData->Characters) {
            if (c && c->Allegiance == my_Alliance && c->Status == model::kStatusFree)
                --d;
        }
    }
    return Saturate(d);
}

int32_t Tactic_Fundraise::GetTrainingFactor()
{
    const Group* g = my_Group;
    if (!g)
        return 0;
    // Two ratings are added and held to -1..1. Regular training of 6 with opposition support of 0
    // cancels to 0; both at 0 would give -2 and is raised to -1.
    int32_t r = g->TrainingRegPolitical == 0 ? -1 : (g->TrainingRegPolitical > 4 ? 1 : 0);
    if (g->TrainingOppSupport == 0)
        --r;
    else if (g->TrainingOppSupport > 4)
        ++r;
    return std::clamp(r, -1, 1);
}

// None of the five skills rates -1, one rates 1, and two or more rate 2; no count gives 0, which
// is left for a tactic without a source.
int32_t Tactic_Fundraise::GetSkillFactor()
{
    return SkillRating(*this, {"Public Speaking", "Vision", "Empathy", "Charisma", "Fundraising"});
}

bool Tactic_Fundraise::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 0;
    urgent = false;
    return true;
}

// ---------------------------------------------------------------- Charity

// 1 adds nothing of its own.
// 2 adds bEnthusHit.
TACTIC_IMPLEMENT(Tactic_Charity, 2)

Tactic_Charity::Tactic_Charity()
{
    InitDefaults();
    DisplayName = "Charity";
    Description = "default";
    SetGoodwillFlags(*this);
    TargetType = 2;
    bTargetsGroup = true;
    TotalDays = 1;
    DaysLeft = 2;
    Cost_Money = Allocated_Money = 15;
    Cost_Manpower = Allocated_Manpower = 5;
    PersuasionTime = 4;
    EnthusiasmCost = 1;
    AIPrepTime = 14;
}

// 2 bEnthusHit
bool Tactic_Charity::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &bEnthusHit, "bEnthusHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Charity::IsValidTarget(ZQSerializeBase* target, Character*)
{
    // Only groups with well-being of 4 or less qualify. GetAIDesirability counts the poor with the
    // same limit, so the two must change together.
    const auto* group = dynamic_cast<Group*>(target);
    return group && group->EconWellBeing < 5;
}

void Tactic_Charity::ComputeAllocation()
{
    // Ten days of preparation give 11 days in all and 10 + 15 = 25 money. The allocation is worked
    // out afresh from Cost_Money, which stays untouched, so repeated calls do not pile up.
    const int32_t p = PrepDaysLeft;
    Default_Exec = DaysLeft = Saturate(static_cast<int64_t>(p) + 1);
    Allocated_Money = Saturate(static_cast<int64_t>(p) + Cost_Money);
    Allocated_Manpower = Cost_Manpower;
}

// The days run one past the preparation, whatever the screen asks.
int32_t Tactic_Charity::ClampPrepDaysLimit(int32_t) { return Saturate(static_cast<int64_t>(PrepDaysLeft) + 1); }

bool Tactic_Charity::CanRegimeAfford()
{
    const AIController* ai = RegimeAI(*this);
    const PoliticalOrg* regime = AIRegime(*this);
    if (!ai || !regime)
        return false;
    // The need matches what ComputeAllocation asks for AIPrepTime days: 14 + 15 = 29 money and 5
    // manpower. Both must be left over after the AI's buffers, so with a buffer of 71 the regime
    // needs at least 100 money.
    return static_cast<int64_t>(regime->Resources_Money) - ai->moneyBuffer >=
               static_cast<int64_t>(AIPrepTime) + Cost_Money &&
           static_cast<int64_t>(regime->Resources_Manpower) - ai->manpowerBuffer >= Allocated_Manpower;
}

bool Tactic_Charity::TestSuccess() { return RollSuccess(GetDifficulty()); }

void Tactic_Charity::DailyExecute()
{
    if (PrepDaysLeft != 0) {
        // Every preparation day counts here, without the draw that Fundraise makes.
        ++PrepBonus;
        return;
    }
    if (!TestSuccess())
        return;
    SetSucceeded(true);
    // A second draw decides on lasting goodwill. A SuccessMargin of 10 wins on 20 of the 100
    // values, 50 or more wins each time, and 0 or less never does.
    const int32_t draw = crt::rand() % 100;
    Group* target = TargetGroup;
    if (static_cast<int64_t>(draw) >= 2 * static_cast<int64_t>(SuccessMargin) || !target)
        return;
    if (my_Alliance)
        target->IncSupportLevel(my_Alliance->Name, 3, 1, true);
    // Stays set for the rest of the tactic, so one lucky day is enough to steer
    // ChooseConsequenceTag at the end.
    bEnthusHit = true;
    target->IncEnthusiasm(1);
    if (!my_GameData)
        return;
    // The neighbourhoods where the group is present share the warmth, once
    // for every building it is present in.
    for (Neighborhood* place : my_GameData->Neighborhoods) {
        if (!place)
            continue;
        for (Building* b : my_GameData->Buildings) {
            // A building without a neighbourhood matches none of the places, since null places
            // were skipped above.
            if (!b || b->GetNeighborhood() != place)
                continue;
            for (const Group* present : b->PresentGroups) {
                if (present == target)
                    place->IncEnthusiasm(1);
            }
        }
    }
}

void Tactic_Charity::OnFinish()
{
    if (!bSucceeded) {
        if (Character* source = my_SourceCharacter) {
            // Only failure touches enthusiasm here; the rewards of a success were already given on
            // the day itself.
            source->IncEnthusiasm(-3);
            if (source->MemberOf)
                source->MemberOf->IncEnthusiasm(-3);
        }
        return;
    }
    FocusRegime(*this);
}

// Enthusiasm of 5 takes 20 to 15, a target well-being of 2 makes 14, and seven days of preparation
// make 7. All three skills bring it to 1, with the other terms at their neutral 5.
int32_t Tactic_Charity::GetDifficulty()
{
    const Character* source = my_SourceCharacter;
    // The group consulted is the one the source belongs to, not my_Group.
    const Group* g = source ? source->MemberOf : nullptr;
    const Group* target = TargetGroup;
    int64_t d = 20 - static_cast<int64_t>(source ? source->Enthusiasm : 0);
    if (g)
        d += 5 - static_cast<int64_t>(g->Enthusiasm);
    if (target)
        d += static_cast<int64_t>(target->EconWellBeing) - 3;
    // Social programmes already above 5 make charity harder, those below 5 easier; each
    // preparation day takes off one.
    d += static_cast<int64_t>(StatusQuo(*this, kSocialPrograms)) - PrepBonus - 5;
    if (g)
        d += static_cast<int64_t>(g->Fear) - 5;
    if (target)
        d += static_cast<int64_t>(target->Fear) - 5;
    d -= 2 * SkillCount(*this, {"Organization", "Vision", "Empathy"});
    if (my_Alliance)
        d += 5 - static_cast<int64_t>(my_Alliance->MessageEffectiveness);
    return Saturate(d);
}

int32_t Tactic_Charity::GetSkillFactor() { return SkillRating(*this, {"Organization", "Vision", "Empathy"}); }

int32_t Tactic_Charity::GetAIDesirability()
{
    const AIController* ai = RegimeAI(*this);
    const Character* c = ai ? ai->taskedCharacter : nullptr;
    if (!c || !my_GameData)
        return 0;
    int64_t a = static_cast<int64_t>(c->Enthusiasm) - 4;
    if (const Group* g = c->MemberOf)
        a += static_cast<int64_t>(g->Enthusiasm) - g->Fear;
    a += GoodwillTerms(*this, *c, {"Organization", "Vision", "Empathy"});
    int64_t poor = 0;
    for (const Group* g : my_GameData->Groups)
        poor += g && g->EconWellBeing < 5 ? 1 : 0;
    // The character's score is raised to 1 before the poor groups are added, so a bad score cannot
    // cancel them: -6 with three poor groups gives (1 + 3) / 2 = 2. With no poor group the halving
    // leaves 0.
    return Saturate((std::max<int64_t>(a, 1) + poor) / 2);
}

int32_t Tactic_Charity::ChooseAITarget()
{
    AIController* ai = RegimeAI(*this);
    if (!ai)
        return 0;
    const PoliticalOrg* regime = AIRegime(*this);
    // Support is looked up by name, so the game's stored regime name serves when no regime
    // organisation is found.
    const std::string regimeName = regime ? regime->Name : my_GameData->RegimeName;
    // Candidates from an earlier choice must go first, or their indices would be drawn along with
    // the new ones.
    ai->ClearCandidates();
    const std::vector<Group*>& groups = my_GameData->Groups;
    for (size_t i = 0; i < groups.size(); ++i) {
        Group* g = groups[i];
        if (!g || !IsValidTarget(g, ai->taskedCharacter))
            continue;
        // Influence 6, base 4, fear 3, manpower 2 and money 1, less well-being 3 and the fixed 5,
        // weigh 8. Doubling makes 16; a group with another allegiance drops to 8 / 3 = 2.
        int64_t w = static_cast<int64_t>(g->GenPopInfluence) + g->RegimeBase + g->Fear + g->Resources_Manpower +
                    g->Resources_Money - g->EconWellBeing - 5;
        // Groups that back the regime for more than its money are worth most.
        const int32_t x =
            model::TruncToInt(g->GetSupportLevel(regimeName) - g->GetSupportLevelOfType(regimeName, 3));
        if (x >= 0 && x <= 2)
            w *= 2;
        else if (g->Allegiance && g->Allegiance != regime)
            w /= 3;
        // Tested after the scaling, so a rival group's weight of 1 or 2, which the division turns
        // into 0, is dropped as well.
        if (w > 0)
            ai->AddWeightedCandidate(static_cast<int32_t>(i), Saturate(w));
    }
    if (ai->CandidateValues.empty()) {
        ai->currentTactic = nullptr;
        return 0;
    }
    const int32_t picked = ai->PickWeighted();
    // The pick is checked against the list before it is used as an index; one out of range gives
    // the plan up just as an empty list does.
    if (picked < 0 || static_cast<size_t>(picked) >= groups.size()) {
        ai->currentTactic = nullptr;
        return 0;
    }
    SetTargetGroup(groups[static_cast<size_t>(picked)]);
    return 1;
}

bool Tactic_Charity::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    return HeadlineOfGoodwill(*this, broadcastClass, urgent);
}

void Tactic_Charity::ChooseConsequenceTag() { GoodwillConsequence(*this, bEnthusHit); }

// ---------------------------------------------------------------- Community Work

// 1 adds nothing of its own.
// 2 adds bEnthusHit.
TACTIC_IMPLEMENT(Tactic_Community_Work, 2)

Tactic_Community_Work::Tactic_Community_Work()
{
    InitDefaults();
    DisplayName = "Community Work";
    Description = "default";
    SetGoodwillFlags(*this);
    TargetType = 5;
    bTargetsRegion = true;
    bTargetsNeighborhood = true;
    TotalDays = 1;
    DaysLeft = 1;
    Cost_Money = Allocated_Money = 5;
    Cost_Manpower = Allocated_Manpower = 10;
    PersuasionTime = 4;
    EnthusiasmCost = 2;
    AIPrepTime = 10;
}

// 2 bEnthusHit
bool Tactic_Community_Work::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &bEnthusHit, "bEnthusHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}

void Tactic_Community_Work::ComputeAllocation()
{
    const int32_t p = PrepDaysLeft;
    // This only shortens: 7 days with 3 of preparation become 4, while with 10 they stay 7.
    DaysLeft = static_cast<int32_t>(std::min<int64_t>(DaysLeft, static_cast<int64_t>(p) + 1));
    // Long preparation needs more hands; short work a fixed crew.
    Cost_Manpower = Allocated_Manpower = p >= 5 ? Saturate(static_cast<int64_t>(p) + 5) : 10;
    Allocated_Money = Cost_Money;
}

bool Tactic_Community_Work::CanRegimeAfford()
{
    const AIController* ai = RegimeAI(*this);
    const PoliticalOrg* regime = AIRegime(*this);
    if (!ai || !regime)
        return false;
    // Manpower is asked for as ComputeAllocation would set it for AIPrepTime days, 10 + 5 = 15;
    // money is the flat cost, since preparation does not raise it.
    return static_cast<int64_t>(regime->Resources_Money) - ai->moneyBuffer >= Cost_Money &&
           static_cast<int64_t>(regime->Resources_Manpower) - ai->manpowerBuffer >=
               static_cast<int64_t>(AIPrepTime) + 5;
}

bool Tactic_Community_Work::TestSuccess() { return RollSuccess(GetDifficulty()); }

void Tactic_Community_Work::DailyExecute()
{
    if (PrepDaysLeft != 0) {
        ++PrepBonus;
        return;
    }
    // The roll comes first, so it is made even without an alliance, but then the pass is not
    // recorded.
    if (!TestSuccess() || !my_Alliance)
        return;
    SetSucceeded(true);
    std::vector<Building*> places;
    // A neighbourhood takes precedence when both targets are set. With neither, the success stands
    // but no group gains from it.
    if (TargetNeighborhood)
        places = TargetNeighborhood->Buildings;
    else if (TargetRegion)
        places.assign(TargetRegion->MapFeatures.begin(), TargetRegion->MapFeatures.end());
    else
        return;
    const std::string& alliance = my_Alliance->Name;
    // The least friendly group present; the later one wins a tie.
    Group* g = nullptr;
    float lowest = 0.0f;
    for (const Building* b : places) {
        if (!b)
            continue;
        for (Group* present : b->PresentGroups) {
            if (!present)
                continue;
            const float level = present->GetSupportLevel(alliance);
            // The test for no group yet lets the first one in whatever its level; without it, a
            // level above the starting 0 could never be chosen. Levels 3, 1 and 1 end with the
            // second 1.
            if (!g || level <= lowest) {
                g = present;
                lowest = level;
            }
        }
    }
    // Each successful day gives this one point to the chosen group, before any draw. A group
    // present in several buildings still gets it once.
    if (g)
        g->IncEnthusiasm(1);
    // A SuccessMargin of 10 passes this gate on 20 of the 100 values, and the further draw below
    // then succeeds on 10 of 100.
    const int32_t draw = crt::rand() % 100;
    if (static_cast<int64_t>(draw) >= 2 * static_cast<int64_t>(SuccessMargin))
        return;
    // Drawn before the group is tested, so the number of random values used does not depend on
    // whether a group was found.
    const int32_t legitimacyDraw = crt::rand() % 100;
    if (legitimacyDraw < SuccessMargin && g)
        g->IncSupportLevel(alliance, 1, 1, true);
    if (g) {
        bEnthusHit = true;
        g->IncSupportLevel(alliance, 3, 1, true);
        // Comes on top of the point given above, so a day that passes the gate raises the group's
        // enthusiasm by 2.
        g->IncEnthusiasm(1);
    }
}

void Tactic_Community_Work::OnFinish()
{
    Character* source = my_SourceCharacter;
    // A failure is borne by the source and the group the source belongs to, while the reward of a
    // success goes to the source and my_Group.
    if (!bSucceeded) {
        if (source) {
            source->IncEnthusiasm(-3);
            if (source->MemberOf)
                source->MemberOf->IncEnthusiasm(-3);
        }
        return;
    }
    FocusRegime(*this);
    if (source)
        source->IncEnthusiasm(2);
    if (my_Group)
        my_Group->IncEnthusiasm(2);
}

// Enthusiasm of 6 takes 25 to 19, a neighbourhood well-being of 4 makes 20, and a PrepBonus of 5
// makes 15. Group fear of 3 with training of 4 makes 9, place fear of 2 makes 11, and two skills
// bring it to 7.
int32_t Tactic_Community_Work::GetDifficulty()
{
    const Character* source = my_SourceCharacter;
    const Group* g = my_Group;
    const Neighborhood* n = TargetNeighborhood;
    const Region* r = TargetRegion;
    int64_t d = 25 - static_cast<int64_t>(source ? source->Enthusiasm : 0);
    if (g)
        d += 5 - static_cast<int64_t>(g->Enthusiasm);
    if (n)
        d += static_cast<int64_t>(n->EconomicWellBeing) - 3;
    if (r)
        d += static_cast<int64_t>(r->EconomicWellBeing) - 3;
    d -= PrepBonus;
    if (g)
        d += static_cast<int64_t>(g->Fear) - g->TrainingOppSupport - 5;
    if (n)
        d += n->Fear;
    if (r)
        d += r->Fear;
    d -= 2 * SkillCount(*this, {"Street Smarts", "Empathy", "Organization", "Construction", "Charisma"});
    return Saturate(d);
}

int32_t Tactic_Community_Work::GetTrainingFactor()
{
    // Training of 0 rates -1, 1 to 4 rates 0 and more rates 1; having no group is neutral rather
    // than untrained.
    return my_Group ? family_terms::TrainingRating(my_Group->TrainingOppSupport) : 0;
}

int32_t Tactic_Community_Work::GetSkillFactor()
{
    return SkillRating(*this, {"Organization", "Empathy", "Construction", "Charisma", "Street Smarts"});
}

int32_t Tactic_Community_Work::GetAIDesirability()
{
    const AIController* ai = RegimeAI(*this);
    const Character* c = ai ? ai->taskedCharacter : nullptr;
    if (!c)
        return 0;
    int64_t a = static_cast<int64_t>(c->Enthusiasm) - 3;
    if (const Group* g = c->MemberOf)
        a += static_cast<int64_t>(g->Enthusiasm) - g->Fear + g->TrainingOppSupport;
    a += GoodwillTerms(*this, *c, {"Street Smarts", "Empathy", "Organization", "Construction", "Charisma"});
    // With a tasked character the result is never below 1, so a poor match stays distinct from the
    // 0 of having nobody to send.
    return Saturate(std::max<int64_t>(a, 1));
}

int32_t Tactic_Community_Work::ChooseAITarget()
{
    AIController* ai = RegimeAI(*this);
    if (!ai)
        return 0;
    ai->ClearCandidates();
    const std::vector<Neighborhood*>& places = my_GameData->Neighborhoods;
    for (size_t i = 0; i < places.size(); ++i) {
        const Neighborhood* n = places[i];
        if (!n)
            continue;
        // A count of presences, not of distinct groups: one group in two buildings counts twice.
        int64_t present = 0;
        for (const Building* b : n->Buildings)
            present += b ? static_cast<int64_t>(b->PresentGroups.size()) : 0;
        // Three presences with well-being 4 and fear 6 weigh 3 * 10 = 30, so busy, poor and
        // unafraid places lead. An empty place weighs 0 and is raised to 1, which keeps it in the
        // draw.
        const int64_t w = present * (20 - static_cast<int64_t>(n->EconomicWellBeing) - n->Fear);
        ai->AddWeightedCandidate(static_cast<int32_t>(i), Saturate(std::max<int64_t>(w, 1)));
    }
    if (ai->CandidateValues.empty()) {
        ai->currentTactic = nullptr;
        return 0;
    }
    const int32_t picked = ai->PickWeighted();
    if (picked < 0 || static_cast<size_t>(picked) >= places.size()) {
        ai->currentTactic = nullptr;
        return 0;
    }
    SetTargetNeighborhood(places[static_cast<size_t>(picked)]);
    return 1;
}

bool Tactic_Community_Work::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    return HeadlineOfGoodwill(*this, broadcastClass, urgent);
}

void Tactic_Community_Work::ChooseConsequenceTag() { GoodwillConsequence(*this, bEnthusHit); }
