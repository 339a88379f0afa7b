// Interrogation and execution: what the regime does with the people it
// holds.
#include <algorithm>
#include <vector>

#include "Neighborhood.h"
#include "RepressionRules.h"
#include "TacticsRepression.h"
#include "ZQArchive.h"
#include "platform/crt/CrtRand.h"
#include "TacticsFamilyTerms.h"

namespace {

using family_terms::Skill;

// The regime answers a prisoner's revealed plan: a guard at the building it
// aims at, or a movement restriction where it would happen.
void AnswerRevealedPlan(Tactic& interrogation, const Tactic& plan)
{
    using namespace repression;
    GameData* game = interrogation.my_GameData;
    Character* interrogator = interrogation.my_SourceCharacter;
    if (!game || !interrogator)
        return;
    ZQSerializeBase* place = nullptr;
    const char* answerName = nullptr;
    // The first target found decides: a building goes before a region, and a region before a
    // neighborhood. A plan with none of them gets no answer.
    if (plan.TargetBuilding) {
        answerName = "Protect Building";
        place = plan.TargetBuilding;
    } else if (plan.TargetRegion) {
        answerName = "Restrict Movement";
        place = plan.TargetRegion;
    } else if (plan.TargetNeighborhood) {
        answerName = "Restrict Movement";
        place = plan.TargetNeighborhood;
    } else {
        return;
    }
    Tactic* answer = game->CreateTacticByDisplayName(answerName);
    if (!answer)
        return;
    // Until AddTactic takes it, the new tactic belongs to this function, so each way out that
    // rejects it has to delete it.
    if (!answer->bAllowedInThisScenario) {
        delete answer;
        return;
    }
    answer->my_SourceCharacter = interrogator;
    answer->my_Alliance = interrogator->Allegiance;
    // A group the interrogator leads is preferred to one he merely belongs to.
    answer->my_Group = interrogator->LeaderOf ? interrogator->LeaderOf : interrogator->MemberOf;
    // This chain must test in the same order as the one above, or the target set here would differ
    // from the place checked below.
    if (plan.TargetBuilding)
        answer->SetTargetBuilding(plan.TargetBuilding);
    else if (plan.TargetRegion)
        answer->SetTargetRegion(plan.TargetRegion);
    else
        answer->SetTargetNeighborhood(plan.TargetNeighborhood);
    answer->ChooseAIOption();
    if (!answer->IsValidTarget(place, interrogator)) {
        delete answer;
        return;
    }
    // The tactic now sits with the interrogator and must not be deleted here any more.
    interrogator->AddTactic(answer);
}

}  // namespace

// ---------------------------------------------------------------- Interrogate

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Interrogate, 1)

Tactic_Interrogate::Tactic_Interrogate()
{
    using namespace repression;
    InitDefaults();
    DisplayName = "Interrogate";
    Description = "default";
    Cost_Money = Allocated_Money = 2;
    Cost_Manpower = Allocated_Manpower = 1;
    Visibility = 1;
    ViolenceLevel = 2;
    PersuasionTime = 0;
    EnthusiasmCost = 0;
    CommunicationRequirement = 1;
    TotalDays = DaysLeft = 1;
    MethodClass = 1;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsCharacter = true;
    bEndsOnDeath = true;
    bEndsOnJail = true;
    bEndsOnTargetDeath = true;
}

bool Tactic_Interrogate::Serialize(ZQArchive& ar)
{
    using namespace repression;
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

// Tests the character's own Category, while IsValidTarget looks at the category of the group he
// belongs to.
bool Tactic_Interrogate::IsValidSource(Character* c)
{
    using namespace repression;
    if (!c || !IsRegime(*this, c->Allegiance))
        return false;
    return c->Category == kMilitary || c->Category == kParamilitary || c->Category == kPolice;
}

bool Tactic_Interrogate::IsValidTarget(ZQSerializeBase* object, Character* source)
{
    using namespace repression;
    auto* target = dynamic_cast<Character*>(object);
    // The range test relies on the numeric order of the status constants: a status inserted
    // between these two would become a valid target as well.
    if (!target || target->Status < model::kStatusHouseArrest || target->Status > model::kStatusMissing)
        return false;
    if (!source || !source->MemberOf)
        return false;
    const int32_t category = source->MemberOf->Category;
    // Only members of military and police groups need their group to be present where the target
    // is. Members of other groups can reach a target anywhere.
    if (category != kMilitary && category != kPolice)
        return true;
    return source->MemberOf->IsPresentAt(target->LocationName);
}

void Tactic_Interrogate::SetTargetCharacter(Character* character)
{
    using namespace repression;
    Tactic::SetTargetCharacter(character);
    // Above influence 6 the interrogation becomes more visible than the constructor's 1.
    if (character && character->GenPopInfluence > 6)
        Visibility = 2;
}

void Tactic_Interrogate::PayCosts()
{
    using namespace repression;
    // The cost has to be set before the base call, so that Tactic::PayCosts runs with it in place.
    if (my_SourceCharacter && my_SourceCharacter->ViolenceUnwillingness > 6)
        EnthusiasmCost = 1;
    Tactic::PayCosts();
}

// Lower is better for the interrogator. With group security 5, a torture preference of 5, a target
// of enthusiasm 6 and fear 4, and Interrogation, Intelligence and Empathy at 1 with Charisma 0,
// the result is 20 - 5 + 5 + 2 - 5 - 2 + 2 = 17. Empathy is the one skill that works against him.
int32_t Tactic_Interrogate::GetDifficulty()
{
    using namespace repression;
    const Character* s = my_SourceCharacter;
    int64_t d = 20 - static_cast<int64_t>(SourceGroupSecurity(s));
    if (s)
        d += Pref(s->PolicyPreferences, kTorture);
    if (TargetCharacter)
        d += static_cast<int64_t>(TargetCharacter->Enthusiasm) - TargetCharacter->Fear;
    d -= 5 * static_cast<int64_t>(Skill(s, "Interrogation"));
    d -= 2 * static_cast<int64_t>(Skill(s, "Intelligence"));
    d -= 2 * static_cast<int64_t>(Skill(s, "Charisma"));
    d += 2 * static_cast<int64_t>(Skill(s, "Empathy"));
    return Clamp64(d);
}

bool Tactic_Interrogate::TestSuccess() { return RollSuccess(GetDifficulty()); }

// Only records success. Everything that happens to the target, failure included, is applied in
// OnFinish.
void Tactic_Interrogate::DailyExecute()
{
    using namespace repression;
    if (PrepDaysLeft > 0)
        return;
    if (TestSuccess())
        SetSucceeded(true);
}

void Tactic_Interrogate::OnFinish()
{
    using namespace repression;
    Character* target = TargetCharacter;
    GameData* game = my_GameData;
    // A failed interrogation hardens the target and does nothing else: no death, no focus bonus,
    // no revealed plan.
    if (!bSucceeded) {
        if (target)
            target->IncEnthusiasm(2);
        return;
    }
    const int32_t torture = Policy(*this, kTorture);
    if (target && game) {
        const int32_t death = crt::rand() % 100;
        // Each point of the torture policy adds two percent: policy 5 kills on draws 0 to 9, and
        // policy 0 cannot kill.
        if (death < 2 * static_cast<int64_t>(torture)) {
            target->Kill();
            // Sympathy turns the death against the regime and costs it legitimacy; without
            // sympathy the death spreads fear. bBacklash keeps the result for
            // ChooseConsequenceTag.
            if (TargetWinsSympathy(0)) {
                bBacklash = true;
                game->IncRegimeSupportBySide(4, model::kSupportLegitimacy, -2);
            } else {
                game->IncRegimeSupportBySide(6, model::kSupportFear, 2);
            }
        } else {
            // The survivor's fear rises less under a harsher policy, in steps of three: policies 0
            // to 2 add 10, and policy 7 adds 10 - 2 = 8.
            target->IncFear(10 - torture / 3);
        }
    }
    if (game)
        game->AddRegimeFocusBonus(0.25f);
    // Only the first queued tactic can be revealed, with a chance of 25 in 100. A death above does
    // not skip this step; it depends only on the queue still having a first entry.
    if (target && !target->TacticQueue.empty() && target->TacticQueue.front()) {
        const int32_t reveal = crt::rand() % 100;
        if (reveal < 25)
            AnswerRevealedPlan(*this, *target->TacticQueue.front());
    }
}

// Does more than report: for a dead target it also posts a message, so each further call posts it
// again.
bool Tactic_Interrogate::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    using namespace repression;
    broadcastClass = 0;
    Character* target = TargetCharacter;
    urgent = target && IsMovement(*this, target->Allegiance);
    if (target && target->Status == model::kStatusDead) {
        urgent = true;
        if (my_GameData)
            my_GameData->PostMessage("TG CHR DEAD INTERROG", model::kMsgTargetCharacter, target);
    }
    return true;
}

// Picks 0 for a death with backlash, 1 for a death without it and 2 for a survivor. Without a
// target no tag is chosen.
void Tactic_Interrogate::ChooseConsequenceTag()
{
    using namespace repression;
    if (!TargetCharacter)
        return;
    if (TargetCharacter->Status == model::kStatusDead)
        ChooseSuccessConsequence(bBacklash ? 0 : 1);
    else
        ChooseSuccessConsequence(2);
}

// Scores the tactic for the AI from the tasked character's skills, the policies and the average
// resistance of the people he could interrogate. A sum of 15, FocusLevel 4 and appeaseOrRepress 4
// give 6 * 3 * 15 / 10 = 27.
int32_t Tactic_Interrogate::GetAIDesirability()
{
    using namespace repression;
    GameData* game = my_GameData;
    AIController* ai = AI(*this);
    Character* s = ai ? ai->taskedCharacter : nullptr;
    // A tasked character implies an AI controller, which is why ai is used further down without
    // another test.
    if (!game || !s)
        return 0;
    int64_t n = 0;
    int64_t f = 0;
    for (Character* c : game->Characters) {
        if (!c || !IsValidTarget(c, s))
            continue;
        ++n;
        f += static_cast<int64_t>(c->Fear) - c->Enthusiasm;
    }
    // Besides sparing the work, this keeps f / n below from dividing by zero.
    if (n == 0)
        return 0;
    int64_t d = 5 + static_cast<int64_t>(SourceGroupSecurity(s)) - Pref(s->PolicyPreferences, kTorture);
    if (s->ViolenceUnwillingness > 6)
        d -= 5;
    d += 10 * static_cast<int64_t>(Skill(s, "Interrogation")) + 2 * static_cast<int64_t>(Skill(s, "Intelligence")) +
         2 * static_cast<int64_t>(Skill(s, "Charisma")) - 5 * static_cast<int64_t>(Skill(s, "Empathy"));
    d += -static_cast<int64_t>(Policy(*this, kTorture)) - f / n - Policy(*this, kRights) + 10;
    d = std::max<int64_t>(d, 1);
    // Held at 1 or more, so that focus levels 0 and 1 do not wipe out the score.
    const int64_t focus = std::max<int64_t>(static_cast<int64_t>(ai->FocusLevel) - 1, 1);
    return Clamp64((10 - static_cast<int64_t>(ai->appeaseOrRepress)) * focus * d / 10);
}

// Gives each valid target a weight and lets AimAtCharacterPick choose. Fear 8 and enthusiasm 3
// weigh 5; at FocusLevel 4 a movement member weighs 20 and someone of no side 5. The regime's own
// people get no entry.
int32_t Tactic_Interrogate::ChooseAITarget()
{
    using namespace repression;
    AIController* ai = AI(*this);
    if (!ai || !my_GameData)
        return 0;
    // The candidate list lives in the shared controller, so entries from an earlier choice have to
    // go first.
    ai->ClearCandidates();
    const std::vector<Character*>& list = my_GameData->Characters;
    for (size_t i = 0; i < list.size(); ++i) {
        Character* c = list[i];
        if (!c || !IsValidTarget(c, ai->taskedCharacter))
            continue;
        int64_t w = static_cast<int64_t>(c->Fear) - c->Enthusiasm;
        if (!c->IsDomestic)
            w /= AbroadDivisor(*this);
        // Comes after the division, so that a defiant target or one abroad keeps a weight of at
        // least 1.
        w = std::max<int64_t>(w, 1);
        if (IsMovement(*this, c->Allegiance))
            ai->AddWeightedCandidate(static_cast<int32_t>(i), Clamp64(ai->FocusLevel * w));
        else if (c->Allegiance != ai->my_Regime)
            ai->AddWeightedCandidate(static_cast<int32_t>(i), Clamp64(w));
    }
    return AimAtCharacterPick(*ai, *this, list);
}

// ---------------------------------------------------------------- Execute

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Execute, 1)

Tactic_Execute::Tactic_Execute()
{
    using namespace repression;
    InitDefaults();
    DisplayName = "Execute";
    Description = "Target character is executed. This can only occur if the character is already in custody.";
    Cost_Money = 4;
    Cost_Manpower = 1;
    Visibility = 2;
    ViolenceLevel = 2;
    MinimumFocus = 5;
    CommunicationRequirement = 1;
    Prestige = 0;
    MethodClass = 1;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsCharacter = true;
    bStopsUnderHouseArrest = false;
    bEndsOnTargetDeath = true;
    bEndsOnTargetAllegianceChange = true;
}

bool Tactic_Execute::Serialize(ZQArchive& ar)
{
    using namespace repression;
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

// Requires the leader of a government organisation, a civil rights policy below 4 and at least one
// member group from any of the four armed or security categories.
bool Tactic_Execute::IsValidSource(Character* c)
{
    using namespace repression;
    if (!c || !c->Allegiance || !c->Allegiance->IsGovernment || c->Allegiance->Leader != c)
        return false;
    if (Policy(*this, kRights) >= 4)
        return false;
    const PoliticalOrg* org = c->Allegiance;
    for (int32_t category : {kPolice, kMilitary, kParamilitary, kSecurity}) {
        if (org->CountMemberGroupsOfCategory(category) > 0)
            return true;
    }
    return false;
}

// Narrower than the interrogation's test, as only jail counts. The source is ignored, so
// GetAIDesirability may pass a null one.
bool Tactic_Execute::IsValidTarget(ZQSerializeBase* object, Character*)
{
    using namespace repression;
    auto* target = dynamic_cast<Character*>(object);
    return target && target->Status == model::kStatusJail;
}

// Rounds half the rights policy up and never goes below 1: policies 0 to 2 give 1, 3 gives 2 and 5
// gives 3.
int32_t Tactic_Execute::GetMinimumFocus() { return std::max((repression::Policy(*this, repression::kRights) + 1) / 2, 1); }

// There is no roll for success; the only open question is whether the death wins sympathy. Kill
// comes last because the penalty above it still reads the target's status.
void Tactic_Execute::OnFinish()
{
    using namespace repression;
    GameData* game = my_GameData;
    Character* target = TargetCharacter;
    if (game) {
        if (TargetWinsSympathy(0)) {
            bBacklash = true;
            const int32_t o = target && target->Status == model::kStatusOutForDay && Policy(*this, kRights) > 4 ? -4 : -2;
            // Those who value civil rights take it worse.
            for (Group* g : game->Groups) {
                // The regime's own side is skipped. A rights preference of 5 turns a change of -2
                // into -4.
                if (g && !IsRegime(*this, g->Allegiance))
                    g->IncSupportLevel(game->RegimeName, model::kSupportLegitimacy,
                                       Pref(g->PolicyPreferences, kRights) <= 4 ? o : o - 2, true);
            }
            for (Character* c : game->Characters) {
                if (c && !IsRegime(*this, c->Allegiance))
                    c->IncSupportLevel(game->RegimeName, model::kSupportLegitimacy,
                                       Pref(c->PolicyPreferences, kRights) <= 4 ? o : o - 2, true);
            }
        } else {
            // Unlike the backlash, the fear reaches everyone, the regime's own groups and
            // characters included.
            for (Group* g : game->Groups) {
                if (g)
                    g->IncFear(4);
            }
            for (Character* c : game->Characters) {
                if (c)
                    c->IncFear(4);
            }
        }
    }
    SetSucceeded(true);
    if (target)
        target->Kill();
}

bool Tactic_Execute::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    using namespace repression;
    broadcastClass = 1;
    urgent = TargetCharacter && IsMovement(*this, TargetCharacter->Allegiance);
    return true;
}

void Tactic_Execute::ChooseConsequenceTag()
{
    using namespace repression;
    if (TargetCharacter)
        ChooseSuccessConsequence(bBacklash ? 0 : 1);
    else if (!bBacklash)
        ChooseSuccessConsequence(1);
}

// Takes the most influential prisoner as the risk and the share of groups outside the regime as
// the need. With influence 6 and 5 of 20 groups its own, m is 5 - 3 + 7 = 9; appeasement 4 and
// minimum focus 2 then give 6 * 9 / 10 = 5, doubled to 10.
int32_t Tactic_Execute::GetAIDesirability()
{
    using namespace repression;
    GameData* game = my_GameData;
    if (!game)
        return 0;
    AIController* ai = AI(*this);
    Character* s = ai ? ai->taskedCharacter : nullptr;
    bool any = false;
    int64_t b = 0;
    for (Character* c : game->Characters) {
        if (!c || !IsValidTarget(c, s))
            continue;
        any = true;
        b = std::max<int64_t>(b, c->GenPopInfluence);
    }
    const int64_t groups = static_cast<int64_t>(game->Groups.size());
    // Also guards the division by the number of groups below.
    if (!any || groups == 0)
        return 0;
    const PoliticalOrg* regime = ai && ai->my_Regime ? ai->my_Regime : Regime(*this);
    const int64_t own = regime ? static_cast<int64_t>(regime->MemberGroups.size()) : 0;
    const int64_t m = std::max<int64_t>(5 - b / 2 + 10 * (groups - own) / groups, 0);
    return Clamp64((10 - static_cast<int64_t>(Appease(*this))) * m / 10 * GetMinimumFocus());
}

// Prefers prominent prisoners with a violent record. Profile 6, influence 4 and a led group make
// 12; one finished tactic of violence 2 that turned violent brings it to 15, and FocusLevel 4
// makes that 60 for a movement member.
int32_t Tactic_Execute::ChooseAITarget()
{
    using namespace repression;
    AIController* ai = AI(*this);
    if (!ai || !my_GameData)
        return 0;
    ai->ClearCandidates();
    const std::vector<Character*>& list = my_GameData->Characters;
    for (size_t i = 0; i < list.size(); ++i) {
        Character* c = list[i];
        if (!c || !IsValidTarget(c, ai->taskedCharacter))
            continue;
        int64_t w = static_cast<int64_t>(c->PublicProfile) + c->GenPopInfluence;
        if (c->LeaderOf)
            w += 2;
        if (IsAllianceLeader(c))
            w += 3;
        for (const Tactic* t : c->CompletedTactics) {
            if (t)
                w += (t->bTurnedViolent ? 1 : 0) + static_cast<int64_t>(t->ViolenceLevel);
        }
        if (!c->IsDomestic)
            w /= AbroadDivisor(*this);
        if (IsMovement(*this, c->Allegiance))
            ai->AddWeightedCandidate(static_cast<int32_t>(i), Clamp64(ai->FocusLevel * w));
        else if (c->Allegiance != ai->my_Regime)
            ai->AddWeightedCandidate(static_cast<int32_t>(i), Clamp64(w));
    }
    return AimAtCharacterPick(*ai, *this, list);
}
