// A road node of a tile in tile coordinates, and the lane-type codes.
#pragma once

#include <cstdint>
#include <vector>

#include "ZQSerialize.h"

struct CityLaneCode {
    const char* name;
    int32_t value;
};
// The lane-type codes in table order: in, out, then the four incoming and
// four outgoing directions (R +x, D -y, L -x, U +y).
inline constexpr CityLaneCode kCityLaneCodes[] = {
    {"IN", 8}, {"I", 8},  {"OUT", 9}, {"O", 9},  {"IR", 0}, {"ID", 1},
    {"IL", 2}, {"IU", 3}, {"OR", 4},  {"OD", 5}, {"OL", 6}, {"OU", 7},
};

// Version ladder: 1 position, type, flags and links.
class CCityTileRoadNode : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(CCityTileRoadNode)
public:
    static constexpr int64_t kMinArchiveBytes = 2 + 2 * 4 + 4 + 4 + 4;

    struct Pos {
        float x = 0.0f;
        float y = 0.0f;
    } m_kPos;
    int32_t m_nType = -1;  // -1: no lane type
    uint32_t m_dwFlags = 0;
    // Other nodes of the tile; the road graph ignores indices out of range.
    std::vector<int32_t> m_kLinks;
};
