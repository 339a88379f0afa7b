// 1,000 path requests on the seeded benchmark city through one planner:
// asynchronously, served by the planner's worker until every agent has its
// path, against the same requests served synchronously in the same run.
// Prints the synchronous time over the asynchronous one (target at least
// 0.9).
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

#include "CityGraph.h"
#include "PathPlanner.h"
#include "RatioReporter.h"

namespace {

constexpr int kRequests = 1000;

class Walker : public CCityAgent {
public:
    void Update(float) override {}
};

class CityOwner : public INavGraphOwner {
public:
    SparseGraphVLTR* GetNavGraph() override { return &graph; }
    SparseGraphVLTR graph;
};

struct World {
    CityOwner owner;
    std::vector<std::pair<int32_t, int32_t>> pairs;
    CPathPlanner planner{&owner};
    std::vector<Walker*> agents;

    World()
    {
        citybench::BuildCity(owner.graph, 6202);
        // The first pair's goal is the unreachable island: leave it out, one
        // such search would outweigh the rest.
        pairs = citybench::MakePairs(owner.graph, kRequests + 1, 6204);
        pairs.erase(pairs.begin());
        for (int i = 0; i < kRequests; ++i) {
            agents.push_back(new Walker);
            planner.AddAgent(agents.back());
        }
    }
};

World& TheWorld()
{
    static World world;
    return world;
}

void Serve(benchmark::State& state, bool async)
{
    World& w = TheWorld();
    size_t nodes = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            const auto [start, goal] = w.pairs[static_cast<size_t>(i)];
            if (!w.planner.RequestPath(w.agents[static_cast<size_t>(i)], start, goal, kMoverPedestrian, true, async))
                state.SkipWithError("no worker");
        }
        // The worker answers in order, so the last agent's answer is the end.
        // The main thread naps while it waits, as a frame would do other
        // work, and takes no processor time from the worker.
        while (w.agents.back()->IsPathPending())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        for (Walker* agent : w.agents) {
            if (agent->IsPathPending())
                state.SkipWithError("an agent is still waiting");
            nodes += agent->newPath.size();
        }
    }
    benchmark::DoNotOptimize(nodes);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRequests);
}

void BM_AsyncRequests(benchmark::State& state) { Serve(state, true); }
void BM_SyncRequests(benchmark::State& state) { Serve(state, false); }

}  // namespace

BENCHMARK(BM_AsyncRequests)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SyncRequests)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatio(reporter, "BM_AsyncRequests/real_time", "BM_SyncRequests/real_time",
               "asynchronous requests over synchronous (target at least 0.9)");
    benchmark::Shutdown();
    return 0;
}
