/*
 * Keeps agents findable by position, by linking one grid entry per registered agent into a spatial
 * grid. The agent index owns the handles in a map and the grid through a point index, and each
 * agent carries a pointer back to its index and handle. Registrations outlive the grid: clearing
 * unbinds the handles, and rebuilding binds them to the new grid and files them again. Searches go
 * through a separate query handle, so they find nothing until a grid has been built. Handles must
 * leave a grid before it is destroyed.
 */
#include "CityAgentIndex.h"

#include <cmath>
#include <limits>

#include "CityAgent.h"

int32_t CPointIndex::Nearest(float v)
{
    // Both branches round the magnitude, so 2.5 becomes 3 and -2.5 becomes -3. The range test
    // below is written negated so that NaN, which fails every comparison, also gives 0.
    const double r = v >= 0.0f ? std::floor(double(v) + 0.5) : -std::floor(0.5 - double(v));
    if (!(r >= double(std::numeric_limits<int32_t>::min()) && r <= double(std::numeric_limits<int32_t>::max())))
        return 0;
    return static_cast<int32_t>(r);
}

namespace {

void CountLinkedHandle(void*, float, void* state)
{
    ++*static_cast<int*>(state);
}

void CollectAgentClient(void* userData, float, void* state)
{
    static_cast<std::vector<CCityAgent*>*>(state)->push_back(static_cast<CCityAgent*>(userData));
}

}  // namespace

CPointIndexHandle::CPointIndexHandle(CCityAgent* client, SpatialGrid* grid) : m_pkGrid(grid)
{
    SpatialGridInitEntry(&m_kEntry, client);
}

CPointIndexHandle::~CPointIndexHandle()
{
    SpatialGridRemoveEntry(&m_kEntry);
}

void CPointIndexHandle::MoveHandle(const NiPoint3& point)
{
    if (m_pkGrid)
        SpatialGridMoveEntry(m_pkGrid, &m_kEntry, point.x, point.y, point.z);
}

void CPointIndexHandle::CollectNear(const NiPoint3& centre, float radius, std::vector<CCityAgent*>& out) const
{
    if (m_pkGrid)
        SpatialGridQuerySphere(m_pkGrid, centre.x, centre.y, centre.z, radius, CollectAgentClient, &out);
}

void CPointIndexHandle::Rebind(SpatialGrid* grid)
{
    // The entry is linked into the old grid, so it must come out before the pointer changes.
    SpatialGridRemoveEntry(&m_kEntry);
    m_pkGrid = grid;
}

CPointIndex::CPointIndex(const NiPoint3& centre, const NiPoint3& size, const NiPoint3& divisions)
    : m_pkGrid(SpatialGridCreate(centre.x - size.x / 2.0f, centre.y - size.y / 2.0f, centre.z - size.z / 2.0f, size.x,
                                 size.y, size.z, Nearest(divisions.x), Nearest(divisions.y), Nearest(divisions.z)))
{
}

CPointIndex::~CPointIndex()
{
    SpatialGridDestroy(m_pkGrid);
}

CPointIndexHandle* CPointIndex::CreateHandle(CCityAgent* client)
{
    return new CPointIndexHandle(client, m_pkGrid);
}

int CPointIndex::CountHandles() const
{
    int count = 0;
    if (m_pkGrid)
        SpatialGridForEach(m_pkGrid, CountLinkedHandle, &count);
    return count;
}

CCityAgentIndex::~CCityAgentIndex()
{
    // Unbinds every handle and frees the grid, so the loop below deletes handles that are linked
    // nowhere.
    Clear();
    // Agents that outlive the index find nothing to unregister from.
    for (auto& [agent, handle] : m_kHandles) {
        agent->indexedIn = nullptr;
        agent->indexHandle = nullptr;
        delete handle;
    }
    m_kHandles.clear();
}

void CCityAgentIndex::Rebuild(const NiPoint3& centre, const NiPoint3& size, const NiPoint3& divisions)
{
    Clear();
    m_pkAgents = new CPointIndex(centre, size, divisions);
    // The query handle has no client and is never moved, so it is not filed in the grid and cannot
    // turn up as a null agent in results.
    m_pkQuery = m_pkAgents->CreateHandle(nullptr);
    for (auto& [agent, handle] : m_kHandles) {
        handle->Rebind(m_pkAgents->GetGrid());
        handle->MoveHandle(agent->GetWorldPosition());
    }
}

void CCityAgentIndex::Clear()
{
    // Every handle leaves the grid before it goes.
    for (auto& [agent, handle] : m_kHandles)
        handle->Rebind(nullptr);
    // The query handle goes before the grid it refers to.
    delete m_pkQuery;
    m_pkQuery = nullptr;
    delete m_pkAgents;
    m_pkAgents = nullptr;
}

void CCityAgentIndex::Register(CCityAgent* agent)
{
    // An agent is held by one index at a time.
    if (!agent || (agent->indexedIn && agent->indexedIn != this))
        return;
    // The lookup inserts a null slot for a new agent. An agent already registered keeps its handle
    // and is only filed again at its current position.
    CPointIndexHandle*& handle = m_kHandles[agent];
    if (!handle)
        handle = m_pkAgents ? m_pkAgents->CreateHandle(agent) : new CPointIndexHandle(agent, nullptr);
    agent->indexedIn = this;
    agent->indexHandle = handle;
    UpdateAgent(agent);
}

void CCityAgentIndex::UpdateAgent(CCityAgent* agent)
{
    if (agent && agent->indexedIn == this)
        agent->indexHandle->MoveHandle(agent->GetWorldPosition());
}

void CCityAgentIndex::Unregister(CCityAgent* agent)
{
    const auto found = m_kHandles.find(agent);
    if (found == m_kHandles.end())
        return;
    // The pointer is copied out because erasing invalidates the iterator.
    CPointIndexHandle* handle = found->second;
    m_kHandles.erase(found);
    agent->indexedIn = nullptr;
    agent->indexHandle = nullptr;
    delete handle;
}

void CCityAgentIndex::FindAgentsNear(const NiPoint3& centre, float radius, std::vector<CCityAgent*>& out) const
{
    if (m_pkQuery)
        m_pkQuery->CollectNear(centre, radius, out);
}

const CPointIndexHandle* CCityAgentIndex::GetHandle(CCityAgent* agent) const
{
    const auto found = m_kHandles.find(agent);
    return found == m_kHandles.end() ? nullptr : found->second;
}
