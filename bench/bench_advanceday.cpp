// Days per second of the day advance on the sample scenario and on a copy
// with ten times its characters and groups, and the time to save and load a
// game after a year of play.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CsvTable.h"
#include "GameData.h"
#include "platform/crt/CrtRand.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSampleData = fs::path(VLTR_SOURCE_DIR) / "data";
constexpr int32_t kDifficulty = 3;

std::string Quote(const std::string& cell)
{
    if (cell.find_first_of(",\"\n") == std::string::npos)
        return cell;
    std::string out = "\"";
    for (char c : cell)
        out += (c == '"') ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Rewrites one table of the copy with `copies` renamed copies of each row.
void Multiply(const fs::path& file, const std::map<std::string, int>& names, int copies)
{
    CsvTable table;
    table.LoadFile(file.c_str());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    auto rename = [&](const std::string& cell, int k) {
        if (k == 0 || cell.empty())
            return cell;
        std::string result, item;
        size_t start = 0;
        while (true) {
            const size_t bar = cell.find('|', start);
            item = cell.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            result += names.count(item) ? item + " " + std::to_string(k + 1) : item;
            if (bar == std::string::npos)
                break;
            result += "|";
            start = bar + 1;
        }
        return result;
    };
    for (int r = 0; r < table.GetRowCount(); ++r) {
        for (int k = 0; k < (r == 0 ? 1 : copies); ++k) {
            const CsvRow& row = table.GetRow(r);
            for (int c = 0; c < table.GetColumnCount(); ++c)
                out << (c ? "," : "") << Quote(rename(row.GetCellAt(c).ToStdString(), k));
            out << "\n";
        }
    }
}

// A data folder whose sample scenario has ten times the people and groups.
fs::path ScaledData()
{
    static fs::path root;
    if (!root.empty())
        return root;
    root = fs::temp_directory_path() / "vltr-bench-scaled";
    fs::remove_all(root);
    fs::copy(kSampleData, root, fs::copy_options::recursive);
    const fs::path folder = root / "Scenarios" / "Sample";
    std::map<std::string, int> names;
    for (const char* table : {"characters.csv", "groups.csv"}) {
        CsvTable t;
        t.LoadFile((folder / table).c_str());
        for (int r = 1; r < t.GetRowCount(); ++r) {
            const std::string name = t.GetRow(r).GetCell("Name").ToStdString();
            if (!name.empty() && name != "General Public" && name != "Status Quo")
                names[name] = 1;
        }
    }
    Multiply(folder / "characters.csv", names, 10);
    Multiply(folder / "groups.csv", names, 10);
    return root;
}

std::unique_ptr<GameData> StartSample(const fs::path& data)
{
    GameData::SetDataRoot(data);
    GameData::SetScenarioImportSeed(1);
    crt::srand(1);
    auto game = std::make_unique<GameData>();
    GameData* loaded = game->LoadGame("Scenarios\\Sample\\Scenario.csv", kDifficulty);
    if (loaded != game.get())
        return nullptr;
    game->Start();
    return game;
}

void AdvanceDays(benchmark::State& state, const fs::path& data)
{
    auto game = StartSample(data);
    if (!game) {
        state.SkipWithError("the sample scenario did not load");
        return;
    }
    int64_t days = 0;
    for (auto _ : state) {
        if (game->bGameEnd || game->AdvanceDay() == 1) {
            state.PauseTiming();
            game.reset();
            game = StartSample(data);
            state.ResumeTiming();
            continue;
        }
        ++days;
    }
    state.SetItemsProcessed(days);
    state.counters["days/s"] = benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsRate);
    GameData::SetCurrent(nullptr);
}

void BM_AdvanceDaySample(benchmark::State& state) { AdvanceDays(state, kSampleData); }
void BM_AdvanceDayScaled(benchmark::State& state) { AdvanceDays(state, ScaledData()); }

void BM_SaveLoadAfterAYear(benchmark::State& state)
{
    auto game = StartSample(kSampleData);
    if (!game) {
        state.SkipWithError("the sample scenario did not load");
        return;
    }
    for (int i = 0; i < 365 && !game->bGameEnd; ++i)
        game->AdvanceDay();
    const fs::path folder = fs::temp_directory_path() / "vltr-bench-save";
    fs::create_directories(folder);
    const std::string dir = folder.string() + "/";
    int64_t bytes = 0;
    for (auto _ : state) {
        game->PrepareSave();
        if (!game->SaveGame("year.sav", dir)) {
            state.SkipWithError("save failed");
            break;
        }
        GameData* loaded = game->LoadGame(dir + "year.sav", kDifficulty);
        if (!loaded) {
            state.SkipWithError("load failed");
            break;
        }
        GameData::SetCurrent(game.get());
        delete loaded;
        bytes += static_cast<int64_t>(fs::file_size(dir + "year.sav"));
    }
    state.SetBytesProcessed(bytes);
    GameData::SetCurrent(nullptr);
}

}  // namespace

BENCHMARK(BM_AdvanceDaySample)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AdvanceDayScaled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveLoadAfterAYear)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
