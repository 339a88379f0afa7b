// Violence against persons outside custody: assassination, kidnapping and
// intimidation.
#include <algorithm>
#include <vector>

#include "RepressionRules.h"
#include "TacticsRepression.h"
#include "ZQArchive.h"
#include "platform/crt/CrtRand.h"
#include "TacticsFamilyTerms.h"

namespace {

using family_terms::Skill;

// Runs three tactics aimed at one character, in which validity checks pick who may act and whom, a
// desirability score and a weighted candidate list serve the AI, and a roll against GetDifficulty
// decides the outcome. Assassinate and Intimidate roll in DailyExecute once preparation is over
// and leave the effects to OnFinish, which reads bSucceeded. Kidnap rolls, applies its effects and
// ends itself in a single DailyExecute. Flags set on the way, such as bBacklash and bEnthusHit,
// are read later by ChooseConsequenceTag, so they must be settled before it runs. Scores are
// summed in 64 bits and narrowed by Clamp64 at the end.
bool IsRegimeLeader(const Tactic& t, const Character* c) { return c && repression::RegimeLeader(t) == c; }

}  // namespace

// ---------------------------------------------------------------- Assassinate

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Assassinate, 1)

Tactic_Assassinate::Tactic_Assassinate()
{
    using namespace repression;
    // InitDefaults has to come first, so that the values set below win over anything it writes.
    InitDefaults();
    DisplayName = "Assassinate";
    Description = "default";
    Cost_Money = Allocated_Money = 10;
    Cost_Manpower = Allocated_Manpower = 1;
    Visibility = 1;
    ViolenceLevel = 2;
    PersuasionTime = 0;
    EnthusiasmCost = 2;
    CommunicationRequirement = 1;
    TotalDays = DaysLeft = 1;
    MethodClass = 1;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsCharacter = true;
    bEndsOnDeath = true;
    bEndsOnJail = true;
    bEndsOnTargetDeath = true;
    bEndsOnTargetJail = true;
}

bool Tactic_Assassinate::Serialize(ZQArchive& ar)
{
    using namespace repression;
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Assassinate::IsValidSource(Character* c)
{
    using namespace repression;
    if (!c || !IsRegime(*this, c->Allegiance))
        return false;
    // Killing needs a leader who allows it; a regime without one does not.
    const Character* leader = RegimeLeader(*this);
    // The limit binds both the leader and the person sent: at 4 or more, either one's
    // unwillingness rules the tactic out.
    if (!leader || leader->ViolenceUnwillingness >= 4 || c->ViolenceUnwillingness >= 4)
        return false;
    return c->Category == kCriminal || c->Category == kMilitary || c->Category == kParamilitary;
}

bool Tactic_Assassinate::IsValidTarget(ZQSerializeBase* object, Character*)
{
    using namespace repression;
    auto* target = dynamic_cast<Character*>(object);
    if (!target)
        return false;
    // kStatusMissing is not among the values ruled out by name, and GetDifficulty and OnFinish
    // both treat such a target as a case of its own.
    const int32_t s = target->Status;
    return s != model::kStatusNotInPlay && s != 3 && s != model::kStatusMissing2 && s != model::kStatusDead &&
           s >= 1 && s <= model::kStatusExile;
}

// Adds what hinders the source and subtracts what helps. With Fear 3, Enthusiasm 6, legitimacy
// support 4 and PublicProfile 2, the sum is 10 - 3 - 4 + 2 = 5. Empathy 1, Weapons 2 and Street
// Smarts 1 then give 5 + 4 - 20 - 5 = -16, and a target with Street Smarts 2 brings it to -6.
int32_t Tactic_Assassinate::GetDifficulty()
{
    using namespace repression;
    const Character* s = my_SourceCharacter;
    const Character* target = TargetCharacter;
    int64_t d = 10;
    if (s) {
        d += static_cast<int64_t>(s->Fear) - s->Enthusiasm;
        if (my_Alliance)
            d -= s->GetSupportLevel(my_Alliance->Name, model::kSupportLegitimacy);
        d += s->PublicProfile;
    }
    d += 4 * static_cast<int64_t>(Skill(s, "Empathy")) - 10 * static_cast<int64_t>(Skill(s, "Weapons")) -
         5 * static_cast<int64_t>(Skill(s, "Street Smarts"));
    // This concerns the acting group: if the target's alliance has infiltrated it, the attempt
    // gets harder by 10.
    if (my_Group && target && target->Allegiance && my_Group->IsInfiltratedBy(target->Allegiance->Name))
        d += 10;
    if (target) {
        d += 5 * static_cast<int64_t>(target->GetSkillLevel("Street Smarts"));
        if (target->MemberOf)
            d += target->MemberOf->TrainingRegSecurity;
        // A target who is already missing is much easier to reach, which can outweigh all of the
        // target's own Street Smarts up to level 4.
        if (target->Status == model::kStatusMissing)
            d -= 20;
    }
    return Clamp64(d);
}

bool Tactic_Assassinate::TestSuccess() { return RollSuccess(GetDifficulty()); }

void Tactic_Assassinate::DailyExecute()
{
    using namespace repression;
    // No roll is made while preparation days remain. A failed roll changes nothing here; OnFinish
    // deals with failure when it finds bSucceeded unset.
    if (PrepDaysLeft > 0)
        return;
    if (TestSuccess())
        SetSucceeded(true);
}

void Tactic_Assassinate::OnFinish()
{
    using namespace repression;
    Character* target = TargetCharacter;
    GameData* game = my_GameData;
    if (!target || !game)
        return;
    if (bSucceeded) {
        // Killing a target with a profile of 7 or more makes the tactic itself more visible.
        if (target->PublicProfile > 6)
            Visibility = 2;
        // A missing target only moves on to kStatusMissing2. Kill is not called and no fear
        // spreads to the group or the alliance.
        if (target->Status == model::kStatusMissing) {
            target->ChangeStatus(model::kStatusMissing2);
            return;
        }
        // Group, alliance and profile are read before Kill, so the aftermath below does not depend
        // on what Kill does to the target's ties.
        Group* group = target->MemberOf;
        PoliticalOrg* alliance = target->Allegiance;
        const int32_t profile = target->PublicProfile;
        target->Kill();
        // Without a group the aftermath stops here, even if the target had an alliance.
        if (!group)
            return;
        // Fear falls off with distance: 5 for the target's own group, 3 for the other groups of
        // the alliance. The own group is skipped in the loop so that it is not charged twice.
        group->IncFear(5);
        if (alliance) {
            for (Group* g : alliance->MemberGroups) {
                if (g && g != group)
                    g->IncFear(3);
            }
        }
        for (Character* c : game->Characters) {
            if (!c)
                continue;
            // Membership of the group is tested first, so someone in both the group and the
            // alliance gains 5 fear and not 8.
            if (c->MemberOf == group)
                c->IncFear(5);
            else if (alliance && c->Allegiance == alliance)
                c->IncFear(3);
            // Out of range but for a profile of 0, which sets 0.
            if (c->ViolenceTolerance > 3 && my_Alliance)
                c->SetSupportLevel(my_Alliance->Name, model::kSupportLegitimacy, -profile);
        }
        return;
    }
    // A failed attempt can only backfire when the target is aligned and not already missing.
    if (target->Status == model::kStatusMissing || !target->Allegiance)
        return;
    // bBacklash is set here and read by ChooseConsequenceTag, so this method has to run before the
    // tag is chosen.
    if (TargetWinsSympathy(0)) {
        bBacklash = true;
        for (Character* c : game->Characters) {
            if (c && c->Allegiance == target->Allegiance)
                c->SetSupportLevel(game->RegimeName, model::kSupportLegitimacy, -1);
        }
    }
}

bool Tactic_Assassinate::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    using namespace repression;
    // Urgency follows the target's side alone; it is the same for a killing and a failed attempt.
    urgent = TargetCharacter && IsMovement(*this, TargetCharacter->Allegiance);
    if (!bSucceeded) {
        broadcastClass = 0;
        return true;
    }
    broadcastClass = 1;
    return !(TargetCharacter && TargetCharacter->Status == model::kStatusMissing);
}

void Tactic_Assassinate::ChooseConsequenceTag()
{
    using namespace repression;
    // Index 0 is for an aligned target and 1 for the rest. After a failure, 0 also needs the
    // backlash, so a failed attempt that stirred no sympathy gets 1.
    const bool aligned = TargetCharacter && TargetCharacter->Allegiance;
    if (bSucceeded)
        ChooseSuccessConsequence(aligned ? 0 : 1);
    else
        ChooseFailureConsequence(aligned && bBacklash ? 0 : 1);
}

int32_t Tactic_Assassinate::GetAIDesirability()
{
    using namespace repression;
    GameData* game = my_GameData;
    AIController* ai = AI(*this);
    if (!game || !ai)
        return 0;
    Character* s = ai->taskedCharacter;
    // With no character tasked there are no personal traits to weigh, so the score rests on the
    // focus level alone.
    if (!s)
        return Clamp64(5 * static_cast<int64_t>(ai->FocusLevel));
    // The size is the divisor further down, so an empty list must leave here.
    const int64_t total = static_cast<int64_t>(game->Characters.size());
    if (total == 0)
        return 0;
    int64_t b = static_cast<int64_t>(s->Enthusiasm) +
                5 * (static_cast<int64_t>(Skill(s, "Street Smarts")) + 2 * static_cast<int64_t>(Skill(s, "Weapons")) -
                     2 * static_cast<int64_t>(Skill(s, "Empathy"))) +
                s->GetHighestSupportLevel(game->RegimeName) - s->Fear - s->PublicProfile + 15;
    // Counts people of any side, the regime included, who tolerate violence and whose status is
    // below kStatusJail. Their share of the whole list lowers the score by up to 20: 3 out of 20
    // gives -60 / 20 = -3.
    int64_t violent = 0;
    for (const Character* c : game->Characters)
        violent += c && c->ViolenceTolerance > 3 && c->Status < model::kStatusJail ? 1 : 0;
    b += -20 * violent / total;
    // The score is floored at 1, scaled by how far the regime leans away from 10, then multiplied
    // by the focus. With b = 24, appeaseOrRepress 4 and focus 3 this is 6 * 24 / 10 = 14, then 42.
    // The division comes before the focus, so a floored score of 1 gives 6 / 10 = 0 and stays 0
    // whatever the focus.
    return Clamp64((10 - static_cast<int64_t>(ai->appeaseOrRepress)) * std::max<int64_t>(b, 1) / 10 * ai->FocusLevel);
}

int32_t Tactic_Assassinate::ChooseAITarget()
{
    using namespace repression;
    AIController* ai = AI(*this);
    if (!ai || !my_GameData || !ai->taskedCharacter || !ai->my_Regime)
        return 0;
    ai->ClearCandidates();
    const std::vector<Character*>& list = my_GameData->Characters;
    // k counts the violence-tolerant people who belong to the regime or to nobody. It is taken off
    // every target's base weight, so the more there are, the fewer targets qualify.
    int64_t k = 0;
    for (const Character* c : list) {
        if (c && c->ViolenceTolerance > 3 && c->Status < model::kStatusJail &&
            (!c->Allegiance || c->Allegiance == ai->my_Regime))
            ++k;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        Character* c = list[i];
        if (!c || c->Allegiance == ai->my_Regime || !IsValidTarget(c, ai->taskedCharacter))
            continue;
        // Someone who is not of the regime personally is still spared when their group is.
        if (c->MemberOf && c->MemberOf->Allegiance == ai->my_Regime)
            continue;
        // Prominent people weigh less. With k = 2 and a profile of 1 the base is 2; a movement
        // leader with two skills then reaches 2 * 1.5 * 1.5 * 2 = 9. At k = 5 even a profile of 0
        // leaves no weight, and the target is dropped.
        const int64_t base = 5 - k - c->PublicProfile;
        if (base <= 0)
            continue;
        float x = static_cast<float>(base);
        if (IsMovement(*this, c->Allegiance))
            x *= 1.5f;
        if (c->LeaderOf || IsAllianceLeader(c))
            x *= 1.5f;
        if (c->GenPopInfluence > 5)
            x *= 1.5f;
        // An empty skill list is skipped because multiplying by its size would wipe out the
        // weight.
        if (!c->Skills.empty())
            x *= static_cast<float>(c->Skills.size());
        if (!c->IsDomestic)
            x /= static_cast<float>(2 * AbroadDivisor(*this));
        // The candidate is stored as its index in Characters, so the same list must be handed to
        // the pick below.
        ai->AddWeightedCandidate(static_cast<int32_t>(i), model::TruncToInt(x));
    }
    return AimAtCharacterPick(*ai, *this, list);
}

// ---------------------------------------------------------------- Kidnap

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Kidnap, 1)

Tactic_Kidnap::Tactic_Kidnap()
{
    using namespace repression;
    InitDefaults();
    DisplayName = "Kidnap";
    Description = "default";
    Cost_Money = Allocated_Money = 2;
    Cost_Manpower = Allocated_Manpower = 2;
    Visibility = 1;
    ViolenceLevel = 2;
    MinimumFocus = 3;
    PersuasionTime = 2;
    CommunicationRequirement = 1;
    TotalDays = DaysLeft = 1;
    MethodClass = 1;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsCharacter = true;
    bEndsOnDeath = true;
    bEndsOnJail = true;
    bEndsOnAllegianceChange = true;
    bEndsOnTargetDeath = true;
}

bool Tactic_Kidnap::StartVignette() { return true; }

bool Tactic_Kidnap::Serialize(ZQArchive& ar)
{
    using namespace repression;
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Kidnap::IsValidSource(Character* c)
{
    using namespace repression;
    // The rights policy is tested before the person: at 5 or more nobody can carry out a
    // kidnapping.
    if (Policy(*this, kRights) >= 5 || !c)
        return false;
    const int32_t k = c->Category;
    if (k != kCriminal && k != kMilitary && k != kMiscellaneous && k != kParamilitary && k != kPolice)
        return false;
    if (c->ViolenceUnwillingness >= 6)
        return false;
    // The group's qualms count as well as the person's own. Someone without a group has only their
    // own limit to pass.
    return !c->MemberOf || c->MemberOf->ViolenceUnwillingness < 6;
}

bool Tactic_Kidnap::IsValidTarget(ZQSerializeBase* object, Character*)
{
    using namespace repression;
    auto* target = dynamic_cast<Character*>(object);
    if (!target)
        return false;
    const int32_t s = target->Status;
    if (s == model::kStatusJail || s == model::kStatusMissing || s == model::kStatusMissing2 || s == model::kStatusDead)
        return false;
    // Unaligned people are open to kidnapping; among the aligned, only those of the regime are
    // exempt.
    return !target->Allegiance || !IsRegime(*this, target->Allegiance);
}

void Tactic_Kidnap::OnStart()
{
    using namespace repression;
    Character* s = my_SourceCharacter;
    if (!s)
        return;
    // Each draw runs from 0 to 99, so an unwillingness of 4 means a 20 percent chance of losing 2
    // enthusiasm. The rights preference below weighs twice as much per point: 3 gives 30 percent.
    // Both can strike, for a loss of 4.
    const int32_t qualms = crt::rand() % 100;
    if (qualms < 5 * static_cast<int64_t>(s->ViolenceUnwillingness))
        s->IncEnthusiasm(-2);
    const int32_t rights = crt::rand() % 100;
    if (rights < 10 * static_cast<int64_t>(Pref(s->PolicyPreferences, kRights)))
        s->IncEnthusiasm(-2);
    // The group makes two draws of its own, independent of the person's. They are skipped without
    // a group, so the number of random values used up differs.
    if (Group* g = s->MemberOf) {
        const int32_t groupQualms = crt::rand() % 100;
        if (groupQualms < 5 * static_cast<int64_t>(g->ViolenceUnwillingness))
            g->IncEnthusiasm(-2);
        const int32_t groupRights = crt::rand() % 100;
        if (groupRights < 10 * static_cast<int64_t>(Pref(g->PolicyPreferences, kRights)))
            g->IncEnthusiasm(-2);
    }
}

int32_t Tactic_Kidnap::GetDifficulty()
{
    using namespace repression;
    const Character* s = my_SourceCharacter;
    const Group* g = s ? s->MemberOf : nullptr;
    // Starts at 25 and lets a keen, well-trained group bring it down. Enthusiasm 6 and training 4
    // leave 15; a target with Street Smarts 2 in an alliance with CommSecurity 5 raises it to 24.
    // An arrest threshold of 3 and Intelligence 2 then end at 3 + 24 - 10 - 10 = 7.
    int64_t d = 25;
    if (g)
        d -= static_cast<int64_t>(g->Enthusiasm) + g->TrainingRegSecurity;
    if (const Character* target = TargetCharacter) {
        d += 2 * static_cast<int64_t>(target->GetSkillLevel("Street Smarts"));
        if (target->Allegiance)
            d += target->Allegiance->CommSecurity;
    }
    return Clamp64(Policy(*this, kArrestThreshold) + d - 5 * static_cast<int64_t>(Skill(s, "Intelligence")) - 10);
}

bool Tactic_Kidnap::TestSuccess() { return RollSuccess(GetDifficulty()); }

void Tactic_Kidnap::DailyExecute()
{
    using namespace repression;
    GameData* game = my_GameData;
    Character* target = TargetCharacter;
    // There is no check of preparation days here: the one roll is made on the first call, and both
    // outcomes end the tactic below.
    if (TestSuccess()) {
        SetSucceeded(true);
        if (target) {
            // This is the status that Assassinate later treats as a hidden killing.
            target->ChangeStatus(model::kStatusMissing);
            target->IncFear(10);
            if (target->MemberOf)
                target->MemberOf->IncFear(3);
            // The allegiance is read after ChangeStatus, so the wider fear depends on the tie that
            // remains. The loops do not leave out the target or their group, so these can gain 1
            // more on top of the 10 and 3 above.
            if (PoliticalOrg* alliance = target->Allegiance; alliance && game) {
                for (Group* g : alliance->MemberGroups) {
                    if (g)
                        g->IncFear(1);
                }
                for (Character* c : game->Characters) {
                    if (c && c->Allegiance == alliance)
                        c->IncFear(1);
                }
            }
        }
    } else {
        // Failure costs the kidnapper and their group enthusiasm, on top of any loss from OnStart.
        if (my_SourceCharacter) {
            my_SourceCharacter->IncEnthusiasm(-2);
            if (my_SourceCharacter->MemberOf)
                my_SourceCharacter->MemberOf->IncEnthusiasm(-2);
        }
        // A botched kidnap emboldens the target's side (the unaligned for an unaligned target).
        if (target && game) {
            const PoliticalOrg* side = target->Allegiance;
            for (Character* c : game->Characters) {
                if (c && c->Allegiance == side)
                    c->IncFear(-1);
            }
            for (Group* g : game->Groups) {
                if (g && g->Allegiance == side)
                    g->IncFear(-1);
            }
        }
    }
    // Success or failure, the tactic closes today, so the effects above cannot be applied again on
    // another day.
    DaysLeft = 0;
    EndingDay = tactic_rules::Today(*this);
}

bool Tactic_Kidnap::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    using namespace repression;
    broadcastClass = 0;
    urgent = TargetCharacter && IsMovement(*this, TargetCharacter->Allegiance);
    return true;
}

void Tactic_Kidnap::ChooseConsequenceTag()
{
    using namespace repression;
    const Character* target = TargetCharacter;
    if (!target)
        return;
    // Index 0 is for an aligned target, 1 for an unaligned one with a group. For a person with no
    // ties at all no tag is chosen here.
    if (target->Allegiance)
        ChooseSuccessConsequence(0);
    else if (target->MemberOf || target->LeaderOf)
        ChooseSuccessConsequence(1);
}

int32_t Tactic_Kidnap::GetAIDesirability()
{
    using namespace repression;
    GameData* game = my_GameData;
    AIController* ai = AI(*this);
    Character* s = ai ? ai->taskedCharacter : nullptr;
    if (!game || !s)
        return 0;
    // Looks for targets worth taking: a profile above 5 adds 1 and an influence above 5 adds 3. If
    // nobody qualifies the score is 0, however able the kidnapper is.
    int64_t a = 0;
    for (Character* c : game->Characters) {
        if (!c || c->Allegiance == ai->my_Regime || !IsValidTarget(c, s))
            continue;
        a += c->PublicProfile > 5 ? 1 : 0;
        a += c->GenPopInfluence > 5 ? 3 : 0;
    }
    if (a == 0)
        return 0;
    if (const Group* g = s->MemberOf)
        a += static_cast<int64_t>(g->Enthusiasm) + g->TrainingRegSecurity;
    a += 5 * static_cast<int64_t>(Skill(s, "Intelligence")) - s->ViolenceUnwillingness -
         Pref(s->PolicyPreferences, kRights) + 10;
    // Weak rights and a low arrest threshold make the idea more attractive. With a = 20, rights 2
    // and threshold 4, h is 20 + 5 - 4 + 5 = 26. For the regime's leader that becomes 6, and with
    // appeaseOrRepress 3 the result is 7 * 6 / 10 = 4.
    int64_t h = a + (Policy(*this, kRights) <= 2 ? 5 : 0) - Policy(*this, kArrestThreshold) + 5;
    if (IsRegimeLeader(*this, s))
        h /= 4;
    return Clamp64((10 - static_cast<int64_t>(ai->appeaseOrRepress)) * std::max<int64_t>(h, 1) / 10);
}

int32_t Tactic_Kidnap::ChooseAITarget()
{
    using namespace repression;
    AIController* ai = AI(*this);
    if (!ai || !my_GameData || !ai->taskedCharacter || !ai->my_Regime)
        return 0;
    ai->ClearCandidates();
    const std::vector<Character*>& list = my_GameData->Characters;
    for (size_t i = 0; i < list.size(); ++i) {
        Character* c = list[i];
        if (!c || !IsValidTarget(c, ai->taskedCharacter))
            continue;
        // Each other member of the target's group adds 1, so someone from a group of four starts
        // at 8. In the movement that becomes 24, and 36 for a leader.
        float x = 5.0f;
        if (const Group* group = c->MemberOf) {
            for (const Character* other : list)
                x += other && other != c && other->MemberOf == group ? 1.0f : 0.0f;
        }
        if (IsMovement(*this, c->Allegiance))
            x *= 3.0f;
        if (c->LeaderOf || IsAllianceLeader(c))
            x *= 1.5f;
        if (c->GenPopInfluence > 5)
            x *= 1.5f;
        if (!c->Skills.empty())
            x *= static_cast<float>(c->Skills.size());
        if (!c->IsDomestic)
            x /= static_cast<float>(3 * AbroadDivisor(*this));
        // The floor of 1 keeps every valid target in the draw, even after the division for people
        // abroad.
        ai->AddWeightedCandidate(static_cast<int32_t>(i), std::max(model::TruncToInt(x), 1));
    }
    return AimAtCharacterPick(*ai, *this, list);
}

// ---------------------------------------------------------------- Intimidate

// 1 is the only version; it adds bEnthusHit.
TACTIC_IMPLEMENT(Tactic_Intimidate, 1)

Tactic_Intimidate::Tactic_Intimidate()
{
    using namespace repression;
    InitDefaults();
    DisplayName = "Intimidate";
    Description = "default";
    Cost_Money = Allocated_Money = 0;
    Cost_Manpower = Allocated_Manpower = 2;
    Visibility = 1;
    ViolenceLevel = 1;
    PersuasionTime = 1;
    CommunicationRequirement = 1;
    TotalDays = DaysLeft = 1;
    AIPrepTime = 2;
    MethodClass = 1;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsCharacter = true;
    bEndsOnDeath = true;
    bEndsOnJail = true;
    bEndsOnTargetDeath = true;
    bEndsOnTargetJail = true;
}

bool Tactic_Intimidate::StartVignette() { return true; }

bool Tactic_Intimidate::Serialize(ZQArchive& ar)
{
    using namespace repression;
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    // PayCosts sets this flag and ChooseConsequenceTag needs it at the end, so it has to survive a
    // save made in between.
    SerializeBool(ar, &bEnthusHit, "bEnthusHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Intimidate::IsValidSource(Character* c) { return c && c->ViolenceUnwillingness < 6; }

bool Tactic_Intimidate::IsValidTarget(ZQSerializeBase* object, Character* source)
{
    using namespace repression;
    auto* target = dynamic_cast<Character*>(object);
    if (!target || !source)
        return false;
    // Two unaligned people do not count as being on the same side, so one may intimidate the
    // other.
    if (target->Allegiance && target->Allegiance == source->Allegiance)
        return false;
    if (target->Status > model::kStatusJail || !source->MemberOf)
        return false;
    // Soldiers and police must have their group present where the target is. Groups of other
    // categories can reach a target anywhere.
    const int32_t category = source->MemberOf->Category;
    if (category != kMilitary && category != kPolice)
        return true;
    return source->MemberOf->IsPresentAt(target->LocationName);
}

void Tactic_Intimidate::PayCosts()
{
    using namespace repression;
    if (Character* s = my_SourceCharacter) {
        // An unwillingness of 3 gives a 30 percent chance of the loss; 5, the highest
        // IsValidSource accepts, gives 50.
        const int32_t draw = crt::rand() % 100;
        if (draw < 10 * static_cast<int64_t>(s->ViolenceUnwillingness)) {
            bEnthusHit = true;
            s->IncEnthusiasm(-1);
        }
    }
    // The target and their group think less of the acting alliance as soon as the costs are paid,
    // whether or not the attempt works later.
    if (TargetCharacter && my_Alliance) {
        TargetCharacter->IncSupportLevel(my_Alliance->Name, model::kSupportLegitimacy, -2, false);
        if (TargetCharacter->MemberOf)
            TargetCharacter->MemberOf->IncSupportLevel(my_Alliance->Name, model::kSupportLegitimacy, -2, false);
    }
    Tactic::PayCosts();
}

int32_t Tactic_Intimidate::GetDifficulty()
{
    using namespace repression;
    const Character* s = my_SourceCharacter;
    int64_t t = 10;
    if (const Character* target = TargetCharacter) {
        // This replaces the starting 10 and does not add to it. A target with Enthusiasm 5,
        // CivicDuty 4, Will 6 and Street Smarts 1 makes 20; three source skills of 1 take off 6,
        // Fear 4 takes off 4, and the final 10 gives 20.
        t = static_cast<int64_t>(target->Enthusiasm) + target->CivicDuty + target->Will +
            5 * static_cast<int64_t>(target->GetSkillLevel("Street Smarts")) -
            2 * (static_cast<int64_t>(Skill(s, "Interrogation")) + Skill(s, "Charisma") + Skill(s, "Weapons")) -
            target->Fear + 10;
    }
    if (s)
        t += static_cast<int64_t>(s->ViolenceUnwillingness) - s->Enthusiasm;
    return Clamp64(t + Policy(*this, kRights) + Policy(*this, kTorture) - PrepBonus - 5);
}

bool Tactic_Intimidate::TestSuccess() { return RollSuccess(GetDifficulty()); }

void Tactic_Intimidate::DailyExecute()
{
    using namespace repression;
    if (PrepDaysLeft > 0) {
        // Every day of preparation is worth one point off the difficulty in GetDifficulty.
        ++PrepBonus;
        return;
    }
    if (TestSuccess())
        SetSucceeded(true);
}

void Tactic_Intimidate::OnFinish()
{
    using namespace repression;
    Character* target = TargetCharacter;
    if (!target)
        return;
    Group* group = target->MemberOf;
    if (bSucceeded) {
        // A strong will blunts the fear: Will 5 gives 5 / 2 = 2, while Will 9 or 10 gives 0. The
        // group takes the same amount, measured by the target's will and not its own.
        const int32_t fear = (10 - target->Will) / 2;
        target->IncFear(fear);
        target->IncEnthusiasm(-1);
        if (group) {
            group->IncFear(fear);
            group->IncEnthusiasm(-1);
        }
    } else {
        // A failed attempt stiffens the target and the group by more than a successful one would
        // have worn them down.
        target->IncEnthusiasm(2);
        if (group)
            group->IncEnthusiasm(2);
    }
}

bool Tactic_Intimidate::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    using namespace repression;
    broadcastClass = 0;
    urgent = false;
    return true;
}

void Tactic_Intimidate::ChooseConsequenceTag()
{
    using namespace repression;
    // Both outcomes use index 0 when the act troubled the source in PayCosts, and 1 otherwise.
    if (bSucceeded)
        ChooseSuccessConsequence(bEnthusHit ? 0 : 1);
    else
        ChooseFailureConsequence(bEnthusHit ? 0 : 1);
}

int32_t Tactic_Intimidate::GetAIDesirability()
{
    using namespace repression;
    GameData* game = my_GameData;
    AIController* ai = AI(*this);
    Character* s = ai ? ai->taskedCharacter : nullptr;
    // Without a tasked character the answer is 1 and not 0, unlike in Kidnap.
    if (!game || !s)
        return 1;
    int64_t i = static_cast<int64_t>(s->Enthusiasm) +
                2 * (static_cast<int64_t>(Skill(s, "Charisma")) + Skill(s, "Weapons") + Skill(s, "Interrogation")) -
                3 * static_cast<int64_t>(s->ViolenceUnwillingness) - Policy(*this, kRights) -
                Policy(*this, kTorture) + 35;
    // Averages how easily people outside the regime could be cowed. The division drops the
    // fraction: values of 8, -3 and 2 sum to 7 and add 7 / 3 = 2. With nobody to count, the term
    // is left out, which also avoids dividing by zero.
    int64_t n = 0;
    int64_t sum = 0;
    for (const Character* c : game->Characters) {
        if (!c || c->Allegiance == ai->my_Regime)
            continue;
        ++n;
        sum += static_cast<int64_t>(c->Fear) - c->Enthusiasm - c->CivicDuty - c->Will + 10;
    }
    if (n > 0)
        i += sum / n;
    if (IsRegimeLeader(*this, s))
        i /= 4;
    return Clamp64((10 - static_cast<int64_t>(ai->appeaseOrRepress)) * std::max<int64_t>(i, 1) / 10);
}

int32_t Tactic_Intimidate::ChooseAITarget()
{
    using namespace repression;
    AIController* ai = AI(*this);
    if (!ai || !my_GameData)
        return 0;
    ai->ClearCandidates();
    const std::vector<Character*>& list = my_GameData->Characters;
    for (size_t i = 0; i < list.size(); ++i) {
        Character* c = list[i];
        if (!c)
            continue;
        int64_t w = c->PublicProfile;
        if (c->LeaderOf)
            w += 2;
        if (IsAllianceLeader(c))
            w += 3;
        // Skills count only for people who are already prominent. Profile 4 with a led group makes
        // 6, so three skills raise it to 9; Fear 3 against Enthusiasm 2, CivicDuty 2 and Will 3
        // then leaves 5.
        if (w > 5)
            w += static_cast<int64_t>(c->Skills.size());
        w += static_cast<int64_t>(c->Fear) - c->Enthusiasm - c->CivicDuty - c->Will -
             5 * static_cast<int64_t>(c->GetSkillLevel("Street Smarts"));
        if (!c->IsDomestic)
            w /= AbroadDivisor(*this);
        // The floor comes after the terms that can turn the weight negative, so a valid target
        // outside the regime is entered with a weight of at least 1.
        w = std::max<int64_t>(w, 1);
        // IsValidTarget refuses a null source, so with no tasked character the list of candidates
        // stays empty.
        if (!IsValidTarget(c, ai->taskedCharacter))
            continue;
        // Only movement members are weighted by the focus: a weight of 5 at focus 3 counts as 15,
        // while other people outside the regime keep 5. Regime members match neither branch.
        if (IsMovement(*this, c->Allegiance))
            ai->AddWeightedCandidate(static_cast<int32_t>(i), Clamp64(ai->FocusLevel * w));
        else if (c->Allegiance != ai->my_Regime)
            ai->AddWeightedCandidate(static_cast<int32_t>(i), Clamp64(w));
    }
    return AimAtPick(*ai, *this, list, [](Tactic& t, auto* target) { t.TargetCharacter = target; });
}
