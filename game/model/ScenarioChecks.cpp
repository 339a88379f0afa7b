// The checks of a scenario's tables, and whether a game can start at all.
#include "ScenarioChecks.h"

#include <algorithm>
#include <map>
#include <vector>

#include "CityLimits.h"
#include "DataReports.h"
#include "GameData.h"
#include "GameNationalMap.h"
#include "ModelServices.h"
#include "ModelTypes.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "ScenarioImportRules.h"
#include "TableShape.h"
#include "platform/TerminalText.h"
#include "platform/win32/Path.h"

namespace model {

std::optional<std::filesystem::path> FindScenarioFile(const std::filesystem::path& folder, const std::string& name,
                                                      std::string* refusal)
{
    std::string why;
    std::optional<std::filesystem::path> file;
    if (!platform::PathResolver::IsPlainName(name))
        // A name that stays below the folder still names no file of its own.
        why = platform::PathResolver::IsContained(name) && !std::filesystem::path(name).is_absolute()
                  ? "lies in a subfolder; a scenario's files lie in its own folder"
                  : "leaves the scenario's folder";
    else if (!(file = platform::PathResolver(folder).ResolveFile(name, &why)) && why.empty())
        why = "is missing";
    else if (!file && why == "leads outside the data folder")
        why = "leads outside the scenario's folder";  // the resolver's root is that folder here
    if (refusal)
        *refusal = file ? std::string() : why;
    return file;
}

std::string CityLayoutRefusal(const std::filesystem::path& folder, const std::string& city, const std::string& layout,
                              const std::string& shown)
{
    std::string refusal;
    if (layout.empty() || FindScenarioFile(folder, layout, &refusal) || refusal == "is missing")
        return {};
    return "the city " + platform::QuotedName(city) + ": its layout " + shown + " " + refusal;
}

std::optional<std::filesystem::path> RealScenarioFolder(const std::string& dataPath)
{
    if (!platform::PathResolver::IsContained(dataPath + "x"))
        return std::nullopt;
    auto folder = platform::PathResolver(GameData::GetDataRoot()).Resolve(dataPath.empty() ? "." : dataPath);
    std::error_code ec;
    if (folder && !std::filesystem::is_directory(*folder, ec))
        folder.reset();
    return folder;
}

}  // namespace model

namespace model::scenario {
namespace {

void ReportCell(const char* table, const char* column, int row, const std::string& what)
{
    ReportDataProblem(std::string(table) + ", column " + column + ", row " + std::to_string(row) + ": " + what);
}

std::string RowList(const std::vector<int>& rows)
{
    std::string text;
    for (size_t i = 0; i < rows.size(); ++i)
        text += (i == 0 ? "" : i + 1 == rows.size() ? " and " : ", ") + std::to_string(rows[i]);
    return text;
}

}  // namespace

namespace {

// Whether the table at `path` (under the data root) is missing. A table
// that is there but refused is reported by its reader, and a path that
// leaves the data folder is refused elsewhere.
bool TableMissing(const std::string& path)
{
    std::string refusal;
    if (!platform::PathResolver::IsContained(path))
        return false;
    return !platform::PathResolver(GameData::GetDataRoot()).ResolveFile(path, &refusal) && refusal.empty();
}

}  // namespace

void ReportMissingTables(const GameData& game)
{
    static const char* const kRequired[] = {
        "alliances.csv",           "characters.csv",        "groups.csv",
        "..\\Tactics.csv",         "..\\SurveyOpinion.csv", "..\\AITacticWeights.csv",
        "..\\GenericMessages.csv", "..\\ReasonList.csv",
    };
    for (const char* name : kRequired)
        if (TableMissing(game.sScenPath + name))
            ReportDataProblem(std::string("Scenario table missing: ") + name);
}

std::vector<std::string> MissingTacticTables(const std::string& folder)
{
    std::vector<std::string> missing;
    for (const char* name : {"Tactics.csv", "SurveyOpinion.csv"})
        if (TableMissing(folder + name))
            missing.push_back(name);
    return missing;
}

void CheckScenarioSettings(const CsvTable& scenario)
{
    if (scenario.GetRowCount() < 2)
        return;  // refused by the header check before the game is built
    const CsvRow& row = scenario.GetRow(1);
    const int32_t month = Int(row, "Starting Month");
    const int32_t day = Int(row, "Starting Day");
    const int32_t year = Int(row, "Starting Year");
    // The start date the game refuses to start from (GameData::CanStart):
    // a table the editor must not open either.
    const char* cannot = "; the scenario cannot start";
    auto refuse = [](const char* column, const std::string& what) {
        ReportUnreadable(std::string("Scenario.csv, column ") + column + ", row 1: " + what);
    };
    if (month < 1 || month > 12)
        refuse("Starting Month", std::to_string(month) + " is not a month (1 to 12)" + cannot);
    if (year < 1 || year > kMaxStartYear)
        refuse("Starting Year", std::to_string(year) + " is outside 1 to " + std::to_string(kMaxStartYear) + cannot);
    else if (month >= 1 && month <= 12 && !IsValidDate(month, day, year))
        refuse("Starting Day", std::to_string(day) + " is not a day of that month" + cannot);
    // The economy's codes 0 to 4: any other number reads as the middle one.
    for (const char* column : {"Unemployment", "Inflation"}) {
        const int32_t code = Int(row, column);
        if (code < 0 || code > 4)
            ReportCell("Scenario.csv", column, 1, std::to_string(code) + " is not one of 0 to 4; it is read as 2");
    }
    const int32_t maxDays = Int(row, "MaxDays");
    if (maxDays < 1)
        ReportCell("Scenario.csv", "MaxDays", 1,
                   std::to_string(maxDays) + " is below 1 day; the game ends on its first day");
}

void CheckPolicyIds(const CsvTable& policies)
{
    std::vector<int> rows;
    for (int r = 1; r < policies.GetRowCount(); ++r) {
        const int32_t n = Int(policies.GetRow(r), "ID");
        if (n < 0 || n >= kNumPolicies)
            rows.push_back(r);
    }
    if (!rows.empty())
        ReportDataProblem(std::string("Policies.csv, column ID, ") + (rows.size() > 1 ? "rows " : "row ") +
                          RowList(rows) + ": not a policy number (0 to " + std::to_string(kNumPolicies - 1) +
                          "); skipped");
}

void CheckAlliances(const GameData& game, const CsvTable& alliances)
{
    if (alliances.GetRowCount() < 1)
        return;  // reported as missing
    std::vector<int> government;
    std::vector<int> player;
    for (int r = 1; r < alliances.GetRowCount(); ++r) {
        const CsvRow& row = alliances.GetRow(r);
        const bool isGovernment = Flag(row, "Government");
        if (isGovernment)
            government.push_back(r);
        if (Flag(row, "PlayerControlled")) {
            if (isGovernment) {
                std::string text("\"");
                text += Text(row, "Name");
                text += "\" is also the government; it counts as the regime only";
                ReportCell("alliances.csv", "PlayerControlled", r, text);
            } else {
                player.push_back(r);
            }
        }
    }
    // Each column is reported once, with every row it concerns.
    if (government.size() > 1)
        ReportDataProblem("alliances.csv, column Government, rows " + RowList(government) +
                          ": more than one government alliance; the last row names the regime");
    if (player.size() > 1)
        ReportDataProblem("alliances.csv, column PlayerControlled, rows " + RowList(player) +
                          ": more than one player-controlled alliance; the last row names the movement");
    if (game.RegimeName.empty() || !game.FindPoliticalOrg(game.RegimeName))
        ReportDataProblem("alliances.csv, column Government: no government alliance; the scenario cannot start");
    if (game.MovementName.empty() || !game.FindPoliticalOrg(game.MovementName))
        ReportDataProblem(
            "alliances.csv, column PlayerControlled: no player-controlled alliance; the scenario cannot start");
}

void CheckPolicyColumns(const GameData& game, const CsvTable& table, const char* tableName)
{
    if (table.GetRowCount() < 2)
        return;
    const size_t n = std::min(game.PolicyNames.size(), game.PolicyIncluded.size());
    std::vector<std::string> read;
    for (size_t k = 0; k < n; ++k) {
        const std::string& name = game.PolicyNames[k];
        if (game.PolicyIncluded[k] == 0 || name.empty())
            continue;
        if (table.GetColumnIndex(name.c_str()) >= 0) {
            read.push_back(name);
            continue;
        }
        ReportDataProblem(std::string(tableName) + ", column " + name +
                          ": no such column for the policy of that name; its preferences read as 0");
    }
    // The preferences are whole numbers, by every table's rule.
    for (const std::string& text : CheckWholeNumberColumns(table, ShownTableName(game.sScenPath + tableName), read))
        ReportUnreadable(text);
}

void CheckCharacterLinks(const GameData& game, const CsvTable& characters)
{
    // A name of an earlier row is told with the table's shape.
    for (int r = 1; r < characters.GetRowCount(); ++r) {
        const CsvRow& row = characters.GetRow(r);
        const std::string name = Text(row, "Name");
        const std::string where = "characters.csv, line " + std::to_string(r + 1) + ", \"" + name + "\": ";
        const std::string group = Text(row, "Associated Group");
        if (!group.empty() && !game.FindGroup(group))
            ReportTableLine(where + "Associated Group \"" + group + "\" is no group of groups.csv; the character "
                                    "belongs to none");
        const std::string place = Text(row, "Starting Location");
        if (!place.empty() && !game.FindBuilding(place) && !game.FindMapFeature(place) && !game.FindCity(place))
            ReportTableLine(where + "Starting Location \"" + place +
                            "\" is no building, map feature or city of the scenario");
    }
}

}  // namespace model::scenario

namespace {

// The scenario folder the start will settle on: a game begun from a
// scenario file has none yet, and takes its title's.
std::string SettledScenarioPath(const GameData& game)
{
    return game.sScenPath.empty() ? "Scenarios\\" + game.Title + "\\" : game.sScenPath;
}

// Why the scenario's national map is refused, in the editor's words; empty
// when it reads as a map.
std::string NationalMapProblem(const GameData& game)
{
    if (game.MapFile.empty() || !model::GetNationalMapReader())
        return {};
    const std::string scenario = SettledScenarioPath(game);
    const std::string shown = scenario + game.MapFile;
    const std::string message = "Can't open national map file: " + shown;
    const auto folder = model::RealScenarioFolder(scenario);
    if (!folder)
        return message + ": the scenario's folder is missing";
    // The rule the editor keeps too: missing, a link out of the scenario's
    // folder or no regular file is no map to play on.
    std::string refusal;
    const auto file = model::FindScenarioFile(*folder, game.MapFile, &refusal);
    if (!file)
        return message + " " + refusal;
    std::string damage;
    if (!model::CheckGameNationalMap(file->string(), &damage))
        return message + ": " + (damage.empty() ? std::string("not a national map") : damage);
    return {};
}

// Why a city's layout is refused: named by a path, a link out of the
// scenario's folder, no regular file, or a file the cities cannot read as a
// layout (cut short, damaged), which would leave its buildings without a
// place. A missing one is no refusal: the city plays without its map, as a
// scenario without its city files does.
std::string CityLayoutProblem(const GameData& game)
{
    const std::string scenario = SettledScenarioPath(game);
    const auto folder = model::RealScenarioFolder(scenario);
    if (!folder)
        return {};
    const model::ICityMaps* maps = model::GetCityMaps();
    for (const CityData* city : game.Cities) {
        if (!city)
            continue;
        const std::string& shown = city->mapfilename;
        std::string refusal = model::CityLayoutRefusal(*folder, city->Name, city->mapfilename, shown);
        if (refusal.empty() && maps && !city->mapfilename.empty()) {
            const auto file = model::FindScenarioFile(*folder, city->mapfilename, nullptr);
            std::string why;
            if (file && !maps->CheckLayoutFile(file->string(), &why))
                refusal = "the city " + platform::QuotedName(city->Name) + ": its layout " + shown + " " + why;
        }
        if (!refusal.empty())
            return refusal;
    }
    return {};
}

}  // namespace

bool GameData::CanStart(std::string* why) const
{
    std::string reason;
    const PoliticalOrg* regime = RegimeName.empty() ? nullptr : FindPoliticalOrg(RegimeName);
    const PoliticalOrg* movement = MovementName.empty() ? nullptr : FindPoliticalOrg(MovementName);
    // A game the game itself saved may have lost its government to a script
    // and played on without one: refusing it would lose the player's game.
    const bool savedGame = !m_bNewGame;
    if ((!regime || !regime->IsGovernment) && !savedGame)
        reason = "no government alliance: the scenario marks no alliance as the government (column Government "
                 "of alliances.csv), so there is no regime to play against";
    else if (!movement || !movement->IsPlayerControlled || movement->IsGovernment)
        reason = savedGame ? "no player-controlled (movement) alliance: the saved game has no alliance for the "
                             "player to lead"
                           : "no player-controlled (movement) alliance: the scenario marks no alliance other than "
                             "the government as the player's (column PlayerControlled of alliances.csv)";
    else if (!IsValidDate(StartDate) || StartDate.year > model::scenario::kMaxStartYear)
        reason = "the start date " + std::to_string(StartDate.day) + "/" + std::to_string(StartDate.month) + "/" +
                 std::to_string(StartDate.year) + " is not a date";
    else if (!RefusedMapFile.empty())
        reason = "Can't open national map file: " + RefusedMapFile + ": the name leaves the scenario's folder";
    else
        reason = NationalMapProblem(*this);
    if (reason.empty())
        reason = CityLayoutProblem(*this);
    if (reason.empty()) {
        std::vector<std::string> layouts;
        // One past the limit is enough to refuse.
        for (size_t i = 0; i < Cities.size() && i <= static_cast<size_t>(model::kMaxScenarioCities); ++i)
            layouts.push_back(Cities[i] ? FindCityLayoutFile(sScenPath, Cities[i]->mapfilename) : std::string());
        std::string tooMany;
        const int32_t over = model::FindCityOverLimits(layouts, &tooMany);
        if (over >= 0) {
            const CityData* city = Cities[static_cast<size_t>(over)];
            reason = "the city " + platform::QuotedName(city ? city->Name : std::string()) + ": " + tooMany;
        }
    }
    if (why)
        *why = reason;
    return reason.empty();
}
