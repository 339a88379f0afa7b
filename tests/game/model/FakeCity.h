// Recording stand-ins for the city view and the national map, for the
// records' tests. A city grid is built from a tiny description, one item a
// line:
//   building <label> <neighbourhood label>
//   neighborhood <label>
//   marker <building label> <heading> <x> <y> <z>     (an "EFFECT01" marker)
//   node <building label> <marker name>                (a named marker at 0 0 0)
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CTransportPath.h"
#include "InteractiveMapFeature.h"
#include "ModelServices.h"

namespace fakes {

class CityGrid : public model::ICityGrid {
public:
    bool HasScenePoint(const std::string& name) const { return m_scenePoints.count(name) != 0; }

    explicit CityGrid(const std::string& description)
    {
        std::istringstream in(description);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string kind;
            words >> kind;
            if (kind == "building") {
                std::string label, nbhd;
                words >> label >> nbhd;
                m_buildings[label] = nbhd;
            } else if (kind == "neighborhood") {
                std::string label;
                words >> label;
                m_neighborhoods.push_back(label);
            } else if (kind == "scenepoint") {
                // "scenepoint <building label> <name>": a named scene point on the building's tile.
                std::string label, name;
                words >> label >> name;
                m_scenePoints[name].push_back(label);
            } else if (kind == "marker") {
                std::string label;
                model::SceneMarker m;
                words >> label >> m.heading >> m.x >> m.y >> m.z;
                m_markers[label].push_back(m);
            } else if (kind == "node") {
                std::string label, name;
                words >> label >> name;
                m_nodes[label].push_back(name);
            }
        }
    }

    int32_t Columns() const override { return 4; }
    int32_t Rows() const override { return 4; }
    bool HasBuilding(const std::string& label) const override { return m_buildings.count(label) != 0; }
    std::string BuildingNeighborhoodLabel(const std::string& label) const override
    {
        auto it = m_buildings.find(label);
        return it == m_buildings.end() ? std::string() : it->second;
    }
    void SetBuildingState(const std::string& label, int32_t state) override
    {
        log.push_back("state " + label + " " + std::to_string(state));
    }
    void ShowBuildingGraffiti(const std::string& label, bool show) override
    {
        log.push_back("graffiti " + label + " " + (show ? "on" : "off"));
    }
    std::vector<model::SceneMarker> FindBuildingMarkers(const std::string& label, const std::string& marker) override
    {
        if (marker != "EFFECT01") {
            // Markers named by "node" lines on the building, and a scene point
            // of that name on it.
            size_t n = 0;
            if (auto nodes = m_nodes.find(label); nodes != m_nodes.end())
                n += static_cast<size_t>(std::count(nodes->second.begin(), nodes->second.end(), marker));
            if (auto points = m_scenePoints.find(marker);
                points != m_scenePoints.end() &&
                std::find(points->second.begin(), points->second.end(), label) != points->second.end())
                ++n;
            return std::vector<model::SceneMarker>(n);
        }
        auto it = m_markers.find(label);
        return it == m_markers.end() ? std::vector<model::SceneMarker>() : it->second;
    }
    int32_t FindNeighborhoodIndex(const std::string& label) const override
    {
        for (size_t i = 0; i < m_neighborhoods.size(); ++i)
            if (m_neighborhoods[i] == label)
                return static_cast<int32_t>(i);
        return -1;
    }
    void SetNeighborhoodGraffiti(const std::string& label, void* texture, bool visible) override
    {
        lastGraffitiTexture = texture;
        log.push_back("nbhd-graffiti " + label + " " + (visible ? "on" : "off"));
    }
    void SetNeighborhoodTileState(const std::string& label, int32_t state) override
    {
        log.push_back("nbhd-tiles " + label + " " + std::to_string(state));
    }

    std::vector<std::string> log;
    void* lastGraffitiTexture = nullptr;

private:
    std::map<std::string, std::string> m_buildings;  // label -> neighbourhood label
    std::vector<std::string> m_neighborhoods;
    std::map<std::string, std::vector<model::SceneMarker>> m_markers;
    std::map<std::string, std::vector<std::string>> m_nodes;
    std::map<std::string, std::vector<std::string>> m_scenePoints;  // name -> building labels
};

// Animated objects: installed for the life of the object; creation of a
// listed name fails.
class CityScenes : public model::ICityScenes {
public:
    explicit CityScenes(std::vector<std::string> missing = {}) : m_missing(std::move(missing))
    {
        model::SetCityScenes(this);
    }
    ~CityScenes() override { model::SetCityScenes(nullptr); }
    CityScenes(const CityScenes&) = delete;
    CityScenes& operator=(const CityScenes&) = delete;

    void* CreateAnimatedObject(model::ICityGrid*, const std::string& name) override
    {
        for (const std::string& m : m_missing)
            if (m == name)
                return nullptr;
        m_objects.push_back(std::make_unique<std::string>(name));
        ++alive;
        log.push_back("create " + name);
        return m_objects.back().get();
    }
    void PlaceAnimatedObject(void* object, float heading, float x, float y, float z) override
    {
        std::ostringstream s;
        s << "place " << *static_cast<std::string*>(object) << " " << heading << " " << x << " " << y << " " << z;
        log.push_back(s.str());
    }
    void DeleteAnimatedObject(void* object) override
    {
        --alive;
        log.push_back("delete " + *static_cast<std::string*>(object));
    }

    std::vector<std::string> log;
    int alive = 0;

private:
    std::vector<std::string> m_missing;
    std::vector<std::unique_ptr<std::string>> m_objects;
};

// The city view's maps: installed for the life of the object. It logs each
// call and answers `grid` for the city named `gridCity`, null for others.
class CityMaps : public model::ICityMaps {
public:
    CityMaps() { model::SetCityMaps(this); }
    ~CityMaps() override { model::SetCityMaps(nullptr); }
    CityMaps(const CityMaps&) = delete;
    CityMaps& operator=(const CityMaps&) = delete;

    model::ICityGrid* CreateCity(const std::string& name, const std::string& mapFile,
                                 const std::string& folder) override
    {
        log.push_back("create " + name + " " + mapFile + " " + folder);
        return name == gridCity ? grid : nullptr;
    }
    void LoadAllCities() override { log.push_back("load"); }
    void SetCamera(model::ICityGrid* city, const model::CityCamera& camera) override
    {
        log.push_back(std::string("camera ") + (city && city == grid ? gridCity + " " : "other ") +
                      std::to_string(static_cast<int>(camera.zoom)));
    }
    void SelectCityByIndex(int32_t index) override { log.push_back("select " + std::to_string(index)); }

    std::string gridCity;
    model::ICityGrid* grid = nullptr;
    std::vector<std::string> log;
};

// The city view's cameras: installed for the life of the object; a city map
// listed in `cameras` has that camera, others none.
class CityCameras : public model::ICityCameras {
public:
    CityCameras() { model::SetCityCameras(this); }
    ~CityCameras() override { model::SetCityCameras(nullptr); }
    CityCameras(const CityCameras&) = delete;
    CityCameras& operator=(const CityCameras&) = delete;

    bool GetCamera(const model::ICityGrid* city, model::CityCamera& camera) const override
    {
        auto it = cameras.find(city);
        if (it == cameras.end())
            return false;
        camera = it->second;
        return true;
    }

    std::map<const model::ICityGrid*, model::CityCamera> cameras;
};

// Travel times between features, by pointer pair; 0 for any other pair, as
// the map answers for a missing feature.
class NationalMap : public model::INationalMap {
public:
    float GetTravelTime(const InteractiveMapFeature* from, const InteractiveMapFeature* to,
                        const PoliticalOrg*) const override
    {
        ++queries;
        auto it = times.find({from, to});
        return it == times.end() ? 0.0f : it->second;
    }

    std::map<std::pair<const InteractiveMapFeature*, const InteractiveMapFeature*>, float> times;
    mutable int queries = 0;
};

// A national map with places: named regions (vertical bands 10 wide, in
// order) and features; it counts the days its paths were ticked.
class NationalMapPlaces : public model::INationalMapPlaces {
public:
    float GetTravelTime(const InteractiveMapFeature*, const InteractiveMapFeature*,
                        const PoliticalOrg*) const override
    {
        return 0.0f;
    }
    std::string GetCountryName() const override { return country; }
    std::vector<CRegionData*> GetRegionRecords() const override
    {
        std::vector<CRegionData*> list;
        for (const auto& r : regions)
            list.push_back(r.get());
        return list;
    }
    std::vector<InteractiveMapFeature*> GetFeatureObjects() const override
    {
        std::vector<InteractiveMapFeature*> list;
        for (const auto& f : features)
            list.push_back(f.get());
        return list;
    }
    CRegionData* GetRegionAt(float x, float) const override
    {
        const int band = static_cast<int>(x / 10.0f);
        return x >= 0.0f && band < static_cast<int>(regions.size()) ? regions[static_cast<size_t>(band)].get()
                                                                    : nullptr;
    }
    void TickTransportPaths() override { ++ticks; }

    CRegionData* AddRegion(const std::string& name)
    {
        regions.push_back(std::make_unique<CRegionData>());
        regions.back()->m_name = name;
        return regions.back().get();
    }
    InteractiveMapFeature* AddFeature(const std::string& name, float x)
    {
        features.push_back(std::make_unique<InteractiveMapFeature>());
        features.back()->m_name = name;
        features.back()->m_point.x = x;
        return features.back().get();
    }

    std::string country = "Arcadia";
    std::vector<std::unique_ptr<CRegionData>> regions;
    std::vector<std::unique_ptr<InteractiveMapFeature>> features;
    int ticks = 0;
};

// A national map of real transport paths between named features, kept in
// the order they were added. A path's travel time is the time between its
// two ends (either way); it has no regions.
class PathMap : public model::INationalMapPaths {
public:
    InteractiveMapFeature* AddFeature(const std::string& name)
    {
        features.push_back(std::make_unique<InteractiveMapFeature>());
        features.back()->m_name = name;
        return features.back().get();
    }
    // A finished path of the type, named as the map names it.
    CTransportPath* AddPath(InteractiveMapFeature* from, InteractiveMapFeature* to, float travelTime,
                            uint32_t type = CTransportPath::kPrimaryRoad)
    {
        paths.push_back(std::make_unique<CTransportPath>(type));
        CTransportPath* path = paths.back().get();
        path->m_startIMF = from;
        path->m_endIMF = to;
        path->m_finished = true;
        path->m_travelTime = travelTime;
        path->UpdateName();
        return path;
    }

    float GetTravelTime(const InteractiveMapFeature* from, const InteractiveMapFeature* to,
                        const PoliticalOrg*) const override
    {
        for (const auto& p : paths) {
            if ((p->m_startIMF == from && p->m_endIMF == to) || (p->m_startIMF == to && p->m_endIMF == from))
                return p->m_travelTime;
        }
        return 0.0f;
    }
    std::string GetCountryName() const override { return country; }
    std::vector<CRegionData*> GetRegionRecords() const override { return {}; }
    std::vector<InteractiveMapFeature*> GetFeatureObjects() const override
    {
        std::vector<InteractiveMapFeature*> list;
        for (const auto& f : features)
            list.push_back(f.get());
        return list;
    }
    CRegionData* GetRegionAt(float, float) const override { return nullptr; }
    std::vector<CTransportPath*> GetTransportPaths() const override
    {
        std::vector<CTransportPath*> list;
        for (const auto& p : paths)
            list.push_back(p.get());
        return list;
    }

    std::string country;
    std::vector<std::unique_ptr<InteractiveMapFeature>> features;
    std::vector<std::unique_ptr<CTransportPath>> paths;
};

}  // namespace fakes

namespace fakes {

// A national map that also names who cuts each feature off; it records the
// features it was asked about.
class DisruptionMap : public NationalMap, public model::INationalMapDisruption {
public:
    PoliticalOrg* FindIndirectDisruptor(const InteractiveMapFeature* feature) override
    {
        asked.push_back(feature);
        auto it = isolatedBy.find(feature);
        return it == isolatedBy.end() ? nullptr : it->second;
    }

    std::map<const InteractiveMapFeature*, PoliticalOrg*> isolatedBy;
    std::vector<const InteractiveMapFeature*> asked;
};

// A city grid that plays scenes: it keeps each request, answers handles from
// 1 on, and refuses every request while `refuse` is set (a scene that cannot
// be placed).
class ScenePlayingGrid : public CityGrid, public model::ICityScenePlayer {
public:
    using CityGrid::CityGrid;

    bool StartVignette(const model::SceneRequest& scene, model::SceneHandle& handle) override
    {
        requests.push_back(scene);
        if (refuse)
            return false;
        // Placed as the grid would: at a scene point somewhere in the city,
        // or where another scene still runs.
        if (scene.place == model::SceneRequest::Place::Marker && !HasScenePoint(scene.marker))
            return false;
        if (scene.place == model::SceneRequest::Place::SameAs &&
            std::find(running.begin(), running.end(), scene.sameAs) == running.end())
            return false;
        handle = ++m_last;
        running.push_back(handle);
        return true;
    }
    void StopVignette(model::SceneHandle handle) override
    {
        stopped.push_back(handle);
        std::erase(running, handle);
    }

    bool refuse = false;
    std::vector<model::SceneRequest> requests;
    std::vector<model::SceneHandle> running;
    std::vector<model::SceneHandle> stopped;

private:
    model::SceneHandle m_last = 0;
};

}  // namespace fakes
