// A national map with many bends read from its bytes, its scene built and
// the whole freed, at 50,000 and at 200,000 bends (400 and 1,600 paths of
// 125 bends over 100 features). The time per bend of the large map over the
// small one's is printed: near 1 while the load stays linear (once it took
// half a minute for 200,000).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "CVectorMap.h"
#include "NiModules.h"
#include "RatioReporter.h"
#include "ZQBytesStream.h"
#include "ZQStream.h"
#include "gbuiLib.h"
#include "platform/win32/WindowSystem.h"

namespace {

constexpr int kFeatures = 100;
constexpr int kBendsPerPath = 125;

struct Lcg {
    uint32_t state;
    uint32_t Next() { return state = state * 1664525u + 1013904223u; }
    float Below(int n) { return static_cast<float>((Next() >> 8) % static_cast<uint32_t>(n)); }
};

// The bytes of a map of `paths` paths, each wandering between two features.
std::string MapBytes(int paths)
{
    CVectorMap map;
    map.SetupDefaults();
    map.Clear();
    map.m_countryName = "Bends";
    Lcg rng{777u};
    for (int i = 0; i < kFeatures; ++i) {
        const int32_t x = static_cast<int32_t>(rng.Below(800));
        const int32_t y = static_cast<int32_t>(rng.Below(600));
        map.m_features.push_back(new InteractiveMapFeature(1u + static_cast<uint32_t>(i % 20), x, y));
    }
    for (int p = 0; p < paths; ++p) {
        auto* path = new CTransportPath(static_cast<uint32_t>(p % 3));
        path->m_startIMF = map.m_features[static_cast<size_t>(p % kFeatures)];
        path->m_endIMF = map.m_features[static_cast<size_t>((p * 7 + 1) % kFeatures)];
        Vertex2D* from = path->m_startIMF;
        for (int b = 0; b < kBendsPerPath; ++b) {
            auto* bend = new Vertex2D();
            bend->m_point = {rng.Below(800), rng.Below(600)};
            path->m_vertices.push_back(bend);
            path->m_edges.push_back(new Edge2D(from, bend));
            from = bend;
        }
        path->m_edges.push_back(new Edge2D(from, path->m_endIMF));
        path->m_finished = true;
        map.m_paths.push_back(path);
    }
    ZQByteSink sink;
    bool ok = false;
    {
        ZQArchive ar(ZQAR_STORING, &sink, ZQAR_BINARY);
        ok = map.Serialize(ar);
        ar.Finish();
        ok = ok && ar.IsOk();
    }
    return ok ? std::move(sink.m_kBytes) : std::string();
}

void BM_MapLoad(benchmark::State& state)
{
    const int paths = static_cast<int>(state.range(0));
    const std::string bytes = MapBytes(paths);
    if (bytes.empty()) {
        state.SkipWithError("the generated map was not written");
        return;
    }
    for (auto _ : state) {
        CVectorMap map;
        ZQBytesStream source(bytes.data(), bytes.size());
        ZQArchive ar(ZQAR_LOADING, &source, ZQAR_BINARY);
        const bool ok = map.Serialize(ar);
        ar.Finish();
        if (!ok) {
            state.SkipWithError(map.GetLoadError().c_str());
            break;
        }
        map.BuildScene();
        benchmark::DoNotOptimize(map.m_rootNode->GetChildCount());
    }
    state.counters["bends"] = static_cast<double>(paths) * kBendsPerPath;
}
BENCHMARK(BM_MapLoad)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Never a real window: the toolkit asks the window layer for input state.
    platform::win32::RequestHeadless();
    RunModuleStartups();
    if (!InitializeInterleaved(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double small = 0, large = 0;
    for (const auto& [name, seconds] : reporter.times) {
        if (name == "BM_MapLoad/400" || name.rfind("BM_MapLoad/400/", 0) == 0)
            small = seconds;
        if (name == "BM_MapLoad/1600" || name.rfind("BM_MapLoad/1600/", 0) == 0)
            large = seconds;
    }
    if (small > 0 && large > 0)
        std::printf("time per bend, 200,000 over 50,000 bends: %.2f (linear: near 1)\n", large / 4.0 / small);
    benchmark::Shutdown();
    gbuiLib::Destroy();
    RunModuleShutdowns();
    return 0;
}
