// The game's application: its constructor values, and "ShowEngineStats"
// showing the frame rate or written back as 0.
#include <gtest/gtest.h>

#include "AppFrameRate.h"
#include "AppWindow.h"
#include "FakeApplication.h"
#include "GameApp.h"
#include "NiModules.h"
#include "SettingsFile.h"
#include "WinMain.h"

namespace {

TEST(GameApp, ConstructorValues)
{
    fakes::AppTestScope scope;
    GameAppOptions options;
    options.m_kDataFolder = "game-data/";
    const std::string savedPath = GetDataPath();
    {
        std::unique_ptr<NiApplication> app(CreateApplicationObject());
        ASSERT_NE(app, nullptr);
        AppWindow* window = NiApplication::ms_pkAppWindow;
        ASSERT_NE(window, nullptr);
        EXPECT_STREQ(window->GetCaption(), "VLTR");
        EXPECT_EQ(window->GetStatusPartCount(), 2u);
        EXPECT_EQ(app->m_iScreenWidth, 800);
        EXPECT_EQ(app->m_iScreenHeight, 600);
        EXPECT_EQ(app->m_iColorDepth, 0);
        EXPECT_EQ(NiApplication::ms_uiIconId, 32525u);
        EXPECT_EQ(NiApplication::ms_uiMenuId, 0u);
        EXPECT_FLOAT_EQ(app->m_fMinFrameTime, 0.001f);
        EXPECT_TRUE(app->m_bMultiThreadedDevice);
        EXPECT_FALSE(NiApplication::ms_bExclusiveMouse);
        EXPECT_TRUE(NiApplication::ms_bCursorFollowsImmediately);
    }
    {
        GameApp app(options);
        EXPECT_STREQ(GetDataPath(), "game-data/");
    }
    SetDataPath(savedPath.c_str());
}

class GameAppStats : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunModuleStartups();
        static int module = 0;
        NiApplication::ms_hInstance = &module;
        RegisterAppWindowClass(NiApplication::ms_hInstance);
    }
    void TearDown() override { RunModuleShutdowns(); }

    fakes::AppTestScope m_scope;
};

TEST_F(GameAppStats, ShowEngineStats)
{
    const struct {
        const char* key;  // the line in the section, or empty
        bool visible;
        bool writtenZero;
    } cases[] = {
        {"ShowEngineStats = 1\nSkipSplashScreen = 1\n", true, false},
        {"ShowEngineStats = 0\n", false, true},
        {"", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        m_scope.Work().Write("App.ini", fakes::WindowedSettings() + c.key);
        GameApp app;
        ASSERT_TRUE(app.ConfigureDisplay());
        NiApplication::ms_pkAppWindow->CreateAndShow(SW_SHOWNORMAL, nullptr);
        ASSERT_TRUE(app.Initialize());
        EXPECT_EQ(app.m_pkFrameRate->IsVisible(), c.visible);
        EXPECT_EQ(app.SkipSplashScreen(), c.visible);
        int32_t value = -1;
        const bool present = app.m_pkSettings->GetValue("ApplicationSettings", "ShowEngineStats", &value, 1,
                                                        nullptr, 0);
        EXPECT_TRUE(present);
        EXPECT_EQ(value, c.writtenZero ? 0 : 1);
        app.Shutdown();
    }
}

}  // namespace
