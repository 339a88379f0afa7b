// Places and regions of the national map, as far as the game state refers
// to them: the model keeps references, compares them and passes them on.
// The map's own file form and behaviour live with the national map.
#pragma once

#include <string>

#include "ZQSerialize.h"

class PoliticalOrg;

class CRegionData : public ZQSerializeBase {
public:
    static const ZQClassInfo s_classInfo;
    const ZQClassInfo* GetClassInfo() const override { return &s_classInfo; }

    std::string m_name;
};

class InteractiveMapFeature : public ZQSerializeBase {
public:
    static const ZQClassInfo s_classInfo;
    const ZQClassInfo* GetClassInfo() const override { return &s_classInfo; }

    std::string m_name;
    float m_x = 0.0f;
    float m_y = 0.0f;
    CRegionData* m_region = nullptr;
    // Run-time marks the game state sets; the map's routes and tooltip read them.
    PoliticalOrg* m_pDisruptingAlliance = nullptr;
    bool m_bDestroyed = false;
};
