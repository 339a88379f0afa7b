// The worklist's entries for names the scripts quote that nothing has any
// more: which quotes count, when entries come and go, and how they are kept
// with the scenario.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "editor/controls/ScriptQuotes.h"
#include "editor/shell/ScriptNameChecks.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "game/model/Neighborhood.h"
#include "game/model/Phase.h"

namespace {

using editor::ScriptQuote;

// A scenario of one character, one group, one neighbourhood and one
// victory condition; the lists own nothing the test does not free.
struct Small {
    // Declared first and so destroyed last, after the objects its lists point at. That is why the
    // destructor has to empty the lists.
    GameData game;
    Character ilse;
    Group farmers;
    Neighborhood district;
    VictoryCondition capital;
    Small()
    {
        // Three of these names occur in the quotes below. "Farmers" does not, so the group can go
        // without an entry.
        ilse.Name = "Ilse Marhold";
        farmers.Name = "Farmers";
        district.Name = "Government District";
        capital.DescriptionText = "Win the Capital";
        game.Characters = {&ilse};
        game.Groups = {&farmers};
        game.Neighborhoods = {&district};
        game.VictoryConditions = {&capital};
    }
    ~Small()
    {
        game.Characters.clear();
        game.Groups.clear();
        game.Neighborhoods.clear();
        game.VictoryConditions.clear();
    }
};

// Puts the entry's kind before its text, so one comparison covers kind, wording and order: "40 The
// scripts name ...".
std::vector<std::string> Texts(const editor::Worklist& list)
{
    std::vector<std::string> out;
    for (const editor::WorklistEntry& e : list.Entries())
        out.push_back(std::to_string(e.kind) + " " + e.text);
    return out;
}

// Ilse Marhold is quoted in two scripts, which must give one entry naming both places. "SAMPLE
// WELCOME" and "playerpriority" name nothing in the scenario from the start, so they are not
// listed.
const std::vector<ScriptQuote> kQuotes = {
    {"VC_Capital.lua", 4, "Win the Capital"},   {"VC_Capital.lua", 6, "Government District"},
    {"VC_Editor.lua", 5, "Ilse Marhold"},       {"Main.lua", 12, "SAMPLE WELCOME"},
    {"Objective.lua", 7, "Ilse Marhold"},       {"Main.lua", 20, "playerpriority"},
};

}  // namespace

// A quote alone does not show that a name was meant. The check therefore runs twice with the same
// set of seen names: the first pass notes the quoted names that the scenario has, and the second
// lists those that have since gone.
TEST(ScriptNameChecks, OnlyNamesThatNamedSomethingAndNoLongerDoAreListed)
{
    struct Case {
        const char* what;
        std::function<void(Small&)> change;
        std::vector<std::string> listed;
    };
    // The entries are expected in the order of the quotes, whatever the order of the changes. In
    // the last case "Government District" still names something, so the old name is the one
    // listed.
    const Case cases[] = {
        {"nothing renamed", [](Small&) {}, {}},
        {"a character renamed",
         [](Small& s) { s.ilse.Name = "Ilse Venn"; },
         {"40 The scripts name \"Ilse Marhold\", which nothing in the scenario is named: VC_Editor.lua line 5, "
          "Objective.lua line 7."}},
        {"a neighbourhood and a victory condition renamed",
         [](Small& s) {
             s.district.Name = "Government Quarter";
             s.capital.DescriptionText = "Hold the Capital";
         },
         {"40 The scripts name \"Win the Capital\", which nothing in the scenario is named: VC_Capital.lua line 4.",
          "40 The scripts name \"Government District\", which nothing in the scenario is named: VC_Capital.lua "
          "line 6."}},
        {"a group deleted",
         [](Small& s) { s.game.Groups.clear(); },
         {}},  // the scripts do not quote it
        {"renamed to another quoted name: the old one is listed",
         [](Small& s) { s.ilse.Name = "Government District"; },
         {"40 The scripts name \"Ilse Marhold\", which nothing in the scenario is named: VC_Editor.lua line 5, "
          "Objective.lua line 7."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Small s;
        editor::Worklist list;
        // An entry of another kind, put in first, must come through both passes untouched and in
        // its place.
        list.Add({3, "another entry", "", "", ""});
        std::unordered_set<std::string> seen;
        editor::UpdateScriptNameWarnings(list, s.game, kQuotes, seen);
        ASSERT_EQ(list.Size(), 1u) << "the scenario as opened names what its scripts quote";
        c.change(s);
        editor::UpdateScriptNameWarnings(list, s.game, kQuotes, seen);
        std::vector<std::string> expected = {"3 another entry"};
        expected.insert(expected.end(), c.listed.begin(), c.listed.end());
        EXPECT_EQ(Texts(list), expected);
    }
}

TEST(ScriptNameChecks, AnEntryGoesWhenTheNameComesBackAndIsKeptWithTheScenario)
{
    Small s;
    editor::Worklist list;
    // Carried from pass to pass. With a fresh set before the second call, the lost name would look
    // like plain text and no entry would come.
    std::unordered_set<std::string> seen;
    editor::UpdateScriptNameWarnings(list, s.game, kQuotes, seen);
    s.ilse.Name = "Ilse Venn";
    editor::UpdateScriptNameWarnings(list, s.game, kQuotes, seen);
    ASSERT_EQ(list.Size(), 1u);
    const std::string told = list.Entries()[0].text;

    // Kept after the other kept entries, as the name; read back into a new
    // run's names, the same entry comes again.
    s.game.m_reservedStrings = {"a kept entry"};
    s.game.m_reservedNumbers = {7};
    // The two reserved lists run side by side: 7 belongs to "a kept entry" and 40 to the name. The
    // name is stored without the sentence around it, which is made again from the scripts.
    editor::StoreScriptNameEntries(list, s.game);
    EXPECT_EQ(s.game.m_reservedStrings, (std::vector<std::string>{"a kept entry", "Ilse Marhold"}));
    EXPECT_EQ(s.game.m_reservedNumbers, (std::vector<uint32_t>{7, 40}));
    std::unordered_set<std::string> reopened;
    // Takes back the names marked 40 and leaves "a kept entry" alone.
    editor::RestoreScriptNameEntries(s.game, reopened);
    EXPECT_EQ(reopened, (std::unordered_set<std::string>{"Ilse Marhold"}));
    editor::Worklist again;
    // The character is still called Ilse Venn, so a first pass with an empty set would list
    // nothing. The restored name brings the entry back at once, in the same words.
    editor::UpdateScriptNameWarnings(again, s.game, kQuotes, reopened);
    ASSERT_EQ(again.Size(), 1u);
    EXPECT_EQ(again.Entries()[0].text, told);

    // Named so again: the entry goes.
    s.ilse.Name = "Ilse Marhold";
    editor::UpdateScriptNameWarnings(list, s.game, kQuotes, seen);
    EXPECT_EQ(list.Size(), 0u);
    s.game.m_reservedStrings.clear();
    s.game.m_reservedNumbers.clear();
}

// Here the quotes are not handed over: the check reads the scripts itself from the scenario's
// folder and those below it. Pieces joined by ".." count as one name if they are all literals,
// whichever way they are quoted.
TEST(ScriptNameChecks, NamesQuotedInSubfolderScriptsAndJoinedLiteralsAreListed)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        const char* path;  // the script, under the scenario's folder
        const char* script;
        std::vector<std::string> listed;  // after Ilse, the district and the capital are renamed
    };
    const Case cases[] = {
        {"a subfolder's script", "Events/Editor.lua", "\nlocal who = \"Ilse Marhold\"\n",
         {"The scripts name \"Ilse Marhold\", which nothing in the scenario is named: Events/Editor.lua line 2."}},
        {"a nested subfolder's script, literals joined", "Events/Capital/Win.lua",
         "if VLTR:Held(\"Government \" .. [[District]]) then\n  return 'Win the ' ..\n 'Capital'\nend\n",
         {"The scripts name \"Government District\", which nothing in the scenario is named: Events/Capital/Win.lua "
          "line 1.",
          "The scripts name \"Win the Capital\", which nothing in the scenario is named: Events/Capital/Win.lua line "
          "2."}},
        {"a literal joined to a variable", "Events/Editor.lua", "x = \"Ilse \" .. surname\ny = place .. \"District\"",
         {}},
        {"comments", "Events/Editor.lua", "-- \"Ilse Marhold\"\n--[[ \"Win the \" .. \"Capital\" ]]", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The process number keeps two runs at the same time apart. The cases of one run share the
        // folder, so it is removed at the end of each, or the next would read the last one's
        // script too.
        const fs::path folder = fs::temp_directory_path() / ("script-names-" + std::to_string(::getpid()));
        fs::create_directories((folder / c.path).parent_path());
        std::ofstream(folder / c.path) << c.script;
        Small s;
        // The path ends in a slash, as the scenario's folder is expected to.
        s.game.sScenPath = folder.string() + "/";
        editor::Worklist list;
        std::unordered_set<std::string> seen;
        editor::UpdateScriptNameWarnings(list, s.game, seen);
        // This first pass lists nothing, yet it cannot be left out: it notes the names while the
        // scenario still has them.
        EXPECT_EQ(list.Size(), 0u);
        s.ilse.Name = "Ilse Venn";
        s.district.Name = "Government Quarter";
        s.capital.DescriptionText = "Take the Capital";
        editor::UpdateScriptNameWarnings(list, s.game, seen);
        std::vector<std::string> texts;
        for (const editor::WorklistEntry& e : list.Entries())
            texts.push_back(e.text);
        EXPECT_EQ(texts, c.listed);
        // With an error code, a folder that cannot be removed does not throw and break off the
        // remaining cases.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
}
