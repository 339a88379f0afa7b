// What the game-state records need from parts of the program that draw:
// textures, the 3D city grids, city animations and the national map. Each
// is a narrow interface installed by the game; the editor and tests install
// none (or a recording fake), and the records then keep names only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class InteractiveMapFeature;
class PoliticalOrg;

namespace model {

// Editor flavour: where the editor's build of the model behaves differently
// (no textures, no city effects), the records ask this switch.
bool IsEditorFlavour();
void SetEditorFlavour(bool editor);

// Reference-counted texture cache keyed by image file path.
class ITextureCache {
public:
    virtual ~ITextureCache() = default;
    // A handle for the path's texture (loaded on first request); null if none.
    virtual void* Acquire(const std::string& path) = 0;
    // One use of the path's texture less.
    virtual void Release(const std::string& path) = 0;
};

// A scene marker found on a city tile: where an effect is placed.
struct SceneMarker {
    float heading = 0.0f;  // radians about the vertical axis
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// One loaded city's tile grid, addressed by the labels the model uses.
class ICityGrid {
public:
    virtual ~ICityGrid() = default;
    virtual int32_t Columns() const = 0;
    virtual int32_t Rows() const = 0;
    virtual bool HasBuilding(const std::string& label) const = 0;
    // Label of the city neighbourhood the building's tile lies in; empty if none.
    virtual std::string BuildingNeighborhoodLabel(const std::string& buildingLabel) const = 0;
    // 0 intact, 1 damaged, 2 destroyed.
    virtual void SetBuildingState(const std::string& label, int32_t state) = 0;
    virtual void ShowBuildingGraffiti(const std::string& label, bool show) = 0;
    virtual std::vector<SceneMarker> FindBuildingMarkers(const std::string& label, const std::string& marker) = 0;
    virtual int32_t FindNeighborhoodIndex(const std::string& label) const = 0;
    virtual void SetNeighborhoodGraffiti(const std::string& label, void* texture, bool visible) = 0;
    // The look of every tile of the labelled neighbourhood: 0 or 1.
    virtual void SetNeighborhoodTileState(const std::string& label, int32_t state) = 0;
};

// Animated objects placed in a city (smoke over a destroyed building).
class ICityScenes {
public:
    virtual ~ICityScenes() = default;
    // A new object playing the named animation in that city, or null when
    // there is none. The handle is not an address: one whose object is gone
    // (with its city) is ignored.
    virtual void* CreateAnimatedObject(ICityGrid* city, const std::string& name) = 0;
    virtual void PlaceAnimatedObject(void* object, float heading, float x, float y, float z) = 0;
    virtual void DeleteAnimatedObject(void* object) = 0;
};

// Travel over the national map's transport paths.
class INationalMap {
public:
    virtual ~INationalMap() = default;
    // Shortest travel time in days over paths not disrupted for the alliance;
    // 0 for a missing feature or the same feature.
    virtual float GetTravelTime(const InteractiveMapFeature* from, const InteractiveMapFeature* to,
                                const PoliticalOrg* alliance) const = 0;
};

// Installed services; null when absent. Not owned.
ITextureCache* GetTextureCache();
void SetTextureCache(ITextureCache* cache);
ICityScenes* GetCityScenes();
void SetCityScenes(ICityScenes* scenes);

}  // namespace model

namespace model {

// Where the records' messages go when the game has no message system of its
// own (the editor, tests); a recorder installed here sees every post.
class IMessagePoster {
public:
    virtual ~IMessagePoster() = default;
    virtual void PostMessage(const std::string& tag, int32_t targetKind, void* target) = 0;
    // True when a message was built.
    virtual bool PostMessageNoHeadline(const std::string& tag, int32_t targetKind, void* target,
                                       int32_t onceIndex, bool forceUrgent) = 0;
};

IMessagePoster* GetMessagePoster();
void SetMessagePoster(IMessagePoster* poster);

}  // namespace model

namespace model {

// The camera of a loaded city's view, kept with the city map.
struct CityCamera {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float yaw = 0.0f, pitch = 0.0f, zoom = 0.0f;
};

class ICityCameras {
public:
    virtual ~ICityCameras() = default;
    // False when the city map has no camera.
    virtual bool GetCamera(const ICityGrid* city, CityCamera& camera) const = 0;
};

// Installed by the city view; null when absent. Not owned.
ICityCameras* GetCityCameras();
void SetCityCameras(ICityCameras* cameras);

}  // namespace model

// Game start and the national map: what the links between the model and the
// national map read, how the map file is read, and the city maps made when a
// game starts.
class CRegionData;

namespace model {

// A national map whose places the game links its records to. A map that
// only answers travel times has no places to link.
class INationalMapPlaces : public INationalMap {
public:
    // The country's name, which the game keeps as its own.
    virtual std::string GetCountryName() const = 0;
    // Region records and feature objects, in the map's order; owned by the map.
    virtual std::vector<CRegionData*> GetRegionRecords() const = 0;
    virtual std::vector<InteractiveMapFeature*> GetFeatureObjects() const = 0;
    // The region record at a map position; null outside every region.
    virtual CRegionData* GetRegionAt(float x, float y) const = 0;
    // One day for every transport path, in the map's order.
    virtual void TickTransportPaths() = 0;
};

// Reads a national map: a new map with its defaults, filled from `file`
// when that is not empty and opens. The caller owns the result.
using NationalMapReader = INationalMap* (*)(const std::string& file);
// Installed by the national map; null when absent (no map is made).
NationalMapReader GetNationalMapReader();
void SetNationalMapReader(NationalMapReader reader);

// Makes and loads the city maps of a starting game.
class ICityMaps {
public:
    virtual ~ICityMaps() = default;
    // The map of one city from its layout file (a name in the scenario
    // folder); null when none can be made. Kept by the city view.
    virtual ICityGrid* CreateCity(const std::string& name, const std::string& mapFile,
                                  const std::string& scenarioFolder) = 0;
    virtual void LoadAllCities() = 0;
    // Whether a layout file (a real path) reads as the cities read it; when
    // not, `why` says so ("is not a city layout, or a damaged one"). Maps
    // that read no files take every layout.
    virtual bool CheckLayoutFile(const std::string& /*file*/, std::string* /*why*/) const { return true; }
    virtual void SetCamera(ICityGrid* city, const CityCamera& camera) = 0;
    // The city shown; an index outside the list shows none.
    virtual void SelectCityByIndex(int32_t index) = 0;
};

// Installed by the city view; null when absent. Not owned.
ICityMaps* GetCityMaps();
void SetCityMaps(ICityMaps* maps);

}  // namespace model

// The national map's transport paths, which scripts change for a while.
class CTransportPath;

namespace model {

// A national map that hands out its transport paths. A day for the paths is
// one day of each path, in the map's order.
class INationalMapPaths : public INationalMapPlaces {
public:
    // Owned by the map, in the map's order.
    virtual std::vector<CTransportPath*> GetTransportPaths() const = 0;
    // Defined with the game's map links (GameDataMap.cpp).
    void TickTransportPaths() override;
};

}  // namespace model

// The regime AI's question to the national map, and the city scenes tactics
// ask a loaded city's grid for.
namespace model {

// A national map that can tell who cuts a feature off from the transport
// network; the game's map implements it beside INationalMap.
class INationalMapDisruption {
public:
    virtual ~INationalMapDisruption() = default;
    // The alliance that isolates the map's feature (the map screen's
    // "Indirectly disrupted by"); null when none does.
    virtual PoliticalOrg* FindIndirectDisruptor(const InteractiveMapFeature* feature) = 0;
};

// A running city scene as the grid names it; 0 names none.
using SceneHandle = uint32_t;

// A city scene a tactic asks for: the scene's class, the fields the tactic
// fills in before the start, and where it plays.
struct SceneRequest {
    std::string sceneClass;  // "CVigilVignette", "CMarchVignette", "CRallyVignette" ...

    // Outcome shown.
    bool succeeded = false;
    bool movementViolence = false;
    bool regimeViolence = false;
    bool suppressed = false;
    int32_t margin = 5;  // the scene's size class; 5 when the tactic sets none
    int32_t casualties = 0;
    bool soldiers = false;  // the responders are soldiers, not police
    bool lethalResponse = false;
    bool newsCrew = false;  // a news crew and a television truck
    std::string tacticName;
    std::string text;

    // Crowd scenes.
    int32_t crowdSupport = 0;  // 0..10
    int32_t crowdEnthusiasm = 0;
    bool speaker = false;
    bool labour = false;
    bool farmers = false;

    // Where it plays.
    enum class Place { Building, Marker, SameAs };
    Place place = Place::Building;
    std::string buildingName;  // Building: the tile of the building with this
    std::string label3D;       // label, else the neighbourhood of that name
    std::string marker;        // Marker: a random scene node of that name
    SceneHandle sameAs = 0;    // SameAs: another running scene's place
};

// The scenes of one loaded city; the game's city grid implements it beside
// ICityGrid.
class ICityScenePlayer {
public:
    virtual ~ICityScenePlayer() = default;
    // Places and starts the scene. True: the grid runs and owns it from now
    // on and `handle` names it. False: it could not be placed or started and
    // is discarded.
    virtual bool StartVignette(const SceneRequest& scene, SceneHandle& handle) = 0;
    // Ends the scene and releases its cast; a handle that names no running
    // scene is ignored.
    virtual void StopVignette(SceneHandle handle) = 0;
};

}  // namespace model
