// The layer's loop: posted messages, timers by the program's clock, and
// registered message numbers.
#include <algorithm>

#include "platform/mfc/MfcBackend.h"
#include "platform/mfc/MfcState.h"
#include "platform/win32/Clock.h"

using mfc::detail::S;

namespace mfc {

// The same name gets the same number each time: emplace leaves an existing entry alone, and the
// counter moves on only for a new name. A null or empty name answers 0.
UINT RegisterMessage(const char* name)
{
    if (!name || !*name)
        return 0;
    auto [it, added] = S().registered.emplace(name, S().nextRegistered);
    if (added)
        S().nextRegistered++;
    return it->second;
}

// Answers true when a message was sent or the number of timers changed. A repeating timer that
// fires leaves the count as it was, so it alone does not keep HeadlessBackend::RunMainLoop going.
bool PumpMessages()
{
    bool ran = false;
    // Messages posted while these run wait for the next round, so a window
    // that keeps posting cannot hold the loop.
    size_t n = S().posted.size();
    for (size_t i = 0; i < n && !S().posted.empty(); ++i) {
        // Copied and popped before Send, so a handler that pumps again does not meet the same
        // message. Such a nested round may drain the queue, hence the empty test beside the count.
        MSG m = S().posted.front();
        S().posted.pop_front();
        if (!FindWindow(m.hwnd)) {
            Log("posted message " + std::to_string(m.message) + " dropped: its window is gone");
            continue;
        }
        Send(m.hwnd, m.message, m.wParam, m.lParam);
        ran = true;
    }
    size_t before = S().timers.size();
    FireDueTimers();
    ran = ran || before != S().timers.size();
    PaintPending();
    return ran;
}

std::vector<Timer> Timers() { return S().timers; }

bool NextTimerDue(uint32_t* due)
{
    if (S().timers.empty())
        return false;
    uint32_t best = S().timers.front().due;
    for (const Timer& t : S().timers)
        best = std::min(best, t.due);
    *due = best;
    return true;
}

void FireDueTimers()
{
    uint32_t now = platform::GetClock().Milliseconds();
    // Each timer fires at most once a round, in the order they fall due.
    std::vector<Timer> due;
    // The signed difference survives the clock's wrap at 32 bits: due 0xFFFFFFFB and now 5 give
    // 10, so the timer is due.
    for (Timer& t : S().timers)
        if (int32_t(now - t.due) >= 0) {
            // The copy keeps the old due time for the sort below. The next one counts from now, so
            // missed periods are skipped: elapse 100, due 1000, now 1350 fires once, then at 1450.
            due.push_back(t);
            t.due = now + t.elapse;
        }
    std::stable_sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) { return int32_t(a.due - b.due) < 0; });
    // Walks the copies, since a handler may set or kill timers and so change the list itself.
    for (const Timer& t : due) {
        // A timer killed by an earlier one's handler does not fire.
        bool live = std::any_of(S().timers.begin(), S().timers.end(),
                                [&](const Timer& k) { return k.window == t.window && k.id == t.id; });
        if (!live || !FindWindow(t.window))
            continue;
        if (t.proc)
            t.proc(t.window, WM_TIMER, t.id, now);
        else
            Send(t.window, WM_TIMER, t.id, 0);
    }
}

void ClearQueue()
{
    // Registered message numbers stay valid; only messages and timers go.
    S().posted.clear();
    S().timers.clear();
}

size_t PostedCount() { return S().posted.size(); }

}  // namespace mfc

UINT RegisterWindowMessageA(const char* name) { return mfc::RegisterMessage(name); }

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (!Model() || id == 0)
        return 0;
    elapse = std::max<UINT>(elapse, 10);
    uint32_t due = platform::GetClock().Milliseconds() + elapse;
    auto& timers = S().timers;
    for (mfc::Timer& t : timers)
        if (t.window == m_hWnd && t.id == id) {
            // Setting a timer again under the same window and id replaces it and restarts its
            // period.
            t = mfc::Timer{m_hWnd, id, elapse, due, proc};
            mfc::GetBackend().Wake();
            return id;
        }
    timers.push_back(mfc::Timer{m_hWnd, id, elapse, due, proc});
    mfc::GetBackend().Wake();
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    auto& timers = S().timers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const mfc::Timer& t) { return t.window == m_hWnd && t.id == id; });
    if (it == timers.end())
        return FALSE;
    timers.erase(it);
    return TRUE;
}
