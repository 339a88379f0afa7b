// The road nodes of one placed tile: made from the tile definition's nodes
// at the tile's world position, entered in the city's road graph and joined
// to the neighbouring tiles' lanes; removed with the tile.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "CExtents.h"
#include "CRoadNode.h"

class CCityTileData;
class CRoadGraph;

class CCityTileRoadNodes {
public:
    CCityTileRoadNodes() = default;
    CCityTileRoadNodes(const CCityTileRoadNodes&) = delete;
    CCityTileRoadNodes& operator=(const CCityTileRoadNodes&) = delete;

    // One node per road node of the tile data, at (tile x + originX, tile y
    // + originY) with id instanceId x 256 + index; the tile's own links
    // (indices out of range skipped), then the lane rule over the tile's
    // world extents. Nodes made before are destroyed first.
    void Create(CRoadGraph& graph, const CCityTileData& tile, uint32_t instanceId, float originX, float originY,
                const CExtents& worldExtents);
    // Every node leaves the graph (with the links its neighbours held to
    // it), then all are freed.
    void Destroy(CRoadGraph& graph);

    const std::vector<std::unique_ptr<CRoadNode>>& GetNodes() const { return m_kNodes; }

private:
    std::vector<std::unique_ptr<CRoadNode>> m_kNodes;
};
