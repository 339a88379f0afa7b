// A self-deleting timer ticks once on its window and is gone: the registry
// forgets it and no second tick reaches it (the sanitizer would catch one).
#include <gtest/gtest.h>

#include "SelfDeletingTimer.h"
#include "platform/win32/Clock.h"
#include "platform/win32/WindowSystem.h"

using namespace platform::win32;

namespace {

LRESULT SelfDeletingTimerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class SelfDeletingTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = SelfDeletingTimerProc;
        wc.lpszClassName = "SelfDeletingTimerWindow";
        ASSERT_NE(RegisterClassA(&wc), 0);
        m_window = CreateWindowExA(0, "SelfDeletingTimerWindow", "t", WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr,
                                   nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override { AppWindowTimer::ClearRegistry(); }

    // Dispatches everything due after the clock moved on; the number of
    // timer messages dispatched.
    int Run(int ms)
    {
        m_clock.AdvanceMilliseconds(ms);
        int timers = 0;
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) {
            if (msg.message == WM_TIMER)
                ++timers;
            DispatchMessageA(&msg);
        }
        return timers;
    }

    ScopedHeadlessWindows m_windows;
    platform::VirtualClock m_clock;
    platform::ScopedClock m_installed{&m_clock};
    HWND m_window = nullptr;
};

}  // namespace

TEST_F(SelfDeletingTimerTest, OneTickThenGone)
{
    auto* timer = new SelfDeletingTimer(m_window);
    const UINT_PTR id = timer->GetIdentifier();
    ASSERT_NE(id, 0u);
    timer->Start(10000);
    EXPECT_EQ(AppWindowTimer::Find(id, m_window), timer);

    EXPECT_EQ(Run(9999), 0);
    EXPECT_EQ(AppWindowTimer::Find(id, m_window), timer);
    EXPECT_EQ(Run(1), 1);
    EXPECT_EQ(AppWindowTimer::Find(id, m_window), nullptr);
    // The window timer was killed with the object: nothing more arrives.
    EXPECT_EQ(Run(30000), 0);
}
