// Arrest, mass arrest and detention: the regime's security forces take
// characters, or a whole group, out of play.
#include <algorithm>
#include <vector>

#include "RepressionRules.h"
#include "TacticLinks.h"
#include "TacticsRepression.h"
#include "ZQArchive.h"
#include "platform/crt/CrtRand.h"

namespace {

// Three ways for the regime's forces to take people out of play: a single arrest, a sweep through
// a group, and a one-day detention. IsValidSource and IsValidTarget apply the policy limits,
// GetDifficulty turns policies, training and the target's defences into one number, and
// DailyExecute rolls against it through TestSuccess. The arrest and the detention act on their
// target at once, while the sweep stores its result and OnFinish carries it out. Flags set along
// the way, such as bBacklash, later decide the consequence tag. For the regime's AI,
// GetAIDesirability scores a tactic and ChooseAITarget fills a table of weighted list indices to
// draw from.
bool IsPoliceOrMilitary(int32_t category) { return category == repression::kPolice || category == repression::kMilitary; }

}  // namespace

// ---------------------------------------------------------------- Arrest

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Arrest, 1)

Tactic_Arrest::Tactic_Arrest()
{
    using namespace repression;
    InitDefaults();
    DisplayName = "Arrest";
    Description =
        "Attempt to arrest a character with this tactic. Success is dependent on whether the "
        "character is informed about the attempt before it happens, and how s/he reacts to the "
        "information. Note that this tactic may result in the death of the character if torture "
        "is prevalent, and may cost the regime some of its support among the people.";
    Cost_Money = Allocated_Money = 2;
    Cost_Manpower = Allocated_Manpower = 2;
    Visibility = 2;
    ViolenceLevel = 1;
    MinimumFocus = 3;
    CommunicationRequirement = 1;
    bRequiresSecurity = true;
    TotalDays = DaysLeft = 1;
    MethodClass = 1;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsCharacter = true;
    bEndsOnAllegianceChange = true;
    bEndsOnTargetDeath = true;
    bEndsOnTargetJail = true;
}

bool Tactic_Arrest::Serialize(ZQArchive& ar)
{
    using namespace repression;
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Arrest::IsValidSource(Character* c)
{
    using namespace repression;
    if (!c || !c->MemberOf || !IsPoliceOrMilitary(c->MemberOf->Category))
        return false;
    return HasJailOrPrison(*this);
}

bool Tactic_Arrest::IsValidTarget(ZQSerializeBase* object, Character* source)
{
    using namespace repression;
    auto* target = dynamic_cast<Character*>(object);
    if (!target || !my_GameData)
        return false;
    // The comparison is strict: with a threshold of 4, a profile of 4 is too obscure to arrest and
    // 5 qualifies.
    if (target->PublicProfile <= Policy(*this, kArrestThreshold))
        return false;
    // The range test relies on the numeric order of the status constants; a status added between
    // house arrest and dead would be refused here too.
    if (target->Status >= model::kStatusHouseArrest && target->Status <= model::kStatusDead)
        return false;
    const int32_t today = my_GameData->DayCount;
    // A shield dated today has run out; it protects while its date still lies ahead.
    if (target->ArrestShieldDate > today)
        return false;
    if (IsRegime(*this, target->Allegiance))
        return false;
    // A null source fails here, so GetAIDesirability finds no target and scores 0 when nobody is
    // tasked.
    if (!source || !source->MemberOf || !source->MemberOf->IsPresentAt(target->LocationName))
        return false;
    if (Policy(*this, kRights) > 6) {
        // Under strong rights only a recent violent past makes an arrest lawful.
        for (const Tactic* t : target->CompletedTactics) {
            // A violent tactic finished on day 100 counts through day 464, since 100 + 365 = 465
            // must still exceed today. The sum is made in 64 bits so that a large finishing date
            // cannot overflow.
            if (t && t->ViolenceLevel != 0 && static_cast<int64_t>(t->DateFinished) + 365 > today)
                return true;
        }
        return false;
    }
    return true;
}

int32_t Tactic_Arrest::GetDifficulty()
{
    using namespace repression;
    // With a threshold of 4 and group security of 6 the base is 13. Street Smarts makes it 18, an
    // alliance with CommSecurity 8 makes it 21, and an infiltrated group brings it down to 11.
    int64_t d = 15 + static_cast<int64_t>(Policy(*this, kArrestThreshold)) - SourceGroupSecurity(my_SourceCharacter);
    const Character* target = TargetCharacter;
    if (!target)
        return Clamp64(d);
    if (target->GetSkillLevel("Street Smarts") > 0)
        d += 5;
    // CommSecurity is measured from a midpoint of 5, so 8 adds 3 and 2 takes 3 away. A target
    // without an alliance is treated like one whose alliance has CommSecurity 0.
    if (target->Allegiance)
        d += static_cast<int64_t>(target->Allegiance->CommSecurity) - 5;
    else
        d -= 5;
    if (const Group* group = target->MemberOf) {
        // Infiltration and regime allegiance share one reduction; a group that meets both still
        // gives 10, not 20.
        if (group->IsInfiltratedBy(my_GameData ? my_GameData->RegimeName : std::string()) ||
            IsRegime(*this, group->Allegiance))
            d -= 10;
    }
    return Clamp64(d);
}

bool Tactic_Arrest::TestSuccess() { return RollSuccess(GetDifficulty()); }

void Tactic_Arrest::OnStart()
{
    using namespace repression;
    if (!TargetCharacter || !my_GameData)
        return;
    // Sympathy is tested before the outcome is known, so the attempt alone can cost legitimacy
    // even if the arrest then fails. The flag stays set for ChooseConsequenceTag.
    if (TargetWinsSympathy(0)) {
        bBacklash = true;
        my_GameData->IncRegimeSupportBySide(1, model::kSupportLegitimacy, -1);
    }
}

void Tactic_Arrest::DailyExecute()
{
    using namespace repression;
    Character* target = TargetCharacter;
    // The roll comes last in the condition, so no random draw is spent when there is no target or
    // game.
    if (!target || !my_GameData || !TestSuccess())
        return;
    SetSucceeded(true);
    const int32_t death = crt::rand() % 100;
    // The draw runs from 0 to 99. A torture policy of 2 makes 0 to 4 fatal, a 5 in 100 chance;
    // from 7 upward the limit is zero or less and nobody dies.
    if (death < 7 - static_cast<int64_t>(Policy(*this, kTorture))) {
        target->Kill();
        // A death gets its own sympathy test, apart from the one in OnStart. It decides whether
        // the killing costs legitimacy or spreads fear.
        if (TargetWinsSympathy(0)) {
            bBacklash = true;
            my_GameData->IncRegimeSupportBySide(4, model::kSupportLegitimacy, -2);
        } else {
            my_GameData->IncRegimeSupportBySide(6, model::kSupportFear, 2);
        }
        // Leaving here keeps a dead target from being put in jail below.
        return;
    }
    PutInJail(my_GameData, target);
}

bool Tactic_Arrest::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    using namespace repression;
    urgent = false;
    broadcastClass = 0;
    if (bSucceeded && TargetCharacter) {
        broadcastClass = TargetCharacter->PublicProfile > 4 ? 1 : 0;
        urgent = IsMovement(*this, TargetCharacter->Allegiance);
    }
    return true;
}

void Tactic_Arrest::ChooseConsequenceTag()
{
    using namespace repression;
    const Character* target = TargetCharacter;
    if (!target)
        return;
    // The tag follows the target's status, not bSucceeded; a target neither jailed nor dead gets
    // none here. Tag 0 needs both a backlash and an alliance.
    if (target->Status == model::kStatusJail)
        ChooseSuccessConsequence(bBacklash && target->Allegiance ? 0 : 1);
    else if (target->Status == model::kStatusDead)
        ChooseSuccessConsequence(bBacklash ? 2 : 3);
}

int32_t Tactic_Arrest::GetAIDesirability()
{
    using namespace repression;
    if (!my_GameData)
        return 0;
    AIController* ai = AI(*this);
    Character* s = ai ? ai->taskedCharacter : nullptr;
    int64_t violent = 0;
    bool any = false;
    for (Character* c : my_GameData->Characters) {
        // The AI applies the same target rules as the tactic itself, so a score above zero means
        // that at least one character could be arrested by the tasked one.
        if (!c || !IsValidTarget(c, s))
            continue;
        any = true;
        violent += CountTurnedViolent(c);
    }
    if (!any)
        return 0;
    int64_t w = 2 * violent + 30 - Policy(*this, kArrestThreshold) + SourceGroupSecurity(s);
    w += 5 * static_cast<int64_t>(CountGroupsInfiltratedBy(*this, ai ? ai->my_Regime : nullptr));
    if (s && s->Category == kPolice)
        w *= 4;
    // The score shrinks as the appeasement setting rises: a weight of 40 at a setting of 4 gives 6
    // * 40 / 10 = 24, and at 10 nothing is left. The weight is floored at zero before it is
    // scaled.
    return Clamp64((10 - static_cast<int64_t>(Appease(*this))) * std::max<int64_t>(w, 0) / 10);
}

int32_t Tactic_Arrest::ChooseAITarget()
{
    using namespace repression;
    AIController* ai = AI(*this);
    if (!ai || !my_GameData)
        return 0;
    ai->ClearCandidates();
    const std::vector<Character*>& list = my_GameData->Characters;
    for (size_t i = 0; i < list.size(); ++i) {
        // The candidate value is the index in this list, so the pick at the end must be resolved
        // against the same, unchanged list.
        Character* c = list[i];
        if (!c || !IsValidTarget(c, ai->taskedCharacter) || c->Allegiance == ai->my_Regime)
            continue;
        int32_t violent = 0;
        int32_t harsh = 0;
        for (const Tactic* t : c->CompletedTactics) {
            violent += t && t->bTurnedViolent ? 1 : 0;
            harsh += t && t->ViolenceLevel != 0 ? 1 : 0;
        }
        // A charismatic target with Will 7 starts at 8 + 2 = 10. One past tactic that turned
        // violent and has a violence level adds 5 + 2 for 17. Leading a group doubles that to 34,
        // influence 6 triples it to 102, and a profile of 6 halves it to 51.
        float x = c->HasSkill("Charisma") ? 8.0f : 10.0f;
        x += static_cast<float>(c->Will - 5);
        x = std::max(x, 1.0f);
        x += static_cast<float>(5 * violent + 2 * harsh);
        if (c->LeaderOf || IsAllianceLeader(c))
            x *= 2.0f;
        if (c->GenPopInfluence > 5)
            x *= 3.0f;
        if (c->PublicProfile > 5)
            x *= 0.5f;
        // The test for an empty list matters: multiplying by a skill count of zero would remove an
        // unskilled target from the draw.
        if (!c->Skills.empty())
            x *= static_cast<float>(c->Skills.size());
        if (!c->IsDomestic)
            x /= static_cast<float>(AbroadDivisor(*this));
        if (x > 0.0f)
            ai->AddWeightedCandidate(static_cast<int32_t>(i), model::TruncToInt(x));
    }
    return AimAtCharacterPick(*ai, *this, list);
}

// ---------------------------------------------------------------- Mass Arrest

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Mass_Arrest, 1)

Tactic_Mass_Arrest::Tactic_Mass_Arrest()
{
    using namespace repression;
    InitDefaults();
    DisplayName = "Mass Arrest";
    Description = "default";
    Cost_Money = Allocated_Money = 10;
    Cost_Manpower = Allocated_Manpower = 15;
    Visibility = 2;
    ViolenceLevel = 1;
    MinimumFocus = 3;
    PersuasionTime = 1;
    EnthusiasmCost = 0;
    CommunicationRequirement = 1;
    TotalDays = DaysLeft = 1;
    MethodClass = 1;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsGroup = true;
    bEndsOnAllegianceChange = true;
}

bool Tactic_Mass_Arrest::Serialize(ZQArchive& ar)
{
    using namespace repression;
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Mass_Arrest::IsValidSource(Character* c)
{
    using namespace repression;
    // Rights of 7 or more rule out the sweep altogether, whereas a single arrest remains possible
    // there against someone with a recent violent past.
    if (Policy(*this, kRights) >= 7 || !c || !IsRegime(*this, c->Allegiance))
        return false;
    if (!IsPoliceOrMilitary(c->Category))
        return false;
    const PoliticalOrg* regime = c->Allegiance;
    if (regime->CountMemberGroupsOfCategory(kPolice) + regime->CountMemberGroupsOfCategory(kMilitary) == 0)
        return false;
    // A sweep needs a court as well as a jail or prison; a single arrest does without the court.
    return HasJailOrPrison(*this) && HasBuildingOfType(*this, kCourt);
}

bool Tactic_Mass_Arrest::IsValidTarget(ZQSerializeBase* object, Character*)
{
    using namespace repression;
    auto* group = dynamic_cast<Group*>(object);
    // OnFinish sets IsMassArrested, so a group already swept is refused while that flag stands. A
    // leader is required because his profile stands for the whole group in the threshold test
    // below.
    if (!group || IsRegime(*this, group->Allegiance) || group->IsMassArrested || !group->Leader)
        return false;
    return Policy(*this, kArrestThreshold) < group->Leader->PublicProfile;
}

int32_t Tactic_Mass_Arrest::GetDifficulty()
{
    using namespace repression;
    // For a target group without an alliance, a threshold of 5 gives 20; security training of 4
    // brings it to 16, and opposition support training of 6 takes off 1 more for 15.
    int64_t d = 15 + static_cast<int64_t>(Policy(*this, kArrestThreshold));
    if (my_Group)
        d -= my_Group->TrainingRegSecurity;
    if (TargetGroup && TargetGroup->Allegiance)
        d += 5 - static_cast<int64_t>(TargetGroup->Allegiance->CommSecurity);
    if (my_Group)
        d += 5 - static_cast<int64_t>(my_Group->TrainingOppSupport);
    return Clamp64(d);
}

bool Tactic_Mass_Arrest::TestSuccess() { return RollSuccess(GetDifficulty()); }

void Tactic_Mass_Arrest::OnStart()
{
    using namespace repression;
    // Above 7, the reluctant source and the reluctant group each lose a point as soon as the sweep
    // starts. A failed sweep takes 2 more from them in OnFinish.
    if (my_SourceCharacter && my_SourceCharacter->ViolenceUnwillingness > 7)
        my_SourceCharacter->IncEnthusiasm(-1);
    if (my_Group && my_Group->ViolenceUnwillingness > 7)
        my_Group->IncEnthusiasm(-1);
}

void Tactic_Mass_Arrest::DailyExecute()
{
    using namespace repression;
    // No roll is made while preparation days remain.
    if (PrepDaysLeft != 0)
        return;
    // Only the result is recorded here; the arrests themselves wait for OnFinish, which reads
    // bSucceeded.
    if (TestSuccess())
        SetSucceeded(true);
    // One sweep, whatever the roll.
    PrepDaysLeft = 0;
    DaysLeft = 0;
    EndingDay = tactic_rules::Today(*this);
}

void Tactic_Mass_Arrest::OnFinish()
{
    using namespace repression;
    if (!bSucceeded) {
        if (my_SourceCharacter)
            my_SourceCharacter->IncEnthusiasm(-2);
        if (my_Group)
            my_Group->IncEnthusiasm(-2);
        return;
    }
    Group* group = TargetGroup;
    if (!group || !my_GameData)
        return;
    group->IsMassArrested = true;
    // The capture test may kill: walk a copy of the list.
    const std::vector<Character*> characters = my_GameData->Characters;
    for (Character* c : characters) {
        // Members are put at risk one by one, and those who belong to the regime itself are
        // spared.
        if (c && c->MemberOf == group && !IsRegime(*this, c->Allegiance))
            RiskArrest(c, 0);
    }
    // Half the manpower is taken, rounded down: of 7 people 3 are arrested and 4 stay. The count
    // must be stored before the subtraction, which would otherwise work from the reduced figure.
    group->NumPeopleArrested = model::TruncToInt(static_cast<float>(group->Resources_Manpower) * 0.5f);
    group->Resources_Manpower -= group->NumPeopleArrested;
    if (TargetWinsSympathy(0)) {
        bBacklash = true;
        for (Character* c : my_GameData->Characters) {
            if (c && c->Allegiance == group->Allegiance)
                c->SetSupportLevel(my_GameData->RegimeName, model::kSupportLegitimacy, -1);
        }
    }
}

bool Tactic_Mass_Arrest::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    using namespace repression;
    urgent = false;
    broadcastClass = bSucceeded ? 1 : 0;
    if (bSucceeded && TargetGroup)
        urgent = IsMovement(*this, TargetGroup->Allegiance);
    return true;
}

void Tactic_Mass_Arrest::ChooseConsequenceTag()
{
    using namespace repression;
    // Tag 0 needs a backlash and a target group with an alliance; other successful sweeps get tag
    // 1, and a failed one gets none here.
    if (bSucceeded)
        ChooseSuccessConsequence(bBacklash && TargetGroup && TargetGroup->Allegiance ? 0 : 1);
}

int32_t Tactic_Mass_Arrest::GetAIDesirability()
{
    using namespace repression;
    if (!my_GameData)
        return 0;
    AIController* ai = AI(*this);
    Character* s = ai ? ai->taskedCharacter : nullptr;
    // A reluctant source in a reluctant group starts at 18 - 3 = 15. One allied group of 12 people
    // and one unaligned group of 30 add 12 and 1 for 28, which an appeasement setting of 5 cuts to
    // 14.
    int64_t w = !s || s->ViolenceUnwillingness <= 7 ? 20 : 18;
    if (s && s->MemberOf && s->MemberOf->ViolenceUnwillingness > 7)
        w -= 3;
    bool any = false;
    for (Group* g : my_GameData->Groups) {
        // Groups of one or none are passed over because half of 1 rounds down to 0, and nobody
        // would be arrested.
        if (!g || !IsValidTarget(g, s) || g->Resources_Manpower <= 1)
            continue;
        any = true;
        w += g->Allegiance ? g->Resources_Manpower : 1;
    }
    if (!any)
        return 0;
    return Clamp64((10 - static_cast<int64_t>(Appease(*this))) * w / 10);
}

int32_t Tactic_Mass_Arrest::ChooseAITarget()
{
    using namespace repression;
    AIController* ai = AI(*this);
    if (!ai || !my_GameData)
        return 0;
    ai->ClearCandidates();
    const std::vector<Group*>& list = my_GameData->Groups;
    for (size_t i = 0; i < list.size(); ++i) {
        Group* g = list[i];
        if (!g || !IsValidTarget(g, ai->taskedCharacter) || g->Allegiance == ai->my_Regime)
            continue;
        // Allied groups weigh by their size, while an unaligned group counts 1 however large it
        // is.
        const int32_t weight = g->Allegiance ? g->Resources_Manpower : 1;
        if (weight != 0)
            ai->AddWeightedCandidate(static_cast<int32_t>(i), weight);
    }
    return AimAtPick(*ai, *this, list, [](Tactic& t, auto* target) { t.TargetGroup = target; });
}

// ---------------------------------------------------------------- Detain

// 1 adds nothing of its own.
// 2 adds m_bEnthusHit and m_bFearHit.
TACTIC_IMPLEMENT(Tactic_Detain, 2)

Tactic_Detain::Tactic_Detain()
{
    using namespace repression;
    InitDefaults();
    DisplayName = "Detain";
    Description = "Detain a person without charge.";
    Cost_Money = Allocated_Money = 1;
    Cost_Manpower = Allocated_Manpower = 1;
    Visibility = 1;
    ViolenceLevel = 1;
    MinimumFocus = 2;
    PersuasionTime = 1;
    CommunicationRequirement = 1;
    bRequiresSecurity = true;
    TotalDays = DaysLeft = 1;
    MethodClass = 4;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsCharacter = true;
    bStopsUnderHouseArrest = false;
    bEndsOnAllegianceChange = true;
    bEndsOnTargetDeath = true;
    bEndsOnTargetJail = true;
    bEndsOnTargetAllegianceChange = true;
}

// 2 m_bEnthusHit, m_bFearHit.
bool Tactic_Detain::Serialize(ZQArchive& ar)
{
    using namespace repression;
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    // Data of version 1 holds neither flag, so both reads are skipped and the members keep their
    // values. The order of the two must stay as it is, because the archive is read in sequence.
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &m_bEnthusHit, "m_bEnthusHit");
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &m_bFearHit, "m_bFearHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Detain::IsValidSource(Character* c)
{
    using namespace repression;
    // Detention remains open up to rights of 8, past the point where a mass arrest is ruled out.
    if (!c || !c->MemberOf || Policy(*this, kRights) >= 9)
        return false;
    // The character's own category counts here, not the group's, and paramilitaries are admitted
    // too.
    return c->Category == kMilitary || c->Category == kParamilitary || c->Category == kPolice;
}

bool Tactic_Detain::IsValidTarget(ZQSerializeBase* object, Character* source)
{
    using namespace repression;
    auto* target = dynamic_cast<Character*>(object);
    // The test relies on the order of the status constants: out for the day and everything
    // numbered above it is refused, so someone already detained today cannot be taken twice.
    if (!target || IsRegime(*this, target->Allegiance) || target->Status >= model::kStatusOutForDay)
        return false;
    // Only police and military groups are tied to the places where they are present; a source from
    // another kind of group can reach a target elsewhere.
    if (!source || !source->MemberOf || !IsPoliceOrMilitary(source->MemberOf->Category))
        return true;
    return source->MemberOf->IsPresentAt(target->LocationName);
}

int32_t Tactic_Detain::GetDifficulty()
{
    using namespace repression;
    // A threshold of 4 and security of 6 leave 3. One level of Street Smarts makes 8, the source's
    // Enthusiasm of 7 leaves 1, and the closing 5 gives 6.
    int64_t d = static_cast<int64_t>(Policy(*this, kArrestThreshold)) + 5 - SourceGroupSecurity(my_SourceCharacter);
    if (TargetCharacter)
        d += 5 * static_cast<int64_t>(TargetCharacter->GetSkillLevel("Street Smarts"));
    if (my_SourceCharacter)
        d -= my_SourceCharacter->Enthusiasm;
    return Clamp64(d + 5);
}

bool Tactic_Detain::TestSuccess() { return RollSuccess(GetDifficulty()); }

void Tactic_Detain::PayCosts()
{
    using namespace repression;
    const int32_t draw = crt::rand() % 100;
    // With rights at 6, draws 0 to 29 cost a point of enthusiasm, a 30 in 100 chance. The cost has
    // to be settled before the base method is called, so that it is in place when payment is made.
    if (draw < 5 * static_cast<int64_t>(Policy(*this, kRights))) {
        m_bEnthusHit = true;
        EnthusiasmCost = 1;
    } else {
        EnthusiasmCost = 0;
    }
    Tactic::PayCosts();
}

void Tactic_Detain::DailyExecute()
{
    using namespace repression;
    Character* target = TargetCharacter;
    if (!target || !TestSuccess())
        return;
    SetSucceeded(true);
    // The day's advance frees every status-4 character the next morning.
    target->ChangeStatus(model::kStatusOutForDay);
    // Fear takes a clear win: against Will 4 the margin of the roll above must be at least 9.
    if (SuccessMargin > 2 * static_cast<int64_t>(target->Will)) {
        m_bFearHit = true;
        target->IncFear(1);
    }
}

bool Tactic_Detain::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    using namespace repression;
    broadcastClass = 0;
    urgent = bSucceeded && TargetCharacter && IsMovement(*this, TargetCharacter->Allegiance);
    return true;
}

void Tactic_Detain::ChooseConsequenceTag()
{
    using namespace repression;
    if (!bSucceeded)
        return;
    // The case with both flags has to be tested first, or the single tests below would claim it.
    if (m_bEnthusHit && m_bFearHit)
        ChooseSuccessConsequence(2);
    else if (m_bEnthusHit)
        ChooseSuccessConsequence(0);
    else if (m_bFearHit)
        ChooseSuccessConsequence(1);
    else
        ChooseSuccessConsequence(3);
}

int32_t Tactic_Detain::GetAIDesirability()
{
    using namespace repression;
    AIController* ai = AI(*this);
    Character* s = ai ? ai->taskedCharacter : nullptr;
    // A tasked character can only have come from a controller, so ai is known to be set from here
    // on.
    if (!s)
        return 0;
    int64_t w = 10 - static_cast<int64_t>(Policy(*this, kArrestThreshold)) + SourceGroupSecurity(s);
    w += static_cast<int64_t>(s->Enthusiasm) - 5;
    w += 5 * static_cast<int64_t>(CountGroupsInfiltratedBy(*this, ai->my_Regime));
    // A focus level of 1 brings the score to zero. With a weight of 15, an appeasement setting of
    // 4 and focus 3, it is 6 * 2 * 15 / 10 = 18.
    return Clamp64((10 - static_cast<int64_t>(ai->appeaseOrRepress)) * (static_cast<int64_t>(ai->FocusLevel) - 1) *
                   w / 10);
}

int32_t Tactic_Detain::ChooseAITarget()
{
    using namespace repression;
    AIController* ai = AI(*this);
    if (!ai || !my_GameData)
        return 0;
    ai->ClearCandidates();
    const std::string regimeName = ai->my_Regime ? ai->my_Regime->Name : my_GameData->RegimeName;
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
        // Skills count only for someone already prominent: profile 4 and a led group make 6, and
        // three skills raise that to 9.
        if (w > 5)
            w += static_cast<int64_t>(c->Skills.size());
        // The bonus is for a target with a tactic under way whose side leaks, through an
        // infiltrated group or poor alliance security. Meeting both conditions still adds 10 once,
        // taking the 9 above to 19.
        if (c->CurrentTactic) {
            const Group* group = c->MemberOf ? c->MemberOf : c->LeaderOf;
            if ((group && group->IsInfiltratedBy(regimeName)) || (c->Allegiance && c->Allegiance->CommSecurity < 4))
                w += 10;
        }
        const bool movement = IsMovement(*this, c->Allegiance);
        // Focus multiplies the weight for movement members alone: 19 at focus 3 becomes 57, while
        // an equally weighty outsider stays at 19.
        if (movement && IsValidTarget(c, ai->taskedCharacter))
            ai->AddWeightedCandidate(static_cast<int32_t>(i), Clamp64(ai->FocusLevel * w));
        else if (!movement && c->Allegiance != ai->my_Regime && IsValidTarget(c, ai->taskedCharacter))
            ai->AddWeightedCandidate(static_cast<int32_t>(i), Clamp64(w));
    }
    return AimAtPick(*ai, *this, list, [](Tactic& t, auto* target) { t.TargetCharacter = target; });
}
