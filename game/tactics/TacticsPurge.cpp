// Purges and accusations: an alliance turns against its own ranks.
#include <algorithm>
#include <vector>

#include "RepressionRules.h"
#include "TacticsRepression.h"
#include "ZQArchive.h"
#include "TacticsFamilyTerms.h"

namespace {

using family_terms::IsNamed;

}  // namespace

// ---------------------------------------------------------------- Purge

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Purge, 1)

Tactic_Purge::Tactic_Purge()
{
    using namespace repression;
    // InitDefaults has to come before the assignments below, which override part of what it sets
    // up.
    InitDefaults();
    DisplayName = "Purge";
    Description = "default";
    Cost_Money = Allocated_Money = 1;
    Cost_Manpower = Allocated_Manpower = 1;
    Visibility = 2;
    ViolenceLevel = 0;
    PersuasionTime = 2;
    EnthusiasmCost = 0;
    CommunicationRequirement = 1;
    TotalDays = DaysLeft = 1;
    MethodClass = 4;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsCharacter = true;
    bStopsUnderHouseArrest = false;
    bEndsOnDeath = true;
    bEndsOnJail = true;
    bEndsOnTargetDeath = true;
}

bool Tactic_Purge::StartVignette() { return true; }

bool Tactic_Purge::Serialize(ZQArchive& ar)
{
    using namespace repression;
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

// Accepts one character at most: the regime's own leader, and him only while DecisionMakingStyle
// is 3 or lower. A null character or a missing regime gives false.
bool Tactic_Purge::IsValidSource(Character* c)
{
    using namespace repression;
    const PoliticalOrg* regime = Regime(*this);
    return c && regime && regime->Leader == c && regime->DecisionMakingStyle < 4;
}

// The loyalty test looks at the group the target leads, not at the target. A leader whose own
// allegiance has moved elsewhere can therefore still be purged while his group belongs to the
// regime. The cast gives null for an object that is not a Character.
bool Tactic_Purge::IsValidTarget(ZQSerializeBase* object, Character*)
{
    using namespace repression;
    auto* target = dynamic_cast<Character*>(object);
    if (!target || !target->LeaderOf || !IsRegime(*this, target->LeaderOf->Allegiance))
        return false;
    // Keeps the leader, who is the only valid source, from purging himself.
    if (RegimeLeader(*this) == target)
        return false;
    const int32_t k = target->LeaderOf->Category;
    return k == kBureaucracy || k == kJudicial || k == kLegislative || k == kMilitary || k == kPolice;
}

// Waits out the preparation days, then removes the target from his post and spreads fear through
// his own group and the rest of the regime. The demotion comes first, so the fear lands after the
// post has been handed to AssignGroupLeader.
void Tactic_Purge::DailyExecute()
{
    using namespace repression;
    if (PrepDaysLeft > 0)
        return;
    // There is no roll: a purge that gets past its preparation succeeds.
    SetSucceeded(true);
    Character* target = TargetCharacter;
    GameData* game = my_GameData;
    if (!target || !game)
        return;
    if (Group* led = target->LeaderOf) {
        // Both directions of the leadership link are cleared before AssignGroupLeader runs, so
        // neither the group nor the character still points at the other at that moment.
        led->Leader = nullptr;
        target->LeaderOf = nullptr;
        game->AssignGroupLeader(led, target, true);
    }
    // Only a target who is not himself aligned with the regime risks arrest. Such targets exist
    // because IsValidTarget checks the allegiance of the group he leads.
    if (!IsRegime(*this, target->Allegiance))
        RiskArrest(target, 0);
    // Out of range: changes nothing.
    target->SetSupportLevel(game->RegimeName, model::kSupportLegitimacy, -4);

    // Fear scales with the target's influence: at 6, his fellow members gain 6 and others in the
    // regime gain 3.
    const int32_t p = target->GenPopInfluence;
    const int32_t h = model::TruncToInt(static_cast<float>(p) * 0.5f);
    // This is the group he belongs to, which is a separate link from the group he led above.
    Group* own = target->MemberOf;
    const PoliticalOrg* regime = Regime(*this);
    // The first branch wins, so a fellow member who is also aligned with the regime gains the full
    // amount once and not the half on top. The target is not left out of the loop.
    for (Character* c : game->Characters) {
        if (!c)
            continue;
        if (own && c->MemberOf == own)
            c->IncFear(p);
        else if (regime && c->Allegiance == regime)
            c->IncFear(h);
    }
    if (own)
        own->IncFear(p);
    if (regime) {
        // The target's own group already had the full amount, so it is passed over here.
        for (Group* g : regime->MemberGroups) {
            if (g && g != own)
                g->IncFear(h);
        }
    }
}

bool Tactic_Purge::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    using namespace repression;
    broadcastClass = 1;
    urgent = false;
    return bSucceeded;
}

// Adds up reasons for a purge over the valid targets, then holds the sum down for a time after the
// last one. Only doubtful allegiance or weak regime support sets found. The smaller bonuses of 5
// raise the weight but cannot justify a purge alone.
int32_t Tactic_Purge::GetAIDesirability()
{
    using namespace repression;
    GameData* game = my_GameData;
    AIController* ai = AI(*this);
    if (!game || !ai)
        return 0;
    Character* s = ai->taskedCharacter;
    int64_t w = 10;
    bool found = false;
    for (Character* m : game->Characters) {
        if (!m || !IsValidTarget(m, s))
            continue;
        if (m->Allegiance != ai->my_Regime) {
            w += 2 * static_cast<int64_t>(m->GenPopInfluence);
            found = true;
        }
        if (m->GetHighestSupportLevel(game->MovementName) >= m->GetHighestSupportLevel(game->RegimeName) &&
            m->Fear < 10) {
            w += m->GenPopInfluence;
            found = true;
        }
        // Rewards targets who are not yet frightened. With Enthusiasm 2 the limit is 5, so Fear 4
        // adds 5 and Fear 5 adds nothing.
        if (m->Fear < static_cast<int64_t>(m->Enthusiasm) + 3 && m->Fear < 10)
            w += 5;
        if (const Group* g = m->MemberOf) {
            if (g->GetSupportLevel(game->RegimeName) <= g->GetSupportLevel(game->MovementName) && g->Fear < 10) {
                w += g->GenPopInfluence;
                found = true;
            }
            if (g->Fear < static_cast<int64_t>(m->Enthusiasm) + 3 && g->Fear < 10)
                w += 5;
        }
    }
    if (!found)
        return 0;
    if (s)
        w += static_cast<int64_t>(s->PoliticalAmbition) + s->Will - 4;
    int64_t since = model::kNever;
    // Looks through the regime's members for a purge that is running, next in line or finished.
    // The first two end the method with 0; the finished ones lower since to the smallest gap in
    // days. The empty check must stay ahead of front(), which is undefined on an empty container.
    for (const Character* c : game->Characters) {
        if (!c || c->Allegiance != ai->my_Regime)
            continue;
        // One purge at a time.
        if (IsNamed(c->CurrentTactic, "Purge") || (!c->TacticQueue.empty() && IsNamed(c->TacticQueue.front(), "Purge")))
            return 0;
        for (const Tactic* t : c->CompletedTactics) {
            if (IsNamed(t, "Purge"))
                since = std::min<int64_t>(since, static_cast<int64_t>(game->DayCount) - t->DateFinished);
        }
    }
    // The cap of 60 cancels the 60 subtracted below, so a purge that old no longer counts against
    // a new one.
    since = std::min<int64_t>(since, 60);
    // With a weight of 40 and a purge finished 30 days ago, 30 + 40 - 60 leaves 10, which is
    // multiplied by the focus level. At 10 days the sum is -10 and is raised to 1.
    return Clamp64(std::max<int64_t>(since + w - 60, 1) * ai->FocusLevel);
}

// Gives each valid target a weight, lets the AI's table draw one and aims the tactic at it.
// Returns 0 without an AI or a game.
int32_t Tactic_Purge::ChooseAITarget()
{
    using namespace repression;
    AIController* ai = AI(*this);
    GameData* game = my_GameData;
    if (!ai || !game)
        return 0;
    ai->ClearCandidates();
    const std::vector<Character*>& list = game->Characters;
    // The candidate number is the position in this list, and the same list goes to
    // AimAtCharacterPick. Unfit entries are skipped, not removed, so that the numbers still match.
    for (size_t i = 0; i < list.size(); ++i) {
        Character* e = list[i];
        if (!e || !IsValidTarget(e, ai->taskedCharacter))
            continue;
        // Influence 6, Will 3, ambition 4 and two skills give 6 + 5 + 3 + 4 - 6 = 12. Skills count
        // against a candidate, so the regime tends to keep its able people.
        float x = static_cast<float>(static_cast<int64_t>(e->GenPopInfluence) + 5 + e->Will + e->PoliticalAmbition -
                                     3 * static_cast<int64_t>(e->Skills.size()));
        if (e->Allegiance != ai->my_Regime)
            x *= 2.0f;
        // A target whose regime support leads by more than one point drops to a quarter; the
        // others double. The 12 above becomes 3 for a loyal target and 24 for a wavering one.
        if (e->GetHighestSupportLevel(game->MovementName) < e->GetHighestSupportLevel(game->RegimeName) - 1)
            x *= 0.25f;
        else
            x *= 2.0f;
        if (IsMovement(*this, e->Allegiance))
            x *= 2.0f;
        if (!e->IsDomestic)
            x *= 0.5f;
        // The floor of 1 keeps a valid target in the draw even when many skills push the score to
        // zero or below.
        ai->AddWeightedCandidate(static_cast<int32_t>(i), std::max(model::TruncToInt(x), 1));
    }
    return AimAtCharacterPick(*ai, *this, list);
}

// ---------------------------------------------------------------- Accuse Infiltrator

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Accuse_Infiltrator, 1)

Tactic_Accuse_Infiltrator::Tactic_Accuse_Infiltrator()
{
    using namespace repression;
    InitDefaults();
    DisplayName = "Accuse Infiltrator";
    Description = "default";
    Cost_Money = Allocated_Money = 0;
    Cost_Manpower = Allocated_Manpower = 1;
    Visibility = 1;
    ViolenceLevel = 1;
    PersuasionTime = 0;
    EnthusiasmCost = 1;
    CommunicationRequirement = 1;
    TotalDays = DaysLeft = 1;
    MethodClass = 4;
    bAIUsable = true;
    bPlayerUsable = true;
    bTargetsGroup = true;
    bEndsOnDeath = true;
    bEndsOnJail = true;
    bEndsOnTargetGroupChange = true;
}

bool Tactic_Accuse_Infiltrator::StartVignette() { return true; }

bool Tactic_Accuse_Infiltrator::Serialize(ZQArchive& ar)
{
    using namespace repression;
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

// Open to both sides, but only to the top: the leader of the regime or of the movement. Each
// organisation is checked for null before its leader is compared.
bool Tactic_Accuse_Infiltrator::IsValidSource(Character* c)
{
    using namespace repression;
    if (!c || !my_GameData)
        return false;
    const PoliticalOrg* regime = my_GameData->GetRegimeOrg();
    const PoliticalOrg* movement = my_GameData->GetMovementOrg();
    return (regime && regime->Leader == c) || (movement && movement->Leader == c);
}

// The accused group must stand on the accuser's own side. Allegiance is tested for null first,
// since two unaligned parties would otherwise compare as equal.
bool Tactic_Accuse_Infiltrator::IsValidTarget(ZQSerializeBase* object, Character* source)
{
    using namespace repression;
    auto* group = dynamic_cast<Group*>(object);
    return group && source && group->Allegiance && group->Allegiance == source->Allegiance;
}

// No chance is involved: the accusation holds exactly when the group has an infiltrator. A missing
// group counts as failure.
bool Tactic_Accuse_Infiltrator::TestSuccess() { return TargetGroup && !TargetGroup->InfiltratedBy.empty(); }

// Only records the verdict; the consequences wait for OnFinish.
void Tactic_Accuse_Infiltrator::DailyExecute()
{
    using namespace repression;
    if (PrepDaysLeft > 0)
        return;
    if (TestSuccess())
        SetSucceeded(true);
}

// Settles the accusation by the flag DailyExecute left. A true one clears the group and unsettles
// it a little, while a false one spreads a loss of enthusiasm through the whole alliance.
void Tactic_Accuse_Infiltrator::OnFinish()
{
    using namespace repression;
    Group* group = TargetGroup;
    if (!group)
        return;
    if (bSucceeded) {
        // Clears the group of its infiltrators as a whole, not only those of one organisation.
        group->ClearInfiltrators();
        group->IncFear(1);
        group->IncEnthusiasm(-1);
        return;
    }
    // A false accusation costs the accuser's side its morale.
    PoliticalOrg* alliance = my_Alliance;
    group->IncEnthusiasm(-1);
    if (alliance)
        group->IncSupportLevel(alliance->Name, model::kSupportLegitimacy, -1, true);
    if (!my_GameData)
        return;
    for (Character* c : my_GameData->Characters) {
        if (!c)
            continue;
        // Members of the accused group lose legitimacy support as well as enthusiasm; others in
        // the alliance lose enthusiasm only. The else keeps a member who is also in the alliance
        // from paying twice.
        if (c->MemberOf == group) {
            c->IncEnthusiasm(-1);
            if (alliance)
                c->IncSupportLevel(alliance->Name, model::kSupportLegitimacy, -1, true);
        } else if (alliance && c->Allegiance == alliance) {
            c->IncEnthusiasm(-1);
        }
    }
    if (alliance) {
        for (Group* g : alliance->MemberGroups) {
            // The accused group has paid its point above, so it is left out.
            if (g && g != group)
                g->IncEnthusiasm(-1);
        }
    }
}

bool Tactic_Accuse_Infiltrator::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    using namespace repression;
    broadcastClass = 0;
    urgent = false;
    // The regime's accusations stay in-house.
    return IsMovement(*this, my_Alliance);
}

int32_t Tactic_Accuse_Infiltrator::GetAIDesirability()
{
    using namespace repression;
    AIController* ai = AI(*this);
    if (!ai || !ai->my_Regime || !my_GameData)
        return 0;
    // Starts from the regime's CommSecurity and adds 10 for each pairing of a member group with an
    // organisation inside it. With CommSecurity 4 and one group infiltrated by two organisations
    // the sum is 24, or 48 at focus level 2.
    int64_t d = ai->my_Regime->CommSecurity;
    for (const Group* g : ai->my_Regime->MemberGroups) {
        if (!g)
            continue;
        for (const PoliticalOrg* org : my_GameData->PoliticalOrgs) {
            if (org && g->IsInfiltratedBy(org->Name))
                d += 10;
        }
    }
    return Clamp64(d * ai->FocusLevel);
}

int32_t Tactic_Accuse_Infiltrator::ChooseAITarget()
{
    using namespace repression;
    AIController* ai = AI(*this);
    if (!ai || !ai->my_Regime)
        return 0;
    ai->ClearCandidates();
    const std::vector<Group*>& groups = ai->my_Regime->MemberGroups;
    // Positions in MemberGroups serve as candidate numbers, so null entries are skipped without
    // shifting the rest.
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i])
            ai->AddWeightedCandidate(static_cast<int32_t>(i), groups[i]->IsInfiltratedBy(ai->my_Regime->Name) ? 3 : 1);
    }
    return AimAtPick(*ai, *this, groups, [](Tactic& t, auto* target) { t.TargetGroup = target; });
}
