// The game-state side of a national-map feature (village, mine, base,
// bridge ...): a building that lies in a region and keeps the map's own
// feature object informed of disruption and destruction.
#pragma once

#include <cstdint>

#include "Building.h"

class Neighborhood;
class PoliticalOrg;

// Saved exactly as a building (the building's serializer and version) under
// its own class name.
class NationalInteractiveMapFeature : public Building {
public:
    static ZQSerializeBase* Create();
    static const ZQClassInfo s_classInfo;
    const ZQClassInfo* GetClassInfo() const override { return &s_classInfo; }

    NationalInteractiveMapFeature();
    ~NationalInteractiveMapFeature() override;

    void SetDisrupted(int32_t date, PoliticalOrg* alliance) override;
    void Destroy(int32_t date, PoliticalOrg* alliance) override;
    void ClearDisruption() override;
    void Repair() override;
    // The region named by Location.
    Neighborhood* GetNeighborhood() override;
    bool IsCityBuilding() const override;

    // Disrupted through another feature; the map feature is not marked.
    virtual void SetIndirectlyDisrupted(int32_t date, PoliticalOrg* alliance);
    virtual void ClearIndirectDisruption();

    // The first region of the game whose Name equals Location; null if none.
    Neighborhood* GetRegion();
};
