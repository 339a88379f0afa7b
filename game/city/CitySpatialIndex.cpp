/*
 * Owns a spatial grid and keeps a derived index's entries in step with it. A rebuild unlinks the
 * entries through the virtual RelinkEntries, replaces the grid and links them again at their
 * stored points; PlaceEntry moves one entry, with or without a grid.
 */
#include "CitySpatialIndex.h"

CCitySpatialIndex::~CCitySpatialIndex() { SpatialGridDestroy(m_pkSpatial); }

void CCitySpatialIndex::RebuildSpatialGrid(const CCityGridRect& rect, int32_t rows, int32_t cols)
{
    // Entries still in the old grid would point into freed buckets.
    RelinkEntries(nullptr);
    SpatialGridDestroy(m_pkSpatial);
    m_pkSpatial = SpatialGridCreate(rect.minX, rect.minY, 0.0f, static_cast<float>(cols) * kCityCellSize,
                                    static_cast<float>(rows) * kCityCellSize, 0.1f, cols, rows, 1);
    if (m_pkSpatial)
        RelinkEntries(m_pkSpatial);
}

void CCitySpatialIndex::PlaceEntry(SpatialGridEntry& entry, float x, float y, float z)
{
    if (m_pkSpatial) {
        SpatialGridMoveEntry(m_pkSpatial, &entry, x, y, z);
    } else {
        // The point is kept even while unlinked, so a later rebuild can link the entry where it
        // was last placed.
        entry.x = x;
        entry.y = y;
        entry.z = z;
    }
}

void CCitySpatialIndex::RelinkEntry(SpatialGrid* grid, SpatialGridEntry& entry)
{
    if (grid)
        SpatialGridMoveEntry(grid, &entry, entry.x, entry.y, entry.z);
    else
        SpatialGridRemoveEntry(&entry);
}
