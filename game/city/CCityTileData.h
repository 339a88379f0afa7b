// One variant of a tile: its footprint on the grid, its sections of cells,
// the models standing on it, its building groups and its road nodes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CCityTileBuildingData.h"
#include "CCityTileObjectData.h"
#include "CCityTileRoadNode.h"
#include "CExtents.h"
#include "CSectionData.h"
#include "CTileBase.h"
#include "ZQString.h"
#include "cgrid.h"

// The section of a footprint entry that covers nothing.
inline constexpr uint16_t kFootprintFree = 0xFFFF;

// Version ladder: 1 section and cell.
class CCityTileDataGridObj : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(CCityTileDataGridObj)
public:
    static constexpr int64_t kMinArchiveBytes = 2 + 2 + 2;

    uint16_t m_usSection = kFootprintFree;
    uint8_t m_ucCell = 0;  // saved as 16 bits; the low byte is kept
};

// Model load states.
enum CityModelLoadState : int {
    MODELS_ALL_HELD = 0,
    MODELS_NONE_HELD = 1,
    MODELS_SOME_HELD = 2,
};

// Version ladder: 1 texts, extents, r, states, footprint, sections,
// objects, buildings; 2 road nodes.
class CCityTileData : public CTileBase {
    ZQ_DECLARE_SERIAL(CCityTileData)
public:
    static constexpr int64_t kMinArchiveBytes = 2 + 2 + 2 * (2 + 4 + 2) + (2 + 6 * 4) + 4 + 3 + 4 + 4 + 3 * 4;

    CCityTileData() = default;
    ~CCityTileData() override;
    CCityTileData(const CCityTileData&) = delete;
    CCityTileData& operator=(const CCityTileData&) = delete;

    // 0 every object holds its model, 2 some do, 1 none do (also for a tile
    // without objects).
    int GetModelLoadState() const;
    // LoadModel without force on every object in order; answers how many
    // hold their model.
    int LoadModels();
    // The union of the sections' extents; empty without sections.
    CExtents GetExtents() const;
    // A copy of the entry, or a free entry outside the footprint.
    CCityTileDataGridObj GetFootprintEntry(int row, int col) const;
    // Deletes every part (objects release their models first) and clears
    // the states.
    void Clear();
    // Frees every cell's byte grid; everything else stays.
    void FreeCellGrids();

    ZqString m_kText1;
    ZqString m_kText2;
    int32_t m_nR = 0;
    bool m_bStates[3] = {false, false, false};
    CExtents m_kExtents;
    cgrid<CCityTileDataGridObj> m_kFootprint;
    std::vector<std::unique_ptr<CSectionData>> m_kSections;
    std::vector<std::unique_ptr<CCityTileObjectData>> m_kObjects;
    std::map<std::string, std::unique_ptr<CCityTileBuildingData>> m_kBuildings;
    std::vector<std::unique_ptr<CCityTileRoadNode>> m_kRoadNodes;

private:
    // Every covering entry names a section and a cell of this tile.
    bool FootprintIsValid() const;
};
