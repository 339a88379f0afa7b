// A named group of tiles with its overlay colour. The saved record holds the
// label and the colour; the colour as read is kept for RestoreColor.
#pragma once

#include <cstdint>
#include <string>

#include "ZQSerialize.h"

class CCityTileGrid;

// Version ladder: 1 label and colour.
class CCityTileNeighborhood : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(CCityTileNeighborhood)
public:
    // Version, an empty label and three floats.
    static constexpr int64_t kMinArchiveBytes = 2 + 4 + 3 * 4;

    struct Color {
        float r = 1.0f;
        float g = 1.0f;
        float b = 1.0f;
    };

    std::string m_Label;
    Color m_kColor;
    Color m_kLoadedColor;
    int32_t m_iHighlightRefs = 0;
    bool m_bHighlighted = false;
    CCityTileGrid* m_pkGrid = nullptr;
    int32_t m_iTileState = 0;
    bool m_bGraffitiVisible = false;
};
