// Looking changes nothing: in the shipped sample, each record a dialog
// lists chosen, every page of it shown, and the dialog closed with OK,
// leaves the model as it was, and the file saved afterwards is byte for
// byte the save made before.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../SampleRoundTrip.h"
#include "tests/CsvLines.h"
#include "PlaceDialogHands.h"
#include "editor/dialogs/ActorDialogs.h"
#include "editor/dialogs/CulturalAttitudesDlg.h"
#include "editor/dialogs/PlaceDialogs.h"
#include "editor/pages/Manifesto.h"
#include "editor/policies/CustomPoliciesPage.h"
#include "editor/policies/PoliciesSheet.h"
#include "editor/policies/StatusQuoPage.h"
#include "editor/resources/GoalIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/resources/PolicyIds.h"
#include "platform/mfc/MfcGrid.h"

// Named, so that its helpers stay apart from other files' in a unity build.
namespace sample_looked_at {

using sample_round_trip::ListingDifferences;
using sample_round_trip::ModelListing;
using sample_round_trip::ReadWhole;
using sample_round_trip::SampleRoundTrip;
using Ui = mfc::ScopedUi;

// Gives each text of these columns two trailing blanks, which the author
// may leave and no look may take away.
void EndTextsInBlanks(const std::filesystem::path& table, const std::vector<std::string>& columns)
{
    std::vector<std::string> lines = csv_lines::Lines(ReadWhole(table.string()));
    std::vector<size_t> at;
    for (const std::string& column : columns) {
        const std::vector<std::string> header = csv_lines::Cells(lines.at(0));
        at.push_back(size_t(std::find(header.begin(), header.end(), column) - header.begin()));
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> cells = csv_lines::Cells(lines[i]);
        for (const size_t c : at)
            if (c < cells.size() && !cells[c].empty())
                cells[c].insert(cells[c].size() - (cells[c].back() == '"' ? 1 : 0), "  ");
        lines[i] = csv_lines::Line(cells);
    }
    std::ofstream(table, std::ios::binary) << csv_lines::Joined(lines);
}

void SampleTextsEndInBlanks(const std::filesystem::path& game)
{
    const std::filesystem::path sample = game / "Scenarios" / "Sample";
    EndTextsInBlanks(sample / "characters.csv", {"DESCRIPTION", "Title"});
    EndTextsInBlanks(sample / "groups.csv", {"Notes"});
    EndTextsInBlanks(sample / "alliances.csv", {"Notes"});
    EndTextsInBlanks(sample / "VictoryConditions.csv", {"SuccessText", "FailureText", "AchievementText"});
    EndTextsInBlanks(sample / "Objectives.csv", {"CompletedMessage"});
}

// The sheet of policy topics a page holds, or null.
CPropertySheet* InnerSheet(CPropertyPage* page)
{
    if (auto* manifesto = dynamic_cast<CManifesto*>(page))
        return &manifesto->m_innerSheet;
    if (auto* statusQuo = dynamic_cast<CStatusQuo*>(page))
        return &statusQuo->m_innerSheet;
    return nullptr;
}

// Shows each page of a sheet in turn, and each of the pages inside it,
// ending on the first.
void ShowEveryPage(SampleRoundTrip& t, CPropertySheet& sheet)
{
    for (int page = 0; page < sheet.GetPageCount(); ++page) {
        t.e.ui.ActivatePage(sheet, page);
        if (CPropertySheet* inner = InnerSheet(sheet.GetActivePage()))
            ShowEveryPage(t, *inner);
    }
    t.e.ui.ActivatePage(sheet, 0);
}

// Every item of a tree, depth first.
void CollectItems(CTreeCtrl& tree, HTREEITEM from, std::vector<HTREEITEM>& items)
{
    for (HTREEITEM i = from; i; i = tree.GetNextSiblingItem(i)) {
        items.push_back(i);
        CollectItems(tree, tree.GetChildItem(i), items);
    }
}

CGridCtrl& GridOf(CWnd& w, int id) { return *dynamic_cast<CGridCtrl*>(CWnd::FromHandlePermanent(Ui::Item(w, id))); }

// A dialog and the records it lists. `choose` picks record `index` (of
// `count`) as the author would and names it.
struct Look {
    const char* dialog;
    int id;
    std::function<void(SampleRoundTrip&)> open;
    std::function<int(CWnd&)> count;
    std::function<std::string(SampleRoundTrip&, CWnd&, int)> choose;
};

// An actor dialog: a name list and a sheet of pages.
template <class Dialog>
Look ActorLook(const char* dialog, UINT id, std::function<void(SampleRoundTrip&)> open)
{
    return {dialog, int(id), std::move(open), [](CWnd& w) { return dynamic_cast<Dialog&>(w).m_list.GetCount(); },
            [](SampleRoundTrip& t, CWnd& w, int index) {
                auto& d = dynamic_cast<Dialog&>(w);
                t.e.ui.SelectItem(d.m_list.GetSafeHwnd(), index);
                ShowEveryPage(t, d.m_sheet);
                return Ui::Items(d.m_list.GetSafeHwnd()).at(size_t(index));
            }};
}

// A place dialog: every item of its tree.
template <class Dialog>
Look TreeLook(const char* dialog, UINT id, std::function<void(SampleRoundTrip&)> open)
{
    auto items = [](CWnd& w) {
        auto& d = dynamic_cast<Dialog&>(w);
        std::vector<HTREEITEM> all;
        CollectItems(d.m_tree, d.m_tree.GetRootItem(), all);
        return all;
    };
    return {dialog, int(id), std::move(open), [items](CWnd& w) { return int(items(w).size()); },
            [items](SampleRoundTrip& t, CWnd& w, int index) {
                auto& d = dynamic_cast<Dialog&>(w);
                HTREEITEM item = items(w).at(size_t(index));
                t.e.ui.ClickTreeItem(d.m_tree.GetSafeHwnd(), item);
                return std::string(d.m_tree.GetItemText(item));
            }};
}

std::vector<Look> Looks()
{
    using namespace plotforge_ids;
    return {
        ActorLook<CCharactersDlg>("Characters", plotforge_ids::kCharactersDialog,
                                  [](SampleRoundTrip& t) { t.e.view->OpenCharacters(0, "", ""); }),
        ActorLook<CGroupsDlg>("Groups", plotforge_ids::kGroupsDialog,
                              [](SampleRoundTrip& t) { t.e.view->OpenGroups(0, "", ""); }),
        ActorLook<CAlliancesDlg>("Alliances", plotforge_ids::kAlliancesDialog,
                                 [](SampleRoundTrip& t) { t.e.view->OpenAlliances("", ""); }),
        TreeLook<CDemographicsDlg>("Demographics", plotforge_ids::kDemographicsDialog,
                                   [](SampleRoundTrip& t) { t.e.view->OpenDemographics("", ""); }),
        TreeLook<CMapFeaturesDlg>("Map Features", plotforge_ids::kMapFeaturesDialog,
                                  [](SampleRoundTrip& t) { t.e.view->OpenMapFeatures("", ""); }),
        {"Objectives", int(plotforge_ids::kObjectivesDialog), [](SampleRoundTrip& t) { t.e.view->OpenObjectives(""); },
         [](CWnd& w) { return int(Ui::Items(Ui::Item(w, kObjectiveList)).size()); },
         [](SampleRoundTrip& t, CWnd& w, int index) {
             const HWND list = Ui::Item(w, kObjectiveList);
             t.e.ui.SelectItem(list, index);
             return Ui::Items(list).at(size_t(index));
         }},
        // Its pages; on Custom Policies each policy's row.
        {"Policies", int(policy_ids::kPoliciesCaption), [](SampleRoundTrip& t) { t.e.view->OnPolicies(); },
         [](CWnd& w) { return dynamic_cast<CPoliciesSheet&>(w).GetPageCount(); },
         [](SampleRoundTrip& t, CWnd& w, int index) {
             auto& sheet = dynamic_cast<CPoliciesSheet&>(w);
             t.e.ui.ActivatePage(sheet, index);
             if (CPropertySheet* inner = InnerSheet(sheet.GetActivePage()))
                 ShowEveryPage(t, *inner);
             if (sheet.GetActivePage() == sheet.m_pCustomPage) {
                 CGridCtrl& grid = sheet.m_pCustomPage->m_policyGrid;
                 for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row)
                     if (!sheet.m_pCustomPage->IsAddRow(row))
                         t.e.ui.ClickCell(grid.GetSafeHwnd(), row, 0);
             }
             return "page " + std::to_string(index);
         }},
        // Each name box entered and left; each row of attitudes clicked through.
        {"Cultural Attitudes", int(plotforge_ids::kCulturalAttitudesDialog),
         [](SampleRoundTrip& t) { t.e.view->OnCulturalAttitudes(); },
         [](CWnd& w) { return 12 + GridOf(w, kAttitudeGrid).GetRowCount(); },
         [](SampleRoundTrip& t, CWnd& w, int index) {
             if (index < 12) {
                 const int box = index < 6 ? kFirstReligionEdit + index : kFirstEthnicityEdit + index - 6;
                 t.e.ui.Focus(Ui::Item(w, box));
                 t.e.ui.Focus(Ui::Item(w, IDOK));
                 return "name box " + std::to_string(index);
             }
             CGridCtrl& grid = GridOf(w, kAttitudeGrid);
             const int row = index - 12;
             for (int col = 0; col < grid.GetColumnCount(); ++col)
                 t.e.ui.ClickCell(grid.GetSafeHwnd(), row, col);
             return "attitude row " + std::to_string(row);
         }},
        // Both texts entered and left.
        {"Background & Goal", int(plotforge_ids::kBackgroundGoalDialog),
         [](SampleRoundTrip& t) { t.e.view->OnBackgroundGoal(); }, [](CWnd&) { return 2; },
         [](SampleRoundTrip& t, CWnd& w, int index) {
             t.e.ui.Focus(Ui::Item(w, index == 0 ? kBackgroundEdit : kGoalEdit));
             t.e.ui.Focus(Ui::Item(w, IDOK));
             return std::string(index == 0 ? "background" : "goal");
         }},
        {"City Maps", int(plotforge_ids::kCityMapsDialog), [](SampleRoundTrip& t) { t.e.view->OnCityMaps(); },
         [](CWnd&) { return 1; }, [](SampleRoundTrip&, CWnd&, int) { return std::string("the cities"); }},
        {"Tactics", int(plotforge_ids::kTacticsDialog), [](SampleRoundTrip& t) { t.e.view->OnTactics(); },
         [](CWnd&) { return 1; }, [](SampleRoundTrip&, CWnd&, int) { return std::string("the tactics"); }},
    };
}

// Each dialog on a sample of its own, whose free texts end in blanks (as
// the Goal ends in a line end): every record chosen in a run of the dialog
// of its own, closed with OK. A record that changes the model is named with
// the lines it changed.
TEST(SampleLookedAt, ChoosingARecordAndPressingOkChangesNothing)
{
    for (const Look& look : Looks()) {
        SCOPED_TRACE(look.dialog);
        SampleRoundTrip t(std::string("looked-at-") + std::to_string(look.id), SampleTextsEndInBlanks);
        ASSERT_TRUE(t.opened);
        ASSERT_NE(t.SaveAndReopen(), nullptr);
        const std::string unedited = ReadWhole(t.folder + "Sample.scn");
        ASSERT_FALSE(unedited.empty());
        std::string kept = ModelListing(t.e.Model());
        int records = 1;
        for (int index = 0; index < records; ++index) {
            std::string name;
            bool ran = false;
            t.e.ui.OnModal(look.id, [&](CWnd& w) {
                ran = true;
                t.e.ui.Pump();
                records = look.count(w);
                if (index < records)
                    name = look.choose(t, w, index);
                t.e.ui.Ok(w);
            });
            look.open(t);
            ASSERT_TRUE(ran);
            const std::string now = ModelListing(t.e.Model());
            EXPECT_EQ(ListingDifferences(kept, now), "") << name;
            kept = now;
        }
        EXPECT_FALSE(t.e.doc->IsModified());
        t.e.doc->OnFileSave();
        EXPECT_TRUE(ReadWhole(t.folder + "Sample.scn") == unedited) << "the save moved";
    }
}

}  // namespace sample_looked_at
