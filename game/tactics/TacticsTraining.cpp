// Regime Train (a regime group trained in one of its four skills) and Bribe
// (a character bought with money, perhaps turned into an informant).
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
#include "TacticsFamilyTerms.h"
#include "TacticsRegime.h"
#include "ZQArchive.h"
#include "platform/crt/CrtRand.h"

namespace {

using family_terms::kPolicyCorruption;

using family_terms::Skill;

using family_terms::IsSecurityForce;

using family_terms::IsPillar;

// The training value an option raises; null for other options.
int32_t* TrainingOf(Group* g, int32_t option)
{
    // Accepting null lets callers pass TargetGroup or my_Group unchecked and test only the result.
    if (!g)
        return nullptr;
    // The result points into the group itself: DailyExecute writes through it, while GetDifficulty
    // only reads it.
    switch (option) {
    case 0: return &g->TrainingOppDirect;
    case 1: return &g->TrainingOppSupport;
    case 2: return &g->TrainingRegPolitical;
    case 3: return &g->TrainingRegSecurity;
    default: return nullptr;
    }
}

int32_t PolicyOf(const Character* c, int32_t policy)
{
    // The cast turns a negative index into a huge one, so a single comparison rejects both ends of
    // the range. A null character or a list that is too short counts as preference 0.
    return c && static_cast<size_t>(policy) < c->PolicyPreferences.size() ? c->PolicyPreferences[static_cast<size_t>(policy)]
                                                                         : 0;
}

}  // namespace

// ---------------------------------------------------------------- Regime Train

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Regime_Train, 1)

Tactic_Regime_Train::Tactic_Regime_Train()
{
    InitDefaults();
    DisplayName = "Regime Train";
    Description = "default";
    Cost_Money = Allocated_Money = 5;
    Cost_Manpower = Allocated_Manpower = 2;
    Visibility = 1;
    ViolenceLevel = 0;
    PersuasionTime = 3;
    CommunicationRequirement = 1;
    TotalDays = DaysLeft = 1;
    PrepBonus = 0;
    AIPrepTime = 5;
    MethodClass = 3;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsGroup = true;
    bStopsUnderHouseArrest = true;
    bStopsWhenCleared = true;
    bEndsOnDeath = true;
    bEndsOnJail = true;
    bEndsOnTargetAllegianceChange = true;
    bEndsOnTargetGroupChange = true;
}

bool Tactic_Regime_Train::StartVignette() { return true; }

bool Tactic_Regime_Train::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Regime_Train::IsValidSource(Character* source) { return source && source->MemberOf; }

bool Tactic_Regime_Train::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    auto* g = dynamic_cast<Group*>(target);
    // The cast gives null for a null target and for anything that is not a group, so both are
    // refused here.
    if (!g || !source || g->Allegiance != source->Allegiance)
        return false;
    // Option 3 is open to security forces only, so the option must be set before the target is
    // checked. ChooseAIOption keeps the same rule when it offers option 3.
    return SelectedOption != 3 || IsSecurityForce(g->Category);
}

bool Tactic_Regime_Train::TestSuccess() { return RollSuccess(GetDifficulty()); }

void Tactic_Regime_Train::DailyExecute()
{
    // Each day of preparation adds one point that GetDifficulty later subtracts, so five days of
    // preparation make every later test 5 easier.
    if (PrepDaysLeft != 0) {
        ++PrepBonus;
        return;
    }
    // A failed day changes nothing, so a success from an earlier day still stands.
    if (!TestSuccess())
        return;
    SetSucceeded(true);
    // Gains come only in the last six days.
    if (DaysLeft < 7) {
        const int32_t draw = crt::rand() % 100;
        // Each point of SuccessMargin is worth 3 percent: a margin of 10 wins on draws 0 to 29, 34
        // or more wins on every draw, and zero or less on none.
        if (draw < 3 * static_cast<int64_t>(SuccessMargin)) {
            // With no target group or an unknown option there is nothing to raise, yet the day
            // still counts as a success.
            if (int32_t* value = TrainingOf(TargetGroup, SelectedOption))
                *value = tactic_rules::Saturate(static_cast<int64_t>(*value) + 1);
        }
    }
    // Counts successful days, including those that brought no gain in training.
    ++numSuccesses;
}

int32_t Tactic_Regime_Train::GetDifficulty()
{
    Character* s = my_SourceCharacter;
    const int64_t t = Skill(s, "Training");
    // Fear in the target group makes training harder, its enthusiasm makes it easier, and each
    // Training level of the source takes off 10. With Fear 8, Training 2 and Enthusiasm 5 this
    // starts at 8 - 20 - 5 + 20 = 3; without a target, Training 2 gives -10.
    int64_t d = TargetGroup ? static_cast<int64_t>(TargetGroup->Fear) - 10 * t - TargetGroup->Enthusiasm + 20 : 10 - 10 * t;
    // Empathy counts twice.
    d -= 2 * (static_cast<int64_t>(Skill(s, "Public Speaking")) + Skill(s, "Empathy") + Skill(s, "Organization") +
              Skill(s, "Charisma") + Skill(s, "Empathy") + Skill(s, "Writing") + Skill(s, "Intelligence") +
              Skill(s, "Weapons"));
    d -= PrepBonus;
    // Both groups are read in the skill being trained. A target at 6 taught by a group at 4 adds
    // 2, equal levels cancel out, and a better teacher lowers the difficulty.
    const int32_t* targetValue = TrainingOf(TargetGroup, SelectedOption);
    const int32_t* ownValue = TrainingOf(my_Group, SelectedOption);
    if (targetValue)
        d += *targetValue;
    if (ownValue)
        d -= *ownValue;
    d += UsePenaltyOnGroup("Regime Train", 30, TargetGroup);
    return tactic_rules::Saturate(d);
}

void Tactic_Regime_Train::ChooseAIOption()
{
    // A controller found here also proves that my_GameData is set, which the inflation term below
    // relies on.
    AIController* ai = my_GameData ? my_GameData->RegimeAI : nullptr;
    if (!ai)
        return;
    Group* g = TargetGroup;
    // The candidate list belongs to the controller and is shared with other choices such as the
    // bribe's target, so leftovers must go before new entries are added.
    ai->ClearCandidates();
    if (g) {
        const bool security = IsSecurityForce(g->Category);
        if (g->TrainingOppSupport < 10)
            ai->AddWeightedCandidate(2, tactic_rules::Saturate((10 - static_cast<int64_t>(g->TrainingOppSupport)) *
                                                               (security ? 2 : 1)));
        if (g->TrainingRegPolitical < 10) {
            // These categories weigh political training three times as much: at level 4 they give
            // 6 * 3 = 18, other groups 6.
            const bool civil = g->Category == 3 || g->Category == 6 || g->Category == 8;
            ai->AddWeightedCandidate(2, tactic_rules::Saturate((10 - static_cast<int64_t>(g->TrainingRegPolitical)) *
                                                               (civil ? 3 : 1)));
        }
        // The weight falls by 3 for each level, from 30 at level 0 to 3 at level 9, and the entry
        // disappears at 10.
        if (security && g->TrainingRegSecurity < 10)
            ai->AddWeightedCandidate(3, tactic_rules::Saturate(30 - 3 * static_cast<int64_t>(g->TrainingRegSecurity)));
    }
    // With no target group, or when nothing is left to train, the list is empty and option 2 is
    // taken, which IsValidTarget accepts for any group of the same allegiance.
    SetSelectedOption(ai->CandidateValues.empty() ? 2 : ai->PickWeighted());
    const int32_t prep = crt::rand() % 6;
    // Inflation lengthens the preparation: at 3 it lasts 8 to 13 days.
    PrepDaysLeft = tactic_rules::Saturate(static_cast<int64_t>(prep) + my_GameData->Inflation + 5);
    const int32_t exec = crt::rand() % 3;
    // Gives 5 to 7 days. Of these only 7 starts outside the span in which DailyExecute can raise
    // the training.
    DaysLeft = exec + 5;
}

int32_t Tactic_Regime_Train::GetAIDesirability()
{
    AIController* ai = my_GameData ? my_GameData->RegimeAI : nullptr;
    Character* c = ai ? ai->taskedCharacter : nullptr;
    if (!c)
        return 5;
    // Any Training skill at all lifts the base from 5 to 25; its level makes no further
    // difference.
    int64_t a = c->GetSkillLevel("Training") ? 25 : 5;
    a += 2 * (static_cast<int64_t>(Skill(c, "Public Speaking")) + Skill(c, "Empathy") + Skill(c, "Organization"));
    const PoliticalOrg* rg = ai->my_Regime;
    int64_t n = 0, l = 0, m = 0, o = 0;
    for (const Group* g : my_GameData->Groups) {
        if (!g || !rg || g->Allegiance != rg)
            continue;
        ++n;
        // Pillar groups are measured by security training and all others by political training, so
        // l mixes the two, while m holds political training for every regime group.
        l += IsPillar(g->Category) ? g->TrainingRegSecurity : g->TrainingRegPolitical;
        m += g->TrainingRegPolitical;
        o += g->TrainingOppSupport;
    }
    // Without regime groups the three sums stay 0 and the division is skipped.
    if (n > 0) {
        l /= n;
        m /= n;
        o /= n;
    }
    // Well trained groups lower the wish to train, and a larger number of groups raises it. With a
    // = 31, averages o = 4, m = 3, l = 5 and six groups, the result is 31 + 15 - 12 + 6 = 40.
    const int64_t r = a + 15 - o - m - l + n;
    // The leader gets the lowest value whatever the sum, and a sum below 1 is lifted to 1, so the
    // tactic is never ruled out entirely.
    if ((rg && c == rg->Leader) || r < 1)
        return 1;
    return tactic_rules::Saturate(r);
}

// Never makes a headline; both outputs are left as the caller passed them.
bool Tactic_Regime_Train::GetHeadlineInfo(int32_t&, bool&) { return false; }

// ---------------------------------------------------------------- Bribe

// 1 adds nothing of its own.
// 2 adds m_bEnthusBonus, m_bCreatedInfiltrator and m_bLegitLoss; files of version 1 read them as false.
TACTIC_IMPLEMENT(Tactic_Bribe, 2)

Tactic_Bribe::Tactic_Bribe()
{
    InitDefaults();
    DisplayName = "Bribe";
    // Only a starting price: SetTargetCharacter replaces the allocated amount once a target is
    // known.
    Cost_Money = Allocated_Money = 25;
    Cost_Manpower = 0;
    Visibility = 1;
    ViolenceLevel = 0;
    PersuasionTime = 2;
    MinimumFocus = 2;
    CommunicationRequirement = 1;
    ExecDaysLimit = 0;
    MethodClass = 3;
    // Only a scenario's prototypes or its scripts bring it into play.
    bAIUsable = false;
    bPlayerUsable = false;
    bTargetsCharacter = true;
}

bool Tactic_Bribe::StartVignette() { return true; }

bool Tactic_Bribe::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    // The three flags must be written and read in this same order. A further field needs a higher
    // version and its own check, or older files would be read out of step.
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &m_bEnthusBonus, "m_bEnthusBonus");
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &m_bCreatedInfiltrator, "m_bCreatedInfiltrator");
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &m_bLegitLoss, "m_bLegitLoss");
    ZQ_SERIALIZE_END(ar);
    return true;
}

void Tactic_Bribe::SetTargetCharacter(Character* character)
{
    TargetCharacter = character;
    // The price is five times the target's profile, so a profile of 6 costs 30. Clearing the
    // target leaves the last price in place.
    if (character)
        Allocated_Money = tactic_rules::Saturate(5 * static_cast<int64_t>(character->PublicProfile));
}

int32_t Tactic_Bribe::GetPersuasionDays(Character* character)
{
    // Works from the allocated money, so the target has to be set first: 30 gives 30 / 10 + 2 = 5.
    // The field is updated before the base method computes the days.
    PersuasionTime = Allocated_Money / 10 + 2;
    return Tactic::GetPersuasionDays(character);
}

bool Tactic_Bribe::CanRegimeAfford()
{
    AIController* ai = my_GameData ? my_GameData->RegimeAI : nullptr;
    const PoliticalOrg* rg = ai ? ai->my_Regime : nullptr;
    if (!rg)
        return false;
    // Asks for at least 50 above the money buffer whatever this bribe costs; money of 70 with a
    // buffer of 20 just passes. Manpower is compared with the actual allocation.
    return static_cast<int64_t>(rg->Resources_Money) - ai->moneyBuffer > 49 &&
           static_cast<int64_t>(rg->Resources_Manpower) - ai->manpowerBuffer >= Allocated_Manpower;
}

bool Tactic_Bribe::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    auto* c = dynamic_cast<Character*>(target);
    // Refuses targets that are not characters and a source bribing itself.
    if (!c || c == source)
        return false;
    const PoliticalOrg* rg = my_GameData ? my_GameData->GetRegimeOrg() : nullptr;
    // The regime's leader cannot be bribed; if no regime is found, this limit falls away.
    return !rg || c != rg->Leader;
}

void Tactic_Bribe::OnStart()
{
    Character* s = my_SourceCharacter;
    // Only a source whose preference on this policy is 6 or more can regret the bribe; for others
    // no random number is drawn.
    if (!s || PolicyOf(s, kPolicyCorruption) < 6)
        return;
    const int32_t draw = crt::rand() % 100;
    // Draws 0 to 49 go on, so half of these sources cost their alliance one point of legitimacy in
    // their own eyes and lose one point of enthusiasm.
    if (draw > 49)
        return;
    if (my_Alliance)
        s->IncSupportLevel(my_Alliance->Name, model::kSupportLegitimacy, -1, true);
    s->IncEnthusiasm(-1);
}

bool Tactic_Bribe::TestSuccess()
{
    const Character* t = TargetCharacter;
    if (!t)
        return false;
    const int32_t draw = crt::rand() % 100;
    // With ambition 6, preference 4, EconRating 5 and CivicDuty 3 the sum is draw + 6 + 20 + 10 -
    // 3 - 35 = draw - 2. It must exceed 50, so draws from 53 up succeed, a chance of 47 percent.
    return static_cast<int64_t>(draw) + t->PoliticalAmbition + 5 * static_cast<int64_t>(PolicyOf(t, kPolicyCorruption)) +
               2 * static_cast<int64_t>(t->EconRating) - t->CivicDuty - 35 >
           50;
}

void Tactic_Bribe::DailyExecute()
{
    Character* t = TargetCharacter;
    // A true result implies a target, because TestSuccess fails without one; this branch therefore
    // uses t unchecked.
    if (TestSuccess()) {
        SetSucceeded(true);
        const int32_t cheer = crt::rand() % 100;
        // Fear, influence on the public and civic duty all lower this chance. Fear 5,
        // GenPopInfluence 4 and CivicDuty 5 give 5 * 11 - 10 = 45 percent, and a hit takes 2 from
        // the target's enthusiasm.
        if (cheer < 5 * (20 - static_cast<int64_t>(t->Fear) - t->GenPopInfluence) - 2 * static_cast<int64_t>(t->CivicDuty)) {
            t->IncEnthusiasm(-2);
            m_bEnthusBonus = true;
        }
        const int32_t turn = crt::rand() % 100;
        // CivicDuty 4 leaves 30 percent and 10 or more leaves none. The target must belong to a
        // group, since the infiltration is recorded on that group under the briber's alliance
        // name.
        if (turn < 50 - 5 * static_cast<int64_t>(t->CivicDuty) && t->MemberOf && my_Alliance) {
            t->MemberOf->SetInfiltratedBy(my_Alliance->Name, true);
            m_bCreatedInfiltrator = true;
        }
        return;
    }
    // A refused bribe goes back to the alliance. This comes before the check for a target, so the
    // money returns even when the target is gone.
    if (my_Alliance)
        my_Alliance->Resources_Money = tactic_rules::Saturate(static_cast<int64_t>(my_Alliance->Resources_Money) +
                                                              Allocated_Money);
    // Zeroed after the refund; otherwise another failed day would pay the same money back again.
    Allocated_Money = 0;
    if (!t || !my_GameData)
        return;
    const int32_t exposed = crt::rand() % 100;
    // The risk of exposure grows with the policy in force and the target's profile: 4 and 6 give 8
    // + 12 = 20 percent.
    if (exposed < 2 * static_cast<int64_t>(my_GameData->GetStatusQuoPolicy(kPolicyCorruption)) +
                      2 * static_cast<int64_t>(t->PublicProfile)) {
        m_bLegitLoss = true;
        // The loss is a quarter of the profile, rounded toward zero: 8 costs 2 points, 3 costs
        // none, though m_bLegitLoss is set either way.
        if (my_Alliance && my_GameData->GenPublic)
            my_GameData->GenPublic->IncSupportLevel(my_Alliance->Name, model::kSupportLegitimacy, -(t->PublicProfile / 4),
                                                    true);
        // The movement exposed while bribing someone on the regime's side also earns the regime
        // extra focus.
        if (tactic_links::IsMovementAlliance(*this) && t->Allegiance == my_GameData->GetRegimeOrg())
            my_GameData->AddRegimeFocusBonus(1.0f);
    }
}

bool Tactic_Bribe::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    // A successful bribe by any side but the movement stays out of the news; failures and the
    // movement's successes are reported.
    if (bSucceeded && !tactic_links::IsMovementAlliance(*this))
        return false;
    broadcastClass = 0;
    urgent = false;
    return true;
}

void Tactic_Bribe::ChooseConsequenceTag()
{
    if (bSucceeded) {
        // The case with both flags must be tested first, or one of the single-flag branches would
        // take it.
        if (m_bEnthusBonus && m_bCreatedInfiltrator)
            ChooseSuccessConsequence(2);
        else if (m_bEnthusBonus)
            ChooseSuccessConsequence(0);
        else if (m_bCreatedInfiltrator)
            ChooseSuccessConsequence(1);
        else
            ChooseSuccessConsequence(3);
        return;
    }
    const bool regimeTarget = TargetCharacter && my_GameData && TargetCharacter->Allegiance == my_GameData->GetRegimeOrg();
    // Exposure matters only for a target on the regime's side; any other target gives consequence
    // 2, exposed or not.
    if (regimeTarget && m_bLegitLoss)
        ChooseFailureConsequence(0);
    else if (regimeTarget)
        ChooseFailureConsequence(1);
    else
        ChooseFailureConsequence(2);
}

int32_t Tactic_Bribe::ChooseAITarget()
{
    AIController* ai = my_GameData ? my_GameData->RegimeAI : nullptr;
    Character* source = ai ? ai->taskedCharacter : nullptr;
    const PoliticalOrg* rg = ai ? ai->my_Regime : nullptr;
    if (!source || !rg)
        return 0;
    // Targets are checked by the tactic the controller is working on, which may be another object
    // than this one; this one is the fallback.
    Tactic* current = ai->currentTactic ? ai->currentTactic : this;
    const std::string& regimeName = my_GameData->RegimeName;
    const std::string& movementName = my_GameData->MovementName;
    // Used as a divisor below, so it is kept at 1 or more.
    const int64_t sensitivity = rg->Leader ? std::max<int64_t>(1, rg->Leader->InternOpinionSensitivity) : 1;
    ai->ClearCandidates();
    const std::vector<Character*>& list = my_GameData->Characters;
    for (size_t i = 0; i < list.size(); ++i) {
        Character* x = list[i];
        if (!x || x == rg->Leader)
            continue;
        const int64_t a = static_cast<int64_t>(x->PoliticalAmbition) -
                          2 * (static_cast<int64_t>(PolicyOf(x, kPolicyCorruption)) + x->CivicDuty) - x->EconRating;
        // A member of a group the regime has not yet infiltrated gets 20 instead of 15, as the
        // bribe could open that group.
        int64_t b = a + ((x->MemberOf && !x->MemberOf->IsInfiltratedBy(regimeName)) ? 20 : 15);
        if (x->Allegiance == rg) {
            // Support for the two sides differing by 0 or 1 marks a waverer, whose weight doubles.
            // With a = 2 and an open group, 22 becomes 44.
            if (std::llabs(static_cast<int64_t>(x->GetHighestSupportLevel(regimeName)) -
                           x->GetHighestSupportLevel(movementName)) < 2)
                b *= 2;
            if (x->Fear >= x->Enthusiasm && x->Fear < static_cast<int64_t>(x->Enthusiasm) + 2)
                b *= 2;
        }
        if (!x->IsDomestic)
            b /= sensitivity;
        // Doubling makes a negative weight lower still; this floor keeps every valid target in the
        // draw with at least 1.
        b = std::max<int64_t>(1, b);
        // The stored value is the position in Characters, so the same unfiltered list has to be
        // handed to AimAtCharacterPick below.
        if (current->IsValidTarget(x, source))
            ai->AddWeightedCandidate(static_cast<int32_t>(i), tactic_rules::Saturate(b));
    }
    return family_terms::AimAtCharacterPick(*ai, *this, list);
}

int32_t Tactic_Bribe::GetAIDesirability()
{
    AIController* ai = my_GameData ? my_GameData->RegimeAI : nullptr;
    const PoliticalOrg* rg = ai ? ai->my_Regime : nullptr;
    if (!ai || !ai->taskedCharacter || !rg)
        return 0;
    const std::string& regimeName = my_GameData->RegimeName;
    const std::string& movementName = my_GameData->MovementName;
    const int32_t publicCorruption = my_GameData->GetGenPublicPolicy(kPolicyCorruption);
    // Money counts one point per 25, at most 10: with 180 in hand and a public preference of 4
    // this starts at 7 + 5 - 4 = 8.
    int64_t s = std::min<int64_t>(10, rg->Resources_Money / 25) + 5 - publicCorruption;
    for (const Character* x : my_GameData->Characters) {
        if (!x)
            continue;
        // The halves are rounded separately: ambition 7, duty 5, EconRating 3 and preference 2
        // give 3 - 2 - 3 - 2 + 10 = 6.
        int64_t d = static_cast<int64_t>(x->PoliticalAmbition) / 2 - x->CivicDuty / 2 - x->EconRating -
                    PolicyOf(x, kPolicyCorruption) + 10;
        if (x->Allegiance == rg) {
            if (std::llabs(static_cast<int64_t>(x->GetHighestSupportLevel(regimeName)) -
                           x->GetHighestSupportLevel(movementName)) < 2)
                d *= 2;
            if (x->Fear < static_cast<int64_t>(x->Enthusiasm) + 2)
                d *= 2;
        }
        // Poor prospects are left out instead of subtracted, so they cannot cancel good ones.
        if (d > 0)
            s += d;
    }
    if (rg->Leader && rg->Leader->LeadershipStyleIndex == 1)
        s /= 2;
    // Adds to the halving above: 40 falls to 20 and then to 10 when both apply.
    if (ai->taskedCharacter == rg->Leader)
        s /= 2;
    s = std::max<int64_t>(1, s);
    // Multiplying before dividing keeps the fraction: 40 at a setting of 3 gives 7 * 40 / 10 = 28,
    // and a setting of 10 gives 0.
    return tactic_rules::Saturate((10 - static_cast<int64_t>(ai->appeaseOrRepress)) * s / 10);
}
