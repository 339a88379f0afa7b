// Key state, synthetic input and the double-click time: the layer's own state,
// read from the real window back end's keyboard when windows are real.
#include "platform/win32/Keyboard.h"

#include <atomic>
#include <mutex>
#include <set>

#include "platform/win32/Window.h"
#include "platform/win32/WindowImpl.h"
#include "platform/win32/WindowSystem.h"

namespace platform::win32 {
namespace {

std::mutex g_lock;
UINT g_doubleClickMs = 500;
std::set<int> g_down;
bool g_capsToggle = false;
std::vector<KEYBDINPUT> g_recorded;

std::atomic<const RealKeyboard*> g_real{nullptr};

}  // namespace

void InstallRealKeyboard(const RealKeyboard* keyboard) { g_real.store(keyboard); }

void SetDoubleClickTime(UINT milliseconds)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_doubleClickMs = milliseconds;
}

void SetKeyDown(int virtualKey, bool down)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (down)
        g_down.insert(virtualKey);
    else
        g_down.erase(virtualKey);
}

void SetCapsLockToggle(bool on)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_capsToggle = on;
}

std::vector<KEYBDINPUT> RecordedKeyInputs()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_recorded;
}

void ResetKeyboardState()
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_doubleClickMs = 500;
    g_down.clear();
    g_capsToggle = false;
    g_recorded.clear();
}

}  // namespace platform::win32

using namespace platform::win32;

UINT GetDoubleClickTime()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_doubleClickMs;
}

SHORT GetKeyState(int virtualKey)
{
    const RealKeyboard* real = HasRealWindows() ? g_real.load() : nullptr;
    // A key is down as of the key message being handled (or, headless, when
    // a test holds it); the lock keys' toggles are the desktop's.
    if (real && virtualKey == int(VK_CAPITAL))
        return real->keyState(virtualKey);
    const bool taken = virtualKey >= 0 && TakenKeyDown(UINT(virtualKey));
    if (real)
        return taken ? SHORT(0x8000) : 0;
    std::lock_guard<std::mutex> lock(g_lock);
    SHORT state = taken || g_down.count(virtualKey) ? SHORT(0x8000) : 0;
    if (virtualKey == int(VK_CAPITAL) && g_capsToggle)
        state = SHORT(state | 1);
    return state;
}

UINT SendInput(UINT count, INPUT* inputs, int size)
{
    if (!inputs || size != int(sizeof(INPUT)))
        return 0;
    const RealKeyboard* real = HasRealWindows() ? g_real.load() : nullptr;
    UINT taken = 0;
    std::lock_guard<std::mutex> lock(g_lock);
    for (UINT i = 0; i < count; ++i) {
        if (inputs[i].type != INPUT_KEYBOARD)
            continue;
        const KEYBDINPUT& key = inputs[i].ki;
        g_recorded.push_back(key);
        ++taken;
        // A Caps Lock press turns the layer's Caps Lock off; the desktop's
        // own lock keys are left alone.
        if (key.wVk == VK_CAPITAL && !(key.dwFlags & KEYEVENTF_KEYUP)) {
            g_capsToggle = false;
            if (real)
                real->clearCapsLock();
        }
    }
    return taken;
}

DWORD GetCurrentThreadId()
{
    static std::atomic<DWORD> next{1};
    thread_local const DWORD id = next.fetch_add(1);
    return id;
}
