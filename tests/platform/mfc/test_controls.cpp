// The controls' pinned behaviour as a user and as code make changes.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestDialogs.h"
#include "platform/mfc/MfcDriver.h"
#include "platform/mfc/MfcUser.h"

using namespace testdlg;
using mfc::ScopedUi;

namespace {

// A dialog that writes down every notification it gets, with what the
// control held at that moment.
class Recorder : public CDialog {
public:
    Recorder() : CDialog(kControls) {}
    DECLARE_MESSAGE_MAP()
    std::vector<std::string> events;
    CButton m_check;
    CSliderCtrl m_slider;

    // Codes are filtered by number alone, whichever control sent them, so focus, EN_UPDATE and
    // CBN_SELENDOK traffic stays out of the exact lists the tests compare. The values overlap
    // between control kinds: LBN_SETFOCUS and CBN_KILLFOCUS are both 4. What remains includes
    // BN_CLICKED (0), LBN_SELCHANGE and CBN_SELCHANGE (1) and EN_CHANGE (768).
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        if (code != EN_SETFOCUS && code != EN_KILLFOCUS && code != EN_UPDATE && code != CBN_SELENDOK &&
            code != LBN_SETFOCUS && code != LBN_KILLFOCUS && code != CBN_SETFOCUS && code != CBN_KILLFOCUS) {
            std::string extra;
            // Read while the notification is being handled, so the entry shows whether the box had
            // toggled before its parent was told.
            if (id == kCheck)
                extra = " check=" + std::to_string(IsDlgButtonChecked(kCheck));
            events.push_back("cmd " + std::to_string(id) + " " + std::to_string(code) + extra);
        }
        return CDialog::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        auto* h = reinterpret_cast<NMHDR*>(lParam);
        // Notify codes are unsigned wraps of negative numbers; the cast writes NM_CLICK as -2
        // instead of a huge value.
        events.push_back("notify " + std::to_string(h->idFrom) + " " + std::to_string(int(h->code)));
        // The state must be asked for now, inside the notification, since the tick may change once
        // this returns. Bits 12 and up of the state hold the state image index, where 2 is a
        // ticked box and 1 an unticked one. The result is appended to the entry pushed just above.
        if (h->code == NM_CLICK && h->idFrom == UINT_PTR(kTree) && watchedItem) {
            CTreeCtrl* tree = static_cast<CTreeCtrl*>(GetDlgItem(kTree));
            TVITEMA item{};
            item.mask = TVIF_STATE;
            item.hItem = watchedItem;
            tree->SendMessage(TVM_GETITEMA, 0, LPARAM(&item));
            events.back() += ((item.state >> 12) == 2 ? " ticked" : " unticked");
        }
        if (h->code == TVN_SELCHANGINGA && refuseTree)
            *result = 1;
        // Returning TRUE marks the message as handled, so the value in result goes back to the
        // control: nonzero for TVN_SELCHANGINGA refuses the new selection, and 0 for NM_CLICK lets
        // the tree go on with its own click handling. Other codes go to CDialog and from there to
        // the message map, which TipHost relies on.
        if (h->code == TVN_SELCHANGINGA || h->code == NM_CLICK) {
            *result = h->code == TVN_SELCHANGINGA ? refuseTree : 0;
            return TRUE;
        }
        return CDialog::OnNotify(wParam, lParam, result);
    }
    void OnHScroll(UINT code, UINT, CScrollBar*) { events.push_back("hscroll " + std::to_string(code)); }
    // Unlike OnHScroll this keeps the position too, because the up-down test compares it.
    void OnVScroll(UINT code, UINT pos, CScrollBar*)
    {
        events.push_back("vscroll " + std::to_string(code) + " " + std::to_string(pos));
    }
    BOOL OnInitDialog() override
    {
        // The base call comes first: it runs DoDataExchange, so m_check and m_slider are attached
        // by the time init uses them.
        CDialog::OnInitDialog();
        if (init)
            init(*this);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, kCheck, m_check);
        DDX_Control(dx, kSlider, m_slider);
    }
    std::function<void(Recorder&)> init;
    // While true, each TVN_SELCHANGINGA is answered with 1 and the tree keeps its old selection.
    bool refuseTree = false;
    // The item whose tick is added to tree click entries; null leaves those entries without a
    // suffix.
    HTREEITEM watchedItem = nullptr;
};

BEGIN_MESSAGE_MAP(Recorder, CDialog)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

// Runs the dialog with the test's body as the user's part.
void RunDialog(ScopedUi& ui, Recorder& dlg, std::function<void(Recorder&)> body)
{
    testdlg::Register();
    // The handler has to be in place before DoModal, which does not return until the dialog ends.
    // An ASSERT that fails in body returns from body alone, so the Cancel after it still runs and
    // closes the dialog.
    ui.OnModal(kControls, [&](CWnd&) {
        body(dlg);
        ui.Cancel(dlg);
    });
    dlg.DoModal();
}

HWND Ctl(CWnd& dlg, int id) { return ScopedUi::Item(dlg, id); }

}  // namespace

TEST(MfcControls, SingleLineEditTellsOfCodeChangesAndMultiLineDoesNot)
{
    ScopedUi ui;
    Recorder dlg;
    RunDialog(ui, dlg, [&](Recorder& d) {
        d.SetDlgItemText(kEdit, "one");
        d.SetDlgItemText(kMultiEdit, "two");
        // 768 is EN_CHANGE. Both texts were set by code, yet the single-line edit (100) alone
        // reported it.
        EXPECT_EQ(d.events, (std::vector<std::string>{"cmd 100 768"}));
        d.events.clear();
        ui.Type(Ctl(d, kMultiEdit), "typed");
        ui.Type(Ctl(d, kMultiEdit), "typed");  // the same text: no change
        EXPECT_EQ(d.events, (std::vector<std::string>{"cmd 101 768"}));
    });
}

TEST(MfcControls, ReadOnlyEditRefusesTypingUntilCodeLiftsIt)
{
    ScopedUi ui;
    Recorder dlg;
    RunDialog(ui, dlg, [&](Recorder& d) {
        // The driver reports a refused action as a test failure. The macro expects exactly one
        // such failure, with this text in it, and keeps it from failing the test.
        EXPECT_NONFATAL_FAILURE(ui.Type(Ctl(d, kReadOnlyEdit), "x"), "read-only");
        d.SendDlgItemMessage(kReadOnlyEdit, EM_SETREADONLY, FALSE);
        ui.Type(Ctl(d, kReadOnlyEdit), "free");
        EXPECT_EQ(ScopedUi::Text(Ctl(d, kReadOnlyEdit)), "free");
    });
}

TEST(MfcControls, AutoCheckBoxTogglesBeforeItsClickAndSetCheckIsSilent)
{
    ScopedUi ui;
    Recorder dlg;
    RunDialog(ui, dlg, [&](Recorder& d) {
        d.m_check.SetCheck(BST_CHECKED);
        EXPECT_TRUE(d.events.empty());
        ui.Click(Ctl(d, kCheck));
        // The box was set to checked, so one click unticks it; check=0 shows the toggle came
        // before the notification. This is compared before the radio clicks below, which would add
        // entries of their own.
        EXPECT_EQ(d.events, (std::vector<std::string>{"cmd 103 0 check=0"}));
        ui.Click(Ctl(d, kRadio2));
        EXPECT_EQ(ScopedUi::Check(Ctl(d, kRadio2)), BST_CHECKED);
        // Choosing the first radio button must clear the second, as the two share a group.
        ui.Click(Ctl(d, kRadio1));
        EXPECT_EQ(ScopedUi::Check(Ctl(d, kRadio1)), BST_CHECKED);
        EXPECT_EQ(ScopedUi::Check(Ctl(d, kRadio2)), BST_UNCHECKED);
    });
}

TEST(MfcControls, DisabledControlsRefuseTheUser)
{
    ScopedUi ui;
    Recorder dlg;
    RunDialog(ui, dlg, [&](Recorder& d) {
        d.GetDlgItem(kPush)->EnableWindow(FALSE);
        EXPECT_NONFATAL_FAILURE(ui.Click(Ctl(d, kPush)), "disabled");
        // A refused click must not reach the parent either.
        EXPECT_TRUE(d.events.empty());
    });
}

TEST(MfcControls, TrackbarDragAndKeyMoveEachReleaseOnce)
{
    ScopedUi ui;
    Recorder dlg;
    RunDialog(ui, dlg, [&](Recorder& d) {
        d.m_slider.SetRange(0, 10);
        d.m_slider.SetPos(2);
        ui.DragSlider(Ctl(d, kSlider), 7);
        EXPECT_EQ(d.m_slider.GetPos(), 7);
        std::string release = "notify " + std::to_string(kSlider) + " " + std::to_string(int(NM_RELEASEDCAPTURE));
        // A drag sends thumb track (5), thumb position (4) and end track (8), and then the release
        // notification. The key press below replaces the first two with one line step (1) but ends
        // the same way.
        EXPECT_EQ(d.events, (std::vector<std::string>{"hscroll 5", "hscroll 4", "hscroll 8", release}));
        d.events.clear();
        ui.KeySlider(Ctl(d, kSlider), VK_RIGHT);
        EXPECT_EQ(d.m_slider.GetPos(), 8);
        EXPECT_EQ(d.events, (std::vector<std::string>{"hscroll 1", "hscroll 8", release}));
        // Positions outside the range are clamped, so 40 in a range of 0 to 10 reads back as 10.
        d.m_slider.SetPos(40);
        EXPECT_EQ(d.m_slider.GetPos(), 10);
    });
}

TEST(MfcControls, UpDownRewritesItsBuddyWhichTellsItsParent)
{
    ScopedUi ui;
    Recorder dlg;
    RunDialog(ui, dlg, [&](Recorder& d) {
        d.SendDlgItemMessage(kSpin, UDM_SETRANGE32, 0, 5);
        d.SendDlgItemMessage(kSpin, UDM_SETPOS, 0, 3);
        EXPECT_EQ(ScopedUi::Text(Ctl(d, kBuddy)), "3");
        EXPECT_EQ(d.events, (std::vector<std::string>{"cmd 110 768"}));
        d.events.clear();
        // Four steps up from 3 would be 7, but the range stops at 5.
        ui.Spin(Ctl(d, kSpin), 4);
        EXPECT_EQ(ScopedUi::Text(Ctl(d, kBuddy)), "5");
        // The size is asserted before indexing, so a short list ends the body instead of being
        // read past its end. Entry 1 is the buddy's EN_CHANGE and entry 2 the scroll message with
        // the new position, so the text is already rewritten when the parent hears vscroll 4
        // (thumb position). Entries 0 and 3 are pinned by the count alone.
        ASSERT_EQ(d.events.size(), 4u);
        EXPECT_EQ(d.events[1], "cmd 110 768");
        EXPECT_EQ(d.events[2], "vscroll 4 5");
    });
}

TEST(MfcControls, ListBoxFindsAndSelectsByCaseInsensitivePrefixFromTheNextItem)
{
    ScopedUi ui;
    Recorder dlg;
    RunDialog(ui, dlg, [&](Recorder& d) {
        CListBox list;
        // The wrapper attaches to the list the dialog already owns. It must be detached before the
        // body ends, since the window outlives this local object.
        list.SubclassDlgItem(kList, &d);
        for (const char* s : {"Apple", "banana", "apricot", "Band"})
            list.AddString(s);
        // The search begins at the item after start and wraps round to the top. With Apple 0,
        // banana 1, apricot 2 and Band 3, start 2 with "ap" tries 3, then wraps and finds 0; start
        // 3 with "ban" wraps past 0 and finds 1. A start of -1 begins at the top, and so does 99,
        // which is beyond the last item.
        struct Case {
            int start;
            const char* text;
            int found;
        } cases[] = {{-1, "ap", 0}, {0, "AP", 2}, {2, "ap", 0}, {1, "BAN", 3}, {3, "ban", 1}, {-1, "x", -1}, {99, "a", 0}};
        for (const Case& c : cases)
            EXPECT_EQ(list.SelectString(c.start, c.text), c.found) << c.start << " " << c.text;
        EXPECT_EQ(list.FindStringExact(-1, "BAND"), 3);
        // The exact search ignores case but needs the whole string, so a prefix that SelectString
        // would accept fails here.
        EXPECT_EQ(list.FindStringExact(-1, "Ban"), LB_ERR);
        EXPECT_TRUE(d.events.empty());  // selections in code send nothing
        ui.SelectItem(Ctl(d, kList), 1);
        EXPECT_EQ(d.events, (std::vector<std::string>{"cmd 105 1"}));
        EXPECT_EQ(list.GetCurSel(), 1);
        // Bad indexes answer LB_ERR everywhere.
        std::string text;
        EXPECT_EQ(list.GetText(7, text), LB_ERR);
        EXPECT_EQ(list.GetTextLen(-3), LB_ERR);
        // With four items the last index is 3, so 4 is the nearest bad one for deleting. Inserting
        // could still take 4, as the end of the list, which is why 9 is used for that below.
        EXPECT_EQ(list.DeleteString(4), LB_ERR);
        EXPECT_EQ(list.SetItemData(-1, 5), LB_ERR);
        EXPECT_EQ(LRESULT(list.GetItemData(9)), LB_ERR);
        EXPECT_EQ(list.InsertString(9, "x"), LB_ERR);
        EXPECT_NONFATAL_FAILURE(ui.SelectItem(Ctl(d, kList), 4), "no item 4");
        list.UnsubclassWindow();
    });
}

TEST(MfcControls, SortedListsAndComboSelection)
{
    ScopedUi ui;
    Recorder dlg;
    RunDialog(ui, dlg, [&](Recorder& d) {
        CListBox sorted;
        sorted.SubclassDlgItem(kSortedList, &d);
        for (const char* s : {"pear", "Apple", "fig"})
            sorted.AddString(s);
        EXPECT_EQ(ScopedUi::Items(Ctl(d, kSortedList)), (std::vector<std::string>{"Apple", "fig", "pear"}));
        CComboBox combo;
        combo.SubclassDlgItem(kCombo, &d);
        combo.AddString("Low");
        combo.AddString("High");
        EXPECT_EQ(combo.FindStringExact(-1, "high"), 1);
        // A failed SetCurSel answers CB_ERR, and like the successful SelectString after it sends
        // the parent nothing.
        EXPECT_EQ(combo.SetCurSel(5), CB_ERR);
        EXPECT_EQ(combo.SelectString(-1, "h"), 1);
        EXPECT_TRUE(d.events.empty());
        ui.SelectItem(Ctl(d, kCombo), 0);
        // The 1 is CBN_SELCHANGE. Recorder drops CBN_SELENDOK, so it would not show up here if the
        // combo sent it.
        EXPECT_EQ(d.events, (std::vector<std::string>{"cmd 107 1"}));
        EXPECT_EQ(ScopedUi::Text(Ctl(d, kCombo)), "Low");
        sorted.UnsubclassWindow();
        combo.UnsubclassWindow();
    });
}

namespace {
// A subclass whose handlers run after the list's own work.
class WatchingList : public CListBox {
public:
    DECLARE_MESSAGE_MAP()
    std::vector<LRESULT> seen;
    LRESULT OnAdd(WPARAM, LPARAM)
    {
        // Default passes the current message on to the list itself, so the stored value is the
        // list's own answer and the change has already been made when the handler continues.
        seen.push_back(Default());
        return seen.back();
    }
    LRESULT OnDelete(WPARAM, LPARAM)
    {
        seen.push_back(Default());
        return seen.back();
    }
};
BEGIN_MESSAGE_MAP(WatchingList, CListBox)
    ON_MESSAGE(LB_ADDSTRING, &WatchingList::OnAdd)
    ON_MESSAGE(LB_DELETESTRING, &WatchingList::OnDelete)
END_MESSAGE_MAP()
}  // namespace

TEST(MfcControls, ListSubclassHandlersSeeTheDefaultsResult)
{
    ScopedUi ui;
    Recorder dlg;
    RunDialog(ui, dlg, [&](Recorder& d) {
        WatchingList list;
        ASSERT_TRUE(list.SubclassDlgItem(kSortedList, &d));
        list.AddString("b");
        list.AddString("a");
        list.DeleteString(5);
        // "b" goes in at 0, then "a" sorts ahead of it and also gets 0. Deleting index 5 fails,
        // but the handler still runs and sees LB_ERR, and both items remain.
        EXPECT_EQ(list.seen, (std::vector<LRESULT>{0, 0, LB_ERR}));
        EXPECT_EQ(list.GetCount(), 2);
        list.UnsubclassWindow();
    });
}

TEST(MfcControls, DatePickerTellsOnlyOfUserChanges)
{
    ScopedUi ui;
    Recorder dlg;
    RunDialog(ui, dlg, [&](Recorder& d) {
        CDateTimeCtrl date;
        date.SubclassDlgItem(kDate, &d);
        SYSTEMTIME st{};
        st.wYear = 2001, st.wMonth = 2, st.wDay = 3;
        EXPECT_TRUE(date.SetTime(&st));
        EXPECT_TRUE(d.events.empty());
        ui.SetDate(Ctl(d, kDate), 2002, 4, 5);
        // The same date again is no change, so the two calls leave a single event.
        ui.SetDate(Ctl(d, kDate), 2002, 4, 5);
        EXPECT_EQ(d.events.size(), 1u);
        SYSTEMTIME got{};
        EXPECT_EQ(date.GetTime(&got), GDT_VALID);
        EXPECT_EQ(got.wMonth, 4);
        EXPECT_EQ(date.GetTime(nullptr), GDT_ERROR);
        date.UnsubclassWindow();
    });
}

TEST(MfcControls, TreeClickComesBeforeTheCheckAndARefusedSelectionKeepsTheOld)
{
    ScopedUi ui;
    Recorder dlg;
    RunDialog(ui, dlg, [&](Recorder& d) {
        CTreeCtrl tree;
        tree.SubclassDlgItem(kTree, &d);
        // "b" is inserted before "a" so that TVI_SORT has something to do: "a" must come out as
        // the root item with "b" as its next sibling.
        HTREEITEM b = tree.InsertItem("b", TVI_ROOT, TVI_SORT);
        HTREEITEM a = tree.InsertItem("a", TVI_ROOT, TVI_SORT);
        HTREEITEM child = tree.InsertItem("c", b);
        EXPECT_EQ(tree.GetRootItem(), a);
        EXPECT_EQ(tree.GetNextSiblingItem(a), b);
        EXPECT_EQ(tree.GetParentItem(child), b);
        // 999 is a made-up handle that names no item; the answer must be plain false.
        EXPECT_FALSE(tree.GetCheck(reinterpret_cast<HTREEITEM>(uintptr_t(999))));
        d.watchedItem = a;
        ui.ClickTreeItem(Ctl(d, kTree), a, true);
        EXPECT_TRUE(tree.GetCheck(a));
        // The parent hears of the click while the box is still unticked.
        std::string click = "notify " + std::to_string(kTree) + " " + std::to_string(int(NM_CLICK)) + " unticked";
        // One entry in all: ticking the box brings no TVN_SELCHANGINGA, so the selection is not
        // touched.
        EXPECT_EQ(d.events, (std::vector<std::string>{click}));
        // Cleared so that the later clicks are logged without a tick suffix.
        d.watchedItem = nullptr;
        ui.ClickTreeItem(Ctl(d, kTree), b);
        EXPECT_EQ(tree.GetSelectedItem(), b);
        d.refuseTree = true;
        // The click is delivered, but Recorder answers the selection change with 1, so "b" stays
        // selected.
        ui.ClickTreeItem(Ctl(d, kTree), a);
        EXPECT_EQ(tree.GetSelectedItem(), b);
        // An item the person opens or closes by its button reads back so.
        auto open = [&] {
            TVITEMA item{};
            item.mask = TVIF_STATE | TVIF_HANDLE;
            item.hItem = b;
            item.stateMask = TVIS_EXPANDED;
            tree.SendMessage(TVM_GETITEMA, 0, LPARAM(&item));
            return (item.state & TVIS_EXPANDED) != 0;
        };
        ui.ExpandTreeItem(Ctl(d, kTree), b, true);
        EXPECT_TRUE(open());
        ui.ExpandTreeItem(Ctl(d, kTree), b, false);
        EXPECT_FALSE(open());
        // This calls the driver's free function directly. It hands back its complaint as a string,
        // empty on success, so there is no test failure to catch as with the ScopedUi calls.
        EXPECT_NE(mfc::user::ExpandTreeItem(Ctl(d, kTree), reinterpret_cast<HTREEITEM>(uintptr_t(999)), true), "");
        tree.UnsubclassWindow();
    });
}

TEST(MfcControls, ListViewClickOnEmptySpaceLeavesNoMark)
{
    ScopedUi ui;
    Recorder dlg;
    RunDialog(ui, dlg, [&](Recorder& d) {
        CListCtrl list;
        list.SubclassDlgItem(kListView, &d);
        list.InsertItem(0, "one");
        list.InsertItem(1, "two");
        ui.ClickListView(Ctl(d, kListView), 1);
        EXPECT_EQ(list.GetSelectionMark(), 1);
        EXPECT_EQ(list.GetSelectedCount(), 1u);
        // Index -1 stands for the empty space; such a click must clear the selection mark as well
        // as the selection.
        ui.ClickListView(Ctl(d, kListView), -1);
        EXPECT_EQ(list.GetSelectionMark(), -1);
        EXPECT_EQ(list.GetSelectedCount(), 0u);
        list.UnsubclassWindow();
    });
}

namespace {
class TipHost : public Recorder {
public:
    DECLARE_MESSAGE_MAP()
    std::string answer;
    // Reached through Recorder::OnNotify, which logs the request and lets CDialog route it to the
    // map. TRUE ends the routing there.
    BOOL OnNeedText(UINT, NMHDR* header, LRESULT*)
    {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
        // A long answer is cut to the record's buffer.
        snprintf(info->szText, sizeof info->szText, "%s", answer.c_str());
        return TRUE;
    }
};
BEGIN_MESSAGE_MAP(TipHost, Recorder)
    ON_NOTIFY_EX_ANY(TTN_NEEDTEXTA, &TipHost::OnNeedText)
END_MESSAGE_MAP()
}  // namespace

TEST(MfcControls, TooltipAsksItsOwnerForTextWithinEightyCharacters)
{
    ScopedUi ui;
    TipHost dlg;
    testdlg::Register();
    ui.OnModal(kControls, [&](CWnd&) {
        CToolTipCtrl tip;
        ASSERT_TRUE(tip.Create(&dlg));
        // Added without a text, this tool makes the tooltip ask its owner; the push button's fixed
        // text is shown without asking.
        EXPECT_TRUE(tip.AddTool(dlg.GetDlgItem(kSlider)));
        EXPECT_TRUE(tip.AddTool(dlg.GetDlgItem(kPush), "Fixed"));
        tip.SetDelayTime(TTDT_INITIAL, 50);
        EXPECT_EQ(tip.GetDelayTime(TTDT_INITIAL), 50);
        dlg.answer = "7";
        EXPECT_EQ(ui.Hover(Ctl(dlg, kSlider)), "7");
        // The record's buffer holds 80 characters with the closing null, so 200 are cut to 79. The
        // changed answer also shows that the text is asked for again on a later hover.
        dlg.answer = std::string(200, 'x');
        EXPECT_EQ(ui.Hover(Ctl(dlg, kSlider)).size(), 79u);
        EXPECT_EQ(ui.Hover(Ctl(dlg, kPush)), "Fixed");
        TOOLINFOA odd{};
        // 12 matches no known size of the record, so the tool must be refused.
        odd.cbSize = 12;
        EXPECT_FALSE(tip.SendMessage(TTM_ADDTOOLA, 0, LPARAM(&odd)));
        TOOLINFOA small{};
        // The oldest layout ends at lpszText, without the later fields, and must still be
        // accepted.
        small.cbSize = TTTOOLINFOA_V1_SIZE;
        // With this flag uId is read as the window handle of the tool, not as a number chosen by
        // the caller.
        small.uFlags = TTF_IDISHWND;
        small.hwnd = dlg.m_hWnd;
        small.uId = UINT_PTR(Ctl(dlg, kEdit));
        small.lpszText = const_cast<char*>("Edit");
        EXPECT_TRUE(tip.SendMessage(TTM_ADDTOOLA, 0, LPARAM(&small)));
        EXPECT_EQ(ui.Hover(Ctl(dlg, kEdit)), "Edit");
        ui.Cancel(dlg);
    });
    dlg.DoModal();
}

TEST(MfcControls, ListBoxListsAFoldersFilesAndKeepsItsExtent)
{
    ScopedUi ui;
    Recorder dlg;
    RunDialog(ui, dlg, [&](Recorder& d) {
        std::string folder = testing::TempDir() + "mfc_dir_test";
        // Does not fail if the folder is already there, for instance after a run that stopped
        // early.
        std::filesystem::create_directories(folder);
        for (const char* name : {"b.lua", "a.lua", "c.txt"})
            std::ofstream(folder + "/" + name) << "x";
        CListBox list;
        list.SubclassDlgItem(kSortedList, &d);
        // Dir answers with an index, not a count: two matching files give 1. The upper-case
        // pattern matches the lower-case names, and c.txt is left out.
        EXPECT_EQ(list.Dir(DDL_READWRITE, (folder + "\\*.LUA").c_str()), 1);
        EXPECT_EQ(ScopedUi::Items(Ctl(d, kSortedList)), (std::vector<std::string>{"a.lua", "b.lua"}));
        // A folder that does not exist gives LB_ERR, not an empty success.
        EXPECT_EQ(list.Dir(DDL_READWRITE, (folder + "/missing/*.lua").c_str()), LB_ERR);
        list.SetHorizontalExtent(250);
        EXPECT_EQ(list.GetHorizontalExtent(), 250);
        std::filesystem::remove_all(folder);
        list.UnsubclassWindow();
    });
}
