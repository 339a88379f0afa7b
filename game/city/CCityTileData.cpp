// A tile variant: its saved form, model loading and footprint queries.
#include "CCityTileData.h"

#include "CityTileSerial.h"
#include "ZQArchive.h"

ZQ_IMPLEMENT_SERIAL(CCityTileDataGridObj, ZQSerializeBase, 1)
// 1 texts, extents, r, states, footprint, sections, objects, buildings;
// 2 road nodes.
ZQ_IMPLEMENT_SERIAL(CCityTileData, CTileBase, 2)

bool CCityTileDataGridObj::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeUShort(ar, &m_usSection, "m_usSection");
    uint16_t cell = m_ucCell;
    // Passes through a 16-bit temporary because the archive field is wider than the member; a
    // stored 0x0102 loads as cell 2.
    if (SerializeUShort(ar, &cell, "usCell"))
        m_ucCell = static_cast<uint8_t>(cell);
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

CCityTileData::~CCityTileData()
{
    // Clear makes the objects release their models before the members are destroyed.
    Clear();
}

bool CCityTileData::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, CTileBase);
    SerializeCityText(ar, m_kText1, "uLen");
    SerializeCityText(ar, m_kText2, "uLen");
    m_kExtents.Serialize(ar);
    SerializeInt(ar, &m_nR, "r");
    for (bool& state : m_bStates)
        SerializeBool(ar, &state, "m_bStates[r]");

    int32_t rows = static_cast<int32_t>(m_kFootprint.GetRows());
    int32_t cols = static_cast<int32_t>(m_kFootprint.GetCols());
    SerializeInt(ar, &rows, "rows");
    if (!SerializeInt(ar, &cols, "cols"))
        return false;
    if (ar.IsLoading()) {
        // Tested before the casts below, where -1 would turn into a huge unsigned size.
        if (rows < 0 || cols < 0) {
            ar.SetError("negative footprint size");
            return false;
        }
        // Comes before the Resize so that a refused size allocates nothing. An entry takes at
        // least 6 bytes, so a footprint of 3 by 4 stands for at least 72.
        if (!CheckCityGridSize(ar, static_cast<uint64_t>(rows), static_cast<uint64_t>(cols),
                               CCityTileDataGridObj::kMinArchiveBytes))
            return false;
        m_kFootprint.Resize(static_cast<uint32_t>(rows), static_cast<uint32_t>(cols), CCityTileDataGridObj());
    }
    // Entries run row by row. The same loop stores and loads, as loading has already sized the
    // grid.
    for (uint32_t r = 0; r < m_kFootprint.GetRows(); ++r)
        for (uint32_t c = 0; c < m_kFootprint.GetCols(); ++c)
            if (!m_kFootprint(r, c).Serialize(ar))
                return false;

    if (!SerializeCityList(ar, m_kSections) || !SerializeCityList(ar, m_kObjects))
        return false;

    int32_t count = static_cast<int32_t>(m_kBuildings.size());
    if (!SerializeCityCount(ar, &count, CCityTileBuildingData::kMinArchiveBytes, "count"))
        return false;
    if (ar.IsStoring()) {
        // The map is walked in key order, so groups are saved sorted by name, not in the order
        // they were added.
        for (auto& [name, building] : m_kBuildings)
            if (!building->Serialize(ar))
                return false;
    } else {
        // Emptied first because emplace does not replace an existing key, and a group from an
        // earlier load would otherwise win.
        m_kBuildings.clear();
        for (int32_t i = 0; i < count; ++i) {
            auto building = std::make_unique<CCityTileBuildingData>();
            if (!building->Serialize(ar))
                return false;
            // A second group of one name is dropped: the map keeps the first.
            const std::string key = building->m_sName;
            m_kBuildings.emplace(key, std::move(building));
        }
    }

    // Tiles of version 1 have no road nodes.
    if (ZQInVersion(zqVersion, 2)) {
        if (!SerializeCityList(ar, m_kRoadNodes))
            return false;
    } else if (ar.IsLoading()) {
        // Drops nodes left from an earlier load into the same object.
        m_kRoadNodes.clear();
    }
    // Has to wait until the sections are read, because they come after the footprint in the
    // archive.
    if (ar.IsLoading() && ar.IsOk() && !FootprintIsValid()) {
        ar.SetError("footprint entry names a section or cell the tile lacks");
        return false;
    }
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

bool CCityTileData::FootprintIsValid() const
{
    for (uint32_t r = 0; r < m_kFootprint.GetRows(); ++r) {
        for (uint32_t c = 0; c < m_kFootprint.GetCols(); ++c) {
            const CCityTileDataGridObj& entry = m_kFootprint(r, c);
            // A free entry covers nothing, so its cell number is not looked at.
            if (entry.m_usSection == kFootprintFree)
                continue;
            // The section bound is tested first; only then may the list be indexed to ask for the
            // cell.
            if (entry.m_usSection >= m_kSections.size() ||
                !m_kSections[entry.m_usSection]->GetCell(entry.m_ucCell))
                return false;
        }
    }
    return true;
}

int CCityTileData::GetModelLoadState() const
{
    size_t held = 0;
    for (const auto& object : m_kObjects)
        if (object->m_bModelLoaded)
            ++held;
    // Comes before the comparison with the object count: for a tile without objects both numbers
    // are 0, and it would otherwise count as all held. With three objects, two held gives
    // MODELS_SOME_HELD.
    if (held == 0)
        return MODELS_NONE_HELD;
    return held == m_kObjects.size() ? MODELS_ALL_HELD : MODELS_SOME_HELD;
}

int CCityTileData::LoadModels()
{
    int held = 0;
    // A model that does not load is left out of the count, and the loop goes on with the rest.
    for (const auto& object : m_kObjects)
        if (object->LoadModel(false))
            ++held;
    return held;
}

CExtents CCityTileData::GetExtents() const
{
    CExtents out;
    // The running union is both input and result, so each section widens what came before.
    for (const auto& section : m_kSections)
        out.Union(out, section->GetExtents());
    return out;
}

CCityTileDataGridObj CCityTileData::GetFootprintEntry(int row, int col) const
{
    // Negative values are rejected before the casts, which would make them large unsigned numbers.
    if (row < 0 || col < 0 || static_cast<uint32_t>(row) >= m_kFootprint.GetRows() ||
        static_cast<uint32_t>(col) >= m_kFootprint.GetCols())
        return CCityTileDataGridObj();
    return m_kFootprint(static_cast<uint32_t>(row), static_cast<uint32_t>(col));
}

// The texts, the tile's own m_kExtents and m_nR keep their values.
void CCityTileData::Clear()
{
    m_kSections.clear();
    m_kFootprint.Free();
    // Models are released while the objects still exist; clearing the list then deletes the
    // objects.
    for (const auto& object : m_kObjects)
        object->ReleaseModel();
    m_kObjects.clear();
    m_kBuildings.clear();
    m_kRoadNodes.clear();
    for (bool& state : m_bStates)
        state = false;
}

void CCityTileData::FreeCellGrids()
{
    // The cells themselves stay in place, so footprint entries still find their section and cell
    // afterwards.
    for (const auto& section : m_kSections)
        for (const auto& cell : section->m_kCells)
            cell->m_kItems.Free();
}
