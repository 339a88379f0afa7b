// The names a scenario's scripts quote: the literals read from a script's
// text with their lines, comments left out, and the note a renamed name's
// box shows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "editor/controls/ScriptQuotes.h"
#include "platform/mfc/MfcDriver.h"

namespace {

namespace fs = std::filesystem;
using editor::ScriptQuote;

// Drops each quote's file and keeps the reading order, so one comparison checks the lines, the
// texts and the order in which the literals stand in the script.
std::vector<std::pair<int, std::string>> LinesAndTexts(const std::vector<ScriptQuote>& quotes)
{
    std::vector<std::pair<int, std::string>> out;
    for (const ScriptQuote& q : quotes)
        out.emplace_back(q.line, q.text);
    return out;
}

}  // namespace

TEST(ScriptQuotes, LiteralsAreReadWithTheirLinesAndCommentsAreNot)
{
    // Lines count from 1, and a quote carries the line where its literal opens. An empty list
    // would mean that the script quotes nothing.
    struct Case {
        const char* what;
        std::string script;
        std::vector<std::pair<int, std::string>> quotes;
    };
    const Case cases[] = {
        {"both quote marks", "local a = \"Ilse Marhold\"\nlocal b = 'Old Quarter'\n",
         {{1, "Ilse Marhold"}, {2, "Old Quarter"}}},
        {"a call's arguments", "VLTR:AddTacticToQueue(\"Mass Protest\", \"Tomas Relic\", 'Vellamar University', 0)",
         {{1, "Mass Protest"}, {1, "Tomas Relic"}, {1, "Vellamar University"}}},
        {"escapes read", "x = \"Highland \\\"Farmers\\\"\"\ny = 'Farmers\\' League'",
         {{1, "Highland \"Farmers\""}, {2, "Farmers' League"}}},
        {"a line comment", "-- Objective \"Free the Editor\": Ilse Marhold\nx = \"Kept\" -- \"not this\"\n",
         {{2, "Kept"}}},
        {"a block comment over lines", "--[[ \"gone\"\n\"also gone\" ]]\nx = \"Kept\"\n--[==[ \"]]\" ]==] y = 'After'",
         {{3, "Kept"}, {4, "After"}}},
        {"a long string", "x = [[\nGovernment District]]\ny = [=[Old ]] Quarter]=] z = \"Harbourside\"",
         {{1, "Government District"}, {3, "Old ]] Quarter"}, {3, "Harbourside"}}},
        {"a table over lines", "local k = {\n    \"Government District\",\n    \"Old Quarter\",\n}\n",
         {{2, "Government District"}, {3, "Old Quarter"}}},
        {"an unclosed quote ends at its line", "x = \"open\ny = \"Next\"", {{1, "open"}, {2, "Next"}}},
        {"a lone bracket is no string", "t[1] = \"Kept\"", {{1, "Kept"}}},
    };
    for (const Case& c : cases) {
        // Puts the case's description into the message of a failing comparison, as all cases share
        // one check.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LinesAndTexts(editor::QuotesInScript("s.lua", c.script)), c.quotes);
    }
}

TEST(ScriptQuotes, AFolderIsReadScriptByScriptAndTheNoteNamesThePlaces)
{
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const fs::path folder = fs::temp_directory_path() / ("script-quotes-" + std::to_string(::getpid()));
    // Creates the scenario folder as well, being the parent of "Old".
    fs::create_directories(folder / "Old");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before the folder is read.
    std::ofstream(folder / "VC_B.lua") << "local kEditor = \"Ilse Marhold\"\n";
    std::ofstream(folder / "A.LUA") << "-- \"Ilse Marhold\"\nx = VLTR:GetCharacterStatus(\"Ilse Marhold\")\n";
    std::ofstream(folder / "notes.txt") << "\"Ilse Marhold\"\n";
    std::ofstream(folder / "Old" / "C.lua") << "x = \"Ilse Marhold\"\n";

    const std::vector<ScriptQuote> quotes = editor::QuotesOfName(editor::ReadScriptQuotes(folder.string()),
                                                                 "Ilse Marhold");
    ASSERT_EQ(quotes.size(), 3u) << "only scripts, comments left out";
    // The order is by name and not by creation: A.LUA was written after VC_B.lua yet comes first.
    // The script of the subfolder follows, with its path told from the scenario folder.
    EXPECT_EQ(editor::QuotePlaces(quotes), "A.LUA line 2, VC_B.lua line 1, Old/C.lua line 1");
    // A folder that does not exist, or an empty path, gives no quotes and no exception.
    EXPECT_TRUE(editor::ReadScriptQuotes((folder / "none").string()).empty());
    EXPECT_TRUE(editor::ReadScriptQuotes("").empty());

    // Four places are written out and the rest only counted: 6 - 4 gives "and 2 more". Equal
    // places are not merged.
    std::vector<ScriptQuote> many(6, ScriptQuote{"x.lua", 3, "n"});
    EXPECT_EQ(editor::QuotePlaces(many), "x.lua line 3, x.lua line 3, x.lua line 3, x.lua line 3 and 2 more");

    // The box of a record shown as "Ilse Marhold" and committed as another
    // name tells where the scripts still name her; a second commit does not.
    mfc::ScopedUi ui;
    CWnd page;
    page.Create("", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0);
    CEdit box;
    box.Create("EDIT", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), &page, 2);
    editor::ScriptNameWatch watch;
    // Sets the name the scripts are searched for. Committing that same name changes nothing, so it
    // returns false and leaves the box without a note.
    watch.Shown("Ilse Marhold");
    EXPECT_FALSE(watch.Committed(box, folder.string(), "Ilse Marhold"));
    EXPECT_EQ(mfc::ScopedUi::Note(box.GetSafeHwnd()), "");
    EXPECT_TRUE(watch.Committed(box, folder.string(), "Ilse Marhold-Venn"));
    const std::string note = mfc::ScopedUi::Note(box.GetSafeHwnd());
    // Position 0 means that the note begins with this title; the places after it are worded as
    // QuotePlaces words them.
    EXPECT_EQ(note.find("Named in Scripts"), 0u) << note;
    EXPECT_NE(note.find("\"Ilse Marhold\": A.LUA line 2, VC_B.lua line 1, Old/C.lua line 1"), std::string::npos)
        << note;
    // Takes the first note away, so that the empty text after the next commit proves that no new
    // note was shown.
    mfc::Send(box.GetSafeHwnd(), EM_HIDEBALLOONTIP, 0, 0);
    EXPECT_FALSE(watch.Committed(box, folder.string(), "Ilse Venn"));
    EXPECT_EQ(mfc::ScopedUi::Note(box.GetSafeHwnd()), "");
    page.DestroyWindow();
    std::error_code ec;
    // With an error code the removal does not throw, so a failed clean-up does not fail the test.
    fs::remove_all(folder, ec);
}

// A join counts as a name only if its whole value can be read from the script. Once a variable, a
// call or a tighter operator takes part, no piece of the join is reported, since a piece alone is
// not the name the game sees.
TEST(ScriptQuotes, LiteralsJoinedAreOneNameOnlyWhenEveryPartIsALiteral)
{
    struct Case {
        const char* what;
        std::string script;
        std::vector<std::pair<int, std::string>> quotes;
    };
    // A join is placed at the line of its first part. Lua's numeric escapes are decimal, so \32 is
    // a space and \071 is "G". In f "Ilse" .. " Marhold" the first literal is the call's argument
    // and counts by itself, while the second is joined to the call's result and is dropped. Since
    // + and # bind tighter than .., their operands are no plain literals, whereas == binds looser
    // and leaves the join whole. The three dots of varargs must not be taken for a join operator.
    const Case cases[] = {
        {"two literals", "x = \"Ilse \" .. \"Marhold\"", {{1, "Ilse Marhold"}}},
        {"over lines, a long string and escapes",
         "x = 'Ilse' .. \"\\32\" ..\n  [[Mar]] .. [==[\nhold]==]\ny = \"\\071overnment\\tDistrict\"",
         {{1, "Ilse Marhold"}, {4, "Government\tDistrict"}}},
        {"a numeral joined as the game prints it", "a = \"District \" .. 3\nb = 'Unit ' .. 2.50 .. \"b\"",
         {{1, "District 3"}, {2, "Unit 2.5b"}}},
        {"a call's arguments", "VLTR:Find(\"Ilse \" .. \"Marhold\", 'Old' .. ' Quarter', 4)",
         {{1, "Ilse Marhold"}, {1, "Old Quarter"}}},
        {"comparisons bind looser", "if who == \"Ilse \" .. \"Marhold\" and x then end", {{1, "Ilse Marhold"}}},
        {"comments between the parts", "x = \"Ilse \" -- first\n  .. --[[ then ]] \"Marhold\"",
         {{1, "Ilse Marhold"}}},
        {"a variable after", "x = \"Ilse \" .. surname\ny = \"Ilse \" .. \"Mar\" .. rest", {}},
        {"a variable before", "x = first .. \"Marhold\"\ny = t.first .. \"Ilse \" .. \"Marhold\"", {}},
        {"a variable between", "x = \"Ilse\" .. gap .. \"Marhold\"", {}},
        {"a call's result joined", "x = f \"Ilse\" .. \" Marhold\"\ny = \"Ilse \" .. g(\"Marhold\")",
         {{1, "Ilse"}, {2, "Marhold"}}},
        {"an operator binding tighter", "x = \"Ilse \" .. \"Marhold\" + 1\ny = #\"Ilse\" .. \"Marhold\"", {}},
        {"varargs are no join", "f(..., \"Ilse Marhold\")", {{1, "Ilse Marhold"}}},
        {"a join in a comment", "-- x = \"Ilse \" .. \"Marhold\"\n--[[ \"Ilse \" ..\n\"Marhold\" ]]", {}},
        {"a dangling join", "x = \"Ilse \" ..", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole list is compared, so a part reported beside its join fails as surely as a
        // missing name.
        EXPECT_EQ(LinesAndTexts(editor::QuotesInScript("s.lua", c.script)), c.quotes);
    }
}

TEST(ScriptQuotes, ScriptsInSubfoldersAreReadAndNoLinkLeadsOutOfTheFolder)
{
    // Both trees lie under one base: "Elsewhere" is a sibling of the scenario and reachable from
    // it only through the links, and one removal at the end clears both.
    const fs::path base = fs::temp_directory_path() / ("script-tree-" + std::to_string(::getpid()));
    const fs::path folder = base / "Scenario", outside = base / "Elsewhere";
    fs::create_directories(outside / "Lib");
    // The outside scripts quote the same name, so following a link out of the folder would show as
    // an additional place.
    std::ofstream(outside / "Out.lua") << "x = \"Ilse Marhold\"\n";
    std::ofstream(outside / "Lib" / "Out.lua") << "x = \"Ilse Marhold\"\n";

    struct File {
        const char* path;  // under the scenario's folder
        const char* text;
        int line;  // where the name is found; 0: not found
    };
    // The last two rows fix the depth limit: a script eight folders below the scenario's is read,
    // one nine folders below is not. Mixed.lua joins a variable and Commented.lua has the name
    // only in comments, so both are read without a find.
    const File files[] = {
        {"VLTR.lua", "x = \"Ilse Marhold\"", 1},
        {"Lib/Names.lua", "-- names\nx = \"Ilse \" .. \"Marhold\"", 2},
        {"Lib/Events/Deep/Rumour.lua", "\n\ny = VLTR:Character('Ilse Marhold')", 3},
        {"Lib/notes.txt", "\"Ilse Marhold\"", 0},
        {"Lib/Mixed.lua", "x = \"Ilse \" .. surname", 0},
        {"Lib/Commented.lua", "-- \"Ilse Marhold\"\n--[[ \"Ilse Marhold\" ]]", 0},
        {"1/2/3/4/5/6/7/8/Edge.lua", "x = \"Ilse Marhold\"", 1},
        {"1/2/3/4/5/6/7/8/9/TooDeep.lua", "x = \"Ilse Marhold\"", 0},
    };
    for (const File& f : files) {
        fs::create_directories((folder / f.path).parent_path());
        std::ofstream(folder / f.path) << f.text;
    }
    // Links: out of the folder (a folder and a script), back into it (a
    // folder already read by its own name) and onto itself.
    fs::create_directory_symlink(outside / "Lib", folder / "Shared");
    fs::create_symlink(outside / "Out.lua", folder / "Linked.lua");
    // Following this link would list the scripts of "Lib" a second time; the next one leads back
    // to the top and would go round without end.
    fs::create_directory_symlink(folder / "Lib", folder / "Alias");
    fs::create_directory_symlink(folder, folder / "Lib" / "Loop");

    std::vector<std::pair<std::string, int>> expected;
    for (const File& f : files)
        if (f.line)
            expected.emplace_back(f.path, f.line);
    std::vector<std::pair<std::string, int>> found;
    // A quote's file is its path below the scenario folder with forward slashes, the same spelling
    // as in the table, so the two lists can be compared directly.
    for (const ScriptQuote& q : editor::QuotesOfName(editor::ReadScriptQuotes(folder.string()), "Ilse Marhold"))
        found.emplace_back(q.file, q.line);
    // A folder's own scripts come first, then its subfolders' in name order.
    EXPECT_EQ(found, (std::vector<std::pair<std::string, int>>{{"VLTR.lua", 1},
                                                               {"1/2/3/4/5/6/7/8/Edge.lua", 1},
                                                               {"Lib/Names.lua", 2},
                                                               {"Lib/Events/Deep/Rumour.lua", 3}}));
    // Sorting comes after the check of the reading order, which it destroys. It lets the table,
    // written in another order, be compared as a set of places.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    std::error_code ec;
    // Removing the tree deletes the links themselves and does not walk through them, so the loop
    // does no harm here.
    fs::remove_all(base, ec);
}
