// The game's application: construction and the game folder, start-up and
// shutdown, the frame, pausing and the settings it keeps.
#include "GameApp.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

#include "AppCommandLine.h"
#include "AppCursor.h"
#include "AppFrameRate.h"
#include "AppTimer.h"
#include "AppWindow.h"
#include "AssetFolderTable.h"
#include "CTileLibrary.h"
#include "CityMapsInstall.h"
#include "CityRegistry.h"
#include "CityShowScreen.h"
#include "EngineFiles.h"
#include "FrameEnd.h"
#include "GameAppServices.h"
#include "GameData.h"
#include "GameDataFile.h"
#include "GameNationalMap.h"
#include "HtmlLog.h"
#include "InGameRoot.h"
#include "LayoutStartCheck.h"
#include "MainMenuScreen.h"
#include "ModelServices.h"
#include "Object3DManager.h"
#include "SceneRenderHelper.h"
#include "SettingsFile.h"
#include "SoundAssetList.h"
#include "SplashScreen.h"
#include "TooltipLayer.h"
#include "UiTextureSource.h"
#include "ModelTextureCache.h"
#include "NiSystem.h"
#include "ZqStringTable.h"
#include "gbuiInputScript.h"
#include "gbuiFiles.h"
#include "gbuiLib.h"
#include "gbuiScreenMetrics.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/PngFile.h"
#include "platform/registry/Registry.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Path.h"

namespace {

// The longest folder path the game keeps.
constexpr size_t kMaxFolderPath = 260;

constexpr const char* kSection = "ApplicationSettings";

constexpr const char* kLayoutProblemCaption = "The game cannot start";

// A scripted frame on the virtual clock: 1/60 s.
constexpr int64_t kInputFrameMicroseconds = 16667;

// SIGUSR1 asks for the state now: the handler only counts, the next frame
// writes it (a program driven from outside is read at its own moments).
std::atomic<int> g_stateRequests{0};
static_assert(std::atomic<int>::is_always_lock_free);
extern "C" void OnStateSignal(int) { g_stateRequests.fetch_add(1, std::memory_order_relaxed); }
int g_stateWritten = 0;

GameAppOptions& Options()
{
    static GameAppOptions options;
    return options;
}

// A text value of the key, or empty.
std::string ReadRegistryText(HKEY root, const char* subKey, const char* value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    char buffer[kMaxFolderPath] = {};
    DWORD size = sizeof buffer - 1;
    DWORD type = 0;
    const LONG result = RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ)
        return {};
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

std::string CurrentFolder()
{
    char buffer[kMaxFolderPath] = {};
    const DWORD n = GetCurrentDirectoryA(kMaxFolderPath, buffer);
    return n > 0 && n < kMaxFolderPath ? std::string(buffer, n) : std::string();
}

// Pushes the folder, keeps the current path, pops it again.
std::string AssetPath(int id)
{
    AssetFolderTable& folders = AssetFolderTable::Instance();
    folders.Push(id);
    std::string path = folders.GetCurrentPath();
    folders.Pop(1);
    return path;
}

}  // namespace

bool GameApp::ms_bScreenshotWritten = false;
uint32_t GameApp::ms_uiFramesDrawn = 0;
bool GameApp::ms_bInputShotsWritten = true;

void SetGameAppOptions(const GameAppOptions& options) { Options() = options; }

GameApp* CreateGameApp() { return new (std::nothrow) GameApp(Options()); }

NiApplication* CreateApplicationObject() { return CreateGameApp(); }

GameApp* GameApp::Get() { return dynamic_cast<GameApp*>(ms_pkApplication); }

// No status bar: the window's client area is the game's picture and nothing
// more, so a window of the screen's size fits on that screen.
GameApp::GameApp(const GameAppOptions& options)
    : NiApplication("VLTR", 800, 600, 0, ICON_ID, 0, 0), m_kOptions(options)
{
    ms_ucDebug = CommandLineHasOption("debug") ? 1 : 0;
    m_versionInfo.Load(m_exeName.c_str());
    if (ms_pkAppWindow) {
        const std::string caption =
            m_versionInfo.GetString(VersionInfo::kProductName) + " - V " + m_versionInfo.m_fileVersion.m_text;
        ms_pkAppWindow->SetCaption(caption.c_str());
    }
    m_bMultiThreadedDevice = true;
    ms_bExclusiveMouse = false;
    SetDataPath("./");
    m_fMinFrameTime = 0.001f;
    m_bSaveSettings = m_kOptions.m_bSaveSettings;
    ms_bCursorFollowsImmediately = true;
    if (m_kOptions.m_bBackground) {
        for (int i = 0; i < 3; ++i)
            m_afBackground[i] = m_kOptions.m_afBackground[i];
    }
    FindStartFolder();
    // The engine and the model find their files under the game folder.
    SetEngineDataRoot(".");
    GameData::SetDataRoot(".");
    // A folder that is not the game's is left as it was: no log, no
    // settings (a city shown needs only its scenario, found by the caller).
    if (m_kOptions.m_kShowCity.empty())
        m_folderProblem = GameFolderProblem(".");
    if (!m_folderProblem.empty()) {
        m_bSaveSettings = false;
        return;
    }
    // Written only in debug mode (Initialize switches it on).
    GetHtmlLog().Open(kLogFile, true);
    GetHtmlLog().SetEnabled(false);
}

std::string GameApp::GameFolderProblem(const std::string& folder)
{
    const platform::PathResolver resolver(folder);
    for (const char* layout : {SplashPane::kLayoutFile, MainMenuPane::kLayoutFile}) {
        if (!resolver.ResolveFile(std::string("GUI\\Layouts\\") + layout))
            return std::string("not a game folder (no GUI/Layouts/") + layout + ")";
    }
    return {};
}

GameApp::~GameApp()
{
    delete m_gameData;
    delete m_soundList;
    delete m_stringTable;
}

void GameApp::FindStartFolder()
{
    m_startFolderChanged = false;
    m_startFolder = CurrentFolder();
    if (platform::PathResolver(".").ResolveFile(m_exeName))
        return;
    std::string folder = ReadRegistryText(HKEY_LOCAL_MACHINE, kAppPathsKey, kAppPathsValue);
    if (folder.empty()) {
        char key[kMaxFolderPath];
        std::snprintf(key, sizeof key, kUserPathsKey, m_versionInfo.GetString(VersionInfo::kCompanyName).c_str(),
                      m_versionInfo.GetString(VersionInfo::kInternalName).c_str());
        folder = ReadRegistryText(HKEY_CURRENT_USER, key, kUserPathsValue);
    }
    if (folder.empty() || !SetCurrentDirectoryA(folder.c_str()))
        return;
    m_startFolderChanged = true;
    // The settings belong to the game folder, also when they are written
    // after the start folder is back.
    std::error_code error;
    const std::filesystem::path settings = std::filesystem::absolute(m_kSettingsFileName, error);
    if (!error)
        m_kSettingsFileName = settings.string();
}

bool GameApp::ReadSettings()
{
    if (m_pkSettings->FindSection(kSection)) {
        int32_t value = 0;
        if (m_pkSettings->GetValue(kSection, "ShowEngineStats", &value, 1, nullptr, 0) && value != 0) {
            SetShowEngineStats(true);
        } else if (m_pkFrameRate && m_pkFrameRate->IsVisible()) {
            m_pkFrameRate->SetVisible(false);
            m_pkSettings->SetInt(kSection, "ShowEngineStats", 0);
        }
        value = 0;
        m_skipSplash = m_pkSettings->GetValue(kSection, "SkipSplashScreen", &value, 1, nullptr, 0) && value != 0;
    }
    m_options.Read();
    AppCursor::UseSystemCursor = m_options.m_useWindowsCursor != 0 ? 1 : 0;
    return true;
}

bool GameApp::Initialize()
{
    if (!m_folderProblem.empty()) {
        OutputDebugStringA(("vltr: " + CurrentFolder() + ": " + m_folderProblem + "\n").c_str());
        return false;
    }
    if (!NiApplication::Initialize())
        return false;
    // Every data path the game builds starts at the working folder, the
    // game folder.
    AssetFolderTable& folders = AssetFolderTable::Instance();
    folders.SetRoot(".");
    SetAssetFolders(folders);
    ReadSettings();
    if (AppCursor::UseSystemCursor)
        SetCursor(nullptr);
    AppCursor::SetCurrent(1);
    AppCursor::Show(true);
    if (m_options.m_debugMode != 0)
        GetHtmlLog().SetEnabled(true);

    RegisterGbuiClasses(ms_spScreenSpaceCamera, ms_spInputSystem);
    SetGbuiRootFolder(".", nullptr);
    gbuiLib::Get()->SetTextureManager(new UiTextureSource([this](std::string* folder) {
        // Records take their pictures as they are read: a saved game's come
        // from the folder it carries, not from the folder of the save.
        const GameData* reading = GameBodyReadScope::Current();
        if (reading && !reading->sScenPath.empty()) {
            *folder = reading->sScenPath;
            return true;
        }
        if (!m_gameData)
            return false;
        *folder = m_gameData->sScenPath;
        return true;
    }));
    // Faces and alliance and group pictures reach the model through the
    // toolkit's textures, unless something else installed a cache first.
    if (!model::GetTextureCache()) {
        m_modelTextures = std::make_unique<ModelTextureCache>();
        model::SetTextureCache(m_modelTextures.get());
    }
    SceneRenderer = ms_spRenderer;

    CityTileFolder() = AssetPath(kAssetCityTiles);
    CTileLibrary::Get().AddSearchFolder(CityTileFolder());
    CrowdCharacterFolder() = AssetPath(kAssetCharacters);
    CrowdVehicleFolder() = AssetPath(kAssetVehicles);
    CrowdAnimationFolder() = AssetPath(kAssetAnimations);
    SetCrowdFolders(CrowdCharacterFolder(), CrowdVehicleFolder(), CrowdAnimationFolder());

    // The model reaches the cities and the national map through these
    // seams (the city screen brings its own).
    if (m_kOptions.m_kShowCity.empty()) {
        model::SetNationalMapReader(&model::ReadGameNationalMap);
        m_pCityMaps = std::make_unique<CityMapsInstall>();
    }
    m_gameData = new GameData;
    m_gameData->bVignettesEnabled = m_options.m_vignette == 0;

    AppWindow* window = ms_pkAppWindow;
    m_soundList = new SoundAssetList;
    m_soundList->Load(m_options.m_soundFx == 0, m_options.m_music == 0,
                      GameOptions::VolumeForLevel(m_options.m_soundLevel), window ? window->GetMainWindow() : nullptr,
                      ms_pkFrameTimer, SoundAssetList::kSpecFile);
    m_startTime = ms_pkFrameTimer ? ms_pkFrameTimer->GetElapsed() : 0.0f;
    StartMusic(SoundAssetList::KEY_MUSIC);

    // A missing file leaves the table empty: every lookup then reports the
    // missing text.
    m_stringTable = new ZqStringTable;
    m_stringTable->m_dwFlags |= ZqStringTable::kReportMissing;
    m_stringTable->LoadCsvFile(ZqString("Strings.txt"), '|');

    // Step 18: the panes' one tooltip, over the toolkit set up above. Without
    // its layout the tooltip never shows; the game runs on.
    m_tooltipLayer = new TooltipLayer;
    m_tooltipLayer->Create();
    SetPaneTooltipLayer(m_tooltipLayer);
    // The in-game root and the loading screen reach the game through these.
    InstallGameAppServices(true);

    // A first screen the toolkit cannot make would leave the player before
    // a screen that never changes, and any other layout it cannot read a
    // screen that never opens: the game names each such layout and ends.
    if (m_kOptions.m_kShowCity.empty()) {
        const std::vector<std::string> problems =
            GameLayoutsProblems({SplashPane::kLayoutFile, MainMenuPane::kLayoutFile});
        if (!problems.empty()) {
            std::string text;
            for (const std::string& problem : problems)
                text += (text.empty() ? "" : "\n") + problem;
            GetHtmlLog().WriteText(0xff0000, text.c_str());
            if (ShowMessageHook)
                ShowMessageHook(text.c_str(), kLayoutProblemCaption, nullptr);
            else
                OutputDebugStringA(("vltr: " + text + "\n").c_str());
            return false;
        }
    }
    return CreateFirstScreen();
}

bool GameApp::CreateFirstScreen()
{
    if (!m_kOptions.m_kShowCity.empty()) {
        auto* screen = new CityShowScreen(m_kOptions.m_kShowCity, "./");
        if (!SetScreen(screen)) {
            OutputDebugStringA(("vltr: " + screen->GetProblem() + "\n").c_str());
            delete screen;
            return false;
        }
        return true;
    }
    AppScreen* screen = m_skipSplash ? static_cast<AppScreen*>(new MainMenuScreen) : new SplashScreen;
    if (!screen->Enter()) {
        OutputDebugStringA(m_skipSplash ? "vltr: the main menu cannot be shown (its layout is missing)\n"
                                        : "vltr: the splash screen cannot be shown (its layout is missing)\n");
        delete screen;
        return false;
    }
    if (AppScreen* previous = ms_pkScreen) {
        ms_pkScreen = nullptr;
        previous->Leave();
    }
    ms_pkScreen = screen;
    return true;
}

std::string GameApp::GetLocalizedString(const char* id) const
{
    if (!m_stringTable)
        return "<No String Table>";
    const ZqString text = m_stringTable->GetStringCopy(ZqString(id ? id : ""), ZqStringTable::kCurrentLanguage);
    return std::string(text.View());
}

void GameApp::Shutdown()
{
    // Screens left this frame go first; then the current one leaves while
    // the renderer it drew with is still there.
    RunFrameEndDeletes();
    if (ms_pkScreen) {
        AppScreen* screen = ms_pkScreen;
        ms_pkScreen = nullptr;
        screen->Leave();
    }
    RunFrameEndDeletes();
    InstallGameAppServices(false);
    SetPaneTooltipLayer(nullptr);
    delete m_tooltipLayer;
    m_tooltipLayer = nullptr;
    delete m_gameData;
    m_gameData = nullptr;
    // The game's pictures were given back with its records.
    if (m_modelTextures) {
        model::SetTextureCache(nullptr);
        m_modelTextures.reset();
    }
    // The game's records point into the cities: the cities go after it.
    if (m_pCityMaps) {
        m_pCityMaps->Remove();
        m_pCityMaps.reset();
        model::SetNationalMapReader(nullptr);
    }
    CTileLibrary::Get().Clear();
    SceneRenderer = nullptr;
    // The template store itself lives to the end of the process, as static
    // objects release their models through it; its templates go now.
    Object3DManager::Get()->DeleteAll();
    GetHtmlLog().Write(0x000000, "Shutting Down 'GBUI'");
    gbuiLib::Destroy();
    gbuiScreenMetrics::Destroy();
    delete m_soundList;
    m_soundList = nullptr;
    m_musicHandle = -1;
    delete m_stringTable;
    m_stringTable = nullptr;
    if (m_startFolderChanged)
        SetCurrentDirectoryA(m_startFolder.c_str());
    NiApplication::Shutdown();
}

void GameApp::SetShowEngineStats(bool on)
{
    if (on == m_bShowEngineStats)
        return;
    m_bShowEngineStats = on;
    if (m_pkFrameRate)
        m_pkFrameRate->SetVisible(on);
    if (!m_pkSettings)
        return;
    // The framework writes "App.ini" when it ends.
    if (!m_pkSettings->FindSection(kSection))
        m_pkSettings->AddSection(kSection);
    m_pkSettings->SetInt(kSection, "ShowEngineStats", on ? 1 : 0);
}

void GameApp::SetPaused(bool paused)
{
    const int32_t before = PauseCount;
    NiApplication::SetPaused(paused);
    const bool resumed = before == 1 && PauseCount == 0;
    // The game's turn clock stands still with the application.
    if (InGameRoot* root = InGameRoot::Get()) {
        if (paused)
            root->PauseTimer();
        else if (resumed)
            root->ResumeTimer();
    }
    if (!m_soundList)
        return;
    if (paused)
        m_soundList->PauseAll();
    else if (resumed)
        m_soundList->ResumeAll();
}

void GameApp::StartMusic(int32_t key)
{
    if (m_soundList && m_musicHandle == -1)
        m_musicHandle = m_soundList->PlayMusic(key, 0.0f);
}

void GameApp::StopMusic(float fadeOut)
{
    if (m_soundList)
        m_soundList->StopMusicIfCurrent(m_musicHandle, fadeOut);
    m_musicHandle = -1;
}

void GameApp::SetCursorPosition(const POINT& client)
{
    // Without a main window client and screen points are the same.
    AppWindow* window = NiApplication::ms_pkAppWindow;
    POINT p = client;
    if (window && window->GetMainWindow() && !ClientToScreen(window->GetMainWindow(), &p))
        return;
    SetCursorPos(p.x, p.y);
}

void GameApp::ApplySoundVolume(float volume)
{
    if (m_soundList)
        m_soundList->SetVolume(volume);
}

void GameApp::ApplySoundEffectsEnabled(bool enabled)
{
    if (m_soundList)
        m_soundList->SetEffectsEnabled(enabled);
}

void GameApp::ApplyMusicEnabled(bool enabled)
{
    if (m_soundList)
        m_soundList->SetMusicEnabled(enabled);
}

void GameApp::ApplyVignettesEnabled(bool enabled)
{
    if (m_gameData)
        m_gameData->bVignettesEnabled = enabled;
}

void GameApp::ApplyHiddenDetailMask(uint8_t mask) { SetHiddenDetailMaskAllCities(mask); }

bool GameApp::SetCurrentScreen(AppScreen* screen)
{
    if (screen && screen == ms_pkScreen)
        return true;
    if (screen && !screen->Enter())
        return false;
    AppScreen* previous = ms_pkScreen;
    ms_pkScreen = screen;
    if (previous)
        DeleteWhenSafe([previous] { previous->Leave(); });
    return true;
}

void GameApp::OnFrame()
{
    if (m_soundList)
        m_soundList->Update();
    NiApplication::OnFrame();
    // Screens and panes removed by their own handlers go once the toolkit's
    // event pass is over.
    RunFrameEndDeletes();
    ++m_uiFrameCount;
    ms_uiFramesDrawn = m_uiFrameCount;
    if (m_uiFrameCount == SCREENSHOT_FRAME && !m_kOptions.m_kScreenshot.empty())
        ms_bScreenshotWritten = WriteBackBuffer(m_kOptions.m_kScreenshot);
    // The way closing the window goes: the main window's queue, the window
    // procedure, the screen's OnClose. Whoever asked for a run of so many
    // frames has already decided: the game's exit prompt does not ask.
    if (m_uiFrameCount == m_kOptions.m_uiFrames)
        RequestClose();
    for (const int asked = g_stateRequests.load(std::memory_order_relaxed); g_stateWritten < asked;)
        DumpState("signal " + std::to_string(++g_stateWritten));
}

void InstallStateSignal() { std::signal(SIGUSR1, OnStateSignal); }

int32_t GameApp::MainLoop()
{
    if (m_kOptions.m_kInput.empty()) {
        // A run driven from outside (a window and its pointer) shows what it
        // came to when it ends, the game still loaded.
        const int32_t exitCode = NiApplication::MainLoop();
        DumpState("program end");
        return exitCode;
    }
    int32_t exitCode = 0;
    bool ended = false;
    gbuiInputScript::Context context;
    context.window = ms_pkAppWindow ? ms_pkAppWindow->GetMainWindow() : nullptr;
    context.clock = m_kOptions.m_pInputClock;
    context.deviceKey = m_kOptions.m_kDeviceKey;
    context.runFrame = [&] {
        if (ended)
            return;
        if (m_kOptions.m_pInputClock)
            m_kOptions.m_pInputClock->AdvanceMicroseconds(kInputFrameMicroseconds);
        ended = !MessagePump(exitCode);
    };
    for (const GameAppInputStep& step : m_kOptions.m_kInput) {
        if (step.script && !ended)
            step.script->Run(context);
        if (!step.shot.empty() && !ended) {
            if (!WriteBackBuffer(step.shot))
                ms_bInputShotsWritten = false;
            DumpState("shot " + step.shot);
        }
    }
    if (ended)
        return exitCode;
    DumpState("script done");
    return NiApplication::MainLoop();
}

bool GameApp::WriteBackBuffer(const std::string& path)
{
    IDirect3DDevice9* device = ms_pkApplication ? ms_pkApplication->GetD3DDevice() : nullptr;
    IDirect3DSurface9* surface = nullptr;
    if (!device || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface)) || !surface) {
        OutputDebugStringA("screenshot: no back buffer\n");
        return false;
    }
    platform::d3d9::RgbaImage image;
    const bool read = platform::d3d9::SurfaceToRgba(surface, &image);
    surface->Release();
    std::string why = "the picture could not be read";
    if (!read || !platform::d3d9::WritePng(path, image, &why)) {
        OutputDebugStringA(("screenshot: cannot write " + path + ": " + why + "\n").c_str());
        return false;
    }
    return true;
}
