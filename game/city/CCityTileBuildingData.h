// A named building group of a tile: the scene nodes that make up the
// building, by name.
#pragma once

#include <string>
#include <vector>

#include "ZQSerialize.h"

// Version ladder: 1 the name and the node names.
class CCityTileBuildingData : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(CCityTileBuildingData)
public:
    static constexpr int64_t kMinArchiveBytes = 2 + 4 + 4;

    std::string m_sName;
    std::vector<std::string> m_kNames;
};
