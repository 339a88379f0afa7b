// What the repression tactics share: status-quo readings, the regime's
// leader and AI, the jail, and the counts of a character's violent past.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AIController.h"
#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "NationalMapFeature.h"
#include "PoliticalOrg.h"
#include "Tactic.h"
#include "TacticRuleHelpers.h"
#include "TacticsFamilyTerms.h"

namespace repression {

// Policies these tactics read by their status-quo values.
constexpr int32_t kArrestThreshold = 17;  // profile a target must exceed
constexpr int32_t kRights = 18;           // civil rights: high forbids harsh means
constexpr int32_t kPressFreedom = 19;
constexpr int32_t kTorture = 20;  // custody deaths

// Group categories.
constexpr int32_t kAgricultural = 1;
constexpr int32_t kBureaucracy = 3;
constexpr int32_t kCriminal = 5;
constexpr int32_t kJudicial = 6;
constexpr int32_t kLegislative = 8;
constexpr int32_t kMilitary = 11;
constexpr int32_t kMiscellaneous = 12;
constexpr int32_t kParamilitary = 14;
constexpr int32_t kPolice = 15;
constexpr int32_t kSecurity = 18;

// Building types and map feature types.
constexpr int32_t kCourt = 3;
constexpr int32_t kPrisonFeature = 17;

// The regime leader's leadership-style code of a bureaucrat.
using family_terms::kBureaucrat;

inline int32_t Policy(const Tactic& t, int32_t policy)
{
    return t.my_GameData ? t.my_GameData->GetStatusQuoPolicy(policy) : 0;
}

inline AIController* AI(const Tactic& t) { return t.my_GameData ? t.my_GameData->RegimeAI : nullptr; }

inline PoliticalOrg* Regime(const Tactic& t) { return t.my_GameData ? t.my_GameData->GetRegimeOrg() : nullptr; }

// By name, as the rules compare alliances.
inline bool IsRegime(const Tactic& t, const PoliticalOrg* org)
{
    return org && t.my_GameData && org->Name == t.my_GameData->RegimeName;
}
inline bool IsMovement(const Tactic& t, const PoliticalOrg* org)
{
    return org && t.my_GameData && org->Name == t.my_GameData->MovementName;
}

inline Character* RegimeLeader(const Tactic& t)
{
    const PoliticalOrg* regime = Regime(t);
    return regime ? regime->Leader : nullptr;
}

// The regime leader's opinion sensitivity abroad, at least 1 (1 without a leader).
inline int32_t AbroadDivisor(const Tactic& t)
{
    const Character* leader = RegimeLeader(t);
    return leader && leader->InternOpinionSensitivity > 1 ? leader->InternOpinionSensitivity : 1;
}

inline bool IsAllianceLeader(const Character* c) { return c && c->Allegiance && c->Allegiance->Leader == c; }

inline int32_t SourceGroupSecurity(const Character* source)
{
    return source && source->MemberOf ? source->MemberOf->TrainingRegSecurity : 0;
}

inline int32_t CountTurnedViolent(const Character* c)
{
    int32_t n = 0;
    for (const Tactic* t : c->CompletedTactics)
        n += t && t->bTurnedViolent ? 1 : 0;
    return n;
}

inline int32_t CountGroupsInfiltratedBy(const Tactic& t, const PoliticalOrg* org)
{
    int32_t n = 0;
    if (!org || !t.my_GameData)
        return 0;
    for (const Group* g : t.my_GameData->Groups)
        n += g && g->IsInfiltratedBy(org->Name) ? 1 : 0;
    return n;
}

inline bool HasBuildingOfType(const Tactic& t, int32_t type)
{
    if (!t.my_GameData)
        return false;
    for (const Building* b : t.my_GameData->Buildings) {
        if (b && b->Category == type)
            return true;
    }
    return false;
}

inline bool HasJailOrPrison(const Tactic& t)
{
    if (HasBuildingOfType(t, Building::kCategoryPrison))
        return true;
    if (!t.my_GameData)
        return false;
    for (const NationalInteractiveMapFeature* f : t.my_GameData->MapFeatures) {
        if (f && f->Category == kPrisonFeature)
            return true;
    }
    return false;
}

// Status 6, placed in the first Jail building; without one the place stays.
inline void PutInJail(GameData* game, Character* c)
{
    c->ChangeStatus(model::kStatusJail);
    if (!game)
        return;
    for (Building* b : game->Buildings) {
        if (b && b->Category == Building::kCategoryPrison) {
            c->LocationName = b->Name;
            c->CurrentLocation = b->nationalMapIMF;
            return;
        }
    }
}

using family_terms::AimAtCharacterPick;
using family_terms::AimAtPick;
using family_terms::GiveUp;
using family_terms::Planned;

inline int32_t Appease(const Tactic& t)
{
    const AIController* ai = AI(t);
    return ai ? ai->appeaseOrRepress : 0;
}

// A preference on a policy; 0 when the list does not reach it.
inline int32_t Pref(const std::vector<int32_t>& prefs, int32_t policy)
{
    return policy >= 0 && static_cast<size_t>(policy) < prefs.size() ? prefs[static_cast<size_t>(policy)] : 0;
}

inline int32_t Clamp64(int64_t v) { return tactic_rules::Saturate(v); }

}  // namespace repression
