// Checks of a scenario's CSV form for what cannot be played as written:
// tables that are missing and values outside the ranges the game uses. Each
// problem is reported once (DataReports.h), naming the table, the column
// and the row; the loader then goes on as the tables allow. Also the one
// rule for the files a scenario names in its own folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CsvTable.h"

class GameData;

namespace model {

// The one rule for a file a scenario names in its own folder (its national
// map, a city's layout), kept by the game, vltrsim and the editor alike: a
// plain file name, found in `folder` (a real folder) in any letter case, a
// regular file that lies in that folder once its links are followed. The
// real file, or nothing with `refusal` saying why ("leaves the scenario's
// folder" for a name that is no plain one, "is missing", "is not a regular
// file", "leads outside the scenario's folder").
std::optional<std::filesystem::path> FindScenarioFile(const std::filesystem::path& folder, const std::string& name,
                                                      std::string* refusal);
// Why a city's layout may not be read under that rule, as the game and the
// editor tell it ("the city "Vellamar": its layout <shown> leaves the
// scenario's folder"); empty when it may, or is simply missing (the city
// then plays without its map, as without its city files).
std::string CityLayoutRefusal(const std::filesystem::path& folder, const std::string& city, const std::string& layout,
                              const std::string& shown);
// The real folder of a scenario named by its data path, or nothing.
std::optional<std::filesystem::path> RealScenarioFolder(const std::string& dataPath);

}  // namespace model

namespace model::scenario {

// Latest start year taken: later ones would overflow as the days pass.
constexpr int32_t kMaxStartYear = 9999;

// The tables the game cannot do without: the scenario's alliances,
// characters and groups, and the rule tables of the folder above.
void ReportMissingTables(const GameData& game);
// The tactic tables ("Tactics.csv", "SurveyOpinion.csv") missing from a
// folder as GameData::LoadTacticTables takes it (a data path ending in a
// separator): without them the tactics keep their defaults and no opinion
// pattern is read, which the game does without a word.
std::vector<std::string> MissingTacticTables(const std::string& folder);
// "Scenario.csv" row 1: the start date, the day count and the economy's codes.
void CheckScenarioSettings(const CsvTable& scenario);
// "Policies.csv": every "ID" a policy number; other rows are skipped.
void CheckPolicyIds(const CsvTable& policies);
// "alliances.csv": one government and one player-controlled alliance.
void CheckAlliances(const GameData& game, const CsvTable& alliances);
// A table with policy preference columns: every policy the scenario
// includes should have its column.
void CheckPolicyColumns(const GameData& game, const CsvTable& table, const char* tableName);
// "characters.csv", once the places are read: a row whose "Associated
// Group" or "Starting Location" names nothing of the scenario is told
// (line and name); the game plays on.
void CheckCharacterLinks(const GameData& game, const CsvTable& characters);

}  // namespace model::scenario
