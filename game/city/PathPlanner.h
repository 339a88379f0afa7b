// A city's path planner: the set of its moving agents, which it updates and
// deletes, and their path requests, answered at once on the caller's thread
// or queued for the planner's own worker thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

#include "CityAgent.h"
#include "NavGraphOwner.h"
#include "platform/win32/Thread.h"

class ICityAgentHost;
class SparseGraphVLTR;

struct PathRequest {
    int32_t start = -1;
    int32_t goal = -1;
    int32_t moverMask = 0;  // the search takes the low byte: one mover bit
    std::vector<int32_t> path;
    CCityAgent* agent = nullptr;
    INavGraphOwner* grid = nullptr;
    bool snap = false;
};

// Threads: every public operation runs on the main thread. The worker takes
// requests from the queue and writes paths into agents under the planner's
// lock, and searches without it; a cancel or a shutdown is seen after at
// most one expansion.
class CPathPlanner {
public:
    // What the worker tells a test hook.
    enum class WorkerStep {
        Cycle,     // one expansion done, the search goes on
        Answered,  // a path (maybe empty) was written into its agent
        Dropped,   // the request was cancelled or the planner is stopping
        Exit,      // the worker is about to end
    };
    using WorkerHook = std::function<void(WorkerStep)>;

    // Idle worker wait; a new request or the shutdown wakes it sooner.
    static constexpr DWORD kIdleWaitMs = 500;

    explicit CPathPlanner(INavGraphOwner* grid);
    ~CPathPlanner();
    CPathPlanner(const CPathPlanner&) = delete;
    CPathPlanner& operator=(const CPathPlanner&) = delete;

    // --- Agents (PathPlanner.cpp)
    // The planner owns the agents in its set; they stay in the order added.
    // False when the agent is already in the set.
    bool AddAgent(CCityAgent* agent);
    // False (and nothing cancelled) when the agent is not in the set.
    bool RemoveAgent(CCityAgent* agent);
    void DeleteAgentsOfKind(int kind);
    // Updates every agent once, then deletes those that set their dead flag.
    // Agents added during the pass wait for the next one; agents deleted
    // during it are not updated.
    void UpdateAgents(float dt);
    // Answers the new display value, given to every agent.
    bool ToggleShowPaths();
    // Stops the worker (joining it) and deletes every agent. The destructor
    // calls it; afterwards asynchronous requests fail.
    void Shutdown();

    // --- Requests (PathRequests.cpp)
    // Cancels the agent's older request and marks it pending. Synchronous:
    // searches at once and delivers. Asynchronous: queues the request and
    // starts the worker if none runs; false, with nothing queued and the
    // agent not pending, when no worker can be started.
    bool RequestPath(CCityAgent* agent, int32_t start, int32_t goal, int32_t moverMask, bool snap, bool async);
    // Removes the agent's queued request, or stops its search; the pending
    // flag stays as it is.
    void CancelRequest(CCityAgent* agent);
    // Searches on the caller's thread and delivers into the agent.
    void RunSearch(PathRequest& request);
    static DWORD WINAPI WorkerThread(void* planner);
    // The node itself when the mover may enter it, else the nearest node it
    // may enter along the eight rays within 100 steps, else the node.
    int32_t SnapToPassable(int32_t node, int32_t mask) const;
    static int32_t SnapToPassable(const SparseGraphVLTR& graph, int32_t node, int32_t mask);

    // The city its agents reach the agent index and the scene through.
    void SetCity(ICityAgentHost* city) { m_city = city; }
    ICityAgentHost* GetCity() const { return m_city; }
    // The graph the planner searches, or null.
    SparseGraphVLTR* GetNavGraph() const;

    // --- Looking in
    bool GetShowPaths() const { return m_bShowPaths; }
    std::vector<CCityAgent*> GetAgents() const;
    bool HasAgent(CCityAgent* agent) const { return m_slotOf.count(agent) != 0; }
    bool HasWorker() const { return m_worker != nullptr; }
    DWORD GetWorkerThreadId() const { return m_workerId; }
    size_t GetQueuedCount();
    bool IsStopping() const { return m_stop.load(std::memory_order_relaxed); }
    // Called by the worker between search cycles and after each request,
    // outside the lock. Set it before the first asynchronous request.
    void SetWorkerHook(WorkerHook hook) { m_hook = std::move(hook); }

private:
    void ServeRequests();
    void Notify(WorkerStep step) const
    {
        if (m_hook)
            m_hook(step);
    }
    // Takes the agent out of the set without deleting it.
    void EraseAgent(CCityAgent* agent);
    void DeleteAgent(CCityAgent* agent);
    void CompactAgents();

    INavGraphOwner* m_grid = nullptr;
    ICityAgentHost* m_city = nullptr;
    bool m_bShowPaths = false;
    bool m_bShutDown = false;

    // In the order added; null where an agent left during a pass.
    std::vector<CCityAgent*> m_agents;
    std::unordered_map<CCityAgent*, size_t> m_slotOf;
    size_t m_holes = 0;
    int m_passes = 0;  // passes over m_agents under way: slots keep their places

    HANDLE m_worker = nullptr;  // main thread only
    DWORD m_workerId = 0;
    std::atomic<bool> m_stop{false};
    WorkerHook m_hook;

    // The lock guards the queue, the current request, the path copy, and the
    // newPath of the agents the worker serves.
    CRITICAL_SECTION m_lock;
    CONDITION_VARIABLE m_wake;
    std::deque<PathRequest> m_queue;
    PathRequest m_current;  // its agent is null between requests
    std::atomic<bool> m_cancel{false};
    std::vector<int32_t> m_pathCopy;
};
