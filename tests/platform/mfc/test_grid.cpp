// The grid: shape, cells, sorting, and the owner's say over clicks, key
// moves and edits.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "platform/mfc/MfcDriver.h"
#include "platform/mfc/MfcGrid.h"

using mfc::ScopedUi;

namespace {
// The grid's parent, which logs each notification and answers it. A test sets beginAnswer or
// endAnswer below zero to refuse the start or the end of an edit, then reads what was heard.
class Owner : public CWnd {
public:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override
    {
        auto* nm = reinterpret_cast<NM_GRIDVIEW*>(lParam);
        // The cell's text is copied at the moment of the call, so the log shows what the grid held
        // while it was waiting for the answer.
        heard.push_back({int(nm->hdr.code), nm->iRow, nm->iColumn, grid.GetItemText(nm->iRow, nm->iColumn)});
        *result = nm->hdr.code == GVN_BEGINLABELEDIT ? beginAnswer : nm->hdr.code == GVN_ENDLABELEDIT ? endAnswer : 0;
        // TRUE says the message was handled; the grid reads the actual answer from *result.
        return TRUE;
    }
    struct Heard {
        int code, row, col;
        std::string text;
    };
    std::vector<Heard> heard;
    LRESULT beginAnswer = 0, endAnswer = 0;
    CGridCtrl grid;
    // Gives the grid its shape after it has a window and a parent to notify. The fixed rows are
    // counted within the rows, so Make(3, 2, 1) leaves two ordinary rows.
    void Make(int rows, int cols, int fixedRows)
    {
        Create("", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
        grid.Create(CRect(0, 0, 300, 200), this, 1077);
        grid.SetColumnCount(cols);
        grid.SetRowCount(rows);
        grid.SetFixedRowCount(fixedRows);
    }
};
}  // namespace

TEST(MfcGrid, ShapeAndCellsAreChecked)
{
    ScopedUi ui;
    Owner o;
    o.Make(3, 2, 1);
    EXPECT_TRUE(o.grid.SetItemText(2, 1, "x"));
    // Three rows are numbered 0 to 2, so 3 is the first one outside.
    EXPECT_FALSE(o.grid.SetItemText(3, 0, "x"));
    EXPECT_FALSE(o.grid.SetItemText(0, -1, "x"));
    // Reading outside the grid gives empty text or a null cell, while writing there returns FALSE.
    EXPECT_EQ(o.grid.GetItemText(9, 9), "");
    EXPECT_EQ(o.grid.GetCell(-1, 0), nullptr);
    // A position past the end is refused with -1. Without a position the row is appended and its
    // index returned, with the text in column 0.
    EXPECT_EQ(o.grid.InsertRow("new", 7), -1);
    EXPECT_EQ(o.grid.InsertRow("new"), 3);
    EXPECT_EQ(o.grid.GetItemText(3, 0), "new");
    // The insertion made four rows, so the last valid index is 3.
    EXPECT_FALSE(o.grid.DeleteRow(4));
    o.grid.DeleteNonFixedRows();
    EXPECT_EQ(o.grid.GetRowCount(), 1);
    EXPECT_EQ(o.grid.GetItemBkColour(0, 0), CLR_DEFAULT);
    EXPECT_FALSE(o.grid.SetItemImage(0, 0, -2));
    o.grid.SetItemText(0, 1, "Widest text");
    o.grid.AutoSize();
    // The text has 11 characters of 7, and the column adds a margin of 6, giving 83.
    EXPECT_EQ(o.grid.GetColumnWidth(1), 11 * 7 + 6);
    EXPECT_STREQ(o.grid.GetItemFont(0, 0)->lfFaceName, "MS Shell Dlg");
}

TEST(MfcGrid, AnEditAnsweredBelowZeroRestoresTheOldTextAndAnUnchangedOneSendsNothing)
{
    ScopedUi ui;
    Owner o;
    o.Make(3, 2, 1);
    o.grid.SetItemText(1, 1, "old");
    // Only the end of the edit is refused here; the start is still allowed, so two notifications
    // arrive.
    o.endAnswer = -1;
    ui.EditCell(o.grid.m_hWnd, 1, 1, "new");
    EXPECT_EQ(o.grid.GetItemText(1, 1), "old");
    ASSERT_EQ(o.heard.size(), 2u);
    EXPECT_EQ(o.heard[0].code, -105);
    EXPECT_EQ(o.heard[1].code, -106);
    EXPECT_EQ(o.heard[1].text, "new");  // the owner sees the new text before answering
    // Cleared so that the next count covers the next edit alone.
    o.heard.clear();
    ui.EditCell(o.grid.m_hWnd, 1, 1, "old");
    // Typing the same text sends the begin notification but no end.
    EXPECT_EQ(o.heard.size(), 1u);
    o.heard.clear();
    o.beginAnswer = -1;
    o.endAnswer = 0;
    // Refused at the start, so the cell stays empty although endAnswer would now accept.
    ui.EditCell(o.grid.m_hWnd, 2, 1, "refused");
    EXPECT_EQ(o.grid.GetItemText(2, 1), "");
    // Row 0 is fixed. The driver reports this as a test failure, which the macro catches and
    // expects.
    EXPECT_NONFATAL_FAILURE(ui.EditCell(o.grid.m_hWnd, 0, 1, "head"), "cannot be edited");
}

TEST(MfcGrid, ListCellsTakeOnlyTheirOptionsAndCheckCellsToggle)
{
    ScopedUi ui;
    Owner o;
    o.Make(2, 2, 0);
    ASSERT_TRUE(o.grid.SetCellType(0, 0, RUNTIME_CLASS(CGridCellCombo)));
    // The cast is valid only because SetCellType has just replaced the cell with one of this
    // class.
    static_cast<CGridCellCombo*>(o.grid.GetCell(0, 0))->SetOptions({"-2", "0", "2"});
    // The driver refuses a text that is missing from the options, as a person could not pick it
    // from the list.
    EXPECT_NONFATAL_FAILURE(ui.EditCell(o.grid.m_hWnd, 0, 0, "5"), "not in the cell's list");
    ui.EditCell(o.grid.m_hWnd, 0, 0, "2");
    EXPECT_EQ(o.grid.GetItemText(0, 0), "2");
    ASSERT_TRUE(o.grid.SetCellType(1, 1, RUNTIME_CLASS(CGridCellCheck)));
    o.heard.clear();
    ui.ClickCell(o.grid.m_hWnd, 1, 1);
    EXPECT_TRUE(static_cast<CGridCellCheck*>(o.grid.GetCell(1, 1))->GetCheck());
    // The selection change comes first, as for a plain cell, and the second notification goes with
    // the toggled box.
    ASSERT_EQ(o.heard.size(), 2u);
    EXPECT_EQ(o.heard[1].code, -102);
}

TEST(MfcGrid, ClicksReportFixedRowsAndSelectRowZeroWithoutThem)
{
    ScopedUi ui;
    Owner fixed;
    fixed.Make(3, 3, 1);
    fixed.grid.SetListMode(TRUE);
    // A click on a fixed row is reported to the owner but moves no focus.
    ui.ClickCell(fixed.grid.m_hWnd, 0, 2);
    ASSERT_EQ(fixed.heard.size(), 1u);
    EXPECT_EQ(fixed.heard[0].code, int(GVN_SELCHANGING));
    EXPECT_EQ(fixed.heard[0].row, 0);
    EXPECT_FALSE(fixed.grid.GetFocusCell().IsValid());
    ui.ClickCell(fixed.grid.m_hWnd, 2, 1);
    // In list mode the click on column 1 selects the row from its first column to its last.
    EXPECT_TRUE(fixed.grid.IsCellSelected(2, 0));
    EXPECT_TRUE(fixed.grid.IsCellSelected(2, 2));

    Owner plain;
    plain.Make(2, 2, 0);
    // Without fixed rows, row 0 is an ordinary row that takes focus and selection.
    ui.ClickCell(plain.grid.m_hWnd, 0, 0);
    EXPECT_EQ(plain.grid.GetFocusCell(), CCellID(0, 0));
    EXPECT_EQ(plain.grid.GetSelectedCellRange().GetMinRow(), 0);
}

// A key that moves the grid's cursor tells the owner what a click on the
// same cell tells, once, and selects as the click does; it toggles no check
// box, stays off the fixed cells, and a move onto the focused cell tells
// nothing.
TEST(MfcGrid, AKeyMoveTellsTheOwnerWhatAClickTells)
{
    struct Case {
        const char* name;
        bool listMode;
        int row, col;
        bool focusedFirst;   // the cell is the focused one already
        size_t clickHeard;   // notifications a click sends
        size_t keyHeard;     // notifications the key move sends
        bool keyRefused;     // the key move is refused with a reason
    };
    // A check-box click sends one notification for the selection and one for the toggle, while the
    // key move sends just the first. On fixed cells a click is still reported, but a key move is
    // refused and sends nothing.
    const Case cases[] = {
        {"a cell", false, 2, 1, false, 1, 1, false},
        {"a row in list mode", true, 1, 2, false, 1, 1, false},
        {"a check-box cell", false, 3, 2, false, 2, 1, false},
        {"the focused cell", false, 2, 2, true, 1, 0, false},
        {"a fixed row", false, 0, 1, false, 1, 0, true},
        {"a fixed column", false, 2, 0, false, 1, 0, true},
    };
    ScopedUi ui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two grids built alike, one for each kind of input, so neither input can change what the
        // other meets.
        Owner clicked, keyed;
        for (Owner* o : {&clicked, &keyed}) {
            o->Make(4, 3, 1);
            o->grid.SetFixedColumnCount(1);
            o->grid.SetListMode(c.listMode);
            o->grid.SetCellType(3, 2, RUNTIME_CLASS(CGridCellCheck));
            // The logs are not cleared after this, so the expected counts also require that
            // setting the focus from code sends nothing.
            if (c.focusedFirst)
                o->grid.SetFocusCell(c.row, c.col);
        }
        ui.ClickCell(clicked.grid.m_hWnd, c.row, c.col);
        // Returns the reason for a refusal, or an empty string when the move was made. A move onto
        // the focused cell is accepted, though it tells the owner nothing.
        const std::string why = mfc::user::KeyToCell(keyed.grid.m_hWnd, c.row, c.col);
        EXPECT_EQ(!why.empty(), c.keyRefused) << why;
        ASSERT_EQ(clicked.heard.size(), c.clickHeard);
        ASSERT_EQ(keyed.heard.size(), c.keyHeard);
        if (c.keyHeard == 1) {
            EXPECT_EQ(keyed.heard[0].code, int(GVN_SELCHANGING));
            EXPECT_EQ(keyed.heard[0].code, clicked.heard[0].code);
            EXPECT_EQ(keyed.heard[0].row, c.row);
            EXPECT_EQ(keyed.heard[0].col, c.col);
        }
        // With the focus set beforehand there was no new selection to compare, so just the focus
        // is checked.
        if (c.focusedFirst) {
            EXPECT_EQ(keyed.grid.GetFocusCell(), CCellID(c.row, c.col));
        } else if (!c.keyRefused) {
            EXPECT_EQ(keyed.grid.GetFocusCell(), clicked.grid.GetFocusCell());
            for (int col = 0; col < 3; ++col)
                EXPECT_EQ(keyed.grid.IsCellSelected(c.row, col), clicked.grid.IsCellSelected(c.row, col)) << col;
        } else {
            EXPECT_FALSE(keyed.grid.GetFocusCell().IsValid());
        }
        // Checked in every case: the key move onto cell (3, 2) must leave its box off.
        EXPECT_FALSE(static_cast<CGridCellCheck*>(keyed.grid.GetCell(3, 2))->GetCheck());
    }
}

namespace {
// Plain subtraction is enough for the small numbers used here; values far apart could overflow an
// int.
int ByData(LPARAM a, LPARAM b, LPARAM) { return int(a) - int(b); }
// Set through SetCompareFunction, this receives pointers to the cells, whereas ByData, passed
// straight to SortItems, receives the item data.
int ByLength(LPARAM a, LPARAM b, LPARAM)
{
    return int(strlen(reinterpret_cast<CGridCellBase*>(a)->GetText())) -
           int(strlen(reinterpret_cast<CGridCellBase*>(b)->GetText()));
}
}  // namespace

TEST(MfcGrid, SortingIsStableAndKeepsFixedRows)
{
    ScopedUi ui;
    Owner o;
    o.Make(5, 2, 1);
    const char* names[] = {"head", "bb", "a", "bb", "c"};
    const int data[] = {0, 3, 1, 2, 1};
    for (int r = 0; r < 5; ++r) {
        o.grid.SetItemText(r, 0, names[r]);
        o.grid.SetItemText(r, 1, std::to_string(r).c_str());
        o.grid.SetItemData(r, 0, data[r]);
    }
    // Column 1 holds each row's original number, so the joined string shows where the rows went.
    auto order = [&] {
        std::string s;
        for (int r = 0; r < 5; ++r)
            s += o.grid.GetItemText(r, 1);
        return s;
    };
    // The texts of rows 1 to 4 are bb, a, bb, c. Sorted they read a, bb, bb, c, and the equal rows
    // 1 and 3 keep their order.
    o.grid.SortTextItems(0, TRUE);
    EXPECT_EQ(order(), "02134");
    // Starts from 2, 1, 3, 4, whose data are 1, 3, 2, 1. The two ones stay in the order 2, 4, then
    // come 3 and 1.
    o.grid.SortItems(ByData, 0, TRUE, 0);
    EXPECT_EQ(order(), "02431");
    o.grid.SetCompareFunction(ByLength);
    // Descending by length from 2, 4, 3, 1: the two-letter rows 3 and 1 come first, then 2 and 4.
    // Ties keep their order in this direction too, so it is not a reversed ascending sort.
    o.grid.SortItems(0, FALSE);
    EXPECT_EQ(order(), "03124");
    EXPECT_FALSE(o.grid.SortItems(ByData, 5, TRUE, 0));
}

// A header clicked sorts by its column when header sorting is on: first
// ascending, then the other way; another header starts ascending again.
TEST(MfcGrid, AHeaderClickSortsByItsColumnWhenAskedTo)
{
    ScopedUi ui;
    Owner o;
    o.Make(4, 3, 1);
    o.grid.SetFixedColumnCount(1);
    const char* first[] = {"head", "b", "c", "a"};
    const char* second[] = {"head", "z", "x", "y"};
    for (int r = 0; r < 4; ++r) {
        o.grid.SetItemText(r, 0, std::to_string(r).c_str());
        o.grid.SetItemText(r, 1, first[r]);
        o.grid.SetItemText(r, 2, second[r]);
    }
    auto order = [&] {
        std::string s;
        for (int r = 0; r < 4; ++r)
            s += o.grid.GetItemText(r, 0);
        return s;
    };
    ui.ClickCell(o.grid.m_hWnd, 0, 1);
    EXPECT_EQ(order(), "0123") << "sorted without header sorting";
    o.grid.SetHeaderSort(TRUE);
    // Column 1 holds b, c, a, giving rows 3, 1, 2 and then the reverse. Column 2 holds z, x, y,
    // giving 2, 3, 1. The last click is on the fixed column's header, which leaves the rows alone;
    // sorting by it would give "0123".
    const struct {
        int col;
        const char* order;
    } clicks[] = {{1, "0312"}, {1, "0213"}, {2, "0231"}, {0, "0231"}};
    for (const auto& c : clicks) {
        ui.ClickCell(o.grid.m_hWnd, 0, c.col);
        EXPECT_EQ(order(), c.order) << "header " << c.col;
    }
}

// A cell's picture counts when a grid is sized to its contents: the row
// takes the picture's height and a pixel above and below, the column its
// width and a margin beside the text.
TEST(MfcGrid, AutoSizeShowsEveryCellsPictureWhole)
{
    ScopedUi ui;
    Owner o;
    o.Make(2, 1, 0);
    CImageList faces;
    ASSERT_TRUE(faces.Create(64, 64, ILC_COLOR24, 1, 1));
    CBitmap face;
    ASSERT_TRUE(face.CreateBitmap(64, 64, 1, 32, nullptr));
    ASSERT_EQ(faces.Add(&face, nullptr), 0);
    o.grid.SetImageList(&faces);
    o.grid.SetItemImage(0, 0, 0);
    o.grid.AutoSize();
    EXPECT_EQ(o.grid.GetRowHeight(0), 66);
    EXPECT_EQ(o.grid.GetRowHeight(1), 20);  // no picture: the plain height
    // The cell has no text, so the width is the picture's 64, 4 beside it, and the same margin of
    // 6 that a text column gets.
    EXPECT_EQ(o.grid.GetColumnWidth(0), 64 + 4 + 6);
}

// A person's edit in two steps, as the screen's editor opens and closes:
// the start asks the owner once and answers its refusal; the end stores
// the text without asking again.
TEST(MfcGrid, AnEditBegunAndEndedAsksTheOwnerOnce)
{
    ScopedUi ui;
    Owner o;
    o.Make(2, 2, 0);
    // Both steps return an empty string on success and the reason otherwise.
    EXPECT_EQ(mfc::user::BeginEditCell(o.grid.m_hWnd, 1, 1), "");
    EXPECT_EQ(mfc::user::EndEditCell(o.grid.m_hWnd, 1, 1, "typed"), "");
    EXPECT_EQ(o.grid.GetItemText(1, 1), "typed");
    ASSERT_EQ(o.heard.size(), 2u);
    EXPECT_EQ(o.heard[0].code, int(GVN_BEGINLABELEDIT));
    EXPECT_EQ(o.heard[1].code, int(GVN_ENDLABELEDIT));
    o.beginAnswer = -1;
    EXPECT_NE(mfc::user::BeginEditCell(o.grid.m_hWnd, 0, 0), "");
    o.grid.SetEditable(FALSE);
    // Emptied first, so that an empty log afterwards proves the grid refused by itself.
    // beginAnswer is still -1, so the returned reason alone could not show that.
    o.heard.clear();
    EXPECT_NE(mfc::user::BeginEditCell(o.grid.m_hWnd, 1, 1), "");
    EXPECT_TRUE(o.heard.empty()) << "a grid that takes no edit asks nobody";
}
