// The road graph's nodes and links: adding and removing nodes, the lane
// linking rule across tiles and kind changes over an area.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CRoadGraph.h"

namespace {

// Nodes a sphere query reports, in the grid's order.
void CollectRoadNode(void* userData, float, void* state)
{
    static_cast<std::vector<CRoadNode*>*>(state)->push_back(static_cast<CRoadNode*>(userData));
}

std::vector<CRoadNode*> RoadNodesNear(SpatialGrid* grid, float x, float y, float radius)
{
    // The nodes are gathered before the caller acts on them, so callers can change links and
    // displays without doing so inside the grid's own walk. A null grid gives an empty list.
    std::vector<CRoadNode*> found;
    if (grid)
        SpatialGridQuerySphere(grid, x, y, 0.0f, radius, &CollectRoadNode, &found);
    return found;
}

// Whether p lies on the side a lane of type `type` heads to.
bool RoadNodeAhead(int32_t type, const NiPoint3& s, const NiPoint3& p)
{
    // Types 4 to 7 share the headings of 0 to 3: +x, -y, -x and +y. The test is strict, so a node
    // level with s on that axis is not ahead.
    switch (type) {
    case 0:
    case 4:
        return p.x > s.x;
    case 1:
    case 5:
        return p.y < s.y;
    case 2:
    case 6:
        return p.x < s.x;
    case 3:
    case 7:
        return p.y > s.y;
    default:
        return false;
    }
}

// The lane types a lane end links to, in link order (-1: none).
constexpr int32_t kRoadEndTargets[10][3] = {
    {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1},
    {1, 0, 3},    {2, 1, 0},    {3, 2, 1},    {0, 3, 2},
    {-1, -1, -1}, {8, -1, -1},
};

}  // namespace

CRoadGraph::CRoadGraph(ICitySceneHost* host, const CCityGridRect& rect, int32_t rows, int32_t cols)
    : CCitySpatialIndex(host)
{
    RebuildSpatialGrid(rect, rows, cols);
}

CRoadGraph::~CRoadGraph()
{
    HideAll();
    // The nodes outlive the graph with their tile instances: none may stay
    // in buckets about to be freed.
    RelinkEntries(nullptr);
}

void CRoadGraph::RelinkEntries(SpatialGrid* grid)
{
    for (CRoadNode* node : m_kNodes)
        RelinkEntry(grid, node->m_kEntry);
}

void CRoadGraph::AddNode(CRoadNode* node)
{
    if (!node || !m_kNodes.insert(node))
        return;
    // Grid queries hand userData back as a CRoadNode, so it must be set before the entry is
    // placed.
    node->m_kEntry.userData = node;
    PlaceEntry(node->m_kEntry, node->m_pos.x, node->m_pos.y, 0.0f);
    CreateNodeDisplay(node, false);
}

bool CRoadGraph::RemoveNode(CRoadNode* node)
{
    if (!node || !m_kNodes.erase(node, node->GetId()))
        return false;
    DestroyNodeDisplay(node);
    // The node leaves the grid first, so the query below cannot report it. Links are stored only
    // on their source, so incoming ones are found by searching nearby nodes, and kRoadUnlinkReach
    // has to cover the longest link.
    SpatialGridRemoveEntry(&node->m_kEntry);
    for (CRoadNode* other : RoadNodesNear(m_pkSpatial, node->m_pos.x, node->m_pos.y, kRoadUnlinkReach)) {
        if (Unlink(other, node))
            RemoveLinkDisplay(other, node);
    }
    return true;
}

void CRoadGraph::Link(CRoadNode* a, CRoadNode* b)
{
    if (!a || !b)
        return;
    // The link runs one way, from a to b; the reverse needs a call of its own.
    a->m_links.insert(b);
    if (!m_bShowLinks)
        return;
    auto display = m_kDisplay.find(a);
    // A second line to b would overwrite the stored handle of the first, which could then no
    // longer be detached.
    if (display != m_kDisplay.end() && !display->second.lines.count(b))
        AttachLine(display->second, *a, *b);
}

bool CRoadGraph::Unlink(CRoadNode* a, const CRoadNode* b)
{
    return a && b && a->m_links.erase(b, b->GetId());
}

void CRoadGraph::LinkNodesInRect(const CExtents& extents)
{
    const float x0 = extents.tl.x;
    const float y0 = extents.tl.y;
    const float x1 = extents.lr.x;
    const float y1 = extents.lr.y;
    // The radius is about half the diagonal of a square on the longer side, plus the link reach:
    // 7.07 plus the reach for a 10 by 10 area. Nodes found outside the area are linked as sources
    // too, which joins lanes across its border.
    const float radius = std::max(x1 - x0, y1 - y0) * 0.707f + kRoadLinkReach;
    const std::vector<CRoadNode*> found = RoadNodesNear(m_pkSpatial, (x0 + x1) / 2.0f, (y0 + y1) / 2.0f, radius);
    for (CRoadNode* s : found) {
        const int32_t type = s->m_nodeType;
        if (type < 0 || type > 9)
            continue;
        CRoadNode* candidate[10] = {};
        float best[10];
        // Starting at the reach means only nodes strictly nearer than it qualify. Of equally near
        // nodes of a type, the first reported stays.
        std::fill(std::begin(best), std::end(best), kRoadLinkReach);
        for (CRoadNode* p : found) {
            if (p == s || !RoadNodeAhead(type, s->m_pos, p->m_pos))
                continue;
            const int32_t pType = p->m_nodeType;
            if (pType < 0 || pType > 9)
                continue;
            const float dx = p->m_pos.x - s->m_pos.x;
            const float dy = p->m_pos.y - s->m_pos.y;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < best[pType]) {
                best[pType] = d;
                candidate[pType] = p;
            }
        }
        // A lane end of type 4, heading +x, links to the nearest 1, 0 and 3 ahead of it, but not
        // to 2, which heads back.
        for (int32_t target : kRoadEndTargets[type])
            if (target >= 0 && candidate[target])
                Link(s, candidate[target]);
    }
}

void CRoadGraph::SetKindInRect(float x0, float y0, float x1, float y1, int32_t kind, uint32_t kindMask)
{
    if (kind < 0 || kind > 2)
        return;
    const float radius = std::max(x1 - x0, y1 - y0) * 0.707f;
    for (CRoadNode* node : RoadNodesNear(m_pkSpatial, (x0 + x1) / 2.0f, (y0 + y1) / 2.0f, radius)) {
        const NiPoint3& p = node->m_pos;
        // The mask is tested against the node's present kind, before the change.
        if (!(RoadKindBit(node->m_activeFlag) & kindMask))
            continue;
        // The query covers a circle around the area, so this drops the nodes outside the
        // rectangle; its edges count as inside.
        if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) {
            node->m_activeFlag = kind;
            // The marker takes its colour from m_activeFlag, so the flag must be set first.
            RecolourNodeMarker(node);
        }
    }
}
