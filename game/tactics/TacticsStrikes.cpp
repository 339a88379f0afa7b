// The boycott: its preparation, the days it may bite, its early end once the
// business comes round, and the penalties when it never succeeded.
#include "TacticsStrikes.h"

#include <algorithm>

#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "TacticRuleHelpers.h"
#include "ZQArchive.h"
#include "platform/crt/CrtRand.h"
#include "TacticsFamilyTerms.h"

using tactic_rules::Saturate;

namespace {

using family_terms::kBusinessCategory;
using family_terms::kMediaCategory;

using family_terms::Skill;

}  // namespace

// 1 adds TotalPrepDays.
// 2 adds m_bChanceHit and m_bPolicyPrefsMatch.
TACTIC_IMPLEMENT(Tactic_Boycott, 2)

Tactic_Boycott::Tactic_Boycott()
{
    InitDefaults();
    DisplayName = "Boycott";
    Description =
        "Announce intent to convince general public to refuse to purchase or use goods or "
        "services.  ";
    TotalDays = DaysLeft = 1;
    bAIUsable = false;
    bPlayerUsable = true;
    bTargetsGroup = true;
    bStopsUnderHouseArrest = false;
    bStopsWhenCleared = false;
    bDispersible = true;
    bChoosesTargetPolicy = true;
    Cost_Money = 5;
    Allocated_Money = 6;
    Cost_Manpower = Allocated_Manpower = 5;
    Visibility = 2;
    ViolenceLevel = 0;
    EnthusiasmCost = 1;
    PersuasionTime = 7;
    MethodClass = 2;
    CommunicationRequirement = 1;
}

bool Tactic_Boycott::Serialize(ZQArchive& ar)
{
    // Version 1 saves hold only TotalPrepDays, so both flags are gated and keep their initial
    // false when such a save is loaded. A further field needs a higher number in TACTIC_IMPLEMENT
    // and its own version check.
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeInt(ar, &TotalPrepDays, "TotalPrepDays");
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &m_bChanceHit, "m_bChanceHit");
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &m_bPolicyPrefsMatch, "m_bPolicyPrefsMatch");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Boycott::IsValidSource(Character* source)
{
    // Plain membership is not enough: the source must lead the very group he belongs to.
    return source && source->MemberOf && source->MemberOf->Leader == source;
}

bool Tactic_Boycott::FilterTargetGroup(Group* group) { return group && group->Category == kBusinessCategory; }

void Tactic_Boycott::ComputeAllocation()
{
    // Each day of preparation still planned costs one more: a cost of 5 with 3 days gives 8. The
    // sum is made in 64 bits and narrowed by Saturate.
    Allocated_Money = Saturate(static_cast<int64_t>(Cost_Money) + PrepDaysLeft);
}

int32_t Tactic_Boycott::GetSkillFactor()
{
    const Character* c = my_SourceCharacter;
    if (!c)
        return 0;
    int32_t n = 0;
    for (const char* s : {"Negotiation", "Organization", "Charisma", "Vision"})
        n += c->GetSkillLevel(s);
    // No skill gives -1, a total of 1 gives 1, and 2 or more gives 2. A missing source gives 0
    // instead, so it does not rate as unskilled.
    return std::min(2 * n - 1, 2);
}

void Tactic_Boycott::OnStart()
{
    // The price of announcing the boycott is paid here, whatever comes of it. Without an alliance
    // the whole block is skipped, the enthusiasm loss included.
    if (PoliticalOrg* alliance = my_Alliance) {
        if (TargetGroup)
            TargetGroup->IncSupportLevel(alliance->Name, model::kSupportLegitimacy, -2, true);
        if (Group* own = my_SourceCharacter ? my_SourceCharacter->MemberOf : nullptr) {
            own->IncSupportLevel(alliance->Name, model::kSupportMoney, -1, true);
            own->IncEnthusiasm(-1);
        }
    }
    TotalPrepDays = PrepDaysLeft;
}

bool Tactic_Boycott::TestSuccess() { return RollSuccess(GetDifficulty()); }

// TestSuccess uses this in both phases, so PrepDaysLeft picks between two separate formulas.
// Whatever helps the boycott is subtracted.
int32_t Tactic_Boycott::GetDifficulty()
{
    const Character* c = my_SourceCharacter;
    const Group* target = TargetGroup;
    const GameData* game = my_GameData;
    if (PrepDaysLeft > 0) {
        int64_t own = c ? c->GenPopInfluence : 0;
        // The stronger of the source and his group counts, not their sum. A target influence of 6
        // against 2 and 4 gives 20 + 6 - 4 = 22.
        if (c && c->MemberOf)
            own = std::max<int64_t>(own, c->MemberOf->GenPopInfluence);
        return Saturate(20 + static_cast<int64_t>(target ? target->GenPopInfluence : 0) - own);
    }

    int64_t d = 25;
    if (const Group* p = game ? game->GenPublic : nullptr) {
        // Replaces the 25, which stands only when there is no general public. A well-being of 5
        // and a support of 3 give 30 - 5 - 6 = 19.
        d = 30 - static_cast<int64_t>(p->EconWellBeing);
        if (my_Alliance)
            d = static_cast<int64_t>(static_cast<float>(d) - 2 * p->GetSupportLevel(my_Alliance->Name));
    }
    // Well-being is measured from 5: a business at 8 adds 3, one at 2 takes off 3.
    if (target)
        d += static_cast<int64_t>(target->EconWellBeing) - 5;
    if (my_Alliance) {
        for (const Group* g : my_Alliance->MemberGroups) {
            if (g && g->Category == kMediaCategory)
                d -= g->GenPopInfluence;
        }
    }
    // PrepBonus carries the preparation into this phase: each successful preparation day is worth
    // one point here.
    d += UsePenalty("Boycott", 90) - static_cast<int64_t>(PrepBonus);
    if (my_Alliance && target) {
        d += 5 * static_cast<int64_t>(my_Alliance->CountKeyPolicyAgreements(target)) -
             5 * static_cast<int64_t>(my_Alliance->CountKeyPolicyDisagreements(target));
    }
    if (my_Group)
        d -= my_Group->Enthusiasm;
    // Subtracts the movement's support averaged over the neighbourhoods where the target has a
    // building, weighted by population. Support 4 at 10 percent and 1 at 30 percent give 70 / 40,
    // which integer division makes 1. With no such neighbourhood w stays 0 and the division is
    // skipped.
    if (game && target) {
        int64_t s = 0;
        int64_t w = 0;
        for (const Neighborhood* n : game->Neighborhoods) {
            if (!n)
                continue;
            const bool present = std::any_of(n->Buildings.begin(), n->Buildings.end(),
                                             [&](const Building* b) { return b && b->ContainsGroup(target); });
            if (!present)
                continue;
            s += static_cast<int64_t>(static_cast<float>(n->GetSupport(game->MovementName)) * n->PercentOfPopulation);
            w += static_cast<int64_t>(n->PercentOfPopulation);
        }
        if (w > 0)
            d -= s / w;
    }
    if (my_Alliance)
        d += 5 - static_cast<int64_t>(my_Alliance->MessageEffectiveness);
    d -= 2 * static_cast<int64_t>(Skill(c, "Negotiation") + Skill(c, "Organization") + Skill(c, "Charisma") +
                                  Skill(c, "Vision"));
    return Saturate(d);
}

void Tactic_Boycott::DailyExecute()
{
    if (PrepDaysLeft > 0) {
        if (TestSuccess())
            ++PrepBonus;
        return;
    }
    if (!TestSuccess())
        return;
    // OnFinish looks at this count, so a single successful day is enough to avoid its penalties.
    numSuccesses = Saturate(static_cast<int64_t>(numSuccesses) + 1);
    SetSucceeded(true);

    Character* source = my_SourceCharacter;
    GameData* game = my_GameData;
    Group* target = TargetGroup;
    // The percent chance that a successful day also hurts the target. Influence 5, legitimacy
    // support 4 and a leader's will of 6 give 10 + 20 - 12 = 18, so draws 0 to 17 go through; a
    // total of 0 or less never does.
    int64_t c = source ? 2 * static_cast<int64_t>(source->GenPopInfluence) : 0;
    if (const Group* p = game ? game->GenPublic : nullptr)
        c += static_cast<int64_t>(5 * p->GetSupportLevelOfType(game->MovementName, model::kSupportLegitimacy));
    if (target && target->Leader)
        c -= 2 * static_cast<int64_t>(target->Leader->Will);
    const int32_t draw = crt::rand() % 100;
    if (draw >= c)
        return;
    // Stays set for the rest of the boycott; ChooseConsequenceTag reads it at the end.
    m_bChanceHit = true;
    if (target) {
        target->EconWellBeing = std::max(target->EconWellBeing - 1, 0);
        target->IncEnthusiasm(-1);
        const Group* own = my_Group;
        // A negative TargetPolicy becomes a huge index in this cast, so the size checks below
        // reject it as well.
        const auto policy = static_cast<size_t>(TargetPolicy);
        if (own && policy < own->PolicyPreferences.size() && policy < target->PolicyPreferences.size()) {
            target->MovePolicyTowardsAlliance(TargetPolicy, own->PolicyPreferences,
                                              source ? source->GetPersuasionStrength() : 0, true, my_Alliance);
            if (target->PolicyPreferences[policy] == own->PolicyPreferences[policy]) {
                // The business came round: the boycott has won.
                DaysLeft = 0;
                PrepDaysLeft = 0;
                EndingDay = tactic_rules::Today(*this);
            }
        }
    }
    if (source)
        source->IncEnthusiasm(1);
    if (my_Group)
        my_Group->IncEnthusiasm(1);
}

void Tactic_Boycott::OnFinish()
{
    // The costs taken in OnStart are separate and are not given back here.
    if (numSuccesses != 0)
        return;
    if (Group* p = my_GameData ? my_GameData->GenPublic : nullptr)
        p->IncEnthusiasm(-1);
    if (Group* own = my_SourceCharacter ? my_SourceCharacter->MemberOf : nullptr)
        own->IncEnthusiasm(-1);
    if (TargetGroup)
        TargetGroup->IncEnthusiasm(1);
}

bool Tactic_Boycott::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = bSucceeded ? 1 : 0;
    urgent = false;
    return true;
}

void Tactic_Boycott::ChooseConsequenceTag()
{
    // A boycott that never succeeded chooses no consequence. Otherwise 0 means that at least one
    // day got past the chance draw, and 2 that the success test alone was passed.
    if (bSucceeded)
        ChooseSuccessConsequence(m_bChanceHit ? 0 : 2);
}
