// A real game for the library families that read and change the model: the
// recorded reporter of the script tests, a game between "Regime" and
// "Movement" whose records the tests add, and the main script of the
// fixture scenario "Changes".
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/TestPaths.h"
#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "ScriptTestUtil.h"
#include "Tactic.h"
#include "../model/WorldRecords.h"

class ScriptWorld : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        m_oldRoot = GameData::GetDataRoot();
        GameData::SetDataRoot(std::filesystem::path(VLTR_TEST_DATA) / "scripts");
        // The new game is current: its services are the scripts' game.
        world = world_records::NewGame();
        world->bLogTacticRolls = false;
        world->DifficultyLevel = 3;
        world->Inflation = 0;
        regime = world_records::AddOrg(*world, "Regime");
        movement = world_records::AddOrg(*world, "Movement");
    }
    void TearDown() override
    {
        world.reset();
        GameData::SetDataRoot(m_oldRoot);
        ScriptTest::TearDown();
    }

    void LoadMainScript()
    {
        world->sScenPath = "Scenarios\\Changes\\";
        ASSERT_TRUE(world->LoadMainScript());
    }
    // Runs a chunk in the main script; Lua's error message, or empty.
    std::string Run(const std::string& code) { return RunLua(*world->MainScript, code); }
    std::string Global(const char* name) { return GlobalText(*world->MainScript, name); }
    // The messages of the reports shown since the last call.
    std::vector<std::string> Reports()
    {
        std::vector<std::string> messages;
        for (const RecordedReport& r : TakeImmediate())
            messages.push_back(r.message);
        return messages;
    }

    // Keeps its alliance: the day's allegiance changes pass it over.
    Character* AddCharacter(const std::string& name, PoliticalOrg* alliance)
    {
        Character* c = world_records::AddCharacter(*world, name, alliance);
        c->lockAllegiance = true;
        return c;
    }
    Group* AddGroup(const std::string& name, PoliticalOrg* alliance)
    {
        return world_records::AddGroup(*world, name, alliance);
    }
    Neighborhood* AddNeighborhood(const std::string& name)
    {
        auto* n = new Neighborhood();
        n->Name = name;
        n->my_GameData = world.get();
        world->Neighborhoods.push_back(n);
        return n;
    }
    Region* AddRegion(const std::string& name)
    {
        auto* r = new Region();
        r->Name = name;
        r->my_GameData = world.get();
        world->Regions.push_back(r);
        return r;
    }
    Building* AddBuilding(const std::string& name, Neighborhood* place)
    {
        auto* b = new Building();
        b->Name = name;
        b->my_GameData = world.get();
        b->InNeighborhood = place;
        if (place) {
            b->Location = place->Name;
            place->Buildings.push_back(b);
        }
        world->Buildings.push_back(b);
        return b;
    }
    // A map feature of the game, listed with the region when one is given.
    NationalInteractiveMapFeature* AddMapFeature(const std::string& name, Region* region)
    {
        auto* f = new NationalInteractiveMapFeature();
        f->Name = name;
        f->my_GameData = world.get();
        if (region) {
            f->Location = region->Name;
            region->MapFeatures.push_back(f);
        }
        world->MapFeatures.push_back(f);
        return f;
    }
    CityData* AddCity(const std::string& name)
    {
        auto* c = new CityData();
        c->Name = name;
        c->IMFname = name;
        world->Cities.push_back(c);
        return c;
    }
    // A finished tactic in the character's history, done for its alliance.
    Tactic* Finished(Character* c, const std::string& name, bool succeeded, int32_t violence = 0,
                     Character* target = nullptr)
    {
        auto* t = new Tactic();
        t->DisplayName = name;
        t->my_GameData = world.get();
        t->my_SourceCharacter = c;
        t->my_Alliance = c->Allegiance;
        t->bSucceeded = succeeded;
        t->ViolenceLevel = violence;
        t->TargetCharacter = target;
        c->CompletedTactics.push_back(t);  // the game frees it
        return t;
    }

    std::unique_ptr<GameData> world;
    PoliticalOrg* regime = nullptr;
    PoliticalOrg* movement = nullptr;

private:
    std::filesystem::path m_oldRoot;
};
