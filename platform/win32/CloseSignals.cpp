// SIGINT and SIGTERM as a close request: the handler only notes the signal;
// the next message call posts WM_CLOSE to every top-level window, so the
// program ends the way it ends when its window is closed. A second signal
// ends the process at once.
#include <atomic>
#include <csignal>

#include "platform/win32/Debug.h"
#include "platform/win32/WindowImpl.h"
#include "platform/win32/WindowSystem.h"

namespace platform::win32 {

namespace {

// Any thread may take the signal: the note is atomic, and lock-free so a
// handler may set it.
std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<bool> g_delivered{false};

extern "C" void OnCloseSignal(int sig)
{
    int none = 0;
    if (g_signal.compare_exchange_strong(none, sig))
        return;
    // The second: the default action, once this handler returns.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

}  // namespace

void InstallCloseSignals()
{
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    // On the thread that takes one, the other waits until it is noted.
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool CloseSignalNoted()
{
    return g_signal.load(std::memory_order_relaxed) != 0;
}

void DeliverCloseSignal()
{
    const int sig = g_signal.load();
    if (sig == 0 || g_delivered.load())
        return;
    const std::vector<HWND> tops = TopLevelWindows();
    // Kept for the next call while no window exists yet to take it.
    if (tops.empty() || g_delivered.exchange(true))
        return;
    OutputDebugStringA(sig == SIGINT ? "windows: interrupted (SIGINT); closing\n"
                                     : "windows: asked to end (SIGTERM); closing\n");
    for (HWND hwnd : tops)
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
}

int DeliveredCloseSignal() { return g_delivered.load() ? g_signal.load() : 0; }

}  // namespace platform::win32
