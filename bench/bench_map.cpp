// National map queries on a seeded synthetic country of 250 features, 500
// transport paths and 12 airports: every pair's travel time against Boost
// Graph's Dijkstra over the same graph built once (stopped at the goal like
// ours), one indirect-disruptor search per feature, and the region image
// rebuilt for 60 regions bounded by 1,500 border edges. The travel times are
// checked equal first. Prints Boost's time over ours (target at least 0.3).
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "CVectorMap.h"
#include "RatioReporter.h"

namespace {

constexpr int kFeatures = 250;
constexpr int kPaths = 500;
constexpr int kAirports = 12;

// A small fixed generator, so every run measures the same country.
struct Lcg {
    uint32_t state;
    // The multiplication and addition wrap modulo 2^32, which is well defined for unsigned values,
    // so one seed gives the same sequence on every platform.
    uint32_t Next() { return state = state * 1664525u + 1013904223u; }
    // The low bits of a generator with a power-of-two modulus repeat after short periods, so the
    // lowest eight are dropped before the remainder. n must be above zero; the result lies in 0 to
    // n - 1.
    int Below(int n) { return static_cast<int>((Next() >> 8) % static_cast<uint32_t>(n)); }
};

struct Country {
    CVectorMap map;
    Country()
    {
        // Each later draw depends on the number of draws before it, so an added or reordered call
        // to Below changes the rest of the country.
        Lcg rng{12345u};
        for (int i = 0; i < kFeatures; ++i) {
            auto* f = new InteractiveMapFeature();
            // Braced initialisers are evaluated left to right, so x is always drawn before y.
            // Function arguments would not promise that order.
            f->m_point = {static_cast<float>(rng.Below(800)), static_cast<float>(rng.Below(600))};
            f->m_imfType = i < kAirports ? InteractiveMapFeature::kAirport : 1u + static_cast<uint32_t>(i % 20);
            f->m_has3dMap = i % 50 == 25;
            // Some bridges and crossings are down: routes go around them.
            f->m_travelDisruption = i % 9 == 0;
            // A multiple of 27 is also a multiple of 9, so each destroyed feature is disrupted
            // too: 10 destroyed among 28 disrupted.
            f->m_destroyed = i % 27 == 0;
            map.m_features.push_back(f);
        }
        // A tree joins every feature; the rest are random shortcuts.
        for (int i = 0; i < kPaths; ++i) {
            // Path i joins feature i + 1 to one of the features 0 to i, so the first 249 paths
            // form the tree: path 0 joins 1 to 0, path 248 joins 249 to an earlier one. From i =
            // 249 on both ends are random, and a path may repeat another or start and end at the
            // same feature.
            const int a = i + 1 < kFeatures ? i + 1 : rng.Below(kFeatures);
            const int b = i + 1 < kFeatures ? rng.Below(i + 1) : rng.Below(kFeatures);
            auto* p = new CTransportPath(CTransportPath::kPrimaryRoad);
            p->m_startIMF = map.m_features[static_cast<size_t>(a)];
            p->m_endIMF = map.m_features[static_cast<size_t>(b)];
            p->m_finished = true;
            // Times run from 0.5 to 5.375 in steps of an eighth. They are positive, as Dijkstra
            // requires, and exact in binary, so adding them along a route brings no rounding
            // error.
            p->m_travelTime = 0.5f + static_cast<float>(rng.Below(40)) / 8.0f;
            map.m_paths.push_back(p);
        }
    }
};

Country& TheCountry()
{
    // Built on the first call and never deleted, so the equality check and the timed searches all
    // read the same map.
    static Country* country = new Country();
    return *country;
}

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, double>>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;

struct ReachedGoal {};

class StopAtGoal : public boost::default_dijkstra_visitor {
public:
    explicit StopAtGoal(Vertex goal) : m_goal(goal) {}
    // Boost calls this when a vertex leaves the queue. With no negative weights its distance is
    // final by then, so the throw leaves a correct dist entry for the goal. Stopping when the goal
    // is first discovered could keep a longer route.
    void examine_vertex(Vertex u, const Graph&) const
    {
        if (u == m_goal)
            throw ReachedGoal();
    }

private:
    Vertex m_goal;
};

// The same graph our search builds for an asker nobody blocks.
Graph PeerGraph(const CVectorMap& map)
{
    const auto& features = map.m_features;
    auto index = [&](const InteractiveMapFeature* f) {
        for (size_t i = 0; i < features.size(); ++i)
            if (features[i] == f)
                return static_cast<int>(i);
        // Not reached for this country, whose path ends all come from m_features. The callers cast
        // the result to an unsigned vertex without testing it.
        return -1;
    };
    auto open = [](const InteractiveMapFeature* f) { return !f->IsTravelBlocked(nullptr); };
    Graph g(features.size());
    for (const CTransportPath* p : map.m_paths) {
        // A blocked feature keeps its vertex and merely gets no edges, so vertex numbers stay
        // equal to feature indices.
        if (!open(p->m_startIMF) || !open(p->m_endIMF))
            continue;
        const int a = index(p->m_startIMF);
        const int b = index(p->m_endIMF);
        // The graph is directed, so a road needs an edge each way.
        boost::add_edge(static_cast<Vertex>(a), static_cast<Vertex>(b), p->m_travelTime, g);
        boost::add_edge(static_cast<Vertex>(b), static_cast<Vertex>(a), p->m_travelTime, g);
    }
    // Both orders of a pair are visited, which gives flights in both directions, each at a cost of
    // 1.
    for (size_t i = 0; i < features.size(); ++i)
        for (size_t j = 0; j < features.size(); ++j)
            if (i != j && features[i]->m_imfType == InteractiveMapFeature::kAirport &&
                features[j]->m_imfType == InteractiveMapFeature::kAirport && open(features[i]) && open(features[j]))
                boost::add_edge(i, j, 1.0, g);
    return g;
}

// dist and pred need one entry per vertex. Boost resets them at the start of each search, so the
// caller can reuse them without clearing.
double PeerTravelTime(const Graph& g, std::vector<double>& dist, std::vector<Vertex>& pred, Vertex from, Vertex to)
{
    try {
        boost::dijkstra_shortest_paths(g, from,
                                       boost::predecessor_map(pred.data()).distance_map(dist.data()).visitor(
                                           StopAtGoal(to)));
    } catch (const ReachedGoal&) {
    }
    // Boost leaves an unreached vertex at the largest double; half of that is a safe dividing
    // line, and such a pair counts as 365000.
    return dist[to] >= std::numeric_limits<double>::max() / 2 ? 365000.0 : dist[to];
}

// Samples 36 starts and 50 goals, 1,800 pairs in all, and stops at the first mismatch.
bool SameTravelTimes()
{
    const CVectorMap& map = TheCountry().map;
    const Graph g = PeerGraph(map);
    std::vector<double> dist(kFeatures);
    std::vector<Vertex> pred(kFeatures);
    for (int a = 0; a < kFeatures; a += 7)
        for (int b = 0; b < kFeatures; b += 5) {
            const float ours = map.GetTravelTime(map.m_features[a], map.m_features[b], nullptr);
            const double peer = PeerTravelTime(g, dist, pred, static_cast<Vertex>(a), static_cast<Vertex>(b));
            // The tolerance is relative but never below 0.001: a time of 0.5 may differ by 0.001,
            // a time of 20 by 0.02.
            if (std::fabs(ours - peer) > 1e-3 * std::max(1.0, peer)) {
                std::fprintf(stderr, "bench_map: %d to %d: %f against %f\n", a, b, ours, peer);
                return false;
            }
        }
    return true;
}

void BM_TravelTimeAllPairs(benchmark::State& state)
{
    const CVectorMap& map = TheCountry().map;
    for (auto _ : state) {
        double sum = 0.0;
        for (const InteractiveMapFeature* from : map.m_features)
            for (const InteractiveMapFeature* to : map.m_features)
                sum += map.GetTravelTime(from, to, nullptr);
        benchmark::DoNotOptimize(sum);
    }
}
// The two all-pairs runs are compared by the medians of seven repetitions,
// interleaved at random: a busy machine's swings fall on both.
constexpr int kAllPairsRepetitions = 7;
BENCHMARK(BM_TravelTimeAllPairs)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kAllPairsRepetitions)
    ->ReportAggregatesOnly(true);

void BM_TravelTimeAllPairs_Boost(benchmark::State& state)
{
    // Built outside the timed loop, so only the searches are measured.
    const Graph g = PeerGraph(TheCountry().map);
    std::vector<double> dist(kFeatures);
    std::vector<Vertex> pred(kFeatures);
    for (auto _ : state) {
        double sum = 0.0;
        for (Vertex a = 0; a < static_cast<Vertex>(kFeatures); ++a)
            for (Vertex b = 0; b < static_cast<Vertex>(kFeatures); ++b)
                sum += a == b ? 0.0 : PeerTravelTime(g, dist, pred, a, b);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TravelTimeAllPairs_Boost)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kAllPairsRepetitions)
    ->ReportAggregatesOnly(true);

void BM_IndirectDisruptorEveryFeature(benchmark::State& state)
{
    const CVectorMap& map = TheCountry().map;
    for (auto _ : state)
        for (const InteractiveMapFeature* f : map.m_features)
            benchmark::DoNotOptimize(map.FindIndirectDisruptor(f));
}
BENCHMARK(BM_IndirectDisruptorEveryFeature)->Unit(benchmark::kMillisecond);

// A 10 × 6 grid of regions whose cell sides are cut into 11 edges each:
// 1,496 border edges.
void BM_RebuildRegionImage(benchmark::State& state)
{
    CVectorMap map;
    map.SetupDefaults();
    constexpr int kCols = 10, kRows = 6, kCuts = 11;
    constexpr float kW = 80.0f, kH = 100.0f;
    auto vertexAt = [&](float x, float y) {
        auto* v = new Vertex2D();
        v->m_point = {x, y};
        map.m_vertices.push_back(v);
        return v;
    };
    auto side = [&](float x0, float y0, float x1, float y1) {
        Vertex2D* prev = vertexAt(x0, y0);
        for (int k = 1; k <= kCuts; ++k) {
            const float t = static_cast<float>(k) / kCuts;
            // Points are rounded to whole coordinates: a side from 0 to 80 has its first cuts at
            // 7.27 and 14.55, which become 7 and 15.
            Vertex2D* next = vertexAt(std::round(x0 + (x1 - x0) * t), std::round(y0 + (y1 - y0) * t));
            map.m_edges.push_back(new Edge2D(prev, next));
            prev = next;
        }
    };
    // Seven rows of ten horizontal sides; the last row and column are pulled in to 599 and 799.
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            side(c * kW, std::min(r * kH, 599.0f), (c + 1) * kW - (c + 1 == kCols ? 1 : 0), std::min(r * kH, 599.0f));
    for (int c = 0; c <= kCols; ++c)
        for (int r = 0; r < kRows; ++r)
            side(std::min(c * kW, 799.0f), r * kH, std::min(c * kW, 799.0f), std::min((r + 1) * kH, 599.0f));
    // Each seed is its cell's centre, (40, 50) for the first, well away from the borders.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            map.AddRegion()->m_seeds = {{c * kW + kW / 2, r * kH + kH / 2}};
    state.counters["edges"] = static_cast<double>(map.m_edges.size());
    for (auto _ : state) {
        // Set again on each pass, so no timed call depends on the flag left by the one before.
        map.m_regionImageDirty = true;
        map.RebuildRegionImage();
    }
}
BENCHMARK(BM_RebuildRegionImage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    InitializeInterleaved(argc, argv);
    if (!SameTravelTimes())
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These names include the iteration and repetition counts, so they must change together with
    // kAllPairsRepetitions.
    PrintRatio(reporter, "BM_TravelTimeAllPairs/iterations:1/repeats:7",
               "BM_TravelTimeAllPairs_Boost/iterations:1/repeats:7", "all-pairs travel time against Boost Graph's Dijkstra (target 0.3x)");
    benchmark::Shutdown();
    return 0;
}
