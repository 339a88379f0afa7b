// The game's application and CreateApplicationObject.
#include "GameApp.h"

#include <new>

#include "AppCommandLine.h"
#include "AppCursor.h"
#include "AppFrameRate.h"
#include "AppWindow.h"
#include "AssetFolderTable.h"
#include "CityShowScreen.h"
#include "FrameEnd.h"
#include "InGameRoot.h"
#include "SettingsFile.h"
#include "SoundAssetList.h"
#include "TooltipLayer.h"
#include "ZqStringTable.h"
#include "gbuiLib.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/PngFile.h"
#include "platform/win32/Debug.h"

namespace {

constexpr const char* kSection = "ApplicationSettings";

GameAppOptions& Options()
{
    static GameAppOptions options;
    return options;
}

}  // namespace

bool GameApp::ms_bScreenshotWritten = false;

void SetGameAppOptions(const GameAppOptions& options) { Options() = options; }

NiApplication* CreateApplicationObject()
{
    return new (std::nothrow) GameApp(Options());
}

GameApp::GameApp(const GameAppOptions& options)
    : NiApplication("VLTR", 800, 600, 0, ICON_ID, 2, 0), m_kOptions(options)
{
    m_fMinFrameTime = 0.001f;
    m_bMultiThreadedDevice = true;
    m_bSaveSettings = m_kOptions.m_bSaveSettings;
    SetDataPath(m_kOptions.m_kDataFolder.c_str());
    ms_bExclusiveMouse = false;
    ms_ucDebug = CommandLineHasOption("debug") ? 1 : 0;
    ms_bCursorFollowsImmediately = true;
    AppCursor::UseSystemCursor = 1;
    if (m_kOptions.m_bBackground) {
        for (int i = 0; i < 3; ++i)
            m_afBackground[i] = m_kOptions.m_afBackground[i];
    }
}

GameApp::~GameApp()
{
    delete m_soundList;
    delete m_stringTable;
}

bool GameApp::Initialize()
{
    if (!NiApplication::Initialize())
        return false;
    // Every data path the game builds starts at the working folder.
    AssetFolderTable& folders = AssetFolderTable::Instance();
    folders.SetRoot(".");
    SetAssetFolders(folders);
    int32_t value = 0;
    const bool stats = m_pkSettings->GetValue(kSection, "ShowEngineStats", &value, 1, nullptr, 0) && value != 0;
    if (stats) {
        SetShowEngineStats(true);
    } else {
        if (m_pkFrameRate->IsVisible())
            m_pkFrameRate->SetVisible(false);
        if (!m_pkSettings->FindSection(kSection))
            m_pkSettings->AddSection(kSection);
        m_pkSettings->SetInt(kSection, "ShowEngineStats", 0);
    }
    value = 0;
    m_bSkipSplashScreen = m_pkSettings->GetValue(kSection, "SkipSplashScreen", &value, 1, nullptr, 0) && value != 0;
    m_options.Read();

    AppWindow* window = ms_pkAppWindow;
    m_soundList = new SoundAssetList;
    m_soundList->Load(m_options.m_soundFx == 0, m_options.m_music == 0,
                      GameOptions::VolumeForLevel(m_options.m_soundLevel), window ? window->GetMainWindow() : nullptr,
                      ms_pkFrameTimer, std::string(GetDataPath()) + SoundAssetList::kSpecFile);
    StartMusic();

    // A missing file leaves the table empty: every lookup then reports the
    // missing text.
    m_stringTable = new ZqStringTable;
    m_stringTable->m_dwFlags |= ZqStringTable::kReportMissing;
    m_stringTable->LoadCsvFile(ZqString(std::string(GetDataPath()) + "Strings.txt"), '|');

    // Only over a toolkit that is set up: the layer never makes one. Without
    // its layout the tooltip never shows; the game runs on.
    if (gbuiLib::Exists()) {
        m_tooltipLayer = new TooltipLayer;
        m_tooltipLayer->Create();
    }

    if (!m_kOptions.m_kShowCity.empty()) {
        auto* screen = new CityShowScreen(m_kOptions.m_kShowCity, m_kOptions.m_kDataFolder);
        if (!SetScreen(screen)) {
            OutputDebugStringA(("vltr: " + screen->GetProblem() + "\n").c_str());
            delete screen;
            return false;
        }
    }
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
    // Screens left this frame go first; a city screen then leaves while the
    // renderer its city's camera and models were drawn with is still there.
    RunFrameEndDeletes();
    if (dynamic_cast<CityShowScreen*>(GetScreen()))
        SetScreen(nullptr);
    delete m_tooltipLayer;
    m_tooltipLayer = nullptr;
    delete m_soundList;
    m_soundList = nullptr;
    m_musicHandle = -1;
    delete m_stringTable;
    m_stringTable = nullptr;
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

void GameApp::StartMusic()
{
    if (m_soundList && m_musicHandle == -1)
        m_musicHandle = m_soundList->PlayMusic(SoundAssetList::KEY_MUSIC, 0.0f);
}

void GameApp::StopMusic(float fadeOut)
{
    if (m_soundList)
        m_soundList->StopMusicIfCurrent(m_musicHandle, fadeOut);
    m_musicHandle = -1;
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
    if (m_uiFrameCount == SCREENSHOT_FRAME && !m_kOptions.m_kScreenshot.empty())
        ms_bScreenshotWritten = WriteBackBuffer(m_kOptions.m_kScreenshot);
    // The way a real key goes: the main window's queue, the window
    // procedure, the screen.
    if (m_uiFrameCount == m_kOptions.m_uiFrames && ms_pkAppWindow)
        PostMessageA(ms_pkAppWindow->GetMainWindow(), WM_KEYDOWN, VK_ESCAPE, MAKELPARAM(1, 0x01));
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
    if (!read || !platform::d3d9::WritePng(path, image)) {
        OutputDebugStringA(("screenshot: cannot write " + path + "\n").c_str());
        return false;
    }
    return true;
}
