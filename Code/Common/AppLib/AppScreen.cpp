// The default screen's behaviour: input update and the close gestures, the
// layout after a resize, and the frame's drawing.
#include "AppScreen.h"

#include "AppCursor.h"
#include "AppWindow.h"
#include "NiApplication.h"
#include "NiInputDevices.h"
#include "NiInputSystem.h"

namespace {

// Gives every screen event a default answer. Plain events are declined with false, while resize,
// close and key-down do real work. Esc, Q and the gamepad gesture share one route, a close request
// to the application, whereas OnClose destroys the window itself. OnSize reads the status bar's
// state from the application's window object and writes the new client and render sizes back to
// it. Render draws in a fixed order, with presenting as its last step.
void RequestAppClose()
{
    if (NiApplication* app = NiApplication::GetApplication())
        app->RequestClose();
}

}  // namespace

bool AppScreen::Enter() { return true; }
// Deleting itself means the screen must come from new; a screen with any other owner has to
// override this. SetScreen installs the successor before calling Leave and does not touch the old
// screen afterwards.
void AppScreen::Leave() { delete this; }
void AppScreen::BeginMessages() {}
void AppScreen::EndMessages() {}

void AppScreen::UpdateInput(NiInputSystem* inputSystem)
{
    if (!inputSystem)
        return;
    // An action map, when set, replaces the update of all devices; the status of either path is
    // checked the same way below.
    InputStatus status = inputSystem->GetActionMap() ? inputSystem->UpdateActionMap() : inputSystem->UpdateAllDevices();
    // Only re-acquires; the update is not repeated within this call.
    if (status == NIIERR_DEVICELOST)
        inputSystem->ReacquireDevices();
}

void AppScreen::ProcessInput(NiInputSystem* inputSystem)
{
    if (!inputSystem)
        return;
    for (uint32_t port = 0; port < NiInputSystem::MAX_GAMEPADS; ++port) {
        NiInputGamePad* pad = inputSystem->GetGamePad(port);
        // The order of the gesture matters: SELECT must already be held when START goes down. An
        // empty port gives a null pad and is skipped.
        if (pad && pad->ButtonWasPressed(NiInputGamePad::START) && pad->ButtonIsDown(NiInputGamePad::SELECT))
            RequestAppClose();
    }
}

bool AppScreen::OnCommand(uint32_t, uint32_t, HWND) { return false; }
bool AppScreen::OnSysCommand(WPARAM, uint16_t, uint16_t) { return false; }
bool AppScreen::OnPaint(HDC) { return false; }
bool AppScreen::OnEraseBackground(HWND) { return false; }
bool AppScreen::OnReservedEventA(uint32_t, uint32_t) { return false; }
// True here because the window procedure turns a refused creation into -1, which makes
// CreateWindowExA return null.
bool AppScreen::OnCreate(CREATESTRUCTA*) { return true; }

bool AppScreen::OnSize(int width, int height, WPARAM sizeType, uint32_t)
{
    // Moving the render window below sends its own WM_SIZE through the same
    // procedure; laid out again for that size it would lose the bar's
    // height once more on each round, down to nothing.
    static bool s_bLayingOut = false;
    AppWindow* window = NiApplication::ms_pkAppWindow;
    if (!window || s_bLayingOut)
        return true;
    // The destructor clears the flag on every way out, including an exception from the allocation
    // below. A flag left set would turn later resizes into no-ops.
    struct Guard {
        Guard() { s_bLayingOut = true; }
        ~Guard() { s_bLayingOut = false; }
    } guard;
    // The client size includes the strip under the status bar; the render size, stored at the end,
    // does not.
    window->SetClientSize(width, height);
    HWND bar = window->GetStatusWindow(0);
    uint32_t parts = window->GetStatusPartCount();
    // The part count is also the divisor for the edges below, so zero must be ruled out here.
    bool barShown = parts != 0 && window->IsStatusBarShown() && bar;
    if (barShown) {
        // A status bar control moves itself to the parent's bottom edge when it receives WM_SIZE,
        // so it needs no MoveWindow.
        SendMessageA(bar, WM_SIZE, sizeType, MAKELPARAM(WORD(width), WORD(height)));
        auto edges = std::make_unique<int[]>(parts);
        // Each entry is a part's right edge. Width 800 with 3 parts gives 266, 533 and 800:
        // multiplying before dividing makes the last edge meet the width exactly, and 64 bits keep
        // the product from overflowing.
        for (uint32_t i = 0; i < parts; ++i)
            edges[i] = int((int64_t(i) + 1) * width / int64_t(parts));
        SendMessageA(bar, SB_SETPARTS, WPARAM(parts), reinterpret_cast<LPARAM>(edges.get()));
        SendMessageA(bar, WM_PAINT, 0, 0);
    }
    if (HWND render = window->GetRenderWindow()) {
        int renderHeight = height - (barShown ? window->GetStatusBarHeight() : 0);
        // Sends the nested WM_SIZE while the flag is set. FALSE suppresses the repaint.
        MoveWindow(render, 0, 0, width, renderHeight, FALSE);
        if (barShown)
            SendMessageA(bar, WM_PAINT, 0, 0);
        // The stored size is read back from the window, not taken from the request; if the query
        // fails the previous size stays.
        RECT outer{};
        if (GetWindowRect(render, &outer))
            window->SetRenderSize(outer.right - outer.left, outer.bottom - outer.top);
    }
    return true;
}

bool AppScreen::OnReservedEventB(uint32_t, uint32_t) { return false; }
bool AppScreen::OnDestroy(uint32_t, uint32_t) { return false; }

bool AppScreen::OnClose(HWND window, uint32_t)
{
    // WM_DESTROY is delivered before this call returns, and the window procedure posts the quit
    // message there.
    DestroyWindow(window);
    return false;
}

bool AppScreen::OnMove(uint16_t, uint16_t, uint32_t) { return false; }
bool AppScreen::OnEnterMenuLoop(bool) { return false; }
bool AppScreen::OnExitMenuLoop(bool) { return false; }
bool AppScreen::OnEnterSizeMove() { return false; }
bool AppScreen::OnExitSizeMove() { return false; }
bool AppScreen::OnSetCursor(HWND, uint16_t, uint16_t, LRESULT&) { return false; }
void AppScreen::OnContextMenu(HWND, uint16_t, uint16_t) {}
bool AppScreen::OnNcHitTest(uint16_t, uint16_t, LRESULT&) { return false; }
bool AppScreen::OnMouseMove(WPARAM, uint16_t, uint16_t) { return false; }
bool AppScreen::OnLButtonDown(WPARAM, uint16_t, uint16_t) { return false; }
bool AppScreen::OnLButtonUp(WPARAM, uint16_t, uint16_t) { return false; }
bool AppScreen::OnLButtonDoubleClick(WPARAM, uint16_t, uint16_t) { return false; }
bool AppScreen::OnRButtonDown(WPARAM, uint16_t, uint16_t) { return false; }
bool AppScreen::OnRButtonUp(WPARAM, uint16_t, uint16_t) { return false; }
bool AppScreen::OnRButtonDoubleClick(WPARAM, uint16_t, uint16_t) { return false; }
bool AppScreen::OnMButtonDown(WPARAM, uint16_t, uint16_t) { return false; }
bool AppScreen::OnMButtonUp(WPARAM, uint16_t, uint16_t) { return false; }
bool AppScreen::OnMButtonDoubleClick(WPARAM, uint16_t, uint16_t) { return false; }
bool AppScreen::OnMouseWheel(WPARAM, uint16_t, uint16_t, uint16_t) { return false; }
bool AppScreen::OnChar(WPARAM, LPARAM) { return false; }

bool AppScreen::OnKeyDown(WPARAM virtualKey, LPARAM)
{
    // Virtual key codes for letters equal their capital ASCII codes, so 'Q' matches with or
    // without Shift.
    if (virtualKey != VK_ESCAPE && virtualKey != 'Q')
        return false;
    RequestAppClose();
    return true;
}

bool AppScreen::OnKeyUp(WPARAM, LPARAM) { return false; }
bool AppScreen::OnOtherMessage(const WindowMessageRecord&, LRESULT&) { return false; }

void AppScreen::Render()
{
    NiApplication* app = NiApplication::GetApplication();
    {
        // The local smart pointer holds a reference, so the camera outlives its own drawing even
        // if the application's pointer changes meanwhile.
        NiPointer<NiCamera> camera = NiApplication::ms_spCamera;
        if (camera) {
            camera->ClearViewport(NI_CLEAR_COLOR | NI_CLEAR_DEPTH);
            camera->RenderScene();
        }
    }
    {
        NiPointer<NiScreenSpaceCamera> camera = NiApplication::ms_spScreenSpaceCamera;
        if (camera) {
            // Clears depth only: the scene's colours stay as the background, and its depth values
            // cannot hide the screen-space elements.
            camera->ClearViewport(NI_CLEAR_DEPTH);
            camera->RenderScene();
        }
    }
    if (AppCursor* cursor = AppCursor::GetCurrent())
        cursor->Draw();
    if (app)
        app->UpdateFrameRateText();
    // Presenting goes through the main camera, after everything else has been drawn.
    NiPointer<NiCamera> camera = NiApplication::ms_spCamera;
    if (camera)
        camera->DisplayFrame();
}
