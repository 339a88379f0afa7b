// The application timer: elapsed and per-frame seconds, pause and resume.
#include "AppTimer.h"

#include <atomic>
#include <new>

#include "platform/win32/Clock.h"

namespace {

// Shared by every high-resolution timer; set by the first query that
// succeeds.
std::atomic<int64_t> g_frequency{0};

int64_t ReadCounter()
{
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

double ReadSeconds()
{
    return static_cast<double>(timeGetTime()) * 0.001;
}

}  // namespace

const NiTypeRecord AppTimer::ms_RTTI("AppTimer", nullptr);
const NiTypeRecord AppTimerHP::ms_RTTI("AppTimerHP", nullptr);
const NiTypeRecord AppTimerLP::ms_RTTI("AppTimerLP", nullptr);

const NiTypeRecord* AppTimer::GetTypeRecord() const
{
    return &ms_RTTI;
}

bool AppTimer::IsAvailable()
{
    return true;
}

// A paused timer is recognised by its flag, not by a non-zero pause reading:
// a clock may well read 0.

AppTimerHP::AppTimerHP()
{
    QueryFrequency();
}

// The constructor has already asked for the frequency, so 0 here means there is no usable counter.
// Null, also returned on a failed allocation, lets CreateAppTimer fall back to the millisecond
// timer.
AppTimerHP* AppTimerHP::Create()
{
    AppTimerHP* timer = new (std::nothrow) AppTimerHP();
    if (!timer)
        return nullptr;
    if (g_frequency.load() == 0) {
        delete timer;
        return nullptr;
    }
    timer->Reset();
    return timer;
}

void AppTimerHP::ForgetFrequency()
{
    g_frequency.store(0);
}

// Zero stands for not known yet. A failed query stores nothing, so the next call tries again, and
// a frequency of 0 or less is refused because the timers divide by it.
bool AppTimerHP::QueryFrequency()
{
    if (g_frequency.load() != 0)
        return true;
    LARGE_INTEGER frequency;
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0)
        return false;
    g_frequency.store(frequency.QuadPart);
    return true;
}

const NiTypeRecord* AppTimerHP::GetTypeRecord() const
{
    return &ms_RTTI;
}

int64_t AppTimerHP::Current() const
{
    return m_bPaused ? m_pauseCount : ReadCounter();
}

float AppTimerHP::GetElapsed()
{
    return static_cast<float>(GetElapsedDouble());
}

double AppTimerHP::GetElapsedDouble()
{
    // Asked again after a clock change forgot it; timers made before the
    // change keep working.
    QueryFrequency();
    const int64_t frequency = g_frequency.load();
    if (frequency <= 0)
        return 0.0;
    // Subtracting as integers first keeps single ticks exact: at 10,000,000 ticks a second,
    // 50,000,000 to 65,000,000 gives 1.5.
    return static_cast<double>(Current() - m_startCount) / static_cast<double>(frequency);
}

float AppTimerHP::GetDelta()
{
    // One reading serves both the span and the new mark, so no time is lost between calls. While
    // paused it equals the mark set by Pause, giving 0.
    const int64_t now = Current();
    const int64_t span = now - m_lastCount;
    m_lastCount = now;
    QueryFrequency();
    const int64_t frequency = g_frequency.load();
    if (frequency <= 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(span) / static_cast<double>(frequency));
}

void AppTimerHP::Reset()
{
    // Read before the flag is cleared, since Current depends on it: paused at 500 and reset at
    // 800, the timer starts from 500.
    const int64_t now = Current();
    m_startCount = now;
    m_lastCount = now;
    m_pauseCount = 0;
    m_bPaused = false;
}

// Moves the start forward by the length of the pause: start 100, pause 300, resume at 450 makes
// the start 250, so elapsed is still 200 ticks. On a running timer only the delta mark moves.
void AppTimerHP::Resume()
{
    const int64_t now = ReadCounter();
    if (m_bPaused)
        m_startCount += now - m_pauseCount;
    m_lastCount = now;
    m_pauseCount = 0;
    m_bPaused = false;
}

void AppTimerHP::Pause()
{
    // A second Pause must not move the reading, or the time between the two would count as running
    // time.
    if (m_bPaused)
        return;
    m_pauseCount = ReadCounter();
    m_lastCount = m_pauseCount;
    m_bPaused = true;
}

bool AppTimerHP::IsAvailable()
{
    return QueryFrequency();
}

AppTimerLP* AppTimerLP::Create()
{
    AppTimerLP* timer = new (std::nothrow) AppTimerLP();
    if (timer)
        timer->Reset();
    return timer;
}

const NiTypeRecord* AppTimerLP::GetTypeRecord() const
{
    return &ms_RTTI;
}

double AppTimerLP::Current() const
{
    return m_bPaused ? m_pauseTime : ReadSeconds();
}

float AppTimerLP::GetElapsed()
{
    return static_cast<float>(GetElapsedDouble());
}

double AppTimerLP::GetElapsedDouble()
{
    // Both are seconds already, so no frequency is needed here.
    return Current() - m_startTime;
}

float AppTimerLP::GetDelta()
{
    const double now = Current();
    const double span = now - m_lastTime;
    m_lastTime = now;
    return static_cast<float>(span);
}

void AppTimerLP::Reset()
{
    const double now = Current();
    m_startTime = now;
    m_lastTime = now;
    m_pauseTime = 0.0;
    m_bPaused = false;
}

void AppTimerLP::Resume()
{
    const double now = ReadSeconds();
    // The same shift in seconds: start 1.0, pause 3.0, resume 4.5 moves the start to 2.5 and keeps
    // 2.0 elapsed.
    if (m_bPaused)
        m_startTime += now - m_pauseTime;
    m_lastTime = now;
    m_pauseTime = 0.0;
    m_bPaused = false;
}

void AppTimerLP::Pause()
{
    if (m_bPaused)
        return;
    m_pauseTime = ReadSeconds();
    m_lastTime = m_pauseTime;
    m_bPaused = true;
}

// Can still return null, when the fallback's allocation fails.
AppTimer* CreateAppTimer()
{
    if (AppTimer* timer = AppTimerHP::Create())
        return timer;
    return AppTimerLP::Create();
}
