// Sections, cells and doors of a tile.
#include "CSectionData.h"

#include "CityTileSerial.h"
#include "ZQArchive.h"

ZQ_IMPLEMENT_SERIAL(CCityTileDoorData, ZQSerializeBase, 2)
ZQ_IMPLEMENT_SERIAL(CCityTileCellData, ZQSerializeBase, 2)
ZQ_IMPLEMENT_SERIAL(CSectionData, ZQSerializeBase, 1)

bool CCityTileDoorData::Serialize(ZQArchive& ar)
{
    // This macro brings in zqVersion, which the version test after the fields reads. The fields
    // follow one another in the archive without gaps, so their order here is the file format.
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    // Read for version 1 as well, because the value is in the file and the floats come after it; a
    // version-1 door stored with type 3 loads as type 1.
    SerializeUInt(ar, &m_dwType, "m_dwType");
    SerializeFloat(ar, &m_kBounds.m_left, "m_kBounds.m_left");
    SerializeFloat(ar, &m_kBounds.m_top, "m_kBounds.m_top");
    SerializeFloat(ar, &m_kBounds.m_right, "m_kBounds.m_right");
    SerializeFloat(ar, &m_kBounds.m_bottom, "m_kBounds.m_bottom");
    // Doors of version 1 had one type whatever the file held.
    if (ar.IsLoading() && ZQInVersion(zqVersion, 1, 1))
        m_dwType = 1;
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

bool CCityTileCellData::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    m_kExtents.Serialize(ar);
    m_kExtents2.Serialize(ar);
    SerializeUInt(ar, &m_dwAttr, "m_dwAttr");
    SerializeString(ar, &m_sGround, "m_sGround");
    // Local copies serve both directions: storing writes the grid's own size, loading overwrites
    // them with the file's size.
    uint32_t rows = m_kItems.GetRows();
    uint32_t cols = m_kItems.GetCols();
    SerializeUInt(ar, &rows, "uirows");
    if (!SerializeUInt(ar, &cols, "uicols"))
        return false;
    if (ar.IsLoading()) {
        // The size is checked before Resize, so a damaged count is refused without allocating a
        // grid for it.
        if (!CheckCityGridSize(ar, rows, cols, 2))
            return false;
        m_kItems.Resize(rows, cols, 0);
    }
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < cols; ++c) {
            // An item is a byte in memory but 16 bits in the archive. Loading keeps the low byte,
            // so 0x0102 becomes 2; storing puts the same value back unchanged.
            uint16_t item = m_kItems(r, c);
            if (!SerializeUShort(ar, &item, "item"))
                return false;
            m_kItems(r, c) = static_cast<uint8_t>(item);
        }
    }
    // Cells of version 1 have no doors.
    if (ZQInVersion(zqVersion, 2) && !SerializeCityList(ar, m_kDoors))
        return false;
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

bool CSectionData::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    if (!SerializeCityList(ar, m_kCells))
        return false;
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

CCityTileCellData* CSectionData::GetCell(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_kCells.size())
        return nullptr;
    // The section keeps ownership: the pointer is good only as long as the cell stays in m_kCells.
    return m_kCells[static_cast<size_t>(index)].get();
}

bool CSectionData::IsOverlay() const
{
    // The size test comes first and guards the access to cell 0. Two cells never make an overlay,
    // even when the first has the bit.
    return m_kCells.size() == 1 && (m_kCells[0]->m_dwAttr & CELL_ATTR_OVERLAY) != 0;
}

CExtents CSectionData::GetExtents() const
{
    // Without cells the default-constructed extents are returned as they are.
    CExtents out;
    for (const auto& cell : m_kCells)
        out.Union(out, cell->m_kExtents);
    return out;
}
