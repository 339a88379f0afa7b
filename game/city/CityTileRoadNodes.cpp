/*
 * Makes and removes the road nodes of one placed tile. Create enters the nodes in the graph, links
 * them to each other, then has the graph link what lies in the tile's rectangle. The graph works
 * on raw pointers to nodes owned here, so Destroy has to run on the same graph before this object
 * goes.
 */
#include "CityTileRoadNodes.h"

#include "CCityTileData.h"
#include "CRoadGraph.h"

void CCityTileRoadNodes::Create(CRoadGraph& graph, const CCityTileData& tile, uint32_t instanceId, float originX,
                                float originY, const CExtents& worldExtents)
{
    Destroy(graph);
    const auto& defs = tile.m_kRoadNodes;
    m_kNodes.reserve(defs.size());
    for (size_t i = 0; i < defs.size(); ++i) {
        const CCityTileRoadNode& def = *defs[i];
        // Instance 3, node 5 gives id 773; a tile with more than 256 nodes would run into the ids
        // of the next instance.
        const int32_t id = static_cast<int32_t>(instanceId * 256u + static_cast<uint32_t>(i));
        m_kNodes.push_back(
            std::make_unique<CRoadNode>(def.m_kPos.x + originX, def.m_kPos.y + originY, def.m_nType, id));
        graph.AddNode(m_kNodes.back().get());
    }
    // Links wait for a second pass because a node may name one with a higher index, which the
    // first loop has not made yet.
    const int32_t count = static_cast<int32_t>(m_kNodes.size());
    for (size_t j = 0; j < defs.size(); ++j)
        for (int32_t k : defs[j]->m_kLinks)
            if (k >= 0 && k < count)
                graph.Link(m_kNodes[j].get(), m_kNodes[static_cast<size_t>(k)].get());
    graph.LinkNodesInRect(worldExtents);
}

void CCityTileRoadNodes::Destroy(CRoadGraph& graph)
{
    // All leave before any is freed: links inside the tile may reach
    // farther than the graph looks when a node goes.
    for (const auto& node : m_kNodes)
        graph.RemoveNode(node.get());
    m_kNodes.clear();
}
