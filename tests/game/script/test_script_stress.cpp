// Hostile values through the character, group and alliance functions on the
// sample scenario: a year still runs, and the game saves, loads and saves
// again to the same bytes, with a removed leader still leading.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/TestPaths.h"
#include "platform/crt/CrtRand.h"
#include "ScriptTestUtil.h"
#include "../model/WorldRecords.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "PoliticalOrg.h"
#include "SampleGame.h"
#include "Tactic.h"

namespace {

namespace fs = std::filesystem;

std::vector<char> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void SetGlobal(ScriptHost& host, const char* name, const std::string& value)
{
    lua_State* L = host.GetState();
    lua_pushlstring(L, value.data(), value.size());
    lua_setglobal(L, name);
}

class ScriptStress : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        SetScriptGame(nullptr);  // the loaded game installs itself
    }
};

TEST_F(ScriptStress, HostileValuesLeaveAYearAndTheSaveFileSound)
{
    const fs::path scratch = ScriptScratchDir() / "stress";
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    GameData::SetDataRoot(fs::path(VLTR_SOURCE_DIR) / "data");
    GameData::SetScenarioImportSeed(11);
    crt::srand(11);

    auto caller = std::make_unique<GameData>();
    GameData* loaded = caller->LoadGame("Scenarios\\Sample\\Scenario.csv", 3);
    ASSERT_EQ(loaded, caller.get());
    std::unique_ptr<GameData> game = std::move(caller);
    game->Start();
    ASSERT_TRUE(game->bScriptLoaded);

    // A movement character to write every key of, one to queue the tactic,
    // and a group leader to remove.
    PoliticalOrg* movement = game->GetMovementOrg();
    ASSERT_NE(movement, nullptr);
    Character* target = nullptr;
    Character* tactician = nullptr;
    Group* led = nullptr;
    for (Character* c : game->Characters) {
        if (c->LeaderOf && c->LeaderOf->Leader == c && !led)
            led = c->LeaderOf;
        else if (c->Allegiance == movement && c->Status == 1 && !target)
            target = c;
        else if (c->Allegiance == movement && c->Status == 1 && !tactician)
            tactician = c;
    }
    ASSERT_TRUE(target && tactician && led);
    Group* group = game->Groups.back() == led ? game->Groups.front() : game->Groups.back();
    const std::string leaderName = led->Leader->Name;
    const std::string ledName = led->Name;

    ScriptHost& script = *game->MainScript;
    SetGlobal(script, "CHAR", target->Name);
    SetGlobal(script, "GROUP", group->Name);
    SetGlobal(script, "ORG", movement->Name);
    SetGlobal(script, "LEADER", leaderName);
    SetGlobal(script, "TACTICIAN", tactician->Name);
    SetGlobal(script, "TACTIC", "Picket");
    const std::vector<char> source = ReadAll(fs::path(VLTR_TEST_DATA) / "scripts" / "stress.lua");
    ASSERT_FALSE(source.empty());
    const size_t queuedBefore = tactician->TacticQueue.size();
    EXPECT_EQ(RunLua(script, std::string(source.begin(), source.end())), "");
    TakeImmediate();
    EXPECT_EQ(game->FindCharacter(leaderName), nullptr);
    EXPECT_EQ(led->Leader->Name, leaderName);  // removed, still linked
    ASSERT_EQ(tactician->TacticQueue.size(), queuedBefore + 1);
    EXPECT_EQ(tactician->TacticQueue.back()->TargetBuilding, nullptr);

    for (int day = 0; day < 365 && !game->bGameEnd; ++day)
        game->AdvanceDay();

    // A game read back from a save is saved again to the same bytes. (The
    // first save also carries the survey table's patterns, which a read
    // game does not keep.)
    const std::string folder = scratch.string() + "/";
    game->PrepareSave();
    ASSERT_TRUE(game->SaveGame("played.sav", folder));
    std::unique_ptr<GameData> second = LoadSaved(scratch / "played.sav");
    ASSERT_TRUE(second);
    second->PrepareSave();
    ASSERT_TRUE(second->SaveGame("first.sav", folder));
    std::unique_ptr<GameData> third = LoadSaved(scratch / "first.sav");
    ASSERT_TRUE(third);
    third->PrepareSave();
    ASSERT_TRUE(third->SaveGame("second.sav", folder));
    EXPECT_TRUE(ReadAll(scratch / "first.sav") == ReadAll(scratch / "second.sav"));

    // The removed leader is out of the list but still leads its group.
    for (GameData* g : {second.get(), third.get()}) {
        Group* ledBack = g->FindGroup(ledName);
        ASSERT_NE(ledBack, nullptr);
        ASSERT_NE(ledBack->Leader, nullptr);
        EXPECT_EQ(ledBack->Leader->Name, leaderName);
        EXPECT_EQ(g->FindCharacter(leaderName), nullptr);
    }

    third.reset();
    second.reset();
    game.reset();
    TakeImmediate();
    TakeQueued();
}

}  // namespace
