// The parts of a city grid that live beside it: the navigation graph and
// its cell patches, the road graph, the door index and the object trees.
// The grid owns one parts object and tells it what happens to its size,
// cells and tiles. A grid owns CCityGridLiveParts unless told otherwise;
// this base keeps nothing (tests install recording ones).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "NiAVObject.h"
#include "NiPointer.h"

// The process-wide debug displays as the grid's update applies them.
struct CityDisplaySwitches {
    bool neighborhoods = false;
    bool navigation = false;
    bool roads = false;
};

struct CityPickHit;
class CCityDoorIndex;
class CCityTileCell;
class CCityTileGrid;
class CCityTileInstance;
class CRoadGraph;
class NiNode;
class NiPoint3;
class NiRenderer;
class NiTexturingProperty;
class SparseGraphVLTR;

class CCityGridParts {
public:
    virtual ~CCityGridParts() = default;

    // The runtime build: new graphs, index and (empty) trees for the grid
    // (trees may wait for their first use).
    virtual void Build(CCityTileGrid&) {}
    // After the grid took a new size: graphs and index for it, empty trees.
    virtual void Resize(CCityTileGrid&) {}
    // Drops everything.
    virtual void Clear() {}
    virtual SparseGraphVLTR* GetNavGraph() { return nullptr; }
    virtual CRoadGraph* GetRoadGraph() { return nullptr; }
    virtual CCityDoorIndex* GetDoorIndex() { return nullptr; }

    // A cell took a tile (its navigation patch is made) or lost it.
    virtual void CellTileAttached(CCityTileCell&) {}
    virtual void CellTileDetached(CCityTileCell&) {}
    // An overlay tile's ground kinds go into the graph, or come out.
    virtual void CellOverlayAttached(CCityTileCell&) {}
    virtual void CellOverlayDetached(CCityTileCell&) {}

    // A placed tile's road nodes (base tiles only) and doors.
    virtual void TilePlaced(CCityTileInstance&, bool /*overlay*/) {}
    virtual void TileRemoved(CCityTileInstance&, bool /*overlay*/) {}

    // The object trees (static for rigid nodes, dynamic for others): the
    // object's entry id, 0 when no tree keeps it. Detaching answers the
    // object (null for an id no tree holds).
    virtual uint32_t AttachObjectNode(NiAVObject*, int32_t /*pickType*/) { return 0; }
    virtual NiPointer<NiAVObject> DetachObjectNode(uint32_t /*handle*/) { return nullptr; }
    // The dynamic tree only (agents, vehicles, props).
    virtual uint32_t AttachSceneNode(NiAVObject*, int32_t /*pickType*/) { return 0; }
    virtual NiPointer<NiAVObject> DetachSceneNode(uint32_t /*handle*/) { return nullptr; }
    // The node an entry stands for; null when unknown or not a node.
    virtual NiNode* GetObjectNode(uint32_t /*handle*/) { return nullptr; }

    // --- Per frame
    // The debug switches' current values.
    virtual CityDisplaySwitches GetSwitches() { return {}; }
    // The navigation graph's display follows its switch.
    virtual void UpdateNavigationDisplay() {}
    // The road graph shows or hides its display.
    virtual void ShowRoads(bool) {}
    // The static tree when every node needs refreshing; the dynamic one
    // every frame.
    virtual void UpdateStaticTree(float /*time*/) {}
    virtual void UpdateDynamicTree(float /*time*/) {}
    // Both trees through the current camera, static first.
    virtual void DrawTrees() {}
    // A cell's display lines with the renderer's state set to the grid's.
    virtual void DrawCellLines(CCityTileCell&, NiRenderer&) {}
    // The navigation display's texture, null while there is none, and the
    // cell's quad of it.
    virtual NiTexturingProperty* GetNavigationDisplayProperty() { return nullptr; }
    virtual void DrawCellNavigation(CCityTileCell&, NiRenderer&) {}

    // The ray through the static and then the dynamic tree, each appending
    // its hits; answers how many were added.
    virtual size_t PickObjects(const NiPoint3& /*origin*/, const NiPoint3& /*direction*/,
                               std::vector<CityPickHit>& /*hits*/)
    {
        return 0;
    }
    // The object an entry stands for (any kind), or null.
    virtual NiAVObject* GetEntryObject(uint32_t /*handle*/) { return nullptr; }
};
