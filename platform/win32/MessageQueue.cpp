// The message queue: posting from any thread, sending, taking messages in
// the system's order (posted, quit, paint, timers), translating keys into
// characters, dispatching, the default procedure, painting and timers.
#include <algorithm>
#include <deque>

#include "platform/win32/Clock.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/WindowImpl.h"

namespace platform::win32 {

// Keeps one queue of posted messages and hands it out together with quit, paint and timer
// messages, which are made up on demand from a flag, the window records and the timer list. A
// typical loop calls GetMessageA, TranslateMessage and DispatchMessageA; the first waits on the
// back end when TakeMessage finds nothing, the second queues characters for a key, and the third
// calls the window procedure or timer callback. SendMessageA skips the queue and runs the
// procedure at once. Text typed by a key travels beside its message, tied to it by a serial number
// in lPrivate.
HDC PaintDc();

namespace {

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC proc = nullptr;
    DWORD due = 0;
};

// Guards the queue, key texts, quit state and both key tables. It is not recursive, so code
// holding it must not call PostRecord, PostedKeyDown, TakenKeyDown or GetKeyState, which lock it
// themselves.
std::mutex g_queueMutex;
std::deque<MSG> g_queue;
std::map<DWORD, std::string> g_keyText;  // by MSG::lPrivate
// Starts at 1 because an lPrivate of 0 means the message has no text.
DWORD g_nextSerial = 1;
bool g_quitPending = false;
int g_quitCode = 0;
std::vector<Timer> g_timers;  // main thread
UINT_PTR g_nextThreadTimer = 0x7FF0;

// Which keys are down: as the keys were posted (the back end's event
// order, for the mouse messages posted among them) and as the key messages
// were taken from the queue (what GetKeyState answers for the message being
// handled, however far the keyboard has gone on since).
struct KeyStates {
    bool down[256] = {};
    void Set(WPARAM vk, LPARAM keyData, bool isDown);
};
KeyStates g_posted, g_taken;

// The side of a Shift, Ctrl or Alt key, from its scan code and extended bit.
UINT SidedKey(WPARAM vk, LPARAM keyData)
{
    // Bits 16 to 23 of the key data hold the scan code and bit 24 the extended flag. Both Shift
    // keys lack the extended flag, so they are told apart by scan code, 0x36 being the right one.
    const uint32_t scan = uint32_t(keyData >> 16) & 0xFF;
    const bool extended = (keyData >> 24) & 1;
    switch (vk) {
    case VK_SHIFT: return scan == 0x36 ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return extended ? VK_RMENU : VK_LMENU;
    default: return 0;
    }
}

void KeyStates::Set(WPARAM vk, LPARAM keyData, bool isDown)
{
    if (vk >= 256)
        return;
    down[vk] = isDown;
    if (const UINT sided = SidedKey(vk, keyData)) {
        // Left and right codes are neighbours with the left one even, so clearing the lowest bit
        // finds the pair: right Ctrl 0xA3 gives 0xA2. Releasing left Shift while right Shift is
        // held therefore leaves VK_SHIFT down.
        down[sided] = isDown;
        // The plain key is down while either side is.
        const UINT pair = sided & ~1u;
        down[vk] = down[pair] || down[pair + 1];
    }
}

bool IsKeyMessage(UINT message)
{
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

bool IsInputMessage(UINT message)
{
    return IsKeyMessage(message) || (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL);
}

bool InFilter(const MSG& m, HWND hwnd, UINT first, UINT last)
{
    if (hwnd && m.hwnd != hwnd)
        return false;
    // A range of 0 to 0 means no range at all, so every message number passes.
    if (first == 0 && last == 0)
        return true;
    return m.message >= first && m.message <= last;
}

// The signed difference survives the tick counter's wrap: now 5 and due 0xFFFFFFF0 differ by 21,
// so the timer is due. It holds while the two are less than 2^31 ms apart, about 24 days.
bool Due(DWORD now, DWORD due) { return int32_t(now - due) >= 0; }

// The first message the queue offers, in the system's order.
bool TakeMessage(MSG* msg, HWND hwnd, UINT first, UINT last, bool remove)
{
    // Both calls come before the queue lock, since anything they post through PostRecord would
    // otherwise block on it.
    DeliverCloseSignal();
    Backend().Pump();
    {
        std::lock_guard<std::mutex> lock(g_queueMutex);
        for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
            if (!InFilter(*it, hwnd, first, last))
                continue;
            *msg = *it;
            if (remove) {
                g_queue.erase(it);
                // The taken state moves only when a key message is removed; a peek that leaves it
                // queued doesn't change what GetKeyState answers.
                if (IsKeyMessage(msg->message))
                    g_taken.Set(msg->wParam, msg->lParam, msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN);
            }
            return true;
        }
        // Reached when no queued message passes the filter, so posted work is finished before
        // quitting. The quit message itself is not held to the window or range filter.
        if (g_quitPending) {
            *msg = MSG{nullptr, WM_QUIT, WPARAM(g_quitCode), 0, GetTickCount(), {}, 0};
            if (remove)
                g_quitPending = false;
            return true;
        }
    }
    {
        std::lock_guard<std::recursive_mutex> lock(RecordLock());
        for (auto& [id, w] : Records()) {
            HWND h = HandleOf(id);
            // The flag is cleared by BeginPaint or ValidateRect and not by taking the message, so
            // a procedure that does neither is offered WM_PAINT again and again.
            if (!w.needsPaint || !(w.style & WS_VISIBLE) || (hwnd && h != hwnd))
                continue;
            MSG m{h, WM_PAINT, 0, 0, GetTickCount(), {}, 0};
            if (!InFilter(m, hwnd, first, last))
                continue;
            *msg = m;  // stays until the window is painted
            return true;
        }
    }
    DWORD now = GetTickCount();
    for (Timer& t : g_timers) {
        if (!Due(now, t.due) || (hwnd && t.hwnd != hwnd))
            continue;
        // The callback travels in lParam, where DispatchMessageA finds it. On removal the next due
        // time counts from now: a 10 ms timer due at 100 and taken at 155 is next due at 165.
        MSG m{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), now, {}, 0};
        if (!InFilter(m, hwnd, first, last))
            continue;
        *msg = m;
        // One message however many periods passed.
        if (remove)
            t.due = now + t.elapse;
        return true;
    }
    return false;
}

// Takes the queue lock itself, so callers must have released it. Text and message are stored under
// the same lock, so no reader sees a serial without its text.
void PostRecord(const MSG& m, std::string text)
{
    std::lock_guard<std::mutex> lock(g_queueMutex);
    MSG copy = m;
    if (!text.empty()) {
        copy.lPrivate = g_nextSerial++;
        g_keyText[copy.lPrivate] = std::move(text);
    }
    g_queue.push_back(copy);
}

}  // namespace

void ResetQueue()
{
    std::lock_guard<std::mutex> lock(g_queueMutex);
    g_queue.clear();
    g_keyText.clear();
    g_quitPending = false;
    g_quitCode = 0;
    // Both counters, for serials and for thread timers, run on across a reset, so numbers from
    // before it aren't handed out again.
    g_timers.clear();
    g_posted = KeyStates{};
    g_taken = KeyStates{};
}

bool PostedKeyDown(UINT vk)
{
    std::lock_guard<std::mutex> lock(g_queueMutex);
    return vk < 256 && g_posted.down[vk];
}

bool TakenKeyDown(UINT vk)
{
    std::lock_guard<std::mutex> lock(g_queueMutex);
    return vk < 256 && g_taken.down[vk];
}

void ForgetWindowMessages(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(g_queueMutex);
    g_queue.erase(std::remove_if(g_queue.begin(), g_queue.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                  g_queue.end());
    g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                   g_timers.end());
}

void PostKey(HWND hwnd, UINT message, WPARAM vk, LPARAM keyData, std::string ansiText)
{
    {
        std::lock_guard<std::mutex> lock(g_queueMutex);
        // Recorded at posting time, ahead of the matching change in g_taken, which waits until the
        // message is removed from the queue.
        g_posted.Set(vk, keyData, message == WM_KEYDOWN || message == WM_SYSKEYDOWN);
    }
    PostRecord(MSG{hwnd, message, vk, keyData, GetTickCount(), {}, 0}, std::move(ansiText));
}

bool AttachKeyText(HWND hwnd, const std::string& ansiText)
{
    std::lock_guard<std::mutex> lock(g_queueMutex);
    // Searches from the newest message back, so text goes to the latest key press still queued for
    // this window. Further text for the same press is appended; false means no such press is left
    // in the queue.
    for (auto it = g_queue.rbegin(); it != g_queue.rend(); ++it) {
        if (it->hwnd != hwnd || (it->message != WM_KEYDOWN && it->message != WM_SYSKEYDOWN))
            continue;
        if (!it->lPrivate) {
            it->lPrivate = g_nextSerial++;
            g_keyText[it->lPrivate] = ansiText;
        } else {
            g_keyText[it->lPrivate] += ansiText;
        }
        return true;
    }
    return false;
}

void PostText(HWND hwnd, const std::string& ansiText)
{
    // The cast through unsigned char keeps bytes above 0x7F positive: 0xE9 arrives as 0xE9 and not
    // as a sign-extended value. The lParam of 1 is a repeat count of one.
    for (char c : ansiText)
        PostMessageA(hwnd, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
}

uint32_t NextTimerDelay()
{
    uint32_t best = UINT32_MAX;
    DWORD now = GetTickCount();
    for (const Timer& t : g_timers) {
        // An overdue timer has a negative rest and counts as 0: due 100 at time 130 gives -30,
        // then 0. With no timers the answer stays UINT32_MAX.
        int32_t left = int32_t(t.due - now);
        best = std::min(best, uint32_t(std::max(left, 0)));
    }
    return best;
}

}  // namespace platform::win32

using namespace platform::win32;

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window is accepted and queues a message for the thread; a window that no longer
    // exists is refused.
    if (hwnd && !IsWindow(hwnd))
        return FALSE;
    if (message == WM_CLOSE || message == WM_QUIT)
        Record("PostMessage(" + HandleText(hwnd) + ", " + std::to_string(message) + ")");
    PostRecord(MSG{hwnd, message, wParam, lParam, GetTickCount(), {}, 0}, {});
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    Record("PostQuitMessage(" + std::to_string(exitCode) + ")");
    std::lock_guard<std::mutex> lock(g_queueMutex);
    // Sets a flag and queues nothing, which lets TakeMessage hold the quit back behind posted
    // messages. A second call before it is taken replaces the exit code.
    g_quitPending = true;
    g_quitCode = exitCode;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(RecordLock());
        WindowRecord* w = Find(hwnd);
        if (!w)
            return 0;
        // The procedure is copied out and the lock released before the call, so other threads can
        // reach the records while it runs and it may destroy its own window.
        proc = w->proc;
    }
    return proc ? proc(hwnd, message, wParam, lParam) : DefWindowProcA(hwnd, message, wParam, lParam);
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove)
{
    if (!msg)
        return FALSE;
    if (TakeMessage(msg, hwnd, first, last, (remove & PM_REMOVE) != 0))
        return TRUE;
    Backend().IdlePeek();
    return FALSE;
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT first, UINT last)
{
    if (!msg)
        return -1;
    for (;;) {
        if (TakeMessage(msg, hwnd, first, last, true))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        // Wait gets the time to the next timer, so the loop can come round when one is due. When
        // it answers false, the caller sees WM_QUIT with code 0, which ends its loop.
        if (!Backend().Wait(NextTimerDelay())) {
            *msg = MSG{nullptr, WM_QUIT, 0, 0, GetTickCount(), {}, 0};
            return FALSE;
        }
    }
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    std::string text;
    {
        std::lock_guard<std::mutex> lock(g_queueMutex);
        auto it = g_keyText.find(msg->lPrivate);
        if (msg->lPrivate && it != g_keyText.end()) {
            text = it->second;
            // The text is used up by the first translation, so the table doesn't grow with each
            // key and the same text isn't typed twice.
            g_keyText.erase(it);
        }
    }
    UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    WORD repeat = WORD(msg->lParam & 0xFFFF);
    // Keeps the scan code and flags and makes sure the repeat count is at least 1: 0x001E0000
    // becomes 0x001E0001.
    LPARAM data = (msg->lParam & ~LPARAM(0xFFFF)) | (repeat ? repeat : 1);
    if (text.empty()) {
        // Keys that type a control character rather than text, by the
        // modifiers held when the key went down.
        WPARAM vk = msg->wParam;
        // These four keys have codes equal to their control characters. Letters with Ctrl but not
        // Alt are counted from 1, so Ctrl+C gives 0x43 - 0x41 + 1 = 3. GetKeyState locks the queue
        // mutex, so this step must stay between the two locked sections.
        if (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE)
            text = std::string(1, char(vk));
        else if (vk >= 'A' && vk <= 'Z' && (GetKeyState(int(VK_CONTROL)) & 0x8000) &&
                 !(GetKeyState(int(VK_MENU)) & 0x8000))
            text = std::string(1, char(vk - 'A' + 1));
        else
            return FALSE;
    }
    // The characters come next, before the keys and clicks queued after
    // their key: a box typed into and left with Tab at once keeps them.
    std::lock_guard<std::mutex> lock(g_queueMutex);
    // WM_CHAR is not an input message here, so characters already waiting at the front stay ahead
    // of the new ones. With no key or mouse message queued, the characters go to the end.
    auto at = std::find_if(g_queue.begin(), g_queue.end(), [](const MSG& m) { return IsInputMessage(m.message); });
    for (char c : text) {
        // Inserting invalidates deque iterators, so the returned one is kept; stepping past it
        // keeps "ab" in the order a, b.
        at = g_queue.insert(at, MSG{msg->hwnd, charMessage, WPARAM(static_cast<unsigned char>(c)), data,
                                    GetTickCount(), {}, 0});
        ++at;
    }
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg)
        return 0;
    // Tested before the window, because a thread timer has a null one and still needs its
    // callback. A timer with a callback doesn't reach the window procedure.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    NoteMouseMessage(msg->hwnd, msg->message, msg->lParam);
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Alt+F4 closes a window in steps: WM_SYSKEYDOWN sends SC_CLOSE, that sends WM_CLOSE, and that
    // destroys the window. Each step goes through SendMessageA, so the window's own procedure can
    // stop it, for example to ask about saving.
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are reserved for the system, so 0xF063 still counts as
        // SC_CLOSE (0xF060).
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 of the key data says Alt was held.
        if (wParam == VK_F4 && (lParam & (LPARAM(1) << 29)))
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty paint is what clears needsPaint; without it the same WM_PAINT would keep
        // coming and hold back the timers.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_NCHITTEST: return HTCLIENT;
    case WM_SETTEXT: {
        std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        bool native = false;
        {
            std::lock_guard<std::recursive_mutex> lock(RecordLock());
            WindowRecord* w = Find(hwnd);
            if (!w)
                return FALSE;
            w->text = text;
            // Copied under the lock, because the record may be gone once it is released and the
            // back end is called after that.
            native = w->native;
        }
        Record("SetWindowText(" + HandleText(hwnd) + ", \"" + text + "\")");
        if (native)
            Backend().SetTextNative(hwnd, text);
        return TRUE;
    }
    default: return 0;
    }
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    WindowRecord* w = Find(hwnd);
    if (!w || !paint)
        return nullptr;
    // Cleared at the start, so an InvalidateRect made while painting asks for a further WM_PAINT.
    w->needsPaint = false;
    *paint = PAINTSTRUCT{PaintDc(), FALSE, RECT{0, 0, w->Width(), w->Height()}};
    return paint->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    return IsWindow(hwnd) && paint ? TRUE : FALSE;
}

BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    WindowRecord* w = Find(hwnd);
    if (!w)
        return FALSE;
    // The whole window is marked whatever rectangle is passed, and repeated calls before the next
    // paint merge into one message.
    w->needsPaint = true;
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT*)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    WindowRecord* w = Find(hwnd);
    if (!w)
        return FALSE;
    w->needsPaint = false;
    return TRUE;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (hwnd && !IsWindow(hwnd))
        return 0;
    // Shorter periods, 0 included, are raised to 10 ms.
    elapse = std::max<UINT>(elapse, 10);
    // A timer without a window ignores the caller's identifier and gets a fresh one, which
    // KillTimer needs later.
    if (!hwnd)
        id = g_nextThreadTimer++;
    DWORD due = GetTickCount() + elapse;
    Record("SetTimer(" + HandleText(hwnd) + ", " + std::to_string(id) + ", " + std::to_string(elapse) + ")");
    // Setting a window's timer again under the same identifier replaces its period and callback
    // and restarts the wait, without adding a second timer.
    for (Timer& t : g_timers) {
        if (t.hwnd == hwnd && t.id == id) {
            t.elapse = elapse;
            t.proc = proc;
            t.due = due;
            return hwnd ? (id ? id : 1) : id;
        }
    }
    g_timers.push_back(Timer{hwnd, id, elapse, proc, due});
    // A window timer answers non-zero; a thread timer answers its identifier.
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    Record("KillTimer(" + HandleText(hwnd) + ", " + std::to_string(id) + ")");
    // Both window and identifier must match, so a thread timer is found with a null window and the
    // number SetTimer answered.
    auto it = std::find_if(g_timers.begin(), g_timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == g_timers.end())
        return FALSE;
    g_timers.erase(it);
    // Its messages already queued are dropped too.
    return TRUE;
}
