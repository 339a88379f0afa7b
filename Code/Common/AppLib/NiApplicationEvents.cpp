// The application's window events: the few it handles itself (activation,
// full-screen toggling, the software cursor, system commands) and the
// forwarding of the rest to the current screen.
#include "AppCursor.h"
#include "AppScreen.h"
#include "platform/d3d9/D3D9.h"
#include "NiApplication.h"

bool NiApplication::OnCommand(WORD notifyCode, WORD id, HWND control)
{
    return ms_pkScreen && ms_pkScreen->OnCommand(notifyCode, id, control);
}

// In a window, the commands that would resize, move by keyboard or menu,
// maximise, open the system menu by key or start the screen saver are
// swallowed; compared exactly, so a caption drag (SC_MOVE with low bits)
// still moves the window.
bool NiApplication::OnSysCommand(WPARAM command, WORD x, WORD y)
{
    if (!m_bFullscreen) {
        switch (command) {
        case SC_SIZE:
        case SC_MOVE:
        case SC_MAXIMIZE:
        case SC_KEYMENU:
        case SC_SCREENSAVE:
        case SC_MONITORPOWER:
            return true;
        default:
            break;
        }
    } else if (command == SC_MINIMIZE) {
        if (ms_bActive)
            SetActive(false);
        return true;
    }
    return ms_pkScreen && ms_pkScreen->OnSysCommand(command, x, y);
}

bool NiApplication::OnActivateApp(bool active, LPARAM)
{
    SetActive(active);
    return true;
}

bool NiApplication::OnPaint(HDC dc)
{
    if (!ms_bActive && !m_bFullscreen) {
        if (IDirect3DDevice9* device = GetD3DDevice())
            device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    return ms_pkScreen && ms_pkScreen->OnPaint(dc);
}

bool NiApplication::OnEraseBackground(HWND hwnd)
{
    return ms_pkScreen && ms_pkScreen->OnEraseBackground(hwnd);
}

bool NiApplication::OnReservedEventA(uint32_t a, uint32_t b)
{
    return ms_pkScreen && ms_pkScreen->OnReservedEventA(a, b);
}

bool NiApplication::OnCreate(CREATESTRUCTA* create)
{
    return !ms_pkScreen || ms_pkScreen->OnCreate(create);
}

bool NiApplication::OnSize(WORD width, WORD height, WPARAM sizeType, uint32_t spare)
{
    return ms_pkScreen && ms_pkScreen->OnSize(width, height, sizeType, spare);
}

bool NiApplication::OnReservedEventB(uint32_t a, uint32_t b)
{
    return ms_pkScreen && ms_pkScreen->OnReservedEventB(a, b);
}

bool NiApplication::OnDestroy(uint32_t a, uint32_t b)
{
    return ms_pkScreen && ms_pkScreen->OnDestroy(a, b);
}

bool NiApplication::OnClose(HWND hwnd, uint32_t spare)
{
    return ms_pkScreen && ms_pkScreen->OnClose(hwnd, spare);
}

bool NiApplication::OnMove(WORD x, WORD y, uint32_t spare)
{
    return ms_pkScreen && ms_pkScreen->OnMove(x, y, spare);
}

// Menus and sizing loops pause the application unless the screen takes
// them itself.
bool NiApplication::OnEnterMenuLoop(bool trackPopup)
{
    if (!ms_pkScreen || !ms_pkScreen->OnEnterMenuLoop(trackPopup))
        SetActive(false);
    return true;
}

bool NiApplication::OnExitMenuLoop(bool trackPopup)
{
    if (!ms_pkScreen || !ms_pkScreen->OnExitMenuLoop(trackPopup))
        SetActive(true);
    return true;
}

bool NiApplication::OnEnterSizeMove()
{
    if (!ms_pkScreen || !ms_pkScreen->OnEnterSizeMove())
        SetActive(false);
    return true;
}

bool NiApplication::OnExitSizeMove()
{
    if (!ms_pkScreen || !ms_pkScreen->OnExitSizeMove())
        SetActive(true);
    return true;
}

bool NiApplication::OnSetCursor(HWND hwnd, WORD hitTest, WORD mouseMessage, LRESULT& result)
{
    if (!ms_bActive)
        return false;
    if (ms_pkScreen && ms_pkScreen->OnSetCursor(hwnd, hitTest, mouseMessage, result))
        return true;
    if (!AppCursor::UseSystemCursor && hitTest == HTCLIENT) {
        if (AppCursor::CurrentId != -1)
            AppCursor::SetCurrent(AppCursor::CurrentId);
        result = 1;
        return true;
    }
    return false;
}

bool NiApplication::OnContextMenu(HWND hwnd, WORD x, WORD y)
{
    if (m_bFullscreen)
        return true;
    if (ms_pkScreen)
        ms_pkScreen->OnContextMenu(hwnd, x, y);
    return false;
}

bool NiApplication::OnNcHitTest(WORD x, WORD y, LRESULT& result)
{
    if (m_bFullscreen) {
        result = HTCLIENT;
        return true;
    }
    return ms_pkScreen && ms_pkScreen->OnNcHitTest(x, y, result);
}

bool NiApplication::OnMouseMove(WPARAM keys, WORD x, WORD y)
{
    if (AppCursor* cursor = AppCursor::GetCurrent())
        cursor->SetPosition(x, y, ms_bCursorFollowsImmediately);
    return ms_pkScreen && ms_pkScreen->OnMouseMove(keys, x, y);
}

bool NiApplication::OnLButtonDown(WPARAM keys, WORD x, WORD y)
{
    return ms_pkScreen && ms_pkScreen->OnLButtonDown(keys, x, y);
}

bool NiApplication::OnLButtonUp(WPARAM keys, WORD x, WORD y)
{
    return ms_pkScreen && ms_pkScreen->OnLButtonUp(keys, x, y);
}

bool NiApplication::OnLButtonDoubleClick(WPARAM keys, WORD x, WORD y)
{
    return ms_pkScreen && ms_pkScreen->OnLButtonDoubleClick(keys, x, y);
}

bool NiApplication::OnRButtonDown(WPARAM keys, WORD x, WORD y)
{
    return ms_pkScreen && ms_pkScreen->OnRButtonDown(keys, x, y);
}

bool NiApplication::OnRButtonUp(WPARAM keys, WORD x, WORD y)
{
    return ms_pkScreen && ms_pkScreen->OnRButtonUp(keys, x, y);
}

bool NiApplication::OnRButtonDoubleClick(WPARAM keys, WORD x, WORD y)
{
    return ms_pkScreen && ms_pkScreen->OnRButtonDoubleClick(keys, x, y);
}

bool NiApplication::OnMButtonDown(WPARAM keys, WORD x, WORD y)
{
    return ms_pkScreen && ms_pkScreen->OnMButtonDown(keys, x, y);
}

bool NiApplication::OnMButtonUp(WPARAM keys, WORD x, WORD y)
{
    return ms_pkScreen && ms_pkScreen->OnMButtonUp(keys, x, y);
}

bool NiApplication::OnMButtonDoubleClick(WPARAM keys, WORD x, WORD y)
{
    return ms_pkScreen && ms_pkScreen->OnMButtonDoubleClick(keys, x, y);
}

bool NiApplication::OnMouseWheel(WPARAM wParam, WORD delta, WORD x, WORD y)
{
    return ms_pkScreen && ms_pkScreen->OnMouseWheel(wParam, delta, x, y);
}

bool NiApplication::OnChar(WPARAM character, LPARAM keyData)
{
    return ms_pkScreen && ms_pkScreen->OnChar(character, keyData);
}

// F2 is the application's own, even when the screen takes keys.
bool NiApplication::OnKeyDown(WPARAM key, LPARAM keyData)
{
    if (key == VK_F2) {
        ToggleFullscreen();
        return true;
    }
    return ms_pkScreen && ms_pkScreen->OnKeyDown(key, keyData);
}

bool NiApplication::OnKeyUp(WPARAM key, LPARAM keyData)
{
    return ms_pkScreen && ms_pkScreen->OnKeyUp(key, keyData);
}

bool NiApplication::OnOtherMessage(const WindowMessageRecord& message, LRESULT& result)
{
    return ms_pkScreen && ms_pkScreen->OnOtherMessage(message, result);
}
