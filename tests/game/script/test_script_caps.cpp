// What a script can make the game keep is capped far above what a scenario
// uses: event timers and their tags, texts stored on the game's objects, the
// records it adds, the messages shown a day and the placeholders of one
// message. Past a cap the
// script goes on, and the refusal is reported once a game, naming it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CMessageSystem.h"
#include "ScriptConventions.h"
#include "ScriptModelWorld.h"

namespace {

namespace fs = std::filesystem;

class ScriptCapsTest : public ScriptModelWorld {
protected:
    // How many of `reports` contain `part`.
    static size_t Count(const std::vector<std::string>& reports, const std::string& part)
    {
        size_t n = 0;
        for (const std::string& r : reports)
            n += Contains(r, part) ? 1 : 0;
        return n;
    }
};

// A megabyte tag set in a loop: the list stops at its cap with tags cut to
// 1 KB, and a check with the long tag still finds its timer.
TEST_F(ScriptCapsTest, EventTimersStopAtTheirCap)
{
    game->DayCount = 5;
    ASSERT_EQ(RunLua(*game->MainScript, "local tag = string.rep('t', 2^17) "
                                        "for i = 1, 5000 do VLTR:SetEventTimer(tag .. i, 0, 1) end "
                                        "found = VLTR:CheckEventTimer(tag .. 1)"),
              "");
    EXPECT_EQ(game->EventTimers.size(), 4096u);
    for (const EventTimer& t : game->EventTimers)
        ASSERT_LE(t.Tag.size(), 1024u);
    EXPECT_EQ(GlobalText(*game->MainScript, "found"), "1");
    const std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(Count(reports, "SetEventTimer()\nA text from a script was cut to the length the game keeps: "
                             "131073 bytes given, 1024 kept\n(reported once a game)"),
              1u);
    EXPECT_EQ(Count(reports, "The game holds 4096 event timers"), 1u);

    // Timers that can never be due again make room for new ones.
    game->DayCount = 6;
    game->EventTimers.resize(10);
    for (EventTimer& t : game->EventTimers)
        t.repeatable = false;
    game->EventTimers.resize(4096, game->EventTimers.back());
    ASSERT_EQ(RunLua(*game->MainScript, "VLTR:SetEventTimer('late', 1)"), "");
    ASSERT_EQ(game->EventTimers.size(), 1u);
    EXPECT_EQ(game->EventTimers[0].Tag, "late");
    EXPECT_TRUE(TakeReports().empty());
}

// A 28 MB description on every character and group: each keeps 64 KB, and
// one report names the cut.
TEST_F(ScriptCapsTest, StoredTextsAreCutOnce)
{
    ASSERT_EQ(RunLua(*game->MainScript,
                     "local big = string.rep('d', 28 * 2^20) "
                     "for _, n in ipairs({'Ana', 'Ben Okafor', 'Cid', 'Dan'}) do "
                     "  VLTR:ChangeCharacterBasic(n, 'description', big) end "
                     "for _, n in ipairs({'Workers', 'Police', 'Army'}) do "
                     "  VLTR:ChangeGroupBasic(n, 'description', big) end "
                     "VLTR:ChangeCharacterBasic('Ana', 'name', 'Ana ' .. string.rep('n', 70000))"),
              "");
    for (const Character* c : {ana, ben, cid, dan})
        EXPECT_EQ(c->Description.size(), kMaxScriptStoredText);
    for (const Group* g : {workers, police, army})
        EXPECT_EQ(g->Description.size(), kMaxScriptStoredText);
    EXPECT_EQ(ana->Name.size(), kMaxScriptStoredText);
    const std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], Report("ChangeCharacterBasic", "A text from a script was cut to the length the game "
                                                         "keeps: 29360128 bytes given, 65536 kept\n(reported once "
                                                         "a game)"));
}

// A row of 450 unknown placeholders shown in a loop: a day shows 100
// messages, each logs 8 unknown tags and one line for the rest, and the
// refusal is reported once.
TEST_F(ScriptCapsTest, ScriptMessagesAndTheirPlaceholdersAreCapped)
{
    const fs::path folder = ScriptScratchDir() / "caps-messages" / "Scenario";
    fs::create_directories(folder);
    std::string row = "Tag,MessageStub,MessageText,Broadcast,Urgency,Headline\nFLOOD,Stub,";
    for (int i = 0; i < 450; ++i)
        row += "<NO TAG " + std::to_string(i) + ">";
    row += ",PUBLIC,0,\n";
    std::ofstream(folder / "ScenarioMessages.csv", std::ios::binary) << row;
    auto* messages = new CMessageSystem();
    messages->my_GameData = game.get();
    game->Messages = messages;
    messages->LoadTables(folder, false);
    game->LogLines.clear();

    ASSERT_EQ(RunLua(*game->MainScript, "for i = 1, 1000 do VLTR:DisplayMessage('FLOOD') end"), "");
    EXPECT_EQ(messages->GetMessageCount(), 100u);
    size_t unknown = 0;
    size_t more = 0;
    for (const std::string& line : game->LogLines) {
        unknown += line.rfind("MESSAGING - Unknown tag: ", 0) == 0 ? 1 : 0;
        more += line == "MESSAGING - 442 more unknown tags of this message are not listed" ? 1 : 0;
    }
    EXPECT_EQ(unknown, 100u * 8u);
    EXPECT_EQ(more, 100u);
    EXPECT_LT(game->LogLines.size(), 100u * 9u + 8u);
    std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(Contains(reports[0], "DisplayMessage()\nThe scripts showed 100 messages today")) << reports[0];

    // The next day shows messages again, without another report.
    ++game->DayCount;
    ASSERT_EQ(RunLua(*game->MainScript, "VLTR:DisplayMessage('FLOOD')"), "");
    EXPECT_EQ(messages->GetMessageCount(), 101u);
    EXPECT_TRUE(TakeReports().empty());
}

// Records scripts add stop at their lists' caps, reported once each.
TEST_F(ScriptCapsTest, ScriptsAddRecordsUpToACap)
{
    ASSERT_EQ(RunLua(*game->MainScript, "for i = 1, 5000 do VLTR:ChangeDifficultyGlobal(1, 3, 'Petition') end"), "");
    EXPECT_EQ(game->DifficultyChanges.size(), kMaxDifficultyChanges);

    // Full lists: one record stands for all of them.
    const size_t characters = game->Characters.size();
    const size_t groups = game->Groups.size();
    game->Characters.resize(kMaxScriptRecords, ana);
    game->Groups.resize(kMaxScriptRecords, workers);
    ana->TacticQueue.resize(kMaxQueuedTactics, nullptr);
    ASSERT_EQ(RunLua(*game->MainScript,
                     "made = VLTR:CreateCharacter('Newcomer') .. VLTR:CreateCharacter('Another') "
                     ".. VLTR:CreateGroup('Newgroup') "
                     "VLTR:CallCharacterFunction('Ana', 'addtactic', 'Petition')"),
              "");
    EXPECT_EQ(GlobalText(*game->MainScript, "made"), "errorerrorerror");
    EXPECT_EQ(game->Characters.size(), kMaxScriptRecords);
    EXPECT_EQ(game->Groups.size(), kMaxScriptRecords);
    EXPECT_EQ(ana->TacticQueue.size(), kMaxQueuedTactics);
    game->Characters.resize(characters);
    game->Groups.resize(groups);
    ana->TacticQueue.clear();

    const std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0], Report("ChangeDifficultyGlobal", "The game holds 4096 difficulty changes, the most it "
                                                           "keeps: this one and any later one are not made.\n"
                                                           "(reported once a game)"));
    EXPECT_TRUE(Contains(reports[1], "CreateCharacter()\nThe game holds 10000 characters")) << reports[1];
    EXPECT_TRUE(Contains(reports[2], "CreateGroup()\nThe game holds 10000 groups")) << reports[2];
    EXPECT_TRUE(Contains(reports[3], "CallCharacterFunction()\nThe game holds 256 tactics queued on one character"))
        << reports[3];
}

// An error text of many huge pieces: the report keeps 8 KB of it.
TEST_F(ScriptCapsTest, ReportsKeepEightKilobytes)
{
    ASSERT_EQ(RunLua(*game->MainScript, "local s = string.rep('e', 2^20) "
                                        "VLTR:LuaError(s, s, s, s, s, s, s, s) "
                                        "VLTR:DisplayMessage(s)"),
              "");
    const std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 2u);
    for (const std::string& r : reports)
        EXPECT_LE(r.size(), kMaxScriptReportBytes + 8);
    EXPECT_TRUE(Contains(reports[1], "Invalid Name given: eee"));
}

}  // namespace
