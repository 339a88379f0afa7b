// Tile definitions built in code for grid tests: a library of them, and a
// grid bound to it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CCityTileExt.h"
#include "CCityTileGrid.h"
#include "CTileLibrary.h"
#include "CityTileSerial.h"
#include "Object3DManager.h"

namespace city_test {

// A model template in the object store under the name (added once).
inline void EnsureModel(const std::string& name)
{
    if (!Object3DManager::Get()->Find(name.c_str()))
        Object3DManager::Get()->Add(new CObject3D(name.c_str(), nullptr));
}

struct TileObjectSpec {
    std::string model;
    std::string baseName;
    int32_t state = 0;
    int32_t flags = 0;
    // Its place in the tile and its turn about the vertical.
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float turn = 0.0f;
};

struct TileSpec {
    std::string name;
    uint32_t rows = 1;
    uint32_t cols = 1;
    // Every cell's attributes; an overlay tile is one cell with 0x2.
    uint32_t attr = 0;
    // Footprint entries left free (row * cols + col).
    std::vector<uint32_t> free;
    bool states[3] = {true, false, false};
    std::vector<TileObjectSpec> objects;
    std::vector<std::pair<std::string, std::vector<std::string>>> buildings;
    // The ground name of every cell.
    std::string ground = "Ground";
};

inline TileSpec Named(const std::string& name, uint32_t attr = 0, uint32_t rows = 1, uint32_t cols = 1)
{
    TileSpec spec;
    spec.name = name;
    spec.attr = attr;
    spec.rows = rows;
    spec.cols = cols;
    return spec;
}

// The slot of a cell that accepts an overlay, and the overlay's size.
inline constexpr float kSlotLow = 20.0f;
inline constexpr float kSlotHigh = 60.0f;

inline void FillVariant(CCityTileData& data, const TileSpec& spec)
{
    for (int s = 0; s < 3; ++s)
        data.m_bStates[s] = spec.states[s];
    data.m_kFootprint.Resize(spec.rows, spec.cols, CCityTileDataGridObj());
    auto section = std::make_unique<CSectionData>();
    const bool overlay = spec.attr & CELL_ATTR_OVERLAY;
    for (uint32_t r = 0; r < spec.rows; ++r)
        for (uint32_t c = 0; c < spec.cols; ++c) {
            const uint32_t i = r * spec.cols + c;
            auto cell = std::make_unique<CCityTileCellData>();
            const float x = 80.0f * static_cast<float>(c);
            const float y = 80.0f * static_cast<float>(r);
            if (overlay)
                cell->m_kExtents.ConstructFromRect(0.0f, kSlotHigh - kSlotLow, 0.0f, kSlotHigh - kSlotLow);
            else
                cell->m_kExtents.ConstructFromRect(x, x + 80.0f, y, y + 80.0f);
            cell->m_kExtents2.ConstructFromRect(x + kSlotLow, x + kSlotHigh, y + kSlotLow, y + kSlotHigh);
            cell->m_dwAttr = spec.attr;
            cell->m_sGround = spec.ground;
            CCityTileDataGridObj entry;
            if (std::find(spec.free.begin(), spec.free.end(), i) == spec.free.end()) {
                entry.m_usSection = 0;
                entry.m_ucCell = static_cast<uint8_t>(section->m_kCells.size());
                section->m_kCells.push_back(std::move(cell));
            }
            data.m_kFootprint(r, c) = entry;
        }
    data.m_kSections.push_back(std::move(section));
    for (const TileObjectSpec& o : spec.objects) {
        EnsureModel(o.model);
        auto object = std::make_unique<CCityTileObjectData>();
        object->m_sName = o.model;
        object->m_sBaseName = o.baseName;
        object->m_nState = o.state;
        object->m_nFlags = o.flags;
        object->m_fX = o.x;
        object->m_fY = o.y;
        object->m_fZ = o.z;
        object->m_fRotateA = o.turn;
        object->m_fRotateZ = 1.0f;
        data.m_kObjects.push_back(std::move(object));
    }
    for (const auto& [name, nodes] : spec.buildings) {
        auto building = std::make_unique<CCityTileBuildingData>();
        building->m_sName = name;
        building->m_kNames = nodes;
        data.m_kBuildings.emplace(name, std::move(building));
    }
}

// A definition with four alike variants.
inline CCityTileExt* MakeDefinition(const TileSpec& spec)
{
    auto* tile = new CCityTileExt();
    tile->m_kName = spec.name;
    for (int v = 0; v < kTileVariants; ++v)
        FillVariant(*tile->GetTile(v), spec);
    return tile;
}

// A library of definitions and a grid that places from it. The grid is
// made first: building its runtime resets the tile id counter.
class CityGridTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_kGrid = std::make_unique<CCityTileGrid>();
        m_kGrid->SetTileLibrary(&m_kLibrary);
    }
    void TearDown() override { m_kGrid.reset(); }

    void Define(const TileSpec& spec) { ASSERT_TRUE(m_kLibrary.Add(MakeDefinition(spec))); }
    // "A" one plain cell, "Slot" one cell accepting an overlay, "O" an
    // overlay for that slot.
    void DefineBasics()
    {
        Define(Named("A"));
        Define(Named("Slot", CELL_ATTR_ACCEPTS_OVERLAY));
        Define(Named("O", CELL_ATTR_OVERLAY));
    }
    // A new grid on the same library.
    std::unique_ptr<CCityTileGrid> NewGrid()
    {
        auto grid = std::make_unique<CCityTileGrid>();
        grid->SetTileLibrary(&m_kLibrary);
        return grid;
    }

    CTileLibrary m_kLibrary;
    std::unique_ptr<CCityTileGrid> m_kGrid;
};

// The grid's saved form.
inline std::vector<uint8_t> GridBytes(CCityTileGrid& grid)
{
    CityByteSink sink;
    {
        ZQArchive ar(ZQAR_STORING, &sink, ZQAR_BINARY);
        EXPECT_TRUE(grid.Serialize(ar));
        ar.Finish();
    }
    return std::vector<uint8_t>(sink.m_kBytes.begin(), sink.m_kBytes.end());
}

}  // namespace city_test
