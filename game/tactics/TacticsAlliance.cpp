// Training, reorganisation and change of leader: the alliance's own tactics.
#include "TacticsAlliance.h"

#include <cstdlib>

#include "AIController.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "PoliticalOrg.h"
#include "TacticLinks.h"
#include "TacticsFamilyTerms.h"
#include "ZQArchive.h"
#include "platform/crt/CrtRand.h"

using family_terms::Skill;
using family_terms::SkillCount;
using family_terms::SkillRating;
using tactic_rules::Saturate;

namespace {

// The skills a successful training may teach, by draw.
const char* const kTaughtSkills[] = {"Writing", "Organization", "Public Speaking",
                                     "Training", "Fundraising", "Vision"};

// Unlike IsDeadOrMissing, this counts a jailed character too. The leadership change uses it to
// tell whether the old leader is still around.
bool IsGone(int32_t status)
{
    return status == model::kStatusJail || status == model::kStatusMissing || status == model::kStatusMissing2 ||
           status == model::kStatusDead;
}

}  // namespace

// ---------------------------------------------------------------- Train

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Train, 1)

Tactic_Train::Tactic_Train()
{
    InitDefaults();
    DisplayName = "Train";
    Description = "default";
    // Class 3 makes RollSuccess weigh the cultural attitudes between the two groups and, for the
    // regime, its policy term.
    MethodClass = 3;
    TargetType = 2;
    bTargetsGroup = true;
    bAIUsable = false;
    bPlayerUsable = true;
    TotalDays = 1;
    DaysLeft = 1;
    Visibility = 1;
    CommunicationRequirement = 1;
    Cost_Money = Allocated_Money = 5;
    Cost_Manpower = Allocated_Manpower = 2;
    ViolenceLevel = 0;
    PersuasionTime = 3;
    AIPrepTime = 2;
    bStopsInJail = true;
    bStopsUnderHouseArrest = true;
    bStopsWhenCleared = true;
    bEndsOnDeath = true;
    bEndsOnJail = true;
    bEndsOnTargetAllegianceChange = true;
    bEndsOnTargetGroupChange = true;
}

bool Tactic_Train::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

// Returns a pointer into the group, so the caller can either read the level or raise it in place.
// The selected option picks the field. It is null without a group or for an option outside 0 to 2,
// which callers must check.
int32_t* Tactic_Train::TrainingOf(Group* group) const
{
    if (!group)
        return nullptr;
    switch (SelectedOption) {
    case 0:
        return &group->TrainingOppDirect;
    case 1:
        return &group->TrainingOppSupport;
    case 2:
        return &group->TrainingRegPolitical;
    default:
        return nullptr;
    }
}

bool Tactic_Train::IsValidSource(Character* source) { return source && source->MemberOf; }

bool Tactic_Train::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    auto* group = dynamic_cast<Group*>(target);
    // The group must have an allegiance of its own; otherwise an unaligned group and an unaligned
    // source would match on null.
    return group && source && group->Allegiance && group->Allegiance == source->Allegiance;
}

bool Tactic_Train::TestSuccess() { return RollSuccess(GetDifficulty()); }

// Starts at 10 and lets the target's fear, the gap in training and the use penalty work against
// the source's skills and preparation. The result may be negative, as RollSuccess applies the
// floor of 0 after its own modifiers.
int32_t Tactic_Train::GetDifficulty()
{
    int64_t d = 10 - 10 * Skill(*this, "Training");
    // A fearful group is harder to teach and an eager one easier: fear 3 and enthusiasm 8 add 5.
    if (Group* target = TargetGroup)
        d += static_cast<int64_t>(target->Fear) - target->Enthusiasm + 10;
    d -= PrepBonus;
    d -= 2 * SkillCount(*this, {"Public Speaking", "Empathy", "Organization", "Charisma", "Writing", "Intelligence"});
    if (SelectedOption >= 0 && SelectedOption <= 2) {
        const int32_t* theirs = TrainingOf(TargetGroup);
        const int32_t* ours = TrainingOf(my_Group);
        // Teaching a group that is already better trained is harder: their level 6 against our 2
        // adds 4. A missing group counts as level 0.
        d += static_cast<int64_t>(theirs ? *theirs : 0) - (ours ? *ours : 0);
    }
    d += UsePenaltyOnGroup("Train", 30, TargetGroup);
    return Saturate(d);
}

void Tactic_Train::DailyExecute()
{
    // A preparation day makes no roll; it only raises PrepBonus, and each point later takes 1 off
    // the difficulty.
    if (PrepDaysLeft != 0) {
        ++PrepBonus;
        return;
    }
    // A failed day leaves numSuccesses and any earlier success alone, so one good day is enough
    // for the course to count as succeeded.
    if (!TestSuccess())
        return;
    SetSucceeded(true);
    // Long courses teach only in their last week.
    if (DaysLeft < 7 && TargetGroup) {
        if (int32_t* training = TrainingOf(TargetGroup))
            *training = Saturate(static_cast<int64_t>(*training) + 1);
        TargetGroup->IncEnthusiasm(1);
    }
    // Counted even on days too early to teach. OnFinish and ChooseConsequenceTag judge the whole
    // course by this number.
    ++numSuccesses;
}

void Tactic_Train::OnFinish()
{
    // Fewer than three successful days cost the source enthusiasm, even when the course succeeded.
    // This runs before the exit below, so a course with no success pays as well.
    if (numSuccesses < 3 && my_SourceCharacter)
        my_SourceCharacter->IncEnthusiasm(-1);
    if (numSuccesses == 0 || !TargetGroup || !my_GameData)
        return;
    Group* target = TargetGroup;
    const std::vector<Character*>& people = my_GameData->Characters;
    for (size_t i = 0; i < people.size(); ++i) {
        Character* c = people[i];
        // Both members and leaders of the trained group may learn, since a leader might be linked
        // only through LeaderOf.
        if (!c || (c->MemberOf != target && c->LeaderOf != target) || c->Status >= 5)
            continue;
        // Each person has a 10 in 100 chance of a lesson, and only then is one of the six skills
        // drawn. Someone who already has that skill gets nothing, as there is no second draw.
        const int32_t chance = crt::rand() % 100;
        if (chance >= 10)
            continue;
        const int32_t k = crt::rand() % 6;
        const char* skill = kTaughtSkills[k];
        if (c->HasSkill(skill))
            continue;
        c->Skills.emplace_back(skill);
        tactic_rules::PostMessage(*this, "NEWSKILL", model::kMsgTargetCharacter, c);
    }
}

int32_t Tactic_Train::GetTrainingFactor()
{
    // Rates the training of the source's own group, not the target's; an option without a training
    // field gives 0.
    const int32_t* training = TrainingOf(my_Group);
    return training ? family_terms::TrainingRating(*training) : 0;
}

int32_t Tactic_Train::GetSkillFactor()
{
    return SkillRating(*this, {"Training", "Public Speaking", "Empathy", "Organization", "Charisma", "Writing"});
}

int32_t Tactic_Train::GetAIDesirability() { return 0; }

void Tactic_Train::ChooseAIOption() {}

bool Tactic_Train::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 0;
    urgent = false;
    return true;
}

void Tactic_Train::ChooseConsequenceTag()
{
    // Four or more successful days select consequence 0, one to three select 1. A course that
    // never succeeded selects none.
    if (bSucceeded)
        ChooseSuccessConsequence(numSuccesses < 4 ? 1 : 0);
}

// ---------------------------------------------------------------- Reorganize Alliance

// 1 is the only version; it adds eCost.
TACTIC_IMPLEMENT(Tactic_Reorganize, 1)

Tactic_Reorganize::Tactic_Reorganize()
{
    InitDefaults();
    DisplayName = "Reorganize Alliance";
    Description = "default";
    MethodClass = 3;
    TargetType = 3;
    bTargetsAlliance = true;
    bAIUsable = true;
    bPlayerUsable = true;
    TotalDays = 1;
    DaysLeft = 1;
    Visibility = 1;
    CommunicationRequirement = 1;
    Cost_Money = Allocated_Money = 0;
    Cost_Manpower = Allocated_Manpower = 3;
    ViolenceLevel = 0;
    PersuasionTime = 14;
    EnthusiasmCost = 0;
    MinimumFocus = 4;
    ExecDaysLimit = 0;
    bStopsInJail = true;
    bStopsUnderHouseArrest = false;
    bStopsWhenCleared = false;
    bEndsOnDeath = true;
    bEndsOnJail = true;
    bEndsOnAllegianceChange = true;
}

bool Tactic_Reorganize::StartVignette() { return true; }

bool Tactic_Reorganize::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    // OnStart sets this value and OnFinish and ChooseConsequenceTag read it later, so a game saved
    // in between must carry it.
    SerializeInt(ar, &eCost, "eCost");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Reorganize::IsValidSource(Character* source)
{
    // Only the alliance's present leader may reorganise it.
    return source && source->Allegiance && source->Allegiance->Leader == source;
}

void Tactic_Reorganize::OnStart()
{
    // The signed distance from the old style to the chosen one: from style 4 to option 1 it is 3,
    // from 1 to 3 it is -2. It must be taken now, because OnFinish overwrites the old style.
    eCost = my_Alliance ? Saturate(static_cast<int64_t>(my_Alliance->DecisionMakingStyle) - SelectedOption) : 0;
}

bool Tactic_Reorganize::TestSuccess() { return RollSuccess(GetDifficulty()); }

void Tactic_Reorganize::DailyExecute()
{
    // There is no roll: a day of execution is enough to succeed.
    SetSucceeded(true);
    // The AI counts every reorganisation, its own or the movement's.
    if (my_Alliance && my_GameData && my_GameData->RegimeAI) {
        int32_t& count = my_GameData->RegimeAI->numberOfTimesRegimeHasReorganized;
        count = Saturate(static_cast<int64_t>(count) + 1);
    }
}

void Tactic_Reorganize::OnFinish()
{
    PoliticalOrg* alliance = my_Alliance;
    if (!alliance)
        return;
    alliance->DecisionMakingStyle = SelectedOption;
    // The size of the change counts, not its direction, so an eCost of -2 costs 2 enthusiasm.
    // Negating in 64 bits avoids overflow at the lowest int32_t value.
    const int32_t loss = eCost < 0 ? Saturate(-static_cast<int64_t>(eCost)) : eCost;
    // Groups and characters keep separate enthusiasm, so both are charged. The second loop goes by
    // allegiance and so also reaches characters who belong to no group.
    for (Group* g : alliance->MemberGroups) {
        if (g)
            g->IncEnthusiasm(-loss);
    }
    if (!my_GameData)
        return;
    for (Character* c : my_GameData->Characters) {
        if (c && c->Allegiance == alliance)
            c->IncEnthusiasm(-loss);
    }
}

bool Tactic_Reorganize::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    urgent = false;
    broadcastClass = 0;
    // Only a successful reorganisation outside the movement is urgent news; the movement's own
    // stays in class 0.
    if (!tactic_links::IsMovementAlliance(*this) && bSucceeded) {
        broadcastClass = 1;
        urgent = true;
    }
    return true;
}

int32_t Tactic_Reorganize::GetAIDesirability()
{
    const AIController* ai = my_GameData ? my_GameData->RegimeAI : nullptr;
    if (!ai)
        return 1;
    // Every past reorganisation takes 2 off the AI's interest: a leaning of 7 after two of them
    // gives 3. The floor of 1 keeps the tactic from dropping to zero or below.
    const int64_t a = static_cast<int64_t>(ai->appeaseOrRepress) - 2 * static_cast<int64_t>(ai->numberOfTimesRegimeHasReorganized);
    return Saturate(std::max<int64_t>(1, a));
}

void Tactic_Reorganize::ChooseAIOption()
{
    AIController* ai = my_GameData ? my_GameData->RegimeAI : nullptr;
    if (!ai)
        return;
    PoliticalOrg* regime = ai->my_Regime ? ai->my_Regime : my_GameData->GetRegimeOrg();
    const int32_t current = regime ? regime->DecisionMakingStyle : 0;
    ai->ClearCandidates();
    // Nearer styles weigh more, at 4 minus the distance, with 5 extra for the next style up. From
    // style 2 the weights are 2, 3, 8 and 2 for styles 0, 1, 3 and 4. A distance of 4 would weigh
    // nothing and is skipped.
    for (int32_t i = 0; i <= 4; ++i) {
        if (i == current)
            continue;
        const int64_t d = std::llabs(static_cast<int64_t>(i) - current);
        if (d >= 4)
            continue;
        // A step up the ladder weighs most.
        const int64_t w = 4 - d + (static_cast<int64_t>(i) == static_cast<int64_t>(current) + 1 ? 5 : 0);
        ai->AddWeightedCandidate(i, static_cast<int32_t>(w));
    }
    // The list is empty only if the current style lies far outside 0 to 4, such as 8; option 2 is
    // then the fallback.
    const int32_t option = ai->CandidateValues.empty() ? 2 : ai->PickWeighted();
    SetSelectedOption(option);
}

// A move to a lower style number selects consequence 0; a move up, or no change, selects 1.
void Tactic_Reorganize::ChooseConsequenceTag() { ChooseSuccessConsequence(eCost > 0 ? 0 : 1); }

// ---------------------------------------------------------------- Change Alliance Leader

// 1 adds nothing of its own.
// 2 adds m_OldLeader.
TACTIC_IMPLEMENT(Tactic_Change_A_Leader, 2)

Tactic_Change_A_Leader::Tactic_Change_A_Leader()
{
    InitDefaults();
    DisplayName = "Change Alliance Leader";
    Description = "default";
    MethodClass = 3;
    TargetType = 3;
    bTargetsAlliance = true;
    bAIUsable = false;
    bPlayerUsable = true;
    TotalDays = 1;
    DaysLeft = 1;
    Visibility = 2;
    CommunicationRequirement = 1;
    Cost_Money = Allocated_Money = 0;
    Cost_Manpower = Allocated_Manpower = 2;
    ViolenceLevel = 0;
    AIPrepTime = 2;
    ExecDaysLimit = 0;
    Prestige = 0;
    bStopsInJail = true;
    bStopsUnderHouseArrest = true;
    bStopsWhenCleared = false;
    bEndsOnDeath = true;
    bEndsOnJail = true;
}

bool Tactic_Change_A_Leader::StartVignette() { return true; }

// 2 m_OldLeader
bool Tactic_Change_A_Leader::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    // Saves of version 1 hold no such field. Reading it without this test would take the data that
    // follows for the reference.
    if (ZQInVersion(zqVersion, 2))
        tactic_links::SerializeRef(ar, &m_OldLeader, "m_OldLeader");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Change_A_Leader::IsValidSource(Character* c)
{
    // The challenger must lead its own group without already leading the alliance, and needs an
    // enthusiasm of at least 5.
    return c && c->IsDomestic && c->Allegiance && c->Allegiance->Leader != c && c->MemberOf &&
           c->MemberOf->Leader == c && c->Enthusiasm > 4;
}

bool Tactic_Change_A_Leader::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    // An alliance never qualifies: the tactic acts on the source's own.
    auto* c = dynamic_cast<Character*>(target);
    return c && source && c->Allegiance == source->Allegiance;
}

int32_t Tactic_Change_A_Leader::GetPersuasionDays(Character* character)
{
    // The base already includes the extra days for a missing character. A prominent challenger
    // needs longer: a base of 4 with profile 3 and influence 2 makes 9 days.
    const int32_t base = Tactic::GetPersuasionDays(character);
    if (!character)
        return base;
    return Saturate(static_cast<int64_t>(base) + character->PublicProfile + character->GenPopInfluence);
}

bool Tactic_Change_A_Leader::TestSuccess() { return RollSuccess(GetDifficulty()); }

int32_t Tactic_Change_A_Leader::GetDifficulty()
{
    // Sets the sitting leader's standing against the challenger's, each including the influence of
    // their group. With 18 against 12 the difficulty is 6 before skills. A missing leader adds
    // nothing, which favours the challenger.
    int64_t d = 0;
    if (const Character* l = my_Alliance ? my_Alliance->Leader : nullptr) {
        d += static_cast<int64_t>(l->PublicProfile) + l->Enthusiasm + l->Will + l->GenPopInfluence;
        if (l->MemberOf)
            d += l->MemberOf->GenPopInfluence;
    }
    if (const Character* s = my_SourceCharacter) {
        d -= static_cast<int64_t>(s->PublicProfile) + s->Enthusiasm + s->Will + s->GenPopInfluence;
        if (s->MemberOf)
            d -= s->MemberOf->GenPopInfluence;
    }
    d -= 4 * SkillCount(*this, {"Public Speaking", "Empathy", "Vision", "Charisma"});
    return Saturate(d);
}

void Tactic_Change_A_Leader::DailyExecute()
{
    if (PrepDaysLeft != 0) {
        ++PrepBonus;
        return;
    }
    if (!TestSuccess())
        return;
    SetSucceeded(true);
    PoliticalOrg* alliance = my_Alliance;
    Character* source = my_SourceCharacter;
    if (!alliance || !my_GameData)
        return;
    // The old leader and both groups are noted before anything changes, since the loops and
    // m_OldLeader need them after alliance->Leader is replaced.
    Character* oldLeader = alliance->Leader;
    Group* ours = source ? source->MemberOf : nullptr;
    Group* theirs = oldLeader ? oldLeader->MemberOf : nullptr;
    const std::vector<Character*>& people = my_GameData->Characters;
    for (size_t i = 0; i < people.size(); ++i) {
        Character* c = people[i];
        if (!c || c->Allegiance != alliance || !c->MemberOf)
            continue;
        // The challenger's group is tested first. If the old leader comes from that same group,
        // its members are rewarded and nobody is punished.
        if (c->MemberOf == ours) {
            c->IncEnthusiasm(4);
        } else if (theirs && c->MemberOf == theirs) {
            // Once for every alliance member of the old leader's group: the
            // losses add up.
            theirs->IncEnthusiasm(-10);
            // This reaches everyone in the group, whatever their allegiance. With three alliance
            // members there, the outer loop comes here three times and each person is charged 10
            // three times.
            for (Character* x : people) {
                if (x && x->MemberOf == theirs)
                    x->IncEnthusiasm(-10);
            }
        } else {
            c->IncEnthusiasm(1);
        }
    }
    // Runs after the character loop so that the old leader's group, if it is among the member
    // groups, ends at exactly 0 whatever was taken from it above.
    for (Group* g : alliance->MemberGroups) {
        if (!g)
            continue;
        if (g == ours)
            g->IncEnthusiasm(4);
        else if (g == theirs)
            g->Enthusiasm = 0;
        else
            g->IncEnthusiasm(1);
    }
    if (source) {
        source->PublicProfile = Saturate(static_cast<int64_t>(source->PublicProfile) + 1);
        alliance->Leader = source;
    }
    // Kept for ChooseConsequenceTag, which can no longer find the old leader through the alliance.
    m_OldLeader = oldLeader;
}

void Tactic_Change_A_Leader::OnFinish()
{
    // Success was already settled in DailyExecute; only a failed challenge is paid for here, by
    // the challenger's group and its members in the alliance.
    if (bSucceeded)
        return;
    Group* ours = my_SourceCharacter ? my_SourceCharacter->MemberOf : nullptr;
    if (!ours)
        return;
    if (my_GameData) {
        for (Character* c : my_GameData->Characters) {
            if (c && c->Allegiance == my_Alliance && c->MemberOf == ours)
                c->IncEnthusiasm(-4);
        }
    }
    ours->IncEnthusiasm(-4);
}

int32_t Tactic_Change_A_Leader::GetSkillFactor()
{
    return SkillRating(*this, {"Public Speaking", "Vision", "Empathy", "Charisma"});
}

bool Tactic_Change_A_Leader::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 0;
    urgent = false;
    return true;
}

void Tactic_Change_A_Leader::ChooseConsequenceTag()
{
    if (!bSucceeded)
        return;
    const Character* old = m_OldLeader;
    // Without an old leader, or with one who is jailed, missing or dead, consequence 2 applies.
    // This must come before the group comparison, which reads the old leader.
    if (!old || IsGone(old->Status)) {
        ChooseSuccessConsequence(2);
        return;
    }
    const Character* now = my_Alliance ? my_Alliance->Leader : nullptr;
    // Power staying within one group selects consequence 0, and a move to another group selects 1.
    // An old leader without a group counts as another group.
    const bool sameGroup = now && old->MemberOf && old->MemberOf == now->MemberOf;
    ChooseSuccessConsequence(sameGroup ? 0 : 1);
}
