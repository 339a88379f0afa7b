// The worklist's double-click: the dialog that closes the entry's gap,
// opened at the object the entry names. The names come from those the
// entry was built from, so a name holding " in " or a marker stays whole.
#include "editor/shell/PlotforgeView.h"
#include "editor/shell/TitleFolder.h"
#include "editor/shell/Worklist.h"

void CPlotforgeView::OnWorklistDblClk()
{
    editor::Worklist* list = Entries();
    if (!list || !m_worklist.GetSafeHwnd())
        return;
    const int at = m_worklist.GetCurSel();
    if (at < 0 || size_t(at) >= list->Size())
        return;
    const int kind = int(m_worklist.GetItemData(at));
    // The title's folder lacks files: the title box, where it is mended.
    if (kind == editor::kTitleFolderKind) {
        m_title.SetFocus();
        return;
    }
    if (kind < 0 || kind > 24)
        return;
    // Copies: the opener changes the worklist.
    const editor::WorklistEntry entry = list->Entries()[size_t(at)];
    const std::string& name = entry.object;
    switch (kind) {
    case 0: OpenDemographics(name, ""); break;
    case 1: OpenDemographics(name, entry.place); break;
    case 2: OnCityMaps(); break;
    case 3:
    case 9:
    case 21: OpenMapFeatures(name, ""); break;
    case 4:
    case 10:
    case 22: OpenMapFeatures(name, entry.place); break;
    case 5: OpenGroups(1, "", ""); break;
    case 6: OpenAlliances(entry.place, entry.policy); break;
    case 7: OpenGroups(2, entry.policy, entry.place); break;
    case 8: OpenCharacters(2, entry.policy, entry.place); break;
    case 11:
    case 12: OpenObjectives(name); break;
    case 13: OpenCharacters(3, "", name); break;
    case 14:
    case 23: OpenAlliances(name, ""); break;
    case 15: OpenCharacters(4, "", name); break;
    case 16: OpenGroups(4, "", name); break;
    case 17:
    case 18: OpenCharacters(5, "", name); break;
    case 19: OpenGroups(6, "", name); break;
    case 20: OpenCharacters(7, "", entry.place); break;
    case 24: OpenGroups(8, "", name); break;
    default: break;
    }
}
