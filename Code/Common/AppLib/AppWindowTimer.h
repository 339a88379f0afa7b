// A timer on a window whose ticks reach OnTimer of the timer object, and the
// process-wide registry that finds the object for a tick.
#pragma once

#include <cstdint>

#include "platform/win32/Window.h"

class AppWindowTimer {
public:
    // Armed on the application's main window with a period of 1000 ms.
    AppWindowTimer();
    // Armed on the given window.
    explicit AppWindowTimer(HWND window);
    // Kills the timer and forgets it.
    virtual ~AppWindowTimer();
    AppWindowTimer(const AppWindowTimer&) = delete;
    AppWindowTimer& operator=(const AppWindowTimer&) = delete;

    // Called on the main thread for each tick while the timer is enabled.
    virtual void OnTimer(DWORD tickCount) = 0;

    // Re-arms with a new period; a failure disarms the timer for good.
    void Start(UINT elapse);
    UINT GetElapse() const { return m_uiElapse; }
    // A disabled timer keeps ticking at the window layer but OnTimer is not
    // called.
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    bool IsEnabled() const { return m_bEnabled; }
    bool IsActive() const { return m_uiIdentifier != 0 && m_bEnabled; }
    UINT_PTR GetIdentifier() const { return m_uiIdentifier; }
    HWND GetWindow() const { return m_hWindow; }

    // The procedure handed to SetTimer.
    static void TimerProc(HWND window, UINT message, UINT_PTR identifier, DWORD tickCount);

    // --- The registry: identifier to timer, one entry per (identifier, window)
    // The next identifier no entry has (the first is 1).
    static UINT_PTR NewIdentifier();
    // Adds the timer under its identifier unless the pair is present.
    static void Register(AppWindowTimer* timer);
    // Erases the entry of that identifier whose timer is on the window.
    static bool Unregister(UINT_PTR identifier, HWND window);
    static AppWindowTimer* Find(UINT_PTR identifier, HWND window);
    // The application's end; the timers themselves stay with their owners.
    static void ClearRegistry();

private:
    void Arm(HWND window);

    HWND m_hWindow = nullptr;
    UINT_PTR m_uiIdentifier = 0;
    UINT m_uiElapse = 1000;
    bool m_bEnabled = true;
};
