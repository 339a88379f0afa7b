// Opening the load screen over 500 saved games (every header read, the rows
// made, the newest found) against a plain loop reading the same headers with
// GameDataHeader::ReadFromFile; the ratio is printed beside its target.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameData.h"
#include "GameDataFile.h"
#include "GameServices.h"
#include "HeadlessGame.h"
#include "LoadSavedGameScreen.h"
#include "Phase.h"
#include "RatioReporter.h"

namespace {

constexpr const char* kOpenScreen = "BM_LoadScreenOpen";
constexpr const char* kPlainLoop = "BM_HeaderReadLoop";
constexpr int kSaves = 500;

// Not an owner: main holds the game and clears this pointer before destroying it.
fakes::HeadlessGame* g_saveListGame = nullptr;
std::vector<std::string> g_savePaths;

// Small games with three victory conditions, dated one minute apart.
bool WriteSaves(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    // The current game is noted before the sample is built and put back once the files are
    // written, so that the headless game carries on with its own.
    GameData* current = GameData::GetCurrent();
    GameData game;
    game.Title = "Bench";
    game.DifficultyLevel = 3;
    for (int i = 0; i < 3; ++i) {
        auto* vc = new VictoryCondition();
        vc->DescriptionText = "Condition " + std::to_string(i);
        vc->selectedAsVC = true;
        vc->playerPriority = 2 - i;
        game.VictoryConditions.push_back(vc);
    }
    const auto base = fs::file_time_type(std::chrono::seconds(1700000000));
    for (int i = 0; i < kSaves; ++i) {
        // Counting from 1000 gives every name four digits, save1000 to save1499, so order by name
        // is also order by number.
        const std::string name = "save" + std::to_string(1000 + i) + ".sav";
        if (!game.SaveGame(name, folder.string() + "/"))
            return false;
        // Distinct times leave exactly one newest file: the last, 499 minutes after the first.
        fs::last_write_time(folder / name, base + std::chrono::minutes(i));
        g_savePaths.push_back((folder / name).string());
    }
    GameData::SetCurrent(current);
    return true;
}

void BM_LoadScreenOpen(benchmark::State& state)
{
    GameServices* services = GetGameServices();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto* screen = new LoadSavedGameScreen();
        // A screen that was refused still belongs to this function and is deleted here; an
        // accepted one is left to the services.
        if (!services->SetCurrentScreen(screen)) {
            delete screen;
            state.SkipWithError("the load screen did not open");
            return;
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // Checked after the clock stops; a list missing some saves would make the time too good.
        if (screen->GetLoadPane()->GetEntries().size() != static_cast<size_t>(kSaves)) {
            state.SkipWithError("not every save was listed");
            return;
        }
        // Going back to the menu and running one frame lets the next iteration open the screen
        // from the same state, outside the measured time.
        services->ReturnToMainMenu();
        g_saveListGame->Frames(1);
    }
}

void BM_HeaderReadLoop(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The headers live until the iteration ends, after the end time is taken, so freeing them
        // is not measured.
        std::vector<std::unique_ptr<GameDataHeader>> headers;
        for (const std::string& path : g_savePaths) {
            auto header = std::make_unique<GameDataHeader>();
            // A result of 0 means the header was not read, and it is dropped.
            if (header->ReadFromFile(path) != 0)
                headers.push_back(std::move(header));
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        benchmark::DoNotOptimize(headers.data());
    }
}

}  // namespace

// Manual time makes the values given to SetIterationTime count. Ten iterations mean 5,000 headers
// read in each benchmark.
BENCHMARK(BM_LoadScreenOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HeaderReadLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    fakes::HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    auto game = std::make_unique<fakes::HeadlessGame>(options);
    // The saves are written only if the game started, and before any benchmark runs.
    if (!game->Started() || !WriteSaves(game->Folder() / "Saves")) {
        std::fprintf(stderr, "bench_save_list: the game did not start\n%s", game->Debug().c_str());
        return 1;
    }
    g_saveListGame = game.get();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ours = 0.0;
    double peer = 0.0;
    for (const auto& [name, seconds] : reporter.times) {
        // Matches the start of the name, because the library appends the iteration count and the
        // kind of timing to it.
        if (name.rfind(kOpenScreen, 0) == 0)
            ours = seconds;
        else if (name.rfind(kPlainLoop, 0) == 0)
            peer = seconds;
    }
    // Above 1 the screen is faster than the loop: 40 ms for the loop and 50 ms for the screen give
    // 0.80.
    if (ours > 0.0 && peer > 0.0)
        std::printf("save list: plain header loop / load screen: %.2fx (target >= 0.8)\n", peer / ours);
    g_saveListGame = nullptr;
    g_savePaths.clear();
    game.reset();
    benchmark::Shutdown();
    return 0;
}
