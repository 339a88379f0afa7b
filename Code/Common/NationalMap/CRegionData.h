// One region of the national map: name, colour, seed points of its area,
// where its name label stands and whether the player may pick it.
#pragma once

#include <string>
#include <vector>

#include "NiPointer.h"
#include "Vertex2D.h"
#include "gbuiString2D.h"

class CRegionData : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(CRegionData)
public:
    static constexpr int16_t kVersionUniqueID = 2;
    static constexpr uint32_t kNoID = 0xFFFFFFFFu;

    CRegionData() = default;
    // Copies share the name label.
    CRegionData(const CRegionData& other);
    CRegionData& operator=(const CRegionData& other);
    // Takes the label out of the scene it is in.
    ~CRegionData() override;

    std::string m_name = "New Region";
    int32_t m_regionRed = 0;
    int32_t m_regionGreen = 0;
    int32_t m_regionBlue = 0;
    int32_t m_regionAlpha = 31;
    std::vector<MapPoint> m_seeds;
    NiPointer<gbuiString2D> m_label;  // made while the map's scene is built
    MapPoint m_regionNameLocation{5.0f, 5.0f};
    bool m_displayOnly = false;
    uint32_t m_uniqueID = kNoID;
};

bool SerializeRegionDataPtr(ZQArchive& ar, CRegionData** member, std::string_view name);
