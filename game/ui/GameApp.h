// The game's application: it finds the game folder, reads the settings, sets
// up the UI toolkit, makes the game state, the sound list and the localised
// strings, shows the first screen, and starts, saves and clears games. The
// vltr program's own run options (a frame count, a screenshot, a background
// colour, a city to show, scripted input) ride along.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppScreen.h"
#include "GameOptions.h"
#include "ModelServices.h"
#include "NiApplication.h"
#include "VersionInfo.h"

class gbuiInputScript;
namespace platform {
class VirtualClock;
}

// One step of a scripted run: input, then (when named) a screenshot.
struct GameAppInputStep {
    std::shared_ptr<gbuiInputScript> script;
    // The back buffer as PNG after the input; empty for none.
    std::string shot;
};

// What the program's own options ask of the application.
struct GameAppOptions {
    // After this many frames the main window closes without asking; 0 runs
    // until closed.
    uint32_t m_uiFrames = 0;
    // The back buffer after frame 30, as PNG; empty for none.
    std::string m_kScreenshot;
    bool m_bBackground = false;
    float m_afBackground[3] = {0.0f, 0.0f, 0.0f};
    // Whether "App.ini" is written back when the application ends.
    bool m_bSaveSettings = true;
    // A scenario whose city is shown instead of the first screen; empty for
    // none.
    std::string m_kShowCity;
    // Scripted input run through the main window's queue before the main
    // loop goes on; its frames move this clock 1/60 s each when set.
    std::vector<GameAppInputStep> m_kInput;
    platform::VirtualClock* m_pInputClock = nullptr;
    // Holds a key of the headless keyboard down or up ("device" commands).
    std::function<void(uint32_t code, bool down)> m_kDeviceKey;
    // The file each scripted shot, each SIGUSR1 and the end of the run
    // append the game's state to (DescribeState); empty for none.
    std::string m_kDump;
};

// SIGUSR1 appends the state to the dump file at the next frame, from now
// on (before any window shows, so a signal never ends the program).
void InstallStateSignal();

class CityMapsInstall;
class GameData;
class SoundAssetList;
class TooltipLayer;
class ZqStringTable;

class GameApp : public NiApplication, public GameOptionsHost {
public:
    static constexpr uint32_t ICON_ID = 32525;
    static constexpr uint32_t SCREENSHOT_FRAME = 30;
    static constexpr const char* kExeName = "VLTR.exe";
    static constexpr const char* kLogFile = "vltrreport.html";
    // The registry values naming the game folder: the machine's first, then
    // the user's ("Software\<company>\<internal>\Paths", value "App").
    static constexpr const char* kAppPathsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\VLTR.exe";
    static constexpr const char* kAppPathsValue = "Path";
    static constexpr const char* kUserPathsKey = "Software\\%s\\%s\\Paths";
    static constexpr const char* kUserPathsValue = "App";

    // The caption from the version block, then the game folder found (see
    // FindStartFolder) and the HTML log opened, switched off. In a folder
    // that is not a game folder the log is not opened (Initialize refuses).
    explicit GameApp(const GameAppOptions& options = {});
    // Why `folder` is not a game folder: the layouts of the first screens
    // are not in it. Empty when it is one. Nothing is written there before
    // it has been asked.
    static std::string GameFolderProblem(const std::string& folder);
    ~GameApp() override;

    // --- Start-up and shutdown (GameApp.cpp)
    // The framework's creation, then the asset folders, the settings, the
    // cursor, the toolkit, the city and crowd folders, the game state, the
    // sound list, the strings and the first screen (the city screen when a
    // city is to be shown). False when the framework or the first screen's
    // Enter fails.
    bool Initialize() override;
    // Leaves the current screen, then takes down what Initialize made in
    // reverse, back to the start folder, then the framework.
    void Shutdown() override;
    // The sound list first, then the framework's frame, then the deletions
    // the frame's handlers asked for.
    void OnFrame() override;
    // The scripted input first (its shots written as it goes), then the
    // framework's loop; the exit code of the loop that ended.
    int32_t MainLoop() override;
    // False once a scripted shot could not be written in this process.
    static bool InputShotsWereWritten() { return ms_bInputShotsWritten; }
    // The screen, the shown panes, the focused control, the date, the tactic
    // under construction and the queued tactics, one "name=value" a line
    // (GameAppState.cpp).
    std::string DescribeState() const;
    // Appends "[heading]" and DescribeState to the dump file, when named.
    void DumpState(const std::string& heading) const;
    // The framework's nesting count; the sound list is paused on every
    // pausing call and resumed only when the count is back to 0.
    void SetPaused(bool paused) override;

    // When the working folder holds no "VLTR.exe", moves into the folder the
    // registry names (the machine's value, else the user's); the settings
    // file then stays in that folder.
    void FindStartFolder();
    const std::string& GetStartFolder() const { return m_startFolder; }
    bool StartFolderChanged() const { return m_startFolderChanged; }

    // Makes every toolkit class the layouts name creatable, gives the
    // toolkit the cameras, the input and the back buffer's size
    // (GameAppToolkit.cpp).
    static void RegisterGbuiClasses(NiScreenSpaceCamera* camera, NiInputSystem* input);

    // --- Games (GameAppGame.cpp)
    // The file StartGame opens: 0 for a saved game, 1-5 for a scenario.
    void SetGameToStart(const std::string& path, int32_t difficulty);
    // Loads the game file into the game state (the loader's own object when
    // it makes a new one), checks it can start and starts it. False, with
    // the game state as it was, when there is no file or it cannot load or
    // start. Runs on the loading thread.
    bool StartGame();
    // Saves the game state as `name` in the saves folder; false for an empty
    // name or a failed write (nothing is then replaced).
    bool SaveGame(const std::string& name, std::string* why = nullptr);
    // No game file, difficulty -1, the game state emptied.
    void ClearGame();
    const std::string& GetGameFile() const { return m_gameFile; }
    int32_t GetStartDifficulty() const { return m_startDifficulty; }

    // The localised text of the id from "Strings.txt": a copy taken under
    // the table's lock, so the loading thread may ask too. A missing id gives
    // the table's not-found text; no table gives "<No String Table>".
    std::string GetLocalizedString(const char* id) const;

    // Shows or hides the frame-rate display and keeps the choice under
    // "ShowEngineStats"; nothing when unchanged.
    void SetShowEngineStats(bool on);
    bool GetShowEngineStats() const { return m_bShowEngineStats; }

    // Key 1 once: a second start while it plays changes nothing.
    void StartMusic(int32_t key = 1);
    // Stops the music StartMusic began, over the fade-out seconds.
    void StopMusic(float fadeOut = 5.0f);
    // Moves the system pointer to a point in the main window's client
    // pixels.
    static void SetCursorPosition(const POINT& client);

    // Counted references to the framework's renderer and screen-space
    // camera; null before Initialize.
    NiPointer<NiRenderer> GetRenderer() const { return ms_spRenderer; }
    NiPointer<NiScreenSpaceCamera> GetScreenSpaceCamera() const { return ms_spScreenSpaceCamera; }

    // The program file's version block ("VLTR.exe").
    const VersionInfo& GetVersionInfo() const { return m_versionInfo; }
    // The running application, or null.
    static GameApp* Get();

    // --- The options' host: the settings and where settings take effect
    SettingsFile* GetOptionsSettings() override { return m_pkSettings; }
    // Empty when the run keeps no settings (headless): the options change in
    // memory only.
    std::string GetOptionsSettingsPath() override { return m_bSaveSettings ? m_kSettingsFileName : std::string(); }
    void ApplySoundVolume(float volume) override;
    void ApplySoundEffectsEnabled(bool enabled) override;
    void ApplyMusicEnabled(bool enabled) override;
    void ApplyVignettesEnabled(bool enabled) override;
    void ApplyHiddenDetailMask(uint8_t mask) override;

    uint32_t GetFrameCount() const { return m_uiFrameCount; }
    bool SkipSplashScreen() const { return m_skipSplash; }
    // Whether a screenshot was written in this process.
    static bool ScreenshotWritten() { return ms_bScreenshotWritten; }
    // The frames the last run drew, for a run that ended before its shot.
    static uint32_t FramesDrawn() { return ms_uiFramesDrawn; }

    // Makes the screen current (null: none). The new screen is entered
    // before the old one leaves; a refused Enter answers false and changes
    // nothing (the caller still owns the screen). Switching to the current
    // screen changes nothing and answers true. An old screen left from
    // inside an event handler is deleted at the end of the frame.
    static bool SetCurrentScreen(AppScreen* screen);

    // Writes the renderer's back buffer as PNG; false (reported to the
    // debugger output) when there is none or the file cannot be written.
    static bool WriteBackBuffer(const std::string& path);

    std::string m_exeName = kExeName;
    std::string m_startFolder;
    bool m_startFolderChanged = false;
    // Why the folder the game moved into is no game folder; empty when it is.
    std::string m_folderProblem;
    std::string m_gameFile;
    int32_t m_startDifficulty = 0;
    GameData* m_gameData = nullptr;
    GameOptions m_options{this};
    SoundAssetList* m_soundList = nullptr;
    int32_t m_musicHandle = -1;
    float m_startTime = 0.0f;
    ZqStringTable* m_stringTable = nullptr;
    // The panes' one tooltip, from Initialize to Shutdown.
    TooltipLayer* m_tooltipLayer = nullptr;

    // "ShowEngineStats" and "SkipSplashScreen" when their section exists (a
    // display left on without the setting is switched off and 0 stored),
    // then the options and the cursor mode.
    bool ReadSettings();

private:
    bool CreateFirstScreen();

    GameAppOptions m_kOptions;
    VersionInfo m_versionInfo;
    std::unique_ptr<CityMapsInstall> m_pCityMaps;
    // The model's texture cache, when the application installed it.
    std::unique_ptr<model::ITextureCache> m_modelTextures;
    uint32_t m_uiFrameCount = 0;
    bool m_skipSplash = false;
    bool m_bShowEngineStats = false;
    static bool ms_bScreenshotWritten;
    static uint32_t ms_uiFramesDrawn;
    static bool ms_bInputShotsWritten;
};

// The options CreateApplicationObject hands the game's application.
void SetGameAppOptions(const GameAppOptions& options);
// The game's application; null when memory runs out.
GameApp* CreateGameApp();

// The toolkit classes the game's layouts may name, in set-up order
// (GameAppToolkit.cpp); the three dialog parts among them are not registered.
extern const std::array<const char*, 53> kGbuiClassTable;
bool IsGbuiInternalClass(const char* name);
