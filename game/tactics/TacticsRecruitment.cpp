// Recruit Character (a character's legitimacy support won over several days;
// the regime may turn its captives) and Infiltrate (the alliance placed
// inside a group), with the regime AI's weighing of both.
#include <algorithm>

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
#include "TacticsPersuasion.h"
#include "ZQArchive.h"

using family_terms::SkillCount;
using family_terms::SkillRating;
using tactic_rules::Saturate;
using tactic_rules::Today;

namespace {

using family_terms::kPolicyProfileLimit;
using repression::kPolice;
constexpr int32_t kRecentRecruitDays = 7;  // the AI leaves a character alone this long

using family_terms::IsNamed;

using family_terms::Ideology;

// The regime by the AI's link, else the game's.
PoliticalOrg* RegimeOf(const AIController& ai, GameData& game)
{
    return ai.my_Regime ? ai.my_Regime : game.GetRegimeOrg();
}

}  // namespace

// ---------------------------------------------------------------- Recruit Character

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Recruit_Char, 1)

Tactic_Recruit_Char::Tactic_Recruit_Char()
{
    InitDefaults();
    DisplayName = "Recruit Character";
    Description =
        "Recruiting characters to your cause is extremely important, because real power exists "
        "for those who hold the heart of the masses.";
    DaysLeft = 5;
    Cost_Money = Allocated_Money = 1;
    Cost_Manpower = Allocated_Manpower = 1;
    Visibility = 1;
    CommunicationRequirement = 1;
    PersuasionTime = 1;
    ViolenceLevel = 0;
    MethodClass = 3;
    bTargetsCharacter = true;
    TargetType = model::kTargetCharacter;
    bAIUsable = true;
    bPlayerUsable = true;
    bStopsUnderHouseArrest = false;
    bStopsWhenCleared = false;
    bEndsOnJail = true;
    bEndsOnDeath = true;
    MinimumFocus = 1;
    SelectedOption = 0;
    ExecDaysLimit = 0;
}

bool Tactic_Recruit_Char::StartVignette() { return true; }

bool Tactic_Recruit_Char::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Recruit_Char::TestSuccess() { return RollSuccess(GetDifficulty()); }

// The same five skills appear in GetDifficulty and in GetAIDesirability. A change to one list
// should be carried to the others, or the AI will weigh skills that do not help it.
int32_t Tactic_Recruit_Char::GetSkillFactor()
{
    return SkillRating(*this, {"Public Speaking", "Vision", "Empathy", "Charisma", "Street Smarts"});
}

// Two routes lead to true. A target with Status below 4 qualifies when unaligned, even without a
// source, or when aligned differently from the source. Failing that, a source on the regime's side
// may take a missing character of another allegiance.
bool Tactic_Recruit_Char::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    const auto* t = dynamic_cast<Character*>(target);
    if (t && t->Status < 4) {
        if (!t->Allegiance)
            return true;
        if (!source)
            return false;
        if (t->Allegiance != source->Allegiance)
            return true;
    }
    if (!source || !t)
        return false;
    // The regime may also turn a captive of another allegiance.
    const PoliticalOrg* regime = repression::Regime(*this);
    return regime && source->Allegiance == regime && t->Status == model::kStatusMissing && t->Allegiance != regime;
}

// For a recruiter outside the regime, Will 5 and a skill count of 2 give 5 + 15 - 4 = 16. Regime
// support 3 and own support 4 make it 16 + 6 - 8 = 14, with ideology at zero. Enthusiasm 5 and the
// fixed 5 cancel out, and MessageEffectiveness 2 adds 3 for a total of 17, if the target is
// aligned and there is no use penalty.
int32_t Tactic_Recruit_Char::GetDifficulty()
{
    const Character* s = my_SourceCharacter;
    const Character* t = TargetCharacter;
    const PoliticalOrg* a = my_Alliance;
    const GameData* game = my_GameData;
    const std::string regimeName = game ? game->RegimeName : std::string();
    const bool regimeSide = repression::IsRegime(*this, a);
    int64_t d = (t ? static_cast<int64_t>(t->Will) : 0) + 15 -
                2 * static_cast<int64_t>(
                        SkillCount(*this, {"Vision", "Public Speaking", "Charisma", "Empathy", "Street Smarts"}));
    if (t && !regimeSide) {
        d += 2 * static_cast<int64_t>(t->GetHighestSupportLevel(regimeName)) + Ideology(*t, regimeName);
        if (a)
            d -= 2 * static_cast<int64_t>(t->GetHighestSupportLevel(a->Name)) + Ideology(*t, a->Name);
    } else if (t) {
        // The regime's own hold on the target now helps, and support for the target's present
        // alliance stands in the way.
        d -= 2 * static_cast<int64_t>(t->GetHighestSupportLevel(regimeName));
        if (t->Allegiance && t->Allegiance->Name != regimeName)
            d += 2 * static_cast<int64_t>(t->GetHighestSupportLevel(t->Allegiance->Name)) -
                 Ideology(*t, t->Allegiance->Name);
        d -= Ideology(*t, regimeName);
    }
    d += 2 * static_cast<int64_t>(UsePenaltyOnCharacter(DisplayName, 14, t));
    if (t && !t->Allegiance)
        d -= 10;
    d -= s ? s->Enthusiasm : 0;
    d += 5;
    // MessageEffectiveness 5 is neutral: 8 takes three points off and 2 adds three. The regime's
    // side is exempt, but pays 10 more below for a target without any public profile.
    if (!regimeSide && a)
        d += 5 - static_cast<int64_t>(a->MessageEffectiveness);
    if (t && t->PublicProfile == 0 && regimeSide)
        d += 10;
    return Saturate(d);
}

// The test stands last in the condition, so no roll is made on a day that cannot decide.
void Tactic_Recruit_Char::DailyExecute()
{
    // Only the last execution day decides.
    if (PrepDaysLeft > 0 || DaysLeft != 1 || !TestSuccess())
        return;
    // Success adds a point of legitimacy support and one of enthusiasm. The target's allegiance is
    // not changed here.
    SetSucceeded(true);
    Character* t = TargetCharacter;
    if (!t)
        return;
    if (my_Alliance)
        t->IncSupportLevel(my_Alliance->Name, model::kSupportLegitimacy, 1, t->Status != model::kStatusMissing);
    t->IncEnthusiasm(1);
}

void Tactic_Recruit_Char::OnFinish()
{
    // Only failure has a price at the end, and the recruiter pays it, not the target.
    if (!bSucceeded && my_SourceCharacter)
        my_SourceCharacter->IncEnthusiasm(-1);
}

bool Tactic_Recruit_Char::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    urgent = false;
    // A captive turned in secret makes no news.
    if (!tactic_links::IsMovementAlliance(*this) && TargetCharacter &&
        TargetCharacter->Status == model::kStatusMissing)
        return false;
    broadcastClass = 0;
    return true;
}

// The one measure of a recruit's worth, used by both AI methods below. 0 means the character may
// not be recruited, and a valid one scores at least 1, so callers can tell the two apart.
int32_t Tactic_Recruit_Char::RecruitScore(Character* c, Character* recruiter, const persuasion::RegimeUse& use)
{
    GameData* game = my_GameData;
    if (!c || !game || !IsValidTarget(c, recruiter))
        return 0;
    const std::string& regimeName = game->RegimeName;
    const PoliticalOrg* regime = game->GetRegimeOrg();
    const PoliticalOrg* own = c->Allegiance;
    // Profile 2 and influence 3 give 11. A non-leader with Will 4 adds 1, two skills add 2 and one
    // level of Vision adds 5, making 19. Being unaligned adds 5 and regime support 4 adds 4, for
    // 28 before the adjustments.
    int64_t a = static_cast<int64_t>(c->PublicProfile) + 3 * static_cast<int64_t>(c->GenPopInfluence);
    // Will is an asset in a group leader and an obstacle in anyone else: Will 8 adds 13 for the
    // one and takes off 3 for the other.
    a += c->LeaderOf ? static_cast<int64_t>(c->Will) + 5 : 5 - static_cast<int64_t>(c->Will);
    if (repression::IsAllianceLeader(c))
        a -= 5;
    if (a > 5)
        a += static_cast<int64_t>(c->Skills.size());
    a += 5 * (static_cast<int64_t>(c->GetSkillLevel("Vision")) + c->GetSkillLevel("Charisma"));
    if (own && own != regime)
        a -= 2 * static_cast<int64_t>(c->GetHighestSupportLevel(own->Name));
    else
        a += 5;
    a += Ideology(*c, regimeName);
    if (own)
        a -= Ideology(*c, own->Name);
    a += c->GetHighestSupportLevel(regimeName);
    // The factors below apply only to scores above 1, so doubling cannot deepen a negative score.
    if (a > 1) {
        const int64_t legit = c->GetSupportLevel(regimeName, model::kSupportLegitimacy);
        const int64_t movement = c->GetHighestSupportLevel(game->MovementName);
        // With movement support 3, legitimacy 2, Fear 6 and Enthusiasm 4, the gap of 1 is under 6
        // - 4 = 2 and the score doubles.
        if (movement - legit < static_cast<int64_t>(c->Fear) - c->Enthusiasm && c->Enthusiasm <= c->Fear)
            a *= 2;
        if (own && c->GetHighestSupportLevel(own->Name) == 10)
            a /= 2;
        // Setting 0 here is not a refusal, since the floor at the end lifts it back to 1.
        if (movement - legit > 1 && c->Fear == c->Enthusiasm)
            a = 0;
    }
    // Each day short of seven since the last attempt costs 2. An attempt two days ago takes off
    // 10, and after a week nothing is taken off.
    a -= 2 * std::max<int64_t>(0, kRecentRecruitDays - static_cast<int64_t>(use.DaysSince(c, Today(*this))));
    if (c->lockAllegiance)
        a /= 10;
    if (IsNamed(c->CurrentTactic, "Hide"))
        a -= 10;
    return Saturate(std::max<int64_t>(a, 1));
}

// Combines whether anyone is worth recruiting, the tasked character's skills and mood, and the
// best single score. The focus level multiplies the result.
int32_t Tactic_Recruit_Char::GetAIDesirability()
{
    GameData* game = my_GameData;
    AIController* ai = game ? game->RegimeAI : nullptr;
    Character* tasked = ai ? ai->taskedCharacter : nullptr;
    if (!tasked)
        return 15;
    const PoliticalOrg* regime = RegimeOf(*ai, *game);
    // One read of the regime's recruiting serves every character.
    const persuasion::RegimeUse use = persuasion::ReadRegimeUse(*game, regime, DisplayName);
    bool anyone = false;
    int64_t best = 0;
    for (Character* c : game->Characters) {
        const int64_t score = RecruitScore(c, tasked, use);
        // Above 1 and not above 0, because 1 is the floor that every valid target gets. A target
        // at the floor does not by itself make recruiting worthwhile.
        if (c && c->Allegiance != regime && score > 1)
            anyone = true;
        best = std::max(best, score);
    }
    // With someone to recruit and two of the five skills, 15 + 10 - 9 gives 16. A best score of 10
    // or more adds 10 and Enthusiasm 7 adds 2, so the sum is 28, or 56 at focus level 2. The
    // regime's leader would have the 16 halved first.
    int64_t a = anyone ? 15 : 0;
    for (const char* skill : {"Vision", "Public Speaking", "Charisma", "Empathy", "Street Smarts"})
        a += tasked->GetSkillLevel(skill) ? 5 : -3;
    if (regime && regime->Leader == tasked)
        a /= 2;
    a += std::min<int64_t>(best, 10);
    a += static_cast<int64_t>(tasked->Enthusiasm) - 5;
    if (a < 0)
        return 0;
    return Saturate(a * ai->FocusLevel);
}

// Uses RecruitScore as the weight, so the draw favours the same people who made the tactic
// attractive. With no tasked character, only unaligned targets can still score.
int32_t Tactic_Recruit_Char::ChooseAITarget()
{
    GameData* game = my_GameData;
    AIController* ai = game ? game->RegimeAI : nullptr;
    if (!ai)
        return 0;
    Character* tasked = ai->taskedCharacter;
    const persuasion::RegimeUse use = persuasion::ReadRegimeUse(*game, RegimeOf(*ai, *game), DisplayName);
    ai->ClearCandidates();
    const std::vector<Character*>& list = game->Characters;
    // The position in Characters is the candidate number, and the same list is used to resolve the
    // pick.
    for (size_t i = 0; i < list.size(); ++i) {
        // The score is 0 for anyone the recruiter may not recruit.
        const int32_t score = RecruitScore(list[i], tasked, use);
        if (score > 0)
            ai->AddWeightedCandidate(static_cast<int32_t>(i), score);
    }
    return family_terms::AimAtCharacterPick(*ai, *this, list);
}

// ---------------------------------------------------------------- Infiltrate

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Infiltrate, 1)

Tactic_Infiltrate::Tactic_Infiltrate()
{
    InitDefaults();
    DisplayName = "Infiltrate";
    Description = "Infiltrate a group.";
    TotalDays = DaysLeft = 1;
    Cost_Money = Allocated_Money = 4;
    Cost_Manpower = Allocated_Manpower = 1;
    Visibility = 1;
    CommunicationRequirement = 1;
    ViolenceLevel = 0;
    MethodClass = 3;
    bTargetsGroup = true;
    TargetType = model::kTargetGroup;
    bAIUsable = true;
    bPlayerUsable = true;
    bStopsUnderHouseArrest = false;
    bStopsWhenCleared = false;
    bEndsOnJail = true;
    bEndsOnDeath = true;
    ExecDaysLimit = 0;
}

bool Tactic_Infiltrate::StartVignette() { return true; }

bool Tactic_Infiltrate::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Infiltrate::TestSuccess() { return RollSuccess(GetDifficulty()); }
int32_t Tactic_Infiltrate::GetSkillFactor() { return SkillRating(*this, {"Intelligence", "Street Smarts"}); }

// Both main sides may infiltrate, but only through someone who is a member of a group; leading one
// is not enough.
bool Tactic_Infiltrate::IsValidSource(Character* source)
{
    return source && source->MemberOf &&
           (repression::IsRegime(*this, source->Allegiance) || repression::IsMovement(*this, source->Allegiance));
}

// An unaligned group qualifies, since its null allegiance differs from the source's. A group the
// source's alliance is already inside is refused, so the same work is not done twice.
bool Tactic_Infiltrate::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    const auto* g = dynamic_cast<Group*>(target);
    return g && source && source->Allegiance && g->Allegiance != source->Allegiance &&
           !g->IsInfiltratedBy(source->Allegiance->Name);
}

// A police member starts at 20, and a count of 1 for each skill brings that to 10. Group support
// of 2 for the alliance makes it 8. For the regime, group Fear 3 makes it 5, and a policy level of
// 4 adds 1, for 6.
int32_t Tactic_Infiltrate::GetDifficulty()
{
    const Character* s = my_SourceCharacter;
    const Group* member = s ? s->MemberOf : nullptr;
    const Group* g = TargetGroup;
    const PoliticalOrg* a = my_Alliance;
    int64_t d = member && member->Category == kPolice ? 20 : 25;
    d -= 5 * static_cast<int64_t>(SkillCount(*this, {"Street Smarts"})) +
         5 * static_cast<int64_t>(SkillCount(*this, {"Intelligence"}));
    if (member && member == g)
        d -= 10;
    if (g) {
        // The subtraction is done in float so that a fractional support level counts before the
        // result is cut to a whole number.
        if (a)
            d = model::TruncToInt(static_cast<float>(d) - g->GetSupportLevel(a->Name));
        // A frightened group is easier for the regime to enter and harder for anyone else.
        d += repression::IsRegime(*this, a) ? -static_cast<int64_t>(g->Fear) : g->Fear;
    }
    d += 5 - static_cast<int64_t>(repression::Policy(*this, kPolicyProfileLimit));
    return Saturate(d);
}

void Tactic_Infiltrate::DailyExecute()
{
    // Every day tests, preparation and execution alike.
    if (!TestSuccess())
        return;
    SetSucceeded(true);
    // The mark is kept under the alliance's name, which is also how IsValidTarget asks for it.
    if (TargetGroup && my_Alliance)
        TargetGroup->SetInfiltratedBy(my_Alliance->Name, true);
}

void Tactic_Infiltrate::OnFinish()
{
    if (!bSucceeded && my_SourceCharacter)
        my_SourceCharacter->IncEnthusiasm(-1);
}

// Only the movement's infiltration makes news. When false is returned, broadcastClass is left as
// the caller had it.
bool Tactic_Infiltrate::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    urgent = false;
    if (!tactic_links::IsMovementAlliance(*this))
        return false;
    broadcastClass = 0;
    return true;
}

// Gives 0 unless some group can be infiltrated by the tasked character, so the AI does not plan a
// tactic without a target. Otherwise it weighs his category, skills and position.
int32_t Tactic_Infiltrate::GetAIDesirability()
{
    GameData* game = my_GameData;
    AIController* ai = game ? game->RegimeAI : nullptr;
    Character* tasked = ai ? ai->taskedCharacter : nullptr;
    if (!tasked)
        return 0;
    const bool anyTarget = std::any_of(game->Groups.begin(), game->Groups.end(),
                                       [this, tasked](Group* g) { return g && IsValidTarget(g, tasked); });
    if (!anyTarget)
        return 0;
    const PoliticalOrg* regime = RegimeOf(*ai, *game);
    int64_t d = tasked->Category == kPolice ? 30 : 20;
    d += tasked->GetSkillLevel("Street Smarts") ? 5 : -2;
    d += tasked->GetSkillLevel("Intelligence") ? 5 : -2;
    // Membership comes before leadership. A character whose group stands outside the regime gets
    // 10 more here, and ChooseAITarget applies the same rule.
    const Group* own = tasked->MemberOf ? tasked->MemberOf : tasked->LeaderOf;
    if (own && own->Allegiance != regime)
        d += 10;
    d += 5 - static_cast<int64_t>(repression::Policy(*this, kPolicyProfileLimit));
    if (regime && regime->Leader == tasked)
        d /= 4;
    // The factor is twice the focus level less one: 1, 2 and 3 give 1, 3 and 5. A d of 40 at focus
    // level 2 becomes 120. The floor of 1 is applied before multiplying.
    return Saturate(std::max<int64_t>(d, 1) * (2 * static_cast<int64_t>(ai->FocusLevel) - 1));
}

// Weights each valid group by its support for the regime. Without a tasked character no group is
// valid, and the table stays empty.
int32_t Tactic_Infiltrate::ChooseAITarget()
{
    GameData* game = my_GameData;
    AIController* ai = game ? game->RegimeAI : nullptr;
    if (!ai)
        return 0;
    Character* tasked = ai->taskedCharacter;
    const PoliticalOrg* regime = RegimeOf(*ai, *game);
    const Group* own = tasked ? (tasked->MemberOf ? tasked->MemberOf : tasked->LeaderOf) : nullptr;
    // The same bonus goes to each candidate, so it evens out the odds: weights of 1 and 4 become
    // 11 and 14.
    const int64_t bonus = own && own->Allegiance != regime ? 10 : 0;
    ai->ClearCandidates();
    const std::vector<Group*>& list = game->Groups;
    for (size_t i = 0; i < list.size(); ++i) {
        Group* g = list[i];
        if (g && IsValidTarget(g, tasked))
            ai->AddWeightedCandidate(static_cast<int32_t>(i),
                                     Saturate(model::TruncToInt(g->GetSupportLevel(game->RegimeName)) + bonus));
    }
    // The target goes in through SetTargetGroup on the tactic handed to the callback.
    return family_terms::AimAtPick(*ai, *this, list, [](Tactic& t, Group* g) { t.SetTargetGroup(g); });
}
