// Meet With (a character argues its preferences to another), Fraternize (a
// group befriended and brought toward the alliance) and Harass Official (a
// group leader harasses a government character day after day).
#include "TacticsPersuasion.h"

#include <algorithm>
#include <cstdlib>

#include "AIController.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "PoliticalOrg.h"
#include "RepressionRules.h"
#include "TacticLinks.h"
#include "TacticRuleHelpers.h"
#include "TacticsFamilyTerms.h"
#include "ZQArchive.h"
#include "platform/crt/CrtRand.h"

using family_terms::SkillCount;
using family_terms::SkillRating;
using repression::Pref;
using tactic_rules::Saturate;
using tactic_rules::Today;

namespace {

constexpr int32_t kPolicyProtest = 8;       // tolerance of opposition: low means arrests
using family_terms::kPolicyCorruption;
using family_terms::kPolicyProfileLimit;
using family_terms::kIdeologue;
constexpr int32_t kFallbackPolicy = 6;      // the AI's argument when nothing else stands out

// Characters in these categories escape the five-point deduction in
// Tactic_Meet_With::GetAIDesirability.
bool IsStateCategory(int32_t category) { return category == 3 || category == 6 || category == 8; }

using tactic_rules::IsDeadOrMissing;

using family_terms::Ideology;

// A missing group rates 0, so callers can pass my_Group unchecked.
int32_t TrainingRatingOf(const Group* group)
{
    return group ? family_terms::TrainingRating(group->TrainingRegPolitical) : 0;
}

using family_terms::PolicyIncluded;

// Holds one byte per policy, nonzero meaning key. A policy outside the table is simply not key,
// which lets callers pass an index without checking it against the table's size.
bool IsKey(const std::vector<uint8_t>& keys, int32_t policy)
{
    return policy >= 0 && static_cast<size_t>(policy) < keys.size() && keys[static_cast<size_t>(policy)] != 0;
}

using family_terms::IsNamed;

}  // namespace

// ---------------------------------------------------------------- regime use

int32_t persuasion::RegimeUse::DaysSince(const Character* c, int32_t today) const
{
    // A use still in play outranks the history and counts as today, so a target about to be met is
    // not chosen again as if it were free.
    if (inPlay.count(c))
        return 0;
    auto it = lastFinished.find(c);
    if (it == lastFinished.end())
        return model::kNever;
    // Last finished on day 38 and asked on day 50, this gives 12.
    return Saturate(static_cast<int64_t>(today) - it->second);
}

// Gathers the regime's uses of one tactic on characters from two sources: those running or next in
// line, and those finished. Without a regime the result is empty, and DaysSince then answers
// kNever for every character.
persuasion::RegimeUse persuasion::ReadRegimeUse(GameData& game, const PoliticalOrg* regime, const std::string& name)
{
    RegimeUse use;
    if (!regime)
        return use;
    for (const Character* c : game.Characters) {
        if (!c || c->Allegiance != regime)
            continue;
        // Looks at the current tactic and the head of the queue only, not at later entries. Either
        // slot may be null, so IsNamed has to reject null before TargetCharacter is read.
        for (const Tactic* t : {c->CurrentTactic, c->TacticQueue.empty() ? nullptr : c->TacticQueue.front()}) {
            if (IsNamed(t, name) && t->TargetCharacter)
                use.inPlay.insert(t->TargetCharacter);
        }
    }
    use.lastFinished = Tactic::LatestUsesOnCharacters(game, regime, name);
    return use;
}

// ---------------------------------------------------------------- Meet With

// 1 adds nothing of its own.
// 2 adds m_bLegitLoss; files of version 1 read it as false.
TACTIC_IMPLEMENT(Tactic_Meet_With, 2)

Tactic_Meet_With::Tactic_Meet_With()
{
    // Has to run before the assignments below, which replace its values.
    InitDefaults();
    DisplayName = "Meet With";
    Description = "default";
    TotalDays = DaysLeft = 1;
    Cost_Money = Allocated_Money = 1;
    Cost_Manpower = Allocated_Manpower = 2;
    Visibility = 1;
    CommunicationRequirement = 1;
    PersuasionTime = 5;
    EnthusiasmCost = 0;
    ViolenceLevel = 0;
    MethodClass = 5;
    bTargetsCharacter = true;
    TargetType = model::kTargetCharacter;
    bAIUsable = true;
    bPlayerUsable = true;
    bStopsUnderHouseArrest = false;
    bStopsWhenCleared = true;
    bEndsOnJail = true;
    bEndsOnDeath = true;
    bChoosesTargetPolicy = true;
    ExecDaysLimit = 0;
}

bool Tactic_Meet_With::StartVignette() { return true; }

bool Tactic_Meet_With::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &m_bLegitLoss, "m_bLegitLoss");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Meet_With::TestSuccess() { return RollSuccess(GetDifficulty()); }
// Illegal under any policy, unlike Tactic_Confront, which becomes legal once tolerance reaches 8.
bool Tactic_Meet_With::IsIllegal() { return true; }
int32_t Tactic_Meet_With::GetTrainingFactor() { return TrainingRatingOf(my_Group); }
int32_t Tactic_Meet_With::GetSkillFactor() { return SkillRating(*this, {"Negotiation", "Vision", "Charisma"}); }

bool Tactic_Meet_With::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    // The cast gives null both for a null target and for an object that is not a character, so one
    // test rejects the two.
    auto* t = dynamic_cast<Character*>(target);
    if (!t || t == source || IsDeadOrMissing(t->Status))
        return false;
    // With no source there is no exile rule to apply, and the target's own status decides.
    if (!source)
        return true;
    // An exile meets foreigners and other exiles; one at home meets no exile.
    if (source->Status == model::kStatusExile)
        return t->Status == model::kStatusExile || !t->IsDomestic;
    return t->Status != model::kStatusExile;
}

// A target with a profile of 7 or more raises the meeting's visibility from the constructor's 1 to
// 2.
void Tactic_Meet_With::OnStart()
{
    if (TargetCharacter && TargetCharacter->PublicProfile > 6)
        Visibility = 2;
}

// Weighs the target's standing and mood against the source's standing, skills and groups. The
// target's block and the source's block are independent, so either may be missing. The sum is kept
// in 64 bits and clamped on return.
int32_t Tactic_Meet_With::GetDifficulty()
{
    const Character* s = my_SourceCharacter;
    const Character* t = TargetCharacter;
    const GameData* game = my_GameData;
    const PoliticalOrg* regime = repression::Regime(*this);
    const int64_t persuasion = s ? SkillCount(*this, {"Negotiation", "Charisma", "Vision"}) : 0;
    const int64_t sourceWeight = s ? static_cast<int64_t>(s->GenPopInfluence) + s->PublicProfile : 0;
    int64_t d = 0;
    if (t) {
        // The target's weight counts three times and the source's twice. A target with influence 4
        // and profile 5 gives 27; a source with influence 3 and profile 2 takes off 10, and a
        // persuasion of 2 takes off 4, leaving 13. The source's influence and persuasion are
        // subtracted again in the source's own block.
        d = 3 * (static_cast<int64_t>(t->GenPopInfluence) + t->PublicProfile) - 2 * sourceWeight - 2 * persuasion;
        // The source's own group adds the same kind of term below, so when both pointers name one
        // group its training and influence count twice.
        if (const Group* g = my_Group)
            d += 5 - static_cast<int64_t>(g->TrainingRegPolitical) - g->GenPopInfluence;
        const PoliticalOrg* own = s ? s->Allegiance : nullptr;
        const std::string regimeName = game ? game->RegimeName : std::string();
        const std::string movementName = game ? game->MovementName : std::string();
        // The order of these cases matters: a shared allegiance is tested first, so two regime
        // members use the plain ideology term and not the regime-against-movement one. In the
        // second case, ideology 8 for the regime and 2 for the movement adds 6 to the difficulty.
        if (own && t->Allegiance == own)
            d -= Ideology(*t, own->Name);
        else if (t->Allegiance && t->Allegiance == regime)
            d += static_cast<int64_t>(Ideology(*t, regimeName)) - Ideology(*t, movementName);
        else if (repression::IsMovement(*this, t->Allegiance))
            d += static_cast<int64_t>(Ideology(*t, movementName)) - Ideology(*t, regimeName);
        else if (own)
            d -= Ideology(*t, own->Name);
        if (regime && regime->Leader == t)
            d += 10;
        // Fear and will make the target harder to win over, enthusiasm easier.
        d += static_cast<int64_t>(t->Fear) - t->Enthusiasm + t->Will;
    }
    if (s) {
        d -= 2 * static_cast<int64_t>(s->GenPopInfluence);
        if (const Group* m = s->MemberOf)
            d += 5 - static_cast<int64_t>(m->TrainingRegPolitical) - m->GenPopInfluence;
        d -= s->Will;
        d -= 2 * persuasion;
    }
    // Only a target has a leader type to read.
    if (t && t->LeadershipStyleIndex == kIdeologue)
        d += 5;
    // The 30 matches the number of days over which ChooseAITarget marks down a character already
    // met.
    d += UsePenaltyOnCharacter(DisplayName, 30, t);
    return Saturate(d);
}

// A failed roll has no effect on the day itself; its price is settled in OnFinish if no day
// succeeded.
void Tactic_Meet_With::DailyExecute()
{
    if (PrepDaysLeft > 0) {
        PrepBonus = Saturate(static_cast<int64_t>(PrepBonus) + 1);
        return;
    }
    if (!TestSuccess())
        return;
    // Recorded before the null check, so a good roll counts as success in OnFinish even when one
    // of the two characters is missing.
    SetSucceeded(true);
    Character* t = TargetCharacter;
    Character* s = my_SourceCharacter;
    if (!t || !s)
        return;
    // The target is drawn toward the source's own preferences, not the alliance's; the alliance is
    // only passed along.
    t->MovePolicyTowardsAlliance(TargetPolicy, s->PolicyPreferences, s->GetPersuasionStrength(), true, my_Alliance);
    // The reward grows with the target's influence, and the source's group shares it in full.
    s->IncEnthusiasm(t->GenPopInfluence);
    if (s->MemberOf)
        s->MemberOf->IncEnthusiasm(t->GenPopInfluence);
}

// Does nothing after a success. A failure lowers enthusiasm, may expose the source to arrest, and
// may then leak to the public at the alliance's expense.
void Tactic_Meet_With::OnFinish()
{
    if (bSucceeded)
        return;
    Character* s = my_SourceCharacter;
    const Character* t = TargetCharacter;
    GameData* game = my_GameData;
    if (s) {
        s->IncEnthusiasm(-2);
        if (s->MemberOf)
            s->MemberOf->IncEnthusiasm(-2);
        // The risk exists only while tolerance of opposition is below 4, and not for a source who
        // serves the regime.
        if (repression::Policy(*this, kPolicyProtest) < 4 && s->Allegiance != repression::Regime(*this))
            RiskArrest(s, 0);
    }
    // The failed meeting may become known.
    const int64_t chance = 2 * static_cast<int64_t>(repression::Policy(*this, kPolicyCorruption)) +
                           (t ? 2 * static_cast<int64_t>(t->PublicProfile) : 0);
    // The leak chance is twice the corruption policy plus twice the target's profile: 5 and 6 give
    // 22 percent. With no target only the policy part remains.
    const int32_t draw = crt::rand() % 100;
    if (draw >= chance)
        return;
    m_bLegitLoss = true;
    if (!game)
        return;
    // Integer division makes the loss zero for a profile below 4, while a profile of 9 costs 2.
    if (my_Alliance && game->GenPublic && t)
        game->GenPublic->IncSupportLevel(my_Alliance->Name, model::kSupportLegitimacy, -(t->PublicProfile / 4), true);
    // Applies only when the movement was caught talking to one of the regime's own people; the
    // null test on the allegiance keeps two missing organisations from matching.
    if (tactic_links::IsMovementAlliance(*this) && t && t->Allegiance && t->Allegiance == game->GetRegimeOrg())
        game->AddRegimeFocusBonus(1.0f);
}

// The return value decides whether there is a story at all, and broadcastClass its kind. A regime
// meeting with an outsider is class 1 whether or not it succeeded; for other alliances the class
// follows success.
bool Tactic_Meet_With::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    urgent = false;
    const PoliticalOrg* regime = repression::Regime(*this);
    // Testing my_Alliance for null first keeps a missing alliance from equalling a missing regime.
    if (my_Alliance && my_Alliance == regime) {
        broadcastClass = 1;
        // The regime's talks with its own people make no news.
        return !(TargetCharacter && TargetCharacter->Allegiance == regime);
    }
    broadcastClass = bSucceeded ? 1 : 0;
    return true;
}

// Scores how well the AI's tasked character suits a meeting. An influence of 4 outside the state
// categories gives -1; a group with training 6 and influence 7 brings it to 2; will 5 and skill
// levels totalling 3 bring it to 13; an appeasement of 6 makes 14. A focus level of 2 doubles that
// to 28.
int32_t Tactic_Meet_With::GetAIDesirability()
{
    AIController* ai = repression::AI(*this);
    const Character* c = ai ? ai->taskedCharacter : nullptr;
    if (!c)
        return 0;
    int64_t a = c->GenPopInfluence;
    if (!IsStateCategory(c->Category))
        a -= 5;
    if (const Group* m = c->MemberOf)
        a += static_cast<int64_t>(m->TrainingRegPolitical) + m->GenPopInfluence - 10;
    a += static_cast<int64_t>(c->Will) +
         2 * (static_cast<int64_t>(c->GetSkillLevel("Negotiation")) + c->GetSkillLevel("Charisma") +
              c->GetSkillLevel("Vision")) +
         ai->appeaseOrRepress - 5;
    // Cut off before the multiplication, so a poor candidate scores zero instead of growing more
    // negative with focus.
    if (a < 0)
        return 0;
    return Saturate(a * ai->FocusLevel);
}

// Picks the policy to argue. Each policy the tasked character and the regime roughly share is
// weighted by how far the target stands from the tasked character, and the result is drawn at
// random by weight.
void Tactic_Meet_With::ChooseAIOption()
{
    AIController* ai = repression::AI(*this);
    GameData* game = my_GameData;
    if (!ai || !game)
        return;
    // The target is read from, and the policy written to, the tactic the AI is planning rather
    // than directly to this object.
    Tactic* planned = repression::Planned(*ai, *this);
    const Character* tasked = ai->taskedCharacter;
    const Character* target = planned->TargetCharacter;
    const PoliticalOrg* regime = ai->my_Regime ? ai->my_Regime : game->GetRegimeOrg();
    const int64_t appease = ai->appeaseOrRepress;
    ai->ClearCandidates();
    // The three pointers are tested in the loop condition, so if one is missing no candidate is
    // added and the fallback policy is used.
    for (int32_t i = 0; tasked && target && regime && i < model::kNumPolicies; ++i) {
        if (!PolicyIncluded(*game, i))
            continue;
        const int64_t mine = Pref(tasked->PolicyPreferences, i);
        // Skips policies where the speaker is three or more points from the regime, since arguing
        // them would pull the target away from the regime's line.
        if (std::llabs(mine - Pref(regime->PolicyPreferences, i)) >= 3)
            continue;
        int64_t b = Pref(target->PolicyPreferences, i) - mine;
        // Appeasement matters only from 7 up: at 6 the factor is 2, the same as below it, and at 8
        // it is 4.
        if (IsKey(target->KeyPolicies, i))
            b *= appease >= 6 ? appease - 4 : 2;
        if (IsKey(regime->KeyPolicies, i) || IsKey(tasked->KeyPolicies, i))
            b *= 3;
        // The sign of the gap matters. With a target at 7, a speaker at 4 and a policy key to the
        // regime, the gap of 3 becomes 9 and weighs 18; the same gap the other way weighs 9. A
        // policy with no gap is not a candidate.
        if (b > 0)
            ai->AddWeightedCandidate(i, Saturate(2 * b));
        else if (b < 0)
            ai->AddWeightedCandidate(i, Saturate(-b));
    }
    planned->TargetPolicy = ai->CandidateValues.empty() ? kFallbackPolicy : ai->PickWeighted();
}

// Scores the eligible characters and lets the AI draw one by weight. Candidates are stored as
// positions in the character list, so that list must not change before the pick is resolved.
int32_t Tactic_Meet_With::ChooseAITarget()
{
    AIController* ai = repression::AI(*this);
    GameData* game = my_GameData;
    if (!ai || !game)
        return 0;
    const Character* tasked = ai->taskedCharacter;
    const PoliticalOrg* regime = ai->my_Regime ? ai->my_Regime : game->GetRegimeOrg();
    const int64_t appease = ai->appeaseOrRepress;
    const int32_t today = Today(*this);
    const persuasion::RegimeUse use = persuasion::ReadRegimeUse(*game, regime, DisplayName);
    // Named so that the reference below has something to bind to when nobody is tasked; it must
    // live as long as that reference.
    const std::vector<int32_t> none;
    const std::vector<int32_t>& taskedPrefs = tasked ? tasked->PolicyPreferences : none;
    ai->ClearCandidates();
    const std::vector<Character*>& list = game->Characters;
    for (size_t i = 0; i < list.size(); ++i) {
        const Character* c = list[i];
        if (!c || c == tasked || c->Status > 6)
            continue;
        // Favours characters who lean to the regime, are fearful or enthusiastic, and have little
        // will. Influence is best at 5: a value of 9 costs 8 points, and so does a value of 1.
        int64_t h = static_cast<int64_t>(Ideology(*c, game->RegimeName)) - Ideology(*c, game->MovementName) + c->Fear +
                    c->Enthusiasm - 2 * std::llabs(5 - static_cast<int64_t>(c->GenPopInfluence)) -
                    2 * static_cast<int64_t>(c->Will) + 15;
        if (c->LeaderOf)
            h += 5;
        if (repression::IsAllianceLeader(c))
            h += 5;
        // At an appeasement of 5 both branches add nothing. At 8 a movement character gains 6 and
        // the rest lose 3; at 2 the movement character loses 6 and the rest gain 3.
        if (repression::IsMovement(*this, c->Allegiance))
            h += 2 * appease - 10;
        else
            h += 5 - appease;
        h += 2 * (static_cast<int64_t>(c->GetSkillLevel("Charisma")) + c->GetSkillLevel("Vision"));
        const bool allied = regime && c->Allegiance == regime;
        // Disagreement on key policies attracts the regime to its own people, five points each,
        // but puts it off others, two points each.
        h += (allied ? 5 : -2) * static_cast<int64_t>(c->CountKeyPolicyDisagreements(taskedPrefs));
        // A meeting finished 12 days ago costs 18 points, one still in play the full 30, and one
        // 30 or more days old nothing.
        h -= std::max<int64_t>(0, 30 - static_cast<int64_t>(use.DaysSince(c, today)));
        if (IsNamed(c->CurrentTactic, "Hide"))
            h -= 10;
        // The floor of 1 keeps a character with a negative score in the draw, if barely.
        ai->AddWeightedCandidate(static_cast<int32_t>(i), Saturate(std::max<int64_t>(h, 1)));
    }
    return family_terms::AimAtCharacterPick(*ai, *this, list);
}

// ---------------------------------------------------------------- Fraternize

// 1 is the only version; it adds bPolicyHit.
TACTIC_IMPLEMENT(Tactic_Fraternize, 1)

Tactic_Fraternize::Tactic_Fraternize()
{
    InitDefaults();
    DisplayName = "Fraternize";
    Description = "default";
    TotalDays = DaysLeft = 1;
    Cost_Money = Allocated_Money = 10;
    Cost_Manpower = Allocated_Manpower = 3;
    Visibility = 1;
    CommunicationRequirement = 1;
    PersuasionTime = 1;
    EnthusiasmCost = 1;
    ViolenceLevel = 0;
    MethodClass = 3;
    bTargetsGroup = true;
    TargetType = model::kTargetGroup;
    bAIUsable = false;
    bPlayerUsable = true;
    bStopsUnderHouseArrest = false;
    bStopsWhenCleared = false;
    bChoosesTargetPolicy = true;
    // Unlike Meet With, which is given 0 here, this tactic sets an execution limit of 10.
    ExecDaysLimit = 10;
}

bool Tactic_Fraternize::StartVignette() { return true; }

bool Tactic_Fraternize::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeBool(ar, &bPolicyHit, "bPolicyHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Fraternize::TestSuccess() { return RollSuccess(GetDifficulty()); }
bool Tactic_Fraternize::IsValidSource(Character*) { return true; }
// Money depends on the preparation days alone; manpower keeps the value it already has.
void Tactic_Fraternize::ComputeAllocation() { Allocated_Money = PrepDaysLeft; }
int32_t Tactic_Fraternize::GetTrainingFactor() { return TrainingRatingOf(my_Group); }

int32_t Tactic_Fraternize::GetSkillFactor()
{
    return SkillRating(*this, {"Vision", "Empathy", "Intelligence", "Charisma", "Street Smarts", "Negotiation"});
}

// A group without an allegiance is open to any source, even an unaligned one; otherwise its
// allegiance must differ from the source's.
bool Tactic_Fraternize::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    const auto* g = dynamic_cast<Group*>(target);
    return g && source && (!g->Allegiance || g->Allegiance != source->Allegiance);
}

// Starts from the source's group training, adds the target group's attachment to the regime and
// its distance on the chosen policy, then subtracts the skills and mood of the befriending side.
int32_t Tactic_Fraternize::GetDifficulty()
{
    const Character* s = my_SourceCharacter;
    const Group* member = s ? s->MemberOf : nullptr;
    const Group* g = TargetGroup;
    const GameData* game = my_GameData;
    const std::string regimeName = game ? game->RegimeName : std::string();
    const std::string movementName = game ? game->MovementName : std::string();
    int64_t a = 10 - static_cast<int64_t>(member ? member->TrainingRegPolitical : 0);
    // Traced with training 3: 10 - 3 = 7; regime support 2.5 gives 9; a key policy makes 13; an
    // alliance at 8 against a group at 3 makes 18; regime ideology 1.5 gives 19; movement ideology
    // 2.5 gives 16. Merging the float steps would change such results.
    if (g) {
        // Each float addition is truncated on its own.
        int64_t r = model::TruncToInt(static_cast<float>(a) + g->GetSupportLevel(regimeName));
        if (g->IsPolicyKey(TargetPolicy))
            r += 4;
        if (my_Alliance)
            r += std::llabs(static_cast<int64_t>(Pref(my_Alliance->PolicyPreferences, TargetPolicy)) -
                            Pref(g->PolicyPreferences, TargetPolicy));
        r = model::TruncToInt(static_cast<float>(r) +
                              g->GetSupportLevelOfType(regimeName, model::kSupportIdeology));
        a = model::TruncToInt(static_cast<float>(r) -
                              g->GetSupportLevelOfType(movementName, model::kSupportIdeology));
    }
    // Continuing from 16 with a skill count of 2, source enthusiasm 6 and PrepBonus 1: 16 + 5 - 4
    // - 6 - 1 = 10.
    int64_t d = a + 5 -
                2 * static_cast<int64_t>(SkillCount(
                        *this, {"Negotiation", "Vision", "Empathy", "Intelligence", "Charisma", "Street Smarts"})) -
                (s ? s->Enthusiasm : 0) - PrepBonus;
    // Group enthusiasm, like message effectiveness below, is neutral at 5, helps above it and
    // hurts under it.
    if (member)
        d += 5 - static_cast<int64_t>(member->Enthusiasm);
    if (my_Alliance)
        d += 5 - static_cast<int64_t>(my_Alliance->MessageEffectiveness);
    if (my_Group && g && my_Group->Category == g->Category)
        d -= 5;
    return Saturate(d);
}

// Preparation days add to PrepBonus without a roll. Execution days then either cost the source and
// my_Group a point of enthusiasm, or calm the target group and move it toward the alliance.
void Tactic_Fraternize::DailyExecute()
{
    if (PrepDaysLeft > 0) {
        PrepBonus = Saturate(static_cast<int64_t>(PrepBonus) + 1);
        return;
    }
    Character* s = my_SourceCharacter;
    if (!TestSuccess()) {
        if (s)
            s->IncEnthusiasm(-1);
        if (my_Group)
            my_Group->IncEnthusiasm(-1);
        return;
    }
    SetSucceeded(true);
    Group* g = TargetGroup;
    if (!g)
        return;
    // Comes before the alliance check, so the group's fear drops on a good day even when there is
    // no alliance to gain from it.
    g->IncFear(-1);
    PoliticalOrg* a = my_Alliance;
    if (!a)
        return;
    // A group that already agrees only warms to the alliance.
    if (std::llabs(static_cast<int64_t>(Pref(a->PolicyPreferences, TargetPolicy)) -
                   Pref(g->PolicyPreferences, TargetPolicy)) <= 2) {
        g->IncSupportLevel(a->Name, model::kSupportLegitimacy, 1, false);
        return;
    }
    // Stays set once a day has argued the policy, and so selects consequence entry 1 at the end;
    // days that merely warmed the group leave entry 0.
    bPolicyHit = true;
    g->MovePolicyTowardsAlliance(TargetPolicy, a->PolicyPreferences, s ? s->GetPersuasionStrength() : 0, false, a);
}

bool Tactic_Fraternize::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 0;
    urgent = false;
    return true;
}

void Tactic_Fraternize::ChooseConsequenceTag() { ChooseSuccessConsequence(bPolicyHit ? 1 : 0); }

// ---------------------------------------------------------------- Harass Official

// 1 is the only version; it adds TimeBonus.
TACTIC_IMPLEMENT(Tactic_Confront, 1)

Tactic_Confront::Tactic_Confront()
{
    InitDefaults();
    DisplayName = "Harass Official";
    Description =
        "Character expresses displeasure with opposition either verbally, with gestures, or by "
        "physical presence.";
    Cost_Money = Allocated_Money = 0;
    Cost_Manpower = Allocated_Manpower = 1;
    Visibility = 2;
    CommunicationRequirement = 1;
    PersuasionTime = 1;
    ViolenceLevel = 1;
    MethodClass = 1;
    bTargetsCharacter = true;
    TargetType = model::kTargetCharacter;
    bAIUsable = false;
    bPlayerUsable = true;
    bStopsUnderHouseArrest = false;
    bStopsWhenCleared = false;
    bEndsOnJail = true;
    bEndsOnDeath = true;
    TimeBonus = 0;
}

bool Tactic_Confront::StartVignette() { return true; }

bool Tactic_Confront::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeInt(ar, &TimeBonus, "TimeBonus");
    ZQ_SERIALIZE_END(ar);
    return true;
}

// The same threshold of 8 governs the arrest risk in DailyExecute; change the two together.
bool Tactic_Confront::IsIllegal() { return repression::Policy(*this, kPolicyProtest) < 8; }
int32_t Tactic_Confront::GetSkillFactor() { return SkillRating(*this, {"Organization"}); }

bool Tactic_Confront::IsValidSource(Character* source)
{
    return source && source->MemberOf && source->MemberOf->Leader == source;
}

// Accepts only members of a government organisation whose status is below 4; the source plays no
// part in the choice.
bool Tactic_Confront::IsValidTarget(ZQSerializeBase* target, Character*)
{
    const auto* t = dynamic_cast<Character*>(target);
    return t && t->Allegiance && t->Allegiance->IsGovernment && t->Status < 4;
}

void Tactic_Confront::OnStart()
{
    if (SelectedOption == 1)
        Visibility = 2;
}

// Holds two separate formulas, one for preparation and one for execution; TestSuccess uses
// whichever fits the day.
int32_t Tactic_Confront::DayDifficulty()
{
    const Character* s = my_SourceCharacter;
    const Character* t = TargetCharacter;
    // A better-known target is easier to prepare against: profile 6 and a policy value of 3 give
    // 10 - 6 - 3 = 1.
    if (PrepDaysLeft > 0)
        return Saturate(10 - static_cast<int64_t>(t ? t->PublicProfile : 0) -
                        repression::Policy(*this, kPolicyProfileLimit));
    // Empathy adds difficulty, and so does TimeBonus, despite its name. Organization 1, Empathy 1,
    // TimeBonus 3 and PrepBonus 2 give 15 - 10 + 2 + 3 - 2 = 8.
    int64_t c = 15 - 10 * static_cast<int64_t>(SkillCount(*this, {"Organization"})) +
                2 * static_cast<int64_t>(SkillCount(*this, {"Empathy"})) + TimeBonus - PrepBonus;
    if (t) {
        // A profile of 5 is neutral here, and a higher one now makes the day harder. For an
        // alliance leader, a tolerance of 4 adds another 6.
        c += static_cast<int64_t>(t->PublicProfile) - 5;
        if (repression::IsAllianceLeader(t))
            c += 10 - static_cast<int64_t>(repression::Policy(*this, kPolicyProtest));
    }
    c += UsePenaltyOnCharacter(DisplayName, 14, t);
    c -= s ? s->Enthusiasm : 0;
    return Saturate(c);
}

bool Tactic_Confront::TestSuccess() { return RollSuccess(DayDifficulty()); }

// Preparation days must win their roll to gain a bonus. On execution days the roll decides only
// who gains heart and who loses it; the tactic carries on either way, harder and possibly at the
// risk of arrest.
void Tactic_Confront::DailyExecute()
{
    if (PrepDaysLeft > 0) {
        if (TestSuccess())
            PrepBonus = Saturate(static_cast<int64_t>(PrepBonus) + 1);
        return;
    }
    Character* s = my_SourceCharacter;
    if (TestSuccess()) {
        SetSucceeded(true);
        if (s)
            s->IncFear(-1);
        if (my_Group)
            my_Group->IncFear(-1);
        if (TargetCharacter)
            TargetCharacter->IncEnthusiasm(-1);
    }
    // Grows after each execution day, won or lost, and only after the roll, so the first one is
    // rolled without it.
    TimeBonus = Saturate(static_cast<int64_t>(TimeBonus) + 1);
    // Stands outside the success branch, so a good day carries the risk too. Sources acting for
    // the regime are exempt.
    if (s && my_Alliance != repression::Regime(*this) && repression::Policy(*this, kPolicyProtest) < 8)
        RiskArrest(s, 0);
}

// Costs enthusiasm only when no day succeeded; the loss is 1 rather than the 2 taken by a failed
// meeting.
void Tactic_Confront::OnFinish()
{
    if (bSucceeded)
        return;
    if (my_SourceCharacter)
        my_SourceCharacter->IncEnthusiasm(-1);
    if (my_Group)
        my_Group->IncEnthusiasm(-1);
}

bool Tactic_Confront::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = bSucceeded ? 1 : 0;
    urgent = false;
    return true;
}
