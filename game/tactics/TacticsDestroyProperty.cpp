// The destruction of a building or a national-map feature by anyone outside
// the movement, and the regime AI's choice of what to destroy.
#include <algorithm>
#include <cstdint>

#include "AIController.h"
#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "InteractiveMapFeature.h"
#include "ModelTypes.h"
#include "NationalMapFeature.h"
#include "PoliticalOrg.h"
#include "TacticRuleHelpers.h"
#include "TacticsPressure.h"
#include "ZQArchive.h"
#include "platform/crt/CrtRand.h"

using tactic_rules::Saturate;
using tactic_rules::Today;

namespace {

// Rolls day by day to wreck one site, and scores and aims that act for the regime AI. Preparation
// days in DailyExecute build up PrepBonus, which GetDifficulty then subtracts from the execution
// roll; a success destroys the target, raises enthusiasm among the less peaceable of the alliance
// and closes the tactic at once. For the AI, GetAIDesirability rates the tasked character and
// ChooseAITarget draws the site. Both pass sites through IsValidTarget and ReadPresence, so they
// agree on what is eligible: some opposed group present, and no regime or unaligned one.
constexpr int32_t kPolicyA = 18;
constexpr int32_t kPolicyB = 3;

// Who is present at a building, as the regime sees it.
struct Presence {
    bool unalignedOrRegime = false;
    bool other = false;
    bool allDomestic = true;
    int32_t averageRegimeSupport = 0;
};

// Averages regime support over the opposed groups only. The running sum is truncated after each
// addition, so two groups at 4.6 give 4, then 8, and an average of 4.
Presence ReadPresence(const Building& b, const PoliticalOrg* regime, const std::string& regimeName)
{
    Presence p;
    int64_t n = 0;
    int64_t sum = 0;
    for (const Group* g : b.PresentGroups) {
        if (!g)
            continue;
        // A group without allegiance counts like one of the regime's, so a single unaligned group
        // is enough to spare the building in both AI methods.
        if (!g->Allegiance || g->Allegiance == regime) {
            p.unalignedOrRegime = true;
        } else {
            p.other = true;
            ++n;
            sum = model::TruncToInt(static_cast<double>(sum) + g->GetSupportLevel(regimeName));
        }
        if (!g->IsDomestic)
            p.allDomestic = false;
    }
    // With no opposed group the average stays 0 and the division is skipped; callers must look at
    // `other` before they trust the figure.
    p.averageRegimeSupport = n > 0 ? Saturate(sum / n) : 0;
    return p;
}

// The map object carries its own destroyed flag, apart from the IsDestroyed that IsValidTarget
// reads, so national-map features are tested for both.
bool MapObjectDestroyed(const Building& b) { return b.nationalMapIMF && b.nationalMapIMF->m_destroyed; }

}  // namespace

// 1 is the only version; it adds m_bPrepFailure.
TACTIC_IMPLEMENT(Tactic_Destroy_Property, 1)

Tactic_Destroy_Property::Tactic_Destroy_Property()
{
    InitDefaults();
    DisplayName = "Destroy Property";
    Description = "default";
    TotalDays = 1;
    DaysLeft = 1;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsBuilding = true;
    TargetType = model::kTargetBuilding;
    MethodClass = 1;
    Cost_Money = 20;
    Cost_Manpower = 5;
    Allocated_Money = 20;
    Allocated_Manpower = 5;
    Visibility = 1;
    CommunicationRequirement = 1;
    ViolenceLevel = 1;
    AIPrepTime = 10;
    bStopsUnderHouseArrest = true;
    bStopsWhenCleared = true;
    bEndsOnDeath = true;
    bEndsOnJail = true;
    bDispersible = false;
    bEndsOnAllegianceChange = false;
    bChoosesTargetPolicy = false;
    bPrepDaysAdjustable = true;
    bExecDaysAdjustable = false;
}

bool Tactic_Destroy_Property::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    // Saved so that a preparation failure from before a save is still known after loading.
    SerializeBool(ar, &m_bPrepFailure, "m_bPrepFailure");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Destroy_Property::TestSuccess() { return RollSuccess(GetDifficulty()); }

// Features pass the cast too, since they derive from Building. A source that belongs to no group
// is refused whatever the target.
bool Tactic_Destroy_Property::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    auto* b = dynamic_cast<Building*>(target);
    if (!b || b->IsDestroyed || !source || !source->MemberOf)
        return false;
    Group* group = source->MemberOf;
    // Groups of categories 11 and 15 can strike only where they are present; the others are not
    // tied to a place.
    if (group->Category != 11 && group->Category != 15)
        return true;
    return group->IsPresentAt(b->Name);
}

bool Tactic_Destroy_Property::IsValidSource(Character* source)
{
    GameData* game = my_GameData;
    if (!source || source->Status != model::kStatusFree)
        return false;
    if (game && source->Allegiance && source->Allegiance->Name == game->MovementName)
        return false;
    // The policy limits apply only when the regime's organisation can be found; otherwise a source
    // that got this far is accepted.
    if (!game || !game->FindPoliticalOrg(game->RegimeName))
        return true;
    // Both policies must stand below 4: values of 3 and 3 pass, 4 and 0 do not.
    return game->GetStatusQuoPolicy(kPolicyA) < 4 && game->GetStatusQuoPolicy(kPolicyB) < 4;
}

void Tactic_Destroy_Property::DailyExecute()
{
    if (PrepDaysLeft > 0) {
        // Secure communications ease preparation and an infiltrated group hampers it: CommSecurity
        // 3 with infiltration gives 10 - 3 + 10 = 17.
        int64_t d = my_Alliance ? 10 - static_cast<int64_t>(my_Alliance->CommSecurity) : 10;
        if (my_Group && !my_Group->InfiltratedBy.empty())
            d += 10;
        if (RollSuccess(Saturate(d)))
            PrepBonus = Saturate(static_cast<int64_t>(PrepBonus) + 1);
        else
            m_bPrepFailure = true;
        return;
    }
    if (!TestSuccess())
        return;
    SetSucceeded(true);
    Visibility = 2;
    GameData* game = my_GameData;
    Building* target = TargetBuilding;
    if (target)
        target->Destroy(Today(*this), my_Alliance);
    // Enthusiasm needs both an alliance to feel it and a target to measure it by. EconomicSig has
    // to be read after Destroy, so this block must stay below that call.
    if (PoliticalOrg* alliance = my_Alliance; alliance && target) {
        // The gain is the target's worth once destroyed.
        const int32_t gain = target->EconomicSig;
        for (Group* g : alliance->MemberGroups)
            if (g && g->ViolenceUnwillingness < 4)
                g->IncEnthusiasm(gain);
        // Characters are found by allegiance in the game's whole list, while groups come from the
        // alliance's own member list. The limit of 4 on ViolenceUnwillingness is the same for
        // both.
        if (game) {
            for (Character* c : game->Characters)
                if (c && c->Allegiance == alliance && c->ViolenceUnwillingness < 4)
                    c->IncEnthusiasm(gain);
        }
    }
    // Clearing both counters ends the tactic on the day it succeeds, so the same target is not
    // struck again.
    DaysLeft = 0;
    PrepDaysLeft = 0;
    EndingDay = Today(*this);
}

// Example without my_Group: category 14, ViolenceUnwillingness 3, resilience 4, PrepBonus 2,
// Empathy 1 and Weapons 2 give 20 - 10 + 3 + 8 - 2 + 2 * (1 - 2) = 17.
int32_t Tactic_Destroy_Property::GetDifficulty()
{
    const Character* s = my_SourceCharacter;
    int64_t base = 30;
    if (s) {
        switch (s->Category) {
        case 11: base = 15; break;
        case 14:
        case 15: base = 20; break;
        case 5: base = 25; break;
        default: base = 30; break;
        }
    }
    int64_t d = base - 10 + (s ? s->ViolenceUnwillingness : 0);
    if (my_Group)
        d += my_Group->TrainingOppDirect;
    if (TargetBuilding)
        d += 2 * static_cast<int64_t>(TargetBuilding->GetResilience());
    d -= PrepBonus;
    if (s)
        d += 2 * (static_cast<int64_t>(s->GetSkillLevel("Empathy")) - s->GetSkillLevel("Weapons") -
                  s->GetSkillLevel("Construction"));
    return Saturate(d);
}

// Adds up the tasked character's traits, group and skills, then one point per eligible site. The
// sum counts only if at least one such site exists.
int32_t Tactic_Destroy_Property::GetAIDesirability()
{
    GameData* game = my_GameData;
    AIController* ai = game ? game->RegimeAI : nullptr;
    Character* t = ai ? ai->taskedCharacter : nullptr;
    if (!t)
        return 0;
    PoliticalOrg* regime = ai->my_Regime;
    int64_t e = 0;
    // Support of 5 is neutral: a led group at 7.5 adds 2, one at 3 takes away 2.
    if (t->LeaderOf)
        e = model::TruncToInt(t->LeaderOf->GetSupportLevel(game->RegimeName) - 5.0);
    e -= t->DomesticOpinionSensitivity;
    switch (t->Category) {
    case 11: e += 10; break;
    case 14:
    case 15: e += 5; break;
    case 5: break;
    default: e -= 15; break;
    }
    e += 10 - static_cast<int64_t>(t->ViolenceUnwillingness);
    if (regime)
        e += regime->CommSecurity;
    if (t->MemberOf && !t->MemberOf->InfiltratedBy.empty())
        e -= 10;
    // Empathy weighs more than either skill: Weapons 2, Construction 1 and Empathy 1 give 2 * 3 -
    // 5 = 1.
    e += 2 * (static_cast<int64_t>(t->GetSkillLevel("Weapons")) + t->GetSkillLevel("Construction")) -
         5 * static_cast<int64_t>(t->GetSkillLevel("Empathy"));
    // A regime without a leader has no ideologue at its head.
    if (regime && regime->Leader && regime->Leader->LeadershipStyleIndex == 1)
        e += 5;
    bool target = false;
    for (Building* b : game->Buildings) {
        if (!b || !IsValidTarget(b, t))
            continue;
        const Presence p = ReadPresence(*b, regime, game->RegimeName);
        if (!p.unalignedOrRegime && p.other) {
            ++e;
            target = true;
        }
    }
    for (NationalInteractiveMapFeature* f : game->MapFeatures) {
        if (!f || !IsValidTarget(f, t) || MapObjectDestroyed(*f))
            continue;
        const Presence p = ReadPresence(*f, regime, game->RegimeName);
        if (!p.unalignedOrRegime && p.other) {
            ++e;
            target = true;
        }
    }
    if (!target)
        return 0;
    e = std::max<int64_t>(e, 0);
    // The more the regime leans to appeasement, the less is left: a score of 20 at
    // appeaseOrRepress 4 gives 6 * 20 / 10 = 12, and at 10 nothing. Multiplying first keeps the
    // fraction until the end.
    return Saturate((10 - static_cast<int64_t>(ai->appeaseOrRepress)) * e / 10);
}

int32_t Tactic_Destroy_Property::ChooseAITarget()
{
    GameData* game = my_GameData;
    AIController* ai = game ? game->RegimeAI : nullptr;
    if (!ai)
        return 0;
    // The target is checked against and stored on the AI's current tactic when there is one, which
    // need not be this object.
    Tactic* current = ai->currentTactic ? ai->currentTactic : this;
    PoliticalOrg* regime = ai->my_Regime;
    const Character* leader = regime ? regime->Leader : nullptr;
    // A missing leader has an average sensitivity to foreign opinion.
    const int32_t sensitivity = leader ? leader->InternOpinionSensitivity : 5;

    // Draws one site from a list and returns it with the total weight of its candidates.
    // Candidates are list indexes, so the list must not change between filling and drawing.
    auto fill = [&](auto& list, bool features) {
        ai->ClearCandidates();
        for (size_t i = 0; i < list.size(); ++i) {
            Building* b = list[i];
            if (!b || !current->IsValidTarget(b, ai->taskedCharacter))
                continue;
            if (features && MapObjectDestroyed(*b))
                continue;
            const Presence p = ReadPresence(*b, regime, game->RegimeName);
            if (p.unalignedOrRegime || !p.other)
                continue;
            // Valuable sites whose opposed groups care little for the regime weigh more: average
            // support 3 and EconomicSig 4 give 7 * 4 = 28.
            const int32_t weight = Saturate((10 - static_cast<int64_t>(p.averageRegimeSupport)) * b->EconomicSig);
            if (p.allDomestic) {
                ai->AddWeightedCandidate(static_cast<int32_t>(i), weight);
            } else {
                // Where a foreign group is present the site must also pass a draw from 0 to 10.
                // Sensitivity 5 lets 6 to 10 through, and sensitivity 10 rules such sites out.
                const int32_t draw = crt::rand();
                if (draw % 11 > sensitivity)
                    ai->AddWeightedCandidate(static_cast<int32_t>(i), weight);
            }
        }
        Building* chosen = nullptr;
        int64_t total = 0;
        if (!ai->CandidateValues.empty()) {
            total = ai->tableTotal;
            // A negative pick would become a huge size_t and fail the range test below, leaving no
            // site chosen.
            const auto index = static_cast<size_t>(ai->PickWeighted());
            chosen = index < list.size() ? list[index] : nullptr;
        }
        return std::make_pair(chosen, total);
    };

    auto [building, weightB] = fill(game->Buildings, false);
    auto [feature, weightF] = fill(game->MapFeatures, true);
    Building* chosen = building ? building : feature;
    if (!chosen) {
        ai->SetCurrentTactic(nullptr);
        return 0;
    }
    // Both passes use the AI's one candidate table, so it is cleared again for a last draw between
    // the two winners. Totals of 28 and 14 favour the building two to one.
    if (building && feature) {
        ai->ClearCandidates();
        ai->AddWeightedCandidate(0, Saturate(weightB));
        ai->AddWeightedCandidate(1, Saturate(weightF));
        chosen = ai->PickWeighted() == 0 ? building : static_cast<Building*>(feature);
    }
    current->SetTargetBuilding(chosen);
    return 1;
}

bool Tactic_Destroy_Property::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    urgent = false;
    if (!bSucceeded) {
        broadcastClass = 0;
        return true;
    }
    broadcastClass = 1;
    GameData* game = my_GameData;
    if (TargetBuilding && game) {
        // Reads the groups still listed at the target after its destruction; a single one of the
        // movement's makes the news urgent.
        for (const Group* g : TargetBuilding->PresentGroups)
            if (g && g->Allegiance && g->Allegiance->Name == game->MovementName)
                urgent = true;
    }
    return true;
}

void Tactic_Destroy_Property::ChooseConsequenceTag()
{
    if (bSucceeded)
        ChooseSuccessConsequence(0);
}
