// The crowd's character table of 20,000 rows naming the sample's characters
// over and over, loaded and cleared as the game and `crowdtool check` do,
// against a plain loop doing the least the load must: the same file parsed,
// each row's file name read, and each distinct template loaded once. The
// ratio of the two times is printed (near 1; once every row read its
// template again, a 44,000-row table took most of a minute).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Actor2DTemplate.h"
#include "NiTexture.h"
#include "CrowdTables.h"
#include "CsvTable.h"
#include "EngineFiles.h"
#include "NiModules.h"
#include "RatioReporter.h"

namespace {

constexpr int kRows = 20000;
const char* const kFolder = "Characters\\";

// The sample's character folder with a table of kRows rows in a fresh
// folder; empty when the sample's table cannot be read.
std::filesystem::path MakeData()
{
    namespace fs = std::filesystem;
    const fs::path sample = fs::path(VLTR_SOURCE_DIR) / "data" / "Characters";
    std::ifstream in(sample / "Characters.csv");
    std::string header, line;
    std::vector<std::string> rows;
    if (!std::getline(in, header))
        return {};
    while (std::getline(in, line))
        if (!line.empty())
            rows.push_back(line);
    if (rows.empty())
        return {};
    const fs::path root = fs::temp_directory_path() / ("bench_crowd_tables." + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(sample, root / "Characters", fs::copy_options::recursive);
    std::ofstream out(root / "Characters" / "Characters.csv", std::ios::trunc);
    out << header << '\n';
    for (int r = 0; r < kRows; ++r)
        out << rows[static_cast<size_t>(r) % rows.size()] << '\n';
    return root;
}

void BM_CharacterTable(benchmark::State& state)
{
    int loaded = 0;
    for (auto _ : state) {
        loaded = LoadCrowdCharacterTable(kFolder);
        ClearCrowdCharacterTable();
    }
    if (loaded == 0)
        state.SkipWithError("no character loaded");
}
BENCHMARK(BM_CharacterTable)->Unit(benchmark::kMillisecond);

void BM_PlainLoop(benchmark::State& state)
{
    size_t loaded = 0;
    for (auto _ : state) {
        CsvTable table;
        const auto file = ResolveEngineFile((std::string(kFolder) + "Characters.csv").c_str(), 0);
        if (!file || !table.LoadFile(file->string().c_str())) {
            state.SkipWithError("the table was not read");
            break;
        }
        std::set<std::string> names;
        for (int r = 1; r < table.GetRowCount(); ++r)
            names.insert(table.GetRow(r).GetCell("Filename").ToStdString());
        loaded = 0;
        for (const std::string& name : names)
            if (Actor2DManager::Get()->LoadTemplate((std::string(kFolder) + "HIGH\\" + name + ".chf").c_str()))
                ++loaded;
        Actor2DManager::Get()->ReleaseTemplates();
    }
    if (loaded == 0)
        state.SkipWithError("no template loaded");
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path root = MakeData();
    if (root.empty()) {
        std::fprintf(stderr, "the sample's character table was not found\n");
        return 1;
    }
    RunModuleStartups();
    SetEngineDataRoot(root);
    int rc = 1;
    if (InitializeInterleaved(argc, argv)) {
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const auto ours = reporter.times.find("BM_CharacterTable");
        const auto plain = reporter.times.find("BM_PlainLoop");
        if (ours != reporter.times.end() && plain != reporter.times.end() && plain->second > 0)
            std::printf("ratio table load / plain loop time (%d rows): %.2f\n", kRows, ours->second / plain->second);
        benchmark::Shutdown();
        rc = 0;
    }
    RunModuleShutdowns();
    std::filesystem::remove_all(root);
    return rc;
}
