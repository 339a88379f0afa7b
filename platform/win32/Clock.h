// Time sources. Every clock read goes through here so tests can install a
// virtual clock.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/win32/Win32Types.h"

namespace platform {

class IClock {
public:
    virtual ~IClock() = default;
    // Monotonic high-resolution counter and its ticks per second.
    virtual int64_t Counter() = 0;
    virtual int64_t Frequency() = 0;
    // Milliseconds since some fixed start, wrapping at 2^32.
    virtual uint32_t Milliseconds() = 0;
    // Whether the high-resolution counter exists (a test can say it does not).
    virtual bool HasCounter() { return true; }
    // The calendar time: milliseconds since 1970-01-01 00:00 UTC, and how
    // many minutes local time is ahead of UTC at that moment. By default the
    // system's.
    virtual int64_t WallMilliseconds();
    virtual int32_t LocalOffsetMinutes();
    // Lets the calling thread wait that long by this clock: the system's
    // sleep by default.
    virtual void Sleep(uint32_t milliseconds);
};

// A clock that moves only when told to. Frequency 1,000,000 ticks a second.
// Atomic so that a test may advance it while another thread reads it.
class VirtualClock : public IClock {
public:
    int64_t Counter() override { return m_us.load(std::memory_order_relaxed); }
    int64_t Frequency() override { return 1000000; }
    uint32_t Milliseconds() override { return static_cast<uint32_t>(Counter() / 1000); }
    bool HasCounter() override { return m_hasCounter.load(std::memory_order_relaxed); }
    // The date set last, moved on by every advance since.
    int64_t WallMilliseconds() override
    {
        return m_wallStartMs.load(std::memory_order_relaxed) + (Counter() - m_wallSetUs.load(std::memory_order_relaxed)) / 1000;
    }
    int32_t LocalOffsetMinutes() override { return m_offsetMinutes.load(std::memory_order_relaxed); }
    // Nobody waits: the clock moves on by the time asked.
    void Sleep(uint32_t milliseconds) override { AdvanceMilliseconds(milliseconds); }

    // Sets the calendar time now (milliseconds since 1970 UTC) and local
    // time's lead over UTC. A new clock starts at 2000-01-01 00:00 UTC, local
    // time being UTC.
    void SetWallTime(int64_t unixMs, int32_t localOffsetMinutes = 0)
    {
        m_wallStartMs.store(unixMs, std::memory_order_relaxed);
        m_wallSetUs.store(Counter(), std::memory_order_relaxed);
        m_offsetMinutes.store(localOffsetMinutes, std::memory_order_relaxed);
    }

    void AdvanceMicroseconds(int64_t us) { m_us.fetch_add(us, std::memory_order_relaxed); }
    void AdvanceMilliseconds(int64_t ms) { AdvanceMicroseconds(ms * 1000); }
    void SetHasCounter(bool has) { m_hasCounter.store(has, std::memory_order_relaxed); }

private:
    std::atomic<int64_t> m_us{0};
    std::atomic<bool> m_hasCounter{true};
    std::atomic<int64_t> m_wallStartMs{946684800000};
    std::atomic<int64_t> m_wallSetUs{0};
    std::atomic<int32_t> m_offsetMinutes{0};
};

// The calendar fields of a time in milliseconds since 1970 (before 1601 or
// after 30827 is clamped to those years' ends).
SYSTEMTIME ToSystemTime(int64_t unixMs);

// The clock in force: the real one unless a test installed another.
IClock& GetClock();
// Installs a clock (null restores the real one). Not owned.
void SetClock(IClock* clock);

// Installs a clock for the lifetime of the object.
class ScopedClock {
public:
    explicit ScopedClock(IClock* clock) { SetClock(clock); }
    ~ScopedClock() { SetClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace platform

BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
DWORD timeGetTime();
// Waits by the clock in force (a virtual clock only moves on).
void Sleep(DWORD milliseconds);
DWORD GetTickCount();
// The clock's calendar time, as UTC and as local time. A null output is
// ignored.
void GetSystemTime(SYSTEMTIME* out);
void GetLocalTime(SYSTEMTIME* out);
