// Change Policy: an alliance's leader sets the status quo of one policy,
// through the legislature or by decree; the regime AI represses, appeases
// or follows its leader's ideology with it.
#include <algorithm>
#include <cstdlib>

#include "AIController.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "PoliticalOrg.h"
#include "TacticLinks.h"
#include "TacticRuleHelpers.h"
#include "TacticsRegime.h"
#include "ZQArchive.h"
#include "platform/crt/CrtRand.h"
#include "TacticsFamilyTerms.h"

namespace {

constexpr int32_t kCategoryLegislative = 8;
using family_terms::kPolicyCorruption;

using family_terms::Skill;

// Returns the first legislative group in Groups order, so any later ones are ignored. Null entries
// are skipped, and missing game data reads as no legislature, which is why callers can pass
// my_GameData unchecked.
Group* FindLegislature(const GameData* game)
{
    if (!game)
        return nullptr;
    for (Group* g : game->Groups) {
        if (g && g->Category == kCategoryLegislative)
            return g;
    }
    return nullptr;
}

// The policy index must lie in 0 to kNumPolicies - 1. The helpers below test this first, because
// they cast the index to size_t and a negative one would wrap to a huge value.
bool ValidPolicy(int32_t p) { return p >= 0 && p < model::kNumPolicies; }

// An invalid index, or one beyond a short vector, reads as preference 0 instead of running out of
// bounds.
int32_t PolicyAt(const std::vector<int32_t>& v, int32_t p)
{
    return ValidPolicy(p) && static_cast<size_t>(p) < v.size() ? v[static_cast<size_t>(p)] : 0;
}

// Only the exact value 1 counts as included. The game pointer is not checked here, so callers must
// hold a valid one.
bool Included(const GameData* game, int32_t p)
{
    return ValidPolicy(p) && static_cast<size_t>(p) < game->PolicyIncluded.size() &&
           game->PolicyIncluded[static_cast<size_t>(p)] == 1;
}

// The mean ideology support for the regime over the public and the groups.
int64_t MeanIdeology(const GameData* game, const std::string& regimeName, bool onlyFriendly, const PoliticalOrg* rg)
{
    // The public is the first voice in the mean, or 0 without one, and it is counted by the + 1 in
    // the final division even when it is missing.
    int64_t i = game->GenPublic ? model::TruncToInt(game->GenPublic->GetSupportLevelOfType(regimeName, 2)) : 0;
    int64_t n = 0;
    for (const Group* g : game->Groups) {
        if (!g)
            continue;
        // With onlyFriendly set, a group sworn to another organisation counts only if its support
        // for the regime is above 5. Groups without allegiance stay in.
        if (onlyFriendly && g->Allegiance && g->Allegiance != rg && g->GetSupportLevel(game->RegimeName) <= 5)
            continue;
        // The running sum is cut to a whole number after each group. A public at 6.8 and groups at
        // 4.5 and 7.9 go 6, 10, 17, and 17 / 3 gives 5.
        i = model::TruncToInt(static_cast<double>(i) + g->GetSupportLevelOfType(regimeName, 2));
        ++n;
    }
    return i / (n + 1);
}

}  // namespace

// 1 adds targetNumber and pLegislature.
// 2 adds m_oldPolicy and m_bChanceHit.
TACTIC_IMPLEMENT(Tactic_Change_Policy, 2)

Tactic_Change_Policy::Tactic_Change_Policy()
{
    InitDefaults();
    DisplayName = "Change Policy";
    Description = "default";
    Cost_Money = Allocated_Money = 0;
    Cost_Manpower = Allocated_Manpower = 3;
    Visibility = 2;
    ViolenceLevel = 0;
    PersuasionTime = 10;
    EnthusiasmCost = 1;
    MinimumFocus = 1;
    Prestige = 0;
    CommunicationRequirement = 1;
    TotalDays = DaysLeft = 1;
    ExecDaysLimit = 0;
    MethodClass = 4;
    bAIUsable = true;
    bPlayerUsable = false;
    bStopsUnderHouseArrest = false;
    bStopsWhenCleared = true;
    bEndsOnDeath = true;
    bEndsOnJail = true;
    bChoosesTargetPolicy = true;
}

bool Tactic_Change_Policy::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    // The order of the fields is the save layout. The two version 2 fields come last and are
    // gated, so that older saves, which lack them, still line up.
    SerializeInt(ar, &targetNumber, "targetNumber");
    tactic_links::SerializeRef(ar, &pLegislature, "pLegislature");
    if (ZQInVersion(zqVersion, 2))
        SerializeInt(ar, &m_oldPolicy, "m_oldPolicy");
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &m_bChanceHit, "m_bChanceHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}

// Only the leader of an organisation qualifies. Decision styles 0 and 1 need nothing more; for
// other styles a legislature must exist.
bool Tactic_Change_Policy::IsValidSource(Character* source)
{
    if (!source || !source->Allegiance || source->Allegiance->Leader != source)
        return false;
    const int32_t style = source->Allegiance->DecisionMakingStyle;
    return style == 0 || style == 1 || FindLegislature(my_GameData) != nullptr;
}

void Tactic_Change_Policy::OnStart()
{
    pLegislature = FindLegislature(my_GameData);
    // Without a legislature only the decree, option 1, is possible, whatever was selected before.
    if (!pLegislature)
        SelectedOption = 1;
    if (SelectedOption != 1)
        return;
    if (pLegislature) {
        // A bypassed legislature resents it.
        pLegislature->IncEnthusiasm(-1);
    } else {
        // The draw runs from 0 to 99, so 0 to 49 is an even chance. It only picks the consequence
        // tag later on and has no part in the success roll.
        const int32_t draw = crt::rand() % 100;
        m_bChanceHit = draw <= 49;
    }
}

bool Tactic_Change_Policy::TestSuccess() { return RollSuccess(GetDifficulty()); }

// A decree has difficulty 0. Through the legislature, the missing support of public and
// legislature adds up and the speaker's skills come off.
int32_t Tactic_Change_Policy::GetDifficulty()
{
    Group* l = pLegislature;
    if (SelectedOption == 1 || !l)
        return 0;
    int64_t d = 0;
    if (my_Alliance && my_GameData) {
        const std::string& name = my_Alliance->Name;
        // The legislature's part is truncated before the public's is added. Legislature 4 and
        // public 6.5 give c = 6 and d = 9.5, cut to 9; skills totalling 5 bring it down to 4.
        const int64_t c = model::TruncToInt(10.0 - l->GetSupportLevel(name));
        const float publicSupport = my_GameData->GenPublic ? my_GameData->GenPublic->GetSupportLevel(name) : 0.0f;
        d = model::TruncToInt(10.0 - publicSupport + static_cast<double>(c));
    }
    Character* s = my_SourceCharacter;
    d -= static_cast<int64_t>(Skill(s, "Public Speaking")) + Skill(s, "Negotiation") + Skill(s, "Charisma") +
         Skill(s, "Vision");
    // Political training of 5 is the break-even point: a less trained group makes the change
    // harder, a better trained one easier. Without a group the term drops out.
    if (my_Group)
        d = d - my_Group->TrainingRegPolitical + 5;
    return tactic_rules::Saturate(d);
}

void Tactic_Change_Policy::DailyExecute()
{
    if (!TestSuccess())
        return;
    SetSucceeded(true);
    if (!my_GameData || !my_GameData->StatusQuo || !ValidPolicy(TargetPolicy))
        return;
    // A reference, so the assignment below changes the status quo of the game itself. The vector
    // may be shorter than kNumPolicies, hence the size check on top of ValidPolicy.
    std::vector<int32_t>& sq = my_GameData->StatusQuo->PolicyPreferences;
    if (static_cast<size_t>(TargetPolicy) >= sq.size())
        return;
    // The old value must be saved before it is overwritten, as ChooseConsequenceTag compares it
    // with targetNumber to tell a lowering from a raise.
    m_oldPolicy = sq[static_cast<size_t>(TargetPolicy)];
    sq[static_cast<size_t>(TargetPolicy)] = targetNumber;
}

bool Tactic_Change_Policy::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 1;
    urgent = bSucceeded;
    return true;
}

void Tactic_Change_Policy::ChooseConsequenceTag()
{
    if (!bSucceeded)
        return;
    // An unchanged value counts as not lowered. Going from 6 to 4 by decree over a legislature
    // gives tag 3; from 4 to 6 it gives 5. Without a legislature, a missed chance falls back to
    // the tags of option 0.
    const bool lowered = targetNumber < m_oldPolicy;
    if (SelectedOption == 0)
        ChooseSuccessConsequence(lowered ? 0 : 1);
    else if (SelectedOption == 1 && pLegislature)
        ChooseSuccessConsequence(lowered ? 3 : 5);
    else if (SelectedOption == 1 && m_bChanceHit)
        ChooseSuccessConsequence(lowered ? 2 : 4);
    else if (SelectedOption == 1)
        ChooseSuccessConsequence(lowered ? 0 : 1);
}

// Picks the policy, its new value and the route for the regime AI. There are three branches: the
// leader's own ideology, repression, or appeasement. Each fills the AI's candidate list afresh and
// draws from it by weight. If a list stays empty, currentTactic is cleared and the method returns
// without setting an option.
void Tactic_Change_Policy::ChooseAIOption()
{
    AIController* ai = my_GameData ? my_GameData->RegimeAI : nullptr;
    Character* c = ai ? ai->taskedCharacter : nullptr;
    const PoliticalOrg* rg = ai ? ai->my_Regime : nullptr;
    // Without a tasked character or a regime there is nothing to weigh, so only the option is set
    // and the target fields stay as they were.
    if (!c || !rg) {
        SetSelectedOption(1);
        return;
    }
    GameData* game = my_GameData;
    const std::string& rgName = rg->Name;
    auto sq = [&](int32_t p) { return game->GetStatusQuoPolicy(p); };
    int32_t opt = 1;
    const PoliticalOrg* m = game->FindPoliticalOrg(game->MovementName);
    const float publicSupport = game->GenPublic ? game->GenPublic->GetSupportLevel(rgName) : 0.0f;
    // The legislature is used only when little resistance is expected. Public 8.5 and legislature
    // 7 give 10 - 8.5 + 3 = 4.5, cut to 4: with Inflation 0 that is below 5 and opt becomes 0,
    // with Inflation 1 it stays a decree.
    if (Group* l = FindLegislature(game)) {
        const int64_t resistance =
            model::TruncToInt(10.0 - publicSupport + model::TruncToInt(10.0 - l->GetSupportLevel(rgName)));
        if (resistance + game->Inflation < 5)
            opt = 0;
    }
    const float publicLegitimacy =
        game->GenPublic ? game->GenPublic->GetSupportLevelOfType(rgName, model::kSupportLegitimacy) : 0.0f;
    // MeanIdeology returns a whole number, so the mean must reach at least 6. Hostile groups are
    // left out of this mean, unlike the one in GetAIDesirability.
    const bool popular = MeanIdeology(game, rgName, true, rg) > 5 && publicLegitimacy > 6 && ai->FocusLevel > 2;

    // True leads to the appeasement branch, false to repression. An unpopular regime without the
    // bonus stays at true.
    bool restrain = true;
    if (popular || ai->eligibleForBonusPolicyChange) {
        restrain = false;
        if (!ai->eligibleForBonusPolicyChange) {
            const int32_t draw = crt::rand() % 10;
            // The draw runs from 0 to 9, so appeaseOrRepress 3 restrains in 3 cases out of 10, and
            // 10 or more restrains every time.
            restrain = draw < ai->appeaseOrRepress;
        } else if (!Included(game, 8) && !Included(game, 17) && !Included(game, 18) && !Included(game, 20) &&
                   !Included(game, kPolicyCorruption)) {
            // Nothing left to repress: the bonus goes to appeasement.
            ai->eligibleForBonusPolicyChange = false;
            restrain = true;
        }
    }

    int64_t target = 0;
    bool chosen = false;
    if (c->LeadershipStyleIndex == 1) {
        // The draw runs from 0 to 19, so Will 12 follows the leader's ideology in 12 cases out of
        // 20. On a miss, control goes on to the other two branches.
        const int32_t draw = crt::rand() % 20;
        if (draw < c->Will) {
            ai->ClearCandidates();
            for (int32_t i = 0; i < static_cast<int32_t>(c->PolicyPreferences.size()) && i < model::kNumPolicies; ++i) {
                if (!Included(game, i))
                    continue;
                // The weight grows with the distance between status quo and leader. At 7 against 3
                // the distance is 4, which weighs 24 if the policy is key to both, 12 if key to
                // the leader only, 8 if key to the regime only, and 4 otherwise.
                const int64_t k = std::llabs(static_cast<int64_t>(sq(i)) - c->PolicyPreferences[static_cast<size_t>(i)]);
                const bool keyRg = rg->IsPolicyKey(i);
                const bool keyC = c->IsPolicyKey(i);
                const int64_t w = k * (keyRg && keyC ? 6 : keyRg ? 2 : keyC ? 3 : 1);
                ai->AddWeightedCandidate(i, tactic_rules::Saturate(w));
            }
            if (ai->CandidateValues.empty()) {
                ai->currentTactic = nullptr;
                return;
            }
            TargetPolicy = ai->PickWeighted();
            // Moves halfway to the leader's position, rounded towards zero: from 7 with a wish of
            // 4, 11 / 2 gives 5.
            target = (static_cast<int64_t>(sq(TargetPolicy)) + PolicyAt(c->PolicyPreferences, TargetPolicy)) / 2;
            chosen = true;
        }
    }

    if (!chosen && !restrain) {
        // The bonus is spent here even if no candidate turns up. The leader's branch above does
        // not touch it.
        ai->eligibleForBonusPolicyChange = false;
        ai->ClearCandidates();
        // Policies already at 0 cannot be lowered and are left out. At an equal value of 6, policy
        // 8 weighs 6, policies 17 and 18 weigh 12 each, and policy 20 weighs 3. Corruption runs
        // the other way and weighs more the lower it stands.
        if (sq(8) > 0 && Included(game, 8))
            ai->AddWeightedCandidate(8, sq(8));
        if (sq(17) > 0 && Included(game, 17))
            ai->AddWeightedCandidate(17, 2 * sq(17));
        if (sq(18) > 0 && Included(game, 18))
            ai->AddWeightedCandidate(18, 2 * sq(18));
        if (sq(20) > 0 && Included(game, 20))
            ai->AddWeightedCandidate(20, sq(20) / 2);
        if (sq(kPolicyCorruption) < 10 && Included(game, kPolicyCorruption))
            ai->AddWeightedCandidate(kPolicyCorruption, 10 - sq(kPolicyCorruption));
        if (ai->CandidateValues.empty()) {
            ai->currentTactic = nullptr;
            return;
        }
        TargetPolicy = ai->PickWeighted();
        const int64_t now = sq(TargetPolicy);
        int64_t next = now - 2;
        // Corruption is raised, not lowered, and climbs to the next of 1, 4, 7 and 10: 0 goes to
        // 1, 2 goes to 4, 5 goes to 7, 9 goes to 10.
        if (TargetPolicy == kPolicyCorruption)
            next = now > 9 ? now : now + (now % 3 == 1 ? 3 : now % 3 == 2 ? 2 : 1);
        // Compared before the clamp: a step that lands on the status quo moves one instead.
        if (next == now)
            next = now < 1 ? now + 1 : now - 1;
        // Lowering a policy from 1 by 2 gives -1, which the clamp brings back to 0.
        targetNumber = static_cast<int32_t>(std::clamp<int64_t>(next, 0, 10));
        SetSelectedOption(opt);
        return;
    }

    if (!chosen) {
        ai->ClearCandidates();
        // Mixing a member with a temporary makes the conditional yield a copy, which the const
        // reference keeps alive to the end of this block. Without a public it is empty, so no
        // candidates arise.
        const std::vector<int32_t>& publicPrefs =
            game->GenPublic ? game->GenPublic->PolicyPreferences : std::vector<int32_t>();
        const int64_t k = ai->appeaseOrRepress;
        int64_t groups = 0;
        for (const Group* g : game->Groups)
            groups += g ? 1 : 0;
        for (int32_t d = 0; d < static_cast<int32_t>(publicPrefs.size()) && d < model::kNumPolicies; ++d) {
            if (!Included(game, d))
                continue;
            int64_t i = publicPrefs[static_cast<size_t>(d)];
            for (const Group* g : game->Groups)
                i += g ? PolicyAt(g->PolicyPreferences, d) : 0;
            // Without a movement its weighted positions are left out, weight
            // and all.
            const int64_t pull = m ? k * m->GetPolicyPreference(d) : 0;
            // The gap between the averaged wish and the status quo. Public 6 and groups 4 and 8
            // sum to 18; a movement at 2 with k = 3 adds 6; 24 / 6 = 4, and against a status quo
            // of 7 the gap is -3.
            int64_t l = (i + pull) / ((m ? k : 0) + groups + 1) - sq(d);
            if (m && m->IsPolicyKey(d))
                l *= std::max<int64_t>(k, 2);
            if (rg->IsPolicyKey(d))
                l /= 2;
            // The sign is dropped for the weight, with a lowering counted double: a gap of 3
            // weighs 3, a gap of -3 weighs 6.
            if (l > 0)
                ai->AddWeightedCandidate(d, tactic_rules::Saturate(l));
            else if (l < 0)
                ai->AddWeightedCandidate(d, tactic_rules::Saturate(-2 * l));
        }
        if (ai->CandidateValues.empty()) {
            ai->currentTactic = nullptr;
            return;
        }
        TargetPolicy = ai->PickWeighted();
        const int64_t now = sq(TargetPolicy);
        const int64_t publicWish = PolicyAt(publicPrefs, TargetPolicy);
        // The groups help to choose the policy but not its new value, which aims midway between
        // movement and public.
        const int64_t wanted = m ? (m->GetPolicyPreference(TargetPolicy) + publicWish) / 2 : publicWish;
        int64_t step = (wanted - now) / 2;
        // Half the way is taken, at most 2 points. With 3 wanted and 8 now, -5 / 2 gives -2 and
        // the target is 6.
        step = std::clamp<int64_t>(step, -2, 2);
        if (step == 0)
            step = 1;
        target = now + step;
    }

    // Only the leader's branch can arrive here with the status quo itself, since the appeasing
    // step is never 0. Such a target moves one down, or one up from 0.
    if (target == sq(TargetPolicy))
        target = target < 1 ? target + 1 : target - 1;
    targetNumber = static_cast<int32_t>(std::clamp<int64_t>(target, 0, 10));
    SetSelectedOption(opt);
}

// Scores the tactic for the regime AI: a base from ideology support, adjusted for the time since
// the last policy change and multiplied by the focus level.
int32_t Tactic_Change_Policy::GetAIDesirability()
{
    AIController* ai = my_GameData ? my_GameData->RegimeAI : nullptr;
    if (!ai || !ai->taskedCharacter)
        return tactic_rules::Saturate(2 * static_cast<int64_t>(ai ? ai->FocusLevel : 1));
    GameData* game = my_GameData;
    const PoliticalOrg* rg = ai->my_Regime;
    const std::string rgName = rg ? rg->Name : std::string();
    const int64_t u = MeanIdeology(game, rgName, false, rg);
    // The weaker the ideology support, the stronger the wish for change. The bonus or a popular
    // regime replaces this base altogether, and the bonus takes precedence.
    int64_t d = 10 - u;
    const float publicLegitimacy =
        game->GenPublic ? game->GenPublic->GetSupportLevelOfType(rgName, model::kSupportLegitimacy) : 0.0f;
    if (ai->eligibleForBonusPolicyChange)
        d = 40;
    else if (u > 5 && publicLegitimacy > 6 && ai->FocusLevel > 2)
        d = 20;
    // Adds nothing up to an appeaseOrRepress of 3; a value of 5 adds 4.
    d += std::max<int64_t>(0, 2 * static_cast<int64_t>(ai->appeaseOrRepress) - 6);
    int64_t t = model::kNever;
    for (const Character* x : game->Characters) {
        if (!x || !rg || x->Allegiance != rg)
            continue;
        // One policy change at a time: if any member of the regime is running or queuing one, the
        // score is 0.
        if ((x->CurrentTactic && x->CurrentTactic->DisplayName == "Change Policy") ||
            std::any_of(x->TacticQueue.begin(), x->TacticQueue.end(),
                        [](const Tactic* q) { return q && q->DisplayName == "Change Policy"; }))
            return 0;
        // Searches each member's list from its end and stops at the first match. t ends up as the
        // smallest number of days over all members and keeps kNever if none is found.
        for (auto it = x->CompletedTactics.rbegin(); it != x->CompletedTactics.rend(); ++it) {
            if (*it && (*it)->DisplayName == "Change Policy") {
                t = std::min<int64_t>(t, static_cast<int64_t>(game->DayCount) - (*it)->DateFinished);
                break;
            }
        }
    }
    // Under 30 days the score drops by 50 but not below 1, so 40 becomes 1. From 30 to 45 days it
    // gains 0 to 15, so 20 at day 40 becomes 30. From 46 days on the gain stays at 15.
    if (t >= 46) {
        d += 15;
    } else if (t < 30) {
        d -= 50;
        if (d <= 0)
            d = 1;
    } else {
        d += t - 30;
    }
    return tactic_rules::Saturate(static_cast<int64_t>(ai->FocusLevel) * d);
}
