// Lifting a house arrest and releasing a prisoner: the regime's way back
// from custody, chosen by the AI for the prisoner the regime fears least.
#include <algorithm>
#include <vector>

#include "RepressionRules.h"
#include "TacticsRepression.h"
#include "ZQArchive.h"

namespace {

// The prisoner the AI would free: the lowest score, the first on equal
// scores; null when nobody is a valid target.
struct Prisoner {
    Character* character = nullptr;
    int64_t score = 0;
    int32_t violent = 0;  // finished tactics that turned violent
};

// The pool of candidates depends on the tactic passed in: its own IsValidTarget admits characters
// under house arrest for the one tactic, and jailed or missing ones for the other.
Prisoner ChoosePrisoner(Tactic& t)
{
    using namespace repression;
    Prisoner best;
    GameData* game = t.my_GameData;
    if (!game)
        return best;
    AIController* ai = AI(t);
    Character* source = ai ? ai->taskedCharacter : nullptr;
    for (Character* c : game->Characters) {
        if (!c || !t.IsValidTarget(c, source))
            continue;
        const int64_t m = c->GetHighestSupportLevel(game->MovementName);
        const int64_t r = c->GetHighestSupportLevel(game->RegimeName);
        const int32_t n = CountTurnedViolent(c);
        // Support for the movement raises the score, while support for the regime and
        // unwillingness to use violence lower it. With movement 5, regime 2, unwillingness 5 and
        // no violent tactic the score is 1 * (15 - 5 - 6 + 11) = 15; one violent tactic doubles it
        // to 30, so that prisoner ranks behind.
        const int64_t score = (static_cast<int64_t>(n) + 1) * (3 * m - c->ViolenceUnwillingness - 3 * r + 11);
        // The null test lets the first valid candidate in whatever its score; the strict
        // comparison then keeps the earlier one on a tie.
        if (!best.character || score < best.score)
            best = {c, score, n};
    }
    return best;
}

// The groups' average support for the regime, summed in whole points; false
// without groups.
bool AverageGroupSupport(const GameData& game, int64_t& average)
{
    using namespace repression;
    int64_t count = 0;
    int64_t sum = 0;
    for (const Group* g : game.Groups) {
        if (!g)
            continue;
        ++count;
        // The running sum is cut to whole points after each group, so fractions never add up:
        // three groups at 1.5 give 1, 2, then 3, and an average of 1.
        sum = model::TruncToInt(static_cast<float>(sum) + g->GetSupportLevel(game.RegimeName));
    }
    if (count == 0)
        return false;
    average = sum / count;
    return true;
}

// Without a general public the support counts as 0, which the desirability formulas below treat as
// the strongest need for goodwill.
float PublicSupport(const GameData& game) { return game.GenPublic ? game.GenPublic->GetSupportLevel(game.RegimeName) : 0.0f; }

bool LeaderIsBureaucrat(const Tactic& t)
{
    using namespace repression;
    const Character* leader = RegimeLeader(t);
    return leader && leader->LeadershipStyleIndex == kBureaucrat;
}

// Runs the same choice as GetAIDesirability, so the target matches the one that was weighed as
// long as the game state has not changed in between. Returns 1 with a target set, 0 without an AI,
// and leaves the case of no candidate to GiveUp.
int32_t ChooseReleaseTarget(Tactic& t)
{
    using namespace repression;
    AIController* ai = AI(t);
    if (!ai)
        return 0;
    const Prisoner p = ChoosePrisoner(t);
    if (!p.character)
        return GiveUp(*ai);
    // The target goes into the tactic that Planned returns, not directly into the one doing the
    // choosing.
    Planned(*ai, t)->TargetCharacter = p.character;
    return 1;
}

}  // namespace

// ---------------------------------------------------------------- Lift House Arrest

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Lift_House_Arrest, 1)

Tactic_Lift_House_Arrest::Tactic_Lift_House_Arrest()
{
    using namespace repression;
    InitDefaults();
    DisplayName = "Lift House Arrest";
    Description = "default";
    Cost_Money = Allocated_Money = 1;
    Cost_Manpower = Allocated_Manpower = 1;
    Visibility = 2;
    ViolenceLevel = 0;
    MinimumFocus = 0;
    CommunicationRequirement = 1;
    TotalDays = DaysLeft = 1;
    MethodClass = 4;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsCharacter = true;
    bStopsUnderHouseArrest = false;
    bEndsOnTargetDeath = true;
    bEndsOnTargetJail = true;
}

bool Tactic_Lift_House_Arrest::Serialize(ZQArchive& ar)
{
    using namespace repression;
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Lift_House_Arrest::IsValidSource(Character* c)
{
    using namespace repression;
    if (!c)
        return false;
    if (c->MemberOf && c->MemberOf->Category == kJudicial)
        return true;
    return RegimeLeader(*this) == c;
}

bool Tactic_Lift_House_Arrest::IsValidTarget(ZQSerializeBase* object, Character*)
{
    using namespace repression;
    auto* target = dynamic_cast<Character*>(object);
    // The cast gives null for a null object or one that is not a character, so both are refused
    // here.
    return target && target->Status == model::kStatusHouseArrest;
}

// The order takes effect at once: the first daily step clears both day counters and makes today
// the ending day.
void Tactic_Lift_House_Arrest::DailyExecute()
{
    using namespace repression;
    DaysLeft = 0;
    PrepDaysLeft = 0;
    EndingDay = tactic_rules::Today(*this);
}

void Tactic_Lift_House_Arrest::OnFinish()
{
    using namespace repression;
    Character* target = TargetCharacter;
    if (!target)
        return;
    target->ChangeStatus(model::kStatusFree);
    GameData* game = my_GameData;
    // Unwillingness 4 costs legitimacy, 5 does not. ChooseConsequenceTag tests the same limit, so
    // the two must change together for the consequence to match the effect.
    if (game && target->ViolenceUnwillingness < 5) {
        // A violent-minded character set free costs the regime its standing
        // with everyone outside that character's side.
        for (Group* g : game->Groups) {
            if (g && g->Allegiance != target->Allegiance)
                g->IncSupportLevel(game->RegimeName, model::kSupportLegitimacy, -1, false);
        }
        for (Character* c : game->Characters) {
            if (c && c->Allegiance != target->Allegiance)
                c->IncSupportLevel(game->RegimeName, model::kSupportLegitimacy, -1, false);
        }
    }
    // The lift in spirits and the drop in fear come in either case, for the freed character and
    // for the group it belongs to.
    target->IncEnthusiasm(1);
    target->IncFear(-1);
    if (Group* group = target->MemberOf) {
        group->IncEnthusiasm(1);
        group->IncFear(-1);
    }
}

bool Tactic_Lift_House_Arrest::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    using namespace repression;
    urgent = false;
    broadcastClass = TargetCharacter && TargetCharacter->PublicProfile > 6 ? 1 : 0;
    return true;
}

void Tactic_Lift_House_Arrest::ChooseConsequenceTag()
{
    using namespace repression;
    ChooseSuccessConsequence(TargetCharacter && TargetCharacter->ViolenceUnwillingness < 5 ? 1 : 0);
}

int32_t Tactic_Lift_House_Arrest::GetAIDesirability()
{
    using namespace repression;
    GameData* game = my_GameData;
    if (!game)
        return 0;
    const Prisoner p = ChoosePrisoner(*this);
    int64_t a = 0;
    if (!p.character || !AverageGroupSupport(*game, a))
        return 0;
    const Character& c = *p.character;
    int64_t d = static_cast<int64_t>(Policy(*this, kRights)) + 2 * static_cast<int64_t>(Appease(*this));
    // Weak support among the groups makes leniency more attractive: an average of 2 adds 10, while
    // 4 adds nothing.
    if (a < 5)
        d += 5 * (4 - a);
    const float g = PublicSupport(*game);
    // The sum is made in floating point and cut once at the end. With d at 10 and public support
    // at 4.5 it is -2.5 + 10 = 7.5, stored as 7.
    if (g < 5.0f)
        d = model::TruncToInt((4.0f - g) * 5.0f + static_cast<float>(d));
    // Profile and influence count by half their distance from 5, rounded toward zero. With d 17,
    // profile 8, influence 3, unwillingness 6 and one violent tactic: (17 + 1 - 1 + 6 - 10) / 2 =
    // 6.
    int64_t w = (d - (5 - static_cast<int64_t>(c.PublicProfile)) / 2 - (5 - static_cast<int64_t>(c.GenPopInfluence)) / 2 +
                 c.ViolenceUnwillingness - 10) /
                (static_cast<int64_t>(p.violent) + 1);
    // A prisoner with a negative score skips the base margin, the halving for a bureaucrat and the
    // floor at 0.
    if (p.score < 0)
        return Clamp64(w);
    w -= game->GetRegimeBaseMargin();
    if (LeaderIsBureaucrat(*this))
        w /= 2;
    return Clamp64(std::max<int64_t>(w, 0));
}

int32_t Tactic_Lift_House_Arrest::ChooseAITarget() { return ChooseReleaseTarget(*this); }

// ---------------------------------------------------------------- Release Prisoner

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Release_Prisoner, 1)

Tactic_Release_Prisoner::Tactic_Release_Prisoner()
{
    using namespace repression;
    InitDefaults();
    DisplayName = "Release Prisoner";
    Description = "The regime chooses to release a prisoner to increase their levels of support.";
    Cost_Money = 1;
    Cost_Manpower = 1;
    Visibility = 2;
    ViolenceLevel = 0;
    MinimumFocus = 1;
    CommunicationRequirement = 0;
    MethodClass = 4;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsCharacter = true;
    bStopsUnderHouseArrest = false;
    bStopsWhenCleared = false;
    bEndsOnDeath = true;
    bEndsOnJail = true;
    bEndsOnTargetDeath = true;
}

bool Tactic_Release_Prisoner::Serialize(ZQArchive& ar)
{
    using namespace repression;
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Release_Prisoner::IsValidSource(Character* c)
{
    using namespace repression;
    if (!c)
        return false;
    return c->Category == kJudicial || IsAllianceLeader(c);
}

bool Tactic_Release_Prisoner::IsValidTarget(ZQSerializeBase* object, Character*)
{
    using namespace repression;
    auto* target = dynamic_cast<Character*>(object);
    return target && (target->Status == model::kStatusJail || target->Status == model::kStatusMissing);
}

void Tactic_Release_Prisoner::OnFinish()
{
    using namespace repression;
    Character* target = TargetCharacter;
    GameData* game = my_GameData;
    if (game) {
        // The modifier starts at minus twice the public profile, so profile 8 gives -16. High
        // rights and press freedom together take it to -36; failing that, a missing target brings
        // it to -6. The status must be read here, before the release below changes it.
        int64_t b = target ? -2 * static_cast<int64_t>(target->PublicProfile) : 0;
        if (Policy(*this, kRights) > 7 && Policy(*this, kPressFreedom) > 7)
            b -= 20;
        else if (target && target->Status == model::kStatusMissing)
            b += 10;
        if (TargetWinsSympathy(Clamp64(b))) {
            // Kept for ChooseConsequenceTag, which picks its tag from this flag and so depends on
            // OnFinish having run.
            bBacklash = true;
            game->IncRegimeSupportBySide(5, model::kSupportLegitimacy, -1);
        } else {
            const PoliticalOrg* side = target ? target->Allegiance : nullptr;
            for (Character* c : game->Characters) {
                // A target without an allegiance exempts nobody; otherwise the target's own side
                // is left out.
                if (!c || (side && c->Allegiance == side))
                    continue;
                c->IncEnthusiasm(-2);
                c->SetSupportLevel(game->RegimeName, model::kSupportLegitimacy, 1);
            }
        }
    }
    // A target who is no longer jailed or missing keeps the status it has.
    if (target && (target->Status == model::kStatusJail || target->Status == model::kStatusMissing))
        target->ChangeStatus(model::kStatusFree);
    // The release counts as a success even when it caused a backlash.
    SetSucceeded(true);
}

bool Tactic_Release_Prisoner::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    using namespace repression;
    broadcastClass = TargetCharacter && TargetCharacter->PublicProfile > 6 ? 1 : 0;
    urgent = TargetCharacter && IsMovement(*this, TargetCharacter->Allegiance);
    return true;
}

void Tactic_Release_Prisoner::ChooseConsequenceTag() { ChooseSuccessConsequence(bBacklash ? 0 : 1); }

int32_t Tactic_Release_Prisoner::GetAIDesirability()
{
    using namespace repression;
    GameData* game = my_GameData;
    // The AI does not consider a release before day 30.
    if (!game || game->DayCount < 30)
        return 0;
    const Prisoner p = ChoosePrisoner(*this);
    int64_t a = 0;
    if (!p.character || !AverageGroupSupport(*game, a))
        return 0;
    const Character& c = *p.character;
    // Here the support terms apply at every level, so strong support argues against a release: a
    // group average of 7 takes off 15, and public support of 6 takes off 10 more.
    const int64_t d = static_cast<int64_t>(Policy(*this, kRights)) - 5 + 2 * static_cast<int64_t>(Appease(*this)) +
                      5 * (4 - a);
    const float g = PublicSupport(*game);
    const int64_t base = model::TruncToInt((4.0f - g) * 5.0f + static_cast<float>(d));
    int64_t w = (base - (5 - static_cast<int64_t>(c.PublicProfile)) / 2 -
                 (5 - static_cast<int64_t>(c.GenPopInfluence)) / 2 + c.ViolenceUnwillingness - 5) /
                (static_cast<int64_t>(p.violent) + 1);
    // A negative score returns here with 5 added, before the margin, the hunger strike, the
    // halving and the test for a recent arrest.
    if (p.score < 0)
        return Clamp64(w + 5);
    w -= game->GetRegimeBaseMargin();
    // A hunger strike of difficulty 3 adds 7; one above 10 lowers the weight. The tactic is
    // recognised by its display name, so renaming it would switch this off.
    if (c.CurrentTactic && c.CurrentTactic->DisplayName == "Hunger Strike")
        w += 10 - static_cast<int64_t>(c.CurrentTactic->GetDifficulty());
    if (LeaderIsBureaucrat(*this))
        w /= 2;

    // Freeing someone the regime just took would look like weakness.
    const AIController* ai = AI(*this);
    int64_t since = model::kNever;
    for (const Character* x : game->Characters) {
        if (!x || !ai || x->Allegiance != ai->my_Regime)
            continue;
        for (const Tactic* t : x->CompletedTactics) {
            // The minimum keeps the latest capture by anyone on the regime's side. On day 40,
            // captures finished on days 15 and 30 give 25 and then 10, and 10 rules the release
            // out. These matches rest on display names too.
            if (t && t->TargetCharacter == &c && (t->DisplayName == "Arrest" || t->DisplayName == "Kidnap"))
                since = std::min<int64_t>(since, static_cast<int64_t>(game->DayCount) - t->DateFinished);
        }
    }
    // Exactly 14 days is long enough; a negative weight also ends as 0.
    if (since < 14 || w < 0)
        return 0;
    return Clamp64(w);
}

int32_t Tactic_Release_Prisoner::ChooseAITarget() { return ChooseReleaseTarget(*this); }
