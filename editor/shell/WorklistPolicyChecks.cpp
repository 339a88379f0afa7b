// Entries for the custom policies each actor has yet to look at, and the
// ones kept with the scenario.
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "Worklist.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "game/model/PoliticalOrg.h"

namespace editor {

namespace {

// Keeps the worklist entries of kinds 6, 7 and 8, which pair a custom policy with a political
// organisation, a group or a character. Added policy slots give an entry for each named actor, and
// a dialog result takes away the entries of deleted actors and of topics the user visited. Between
// sessions of the list the entries live in the game data as two parallel arrays, text and kind.
// Actor and policy are not stored: restoring parses them back out of the text, so the text's form
// must stay parseable.
constexpr int32_t kFirstCustomSlot = 27;
// Inclusive, so there are ten slots; customCategories is indexed by the slot minus the first one,
// 0 to 9.
constexpr int32_t kLastCustomSlot = 36;

std::string CustomPolicyName(const GameData& game, int32_t slot)
{
    // A slot outside the table gives an empty name, which AddCustomPolicyWarnings takes as a slot
    // to skip.
    if (slot < 0 || static_cast<size_t>(slot) >= game.PolicyNames.size())
        return {};
    return game.PolicyNames[static_cast<size_t>(slot)];
}

template <class T>
bool PolicyActorExists(const std::vector<T*>& list, const std::string& name)
{
    return std::any_of(list.begin(), list.end(), [&](const T* a) { return a && a->Name == name; });
}

bool PolicyActorOfKindExists(const GameData& game, int32_t kind, const std::string& actor)
{
    if (actor.empty())
        return false;
    if (kind == 8)
        return PolicyActorExists(game.Characters, actor) || PolicyActorExists(game.SecondCharacters, actor);
    if (kind == 7)
        return PolicyActorExists(game.Groups, actor);
    // Kinds other than 7 and 8 end here; the callers pass only 6, 7 and 8, so this is kind 6.
    return PolicyActorExists(game.PoliticalOrgs, actor);
}

void AddPolicyEntry(Worklist& list, int32_t kind, const std::string& policy, const std::string& actor)
{
    // The actor's name is the key for removing and restoring an entry, so an unnamed actor gets
    // none.
    if (actor.empty())
        return;
    // The actor goes into place and the policy into policy, the two fields the removals compare.
    list.AddIfAbsent({kind, CustomPolicyText(kind, policy, actor), "", actor, policy});
}

void UpdatePolicyWarningsOfKind(Worklist& list, const GameData& game, const PolicyDialogResult& dialog, int32_t kind)
{
    // The deleted names are actors, not policies, so they are matched against place.
    for (const std::string& name : dialog.deletedNames)
        list.RemoveIf([&](const WorklistEntry& e) { return e.kind == kind && e.place == name; });

    for (const PolicyDialogResult::Actor& actor : dialog.actors) {
        if (actor.name.empty())
            continue;
        for (int32_t topic = 1; topic <= 7; ++topic) {
            // Actor and topic share one number: actor 2 with topic 3 is 2 * 8 + 3 = 19. Topics
            // stay below 8, so two actors' numbers cannot collide.
            if (!dialog.visitedTopics.count(actor.index * 8 + topic))
                continue;
            for (int32_t slot = kFirstCustomSlot; slot <= kLastCustomSlot; ++slot) {
                // Visiting a topic settles just the custom policies filed under it; entries for
                // the actor's other topics stay.
                if (dialog.customCategories[slot - kFirstCustomSlot] != topic)
                    continue;
                const std::string policy = CustomPolicyName(game, slot);
                list.RemoveIf([&](const WorklistEntry& e) {
                    return e.kind == kind && e.place == actor.name && e.policy == policy;
                });
            }
        }
    }
}

}  // namespace

void AddCustomPolicyWarnings(Worklist& list, const GameData& game, const std::vector<int32_t>& addedSlots,
                             const std::vector<std::string>& deletedPolicies)
{
    // Sorted and made unique on a copy, so a slot reported twice is handled once: 30, 28, 30
    // becomes 28, 30.
    std::vector<int32_t> slots = addedSlots;
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    for (int32_t slot : slots) {
        if (slot < kFirstCustomSlot || slot > kLastCustomSlot)
            continue;
        const std::string policy = CustomPolicyName(game, slot);
        if (policy.empty())
            continue;
        for (const PoliticalOrg* a : game.PoliticalOrgs)
            if (a)
                AddPolicyEntry(list, 6, policy, a->Name);
        for (const Group* g : game.Groups)
            if (g)
                AddPolicyEntry(list, 7, policy, g->Name);
        // The list holds pointers to the two character vectors, so neither is copied.
        for (const auto* characters : {&game.Characters, &game.SecondCharacters})
            for (const Character* c : *characters)
                if (c)
                    AddPolicyEntry(list, 8, policy, c->Name);
    }
    // Deletions run after the additions, so a policy name that is in both lists ends with no entry
    // of these kinds.
    for (const std::string& name : deletedPolicies)
        list.RemoveIf([&](const WorklistEntry& e) { return e.kind >= 6 && e.kind <= 8 && e.policy == name; });
}

// Touches kind 6 alone, so a group or character of the same name keeps its entries.
void UpdateAlliancePolicyWarnings(Worklist& list, const GameData& game, const PolicyDialogResult& dialog)
{
    UpdatePolicyWarningsOfKind(list, game, dialog, 6);
}

void UpdateGroupPolicyWarnings(Worklist& list, const GameData& game, const PolicyDialogResult& dialog)
{
    UpdatePolicyWarningsOfKind(list, game, dialog, 7);
}

void UpdateCharacterPolicyWarnings(Worklist& list, const GameData& game, const PolicyDialogResult& dialog)
{
    UpdatePolicyWarningsOfKind(list, game, dialog, 8);
}

// Tries the kinds in the order 8, 7, 6, and the first whose ending fits decides. A text that fits
// none of them counts as stale.
bool IsStalePolicyWarning(const GameData& game, const std::string& text)
{
    std::string policy;
    std::string actor;
    for (int32_t kind : {8, 7, 6})
        if (ParseCustomPolicyText(kind, text, policy, actor))
            return !PolicyActorOfKindExists(game, kind, actor);
    return true;
}

void StoreKeptEntries(const Worklist& list, GameData& game)
{
    // Both arrays are rebuilt together, because an entry's text and kind are matched by index
    // alone.
    game.m_reservedStrings.clear();
    game.m_reservedNumbers.clear();
    for (const WorklistEntry& e : list.Entries()) {
        if (e.kind < 6 || e.kind > 8)
            continue;
        game.m_reservedStrings.push_back(e.text);
        game.m_reservedNumbers.push_back(static_cast<uint32_t>(e.kind));
    }
}

namespace {

template <class T>
void AddActorNames(std::unordered_set<std::string>& names, const std::vector<T*>& list)
{
    for (const T* a : list)
        if (a && !a->Name.empty())
            names.insert(a->Name);
}

}  // namespace

void RestoreKeptEntries(Worklist& list, const GameData& game)
{
    // A scenario keeps thousands of entries: each kind's actor names are
    // gathered once instead of searched per entry.
    std::unordered_set<std::string> actors[3];
    // The sets are indexed by kind minus 6; both character lists share the last one.
    AddActorNames(actors[0], game.PoliticalOrgs);
    AddActorNames(actors[1], game.Groups);
    AddActorNames(actors[2], game.Characters);
    AddActorNames(actors[2], game.SecondCharacters);
    const CustomPolicyTextPieces pieces = CurrentCustomPolicyTextPieces();
    // If the arrays differ in length, the surplus of the longer one is ignored.
    const size_t n = std::min(game.m_reservedStrings.size(), game.m_reservedNumbers.size());
    list.Reserve(list.Size() + n);
    std::string policy;
    std::string actor;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t stored = game.m_reservedNumbers[i];
        // Checked while still unsigned and before the subtraction below, so kind - 6 stays within
        // the three sets.
        if (stored < 6 || stored > 8)
            continue;
        const auto kind = static_cast<int32_t>(stored);
        const std::string& text = game.m_reservedStrings[i];
        // Parsed once, by its stored kind; an entry whose actor is gone is stale.
        if (!ParseCustomPolicyText(pieces, kind, text, policy, actor) || !actors[kind - 6].count(actor))
            continue;
        list.Add({kind, text, "", actor, policy});
    }
}

void RunViewChecks(Worklist& list, const GameData& game)
{
    UpdateGeneralPublicWarning(list, game, true);
    AddSymbolWarnings(list, game);
    AddShortNameWarnings(list, game);
    RestoreKeptEntries(list, game);
}

}  // namespace editor
