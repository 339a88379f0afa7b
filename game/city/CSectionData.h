// The cells of a tile grouped in sections: a cell's bounds, overlay slot,
// attribute bits, ground node, navigation byte grid and doors.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CExtents.h"
#include "ZQSerialize.h"
#include "cgrid.h"

// Cell attribute bits.
enum CityCellAttr : uint32_t {
    CELL_ATTR_ACCEPTS_OVERLAY = 0x1,
    CELL_ATTR_OVERLAY = 0x2,
};

// Version ladder: 1 type and bounds (a version-1 door is of type 1); 2 the
// type as written.
class CCityTileDoorData : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(CCityTileDoorData)
public:
    static constexpr int64_t kMinArchiveBytes = 2 + 4 + 4 * 4;

    uint32_t m_dwType = 1;
    // Kept left, right, top, bottom; the file holds left, top, right, bottom.
    struct Bounds {
        float m_left = 0.0f;
        float m_right = 0.0f;
        float m_top = 0.0f;
        float m_bottom = 0.0f;
    } m_kBounds;
};

// Version ladder: 1 extents, overlay slot, attributes, ground and items;
// 2 doors.
class CCityTileCellData : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(CCityTileCellData)
public:
    static constexpr int64_t kMinArchiveBytes = 2 + 2 * (2 + 6 * 4) + 4 + 4 + 4 + 4;

    CExtents m_kExtents;
    CExtents m_kExtents2;
    uint32_t m_dwAttr = 0;
    std::string m_sGround;
    cgrid<uint8_t> m_kItems;
    std::vector<std::unique_ptr<CCityTileDoorData>> m_kDoors;
};

// Version ladder: 1 the cells.
class CSectionData : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(CSectionData)
public:
    static constexpr int64_t kMinArchiveBytes = 2 + 4;

    // Null for a negative index or one past the end.
    CCityTileCellData* GetCell(int index) const;
    // One cell, and that cell is an overlay.
    bool IsOverlay() const;
    // The union of the cells' extents, empty ones left out.
    CExtents GetExtents() const;

    std::vector<std::unique_ptr<CCityTileCellData>> m_kCells;
};
