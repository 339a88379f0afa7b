// Working out again only the ideology support an edit could change.
#include "editor/shell/SupportInputs.h"

#include <type_traits>
#include <utility>

#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "game/model/PoliticalOrg.h"
#include "game/model/SupportSet.h"

namespace editor {
namespace {

// The support number that RecomputeChanged copies into the starting sets.
constexpr int32_t kIdeology = 2;

std::vector<int32_t> StatusQuoOf(const GameData& g)
{
    std::vector<int32_t> values;
    for (size_t i = 0; i < g.PolicyIncluded.size(); ++i)
        values.push_back(g.GetStatusQuoPolicy(int32_t(i)));
    return values;
}

// Every character of both lists, then every group.
template <class Visit>
void ForEachHolder(GameData& g, Visit visit)
{
    for (std::vector<Character*>* list : {&g.Characters, &g.SecondCharacters})
        for (Character* c : *list)
            if (c)
                visit(*c, SupportInputs::Rebuilt::Characters);
    for (Group* grp : g.Groups)
        if (grp)
            visit(*grp, SupportInputs::Rebuilt::Groups);
}

}  // namespace

// Objects of the rebuilt kind are made anew by the edit, so their addresses cannot match
// afterwards and the working index stands for them. With groups rebuilt, a group is found by its
// index and a character by its address. The unused fields keep their defaults, so the two forms
// can share a map.
SupportInputs::Key SupportInputs::KeyOf(const void* object, int32_t workingIndex, Rebuilt kind) const
{
    Key key;
    if (kind == m_rebuilt) {
        key.kind = kind;
        key.index = workingIndex;
    } else {
        key.address = object;
    }
    return key;
}

// Must be made before the edit. It copies the values themselves, so the later comparison does not
// depend on the objects still existing.
SupportInputs::SupportInputs(const GameData& g, Rebuilt rebuilt)
    : m_rebuilt(rebuilt), m_included(g.PolicyIncluded), m_statusQuo(StatusQuoOf(g))
{
    for (const PoliticalOrg* a : g.PoliticalOrgs)
        if (a)
            m_alliances[KeyOf(a, a->m_workingIndex, Rebuilt::Alliances)] = {a->IsGovernment, a->PolicyPreferences};
    // The cast only lets the shared walk be used; this visitor reads the holders and changes
    // nothing.
    ForEachHolder(const_cast<GameData&>(g), [&](auto& holder, Rebuilt kind) {
        m_holders[KeyOf(&holder, holder.m_workingIndex, kind)] = {holder.PolicyPreferences, holder.KeyPolicies,
                                                                   holder.Allegiance != nullptr};
    });
}

// Call it after the edit. Each holder's sets are checked one by one, and a holder with nothing
// changed keeps its support.
void SupportInputs::RecomputeChanged(GameData& g) const
{
    const bool includedChanged = g.PolicyIncluded != m_included;
    const bool statusQuoChanged = StatusQuoOf(g) != m_statusQuo;
    auto allianceChanged = [&](const PoliticalOrg& a) {
        const auto before = m_alliances.find(KeyOf(&a, a.m_workingIndex, Rebuilt::Alliances));
        // A new alliance, or one that became or ceased to be the government, has changed whatever
        // its preferences say.
        if (before == m_alliances.end() || before->second.government != a.IsGovernment)
            return true;
        // The government's support follows the status quo, not its own list.
        return a.IsGovernment ? statusQuoChanged : before->second.preferences != a.PolicyPreferences;
    };
    ForEachHolder(g, [&](auto& holder, Rebuilt kind) {
        const auto before = m_holders.find(KeyOf(&holder, holder.m_workingIndex, kind));
        // A change to the included policies touches every holder, and a holder not in the snapshot
        // has nothing to keep.
        const bool holderChanged = includedChanged || before == m_holders.end() ||
                                   before->second.preferences != holder.PolicyPreferences ||
                                   before->second.keys != holder.KeyPolicies;
        std::vector<SupportSet*>& sets = holder.SupportSets;
        std::vector<bool> redo(sets.size(), false);
        bool any = false;
        for (size_t k = 0; k < sets.size(); ++k) {
            // A missing set, or one whose alliance is not found, is never marked to be redone.
            const PoliticalOrg* a = sets[k] ? g.FindPoliticalOrg(sets[k]->Alliance) : nullptr;
            redo[k] = a && (holderChanged || allianceChanged(*a));
            any = any || redo[k];
        }
        auto decide = [&] {
            // The choice is made at compile time because each update function takes its own holder
            // type.
            if constexpr (std::is_same_v<std::decay_t<decltype(holder)>, Character>)
                g.UpdateCharacterAllegiances(&holder);
            else
                g.UpdateGroupAllegiances(&holder);
        };
        if (!any) {
            // Its alliance went: it follows the one it supports most, if any.
            if (before != m_holders.end() && before->second.followed && !holder.Allegiance)
                decide();
            return;
        }
        // The whole holder is worked out; the sets nothing touched keep theirs.
        std::vector<std::pair<float, int32_t>> kept(sets.size());
        // Read before UpdatePolicySupport overwrites them. With three sets and only the second
        // alliance changed, redo is false, true, false, and the first and third get these values
        // back.
        for (size_t k = 0; k < sets.size(); ++k)
            if (sets[k])
                kept[k] = {sets[k]->Ideology, sets[k]->TargetIdeology};
        holder.UpdatePolicySupport();
        const std::vector<SupportSet*>& starting = holder.StartingSupportSets;
        // Relies on UpdatePolicySupport leaving the number and order of the sets as they were,
        // since redo and kept are matched by position.
        for (size_t k = 0; k < sets.size(); ++k) {
            if (!sets[k])
                continue;
            if (!redo[k]) {
                sets[k]->Ideology = kept[k].first;
                sets[k]->TargetIdeology = kept[k].second;
            } else if (k < starting.size() && starting[k]) {
                // A redone set passes its new ideology support on to the starting set at the same
                // position, so both agree; the other starting sets are left alone.
                starting[k]->SetSupport(kIdeology, sets[k]->GetSupport(kIdeology));
            }
        }
        // Comes last, so that the allegiance is decided on the final values, with the kept ones
        // already put back.
        decide();
    });
}

}  // namespace editor
