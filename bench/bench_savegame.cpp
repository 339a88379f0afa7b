// Saving and loading a game with a year of history (about 70,000 support-
// change records) against writing and reading the same number of bytes with
// plain fwrite / fread. Both writers take the same file steps (a temporary
// file, flushed to the disk, renamed over the old one), so the comparison
// is of the archive's work; the closing lines give MB/s and the ratios.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ErrorReporter.h"
#include "GameData.h"
#include "HtmlLog.h"
#include "SaveGameFixture.h"
#include "ScriptGame.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kSupportChanges = 70000;
constexpr int32_t kCharacters = 200;

const fs::path& Folder()
{
    static const fs::path folder = fs::temp_directory_path() / ("vltr-bench-save-" + std::to_string(::getpid()));
    return folder;
}

std::string FolderText() { return Folder().string() + "/"; }

std::unique_ptr<GameData>& GameSlot()
{
    static std::unique_ptr<GameData> game;
    return game;
}

GameData& Game()
{
    std::unique_ptr<GameData>& game = GameSlot();
    if (!game) {
        game = std::make_unique<GameData>();
        savefixture::BuildGame(*game, kSupportChanges, kCharacters);
    }
    return *game;
}

const std::vector<uint8_t>& SavedBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        if (!Game().SaveGame("year.sav", FolderText()))
            return std::vector<uint8_t>();
        std::ifstream in(Folder() / "year.sav", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

void BM_SaveGame(benchmark::State& state)
{
    for (auto _ : state) {
        if (!Game().SaveGame("save.sav", FolderText()))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(SavedBytes().size()));
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

void BM_Fwrite(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = SavedBytes();
    const std::string target = (Folder() / "plain.sav").string();
    const std::string temp = target + ".tmp";
    for (auto _ : state) {
        FILE* f = std::fopen(temp.c_str(), "wb");
        if (!f) {
            state.SkipWithError("open failed");
            break;
        }
        bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        ok = std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0 && ok;
        ok = std::fclose(f) == 0 && ok;
        if (!ok || std::rename(temp.c_str(), target.c_str()) != 0)
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_Fwrite)->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state)
{
    const std::string path = (Folder() / "year.sav").string();
    GameData caller;
    for (auto _ : state) {
        GameData* loaded = caller.LoadGame(path, 1);
        if (!loaded) {
            state.SkipWithError("load failed");
            break;
        }
        state.PauseTiming();
        delete loaded;
        GameData::SetCurrent(&caller);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(SavedBytes().size()));
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

void BM_Fread(benchmark::State& state)
{
    const std::string path = (Folder() / "year.sav").string();
    std::vector<uint8_t> buffer(SavedBytes().size());
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) {
            state.SkipWithError("open failed");
            break;
        }
        const size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
        std::fclose(f);
        if (got != buffer.size())
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(SavedBytes().size()));
}
BENCHMARK(BM_Fread)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration for the closing lines.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The reads look for scripts and tables in an empty data folder, and
    // their reports go nowhere.
    std::error_code ec;
    fs::create_directories(Folder() / "data", ec);
    GameData::SetDataRoot(Folder() / "data");
    GetHtmlLog().SetEnabled(false);
    ErrorReporter reporter("/dev/null");
    SetScriptErrorReporter(&reporter);

    const size_t size = SavedBytes().size();
    if (size == 0) {
        std::fprintf(stderr, "the game could not be saved in %s\n", Folder().c_str());
        return 1;
    }
    std::printf("game: %d support changes, %zu characters; file %zu bytes\n", kSupportChanges,
                Game().Characters.size(), size);
    RatioReporter out;
    benchmark::RunSpecifiedBenchmarks(&out);
    const double mb = double(size) / 1e6;
    auto seconds = [&](const char* name) {
        const auto it = out.times.find(name);
        return it != out.times.end() ? it->second : 0.0;
    };
    auto line = [&](const char* what, const char* ours, const char* peer, const char* peerName) {
        const double a = seconds(ours);
        const double b = seconds(peer);
        if (a > 0 && b > 0)
            std::printf("%s %.1f MB/s, %s %.1f MB/s, ratio of times: %.2f\n", what, mb / a, peerName, mb / b, a / b);
    };
    line("save", "BM_SaveGame", "BM_Fwrite", "fwrite");
    line("load", "BM_LoadGame", "BM_Fread", "fread");
    benchmark::Shutdown();
    GameSlot().reset();
    SetScriptErrorReporter(nullptr);
    fs::remove_all(Folder(), ec);
    return 0;
}
