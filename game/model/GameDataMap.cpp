// The national map of a game and the links between the model and the map:
// regions to the map's region records, map features and cities to the
// map's feature objects, buildings to their neighbourhoods and cities,
// characters to their places.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Building.h"
#include "CTransportPath.h"
#include "Character.h"
#include "ErrorReporter.h"
#include "GameData.h"
#include "HtmlLog.h"
#include "InteractiveMapFeature.h"
#include "ModelServices.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "Scenario.h"
#include "ScenarioChecks.h"
#include "platform/win32/Path.h"

namespace model {

namespace {
std::atomic<NationalMapReader> g_mapReader{nullptr};
std::atomic<ICityMaps*> g_cityMaps{nullptr};
}  // namespace

NationalMapReader GetNationalMapReader() { return g_mapReader.load(); }
void SetNationalMapReader(NationalMapReader reader) { g_mapReader.store(reader); }
ICityMaps* GetCityMaps() { return g_cityMaps.load(); }
void SetCityMaps(ICityMaps* maps) { g_cityMaps.store(maps); }

void INationalMapPaths::TickTransportPaths()
{
    for (CTransportPath* path : GetTransportPaths()) {
        if (path)
            path->TickDay();
    }
}

}  // namespace model

namespace {

constexpr uint32_t kLogRed = 0xFF0000;
constexpr const char* kUnknownPlace = "unknown";

// The places of the map; a map that only answers travel times has none.
struct MapPlaces {
    const model::INationalMapPlaces* map = nullptr;
    std::vector<CRegionData*> regions;
    std::vector<InteractiveMapFeature*> features;

    explicit MapPlaces(const model::INationalMap* any)
        : map(dynamic_cast<const model::INationalMapPlaces*>(any))
    {
        if (map) {
            regions = map->GetRegionRecords();
            features = map->GetFeatureObjects();
        }
    }

    InteractiveMapFeature* FindFeature(const std::string& name) const
    {
        for (InteractiveMapFeature* f : features) {
            if (f && f->m_name == name)
                return f;
        }
        return nullptr;
    }

    CRegionData* FindRegion(const std::string& name) const
    {
        for (CRegionData* r : regions) {
            if (r && r->m_name == name)
                return r;
        }
        return nullptr;
    }

    CRegionData* RegionAt(const InteractiveMapFeature& feature) const
    {
        return map ? map->GetRegionAt(feature.m_point.x, feature.m_point.y) : nullptr;
    }
};

// The first of the game's regions linked to the record.
Region* RegionLinkedTo(const std::vector<Region*>& regions, const CRegionData* record)
{
    if (!record)
        return nullptr;
    for (Region* r : regions) {
        if (r && r->nationalMapRegionData == record)
            return r;
    }
    return nullptr;
}

void Report(const std::string& message, const char* caption)
{
    ErrorReporter::Instance()->Report(message.c_str(), caption, ErrorReporter::kMessageBox, 0, 0);
}

}  // namespace

void GameData::LoadNationalMap()
{
    SettleScenarioPath();
    if (MapFile.empty())
        return;
    ReportLoadingProgress(2, std::string());

    const model::NationalMapReader reader = model::GetNationalMapReader();
    if (!reader)
        return;
    // The map's name comes from the scenario: a file of its own folder, by
    // the rule the start's check and the editor keep. A refused or missing
    // file leaves the map its defaults.
    const std::string path = sScenPath + MapFile;
    const auto folder = model::RealScenarioFolder(sScenPath);
    std::string refusal;
    const auto found = folder ? model::FindScenarioFile(*folder, MapFile, &refusal) : std::nullopt;
    std::string file;
    if (found) {
        file = found->string();
    } else if (refusal != "is missing") {
        const std::string line = "Map file not read: " + path + " " + refusal;
        GetHtmlLog().WriteText(kLogRed, line.c_str());
    }
    SetNationalMap(reader(file));
    if (const auto* map = dynamic_cast<const model::INationalMapPlaces*>(GetNationalMap()))
        CountryName = map->GetCountryName();
}

void GameData::LinkMapObjects(bool force)
{
    if (force || bMapLinksPending) {
        bMapLinksPending = false;
        if (GetNationalMap()) {
            const MapPlaces places(GetNationalMap());

            for (Region* r : Regions) {
                if (!r)
                    continue;
                r->nationalMapRegionData = places.FindRegion(r->Name);
                r->MapFeatures.clear();
            }

            for (NationalInteractiveMapFeature* f : MapFeatures) {
                if (!f)
                    continue;
                f->nationalMapIMF = places.FindFeature(f->Name);
                InteractiveMapFeature* place = f->nationalMapIMF;
                if (!place)
                    continue;
                if (f->IsDisrupted)
                    place->m_disruptedBy = f->DisruptingAlliance;
                if (f->IsDestroyed) {
                    place->m_destroyed = true;
                    place->m_disruptedBy = f->DisruptingAlliance;
                }
            }

            // Each feature lies in the region its map position falls in.
            for (Region* r : Regions) {
                if (r)
                    r->MapFeatures.clear();
            }
            for (NationalInteractiveMapFeature* f : MapFeatures) {
                if (!f)
                    continue;
                f->Location = kUnknownPlace;
                if (!f->nationalMapIMF)
                    continue;
                if (Region* r = RegionLinkedTo(Regions, places.RegionAt(*f->nationalMapIMF))) {
                    f->Location = r->Name;
                    r->MapFeatures.push_back(f);
                }
            }

            for (CityData* city : Cities) {
                if (!city)
                    continue;
                city->nationalMapIMF = places.FindFeature(city->IMFname);
                if (city->nationalMapIMF && city->IsDisrupted)
                    city->nationalMapIMF->m_disruptedBy = city->DisruptingAlliance;
            }
            for (CityData* city : Cities) {
                if (!city)
                    continue;
                city->Location = kUnknownPlace;
                if (!city->nationalMapIMF)
                    continue;
                if (const Region* r = RegionLinkedTo(Regions, places.RegionAt(*city->nationalMapIMF)))
                    city->Location = r->Name;
            }
        }

        // Buildings find their neighbourhood on their city's map, and take
        // their city's place on the national map.
        for (Neighborhood* n : Neighborhoods) {
            if (n)
                n->Buildings.clear();
        }
        for (Building* b : Buildings) {
            if (!b)
                continue;
            b->nationalMapIMF = nullptr;
            b->Location = b->CityName;
            if (Neighborhood* n = b->GetNeighborhood()) {
                n->Buildings.push_back(b);
                b->Location = n->Name;
            }
            if (const CityData* city = FindCity(b->CityName))
                b->nationalMapIMF = city->nationalMapIMF;
        }

        // A character stands at the map feature it names, in the city of the
        // building it names, or else in the first city.
        for (Character* c : Characters) {
            if (!c)
                continue;
            c->CurrentLocation = nullptr;
            if (const NationalInteractiveMapFeature* f = FindMapFeature(c->LocationName)) {
                c->CurrentLocation = f->nationalMapIMF;
            } else if (const Building* b = FindBuilding(c->LocationName)) {
                c->CurrentLocation = GetCityMapFeature(b->CityName);
            } else if (!Cities.empty() && Cities.front()) {
                c->CurrentLocation = Cities.front()->nationalMapIMF;
            }
        }
    }

    for (Building* b : Buildings) {
        if (b && !b->GetNeighborhood())
            Report("Building " + b->Name + " has no neighborhood", "No Neighborhood");
    }
    for (NationalInteractiveMapFeature* f : MapFeatures) {
        if (f && !f->GetRegion())
            Report("IMF " + f->Name + " has no region", "No Region");
    }
}
