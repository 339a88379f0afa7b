// Window timers: arming, re-arming, the tick procedure and the registry that
// maps a tick's (identifier, window) back to its timer object.
#include "AppWindowTimer.h"

#include <map>

#include "AppWindow.h"
#include "NiApplication.h"

namespace {

// Main thread only: timers tick through the main thread's message loop.
std::multimap<UINT_PTR, AppWindowTimer*>& Registry()
{
    // A multimap, because timer identifiers are unique only per window: two windows may share a
    // number, and the window in the timer object tells them apart.
    static std::multimap<UINT_PTR, AppWindowTimer*> registry;
    return registry;
}
UINT_PTR g_uiLastIdentifier = 0;

}  // namespace

AppWindowTimer::AppWindowTimer()
{
    AppWindow* window = NiApplication::ms_pkAppWindow;
    Arm(window ? window->GetMainWindow() : nullptr);
}

AppWindowTimer::AppWindowTimer(HWND window) { Arm(window); }

AppWindowTimer::~AppWindowTimer()
{
    // A tick already queued can still arrive after KillTimer; with the entry gone, TimerProc finds
    // no timer and drops it.
    KillTimer(m_hWindow, m_uiIdentifier);
    Unregister(m_uiIdentifier, m_hWindow);
}

void AppWindowTimer::Arm(HWND window)
{
    m_uiElapse = 1000;
    m_bEnabled = true;
    m_hWindow = window;
    // Keeps the returned identifier, not the requested one: for a null window the system picks its
    // own number. 0 means failure, and such a timer is not registered.
    m_uiIdentifier = SetTimer(window, NewIdentifier(), m_uiElapse, TimerProc);
    if (m_uiIdentifier != 0)
        Register(this);
}

void AppWindowTimer::Start(UINT elapse)
{
    m_uiElapse = elapse;
    UINT_PTR previous = m_uiIdentifier;
    // Passing the existing identifier replaces the window's running timer, so the registry entry
    // stays valid.
    m_uiIdentifier = SetTimer(m_hWindow, previous, elapse, TimerProc);
    // The entry sits under the old identifier, which the member no longer holds.
    if (m_uiIdentifier == 0)
        Unregister(previous, m_hWindow);
}

void AppWindowTimer::TimerProc(HWND window, UINT, UINT_PTR identifier, DWORD tickCount)
{
    AppWindowTimer* timer = Find(identifier, window);
    // The timer is not touched after OnTimer, so a handler may delete its own object.
    if (timer && timer->IsActive())
        timer->OnTimer(tickCount);
}

UINT_PTR AppWindowTimer::NewIdentifier()
{
    // Skips 0, which marks a disarmed timer, and numbers in use: after 4, with 5 registered, the
    // answer is 6.
    do
        ++g_uiLastIdentifier;
    while (g_uiLastIdentifier == 0 || Registry().count(g_uiLastIdentifier) != 0);
    return g_uiLastIdentifier;
}

void AppWindowTimer::Register(AppWindowTimer* timer)
{
    if (timer && !Find(timer->m_uiIdentifier, timer->m_hWindow))
        Registry().emplace(timer->m_uiIdentifier, timer);
}

bool AppWindowTimer::Unregister(UINT_PTR identifier, HWND window)
{
    auto [first, last] = Registry().equal_range(identifier);
    for (auto it = first; it != last; ++it) {
        // Returns right after erasing, since the iterator is then invalid.
        if (it->second->m_hWindow == window) {
            Registry().erase(it);
            return true;
        }
    }
    return false;
}

AppWindowTimer* AppWindowTimer::Find(UINT_PTR identifier, HWND window)
{
    auto [first, last] = Registry().equal_range(identifier);
    for (auto it = first; it != last; ++it)
        if (it->second->m_hWindow == window)
            return it->second;
    return nullptr;
}

void AppWindowTimer::ClearRegistry() { Registry().clear(); }
