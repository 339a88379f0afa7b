// A place of the national map (city, farm, airport, bridge …, 27 kinds): a
// node of the transport network with an icon, a region and the disruption
// marks the game state sets.
#pragma once

#include <string>

#include "CRegionData.h"
#include "Vertex2D.h"

class PoliticalOrg;

class InteractiveMapFeature : public Vertex2D {
    ZQ_DECLARE_SERIAL(InteractiveMapFeature)
public:
    static constexpr int16_t kVersionRegionRef = 2;    // the region as an object reference, 2 only
    static constexpr int16_t kVersionRegionIndex = 3;  // the region by its index
    static constexpr int16_t kVersionUniqueID = 4;
    static constexpr uint32_t kKindCount = 27;
    static constexpr uint32_t kAirport = 21;
    static constexpr uint32_t kNoID = 0xFFFFFFFFu;
    static constexpr int32_t kIconSize = 38;

    struct KindInfo {
        const char* name;
        const char* icon;  // null: none
        bool disruptsTravel;
        bool has3dMap;
    };
    // A kind past the table answers kind 0's row.
    static const KindInfo& Kind(uint32_t kind);

    InteractiveMapFeature() = default;
    // A custom feature (kind 0) with a plain white icon rectangle.
    InteractiveMapFeature(const char* name, int32_t x, int32_t y);
    // A feature of a kind, its icon from the toolkit's texture manager.
    InteractiveMapFeature(uint32_t kind, int32_t x, int32_t y);
    ~InteractiveMapFeature() override;

    // Destroyed blocks everyone; disrupted blocks all but the disruptor (a
    // null asker is blocked by any disruption); kinds that do not disrupt
    // travel never block.
    bool IsTravelBlocked(const PoliticalOrg* alliance) const;
    // A new file name replaces the icon; the same one changes nothing, an
    // empty one only releases it.
    void SetIcon(const std::string& file);
    void ReleaseIcon();
    // The 38 × 38 icon at the point when there is none yet (a read feature).
    void MakeEditIcon();

    std::string m_name;
    std::string m_iconFile;
    uint32_t m_imfType = 0;
    bool m_travelDisruption = false;
    bool m_has3dMap = false;
    // Run-time marks the game state sets; not saved with the feature.
    PoliticalOrg* m_disruptedBy = nullptr;
    bool m_destroyed = false;
    int32_t m_graphIndex = 0;  // node number in the latest route search
    CRegionData* m_region = nullptr;  // the map's; linked from m_regionIndex
    int32_t m_regionIndex = -1;
    uint32_t m_uniqueID = kNoID;

private:
    void MakeIcon(bool textured);
};

bool SerializeInteractiveMapFeaturePtr(ZQArchive& ar, InteractiveMapFeature** member, std::string_view name);
