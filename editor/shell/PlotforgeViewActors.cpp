// The openers of the Alliances, Groups and Characters dialogs: each hands
// its dialog working copies stamped with their identifiers, and after OK
// stores them back and brings the derived values and the worklist up to
// date.
#include <algorithm>
#include <memory>
#include <string>

#include "editor/dialogs/ActorDialogs.h"
#include "editor/shell/PlotforgeView.h"
#include "editor/shell/SupportInputs.h"
#include "editor/shell/Worklist.h"
#include "editor/shell/WorklistPlayChecks.h"
#include "game/model/GameData.h"
#include "game/model/ModelTypes.h"
#include "game/model/OwnedLists.h"
#include "game/model/SupportSet.h"

namespace {

// Before OK the openers write nothing to the model's actors but the working indices and, for
// characters, m_secondList; the dialogs edit copies. Each opener keeps one order: stamp and copy,
// take the SupportInputs snapshot, run the dialog, store, recompute support, refresh the duplicate
// values kept beside the edited ones, then update the worklist. The snapshot must come before the
// store, because RecomputePolicySupport needs the state from before the edit. The worklist comes
// last, because its checks read the stored model and the names and topic visits collected from the
// dialog.
constexpr UINT kIdsGeneralPublic = 3008;

// Appends to whatever the list already holds, so the callers pass the empty list of a newly made
// group; a second call would give each alliance two sets. Only the alliance's name is filled in.
// The sets are allocated here and belong to the receiving list from then on.
void GiveSupportSetPerAlliance(std::vector<SupportSet*>& sets, const GameData& g)
{
    for (const PoliticalOrg* a : g.PoliticalOrgs) {
        if (!a)
            continue;
        auto* set = new SupportSet();
        set->Alliance = a->Name;
        sets.push_back(set);
    }
}

// The second support-set list becomes a copy of the first.
void CopyStartingSupport(std::vector<SupportSet*>& starting, const std::vector<SupportSet*>& current)
{
    // The old pointers are swapped out before they are deleted, so the starting list already holds
    // its copies when the first old set goes. Plain vector assignment would leak the old sets and
    // leave both lists pointing at the same ones, which the next call would then delete from under
    // the current list.
    std::vector<SupportSet*> old = std::exchange(starting, model::CopyOwned(current));
    for (SupportSet* s : old)
        delete s;
}

// Gathers what the three dialogs have in common. The actors field is left for the caller to fill,
// since the alliance dialog numbers its topic visits differently from the other two.
template <class Dialog>
editor::PolicyDialogResult ResultOf(const Dialog& dialog)
{
    editor::PolicyDialogResult r;
    r.deletedNames = dialog.m_deletedNames;
    r.visitedTopics = dialog.m_visitedTopics;
    for (int i = 0; i < 10; ++i) {
        // Entries 27 to 36 of the category table go to customCategories 0 to 9, so i = 3 reads
        // entry 30. An entry past the end of the table counts as 0.
        const size_t at = size_t(27 + i);
        r.customCategories[i] = at < dialog.m_policyTable.m_categories.size() ? dialog.m_policyTable.m_categories[at] : 0;
    }
    return r;
}

}  // namespace

// The table holds its own copies of the model's lists, so a change a dialog makes in it does not
// reach the model by itself. Without a model the table is returned as constructed, with none of
// the sizes below guaranteed.
PolicyTable CPlotforgeView::MakePolicyTable() const
{
    PolicyTable t;
    if (!m_pGameData)
        return t;
    const GameData& g = *m_pGameData;
    const size_t n = size_t(model::kNumPolicies);
    t.m_names = g.PolicyNames;
    // Every list is brought to a fixed size so that one policy index works in all of them: a short
    // list is filled up with empty texts or zeros, a long one loses its tail.
    t.m_names.resize(n);
    t.m_included = std::vector<int>(g.PolicyIncluded.begin(), g.PolicyIncluded.end());
    t.m_included.resize(n, 0);
    t.m_categories = std::vector<int>(g.PolicyCategories.begin(), g.PolicyCategories.end());
    t.m_categories.resize(n, 0);
    t.m_tooltips = g.PolicyTooltips;
    t.m_tooltips.resize(n);
    t.m_levelTexts = g.PolicyLevelTexts;
    t.m_levelTexts.resize(n * 5);
    t.m_bActorMode = true;
    return t;
}

// The dialog works on a fixed number of slots rather than a growing list, so every slot gets an
// alliance object, used or not. Both request strings may be empty, as they are when the form's
// button opens the dialog.
void CPlotforgeView::OpenAlliances(const std::string& alliance, const std::string& policy)
{
    CPlotforgeDoc* doc = GetDocument();
    if (!doc || !m_pGameData)
        return;
    GameData& g = *m_pGameData;
    CAlliancesDlg dialog(this);
    dialog.m_pGameData = m_pGameData;
    dialog.m_pDoc = doc;
    dialog.m_requestName = alliance;
    dialog.m_requestPolicy = policy;
    dialog.m_policyTable = MakePolicyTable();
    // Taken before the dialog runs, because the store routine is told how many alliances there
    // were before the edit.
    const int oldCount = int(g.PoliticalOrgs.size());
    for (int i = 0; i < oldCount; ++i)
        if (PoliticalOrg* a = g.PoliticalOrgs[size_t(i)])
            a->m_workingIndex = i;
    // With 3 alliances in the model, slots 0 to 2 receive copies and slot 3 a blank named
    // "Alliance 4", whose index -1 says that no alliance in the model stands behind it. A null
    // entry in the model's list yields such a blank in its own slot, so slot and model position
    // stay equal.
    for (int slot = 0; slot < CAlliancesDlg::kSlots; ++slot) {
        auto copy = std::make_unique<PoliticalOrg>();
        if (slot < oldCount && g.PoliticalOrgs[size_t(slot)]) {
            copy->AssignFrom(*g.PoliticalOrgs[size_t(slot)]);
            dialog.m_inUse[slot] = true;
        } else {
            copy->Name = "Alliance " + std::to_string(slot + 1);
            copy->my_GameData = &g;
            copy->m_workingIndex = -1;
            dialog.m_inUse[slot] = false;
        }
        dialog.m_slots[slot] = std::move(copy);
    }
    dialog.m_slotCount = CAlliancesDlg::kSlots;
    const editor::SupportInputs inputs(g, editor::SupportInputs::Rebuilt::Alliances);
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.m_bModified)
        MarkModified();
    StoreAlliancesFromDialog(dialog, oldCount);
    // Follows the store because the dialog may have renamed or removed alliances.
    doc->RecheckScriptNames();

    for (PoliticalOrg* a : g.PoliticalOrgs) {
        if (!a)
            continue;
        // The second copies are overwritten for every alliance, whether or not the dialog changed
        // it.
        a->PolicyPreferences2 = a->PolicyPreferences;
        a->KeyPolicies2 = a->KeyPolicies;
        // An alliance flagged as both government and player controlled sets only the regime's
        // name. If several alliances carry the same flag, the last in the list wins; if none does,
        // the earlier name stays.
        if (a->IsGovernment)
            g.RegimeName = a->Name;
        else if (a->IsPlayerControlled)
            g.MovementName = a->Name;
    }
    g.ForgetAllianceLookups();
    // After the lookups: the allegiances are decided against the new alliances.
    RecomputePolicySupport(inputs);

    editor::PolicyDialogResult result = ResultOf(dialog);
    // The dialog numbers its topic visits by slot.
    for (int slot = 0; slot < CAlliancesDlg::kSlots; ++slot)
        if (dialog.m_inUse[slot] && dialog.m_slots[slot])
            result.actors.push_back({slot, dialog.m_slots[slot]->Name});
    editor::Worklist& list = doc->WorklistEntries();
    // Needs the dialog's result as well as the model, because deleted names and visited topics are
    // taken from the dialog.
    editor::UpdateAlliancePolicyWarnings(list, g, result);
    UpdateAllianceCount();
    editor::AddSymbolWarnings(list, g);
    editor::RemoveSymbolWarnings(list, g);
    editor::AddLeaderWarnings(list, g);
    editor::UpdatePlayWarnings(list, g);
    editor::RemoveLeaderWarnings(list, g);
    editor::AddShortNameWarnings(list, g);
    editor::RemoveShortNameWarnings(list, g);
}

// Builds the dialog's list in a fixed order: the model's groups, one template, then the general
// public. After OK the topic visits are matched by place in that list, so the order matters beyond
// display.
void CPlotforgeView::OpenGroups(int code, const std::string& policy, const std::string& group)
{
    CPlotforgeDoc* doc = GetDocument();
    if (!doc || !m_pGameData)
        return;
    GameData& g = *m_pGameData;
    CGroupsDlg dialog(this);
    dialog.m_pGameData = m_pGameData;
    dialog.m_pDoc = doc;
    dialog.m_pCityMaps = &doc->EditCityMaps();
    dialog.m_requestCode = code;
    dialog.m_requestPolicy = policy;
    dialog.m_requestName = group;
    dialog.m_policyTable = MakePolicyTable();
    const int count = int(g.Groups.size());
    // Sets capacity only, not a limit; the list may still grow past it.
    dialog.m_groups.reserve(size_t(count) + 12);
    for (int i = 0; i < count; ++i) {
        Group* grp = g.Groups[size_t(i)];
        if (!grp)
            continue;
        // The index is the place in the model's list, not in the dialog's. With a null at place 1
        // of three entries, the copies carry 0 and 2 but sit at places 0 and 1. The stamp precedes
        // the copy so that the copy is made from a stamped group.
        grp->m_workingIndex = i;
        dialog.m_groups.push_back(std::make_unique<Group>(*grp));
    }
    auto model = std::make_unique<Group>();
    model->my_GameData = &g;
    GiveSupportSetPerAlliance(model->SupportSets, g);
    // Added groups take indices past the model's groups and the general
    // public's, one after another.
    model->m_workingIndex = count + 2;
    // Keeps the template out of the actors collected after OK.
    model->m_template = true;
    dialog.m_groups.push_back(std::move(model));
    if (g.GenPublic) {
        auto copy = std::make_unique<Group>(*g.GenPublic);
        copy->m_workingIndex = count + 1;
        dialog.m_groups.push_back(std::move(copy));
    } else {
        // The model has no general public yet, so one is made for the dialog, with index -1 in
        // place of a real one. Its support sets go in first so that the support can be worked out
        // against them, and the allegiances follow last.
        auto general = std::make_unique<Group>();
        general->Name = editor::EditorString(kIdsGeneralPublic);
        general->my_GameData = &g;
        general->m_workingIndex = -1;
        GiveSupportSetPerAlliance(general->SupportSets, g);
        general->UpdatePolicySupport();
        g.UpdateGroupAllegiances(general.get());
        dialog.m_groups.push_back(std::move(general));
    }
    // With 4 groups, the model's take indices 0 to 3, an existing general public 5 and the
    // template 6, so the first added group starts at 7 and collides with none of them.
    dialog.m_nextIndex = count + 3;
    const editor::SupportInputs inputs(g, editor::SupportInputs::Rebuilt::Groups);
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.m_bModified)
        MarkModified();
    StoreGroupsFromDialog(dialog);
    doc->RecheckScriptNames();

    RecomputePolicySupport(inputs);
    for (Group* grp : g.Groups) {
        if (!grp)
            continue;
        grp->StartingEconWellBeing = grp->EconWellBeing;
        grp->StartingEnthusiasm = grp->Enthusiasm;
        grp->StartingFear = grp->Fear;
        grp->StartingMoney = grp->Resources_Money;
        grp->StartingRegimeBasePoints = grp->RegimeBase;
        // Must follow RecomputePolicySupport, or the starting sets would keep the support from
        // before the recalculation.
        CopyStartingSupport(grp->StartingSupportSets, grp->SupportSets);
    }

    editor::PolicyDialogResult result = ResultOf(dialog);
    // The dialog numbers its topic visits by the copy's place in its list.
    for (size_t i = 0; i < dialog.m_groups.size(); ++i) {
        const auto& copy = dialog.m_groups[i];
        // Skipped copies still advance i, because the visits count places in the whole list. With
        // 2 groups the template sits at place 2, so the general public is reported as 3.
        if (copy && copy->m_inUse && !copy->m_template)
            result.actors.push_back({int32_t(i), copy->Name});
    }
    editor::Worklist& list = doc->WorklistEntries();
    editor::UpdateGroupPolicyWarnings(list, g, result);
    UpdateGroupCount();
    editor::UpdateGeneralPublicWarning(list, g, false);
    editor::AddCategoryWarnings(list, g);
    editor::RemoveCategoryWarnings(list, g);
    editor::AddAffiliationWarnings(list, g);
    editor::RemoveAffiliationWarnings(list, g);
    editor::AddCharacterWarnings(list, g);
    editor::AddLeaderWarnings(list, g);
    editor::UpdatePlayWarnings(list, g);
    editor::RemoveLeaderWarnings(list, g);
    editor::AddShortNameWarnings(list, g);
    editor::RemoveShortNameWarnings(list, g);
}

// Merges the model's two character lists into one for the dialog; m_secondList records which of
// the two each character came from.
void CPlotforgeView::OpenCharacters(int code, const std::string& policy, const std::string& character)
{
    CPlotforgeDoc* doc = GetDocument();
    if (!doc || !m_pGameData)
        return;
    GameData& g = *m_pGameData;
    CCharactersDlg dialog(this);
    dialog.m_pGameData = m_pGameData;
    dialog.m_pDoc = doc;
    dialog.m_pCityMaps = &doc->EditCityMaps();
    dialog.m_requestCode = code;
    dialog.m_requestPolicy = policy;
    dialog.m_requestName = character;
    dialog.m_policyTable = MakePolicyTable();
    dialog.m_characters.reserve(g.Characters.size() + g.SecondCharacters.size() + 25);
    // One counter runs through both lists and passes over nulls, so no two characters share an
    // index. With 3 and 2 characters, the first list gets 0 to 2, the second 3 and 4, the template
    // 5, and added characters start at 6.
    int32_t running = 0;
    for (const std::vector<Character*>* list : {&g.Characters, &g.SecondCharacters}) {
        // Compares addresses, not contents, so two lists with equal contents are still told apart.
        const bool second = list == &g.SecondCharacters;
        for (Character* c : *list) {
            if (!c)
                continue;
            c->m_workingIndex = running++;
            c->m_secondList = second;
            dialog.m_characters.push_back(std::make_unique<Character>(*c));
        }
    }
    dialog.m_characters.push_back(CCharactersDlg::MakeTemplate(g, running));
    dialog.m_nextIndex = running + 1;
    const editor::SupportInputs inputs(g, editor::SupportInputs::Rebuilt::Characters);
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.m_bModified)
        MarkModified();
    StoreCharactersFromDialog(dialog);
    doc->RecheckScriptNames();

    RecomputePolicySupport(inputs);
    for (const std::vector<Character*>* list : {&g.Characters, &g.SecondCharacters})
        for (Character* c : *list) {
            if (!c)
                continue;
            // Both lists are refreshed, and only after the recalculation, so that the starting
            // sets take over the final support.
            c->StartingEconRating = c->EconRating;
            c->StartingEnthusiasm = c->Enthusiasm;
            c->StartingFear = c->Fear;
            CopyStartingSupport(c->StartingSupportSets, c->SupportSets);
        }

    editor::PolicyDialogResult result = ResultOf(dialog);
    // The dialog numbers its topic visits by the copy's place in its list.
    for (size_t i = 0; i < dialog.m_characters.size(); ++i) {
        const auto& copy = dialog.m_characters[i];
        if (copy && copy->m_inUse && !copy->m_template)
            result.actors.push_back({int32_t(i), copy->Name});
    }
    editor::Worklist& list = doc->WorklistEntries();
    editor::UpdateCharacterPolicyWarnings(list, g, result);
    UpdateCharacterCount();
    editor::AddCharacterWarnings(list, g);
    editor::RemoveCharacterWarnings(list, g);
    editor::AddCategoryWarnings(list, g);
    editor::RemoveCategoryWarnings(list, g);
    editor::AddLeaderWarnings(list, g);
    editor::UpdatePlayWarnings(list, g);
    editor::RemoveLeaderWarnings(list, g);
}
