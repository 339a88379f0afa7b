// The document/view framework: templates, documents asked to save, recent
// files in the key store, commands routed through view, document, frame
// and application, and a form view scrolling in a frame smaller than it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "platform/mfc/MfcDriver.h"
#include "platform/mfc/MfcFrame.h"
#include "platform/mfc/MfcUser.h"
#include "platform/registry/Registry.h"

using mfc::ScopedUi;

namespace {

// The recent files list keeps each file by its whole path.
std::vector<std::string> WholePaths(std::initializer_list<const char*> names)
{
    std::vector<std::string> out;
    for (const char* name : names)
        out.push_back(std::filesystem::absolute(name).lexically_normal().string());
    return out;
}
constexpr UINT kTemplate = 9100;
constexpr UINT kForm = 9101;
constexpr UINT kViewCommand = 40001;

class Doc : public CDocument {
    DECLARE_DYNCREATE(Doc)
public:
    BOOL OnOpenDocument(const char* path) override
    {
        opened.push_back(path);
        return std::string(path).find("bad") == std::string::npos && CDocument::OnOpenDocument(path);
    }
    BOOL OnSaveDocument(const char* path) override
    {
        saved.push_back(path);
        return CDocument::OnSaveDocument(path);
    }
    std::vector<std::string> opened, saved;
};
IMPLEMENT_DYNCREATE(Doc, CDocument)

class View : public CFormView {
    DECLARE_DYNCREATE(View)
public:
    View() : CFormView(kForm) {}
    DECLARE_MESSAGE_MAP()
    void OnViewCommand() { commands++; }
    void OnSize(UINT, int cx, int cy) { sizes.push_back({cx, cy}); }
    void OnInitialUpdate() override
    {
        CFormView::OnInitialUpdate();
        updates++;
    }
    int commands = 0, updates = 0;
    std::vector<std::pair<int, int>> sizes;
};
IMPLEMENT_DYNCREATE(View, CFormView)
BEGIN_MESSAGE_MAP(View, CFormView)
    ON_COMMAND(kViewCommand, &View::OnViewCommand)
    ON_WM_SIZE()
END_MESSAGE_MAP()

// A form view as a program leaves it: the framework's own size and scroll
// handling.
class PlainView : public CFormView {
    DECLARE_DYNCREATE(PlainView)
public:
    PlainView() : CFormView(kForm) {}
};
IMPLEMENT_DYNCREATE(PlainView, CFormView)

class Frame : public CFrameWnd {
    DECLARE_DYNCREATE(Frame)
public:
    DECLARE_MESSAGE_MAP()
    int OnCreate(CREATESTRUCTA* cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        bar.CreateEx(this);
        bar.LoadToolBar(kTemplate);
        return 0;
    }
    CToolBar bar;
    CStatusBar status;  // never created
};
IMPLEMENT_DYNCREATE(Frame, CFrameWnd)
BEGIN_MESSAGE_MAP(Frame, CFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

void RegisterOnce()
{
    static bool done = [] {
        mfc::RegisterString(kTemplate, "Plotforge\nScenario\nScenario\nScenario Files (*.scn)\n.scn\nPlotforge.Scenario\n"
                                       "Plotforge Scenario");
        mfc::DialogResource form;
        form.id = kForm;
        form.cx = 200, form.cy = 100;
        form.controls = {{1001, mfc::Kind::Edit, "", 5, 5, 100, 12}};
        mfc::RegisterDialogResource(form);
        mfc::ToolBarResource bar;
        bar.id = kTemplate;
        bar.commands = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, kViewCommand};
        mfc::RegisterToolBarResource(bar);
        mfc::AcceleratorResource keys;
        keys.id = kTemplate;
        keys.keys = {{'S', true, false, false, ID_FILE_SAVE},
                     {VK_F1 + 5, false, false, false, ID_NEXT_PANE},
                     {VK_F1 + 5, false, true, false, ID_PREV_PANE}};
        mfc::RegisterAcceleratorResource(keys);
        return true;
    }();
    (void)done;
}

struct App : CWinApp {
    App() : CWinApp("Plotforge")
    {
        RegisterOnce();
        SetRegistryKey("Harrowind Ltd");
        LoadStdProfileSettings(4);
        AddDocTemplate(new CSingleDocTemplate(kTemplate, RUNTIME_CLASS(Doc), RUNTIME_CLASS(Frame), RUNTIME_CLASS(View)));
    }
};
}  // namespace

TEST(MfcFramework, DocumentStringHasSevenFields)
{
    RegisterOnce();
    CSingleDocTemplate t(kTemplate, RUNTIME_CLASS(Doc), RUNTIME_CLASS(Frame), RUNTIME_CLASS(View));
    std::string s;
    const char* fields[] = {"Plotforge", "Scenario", "Scenario", "Scenario Files (*.scn)", ".scn", "Plotforge.Scenario",
                            "Plotforge Scenario"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(t.GetDocString(s, CDocTemplate::DocStringIndex(i)));
        EXPECT_EQ(s, fields[i]);
    }
}

TEST(MfcFramework, FileNewMakesTheFrameViewAndUntitledDocument)
{
    ScopedUi ui;
    platform::ClearKeyStore();
    App app;
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    ASSERT_TRUE(app.ProcessShellCommand(info));
    auto* frame = dynamic_cast<Frame*>(AfxGetMainWnd());
    ASSERT_TRUE(frame);
    auto* view = dynamic_cast<View*>(frame->GetActiveView());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->updates, 1);
    EXPECT_EQ(ScopedUi::Text(frame->m_hWnd), "Untitled - Plotforge");
    EXPECT_FALSE(frame->status.GetSafeHwnd());
    view->ResizeParentToFit();
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 300, 162));
    ui.Resize(view->m_hWnd, 400, 300);
    EXPECT_EQ(view->sizes.back(), (std::pair<int, int>{400, 300}));
    // Commands: the view's own, the document's save (asking for a path),
    // the tool bar's and an accelerator.
    EXPECT_TRUE(frame->bar.Press(kViewCommand));
    EXPECT_EQ(view->commands, 1);
    ui.AnswerFileDialog("/tmp/plan.scn");
    frame->Key('S', true, false, false);
    auto* doc = static_cast<Doc*>(view->GetDocument());
    EXPECT_EQ(doc->saved, (std::vector<std::string>{"/tmp/plan.scn"}));
    EXPECT_EQ(ScopedUi::Text(frame->m_hWnd), "plan.scn - Plotforge");
    EXPECT_EQ(app.RecentFiles(), (std::vector<std::string>{"/tmp/plan.scn"}));
}

TEST(MfcFramework, AFrameSmallerThanItsFormScrollsTheFormOverIt)
{
    ScopedUi ui;
    RegisterOnce();
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(PlainView);
    CFrameWnd frame;
    ASSERT_TRUE(frame.LoadFrame(kTemplate, WS_OVERLAPPEDWINDOW, nullptr, &context));
    auto* view = dynamic_cast<CFormView*>(frame.GetActiveView());
    ASSERT_TRUE(view);
    const HWND edit = ScopedUi::Item(*view, 1001);
    const auto top = [&] {
        CRect r;
        CWnd::FromHandle(edit)->GetWindowRect(&r);
        return r.top;
    };
    // How far the bar can move the form; 0 without a bar.
    const auto limit = [&](int bar) {
        SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
        view->GetScrollInfo(bar, &si, SIF_ALL);
        return si.nMax > si.nMin ? si.nMax + 1 - int(si.nPage) : 0;
    };
    // The form is 300 x 162; the frame gets the whole of it, whatever the
    // view showed before.
    view->ResizeParentToFit();
    const int home = top();
    EXPECT_EQ(view->GetTotalSize(), CSize(300, 162));
    EXPECT_EQ(limit(SB_VERT), 0);

    // A frame shorter than the form: the view fills it and its vertical bar
    // (its room taken from the width, which still holds the form) reaches the
    // foot; the bottom moves the form up by the part that does not show.
    frame.SetWindowPos(nullptr, 0, 0, 320, 100, SWP_NOMOVE | SWP_NOZORDER);
    CRect client;
    view->GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 320, 100));
    EXPECT_EQ(limit(SB_VERT), 62);
    EXPECT_EQ(limit(SB_HORZ), 0);
    ui.Scroll(view->m_hWnd, SB_VERT, SB_BOTTOM);
    EXPECT_EQ(view->GetScrollPos(SB_VERT), 62);
    EXPECT_EQ(top(), home - 62);
    // The wheel turned up a notch brings it up by three lines of a tenth of
    // the page; a scroll message from a control moves nothing.
    ui.Wheel(view->m_hWnd, 120);
    EXPECT_EQ(top(), home - 62 + 30);
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), LPARAM(edit));
    EXPECT_EQ(top(), home - 32);
    // Narrower than the form too: both bars, each taking the other's room.
    frame.SetWindowPos(nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(limit(SB_HORZ), 300 - (200 - 17));
    EXPECT_EQ(limit(SB_VERT), 162 - (100 - 17));

    // The whole form again: no bars, the form back in its place.
    view->ResizeParentToFit();
    EXPECT_EQ(limit(SB_VERT), 0);
    EXPECT_EQ(limit(SB_HORZ), 0);
    EXPECT_EQ(top(), home);
    frame.DestroyWindow();
}

TEST(MfcFramework, OpeningAsksToSaveFirstAndStopsOnCancel)
{
    ScopedUi ui;
    platform::ClearKeyStore();
    App app;
    ASSERT_TRUE(app.OpenDocumentFile("a.scn"));
    auto* doc = static_cast<Doc*>(dynamic_cast<CFrameWnd*>(AfxGetMainWnd())->GetActiveDocument());
    doc->SetModifiedFlag();
    ui.AnswerMessageBox(IDCANCEL, "Save changes to a.scn?");
    EXPECT_EQ(app.OpenDocumentFile("b.scn"), nullptr);
    EXPECT_EQ(doc->opened, (std::vector<std::string>{"a.scn"}));
    ui.AnswerMessageBox(IDNO);
    EXPECT_EQ(app.OpenDocumentFile("b.scn"), doc);
    EXPECT_EQ(doc->GetPathName(), "b.scn");
    EXPECT_EQ(app.OpenDocumentFile("bad.scn"), nullptr);
    EXPECT_EQ(doc->opened.back(), "bad.scn");
    EXPECT_GE(ScopedUi::WaitCursorCount(), 3);
}

TEST(MfcFramework, FourRecentFilesKeptInTheKeyStore)
{
    ScopedUi ui;
    platform::ClearKeyStore();
    {
        App app;
        for (const char* p : {"1.scn", "2.scn", "3.scn", "4.scn", "5.scn"})
            app.OpenDocumentFile(p);
        EXPECT_EQ(app.RecentFiles(), WholePaths({"5.scn", "4.scn", "3.scn", "2.scn"}));
        app.OnCmdMsg(ID_FILE_MRU_FILE1 + 2, 0);  // reopens 3.scn
        EXPECT_EQ(app.RecentFiles(), WholePaths({"3.scn", "5.scn", "4.scn", "2.scn"}));
        // The same file by another spelling is the same entry.
        app.OpenDocumentFile(WholePaths({"./5.scn"})[0].c_str());
        app.OpenDocumentFile("3.scn");
        EXPECT_EQ(app.RecentFiles(), WholePaths({"3.scn", "5.scn", "4.scn", "2.scn"}));
        mfc::DestroyAllWindows();
    }
    App again;
    EXPECT_EQ(again.RecentFiles(), WholePaths({"3.scn", "5.scn", "4.scn", "2.scn"}));
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Harrowind Ltd\\Plotforge\\Recent File List", 0, KEY_READ,
                            &key),
              ERROR_SUCCESS);
    char text[4];
    DWORD size = sizeof text;
    EXPECT_EQ(RegQueryValueExA(key, "File1", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, WholePaths({"3.scn"})[0].size() + 1);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST(MfcFramework, RecentFilesAndProfileSurviveARestart)
{
    ScopedUi ui;
    const std::string file = testing::TempDir() + "mfc_restart_registry.ini";
    std::remove(file.c_str());
    platform::SetKeyStoreFile(file);
    const std::string odd = "C:\\My Scenarios\\#1; \"best\" = 100% \xc3\xbc";
    {
        App app;
        for (const char* p : {"1.scn", "2.scn", "3.scn"})
            app.OpenDocumentFile(p);
        EXPECT_TRUE(app.WriteProfileString("Paths", "Last Folder", odd.c_str()));
        EXPECT_TRUE(app.WriteProfileInt("Paths", "Width", -7));
        mfc::DestroyAllWindows();
    }
    // A new run reads the file anew.
    platform::SetKeyStoreFile(file);
    App again;
    EXPECT_EQ(again.RecentFiles(), WholePaths({"3.scn", "2.scn", "1.scn"}));
    // Places the list does not fill keep no entry in the file.
    std::ifstream saved(file);
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_EQ(text.str().find("File4"), std::string::npos) << text.str();
    EXPECT_EQ(again.GetProfileString("Paths", "Last Folder"), odd);
    EXPECT_EQ(int(again.GetProfileInt("Paths", "Width", 0)), -7);
    std::remove(file.c_str());
}

TEST(MfcFramework, NextAndPreviousPaneGiveTheViewTheKeys)
{
    ScopedUi ui;
    RegisterOnce();
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(PlainView);
    CFrameWnd frame;
    ASSERT_TRUE(frame.LoadFrame(kTemplate, WS_OVERLAPPEDWINDOW, nullptr, &context));
    CView* view = frame.GetActiveView();
    ASSERT_TRUE(view);
    const HWND edit = ScopedUi::Item(*view, 1001);
    // The keys away from the view (on the frame): F6 and Shift+F6 each bring
    // them into its first box; held by its box, they stay there.
    for (const bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "Shift+F6" : "F6");
        frame.SetFocus();
        ASSERT_EQ(mfc::FocusWindow(), frame.m_hWnd);
        EXPECT_TRUE(frame.Key(VK_F1 + 5, false, shift, false));
        EXPECT_EQ(mfc::FocusWindow(), edit);
        EXPECT_TRUE(frame.Key(VK_F1 + 5, false, shift, false));
        EXPECT_EQ(mfc::FocusWindow(), edit);
        EXPECT_EQ(frame.GetActiveView(), view);
    }
    // The pane keys type nothing.
    EXPECT_EQ(ScopedUi::Text(edit), "");
    frame.DestroyWindow();
}

// With the tool bar shown the frame has two panes: F6 and Shift+F6 take the
// keys from the view's box to the tool bar and back to that box; hidden,
// the keys stay in the box.
TEST(MfcFramework, NextAndPreviousPaneMoveTheKeysBetweenTheViewAndTheToolBar)
{
    ScopedUi ui;
    RegisterOnce();
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(PlainView);
    Frame frame;
    ASSERT_TRUE(frame.LoadFrame(kTemplate, WS_OVERLAPPEDWINDOW, nullptr, &context));
    frame.ShowWindow(SW_SHOW);
    CView* view = frame.GetActiveView();
    ASSERT_TRUE(view);
    const HWND edit = ScopedUi::Item(*view, 1001);
    ASSERT_TRUE(frame.bar.GetSafeHwnd());
    for (const bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "Shift+F6" : "F6");
        ui.Keys(edit, "ab");
        EXPECT_TRUE(frame.Key(VK_F1 + 5, false, shift, false));
        EXPECT_EQ(mfc::FocusWindow(), frame.bar.GetSafeHwnd());
        EXPECT_TRUE(frame.Key(VK_F1 + 5, false, shift, false));
        EXPECT_EQ(mfc::FocusWindow(), edit);
    }
    frame.bar.ShowWindow(SW_HIDE);
    EXPECT_TRUE(frame.Key(VK_F1 + 5, false, false, false));
    EXPECT_EQ(mfc::FocusWindow(), edit);
    EXPECT_EQ(ScopedUi::Text(edit), "abab");
    frame.DestroyWindow();
}

// The tool bar holding the keys shows the focus on one of its buttons: the
// keys move it over the buttons that are on, Return and Space press it as a
// click does, Escape gives the keys back to the box they came from; a
// letter is refused, and a button turned off gives up the focus.
TEST(MfcFramework, TheToolBarHoldingTheKeysShowsItsFocusAndPressesIt)
{
    ScopedUi ui;
    RegisterOnce();
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(View);
    Frame frame;
    ASSERT_TRUE(frame.LoadFrame(kTemplate, WS_OVERLAPPEDWINDOW, nullptr, &context));
    frame.ShowWindow(SW_SHOW);
    auto* view = dynamic_cast<View*>(frame.GetActiveView());
    ASSERT_TRUE(view);
    const HWND edit = ScopedUi::Item(*view, 1001);
    const HWND bar = frame.bar.GetSafeHwnd();
    ASSERT_TRUE(bar);
    // New, Open, Save (off), a separator, the view's command.
    ASSERT_TRUE(frame.bar.EnableButton(ID_FILE_SAVE, FALSE, "nothing changed"));
    EXPECT_FALSE(frame.bar.EnableButton(ID_FILE_CLOSE, FALSE));
    EXPECT_EQ(frame.bar.ButtonTip(ID_FILE_SAVE).substr(frame.bar.ButtonName(ID_FILE_SAVE).size()),
              ": nothing changed");
    EXPECT_EQ(frame.bar.ButtonTip(ID_FILE_OPEN), frame.bar.ButtonName(ID_FILE_OPEN));

    ui.Keys(edit, "ab");
    EXPECT_EQ(ScopedUi::ToolFocus(bar), -1);
    EXPECT_TRUE(frame.Key(VK_F1 + 5, false, false, false));
    ASSERT_EQ(mfc::FocusWindow(), bar);
    EXPECT_EQ(ScopedUi::ToolFocus(bar), 0) << "the first button shows no focus";

    struct Step {
        UINT key;
        bool shift;
        int focus;
    };
    const Step steps[] = {
        {VK_RIGHT, false, 1}, {VK_RIGHT, false, 4}, {VK_RIGHT, false, 0}, {VK_LEFT, false, 4},
        {VK_LEFT, false, 1},  {VK_TAB, false, 4},   {VK_TAB, false, 0},   {VK_TAB, true, 4},
        {VK_HOME, false, 0},  {VK_END, false, 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("key " + std::to_string(s.key) + (s.shift ? " with Shift" : ""));
        ui.ToolBarKey(bar, s.key, s.shift);
        EXPECT_EQ(ScopedUi::ToolFocus(bar), s.focus);
        EXPECT_EQ(mfc::FocusWindow(), bar);
    }

    // Return and Space press the view's command, as a click on it does.
    ui.ToolBarKey(bar, VK_RETURN);
    EXPECT_EQ(view->commands, 1);
    ui.ToolBarKey(bar, VK_SPACE);
    EXPECT_EQ(view->commands, 2);
    EXPECT_TRUE(frame.bar.Press(kViewCommand));
    EXPECT_EQ(view->commands, 3);
    EXPECT_FALSE(frame.bar.Press(ID_FILE_SAVE)) << "a button turned off took a click";
    EXPECT_EQ(ScopedUi::ToolFocus(bar), 4);

    // A letter is no key of the bar's.
    EXPECT_NE(mfc::user::ToolBarKey(bar, 'U', false), "");
    EXPECT_EQ(ScopedUi::ToolFocus(bar), 4);

    // Escape: the keys back in the box, as they left it; the bar shows no focus.
    ui.ToolBarKey(bar, VK_ESCAPE);
    EXPECT_EQ(mfc::FocusWindow(), edit);
    EXPECT_EQ(ScopedUi::ToolFocus(bar), -1);
    EXPECT_NE(mfc::user::ToolBarKey(bar, VK_RIGHT, false), "") << "the bar moved without the keys";
    frame.bar.MoveFocus(VK_HOME, false);
    EXPECT_EQ(ScopedUi::ToolFocus(bar), -1) << "a bar without the keys shows a focus";
    frame.bar.MoveFocus(VK_END, false);
    // Back in the bar the focus is where it was; Shift+F6 leaves it too.
    EXPECT_TRUE(frame.Key(VK_F1 + 5, false, true, false));
    EXPECT_EQ(mfc::FocusWindow(), bar);
    EXPECT_EQ(ScopedUi::ToolFocus(bar), 4);
    // The focused button turned off: the focus goes on to the next on.
    frame.bar.EnableButton(kViewCommand, FALSE);
    EXPECT_EQ(ScopedUi::ToolFocus(bar), 0);
    EXPECT_TRUE(frame.Key(VK_F1 + 5, false, true, false));
    EXPECT_EQ(mfc::FocusWindow(), edit);
    EXPECT_EQ(ScopedUi::ToolFocus(bar), -1);
    ui.Keys(edit, "c");
    EXPECT_EQ(ScopedUi::Text(edit), "abc");
    frame.DestroyWindow();
}
