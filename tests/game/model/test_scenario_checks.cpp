// What a scenario's CSV form cannot be played with: missing tables and
// impossible values are reported once each, in the log and to the error
// reporter, and a game without a regime or a movement cannot start.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "AtomicFileWriter.h"
#include "CityLimits.h"
#include "ErrorReporter.h"
#include "GameData.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "ScenarioImportFixture.h"
#include "TableShape.h"
#include "platform/win32/Debug.h"

namespace {

using import_test::ImportTest;
using import_test::TempScenario;

// The reports queued so far, shown through a recording message box.
std::vector<std::string> DrainReports()
{
    fakes::MessageBoxes boxes;
    ErrorReporter* reporter = ErrorReporter::Instance();
    while (reporter->HasQueuedReports())
        reporter->ReportNextQueued();
    return boxes.Texts();
}

size_t Count(const std::vector<std::string>& texts, const std::string& part)
{
    return static_cast<size_t>(std::count_if(texts.begin(), texts.end(), [&part](const std::string& t) {
        return t.find(part) != std::string::npos;
    }));
}

// A table whose header names `columns` first and then every other column
// the game reads from it, each row given as its first cells and padded to
// the header's width: only what the test writes differs from a whole table.
std::string WholeTable(const char* table, const std::string& columns, const std::vector<std::string>& rows)
{
    std::string header = columns;
    size_t width = static_cast<size_t>(std::count(columns.begin(), columns.end(), ',')) + 1;
    for (const std::string_view column : model::ColumnsReadFrom(table)) {
        if (("," + columns + ",").find("," + std::string(column) + ",") != std::string::npos)
            continue;
        header += "," + std::string(column);
        ++width;
    }
    std::string text = header + "\n";
    for (const std::string& row : rows)
        text += row + std::string(width - 1 - static_cast<size_t>(std::count(row.begin(), row.end(), ',')), ',') +
                "\n";
    return text;
}

const char* const kScenarioHeader =
    "Scenario Name,Starting Month,Starting Day,Starting Year,MaxDays,CountryName,Unemployment,Inflation,MapFile,AI\n";
const char* const kAllianceHeader = "Name,Government,PlayerControlled,Taxes\n";
const char* const kAllianceColumns = "Name,Government,PlayerControlled,Taxes";

// Its one visitor names a group the scenario lacks, which is told with its
// line and name; the rest has nothing to report.
TEST_F(ImportTest, TheMinimalScenarioReportsOnlyItsUnknownGroupAndCanStart)
{
    DrainReports();
    GameData game;
    game.sScenPath = "model\\import\\Minimal\\";
    game.LoadScenarioCsv();
    EXPECT_EQ(DrainReports(), std::vector<std::string>{"characters.csv, line 6, \"Pavel Dunn\": Associated Group "
                                                       "\"Nobody Group\" is no group of groups.csv; the character "
                                                       "belongs to none"});
    std::string why = "stale";
    EXPECT_TRUE(game.CanStart(&why));
    EXPECT_EQ(why, "");
}

TEST_F(ImportTest, MissingTablesAndImpossibleValuesAreReportedOnce)
{
    DrainReports();
    TempScenario scen;
    scen.Write("Scenario.csv", std::string(kScenarioHeader) + "Bad,13,1,2147483647,0,X,1,1,,Standard\n");
    // Two government rows, one of them also the player's; a policy of the
    // scenario without its column in the characters' table.
    scen.Write("alliances.csv",
               WholeTable("alliances.csv", kAllianceColumns, {"Regime,1,0,5", "Movement,1,1,5", "Other,0,0,5"}));
    scen.Write("characters.csv", WholeTable("characters.csv", "Name,Sex", {"Anna,1", "Ben,0"}));
    scen.Write("Policies.csv", WholeTable("Policies.csv", "ID,Name,Included", {"0,Taxes,1", "40,Far,1", "41,Farther,1"}));
    scen.Write("..\\Tactics.csv", "Name\n");
    scen.Write("VLTR.lua", "function Start() end\n");

    GameData game;
    scen.Load(game);
    const std::vector<std::string> reports = DrainReports();
    const std::vector<std::string> expected = {
        "Scenario table missing: groups.csv",
        "Scenario table missing: ..\\SurveyOpinion.csv",
        "Scenario table missing: ..\\AITacticWeights.csv",
        "Scenario table missing: ..\\GenericMessages.csv",
        "Scenario table missing: ..\\ReasonList.csv",
        "Scenario.csv, column Starting Month, row 1: 13 is not a month",
        "Scenario.csv, column Starting Year, row 1: 2147483647 is outside 1 to 9999",
        "Scenario.csv, column MaxDays, row 1: 0 is below 1 day",
        "alliances.csv, column PlayerControlled, row 2: \"Movement\" is also the government",
        "alliances.csv, column Government, rows 1 and 2: more than one government alliance",
        "alliances.csv, column PlayerControlled: no player-controlled alliance",
        "characters.csv, column Taxes: no such column",
        "Policies.csv, column ID, rows 2 and 3: not a policy number (0 to 36)",
    };
    for (const std::string& text : expected) {
        EXPECT_EQ(Count(reports, text), 1u) << text;
        EXPECT_GE(LogLines(text), 1u) << text;
    }
    EXPECT_EQ(reports.size(), expected.size());
    EXPECT_EQ(Count(reports, "alliances.csv, column Taxes"), 0u);
    EXPECT_EQ(game.RegimeName, "Movement");  // the later government row, as the table says

    std::string why;
    EXPECT_FALSE(game.CanStart(&why));
    EXPECT_EQ(why.rfind("no player-controlled (movement) alliance: the scenario marks no alliance other than the "
                        "government as the player's (column PlayerControlled of alliances.csv)",
                        0),
              0u)
        << why;

    // A second load tells everything again.
    GameData again;
    scen.Load(again);
    EXPECT_EQ(DrainReports().size(), expected.size());
}

TEST_F(ImportTest, WithoutAlliancesTheGameCannotStart)
{
    DrainReports();
    TempScenario scen;
    scen.Write("Scenario.csv", std::string(kScenarioHeader) + "S,2,29,2012,10,X,1,1,,Standard\n");
    GameData game;
    scen.Load(game);
    const std::vector<std::string> reports = DrainReports();
    EXPECT_EQ(Count(reports, "Scenario table missing: alliances.csv"), 1u);
    EXPECT_EQ(Count(reports, "Scenario.csv"), 0u);  // 29 February 2012 is a date
    std::string why;
    EXPECT_FALSE(game.CanStart(&why));
    EXPECT_EQ(why, "no government alliance: the scenario marks no alliance as the government (column Government of "
                   "alliances.csv), so there is no regime to play against");

    // Alliances alone do not make a date of 30 February.
    scen.Write("Scenario.csv", std::string(kScenarioHeader) + "S,2,30,2012,10,X,1,1,,Standard\n");
    scen.Write("alliances.csv", std::string(kAllianceHeader) + "Regime,1,0,5\nMovement,0,1,5\n");
    GameData dated;
    scen.Load(dated);
    EXPECT_EQ(Count(DrainReports(), "Scenario.csv, column Starting Day, row 1: 30 is not a day of that month"), 1u);
    EXPECT_FALSE(dated.CanStart(&why));
    EXPECT_EQ(why.rfind("the start date 30/2/2012", 0), 0u) << why;
}

// A saved game is held to the scenario's limits on cities, and one whose
// government a script removed may still be played.
TEST_F(ImportTest, ASavedGameKeepsTheCityLimitsAndMayLackAGovernment)
{
    GameData game;
    game.sScenPath = "model\\import\\Minimal\\";
    game.LoadScenarioCsv();
    DrainReports();
    game.m_bNewGame = false;
    game.FindPoliticalOrg(game.RegimeName)->IsGovernment = false;
    std::string why = "stale";
    EXPECT_TRUE(game.CanStart(&why)) << why;

    while (game.Cities.size() <= static_cast<size_t>(model::kMaxScenarioCities)) {
        auto* city = new CityData();
        city->Name = "Copy " + std::to_string(game.Cities.size());
        game.Cities.push_back(city);
    }
    EXPECT_FALSE(game.CanStart(&why));
    EXPECT_EQ(why, "the city \"Copy 64\": more than 64 cities");

    game.m_bNewGame = true;
    EXPECT_FALSE(game.CanStart(&why));
    EXPECT_EQ(why.rfind("no government alliance: ", 0), 0u) << why;
}

}  // namespace

namespace {

std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A save the game could not load again never replaces the file: records
// and texts past the cap, or no alliance for the player, are refused
// with the reason, and the old save is kept.
TEST_F(ImportTest, ASaveTheGameCouldNotLoadAgainKeepsTheOldFile)
{
    GameData game;
    game.sScenPath = "model\\import\\Minimal\\";
    game.LoadScenarioCsv();
    DrainReports();
    game.m_bNewGame = false;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vltr-save-check-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::string shown = folder.string() + "/";
    ASSERT_TRUE(game.SaveLoadableGame("CurrentSave.sav", shown));
    const std::string good = ReadWhole(folder / "CurrentSave.sav");
    ASSERT_FALSE(good.empty());

    const struct {
        const char* name;
        std::function<void()> spoil;
        std::function<void()> mend;
        const char* why;
    } cases[] = {
        {"records past the cap", [] { GameData::SetSaveLimitForTests(1024); }, [] { GameData::SetSaveLimitForTests(0); },
         "the game's records and texts would take more than"},
        {"the player's alliance removed",
         [&game] { ASSERT_TRUE(game.RemovePoliticalOrgByName(game.MovementName)); }, [] {},
         "the game could not be loaded again: no player-controlled (movement) alliance"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // What a save cut short by a signal leaves: the refused saves that
        // follow remove it, or it would stay for good.
        const std::filesystem::path stale = folder / AtomicFileWriter::TemporaryNameFor("CurrentSave.sav", 7);
        std::ofstream(stale, std::ios::binary) << std::string(4096, 's');
        c.spoil();
        std::string why;
        EXPECT_FALSE(game.SaveLoadableGame("CurrentSave.sav", shown, &why));
        c.mend();
        EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
        EXPECT_NE(why.find("; the old file is kept"), std::string::npos) << why;
        EXPECT_EQ(ReadWhole(folder / "CurrentSave.sav"), good);
        EXPECT_FALSE(std::filesystem::exists(stale));
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
