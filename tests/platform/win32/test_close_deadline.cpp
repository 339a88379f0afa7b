// The close deadline: a program that never takes the close that SIGINT or
// SIGTERM asks for (its main thread stuck in a wait), or takes it and never
// ends, is ended by the signal all the same, saying so with its limit,
// instead of living on until SIGKILL; what its streams hold goes out first
// unless the stuck thread holds them.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "tests/HangLimit.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowSystem.h"

namespace {

using namespace platform::win32;

// The program's own last words, as a program's flush writes them: directly.
void SayLastWords()
{
    const char words[] = "the program's last words\n";
    if (::write(2, words, sizeof words - 1) < 0)
        std::abort();
}

// The signal comes, and the main thread waits for ever: before the close is
// taken, or after (its window was sent WM_CLOSE and nothing closes it).
[[noreturn]] void StuckAfterSignal(int sig, bool take)
{
    InstallCloseSignals();
    InstallCloseDeadline(0.2, 0.4, SayLastWords);
    std::unique_ptr<ScopedHeadlessWindows> windows;
    if (take) {
        windows = std::make_unique<ScopedHeadlessWindows>();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "Close Deadline";
        RegisterClassA(&wc);
        CreateWindowExA(0, "Close Deadline", "Main", WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    }
    ::kill(::getpid(), sig);
    if (take) {
        MSG msg;
        while (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) || msg.message != WM_CLOSE) {
        }
    }
    std::this_thread::sleep_for(testlimits::kHang);
    ::_exit(0);
}

std::string Said(int sig, bool take)
{
    return std::string(take ? "windows: the program did not end within 0\\.4 s after "
                            : "windows: the program did not take the close within 0\\.2 s after ") +
           (sig == SIGINT ? "SIGINT" : "SIGTERM") + "; ending now\n";
}

TEST(CloseDeadline, AProgramThatNeverTakesOrNeverEndsTheCloseIsEnded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool take : {false, true}) {
        for (const int sig : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(std::string(take ? "taken, " : "not taken, ") + strsignal(sig));
            EXPECT_EXIT(StuckAfterSignal(sig, take), ::testing::KilledBySignal(sig),
                        Said(sig, take) + "the program's last words\n");
        }
    }
}

// Text held in the error stream's buffer goes out after the deadline's line,
// before the program's last words; a stream the stuck thread holds is left
// alone, and the end comes all the same.
TEST(CloseDeadline, WhatTheErrorStreamHoldsGoesOutUnlessTheStuckThreadHoldsIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held" : "free");
        EXPECT_EXIT(
            {
                static char buffer[4096];
                std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
                std::fputs("held in the buffer\n", stderr);
                if (held)
                    flockfile(stderr);
                StuckAfterSignal(SIGTERM, false);
            },
            ::testing::KilledBySignal(SIGTERM),
            Said(SIGTERM, false) + (held ? "" : "held in the buffer\n") + "the program's last words\n");
    }
}

}  // namespace
