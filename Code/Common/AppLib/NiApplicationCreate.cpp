// What the application makes at start and releases at the end: renderer,
// cameras, scene root, input system, cursor and frame-rate display; the
// renderer's re-creation and the switch between full screen and a window.
#include <cstdio>

#include "AppCursor.h"
#include "AppFrameRate.h"
#include "AppWindow.h"
#include "DX9Select.h"
#include "NiApplication.h"
#include "NiSystem.h"
#include "platform/win32/Debug.h"

namespace {

constexpr const char* kRendererFailure =
    "D3D Renderer Creation Failed\nMake sure DirectX 9.0 or later is installed correctly";
constexpr const char* kRendererFailureCaption = "Renderer Creation Failure";

void ReportRendererFailure()
{
    // With no hook installed nothing is shown, and the caller's false return is the only sign of
    // the failure.
    if (ShowMessageHook)
        ShowMessageHook(kRendererFailure, kRendererFailureCaption, nullptr);
}

// Input cooperative modes: exclusivity in the top two bits (1 exclusive,
// 2 shared), then foreground (1) or background (2).
constexpr uint32_t kSharedForeground = (2u << 30) | (1u << 28);
// The two modes differ only in the top two bits: exclusive foreground is 0x50000000, shared
// foreground 0x90000000.
constexpr uint32_t kExclusiveForeground = (1u << 30) | (1u << 28);

// Erasing deferred: not one of the common placement flags.
constexpr UINT kSwpDeferErase = 0x2000;

// Styles, status bar and size of the windows for the application's mode,
// with the renderer re-created in between when asked; false when that
// failed.
bool LayOutWindows(NiApplication& app, bool recreate)
{
    AppWindow* window = NiApplication::ms_pkAppWindow;
    // Without an application window there is nothing to style or size, so only the renderer's
    // result counts.
    if (!window)
        return recreate ? app.RecreateRenderer() : true;
    HWND main = window->GetMainWindow();
    HWND render = window->GetRenderWindow();
    bool ok = true;
    if (!app.m_bFullscreen) {
        RECT outer{0, 0, app.m_iScreenWidth, app.m_iScreenHeight};
        // AdjustWindowRect turns the wanted client area into the outer rectangle, pushing left and
        // top below zero; hence the differences further down. With 8-pixel borders and a 30-pixel
        // top, 1024x768 becomes (-8, -30, 1032, 776), a window of 1040x806.
        AdjustWindowRect(&outer, window->GetStyle(), NiApplication::ms_uiMenuId != 0);
        SetWindowLongA(render, GWL_STYLE, LONG(WS_CHILD | WS_VISIBLE));
        SetWindowLongA(main, GWL_STYLE, LONG(window->GetStyle()));
        if (recreate)
            ok = app.RecreateRenderer();
        // The bar is shown before its height is asked, and the height is added to the window so
        // that the bar takes no rows from the picture. A bar that stays hidden adds 0.
        window->ShowStatusBar();
        const int bar = window->IsStatusBarShown() ? window->GetStatusBarHeight() : 0;
        // This runs after a failed re-creation too; ToggleFullscreen then lays the windows out
        // again for the old mode. HWND_NOTOPMOST also takes the window out of the topmost group,
        // and SWP_NOMOVE makes the two zeros meaningless.
        SetWindowPos(main, HWND_NOTOPMOST, 0, 0, outer.right - outer.left, outer.bottom - outer.top + bar,
                     SWP_NOMOVE | SWP_SHOWWINDOW);
        return ok;
    }
    window->HideStatusBar();
    SetWindowLongA(render, GWL_STYLE, LONG(WS_CHILD));
    if (recreate)
        ok = app.RecreateRenderer();
    // The outer size is the screen size itself, with nothing added for a frame. SWP_NOSENDCHANGING
    // keeps WM_WINDOWPOSCHANGING from being sent, so no handler can alter that size on the way.
    SetWindowPos(main, HWND_TOP, 0, 0, app.m_iScreenWidth, app.m_iScreenHeight,
                 SWP_NOMOVE | SWP_NOREDRAW | SWP_NOCOPYBITS | SWP_NOSENDCHANGING | kSwpDeferErase);
    SetFocus(main);
    return ok;
}

}  // namespace

bool NiApplication::Initialize()
{
    // The order matters: both cameras, the input system and the cursor are handed the renderer,
    // and CreateScene attaches the scene to a camera that must already exist. The first failure
    // ends the chain and leaves what was made before it in the members, for Shutdown to release.
    if (!CreateRenderer() || !CreateCamera() || !CreateScreenSpaceCamera() || !CreateInputSystem() ||
        !CreateScene() || !CreateCursor())
        return false;
    return CreateFrameRate();
}

void NiApplication::Shutdown()
{
    // Cursors were created with the renderer, so they go before it does. The null checks below let
    // this run after an Initialize that stopped halfway.
    AppCursor::ReleaseAll();
    delete m_pkFrameRate;
    m_pkFrameRate = nullptr;
    if (ms_spCamera) {
        // Clearing the pointers further down drops only the application's own references.
        // Detaching first means a camera still held elsewhere keeps neither the scene nor the
        // renderer through these links.
        ms_spCamera->SetScene(nullptr);
        ms_spCamera->SetRenderer(nullptr);
    }
    if (ms_spScreenSpaceCamera) {
        ms_spScreenSpaceCamera->SetScene(nullptr);
        ms_spScreenSpaceCamera->SetRenderer(nullptr);
    }
    ms_spScreenSpaceCamera = nullptr;
    ms_spScene = nullptr;
    ms_spCamera = nullptr;
    ms_spRenderer = nullptr;
    ms_spInputSystem = nullptr;
}

bool NiApplication::ConfigureInputDevices()
{
    return ms_spInputSystem && ms_spInputSystem->ConfigureDevices() == NIIERR_OK;
}

void NiApplication::UpdateFrameRateText()
{
    if (!m_pkFrameRate)
        return;
    // The status bar gets the number as text only while it is visible; the display's own Draw
    // below runs either way.
    if (ms_pkAppWindow && ms_pkAppWindow->IsStatusBarShown()) {
        char text[64];
        std::snprintf(text, sizeof(text), "fps: %.2f", static_cast<double>(m_pkFrameRate->GetRate()));
        ms_pkAppWindow->SetStatusText(0, text);
    }
    m_pkFrameRate->Draw();
}

bool NiApplication::CreateScene()
{
    ms_spScene = new NiNode;
    // The camera was made before there was a scene, so it gets the root here. The updates at time
    // 0 follow, root first and cameras after, so that the first frame does not start from objects
    // that were never updated.
    if (ms_spCamera)
        ms_spCamera->SetScene(ms_spScene);
    ms_spScene->UpdateAtTime(0.0f, true);
    ms_spScene->RefreshPropertyState();
    ms_spScene->RefreshEffectState();
    if (ms_spCamera)
        ms_spCamera->UpdateAtTime(0.0f, true);
    if (ms_spScreenSpaceCamera)
        ms_spScreenSpaceCamera->UpdateAtTime(0.0f, true);
    return true;
}

bool NiApplication::CreateCamera()
{
    ms_spCamera = new NiCamera;
    ZQ_ASSERT(ms_spCamera);
    // The view is 0.5 wide and 0.375 high at near distance 1, a fixed 4:3 shape whatever the
    // screen size, and about 28 degrees across. Depth runs from 1 to 1000.
    ms_spCamera->SetViewFrustum(NiFrustum(-0.25f, 0.25f, 0.1875f, -0.1875f, 1.0f, 1000.0f, false));
    ms_spCamera->SetViewPort(ViewportRect(0.0f, 1.0f, 1.0f, 0.0f));
    ms_spCamera->SetRenderer(ms_spRenderer);
    return true;
}

bool NiApplication::CreateScreenSpaceCamera()
{
    ms_spScreenSpaceCamera = new NiScreenSpaceCamera;
    ms_spScreenSpaceCamera->SetRenderer(ms_spRenderer);
    ms_spScreenSpaceCamera->FitToScreen();
    ms_spScreenSpaceCamera->UpdateAtTime(0.0f, true);
    return true;
}

bool NiApplication::CreateRenderer()
{
    // A renderer that already exists is kept and only gets the background colour again; new
    // display settings reach it through RecreateRenderer.
    if (!ms_spRenderer) {
        HWND main = ms_pkAppWindow ? ms_pkAppWindow->GetMainWindow() : nullptr;
        HWND render = ms_pkAppWindow ? ms_pkAppWindow->GetRenderWindow() : nullptr;
        ms_spRenderer = DX9Select::CreateRenderer(
            main, render, m_uiAdapter, m_iColorDepth, m_iScreenWidth, m_iScreenHeight, m_iBackBufferCount,
            m_bFullscreen, m_bRefRaster, m_bUseStencil, m_bNoHardwareTnL, m_bWaitForVBlank, m_bDeepDepthBuffer,
            m_bMultiThreadedDevice);
    }
    if (!ms_spRenderer) {
        ReportRendererFailure();
        return false;
    }
    ms_spRenderer->SetBackgroundColor(m_afBackground[0], m_afBackground[1], m_afBackground[2]);
    return true;
}

bool NiApplication::CreateInputSystem()
{
    NiDI8InputSystem::DI8CreateParams params;
    params.m_pkRenderer = ms_spRenderer;
    params.m_uiKeyboardMode = kSharedForeground;
    // Only the mouse can be taken exclusively; the keyboard stays shared in both cases.
    params.m_uiMouseMode = ms_bExclusiveMouse ? kExclusiveForeground : kSharedForeground;
    params.m_uiGamePadMode = 2;
    params.m_iAxisRangeLow = -100;
    params.m_iAxisRangeHigh = 100;
    params.m_hInstance = ms_hInstance;
    params.m_hWnd = ms_pkAppWindow ? ms_pkAppWindow->GetMainWindow() : nullptr;
    params.m_pkActionMap = nullptr;
    ms_spInputSystem = NiDI8InputSystem::Create(&params);
    if (!ms_spInputSystem)
        return false;
    for (;;) {
        // The devices are opened only once the enumeration reports success; the two error statuses
        // below end the start instead.
        const InputStatus status = ms_spInputSystem->CheckEnumerationStatus();
        if (status == NIIERR_OK) {
            // The results of the three open calls are not looked at, so a machine without a game
            // pad still starts.
            ms_spInputSystem->OpenMouse();
            ms_spInputSystem->OpenKeyboard();
            ms_spInputSystem->OpenGamePad(0, 0);
            return true;
        }
        if (status == NIIERR_ENUMNOTCOMPLETE) {
            platform::AssertReport(__FILE__, __LINE__, "EnumerateDevices failed?");
            return false;
        }
        if (status == NIIERR_ENUMSTATUSUNAVAILABLE) {
            platform::AssertReport(__FILE__, __LINE__, "CheckEnumerationStatus> FAILED!");
            return false;
        }
    }
}

bool NiApplication::CreateCursor()
{
    const int32_t right = ms_pkAppWindow ? ms_pkAppWindow->GetRenderWidth() : 0;
    const int32_t bottom = ms_pkAppWindow ? ms_pkAppWindow->GetRenderHeight() : 0;
    // A cursor that could not be made does not stop the start: nothing is registered under id 1
    // and the method still returns true. Without a window the right and bottom limits are 0.
    if (AppCursor* cursor = AppCursor::Create(ms_spRenderer, 0, right, 0, bottom, 0, 0, "Cursor_STANDARD.tga"))
        AppCursor::AddCursor(1, cursor);
    return true;
}

bool NiApplication::CreateFrameRate()
{
    // Deleting the old display first allows a repeated call; on the first one the pointer is
    // expected to be null, which delete accepts.
    delete m_pkFrameRate;
    m_pkFrameRate = new AppFrameRate(0);
    return true;
}

bool NiApplication::RecreateRenderer()
{
    HWND main = ms_pkAppWindow ? ms_pkAppWindow->GetMainWindow() : nullptr;
    HWND render = ms_pkAppWindow ? ms_pkAppWindow->GetRenderWindow() : nullptr;
    // Unlike in CreateRenderer, the adapter is not passed, so a changed m_uiAdapter has no effect
    // here.
    const DX9Select::RecreateResult result = DX9Select::RecreateRenderer(
        ms_spRenderer, main, render, m_iColorDepth, m_iScreenWidth, m_iScreenHeight, m_iBackBufferCount,
        m_bFullscreen, m_bRefRaster, m_bUseStencil, m_bNoHardwareTnL, m_bWaitForVBlank, m_bDeepDepthBuffer,
        m_bMultiThreadedDevice);
    // Only RECREATE_FAILED brings up the message. Any other result but RECREATE_OK returns false
    // silently, and ToggleFullscreen undoes the switch in both cases.
    if (result == DX9Select::RECREATE_FAILED)
        ReportRendererFailure();
    return result == DX9Select::RECREATE_OK;
}

// The switch is undone when the renderer did not take the new settings:
// the device still runs with the old ones, so the full-screen field, the
// window styles and the status bar go back with it.
void NiApplication::ToggleFullscreen()
{
    // The field must change first, because LayOutWindows picks its branch by it and
    // RecreateRenderer passes it on. Going from window to full screen, a failure sets it back to
    // false, and the second call takes the window branch without touching the renderer.
    m_bFullscreen = !m_bFullscreen;
    if (!LayOutWindows(*this, true)) {
        m_bFullscreen = !m_bFullscreen;
        LayOutWindows(*this, false);
    }
}
