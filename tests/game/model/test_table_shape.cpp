// The shape check of the tables the game reads: which columns each table
// must name, what a header or a row of another shape is told as, and that
// every shipped table passes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ZqLibs/ZQMisc/CsvTable.h"
#include "game/model/TableShape.h"
#include "tests/TestPaths.h"

namespace fs = std::filesystem;

namespace {

TEST(TableShape, ColumnsAreFoundByTheTablesNameInAnyCaseAndFolder)
{
    const std::vector<std::string_view> groups = model::ColumnsReadFrom("Scenarios\\Sample\\GROUPS.CSV");
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups, model::ColumnsReadFrom("Scenarios/Other/groups.csv"));
    EXPECT_NE(std::find(groups.begin(), groups.end(), "Sense of Civic Duty"), groups.end());
    // Read by position, or not a table of the game.
    EXPECT_TRUE(model::ColumnsReadFrom("CultAttTable.csv").empty());
    EXPECT_TRUE(model::ColumnsReadFrom("groups.csv.bak").empty());
    EXPECT_EQ(model::ShownTableName("Scenarios\\quote\\characters.csv"), "Scenarios/quote/characters.csv");
}

TEST(TableShape, HeadersAndRowsOfAnotherShapeAreToldByLineAndColumn)
{
    struct Case {
        const char* text;
        std::vector<std::string> header;
        std::vector<std::string> rows;
        const char* table = "Objectives.csv";
    };
    const std::string t = "Table Objectives.csv";
    // The attitude table is read by place: its rows must name the labels in
    // the header's order. Blanks at the end, the case of a name and a row or
    // column without a name do not matter; no other table is held to it.
    const std::string a = "Table Scenarios/S/CultAttTable.csv";
    const std::string swapped = ",Female,Male,Kasric\nMale,1,0,2\nFemale,0,1,2\nKasric,2,2,0\n";
    const std::string order = "; the rows must name the labels in the header's order";
    const Case cases[] = {
        {"Description,ScriptFilename,CompletedMessage\nA,a.lua,Done\n", {}, {}},
        {"Description,CompletedMessage\nA,Done\n",
         {t + ", line 1: no column \"ScriptFilename\", which the game reads"},
         {}},
        {"Description,ScriptFilename,CompletedMessage,Description,ScriptFilename\nA,a.lua,Done,B,b.lua\n",
         {t + ", line 1, column 4: \"Description\" names column 1 again",
          t + ", line 1, column 5: \"ScriptFilename\" names column 2 again"},
         {}},
        {"Description,ScriptFilename,CompletedMessage\nA,a.lua\nB,b.lua,Done,x,y\n",
         {},
         {t + ", line 2: 2 cells where its header has 3; the cells are read in their order, the last 1 of the "
              "header's columns as empty",
          t + ", line 3: 5 cells where its header has 3; the cells are read in their order, the last 2 are not "
              "read"}},
        {",Male ,female,\nMale,0,1,2\nFemale  ,1,0,2\nKasric,2,2,0\n,0,0,0\n", {}, {}, "CultAttTable.csv"},
        {swapped.c_str(),
         {a + ", line 2, column 1: \"Male\" where the header's column 2 is \"Female\"" + order,
          a + ", line 3, column 1: \"Female\" where the header's column 3 is \"Male\"" + order},
         {},
         "Scenarios/S/CultAttTable.csv"},
        {swapped.c_str(), {}, {}, "Other.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CsvTable table;
        ASSERT_TRUE(table.Parse(c.text));
        const model::TableShapeProblems found = model::CheckTableShape(table, c.table);
        EXPECT_EQ(found.header, c.header);
        EXPECT_EQ(found.rows, c.rows);
    }
}

TEST(TableShape, ManyRowsOfAnotherWidthAreToldTenAndCounted)
{
    std::string text = "Name,Allowed\n";
    for (int i = 0; i < 400; ++i)
        text += "x\n";
    CsvTable table;
    ASSERT_TRUE(table.Parse(text.c_str()));
    const model::TableShapeProblems found = model::CheckTableShape(table, "AllowedTactics.csv");
    ASSERT_EQ(found.rows.size(), model::kToldRowWidths + 1);
    EXPECT_EQ(found.rows.back(), "Table AllowedTactics.csv: 390 more lines have a number of cells other than its "
                                 "header's 2");
}

// A cell a reader takes as a whole number is one, in any table: what atoi
// would read as another number ("1x0" as 1, past the 32-bit range as its
// end) is told by table, line and column. Blanks around the number, a sign,
// leading zeros and an empty cell (read as 0 by design) pass.
TEST(TableShape, CellsReadAsWholeNumbersHoldOne)
{
    struct Case {
        const char* table;
        const char* text;
        std::vector<std::string> numbers;
    };
    const std::string tactics = "Table Scenarios/Tactics.csv, line 3, column \"Cost_Money\": ";
    const std::string scenario = "Table Scenarios/S/Scenario.csv, line 2, column \"MaxDays\": ";
    const std::string groups = "Table groups.csv, line 2, column \"Money\": ";
    const Case cases[] = {
        {"Scenarios\\S\\..\\Tactics.csv", "Name,Cost_Money\nA,20\nArrest,1x0\nB, -7 \nC,\n",
         {tactics + "\"1x0\" is not a whole number"}},
        {"Scenarios/S/Scenario.csv", "Scenario Name,MaxDays\nS,99999999999\n",
         {scenario + "\"99999999999\" is outside the numbers the game holds (2147483647 is the largest)"}},
        {"Scenarios/S/Scenario.csv", "Scenario Name,MaxDays\nS,2147483647\n", {}},
        {"Scenarios/S/Scenario.csv", "Scenario Name,MaxDays\nS,+0002147483647\n", {}},
        {"Scenarios/S/Scenario.csv", "Scenario Name,MaxDays\nS,2147483648\n",
         {scenario + "\"2147483648\" is outside the numbers the game holds (2147483647 is the largest)"}},
        {"groups.csv", "Name,Money\nG,-2147483648\n", {}},
        {"groups.csv", "Name,Money\nG,-2147483649\n",
         {groups + "\"-2147483649\" is outside the numbers the game holds (-2147483648 is the least)"}},
        {"groups.csv", "Name,Money\nG,3.5\n", {groups + "\"3.5\" is not a whole number"}},
        {"groups.csv", "Name,Money\nG,-\n", {groups + "\"-\" is not a whole number"}},
        {"groups.csv", "Name,Money\nG,1 2\n", {groups + "\"1 2\" is not a whole number"}},
        // A row of another width is told as such: its cells stand in other
        // columns than their header's.
        {"groups.csv", "Name,Notes,Money\nG,x,1x0\nH,1x0\n", {groups + "\"1x0\" is not a whole number"}},
        // The attitude table's cells, read by place.
        {"Scenarios/S/CultAttTable.csv", ",Male,Female\nMale,1,x\nFemale,0,1\n",
         {"Table Scenarios/S/CultAttTable.csv, line 2, column \"Female\": \"x\" is not a whole number"}},
        // A text column, and a table the game does not read by name.
        {"groups.csv", "Name,Notes\nG,1x0\n", {}},
        {"Other.csv", "Name,Money\nG,1x0\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + ": " + c.text);
        CsvTable table;
        ASSERT_TRUE(table.Parse(c.text));
        const model::TableShapeProblems found = model::CheckTableShape(table, model::ShownTableName(c.table));
        EXPECT_EQ(found.numbers, c.numbers);
    }
}

// A second row under a name an earlier row holds is told once, in every
// table the game finds its rows by name: with what the game makes of it.
TEST(TableShape, ARepeatedNameIsToldInEveryTableKeyedByName)
{
    struct Case {
        const char* table;
        const char* text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"groups.csv", "Name,Money\nA,1\nB,2\nA,3\n\n,4\n,5\n",
         {"Table groups.csv, line 4: \"A\" is the name of line 2 too; the game finds only the first"}},
        {"characters.csv", "Name,Age\nAnna,1\nAnna,2\nAnna,3\n",
         {"Table characters.csv, line 3: \"Anna\" is the name of line 2 too; the game finds only the first",
          "Table characters.csv, line 4: \"Anna\" is the name of line 2 too; the game finds only the first"}},
        {"Tactics.csv", "Name,Cost_Money\nArrest,1\nArrest,2\n",
         {"Table Tactics.csv, line 3: \"Arrest\" is the name of line 2 too; the later row's values win"}},
        // Found by the first cell, whatever the header calls it.
        {"GenericMessages.csv", "Key,MessageStub\nNOMONEY,a\nNOMONEY,b\n",
         {"Table GenericMessages.csv, line 3: \"NOMONEY\" is the name of line 2 too; the game finds only the first"}},
        {"groups.csv", "Name,Money\nA,1\nB,2\na,3\n", {}},
        {"Other.csv", "Name,Money\nA,1\nA,2\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + ": " + c.text);
        CsvTable table;
        ASSERT_TRUE(table.Parse(c.text));
        EXPECT_EQ(model::CheckTableShape(table, c.table).names, c.names);
    }
}

// Every table shipped under data/ has rows as wide as its header, and the
// game's tables name every column the game reads from them once.
TEST(TableShape, EveryShippedTableHasItsShape)
{
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(VLTR_SOURCE_DIR) / "data")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".csv")
            continue;
        SCOPED_TRACE(entry.path().string());
        CsvTable table;
        ASSERT_TRUE(table.LoadFile(entry.path().c_str()));
        const model::TableShapeProblems found = model::CheckTableShape(table, entry.path().filename().string());
        EXPECT_EQ(found.rows, std::vector<std::string>{});
        EXPECT_EQ(found.numbers, std::vector<std::string>{});
        // The game reads by name the tables of the scenarios' folder; the
        // engine's own tables (actors, sounds) are read elsewhere.
        if (entry.path().parent_path().filename() != "Scenarios" &&
            entry.path().parent_path().parent_path().filename() != "Scenarios")
            continue;
        EXPECT_EQ(found.header, std::vector<std::string>{});
        EXPECT_EQ(found.names, std::vector<std::string>{});
        checked += !model::ColumnsReadFrom(entry.path().filename().string()).empty();
    }
    // The sample's scenario tables and the shared rule and message tables.
    EXPECT_GE(checked, 20);
}

}  // namespace
