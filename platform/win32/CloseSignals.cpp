// SIGINT and SIGTERM as a close request: the handler only notes the signal;
// the next message call posts WM_CLOSE to every top-level window, so the
// program ends the way it ends when its window is closed. A second signal
// ends the process at once, and so does a deadline a program may set for
// taking the close and for ending.
#include <semaphore.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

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
// Posted by the handler (a semaphore is what a handler may touch) when a
// deadline watches.
sem_t g_noted;
std::atomic<bool> g_watched{false};

extern "C" void OnCloseSignal(int sig)
{
    int none = 0;
    if (g_signal.compare_exchange_strong(none, sig)) {
        if (g_watched.load())
            sem_post(&g_noted);
        return;
    }
    // The second: the default action, once this handler returns.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// What the program writes out before the deadline ends it.
std::atomic<void (*)()> g_lastFlush{nullptr};

// What a stream's buffer holds, written out unless another thread holds the
// stream (the stuck one may).
void FlushUnlessHeld(FILE* stream)
{
    if (ftrylockfile(stream) != 0)
        return;
    fflush_unlocked(stream);
    funlockfile(stream);
}

// The process ends as the signal ends it, said on the standard error first
// (written directly: the sinks may be held by the thread that is stuck) and
// with what the streams and the program's logs hold that no stuck thread
// holds.
[[noreturn]] void EndByCloseSignal(int sig, const char* what, double seconds)
{
    // From here the signal's own action ends the process, and a write that
    // blocks (a full pipe) is ended by the signal again, a moment later.
    std::signal(sig, SIG_DFL);
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = sig;
    timer_t backstop;
    if (timer_create(CLOCK_MONOTONIC, &event, &backstop) == 0) {
        itimerspec when{};
        when.it_value.tv_nsec = 500 * 1000 * 1000;
        timer_settime(backstop, 0, &when, nullptr);
    }
    char line[200];
    const int n = std::snprintf(line, sizeof line, "windows: %s within %g s after %s; ending now\n", what, seconds,
                                sig == SIGINT ? "SIGINT" : "SIGTERM");
    if (n > 0 && ::write(2, line, static_cast<size_t>(n)) < 0)
        line[0] = '\0';  // nowhere to say it: the end comes all the same
    FlushUnlessHeld(stderr);
    FlushUnlessHeld(stdout);
    if (void (*flush)() = g_lastFlush.load())
        flush();
    ::kill(::getpid(), sig);
    // A signal the process had blocked everywhere: ended all the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::_exit(128 + sig);
}

void WatchCloseDeadline(double takeSeconds, double endSeconds)
{
    while (sem_wait(&g_noted) != 0) {
        if (errno != EINTR)
            return;
    }
    using Clock = std::chrono::steady_clock;
    const auto after = [](double s) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    };
    const int sig = g_signal.load();
    const auto noted = Clock::now();
    while (!g_delivered.load()) {
        if (Clock::now() - noted > after(takeSeconds))
            EndByCloseSignal(sig, "the program did not take the close", takeSeconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_until(noted + after(endSeconds));
    EndByCloseSignal(sig, "the program did not end", endSeconds);
}

}  // namespace

void InstallCloseDeadline(double takeSeconds, double endSeconds, void (*lastFlush)())
{
    static std::atomic<bool> installed{false};
    if (installed.exchange(true))
        return;
    g_lastFlush.store(lastFlush);
    sem_init(&g_noted, 0, 0);
    g_watched.store(true);
    // The signals stay with the other threads: this one only waits.
    sigset_t mask, previous;
    sigemptyset(&mask);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &mask, &previous);
    std::thread(WatchCloseDeadline, takeSeconds, endSeconds).detach();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    // A signal already noted is watched too.
    if (g_signal.load() != 0)
        sem_post(&g_noted);
}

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
