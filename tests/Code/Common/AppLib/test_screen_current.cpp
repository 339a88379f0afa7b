// Handing the current screen over: Enter refusing, Leave of the previous
// screen, and making the current screen current again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppScreen.h"
#include "NiApplication.h"

namespace {

// Checks which screen is current after NiApplication::SetScreen and in what order the screens
// involved are told. The logging screens append their name and the event to this one list, so
// calls on different screens, and their destruction, can be compared as a single sequence. Screens
// are made with new and deleted through their own Leave, so a screen that became current must not
// be deleted by the test.
std::vector<std::string> g_log;

class LoggingScreen : public AppScreen {
public:
    LoggingScreen(std::string name, bool enter) : m_name(std::move(name)), m_enter(enter) {}
    ~LoggingScreen() override { g_log.push_back(m_name + " deleted"); }
    bool Enter() override
    {
        g_log.push_back(m_name + " enter");
        return m_enter;
    }
    void Leave() override
    {
        g_log.push_back(m_name + " leave");
        // The base Leave deletes the screen, so the entry is written first and no member may be
        // touched after this call.
        AppScreen::Leave();
    }

private:
    std::string m_name;
    bool m_enter;
};

class ScreenCurrentTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    void TearDown() override
    {
        if (AppScreen* screen = NiApplication::GetScreen()) {
            // Cleared before Leave, which deletes the object and would leave a dangling pointer
            // here. A second call then finds no screen, so a test may call TearDown itself before
            // the framework does.
            NiApplication::ms_pkScreen = nullptr;
            screen->Leave();
        }
    }
};

TEST_F(ScreenCurrentTest, ANewScreenEntersAndThePreviousLeaves)
{
    auto* a = new LoggingScreen("a", true);
    ASSERT_TRUE(NiApplication::SetScreen(a));
    EXPECT_EQ(NiApplication::GetScreen(), a);
    auto* b = new LoggingScreen("b", true);
    ASSERT_TRUE(NiApplication::SetScreen(b));
    EXPECT_EQ(NiApplication::GetScreen(), b);
    // b enters before a leaves: the old screen goes only once the new one has accepted.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a enter", "b enter", "a leave", "a deleted"}));
    TearDown();
    EXPECT_EQ(g_log.back(), "b deleted");
}

TEST_F(ScreenCurrentTest, ARefusedEnterChangesNothing)
{
    auto* a = new LoggingScreen("a", true);
    NiApplication::SetScreen(a);
    // May live on the stack only because a refused screen never gets Leave, whose delete would hit
    // it.
    LoggingScreen refused("r", false);
    EXPECT_FALSE(NiApplication::SetScreen(&refused));
    EXPECT_EQ(NiApplication::GetScreen(), a);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a enter", "r enter"}));
}

TEST_F(ScreenCurrentTest, MakingTheCurrentScreenCurrentAgainChangesNothing)
{
    auto* a = new LoggingScreen("a", true);
    NiApplication::SetScreen(a);
    g_log.clear();
    // Its Leave would delete the screen that stays current.
    EXPECT_TRUE(NiApplication::SetScreen(a));
    EXPECT_EQ(NiApplication::GetScreen(), a);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(ScreenCurrentTest, ThePlainScreenAnswersItsDefaults)
{
    AppScreen* screen = new AppScreen;
    ASSERT_TRUE(NiApplication::SetScreen(screen));
    // An arbitrary value that must survive: handlers answering false leave result alone.
    LRESULT result = 77;
    WindowMessageRecord record{nullptr, WM_USER, 1, 2};
    EXPECT_TRUE(screen->OnCreate(nullptr));
    EXPECT_FALSE(screen->OnCommand(0, 1, nullptr));
    EXPECT_FALSE(screen->OnSetCursor(nullptr, 1, 0, result));
    EXPECT_FALSE(screen->OnNcHitTest(1, 2, result));
    EXPECT_FALSE(screen->OnOtherMessage(record, result));
    EXPECT_EQ(result, 77);
    EXPECT_FALSE(screen->OnKeyDown('W', 0));
    EXPECT_FALSE(screen->OnKeyUp(VK_ESCAPE, 0));
    // Leave deletes the plain screen (the sanitizer sees a leak otherwise).
}

}  // namespace
