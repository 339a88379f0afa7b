// The doors of the placed tiles in world coordinates and the city's index of
// them, which city life asks for doors near a point.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "CitySpatialIndex.h"
#include "NiPoint3.h"

class CCityTileCellData;
class CCityTileData;
class CCityTileInstance;

class CCityDoor {
public:
    // Door d of the cell, placed by the tile's and the cell's minimum
    // corners; flag word 1.
    CCityDoor(CCityTileInstance* instance, float tileMinX, float tileMinY, const CCityTileCellData& cell, size_t d);
    virtual ~CCityDoor() = default;
    CCityDoor(const CCityDoor&) = delete;
    CCityDoor& operator=(const CCityDoor&) = delete;

    CCityTileInstance* m_pkInstance = nullptr;
    uint32_t m_dwType = 0;
    uint32_t m_dwFlags = 1;
    float m_fLeft = 0.0f;
    float m_fRight = 0.0f;
    float m_fTop = 0.0f;
    float m_fBottom = 0.0f;
    float m_fCentreX = 0.0f;
    float m_fCentreY = 0.0f;
    // User data: the door.
    SpatialGridEntry m_kEntry;
};

class CCityDoorIndex : public CCitySpatialIndex {
public:
    CCityDoorIndex(const CCityGridRect& rect, int32_t rows, int32_t cols);
    ~CCityDoorIndex() override;

    void Add(CCityDoor* door);
    // False when the door is not in the index.
    bool Remove(CCityDoor* door);
    // Appends every door strictly within the radius of (x, y, 0) whose flag
    // word shares a bit with the flag mask and whose type shares one with
    // the type mask, in the grid's order; answers the array's size.
    size_t FindObjectsInRadius(std::vector<CCityDoor*>& result, const NiPoint3& point, float radius,
                               uint32_t flagMask, uint32_t typeMask) const;
    size_t GetCount() const { return m_kDoors.size(); }
    // The doors in the order they were added: the same on every run.
    const std::vector<CCityDoor*>& GetDoors() const { return m_kOrder; }

protected:
    void RelinkEntries(SpatialGrid* grid) override;

private:
    std::set<CCityDoor*> m_kDoors;
    std::vector<CCityDoor*> m_kOrder;
};

// The doors of one placed tile: every door of every cell of every section.
class CCityTileDoors {
public:
    CCityTileDoors() = default;
    CCityTileDoors(const CCityTileDoors&) = delete;
    CCityTileDoors& operator=(const CCityTileDoors&) = delete;

    // Doors made before are destroyed first.
    void Create(CCityDoorIndex& index, CCityTileInstance* instance, const CCityTileData& tile, float tileMinX,
                float tileMinY);
    void Destroy(CCityDoorIndex& index);
    const std::vector<std::unique_ptr<CCityDoor>>& GetDoors() const { return m_kDoors; }

private:
    std::vector<std::unique_ptr<CCityDoor>> m_kDoors;
};
