// The current-screen switch: a refused Enter, null, the screen already
// current, and a screen left from inside its own pane's event handler.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "FrameEnd.h"
#include "GameApp.h"
#include "GameScreens.h"
#include "ScreenPart.h"
#include "gbuiLib.h"

namespace {

// The counts live outside the screen because the screen deletes itself and they are read
// afterwards. A log has to outlive its screen, so the tests set the current screen to null before
// their logs go out of scope.
struct ScreenLog {
    int entered = 0;
    int left = 0;
    int deleted = 0;
};

// Leave ends in delete this, so a screen that will be entered and left must come from new.
class LoggedScreen : public CommonScreen {
public:
    LoggedScreen(ScreenLog* log, bool enters) : m_log(log), m_enters(enters) {}
    ~LoggedScreen() override { ++m_log->deleted; }
    bool Enter() override
    {
        // Counted before the answer is given, so a refused Enter shows up in the log too.
        ++m_log->entered;
        return m_enters;
    }
    void Leave() override
    {
        ++m_log->left;
        delete this;
    }

private:
    ScreenLog* m_log;
    bool m_enters;
};

// A front-end pane whose handler runs a test's step; shows without a layout.
class SwitchingPane : public GamePane {
public:
    bool CreateLayout() override { return true; }
    bool OnCommand(const gbuiEvent& event) override { return onCommand ? onCommand(event) : true; }
    std::function<bool(const gbuiEvent&)> onCommand;
};

class ScreenSwitchTest : public ::testing::Test {
protected:
    // The order matters: clearing the screen may put off a delete to the frame end, so those
    // deletes are run next, and the library is destroyed last.
    ~ScreenSwitchTest() override
    {
        GameApp::SetCurrentScreen(nullptr);
        RunFrameEndDeletes();
        gbuiLib::Destroy();
    }
};

}  // namespace

TEST_F(ScreenSwitchTest, ARefusedEnterKeepsTheOldScreen)
{
    ScreenLog oldLog, newLog;
    auto* current = new LoggedScreen(&oldLog, true);
    ASSERT_TRUE(GameApp::SetCurrentScreen(current));
    // This one can stand on the stack only because its Enter refuses: it never becomes current, so
    // its Leave, which would delete it, is not called.
    LoggedScreen refused(&newLog, false);
    EXPECT_FALSE(GameApp::SetCurrentScreen(&refused));
    EXPECT_EQ(NiApplication::GetScreen(), current);
    EXPECT_EQ(oldLog.left, 0);
    EXPECT_EQ(oldLog.deleted, 0);
    EXPECT_EQ(newLog.entered, 1);
    EXPECT_TRUE(GameApp::SetCurrentScreen(nullptr));
    EXPECT_EQ(oldLog.deleted, 1);
}

TEST_F(ScreenSwitchTest, NullLeavesNoScreenAndTheSameScreenChangesNothing)
{
    ScreenLog log;
    auto* screen = new LoggedScreen(&log, true);
    ASSERT_TRUE(GameApp::SetCurrentScreen(screen));
    // Setting the current screen again succeeds without an Enter or a Leave; a Leave here would
    // delete the very screen being set.
    EXPECT_TRUE(GameApp::SetCurrentScreen(screen));
    EXPECT_EQ(log.entered, 1);
    EXPECT_EQ(log.left, 0);
    EXPECT_TRUE(GameApp::SetCurrentScreen(nullptr));
    EXPECT_EQ(NiApplication::GetScreen(), nullptr);
    EXPECT_EQ(log.deleted, 1);
}

TEST_F(ScreenSwitchTest, AHandlerSwitchingScreensLeavesTheOldOneAtTheFrameEnd)
{
    auto* pane = new SwitchingPane;
    auto* menu = new FrontEndScreen(pane);
    ASSERT_TRUE(GameApp::SetCurrentScreen(menu));
    ScreenLog nextLog;
    auto* next = new LoggedScreen(&nextLog, true);
    int handled = 0;
    pane->onCommand = [&](const gbuiEvent&) {
        ++handled;
        // The second event runs this again when next is already current, which still gives true
        // and enters nothing, so entered stays at 1.
        EXPECT_TRUE(GameApp::SetCurrentScreen(next));
        // The pane and its screen are still whole here.
        EXPECT_EQ(menu->GetPane(), pane);
        return true;
    };
    // Two events are queued so that the second reaches the old pane after the first has switched
    // screens; handled reaches 2 only if the pane outlives the switch.
    pane->GetLayout().GetEventQueue().PushEvent(1, nullptr, 27, 0, 0);
    pane->GetLayout().GetEventQueue().PushEvent(1, nullptr, 28, 0, 0);
    pane->GetLayout().Update();
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(NiApplication::GetScreen(), next);
    // No frame loop runs in this test, so the put-off deletes are run by hand.
    RunFrameEndDeletes();
    EXPECT_EQ(nextLog.entered, 1);
    EXPECT_TRUE(GameApp::SetCurrentScreen(nullptr));
    EXPECT_EQ(nextLog.deleted, 1);
}

TEST_F(ScreenSwitchTest, AMoveOverNothingIsHandled)
{
    CommonScreen screen;
    EXPECT_TRUE(screen.OnMouseMove(0, 5, 5));
}
