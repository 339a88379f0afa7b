// The window object: the main and render windows in a window and in full
// screen, the status bar's parts after a resize, its text, and showing and
// hiding it.
#include <gtest/gtest.h>

#include "AppTestFixture.h"
#include "AppWindowTimer.h"

using namespace apptest;
using platform::win32::GetStatusParts;
using platform::win32::GetStatusText;

namespace {

// Answers the outer rectangle in screen coordinates. A failed call leaves the zeros of r, so a
// dead window has height 0 and fails a check against 600.
RECT WindowRectOf(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The default screen does the layout.
class AppWindowTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its screen.
        ASSERT_TRUE(NiApplication::SetScreen(new AppScreen));
    }
};

TEST_F(AppWindowTest, AWindowGetsItsStatusBarSplitInEqualParts)
{
    HWND main = Window().CreateAndShow(SW_SHOWNORMAL, nullptr);
    ASSERT_TRUE(main);
    HWND render = Window().GetRenderWindow();
    HWND bar = Window().GetStatusWindow(0);
    ASSERT_TRUE(render && bar);
    EXPECT_TRUE(Window().IsStatusBarShown());
    // WS_POPUP is in the mask but not in the expected value, so the comparison also proves that
    // the window is no popup.
    EXPECT_EQ(GetWindowLongA(main, GWL_STYLE) & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_POPUP),
              LONG(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
    EXPECT_TRUE(IsWindowVisible(render));
    // The bar adds its height to the main window; the render window keeps
    // the client size above it.
    EXPECT_EQ(Height(WindowRectOf(main)), 600 + STATUSBAR_HEIGHT);
    EXPECT_EQ(Window().GetStatusBarHeight(), STATUSBAR_HEIGHT);
    // The numbers are right edges, not widths: two equal parts of 800 end at 400 and 800.
    EXPECT_EQ(GetStatusParts(bar), (std::vector<int>{400, 800}));
    EXPECT_EQ(Width(WindowRectOf(render)), 800);
    EXPECT_EQ(Height(WindowRectOf(render)), 600);

    // A resize lays the parts and the render window out again, once: the
    // render window's own WM_SIZE does not take the bar off again.
    MoveWindow(main, 0, 0, 1000, 700 + STATUSBAR_HEIGHT, TRUE);
    EXPECT_EQ(GetStatusParts(bar), (std::vector<int>{500, 1000}));
    EXPECT_EQ(Width(WindowRectOf(render)), 1000);
    // The new height of 700 + STATUSBAR_HEIGHT loses the bar once. A second subtraction would
    // leave 700 - STATUSBAR_HEIGHT.
    EXPECT_EQ(Height(WindowRectOf(render)), 700);
    EXPECT_EQ(Window().GetRenderWidth(), 1000);
    EXPECT_EQ(Window().GetRenderHeight(), 700);
    EXPECT_EQ(Window().GetClientWidth(), 1000);
    // The client height counts the bar and the render height does not, so the two differ while the
    // bar is shown.
    EXPECT_EQ(Window().GetClientHeight(), 700 + STATUSBAR_HEIGHT);
}

TEST_F(AppWindowTest, StatusTextGoesOnlyToAPartOfAShownBar)
{
    Window().CreateAndShow(SW_SHOWNORMAL, nullptr);
    HWND bar = Window().GetStatusWindow(0);
    Window().SetStatusText(1, "right");
    // Parts count from 0, so 1 is the last of the two and 2 the first index outside; writing there
    // is ignored.
    Window().SetStatusText(2, "outside");
    EXPECT_EQ(GetStatusText(bar, 1), "right");
    EXPECT_EQ(GetStatusText(bar, 2), "");

    HWND main = Window().GetMainWindow();
    Window().HideStatusBar();
    EXPECT_FALSE(Window().IsStatusBarShown());
    // Hiding destroys the bar's window, so a handle taken earlier is dead and the getter answers
    // null.
    EXPECT_FALSE(IsWindow(bar));
    EXPECT_EQ(Window().GetStatusWindow(0), nullptr);
    EXPECT_EQ(Window().GetStatusBarHeight(), 0);
    EXPECT_EQ(Height(WindowRectOf(main)), 600);
    Window().SetStatusText(0, "hidden");  // nothing to write to
    Window().HideStatusBar();             // nothing to hide
    // A second hide must not take the height off again: still 600, not 600 - STATUSBAR_HEIGHT.
    EXPECT_EQ(Height(WindowRectOf(main)), 600);

    Window().ShowStatusBar();
    Window().ShowStatusBar();  // once only
    EXPECT_EQ(Height(WindowRectOf(main)), 600 + STATUSBAR_HEIGHT);
}

TEST_F(AppWindowTest, FullScreenStartsWithAHiddenRenderWindowAndNoBar)
{
    // The flag has to be set before CreateAndShow, which picks the window style and visibility by
    // it.
    m_app->m_bFullscreen = true;
    HWND main = Window().CreateAndShow(SW_SHOWNORMAL, nullptr);
    ASSERT_TRUE(main);
    EXPECT_TRUE(GetWindowLongA(main, GWL_STYLE) & WS_POPUP);
    EXPECT_FALSE(IsWindowVisible(Window().GetRenderWindow()));
    EXPECT_FALSE(Window().IsStatusBarShown());
    EXPECT_EQ(Window().GetStatusWindow(0), nullptr);
    Window().ShowStatusBar();  // never in full screen
    EXPECT_FALSE(Window().IsStatusBarShown());
}

TEST_F(AppWindowTest, TheCaptionDefaultsToTheClassNameAndFollowsSetCaption)
{
    // A null title and an empty one both fall back to the default caption.
    EXPECT_STREQ(AppWindow(nullptr, 1, 1, 0, 0).GetCaption(), "Tessarin Application");
    EXPECT_STREQ(AppWindow("", 1, 1, 0, 0).GetCaption(), "Tessarin Application");
    HWND main = Window().CreateAndShow(SW_SHOWNORMAL, nullptr);
    char text[64] = {};
    GetWindowTextA(main, text, sizeof(text));
    EXPECT_STREQ(text, "Test");
    Window().SetCaption("Renamed");
    GetWindowTextA(main, text, sizeof(text));
    EXPECT_STREQ(text, "Renamed");
    EXPECT_STREQ(Window().GetCaption(), "Renamed");
}

TEST_F(AppWindowTest, TheDestructorTakesAShownBarAwayWhileTheWindowLives)
{
    HWND main = Window().CreateAndShow(SW_SHOWNORMAL, nullptr);
    HWND bar = Window().GetStatusWindow(0);
    delete NiApplication::ms_pkAppWindow;
    // Cleared so that nothing reaches the deleted object through the static pointer.
    NiApplication::ms_pkAppWindow = nullptr;
    EXPECT_FALSE(IsWindow(bar));
    // The main window outlives its AppWindow, and the destructor gives it back the height the bar
    // had added.
    EXPECT_EQ(Height(WindowRectOf(main)), 600);
}

TEST_F(AppWindowTest, StatusWindowsAreKeptOnlyBelowThePartCount)
{
    AppWindow window("W", 10, 10, 2, 0);
    // No real window: the handle is only stored and compared. With two parts the valid indices are
    // 0 and 1.
    HWND fake = reinterpret_cast<HWND>(0x1234);
    window.SetStatusWindow(fake, 2);
    EXPECT_EQ(window.GetStatusWindow(2), nullptr);
    window.SetStatusWindow(fake, 1);
    EXPECT_EQ(window.GetStatusWindow(1), fake);
    EXPECT_EQ(window.GetStatusWindow(0), nullptr);
}

class TickTimer : public AppWindowTimer {
public:
    void OnTimer(DWORD) override { ++ticks; }
    int ticks = 0;
};

TEST_F(AppWindowTest, ATimerMadeWithoutAWindowTicksOnTheMainWindowUntilTheApplicationEnds)
{
    HWND main = Window().CreateAndShow(SW_SHOWNORMAL, nullptr);
    TickTimer timer;
    // The timer takes the main window at construction, so the window has to be created first.
    EXPECT_EQ(timer.GetWindow(), main);
    EXPECT_EQ(AppWindowTimer::Find(timer.GetIdentifier(), main), &timer);
    m_clock.AdvanceMilliseconds(1000);
    MSG msg{};
    // Null for the window takes the messages of every window of this thread. WM_QUIT ends the loop
    // without being dispatched.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT)
        DispatchMessageA(&msg);
    EXPECT_EQ(timer.ticks, 1);
    // The application's end empties the registry; the timer stays its
    // owner's and no longer hears its ticks.
    delete m_app;
    // The timer is still alive here and is destroyed at the end of the scope, after the
    // application, so its destructor must manage without one.
    m_app = nullptr;
    EXPECT_EQ(AppWindowTimer::Find(timer.GetIdentifier(), main), nullptr);
}

// Answers a part count of zero in place of the fixture's and keeps the screen set up by the base
// class.
class NoStatusBarTest : public AppWindowTest {
protected:
    uint32_t StatusParts() const override { return 0; }
};

TEST_F(NoStatusBarTest, APartCountOfZeroNeverShowsABar)
{
    HWND main = Window().CreateAndShow(SW_SHOWNORMAL, nullptr);
    ASSERT_TRUE(main);
    Window().ShowStatusBar();
    EXPECT_FALSE(Window().IsStatusBarShown());
    EXPECT_EQ(Window().GetStatusWindow(0), nullptr);
    Window().SetStatusText(0, "none");
    // Main and render window have the same height, since no bar was ever added.
    EXPECT_EQ(Height(WindowRectOf(main)), 600);
    EXPECT_EQ(Height(WindowRectOf(Window().GetRenderWindow())), 600);
}

}  // namespace
