// The sample scenario for the benchmarks: started from its tables, and a
// copy with ten times its characters and groups.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "CsvTable.h"
#include "GameData.h"
#include "platform/crt/CrtRand.h"

namespace bench_sample {

namespace fs = std::filesystem;

// Prepares a data folder and starts a seeded game on it. StartSample takes either the source
// folder or the one ScaledData builds once per process in the temp directory. ScaledData collects
// the names from both tables before Multiply rewrites either, so that references from one table to
// the other follow the renamed copies.
inline const fs::path kSampleData = fs::path(VLTR_SOURCE_DIR) / "data";
constexpr int32_t kDifficulty = 3;

inline std::string Quote(const std::string& cell)
{
    // Cells without a comma, quote or newline go out bare; in the others each quote is doubled, so
    // a"b becomes "a""b".
    if (cell.find_first_of(",\"\n") == std::string::npos)
        return cell;
    std::string out = "\"";
    for (char c : cell)
        out += (c == '"') ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Rewrites one table of the copy with `copies` renamed copies of each row.
inline void Multiply(const fs::path& file, const std::map<std::string, int>& names, int copies)
{
    CsvTable table;
    table.LoadFile(file.c_str());
    // Opening with trunc empties the file just read, so the table has to be loaded first.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    auto rename = [&](const std::string& cell, int k) {
        if (k == 0 || cell.empty())
            return cell;
        std::string result, item;
        size_t start = 0;
        while (true) {
            const size_t bar = cell.find('|', start);
            item = cell.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            // Only whole items between bars match: with A in names and B not, "A|B" becomes "A
            // 2|B" for k = 1.
            result += names.count(item) ? item + " " + std::to_string(k + 1) : item;
            if (bar == std::string::npos)
                break;
            result += "|";
            start = bar + 1;
        }
        return result;
    };
    for (int r = 0; r < table.GetRowCount(); ++r) {
        // Row 0 is the header and goes out once; copy 0 of the other rows keeps its names.
        for (int k = 0; k < (r == 0 ? 1 : copies); ++k) {
            const CsvRow& row = table.GetRow(r);
            for (int c = 0; c < table.GetColumnCount(); ++c)
                out << (c ? "," : "") << Quote(rename(row.GetCellAt(c).ToStdString(), k));
            out << "\n";
        }
    }
}

// A data folder whose sample scenario has ten times the people and groups.
inline fs::path ScaledData()
{
    static fs::path root;
    if (!root.empty())
        return root;
    root = fs::temp_directory_path() / "vltr-bench-scaled";
    // fs::copy without an overwrite option fails on files that exist, so a folder left by an
    // earlier run must go first.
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

inline std::unique_ptr<GameData> StartSample(const fs::path& data)
{
    GameData::SetDataRoot(data);
    GameData::SetScenarioImportSeed(1);
    crt::srand(1);
    auto game = std::make_unique<GameData>();
    GameData* loaded = game->LoadGame("Scenarios\\Sample\\Scenario.csv", kDifficulty);
    // Any other result counts as a failed load, and callers must check for null.
    if (loaded != game.get())
        return nullptr;
    game->Start();
    return game;
}

}  // namespace bench_sample
