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

void BM_InGameRootPlainLoop(benchmark::State& state)
{
    GameServices* services = GetGameServices();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        services->SetGameToStart(kSample, 3);
        InGameRoot* root = CreateInGameRoot();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        delete root;
        g_game->Frames(1);
    }
}

}  // namespace

BENCHMARK(BM_LoadingThreadBehindScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InGameRootPlainLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    fakes::HeadlessGame::Options options;
    options.backend = platform::d3d9::Backend::OpenGL;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    auto game = std::make_unique<fakes::HeadlessGame>(options);
    if (!game->Started()) {
        std::fprintf(stderr, "bench_loading: the game did not start\n%s", game->Debug().c_str());
        return 1;
    }
    g_game = game.get();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The runs' names carry their iteration count and time mode.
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
