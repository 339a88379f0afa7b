// Window timers: identifiers from the registry, ticks reaching the right
// object only while enabled, re-arming and a failed arming.
#include <gtest/gtest.h>

#include <vector>

#include "AppWindowTimer.h"
#include "platform/win32/Clock.h"
#include "platform/win32/WindowSystem.h"

using namespace platform::win32;

namespace {

// Checks that window timers get distinct identifiers, that a tick reaches only the object
// registered for its identifier and window, and that disabling, destruction and failed arming keep
// OnTimer quiet. The fixture puts in a headless window system and a virtual clock, so time moves
// only when Run advances it and dispatches what has become due. CountingTimer records the tick
// count of each OnTimer call, and the tests look at that list. The timer registry is static, so
// TearDown empties it between tests.
class CountingTimer : public AppWindowTimer {
public:
    using AppWindowTimer::AppWindowTimer;
    void OnTimer(DWORD tickCount) override { ticks.push_back(tickCount); }
    std::vector<DWORD> ticks;
};

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class WindowTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "TimerTestWindow";
        ASSERT_NE(RegisterClassA(&wc), 0);
        m_a = CreateWindowExA(0, "TimerTestWindow", "a", WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                              nullptr);
        m_b = CreateWindowExA(0, "TimerTestWindow", "b", WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                              nullptr);
        ASSERT_TRUE(m_a && m_b);
    }
    void TearDown() override { AppWindowTimer::ClearRegistry(); }

    // Dispatches everything due after the clock moved on.
    void Run(int ms)
    {
        m_clock.AdvanceMilliseconds(ms);
        MSG msg{};
        // PeekMessageA also returns true for WM_QUIT, so the loop has to test for it. Dispatching
        // is what delivers a tick, since PlainProc itself does nothing with WM_TIMER.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT)
            DispatchMessageA(&msg);
    }

    // Members are destroyed in reverse order: the installed clock is taken out before the clock
    // object dies, and the window system goes after both.
    ScopedHeadlessWindows m_windows;
    platform::VirtualClock m_clock;
    platform::ScopedClock m_installed{&m_clock};
    HWND m_a = nullptr;
    HWND m_b = nullptr;
};

TEST_F(WindowTimerTest, IdentifiersAreFreshAcrossWindowsAndTicksReachTheirOwnTimer)
{
    CountingTimer first(m_a);
    CountingTimer second(m_a);
    CountingTimer other(m_b);
    EXPECT_NE(first.GetIdentifier(), 0u);
    EXPECT_NE(first.GetIdentifier(), second.GetIdentifier());
    // The counter skips every identifier the registry holds, on any window.
    EXPECT_NE(other.GetIdentifier(), first.GetIdentifier());
    EXPECT_NE(other.GetIdentifier(), second.GetIdentifier());
    EXPECT_EQ(first.GetElapse(), 1000u);
    EXPECT_TRUE(first.IsActive());
    EXPECT_EQ(AppWindowTimer::Find(first.GetIdentifier(), m_a), &first);
    EXPECT_EQ(AppWindowTimer::Find(first.GetIdentifier(), m_b), nullptr);

    second.Start(250);
    Run(1000);
    EXPECT_EQ(first.ticks.size(), 1u);
    // 1000 ms cover four periods of 250 ms, but pending WM_TIMER messages can merge into one, so
    // only a lower bound is checked.
    EXPECT_GE(second.ticks.size(), 1u);
    EXPECT_EQ(other.ticks.size(), 1u);
    EXPECT_EQ(second.GetElapse(), 250u);
}

TEST_F(WindowTimerTest, ADisabledTimerKeepsTickingButOnTimerIsNotCalled)
{
    CountingTimer timer(m_a);
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.IsActive());
    Run(1000);
    EXPECT_TRUE(timer.ticks.empty());
    // Disabling leaves the system timer armed, so enabling needs no new start. The tick that fell
    // into the disabled second is lost, not delivered late: the next Run adds exactly one.
    EXPECT_EQ(CountRecordedCalls("KillTimer"), 0u);
    timer.SetEnabled(true);
    Run(1000);
    EXPECT_EQ(timer.ticks.size(), 1u);
}

TEST_F(WindowTimerTest, ADestroyedTimerIsKilledAndForgotten)
{
    UINT_PTR id = 0;
    {
        CountingTimer timer(m_a);
        id = timer.GetIdentifier();
    }
    EXPECT_EQ(AppWindowTimer::Find(id, m_a), nullptr);
    // KillTimer fails for an identifier that is not armed, so false shows the destructor killed
    // it.
    EXPECT_FALSE(KillTimer(m_a, id));  // already gone
    Run(2000);                         // nothing left to tick
}

TEST_F(WindowTimerTest, AFailedArmingLeavesTheTimerUnregisteredAndSilent)
{
    DestroyWindow(m_b);
    // Arming on a destroyed window fails, which the constructor reports as identifier 0.
    CountingTimer timer(m_b);
    EXPECT_EQ(timer.GetIdentifier(), 0u);
    EXPECT_FALSE(timer.IsActive());
    // A failed re-arm forgets the old identifier's entry.
    CountingTimer live(m_a);
    UINT_PTR id = live.GetIdentifier();
    DestroyWindow(m_a);
    live.Start(500);
    EXPECT_EQ(live.GetIdentifier(), 0u);
    EXPECT_EQ(AppWindowTimer::Find(id, m_a), nullptr);
    Run(2000);
    EXPECT_TRUE(timer.ticks.empty());
    EXPECT_TRUE(live.ticks.empty());
}

TEST_F(WindowTimerTest, AnUnregisteredTickIsIgnored)
{
    CountingTimer timer(m_a);
    // Both parts of the key must match: a wrong identifier on the right window and the right
    // identifier on the wrong window are dropped. Only the third call gets through, with its tick
    // count 5 passed on.
    AppWindowTimer::TimerProc(m_a, WM_TIMER, timer.GetIdentifier() + 1000, 5);
    AppWindowTimer::TimerProc(m_b, WM_TIMER, timer.GetIdentifier(), 5);
    EXPECT_TRUE(timer.ticks.empty());
    AppWindowTimer::TimerProc(m_a, WM_TIMER, timer.GetIdentifier(), 5);
    EXPECT_EQ(timer.ticks, std::vector<DWORD>{5});
}

}  // namespace
