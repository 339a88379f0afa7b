// The Custom Policies page: the policy grid with its add row, Add and
// Delete with their refusals, the edits of names, categories and labels,
// sorting, and what OK or Cancel leaves in the model and the worklist.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "editor/policies/CustomPoliciesPage.h"
#include "editor/policies/PoliciesSheet.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/resources/PolicyIds.h"
#include "editor/shell/Worklist.h"
#include "tests/editor/shell/ViewFixture.h"

namespace {

using namespace policy_ids;
using mfc::ScopedUi;
using view_fixture::StartedEditor;

// Ids of the page's child controls, used with Page::Item where a test needs the window itself to
// type or click.
constexpr int kPolicyGrid = 1167;
constexpr int kLabelGrid = 1151;
constexpr int kAdd = 1150;
constexpr int kDelete = 1169;
constexpr int kMessage = 1177;

// Gives the model 37 policy slots: 0 to 26 are standard and 27 to 36 are for customs. The resize
// calls keep values already there, so the sample's standard policies stay. Level texts lie flat,
// five to a policy, so level n of a slot is at slot * 5 + n.
void Standard(GameData& g)
{
    g.PolicyNames.resize(37);
    g.PolicyIncluded.resize(37, 1);
    g.PolicyCategories.resize(37, 0);
    g.PolicyTooltips.resize(37);
    g.PolicyLevelTexts.resize(37 * 5);
    // Resizing does not clear slots that already exist, so the custom ones are blanked by hand. An
    // empty name is what marks a slot as free.
    for (int i = 27; i < 37; ++i) {
        g.PolicyNames[size_t(i)].clear();
        g.PolicyCategories[size_t(i)] = 0;
    }
}

// Writes a custom policy straight into the model. Call it after Standard, which blanks these
// slots, and before the sheet opens, since the sheet works on its own table until OK.
void Custom(GameData& g, int slot, const std::string& name, int category)
{
    g.PolicyNames[size_t(slot)] = name;
    g.PolicyCategories[size_t(slot)] = category;
    g.PolicyIncluded[size_t(slot)] = 1;
    g.PolicyTooltips[size_t(slot)] = name + " tip";
}

// Holds only references to the open sheet and its page, so a Page must not be kept after the
// callback of OnCustom that receives it.
struct Page {
    StartedEditor& e;
    CPoliciesSheet& sheet;
    CCustomPolicies& page;
    HWND Item(int id) const { return ScopedUi::Item(page, id); }
    CGridCtrl& Grid() const { return page.m_policyGrid; }
    int Rows() const { return Grid().GetRowCount(); }
    std::string Cell(int row, int col) const { return Grid().GetItemText(row, col); }
    // Starts at 1 because row 0 is the header. The result is -1 when all ten custom slots are
    // taken, as the grid then has no add row.
    int AddRow() const
    {
        for (int r = 1; r < Rows(); ++r)
            if (page.IsAddRow(r))
                return r;
        return -1;
    }
    // Finds the first row whose shown name matches exactly, case included, or gives -1. Sorting,
    // adding and deleting can move rows, so look the row up again after any of them.
    int RowOf(const std::string& name) const
    {
        for (int r = 1; r < Rows(); ++r)
            if (Cell(r, 0) == name)
                return r;
        return -1;
    }
    // Only types into the add row; the policy is not made until the caller clicks Add. A failed
    // assertion here leaves this helper alone, and the calling test goes on.
    void TypeNew(const std::string& name, const std::string& category, const std::string& tip = "")
    {
        const int r = AddRow();
        ASSERT_GT(r, 0);
        e.ui.EditCell(Item(kPolicyGrid), r, 0, name);
        e.ui.EditCell(Item(kPolicyGrid), r, 1, category);
        if (!tip.empty())
            e.ui.EditCell(Item(kPolicyGrid), r, 2, tip);
    }
};

// Opens the sheet from the form's button, runs the body on the custom page and closes with OK or
// Cancel. The handler has to be registered before the click that opens the sheet. A fatal
// assertion in the body only returns from the body, so the sheet is still closed.
void OnCustom(StartedEditor& e, bool ok, const std::function<void(Page&)>& body)
{
    // Without this flag a sheet that never opened would let the test pass, since none of the
    // body's checks would have run.
    bool ran = false;
    e.ui.OnModal(int(kPoliciesCaption), [&](CWnd& w) {
        ran = true;
        auto& sheet = dynamic_cast<CPoliciesSheet&>(w);
        e.ui.ActivatePage(sheet, 1);
        Page p{e, sheet, *sheet.m_pCustomPage};
        body(p);
        if (ok)
            e.ui.Ok(w);
        else
            e.ui.Cancel(w);
    });
    e.ui.Click(e.Item(plotforge_ids::kPoliciesButton));
    EXPECT_TRUE(ran);
}

TEST(CustomPolicies, GridShowsTheCustomsAndTheAddRow)
{
    StartedEditor e("cp-grid");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    Standard(g);
    Custom(g, 27, "Curfew Laws", 5);
    Custom(g, 28, "Water Rights", 7);
    OnCustom(e, false, [&](Page& p) {
        // Four rows are the header, two customs and the add row.
        ASSERT_EQ(p.Rows(), 4);
        EXPECT_EQ(p.Cell(0, 0), "Name");
        EXPECT_EQ(p.Cell(0, 1), "Category");
        EXPECT_EQ(p.Cell(0, 2), "Tooltip");
        EXPECT_EQ(p.Grid().GetItemBkColour(0, 0), RGB(180, 180, 180));
        EXPECT_EQ(p.Grid().GetItemFont(0, 0)->lfWeight, FW_BOLD);
        EXPECT_EQ(p.Grid().GetColumnWidth(0), 270);
        EXPECT_EQ(p.Grid().GetColumnWidth(1), 100);
        EXPECT_EQ(p.Grid().GetColumnWidth(2), 270);
        EXPECT_EQ(p.Cell(1, 0), "Curfew Laws");
        EXPECT_EQ(p.Cell(1, 1), "Law");
        // The name cell carries the policy's slot, 27 here, so a row can be tied to its table
        // entry whatever its position in the grid.
        EXPECT_EQ(p.Grid().GetItemData(1, 0), LPARAM(27));
        EXPECT_EQ(p.Cell(2, 1), "Welfare");
        EXPECT_EQ(p.AddRow(), 3);
        EXPECT_EQ(p.Cell(3, 1), "None");
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(p.Grid().GetItemBkColour(3, c), RGB(197, 239, 243));
        EXPECT_TRUE(ScopedUi::Enabled(p.Item(kAdd)));
        EXPECT_EQ(p.page.m_btnAdd.m_color, RGB(197, 239, 243));
        // The label grid: 11 rows coloured by band.
        EXPECT_EQ(p.page.m_labelGrid.GetRowCount(), 11);
        EXPECT_EQ(p.page.m_labelGrid.GetColumnWidth(0), 145);
        // The bands run from best at the top to worst at the bottom, while level texts count
        // upwards: row 0 edits level 4 and row 5 edits level 2.
        EXPECT_EQ(p.page.m_labelGrid.GetItemBkColour(0, 0), RGB(0, 180, 0));
        EXPECT_EQ(p.page.m_labelGrid.GetItemBkColour(3, 0), RGB(72, 255, 72));
        EXPECT_EQ(p.page.m_labelGrid.GetItemBkColour(6, 0), RGB(255, 255, 128));
        EXPECT_EQ(p.page.m_labelGrid.GetItemBkColour(9, 0), RGB(255, 128, 0));
        EXPECT_EQ(p.page.m_labelGrid.GetItemBkColour(10, 0), RGB(255, 0, 0));
    });
}

TEST(CustomPolicies, TenCustomsLeaveNoAddRowUntilOneIsDeleted)
{
    StartedEditor e("cp-ten");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    Standard(g);
    // The categories cycle through 1 to 7: slots 27 to 33 take one each and 34 to 36 take 1 to 3
    // again. No category gets more than two customs, below the limit of three.
    for (int s = 27; s < 37; ++s)
        Custom(g, s, "Policy " + std::to_string(s), 1 + (s - 27) % 7);
    OnCustom(e, false, [&](Page& p) {
        EXPECT_EQ(p.Rows(), 11);
        EXPECT_EQ(p.AddRow(), -1);
        EXPECT_FALSE(ScopedUi::Enabled(p.Item(kAdd)));
        // Row 4 shows slot 30, as row 1 is slot 27.
        e.ui.ClickCell(p.Item(kPolicyGrid), 4, 0);
        e.ui.Click(p.Item(kDelete));
        // The count stays at 11 because the add row returns as the deleted policy leaves: a
        // header, nine customs and the add row at row 10.
        EXPECT_EQ(p.Rows(), 11);
        EXPECT_EQ(p.AddRow(), 10);
        EXPECT_TRUE(ScopedUi::Enabled(p.Item(kAdd)));
        EXPECT_EQ(p.sheet.m_deletedNames, (std::vector<std::string>{"Policy 30"}));
        // The slot is emptied in place and later policies are not moved down, otherwise "Policy
        // 31" would now stand here.
        EXPECT_TRUE(p.sheet.m_table.m_names[30].empty());
        EXPECT_EQ(p.sheet.m_table.m_categories[30], 0);
        EXPECT_TRUE(p.sheet.m_bModified);
    });
}

TEST(CustomPolicies, AddFillsTheFirstFreePlace)
{
    StartedEditor e("cp-add");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    Standard(g);
    Custom(g, 27, "Curfew Laws", 5);
    // Slot 28 is left free between two used ones, so the test can tell filling the first gap from
    // appending at slot 30.
    Custom(g, 29, "Water Rights", 7);
    OnCustom(e, true, [&](Page& p) {
        p.TypeNew("  Grain Subsidies ", "Welfare");
        // A pending label, then Add.
        e.ui.EditCell(p.Item(kLabelGrid), 0, 0, "Bread for all");
        // The new policy has no slot yet, so a label typed for it waits in m_pendingLabels. Row 0
        // is the top band, hence index 4.
        EXPECT_EQ(p.page.m_pendingLabels[4], "Bread for all");
        e.ui.Click(p.Item(kAdd));
        const PolicyTable& t = p.sheet.m_table;
        EXPECT_EQ(t.m_names[28], "Grain Subsidies");
        EXPECT_EQ(t.m_categories[28], 7);
        EXPECT_EQ(t.m_included[28], 1);
        // No tooltip was typed, so the trimmed name serves as the tooltip.
        EXPECT_EQ(t.m_tooltips[28], "Grain Subsidies");
        // Add copies the pending labels to the new slot: 28 * 5 + 4 is entry 144. Levels not typed
        // get their default text, as entry 140 shows.
        EXPECT_EQ(t.m_levelTexts[28 * 5 + 4], "Bread for all");
        EXPECT_EQ(t.m_levelTexts[28 * 5 + 0], "No / None / Very Poor / Bad");
        EXPECT_TRUE(p.sheet.m_added[28]);
        // The pending labels go back to their defaults after Add, or the next new policy would
        // inherit this one's text.
        EXPECT_EQ(p.page.m_pendingLabels[4], "Maximum / Best");
        const int row = p.RowOf("Grain Subsidies");
        ASSERT_GT(row, 0);
        EXPECT_EQ(p.Grid().GetFocusCell().row, row);
        EXPECT_EQ(p.page.m_labelGrid.GetItemText(0, 0), "Bread for all");
        EXPECT_EQ(p.AddRow(), p.Rows() - 1);
    });
    EXPECT_EQ(g.PolicyNames[28], "Grain Subsidies");
    EXPECT_TRUE(e.doc->IsModified());
    // The form's count starts with 30: 27 standard policies and the three customs.
    EXPECT_EQ(e.Text(plotforge_ids::kPolicyCount).substr(0, 2), "30");
}

TEST(CustomPolicies, AddRefusals)
{
    StartedEditor e("cp-refuse");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    Standard(g);
    Custom(g, 27, "Water Rights", 7);
    // Three customs in category 3 bring Freedoms to its limit, and the four used slots make 31 the
    // first free one. The checks below watch that slot to see that a refused Add stored nothing.
    Custom(g, 28, "Curfew Laws", 3);
    Custom(g, 29, "Press Passes", 3);
    Custom(g, 30, "Town Halls", 3);
    OnCustom(e, false, [&](Page& p) {
        struct Case {
            const char* name;
            const char* category;
            const char* message;
        };
        // The add row keeps what was typed after a refusal.
        const Case cases[] = {
            {"Grain Subsidies", "", "New policy must have a category."},
            {"   ", "Welfare", "New policy must have a name."},
            {" Water Rights ", "Welfare", "Water Rights already exists."},
            {"Trade", "Welfare", "Trade already exists."},
            {"Grain Subsidies", "Freedoms", "Category Freedoms already has max of 3 custom policies"},
        };
        // The cases run in order on the same add row. The first types no category, so it is
        // refused for that; the later ones type both cells, so each reaches its own refusal.
        // "Trade" clashes with a standard policy, showing that names are compared with those too.
        for (const Case& c : cases) {
            const int r = p.AddRow();
            e.ui.EditCell(p.Item(kPolicyGrid), r, 0, c.name);
            if (*c.category)
                e.ui.EditCell(p.Item(kPolicyGrid), r, 1, c.category);
            // The answer is set up before the click because the message box opens while the click
            // is being handled.
            e.ui.AnswerMessageBox(IDOK, c.message);
            e.ui.Click(p.Item(kAdd));
            EXPECT_EQ(p.sheet.m_table.m_names[31], "") << c.message;
            EXPECT_EQ(p.page.CategoryLimitMessage(3), "Category Freedoms already has max of 3 custom policies");
        }
        // Differing in case only is another name.
        const int r = p.AddRow();
        e.ui.EditCell(p.Item(kPolicyGrid), r, 0, "water rights");
        e.ui.EditCell(p.Item(kPolicyGrid), r, 1, "Welfare");
        e.ui.Click(p.Item(kAdd));
        EXPECT_EQ(p.sheet.m_table.m_names[31], "water rights");
        // The new one is the row selected, not its namesake.
        EXPECT_EQ(p.Grid().GetItemText(p.Grid().GetFocusCell().row, 0), "water rights");
        // Delete needs a whole row, and not the add row.
        p.Grid().SetSelectedRange(-1, -1, -1, -1);
        e.ui.AnswerMessageBox(IDOK, "Select an entire row to delete it");
        // The focus cell is cleared along with the selection, so that nothing in the grid points
        // to a row when Delete is clicked.
        p.Grid().SetFocusCell(-1, -1);
        e.ui.Click(p.Item(kDelete));
        e.ui.ClickCell(p.Item(kPolicyGrid), p.AddRow(), 0);
        e.ui.AnswerMessageBox(IDOK, "Can't delete the add row");
        e.ui.Click(p.Item(kDelete));
    });
}

TEST(CustomPolicies, CategoryEditsAreRefusedByTheScan)
{
    StartedEditor e("cp-category");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    Standard(g);
    // Freedoms (3) and Economics (2) both start with three customs, so a move into either must be
    // refused. "Grain Subsidies" in slot 30 is the one moved about.
    Custom(g, 27, "Curfew Laws", 3);
    Custom(g, 28, "Press Passes", 3);
    Custom(g, 29, "Town Halls", 3);
    Custom(g, 30, "Grain Subsidies", 7);
    Custom(g, 31, "Port Fees", 2);
    Custom(g, 32, "Salt Tax", 2);
    Custom(g, 33, "Toll Roads", 2);
    OnCustom(e, false, [&](Page& p) {
        const int row = p.RowOf("Grain Subsidies");
        e.ui.EditCell(p.Item(kPolicyGrid), row, 1, "Freedoms");
        // The refused edit is undone at once in the cell and never reaches the table, but the
        // message line stays empty until the scan has run. Hence the checks on both sides of the
        // advance by 250.
        EXPECT_EQ(p.Cell(row, 1), "Welfare");
        EXPECT_EQ(p.sheet.m_table.m_categories[30], 7);
        EXPECT_EQ(ScopedUi::Text(p.Item(kMessage)), "");
        e.ui.Advance(250);
        EXPECT_EQ(ScopedUi::Text(p.Item(kMessage)), "Category Freedoms already has max of 3 custom policies");
        EXPECT_EQ(p.Grid().GetFocusCell().row, row);
        // The scan selects the whole row of the refused edit, from first column to last, so the
        // user sees which policy the message is about.
        EXPECT_TRUE(p.Grid().IsCellSelected(row, 0) && p.Grid().IsCellSelected(row, 2));
        e.ui.Pump();
        EXPECT_EQ(ScopedUi::CtlColor(p.Item(kMessage)).textColour, RGB(255, 0, 0));
        // Economics: five standard and three custom reach eight first.
        e.ui.EditCell(p.Item(kPolicyGrid), row, 1, "Economics");
        e.ui.Advance(250);
        // Both limits are met here, eight policies in all and three customs, and the message names
        // the total. Swapping the two checks would change the text.
        EXPECT_EQ(ScopedUi::Text(p.Item(kMessage)), "Category Economics already has max of 8 policies");
        // Labor takes it.
        e.ui.EditCell(p.Item(kPolicyGrid), row, 1, "Labor");
        EXPECT_EQ(p.sheet.m_table.m_categories[30], 4);
        e.ui.Advance(250);
        // A valid edit clears the old refusal, but again only once the scan has run.
        EXPECT_EQ(ScopedUi::Text(p.Item(kMessage)), "");
    });
}

TEST(CustomPolicies, NameAndTooltipEdits)
{
    StartedEditor e("cp-names");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    Standard(g);
    Custom(g, 27, "Water Rights", 7);
    Custom(g, 28, "Curfew Laws", 5);
    OnCustom(e, false, [&](Page& p) {
        const int row = p.RowOf("Curfew Laws");
        // The name is trimmed before it is compared, so spaces around it do not get a duplicate
        // past the check. Unlike a refusal by Add, this one shows in the message line and opens no
        // box.
        e.ui.EditCell(p.Item(kPolicyGrid), row, 0, " Water Rights ");
        e.ui.Advance(250);
        EXPECT_EQ(ScopedUi::Text(p.Item(kMessage)), "Water Rights already exists.");
        EXPECT_EQ(p.sheet.m_table.m_names[28], "Curfew Laws");
        e.ui.EditCell(p.Item(kPolicyGrid), row, 0, "  ");
        e.ui.Advance(250);
        EXPECT_EQ(ScopedUi::Text(p.Item(kMessage)), "Policy must have a name");
        e.ui.EditCell(p.Item(kPolicyGrid), row, 0, " Night Curfew ");
        EXPECT_EQ(p.sheet.m_table.m_names[28], "Night Curfew");
        EXPECT_EQ(p.Cell(row, 0), "Night Curfew");
        e.ui.EditCell(p.Item(kPolicyGrid), row, 2, "  ");
        // A tooltip may be blank, unlike a name: spaces alone are trimmed to nothing and stored.
        EXPECT_EQ(p.sheet.m_table.m_tooltips[28], "");
    });
}

TEST(CustomPolicies, HeaderClickSortsWithTheAddRowLast)
{
    StartedEditor e("cp-sort");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    Standard(g);
    Custom(g, 27, "Water Rights", 7);
    Custom(g, 28, "Curfew Laws", 5);
    // Six z's sort after the add row, which is compared as five. This is the one kind of name that
    // can end up below it.
    Custom(g, 29, "zzzzzz", 1);
    OnCustom(e, false, [&](Page& p) {
        e.ui.ClickCell(p.Item(kPolicyGrid), 0, 0);
        std::vector<std::string> names;
        for (int r = 1; r < p.Rows(); ++r)
            names.push_back(p.page.IsAddRow(r) ? "<add>" : p.Cell(r, 0));
        EXPECT_EQ(names, (std::vector<std::string>{"Curfew Laws", "Water Rights", "<add>", "zzzzzz"}));
        // Sorting on the second column brings "zzzzzz" to the top, as its category 1 reads
        // "Civil/Religious".
        e.ui.ClickCell(p.Item(kPolicyGrid), 0, 1);
        EXPECT_EQ(p.Cell(1, 1), "Civil/Religious");
    });
}

TEST(CustomPolicies, LabelEdits)
{
    StartedEditor e("cp-labels");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    Standard(g);
    Custom(g, 27, "Water Rights", 7);
    OnCustom(e, false, [&](Page& p) {
        // A policy's row must be clicked first, since the bands edit the labels of the policy
        // selected in the other grid.
        e.ui.ClickCell(p.Item(kPolicyGrid), 1, 0);
        const std::string before = p.sheet.m_table.m_levelTexts[27 * 5 + 2];
        // These rows are coloured parts of a band but do not hold its label, so typing into them
        // is refused.
        for (int r : {1, 3, 4}) {
            e.ui.EditCell(p.Item(kLabelGrid), r, 0, "Nope");
            EXPECT_NE(p.page.m_labelGrid.GetItemText(r, 0), "Nope") << r;
        }
        // A label of spaces alone is refused and the old text stays. Row 5 stands for level 2, so
        // the entry watched is 27 * 5 + 2, or 137.
        e.ui.EditCell(p.Item(kLabelGrid), 5, 0, "  ");
        EXPECT_EQ(p.sheet.m_table.m_levelTexts[27 * 5 + 2], before);
        e.ui.EditCell(p.Item(kLabelGrid), 5, 0, " Fair ");
        EXPECT_EQ(p.sheet.m_table.m_levelTexts[27 * 5 + 2], "Fair");
        EXPECT_EQ(p.page.m_labelGrid.GetItemText(5, 0), "Fair");
        EXPECT_TRUE(p.sheet.m_bModified);
    });
}

TEST(CustomPolicies, DeleteAndReaddKeepsTheEntriesDeleteAloneDropsThem)
{
    for (bool readd : {true, false}) {
        StartedEditor e(readd ? "cp-readd" : "cp-drop");
        ASSERT_NE(e.view, nullptr);
        GameData& g = e.Model();
        Standard(g);
        Custom(g, 27, "Water Rights", 7);
        // The worklist entry refers to the policy by name, not by slot, so its fate on OK depends
        // on the names the sheet lists as deleted.
        e.doc->WorklistEntries().Add(
            {6, editor::CustomPolicyText(6, "Water Rights", "Movement"), "", "Movement", "Water Rights"});
        OnCustom(e, true, [&](Page& p) {
            e.ui.ClickCell(p.Item(kPolicyGrid), 1, 0);
            e.ui.Click(p.Item(kDelete));
            EXPECT_EQ(p.sheet.m_deletedNames.size(), 1u);
            if (readd) {
                p.TypeNew("Water Rights", "Welfare");
                e.ui.Click(p.Item(kAdd));
                // Adding the same name again takes it off the deleted list, so OK finds no entries
                // to drop. In the other run the name stays listed and its entry goes.
                EXPECT_TRUE(p.sheet.m_deletedNames.empty());
            }
        });
        bool kept = false;
        for (const editor::WorklistEntry& entry : e.doc->WorklistEntries().Entries())
            kept = kept || entry.policy == "Water Rights";
        EXPECT_EQ(kept, readd);
        EXPECT_EQ(g.PolicyNames[27], readd ? "Water Rights" : "");
    }
}

TEST(CustomPolicies, CancelAfterAddAndDeleteLeavesTheModel)
{
    StartedEditor e("cp-cancel");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    Standard(g);
    Custom(g, 27, "Water Rights", 7);
    const auto names = g.PolicyNames;
    const auto categories = g.PolicyCategories;
    // The flag is cleared first, so that if it is set at the end the cancelled sheet must have set
    // it.
    e.doc->SetModifiedFlag(FALSE);
    OnCustom(e, false, [&](Page& p) {
        p.TypeNew("Grain Subsidies", "Welfare");
        e.ui.Click(p.Item(kAdd));
        // The row is looked up by name because the Add before it may have changed the order of the
        // rows.
        e.ui.ClickCell(p.Item(kPolicyGrid), p.RowOf("Water Rights"), 0);
        e.ui.Click(p.Item(kDelete));
    });
    EXPECT_EQ(g.PolicyNames, names);
    EXPECT_EQ(g.PolicyCategories, categories);
    EXPECT_FALSE(e.doc->IsModified());
}

TEST(CustomPolicies, CompareCountsTheAddRowAsZzzzz)
{
    CGridCellBase a, b;
    a.m_text = "Water";
    b.m_text = "";
    // The background colour is what marks the add row for the comparison. Its empty text is
    // ignored and "zzzzz" is used in its place, so "Water" sorts before it, "zzzzzz" after it and
    // "zzzzz" level with it.
    b.m_bk = CCustomPolicies::kAddRowColour;
    EXPECT_EQ(CCustomPolicies::ComparePolicyRows(LPARAM(&a), LPARAM(&b), 0), -1);
    a.m_text = "zzzzzz";
    EXPECT_EQ(CCustomPolicies::ComparePolicyRows(LPARAM(&a), LPARAM(&b), 0), 1);
    a.m_text = "zzzzz";
    EXPECT_EQ(CCustomPolicies::ComparePolicyRows(LPARAM(&a), LPARAM(&b), 0), 0);
    a.m_text = "a";
    b.m_bk = CLR_DEFAULT;
    b.m_text = "B";
    // With an ordinary background the cell's own text counts, and case matters: "a" sorts after
    // "B" because capitals come first in character order.
    EXPECT_EQ(CCustomPolicies::ComparePolicyRows(LPARAM(&a), LPARAM(&b), 0), 1);
}

}  // namespace

// With no policy's row clicked the bands show no policy's labels: a band
// takes no typing and the message line says why, so no label typed is lost
// as it was shown. Once a row is clicked, a label typed is that policy's.
TEST(CustomPolicies, ALabelTypedBelongsToThePolicyTheBandsShow)
{
    StartedEditor e("cp-label-row");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    Standard(g);
    Custom(g, 27, "Water Rights", 7);
    OnCustom(e, true, [&](Page& p) {
        e.ui.EditCell(p.Item(kLabelGrid), 5, 0, "QQLABEL");
        EXPECT_EQ(p.page.m_labelGrid.GetItemText(5, 0), "");
        EXPECT_NE(ScopedUi::Text(p.Item(kMessage)).find("Click a policy's row first"), std::string::npos);
        const std::vector<std::string>& levels = p.sheet.m_table.m_levelTexts;
        // The whole table is searched, not only slot 27, to show that the refused label was not
        // stored under some other policy.
        EXPECT_EQ(std::find(levels.begin(), levels.end(), "QQLABEL"), levels.end());
        e.ui.ClickCell(p.Item(kPolicyGrid), 1, 0);
        e.ui.EditCell(p.Item(kLabelGrid), 5, 0, "QQLABEL");
        EXPECT_EQ(p.page.m_labelGrid.GetItemText(5, 0), "QQLABEL");
        EXPECT_EQ(p.sheet.m_table.m_levelTexts[27 * 5 + 2], "QQLABEL");
    });
    // The label is in the sheet's table as soon as it is typed, but reaches the model only because
    // this sheet is closed with OK.
    EXPECT_EQ(g.PolicyLevelTexts[27 * 5 + 2], "QQLABEL");
}
