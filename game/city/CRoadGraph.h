// The city's road graph: the lane points of every placed tile in a spatial
// grid, joined within tiles by the tiles' link lists and across tiles by a
// geometric rule, with kind queries for city life and a debug display of
// markers and lines.
#pragma once

#include <cstdint>
#include <map>

#include "CExtents.h"
#include "CRoadNode.h"
#include "CitySceneHost.h"
#include "CitySpatialIndex.h"
#include "NiPoint3.h"

class NiNode;
class NiTriShape;

// Half the cell size: how far a lane end looks for lane starts.
inline constexpr float kRoadLinkReach = 40.0f;
// How far from a removed node links to it are looked for (80 x 1.414).
inline constexpr float kRoadUnlinkReach = 113.12f;
// Every kind passes.
inline constexpr uint32_t kRoadAnyKind = 0xFFFF;

// The kind's bit in a kind mask; any int has one.
inline uint32_t RoadKindBit(int32_t kind) { return 1u << (static_cast<uint32_t>(kind) & 31u); }

class CRoadGraph : public CCitySpatialIndex {
public:
    // An empty graph with its spatial grid over the rectangle; the host
    // takes the display's markers and lines (may be null: no display).
    CRoadGraph(ICitySceneHost* host, const CCityGridRect& rect, int32_t rows, int32_t cols);
    ~CRoadGraph() override;

    // --- Nodes and links (RoadGraph.cpp)
    void AddNode(CRoadNode* node);
    // False when the node is not in the graph. Links that nodes within
    // kRoadUnlinkReach hold to it go too.
    bool RemoveNode(CRoadNode* node);
    void Link(CRoadNode* a, CRoadNode* b);
    bool Unlink(CRoadNode* a, const CRoadNode* b);
    // Joins the lane ends found around the extents to the nearest lane
    // starts ahead of them.
    void LinkNodesInRect(const CExtents& extents);
    // Kinds 0-2 only; nodes whose kind bit is in the mask and which lie in
    // the rectangle (edges included).
    void SetKindInRect(float x0, float y0, float x1, float y1, int32_t kind, uint32_t kindMask);
    const CRoadNodeSet& GetNodes() const { return m_kNodes; }

    // --- Queries (RoadGraphQueries.cpp)
    // The nearest other node strictly within the radius of (x, y, 0) whose
    // kind bit is in the mask; the first reported among equals; or null.
    CRoadNode* FindNearestOfKind(const CRoadNode* node, float radius, uint32_t kindMask) const;

    // --- Display (RoadGraphDisplay.cpp)
    void SetShowLinks(bool show);
    bool GetShowLinks() const { return m_bShowLinks; }
    void ShowAll();
    void HideAll();
    void CreateNodeDisplay(CRoadNode* node, bool force);
    void DestroyNodeDisplay(const CRoadNode* node);
    void RemoveLinkDisplay(const CRoadNode* from, const CRoadNode* to);
    // Paints a shown marker in the node's kind colour.
    void RecolourNodeMarker(const CRoadNode* node);
    // The marker's handle, or kNoCityObject when not shown.
    CityObjectHandle GetMarkerHandle(const CRoadNode* node) const;
    CityObjectHandle GetLineHandle(const CRoadNode* from, const CRoadNode* to) const;

    // A kind's marker colour; kinds outside 0-3 are magenta.
    static NiColorA KindColour(int32_t kind);
    // A unit box from (x - 0.5, y - 0.5, 0) to (x + 0.5, y + 0.5, 1): solid
    // and wireframe shapes in the kind colour.
    static NiPointer<NiNode> CreateNodeMarker(const CRoadNode& node);
    // One segment at height 0.5, white at `from`, blue at `to`.
    static NiPointer<NiNode> CreateLinkLine(const CRoadNode& from, const CRoadNode& to);

protected:
    void RelinkEntries(SpatialGrid* grid) override;

private:
    struct NodeDisplay {
        CityObjectHandle marker = kNoCityObject;
        std::map<const CRoadNode*, CityObjectHandle> lines;
    };
    void AttachLine(NodeDisplay& display, const CRoadNode& from, CRoadNode& to);
    void Detach(CityObjectHandle handle);

    CRoadNodeSet m_kNodes;
    bool m_bShowLinks = false;
    std::map<const CRoadNode*, NodeDisplay> m_kDisplay;
};

// A box mesh of the extents (tl to lr), without colours.
NiPointer<NiTriShape> CreateExtentsBox(const CExtents& extents);
