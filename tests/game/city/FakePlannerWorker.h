// Drives a planner's worker thread deterministically through its test hook:
// counts what the worker reports, waits for it, and can hold the worker in
// the first cycle of its next search until the test lets it go on.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

#include "PathPlanner.h"

namespace fakes {

class PlannerWorker {
public:
    using Step = CPathPlanner::WorkerStep;

    explicit PlannerWorker(CPathPlanner& planner) : m_planner(planner)
    {
        planner.SetWorkerHook([this](Step step) { OnStep(step); });
    }
    // Shuts the planner down first, so that its worker never reports to a
    // watcher that is gone.
    ~PlannerWorker() { m_planner.Shutdown(); }
    PlannerWorker(const PlannerWorker&) = delete;
    PlannerWorker& operator=(const PlannerWorker&) = delete;

    // The next search stops after its first cycle until Release, or, with
    // `untilStop`, until the planner is stopping.
    void HoldNextSearch(bool untilStop = false)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_holdNext = true;
        m_untilStop = untilStop;
    }
    void WaitUntilHeld()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_changed.wait(hold, [&] { return m_held; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_held = false;
        m_changed.notify_all();
    }
    // Blocks until the worker has reported `step` at least `count` times.
    void WaitFor(Step step, int count)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_changed.wait(hold, [&] { return m_counts[step] >= count; });
    }
    int Count(Step step)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_counts[step];
    }

private:
    void OnStep(Step step)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        ++m_counts[step];
        m_changed.notify_all();
        if (step != Step::Cycle || !m_holdNext)
            return;
        m_holdNext = false;
        m_held = true;
        m_changed.notify_all();
        if (!m_untilStop) {
            m_changed.wait(hold, [&] { return !m_held; });
            return;
        }
        // The planner's stop flag does not notify this condition: look again
        // now and then until it is set.
        while (!m_planner.IsStopping())
            m_changed.wait_for(hold, std::chrono::milliseconds(1));
        m_held = false;
    }

    CPathPlanner& m_planner;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<Step, int> m_counts;
    bool m_holdNext = false;
    bool m_untilStop = false;
    bool m_held = false;
};

}  // namespace fakes
