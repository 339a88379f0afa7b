// The application object's construction, destruction, process-wide values
// and data folder.
#include "NiApplication.h"

#include <cstdio>
#include <cstring>

#include "AppCommandLine.h"
#include "AppFrameRate.h"
#include "AppScreen.h"
#include "AppTimer.h"
#include "AppWindow.h"
#include "AppWindowTimer.h"
#include "ImageConverter.h"
#include "NiDX9Renderer.h"
#include "SettingsFile.h"
#include "platform/win32/Debug.h"

// These values outlive any application object. The constructor resets the loop's values and the
// destructor clears the pointers it deletes; neither touches the instance handle or the NiPointer
// members.
NiApplication* NiApplication::ms_pkApplication = nullptr;
AppWindow* NiApplication::ms_pkAppWindow = nullptr;
HINSTANCE NiApplication::ms_hInstance = nullptr;
uint32_t NiApplication::ms_uiMenuId = 0;
uint32_t NiApplication::ms_uiIconId = 0;
AppScreen* NiApplication::ms_pkScreen = nullptr;
AppTimer* NiApplication::ms_pkAppTimer = nullptr;
AppTimer* NiApplication::ms_pkGameTimer = nullptr;
AppTimer* NiApplication::ms_pkFrameTimer = nullptr;
float NiApplication::CurrentFrameTime = 0.0f;
double NiApplication::ms_dCurrentFrameTime = 0.0;
double NiApplication::ms_dPreviousFrameReading = -1.0;
double NiApplication::ms_dAccumulatedFrameTime = 0.0;
double NiApplication::ms_dLastFrameTime = 0.0;
bool NiApplication::ms_bActive = false;
int32_t NiApplication::ActivationCount = 0;
bool NiApplication::ms_bGamePaused = false;
int32_t NiApplication::PauseCount = 0;
uint8_t NiApplication::ms_ucDebug = 0;
bool NiApplication::ms_bExclusiveMouse = false;
bool NiApplication::ms_bCursorFollowsImmediately = false;
DWORD NiApplication::ms_uiPriorityClass = NORMAL_PRIORITY_CLASS;
int32_t NiApplication::ms_iThreadPriority = THREAD_PRIORITY_NORMAL;
NiPointer<NiRenderer> NiApplication::ms_spRenderer;
NiPointer<NiCamera> NiApplication::ms_spCamera;
NiPointer<NiScreenSpaceCamera> NiApplication::ms_spScreenSpaceCamera;
NiPointer<NiNode> NiApplication::ms_spScene;
NiPointer<NiInputSystem> NiApplication::ms_spInputSystem;

namespace {

// Keeps at most 255 characters and the terminator.
char g_acDataPath[256] = "./../../Data/";

}  // namespace

// The application pointer is set first, so code that runs while the window object and screen are
// made can already reach it through GetApplication(). At that point the members set further down
// are not ready yet.
NiApplication::NiApplication(const char* caption, int32_t width, int32_t height, uint32_t menuId, uint32_t iconId,
                             uint32_t statusParts, int32_t colorDepth)
    : m_iScreenWidth(width), m_iScreenHeight(height), m_iColorDepth(colorDepth)
{
    ms_pkApplication = this;
    ms_pkAppWindow = new AppWindow(caption, width, height, statusParts, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    m_pkSettings = new SettingsFile;
    AppScreen* screen = new AppScreen;
    // A refused screen still belongs to the caller, so it is deleted here.
    if (!SetScreen(screen))
        delete screen;
    ms_uiMenuId = menuId;
    ms_uiIconId = iconId;
    ms_ucDebug = 0;
    // One application a process; a new one starts the loop's state afresh.
    CurrentFrameTime = 0.0f;
    ms_dCurrentFrameTime = 0.0;
    ms_dPreviousFrameReading = -1.0;
    ms_dAccumulatedFrameTime = 0.0;
    ms_dLastFrameTime = 0.0;
    ms_bActive = false;
    ActivationCount = 0;
    ms_bGamePaused = false;
    PauseCount = 0;
    ms_pkAppTimer = CreateAppTimer();
    ms_pkGameTimer = CreateAppTimer();
    ms_pkFrameTimer = CreateAppTimer();
    ImageFileConverter::SetInstance(new ImageConverter);
}

// The settings are saved first, while their object still exists. A failed save is only written to
// the debug output and does not stop the cleanup.
NiApplication::~NiApplication()
{
    if (m_pkSettings && m_bSaveSettings && !m_pkSettings->Save(m_kSettingsFileName.c_str())) {
        std::string line = "Could not save " + m_kSettingsFileName + "\n";
        OutputDebugStringA(line.c_str());
    }
    ImageFileConverter::InstallDefault();
    delete ms_pkAppTimer;
    delete ms_pkGameTimer;
    delete ms_pkFrameTimer;
    ms_pkAppTimer = ms_pkGameTimer = ms_pkFrameTimer = nullptr;
    // The pointer is cleared before Leave runs, so GetScreen() already answers null inside it. The
    // timers are gone by then too, so Leave must not rely on them.
    if (AppScreen* screen = ms_pkScreen) {
        ms_pkScreen = nullptr;
        screen->Leave();
    }
    DestroyCommandLine();
    delete m_pkSettings;
    m_pkSettings = nullptr;
    delete m_pkFrameRate;
    m_pkFrameRate = nullptr;
    // The window object goes before ms_pkApplication is cleared, so its destructor can still find
    // the application.
    delete ms_pkAppWindow;
    ms_pkAppWindow = nullptr;
    ms_pkApplication = nullptr;
    AppWindowTimer::ClearRegistry();
}

void NiApplication::RequestClose()
{
    // wParam 1: the program itself closes; nobody is asked first.
    if (ms_pkAppWindow && ms_pkAppWindow->GetMainWindow())
        PostMessageA(ms_pkAppWindow->GetMainWindow(), WM_CLOSE, kCloseWithoutAsking, 0);
}

IDirect3DDevice9* NiApplication::GetD3DDevice() const
{
    NiRenderer* renderer = ms_spRenderer;
    // The type check is what makes the static_cast below valid; a type derived from NiDX9Renderer
    // passes it too.
    if (!renderer || !renderer->GetTypeRecord()->IsKindOf(&NiDX9Renderer::ms_RTTI))
        return nullptr;
    return static_cast<NiDX9Renderer*>(renderer)->GetD3DDevice();
}

void NiApplication::SetPriorityMode(int32_t mode)
{
    // Mode 0 changes neither value and applies the stored pair again. Mode 3 gives the normal
    // class with an above-normal thread, and any other value means plain normal. The thread
    // priority goes to the calling thread.
    if (mode == 1) {
        ms_uiPriorityClass = IDLE_PRIORITY_CLASS;
        ms_iThreadPriority = THREAD_PRIORITY_BELOW_NORMAL;
    } else if (mode != 0) {
        ms_uiPriorityClass = NORMAL_PRIORITY_CLASS;
        ms_iThreadPriority = mode == 3 ? THREAD_PRIORITY_ABOVE_NORMAL : THREAD_PRIORITY_NORMAL;
    }
    SetPriorityClass(GetCurrentProcess(), ms_uiPriorityClass);
    SetThreadPriority(GetCurrentThread(), ms_iThreadPriority);
}

int32_t NiApplication::GetPriorityMode() const
{
    // The mode is worked out from the stored pair, not asked of Windows. The initial values,
    // normal and normal, give 2.
    if (ms_uiPriorityClass == IDLE_PRIORITY_CLASS)
        return 1;
    if (ms_uiPriorityClass == NORMAL_PRIORITY_CLASS && ms_iThreadPriority == THREAD_PRIORITY_ABOVE_NORMAL)
        return 3;
    return 2;
}

void NiApplication::SetIdlePriority()
{
    // The stored pair is left alone, so GetPriorityMode still reports the earlier mode and
    // SetPriorityMode(0) brings it back.
    SetPriorityClass(GetCurrentProcess(), IDLE_PRIORITY_CLASS);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

// This is the buffer itself, not a copy, so the text changes with the next SetDataPath.
const char* GetDataPath() { return g_acDataPath; }

void SetDataPath(const char* path)
{
    // A longer path is cut at 255 characters and still terminated; null empties it. The argument
    // must not point into the buffer, since snprintf does not allow overlap.
    std::snprintf(g_acDataPath, sizeof(g_acDataPath), "%s", path ? path : "");
}

std::string MakeDataPath(const char* name)
{
    // No separator is added, so the folder must end with one: "./../../Data/" and "a.txt" give
    // "./../../Data/a.txt". A null name gives the folder alone.
    return std::string(g_acDataPath) + (name ? name : "");
}
