/*
 * Turns the doors of a placed tile into world rectangles and files each by its centre in a spatial
 * grid for radius searches. CCityTileDoors owns the doors, while the index keeps only raw
 * pointers, once in a set for membership and once in a vector for order. Doors must therefore
 * leave the index before they are freed, and Destroy needs the same index that Create was given.
 */
#include "CityDoorIndex.h"

#include <algorithm>

#include "CCityTileData.h"
#include "CSectionData.h"

CCityDoor::CCityDoor(CCityTileInstance* instance, float tileMinX, float tileMinY, const CCityTileCellData& cell,
                     size_t d)
    : m_pkInstance(instance)
{
    const CCityTileDoorData& door = *cell.m_kDoors[d];
    const float originX = tileMinX + cell.m_kExtents.tl.x;
    const float originY = tileMinY + cell.m_kExtents.tl.y;
    // Door bounds are relative to the cell and the cell to the tile: tile 100, cell 10 and door 2
    // to 4 give 112 to 114, centre 113.
    m_fLeft = door.m_kBounds.m_left + originX;
    m_fRight = door.m_kBounds.m_right + originX;
    m_fTop = door.m_kBounds.m_top + originY;
    m_fBottom = door.m_kBounds.m_bottom + originY;
    m_fCentreX = (m_fLeft + m_fRight) / 2.0f;
    m_fCentreY = (m_fTop + m_fBottom) / 2.0f;
    m_dwType = door.m_dwType;
    SpatialGridInitEntry(&m_kEntry, this);
}

CCityDoorIndex::CCityDoorIndex(const CCityGridRect& rect, int32_t rows, int32_t cols) : CCitySpatialIndex(nullptr)
{
    RebuildSpatialGrid(rect, rows, cols);
}

// Done here because the base destructor can no longer reach this class's doors, which are owned
// elsewhere together with their entries.
CCityDoorIndex::~CCityDoorIndex() { RelinkEntries(nullptr); }

void CCityDoorIndex::RelinkEntries(SpatialGrid* grid)
{
    for (CCityDoor* door : m_kDoors)
        RelinkEntry(grid, door->m_kEntry);
}

void CCityDoorIndex::Add(CCityDoor* door)
{
    if (!door || !m_kDoors.insert(door).second)
        return;
    m_kOrder.push_back(door);
    door->m_kEntry.userData = door;
    PlaceEntry(door->m_kEntry, door->m_fCentreX, door->m_fCentreY, 0.0f);
}

bool CCityDoorIndex::Remove(CCityDoor* door)
{
    if (!m_kDoors.erase(door))
        return false;
    // The set and the vector change together, so find always succeeds; erasing in place keeps the
    // order of the rest.
    m_kOrder.erase(std::find(m_kOrder.begin(), m_kOrder.end(), door));
    SpatialGridRemoveEntry(&door->m_kEntry);
    return true;
}

namespace {

struct DoorQuery {
    std::vector<CCityDoor*>* result;
    uint32_t flagMask;
    uint32_t typeMask;
};

void VisitCityDoor(void* userData, float, void* state)
{
    auto* query = static_cast<DoorQuery*>(state);
    auto* door = static_cast<CCityDoor*>(userData);
    // Each mask needs one common bit, so a mask of 0 matches nothing; type 4 passes type mask 6,
    // type 1 does not.
    if ((door->m_dwFlags & query->flagMask) && (door->m_dwType & query->typeMask))
        query->result->push_back(door);
}

}  // namespace

size_t CCityDoorIndex::FindObjectsInRadius(std::vector<CCityDoor*>& result, const NiPoint3& point, float radius,
                                           uint32_t flagMask, uint32_t typeMask) const
{
    DoorQuery query{&result, flagMask, typeMask};
    if (m_pkSpatial)
        SpatialGridQuerySphere(m_pkSpatial, point.x, point.y, 0.0f, radius, &VisitCityDoor, &query);
    return result.size();
}

void CCityTileDoors::Create(CCityDoorIndex& index, CCityTileInstance* instance, const CCityTileData& tile,
                            float tileMinX, float tileMinY)
{
    Destroy(index);
    for (const auto& section : tile.m_kSections)
        for (const auto& cell : section->m_kCells)
            for (size_t d = 0; d < cell->m_kDoors.size(); ++d) {
                m_kDoors.push_back(std::make_unique<CCityDoor>(instance, tileMinX, tileMinY, *cell, d));
                index.Add(m_kDoors.back().get());
            }
}

void CCityTileDoors::Destroy(CCityDoorIndex& index)
{
    for (const auto& door : m_kDoors)
        index.Remove(door.get());
    m_kDoors.clear();
}
