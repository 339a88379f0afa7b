// Where a city's agents stand: a point index over a spatial grid sized to
// the city. Only building and dropping the index are here so far.
#pragma once

#include "NiPoint3.h"
#include "SpatialGrid.h"

class CPointIndex {
public:
    // A grid over the box centred on `centre`, divisions rounded half away
    // from zero. The grid is null when the geometry is refused (a division
    // below 1, a size not positive and finite).
    CPointIndex(const NiPoint3& centre, const NiPoint3& size, const NiPoint3& divisions);
    virtual ~CPointIndex();
    CPointIndex(const CPointIndex&) = delete;
    CPointIndex& operator=(const CPointIndex&) = delete;

    SpatialGrid* GetGrid() const { return m_pkGrid; }

private:
    SpatialGrid* m_pkGrid = nullptr;
};

class CCityAgentIndex {
public:
    CCityAgentIndex() = default;
    virtual ~CCityAgentIndex();
    CCityAgentIndex(const CCityAgentIndex&) = delete;
    CCityAgentIndex& operator=(const CCityAgentIndex&) = delete;

    // A new, empty index over the box; no agent may be registered.
    void Rebuild(const NiPoint3& centre, const NiPoint3& size, const NiPoint3& divisions);
    void Clear();

    const CPointIndex* GetAgents() const { return m_pkAgents; }

private:
    CPointIndex* m_pkAgents = nullptr;
};
