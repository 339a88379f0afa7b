// One loaded city of the scenario: the grid plus its name, layout file and
// folder, and what shows and animates it (camera, path planner, ambient
// populations, animated objects, the border band).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "CCityBorder.h"
#include "CCityTileGrid.h"
#include "CityAgentHost.h"
#include "CitySceneHost.h"
#include "ModelServices.h"
#include "ZQString.h"

class CCityAnimatedObjectSet;
class CCityCamera;
class CPathPlanner;
class CPedestrianPopulation;
class CTrafficPopulation;

class CCity : public CCityTileGrid, public model::ICityGrid, public model::ICityScenePlayer, public ICityAgentHost {
public:
    // Thrown inside Load only; callers see false and the stored code.
    enum _ErrorTypes : int32_t {
        CITY_ERROR_NONE = 0,
        CITY_ERROR_OPEN = 2,    // the layout file could not be opened
        CITY_ERROR_DAMAGED = 3, // the layout file is damaged
    };

    // The grid on the process-wide tile library, the sun set up, then the
    // planner, the populations and the animated objects.
    CCity(const ZqString& name, const std::string& layoutFile, const std::string& folder);
    ~CCity() override;

    // Reads folder + layout file (plainly joined) and builds the border.
    // False with the error code set and the city released when the file
    // cannot be opened (2) or is damaged (3).
    bool Load();
    // False, doing nothing, without tiles. Else the camera (no renderer is
    // needed), then the traffic and the pedestrians.
    bool BuildScene();
    // Vignettes, camera, border, populations, planner (stopped first),
    // animated objects, then the grid cleared. Nothing is rebuilt: the city
    // stays an empty one. Safe to call twice.
    void Release();
    void Reset() override { Release(); }
    // Nothing once released. The camera moves only while current.
    void Update(float dt) override;
    // Nothing once released.
    void Render() override;
    // The camera joins the scene renderer and becomes the scene camera.
    void MakeCurrent();
    // The city is seen through `camera` from now on (null: none); the camera
    // it had is handed back. The scene camera is left alone: MakeCurrent
    // follows.
    std::unique_ptr<CCityCamera> ReplaceCamera(std::unique_ptr<CCityCamera> camera);
    void BuildBorder();
    void RenderBorder();

    // --- The game model's view of the city (CityModelGrid.cpp): buildings
    // by label and neighbourhoods by name; unknown ones change nothing.
    int32_t Columns() const override { return static_cast<int32_t>(GetCols()); }
    int32_t Rows() const override { return static_cast<int32_t>(GetRows()); }
    bool HasBuilding(const std::string& label) const override;
    std::string BuildingNeighborhoodLabel(const std::string& buildingLabel) const override;
    void SetBuildingState(const std::string& label, int32_t state) override;
    void ShowBuildingGraffiti(const std::string& label, bool show) override;
    std::vector<model::SceneMarker> FindBuildingMarkers(const std::string& label, const std::string& marker) override;
    int32_t FindNeighborhoodIndex(const std::string& label) const override
    {
        return CCityTileGrid::FindNeighborhoodIndex(label);
    }
    // The texture is what the installed texture cache hands out: an
    // NiTexture. A texture that is not 256 x 256 is refused and the old
    // one kept; the visibility applies either way.
    void SetNeighborhoodGraffiti(const std::string& label, void* texture, bool visible) override;
    void SetNeighborhoodTileState(const std::string& label, int32_t state) override;

    // --- The scenes tactics ask for (SceneRequests.cpp): the request's
    // class, placed and started here; handles are never 0 and never
    // reused. False (handle 0) for an unknown class, a place that cannot
    // be found or a refused start: nothing is kept.
    using CCityTileGrid::StartVignette;
    bool StartVignette(const model::SceneRequest& scene, model::SceneHandle& handle) override;
    // Dismisses the running scene of that handle; others are ignored.
    void StopVignette(model::SceneHandle handle) override;

    // --- What the planner's agents reach through their city: the grid's
    // agent index and its tree of moving objects.
    using CCityTileGrid::GetAgentIndex;
    CCityAgentIndex* GetAgentIndex() override { return CCityTileGrid::GetAgentIndex(); }
    ICitySceneHost* GetSceneHost() override { return &m_kSceneHost; }
    CCityTileGrid* GetTileGrid() override { return this; }

    const ZqString& GetName() const { return m_kName; }
    const std::string& GetLayoutFile() const { return m_kLayoutFile; }
    const std::string& GetFolder() const { return m_kFolder; }
    int32_t GetIndex() const { return m_iIndex; }
    void SetIndex(int32_t index) { m_iIndex = index; }
    int32_t GetErrorCode() const { return m_iErrorCode; }
    CCityCamera* GetCamera() const { return m_pCamera.get(); }
    CPathPlanner* GetPathPlanner() const { return m_pPlanner.get(); }
    CTrafficPopulation* GetTraffic() const { return m_pTraffic.get(); }
    CPedestrianPopulation* GetPedestrians() const { return m_pPedestrians.get(); }
    CCityAnimatedObjectSet* GetAnimatedObjects() const { return m_pAnimatedObjects.get(); }
    const CCityBorder* GetBorder() const { return m_pBorder.get(); }
    bool IsReleased() const { return !m_pPlanner; }

private:
    void CreateCamera();

    // The grid's dynamic tree as the agents see it.
    class SceneHost : public ICitySceneHost {
    public:
        explicit SceneHost(CCity& city) : m_kCity(city) {}
        CityObjectHandle AttachSceneNode(NiAVObject* object, int pickType) override
        {
            return m_kCity.CCityTileGrid::AttachSceneNode(object, pickType);
        }
        NiPointer<NiAVObject> DetachSceneNode(CityObjectHandle handle) override
        {
            return m_kCity.CCityTileGrid::DetachSceneNode(handle);
        }
        NiNode* GetObjectNode(CityObjectHandle handle) override { return m_kCity.CCityTileGrid::GetObjectNode(handle); }

    private:
        CCity& m_kCity;
    };

    ZqString m_kName;
    std::string m_kLayoutFile;
    std::string m_kFolder;
    int32_t m_iIndex = 0;
    SceneHost m_kSceneHost{*this};
    std::unique_ptr<CCityCamera> m_pCamera;
    std::unique_ptr<CPathPlanner> m_pPlanner;
    std::unique_ptr<CTrafficPopulation> m_pTraffic;
    std::unique_ptr<CPedestrianPopulation> m_pPedestrians;
    std::unique_ptr<CCityAnimatedObjectSet> m_pAnimatedObjects;
    std::unique_ptr<CCityBorder> m_pBorder;
    int32_t m_iErrorCode = CITY_ERROR_NONE;
};
