// The Policies command: the sheet works on a copy of the scenario's
// policies and the status quo; OK copies them back.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/policies/PoliciesSheet.h"
#include "editor/shell/PlotforgeView.h"
#include "editor/shell/SupportInputs.h"
#include "editor/shell/Worklist.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "game/model/PoliticalOrg.h"

namespace {

constexpr int kFirstCustomPolicy = 27;

template <class Values, class Keys>
void ClearPolicyEntry(Values& values, Keys& keys, size_t slot)
{
    if (slot < values.size())
        values[slot] = 5;
    if (slot < keys.size())
        keys[slot] = 0;
}

// A custom place that holds another policy than before starts neutral
// everywhere: no actor keeps the old policy's preference or key.
void ClearCustomPolicyEverywhere(GameData& g, size_t slot)
{
    for (PoliticalOrg* a : g.PoliticalOrgs) {
        if (!a)
            continue;
        ClearPolicyEntry(a->PolicyPreferences, a->KeyPolicies, slot);
        ClearPolicyEntry(a->PolicyPreferences2, a->KeyPolicies2, slot);
    }
    for (Group* grp : g.Groups)
        if (grp)
            ClearPolicyEntry(grp->PolicyPreferences, grp->KeyPolicies, slot);
    if (g.GenPublic)
        ClearPolicyEntry(g.GenPublic->PolicyPreferences, g.GenPublic->KeyPolicies, slot);
    for (const std::vector<Character*>* list : {&g.Characters, &g.SecondCharacters})
        for (Character* c : *list)
            if (c)
                ClearPolicyEntry(c->PolicyPreferences, c->KeyPolicies, slot);
}

}  // namespace

void CPlotforgeView::OnPolicies()
{
    CPlotforgeDoc* doc = GetDocument();
    if (!doc || !m_pGameData)
        return;
    GameData& g = *m_pGameData;
    const size_t n = size_t(model::kNumPolicies);

    CPoliciesSheet sheet(this, 0);
    sheet.m_table = MakePolicyTable();
    sheet.m_table.m_bActorMode = false;
    for (size_t i = 0; i < n; ++i)
        sheet.m_statusQuo[i] = g.GetStatusQuoPolicy(int32_t(i));
    sheet.m_added.fill(false);
    const std::vector<std::string> oldNames = sheet.m_table.m_names;
    const editor::SupportInputs inputs(g, editor::SupportInputs::Rebuilt::None);

    if (sheet.DoModal() != IDOK)
        return;
    const PolicyTable& t = sheet.m_table;
    // OK with nothing changed leaves the scenario as it is: the support
    // values are worked out again only for a change of policies.
    bool changed = sheet.m_bModified || g.PolicyNames != t.m_names || g.PolicyTooltips != t.m_tooltips ||
                   g.PolicyLevelTexts != t.m_levelTexts ||
                   !std::equal(g.PolicyIncluded.begin(), g.PolicyIncluded.end(), t.m_included.begin(), t.m_included.end()) ||
                   !std::equal(g.PolicyCategories.begin(), g.PolicyCategories.end(), t.m_categories.begin(),
                               t.m_categories.end());
    for (size_t i = 0; i < n && !changed; ++i)
        changed = sheet.m_statusQuo[i] != g.GetStatusQuoPolicy(int32_t(i));
    if (!changed)
        return;
    if (sheet.m_bModified)
        MarkModified();
    g.PolicyNames = t.m_names;
    g.PolicyIncluded.assign(t.m_included.begin(), t.m_included.end());
    g.PolicyCategories.assign(t.m_categories.begin(), t.m_categories.end());
    g.PolicyTooltips = t.m_tooltips;
    g.PolicyLevelTexts = t.m_levelTexts;
    for (size_t i = 0; i < n; ++i) {
        int value = sheet.m_statusQuo[i];
        const std::string& now = i < t.m_names.size() ? t.m_names[i] : std::string();
        const bool changed = i >= size_t(kFirstCustomPolicy) && i < oldNames.size() && oldNames[i] != now;
        if (changed) {
            ClearCustomPolicyEverywhere(g, i);
            // A freed place keeps no value; a refilled one keeps what was
            // set for the new policy during this run.
            if (now.empty())
                value = 5;
        }
        g.SetStatusQuoPolicy(int32_t(i), value);
    }

    RecomputePolicySupport(inputs);
    std::vector<int32_t> added;
    for (size_t i = size_t(kFirstCustomPolicy); i < n; ++i)
        if (sheet.m_added[i])
            added.push_back(int32_t(i));
    editor::AddCustomPolicyWarnings(doc->WorklistEntries(), g, added, sheet.m_deletedNames);
    UpdatePolicyCount();
}
