// The application object's construction, destruction, process-wide values
// and data folder.
#include "NiApplication.h"

#include <cstdio>
#include <cstring>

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

char g_acDataPath[256] = "./../../Data/";

}  // namespace

NiApplication::NiApplication(const char*, int32_t width, int32_t height, uint32_t menuId, uint32_t iconId, uint32_t,
                             int32_t colorDepth)
    : m_iScreenWidth(width), m_iScreenHeight(height), m_iColorDepth(colorDepth)
{
    ms_pkApplication = this;
    ms_uiMenuId = menuId;
    ms_uiIconId = iconId;
}

NiApplication::~NiApplication() { ms_pkApplication = nullptr; }

bool NiApplication::Initialize() { return false; }
void NiApplication::Shutdown() {}
void NiApplication::SetActive(bool) {}
void NiApplication::SetPaused(bool) {}
bool NiApplication::MessagePump(int32_t& exitCode)
{
    exitCode = 0;
    return false;
}
void NiApplication::UpdateInput() {}
void NiApplication::BeginMessages() {}
void NiApplication::EndMessages() {}
void NiApplication::ProcessInput() {}
int32_t NiApplication::MainLoop() { return RunMessageLoop(); }
void NiApplication::OnFrame() {}
bool NiApplication::OnCommand(WORD, WORD, HWND) { return false; }
bool NiApplication::OnSysCommand(WPARAM, WORD, WORD) { return false; }
bool NiApplication::OnActivateApp(bool active, LPARAM)
{
    SetActive(active);
    return true;
}
bool NiApplication::OnPaint(HDC) { return false; }
bool NiApplication::OnEraseBackground(HWND) { return false; }
bool NiApplication::OnReservedEventA(uint32_t, uint32_t) { return false; }
bool NiApplication::OnCreate(CREATESTRUCTA*) { return true; }
bool NiApplication::OnSize(WORD, WORD, WPARAM, uint32_t) { return false; }
bool NiApplication::OnReservedEventB(uint32_t, uint32_t) { return false; }
bool NiApplication::OnDestroy(uint32_t, uint32_t) { return false; }
bool NiApplication::OnClose(HWND, uint32_t) { return false; }
bool NiApplication::OnMove(WORD, WORD, uint32_t) { return false; }
bool NiApplication::OnEnterMenuLoop(bool) { return true; }
bool NiApplication::OnExitMenuLoop(bool) { return true; }
bool NiApplication::OnEnterSizeMove() { return true; }
bool NiApplication::OnExitSizeMove() { return true; }
bool NiApplication::OnSetCursor(HWND, WORD, WORD, LRESULT&) { return false; }
bool NiApplication::OnContextMenu(HWND, WORD, WORD) { return false; }
bool NiApplication::OnNcHitTest(WORD, WORD, LRESULT&) { return false; }
bool NiApplication::OnMouseMove(WPARAM, WORD, WORD) { return false; }
bool NiApplication::OnLButtonDown(WPARAM, WORD, WORD) { return false; }
bool NiApplication::OnLButtonUp(WPARAM, WORD, WORD) { return false; }
bool NiApplication::OnLButtonDoubleClick(WPARAM, WORD, WORD) { return false; }
bool NiApplication::OnRButtonDown(WPARAM, WORD, WORD) { return false; }
bool NiApplication::OnRButtonUp(WPARAM, WORD, WORD) { return false; }
bool NiApplication::OnRButtonDoubleClick(WPARAM, WORD, WORD) { return false; }
bool NiApplication::OnMButtonDown(WPARAM, WORD, WORD) { return false; }
bool NiApplication::OnMButtonUp(WPARAM, WORD, WORD) { return false; }
bool NiApplication::OnMButtonDoubleClick(WPARAM, WORD, WORD) { return false; }
bool NiApplication::OnMouseWheel(WPARAM, WORD, WORD, WORD) { return false; }
bool NiApplication::OnChar(WPARAM, LPARAM) { return false; }
bool NiApplication::OnKeyDown(WPARAM, LPARAM) { return false; }
bool NiApplication::OnKeyUp(WPARAM, LPARAM) { return false; }
bool NiApplication::OnOtherMessage(const WindowMessageRecord&, LRESULT&) { return false; }
bool NiApplication::ConfigureInputDevices() { return true; }
void NiApplication::UpdateFrameRateText() {}
bool NiApplication::CreateScene() { return true; }
bool NiApplication::CreateCamera() { return true; }
bool NiApplication::CreateScreenSpaceCamera() { return true; }
bool NiApplication::CreateRenderer() { return true; }
bool NiApplication::CreateInputSystem() { return true; }
bool NiApplication::CreateCursor() { return true; }
bool NiApplication::CreateFrameRate() { return true; }
bool NiApplication::RecreateRenderer() { return true; }
bool NiApplication::IsFrameDue() { return true; }
bool NiApplication::ConfigureDisplay() { return true; }
void NiApplication::ToggleFullscreen() {}
void NiApplication::RequestClose() {}
IDirect3DDevice9* NiApplication::GetD3DDevice() const { return nullptr; }
void NiApplication::SetPriorityMode(int32_t) {}
int32_t NiApplication::GetPriorityMode() const { return 2; }
void NiApplication::SetIdlePriority() {}
int32_t NiApplication::RunMessageLoop()
{
    int32_t exitCode = 0;
    while (MessagePump(exitCode)) {
    }
    return exitCode;
}

bool NiApplication::SetScreen(AppScreen* screen)
{
    ms_pkScreen = screen;
    return true;
}

const char* GetDataPath() { return g_acDataPath; }

void SetDataPath(const char* path)
{
    std::snprintf(g_acDataPath, sizeof(g_acDataPath), "%s", path ? path : "");
}

std::string MakeDataPath(const char* name)
{
    return std::string(g_acDataPath) + (name ? name : "");
}
