// The application's window events: the few it keeps (activation, the
// full-screen toggle, system commands, the software cursor) and the
// forwarding of the rest to the current screen.
#include "AppCursor.h"
#include "AppScreen.h"
#include "NiApplication.h"
#include "platform/d3d9/D3D9.h"

namespace {

// Each use asks the application again, so no screen pointer is kept here between events. In most
// handlers below a missing screen gives false, meaning the event was not taken.
AppScreen* Screen() { return NiApplication::GetScreen(); }

}  // namespace

bool NiApplication::OnCommand(WORD notifyCode, WORD id, HWND control)
{
    return Screen() && Screen()->OnCommand(notifyCode, id, control);
}

bool NiApplication::OnSysCommand(WPARAM command, WORD x, WORD y)
{
    if (!m_bFullscreen) {
        // Compared exactly: a caption drag (SC_MOVE with low bits set) and
        // the like still reach the window.
        switch (command) {
        // Windows uses the low four bits of these commands itself: Move from the system menu
        // arrives as 0xF010 and is stopped here, while a caption drag arrives as 0xF012 and goes
        // on to the screen.
        case SC_SIZE:
        case SC_MOVE:
        case SC_MAXIMIZE:
        case SC_KEYMENU:
        case SC_SCREENSAVE:
        case SC_MONITORPOWER: return true;
        default: break;
        }
    } else if (command == SC_MINIMIZE) {
        // This takes off one activation level, and the application goes inactive when the count
        // falls from 1 to 0. The screen is not asked.
        if (ms_bActive)
            SetActive(false);
        return true;
    }
    return Screen() && Screen()->OnSysCommand(command, x, y);
}

bool NiApplication::OnActivateApp(bool active, LPARAM)
{
    // SetActive counts its calls, so activations and deactivations must come in pairs. The screen
    // is not told of either.
    SetActive(active);
    return true;
}

// While inactive, MessagePump waits in GetMessage and draws no frames, so a paint message is the
// occasion to renew the picture. The screen is asked afterwards in any case.
bool NiApplication::OnPaint(HDC dc)
{
    // An inactive window shows the last frame again.
    if (!ms_bActive && !m_bFullscreen)
        if (IDirect3DDevice9* device = GetD3DDevice())
            device->Present(nullptr, nullptr, nullptr, nullptr);
    return Screen() && Screen()->OnPaint(dc);
}

bool NiApplication::OnEraseBackground(HWND hwnd) { return Screen() && Screen()->OnEraseBackground(hwnd); }

bool NiApplication::OnReservedEventA(uint32_t a, uint32_t b) { return Screen() && Screen()->OnReservedEventA(a, b); }

// The one handler that succeeds without a screen: a window can be created before any screen is
// set, and only a screen's false refuses it.
bool NiApplication::OnCreate(CREATESTRUCTA* create) { return !Screen() || Screen()->OnCreate(create); }

bool NiApplication::OnSize(WORD width, WORD height, WPARAM sizeType, uint32_t spare)
{
    return Screen() && Screen()->OnSize(width, height, sizeType, spare);
}

bool NiApplication::OnReservedEventB(uint32_t a, uint32_t b) { return Screen() && Screen()->OnReservedEventB(a, b); }

bool NiApplication::OnDestroy(uint32_t a, uint32_t b) { return Screen() && Screen()->OnDestroy(a, b); }

bool NiApplication::OnClose(HWND hwnd, uint32_t spare) { return Screen() && Screen()->OnClose(hwnd, spare); }

bool NiApplication::OnMove(WORD x, WORD y, uint32_t spare) { return Screen() && Screen()->OnMove(x, y, spare); }

// Menus and moving the window stop the game unless the screen takes them.
bool NiApplication::OnEnterMenuLoop(bool trackPopup)
{
    // A screen has to answer the enter and exit events alike. If it takes the enter but not the
    // exit, SetActive(true) runs unmatched and the count goes from 1 to 2; a later deactivation
    // then brings it only to 1 and the application stays active.
    if (!Screen() || !Screen()->OnEnterMenuLoop(trackPopup))
        SetActive(false);
    return true;
}

bool NiApplication::OnExitMenuLoop(bool trackPopup)
{
    if (!Screen() || !Screen()->OnExitMenuLoop(trackPopup))
        SetActive(true);
    return true;
}

bool NiApplication::OnEnterSizeMove()
{
    // Windows runs its own message loop during the drag, so MessagePump gets no turn. Going
    // inactive pauses the timers, which keeps the length of the drag out of the frame time. The
    // pairing rule of the menu events holds here too.
    if (!Screen() || !Screen()->OnEnterSizeMove())
        SetActive(false);
    return true;
}

bool NiApplication::OnExitSizeMove()
{
    if (!Screen() || !Screen()->OnExitSizeMove())
        SetActive(true);
    return true;
}

bool NiApplication::OnSetCursor(HWND hwnd, WORD hitTest, WORD mouseMessage, LRESULT& result)
{
    if (!ms_bActive)
        return false;
    if (Screen() && Screen()->OnSetCursor(hwnd, hitTest, mouseMessage, result))
        return true;
    // Only the client area is handled; over borders and caption false is returned, and Windows can
    // choose its own pointer there.
    if (!AppCursor::UseSystemCursor && hitTest == HTCLIENT) {
        // An id of -1 means no cursor is selected, so there is nothing to set again.
        if (AppCursor::CurrentId != -1)
            AppCursor::SetCurrent(AppCursor::CurrentId);
        // A result of 1 for WM_SETCURSOR ends its processing, so the window class's pointer is not
        // put back over the game's cursor.
        result = 1;
        return true;
    }
    return false;
}

bool NiApplication::OnContextMenu(HWND hwnd, WORD x, WORD y)
{
    if (m_bFullscreen)
        return true;
    if (!Screen())
        return false;
    // The screen's answer is ignored: with a screen present the event counts as taken.
    Screen()->OnContextMenu(hwnd, x, y);
    return true;
}

bool NiApplication::OnNcHitTest(WORD x, WORD y, LRESULT& result)
{
    if (m_bFullscreen) {
        // With every point reported as client area there is no border or caption to grab, and
        // OnSetCursor sees HTCLIENT everywhere.
        result = HTCLIENT;
        return true;
    }
    return Screen() && Screen()->OnNcHitTest(x, y, result);
}

bool NiApplication::OnMouseMove(WPARAM keys, WORD x, WORD y)
{
    // The cursor moves before the screen is asked, so it follows the mouse whatever the screen
    // answers.
    if (AppCursor* cursor = AppCursor::GetCurrent())
        cursor->SetPosition(x, y, ms_bCursorFollowsImmediately);
    return Screen() && Screen()->OnMouseMove(keys, x, y);
}

bool NiApplication::OnLButtonDown(WPARAM keys, WORD x, WORD y) { return Screen() && Screen()->OnLButtonDown(keys, x, y); }
bool NiApplication::OnLButtonUp(WPARAM keys, WORD x, WORD y) { return Screen() && Screen()->OnLButtonUp(keys, x, y); }
bool NiApplication::OnLButtonDoubleClick(WPARAM keys, WORD x, WORD y)
{
    return Screen() && Screen()->OnLButtonDoubleClick(keys, x, y);
}
bool NiApplication::OnRButtonDown(WPARAM keys, WORD x, WORD y) { return Screen() && Screen()->OnRButtonDown(keys, x, y); }
bool NiApplication::OnRButtonUp(WPARAM keys, WORD x, WORD y) { return Screen() && Screen()->OnRButtonUp(keys, x, y); }
bool NiApplication::OnRButtonDoubleClick(WPARAM keys, WORD x, WORD y)
{
    return Screen() && Screen()->OnRButtonDoubleClick(keys, x, y);
}
bool NiApplication::OnMButtonDown(WPARAM keys, WORD x, WORD y) { return Screen() && Screen()->OnMButtonDown(keys, x, y); }
bool NiApplication::OnMButtonUp(WPARAM keys, WORD x, WORD y) { return Screen() && Screen()->OnMButtonUp(keys, x, y); }
bool NiApplication::OnMButtonDoubleClick(WPARAM keys, WORD x, WORD y)
{
    return Screen() && Screen()->OnMButtonDoubleClick(keys, x, y);
}

bool NiApplication::OnMouseWheel(WPARAM wParam, WORD delta, WORD x, WORD y)
{
    // The delta is an unsigned WORD, so a negative step arrives wrapped: -120 reads as 65416 until
    // the screen converts it to a signed 16-bit value.
    return Screen() && Screen()->OnMouseWheel(wParam, delta, x, y);
}

bool NiApplication::OnChar(WPARAM character, LPARAM keyData)
{
    return Screen() && Screen()->OnChar(character, keyData);
}

bool NiApplication::OnKeyDown(WPARAM key, LPARAM keyData)
{
    // F2 is the application's before any screen sees it.
    if (key == VK_F2) {
        ToggleFullscreen();
        return true;
    }
    return Screen() && Screen()->OnKeyDown(key, keyData);
}

// Only the press of F2 is held back; its release still reaches the screen here.
bool NiApplication::OnKeyUp(WPARAM key, LPARAM keyData) { return Screen() && Screen()->OnKeyUp(key, keyData); }

bool NiApplication::OnOtherMessage(const WindowMessageRecord& message, LRESULT& result)
{
    // Without a screen the result is left untouched, so it means something only when true is
    // returned.
    return Screen() && Screen()->OnOtherMessage(message, result);
}
