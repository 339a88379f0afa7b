// A real game for the library's model families: a regime, a movement and a
// third alliance with characters, groups, places and the general public, the
// fixture script "Scenarios\Families\VLTR.lua" loaded on it, and the
// script reports recorded.
#pragma once

#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "tests/TestPaths.h"
#include "../model/WorldRecords.h"
#include "Character.h"
#include "ErrorReporter.h"
#include "GameData.h"
#include "Group.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "ScriptGame.h"
#include "ScriptHost.h"
#include "ScriptTestUtil.h"
#include "SupportSet.h"

// Builds a small political world with known numbers, loads the fixture script on it and lets a
// test compare what the script reads or reports with those numbers. SetUp registers the reporter
// and the recording panes first, so that reports made while the game is built or loaded are
// caught, then adds the records, loads the script and hands it two globals for checking links. A
// test then calls Run for the lines a script function leaves in "out", and TakeReports for the
// messages it caused. Both need the main script or reporter that SetUp made.
class ScriptModelWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        reporter = std::make_unique<ErrorReporter>((ScriptScratchDir() / "model-reports.html").c_str());
        reporter->GetLog().SetDebugEcho(false);
        SetScriptErrorReporter(reporter.get());
        SetInGamePanes(&panes);

        game = world_records::NewGame();
        game->Title = "Families";
        regime = world_records::AddOrg(*game, "Regime");
        regime->IsGovernment = true;
        regime->CollapseThreshold = 12;
        movement = world_records::AddOrg(*game, "Movement");
        movement->Resources_Money = 300;
        other = world_records::AddOrg(*game, "Other");

        ana = world_records::AddCharacter(*game, "Ana", movement);
        ana->Fear = 7;
        ana->Enthusiasm = 5;
        ana->Skills = {"Speaking"};
        AddSet(ana->SupportSets, "Movement", 6, 3, 2);
        ben = world_records::AddCharacter(*game, "Ben Okafor", nullptr);
        ben->Fear = 2;
        ben->Enthusiasm = 4;
        AddSet(ben->SupportSets, "Movement", 1, 0, 0);
        cid = world_records::AddCharacter(*game, "Cid", regime);
        cid->Enthusiasm = 3;
        AddSet(cid->SupportSets, "Regime", 8, 4, 0);
        // Dan has neither an alliance nor a support set, while Ben has a set but no alliance, so
        // both kinds of gap can be read.
        dan = world_records::AddCharacter(*game, "Dan", nullptr);
        dan->Fear = 9;

        workers = world_records::AddGroup(*game, "Workers", movement);
        workers->Fear = 3;
        workers->Enthusiasm = 6;
        workers->Resources_Money = 150;
        workers->ViolenceTolerance = 3;
        workers->EconWellBeing = 8;
        SupportSet* w = AddSet(workers->SupportSets, "Movement", 6, 0, 0);
        w->Legitimacy = 6.9f;  // the target stays 6
        police = world_records::AddGroup(*game, "Police", regime);
        police->RegimeBase = 4;
        // The link is kept on both sides by hand: the group names its leader and the character the
        // group he leads.
        police->Leader = cid;
        cid->LeaderOf = police;
        army = world_records::AddGroup(*game, "Army", regime);
        army->RegimeBase = 7;
        clerks = world_records::AddGroup(*game, "Clerks", regime);
        farmers = world_records::AddGroup(*game, "Farmers", nullptr);
        farmers->Fear = 5;
        for (Group* g : {police, army, clerks})
            regime->AddMemberGroup(g);

        game->GenPublic = new Group();
        game->GenPublic->Name = "General Public";
        game->GenPublic->my_GameData = game.get();
        game->GenPublic->Fear = 1;
        AddSet(game->GenPublic->SupportSets, "Movement", 3, 7, 5);
        game->StatusQuo = new Group();
        game->StatusQuo->Name = "Status Quo";

        auto* town = new Neighborhood();
        town->Name = "Old Town";
        town->Fear = 4;
        town->my_GameData = game.get();
        AddSet(town->SupportSets, "Movement", 5, 0, 0);
        game->Neighborhoods.push_back(town);
        auto* cidTown = new Neighborhood();  // shares a character's name
        cidTown->Name = "Cid";
        // 9 here against 3 on the character Cid shows which of the two a lookup by name reached.
        cidTown->Enthusiasm = 9;
        game->Neighborhoods.push_back(cidTown);
        auto* north = new Region();
        north->Name = "North";
        north->Fear = 2;
        north->my_GameData = game.get();
        AddSet(north->SupportSets, "Movement", 8, 0, 1);
        game->Regions.push_back(north);

        GameData::SetDataRoot(std::filesystem::path(VLTR_TEST_DATA) / "scripts");
        // The data root has to be set before this. On failure the assertion leaves SetUp at once
        // and gtest does not run the test body.
        ASSERT_TRUE(game->LoadMainScript());
        lua_State* L = game->MainScript->GetState();
        // A null light userdata is a value of its own in Lua, not nil, so the script can compare a
        // link with it.
        lua_pushlightuserdata(L, nullptr);
        lua_setglobal(L, "NULL_LINK");
        lua_newtable(L);
        const std::pair<void*, const char*> links[] = {
            {regime, "Regime"}, {movement, "Movement"}, {other, "Other"}, {cid, "Cid"}};
        // The keys are the records' addresses, so LINKS[link] gives "Cid" for cid's pointer and
        // nil for a record not listed. With key and value pushed, the table is at -3; lua_settable
        // pops both again.
        for (const auto& [p, name] : links) {
            lua_pushlightuserdata(L, p);
            lua_pushstring(L, name);
            lua_settable(L, -3);
        }
        lua_setglobal(L, "LINKS");
        // Drops whatever loading reported, so a test's first call sees only its own reports.
        TakeReports();
    }

    void TearDown() override
    {
        // The game goes while the reporter and panes are still registered; they are unregistered
        // next because both are held by plain pointers into this fixture.
        game.reset();
        SetInGamePanes(nullptr);
        SetScriptErrorReporter(nullptr);
    }

    // Supports 1, 2 and 3 are legitimacy, ideology and money. The returned pointer is the one
    // stored in the list, so a caller can adjust the set afterwards.
    static SupportSet* AddSet(std::vector<SupportSet*>& sets, const std::string& alliance, int32_t legitimacy,
                              int32_t ideology, int32_t money)
    {
        auto* s = new SupportSet();
        s->Alliance = alliance;
        s->SetSupport(1, static_cast<float>(legitimacy));
        s->SetSupport(2, static_cast<float>(ideology));
        s->SetSupport(3, static_cast<float>(money));
        sets.push_back(s);
        return s;
    }

    // Runs one function of the fixture script; answers its "label=value"
    // lines.
    std::vector<std::string> Run(const char* function)
    {
        lua_State* L = game->MainScript->GetState();
        // A fresh table each time keeps lines of an earlier call out of the answer.
        EXPECT_EQ(RunLua(*game->MainScript, "out = {}"), "");
        game->MainScript->CallFunction(function);
        std::vector<std::string> lines;
        lua_getglobal(L, "out");
        // Reads from index 1 to the first nil, so a gap ends the list: with out[1] and out[3] set,
        // only out[1] is returned.
        for (int i = 1;; ++i) {
            lua_rawgeti(L, -1, i);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            // Entries must be strings or numbers, as lua_tostring gives null for other types. The
            // text is copied before the pop, after which Lua may free it.
            lines.emplace_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return lines;
    }

    // Every report since the last call, shown or queued, in order; only
    // the messages.
    std::vector<std::string> TakeReports()
    {
        // Queued reports are shown through the same panes, so they land behind those shown at
        // once, even if they were raised earlier.
        while (reporter->HasQueuedReports())
            reporter->ReportNextQueued();
        std::vector<std::string> out;
        for (const RecordedReport& r : panes.shown)
            out.push_back(r.message);
        panes.shown.clear();
        return out;
    }

    RecordingPanes panes;
    std::unique_ptr<ErrorReporter> reporter;
    std::unique_ptr<GameData> game;
    // Shortcuts to records of the game, not to be used once TearDown has reset it.
    PoliticalOrg* regime = nullptr;
    PoliticalOrg* movement = nullptr;
    PoliticalOrg* other = nullptr;
    Character* ana = nullptr;
    Character* ben = nullptr;
    Character* cid = nullptr;
    Character* dan = nullptr;
    Group* workers = nullptr;
    Group* police = nullptr;
    Group* army = nullptr;
    Group* clerks = nullptr;
    Group* farmers = nullptr;
};

// "Error in Lua Script in Function <function>()\n<detail>\n".
inline std::string Report(const std::string& function, const std::string& detail)
{
    // The last newline is added here, so the detail is passed without one; newlines inside it
    // stay.
    return "Error in Lua Script in Function " + function + "()\n" + detail + "\n";
}
