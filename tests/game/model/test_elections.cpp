// Elections: the winner, vote shares, creating records by name and the debug log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Building.h"
#include "ByteImage.h"
#include "Character.h"
#include "CsvTable.h"
#include "GameData.h"
#include "GameDataFile.h"
#include "Group.h"
#include "MessageDebugLog.h"
#include "Neighborhood.h"
#include "Phase.h"
#include "PoliticalOrg.h"
#include "ScriptGame.h"
#include "ScriptHost.h"
#include "StringTable.h"
#include "SupportSet.h"
#include "platform/crt/CrtRand.h"

namespace {

namespace fs = std::filesystem;

// The current game and the data root are static and outlive a test, so the destructor puts both
// back. It runs after the locals of the test body are gone.
class ElectionsTest : public ::testing::Test {
protected:
    ~ElectionsTest() override
    {
        GameData::SetCurrent(nullptr);
        GameData::SetDataRoot(".");
    }
};

// The process id in the path keeps test runs at the same time apart, and the folder is emptied
// first so that nothing is left from an earlier call.
fs::path ScratchRoot(const std::string& name)
{
    const fs::path root = fs::temp_directory_path() / ("vltr-elections-" + std::to_string(::getpid())) / name;
    fs::remove_all(root);
    fs::create_directories(root);
    return root;
}

void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text can be read back
    // straight away. Binary mode keeps the line ends as written.
    std::ofstream(path, std::ios::binary) << text;
}

// A game with the alliances named, in order.
void AddAlliances(GameData& g, const std::vector<std::string>& names)
{
    // The order matters: an alliance's position in this list is the index that HoldElection
    // returns and GetVoteShare takes.
    for (const std::string& name : names) {
        auto* org = new PoliticalOrg();
        org->Name = name;
        g.PoliticalOrgs.push_back(org);
    }
}

// A place with the legitimacy each alliance has there.
template <class Place>
Place* AddPlace(GameData& g, std::vector<Place*>& list, const std::vector<std::pair<std::string, float>>& support,
                float share = 1.0f)
{
    // Works for neighborhoods and regions alike. An alliance missing from support gets no set at
    // all, which is different from a set with legitimacy 0.
    auto* p = new Place();
    p->my_GameData = &g;
    p->PercentOfPopulation = share;
    for (const auto& [alliance, legitimacy] : support) {
        auto* set = new SupportSet();
        set->Alliance = alliance;
        set->Legitimacy = legitimacy;
        p->SupportSets.push_back(set);
    }
    list.push_back(p);
    return p;
}

}  // namespace

// ---------------------------------------------------------------------------
// Elections

TEST_F(ElectionsTest, HoldElectionPicksTheLargestTallyFirstOnTies)
{
    crt::ScriptedRand draws({10});
    GameData g;
    AddAlliances(g, {"Regime", "Front", "Third"});
    Neighborhood* front = AddPlace(g, g.Neighborhoods, {{"Regime", 3}, {"Front", 6}, {"Third", 1}});
    Neighborhood* tie = AddPlace(g, g.Neighborhoods, {{"Regime", 4}, {"Front", 4}});
    Neighborhood* third = AddPlace(g, g.Neighborhoods, {{"Regime", 1}, {"Third", 8}});
    Neighborhood* nobody = AddPlace(g, g.Neighborhoods, {});
    Region* region = AddPlace(g, g.Regions, {{"Front", 2}, {"Regime", 7}});

    EXPECT_EQ(g.HoldElection(front), 1);
    // Both alliances have 4 here and the lower index wins, so a later alliance needs a strictly
    // larger tally.
    EXPECT_EQ(g.HoldElection(tie), 0);
    EXPECT_EQ(g.HoldElection(third), 2);
    EXPECT_EQ(g.HoldElection(nobody), 0);  // every tally 0: the first alliance
    EXPECT_TRUE(nobody->VoteShares.empty());
    // Front is listed first in this region, but the answer is still 0, because the index follows
    // the game's alliance list and not the order of the place's sets.
    EXPECT_EQ(g.HoldElection(region), 0);
    // No place also answers 0, the same number as a win for the first alliance.
    EXPECT_EQ(g.HoldElection(nullptr), 0);
    // The election recomputed the place's turnout.
    EXPECT_GE(front->turnout, 30);
    EXPECT_LE(front->turnout, 90);

    // One alliance: the tally still has two entries, the second always 0.
    GameData alone;
    AddAlliances(alone, {"Only"});
    Neighborhood* n = AddPlace(alone, alone.Neighborhoods, {{"Only", 5}});
    EXPECT_EQ(alone.HoldElection(n), 0);
    // Index 1 is the extra tally entry, which holds no votes, so the single alliance has the whole
    // share of 1.
    EXPECT_EQ(alone.GetVoteShare(1), 0.0f);
    EXPECT_EQ(alone.GetVoteShare(0), 1.0f);
}

TEST_F(ElectionsTest, VoteSharesAreSharesOfAllVotesCast)
{
    crt::ScriptedRand draws({3, 17, 8});
    GameData g;
    AddAlliances(g, {"Regime", "Front"});
    Neighborhood* a = AddPlace(g, g.Neighborhoods, {{"Regime", 2}, {"Front", 2}}, 0.3f);
    Neighborhood* b = AddPlace(g, g.Neighborhoods, {{"Front", 4}}, 0.5f);
    Region* r = AddPlace(g, g.Regions, {{"Regime", 9}, {"Front", 1}}, 0.2f);

    // Has to come before the places are read: this call leaves in them the tally that the sums
    // below add up.
    const float regime = g.GetVoteShare(0);
    // The tally as the places hold it after the call.
    const float votesRegime = a->GetVoteShare(0) + b->GetVoteShare(0) + r->GetVoteShare(0);
    const float votesFront = a->GetVoteShare(1) + b->GetVoteShare(1) + r->GetVoteShare(1);
    // Makes sure that votes were cast, as the division below would otherwise be 0 by 0.
    ASSERT_GT(votesRegime + votesFront, 0.0f);
    EXPECT_FLOAT_EQ(regime, votesRegime / (votesRegime + votesFront));
    const float front = g.GetVoteShare(1);
    // The two shares are rounded separately, so their sum is compared with a small tolerance.
    EXPECT_NEAR(regime + front, 1.0f, 1e-5f);

    // Indexes that scripts pass in are checked.
    for (int32_t bad : {-1, 2, INT32_MAX, INT32_MIN})
        EXPECT_EQ(g.GetVoteShare(bad), 0.0f) << bad;

    // Nobody votes: 0, not a division by zero.
    GameData silent;
    AddAlliances(silent, {"Regime", "Front"});
    // A place without support sets brings no votes. The empty game after it goes further and has
    // neither alliances nor places.
    AddPlace(silent, silent.Neighborhoods, {});
    EXPECT_EQ(silent.GetVoteShare(0), 0.0f);
    GameData empty;
    EXPECT_EQ(empty.GetVoteShare(0), 0.0f);
}

// ---------------------------------------------------------------------------
// Objects created by name

TEST_F(ElectionsTest, CreateByNameRefusesTakenNames)
{
    GameData g;
    // Success gives back the name and a taken name gives "error", so the returned text is how a
    // caller tells the two apart.
    EXPECT_EQ(g.CreateGroup("Union"), "Union");
    ASSERT_EQ(g.Groups.size(), 1u);
    EXPECT_EQ(g.Groups[0]->Name, "Union");
    // The new object must be linked to the game that made it, besides being put in its list.
    EXPECT_EQ(g.Groups[0]->my_GameData, &g);
    EXPECT_EQ(g.CreateGroup("Union"), "error");
    EXPECT_EQ(g.Groups.size(), 1u);
    EXPECT_EQ(g.CreateGroup("union"), "union");  // names are exact

    EXPECT_EQ(g.CreateBuilding("Bank"), "Bank");
    EXPECT_EQ(g.CreateBuilding("Bank"), "error");
    EXPECT_EQ(g.CreatePoliticalOrg("Front"), "Front");
    EXPECT_EQ(g.CreatePoliticalOrg("Front"), "error");
    EXPECT_EQ(g.CreateNeighborhood("Docks"), "Docks");
    EXPECT_EQ(g.CreateNeighborhood("Docks"), "error");
    EXPECT_EQ(g.Buildings.size(), 1u);
    // The refused calls must not have added anything, so each of these lists still holds one
    // entry.
    EXPECT_EQ(g.PoliticalOrgs.size(), 1u);
    EXPECT_EQ(g.Neighborhoods.size(), 1u);
    EXPECT_EQ(g.FindNeighborhood("Docks"), g.Neighborhoods[0]);

    EXPECT_EQ(g.CreateCharacter("Ana"), "Ana");
    EXPECT_EQ(g.CreateCharacter("Ana"), "error");
    // "random": a character keeps its default name and answers nothing ...
    EXPECT_EQ(g.CreateCharacter("random"), "");
    ASSERT_EQ(g.Characters.size(), 2u);
    // Compared with a fresh Character and not with fixed text, so the check still holds if the
    // default name changes.
    EXPECT_EQ(g.Characters[1]->Name, Character().Name);
    // ... the other kinds store the name as it is.
    EXPECT_EQ(g.CreateBuilding("random"), "random");
    EXPECT_EQ(g.Buildings[1]->Name, "random");
    // The word was stored as an ordinary name just before, so it now counts as taken.
    EXPECT_EQ(g.CreateBuilding("random"), "error");
}

// ---------------------------------------------------------------------------
// Lists, the message debug log, victory conditions from a table

TEST_F(ElectionsTest, SplitList)
{
    // A separator at the end adds no empty piece, but one at the start or in the middle does.
    // Quotes are dropped and do not protect a separator: "x,y",z becomes x, y and z.
    const struct {
        const char* text;
        char separator;
        std::vector<std::string> pieces;
    } cases[] = {
        {"", ',', {}},
        {"a", ',', {"a"}},
        {"a,b,c", ',', {"a", "b", "c"}},
        {"a,,b", ',', {"a", "", "b"}},
        {"a,b,", ',', {"a", "b"}},
        {",a", ',', {"", "a"}},
        {",", ',', {""}},
        {"\"x,y\",z", ',', {"x", "y", "z"}},
        {"\"quoted\"|plain", '|', {"quoted", "plain"}},
        {"a;b", ',', {"a;b"}},
    };
    for (const auto& c : cases) {
        // The entry already present shows that SplitList appends and does not clear the list.
        std::vector<std::string> list = {"kept"};
        // The return value is the length of the text and not the number of pieces: "a,b,c" gives
        // 5, with three pieces.
        EXPECT_EQ(GameData::SplitList(list, c.text, c.separator), static_cast<int32_t>(std::string(c.text).size()))
            << c.text;
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(list, expected) << c.text;
    }
}

TEST_F(ElectionsTest, MessageDebugLinesGoToTheLogAndTheFile)
{
    const fs::path file = ScratchRoot("debuglog") / "messageDebug.log";
    // The log object is shared by the whole program, so its path is moved to a scratch file here
    // and must be set back at the end.
    model::MessageDebugLog::Get().SetPath(file);
    GameData g;
    g.WriteMessageDebug("first line");
    g.WriteMessageDebug("second line");
    // The file is read right after this, so the lines have to be written out first.
    GameData::FlushMessageDebug();
    // The lines are kept in memory without a line end; the file gets one after each.
    EXPECT_EQ(g.LogLines, (std::vector<std::string>{"first line", "second line"}));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "first line\nsecond line\n");
    model::MessageDebugLog::Get().SetPath(model::MessageDebugLog::kDefaultName);
}

TEST_F(ElectionsTest, VictoryConditionsFromATable)
{
    CsvTable table;
    // The rows cover a full condition, one with empty texts and a priority that is not a number,
    // and one with nothing but a description.
    table.Parse(
        "Description,SuccessText,FailureText,ScriptFilename,AchievementText,Designer Priority,GameEnd\n"
        "Hold the capital,We hold it,We lost it,vc1.lua,Capital held,3,1\n"
        "Survive,,,vc2.lua,,x,0\n"
        "Last,,,,,,\n");
    std::vector<VictoryCondition*> list;
    list.push_back(new VictoryCondition());
    // The list already had one entry, so three rows give 4: the result is the size of the list and
    // not the number of rows read.
    EXPECT_EQ(GameData::ReadVictoryConditions(table, list), 4);
    ASSERT_EQ(list.size(), 4u);
    const VictoryCondition& a = *list[1];
    EXPECT_EQ(a.DescriptionText, "Hold the capital");
    EXPECT_EQ(a.SuccessText, "We hold it");
    EXPECT_EQ(a.FailureText, "We lost it");
    EXPECT_EQ(a.ScriptFilename, "vc1.lua");
    EXPECT_EQ(a.AchievementText, "Capital held");
    // The table has no column for this message; it is filled from SuccessText.
    EXPECT_EQ(a.CompletedMessage, "We hold it");
    EXPECT_EQ(a.designerPriority, 3);
    EXPECT_TRUE(a.bGameEnding);
    // No column sets the player's priority either, so it stays at -1.
    EXPECT_EQ(a.playerPriority, -1);
    EXPECT_FALSE(a.selectedAsVC);
    EXPECT_FALSE(a.completed);
    EXPECT_EQ(list[2]->designerPriority, 0);  // not a number
    EXPECT_FALSE(list[2]->bGameEnding);
    EXPECT_EQ(list[3]->DescriptionText, "Last");
    // The list holds plain pointers, so the test has to delete the conditions itself, including
    // the one it put in first.
    for (VictoryCondition* vc : list)
        delete vc;

    CsvTable empty;
    std::vector<VictoryCondition*> none;
    EXPECT_EQ(GameData::ReadVictoryConditions(empty, none), 0);
    EXPECT_TRUE(none.empty());
}

// ---------------------------------------------------------------------------
// The script host's view of the game

TEST_F(ElectionsTest, TheCurrentGameIsTheScriptsGame)
{
    auto first = std::make_unique<GameData>();
    // Constructing a GameData is enough to make it the current game; no SetCurrent call is needed.
    EXPECT_EQ(GetScriptGame(), first->GetScriptServices());
    first->Title = "Spring";
    first->sScenPath = "Scenarios\\Spring\\";
    ScriptGameServices* services = GetScriptGame();
    EXPECT_EQ(services->GetTitle(), "Spring");
    EXPECT_EQ(services->GetScenarioPath(), "Scenarios\\Spring\\");
    // The services are a view of the game and not a copy, so a path set through them lands in the
    // game's own sScenPath.
    services->SetScenarioPath("Scenarios\\Other\\");
    EXPECT_EQ(first->sScenPath, "Scenarios\\Other\\");
    EXPECT_EQ(services->GetStringTable(), nullptr);
    first->stringTable = new StringTable();
    EXPECT_EQ(services->GetStringTable(), first->stringTable);
    EXPECT_TRUE(services->IsGameDataAlive());
    EXPECT_TRUE(IsScriptGameAlive());

    // A newer game takes over; destroying the older one leaves it in place.
    auto second = std::make_unique<GameData>();
    EXPECT_EQ(GetScriptGame(), second->GetScriptServices());
    // The destructor must clear the current game only if it is the one being destroyed. Clearing
    // it regardless would cut scripts off from the second game.
    first.reset();
    EXPECT_EQ(GetScriptGame(), second->GetScriptServices());
    GameData::SetCurrent(nullptr);
    // The link can be dropped while the game lives on, and the next call sets it again.
    EXPECT_EQ(GetScriptGame(), nullptr);
    GameData::SetCurrent(second.get());
    EXPECT_EQ(GetScriptGame(), second->GetScriptServices());
    // This time the current game itself goes away, so the link must become null and not point at
    // freed memory.
    second.reset();
    EXPECT_EQ(GetScriptGame(), nullptr);
    EXPECT_FALSE(IsScriptGameAlive());
}

TEST_F(ElectionsTest, ScriptVariablesSurviveSavingAndLoadingTheGame)
{
    const fs::path root = ScratchRoot("variables");
    // The first line of the script runs on each load and sets visits to 1 only when it is missing.
    // That guard lets a loaded game keep its count. Start adds 1, and LuaMain derives copied and
    // motto from the stored values.
    WriteFile(root / "Scenarios" / "Spring" / "VLTR.lua",
              "if not VLTR:IsVariable('visits') then VLTR:SetVariable('visits', 1) end\n"
              "function Start(x) VLTR:SetVariable('visits', VLTR:GetVariable('visits') + 1) end\n"
              "function LuaMain(x)\n"
              "  VLTR:SetVariable('copied', VLTR:GetVariable('visits') * 10)\n"
              "  VLTR:SetVariable('motto', VLTR:GetVariable('motto') .. '!')\n"
              "end\n");
    GameData::SetDataRoot(root);

    GameData g;
    g.Title = "Spring";
    g.m_bNewGame = false;
    g.stringTable = new StringTable();
    g.stringTable->Add("motto", StringTable::kString);
    g.stringTable->SetString("motto", "Now");
    g.stringTable->Add("ratio", StringTable::kFloat);
    g.stringTable->SetFloat("ratio", 0.25f);
    ASSERT_TRUE(g.LoadMainScript());
    EXPECT_TRUE(g.bScriptLoaded);
    // The path comes from the title and is written with backslashes, although the script was
    // stored with the platform's own separators.
    EXPECT_EQ(g.sScenPath, "Scenarios\\Spring\\");
    g.MainScript->CallFunction("Start");
    // Loading set visits to 1 and Start raised it to 2.
    ASSERT_EQ(g.stringTable->Find("visits").iItem, 2);

    GameDataSerialize out(&g);
    const std::vector<uint8_t> image = bytes::StoreBody(out);
    GameData caller;
    GameDataSerialize in(&caller);
    {
        bytes::Loader l(image);
        ASSERT_TRUE(in.Serialize(l.ar));
        // Nothing may be left over: unread bytes would mean that saving and loading disagree about
        // the layout.
        EXPECT_EQ(l.ar.BytesLeft(), 0);
    }
    // Loading makes a new game and puts it in m_pkGameData, leaving the caller's game as it was.
    // The test therefore has to take ownership of the new one.
    ASSERT_NE(in.m_pkGameData, &caller);
    std::unique_ptr<GameData> back(in.m_pkGameData);
    ASSERT_NE(back->stringTable, nullptr);
    EXPECT_EQ(back->stringTable->Find("visits").iItem, 2);
    EXPECT_EQ(back->stringTable->Find("motto").sItem, "Now");
    EXPECT_EQ(back->stringTable->Find("ratio").fItem, 0.25f);

    // The loaded game's script runs against the loaded game's variables.
    GameData::SetCurrent(back.get());
    ASSERT_TRUE(back->LoadMainScript());
    EXPECT_EQ(back->stringTable->Find("visits").iItem, 2);  // not set again
    back->MainScript->CallFunction("LuaMain");
    // visits is 2, so LuaMain stores 2 * 10 = 20.
    EXPECT_EQ(back->stringTable->Find("copied").iItem, 20);
    EXPECT_EQ(back->stringTable->Find("motto").sItem, "Now!");
    // The two games have separate variable tables, so what the loaded game's script sets must not
    // appear in the saved one.
    EXPECT_FALSE(g.stringTable->Exists("copied"));

    // And written again, the variables come back as the script left them.
    GameDataSerialize again(back.get());
    const std::vector<uint8_t> second = bytes::StoreBody(again);
    GameData caller2;
    GameDataSerialize in2(&caller2);
    {
        bytes::Loader l(second);
        ASSERT_TRUE(in2.Serialize(l.ar));
    }
    std::unique_ptr<GameData> third(in2.m_pkGameData);
    ASSERT_NE(third->stringTable, nullptr);
    // copied was first created by the script while it ran, so this shows that such variables are
    // saved like those added from C++.
    EXPECT_EQ(third->stringTable->Find("copied").iItem, 20);
    EXPECT_EQ(third->stringTable->Find("motto").sItem, "Now!");
}

TEST_F(ElectionsTest, AMissingMainScriptLeavesTheGameWithoutOne)
{
    GameData::SetDataRoot(ScratchRoot("noscript"));
    GameData g;
    g.Title = "Nowhere";
    // Set to true beforehand so that the check below proves the failed load clears the flag and
    // does not just leave it alone.
    g.bScriptLoaded = true;
    EXPECT_FALSE(g.LoadMainScript());
    EXPECT_FALSE(g.bScriptLoaded);
}
