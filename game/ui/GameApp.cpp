// The game's application and CreateApplicationObject.
#include "GameApp.h"

#include <new>

#include "AppCommandLine.h"
#include "AppCursor.h"
#include "AppFrameRate.h"
#include "AppWindow.h"
#include "FrameEnd.h"
#include "SettingsFile.h"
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

GameApp::~GameApp() = default;

bool GameApp::Initialize()
{
    if (!NiApplication::Initialize())
        return false;
    int32_t value = 0;
    const bool stats = m_pkSettings->GetValue(kSection, "ShowEngineStats", &value, 1, nullptr, 0) && value != 0;
    if (stats) {
        m_pkFrameRate->SetVisible(true);
    } else {
        if (m_pkFrameRate->IsVisible())
            m_pkFrameRate->SetVisible(false);
        if (!m_pkSettings->FindSection(kSection))
            m_pkSettings->AddSection(kSection);
        m_pkSettings->SetInt(kSection, "ShowEngineStats", 0);
    }
    value = 0;
    m_bSkipSplashScreen = m_pkSettings->GetValue(kSection, "SkipSplashScreen", &value, 1, nullptr, 0) && value != 0;
    return true;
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
