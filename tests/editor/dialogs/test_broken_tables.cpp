// A scenario's table form with a line or cell the game's table reader cannot
// take as written is refused whole, saying which table, line and column and
// why; the scenario open before stays open, and the headless program ends
// with exit 1.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../SampleRoundTrip.h"
#include "game/model/Character.h"
#include "game/model/Group.h"

// Named, so that its helpers stay apart from other files' in a unity build.
namespace broken_tables {

using sample_round_trip::ReadWhole;
using sample_round_trip::SampleRoundTrip;

void WriteWhole(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The table's lines so far, counting a last line without its line feed.
int LineCount(const std::string& text)
{
    int lines = 0;
    for (const char c : text)
        lines += c == '\n';
    return lines + (!text.empty() && text.back() != '\n');
}

struct Broken {
    const char* table;
    std::string line;  // appended; empty: `change` alters the table instead
    std::function<std::string(int appendedLine)> expected;
    std::function<void(std::string&)> change;
};

// Appends a line to the table; its number.
int Append(const std::string& path, const std::string& line)
{
    std::string text = ReadWhole(path);
    if (!text.empty() && text.back() != '\n')
        text += "\r\n";
    const int number = LineCount(text) + 1;
    WriteWhole(path, text + line + "\r\n");
    return number;
}

// The refusal of a line of one of the sample's tables.
std::string Refusal(const std::string& table, int line, const std::string& rest)
{
    return "Can't open Scenario.csv: Table Scenarios/Sample/" + table + ": line " + std::to_string(line) + ", " +
           rest;
}

std::vector<Broken> Cases()
{
    return {
        {"characters.csv", "this is, not a \"valid line",
         [](int n) { return Refusal("characters.csv", n, "column 2: a quoted cell is not closed"); },
         nullptr},
        {"characters.csv", std::string("garbage\x01\x02,1,M"),
         [](int n) { return Refusal("characters.csv", n, "column 1: control character 0x01"); },
         nullptr},
        {"groups.csv", "\"Broken Group,Broken,BG",
         [](int n) { return Refusal("groups.csv", n, "column 1: a quoted cell is not closed"); },
         nullptr},
        {"alliances.csv", "Third Way,Third,TW,\"Nobody",
         [](int n) { return Refusal("alliances.csv", n, "column 4: a quoted cell is not closed"); },
         nullptr},
        {"Scenario.csv", "",
         [](int) {
             return "Can't open Scenario.csv: Table Scenarios/Sample/Scenario.csv, line 2, column \"Starting "
                    "Year\": \"20x1\" is not a whole number";
         },
         [](std::string& text) {
             const size_t at = text.find(",2011,");
             ASSERT_NE(at, std::string::npos);
             text.replace(at, 6, ",20x1,");
         }},
    };
}

// Damages the copied sample's table as the case says; the text the refusal
// must hold.
std::string Damage(const SampleRoundTrip& t, const Broken& c)
{
    const std::string path = t.folder + c.table;
    if (!c.change)
        return c.expected(Append(path, c.line));
    std::string text = ReadWhole(path);
    c.change(text);
    WriteWhole(path, text);
    return c.expected(0);
}


// Opened over the sample, each damaged form is refused with its table, line
// and column; the sample stays the open scenario, as it was.
TEST(BrokenTables, AGarbageLineRefusesTheWholeForm)
{
    for (const Broken& c : Cases()) {
        SCOPED_TRACE(std::string(c.table) + " " + c.line);
        SampleRoundTrip t(std::string("broken-") + c.table);
        ASSERT_TRUE(t.opened);
        const size_t characters = t.e.Model().Characters.size();
        const size_t groups = t.e.Model().Groups.size();
        const std::string title = t.e.Model().Title;
        const std::string expected = Damage(t, c);
        t.e.ui.AnswerMessageBox(IDOK, expected);
        EXPECT_FALSE(t.e.doc->OnOpenDocument((t.folder + "Scenario.csv").c_str()));
        EXPECT_EQ(t.e.Model().Characters.size(), characters);
        EXPECT_EQ(t.e.Model().Groups.size(), groups);
        EXPECT_EQ(t.e.Model().Title, title);
        EXPECT_EQ(t.e.Model().StartDate.year, 2011);
        for (const Character* ch : t.e.Model().Characters)
            EXPECT_EQ(ch->Name.find("garbage"), std::string::npos);
    }
}

// The program started headless on a damaged form says so on the error
// stream and ends with exit 1.
TEST(BrokenTables, TheHeadlessProgramRefusesWithExitOne)
{
    for (const Broken& c : Cases()) {
        SCOPED_TRACE(c.table);
        SampleRoundTrip t(std::string("broken-run-") + c.table);
        ASSERT_TRUE(t.opened);
        const std::string expected = Damage(t, c);
        const std::string err = (t.e.folder.base / "err.txt").string();
        const std::string command = std::string("cd ") + (t.e.folder.base / "work").string() +
                                    " && ASAN_OPTIONS=detect_leaks=0 " + VLTR_PLOTFORGE + " --headless --data " +
                                    t.e.folder.game.string() + " " + t.folder + "Scenario.csv >/dev/null 2>" + err;
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(ReadWhole(err).find(expected), std::string::npos) << ReadWhole(err);
    }
}

}  // namespace broken_tables
