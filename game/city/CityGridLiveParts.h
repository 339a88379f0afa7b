// The grid's parts over the real classes: the navigation graph and its cell
// patches, the road graph with each tile's road nodes, the door index with
// each tile's doors, and the static and dynamic object trees. A grid built
// the normal way owns one of these.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "CRoadGraph.h"
#include "CityDoorIndex.h"
#include "CityGridGeometry.h"
#include "CityGridParts.h"
#include "CityNavGraph.h"
#include "CityObjectTree.h"
#include "CitySceneHost.h"
#include "CityTileRoadNodes.h"

class CCityGridLiveParts : public CCityGridParts {
public:
    CCityGridLiveParts() = default;
    ~CCityGridLiveParts() override;

    void Build(CCityTileGrid& grid) override;
    void Resize(CCityTileGrid& grid) override;
    void Clear() override;
    SparseGraphVLTR* GetNavGraph() override { return m_spNavGraph.get(); }
    CRoadGraph* GetRoadGraph() override { return m_pkRoadGraph.get(); }
    CCityDoorIndex* GetDoorIndex() override { return m_pkDoorIndex.get(); }

    void CellTileAttached(CCityTileCell& cell) override;
    void CellTileDetached(CCityTileCell& cell) override;
    void CellOverlayAttached(CCityTileCell& cell) override;
    void CellOverlayDetached(CCityTileCell& cell) override;
    void TilePlaced(CCityTileInstance& tile, bool overlay) override;
    void TileRemoved(CCityTileInstance& tile, bool overlay) override;

    uint32_t AttachObjectNode(NiAVObject* object, int32_t pickType) override;
    NiPointer<NiAVObject> DetachObjectNode(uint32_t handle) override;
    uint32_t AttachSceneNode(NiAVObject* object, int32_t pickType) override;
    NiPointer<NiAVObject> DetachSceneNode(uint32_t handle) override;
    NiNode* GetObjectNode(uint32_t handle) override;

    CityDisplaySwitches GetSwitches() override;
    void UpdateNavigationDisplay() override;
    void ShowRoads(bool show) override;
    void UpdateStaticTree(float time) override;
    void UpdateDynamicTree(float time) override;
    void DrawTrees() override;
    NiTexturingProperty* GetNavigationDisplayProperty() override;
    void DrawCellNavigation(CCityTileCell& cell, NiRenderer& renderer) override;
    size_t PickObjects(const NiPoint3& origin, const NiPoint3& direction, std::vector<CityPickHit>& hits) override;
    NiAVObject* GetEntryObject(uint32_t handle) override;

    // The trees are made on first use (a grid that is only read, as the
    // editor reads its layouts, never needs them); these make them too.
    CCityObjectTree* GetStaticTree() { return MakeTrees() ? m_spStaticTree.Get() : nullptr; }
    CCityObjectTree* GetDynamicTree() { return MakeTrees() ? m_spDynamicTree.Get() : nullptr; }
    // Whether the trees have been made since the last build or resize.
    bool HasTrees() const { return m_spStaticTree.Get() != nullptr; }
    CCellNavPatch* GetPatch(const CCityTileCell& cell) const;

private:
    // Graphs and index over the grid's current rectangle; the trees over
    // it wait for their first use.
    void Make(CCityTileGrid& grid);
    void Drop();
    // The empty trees over the rectangle of the last build or resize, once;
    // false while there is none (before a build, after a clear).
    bool MakeTrees();

    // The road graph's display enters the scene through the grid, which
    // shares its effects with it.
    class GridHost : public ICitySceneHost {
    public:
        CCityTileGrid* m_pkGrid = nullptr;
        CityObjectHandle AttachSceneNode(NiAVObject* object, int pickType) override;
        NiPointer<NiAVObject> DetachSceneNode(CityObjectHandle handle) override;
        NiNode* GetObjectNode(CityObjectHandle handle) override;
    };

    GridHost m_kHost;
    std::unique_ptr<CCityNavGraph> m_spNavGraph;
    std::unique_ptr<CRoadGraph> m_pkRoadGraph;
    std::unique_ptr<CCityDoorIndex> m_pkDoorIndex;
    NiPointer<CCityObjectTree> m_spStaticTree;
    NiPointer<CCityObjectTree> m_spDynamicTree;
    // What the trees are made over, kept by Make.
    bool m_bTreesDue = false;
    CCityGridRect m_kTreeRect;
    int32_t m_iTreeRows = 0;
    int32_t m_iTreeCols = 0;
    std::map<const CCityTileCell*, std::unique_ptr<CCellNavPatch>> m_kPatches;
    std::map<const CCityTileInstance*, std::unique_ptr<CCityTileRoadNodes>> m_kRoadNodes;
    std::map<const CCityTileInstance*, std::unique_ptr<CCityTileDoors>> m_kDoors;
};
