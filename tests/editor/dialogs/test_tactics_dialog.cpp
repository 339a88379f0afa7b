// The Tactics dialog: rows for the prototypes the allowed map names, sorted
// by name; check boxes toggled by a click; the opener's write-back.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "../shell/ViewFixture.h"
#include "editor/dialogs/ObjectivesDlg.h"
#include "editor/resources/GoalIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "game/tactics/Tactic.h"
#include "platform/mfc/MfcDriver.h"
#include "platform/mfc/MfcGrid.h"

namespace {

using namespace plotforge_ids;
using view_fixture::StartedEditor;

// The permanent handle map gives back the object attached to the control, which lets the cast find
// a CGridCtrl. The reference holds only while the dialog is up, so scripts use it inside the modal
// callback.
CGridCtrl& TacticsGridOf(CWnd& w)
{
    return *dynamic_cast<CGridCtrl*>(CWnd::FromHandlePermanent(mfc::ScopedUi::Item(w, kTacticsGrid)));
}

// A column 1 cell that is no check cell also reads as unchecked, so a false result alone does not
// prove that a box is there.
bool RowChecked(const CGridCtrl& grid, int row)
{
    const auto* check = dynamic_cast<const CGridCellCheck*>(grid.GetCell(row, 1));
    return check && check->GetCheck();
}

struct TacticsEditor : StartedEditor {
    explicit TacticsEditor(const std::string& tag) : StartedEditor(tag)
    {
        // Prototypes are made only when the model has none. A null view is passed over here and
        // left for the test's own ASSERT_NE to report.
        if (view && Model().TacticPrototypes.empty())
            Model().CreateTacticPrototypes();
    }
    // Runs the Tactics button with the script acting in the dialog.
    bool Open(const std::function<void(CWnd&, CGridCtrl&)>& script)
    {
        bool shown = false;
        // The script is registered before the click because the modal dialog runs inside Click;
        // the script itself ends it with Ok or Cancel.
        ui.OnModal(int(kTacticsDialog), [&](CWnd& w) {
            shown = true;
            script(w, TacticsGridOf(w));
        });
        ui.Click(Item(kTacticsButton));
        // False means that no dialog came up. The tests assert on it, since the script's
        // expectations would otherwise be skipped unnoticed.
        return shown;
    }
};

TEST(TacticsDlg, AnEmptyMapShowsTheHeaderAloneAndStaysEmpty)
{
    TacticsEditor e("tactics-empty");
    ASSERT_NE(e.view, nullptr);
    e.Model().AllowedTactics.clear();
    ASSERT_TRUE(e.Open([&](CWnd& w, CGridCtrl& grid) {
        EXPECT_EQ(mfc::ScopedUi::Text(w.m_hWnd), "Tactics");
        EXPECT_EQ(grid.GetRowCount(), 1);
        EXPECT_EQ(grid.GetColumnCount(), 2);
        EXPECT_EQ(grid.GetItemText(0, 0), "Tactic");
        EXPECT_EQ(grid.GetItemText(0, 1), "Enable");
        for (int c = 0; c < 2; ++c) {
            ASSERT_NE(grid.GetItemFont(0, c), nullptr);
            EXPECT_EQ(grid.GetItemFont(0, c)->lfWeight, FW_BOLD);
        }
        e.ui.Ok(w);
    }));
    EXPECT_TRUE(e.Model().AllowedTactics.empty());
    EXPECT_FALSE(e.doc->IsModified());
}

TEST(TacticsDlg, RowsAreSortedByNameWhateverThePrototypeOrder)
{
    TacticsEditor e("tactics-sorted");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    ASSERT_GE(g.TacticPrototypes.size(), 3u);
    // Turned round, so that rows which merely follow the vector's order as created do not pass for
    // sorted ones.
    std::reverse(g.TacticPrototypes.begin(), g.TacticPrototypes.end());
    std::map<std::string, bool> allowed;
    // Every second prototype gets an entry, by turns true and false: 0 true, 2 false, 4 true. The
    // others stay out of the map and must get no row. With five prototypes, three entries and the
    // orphan make four, the same number as the header and three rows.
    for (size_t i = 0; i < g.TacticPrototypes.size(); i += 2)
        allowed[g.TacticPrototypes[i]->DisplayName] = i % 4 == 0;
    allowed["Gone Tactic"] = true;  // no prototype: kept, not shown
    g.AllowedTactics = allowed;
    ASSERT_TRUE(e.Open([&](CWnd& w, CGridCtrl& grid) {
        ASSERT_EQ(grid.GetRowCount(), int(allowed.size()));  // the header, less the orphan
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            const std::string name = grid.GetItemText(row, 0);
            if (row > 1) {
                EXPECT_LT(grid.GetItemText(row - 1, 0), name);
            }
            // A row's item data is the prototype's index in the vector, not its place in the
            // sorted grid, so it must still lead back to the same name.
            const auto index = size_t(grid.GetItemData(row, 0));
            ASSERT_LT(index, g.TacticPrototypes.size());
            EXPECT_EQ(g.TacticPrototypes[index]->DisplayName, name);
            EXPECT_EQ(grid.GetItemBkColour(row, 0), RGB(200, 200, 200));
            EXPECT_EQ(RowChecked(grid, row), allowed.at(name)) << name;
        }
        e.ui.Ok(w);
    }));
    EXPECT_EQ(g.AllowedTactics, allowed);  // rewritten alike, the orphan too
    EXPECT_FALSE(e.doc->IsModified());
}

TEST(TacticsDlg, ANameNeitherEditsNorTogglesAndABoxToggles)
{
    TacticsEditor e("tactics-toggle");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    g.AllowedTactics = {{"Boycott", true}, {"Gone Tactic", false}};
    ASSERT_TRUE(e.Open([&](CWnd& w, CGridCtrl& grid) {
        ASSERT_EQ(grid.GetRowCount(), 2);
        ASSERT_EQ(grid.GetItemText(1, 0), "Boycott");
        e.ui.ClickCell(grid.m_hWnd, 1, 0);
        e.ui.EditCell(grid.m_hWnd, 1, 0, "Renamed");
        EXPECT_EQ(grid.GetItemText(1, 0), "Boycott");
        EXPECT_TRUE(RowChecked(grid, 1));
        auto& d = dynamic_cast<CTacticsDlg&>(w);
        // Checked before the box is clicked, so that the flag seen below can come only from the
        // toggle.
        EXPECT_FALSE(d.m_bModified);
        e.ui.ClickCell(grid.m_hWnd, 1, 1);
        EXPECT_FALSE(RowChecked(grid, 1));
        EXPECT_TRUE(d.m_bModified);
        e.ui.Ok(w);
    }));
    const std::map<std::string, bool> expected = {{"Boycott", false}, {"Gone Tactic", false}};
    EXPECT_EQ(g.AllowedTactics, expected);
    EXPECT_TRUE(e.doc->IsModified());
}

TEST(TacticsDlg, CancelLeavesTheModel)
{
    TacticsEditor e("tactics-cancel");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    g.AllowedTactics = {{"Boycott", true}};
    ASSERT_TRUE(e.Open([&](CWnd& w, CGridCtrl& grid) {
        // The toggle must stay in the dialog: Boycott is still true in the model once Cancel has
        // closed it.
        e.ui.ClickCell(grid.m_hWnd, 1, 1);
        e.ui.Cancel(w);
    }));
    EXPECT_TRUE(g.AllowedTactics.at("Boycott"));
    EXPECT_FALSE(e.doc->IsModified());
}

}  // namespace
