// The screen interface: every window event the application does not keep
// for itself, the per-frame input update and the frame's drawing reach the
// one current screen (NiApplication::SetScreen, AppScreenCurrent.cpp). A
// plain AppScreen is the default screen.
#pragma once

#include <cstdint>

#include "platform/win32/Window.h"

class NiInputSystem;

// A message no other event operation takes, as the window procedure got it.
struct WindowMessageRecord {
    HWND hWnd;
    UINT uiMsg;
    WPARAM wParam;
    LPARAM lParam;
};

// Event operations answer true when they handled the event. Mouse
// coordinates are the low and high words of lParam taken unsigned, so a
// point left of or above a screen's origin arrives as a large value.
class AppScreen {
public:
    AppScreen() = default;
    AppScreen(const AppScreen&) = delete;
    AppScreen& operator=(const AppScreen&) = delete;

    virtual ~AppScreen() = default;
    // False refuses to become current.
    virtual bool Enter();
    // Called when another screen becomes current or the application ends;
    // the default deletes the screen.
    virtual void Leave();
    virtual void BeginMessages();
    virtual void EndMessages();
    // Updates the input system's devices (or its action map); re-acquires
    // them when one was lost.
    virtual void UpdateInput(NiInputSystem* inputSystem);
    // START going down on a gamepad whose SELECT is held asks the
    // application to close.
    virtual void ProcessInput(NiInputSystem* inputSystem);
    virtual bool OnCommand(uint32_t notifyCode, uint32_t id, HWND control);
    virtual bool OnSysCommand(WPARAM command, uint16_t x, uint16_t y);
    virtual bool OnPaint(HDC dc);
    virtual bool OnEraseBackground(HWND window);
    virtual bool OnReservedEventA(uint32_t a, uint32_t b);
    virtual bool OnCreate(CREATESTRUCTA* create);
    // Lays out the status bar and the render window for the new client
    // size of the main window.
    virtual bool OnSize(int width, int height, WPARAM sizeType, uint32_t spare);
    virtual bool OnReservedEventB(uint32_t a, uint32_t b);
    virtual bool OnDestroy(uint32_t a, uint32_t b);
    // The default destroys the window (and so ends the main loop).
    virtual bool OnClose(HWND window, uint32_t spare);
    virtual bool OnMove(uint16_t x, uint16_t y, uint32_t spare);
    virtual bool OnEnterMenuLoop(bool trackPopup);
    virtual bool OnExitMenuLoop(bool trackPopup);
    virtual bool OnEnterSizeMove();
    virtual bool OnExitSizeMove();
    virtual bool OnSetCursor(HWND window, uint16_t hitTest, uint16_t mouseMessage, LRESULT& result);
    virtual void OnContextMenu(HWND window, uint16_t x, uint16_t y);
    virtual bool OnNcHitTest(uint16_t x, uint16_t y, LRESULT& result);
    virtual bool OnMouseMove(WPARAM keyFlags, uint16_t x, uint16_t y);
    virtual bool OnLButtonDown(WPARAM keyFlags, uint16_t x, uint16_t y);
    virtual bool OnLButtonUp(WPARAM keyFlags, uint16_t x, uint16_t y);
    virtual bool OnLButtonDoubleClick(WPARAM keyFlags, uint16_t x, uint16_t y);
    virtual bool OnRButtonDown(WPARAM keyFlags, uint16_t x, uint16_t y);
    virtual bool OnRButtonUp(WPARAM keyFlags, uint16_t x, uint16_t y);
    virtual bool OnRButtonDoubleClick(WPARAM keyFlags, uint16_t x, uint16_t y);
    virtual bool OnMButtonDown(WPARAM keyFlags, uint16_t x, uint16_t y);
    virtual bool OnMButtonUp(WPARAM keyFlags, uint16_t x, uint16_t y);
    virtual bool OnMButtonDoubleClick(WPARAM keyFlags, uint16_t x, uint16_t y);
    virtual bool OnMouseWheel(WPARAM wParam, uint16_t delta, uint16_t x, uint16_t y);
    virtual bool OnChar(WPARAM character, LPARAM keyData);
    // Esc and Q ask the application to close.
    virtual bool OnKeyDown(WPARAM virtualKey, LPARAM keyData);
    virtual bool OnKeyUp(WPARAM virtualKey, LPARAM keyData);
    virtual bool OnOtherMessage(const WindowMessageRecord& message, LRESULT& result);
    // Draws the camera's scene, the screen-space scene, the software cursor
    // and the frame-rate display, then presents.
    virtual void Render();
};
