// The parts of a city grid that live beside it: the navigation graph and
// its cell patches, the road graph, the door index and the object trees.
// The grid owns one parts object and tells it what happens to its size,
// cells and tiles; the default one keeps nothing, so a grid places and
// saves tiles without any of those parts.
#pragma once

#include <cstdint>

class CCityTileCell;
class CCityTileGrid;
class CCityTileInstance;
class NiNode;
class SparseGraphVLTR;

class CCityGridParts {
public:
    virtual ~CCityGridParts() = default;

    // The runtime build: new graphs, index and (empty) trees for the grid.
    virtual void Build(CCityTileGrid&) {}
    // After the grid took a new size: graphs and index for it, empty trees.
    virtual void Resize(CCityTileGrid&) {}
    // Drops everything.
    virtual void Clear() {}
    virtual SparseGraphVLTR* GetNavGraph() { return nullptr; }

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
    // node's entry id, 0 when no tree keeps it.
    virtual uint32_t AttachObjectNode(NiNode*, int32_t /*userValue*/) { return 0; }
    virtual void DetachObjectNode(uint32_t /*handle*/) {}
};
