// The city agent index under the populations' load: N agents at 15 per inner
// tile of 12 x 12, 20 x 20 and 32 x 32 tile cities. Each step every agent
// walks about one unit, moves its handle and asks for the agents within 15
// units; in the same run a plain all-pairs loop does the same steps. Result
// sets are compared once, outside the timing. Prints the all-pairs time over
// the grid's at 20 x 20 (target at least 10), the grid's per-agent cost at
// 32 x 32 over that at 12 x 12 (target at most 1.5), and whether the outside
// list stayed empty. A dense crowd (1,635 people in the ring from 7 to 34
// units) is reported without a target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

#include "CityAgent.h"
#include "CityAgentIndex.h"
#include "RatioReporter.h"

namespace {

constexpr float kQueryRadius = 15.0f;
constexpr int kInnerMarginTiles = 3;
constexpr int kPerInnerTile = 15;

class Walker : public CCityAgent {
public:
    void Update(float) override {}
};

// A fixed pseudo-random sequence, the same for both sides.
struct WalkRand {
    uint32_t state;
    float Next()
    {
        state = state * 214013u + 2531011u;
        return float((state >> 16) & 0x7FFF) / 32768.0f;
    }
};

struct Crowd {
    float minX, maxX, minY, maxY;
    // For the ring: walkers stay between these distances from the origin.
    float ringInner = 0.0f, ringOuter = 0.0f;
    std::vector<NiPoint3> places{};
    std::vector<float> headings{};
    WalkRand rand{6601};

    void Step()
    {
        for (size_t i = 0; i < places.size(); ++i) {
            headings[i] += (rand.Next() - 0.5f) * 0.6f;
            NiPoint3 p = places[i];
            p.x += std::cos(headings[i]);
            p.y += std::sin(headings[i]);
            const float r = std::hypot(p.x, p.y);
            const bool outOfRing = ringOuter > 0.0f && (r < ringInner || r > ringOuter);
            if (p.x < minX || p.x > maxX || p.y < minY || p.y > maxY || outOfRing) {
                headings[i] += std::numbers::pi_v<float>;
                continue;  // turns back instead of leaving
            }
            places[i] = p;
        }
    }
};

Crowd MakeCityCrowd(int tiles)
{
    const float half = tiles * 40.0f - kInnerMarginTiles * 80.0f;
    const int inner = tiles - 2 * kInnerMarginTiles;
    Crowd crowd{-half, half, -half, half};
    WalkRand placing{uint32_t(tiles)};
    const int count = inner * inner * kPerInnerTile;
    for (int i = 0; i < count; ++i) {
        const float x = -half + placing.Next() * 2 * half;
        const float y = -half + placing.Next() * 2 * half;
        crowd.places.emplace_back(x, y, 0.0f);
        crowd.headings.push_back(placing.Next() * 2 * std::numbers::pi_v<float>);
    }
    return crowd;
}

Crowd MakeRingCrowd()
{
    Crowd crowd{-400, 400, -400, 400, 7.0f, 34.0f};
    WalkRand placing{1635};
    for (int i = 0; i < 1635; ++i) {
        const float r = 7.0f + placing.Next() * 27.0f;
        const float a = placing.Next() * 2 * std::numbers::pi_v<float>;
        crowd.places.emplace_back(r * std::cos(a), r * std::sin(a), 0.0f);
        crowd.headings.push_back(placing.Next() * 2 * std::numbers::pi_v<float>);
    }
    return crowd;
}

// The index side: a city-sized index with one agent per walker.
struct IndexedCity {
    CCityAgentIndex index;
    std::vector<std::unique_ptr<Walker>> walkers;
    std::vector<CCityAgent*> found;

    IndexedCity(int tiles, const Crowd& crowd)
    {
        index.Rebuild(NiPoint3{0, 0, 0}, NiPoint3{tiles * 80.0f, tiles * 80.0f, 1.0f},
                      NiPoint3{tiles * 80 * 0.05f, tiles * 80 * 0.05f, 1.0f});
        for (const NiPoint3& p : crowd.places) {
            walkers.push_back(std::make_unique<Walker>());
            walkers.back()->SetWorldPosition(p);
            index.Register(walkers.back().get());
        }
    }
    ~IndexedCity()
    {
        for (auto& walker : walkers)
            index.Unregister(walker.get());
    }
    // Moves every walker to its place and queries around it; answers the
    // total number found.
    size_t Step(const Crowd& crowd)
    {
        size_t total = 0;
        for (size_t i = 0; i < walkers.size(); ++i) {
            walkers[i]->SetWorldPosition(crowd.places[i]);
            index.UpdateAgent(walkers[i].get());
        }
        for (auto& walker : walkers) {
            found.clear();
            index.FindAgentsNear(walker->GetWorldPosition(), kQueryRadius, found);
            total += found.size();
        }
        return total;
    }
    bool OutsideEmpty() const { return index.GetAgents()->GetGrid()->outside == nullptr; }
};

size_t AllPairsNear(const std::vector<NiPoint3>& places, size_t who, std::vector<size_t>* out)
{
    const NiPoint3& c = places[who];
    size_t n = 0;
    for (size_t j = 0; j < places.size(); ++j) {
        const float dx = places[j].x - c.x, dy = places[j].y - c.y, dz = places[j].z - c.z;
        if (dx * dx + dy * dy + dz * dz < kQueryRadius * kQueryRadius) {
            ++n;
            if (out)
                out->push_back(j);
        }
    }
    return n;
}

std::map<std::string, double> g_perAgent;
bool g_outsideEmpty = true;
bool g_sameResults = true;

// Compares the two sides' result sets for every walker once.
void CheckSameResults(IndexedCity& city, const Crowd& crowd)
{
    city.Step(crowd);
    std::map<CCityAgent*, size_t> slot;
    for (size_t i = 0; i < city.walkers.size(); ++i)
        slot[city.walkers[i].get()] = i;
    for (size_t i = 0; i < city.walkers.size(); ++i) {
        std::vector<CCityAgent*> found;
        city.index.FindAgentsNear(city.walkers[i]->GetWorldPosition(), kQueryRadius, found);
        std::vector<size_t> ours, peers;
        for (CCityAgent* a : found)
            ours.push_back(slot[a]);
        AllPairsNear(crowd.places, i, &peers);
        std::sort(ours.begin(), ours.end());
        if (ours != peers)
            g_sameResults = false;
    }
}

void RunGrid(benchmark::State& state, Crowd crowd, int tiles)
{
    IndexedCity city(tiles, crowd);
    CheckSameResults(city, crowd);
    size_t total = 0;
    for (auto _ : state) {
        crowd.Step();
        total += city.Step(crowd);
    }
    benchmark::DoNotOptimize(total);
    g_outsideEmpty = g_outsideEmpty && city.OutsideEmpty();
    state.counters["agents"] = double(crowd.places.size());
}

void RunAllPairs(benchmark::State& state, Crowd crowd)
{
    size_t total = 0;
    for (auto _ : state) {
        crowd.Step();
        for (size_t i = 0; i < crowd.places.size(); ++i)
            total += AllPairsNear(crowd.places, i, nullptr);
    }
    benchmark::DoNotOptimize(total);
    state.counters["agents"] = double(crowd.places.size());
}

void BM_GridStep(benchmark::State& state)
{
    const int tiles = int(state.range(0));
    RunGrid(state, MakeCityCrowd(tiles), tiles);
}

void BM_AllPairsStep(benchmark::State& state)
{
    RunAllPairs(state, MakeCityCrowd(int(state.range(0))));
}

void BM_GridRing(benchmark::State& state)
{
    RunGrid(state, MakeRingCrowd(), 20);
}

void BM_AllPairsRing(benchmark::State& state)
{
    RunAllPairs(state, MakeRingCrowd());
}

}  // namespace

BENCHMARK(BM_GridStep)->Arg(12)->Arg(20)->Arg(32)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AllPairsStep)->Arg(12)->Arg(20)->Arg(32)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_GridRing)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AllPairsRing)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatio(reporter, "BM_GridStep/20/real_time", "BM_AllPairsStep/20/real_time",
               "grid over all pairs at 20 x 20 (target at least 10)");
    PrintRatio(reporter, "BM_GridRing/real_time", "BM_AllPairsRing/real_time", "grid over all pairs, dense ring");
    const auto small = reporter.times.find("BM_GridStep/12/real_time");
    const auto large = reporter.times.find("BM_GridStep/32/real_time");
    if (small != reporter.times.end() && large != reporter.times.end() && small->second > 0)
        std::printf("per-agent cost 32 x 32 over 12 x 12: %.2fx (target at most 1.5)\n",
                    (large->second / 10140.0) / (small->second / 540.0));
    std::printf("outside list empty: %s\n", g_outsideEmpty ? "yes" : "NO");
    std::printf("result sets identical: %s\n", g_sameResults ? "yes" : "NO");
    benchmark::Shutdown();
    return g_sameResults && g_outsideEmpty ? 0 : 1;
}
