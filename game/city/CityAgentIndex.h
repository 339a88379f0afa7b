// Where a city's agents stand: a point index over a spatial grid sized to
// the city, a handle per registered agent, and queries by sphere. Points are
// world (x, y, height). Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "NiPoint3.h"
#include "SpatialGrid.h"

class CCityAgent;

class CPointIndexHandle {
public:
    CPointIndexHandle(CCityAgent* client, SpatialGrid* grid);
    // Unlinks the entry.
    virtual ~CPointIndexHandle();
    CPointIndexHandle(const CPointIndexHandle&) = delete;
    CPointIndexHandle& operator=(const CPointIndexHandle&) = delete;

    // Files the point; the client's own position is not touched. Nothing
    // without a grid.
    virtual void MoveHandle(const NiPoint3& point);
    // Appends every client strictly within the radius, as the grid reports them.
    virtual void CollectNear(const NiPoint3& centre, float radius, std::vector<CCityAgent*>& out) const;

    // Unlinks and moves to another grid (null: none); the next move files it.
    void Rebind(SpatialGrid* grid);
    const SpatialGridEntry& GetEntry() const { return m_kEntry; }
    SpatialGrid* GetGrid() const { return m_pkGrid; }

private:
    SpatialGridEntry m_kEntry;
    SpatialGrid* m_pkGrid;
};

class CPointIndex {
public:
    // A grid over the box centred on `centre`, divisions rounded half away
    // from zero. The grid is null when the geometry is refused (a division
    // below 1, a size not positive and finite).
    CPointIndex(const NiPoint3& centre, const NiPoint3& size, const NiPoint3& divisions);
    virtual CPointIndexHandle* CreateHandle(CCityAgent* client);
    // The handles linked into the grid.
    virtual int CountHandles() const;
    // Handles must be deleted or rebound first.
    virtual ~CPointIndex();
    CPointIndex(const CPointIndex&) = delete;
    CPointIndex& operator=(const CPointIndex&) = delete;

    SpatialGrid* GetGrid() const { return m_pkGrid; }
    // Halves away from zero; values past the int range become 0, which the
    // grid refuses.
    static int32_t Nearest(float v);

private:
    SpatialGrid* m_pkGrid = nullptr;
};

class CCityAgentIndex {
public:
    CCityAgentIndex() = default;
    virtual ~CCityAgentIndex();
    CCityAgentIndex(const CCityAgentIndex&) = delete;
    CCityAgentIndex& operator=(const CCityAgentIndex&) = delete;

    // A new index over the box; registered agents are filed into it anew.
    void Rebuild(const NiPoint3& centre, const NiPoint3& size, const NiPoint3& divisions);
    // Drops the grid after unlinking every handle; registrations stay.
    void Clear();

    void Register(CCityAgent* agent);
    // Files the agent at its world position; nothing when not registered.
    void UpdateAgent(CCityAgent* agent);
    void Unregister(CCityAgent* agent);
    // Appends the agents strictly within the radius of the world point, the
    // asking agent too.
    void FindAgentsNear(const NiPoint3& centre, float radius, std::vector<CCityAgent*>& out) const;

    const CPointIndex* GetAgents() const { return m_pkAgents; }
    bool IsRegistered(CCityAgent* agent) const { return m_kHandles.count(agent) != 0; }
    size_t GetRegisteredCount() const { return m_kHandles.size(); }
    const CPointIndexHandle* GetHandle(CCityAgent* agent) const;

private:
    CPointIndex* m_pkAgents = nullptr;
    CPointIndexHandle* m_pkQuery = nullptr;
    std::map<CCityAgent*, CPointIndexHandle*> m_kHandles;
};
