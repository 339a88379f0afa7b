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
};

// A clock that moves only when told to. Frequency 1,000,000 ticks a second.
// Atomic so that a test may advance it while another thread reads it.
class VirtualClock : public IClock {
public:
    int64_t Counter() override { return m_us.load(std::memory_order_relaxed); }
    int64_t Frequency() override { return 1000000; }
    uint32_t Milliseconds() override { return static_cast<uint32_t>(Counter() / 1000); }
    bool HasCounter() override { return m_hasCounter.load(std::memory_order_relaxed); }

    void AdvanceMicroseconds(int64_t us) { m_us.fetch_add(us, std::memory_order_relaxed); }
    void AdvanceMilliseconds(int64_t ms) { AdvanceMicroseconds(ms * 1000); }
    void SetHasCounter(bool has) { m_hasCounter.store(has, std::memory_order_relaxed); }

private:
    std::atomic<int64_t> m_us{0};
    std::atomic<bool> m_hasCounter{true};
};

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
DWORD GetTickCount();
