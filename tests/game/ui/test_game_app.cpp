// The game's application: its constructor values, the game folder from the
// registry, the settings it reads and writes, the music and the pause
// nesting, the asset folders, the strings, the toolkit set-up, and starting,
// saving and clearing a game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AppFrameRate.h"
#include "AppWindow.h"
#include "AssetFolderTable.h"
#include "FakeApplication.h"
#include "GameApp.h"
#include "GameData.h"
#include "HeadlessGame.h"
#include "NiAudioSource.h"
#include "SettingsFile.h"
#include "SoundAssetList.h"
#include "ZQSerialize.h"
#include "gbuiFiles.h"
#include "gbuiScreenMetrics.h"
#include "platform/registry/Registry.h"
#include "platform/win32/Path.h"

namespace {

namespace fs = std::filesystem;
using fakes::HeadlessGame;

// The lines are appended to the shared windowed settings, so each must end with its own newline.
// ShowEngineStats passed this way is read back from the ApplicationSettings section below.
HeadlessGame::Options Settings(const std::string& lines)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + lines;
    return options;
}

// Checks the application as it stands after construction alone: nothing here starts it or runs a
// frame.
TEST(GameApp, ConstructorValues)
{
    fakes::AppTestScope scope;
    // The data path is global and outlives the application, so it is kept here and put back once
    // the inner block has destroyed the object.
    const std::string savedPath = GetDataPath();
    {
        std::unique_ptr<NiApplication> app(CreateApplicationObject());
        ASSERT_NE(app, nullptr);
        AppWindow* window = NiApplication::ms_pkAppWindow;
        ASSERT_NE(window, nullptr);
        // The version block's product name and file version.
        EXPECT_STREQ(window->GetCaption(), "VLTR - V 0.1.0.0");
        // No status bar under the game's picture.
        EXPECT_EQ(window->GetStatusPartCount(), 0u);
        EXPECT_EQ(app->m_iScreenWidth, 800);
        EXPECT_EQ(app->m_iScreenHeight, 600);
        EXPECT_EQ(app->m_iColorDepth, 0);
        EXPECT_EQ(NiApplication::ms_uiIconId, 32525u);
        EXPECT_EQ(NiApplication::ms_uiMenuId, 0u);
        EXPECT_FLOAT_EQ(app->m_fMinFrameTime, 0.001f);
        EXPECT_TRUE(app->m_bMultiThreadedDevice);
        EXPECT_FALSE(NiApplication::ms_bExclusiveMouse);
        EXPECT_STREQ(GetDataPath(), "./");
        auto* game = dynamic_cast<GameApp*>(app.get());
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->m_musicHandle, -1);
        EXPECT_EQ(game->m_gameData, nullptr);
        EXPECT_EQ(game->m_tooltipLayer, nullptr);
        EXPECT_FALSE(game->StartFolderChanged());
        // Before start-up no string table is loaded, so a lookup returns this fixed text. After
        // start-up, an unknown key gives a text containing "Not Found" instead.
        EXPECT_EQ(game->GetLocalizedString("UI_DIFFICULTY_LEVEL3"), "<No String Table>");
    }
    SetDataPath(savedPath.c_str());
}

// The registry's values name the game folder when the working folder holds
// no program file: the machine's value first, then the user's.
TEST(GameApp, FindStartFolderFollowsTheRegistry)
{
    fakes::AppTestScope scope;
    platform::SetKeyStoreFile("");
    const fs::path machine = scope.Work().Path() / "machine";
    const fs::path user = scope.Work().Path() / "user";
    fs::create_directories(machine);
    fs::create_directories(user);
    const std::string userKey = "Software\\VLTR Project\\VLTR\\Paths";
    // The first row sets both values to different folders, so it proves which one wins and not
    // merely that a value is read. The last row also sets both, and expects neither to be used.
    const struct {
        const char* name;
        bool exeHere;
        bool machineValue;
        bool userValue;
        fs::path expected;
    } cases[] = {
        {"machine value", false, true, true, machine},
        {"user value when the machine's is missing", false, false, true, user},
        {"no value", false, false, false, scope.Work().Path()},
        {"the program file in the working folder", true, true, true, scope.Work().Path()},
    };
    // One application serves all the rows, so FindStartFolder must work out its result afresh on
    // each call: the "no value" row expects StartFolderChanged to be false after two rows that
    // made it true.
    GameApp app;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Values left from the row before would decide this one: the second row would still find
        // the machine's value set by the first.
        platform::ClearKeyStore();
        auto set = [](HKEY root, const std::string& key, const char* value, const std::string& text) {
            HKEY handle = nullptr;
            ASSERT_EQ(RegCreateKeyA(root, key.c_str(), &handle), ERROR_SUCCESS);
            // The size of a REG_SZ value includes the terminating null, hence the one added: a
            // path of 10 characters is stored as 11 bytes.
            ASSERT_EQ(RegSetValueExA(handle, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                     DWORD(text.size() + 1)),
                      ERROR_SUCCESS);
            RegCloseKey(handle);
        };
        if (c.machineValue)
            set(HKEY_LOCAL_MACHINE, GameApp::kAppPathsKey, GameApp::kAppPathsValue, machine.string());
        if (c.userValue)
            set(HKEY_CURRENT_USER, userKey, GameApp::kUserPathsValue, user.string());
        if (c.exeHere)
            scope.Work().Write("VLTR.exe", "");
        app.FindStartFolder();
        // The folder found becomes the process's current folder, which is how the result is seen
        // here. GetStartFolder still names the folder the process was in before the call.
        EXPECT_EQ(fs::current_path(), c.expected);
        EXPECT_EQ(app.StartFolderChanged(), c.expected != scope.Work().Path());
        EXPECT_EQ(fs::path(app.GetStartFolder()), scope.Work().Path());
        // The next row must begin in the working folder again, without the program file, since
        // both affect the search. Removing a file that does not exist is no error, so rows that
        // wrote none can run this too.
        fs::current_path(scope.Work().Path());
        fs::remove(scope.Work().Path() / "VLTR.exe");
    }
    platform::ClearKeyStore();
    platform::SetKeyStoreFile("Registry.ini");
}

TEST(GameApp, ShowEngineStatsAndSkipSplashScreen)
{
    const struct {
        const char* lines;
        bool visible;
        bool skip;
    } cases[] = {
        {"ShowEngineStats = 1\nSkipSplashScreen = 1\n", true, true},
        {"ShowEngineStats = 0\nSkipSplashScreen = 0\n", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // Each row needs a new game, because the lines under test are taken in at start-up.
        HeadlessGame game(Settings(c.lines));
        ASSERT_TRUE(game.Started()) << game.Debug();
        GameApp& app = game.App();
        EXPECT_EQ(app.m_pkFrameRate->IsVisible(), c.visible);
        EXPECT_EQ(app.GetShowEngineStats(), c.visible);
        EXPECT_EQ(app.SkipSplashScreen(), c.skip);
        int32_t value = -1;
        // The key may be missing, as in the row without lines, so the stored value is compared
        // when there is one.
        if (app.m_pkSettings->GetValue("ApplicationSettings", "ShowEngineStats", &value, 1, nullptr, 0)) {
            EXPECT_EQ(value, c.visible ? 1 : 0);
        }
        // The setter changes the display and the stored setting together. In the row without lines
        // it also creates the key: the display goes from hidden to shown and 1 is stored.
        app.SetShowEngineStats(!c.visible);
        EXPECT_EQ(app.m_pkFrameRate->IsVisible(), !c.visible);
        ASSERT_TRUE(app.m_pkSettings->GetValue("ApplicationSettings", "ShowEngineStats", &value, 1, nullptr, 0));
        EXPECT_EQ(value, c.visible ? 0 : 1);
    }
}

TEST(GameApp, ADisplayLeftOnWithoutTheSettingIsSwitchedOffAndZeroStored)
{
    HeadlessGame game;
    ASSERT_TRUE(game.Started()) << game.Debug();
    GameApp& app = game.App();
    // The section without the key: nothing to switch off at start-up.
    int32_t value = -1;
    EXPECT_FALSE(app.m_pkSettings->GetValue("ApplicationSettings", "ShowEngineStats", &value, 1, nullptr, 0));
    // Switching the display on directly bypasses SetShowEngineStats, so nothing is stored and the
    // display disagrees with the settings, which still lack the key.
    app.m_pkFrameRate->SetVisible(true);
    // Reading the settings again treats the missing key as off. Since the display is on this time,
    // it is hidden and a 0 is written, which did not happen at start-up.
    app.ReadSettings();
    EXPECT_FALSE(app.m_pkFrameRate->IsVisible());
    ASSERT_TRUE(app.m_pkSettings->GetValue("ApplicationSettings", "ShowEngineStats", &value, 1, nullptr, 0));
    EXPECT_EQ(value, 0);
}

TEST(GameApp, TheMusicStartsOnceAndPausesNest)
{
    HeadlessGame game(Settings("SkipSplashScreen = 1\n"));
    ASSERT_TRUE(game.Started()) << game.Debug();
    GameApp& app = game.App();
    ASSERT_NE(app.m_soundList, nullptr);
    EXPECT_TRUE(app.m_soundList->HasSound(SoundAssetList::KEY_CLICK));
    const int32_t music = app.m_musicHandle;
    ASSERT_GE(music, 0);
    // The music is already playing from start-up, so a second start must keep the same handle and
    // add no second source.
    app.StartMusic();
    EXPECT_EQ(app.m_musicHandle, music);
    EXPECT_EQ(app.m_soundList->GetMusicCount(), 1u);

    NiAudioSource* source = app.m_soundList->GetSource(music);
    ASSERT_NE(source, nullptr);
    // Pauses are counted: two calls with true and one with false leave one outstanding, so the
    // game stays paused and the music silent. The second false brings the count to zero and the
    // music plays again.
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
    // The count is checked with no frame run in between, so the stop must take effect within the
    // call. The handle returns to -1, its value after construction.
    app.StopMusic(0.0f);
    EXPECT_EQ(app.m_musicHandle, -1);
    EXPECT_EQ(app.m_soundList->GetMusicCount(), 0u);
    // Shutting down explicitly, while the game object is still in scope, lets the released
    // pointers be read through the application.
    game.Shutdown();
    EXPECT_EQ(app.m_soundList, nullptr);
    EXPECT_EQ(app.m_gameData, nullptr);
    EXPECT_EQ(NiApplication::GetScreen(), nullptr);
}

TEST(GameApp, StringsFoldersAndTheToolkit)
{
    EXPECT_FLOAT_EQ(gbuiScreenMetrics::Get()->width, 1024.0f);
    EXPECT_FLOAT_EQ(gbuiScreenMetrics::Get()->height, 768.0f);
    // The default 1024 by 768 metrics are dropped before the game starts, so the 800 by 600
    // checked below comes from start-up.
    gbuiScreenMetrics::Destroy();
    HeadlessGame game;
    ASSERT_TRUE(game.Started()) << game.Debug();
    GameApp& app = game.App();
    AssetFolderTable& folders = AssetFolderTable::Instance();
    // The path is built from the pushed folders in order: GUI, then Layouts inside it. The table
    // is shared, so the two pushes are matched by Pop(2) before the other folders are asked for.
    folders.Push(kAssetGui);
    folders.Push(kAssetLayouts);
    EXPECT_EQ(folders.GetCurrentPath(), ".\\GUI\\Layouts\\");
    folders.Pop(2);
    EXPECT_EQ(CityTileFolder(), ".\\CityTiles\\Default\\");
    EXPECT_EQ(CrowdCharacterFolder(), ".\\Characters\\");
    EXPECT_EQ(CrowdVehicleFolder(), ".\\Vehicles\\");
    EXPECT_EQ(CrowdAnimationFolder(), ".\\Animations\\");
    EXPECT_EQ(GetGbuiRootFolder(), ".\\");
    for (const char* id : {"UI_LOADSCREEN_MSG0", "UI_LOADSCREEN_MSG5", "UI_LOADSAVED_DIFFICULTY",
                           "UI_DIFFICULTY_LEVEL0", "UI_DIFFICULTY_LEVEL4", "UI_LOADSAVED_VICTORYCONDITIONS"}) {
        // An unknown key returns a non-empty message, so checking for an empty text is not enough
        // to show that the string exists.
        const std::string text = app.GetLocalizedString(id);
        EXPECT_FALSE(text.empty()) << id;
        EXPECT_EQ(text.find("Not Found"), std::string::npos) << id;
    }
    // Keys 0 to 4 name the difficulties 1 to 5.
    EXPECT_EQ(app.GetLocalizedString("UI_DIFFICULTY_LEVEL0"), "Very Easy");
    EXPECT_EQ(app.GetLocalizedString("UI_DIFFICULTY_LEVEL2"), "Normal");
    EXPECT_EQ(app.GetLocalizedString("UI_DIFFICULTY_LEVEL4"), "Brutal");
    EXPECT_NE(app.GetLocalizedString("UI_NO_SUCH_TEXT").find("Not Found"), std::string::npos);

    // The toolkit's metrics are the back buffer's.
    EXPECT_FLOAT_EQ(gbuiScreenMetrics::Get()->width, 800.0f);
    EXPECT_FLOAT_EQ(gbuiScreenMetrics::Get()->height, 600.0f);
    // 1024 by 768 has this same 4:3 ratio, so it is the width and height that tell the two sets of
    // metrics apart.
    EXPECT_FLOAT_EQ(gbuiScreenMetrics::Get()->aspect, 800.0f / 600.0f);
    // Every registered class of the table can be made by its name.
    for (const char* name : kGbuiClassTable) {
        SCOPED_TRACE(name);
        std::unique_ptr<ZQSerializeBase> object(ZQClassRegistry::Get().CreateObject(name));
        // The comparison works both ways: an internal class must yield null, and every other name
        // in the table an object.
        EXPECT_EQ(object != nullptr, !IsGbuiInternalClass(name));
    }
}

TEST(GameApp, StartSaveAndClearAGame)
{
    HeadlessGame game(Settings("SkipSplashScreen = 1\n"));
    ASSERT_TRUE(game.Started()) << game.Debug();
    GameApp& app = game.App();
    ASSERT_NE(app.m_gameData, nullptr);
    // Nothing to start yet; an empty name saves nothing.
    EXPECT_FALSE(app.StartGame());
    EXPECT_FALSE(app.SaveGame(""));
    // A refused save must not even create the Saves folder.
    EXPECT_FALSE(fs::exists(game.Folder() / "Saves"));

    app.SetGameToStart("Scenarios\\No Such\\Scenario.csv", 3);
    // A start that fails on a missing scenario file must leave the current game data in place, not
    // replaced or released.
    GameData* before = app.m_gameData;
    EXPECT_FALSE(app.StartGame());
    EXPECT_EQ(app.m_gameData, before);

    ASSERT_TRUE(game.LoadSample(3)) << game.Debug();
    EXPECT_EQ(app.GetStartDifficulty(), 3);
    ASSERT_NE(app.m_gameData, nullptr);
    EXPECT_EQ(GameData::GetCurrent(), app.m_gameData);
    EXPECT_FALSE(app.m_gameData->Characters.empty());
    ASSERT_TRUE(app.SaveGame("First.sav"));
    EXPECT_TRUE(fs::is_regular_file(game.Folder() / "Saves" / "First.sav"));

    // Clearing empties the game but leaves a GameData object behind, so m_gameData can still be
    // read afterwards. A start difficulty of -1 means none is chosen.
    app.ClearGame();
    EXPECT_TRUE(app.GetGameFile().empty());
    EXPECT_EQ(app.GetStartDifficulty(), -1);
    EXPECT_TRUE(app.m_gameData->Characters.empty());
}

}  // namespace
