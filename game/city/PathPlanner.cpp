// The path planner's set of agents and its shutdown.
#include "PathPlanner.h"

CPathPlanner::CPathPlanner(INavGraphOwner* grid) : m_grid(grid)
{
    InitializeCriticalSection(&m_lock);
    InitializeConditionVariable(&m_wake);
}

CPathPlanner::~CPathPlanner()
{
    Shutdown();
    DeleteCriticalSection(&m_lock);
}

void CPathPlanner::Shutdown()
{
    if (m_worker) {
        EnterCriticalSection(&m_lock);
        m_stop.store(true);
        WakeConditionVariable(&m_wake);
        LeaveCriticalSection(&m_lock);
        // The worker has ended before any agent or the queue goes.
        WaitForSingleObject(m_worker, INFINITE);
        CloseHandle(m_worker);
        m_worker = nullptr;
    }
    m_bShutDown = true;
    ++m_passes;
    for (size_t i = 0; i < m_agents.size(); ++i) {
        if (CCityAgent* agent = m_agents[i])
            DeleteAgent(agent);
    }
    --m_passes;
    m_agents.clear();
    m_slotOf.clear();
    m_holes = 0;
    m_queue.clear();
    m_pathCopy = std::vector<int32_t>();
}

SparseGraphVLTR* CPathPlanner::GetNavGraph() const
{
    return m_grid ? m_grid->GetNavGraph() : nullptr;
}

bool CPathPlanner::AddAgent(CCityAgent* agent)
{
    if (!agent || m_slotOf.count(agent))
        return false;
    m_slotOf.emplace(agent, m_agents.size());
    m_agents.push_back(agent);
    agent->planner = this;
    agent->OnAddedToCity();
    agent->SetShowPath(m_bShowPaths);
    return true;
}

void CPathPlanner::EraseAgent(CCityAgent* agent)
{
    const auto it = m_slotOf.find(agent);
    if (it == m_slotOf.end())
        return;
    m_agents[it->second] = nullptr;
    m_slotOf.erase(it);
    ++m_holes;
    if (m_passes == 0)
        CompactAgents();
}

// Closes the holes once they are half the list, so removals cost O(1) over
// time and no pass ever sees a slot move.
void CPathPlanner::CompactAgents()
{
    if (m_holes == 0 || m_holes * 2 < m_agents.size())
        return;
    size_t to = 0;
    for (CCityAgent* agent : m_agents) {
        if (!agent)
            continue;
        m_slotOf[agent] = to;
        m_agents[to++] = agent;
    }
    m_agents.resize(to);
    m_holes = 0;
}

// Out of the set before its destructor runs, so that the destructor's own
// RemoveAgent finds nothing left to do.
void CPathPlanner::DeleteAgent(CCityAgent* agent)
{
    CancelRequest(agent);
    EraseAgent(agent);
    delete agent;
}

bool CPathPlanner::RemoveAgent(CCityAgent* agent)
{
    if (!m_slotOf.count(agent))
        return false;
    EraseAgent(agent);
    CancelRequest(agent);
    return true;
}

void CPathPlanner::DeleteAgentsOfKind(int kind)
{
    ++m_passes;
    // A destructor may delete other agents: slots are read afresh each time.
    for (size_t i = 0; i < m_agents.size(); ++i) {
        CCityAgent* agent = m_agents[i];
        if (agent && agent->GetKind() == kind)
            DeleteAgent(agent);
    }
    --m_passes;
    CompactAgents();
}

void CPathPlanner::UpdateAgents(float dt)
{
    ++m_passes;
    const size_t present = m_agents.size();
    for (size_t i = 0; i < present; ++i)
        if (CCityAgent* agent = m_agents[i])
            agent->Update(dt);
    for (size_t i = 0; i < present; ++i) {
        CCityAgent* agent = m_agents[i];
        if (agent && agent->dead)
            DeleteAgent(agent);
    }
    --m_passes;
    CompactAgents();
}

bool CPathPlanner::ToggleShowPaths()
{
    m_bShowPaths = !m_bShowPaths;
    for (CCityAgent* agent : m_agents)
        if (agent)
            agent->SetShowPath(m_bShowPaths);
    return m_bShowPaths;
}

std::vector<CCityAgent*> CPathPlanner::GetAgents() const
{
    std::vector<CCityAgent*> out;
    out.reserve(m_slotOf.size());
    for (CCityAgent* agent : m_agents)
        if (agent)
            out.push_back(agent);
    return out;
}
