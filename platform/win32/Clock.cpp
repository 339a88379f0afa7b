// The real and virtual clocks and the hook that chooses between them.
#include "platform/win32/Clock.h"

#include <atomic>
#include <chrono>

namespace platform {
namespace {

class RealClock : public IClock {
public:
    using Clock = std::chrono::steady_clock;

    int64_t Counter() override { return Clock::now().time_since_epoch().count(); }
    int64_t Frequency() override
    {
        static_assert(Clock::period::num == 1, "steady_clock ticks are expected to be whole fractions of a second");
        return Clock::period::den;
    }
    uint32_t Milliseconds() override
    {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
        // Keep the low 32 bits: the millisecond clock wraps at 2^32.
        return static_cast<uint32_t>(ms.count());
    }
};

RealClock g_realClock;
std::atomic<IClock*> g_installed{nullptr};

}  // namespace

IClock& GetClock()
{
    IClock* clock = g_installed.load(std::memory_order_acquire);
    return clock ? *clock : g_realClock;
}

void SetClock(IClock* clock)
{
    g_installed.store(clock, std::memory_order_release);
}

}  // namespace platform

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return FALSE;
    platform::IClock& clock = platform::GetClock();
    if (!clock.HasCounter()) {
        count->QuadPart = 0;
        return FALSE;
    }
    count->QuadPart = clock.Counter();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    platform::IClock& clock = platform::GetClock();
    if (!clock.HasCounter()) {
        frequency->QuadPart = 0;
        return FALSE;
    }
    frequency->QuadPart = clock.Frequency();
    return TRUE;
}

DWORD timeGetTime()
{
    return platform::GetClock().Milliseconds();
}

DWORD GetTickCount()
{
    return platform::GetClock().Milliseconds();
}
