// The close deadline: a program that never takes the close that SIGINT or
// SIGTERM asks for (its main thread stuck in a wait) is ended by the signal
// all the same, saying so, instead of living on until SIGKILL.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/HangLimit.h"
#include "platform/win32/WindowSystem.h"

namespace {

TEST(CloseDeadline, AProgramThatNeverTakesTheCloseIsEnded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        const std::string said = std::string("the program did not take the close after ") +
                                 (sig == SIGINT ? "SIGINT" : "SIGTERM") + "; ending now";
        EXPECT_EXIT(
            {
                platform::win32::InstallCloseSignals();
                platform::win32::InstallCloseDeadline(0.2, 0.2);
                ::kill(::getpid(), sig);
                // No message call ever takes the close: the wait of a main
                // thread that never comes back.
                std::this_thread::sleep_for(testlimits::kHang);
                ::_exit(0);
            },
            ::testing::KilledBySignal(sig), said);
    }
}

}  // namespace
