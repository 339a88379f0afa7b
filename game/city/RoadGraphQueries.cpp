// Road-node queries through the graph's spatial grid.
#include "CRoadGraph.h"

namespace {

// What one query carries from node to node; bestDistSq means nothing until best is set.
struct NearestRoadSearch {
    const CRoadNode* self = nullptr;
    uint32_t mask = 0;
    CRoadNode* best = nullptr;
    float bestDistSq = 0.0f;
};

void VisitNearestRoadNode(void* userData, float distSq, void* state)
{
    auto* search = static_cast<NearestRoadSearch*>(state);
    auto* node = static_cast<CRoadNode*>(userData);
    // The node itself lies at distance 0 and would otherwise always win.
    if (node == search->self || !(RoadKindBit(node->m_activeFlag) & search->mask))
        return;
    // Strictly nearer only: among equals the first reported stays.
    if (!search->best || distSq < search->bestDistSq) {
        search->best = node;
        search->bestDistSq = distSq;
    }
}

}  // namespace

CRoadNode* CRoadGraph::FindNearestOfKind(const CRoadNode* node, float radius, uint32_t kindMask) const
{
    if (!node || !m_pkSpatial)
        return nullptr;
    NearestRoadSearch search;
    search.self = node;
    search.mask = kindMask;
    // The graph places its nodes at height 0, so the query is centred there too. When no other
    // node within the radius matches the mask, best stays null.
    SpatialGridQuerySphere(m_pkSpatial, node->m_pos.x, node->m_pos.y, 0.0f, radius, &VisitNearestRoadNode, &search);
    return search.best;
}
