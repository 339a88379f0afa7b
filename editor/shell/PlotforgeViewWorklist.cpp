// The worklist's double-click: the dialog that closes the entry's gap,
// opened at the object the entry names. The names come from those the
// entry was built from, so a name holding " in " or a marker stays whole.
#include "editor/shell/PlotforgeView.h"

#include <strings.h>

#include <algorithm>

#include "editor/shell/TitleFolder.h"
#include "editor/shell/Worklist.h"
#include "editor/shell/WorklistPlayChecks.h"

namespace {

// The dialog that edits the records of each imported table.
struct TableDialog {
    const char* table;
    void (CPlotforgeView::*open)();
};

// The table a note names: "Table <folders>/<name>, line ...", "...: ..." or
// "... is missing...".
std::string NotedTable(const std::string& text)
{
    size_t end = text.size();
    for (const char* after : {", line ", ": ", " is missing"})
        end = std::min(end, text.find(after));
    std::string shown = text.substr(0, end);
    if (shown.rfind("Table ", 0) == 0)
        shown.erase(0, 6);
    const size_t slash = shown.find_last_of('/');
    return slash == std::string::npos ? shown : shown.substr(slash + 1);
}

}  // namespace

// A line of a table read apart from its header: the dialog of that table's
// records, where what the line made can be looked at; a table no dialog
// edits is told whole (the list cuts long lines), to be mended in its file.
void CPlotforgeView::OpenTableLine(const std::string& text)
{
    static const TableDialog kDialogs[] = {
        {"characters.csv", &CPlotforgeView::OnCharactersButton},
        {"groups.csv", &CPlotforgeView::OnGroupsButton},
        {"alliances.csv", &CPlotforgeView::OnAlliancesButton},
        {"Buildings.csv", &CPlotforgeView::OnMapFeaturesButton},
        {"IMFs.csv", &CPlotforgeView::OnMapFeaturesButton},
        {"Neighborhoods.csv", &CPlotforgeView::OnDemographicsButton},
        {"Regions.csv", &CPlotforgeView::OnDemographicsButton},
        {"Cities.csv", &CPlotforgeView::OnCityMaps},
        {"Policies.csv", &CPlotforgeView::OnPolicies},
        {"Objectives.csv", &CPlotforgeView::OnObjectivesButton},
        {"VictoryConditions.csv", &CPlotforgeView::OnObjectivesButton},
        {"AllowedTactics.csv", &CPlotforgeView::OnTactics},
        {"CultAttTable.csv", &CPlotforgeView::OnCulturalAttitudes},
    };
    const std::string table = NotedTable(text);
    for (const TableDialog& d : kDialogs) {
        if (strcasecmp(d.table, table.c_str()) == 0) {
            (this->*d.open)();
            return;
        }
    }
    const std::string told =
        text + ".\n\nNo dialog of the editor edits " + table + "; it is mended in the file itself.";
    MessageBox(told.c_str(), "Worklist", MB_OK | MB_ICONINFORMATION);
}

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
    // Copies: the opener changes the worklist.
    const editor::WorklistEntry entry = list->Entries()[size_t(at)];
    if (kind == editor::kTableLineKind) {
        OpenTableLine(entry.text);
        return;
    }
    // What keeps the scenario from playing: the dialog that mends it.
    if (kind == editor::kNoVictoryConditionKind) {
        OpenObjectives("");
        return;
    }
    if (kind == editor::kRegimeCollapseKind) {
        OpenAlliances(entry.object, "");
        return;
    }
    if (kind < 0 || kind > 24)
        return;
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
