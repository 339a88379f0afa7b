// The pointer's place and the mouse capture: kept here for both back ends,
// the real one asked for the place and told of warps and captures.
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/Window.h"
#include "platform/win32/WindowImpl.h"
#include "platform/win32/WindowSystem.h"

namespace platform::win32 {

namespace cursor_state {

// A small model of the pointer lives here: its last known screen position, the window holding the
// capture and a list of the warps asked for. Mouse messages and SetCursorPos feed the position,
// and GetCursorPos falls back to it when the back end cannot supply one. One plain mutex guards
// all the state. It is not recursive, so calls to the back end, to Record and to the window
// functions are made without it.
std::mutex g_cursorMutex;
POINT g_cursorPos{0, 0};
HWND g_capture = nullptr;
std::vector<POINT> g_warps;

}  // namespace cursor_state

namespace {
// The range ends just before WM_MOUSEWHEEL, whose lParam holds screen coordinates and must not be
// converted as client ones.
bool IsCursorMessage(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK; }
}  // namespace

// Turns the message's client position into a screen position and remembers it. An lParam of
// 0x0005FFFE splits into x = 0xFFFE, which is -2, and y = 5; the sign matters because a captured
// mouse can be left of or above the window.
void NoteMouseMessage(HWND hwnd, UINT message, LPARAM lParam)
{
    if (!IsCursorMessage(message))
        return;
    // Client coordinates, signed 16 bits each.
    POINT p{static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))),
            static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam) >> 16))};
    // If the window cannot convert the point, the last known position stands.
    if (!ClientToScreen(hwnd, &p))
        return;
    std::lock_guard<std::mutex> lock(cursor_state::g_cursorMutex);
    cursor_state::g_cursorPos = p;
}

// Puts the model back to its starting state only. The back end is not told, so a native capture is
// not released by this.
void ResetCursorState()
{
    std::lock_guard<std::mutex> lock(cursor_state::g_cursorMutex);
    cursor_state::g_cursorPos = POINT{0, 0};
    cursor_state::g_capture = nullptr;
    cursor_state::g_warps.clear();
}

std::vector<POINT> CursorWarps()
{
    std::lock_guard<std::mutex> lock(cursor_state::g_cursorMutex);
    return cursor_state::g_warps;
}

void ClearCursorWarps()
{
    std::lock_guard<std::mutex> lock(cursor_state::g_cursorMutex);
    cursor_state::g_warps.clear();
}

}  // namespace platform::win32

BOOL GetCursorPos(POINT* point)
{
    if (!point)
        return FALSE;
    POINT native{};
    // The back end's answer wins when it has one; the remembered position serves otherwise.
    if (platform::win32::Backend().QueryCursorNative(native)) {
        *point = native;
        return TRUE;
    }
    std::lock_guard<std::mutex> lock(platform::win32::cursor_state::g_cursorMutex);
    *point = platform::win32::cursor_state::g_cursorPos;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    {
        // Position and warp list change under one lock, so a reader never sees one without the
        // other. The lock ends before the back end is called, because a back end that called back
        // into this code would otherwise deadlock.
        std::lock_guard<std::mutex> lock(platform::win32::cursor_state::g_cursorMutex);
        platform::win32::cursor_state::g_cursorPos = POINT{x, y};
        platform::win32::cursor_state::g_warps.push_back(POINT{x, y});
    }
    platform::win32::Record("SetCursorPos(" + std::to_string(x) + ", " + std::to_string(y) + ")");
    platform::win32::Backend().WarpCursorNative(x, y);
    return TRUE;
}

// The window's top left corner counts as the client origin: with a window at (100, 50), the screen
// point (130, 70) becomes (30, 20). On failure the point is left alone.
BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    RECT r{};
    if (!point || !GetWindowRect(hwnd, &r))
        return FALSE;
    point->x -= r.left;
    point->y -= r.top;
    return TRUE;
}

HWND SetCapture(HWND hwnd)
{
    HWND previous = nullptr;
    {
        std::lock_guard<std::mutex> lock(platform::win32::cursor_state::g_cursorMutex);
        previous = platform::win32::cursor_state::g_capture;
        platform::win32::cursor_state::g_capture = hwnd;
    }
    platform::win32::Record("SetCapture");
    // A null window means giving the capture up, so the back end is told false, just as
    // ReleaseCapture does.
    platform::win32::Backend().CaptureNative(hwnd != nullptr);
    return previous;
}

// Succeeds even when no window held the capture.
BOOL ReleaseCapture()
{
    {
        std::lock_guard<std::mutex> lock(platform::win32::cursor_state::g_cursorMutex);
        platform::win32::cursor_state::g_capture = nullptr;
    }
    platform::win32::Record("ReleaseCapture");
    platform::win32::Backend().CaptureNative(false);
    return TRUE;
}

HWND GetCapture()
{
    std::lock_guard<std::mutex> lock(platform::win32::cursor_state::g_cursorMutex);
    return platform::win32::cursor_state::g_capture;
}

