// Modal and modeless dialogs, property sheets, the loop's timers and posted
// messages, as the driver runs them.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "TestDialogs.h"
#include "platform/mfc/MfcDriver.h"
#include "platform/mfc/MfcSystem.h"
#include "platform/mfc/MfcUser.h"

using namespace testdlg;
using mfc::ScopedUi;

namespace {

// A dialog whose push button runs a second modal dialog from inside its own message handler, so
// two DoModal calls stack. Results stay in public fields, so a script can read them while the
// dialog is still running and the test can read them after its window is gone.
class Nested : public CDialog {
public:
    Nested() : CDialog(kNested) {}
    DECLARE_MESSAGE_MAP()
    void OnMore()
    {
        CDialog inner(kControls, this);
        // DoModal comes back only once the inner dialog has ended, so innerResult is set before
        // the click that led here returns.
        innerResult = int(inner.DoModal());
    }
    void OnOK() override
    {
        // Counted before the check, so a refused OK counts too. Only the base OnOK ends the
        // dialog; skipping it leaves the modal loop running.
        okCalls++;
        if (allowOk)
            CDialog::OnOK();
    }
    int innerResult = 0, okCalls = 0;
    bool allowOk = true;
};
BEGIN_MESSAGE_MAP(Nested, CDialog)
    ON_BN_CLICKED(kPush, &Nested::OnMore)
END_MESSAGE_MAP()

}  // namespace

TEST(MfcDialogs, NestedModalsRunTheirOwnScripts)
{
    testdlg::Register();
    ScopedUi ui;
    Nested outer;
    // The script runs inside outer.DoModal(). The inner script has to be in place before the
    // click, because the click does not return until the inner dialog has run to its end; that is
    // also why innerResult can be checked on the very next line.
    ui.OnModal(kNested, [&](CWnd& d) {
        ui.OnModal(kControls, [&](CWnd& inner) { ui.Ok(inner); });
        ui.Click(ScopedUi::Item(d, kPush));
        EXPECT_EQ(outer.innerResult, IDOK);
        ui.PressEnter(d);
    });
    EXPECT_EQ(outer.DoModal(), IDOK);
    // The window goes when DoModal ends, while the C++ object lives on and can still be asked.
    EXPECT_FALSE(outer.GetSafeHwnd());
}

TEST(MfcDialogs, AnOkThatDoesNotEndKeepsTheDialogOpen)
{
    testdlg::Register();
    ScopedUi ui;
    Nested dlg;
    dlg.allowOk = false;
    ui.OnModal(kNested, [&](CWnd& d) {
        // The first OK arrives with allowOk false: okCalls becomes 1 and the window stays. The
        // second arrives with it true: okCalls becomes 2 and DoModal returns IDOK.
        ui.Ok(d);
        EXPECT_TRUE(ScopedUi::Visible(d.GetSafeHwnd()));
        dlg.allowOk = true;
        ui.Ok(d);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.okCalls, 2);
}

TEST(MfcDialogs, UnscriptedDialogsAndBoxesFailTheTestWithTheirText)
{
    testdlg::Register();
    // The macro wants exactly one nonfatal failure containing the given text, so the EXPECT_EQ
    // inside must itself hold: the unscripted dialog is reported once and still ends with
    // IDCANCEL. ScopedUi lives inside the block so that whatever it reports up to its end is
    // caught there.
    EXPECT_NONFATAL_FAILURE(
        {
            ScopedUi ui;
            CDialog dlg(kNested);
            EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        },
        "unscripted modal dialog 9002 \"Nested\"");
    EXPECT_NONFATAL_FAILURE(
        {
            ScopedUi ui;
            AfxMessageBox("Disk full", MB_OK);
        },
        "Disk full");
    EXPECT_NONFATAL_FAILURE(
        {
            ScopedUi ui;
            CFileDialog open(TRUE);
            open.DoModal();
        },
        "unscripted file dialog");
}

TEST(MfcDialogs, ScriptedBoxesAndFileDialogsAnswerInOrder)
{
    ScopedUi ui;
    // Answers are queued before anything asks. The second argument is a part of the text the box
    // must show: "Save changes" is found in "Save changes to x?". The two file answers are used up
    // in turn, the first giving IDOK and the second IDCANCEL.
    ui.AnswerMessageBox(IDNO, "Save changes");
    ui.AnswerFileDialog("/tmp/a.scn");
    ui.AnswerFileDialog("");
    EXPECT_EQ(AfxMessageBox("Save changes to x?", MB_YESNO), IDNO);
    CFileDialog open(TRUE);
    EXPECT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.GetFileName(), "a.scn");
    EXPECT_EQ(open.GetFileExt(), "scn");
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    // The number at the end is the style passed to the box: MB_YESNO is 4.
    EXPECT_EQ(ui.Calls().front(), "MessageBox \"Plotforge\" \"Save changes to x?\" 4");
}

// A box or file dialog raised while a dialog runs stands over the innermost
// dialog running, whatever window asked for it (none, the main window, a
// control); with no dialog running, over the asking window's own top window.
TEST(MfcDialogs, BoxesStandOverTheDialogRunningInnermost)
{
    testdlg::Register();
    ScopedUi ui;
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, "Generic", "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
    Nested outer;
    HWND outerWnd = nullptr, innerWnd = nullptr;
    // One answer for each of the five boxes below: two over the outer dialog, one over the inner,
    // two after both have ended. The file dialog takes its answer from its own queue.
    for (int i = 0; i < 5; ++i)
        ui.AnswerMessageBox(IDOK);
    ui.AnswerFileDialog("");
    ui.OnModal(kNested, [&](CWnd& d) {
        // The handles are kept in the test's own variables because both windows are gone by the
        // time the owners are compared.
        outerWnd = d.m_hWnd;
        AfxMessageBox("from nowhere");
        frame.MessageBox("from the main window");
        ui.OnModal(kControls, [&](CWnd& inner) {
            innerWnd = inner.m_hWnd;
            CWnd::FromHandle(ScopedUi::Item(inner, kEdit))->MessageBox("from a control");
            // The frame is named as parent on purpose: the running inner dialog must still be the
            // owner recorded.
            CFileDialog open(TRUE, nullptr, nullptr, 0, nullptr, &frame);
            open.DoModal();
            ui.Ok(inner);
        });
        ui.Click(ScopedUi::Item(d, kPush));
        ui.Ok(d);
    });
    EXPECT_EQ(outer.DoModal(), IDOK);
    frame.MessageBox("after the dialogs");
    AfxMessageBox("after the dialogs, from nowhere");
    // Owners in the order of asking, the file dialog included: two over the outer dialog, the
    // control's box and the file dialog over the inner, then the frame for its own box, and no
    // owner for the box raised from nowhere with no dialog running.
    EXPECT_EQ(ui.BoxOwners(), (std::vector<HWND>{outerWnd, outerWnd, innerWnd, innerWnd, frame.m_hWnd, nullptr}));
    EXPECT_EQ(mfc::RunningModal(), nullptr);
    frame.DestroyWindow();
}

// While a dialog runs modally the other windows take no input: the main
// window's box and the outer dialog under an inner one refuse every act,
// and the dialog running innermost takes them. Each window gets its input
// back when the dialog over it ends, and the keys go back to the box that
// had them.
TEST(MfcDialogs, AModalDialogHoldsTheInputUntilItEnds)
{
    testdlg::Register();
    ScopedUi ui;
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, "Generic", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr,
                               0));
    CEdit box;
    ASSERT_TRUE(box.CreateEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, CRect(5, 5, 100, 20), &frame, 1));
    // Leaves text and focus in the box, so that a refused key that slipped in, or a focus that did
    // not come back, shows at the end.
    ui.Keys(box.m_hWnd, "ab");
    ASSERT_EQ(mfc::FocusWindow(), box.m_hWnd);
    Nested outer;
    ui.OnModal(kNested, [&](CWnd& d) {
        EXPECT_FALSE(frame.IsWindowEnabled());
        // The mfc::user calls return the reason for a refusal as text, empty when the act went
        // through. They are called directly here because the ScopedUi wrappers turn a refusal into
        // a test failure.
        EXPECT_NE(mfc::user::Keys(box.m_hWnd, "c"), "");
        EXPECT_NE(mfc::user::Click(box.m_hWnd), "");
        ui.OnModal(kControls, [&](CWnd& inner) {
            // The outer dialog is held in turn while the inner one runs; if this click got
            // through, it would start yet another dialog from OnMore.
            EXPECT_NE(mfc::user::Click(ScopedUi::Item(d, kPush)), "");
            EXPECT_NE(mfc::user::PressEnter(d.m_hWnd), "");
            EXPECT_NE(mfc::user::PressEscape(d.m_hWnd), "");
            ui.Type(ScopedUi::Item(inner, kEdit), "inner");
            ui.Ok(inner);
        });
        ui.Click(ScopedUi::Item(d, kPush));
        // Input comes back one level at a time: the inner dialog's end frees the outer, but the
        // frame stays disabled while the outer still runs.
        EXPECT_TRUE(d.IsWindowEnabled());
        EXPECT_FALSE(frame.IsWindowEnabled());
        ui.Ok(d);
    });
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_EQ(outer.innerResult, IDOK);
    EXPECT_TRUE(frame.IsWindowEnabled());
    EXPECT_EQ(mfc::FocusWindow(), box.m_hWnd);
    ui.Keys(box.m_hWnd, "d");
    // "ab" from before the dialog, "c" refused during it, "d" typed after it.
    EXPECT_EQ(ScopedUi::Text(box.m_hWnd), "abd");
    frame.DestroyWindow();
}

// A message box and a file dialog hold the input as a modal dialog does:
// what the person tries on the window under them is refused.
TEST(MfcDialogs, MessageBoxesAndFileDialogsHoldTheInput)
{
    testdlg::Register();
    ScopedUi ui;
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, "Generic", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr,
                               0));
    CEdit box;
    ASSERT_TRUE(box.CreateEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, CRect(5, 5, 100, 20), &frame, 1));
    // A person who tries the box while the box or chooser is up.
    struct Trying : mfc::Script {
        HWND box = nullptr;
        std::vector<std::string> refusals;
        // False means this script does not handle the dialog; the test raises no modal dialog,
        // only boxes and a chooser.
        bool Modal(mfc::ModalTarget&) override { return false; }
        bool MessageBox(HWND, const std::string&, const std::string&, UINT, int* answer) override
        {
            // The backend calls this while the box counts as open, so the key is tried at the
            // moment the frame must be held. The reason is stored and checked later.
            refusals.push_back(mfc::user::Keys(box, "x"));
            *answer = IDOK;
            return true;
        }
        bool FileDialog(mfc::FileDialogRequest&, bool* ok) override
        {
            refusals.push_back(mfc::user::Keys(box, "y"));
            *ok = false;
            // True says the request was handled; the false in *ok is what makes DoModal return
            // IDCANCEL.
            return true;
        }
    } trying;
    trying.box = box.m_hWnd;
    mfc::HeadlessBackend headless;
    headless.SetScript(&trying);
    // Remembers the backend in use under ScopedUi, so that it can be put back once the local one
    // has done its work.
    mfc::Backend& before = mfc::GetBackend();
    mfc::SetBackend(&headless);
    frame.MessageBox("Asked");
    AfxMessageBox("Asked again");
    CFileDialog open(TRUE, nullptr, nullptr, 0, nullptr, &frame);
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    // Restored before the ASSERT below, which may leave the test early: headless and trying are
    // locals and must not stay installed after they are destroyed.
    mfc::SetBackend(&before);
    // One refusal from each of the two message boxes and one from the file dialog.
    ASSERT_EQ(trying.refusals.size(), 3u);
    for (const std::string& why : trying.refusals)
        EXPECT_NE(why.find("disabled"), std::string::npos) << why;
    EXPECT_TRUE(frame.IsWindowEnabled());
    EXPECT_EQ(ScopedUi::Text(box.m_hWnd), "");
    frame.DestroyWindow();
}

TEST(MfcDialogs, HeadlessWithoutScriptsTakesTheDefaultButtons)
{
    testdlg::Register();
    mfc::HeadlessBackend headless;
    mfc::SetBackend(&headless);
    CDialog dlg(kNested);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // MB_DEFBUTTON2 makes the second of Yes and No the default, hence IDNO. The plain box after it
    // has only OK, and the file dialog, with no file to give, is cancelled.
    EXPECT_EQ(AfxMessageBox("Sure?", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(AfxMessageBox("Note"), IDOK);
    CFileDialog open(TRUE);
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    // The backend is a local, so it has to be uninstalled before the test returns; the next
    // GetBackend then chooses afresh.
    mfc::SetBackend(nullptr);
}

namespace {
// Records what the message map delivers: one entry in fired for each timer message, one in sizes
// for each size message, and a count of the posted WM_USER + 7.
class Timed : public CDialog {
public:
    Timed() : CDialog(kNested) {}
    DECLARE_MESSAGE_MAP()
    void OnTimer(UINT_PTR id) { fired.push_back(id); }
    void OnSize(UINT, int cx, int cy) { sizes.push_back({cx, cy}); }
    LRESULT OnLate(WPARAM, LPARAM)
    {
        late++;
        return 0;
    }
    std::vector<UINT_PTR> fired;
    std::vector<std::pair<int, int>> sizes;
    int late = 0;
};
BEGIN_MESSAGE_MAP(Timed, CDialog)
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_MESSAGE(WM_USER + 7, &Timed::OnLate)
END_MESSAGE_MAP()
}  // namespace

TEST(MfcDialogs, TimersFireWhenTheClockReachesThemAndStopWhenKilled)
{
    testdlg::Register();
    ScopedUi ui;
    Timed dlg;
    ui.OnModal(kNested, [&](CWnd& d) {
        d.SetTimer(1, 250, nullptr);
        // The clock moves only as the test advances it. At 249 nothing is due; one more reaches
        // 250 and fires once; 500 more reaches 750, passing the ticks at 500 and 750, for three in
        // all.
        ui.Advance(249);
        EXPECT_TRUE(dlg.fired.empty());
        ui.Advance(1);
        EXPECT_EQ(dlg.fired, (std::vector<UINT_PTR>{1}));
        ui.Advance(500);
        EXPECT_EQ(dlg.fired.size(), 3u);
        EXPECT_TRUE(d.KillTimer(1));
        // The second kill finds no timer left and says so. The 1000 that follow would hold four
        // more ticks if the timer were still running.
        EXPECT_FALSE(d.KillTimer(1));
        ui.Advance(1000);
        EXPECT_EQ(dlg.fired.size(), 3u);
        ui.Resize(d.GetSafeHwnd(), 400, 300);
        CRect client;
        d.GetClientRect(&client);
        EXPECT_EQ(client, CRect(0, 0, 400, 300));
        // Only the last entry is compared, since size messages may have come before this resize.
        EXPECT_EQ(dlg.sizes.back(), (std::pair<int, int>{400, 300}));
        ui.Ok(d);
    });
    dlg.DoModal();
}

TEST(MfcDialogs, MessagesPostedToADestroyedWindowAreDropped)
{
    testdlg::Register();
    ScopedUi ui;
    Timed dlg;
    ASSERT_TRUE(dlg.Create(kNested));
    // Posting only queues the message. The window is destroyed before Pump takes it out, so it
    // must be dropped and not reach OnLate; dlg itself is still alive, which lets late be read.
    dlg.PostMessage(WM_USER + 7);
    dlg.DestroyWindow();
    ui.Pump();
    EXPECT_EQ(dlg.late, 0);
    EXPECT_FALSE(dlg.PostMessage(WM_USER + 7));
}

namespace {
// A modeless dialog that deletes itself when its window goes, and a
// handler that ends its own dialog.
class SelfDeleting : public CDialog {
public:
    explicit SelfDeleting(bool* gone) : m_gone(gone) {}
    void PostNcDestroy() override
    {
        *m_gone = true;
        // Needs an object made with new, and must come last: no member may be touched after it.
        // The flag belongs to the test and outlives the dialog.
        delete this;
    }
    // The base OnCancel calls EndDialog, which does not destroy a modeless dialog's window.
    // DestroyWindow does, and so leads on to PostNcDestroy and the delete.
    void OnCancel() override { DestroyWindow(); }
    bool* m_gone;
};
}  // namespace

TEST(MfcDialogs, ModelessDialogDeletesItselfCleanly)
{
    testdlg::Register();
    ScopedUi ui;
    bool gone = false;
    auto* dlg = new SelfDeleting(&gone);
    ASSERT_TRUE(dlg->Create(kNested));
    dlg->ShowWindow(SW_SHOW);
    // Copied now because dlg is freed during the click below and can't be asked afterwards.
    HWND h = dlg->GetSafeHwnd();
    // Left in the queue on purpose, so that the last Pump meets a message for a window and object
    // that no longer exist.
    dlg->PostMessage(WM_USER + 1);
    // The click runs OnCancel, DestroyWindow, PostNcDestroy and the delete before it returns; from
    // here on dlg must not be used.
    ui.Click(ScopedUi::Item(*dlg, IDCANCEL));
    EXPECT_TRUE(gone);
    EXPECT_EQ(CWnd::FromHandle(h), nullptr);
    ui.Pump();
}

namespace {
// Writes its steps to a log shared with the other pages and the sheet, so that one list shows the
// order among them.
class Page : public CPropertyPage {
public:
    Page(UINT id, std::vector<std::string>* log, const char* name) : CPropertyPage(id), m_log(log), m_name(name) {}
    BOOL OnInitDialog() override
    {
        m_log->push_back(m_name + " init");
        return CPropertyPage::OnInitDialog();
    }
    BOOL OnSetActive() override
    {
        m_log->push_back(m_name + " active");
        // Posted, not sent: the sheet handles it when messages are next pumped, not in the middle
        // of activating the page.
        GetParent()->PostMessage(WM_USER + 9);
        return TRUE;
    }
    // False keeps the sheet on this page, which blocks both a change of page and the sheet's OK.
    BOOL OnKillActive() override { return !refuseLeave; }
    void OnOK() override { m_log->push_back(m_name + " ok"); }
    std::vector<std::string>* m_log;
    std::string m_name;
    bool refuseLeave = false;
};

class Sheet : public CPropertySheet {
public:
    // The last argument is the index of the page shown first, so the sheet opens on its second
    // page.
    explicit Sheet(std::vector<std::string>* log) : CPropertySheet("Sheet", nullptr, 1), m_log(log) {}
    DECLARE_MESSAGE_MAP()
    LRESULT OnPosted(WPARAM, LPARAM)
    {
        // Tells whether the sheet already had its window handle when the posted message reached
        // it.
        m_log->push_back(GetSafeHwnd() ? "posted after made" : "posted early");
        return 0;
    }
    std::vector<std::string>* m_log;
};
BEGIN_MESSAGE_MAP(Sheet, CPropertySheet)
    ON_MESSAGE(WM_USER + 9, &Sheet::OnPosted)
END_MESSAGE_MAP()
}  // namespace

TEST(MfcDialogs, SheetPagesInitOnFirstVisitAndActivateOnEvery)
{
    testdlg::Register();
    ScopedUi ui;
    std::vector<std::string> log;
    Page a(kPageA, &log, "a"), b(kPageB, &log, "b");
    Sheet sheet(&log);
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    ui.OnModal(0, [&](CWnd& w) {
        // Page a has logged nothing yet: a page is initialised on its first visit, not when the
        // sheet opens.
        EXPECT_EQ(log, (std::vector<std::string>{"b init", "b active", "posted after made"}));
        EXPECT_TRUE(mfc::FindWindow(w.m_hWnd)->Child(IDOK));
        EXPECT_TRUE(mfc::FindWindow(w.m_hWnd)->Child(IDCANCEL));
        EXPECT_FALSE(mfc::FindWindow(w.m_hWnd)->Child(ID_APPLY_NOW));
        ui.ActivatePage(sheet, 0);
        ui.ActivatePage(sheet, 1);
        b.refuseLeave = true;
        // Refused by b, so the index stays 1 and a logs no new activation.
        ui.ActivatePage(sheet, 0);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        ui.Ok(w);  // the page refuses to be left: the sheet stays
        EXPECT_FALSE(sheet.ModalEnded());
        b.refuseLeave = false;
        ui.Ok(w);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // The opening gives b's three entries, the first visit to a gives init, active and posted, and
    // the return to b only active and posted. The refused change and the refused OK add nothing.
    // The final OK reaches every page, in the order they were added.
    std::vector<std::string> expected = {"b init",  "b active", "posted after made", "a init", "a active",
                                         "posted after made", "b active", "posted after made", "a ok", "b ok"};
    EXPECT_EQ(log, expected);
}

TEST(MfcDialogs, AChildSheetLivesInsideAPage)
{
    testdlg::Register();
    ScopedUi ui;
    std::vector<std::string> log;
    Page host(kHost, &log, "host");
    Page inner(kPageA, &log, "inner");
    CPropertySheet outer("Outer");
    outer.AddPage(&host);
    CPropertySheet child;
    child.AddPage(&inner);
    ui.OnModal(0, [&](CWnd& w) {
        // Created from the script because the host page has a window only while the outer sheet
        // runs.
        ASSERT_TRUE(child.Create(&host, WS_CHILD | WS_VISIBLE));
        EXPECT_EQ(child.GetActivePage(), &inner);
        // A sheet made as a child gets no OK button of its own.
        EXPECT_FALSE(mfc::FindWindow(child.m_hWnd)->Child(IDOK));
        EXPECT_TRUE(ScopedUi::Visible(ScopedUi::Item(inner, kEdit)));
        ui.Cancel(w);
    });
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    // The child's window went with the page that held it, although the child object is still in
    // scope.
    EXPECT_FALSE(child.GetSafeHwnd());
}

TEST(MfcDialogs, WaitCursorIsCounted)
{
    ScopedUi ui;
    CCmdTarget target;
    // The count is a running total, not reset for this test, so the check at the end is relative
    // to it.
    int before = ScopedUi::WaitCursorCount();
    target.BeginWaitCursor();
    EXPECT_EQ(mfc::WaitCursorDepth(), 1);
    target.EndWaitCursor();
    // One end too many: the depth must stop at 0 and not go to -1, or the next wait cursor would
    // not show.
    target.EndWaitCursor();
    EXPECT_EQ(mfc::WaitCursorDepth(), 0);
    EXPECT_EQ(ScopedUi::WaitCursorCount(), before + 1);
}

TEST(MfcDialogs, RegisteredMessagesTakeOneNumberPerName)
{
    UINT a = RegisterWindowMessage("TestNameOne");
    // Windows hands out registered message numbers from 0xC000 up, clear of the WM_USER range used
    // for private messages.
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("TestNameOne"), a);
    EXPECT_NE(RegisterWindowMessage("TestNameTwo"), a);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

TEST(MfcDialogs, StaleHandlesAnswerNothing)
{
    testdlg::Register();
    ScopedUi ui;
    HWND stale;
    {
        // The dialog is never closed by hand; leaving the block destroys the object, and its
        // window and handle must go with it.
        CDialog dlg;
        ASSERT_TRUE(dlg.Create(kNested));
        stale = dlg.GetSafeHwnd();
    }
    EXPECT_EQ(CWnd::FromHandle(stale), nullptr);
    // Sending to a handle without a window quietly gives 0, while a user's act on it, as in the
    // click below, is reported as a test failure.
    EXPECT_EQ(mfc::Send(stale, WM_GETTEXTLENGTH), 0);
    EXPECT_EQ(CWnd::FromHandle(reinterpret_cast<HWND>(uintptr_t(12345))), nullptr);
    EXPECT_NONFATAL_FAILURE(ui.Click(stale), "no such window");
}

TEST(MfcDialogs, HeadlessIsChosenBySwitchAndSaidOnce)
{
    // The tests run with VLTR_HEADLESS set.
    mfc::ClearLog();
    // Drops the current choice, so the next GetBackend makes it anew and logs it. The second call
    // reuses that choice and must add no second line.
    mfc::SetBackend(nullptr);
    EXPECT_FALSE(mfc::GetBackend().ShowsWindows());
    mfc::GetBackend();
    std::vector<std::string> log = mfc::LogLines();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("headless"), std::string::npos);
    mfc::SetBackend(nullptr);
}
