// Terms the tactic families share: the source's skills, the survey rating
// from a count of skills, the news crew at a scene and the AI's target pick.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "AIController.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "Tactic.h"
#include "TacticRuleHelpers.h"

namespace family_terms {

// 1 when the source has the skill, 0 otherwise or without a source.
inline int32_t Skill(const Tactic& t, const char* name)
{
    return t.my_SourceCharacter ? t.my_SourceCharacter->GetSkillLevel(name) : 0;
}

inline int32_t SkillCount(const Tactic& t, std::initializer_list<const char*> names)
{
    int32_t n = 0;
    for (const char* name : names)
        n += Skill(t, name);
    return n;
}

// The survey's skill rating, -1..2; 0 without a source.
inline int32_t SkillRating(const Tactic& t, std::initializer_list<const char*> names)
{
    if (!t.my_SourceCharacter)
        return 0;
    return std::min(2 * SkillCount(t, names) - 1, 2);
}

// The survey's training rating of a training value: -1 at 0, 1 above 4.
inline int32_t TrainingRating(int32_t training)
{
    if (training == 0)
        return -1;
    return training > 4 ? 1 : 0;
}

// A news crew comes when the country has a media group, or state media.
inline bool HasNewsCrew(const GameData* game)
{
    if (!game)
        return false;
    for (const Group* g : game->Groups) {
        if (g && (g->Category == 9 || (g->Category == 10 && g->bStateOwned)))
            return true;
    }
    return false;
}

// The tactic the AI plans: normally this one; this one when the AI names none.
inline Tactic* Planned(AIController& ai, Tactic& self) { return ai.currentTactic ? ai.currentTactic : &self; }

// Nothing to aim at: the AI gives its plan up (it deletes the tactic).
inline int32_t GiveUp(AIController& ai)
{
    ai.currentTactic = nullptr;
    return 0;
}

// Picks among the candidates the AI weighed and aims the plan at the pick
// with `aim`; with no candidate the plan is given up.
template <class List, class Aim>
int32_t AimAtPick(AIController& ai, Tactic& self, const List& list, Aim aim)
{
    if (ai.CandidateValues.empty())
        return GiveUp(ai);
    const int32_t picked = ai.PickWeighted();
    aim(*Planned(ai, self), list.at(static_cast<size_t>(picked)));
    return 1;
}

// AimAtPick for a list of characters: the plan targets the picked character.
template <class List>
int32_t AimAtCharacterPick(AIController& ai, Tactic& self, const List& list)
{
    return AimAtPick(ai, self, list, [](Tactic& t, Character* c) { t.SetTargetCharacter(c); });
}

// A character's skill level; 0 without a character.
inline int32_t Skill(const Character* c, const char* name) { return c ? c->GetSkillLevel(name) : 0; }

inline bool IsNamed(const Tactic* t, std::string_view name) { return t && t->DisplayName == name; }

// The character's ideological support for the alliance.
inline int32_t Ideology(const Character& c, const std::string& alliance)
{
    return c.GetSupportLevel(alliance, model::kSupportIdeology);
}

inline bool PolicyIncluded(const GameData& game, int32_t policy)
{
    return policy >= 0 && static_cast<size_t>(policy) < game.PolicyIncluded.size() &&
           game.PolicyIncluded[static_cast<size_t>(policy)] != 0;
}

// The regime leader's leadership styles (the leader's style index).
enum LeaderType : int32_t { kPragmatist = 0, kIdeologue = 1, kBureaucrat = 2, kKleptocrat = 3 };

// Group categories and policies several families test.
constexpr int32_t kBusinessCategory = 4;
constexpr int32_t kMediaCategory = 9;
constexpr int32_t kPoliceCategory = 15;
constexpr int32_t kPolicyCorruption = 12;
constexpr int32_t kPolicyPrivacy = 17;
constexpr int32_t kPolicyProfileLimit = 17;
// The public's rating when there is no general public.
constexpr int32_t kNeutral = 5;

// The armed forces: military, special police, police, paramilitary.
inline bool IsSecurityForce(int32_t category) { return category == 11 || category == 14 || category == 15 || category == 18; }

// The regime's pillars of support: the security forces and categories 3, 6 and 8.
inline bool IsPillar(int32_t category) { return category == 3 || category == 6 || category == 8 || IsSecurityForce(category); }

// Military, paramilitary or police.
inline bool IsForce(const Group* g) { return g && (g->Category == 11 || g->Category == 14 || g->Category == 15); }

// The general public's unwillingness to use violence; neutral without a public.
inline int64_t PublicUnwillingness(const GameData* game)
{
    return game && game->GenPublic ? game->GenPublic->ViolenceUnwillingness : kNeutral;
}

}  // namespace family_terms
