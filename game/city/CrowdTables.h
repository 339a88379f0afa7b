// The crowd tables (characters, vehicles, animated objects) the city's
// scenes draw their casts from. Each loader takes the folder its table
// lives in and answers the number of rows kept; a clear frees the table.
// The tables are global: loaded once before the cities, cleared after them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Actor2DTemplate;
class VehicleTableRow;

// Distribution columns of the character table.
constexpr int kCrowdDistributionColumns = 10;

struct CharacterTableRow {
    std::string fileName;
    std::string modelName;
    Actor2DTemplate* actorTemplate = nullptr;  // owned by the Actor2DManager
    float walkSpeedMultiplier = 0.0f;
    float runSpeedMultiplier = 0.0f;
    // Weights as read; after loading, thousandths of the column's total.
    std::array<int32_t, kCrowdDistributionColumns> distribution{};
};

int LoadCrowdCharacterTable(const std::string& folder);
int LoadCrowdVehicleTable(const std::string& folder);
void ClearCrowdCharacterTable();
void ClearCrowdVehicleTable();

// --- Reading the tables' cells, which are outside data
class CsvTable;
// Reads a table at a data path under the engine's data root; false when it
// cannot be read or has no row below the header, with why in `why`.
bool ReadCrowdTable(CsvTable& table, const std::string& dataPath, std::string* why = nullptr);
// Tells the player a crowd table that is there but was not read (the scenes
// play without its rows), naming it and why.
void ReportUnreadCrowdTable(const std::string& dataPath, const std::string& why);
// Logs (one line each, naming the table, the line and the column) a cell of
// `wholeColumns` that holds no whole number, and a row whose `keyColumn`
// (none when null) repeats an earlier row's: the crowd plays on as read.
void ReportCrowdCells(const CsvTable& table, const std::string& dataPath, const std::vector<int>& wholeColumns,
                      const char* keyColumn);
// The same, and a cell of `decimalColumns` (by name; a column the table
// lacks is skipped) that holds no decimal number.
void ReportCrowdCells(const CsvTable& table, const std::string& dataPath, const std::vector<int>& wholeColumns,
                      const char* keyColumn, const std::vector<const char*>& decimalColumns);
// The lines ReportCrowdCells logged at the last read of each table, for a
// check that tells what the game logs.
std::vector<std::string> CrowdCellReports();
// A number that is not finite reads as 0.
float CrowdCellFloat(const CsvTable& table, int row, const char* column);
// A file name may name a file in its folder or below, never above it.
bool IsSafeCrowdFileName(const std::string& name);

// The row of a model name; null when the table has none.
const CharacterTableRow* FindCharacterRow(const std::string& modelName);

// The tables in name order.
const std::map<std::string, CharacterTableRow>& CrowdCharacterTable();
const std::map<std::string, VehicleTableRow*>& CrowdVehicleTable();

// The folder each table was last loaded from; empty when cleared.
const std::string& CrowdCharacterTableFolder();
const std::string& CrowdVehicleTableFolder();
