// Path requests: the synchronous search, the queue and its worker thread,
// cancelling, and moving a start or goal onto a node the mover can enter.
#include <utility>

#include "PathPlanner.h"
#include "PathSearch.h"
#include "SparseGraphVLTR.h"

namespace {

constexpr int kSnapSteps = 100;

uint8_t MoverBitOf(int32_t mask)
{
    return static_cast<uint8_t>(mask & 0xFF);
}

void Deliver(CCityAgent* agent, std::vector<int32_t>& path)
{
    // The path goes in before the flag is released, so a thread that reads 0 with acquire order
    // also sees the new path.
    agent->newPath.swap(path);
    agent->pathPending.store(0, std::memory_order_release);
}

}  // namespace

int32_t CPathPlanner::SnapToPassable(const SparseGraphVLTR& graph, int32_t node, int32_t mask)
{
    const auto enters = [&](int32_t n) { return (KindMoverMask(graph.GetKind(n)) & mask) != 0; };
    if (enters(node))
        return node;
    int32_t cursor[8];
    for (int32_t& c : cursor)
        c = node;
    // The eight rays grow together by one step, so a hit has the fewest steps and a tie goes to
    // the lowest direction; at most 800 neighbors are looked at.
    for (int step = 0; step < kSnapSteps; ++step)
        for (int dir = 0; dir < 8; ++dir) {
            cursor[dir] = graph.GetNeighbor(cursor[dir], dir);
            if (enters(cursor[dir]))
                return cursor[dir];
        }
    return node;
}

int32_t CPathPlanner::SnapToPassable(int32_t node, int32_t mask) const
{
    const SparseGraphVLTR* graph = m_grid ? m_grid->GetNavGraph() : nullptr;
    return graph ? SnapToPassable(*graph, node, mask) : node;
}

// Without a graph the path stays empty but is still delivered, so the agent's pending flag falls
// and it does not wait.
void CPathPlanner::RunSearch(PathRequest& request)
{
    request.path.clear();
    if (const SparseGraphVLTR* graph = request.grid ? request.grid->GetNavGraph() : nullptr) {
        if (request.snap) {
            request.start = SnapToPassable(*graph, request.start, request.moverMask);
            request.goal = SnapToPassable(*graph, request.goal, request.moverMask);
        }
        CPathSearch search(*graph);
        search.Start(request.start, request.goal, MoverBitOf(request.moverMask));
        bool found = false;
        while (!search.RunCycle(found)) {
        }
        request.path = search.BuildPath();
    }
    if (request.agent) {
        // Deliver swaps the vector away, so it gets a copy and request.path still holds the result
        // for the caller.
        std::vector<int32_t> path = request.path;
        Deliver(request.agent, path);
    }
}

bool CPathPlanner::RequestPath(CCityAgent* agent, int32_t start, int32_t goal, int32_t moverMask, bool snap,
                               bool async)
{
    // Once this returns, the worker can no longer write an older path into the agent, so a late
    // answer cannot replace the new one.
    CancelRequest(agent);
    PathRequest request;
    request.start = start;
    request.goal = goal;
    request.moverMask = moverMask;
    request.agent = agent;
    request.grid = m_grid;
    request.snap = snap;
    // Set before queueing: the worker may answer and clear the flag before this method returns,
    // and a later store would leave it at 1 with nothing outstanding.
    if (agent)
        agent->pathPending.store(1, std::memory_order_release);

    if (!async) {
        RunSearch(request);
        return true;
    }
    if (m_bShutDown) {
        if (agent)
            agent->pathPending.store(0, std::memory_order_release);
        return false;
    }
    EnterCriticalSection(&m_lock);
    m_queue.push_back(std::move(request));
    WakeConditionVariable(&m_wake);
    LeaveCriticalSection(&m_lock);
    if (!m_worker) {
        // Created suspended so that m_worker and m_workerId are both stored before the worker
        // runs.
        m_worker = CreateThread(nullptr, 0, &CPathPlanner::WorkerThread, this, CREATE_SUSPENDED, &m_workerId);
        if (!m_worker) {
            // No worker would ever serve it: the agent must not wait for it.
            EnterCriticalSection(&m_lock);
            m_queue.pop_back();
            LeaveCriticalSection(&m_lock);
            if (agent)
                agent->pathPending.store(0, std::memory_order_release);
            return false;
        }
        ResumeThread(m_worker);
    }
    return true;
}

void CPathPlanner::CancelRequest(CCityAgent* agent)
{
    if (!agent || agent->pathPending.load(std::memory_order_acquire) == 0)
        return;
    EnterCriticalSection(&m_lock);
    // RequestPath cancels before it queues, so an agent has at most one entry and the loop can
    // stop at the first match.
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (it->agent == agent) {
            m_queue.erase(it);
            break;
        }
    }
    // A request already taken from the queue is stopped by flag. The worker clears m_cancel under
    // this same lock when it takes a request, so a cancel cannot spill over onto the next one.
    if (m_current.agent == agent && m_worker)
        m_cancel.store(true, std::memory_order_relaxed);
    LeaveCriticalSection(&m_lock);
}

size_t CPathPlanner::GetQueuedCount()
{
    EnterCriticalSection(&m_lock);
    const size_t n = m_queue.size();
    LeaveCriticalSection(&m_lock);
    return n;
}

DWORD WINAPI CPathPlanner::WorkerThread(void* planner)
{
    auto* self = static_cast<CPathPlanner*>(planner);
    self->ServeRequests();
    self->Notify(WorkerStep::Exit);
    return 0;
}

void CPathPlanner::ServeRequests()
{
    EnterCriticalSection(&m_lock);
    for (;;) {
        // The wait gives up the lock while asleep and can end by timeout with nothing queued, so
        // both conditions are tested again.
        while (m_queue.empty() && !m_stop.load())
            SleepConditionVariableCS(&m_wake, &m_lock, kIdleWaitMs);
        // Stopping wins over a filled queue: requests still waiting go unanswered and Shutdown
        // clears them.
        if (m_stop.load())
            break;
        m_current = std::move(m_queue.front());
        m_queue.pop_front();
        m_cancel.store(false, std::memory_order_relaxed);
        const SparseGraphVLTR* graph = m_current.grid ? m_current.grid->GetNavGraph() : nullptr;
        int32_t start = m_current.start;
        int32_t goal = m_current.goal;
        if (graph && m_current.snap) {
            start = SnapToPassable(*graph, start, m_current.moverMask);
            goal = SnapToPassable(*graph, goal, m_current.moverMask);
        }
        const uint8_t mover = MoverBitOf(m_current.moverMask);
        LeaveCriticalSection(&m_lock);

        // The search runs without the lock; cancel and stop are looked at
        // before every expansion.
        bool finished = graph == nullptr;
        std::vector<int32_t> path;
        if (graph) {
            CPathSearch search(*graph);
            search.Start(start, goal, mover);
            bool found = false;
            while (!m_stop.load(std::memory_order_relaxed) && !m_cancel.load(std::memory_order_relaxed)) {
                if (search.RunCycle(found)) {
                    finished = true;
                    break;
                }
                Notify(WorkerStep::Cycle);
            }
            // A finished search that found no route leaves path empty and still counts as an
            // answer.
            if (finished && found)
                path = search.BuildPath();
        }

        EnterCriticalSection(&m_lock);
        // The flags are read again under the lock, because a cancel may have come after the last
        // expansion; this is what keeps the worker from writing into an agent whose CancelRequest
        // has returned.
        const bool answer = finished && !m_stop.load() && !m_cancel.load(std::memory_order_relaxed) &&
                            m_current.agent != nullptr;
        if (answer) {
            m_pathCopy = std::move(path);
            Deliver(m_current.agent, m_pathCopy);
            m_pathCopy.clear();
        }
        m_current.agent = nullptr;
        LeaveCriticalSection(&m_lock);
        // The hook runs with the lock free, so it may wait for the main thread while that thread
        // calls into the planner.
        Notify(answer ? WorkerStep::Answered : WorkerStep::Dropped);
        EnterCriticalSection(&m_lock);
    }
    LeaveCriticalSection(&m_lock);
}
