// A downloaded scenario's scripts are untrusted: a saved game whose scripts
// loop, hog memory or name files outside the scenario still loads, with
// those scripts refused and reported and the rest of the game whole.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/HangLimit.h"
#include "../script/ScriptTestUtil.h"
#include "GameData.h"
#include "Phase.h"
#include "SaveGameFixture.h"
#include "ScriptHost.h"

namespace {

// How long a stopped script may take: only a script its limits never stop
// passes it.
constexpr std::chrono::seconds kHostileScriptLimit = testlimits::kHang;

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Each test gets a temporary data folder holding one scenario, Spring, and points GameData's
// static data root at it. Scripts are written before the game is loaded, reports are read
// afterwards, and TearDown puts the old root back for whatever test runs next in the process.
class HostileScriptTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep runs side by side apart. A folder left behind
        // under the same name is removed first, so no old script can be picked up.
        root = fs::temp_directory_path() / ("vltr-hostile-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root);
        fs::create_directories(root / "data" / "Scenarios" / "Spring");
        previousRoot = GameData::GetDataRoot();
        GameData::SetDataRoot(root / "data");
    }
    void TearDown() override
    {
        // The current game and the data root outlive the fixture, so both are reset here.
        GameData::SetCurrent(nullptr);
        GameData::SetDataRoot(previousRoot);
        std::error_code ec;
        // The error_code overload does not throw, so a folder that cannot be removed does not keep
        // ScriptTest::TearDown from running.
        fs::remove_all(root, ec);
        ScriptTest::TearDown();
    }

    // Binary mode keeps each newline as one byte, so the script on disk is exactly the text given.
    void WriteScenarioFile(const std::string& name, const std::string& text)
    {
        std::ofstream(root / "data" / "Scenarios" / "Spring" / name, std::ios::binary) << text;
    }

    // Saves the fixture game, its scripts named as given, and loads it back.
    std::unique_ptr<GameData> SaveAndLoad(const std::string& victoryScript)
    {
        {
            GameData g;
            savefixture::BuildGame(g);
            g.Objectives[0]->ScriptFilename = "objective.lua";
            // Only the first victory condition takes the caller's script name; the second and the
            // objective keep well-behaved scripts, which lets the tests check that one bad name
            // does not affect the others.
            g.VictoryConditions[0]->ScriptFilename = victoryScript;
            g.VictoryConditions[1]->ScriptFilename = "victory.lua";
            EXPECT_TRUE(g.SaveGame("game.sav", (root / "saves").string() + "/"));
        }
        // Reports made while building and saving are thrown away, so Reports() later returns those
        // from the load alone.
        TakeImmediate();
        TakeQueued();
        GameData caller;
        // The unique_ptr takes ownership of the loaded game, which is a separate object from the
        // caller that dies on return.
        std::unique_ptr<GameData> loaded(caller.LoadGame((root / "saves" / "game.sav").string(), 3));
        return loaded;
    }

    // Every report since the last call, immediate ones first.
    std::vector<std::string> Reports()
    {
        std::vector<std::string> out;
        for (const RecordedReport& r : TakeImmediate())
            out.push_back(r.message);
        for (const RecordedReport& r : TakeQueued())
            out.push_back(r.message);
        return out;
    }

    fs::path root;
    fs::path previousRoot;
};

// The first script never ends. The second doubles a one-byte string 30 times, which would need
// 2^30 bytes, 1 GB; the string alone would be 64 MB after 26 doublings, so the memory cap stops it
// before the loop is through.
TEST_F(HostileScriptTest, SaveWhoseMainScriptRunsAwayLoadsWithTheScriptDisabled)
{
    WriteScenarioFile("objective.lua", "function Objective() end\n");
    WriteScenarioFile("victory.lua", "function VictoryCondition() end\n");
    WriteScenarioFile("x.lua", "function VictoryCondition() end\n");
    const char* const kMainScripts[] = {
        "while true do end\n",
        "huge = 'x'\nfor i = 1, 30 do huge = huge .. huge end\n",
    };
    for (const char* text : kMainScripts) {
        SCOPED_TRACE(text);
        WriteScenarioFile("VLTR.lua", text);
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<GameData> loaded = SaveAndLoad("x.lua");
        // The time measured covers saving as well as loading, so the limit has to leave room for
        // both.
        EXPECT_LT(std::chrono::steady_clock::now() - start, kHostileScriptLimit);
        ASSERT_NE(loaded, nullptr);
        EXPECT_FALSE(loaded->bScriptLoaded);
        // Stopped at the memory cap, the one report names the cap.
        const bool memoryCap = std::string(text).find("huge") != std::string::npos;
        const std::vector<std::string> reports = Reports();
        // The count is asserted before any report is indexed. An endless loop gives two reports,
        // the load error and the notice that the script is disabled.
        ASSERT_EQ(reports.size(), memoryCap ? 1u : 2u);
        const std::string first = "Error in Lua Script in file Scenarios\\Spring\\VLTR.lua\nError loading lua script\n";
        if (memoryCap) {
            EXPECT_EQ(reports[0], first + "not enough memory: the script reached its memory cap of 64 MB\n");
        } else {
            EXPECT_EQ(reports[0], first);
            EXPECT_TRUE(Contains(reports[1], "Error loading Lua Script in file 'VLTR.lua'\n Script will be disabled."));
        }

        // The rest of the game is there, its other scripts loaded.
        EXPECT_EQ(loaded->Characters.size(), 2u);
        EXPECT_EQ(loaded->Groups.size(), 2u);
        ASSERT_EQ(loaded->VictoryConditions.size(), 2u);
        EXPECT_TRUE(loaded->VictoryConditions[0]->ScriptLoaded);
        EXPECT_TRUE(loaded->VictoryConditions[1]->ScriptLoaded);
        ASSERT_EQ(loaded->Objectives.size(), 1u);
        EXPECT_TRUE(loaded->Objectives[0]->ScriptLoaded);
        // The loaded game is destroyed at the end of this pass, so the current game is cleared
        // first and cannot point at it.
        GameData::SetCurrent(nullptr);
    }
}

TEST_F(HostileScriptTest, VictoryScriptNamedOutsideTheScenarioIsRefused)
{
    WriteScenarioFile("VLTR.lua", "function LuaMain() end\n");
    WriteScenarioFile("objective.lua", "function Objective() end\n");
    WriteScenarioFile("victory.lua", "function VictoryCondition() end\n");
    // From Scenarios/Spring, two steps up lead to the data folder, where this file really exists.
    // The refusal therefore comes from the name and not from a missing file.
    std::ofstream(root / "data" / "x.lua") << "escaped = true\n";

    std::unique_ptr<GameData> loaded = SaveAndLoad("../../x.lua");
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->bScriptLoaded);
    ASSERT_EQ(loaded->VictoryConditions.size(), 2u);
    EXPECT_FALSE(loaded->VictoryConditions[0]->ScriptLoaded);
    EXPECT_FALSE(loaded->VictoryConditions[0]->victoryScript->IsLoaded());
    EXPECT_TRUE(loaded->VictoryConditions[1]->ScriptLoaded);
    EXPECT_TRUE(loaded->Objectives[0]->ScriptLoaded);
    EXPECT_EQ(loaded->Characters.size(), 2u);

    const std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    // The report shows the name as the save gave it, joined to the scenario path without resolving
    // the dots.
    EXPECT_EQ(reports[0], "Error in Lua Script in file Scenarios\\Spring\\../../x.lua\nError loading lua script\n");
    EXPECT_TRUE(Contains(reports[1], "cannot open Scenarios\\Spring\\../../x.lua: the name leaves the scenario folder"))
        << reports[1];
    EXPECT_EQ(loaded->AdvanceDay(), 0);  // the game goes on
}

TEST_F(HostileScriptTest, StartThatNeverEndsIsStoppedAndTheGameGoesOn)
{
    // The top level sets days to 0 and ends normally, so the script loads; only the call to Start
    // hangs.
    WriteScenarioFile("VLTR.lua",
                      "days = 0\n"
                      "function Start() while true do end end\n"
                      "function LuaMain() days = days + 1 end\n");
    GameData g;
    savefixture::BuildGame(g);  // only the main script is loaded
    g.m_bNewGame = true;
    ASSERT_TRUE(g.LoadMainScript());
    const auto start = std::chrono::steady_clock::now();
    g.Start();
    EXPECT_LT(std::chrono::steady_clock::now() - start, kHostileScriptLimit);
    // "Start" runs while the game is set up: its report waits in the queue.
    EXPECT_TRUE(TakeImmediate().empty());
    std::vector<RecordedReport> reports = TakeQueued();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].title, "Error in Lua Script in Function Start");
    EXPECT_TRUE(Contains(reports[0].message, "the script was stopped")) << reports[0].message;

    // Stopping one function does not disable the script. The next day still runs LuaMain in the
    // same Lua state, which takes days from 0 to 1.
    EXPECT_TRUE(g.bScriptLoaded);
    g.AdvanceDay();
    lua_State* L = g.MainScript->GetState();
    lua_getglobal(L, "days");
    EXPECT_EQ(lua_tonumber(L, -1), 1);
    // lua_getglobal pushed one value, so one is popped to leave the script's stack as it was.
    lua_pop(L, 1);
}

}  // namespace
