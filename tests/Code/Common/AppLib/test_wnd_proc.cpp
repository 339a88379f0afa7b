// The window procedure's routing: which operation each message reaches, what
// it answers, what goes to DefWindowProc while the program is inactive, and
// the events the application keeps for itself.
#include <gtest/gtest.h>

#include "AppCursor.h"
#include "AppTestFixture.h"

using namespace apptest;

namespace {

// Passes messages to AppWndProc and checks both its answer and the calls it makes. The screen and
// the application write to one shared log, so a test sees who was called and in which order. The
// route of a message depends on state the tests set beforehand: NiApplication::ms_bActive,
// m_bFullscreen and the answer that SetAnswer gives the screen. A test that sends several messages
// clears the log wherever it wants to judge the next one alone. SoftwareCursorTest extends the
// fixture with a cursor that writes to the same log.
class WndProcTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        m_window = CreateWindowExA(0, kAppWindowClass, "Test", WS_CAPTION, 0, 0, 800, 600, nullptr, nullptr,
                                   nullptr, nullptr);
        ASSERT_TRUE(m_window);
        // Creating the window already runs messages such as WM_CREATE through the procedure, so
        // their entries are dropped.
        Log().clear();
    }
    // Calls the procedure directly, so the value returned is the procedure's own answer.
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) { return AppWndProc(m_window, message, wParam, lParam); }

    HWND m_window = nullptr;
};

// One row of the table: the message, the state it meets, and the log and answer expected.
// screenAnswer is what the screen returns from its operations: true for handled or, in OnCreate,
// for accepted.
struct Route {
    const char* what;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool active;
    bool screenAnswer;
    std::vector<std::string> log;  // what the screen and the application saw
    LRESULT result;
};

TEST_F(WndProcTest, EachMessageReachesItsOperationAndAnswersAsTheTableSays)
{
    // MAKELPARAM puts 0xFFFF in the low word and 7 in the high word. Read as signed, x would be
    // -1; the rows expect 65535. The wheel delta is unsigned too: WORD(-120) is 65416.
    const LPARAM at = MAKELPARAM(0xFFFF, 7);  // left of the screen: unsigned words
    // Keyboard, mouse and cursor messages are kept from the screen while inactive; size, paint,
    // close and unknown messages reach it anyway. The answer 42 is the one the screen supplies
    // itself, and it counts only when the screen returns true. System commands are compared
    // exactly: SC_MOVE, 61456, is swallowed, while SC_MOVE | 2, 61458, reaches the screen. When
    // the screen declines the start or end of a size move or menu loop, the application is
    // deactivated or activated instead.
    const std::vector<Route> routes = {
        {"create refused", WM_CREATE, 0, 0, true, false, {"OnCreate"}, -1},
        {"create", WM_CREATE, 0, 0, true, true, {"OnCreate"}, 0},
        {"key inactive", WM_KEYDOWN, 'A', 0, false, true, {}, 0},
        {"key up inactive", WM_KEYUP, 'A', 0, false, true, {}, 0},
        {"char inactive", WM_CHAR, 'a', 0, false, true, {}, 0},
        {"mouse inactive", WM_MOUSEMOVE, 0, at, false, true, {}, 0},
        {"button inactive", WM_RBUTTONDOWN, 0, at, false, true, {}, 0},
        {"wheel inactive", WM_MOUSEWHEEL, 0, at, false, true, {}, 0},
        {"size inactive", WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480), false, true, {"OnSize 640 480 0"}, 0},
        {"paint inactive", WM_PAINT, 0, 0, false, true, {"OnPaint"}, 0},
        {"close inactive", WM_CLOSE, 0, 0, false, false, {"OnClose"}, 0},
        {"key", WM_KEYDOWN, 'A', 0, true, true, {"OnKeyDown 65"}, 0},
        {"key up", WM_KEYUP, 'A', 0, true, true, {"OnKeyUp 65"}, 0},
        {"char", WM_CHAR, 'a', 0, true, true, {"OnChar 97"}, 0},
        {"mouse", WM_MOUSEMOVE, MK_LBUTTON, at, true, true, {"OnMouseMove 1 65535 7"}, 0},
        {"l down", WM_LBUTTONDOWN, 0, at, true, true, {"OnLButtonDown 0 65535 7"}, 0},
        {"l up", WM_LBUTTONUP, 0, at, true, true, {"OnLButtonUp 0 65535 7"}, 0},
        {"l double", WM_LBUTTONDBLCLK, 0, at, true, true, {"OnLButtonDoubleClick 0 65535 7"}, 0},
        {"r down", WM_RBUTTONDOWN, 0, at, true, true, {"OnRButtonDown 0 65535 7"}, 0},
        {"r up", WM_RBUTTONUP, 0, at, true, true, {"OnRButtonUp 0 65535 7"}, 0},
        {"r double", WM_RBUTTONDBLCLK, 0, at, true, true, {"OnRButtonDoubleClick 0 65535 7"}, 0},
        {"m down", WM_MBUTTONDOWN, 0, at, true, true, {"OnMButtonDown 0 65535 7"}, 0},
        {"m up", WM_MBUTTONUP, 0, at, true, true, {"OnMButtonUp 0 65535 7"}, 0},
        {"m double", WM_MBUTTONDBLCLK, 0, at, true, true, {"OnMButtonDoubleClick 0 65535 7"}, 0},
        {"wheel", WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), at, true, true, {"OnMouseWheel 65416 65535 7"}, 0},
        {"move", WM_MOVE, 0, MAKELPARAM(10, 20), true, true, {"OnMove 10 20"}, 0},
        {"command", WM_COMMAND, MAKEWPARAM(7, 3), 0, true, true, {"OnCommand 3 7"}, 0},
        {"erase", WM_ERASEBKGND, 0, 0, true, true, {"OnEraseBackground"}, 0},
        {"erase unhandled", WM_ERASEBKGND, 0, 0, true, false, {"OnEraseBackground"}, 1},
        {"cursor", WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), true, true, {"OnSetCursor 1 512"}, 42},
        {"cursor inactive", WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), false, true, {}, 0},
        {"hit test", WM_NCHITTEST, 0, MAKELPARAM(3, 4), true, true, {"OnNcHitTest 3 4"}, 42},
        {"hit test unhandled", WM_NCHITTEST, 0, MAKELPARAM(3, 4), true, false, {"OnNcHitTest 3 4"}, HTCLIENT},
        {"context menu", WM_CONTEXTMENU, 0, MAKELPARAM(5, 6), true, true, {"OnContextMenu 5 6"}, 0},
        {"other", WM_USER + 5, 1, 2, false, true, {"OnOtherMessage 1029"}, 42},
        {"other unhandled", WM_USER + 5, 1, 2, true, false, {"OnOtherMessage 1029"}, 0},
        {"close", WM_CLOSE, 0, 0, true, true, {"OnClose"}, 0},
        {"alt f4", WM_SYSCOMMAND, SC_CLOSE, 0, true, false, {"OnClose"}, 0},
        {"move command", WM_SYSCOMMAND, SC_MOVE, 0, true, false, {}, 0},
        {"size command", WM_SYSCOMMAND, SC_SIZE, 0, true, false, {}, 0},
        {"maximize", WM_SYSCOMMAND, SC_MAXIMIZE, 0, true, false, {}, 0},
        {"key menu", WM_SYSCOMMAND, SC_KEYMENU, 0, true, false, {}, 0},
        {"screen saver", WM_SYSCOMMAND, SC_SCREENSAVE, 0, true, false, {}, 0},
        {"monitor power", WM_SYSCOMMAND, SC_MONITORPOWER, 0, true, false, {}, 0},
        {"caption drag", WM_SYSCOMMAND, SC_MOVE | 2, MAKELPARAM(9, 8), true, true, {"OnSysCommand 61458 9 8"}, 0},
        {"minimize windowed", WM_SYSCOMMAND, SC_MINIMIZE, 0, true, true, {"OnSysCommand 61472 0 0"}, 0},
        {"enter size move", WM_ENTERSIZEMOVE, 0, 0, true, false, {"OnEnterSizeMove", "SetActive 0"}, 0},
        {"enter size move kept", WM_ENTERSIZEMOVE, 0, 0, true, true, {"OnEnterSizeMove"}, 0},
        {"exit size move", WM_EXITSIZEMOVE, 0, 0, true, false, {"OnExitSizeMove", "SetActive 1"}, 0},
        {"enter menu", WM_ENTERMENULOOP, 0, 1, true, false, {"OnEnterMenuLoop 1", "SetActive 0"}, 0},
        {"exit menu", WM_EXITMENULOOP, 0, 0, true, false, {"OnExitMenuLoop 0", "SetActive 1"}, 0},
        {"activate", WM_ACTIVATEAPP, 1, 0, true, true, {"SetActive 1"}, 0},
        {"deactivate", WM_ACTIVATEAPP, 0, 0, true, true, {"SetActive 0"}, 0},
    };
    // Log, active flag and answer are set anew for each row, so no row depends on what an earlier
    // one left behind.
    for (const Route& r : routes) {
        SCOPED_TRACE(r.what);
        Log().clear();
        NiApplication::ms_bActive = r.active;
        m_screen->SetAnswer(r.screenAnswer);
        EXPECT_EQ(Send(r.message, r.wParam, r.lParam), r.result);
        EXPECT_EQ(Log(), r.log);
    }
}

TEST_F(WndProcTest, DestroyReachesTheScreenAndQuitsWithZero)
{
    m_screen->SetAnswer(false);
    // The screen declines the message, and the program still quits.
    EXPECT_EQ(Send(WM_DESTROY, 0, 0), 0);
    EXPECT_EQ(Log(), std::vector<std::string>{"OnDestroy"});
    MSG msg{};
    // WM_QUIT is posted to the thread and not to a window, so the peek names no window.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 0u);
}

TEST_F(WndProcTest, FullScreenKeepsHitTestsContextMenusAndMinimize)
{
    m_app->m_bFullscreen = true;
    NiApplication::ms_bActive = true;
    // The hit test and the context menu are answered without asking the screen: the log checked
    // after the minimize holds SetActive and nothing else.
    EXPECT_EQ(Send(WM_NCHITTEST, 0, MAKELPARAM(3, 4)), HTCLIENT);
    EXPECT_EQ(Send(WM_CONTEXTMENU, 0, 0), 0);
    // Only the exact command deactivates.
    EXPECT_EQ(Send(WM_SYSCOMMAND, SC_MINIMIZE, 0), 0);
    EXPECT_EQ(Log(), std::vector<std::string>{"SetActive 0"});
    // Window-only commands reach the screen in full screen.
    Log().clear();
    // 0xF010 is the 61456 in the log. The same command is swallowed in windowed mode, as the "move
    // command" row of the table shows.
    EXPECT_EQ(Send(WM_SYSCOMMAND, SC_MOVE, 0), 0);
    EXPECT_EQ(Log(), std::vector<std::string>{"OnSysCommand 61456 0 0"});
}

TEST_F(WndProcTest, F2IsTheApplicationsEvenWhenTheScreenTakesKeys)
{
    NiApplication::ms_bActive = true;
    m_screen->SetAnswer(true);
    EXPECT_EQ(Send(WM_KEYDOWN, VK_F2, 0), 0);
    // rfind from position 0 can match only at the start, which makes it a prefix test. Screen
    // operations are logged with names in "On", while the application's own entries, such as
    // RecreateRenderer, may appear here, so the log need not be empty.
    for (const std::string& line : Log())
        EXPECT_NE(line.rfind("On", 0), 0u) << line;  // no screen operation
}

TEST_F(WndProcTest, WithoutAnApplicationEverythingGoesToTheDefaultProcedure)
{
    TestApp* app = m_app;
    // Put back at the end for the fixture's teardown. The checks in between are EXPECTs, which
    // carry on after a failure, so the line that restores the pointer is reached.
    NiApplication::ms_pkApplication = nullptr;
    // The answers are those of the default procedure: creation goes ahead, the point counts as
    // client area and the background as erased.
    EXPECT_EQ(Send(WM_CREATE, 0, 0), 0);
    EXPECT_EQ(Send(WM_NCHITTEST, 0, 0), HTCLIENT);
    EXPECT_EQ(Send(WM_ERASEBKGND, 0, 0), 1);
    EXPECT_TRUE(Log().empty());
    NiApplication::ms_pkApplication = app;
}

TEST_F(WndProcTest, ARefusedCreationMakesNoWindow)
{
    m_screen->SetAnswer(false);
    // OnCreate returning false makes the procedure answer -1 to WM_CREATE, upon which
    // CreateWindowExA destroys the window and returns null.
    EXPECT_EQ(CreateWindowExA(0, kAppWindowClass, "Refused", WS_CAPTION, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
    // The failed window is destroyed like any other.
    EXPECT_EQ(Log(), (std::vector<std::string>{"OnCreate", "OnDestroy"}));
}

}  // namespace

namespace {

TEST_F(WndProcTest, F2TogglesFullScreen)
{
    // The toggle itself is the application's; probe that it flips.
    m_app->ToggleFullscreen();
    // The result is kept and asserted only after the second toggle, so the probe leaves the mode
    // as it found it even when the assertion fails.
    const bool flips = m_app->m_bFullscreen;
    m_app->ToggleFullscreen();
    ASSERT_TRUE(flips) << "the application's full-screen toggle does nothing";
    Log().clear();
    NiApplication::ms_bActive = true;
    EXPECT_EQ(Send(WM_KEYDOWN, VK_F2, 0), 0);
    EXPECT_TRUE(m_app->m_bFullscreen);
    // One renderer rebuild and no OnKeyDown: the screen does not learn of the key.
    EXPECT_EQ(Log(), std::vector<std::string>{"RecreateRenderer"});
    // Inactive, F2 reaches nobody.
    NiApplication::ms_bActive = false;
    EXPECT_EQ(Send(WM_KEYDOWN, VK_F2, 0), 0);
    // Had this F2 been handled, the application would be back in windowed mode.
    EXPECT_TRUE(m_app->m_bFullscreen);
}

// A cursor that only records its calls. Given the screen's log, it shows whether the cursor or the
// screen was called first. The log is borrowed, so it must outlive the cursor.
class LoggingCursor : public AppCursor {
public:
    explicit LoggingCursor(std::vector<std::string>* log) : m_log(log) {}
    void Activate() override { m_log->push_back("Activate"); }
    bool SetPosition(int32_t x, int32_t y, bool immediate) override
    {
        m_log->push_back("SetPosition " + std::to_string(x) + " " + std::to_string(y) + " " +
                         std::to_string(immediate));
        return true;
    }

private:
    std::vector<std::string>* m_log;
};

class SoftwareCursorTest : public WndProcTest {
protected:
    void SetUp() override
    {
        WndProcTest::SetUp();
        m_cursor = new LoggingCursor(&Log());
        AppCursor::AddCursor(1, m_cursor);
        AppCursor::SetCurrent(1);
        // The procedure activates the registered cursor only while this is 0.
        AppCursor::UseSystemCursor = 0;
        bool registered = AppCursor::GetCurrent() != nullptr;
        Log().clear();
        ASSERT_TRUE(registered) << "the cursor registry keeps nothing";
    }
    void TearDown() override
    {
        AppCursor::ReleaseAll();
        // The cursor settings are static and would carry over into other tests, so they go back to
        // no current cursor and the system cursor.
        AppCursor::CurrentId = -1;
        AppCursor::UseSystemCursor = 1;
        m_cursor = nullptr;
        WndProcTest::TearDown();
    }

    NiPointer<LoggingCursor> m_cursor;
};

TEST_F(SoftwareCursorTest, TheClientAreaReselectsTheSoftwareCursor)
{
    // The low word is the hit code and the high word the mouse message: HTCLIENT is 1 and
    // WM_MOUSEMOVE is 512, logged as "OnSetCursor 1 512".
    const LPARAM client = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
    m_screen->SetAnswer(false);
    NiApplication::ms_bActive = true;
    // The screen is asked first and declines; then the current cursor is activated. The answer 1
    // tells the system that the cursor has been set.
    EXPECT_EQ(Send(WM_SETCURSOR, 0, client), 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"OnSetCursor 1 512", "Activate"}));
    // Outside the client area, or with the system cursor, the default
    // procedure answers.
    Log().clear();
    EXPECT_EQ(Send(WM_SETCURSOR, 0, MAKELPARAM(HTCAPTION, WM_MOUSEMOVE)), 0);
    AppCursor::UseSystemCursor = 1;
    // Neither message logs Activate: it takes both the client area and the software cursor.
    EXPECT_EQ(Send(WM_SETCURSOR, 0, client), 0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"OnSetCursor 2 512", "OnSetCursor 1 512"}));
    // A screen that takes it decides alone.
    Log().clear();
    AppCursor::UseSystemCursor = 0;
    m_screen->SetAnswer(true);
    // The screen's own 42 is returned and the cursor is not activated, although both conditions
    // for it hold again.
    EXPECT_EQ(Send(WM_SETCURSOR, 0, client), 42);
    EXPECT_EQ(Log(), std::vector<std::string>{"OnSetCursor 1 512"});
}

TEST_F(SoftwareCursorTest, TheSoftwareCursorFollowsTheMouseBeforeTheScreenSeesIt)
{
    NiApplication::ms_bActive = true;
    NiApplication::ms_bCursorFollowsImmediately = true;
    // The cursor moves first, so a screen that looks at it in OnMouseMove finds the new position.
    // Both calls get x as 65535, and the closing 1 is ms_bCursorFollowsImmediately handed on as
    // immediate.
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(0xFFFF, 12));
    EXPECT_EQ(Log(), (std::vector<std::string>{"SetPosition 65535 12 1", "OnMouseMove 0 65535 12"}));
    NiApplication::ms_bCursorFollowsImmediately = false;
}

}  // namespace
