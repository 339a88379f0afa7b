// One city as a grid of 80-unit cells covered by placed tiles, with its
// named buildings and neighbourhoods, read from and written to a layout
// file (the grid's own saved form, with no object record around it).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CCityRenderBase.h"
#include "CExtents.h"
#include "CityBuildingList.h"
#include "CityGridGeometry.h"
#include "CityLayoutFile.h"
#include "CityObjectTree.h"
#include "Matrix3x3.h"
#include "NavGraphOwner.h"
#include "NiDynamicEffect.h"
#include "NiPointer.h"
#include "RenderState.h"
#include "ZQSerialize.h"
#include "cgrid.h"

class CCity;
class CCityAgentIndex;
class CCityDoorIndex;
class CRoadGraph;
class CCityMarker;
class CCityGridParts;
class CCitySunLight;
class CCityTileBuildingData;
class CCityTileCell;
class CCityTileData;
class CCityTileInstance;
class CCityTileNeighborhood;
class CTileLibrary;
class CVignette;
class NiAVObject;

// The grid's cell rectangle: left, right, bottom (smaller y), top.
struct CCityCellRect {
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
};

// Version ladder: 4 rows, columns, seed, id counter, tile names, buildings,
// neighbourhoods and tile records (any version is read).
class CCityTileGrid : public ZQSerializeBase, public CCityRenderBase, public INavGraphOwner {
    ZQ_DECLARE_SERIAL(CCityTileGrid)
public:
    // Builds the runtime, with no cells.
    CCityTileGrid();
    ~CCityTileGrid() override;
    CCityTileGrid(const CCityTileGrid&) = delete;
    CCityTileGrid& operator=(const CCityTileGrid&) = delete;

    // Serialize reads the whole layout, then replaces the grid's layout
    // with it: false for a damaged layout, which leaves an empty grid and
    // the id counter as it was. Rows or columns of 0 leave no cells, so
    // every tile read is dropped. The tiles read wait for the post-load
    // step; after it the id counter is the file's.

    // New (empty) parts, sun light and agent index; the id counter back to 0.
    virtual bool BuildRuntime();
    virtual void Clear();
    virtual void Reset();

    // False when the file cannot be opened or is damaged (`why` tells
    // which); a failed load changes nothing. Places the tiles read and,
    // with `fill`, fills empty cells with random tiles.
    bool LoadFile(const std::string& path, bool fill, CityLayoutRead* why = nullptr);
    // The same from a stream of the file's bytes.
    bool LoadStream(ZQFileStream& stream, bool fill, CityLayoutRead* why = nullptr);
    // Places the pending tiles (dropping those that cannot stand) and,
    // with `fill`, fills the empty cells. Run by LoadFile.
    void PostLoad(bool fill);
    // Empty cells get a random non-overlay tile, and cells that accept one
    // a random overlay tile, from a generator in its default state: a
    // layout fills alike on every run.
    void FillEmptyCells();

    // The new tile's id, or 0 when it cannot stand there.
    uint32_t AddTileInstance(const std::string& name, int32_t variant, uint32_t row, uint32_t col);
    // Deletes every tile and cell and makes rows x cols new empty cells;
    // nothing when the size is unchanged or either side is 0.
    void SetSize(uint32_t rows, uint32_t cols);

    // --- Frame (CityGridFrame.cpp)
    // Visible cells, navigation display, time, sun, switches, then the
    // scene nodes (all of them after a load) and the dynamic tree.
    virtual void Update(float dt);
    // Tiles and overlays, display lines, object trees, the navigation
    // display (while switched on) and cell geometry, in that order.
    virtual void Render();
    // The cells the current camera may see; rebuilt only when the camera
    // moved or turned or the layout changed.
    const std::vector<CCityTileCell*>& GetVisibleCells();
    // The cells seen by the four corner rays' directions from a camera at
    // `eye`, widened by two cells each way.
    void CollectVisibleCells(const NiPoint3 (&directions)[4], const NiPoint3& eye);
    // The list as last collected, without a refresh.
    const std::vector<CCityTileCell*>& GetVisibleList() const { return m_kVisible; }
    // The screen point's ray through the static, then the dynamic tree:
    // their hits appended, how many answered (0 when the camera makes no
    // ray).
    size_t PickAt(uint32_t x, uint32_t y, std::vector<CityPickHit>& hits);
    // The first hit of PickAt, if any.
    std::optional<CityPickHit> PickFirst(uint32_t x, uint32_t y);
    // The building drawn at the screen point, or null (also when the camera
    // makes no ray there): of the shapes the ray meets in the objects
    // picked (an object picked by its bounds or box is tried against its
    // own triangles), the nearest; the building one of whose nodes holds
    // it, wherever that node lies in its object. A shape of no building
    // (a plaza, a street, a car) names none.
    CCityTileBldg* PickBuilding(uint32_t x, uint32_t y);
    // The dynamic tree only: the object's entry id (0 when none keeps it),
    // and the object taken out again (null for an id no tree holds).
    uint32_t AttachSceneNode(NiAVObject* object, int32_t pickType);
    NiPointer<NiAVObject> DetachSceneNode(uint32_t handle);
    NiNode* GetObjectNode(uint32_t handle) const;
    // The markers named like `name` (by key) in the tile with that id (any
    // tile when negative), within the rectangle (the city's when all 0)
    // and the neighbourhood (any when negative).
    size_t FindNodesByName(std::vector<CCityMarker>& out, const std::string& name, int64_t tileId, float left,
                           float right, float top, float bottom, int32_t neighborhood) const;
    RenderPropertySet* GetTileProperties() const { return m_spTileProperties; }

    // --- Display (CityNeighborhoodDisplay.cpp)
    // Levels 0..3 hide the detail scenery bits 0, 128, 192 or 224 of every
    // tile; any other level answers false and changes nothing.
    bool SetDetailReduction(int32_t level);
    // The same with the mask's detail bits (0xE0) only; the level stays.
    bool SetHiddenDetailMask(int32_t mask);
    // When the show-neighbourhoods switch differs from the state applied
    // last: every neighbourhood takes one show request, or gives one back.
    void ApplyNeighborhoodSwitch(bool show);

    // --- Lookups
    int32_t FindNeighborhoodIndex(const std::string& name) const;
    CCityTileBldg* FindBuildingByLabel(const std::string& label) const;
    // Null when the building's tile belongs to no neighbourhood.
    CCityTileNeighborhood* GetBuildingNeighborhood(const CCityTileBldg* building) const;
    // Null for an index below 0 or at or past the count.
    CCityTileNeighborhood* GetNeighborhood(int32_t index) const;
    CCityTileInstance* FindInstance(uint32_t id) const;

    // --- Buildings (called by tile instances as they are placed and removed)
    CCityTileBldg* RegisterBuilding(uint32_t tileId, const CCityTileBuildingData* data, CCityTileInstance* instance);
    bool RemoveBuilding(uint32_t tileId, const std::string& name);
    CCityTileBldg* FindBuildingByNode(const NiAVObject* node) const { return m_kBuildings.FindByNode(node); }

    // --- Cells and placement (CityGridPlacement.cpp)
    // Null outside the grid.
    CCityTileCell* GetCell(uint32_t row, uint32_t col) const;
    // The cell under a world point; null off the grid (left of or below it,
    // at or past its maximum edges, and for non-finite points).
    CCityTileCell* GetTileAtPosition(float x, float y) const;
    bool GetTileRect(uint32_t row, uint32_t col, CCityCellRect& out) const;
    // The rectangle three cells inside the city's edges.
    CCityCellRect GetInnerBounds() const;
    bool CanPlaceTile(const CCityTileData* data, uint32_t row, uint32_t col) const;
    bool CanPlaceOverlay(const CCityTileData* data, uint32_t row, uint32_t col) const;

    // --- Scene objects: the object trees keep them; every node also takes
    // the grid's shared effects.
    // The object's entry id in its tree, 0 when none keeps it; the object
    // taken out again, or null.
    uint32_t AttachObjectNode(NiAVObject* object, int32_t pickType);
    NiPointer<NiAVObject> DetachObjectNode(uint32_t handle);
    // Gives a node the shared effects (the sun light), or takes them back;
    // other objects take none.
    void AddSharedEffects(NiAVObject* object) const;
    void RemoveSharedEffects(NiAVObject* object) const;

    // --- What the rest of the city reads
    SparseGraphVLTR* GetNavGraph() override;
    // The navigation kind of the ground at a world point (1 while blocked);
    // 0 off the graph or without one. Defined with the crowd spawner.
    int32_t GroundKindAt(float x, float y);
    // Null while the grid's parts keep none.
    CRoadGraph* GetRoadGraph() const;
    CCityDoorIndex* GetDoorIndex() const;
    CCityGridParts& GetParts() const { return *m_pkParts; }
    // Takes the parts object; null puts back one that keeps nothing.
    void SetParts(std::unique_ptr<CCityGridParts> parts);
    CCityAgentIndex* GetAgentIndex() const { return m_pkAgentIndex.get(); }
    CCitySunLight* GetSunLight() const { return m_pkSunLight.get(); }
    const std::vector<std::unique_ptr<CCityTileNeighborhood>>& GetNeighborhoods() const { return m_kNeighborhoods; }
    const std::vector<std::unique_ptr<CCityTileBldg>>& GetBuildings() const { return m_kBuildings.Buildings(); }
    const std::map<uint32_t, std::unique_ptr<CCityTileInstance>>& GetInstances() const { return m_kInstances; }
    const std::vector<std::string>& GetTileNames() const { return m_kTileNames; }
    void SetTileNames(std::vector<std::string> names) { m_kTileNames = std::move(names); }
    // Takes a neighbourhood at the end of the list.
    void AddNeighborhood(std::unique_ptr<CCityTileNeighborhood> neighborhood);
    uint32_t GetRows() const { return m_kCells.GetRows(); }
    uint32_t GetCols() const { return m_kCells.GetCols(); }
    const CCityGridRect& GetRect() const { return m_kRect; }
    float GetCentreX() const { return m_fCentreX; }
    float GetCentreY() const { return m_fCentreY; }
    CTileLibrary* GetTileLibrary() const { return m_pkLibrary; }
    void SetTileLibrary(CTileLibrary* library) { m_pkLibrary = library; }
    bool IsLayoutChanged() const { return m_bLayoutChanged; }
    void SetLayoutChanged() { m_bLayoutChanged = true; }
    bool NeedsFullUpdate() const { return m_bNeedsFullUpdate; }
    int32_t GetDetailLevel() const { return m_iDetailLevel; }
    size_t GetPendingCount() const { return m_kPending.size(); }

private:
    // Takes a layout read whole; its tiles wait for the post-load step.
    void ApplyLayout(CCityLayout&& layout);
    // LoadFile and LoadStream after the read.
    bool TakeRead(CityLayoutRead read, CCityLayout&& layout, bool fill, CityLayoutRead* why);
    // Removes and deletes every placed tile, overlays first.
    void DeleteInstances();
    void DeleteCells();
    void DeletePending();
    // The object without the shared effects.
    NiPointer<NiAVObject> Unshared(NiPointer<NiAVObject> object) const;
    // Vertex colours as emissive, no depth test or write, blending off.
    void BuildTileProperties();
    // Places and keeps the instance, or deletes it: true when kept.
    bool Keep(std::unique_ptr<CCityTileInstance> instance);

    cgrid<CCityTileCell*> m_kCells;  // owning
    float m_fCentreX = 0.0f;
    float m_fCentreY = 0.0f;
    CCityGridRect m_kRect;
    std::map<uint32_t, std::unique_ptr<CCityTileInstance>> m_kInstances;
    CTileLibrary* m_pkLibrary = nullptr;
    std::unique_ptr<CCityGridParts> m_pkParts;
    std::unique_ptr<CCitySunLight> m_pkSunLight;
    std::vector<NiPointer<NiDynamicEffect>> m_kSharedEffects;
    bool m_bNeedsFullUpdate = false;
    CCityBuildingList m_kBuildings;
    std::vector<std::unique_ptr<CCityTileNeighborhood>> m_kNeighborhoods;
    bool m_bNeighborhoodDisplay = false;
    bool m_bRoadDisplay = false;
    float m_fAccumTime = 0.0f;
    std::vector<std::string> m_kTileNames;
    bool m_bLayoutChanged = false;
    int32_t m_iDetailLevel = 1;
    std::vector<std::unique_ptr<CCityTileInstance>> m_kPending;
    std::unique_ptr<CCityAgentIndex> m_pkAgentIndex;
    std::vector<CCityTileCell*> m_kVisible;
    NiPoint3 m_kSeenFrom{0.0f, 0.0f, 0.0f};
    Matrix3x3 m_kSeenTurn;
    NiPointer<RenderPropertySet> m_spTileProperties;
    NiPointer<DynamicEffectState> m_spTileEffects;

public:
    // --- Running vignettes and the play queue (CityVignetteQueue.cpp)
    // The vignette plays in this city: on a successful Start the running
    // list owns it; else its city is cleared, false, and the caller keeps it.
    bool StartVignette(CVignette* vignette);
    // Behind the last queued vignette of the same tactic, else at the tail.
    static void QueueVignette(CVignette* vignette);
    // The head's city; null for an empty queue.
    static CCity* GetActiveVignetteCity();
    // False for an empty queue; else the head's stage runs.
    static bool RunActiveVignette();
    // False for an empty queue; else the head's stage timer restarts.
    static bool RestartActiveVignette();
    // The head orbits its city's camera and checks its timer; answers its
    // timed-out flag (false for an empty queue).
    static bool UpdateActiveVignette(float dt);
    // The head ends and leaves the queue; it stays running.
    static void EndActiveVignette();
    // One day for every running vignette; the finished ones are deleted.
    static void StepRunningVignettes();
    // The purge hook for every running vignette; the finished are deleted.
    static void PurgeFinishedVignettes();
    // Deletes the city's running vignettes; answers how many.
    static int32_t RemoveCityVignettes(const CCity* city);
    // Deletes every running vignette and empties the queue.
    static void ClearVignettes();
};

// A named node of a placed tile, where vignettes stage their actors.
class CCityMarker {
public:
    CCityMarker(CCityTileInstance* instance, NiAVObject* node) : m_pkInstance(instance), m_pkNode(node) {}
    // The tile's position plus the marker's place in the tile. A marker
    // found by name is a tile object's switch, which itself stays at the
    // tile's origin: its place and turn are the object's, as its models
    // stand.
    NiPoint3 GetWorldPosition() const;
    Matrix3x3 GetRotation() const;
    CCityTileInstance* GetInstance() const { return m_pkInstance; }
    NiAVObject* GetNode() const { return m_pkNode; }

private:
    CCityTileInstance* m_pkInstance;
    NiAVObject* m_pkNode;
};
