// The national map the game plays on: the map of its scenario, answering
// the model's questions (places, travel times, transport paths, who cuts a
// feature off) through the model's map seams.
#pragma once

#include <string>
#include <vector>

#include "CVectorMap.h"
#include "ModelServices.h"

namespace model {

class GameNationalMap : public INationalMapPaths, public INationalMapDisruption {
public:
    GameNationalMap() = default;

    CVectorMap& Map() { return m_map; }
    const CVectorMap& Map() const { return m_map; }

    float GetTravelTime(const InteractiveMapFeature* from, const InteractiveMapFeature* to,
                        const PoliticalOrg* alliance) const override;
    std::string GetCountryName() const override { return m_map.m_countryName; }
    std::vector<CRegionData*> GetRegionRecords() const override;
    std::vector<InteractiveMapFeature*> GetFeatureObjects() const override { return m_map.m_features; }
    CRegionData* GetRegionAt(float x, float y) const override { return m_map.GetRegionAt(x, y); }
    std::vector<CTransportPath*> GetTransportPaths() const override { return m_map.m_paths; }
    PoliticalOrg* FindIndirectDisruptor(const InteractiveMapFeature* feature) override
    {
        return m_map.FindIndirectDisruptor(feature);
    }

private:
    CVectorMap m_map;
};

// The map reader the game installs (SetNationalMapReader): a new map with
// its defaults, read from `file` when that is not empty and opens, its
// scene built (drawables need no renderer until drawn). Image and font names resolve in "./gui/images/"
// meanwhile; the toolkit is locked for the whole read, so the main thread
// never sees the switched root folder or half-made drawables.
INationalMap* ReadGameNationalMap(const std::string& file);
// Whether `file` reads as a national map, without building its scene; false
// with the reader's reason when it does not.
bool CheckGameNationalMap(const std::string& file, std::string* why);
// Why a map that was read is still no national map to play on (a file of
// zero bytes reads as one without a region); empty when it is one.
std::string EmptyNationalMapProblem(const CVectorMap& map);

}  // namespace model
