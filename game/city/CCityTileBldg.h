// A named building standing on a placed tile: its saved record (tile id,
// the building's key in the tile definition, the game's label) and the
// scene nodes found for it when the tile is placed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZQSerialize.h"

class CCityTileInstance;
class CCityTileBuildingData;
class NiAVObject;

// Version ladder: 1 key, label and tile id.
class CCityTileBldg : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(CCityTileBldg)
public:
    // Version, two empty texts and the tile id.
    static constexpr int64_t kMinArchiveBytes = 2 + 4 + 4 + 4;

    // --- Display (CityNeighborhoodDisplay.cpp)
    // The tile's state switch, when the tile is known.
    void SetState(int32_t index);
    // The scene node of the i-th node name, or null.
    NiAVObject* GetNode(size_t i) const;
    // The mean world x, y of the nodes found; false (0, 0) when none is.
    bool GetCenter(float& x, float& y) const;

    uint32_t m_uiTileID = 0xFFFFFFFF;
    std::string m_sBldg;
    std::string m_sLabel;

    // Not saved: set while the building's tile is placed.
    CCityTileInstance* m_pkInstance = nullptr;
    const CCityTileBuildingData* m_pkData = nullptr;
    std::vector<NiAVObject*> m_kNodes;
};
