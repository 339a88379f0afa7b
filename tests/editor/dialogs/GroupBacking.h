// The selected group of the Groups dialog made to back one alliance, as an
// author does it: a mind of its own on the first topic's policies (so that
// its ideology agrees with no alliance fully), then full legitimacy support
// for that alliance and none for the others of the Support page. The
// legitimacy then decides its allegiance.
//
// Also an actor dialog's Add as the author uses it: the name typed, Add,
// and the new entry selected by name (whatever Add itself selects).
#pragma once

#include <string>

#include "editor/dialogs/ActorDialogs.h"
#include "editor/pages/Manifesto.h"
#include "editor/pages/SupportPage.h"
#include "editor/resources/CharacterIds.h"
#include "editor/resources/PolicyTopicRows.h"
#include "platform/mfc/MfcDriver.h"

namespace group_backing {

constexpr int kManifestoTab = 4;
constexpr int kSupportTab = 5;

// Returns whether the new entry was found and selected.
inline bool AddAndSelect(mfc::ScopedUi& ui, CWnd& dialog, CListBox& list, int nameEdit, int addButton,
                         const std::string& name)
{
    ui.Type(mfc::ScopedUi::Item(dialog, nameEdit), name);
    ui.Click(mfc::ScopedUi::Item(dialog, addButton));
    const int at = list.FindStringExact(-1, name.c_str());
    if (at < 0)
        return false;
    ui.SelectItem(list.GetSafeHwnd(), at);
    return true;
}

// `alliance` counts from 0 among the first `alliances` of the model.
inline void BackAlliance(mfc::ScopedUi& ui, CGroupsDlg& d, int alliance, int alliances)
{
    ui.ActivatePage(d.m_sheet, kManifestoTab);
    if (CPropertyPage* topic = d.m_pManifesto->m_innerSheet.GetActivePage())
        for (int r = 0; r < policy_ids::kReligRows.standardRows; ++r)
            ui.DragSlider(mfc::ScopedUi::Item(*topic, policy_ids::kReligRows.rows[r].slider), 0);
    ui.ActivatePage(d.m_sheet, kSupportTab);
    for (int a = 0; a < alliances; ++a)
        if (a != alliance)
            ui.DragSlider(mfc::ScopedUi::Item(*d.m_pSupport, character_ids::kSupportSliders[2 * a]), 10);
    ui.DragSlider(mfc::ScopedUi::Item(*d.m_pSupport, character_ids::kSupportSliders[2 * alliance]), 0);
}

}  // namespace group_backing
