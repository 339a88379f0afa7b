// Path search on a seeded 8 x 8 tile city: 200 fixed start and goal pairs
// for pedestrians (one goal on an unreachable island), our search run to
// the end against Boost Graph's astar_search over a compressed sparse row
// graph of the same nodes, moves and step costs with the same Euclidean
// estimate, built outside the timing. The path costs are checked equal
// first. Prints Boost's time over ours (target at least 1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/graph/astar_search.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "CityGraph.h"
#include "RatioReporter.h"

namespace {

constexpr int kPairs = 200;
constexpr uint8_t kMover = kMoverPedestrian;
constexpr double kPerStepTolerance = 2e-5;

struct EdgeCost {
    float weight;
};
using Graph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, EdgeCost>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;

struct FoundGoal {};

class StopAtGoal : public boost::default_astar_visitor {
public:
    explicit StopAtGoal(Vertex goal) : m_goal(goal) {}
    void examine_vertex(Vertex u, const Graph&) const
    {
        if (u == m_goal)
            throw FoundGoal();
    }

private:
    Vertex m_goal;
};

class Distance : public boost::astar_heuristic<Graph, float> {
public:
    Distance(const std::vector<float>& x, const std::vector<float>& y, Vertex goal)
        : m_x(&x), m_y(&y), m_gx(x[goal]), m_gy(y[goal])
    {
    }
    float operator()(Vertex v) const
    {
        const float dx = (*m_x)[v] - m_gx;
        const float dy = (*m_y)[v] - m_gy;
        return std::sqrt(dx * dx + dy * dy);
    }

private:
    const std::vector<float>* m_x;
    const std::vector<float>* m_y;
    float m_gx, m_gy;
};

struct Peer {
    Graph graph;
    std::vector<float> x, y;
    // Search state, allocated once as a caller of astar_search would keep it.
    std::vector<Vertex> predecessor;
    std::vector<float> distance, cost;
    std::vector<boost::default_color_type> colour;
};

struct World {
    SparseGraphVLTR graph;
    std::vector<std::pair<int32_t, int32_t>> pairs;
    Peer peer;

    World()
    {
        citybench::BuildCity(graph, 6202);
        pairs = citybench::MakePairs(graph, kPairs, 6203);
        // The same moves as the search: from every node to each neighbour in
        // the graph the mover may enter, at that node's step cost.
        const int n = graph.GetNodeCount();
        std::vector<std::pair<int, int>> edges;
        std::vector<EdgeCost> weights;
        for (int u = 0; u < n; ++u)
            for (int dir = 0; dir < 8; ++dir) {
                const int v = graph.GetNeighbor(u, dir);
                if (v == u || (KindMoverMask(graph.GetKind(v)) & kMover) == 0)
                    continue;
                const float step = NodeStepCost(graph.GetNode(v), kMover);
                edges.emplace_back(u, v);
                weights.push_back(EdgeCost{graph.IsDiagonal(dir) ? step * kDiagonalFactor : step});
            }
        peer.graph = Graph(boost::edges_are_sorted, edges.begin(), edges.end(), weights.begin(),
                           static_cast<size_t>(n));
        for (int v = 0; v < n; ++v) {
            const GraphPoint p = graph.GetPosition(v);
            peer.x.push_back(p.x);
            peer.y.push_back(p.y);
        }
        peer.predecessor.resize(static_cast<size_t>(n));
        peer.distance.resize(static_cast<size_t>(n));
        peer.cost.resize(static_cast<size_t>(n));
        peer.colour.resize(static_cast<size_t>(n));
    }
};

World& TheWorld()
{
    static World world;
    return world;
}

// Boost's path from start to goal, empty when it is not reached.
std::vector<int32_t> PeerPath(Peer& peer, int32_t start, int32_t goal)
{
    const auto index = boost::get(boost::vertex_index, peer.graph);
    try {
        boost::astar_search(
            peer.graph, static_cast<Vertex>(start), Distance(peer.x, peer.y, static_cast<Vertex>(goal)),
            StopAtGoal(static_cast<Vertex>(goal)),
            boost::make_iterator_property_map(peer.predecessor.begin(), index),
            boost::make_iterator_property_map(peer.cost.begin(), index),
            boost::make_iterator_property_map(peer.distance.begin(), index),
            boost::get(&EdgeCost::weight, peer.graph), index,
            boost::make_iterator_property_map(peer.colour.begin(), index), std::less<float>(), std::plus<float>(),
            std::numeric_limits<float>::max(), 0.0f);
    } catch (const FoundGoal&) {
        std::vector<int32_t> path;
        for (Vertex v = static_cast<Vertex>(goal);; v = peer.predecessor[v]) {
            path.push_back(static_cast<int32_t>(v));
            if (v == static_cast<Vertex>(start))
                break;
        }
        std::reverse(path.begin(), path.end());
        return path;
    }
    return {};
}

// Both find the same paths' costs, and the island stays out of reach.
bool CostsAgree()
{
    World& w = TheWorld();
    for (const auto& [start, goal] : w.pairs) {
        const std::vector<int32_t> ours = citybench::OurPath(w.graph, start, goal, kMover);
        const std::vector<int32_t> theirs = PeerPath(w.peer, start, goal);
        if (ours.empty() != theirs.empty()) {
            std::printf("pair %d -> %d: reached by one search only\n", start, goal);
            return false;
        }
        const double steps = static_cast<double>(std::max(ours.size(), theirs.size()));
        const double a = citybench::WalkCost(w.graph, ours, kMover);
        const double b = citybench::WalkCost(w.graph, theirs, kMover);
        if (std::fabs(a - b) > kPerStepTolerance * steps) {
            std::printf("pair %d -> %d: cost %.6f against %.6f\n", start, goal, a, b);
            return false;
        }
    }
    if (!citybench::OurPath(w.graph, w.pairs[0].first, w.pairs[0].second, kMover).empty()) {
        std::printf("the island is reachable\n");
        return false;
    }
    return true;
}

void BM_OurSearch(benchmark::State& state)
{
    World& w = TheWorld();
    size_t nodes = 0;
    for (auto _ : state)
        for (const auto& [start, goal] : w.pairs)
            nodes += citybench::OurPath(w.graph, start, goal, kMover).size();
    benchmark::DoNotOptimize(nodes);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPairs);
}

void BM_BoostAStar(benchmark::State& state)
{
    World& w = TheWorld();
    size_t nodes = 0;
    for (auto _ : state)
        for (const auto& [start, goal] : w.pairs)
            nodes += PeerPath(w.peer, start, goal).size();
    benchmark::DoNotOptimize(nodes);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPairs);
}

}  // namespace

BENCHMARK(BM_OurSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostAStar)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!CostsAgree()) {
        std::printf("path costs differ: not timed\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatio(reporter, "BM_OurSearch", "BM_BoostAStar", "path search over Boost Graph A* (target at least 1)");
    benchmark::Shutdown();
    return 0;
}
