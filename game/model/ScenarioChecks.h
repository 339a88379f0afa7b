// Checks of a scenario's CSV form for what cannot be played as written:
// tables that are missing and values outside the ranges the game uses. Each
// problem is reported once (DataReports.h), naming the table, the column
// and the row; the loader then goes on as the tables allow.
#pragma once

#include <string>
#include <vector>

#include "CsvTable.h"

class GameData;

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
// "Scenario.csv" row 1: the start date and the day count.
void CheckScenarioSettings(const CsvTable& scenario);
// "Policies.csv": every "ID" a policy number; other rows are skipped.
void CheckPolicyIds(const CsvTable& policies);
// "alliances.csv": one government and one player-controlled alliance.
void CheckAlliances(const GameData& game, const CsvTable& alliances);
// A table with policy preference columns: every policy the scenario
// includes should have its column.
void CheckPolicyColumns(const GameData& game, const CsvTable& table, const char* tableName);

}  // namespace model::scenario
