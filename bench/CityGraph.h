// A seeded city of 8 x 8 tiles (640 x 640 navigation nodes, centred on the
// origin) for the path benchmarks: each tile has roads along its west and
// north edges with crosswalks over them, a sidewalk ring, and a block of
// no-walk buildings cut by random sidewalk alleys. One tile holds a
// sidewalk island no pedestrian can reach.
#pragma once

#include <cstdio>
#include <utility>
#include <vector>

#include "PathSearch.h"
#include "SparseGraphVLTR.h"
#include "platform/crt/CrtRand.h"

namespace citybench {

constexpr int kTiles = 8;
constexpr int kTileSide = 80;
constexpr int kSide = kTiles * kTileSide;
constexpr int kIslandTileX = 3;
constexpr int kIslandTileY = 4;

inline int Draw(int n)
{
    const int v = crt::rand();
    return v % n;
}

inline void BuildCity(SparseGraphVLTR& graph, uint32_t seed)
{
    crt::srand(seed);
    std::vector<uint8_t> kinds(static_cast<size_t>(kSide) * kSide, kKindNoWalk);
    const auto set = [&](int x, int y, uint8_t kind) { kinds[static_cast<size_t>(y) * kSide + x] = kind; };
    for (int ty = 0; ty < kTiles; ++ty)
        for (int tx = 0; tx < kTiles; ++tx) {
            // Alleys through the block: where, and whether there is one.
            const int alleyX = 20 + Draw(50);
            const int alleyY = 20 + Draw(50);
            const bool hasAlleyX = Draw(2) == 0;
            const bool hasAlleyY = Draw(2) == 0;
            const bool island = tx == kIslandTileX && ty == kIslandTileY;
            for (int ly = 0; ly < kTileSide; ++ly)
                for (int lx = 0; lx < kTileSide; ++lx) {
                    uint8_t kind = kKindNoWalk;
                    if (lx < 10 || ly < 10) {
                        const bool crossing = (lx < 10 && ly >= 14 && ly < 18) || (ly < 10 && lx >= 14 && lx < 18);
                        kind = crossing ? kKindCrosswalk : kKindRoad;
                    } else if (lx < 14 || ly < 14 || lx >= 76 || ly >= 76) {
                        kind = kKindSidewalk;
                    } else if (island) {
                        kind = lx >= 37 && lx < 43 && ly >= 37 && ly < 43 ? kKindSidewalk : kKindNoWalk;
                    } else if ((hasAlleyX && lx >= alleyX && lx < alleyX + 3) ||
                               (hasAlleyY && ly >= alleyY && ly < alleyY + 3)) {
                        kind = kKindSidewalk;
                    }
                    set(tx * kTileSide + lx, ty * kTileSide + ly, kind);
                }
        }
    const float half = kSide / 2.0f;
    graph.Clear();
    graph.Init(kSide, kSide, -half, -half, half, half, 1.0f, 1.0f);
    graph.Reserve(kSide * kSide);
    for (uint8_t kind : kinds)
        graph.AddNode(SparseGraphNode::Of(kind, 0));
}

inline int32_t IslandNode(const SparseGraphVLTR& graph)
{
    return graph.GetRowWidth() * (kIslandTileY * kTileSide + 40) + kIslandTileX * kTileSide + 40;
}

// Start and goal nodes a pedestrian can stand on; the first goal is on the
// island.
inline std::vector<std::pair<int32_t, int32_t>> MakePairs(const SparseGraphVLTR& graph, int count, uint32_t seed)
{
    crt::srand(seed);
    const auto standable = [&] {
        for (;;) {
            const int x = Draw(kSide);
            const int y = Draw(kSide);
            const int32_t node = y * kSide + x;
            if ((KindMoverMask(graph.GetKind(node)) & kMoverPedestrian) != 0)
                return node;
        }
    };
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (int i = 0; i < count; ++i) {
        const int32_t start = standable();
        const int32_t goal = i == 0 ? IslandNode(graph) : standable();
        pairs.emplace_back(start, goal);
    }
    return pairs;
}

inline std::vector<int32_t> OurPath(const SparseGraphVLTR& graph, int32_t start, int32_t goal, uint8_t mover)
{
    CPathSearch search(graph);
    search.Start(start, goal, mover);
    bool found = false;
    while (!search.RunCycle(found)) {
    }
    return search.BuildPath();
}

// The cost of walking a path with the search's step costs, in double.
inline double WalkCost(const SparseGraphVLTR& graph, const std::vector<int32_t>& path, uint8_t mover)
{
    double cost = 0.0;
    for (size_t i = 1; i < path.size(); ++i) {
        const int32_t step = path[i] - path[i - 1];
        const bool diagonal = step != 1 && step != -1 && step != graph.GetRowWidth() && step != -graph.GetRowWidth();
        cost += double(NodeStepCost(graph.GetNode(path[i]), mover)) * (diagonal ? 1.4142 : 1.0);
    }
    return cost;
}

}  // namespace citybench
