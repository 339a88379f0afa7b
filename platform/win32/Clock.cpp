// The real and virtual clocks and the hook that chooses between them.
#include "platform/win32/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace platform {
namespace {

// Answers the Win32 time calls from whichever clock is installed, falling back to the system's.
// The calls at the end fetch the clock through GetClock() each time, so a clock set by SetClock()
// takes effect with the next call. Counter and milliseconds come from the steady clock, while
// calendar time comes from the system clock and is split into fields by ToSystemTime().
class RealClock : public IClock {
public:
    using Clock = std::chrono::steady_clock;

    int64_t Counter() override { return Clock::now().time_since_epoch().count(); }
    int64_t Frequency() override
    {
        // The denominator alone is the ticks per second only when the numerator is 1: a period of
        // 1/1000000000 gives 1000000000.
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
    // Acquire pairs with the release in SetClock, so a thread that sees the new pointer also sees
    // what was written to the clock before it was installed.
    IClock* clock = g_installed.load(std::memory_order_acquire);
    return clock ? *clock : g_realClock;
}

void SetClock(IClock* clock)
{
    g_installed.store(clock, std::memory_order_release);
}

// Follows the system's calendar clock, which can be set back or forward, so intervals belong to
// Counter or Milliseconds.
int64_t IClock::WallMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int32_t IClock::LocalOffsetMinutes()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return 0;
    // The field holds seconds east of UTC: 19800 gives 330 minutes. If the conversion failed
    // above, local time counts as UTC.
    return static_cast<int32_t>(local.tm_gmtoff / 60);
}

SYSTEMTIME ToSystemTime(int64_t unixMs)
{
    // 1601-01-01 and 30827-12-31 23:59:59.999, the range the fields hold.
    constexpr int64_t kFirst = -11644473600000;
    constexpr int64_t kLast = 910692730085999;
    // A time out of range is pinned to the nearest end, not refused.
    unixMs = std::clamp(unixMs, kFirst, kLast);
    int64_t days = unixMs / 86400000;
    int64_t msOfDay = unixMs % 86400000;
    // Division rounds towards zero, so a time before 1970 borrows a day: -1 ms becomes day -1 and
    // 86399999 ms, the last millisecond of 1969-12-31.
    if (msOfDay < 0) {
        msOfDay += 86400000;
        --days;
    }
    SYSTEMTIME st{};
    // Civil date from days since 1970 (proleptic Gregorian calendar).
    const int64_t z = days + 719468;
    // Days are counted from 1 March of year 0, in eras of 400 years or 146097 days. Day -1 gives z
    // 719467, era 4 and day 135079 of the era.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365: (135079 - 92 + 3 - 0) / 365 is year 369 of
    // the era, and the next line leaves day 305 of that year.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March, where five in a row make 153 days. Day 305 gives month 9, day 31,
    // so December.
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next calendar year.
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    st.wYear = WORD(year);
    st.wMonth = WORD(month);
    st.wDay = WORD(day);
    // 1970-01-01 was a Thursday.
    st.wDayOfWeek = WORD(((days % 7) + 11) % 7);
    st.wHour = WORD(msOfDay / 3600000);
    st.wMinute = WORD(msOfDay / 60000 % 60);
    st.wSecond = WORD(msOfDay / 1000 % 60);
    st.wMilliseconds = WORD(msOfDay % 1000);
    return st;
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

void platform::IClock::Sleep(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void Sleep(DWORD milliseconds) { platform::GetClock().Sleep(milliseconds); }

DWORD timeGetTime()
{
    return platform::GetClock().Milliseconds();
}

// Reads the same source as timeGetTime, so the two can be compared; both wrap at 2^32, and
// unsigned subtraction still gives a short interval across the wrap.
DWORD GetTickCount()
{
    return platform::GetClock().Milliseconds();
}

void GetSystemTime(SYSTEMTIME* out)
{
    if (out)
        *out = platform::ToSystemTime(platform::GetClock().WallMilliseconds());
}

void GetLocalTime(SYSTEMTIME* out)
{
    if (!out)
        return;
    // The offset is added before the split into fields, so it carries into day, month and year.
    platform::IClock& clock = platform::GetClock();
    *out = platform::ToSystemTime(clock.WallMilliseconds() + int64_t(clock.LocalOffsetMinutes()) * 60000);
}
