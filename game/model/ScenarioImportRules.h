// The column rules shared by the tables of a scenario's CSV form, and the
// readers of its entity tables. Used by the scenario import only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CsvTable.h"

class GameData;
class SupportSet;

namespace model::scenario {

// Log colour of the import's complaints.
constexpr uint32_t kLogRed = 0xFF0000;

// Cell kinds. A column the table lacks reads as empty text.
std::string Text(const CsvRow& row, const char* column);
// The leading decimal number; 0 for text without one.
int32_t Int(const CsvRow& row, const char* column);
float Float(const CsvRow& row, const char* column);
bool Flag(const CsvRow& row, const char* column);

// Names separated by '|': a bar at the very front belongs to the name, a
// trailing bar ends the list, empty names are dropped. Names are not trimmed.
std::vector<std::string> BarList(const std::string& text);

// 0..4 to the stored values; any other number gives 2.
int32_t UnemploymentScale(int32_t value);
int32_t InflationScale(int32_t value);
// "F" or "f" is foreign; anything else domestic.
bool IsDomesticText(const std::string& text);

// The stored file name of an image column, ".//gui//images//" and the cell.
// False, with a log line, for a name that leaves the data folder: the caller
// then keeps its default.
bool ImageColumn(const CsvRow& row, const char* column, std::string& fileName);
// False, with a log line, when folder + name leaves the data folder.
bool StaysInDataFolder(const std::string& folder, const std::string& name, const char* what);

// The scenario's policies: the column named after each included, named
// policy; -1 keeps the value held.
void ReadPolicyPreferences(const GameData& game, const CsvRow& row, std::vector<int32_t>& preferences);
// "Key Policies": a bar list of policy names, any of the 37.
void ReadKeyPolicies(const GameData& game, const CsvRow& row, std::vector<uint8_t>& keys);
// "CULTURAL_LABEL1".."CULTURAL_LABEL5": every filled one is kept, the
// game's labels also by index.
void ReadCulturalLabels(const GameData& game, const CsvRow& row, std::vector<std::string>& labels,
                        std::vector<int32_t>& indices);

// Whose support the support columns fill: people and groups take legitimacy
// and money, neighbourhoods legitimacy only, regions legitimacy with money
// and ideology at 0.
enum class SupportHolder { Person, Neighborhood, Region };
// Appends the movement's set and then the regime's to both lists.
void ReadSupportColumns(const GameData& game, const CsvRow& row, SupportHolder holder,
                        std::vector<SupportSet*>& sets, std::vector<SupportSet*>& startingSets);

// A text file of the scenario's folder, whole, with "\r\n" read as "\n",
// appended to `text`. False for a missing file, and for one that is there
// but refused: a name leaving the data folder, a file that leads out of its
// own folder, no regular file, more than kMaxScenarioTextBytes; `refusal`
// then names the file and why (it stays empty for a missing file).
bool ReadTextFile(const std::string& dataPath, std::string& text, std::string* refusal = nullptr);

// The entity tables, each appending to the game's lists in file order.
void ReadAllianceTable(GameData& game, const CsvTable& table);
void ReadCharacterTable(GameData& game, const CsvTable& table);
void ReadGroupTable(GameData& game, const CsvTable& table);
void ReadBuildingTable(GameData& game, const CsvTable& table);
void ReadNeighborhoodTable(GameData& game, const CsvTable& table);
void ReadRegionTable(GameData& game, const CsvTable& table);
void ReadMapFeatureTable(GameData& game, const CsvTable& table);

}  // namespace model::scenario
