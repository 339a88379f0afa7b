// The base of the city's point indexes (road nodes, doors): a spatial grid
// over the grid rectangle with one bucket per tile, starting at the
// rectangle's minimum corner.
#pragma once

#include <cstdint>

#include "CityGridGeometry.h"
#include "SpatialGrid.h"

class ICitySceneHost;

class CCitySpatialIndex {
public:
    explicit CCitySpatialIndex(ICitySceneHost* host) : m_pkHost(host) {}
    virtual ~CCitySpatialIndex();
    CCitySpatialIndex(const CCitySpatialIndex&) = delete;
    CCitySpatialIndex& operator=(const CCitySpatialIndex&) = delete;

    // A new grid over rows x cols tiles of `rect`; entries of the old one
    // are moved into it by the derived index (RelinkEntries). No grid for an
    // empty rectangle: entries then stay unlinked and queries find nothing.
    void RebuildSpatialGrid(const CCityGridRect& rect, int32_t rows, int32_t cols);

    SpatialGrid* GetSpatialGrid() const { return m_pkSpatial; }
    ICitySceneHost* GetHost() const { return m_pkHost; }

protected:
    // Unlinks every entry (before the old grid goes) or, with `grid`, puts
    // every entry into that grid at its stored point.
    virtual void RelinkEntries(SpatialGrid* grid) = 0;
    // One entry of RelinkEntries: out of its list, or into `grid` at its
    // stored point.
    static void RelinkEntry(SpatialGrid* grid, SpatialGridEntry& entry);
    // Places an entry at a point of the current grid (nothing without one).
    void PlaceEntry(SpatialGridEntry& entry, float x, float y, float z);

    ICitySceneHost* m_pkHost = nullptr;
    SpatialGrid* m_pkSpatial = nullptr;
};
