// The Objectives dialog: adding and deleting, the victory-condition mark,
// the priority order and the script file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/dialogs/ObjectivesDlg.h"
#include "editor/resources/GoalIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "platform/mfc/MfcDriver.h"
#include "platform/mfc/MfcGrid.h"

namespace {

using namespace plotforge_ids;
using Ui = mfc::ScopedUi;

// With plain set the entry is an objective but no victory condition, and the priority grid leaves
// it out. The success text is derived from the description, "Alpha" giving "Alpha won", so a test
// can tell whose text it sees.
std::unique_ptr<VictoryCondition> MakeObjectiveEntry(const std::string& description, int32_t priority, bool plain = false)
{
    auto v = std::make_unique<VictoryCondition>();
    v->DescriptionText = description;
    v->designerPriority = priority;
    v->m_isObjective = plain;
    v->SuccessText = description + " won";
    return v;
}

// FromHandlePermanent gives the object the dialog attached to the window, not a temporary CWnd
// wrapper, and only that object can be cast to CGridCtrl.
CGridCtrl& PriorityGridOf(CWnd& w)
{
    return *dynamic_cast<CGridCtrl*>(CWnd::FromHandlePermanent(Ui::Item(w, kPriorityGrid)));
}

// Row texts with their priorities, "name=p", top to bottom.
std::vector<std::string> GridRows(CWnd& w)
{
    // The priority is read from the row's item data, so the tests check the number behind each row
    // together with its position.
    CGridCtrl& grid = PriorityGridOf(w);
    std::vector<std::string> rows;
    for (int r = 0; r < grid.GetRowCount(); ++r)
        rows.push_back(grid.GetItemText(r, 0) + "=" + std::to_string(grid.GetItemData(r, 0)));
    return rows;
}

// One run of the dialog: fill dialog.m_entries, call Run with a script, then read the entries
// back. The dialog is a member, so its entries are still there after the window has closed.
struct ObjectivesRun {
    Ui ui;
    CObjectivesDlg dialog;
    INT_PTR result = 0;
    // Set once the script is entered. Checks inside a script that never ran would fail silently,
    // so a test can assert this flag first.
    bool shown = false;
    void Run(const std::function<void(CWnd&)>& script)
    {
        // The script has to be registered first because DoModal returns only when the dialog ends.
        // For the same reason every script closes with Ok or Cancel.
        ui.OnModal(int(kObjectivesDialog), [&](CWnd& w) {
            shown = true;
            script(w);
        });
        result = dialog.DoModal();
    }
    void SelectRow(CWnd& w, int row) { ui.ClickCell(PriorityGridOf(w).m_hWnd, row, 0); }
    void Press(CWnd& w, int id) { ui.Click(Ui::Item(w, id)); }
};

// Priorities 5, 0 and 2 close up to 2, 0 and 1: the smallest nonzero number becomes 1, and zero
// means no priority and sorts last. The grid's order does not move m_entries, so index 0 is still
// "Hold the Square".
TEST(ObjectivesDlg, PrioritiesFromAFileAreRenumberedAndSaved)
{
    ObjectivesRun r;
    r.dialog.m_entries.push_back(MakeObjectiveEntry("Hold the Square", 5));
    r.dialog.m_entries.push_back(MakeObjectiveEntry("Free the Press", 0));
    r.dialog.m_entries.push_back(MakeObjectiveEntry("Win the Capital", 2));
    r.dialog.m_entries.push_back(MakeObjectiveEntry("Plain", 0, true));
    r.Run([&](CWnd& w) {
        EXPECT_EQ(GridRows(w), (std::vector<std::string>{"Win the Capital=1", "Hold the Square=2", "Free the Press=0"}));
        r.ui.Ok(w);
    });
    ASSERT_TRUE(r.shown);
    EXPECT_EQ(r.dialog.m_entries[0]->designerPriority, 2);
    EXPECT_EQ(r.dialog.m_entries[1]->designerPriority, 0);
    EXPECT_EQ(r.dialog.m_entries[2]->designerPriority, 1);
    // Renumbering on load does not count as an edit by the author.
    EXPECT_FALSE(r.dialog.m_bModified);
}

TEST(ObjectivesDlg, CaptionsAreBoldButTheHelpText)
{
    ObjectivesRun r;
    r.dialog.m_entries.push_back(MakeObjectiveEntry("Alpha", 1));
    r.Run([&](CWnd& w) {
        // Controls ask their parent for colours and font while painting, so a repaint is forced
        // and pumped through before the records are read.
        w.Invalidate();
        r.ui.Pump();
        const mfc::CtlColorRecord help = Ui::CtlColor(Ui::Item(w, kPriorityHelp));
        const mfc::CtlColorRecord caption = Ui::CtlColor(Ui::Item(w, kPriorityLabel));
        // Without this check the test for a weight other than bold could pass merely because the
        // control never asked.
        EXPECT_TRUE(help.asked);
        EXPECT_NE(help.weight, FW_BOLD);
        EXPECT_TRUE(caption.asked);
        EXPECT_EQ(caption.weight, FW_BOLD);
        r.ui.Cancel(w);
    });
}

// Comparing by subtraction would break here: INT32_MAX minus -7 is 2147483654, beyond int32_t. A
// negative number still counts as a priority and comes first, while 0 alone means none and stays
// at the bottom.
TEST(ObjectivesDlg, HugeAndNegativePrioritiesSortWithoutOverflow)
{
    ObjectivesRun r;
    r.dialog.m_entries.push_back(MakeObjectiveEntry("Huge", INT32_MAX));
    r.dialog.m_entries.push_back(MakeObjectiveEntry("None", 0));
    r.dialog.m_entries.push_back(MakeObjectiveEntry("Negative", -7));
    r.dialog.m_entries.push_back(MakeObjectiveEntry("Million", 1000000));
    r.Run([&](CWnd& w) {
        EXPECT_EQ(GridRows(w), (std::vector<std::string>{"Negative=1", "Million=2", "Huge=3", "None=0"}));
        // Row 3 is "None", the row without a priority, which is painted grey.
        EXPECT_EQ(PriorityGridOf(w).GetItemBkColour(3, 0), RGB(200, 200, 200));
        r.ui.Ok(w);
    });
}

// Each press follows a fresh click on the row meant, so the steps do not depend on where the
// selection goes after a move. The expected rows also show that the numbers are closed up after
// each change.
TEST(ObjectivesDlg, UpDownAndNoPriority)
{
    ObjectivesRun r;
    r.dialog.m_entries.push_back(MakeObjectiveEntry("A", 1));
    r.dialog.m_entries.push_back(MakeObjectiveEntry("B", 2));
    r.dialog.m_entries.push_back(MakeObjectiveEntry("C", 0));
    r.Run([&](CWnd& w) {
        r.SelectRow(w, 2);
        r.Press(w, kPriorityUp);  // the grey row joins the end
        EXPECT_EQ(GridRows(w), (std::vector<std::string>{"A=1", "B=2", "C=3"}));
        r.SelectRow(w, 2);
        r.Press(w, kPriorityDown);  // already last
        EXPECT_EQ(GridRows(w), (std::vector<std::string>{"A=1", "B=2", "C=3"}));
        r.SelectRow(w, 2);
        r.Press(w, kPriorityUp);
        EXPECT_EQ(GridRows(w), (std::vector<std::string>{"A=1", "C=2", "B=3"}));
        r.SelectRow(w, 0);
        // Nothing is checked right after this press; the next expectation covers it. Row 0 must
        // still be A, since it is A that loses its priority there, leaving C=1 and B=2.
        r.Press(w, kPriorityUp);  // already first
        r.SelectRow(w, 0);
        r.Press(w, kNoPriority);
        EXPECT_EQ(GridRows(w), (std::vector<std::string>{"C=1", "B=2", "A=0"}));
        r.SelectRow(w, 0);
        // C trades places with B, while the grey A keeps to the bottom and takes no part in the
        // numbering.
        r.Press(w, kPriorityDown);
        EXPECT_EQ(GridRows(w), (std::vector<std::string>{"B=1", "C=2", "A=0"}));
        // The order is the buttons' alone: a row's text takes no typing.
        EXPECT_NE(mfc::user::BeginEditCell(PriorityGridOf(w).m_hWnd, 0, 0), "");
        r.ui.Ok(w);
    });
    EXPECT_TRUE(r.dialog.m_bModified);
    // The entries keep the order they were added in, A, B, C, and carry the grid's final numbers:
    // 0, 1 and 2.
    EXPECT_EQ(r.dialog.m_entries[0]->designerPriority, 0);
    EXPECT_EQ(r.dialog.m_entries[1]->designerPriority, 1);
    EXPECT_EQ(r.dialog.m_entries[2]->designerPriority, 2);
}

TEST(ObjectivesDlg, AddRefusesBlanksAndDuplicatesAndMakesAPlainObjective)
{
    ObjectivesRun r;
    r.dialog.m_entries.push_back(MakeObjectiveEntry("Win the Capital", 1));
    r.Run([&](CWnd& w) {
        HWND newEdit = Ui::Item(w, kNewObjectiveEdit);
        HWND list = Ui::Item(w, kObjectiveList);
        for (const char* blank : {"", "   "}) {
            r.ui.Type(newEdit, blank);
            r.Press(w, kAddObjective);
            EXPECT_EQ(Ui::Items(list).size(), 1u) << '"' << blank << '"';
        }
        // The answer is set before the press because the message box opens during it. The typed
        // name has blanks on both sides and the message has none, so the text is trimmed before it
        // is compared.
        r.ui.AnswerMessageBox(IDOK, "Win the Capital already exists.");
        r.ui.Type(newEdit, " Win the Capital ");
        r.Press(w, kAddObjective);
        EXPECT_EQ(Ui::Items(list).size(), 1u);
        // Refused additions must leave the dialog unmodified.
        EXPECT_FALSE(r.dialog.m_bModified);

        r.ui.Type(newEdit, "Hold the Square");
        r.Press(w, kAddObjective);
        // The list is sorted, so the new name lands above the older one and is selected at row 0.
        // In m_entries it is appended, which is why the checks after OK look at index 1.
        EXPECT_EQ(Ui::Items(list), (std::vector<std::string>{"Hold the Square", "Win the Capital"}));
        EXPECT_EQ(Ui::Selection(list), 0);
        EXPECT_EQ(Ui::Text(newEdit), "");
        EXPECT_EQ(Ui::Check(Ui::Item(w, kVictoryCheck)), UINT(BST_UNCHECKED));
        EXPECT_FALSE(Ui::Enabled(Ui::Item(w, kSuccessEdit)));
        EXPECT_EQ(GridRows(w), (std::vector<std::string>{"Win the Capital=1"}));

        r.Press(w, kVictoryCheck);  // checked: a grey row at the bottom
        EXPECT_TRUE(Ui::Enabled(Ui::Item(w, kSuccessEdit)));
        EXPECT_EQ(GridRows(w), (std::vector<std::string>{"Win the Capital=1", "Hold the Square=0"}));
        r.ui.Type(Ui::Item(w, kSuccessEdit), "Held.");
        // Moving up from the grey zone makes this row number 2. Unchecking and checking the box
        // again must lose that rank, so the grid later shows "Hold the Square=0", whereas the
        // success text comes back.
        r.SelectRow(w, 1);
        r.Press(w, kPriorityUp);
        r.Press(w, kVictoryCheck);  // unchecked: the texts go from the boxes only
        EXPECT_EQ(Ui::Text(Ui::Item(w, kSuccessEdit)), "");
        r.Press(w, kVictoryCheck);
        EXPECT_EQ(Ui::Text(Ui::Item(w, kSuccessEdit)), "Held.");
        EXPECT_EQ(GridRows(w), (std::vector<std::string>{"Win the Capital=1", "Hold the Square=0"}));
        r.ui.Ok(w);
    });
    ASSERT_EQ(r.dialog.m_entries.size(), 2u);
    EXPECT_FALSE(r.dialog.m_entries[1]->m_isObjective);
    EXPECT_EQ(r.dialog.m_entries[1]->SuccessText, "Held.");
    EXPECT_TRUE(r.dialog.m_bModified);
}

// OK cuts the trailing blanks of a text typed here; the texts of an entry
// only looked at keep theirs.
TEST(ObjectivesDlg, OnlyATypedTextLosesItsTrailingBlanks)
{
    ObjectivesRun r;
    r.dialog.m_entries.push_back(MakeObjectiveEntry("Hold the Square", 1));
    r.dialog.m_entries.push_back(MakeObjectiveEntry("Win the Capital", 2));
    // Both entries start with endings that trimming would remove, so a cut made to a text nobody
    // typed in would show.
    for (const auto& entry : r.dialog.m_entries) {
        entry->SuccessText += "  ";
        entry->FailureText = "Lost.\n";
    }
    r.Run([&](CWnd& w) {
        const HWND list = Ui::Item(w, kObjectiveList);
        r.ui.SelectItem(list, 0);
        r.ui.Type(Ui::Item(w, kSuccessEdit), "Held.  ");
        // Leaves the first entry for the second, which is only displayed before OK. Trimming goes
        // by text and not by entry: the first one's untouched failure text keeps its newline as
        // well.
        r.ui.SelectItem(list, 1);
        r.ui.Ok(w);
    });
    EXPECT_EQ(r.dialog.m_entries[0]->SuccessText, "Held.");
    EXPECT_EQ(r.dialog.m_entries[0]->FailureText, "Lost.\n");
    EXPECT_EQ(r.dialog.m_entries[1]->SuccessText, "Win the Capital won  ");
    EXPECT_EQ(r.dialog.m_entries[1]->FailureText, "Lost.\n");
}

TEST(ObjectivesDlg, TheInitialEntryIsChosenByItsWholeDescription)
{
    struct Case {
        const char* request;
        const char* shown;
    };
    // "Free I" is the start of "Free Ilse" but nobody's whole description, so the dialog falls
    // back to the first row, "Free". The "Free Ilse" case proves that a request is followed at
    // all, since the fallback would show "Free" there.
    const Case cases[] = {{"Free", "Free"}, {"Free I", "Free"}, {"Free Ilse", "Free Ilse"}, {"", "Free"}, {"Missing", "Free"}};
    for (const Case& c : cases) {
        ObjectivesRun r;
        // The longer name goes in first, so neither a match on the beginning nor a fallback to the
        // first entry added would give "Free".
        r.dialog.m_entries.push_back(MakeObjectiveEntry("Free Ilse", 1));
        r.dialog.m_entries.push_back(MakeObjectiveEntry("Free", 2, true));
        r.dialog.m_requestName = c.request;
        r.Run([&](CWnd& w) {
            EXPECT_EQ(Ui::Text(Ui::Item(w, kObjectiveDescriptionEdit)), c.shown) << c.request;
            r.ui.Cancel(w);
        });
    }
}

TEST(ObjectivesDlg, DeletingTheLastLeavesNoSelectionAndATypedDuplicateIsNumbered)
{
    ObjectivesRun r;
    r.dialog.m_entries.push_back(MakeObjectiveEntry("Alpha", 1));
    r.dialog.m_entries.push_back(MakeObjectiveEntry("Beta", 0, true));
    r.Run([&](CWnd& w) {
        HWND list = Ui::Item(w, kObjectiveList);
        HWND description = Ui::Item(w, kObjectiveDescriptionEdit);
        r.ui.SelectItem(list, 1);
        r.ui.Type(description, "Alpha");
        // A duplicate is left alone while it is being typed, as it may be on the way to a longer
        // name. It gets its number only when the focus leaves the box.
        EXPECT_EQ(Ui::Text(description), "Alpha");
        r.ui.Focus(list);
        EXPECT_EQ(Ui::Text(description), "Alpha_2");
        EXPECT_NE(Ui::Note(description).find("named \"Alpha_2\""), std::string::npos);
        EXPECT_EQ(Ui::Items(list), (std::vector<std::string>{"Alpha", "Alpha_2"}));
        r.ui.SelectItem(list, 0);
        r.ui.Type(description, "  Gamma");
        // Leading blanks go at once, without a change of focus, and the grid row follows the new
        // name too.
        EXPECT_EQ(Ui::Text(description), "Gamma");
        EXPECT_EQ(GridRows(w), (std::vector<std::string>{"Gamma=1"}));
        // The renamed row has kept its place, so row 1 is still "Alpha_2" although "Gamma" would
        // sort after it. The entry left after OK confirms which one was deleted.
        r.ui.SelectItem(list, 1);
        r.Press(w, kDeleteObjective);
        // The remaining row is not selected in place of the deleted one, so the boxes must be
        // emptied and disabled.
        EXPECT_EQ(Ui::Selection(list), -1);
        EXPECT_FALSE(Ui::Enabled(description));
        EXPECT_FALSE(Ui::Enabled(Ui::Item(w, kVictoryCheck)));
        EXPECT_EQ(Ui::Text(description), "");
        r.ui.Ok(w);
    });
    ASSERT_EQ(r.dialog.m_entries.size(), 1u);
    EXPECT_EQ(r.dialog.m_entries[0]->DescriptionText, "Gamma");
}

TEST(ObjectivesDlg, AScriptChosenElsewhereKeepsItsNameAndExtension)
{
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("objectives-script-" + std::to_string(::getpid()));
    fs::create_directories(folder / "elsewhere");
    // The unnamed stream closes at the end of the statement, so the script is on disk before the
    // dialog is asked to take it.
    std::ofstream(folder / "elsewhere" / "win.lua") << "-- script\n";
    ObjectivesRun r;
    r.dialog.m_entries.push_back(MakeObjectiveEntry("Alpha", 1));
    r.dialog.m_scenarioFolder = folder.string() + "/";
    r.Run([&](CWnd& w) {
        r.ui.AnswerFileDialog((folder / "elsewhere" / "win.lua").string());
        r.Press(w, kScriptButton);
        // The full path was answered, but the box holds only the file name with its extension.
        EXPECT_EQ(Ui::Text(Ui::Item(w, kScriptEdit)), "win.lua");
        r.ui.AnswerFileDialog("");
        // A second press of the button must not lose the first choice: the entry still names
        // win.lua after OK.
        r.Press(w, kScriptButton);
        // Line ends count as trailing blanks as well: "Lost.", two spaces and a line break are
        // saved as "Lost.".
        r.ui.Type(Ui::Item(w, kFailureEdit), "Lost.  \r\n");
        r.ui.Ok(w);
    });
    EXPECT_EQ(r.dialog.m_entries[0]->ScriptFilename, "win.lua");
    EXPECT_EQ(r.dialog.m_entries[0]->FailureText, "Lost.");
    EXPECT_TRUE(r.dialog.m_bModified);
    fs::remove_all(folder);
}

}  // namespace
