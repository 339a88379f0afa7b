// Starting a game, the day advance and the links to the national map.
#include <gtest/gtest.h>
#include <unistd.h>

#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AIController.h"
#include "Building.h"
#include "CMessageSystem.h"
#include "Character.h"
#include "FakeCity.h"
#include "FakeMessagePoster.h"
#include "GameData.h"
#include "Group.h"
#include "InteractiveMapFeature.h"
#include "ModelServices.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "Phase.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "ScriptHost.h"
#include "StringTable.h"
#include "Tactic.h"
#include "platform/crt/CrtRand.h"
#include "platform/win32/Debug.h"
#include "tests/platform/FakeDebug.h"

namespace {

namespace fs = std::filesystem;

// Counts each call of the functions the game calls; `seen` is the script
// variable "counter" as the script found it while loading.
constexpr const char* kMainScript =
    "start_calls = 0\n"
    "main_calls = 0\n"
    "collapse_calls = 0\n"
    "end_calls = 0\n"
    "seen = VLTR:GetVariable('counter')\n"
    "function Start(x) start_calls = start_calls + 1 end\n"
    "function LuaMain(x) main_calls = main_calls + 1 end\n"
    "function RegimeCollapse(x) collapse_calls = collapse_calls + 1 end\n"
    "function EndGame(x) end_calls = end_calls + 1 end\n";


// Gives each test a data folder of its own under the system's temporary folder and puts the
// process-wide settings back afterwards. The data root and the current game are static in
// GameData, so a test that left them changed would affect the tests that run after it in the same
// process.
class StartDayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name and the process id together make the folder's name, so tests running at
        // once in several processes do not write into each other's files.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("vltr-startday-" + std::to_string(::getpid()) + "-" + info->name());
        // A folder left by an earlier run that had the same process id would bring old scripts and
        // tables into this test.
        fs::remove_all(root);
        fs::create_directories(root / "Scenarios");
        oldRoot = GameData::GetDataRoot();
        GameData::SetDataRoot(root);
    }
    void TearDown() override
    {
        // The games are locals of the test body and are destroyed by the time this runs, so the
        // static current-game setting is cleared here before the next test starts.
        GameData::SetCurrent(nullptr);
        GameData::SetDataRoot(oldRoot);
        // With an error code the removal reports a failure instead of throwing, so a file that
        // cannot be deleted does not fail the test.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Puts a script where a game with the same Title looks for it, and creates the scenario's
    // folder on the way, since an ofstream makes no folders. The title must match the game's:
    // Build uses "Spring". The stream is a temporary, so the file is flushed and closed when the
    // statement ends and can be read at once.
    void WriteScript(const std::string& title, const std::string& text = kMainScript)
    {
        const fs::path file = root / "Scenarios" / title / "VLTR.lua";
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // A regime (the government, safely above its collapse threshold) and a
    // movement, each with a group that keeps its side, and a status quo.
    static void Build(GameData& g)
    {
        // The title picks the folder below Scenarios, so tests with a script call
        // WriteScript("Spring") before they load it.
        g.Title = "Spring";
        g.RegimeName = "Regime";
        g.MovementName = "Movement";
        // Day, month, year: 1 March 2006. The first advanced day is therefore 2 March, and the
        // third is 4 March, the dates expected in the texts about the end of the game.
        g.StartDate = sDate(1, 3, 2006);
        g.CurrentDate = g.StartDate;
        // Far enough away that time does not run out in tests that leave it alone; those about the
        // last day lower it to 3.
        g.MaxDays = 1000;
        // The order matters: the tests reach the regime and its group as index 0 and the movement
        // and its group as index 1.
        for (const char* name : {"Regime", "Movement"}) {
            auto* org = new PoliticalOrg();
            org->Name = name;
            org->my_GameData = &g;
            g.PoliticalOrgs.push_back(org);
            auto* group = new Group();
            group->Name = std::string(name) + " Group";
            // Membership is recorded on both sides, here as the group's Allegiance and below in
            // the alliance's MemberGroups. A new group needs both, or the two views of who belongs
            // where disagree.
            group->Allegiance = org;
            group->lockAllegiance = true;
            group->my_GameData = &g;
            g.Groups.push_back(group);
            org->MemberGroups.push_back(group);
        }
        g.PoliticalOrgs[0]->IsGovernment = true;
        // The collapse test sets its thresholds around this 10: 5 leaves the regime standing, 20
        // brings it down.
        g.Groups[0]->RegimeBase = 10;
        // The status quo is kept in a field of its own and is not added to Groups, so Groups[0]
        // and Groups[1] stay the two sides' groups.
        g.StatusQuo = new Group();
        g.StatusQuo->Name = "Status Quo";
        g.StatusQuo->my_GameData = &g;
    }

    // Reads a script global as a number. The two failure values differ from each other and from
    // any call count: -100 means there is no Lua state, -1 that the global is not a number, as
    // when the script did not set it. A failed expectation thus shows which of the two went wrong.
    static int LuaGlobal(GameData& g, const char* name)
    {
        lua_State* L = g.MainScript->GetState();
        if (!L)
            return -100;
        lua_getglobal(L, name);
        const int value = lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : -1;
        // Takes the value pushed by lua_getglobal off again, so reading counters leaves the game's
        // Lua stack as it was.
        lua_pop(L, 1);
        return value;
    }

    // This test's data root; scenario folders and shared tables go into its Scenarios subfolder.
    fs::path root;
    // The data root found by SetUp, given back by TearDown.
    fs::path oldRoot;
};

// ---------------------------------------------------------------------------
// Start

TEST_F(StartDayTest, StartRunsTheScriptsStartOnceAndOnlyForANewGame)
{
    WriteScript("Spring");
    // Each pass uses a fresh game and a fresh Lua state, so the counters begin at 0 again.
    for (const bool newGame : {true, false}) {
        GameData g;
        Build(g);
        g.m_bNewGame = newGame;
        // The script is loaded before Start so that its functions and counters exist when Start
        // looks for them.
        ASSERT_TRUE(g.LoadMainScript());
        g.Start();
        EXPECT_EQ(LuaGlobal(g, "start_calls"), newGame ? 1 : 0) << newGame;
        // Start has used up the new-game flag, which is why the second call below does not reach
        // the script again.
        EXPECT_FALSE(g.m_bNewGame);
        g.Start();  // a second start never runs it again
        EXPECT_EQ(LuaGlobal(g, "start_calls"), newGame ? 1 : 0) << newGame;
    }
}

TEST_F(StartDayTest, StartSetsUpTheTablesTheAIAndTheVariables)
{
    // The folder holds no VLTR.lua, so this also covers a start without a script.
    fs::create_directories(root / "Scenarios" / "Spring");
    // The tactics table is shared by the scenarios: it lies directly in Scenarios, not in the
    // Spring folder.
    std::ofstream(root / "Scenarios" / "Tactics.csv") << "Name,Description\nArrest,Take them\n";
    GameData g;
    Build(g);
    // Covers a tactic switched off, one switched on and a name without a prototype; the last has
    // to be passed over without harm to the others.
    g.AllowedTactics = {{"Arrest", false}, {"Bribe", true}, {"No Such Tactic", false}};
    g.Start();

    EXPECT_EQ(g.sScenPath, "Scenarios\\Spring\\");  // derived before the tables are read
    // The table above has a single row, so the 69 prototypes come from the tactic classes and not
    // from the rows of the file.
    EXPECT_EQ(g.TacticPrototypes.size(), 69u);
    ASSERT_NE(g.FindTacticPrototype("Arrest"), nullptr);
    EXPECT_FALSE(g.FindTacticPrototype("Arrest")->bAllowedInThisScenario);
    EXPECT_TRUE(g.FindTacticPrototype("Bribe")->bAllowedInThisScenario);
    EXPECT_TRUE(g.FindTacticPrototype("Picket")->bAllowedInThisScenario);  // no entry: as the class set it
    ASSERT_NE(g.RegimeAI, nullptr);
    // The AI is tied to the alliance whose name equals RegimeName, here the first one.
    EXPECT_EQ(g.RegimeAI->my_Regime, g.PoliticalOrgs[0]);
    ASSERT_NE(g.stringTable, nullptr);
    EXPECT_TRUE(IsGameDataAlive());

    // Started again (a game loaded and started twice): still one prototype
    // per class, and the AI and variables kept.
    AIController* ai = g.RegimeAI;
    // The addresses are kept for comparison: a second start that built new objects would lose the
    // script variables and what the AI had gathered.
    StringTable* variables = g.stringTable;
    g.Start();
    EXPECT_EQ(g.TacticPrototypes.size(), 69u);
    EXPECT_EQ(g.RegimeAI, ai);
    EXPECT_EQ(g.stringTable, variables);
}

// A scenario file carries no folder: its scripts and tables come from the
// title's folder. A saved game never runs "Start" again, and the scripts of
// a read game see the whole file, the script variables (read after the
// place where the body used to load the scripts) included.
TEST_F(StartDayTest, LoadedScenarioStartsOnceAndSavedGameNever)
{
    WriteScript("Spring");
    // The trailing slash is needed because the load below simply joins folder and file name. The
    // folder is not created here, so saving has to create it.
    const std::string folder = (root / "saves").string() + "/";
    {
        // The writing game lives in this inner block and is gone before anything is loaded, so
        // what the loaded games hold comes from the files.
        GameData g;
        Build(g);
        g.stringTable = new StringTable();
        g.stringTable->Add("counter", StringTable::kInt);
        // The script copies this value into "seen" while it loads. Reading 12 there later shows
        // that the variables were in place before the script ran.
        g.stringTable->SetInt("counter", 12);
        g.m_bNewGame = true;  // as the editor writes a scenario
        ASSERT_TRUE(g.SaveGame("spring.scn", folder));
        // The order of the three calls matters: the scenario file is written while the new-game
        // flag is still set, then PrepareSave readies the same game to be written as a saved one,
        // whose script must not run Start after loading.
        g.PrepareSave();
        ASSERT_TRUE(g.SaveGame("spring.sav", folder));
    }
    for (const char* name : {"spring.scn", "spring.sav"}) {
        const bool scenario = std::string(name) == "spring.scn";
        GameData caller;
        // For these files LoadGame returns another object than the one it is called on, and the
        // test takes ownership of it. The table form in the next test is read into the calling
        // game instead.
        std::unique_ptr<GameData> loaded(caller.LoadGame(folder + name, 3));
        ASSERT_NE(loaded, nullptr) << name;
        EXPECT_TRUE(loaded->bScriptLoaded) << name;
        EXPECT_EQ(LuaGlobal(*loaded, "seen"), 12) << name;
        // Loading runs the body of the script, which defines Start, but does not call that
        // function yet.
        EXPECT_EQ(LuaGlobal(*loaded, "start_calls"), 0) << name;
        loaded->Start();
        EXPECT_EQ(LuaGlobal(*loaded, "start_calls"), scenario ? 1 : 0) << name;
        EXPECT_EQ(loaded->sScenPath, "Scenarios\\Spring\\") << name;
        // AdvanceDay returns 0 for a day that was played, and 1 when the game had already ended.
        EXPECT_EQ(loaded->AdvanceDay(), 0);
        EXPECT_EQ(LuaGlobal(*loaded, "main_calls"), 1) << name;
        EXPECT_EQ(LuaGlobal(*loaded, "start_calls"), scenario ? 1 : 0) << name;
        // The loaded game is destroyed at the end of this pass, so the current-game setting is
        // cleared while the object still exists.
        GameData::SetCurrent(nullptr);
    }
}

// A scenario built from its table form starts like a scenario file: its
// "Start" runs once, in Start, not while the tables are read.
TEST_F(StartDayTest, ScenarioFromTablesRunsStartOnce)
{
    // This also creates the Harbour folder, without which the three tables below could not be
    // opened for writing.
    WriteScript("Harbour");
    const fs::path folder = root / "Scenarios" / "Harbour";
    // In the table the month comes before the day: 3,14,2004 is 14 March 2004.
    std::ofstream(folder / "Scenario.csv") << "Scenario Name,Starting Month,Starting Day,Starting Year,MaxDays\n"
                                              "Harbour,3,14,2004,365\n";
    std::ofstream(folder / "Cities.csv") << "Name,MapFileName,IMFName\nPort,port.lay,Port IMF\n";
    std::ofstream(folder / "VictoryConditions.csv") << "Description,GameEnd\nHold the port,1\n";
    // Fixes the import's random choices so that each run builds the same game. The seed is static,
    // so it is cleared right after the load.
    GameData::SetScenarioImportSeed(5);

    GameData g;
    // Tables fill the calling game itself, so the result is g's own address and there is no second
    // object to free.
    ASSERT_EQ(g.LoadGame("Scenarios\\Harbour\\Scenario.csv", 3), &g);
    GameData::ClearScenarioImportSeed();
    ASSERT_TRUE(g.bScriptLoaded);
    EXPECT_EQ(LuaGlobal(g, "start_calls"), 0);
    g.Start();
    EXPECT_EQ(LuaGlobal(g, "start_calls"), 1);
    // No Tactics.csv was written for this test; the prototypes are made from their classes without
    // it.
    EXPECT_EQ(g.TacticPrototypes.size(), 69u);
    EXPECT_EQ(g.AdvanceDay(), 0);
    EXPECT_EQ(LuaGlobal(g, "start_calls"), 1);
    EXPECT_EQ(LuaGlobal(g, "main_calls"), 1);
}

// The tactic tables read by the import are read again by the start only
// when what it would read differs: a table rewritten in between, even to
// the same size, or another data folder, sets the prototypes anew.
TEST_F(StartDayTest, StartReadsTheTacticTablesAgainOnlyWhenTheyChanged)
{
    const fs::path folder = root / "Scenarios" / "Harbour";
    fs::create_directories(folder);
    std::ofstream(folder / "Scenario.csv") << "Scenario Name,Starting Month,Starting Day,Starting Year,MaxDays\n"
                                              "Harbour,3,14,2004,365\n";
    std::ofstream(folder / "Cities.csv") << "Name,MapFileName,IMFName\nPort,port.lay,Port IMF\n";
    std::ofstream(folder / "VictoryConditions.csv") << "Description,GameEnd\nHold the port,1\n";
    std::ofstream(root / "Scenarios" / "SurveyOpinion.csv") << "PatternName,-2,-1,0,1,2\nCalm,1,2,3,4,5\n";
    // The second data folder stands beside root and not inside it, so TearDown does not reach it:
    // the test removes it at the end and clears any leftover here first.
    const fs::path other = root.string() + "-other";
    fs::remove_all(other);
    fs::create_directories(other);
    // At this point root has no Tactics.csv, so the copy holds the other tables and gets its own
    // tactics text in the next statement.
    fs::copy(root / "Scenarios", other / "Scenarios", fs::copy_options::recursive);
    std::ofstream(other / "Scenarios" / "Tactics.csv") << "Name,Description\nArrest,Seize them\n";

    // What happens between import and start, and the description of Arrest that the start must
    // leave behind.
    struct Case {
        const char* name;
        const char* rewrite;  // the table's new text; null: left as it is
        bool otherRoot;
        const char* expected;
    };
    // "Take them" and "Hold them" are both nine characters long, so the file keeps its size in the
    // second case, and a check of the size alone would miss the change.
    const Case cases[] = {
        {"unchanged", nullptr, false, "Take them"},
        {"rewritten to the same size", "Name,Description\nArrest,Hold them\n", false, "Hold them"},
        {"rewritten", "Name,Description\nArrest,Warn them first\n", false, "Warn them first"},
        {"another data folder", nullptr, true, "Seize them"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Root and table are set anew in each pass, because a case may have moved the data root or
        // rewritten the file; the cases then do not depend on their order.
        GameData::SetDataRoot(root);
        std::ofstream(root / "Scenarios" / "Tactics.csv", std::ios::trunc) << "Name,Description\nArrest,Take them\n";
        GameData::SetScenarioImportSeed(5);
        GameData g;
        ASSERT_EQ(g.LoadGame("Scenarios\\Harbour\\Scenario.csv", 3), &g);
        GameData::ClearScenarioImportSeed();
        ASSERT_NE(g.FindTacticPrototype("Arrest"), nullptr);
        // Confirms that the import had read the table already. Otherwise the final check could not
        // tell a second reading from a first one.
        EXPECT_EQ(g.FindTacticPrototype("Arrest")->Description, "Take them");
        // The change has to fall between LoadGame and Start: earlier, the import itself would read
        // the new text.
        if (c.rewrite)
            std::ofstream(root / "Scenarios" / "Tactics.csv", std::ios::trunc) << c.rewrite;
        if (c.otherRoot)
            GameData::SetDataRoot(other);
        g.Start();
        EXPECT_EQ(g.TacticPrototypes.size(), 69u);
        ASSERT_NE(g.FindTacticPrototype("Arrest"), nullptr);
        EXPECT_EQ(g.FindTacticPrototype("Arrest")->Description, c.expected);
        GameData::SetCurrent(nullptr);
    }
    fs::remove_all(other);
}

// ---------------------------------------------------------------------------
// The day

TEST_F(StartDayTest, OneDayMovesTheCalendarAndRunsTheParts)
{
    WriteScript("Spring");
    GameData g;
    Build(g);
    ASSERT_TRUE(g.LoadMainScript());
    // The test skips Start, which would otherwise make the AI, so it is created directly.
    g.CreateRegimeAI();
    auto* resting = new Character();
    resting->Name = "Rests";
    resting->Status = model::kStatusOutForDay;
    resting->my_GameData = &g;
    g.Characters.push_back(resting);
    // The second value is the duration. On day 1 the first change goes from 2 to 1, while the
    // other, already at 0, is removed; on day 2 the first reaches 0 and stays; on day 3 it is
    // removed as well.
    g.DifficultyChanges = {{-1, 2, "Arrest", "Capital"}, {1, 0, "", ""}};
    // 2006 is no leap year, so one day leads from 28 February to 1 March and the step into a new
    // month is covered too.
    g.CurrentDate = sDate(28, 2, 2006);
    // The flag holds for the current day and must be down again after the advance.
    g.bCrushingResponse = true;

    EXPECT_EQ(g.AdvanceDay(), 0);
    EXPECT_EQ(g.DayCount, 1);
    EXPECT_EQ(g.CurrentDate.day, 1);
    EXPECT_EQ(g.CurrentDate.month, 3);
    EXPECT_EQ(resting->Status, model::kStatusFree);
    // The regime AI took its turn: its threshold and first readings.
    EXPECT_EQ(g.RegimeAI->FocusThreshold, 150);
    EXPECT_EQ(g.RegimeAI->FocusHistory.size(), 10u);
    EXPECT_EQ(g.RegimeAI->PostureHistory.size(), 10u);
    EXPECT_FALSE(g.bCrushingResponse);
    ASSERT_FALSE(g.LogLines.empty());
    // The header is written month first, without leading zeros, and after the date has moved on.
    EXPECT_EQ(g.LogLines.back(), "--- 3/1/2006 ---");
    EXPECT_EQ(LuaGlobal(g, "main_calls"), 1);
    // A change counts down to 0 and goes the day after.
    ASSERT_EQ(g.DifficultyChanges.size(), 1u);
    EXPECT_EQ(g.DifficultyChanges[0].duration, 1);
    g.AdvanceDay();
    ASSERT_EQ(g.DifficultyChanges.size(), 1u);
    EXPECT_EQ(g.DifficultyChanges[0].duration, 0);
    g.AdvanceDay();
    EXPECT_TRUE(g.DifficultyChanges.empty());
    EXPECT_EQ(LuaGlobal(g, "collapse_calls"), 0);
    EXPECT_TRUE(g.m_sReasonForEnding.empty());
}

TEST_F(StartDayTest, TheDaysLogKeepsItsNewestLinesWithinItsLimit)
{
    WriteScript("Spring");
    GameData g;
    Build(g);
    ASSERT_TRUE(g.LoadMainScript());
    g.CreateRegimeAI();
    g.CurrentDate = sDate(28, 2, 2006);
    // The limit is static and so shared by all games in the process; the test ends by setting it
    // to 0 so that 4000 does not stay behind.
    GameData::SetLogLinesLimitForTests(4000);
    // Each line has 46 to 48 characters, 47 to 49 with its line break, which makes about 48,900 in
    // all, some twelve times the limit.
    for (int i = 0; i < 1000; ++i)
        g.AddDebugLogLine("line " + std::to_string(i) + std::string(40, '.'));
    EXPECT_EQ(g.AdvanceDay(), 0);
    // Counts one character more per line for its line break, the measure the limit is compared
    // with.
    size_t total = 0;
    for (const std::string& line : g.LogLines)
        total += line.size() + 1;
    EXPECT_LE(total, 4000u);
    // More than half the limit must survive, so trimming may not simply empty the log.
    EXPECT_GT(total, 2000u);
    // The newest lines stay, in order, with the day's header last.
    EXPECT_EQ(g.LogLines.back(), "--- 3/1/2006 ---");
    // The index counts back from the newest line: the day's header is last, so 1 is the line
    // before it. rfind with position 0 tests whether the text starts with the prefix.
    EXPECT_EQ(g.GetRecentLogLine(1).rfind("line 999.", 0), 0u);
    EXPECT_EQ(g.GetRecentLogLine(2).rfind("line 998.", 0), 0u);
    // A log within its limit is left alone.
    const size_t kept = g.LogLines.size();
    EXPECT_EQ(g.AdvanceDay(), 0);
    EXPECT_EQ(g.LogLines.size(), kept + 1);
    GameData::SetLogLinesLimitForTests(0);
}

TEST_F(StartDayTest, WeeklySettlementScalesTheRegimesGainByCorruption)
{
    // One status quo setting for corruption and the money the regime must hold after the
    // settlement.
    struct Case {
        int32_t corruption;
        int32_t expected;
    };
    // Held 1000, gained 33.
    const Case cases[] = {{0, 1026}, {2, 1028}, {5, 1029}, {8, 1033}, {10, 1036}, {11, 1033}};
    for (const Case& c : cases) {
        GameData g;
        Build(g);
        // The settlement reads corruption from entry 12 of the status quo's preferences, not from
        // those of the regime or its group.
        g.StatusQuo->PolicyPreferences[12] = c.corruption;
        PoliticalOrg* regime = g.PoliticalOrgs[0];
        PoliticalOrg* movement = g.PoliticalOrgs[1];
        regime->Resources_Money = 1000;
        movement->Resources_Money = 50;
        // The groups' money is the income passed on to their alliances: 33 before scaling for the
        // regime, and 20 for the movement, which goes from 50 to 70.
        g.Groups[0]->Resources_Money = 33;
        g.Groups[1]->Resources_Money = 20;
        // AdvanceDay counts the day before it looks for a settlement, so 5 becomes 6 in the first
        // call and 7 in the second.
        g.DayCount = 5;
        g.AdvanceDay();  // day 6: no settlement
        EXPECT_EQ(regime->Resources_Money, 1000) << c.corruption;
        g.AdvanceDay();  // day 7
        EXPECT_EQ(regime->Resources_Money, c.expected) << c.corruption;
        EXPECT_EQ(movement->Resources_Money, 70) << c.corruption;  // unscaled
    }

    // Without the regime's alliance nobody is paid.
    GameData g;
    Build(g);
    // The name matches no alliance, so the regime cannot be found although the object built for it
    // is still in the list.
    g.RegimeName = "Nobody";
    g.Groups[1]->Resources_Money = 20;
    // The next advance reaches day 7, a settlement day. The movement staying at 0 instead of
    // receiving 20 is therefore due to the absent regime.
    g.DayCount = 6;
    g.AdvanceDay();
    EXPECT_EQ(g.PoliticalOrgs[1]->Resources_Money, 0);
}

TEST_F(StartDayTest, ManpowerIsTheGroupsLessWhatRunningTacticsHold)
{
    GameData g;
    Build(g);
    PoliticalOrg* regime = g.PoliticalOrgs[0];
    PoliticalOrg* movement = g.PoliticalOrgs[1];
    g.Groups[0]->Resources_Manpower = 40;
    g.Groups[1]->Resources_Manpower = 10;
    // Adds a character of the given side who carries out a tactic. The count depends on the
    // character's Allegiance, the tactic's manpower and the days of travel left.
    auto addCharacter = [&g](PoliticalOrg* side, int32_t manpower, int32_t travel) {
        auto* c = new Character();
        c->Allegiance = side;
        c->my_GameData = &g;
        auto* t = new Tactic();
        t->Allocated_Manpower = manpower;
        t->TravelDaysLeft = travel;
        c->CurrentTactic = t;
        g.Characters.push_back(c);
    };
    addCharacter(regime, 15, 0);
    addCharacter(regime, 100, 2);  // still on its way: holds nobody yet
    addCharacter(movement, 12, 0);
    // Called directly, so no other part of the day touches the numbers. Regime: 40 - 15 = 25;
    // counting the travelling 100 as well would have driven it to 0. Movement: 10 - 12 = -2,
    // raised to 0.
    g.RecountManpower();
    EXPECT_EQ(regime->Resources_Manpower, 25);
    EXPECT_EQ(movement->Resources_Manpower, 0);  // below 1
}

TEST_F(StartDayTest, VictoryConditionAnnouncedAndRescindedOnceEach)
{
    // Collects the messages posted while it exists. It is declared before the game and so outlives
    // it.
    fakes::MessagePoster poster;
    GameData g;
    Build(g);
    // Three kinds of condition: one with a text of its own, one without, which gets the generic
    // message, and one with a negative priority, which is not announced.
    auto* named = new VictoryCondition();
    named->AchievementText = "We won the square";
    auto* plain = new VictoryCondition();
    auto* hidden = new VictoryCondition();
    hidden->playerPriority = -1;
    g.VictoryConditions = {named, plain, hidden};

    // Plays one day and returns the tags of that day's messages alone, since the list is emptied
    // first. It uses EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    auto day = [&]() {
        poster.posts.clear();
        EXPECT_EQ(g.AdvanceDay(), 0);
        return poster.Tags();
    };
    using Tags = std::vector<std::string>;
    named->completed = true;
    hidden->completed = true;
    // Two conditions are completed but one message appears, as the hidden one stays silent.
    EXPECT_EQ(day(), Tags({"VC ACHIEVE"}));
    EXPECT_EQ(poster.posts[0].kind, 0);
    EXPECT_EQ(poster.posts[0].target, CMessageSystem::VictoryConditionTarget(0));
    // The conditions are still completed, yet nothing is posted: a message marks a change, not a
    // state.
    EXPECT_EQ(day(), Tags());
    named->completed = false;
    plain->completed = true;
    // Messages follow the order of the list, so the first condition's withdrawal comes before the
    // second one's announcement.
    EXPECT_EQ(day(), Tags({"VC RESCIND", "VC GENERIC"}));
    EXPECT_EQ(poster.posts[1].target, CMessageSystem::VictoryConditionTarget(1));
    EXPECT_EQ(day(), Tags());
    // None of the three is marked as game-ending, so completing them leaves the game running.
    EXPECT_FALSE(g.bGameEnd);
}

TEST_F(StartDayTest, GameEndingVictoryEndsTheGameWithItsReason)
{
    WriteScript("Spring");
    fakes::MessagePoster poster;
    GameData g;
    Build(g);
    ASSERT_TRUE(g.LoadMainScript());
    auto* win = new VictoryCondition();
    win->bGameEnding = true;
    win->completed = true;
    g.VictoryConditions = {win};
    // The day on which the game ends still counts as played and returns 0; the next call is the
    // first to return 1.
    EXPECT_EQ(g.AdvanceDay(), 0);
    EXPECT_TRUE(g.bGameEnd);
    // One day after 1 March gives 2 Mar 06, and the name in the last clause comes from
    // MovementName.
    EXPECT_EQ(g.m_sReasonForEnding,
              "The conflict ended on 2 Mar 06 because you achieved a game-ending Victory Condition.  Prior to the "
              "end, Movement achieved the following results:");
    EXPECT_EQ(LuaGlobal(g, "end_calls"), 1);
    EXPECT_EQ(g.AdvanceDay(), 1);
    // A call on an ended game changes nothing: the day count stays, and the script's EndGame is
    // not called a second time.
    EXPECT_EQ(g.DayCount, 1);
    EXPECT_EQ(LuaGlobal(g, "end_calls"), 1);
}

TEST_F(StartDayTest, TimeOutEndsTheGameOnTheLastDay)
{
    WriteScript("Spring");
    fakes::MessagePoster poster;
    GameData g;
    Build(g);
    ASSERT_TRUE(g.LoadMainScript());
    // Days 1 and 2 pass without a message, and day 3 is the last, dated 4 March.
    g.MaxDays = 3;
    EXPECT_EQ(g.AdvanceDay(), 0);
    EXPECT_EQ(g.AdvanceDay(), 0);
    EXPECT_FALSE(g.bGameEnd);
    EXPECT_TRUE(poster.posts.empty());
    EXPECT_EQ(g.AdvanceDay(), 0);
    EXPECT_EQ(poster.Tags(), std::vector<std::string>({"FINALPHASE", "OUTTATIME"}));
    EXPECT_EQ(poster.posts[0].kind, model::kMsgTargetPhase);
    // Build adds no phase, so this one was there from the start: a new game has a first phase at
    // index 0.
    EXPECT_EQ(poster.posts[0].target, g.Phases[0]);
    EXPECT_EQ(poster.posts[1].kind, 0);
    EXPECT_EQ(poster.posts[1].target, nullptr);
    EXPECT_TRUE(g.bGameEnd);
    EXPECT_EQ(g.m_sReasonForEnding,
              "The conflict ended on 4 Mar 06 because time expired.  Prior to the end, Movement achieved the "
              "following results:");
    EXPECT_EQ(LuaGlobal(g, "end_calls"), 1);

    // An ended game stays as it is.
    poster.posts.clear();
    EXPECT_EQ(g.AdvanceDay(), 1);
    EXPECT_EQ(g.DayCount, 3);
    EXPECT_TRUE(poster.posts.empty());
    // LuaMain ran on each of the three days, the last one included, and not in the refused fourth
    // call.
    EXPECT_EQ(LuaGlobal(g, "main_calls"), 3);
}

TEST_F(StartDayTest, PhasesAreAnnouncedTheDayBeforeAndAdvanceOnTheirDay)
{
    fakes::MessagePoster poster;
    GameData g;
    Build(g);
    auto* second = new Phase();
    // The new phase goes behind the one the game already has and starts on day 2, so the change is
    // announced on day 1.
    second->SetStartDay(2);
    g.Phases.push_back(second);
    Phase* first = g.Phases[0];

    g.AdvanceDay();
    ASSERT_EQ(poster.Tags(), std::vector<std::string>({"PHASEOVER"}));
    EXPECT_EQ(poster.posts[0].kind, model::kMsgTargetPhase);
    // The message carries the phase that is about to end, not the one that follows.
    EXPECT_EQ(poster.posts[0].target, first);
    EXPECT_EQ(g.CurrentPhase, 0);
    poster.posts.clear();
    // Day 2 makes the change without a message, as it was announced the day before.
    g.AdvanceDay();
    EXPECT_EQ(g.CurrentPhase, 1);
    EXPECT_TRUE(poster.posts.empty());

    // Past the last phase the last day's message carries no object.
    g.MaxDays = 3;
    // Moving the start to day 3 makes that day advance the phase once more, from 1 to 2. The list
    // has only the indexes 0 and 1, so there is no phase left to attach to the message.
    second->SetStartDay(3);
    g.AdvanceDay();
    EXPECT_EQ(g.CurrentPhase, 2);
    ASSERT_EQ(poster.Tags(), std::vector<std::string>({"FINALPHASE", "OUTTATIME"}));
    EXPECT_EQ(poster.posts[0].target, nullptr);
}

TEST_F(StartDayTest, OnlyAGovernmentBelowItsThresholdCollapses)
{
    WriteScript("Spring");
    // The regime's base is 10 in each case; what varies is the threshold and whether its alliance
    // is the government.
    struct Case {
        const char* name;
        bool government;
        int32_t threshold;
        bool collapses;
    };
    const Case cases[] = {
        {"above its threshold", true, 5, false},
        {"below its threshold", true, 20, true},
        {"no government alliance", false, 20, false},
    };
    for (const Case& c : cases) {
        GameData g;
        Build(g);
        ASSERT_TRUE(g.LoadMainScript());
        // Build makes the regime the government, so the third case has to take that away again.
        g.PoliticalOrgs[0]->IsGovernment = c.government;
        g.PoliticalOrgs[0]->CollapseThreshold = c.threshold;
        // Three days show that the collapse is reported to the script again on each day the
        // condition holds, hence 3 calls.
        for (int day = 0; day < 3; ++day)
            EXPECT_EQ(g.AdvanceDay(), 0) << c.name;
        // The script decides; without it the game goes on.
        EXPECT_FALSE(g.bGameEnd) << c.name;
        EXPECT_EQ(LuaGlobal(g, "collapse_calls"), c.collapses ? 3 : 0) << c.name;
        // The reason is set although the game goes on, and it is renewed daily: it carries the
        // date of the third day, 4 March, not of the first.
        EXPECT_EQ(g.m_sReasonForEnding,
                  c.collapses ? "The conflict ended on 4 Mar 06 because the regime collapsed.  Prior to the end, "
                                "Movement achieved the following results:"
                              : "")
            << c.name;
    }
}

// ---------------------------------------------------------------------------
// The national map and the links

using FakeMap = fakes::NationalMapPlaces;

// The paths the reader was asked for. It stands outside the tests because the reader is a plain
// function and has no object to keep them in.
std::vector<std::string> g_readerCalls;

// Records the path and returns a new map without opening any file. An empty path is how the game
// asks for a map when it has no usable file; that map gets another country name, so a test can
// tell the two cases apart.
model::INationalMap* ReadFakeMap(const std::string& file)
{
    g_readerCalls.push_back(file);
    auto* map = new FakeMap();
    if (file.empty())
        map->country = "New Country";
    return map;
}

// Installs the reader for the length of a scope and empties the record of calls. The destructor
// also runs when a failed ASSERT leaves the test early, so the setting does not reach other tests.
class ReaderGuard {
public:
    ReaderGuard()
    {
        g_readerCalls.clear();
        model::SetNationalMapReader(&ReadFakeMap);
    }
    ~ReaderGuard() { model::SetNationalMapReader(nullptr); }
};

TEST_F(StartDayTest, NationalMapIsReadFromTheScenarioFolder)
{
    fs::create_directories(root / "Scenarios" / "Red Spring");
    // The file has to exist for its path to be passed on; its contents do not matter to this
    // reader.
    std::ofstream(root / "Scenarios" / "Red Spring" / "land.ntl") << "map";
    ReaderGuard reader;

    GameData g;
    g.Title = "Red Spring";
    g.MapFile = "land.ntl";
    g.LoadNationalMap();
    EXPECT_EQ(g.sScenPath, "Scenarios\\Red Spring\\");
    ASSERT_EQ(g_readerCalls.size(), 1u);
    // Compared as paths and not as text, so a doubled separator makes no difference.
    EXPECT_EQ(fs::path(g_readerCalls[0]), root / "Scenarios" / "Red Spring" / "land.ntl");
    EXPECT_NE(g.GetNationalMap(), nullptr);
    EXPECT_EQ(g.CountryName, "Arcadia");

    // A missing file, or one outside the data folder, leaves the defaults.
    for (const char* name : {"missing.ntl", "..\\..\\..\\land.ntl"}) {
        // Emptied in each pass so that the count below covers this file name alone. The second
        // name climbs three folders from Scenarios/Red Spring, which leads above the data root.
        g_readerCalls.clear();
        g.MapFile = name;
        g.LoadNationalMap();
        // The reader is still called once, with an empty path: a bad file name gives a default map
        // and not none.
        ASSERT_EQ(g_readerCalls.size(), 1u) << name;
        EXPECT_EQ(g_readerCalls[0], "") << name;
        EXPECT_EQ(g.CountryName, "New Country") << name;
    }

    // No map file: no map, the country's name kept.
    GameData none;
    none.Title = "Red Spring";
    none.CountryName = "Kept";
    g_readerCalls.clear();
    none.LoadNationalMap();
    // Without a file name the reader is not called at all, unlike with a name that cannot be
    // found.
    EXPECT_TRUE(g_readerCalls.empty());
    EXPECT_EQ(none.GetNationalMap(), nullptr);
    EXPECT_EQ(none.CountryName, "Kept");
}

TEST_F(StartDayTest, LinksPlaceRegionsFeaturesCitiesBuildingsAndCharacters)
{
    fakes::MessageBoxes boxes;
    // The city's map knows the building MIN inside the neighbourhood "square" and nothing labelled
    // SHED. Links to it go by label, not by name.
    fakes::CityGrid grid("building MIN square\nneighborhood square\n");
    GameData g;
    Build(g);
    auto* map = new FakeMap();
    CRegionData* northRecord = map->AddRegion("North");
    map->AddRegion("Unnamed");  // no game region has its name
    // The number decides which map region a feature lies in: 5 and 2 fall into North, 15 into the
    // region after it, as the locations expected below show.
    InteractiveMapFeature* bridgePlace = map->AddFeature("Old Bridge", 5.0f);
    InteractiveMapFeature* damPlace = map->AddFeature("Dam", 15.0f);
    InteractiveMapFeature* capitalPlace = map->AddFeature("Capital IMF", 2.0f);
    g.SetNationalMap(map);

    auto* north = new Region();
    north->Name = "North";
    north->my_GameData = &g;
    auto* south = new Region();
    south->Name = "South";  // not on the map
    south->my_GameData = &g;
    g.Regions = {north, south};

    auto* bridge = new NationalInteractiveMapFeature();
    bridge->Name = "Old Bridge";
    bridge->my_GameData = &g;
    // Damage is recorded on the game's object; linking has to carry it over to the place on the
    // map, which starts without it.
    bridge->IsDestroyed = true;
    bridge->DisruptingAlliance = g.PoliticalOrgs[1];
    auto* dam = new NationalInteractiveMapFeature();
    dam->Name = "Dam";
    dam->my_GameData = &g;
    auto* lost = new NationalInteractiveMapFeature();
    lost->Name = "Lost";
    lost->my_GameData = &g;
    g.MapFeatures = {bridge, dam, lost};

    auto* capital = new CityData();
    capital->Name = "Capital";
    capital->IMFname = "Capital IMF";
    capital->IsDisrupted = true;
    capital->DisruptingAlliance = g.PoliticalOrgs[1];
    capital->m_pCityMap = &grid;
    g.Cities = {capital};

    auto* square = new Neighborhood();
    square->Name = "Square";
    square->CityName = "Capital";
    square->Label3D = "square";
    square->my_GameData = &g;
    g.Neighborhoods = {square};
    auto* ministry = new Building();
    ministry->Name = "Ministry";
    ministry->CityName = "Capital";
    ministry->Label3D = "MIN";
    ministry->my_GameData = &g;
    auto* shed = new Building();
    shed->Name = "Shed";
    shed->CityName = "Capital";
    shed->Label3D = "SHED";  // not on the city's map
    shed->my_GameData = &g;
    g.Buildings = {ministry, shed};

    // One character for each way a place is found: by the name of a map feature, by a building,
    // and by a name that matches nothing.
    const char* places[] = {"Old Bridge", "Ministry", "Nowhere"};
    for (const char* place : places) {
        auto* c = new Character();
        c->Name = place;
        c->LocationName = place;
        c->my_GameData = &g;
        g.Characters.push_back(c);
    }

    // False makes the links only if they are still pending, and the call then clears that mark.
    g.LinkMapObjects(false);
    EXPECT_FALSE(g.bMapLinksPending);
    EXPECT_EQ(north->nationalMapRegionData, northRecord);
    EXPECT_EQ(south->nationalMapRegionData, nullptr);
    EXPECT_EQ(bridge->nationalMapIMF, bridgePlace);
    EXPECT_TRUE(bridgePlace->m_destroyed);
    EXPECT_EQ(bridgePlace->m_disruptedBy, g.PoliticalOrgs[1]);
    EXPECT_EQ(bridge->Location, "North");
    EXPECT_EQ(dam->nationalMapIMF, damPlace);
    EXPECT_EQ(dam->Location, "unknown");  // its map region has no game region
    EXPECT_EQ(lost->nationalMapIMF, nullptr);
    EXPECT_EQ(lost->Location, "unknown");
    // The region lists the features found inside it. The dam and the lost feature have no region
    // and appear in no list.
    EXPECT_EQ(north->MapFeatures, std::vector<NationalInteractiveMapFeature*>({bridge}));
    EXPECT_EQ(capital->nationalMapIMF, capitalPlace);
    EXPECT_EQ(capitalPlace->m_disruptedBy, g.PoliticalOrgs[1]);
    EXPECT_EQ(capital->Location, "North");
    // The building's label leads to its neighbourhood through the city's map; if that fails, the
    // name of the city is used, as for the shed.
    EXPECT_EQ(ministry->Location, "Square");
    EXPECT_EQ(shed->Location, "Capital");
    // A building has no place of its own on the national map and takes that of its city.
    EXPECT_EQ(ministry->nationalMapIMF, capitalPlace);
    EXPECT_EQ(square->Buildings, std::vector<Building*>({ministry}));
    EXPECT_EQ(g.Characters[0]->CurrentLocation, bridgePlace);
    EXPECT_EQ(g.Characters[1]->CurrentLocation, capitalPlace);
    EXPECT_EQ(g.Characters[2]->CurrentLocation, capitalPlace);  // the first city
    // Buildings are reported before features, each in list order. The region South, which is not
    // on the map either, gives no report.
    const std::vector<std::string> reports = {"Building Shed has no neighborhood", "IMF Dam has no region",
                                              "IMF Lost has no region"};
    EXPECT_EQ(boxes.Texts(), reports);

    // Not pending any more: no new links, the same reports.
    boxes.shown.clear();
    // Cleared by hand as a probe: it stays empty after a call with false and is filled again by
    // one with true, which forces the links to be remade.
    north->nationalMapRegionData = nullptr;
    g.LinkMapObjects(false);
    EXPECT_EQ(north->nationalMapRegionData, nullptr);
    EXPECT_EQ(boxes.Texts(), reports);
    g.LinkMapObjects(true);
    EXPECT_EQ(north->nationalMapRegionData, northRecord);

    // The day ticks the map's transport paths.
    g.AdvanceDay();
    EXPECT_EQ(map->ticks, 1);
}

TEST_F(StartDayTest, WithoutAMapOnlyBuildingsAndCharactersAreLinked)
{
    fakes::MessageBoxes boxes;
    GameData g;
    Build(g);
    auto* capital = new CityData();
    capital->Name = "Capital";
    g.Cities = {capital};
    auto* ministry = new Building();
    ministry->Name = "Ministry";
    ministry->CityName = "Capital";
    ministry->my_GameData = &g;
    g.Buildings = {ministry};
    auto* c = new Character();
    c->LocationName = "Ministry";
    c->my_GameData = &g;
    g.Characters = {c};

    // The city has no map either, so the building falls back to the city's name, and with no
    // national map the character has no place to stand at.
    g.LinkMapObjects(false);
    EXPECT_EQ(ministry->Location, "Capital");
    EXPECT_EQ(ministry->nationalMapIMF, nullptr);
    EXPECT_EQ(c->CurrentLocation, nullptr);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>({"Building Ministry has no neighborhood"}));

    // The message system names no place in a game without cities.
    GameData empty;
    // The city list is empty here, so there is not even a first city to fall back on, and the text
    // must come out empty.
    CMessageSystem messages;
    messages.my_GameData = &empty;
    EXPECT_EQ(messages.GetLocationText(nullptr), "");
}

// ---------------------------------------------------------------------------
// The city maps

TEST_F(StartDayTest, CityMapsAreMadeWithTheirCamerasAndShowTheModel)
{
    fakes::CityGrid grid("building A sq\nbuilding B sq\nmarker B 0 1 2 3\nneighborhood sq\nneighborhood old\n");
    fakes::CityScenes scenes;
    // Held by pointer so that it can be ended in the middle of the test, before the effects are
    // refreshed.
    auto maps = std::make_unique<fakes::CityMaps>();
    maps->gridCity = "Capital";
    maps->grid = &grid;

    GameData g;
    Build(g);
    g.sScenPath = "Scenarios\\Spring\\";
    g.nCurrentCity = 1;
    auto* capital = new CityData();
    capital->Name = "Capital";
    capital->mapfilename = "capital.lay";
    capital->m_bCamSet = true;
    capital->m_fCamZoom = 7.0f;
    auto* village = new CityData();
    village->Name = "Village";
    // A camera is set here too, but the city has no map file, so no camera call is expected for
    // it.
    village->m_bCamSet = true;
    g.Cities = {capital, village};
    g.SetUpCities();
    const std::vector<std::string> log = maps->log;
    maps.reset();  // the rest runs without a city view
    // The order is part of the check: every city is created first, then comes a single load, then
    // the camera, and last the selection of the current city.
    EXPECT_EQ(log, std::vector<std::string>({"create Capital capital.lay Scenarios\\Spring\\",
                                             "create Village  Scenarios\\Spring\\", "load", "camera Capital 7",
                                             "select 1"}));
    EXPECT_EQ(capital->m_pCityMap, &grid);

    // Graffiti shows for 21 days less the place's well-being; a building
    // disrupted a week per point of significance looks damaged; one
    // destroyed less than 14 days ago smokes.
    g.DayCount = 14;
    auto* sq = new Neighborhood();
    sq->CityName = "Capital";
    sq->Label3D = "sq";
    // 21 - 5 = 16 days of graffiti. On day 14 it is 4 days old and shows; on day 26 it is exactly
    // 16 days old and no longer does.
    sq->DayOfLastGraffiti = 10;
    sq->EconomicWellBeing = 5;
    auto* old = new Neighborhood();
    old->CityName = "Capital";
    old->Label3D = "old";
    g.Neighborhoods = {sq, old};
    auto* a = new Building();
    a->CityName = "Capital";
    a->Label3D = "A";
    a->IsDisrupted = true;
    // Two points of significance ask for 14 days of disruption, a length the building reaches on
    // day 14, so it is drawn in state 1.
    a->EconomicSig = 2;
    a->my_GameData = &g;
    auto* b = new Building();
    b->CityName = "Capital";
    b->Label3D = "B";
    b->IsDestroyed = true;
    // On day 14 the destruction is 4 days old and smokes; on day 26 it is 16 days old, past the
    // 14. The building stays in state 2 on both days.
    b->DisruptionStartDate = 10;
    b->my_GameData = &g;
    g.Buildings = {a, b};
    g.RefreshCityEffects();
    // For each neighbourhood tiles come before graffiti, and the buildings follow after all
    // neighbourhoods.
    EXPECT_EQ(grid.log, std::vector<std::string>({"nbhd-tiles sq 0", "nbhd-graffiti sq on", "nbhd-tiles old 0",
                                                  "nbhd-graffiti old off", "state A 1", "state B 2"}));
    EXPECT_EQ(scenes.alive, 1);
    EXPECT_EQ(b->SmokeEffects.size(), 1u);

    // Later the graffiti has faded and the smoke is gone.
    grid.log.clear();
    g.DayCount = 26;
    g.RefreshCityEffects();
    EXPECT_EQ(scenes.alive, 0);
    EXPECT_EQ(grid.log, std::vector<std::string>({"nbhd-tiles sq 0", "nbhd-graffiti sq off", "nbhd-tiles old 0",
                                                  "nbhd-graffiti old off", "state A 1", "state B 2"}));
    // The grid is a local of this test and not the cities' own, so they give up the pointer before
    // the game is destroyed.
    for (CityData* city : g.Cities)
        city->m_pCityMap = nullptr;
}

// The tiles of a neighbourhood take state 1 for unemployment 0 or -2 and 0
// otherwise; a neighbourhood without a city, or without tiles on its city's
// map, is left alone. Without a city map nothing is drawn.
TEST_F(StartDayTest, NeighborhoodTilesShowUnemployment)
{
    fakes::CityGrid grid("neighborhood n0\nneighborhood n1\nneighborhood n2\nneighborhood n3\nneighborhood n4\n"
                         "neighborhood n5\n");
    GameData g;
    auto* capital = new CityData();
    capital->Name = "Capital";
    capital->m_pCityMap = &grid;
    auto* village = new CityData();
    village->Name = "Village";  // no map
    g.Cities = {capital, village};
    // Values between and around the two that count show that no range is meant: -1 lies between -2
    // and 0 and still gives 0. The last three rows are a label unknown to the map, a city without
    // a map and a city that does not exist.
    const struct {
        const char* label;
        const char* city;
        int32_t unemployment;
    } places[] = {{"n0", "Capital", 0},  {"n1", "Capital", -2}, {"n2", "Capital", 2},   {"n3", "Capital", -1},
                  {"n4", "Capital", 1},  {"n5", "Capital", -3}, {"n6", "Capital", 0},   {"n0", "Village", 0},
                  {"n1", "Nowhere", 0}};
    for (const auto& p : places) {
        auto* n = new Neighborhood();
        n->Label3D = p.label;
        n->CityName = p.city;
        n->Unemployment = p.unemployment;
        g.Neighborhoods.push_back(n);
    }
    g.RefreshCityEffects();
    // The refresh also logs graffiti, so the tile lines are picked out by their prefix.
    std::vector<std::string> tiles;
    for (const std::string& line : grid.log) {
        if (line.rfind("nbhd-tiles ", 0) == 0)
            tiles.push_back(line);
    }
    // Nine neighbourhoods give six lines, in list order; the last three leave no trace.
    EXPECT_EQ(tiles, std::vector<std::string>({"nbhd-tiles n0 1", "nbhd-tiles n1 1", "nbhd-tiles n2 0",
                                               "nbhd-tiles n3 0", "nbhd-tiles n4 0", "nbhd-tiles n5 0"}));

    // Headless (no map made for the city) the refresh asks nothing.
    capital->m_pCityMap = nullptr;
    // Emptied first, so any entry found afterwards would come from the refresh without a map.
    grid.log.clear();
    g.RefreshCityEffects();
    EXPECT_TRUE(grid.log.empty());
}

}  // namespace
