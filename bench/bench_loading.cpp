// The loading thread's run for the Sample while the loading screen draws on
// the OpenGL back end off screen (from the start request to the thread's
// last report), against the same in-game root built in a plain loop on one
// thread; the ratio is printed beside its target (the screen must not starve
// the worker).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "GameServices.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "LoadingScreen.h"
#include "RatioReporter.h"

namespace {

constexpr const char* kBehindScreen = "BM_LoadingThreadBehindScreen";
constexpr const char* kPlain = "BM_InGameRootPlainLoop";
constexpr const char* kSample = ".\\Scenarios\\Sample\\Scenario.csv";

fakes::HeadlessGame* g_game = nullptr;

void BM_LoadingThreadBehindScreen(benchmark::State& state)
{
    GameServices* services = GetGameServices();
    const std::string ready = services->GetLocalizedString("UI_LOADSCREEN_MSG5");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!LoadingScreen::StartLoading(kSample, 3, 6)) {
            state.SkipWithError("the loading screen did not start");
            return;
        }
        while (GetLoadingStatusText() != ready && g_game->Frames(1)) {
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // Into the game, then back to the menu.
        while (g_game->Screen() != InGameRoot::Get() && g_game->Frames(1)) {
        }
        services->ReturnToMainMenu();
        g_game->Frames(2);
    }
}

// The root built on this thread and deleted again; the seconds the build took.
double PlainLoad()
{
    const auto start = std::chrono::steady_clock::now();
    GetGameServices()->SetGameToStart(kSample, 3);
    InGameRoot* root = CreateInGameRoot();
    const auto end = std::chrono::steady_clock::now();
    delete root;
    g_game->Frames(1);
    return std::chrono::duration<double>(end - start).count();
}

void BM_InGameRootPlainLoop(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(PlainLoad());
}

}  // namespace

// One load a repetition, the two kinds interleaved in a random order and
// each compared by its median: a busy machine's swings fall on both sides
// and a single slow load does not move the figure.
constexpr int kRepetitions = 31;
BENCHMARK(BM_LoadingThreadBehindScreen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_InGameRootPlainLoop)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    InitializeInterleaved(argc, argv);
    fakes::HeadlessGame::Options options;
    options.backend = platform::d3d9::Backend::OpenGL;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    auto game = std::make_unique<fakes::HeadlessGame>(options);
    if (!game->Started()) {
        std::fprintf(stderr, "bench_loading: the game did not start\n%s", game->Debug().c_str());
        return 1;
    }
    g_game = game.get();
    // The first load reads the files from the disk and fills the caches;
    // neither kind should pay for it.
    PlainLoad();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The runs' names carry their iteration and repetition counts and time
    // mode; the reporter keeps each one's median.
    double ours = 0.0;
    double peer = 0.0;
    for (const auto& [name, seconds] : reporter.times) {
        if (name.rfind(kBehindScreen, 0) == 0)
            ours = seconds;
        else if (name.rfind(kPlain, 0) == 0)
            peer = seconds;
    }
    if (ours > 0.0 && peer > 0.0)
        std::printf("loading: plain loop / thread behind the screen: %.2fx (target >= 0.9)\n", peer / ours);
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        std::printf("load average: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    g_game = nullptr;
    game.reset();
    benchmark::Shutdown();
    return 0;
}
