// Elapsed and per-frame time in seconds, with pause and resume, on the best
// clock the machine offers.
#pragma once

#include <cstdint>

#include "NiTypeRecord.h"

class AppTimer {
public:
    virtual const NiTypeRecord* GetTypeRecord() const;
    virtual ~AppTimer() = default;
    // Seconds since the last reset, paused time excluded.
    virtual float GetElapsed() = 0;
    // Seconds since the previous GetDelta, Reset, Resume or Pause; 0 while
    // paused.
    virtual float GetDelta() = 0;
    // Restarts from now, or from the moment of the pause when paused, and
    // runs.
    virtual void Reset() = 0;
    virtual void Resume() = 0;
    virtual void Pause() = 0;
    virtual bool IsAvailable();
    // GetElapsed in double precision: a float of seconds can no longer tell
    // milliseconds apart after a few hours.
    virtual double GetElapsedDouble() = 0;

    static const NiTypeRecord ms_RTTI;
};

// On the performance counter.
class AppTimerHP : public AppTimer {
public:
    // Null when the machine has no performance counter.
    static AppTimerHP* Create();
    // The counter's frequency is queried once for the process; a test that
    // installs another clock makes the timers query it again.
    static void ForgetFrequency();

    const NiTypeRecord* GetTypeRecord() const override;
    float GetElapsed() override;
    float GetDelta() override;
    void Reset() override;
    void Resume() override;
    void Pause() override;
    bool IsAvailable() override;
    double GetElapsedDouble() override;

    static const NiTypeRecord ms_RTTI;

private:
    AppTimerHP();
    static bool QueryFrequency();
    int64_t Current() const;

    bool m_bPaused = false;
    int64_t m_pauseCount = 0;
    int64_t m_lastCount = 0;
    int64_t m_startCount = 0;
};

// On the multimedia timer's millisecond clock.
class AppTimerLP : public AppTimer {
public:
    static AppTimerLP* Create();

    const NiTypeRecord* GetTypeRecord() const override;
    float GetElapsed() override;
    float GetDelta() override;
    void Reset() override;
    void Resume() override;
    void Pause() override;
    bool IsAvailable() override { return true; }
    double GetElapsedDouble() override;

    static const NiTypeRecord ms_RTTI;

private:
    AppTimerLP() = default;
    double Current() const;

    // Seconds of the millisecond clock, in double so the float answers are
    // rounded once, at the end.
    bool m_bPaused = false;
    double m_pauseTime = 0.0;
    double m_lastTime = 0.0;
    double m_startTime = 0.0;
};

// The high-resolution timer, or the millisecond one when there is no
// performance counter. The caller owns the timer.
AppTimer* CreateAppTimer();
