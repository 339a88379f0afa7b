// The names a scenario's scripts quote: the literals read from a script's
// text with their lines, comments left out, and the note a renamed name's
// box shows.
#include <gtest/gtest.h>

#include <unistd.h>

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
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LinesAndTexts(editor::QuotesInScript("s.lua", c.script)), c.quotes);
    }
}

TEST(ScriptQuotes, AFolderIsReadScriptByScriptAndTheNoteNamesThePlaces)
{
    const fs::path folder = fs::temp_directory_path() / ("script-quotes-" + std::to_string(::getpid()));
    fs::create_directories(folder / "Old");
    std::ofstream(folder / "VC_B.lua") << "local kEditor = \"Ilse Marhold\"\n";
    std::ofstream(folder / "A.LUA") << "-- \"Ilse Marhold\"\nx = VLTR:GetCharacterStatus(\"Ilse Marhold\")\n";
    std::ofstream(folder / "notes.txt") << "\"Ilse Marhold\"\n";
    std::ofstream(folder / "Old" / "C.lua") << "x = \"Ilse Marhold\"\n";

    const std::vector<ScriptQuote> quotes = editor::QuotesOfName(editor::ReadScriptQuotes(folder.string()),
                                                                 "Ilse Marhold");
    ASSERT_EQ(quotes.size(), 2u) << "only the folder's own scripts, comments left out";
    EXPECT_EQ(editor::QuotePlaces(quotes), "A.LUA line 2, VC_B.lua line 1");
    EXPECT_TRUE(editor::ReadScriptQuotes((folder / "none").string()).empty());
    EXPECT_TRUE(editor::ReadScriptQuotes("").empty());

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
    watch.Shown("Ilse Marhold");
    EXPECT_FALSE(watch.Committed(box, folder.string(), "Ilse Marhold"));
    EXPECT_EQ(mfc::ScopedUi::Note(box.GetSafeHwnd()), "");
    EXPECT_TRUE(watch.Committed(box, folder.string(), "Ilse Marhold-Venn"));
    const std::string note = mfc::ScopedUi::Note(box.GetSafeHwnd());
    EXPECT_EQ(note.find("Named in Scripts"), 0u) << note;
    EXPECT_NE(note.find("\"Ilse Marhold\": A.LUA line 2, VC_B.lua line 1"), std::string::npos) << note;
    mfc::Send(box.GetSafeHwnd(), EM_HIDEBALLOONTIP, 0, 0);
    EXPECT_FALSE(watch.Committed(box, folder.string(), "Ilse Venn"));
    EXPECT_EQ(mfc::ScopedUi::Note(box.GetSafeHwnd()), "");
    page.DestroyWindow();
    std::error_code ec;
    fs::remove_all(folder, ec);
}
