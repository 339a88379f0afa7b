// The Cultural Attitudes dialog and its overview: naming labels, the
// staircase grid, attitudes, removals carried into the holders of labels.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../shell/ViewFixture.h"
#include "editor/dialogs/CulturalAttitudesDlg.h"
#include "editor/resources/GoalIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "game/model/Character.h"
#include "platform/mfc/MfcDriver.h"
#include "platform/mfc/MfcGrid.h"

namespace {

using namespace plotforge_ids;
using Ui = mfc::ScopedUi;
using view_fixture::StartedEditor;

// Finds the control by id, then asks for the C++ object permanently attached to its handle,
// because only that object can be cast to the grid class. The result is dereferenced unchecked, so
// the window must already hold a live grid under this id.
CGridCtrl& AttitudeGridIn(HWND window, int id)
{
    return *dynamic_cast<CGridCtrl*>(CWnd::FromHandlePermanent(Ui::Item(*CWnd::FromHandle(window), id)));
}

// The grid's data rows, each as `cell` makes it.
template <typename Cell>
std::vector<std::string> GridRows(CGridCtrl& grid, Cell cell)
{
    std::vector<std::string> rows;
    // Row 0 holds the column headings, so the data starts at row 1 and a grid with headings alone
    // gives an empty list.
    for (int row = 1; row < grid.GetRowCount(); ++row)
        rows.push_back(cell(row));
    return rows;
}

// The cell's class tells whether a pair can be edited: a pair of two named labels gets a combo
// cell, other places a different class, for which the cast gives null.
bool IsAttitudeCombo(const CGridCtrl& grid, int row, int col)
{
    return dynamic_cast<const CGridCellCombo*>(grid.GetCell(row, col)) != nullptr;
}

// Starts the editor with 17 empty labels and a zero attitude table. In the tests labels 0 to 4 are
// fixed kinds, 5 to 10 belong to the six religion boxes and 11 to 16 to the six ethnicity boxes,
// so box n of religion is label 5 + n.
struct CultureEditor : StartedEditor {
    explicit CultureEditor(const std::string& tag) : StartedEditor(tag)
    {
        // Without a view the start has failed and the model is left alone; each test then stops at
        // its own check of view.
        if (!view)
            return;
        GameData& g = Model();
        g.CulturalAttitudeNames.assign(17, std::string());
        std::memset(g.CultAttTable, 0, sizeof g.CultAttTable);
        // The tests read IsModified to learn whether the dialog wrote to the model, so the flag
        // has to be clear before it opens.
        doc->SetModifiedFlag(FALSE);
    }
    void Label(int index, const std::string& name) { Model().CulturalAttitudeNames[size_t(index)] = name; }
    // Types a name into a box and leaves it, as the author does.
    void Name(CWnd& w, int box, const std::string& text)
    {
        ui.Type(Ui::Item(w, box), text);
        // Moving the focus to OK makes the box lose it, and that is when a typed name is checked.
        // An expected message box must therefore be answered before Name is called.
        ui.Focus(Ui::Item(w, IDOK));
    }
    void Apply(CWnd& w) { ui.Click(Ui::Item(w, kApplyNames)); }
    // "List" pressed: the overview it opens; null when none opened.
    CCultAttListDlg* ListOverview(CWnd& w)
    {
        ui.Click(Ui::Item(w, kListAttitudes));
        return dynamic_cast<CCulturalAttitudesDlg&>(w).Overview();
    }
    // Runs the script inside the modal dialog. The script is registered before the click, because
    // the click returns only when the dialog has closed; the script must therefore end with Ok or
    // Cancel.
    bool Open(const std::function<void(CWnd&, CGridCtrl&)>& script)
    {
        bool shown = false;
        ui.OnModal(int(kCulturalAttitudesDialog), [&](CWnd& w) {
            // Set before the script runs, so a failed ASSERT, which leaves only the script, is not
            // mistaken for a dialog that never opened.
            shown = true;
            script(w, AttitudeGridIn(w.m_hWnd, kAttitudeGrid));
        });
        ui.Click(Item(kCulturalAttitudesButton));
        return shown;
    }
};

TEST(CulturalAttitudesDlg, AllEmptyEnablesTheFirstBoxOfEachKindAndNoCell)
{
    CultureEditor e("cult-empty");
    ASSERT_NE(e.view, nullptr);
    ASSERT_TRUE(e.Open([&](CWnd& w, CGridCtrl& grid) {
        for (int box = 0; box < 6; ++box) {
            // A kind opens one box beyond its last named one, so with no names at all only box 0
            // can be typed into.
            EXPECT_EQ(Ui::Enabled(Ui::Item(w, kFirstReligionEdit + box)), box == 0) << box;
            EXPECT_EQ(Ui::Enabled(Ui::Item(w, kFirstEthnicityEdit + box)), box == 0) << box;
        }
        // Row r stands for label r, while column c stands for label c - 1, because column 0 holds
        // the names. Label 16 thus has the last row but no column of its own.
        ASSERT_EQ(grid.GetRowCount(), 17);
        ASSERT_EQ(grid.GetColumnCount(), 17);
        for (int r = 0; r < 17; ++r)
            for (int c = 0; c < 17; ++c)
                EXPECT_FALSE(IsAttitudeCombo(grid, r, c)) << r << "," << c;
        e.ui.Ok(w);
    }));
    // OK without a change must not mark the document as modified.
    EXPECT_FALSE(e.doc->IsModified());
}

TEST(CulturalAttitudesDlg, NamingAndApplyingOpensTheNextBoxAndTheCells)
{
    CultureEditor e("cult-name");
    ASSERT_NE(e.view, nullptr);
    e.Label(0, "Male");
    e.Label(1, "Female");
    // Labels 2 and 4 stay empty, so the row checked below has gaps between its cells.
    e.Label(3, "Adult");
    ASSERT_TRUE(e.Open([&](CWnd& w, CGridCtrl& grid) {
        // The blanks around the name are dropped when it is taken, as the box and the grid both
        // show below.
        e.Name(w, kFirstReligionEdit, "  Old Faith ");
        e.Apply(w);
        EXPECT_TRUE(Ui::Enabled(Ui::Item(w, kFirstReligionEdit + 1)));
        EXPECT_EQ(Ui::Text(Ui::Item(w, kFirstReligionEdit)), "Old Faith");
        // The name of label 5 appears twice in its row: in column 0, and at the end of the stair
        // in column 5 + 1 = 6.
        EXPECT_EQ(grid.GetItemText(5, 0), "Old Faith");
        EXPECT_EQ(grid.GetItemText(5, 6), "Old Faith");
        ASSERT_NE(grid.GetItemFont(5, 0), nullptr);
        EXPECT_EQ(grid.GetItemFont(5, 0)->lfWeight, FW_BOLD);
        EXPECT_EQ(grid.GetItemBkColour(5, 0), RGB(255, 255, 255));
        // Row 5 against labels 0-4: only the named ones get a cell.
        const bool named[5] = {true, true, false, true, false};
        // Column c is label c - 1, hence the shifted index: columns 1, 2 and 4 get a combo for
        // labels 0, 1 and 3.
        for (int c = 1; c <= 5; ++c)
            EXPECT_EQ(IsAttitudeCombo(grid, 5, c), named[c - 1]) << c;
        EXPECT_EQ(grid.GetItemText(5, 1), "Accept | Accept");
        // A pair still at zero both ways has this tint; once an attitude is set the cell turns
        // white, as the next test checks.
        EXPECT_EQ(grid.GetItemBkColour(5, 1), RGB(255, 255, 180));
        auto* combo = dynamic_cast<CGridCellCombo*>(grid.GetCell(5, 1));
        ASSERT_NE(combo, nullptr);
        // This style lets the user pick from the list but not type, so a cell's text stays one of
        // the options.
        EXPECT_EQ(combo->GetStyle(), DWORD(CBS_DROPDOWNLIST));
        // Five words for each direction make 5 x 5 = 25 pairs. The second word changes fastest, so
        // entry 1 is still Admire on the left.
        ASSERT_EQ(combo->GetOptions().size(), 25u);
        EXPECT_EQ(combo->GetOptions().front(), "Admire | Admire");
        EXPECT_EQ(combo->GetOptions()[1], "Admire | Respect");
        EXPECT_EQ(combo->GetOptions().back(), "Detest | Detest");
        e.ui.Ok(w);
    }));
    EXPECT_EQ(e.Model().CulturalAttitudeNames[5], "Old Faith");
    EXPECT_TRUE(e.doc->IsModified());
}

TEST(CulturalAttitudesDlg, ACellHoldsBothDirectionsAndTheOverviewListsThem)
{
    CultureEditor e("cult-cell");
    ASSERT_NE(e.view, nullptr);
    e.Label(5, "Old Faith");
    e.Label(11, "Lowlander");
    e.Model().CultAttTable[6][6] = 2;  // the diagonal is never listed
    ASSERT_TRUE(e.Open([&](CWnd& w, CGridCtrl& grid) {
        // Row 11 is Lowlander and column 6 is label 5, Old Faith. The cell exists because both
        // labels are named.
        ASSERT_TRUE(IsAttitudeCombo(grid, 11, 6));
        // The first word is the row label's attitude to the column label, the second the reverse.
        // Admire is 2 and Detest is -2, so this ends as 2 in [11][5] and -2 in [5][11].
        e.ui.EditCell(grid.m_hWnd, 11, 6, "Admire | Detest");
        EXPECT_EQ(grid.GetItemText(11, 6), "Admire | Detest");
        EXPECT_EQ(grid.GetItemBkColour(11, 6), RGB(255, 255, 255));
        auto& d = dynamic_cast<CCulturalAttitudesDlg&>(w);
        e.ui.Click(Ui::Item(w, kListAttitudes));
        CCultAttListDlg* overview = d.Overview();
        ASSERT_NE(overview, nullptr);
        e.ui.Click(Ui::Item(w, kListAttitudes));
        EXPECT_EQ(d.Overview(), overview);  // one overview
        CGridCtrl& list = AttitudeGridIn(overview->GetSafeHwnd(), kAttitudeGrid);
        // The heading plus one row for each direction of the single pair.
        ASSERT_EQ(list.GetRowCount(), 3);
        EXPECT_EQ(list.GetItemText(0, 1), "Source");
        EXPECT_EQ(list.GetItemText(0, 2), "Attitude");
        EXPECT_EQ(list.GetItemText(0, 3), "Target");
        // Column 0 is there but has no width, so the visible columns are 1 to 3.
        EXPECT_EQ(list.GetColumnWidth(0), 0);
        // One cell gives two sentences, ordered by the source's label index: Old Faith (5) comes
        // before Lowlander (11), though the cell names Lowlander's attitude first.
        EXPECT_EQ(list.GetItemText(1, 1) + " " + list.GetItemText(1, 2) + " " + list.GetItemText(1, 3),
                  "Old Faith Detests Lowlander");
        EXPECT_EQ(list.GetItemText(2, 1) + " " + list.GetItemText(2, 2) + " " + list.GetItemText(2, 3),
                  "Lowlander Admires Old Faith");
        // A change reaches the open overview.
        e.ui.EditCell(grid.m_hWnd, 11, 6, "Accept | Dislike");
        e.ui.Pump();
        // Accept is zero and zero attitudes are not listed, so only the heading and Old Faith's
        // Dislikes remain.
        ASSERT_EQ(list.GetRowCount(), 2);
        EXPECT_EQ(list.GetItemText(1, 2), "Dislikes");
        // Close, then the owner hears of it.
        e.ui.Click(Ui::Item(*overview, IDCANCEL));
        // The dialog learns of the closing through a posted message, so the queue must run before
        // its pointer to the overview is null again.
        e.ui.Pump();
        EXPECT_EQ(d.Overview(), nullptr);
        // Set again after the overview is gone, which shows that an edit does not need one; these
        // are the values OK writes.
        e.ui.EditCell(grid.m_hWnd, 11, 6, "Admire | Detest");
        e.ui.Ok(w);
    }));
    EXPECT_EQ(e.Model().CultAttTable[11][5], 2);
    EXPECT_EQ(e.Model().CultAttTable[5][11], -2);
    EXPECT_TRUE(e.doc->IsModified());
}

TEST(CulturalAttitudesDlg, ClosingWithTheOverviewOpenFreesEachOnce)
{
    CultureEditor e("cult-close-open");
    ASSERT_NE(e.view, nullptr);
    e.Label(5, "Old Faith");
    e.Label(11, "Lowlander");
    e.Model().CultAttTable[5][11] = 1;
    ASSERT_TRUE(e.Open([&](CWnd& w, CGridCtrl&) {
        e.ui.Click(Ui::Item(w, kListAttitudes));
        auto& d = dynamic_cast<CCulturalAttitudesDlg&>(w);
        ASSERT_NE(d.Overview(), nullptr);
        // The dialog goes while its overview is still open, so it has to take the overview down
        // with it and neither may be destroyed twice.
        e.ui.Cancel(w);
    }));
    e.ui.Pump();  // the close message to the gone dialog is dropped
    EXPECT_EQ(e.Model().CultAttTable[5][11], 1);
}

TEST(CulturalAttitudesDlg, NamesInUseAreRefusedWhateverTheCase)
{
    CultureEditor e("cult-in-use");
    ASSERT_NE(e.view, nullptr);
    e.Label(0, "Male");
    e.Label(5, "Religion One");
    ASSERT_TRUE(e.Open([&](CWnd& w, CGridCtrl&) {
        // The answer is queued first because the message appears inside Name, as the box loses the
        // focus. The text repeats the name in the case it was typed.
        e.ui.AnswerMessageBox(IDOK, "RELIGION ONE name already in use.");
        e.Name(w, kFirstReligionEdit, "RELIGION ONE");
        // A refused name is replaced by the one the box held before, here even though the clash is
        // with the box's own label.
        EXPECT_EQ(Ui::Text(Ui::Item(w, kFirstReligionEdit)), "Religion One");
        e.ui.AnswerMessageBox(IDOK, "male name already in use.");
        // Names must differ across the kinds too: this clashes with label 0, which is not a
        // religion.
        e.Name(w, kFirstReligionEdit + 1, "male");
        EXPECT_EQ(Ui::Text(Ui::Item(w, kFirstReligionEdit + 1)), "");
        e.Name(w, kFirstEthnicityEdit, "Hill");
        e.ui.AnswerMessageBox(IDOK, "hill name already in use.");
        e.Name(w, kFirstReligionEdit + 1, "hill");  // typed, not yet applied
        e.ui.Ok(w);
    }));
    EXPECT_EQ(e.Model().CulturalAttitudeNames[6], "");
    // Hill was never applied with the button, so OK itself must take up names that are still
    // pending.
    EXPECT_EQ(e.Model().CulturalAttitudeNames[11], "Hill");
}

TEST(CulturalAttitudesDlg, ACellCannotBeEditedWhileANameIsPending)
{
    CultureEditor e("cult-pending");
    ASSERT_NE(e.view, nullptr);
    e.Label(5, "Old Faith");
    e.Label(11, "Lowlander");
    ASSERT_TRUE(e.Open([&](CWnd& w, CGridCtrl& grid) {
        // Name without Apply leaves the new name pending, and that state blocks the grid.
        e.Name(w, kFirstReligionEdit + 1, "New Faith");
        e.ui.AnswerMessageBox(IDOK, "Apply your edits above first");
        e.ui.EditCell(grid.m_hWnd, 11, 6, "Admire | Detest");
        // The refused edit leaves the cell at zero both ways, and OK below still saves the pending
        // name.
        EXPECT_EQ(grid.GetItemText(11, 6), "Accept | Accept");
        e.ui.Ok(w);
    }));
    EXPECT_EQ(e.Model().CultAttTable[11][5], 0);
    EXPECT_EQ(e.Model().CulturalAttitudeNames[6], "New Faith");
}

// Fills all six religion boxes (labels 5 to 10) and one ethnicity (label 11), so a removal has
// later labels to move and a neighbour beyond the religions that must stay.
struct SixReligions : CultureEditor {
    Character* eight = nullptr;
    Character* seven = nullptr;
    explicit SixReligions(const std::string& tag) : CultureEditor(tag)
    {
        if (!view)
            return;
        const char* names[6] = {"R1", "R2", "R3", "R4", "R5", "R6"};
        for (int i = 0; i < 6; ++i)
            Label(5 + i, names[i]);
        Label(11, "E1");
        for (int i = 0; i < 6; ++i) {
            // R1 to R6 hold -2, -1, 0, 1, 2, -2 towards E1, and E1 holds the opposite sign back.
            // Neighbouring religions differ, so a row that failed to move would show.
            Model().CultAttTable[5 + i][11] = (i % 5) - 2;
            Model().CultAttTable[11][5 + i] = 2 - (i % 5);
        }
        eight = new Character();
        eight->Name = "Eight";
        // Indices 8 and 11 are R4 and E1. Index 0 is an unnamed label here, so it has no entry
        // among the names.
        eight->CulturalLabelIndices = {0, 8, 11};
        eight->CulturalLabels = {"R4", "E1"};
        seven = new Character();
        seven->Name = "Seven";
        seven->CulturalLabelIndices = {7, 1};
        seven->CulturalLabels = {"R3"};
        // One character goes into each of the two lists, so the tests see whether a removal
        // reaches both. The fixture keeps the pointers only to read them later.
        Model().Characters.push_back(eight);
        Model().SecondCharacters.push_back(seven);
    }
};

TEST(CulturalAttitudesDlg, ARemovedReligionMovesTheLaterOnesWithTheirAttitudesAndHolders)
{
    SixReligions e("cult-remove");
    ASSERT_NE(e.view, nullptr);
    int32_t oldRows[6];
    for (int i = 0; i < 6; ++i)
        oldRows[i] = e.Model().CultAttTable[5 + i][11];
    ASSERT_TRUE(e.Open([&](CWnd& w, CGridCtrl&) {
        // An empty name followed by Apply removes the label. This is R3, label 7, so R4 to R6 each
        // move down by one.
        e.Name(w, kFirstReligionEdit + 2, "");
        e.Apply(w);
        EXPECT_EQ(Ui::Text(Ui::Item(w, kFirstReligionEdit + 2)), "R4");
        EXPECT_EQ(Ui::Text(Ui::Item(w, kFirstReligionEdit + 4)), "R6");
        EXPECT_EQ(Ui::Text(Ui::Item(w, kFirstReligionEdit + 5)), "");
        e.ui.Ok(w);
    }));
    const GameData& g = e.Model();
    const std::vector<std::string> expected = {"R1", "R2", "R4", "R5", "R6", ""};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(g.CulturalAttitudeNames[size_t(5 + i)], expected[size_t(i)]) << i;
    // R4 moved from 8 to 7 and took its 1 along; R6 moved from 10 to 9 with its -2. The vacated
    // label 10 is zero in both directions.
    EXPECT_EQ(g.CultAttTable[7][11], oldRows[3]);
    EXPECT_EQ(g.CultAttTable[9][11], oldRows[5]);
    EXPECT_EQ(g.CultAttTable[10][11], 0);
    EXPECT_EQ(g.CultAttTable[11][10], 0);
    // Only the religion index changes, 8 to 7: index 0 lies below the removed label, and 11 is of
    // another kind, which does not move.
    EXPECT_EQ(e.eight->CulturalLabelIndices, (std::vector<int32_t>{0, 7, 11}));
    EXPECT_EQ(e.eight->CulturalLabels, (std::vector<std::string>{"R4", "E1"}));
    // Holders of the removed label lose both its index and its name, while the unrelated index 1
    // stays.
    EXPECT_EQ(e.seven->CulturalLabelIndices, (std::vector<int32_t>{1}));
    EXPECT_TRUE(e.seven->CulturalLabels.empty());
}

TEST(CultAttListDlg, AfterARemovalTheRefillShowsTheMovedNamesInSourceOrder)
{
    SixReligions e("cult-list-refill");
    ASSERT_NE(e.view, nullptr);
    ASSERT_TRUE(e.Open([&](CWnd& w, CGridCtrl&) {
        CCultAttListDlg* overview = e.ListOverview(w);
        ASSERT_NE(overview, nullptr);
        CGridCtrl& list = AttitudeGridIn(overview->GetSafeHwnd(), kAttitudeGrid);
        auto sources = [&] {
            return GridRows(list, [&](int row) { return list.GetItemText(row, 1) + ">" + list.GetItemText(row, 3); });
        };
        // R3 (index 2) holds 0 both ways, R6 -2 and 2: listed by source.
        const std::vector<std::string> before = {"R1>E1", "R2>E1", "R4>E1", "R5>E1", "R6>E1",
                                                 "E1>R1", "E1>R2", "E1>R4", "E1>R5", "E1>R6"};
        EXPECT_EQ(sources(), before);
        e.Name(w, kFirstReligionEdit, "");
        e.Apply(w);
        // The overview is refilled through the message queue, so it shows the removal only after
        // this.
        e.ui.Pump();
        const std::vector<std::string> after = {"R2>E1", "R4>E1", "R5>E1", "R6>E1",
                                                "E1>R2", "E1>R4", "E1>R5", "E1>R6"};
        EXPECT_EQ(sources(), after);
        e.ui.Click(Ui::Item(*overview, kOverviewUpdate));  // bound to nothing
        EXPECT_EQ(sources(), after);
        e.ui.Cancel(w);
    }));
}

// "Sortable by column": a header click sorts the overview by that column,
// a second click the other way.
TEST(CultAttListDlg, AHeaderClickSortsTheOverview)
{
    SixReligions e("cult-list-sort");
    ASSERT_NE(e.view, nullptr);
    ASSERT_TRUE(e.Open([&](CWnd& w, CGridCtrl&) {
        CCultAttListDlg* overview = e.ListOverview(w);
        ASSERT_NE(overview, nullptr);
        CGridCtrl& list = AttitudeGridIn(overview->GetSafeHwnd(), kAttitudeGrid);
        auto column = [&](int col) { return GridRows(list, [&](int row) { return list.GetItemText(row, col); }); };
        ASSERT_GT(list.GetRowCount(), 2);
        // The second column is clicked after the first was left in descending order, so a new
        // column has to start ascending again.
        for (const int col : {3, 2}) {
            std::vector<std::string> sorted = column(col);
            std::stable_sort(sorted.begin(), sorted.end());
            e.ui.ClickCell(list.GetSafeHwnd(), 0, col);
            EXPECT_EQ(column(col), sorted) << "column " << col;
            e.ui.ClickCell(list.GetSafeHwnd(), 0, col);
            // Read backwards, a descending column is ascending. Only the clicked column is
            // compared, so the order of rows with equal text is left open.
            const std::vector<std::string> now = column(col);
            EXPECT_TRUE(std::is_sorted(now.rbegin(), now.rend())) << "column " << col;
        }
        e.ui.Cancel(w);
    }));
}

TEST(CulturalAttitudesDlg, AClearedAndARenamedReligionBeforeOneApply)
{
    SixReligions e("cult-clear-rename");
    ASSERT_NE(e.view, nullptr);
    const int32_t r4Row = e.Model().CultAttTable[8][11];
    ASSERT_TRUE(e.Open([&](CWnd& w, CGridCtrl&) {
        e.Name(w, kFirstReligionEdit + 1, "");
        // R4 is still in box 3 although R2 was cleared above, because nothing moves until Apply.
        // Apply must then carry the new name from label 8 to 7.
        e.Name(w, kFirstReligionEdit + 3, "Renamed");
        e.Apply(w);
        EXPECT_EQ(Ui::Text(Ui::Item(w, kFirstReligionEdit + 2)), "Renamed");
        e.ui.Ok(w);
    }));
    EXPECT_EQ(e.Model().CulturalAttitudeNames[7], "Renamed");
    EXPECT_EQ(e.Model().CultAttTable[7][11], r4Row);
    EXPECT_EQ(e.eight->CulturalLabelIndices, (std::vector<int32_t>{0, 7, 11}));
    EXPECT_EQ(e.eight->CulturalLabels, (std::vector<std::string>{"Renamed", "E1"}));
    // Seven's R3 was not removed this time, so its index moves from 7 to 6 instead of vanishing.
    EXPECT_EQ(e.seven->CulturalLabelIndices, (std::vector<int32_t>{6, 1}));
}

TEST(CulturalAttitudesDlg, CancelAfterAppliesLeavesTheModel)
{
    SixReligions e("cult-cancel");
    ASSERT_NE(e.view, nullptr);
    // Names and table are copied before the dialog opens, so the comparison at the end does not
    // depend on the model itself.
    const std::vector<std::string> names = e.Model().CulturalAttitudeNames;
    int32_t table[17][17];
    std::memcpy(table, e.Model().CultAttTable, sizeof table);
    ASSERT_TRUE(e.Open([&](CWnd& w, CGridCtrl& grid) {
        e.Name(w, kFirstReligionEdit, "");
        // Applied before the cell is edited, since a pending name would block the edit. Apply
        // changes only what the dialog holds; the model waits for OK.
        e.Apply(w);
        e.ui.EditCell(grid.m_hWnd, 11, 6, "Detest | Detest");
        e.Apply(w);
        e.ui.Cancel(w);
    }));
    EXPECT_EQ(e.Model().CulturalAttitudeNames, names);
    EXPECT_EQ(std::memcmp(table, e.Model().CultAttTable, sizeof table), 0);
    EXPECT_EQ(e.eight->CulturalLabelIndices, (std::vector<int32_t>{0, 8, 11}));
    EXPECT_FALSE(e.doc->IsModified());
}

TEST(CulturalAttitudesDlg, AValueOutsideTheScaleShowsNoWordAndStays)
{
    CultureEditor e("cult-outside");
    ASSERT_NE(e.view, nullptr);
    e.Label(5, "Old Faith");
    e.Label(11, "Lowlander");
    e.Model().CultAttTable[11][5] = 7;
    ASSERT_TRUE(e.Open([&](CWnd& w, CGridCtrl& grid) {
        // The scale runs from -2 to 2, so 7 has no word and its half of the text is empty. OK must
        // not replace the number with one that has a word.
        EXPECT_EQ(grid.GetItemText(11, 6), " | Accept");
        e.ui.Ok(w);
    }));
    EXPECT_EQ(e.Model().CultAttTable[11][5], 7);
}

TEST(CultAttListDlg, TheLayoutFollowsTheSize)
{
    CultureEditor e("cult-layout");
    ASSERT_NE(e.view, nullptr);
    ASSERT_TRUE(e.Open([&](CWnd& w, CGridCtrl&) {
        CCultAttListDlg* overview = e.ListOverview(w);
        ASSERT_NE(overview, nullptr);
        CWnd* caption = overview->GetDlgItem(kOverviewCaption);
        CWnd* close = overview->GetDlgItem(IDCANCEL);
        CWnd* update = overview->GetDlgItem(kOverviewUpdate);
        CWnd* grid = overview->GetDlgItem(kAttitudeGrid);
        // Known sizes make the expected places computable. Update is given another height than
        // Close, to show that the layout sets it.
        caption->MoveWindow(0, 0, 200, 26);
        close->MoveWindow(0, 0, 75, 23);
        update->MoveWindow(0, 0, 75, 40);
        overview->SendMessage(WM_SIZE, 0, MAKELPARAM(400, 300));
        auto placed = [&](CWnd* c) {
            CRect r;
            c->GetWindowRect(&r);
            overview->ScreenToClient(&r);
            return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) + "x" +
                   std::to_string(r.Height());
        };
        // The margin is 7. The buttons and a gap of 20 take 75 + 20 + 75 = 170, so they start at
        // (400 - 170) / 2 = 115 and end at 300 - 7 = 293. The grid starts at 7 + 26 + 7 = 40 and
        // stops 7 above the buttons, 270 - 7 - 40 = 223 high.
        EXPECT_EQ(placed(caption), "7,7 200x26");
        EXPECT_EQ(placed(close), "210,270 75x23");
        EXPECT_EQ(placed(update), "115,270 75x23");
        EXPECT_EQ(placed(grid), "7,40 386x223");
        // "Update" changes nothing.
        e.ui.Click(update->GetSafeHwnd());
        e.ui.Cancel(w);
    }));
}

}  // namespace
