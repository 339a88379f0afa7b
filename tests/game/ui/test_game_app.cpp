// The game's application: its constructor values, and "ShowEngineStats"
// showing the frame rate or written back as 0.
#include <gtest/gtest.h>

#include "AppFrameRate.h"
#include "AppWindow.h"
#include "FakeApplication.h"
#include "GameApp.h"
#include "NiModules.h"
#include "SettingsFile.h"
#include "AssetFolderTable.h"
#include "SoundAssetList.h"
#include "WinMain.h"
#include "ZqSoundFX.h"
#include "tests/TestPaths.h"

#include <filesystem>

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

// The shipped sounds in the work folder: the application's sound list
// loads them and plays the music at start-up.
class GameAppSound : public GameAppStats {
protected:
    void SetUp() override
    {
        GameAppStats::SetUp();
        namespace fs = std::filesystem;
        const fs::path data = fs::path(VLTR_SOURCE_DIR) / "data";
        fs::copy_file(data / "SoundAssetList.csv", m_scope.Work().Path() / "SoundAssetList.csv");
        fs::create_directories(m_scope.Work().Path() / "Sounds");
        for (const char* name : {"music.wav", "city_loop.wav", "click.wav"})
            fs::copy_file(data / "Sounds" / name, m_scope.Work().Path() / "Sounds" / name);
        fs::copy_file(data / "Strings.txt", m_scope.Work().Path() / "Strings.txt");
        m_scope.Work().Write("App.ini", fakes::WindowedSettings());
    }
};

TEST_F(GameAppSound, TheMusicStartsOnceAndPausesNest)
{
    GameApp app;
    ASSERT_TRUE(app.ConfigureDisplay());
    NiApplication::ms_pkAppWindow->CreateAndShow(SW_SHOWNORMAL, nullptr);
    ASSERT_TRUE(app.Initialize());
    ASSERT_NE(app.m_soundList, nullptr);
    EXPECT_TRUE(app.m_soundList->HasSound(SoundAssetList::KEY_CLICK));
    const int32_t music = app.m_musicHandle;
    ASSERT_GE(music, 0);
    app.StartMusic();
    EXPECT_EQ(app.m_musicHandle, music);
    EXPECT_EQ(app.m_soundList->GetMusicCount(), 1u);

    NiAudioSource* source = app.m_soundList->GetSource(music);
    ASSERT_NE(source, nullptr);
    app.SetPaused(true);
    app.SetPaused(true);
    app.SetPaused(false);
    EXPECT_TRUE(NiApplication::ms_bGamePaused);
    EXPECT_NE(source->GetStatus(), NiAudioSource::PLAYING);
    app.SetPaused(false);
    EXPECT_FALSE(NiApplication::ms_bGamePaused);
    EXPECT_EQ(source->GetStatus(), NiAudioSource::PLAYING);

    // The options reach the sound list through the application.
    app.m_options.SetSoundLevel(12);
    EXPECT_FLOAT_EQ(app.m_soundList->GetVolume(), 1.0f);
    app.StopMusic();
    EXPECT_EQ(app.m_musicHandle, -1);
    EXPECT_EQ(app.m_soundList->GetMusicCount(), 0u);
    app.Shutdown();
    EXPECT_EQ(app.m_soundList, nullptr);
}

TEST_F(GameAppSound, LocalizedStringsFromTheShippedTable)
{
    GameApp app;
    EXPECT_EQ(app.GetLocalizedString("UI_DIFFICULTY_LEVEL3"), "<No String Table>");
    ASSERT_TRUE(app.ConfigureDisplay());
    NiApplication::ms_pkAppWindow->CreateAndShow(SW_SHOWNORMAL, nullptr);
    ASSERT_TRUE(app.Initialize());
    AssetFolderTable& folders = AssetFolderTable::Instance();
    folders.Push(kAssetGui);
    folders.Push(kAssetLayouts);
    EXPECT_EQ(folders.GetCurrentPath(), ".\\GUI\\Layouts\\");
    folders.Pop(2);
    for (const char* id : {"UI_LOADSCREEN_MSG0", "UI_LOADSCREEN_MSG5", "UI_LOADSAVED_DIFFICULTY",
                           "UI_DIFFICULTY_LEVEL0", "UI_DIFFICULTY_LEVEL4", "UI_LOADSAVED_VICTORYCONDITIONS"}) {
        const std::string text = app.GetLocalizedString(id);
        EXPECT_FALSE(text.empty()) << id;
        EXPECT_EQ(text.find("Not Found"), std::string::npos) << id;
    }
    EXPECT_EQ(app.GetLocalizedString("UI_DIFFICULTY_LEVEL3"), "Normal");
    EXPECT_NE(app.GetLocalizedString("UI_NO_SUCH_TEXT").find("Not Found"), std::string::npos);

    EXPECT_FALSE(app.GetShowEngineStats());
    app.SetShowEngineStats(true);
    EXPECT_TRUE(app.m_pkFrameRate->IsVisible());
    int32_t value = -1;
    EXPECT_TRUE(app.m_pkSettings->GetValue("ApplicationSettings", "ShowEngineStats", &value, 1, nullptr, 0));
    EXPECT_EQ(value, 1);
    app.SetShowEngineStats(false);
    EXPECT_FALSE(app.m_pkFrameRate->IsVisible());
    app.Shutdown();
}

}  // namespace
