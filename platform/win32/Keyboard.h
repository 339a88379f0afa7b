// The user-input system calls the UI toolkit makes: the double-click time,
// key and toggle state, synthetic key input and the calling thread's id.
// Headless answers: double-click time 500 ms unless set; a key down when a
// test sets it or its key message was taken last, Caps Lock off unless set; SendInput records what it is given, acts on the
// layer's own Caps Lock only and sends nothing anywhere. With real windows
// a key is down as of the key message taken last from the queue (both the
// plain and the left or right Shift, Ctrl and Alt), and Caps Lock's toggle
// is the real back end's.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/Win32Types.h"

using SHORT = int16_t;

constexpr DWORD INPUT_KEYBOARD = 1;
constexpr DWORD KEYEVENTF_KEYUP = 0x0002;

struct KEYBDINPUT {
    WORD wVk;
    WORD wScan;
    DWORD dwFlags;
    DWORD time;
    uintptr_t dwExtraInfo;
};

struct INPUT {
    DWORD type;
    KEYBDINPUT ki;
};

// Milliseconds.
UINT GetDoubleClickTime();
// Bit 15 set while the key is down, bit 0 while its toggle is on.
SHORT GetKeyState(int virtualKey);
// Keyboard entries only; answers how many were taken.
UINT SendInput(UINT count, INPUT* inputs, int size);
// Distinct for every thread, never 0.
DWORD GetCurrentThreadId();

namespace platform::win32 {

// The real window back end's lock keys, installed by that back end's
// library; without it every answer is the headless one.
struct RealKeyboard {
    SHORT (*keyState)(int virtualKey);
    void (*clearCapsLock)();
};
void InstallRealKeyboard(const RealKeyboard* keyboard);

// --- Headless state, for tests and the headless program
void SetDoubleClickTime(UINT milliseconds);
void SetKeyDown(int virtualKey, bool down);
void SetCapsLockToggle(bool on);
// The keyboard entries SendInput was given, in order.
std::vector<KEYBDINPUT> RecordedKeyInputs();
// Back to the defaults above, with nothing recorded.
void ResetKeyboardState();

}  // namespace platform::win32
