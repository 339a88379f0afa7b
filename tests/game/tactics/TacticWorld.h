// A small game for the tactic life-cycle tests: a regime and a movement,
// characters, groups, places and buildings made on demand and owned by the
// game, a recorder of the messages posted, and a tactic whose work and
// outcome the test chooses.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelServices.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "SupportSet.h"
#include "Tactic.h"
#include "../model/FakeCity.h"
#include "../model/FakeMessagePoster.h"
#include "../model/WorldRecords.h"

namespace tactic_world {

using fakes::Post;
using RecordingPoster = fakes::MessagePoster;

// A tactic whose daily work the test chooses; it counts its hooks.
class TestTactic : public Tactic {
public:
    explicit TestTactic(std::string name = "Test") { DisplayName = std::move(name); }
    void DailyExecute() override
    {
        ++executed;
        seenAsCurrent = my_GameData && my_GameData->GetCurrentTactic() == this;
        if (onExecute)
            onExecute(*this);
    }
    void OnStart() override { ++started; }
    void OnFinish() override { ++finished; }

    int executed = 0;
    int started = 0;
    int finished = 0;
    bool seenAsCurrent = false;
    std::function<void(TestTactic&)> onExecute;
};

// Members are public so that tables of cases can set the world up.
class World : public ::testing::Test {
public:
    void SetUp() override
    {
        game = world_records::NewGame();
        game->bLogTacticRolls = false;
        game->DifficultyLevel = 3;
        game->Inflation = 0;
        regime = AddOrg("Regime");
        regime->IsGovernment = true;
        movement = AddOrg("Movement");
        // Neutral alliance values: no persuasion terms of their own.
        for (PoliticalOrg* org : {regime, movement}) {
            org->DecisionMakingStyle = 2;
            org->CommEfficiency = 5;
            org->CommSecurity = 5;
        }
    }

    PoliticalOrg* AddOrg(const std::string& name) { return world_records::AddOrg(*game, name); }

    Character* AddCharacter(const std::string& name, PoliticalOrg* alliance = nullptr)
    {
        Character* c = world_records::AddCharacter(*game, name, alliance);
        c->Will = 5;
        return c;
    }

    Group* AddGroup(const std::string& name, PoliticalOrg* alliance = nullptr)
    {
        return world_records::AddGroup(*game, name, alliance);
    }

    Neighborhood* AddNeighborhood(const std::string& name, const std::string& city = "default")
    {
        auto* n = new Neighborhood();
        n->Name = name;
        n->CityName = city;
        n->Label3D = name;
        n->my_GameData = game.get();
        game->Neighborhoods.push_back(n);
        return n;
    }

    Region* AddRegion(const std::string& name)
    {
        auto* r = new Region();
        r->Name = name;
        r->my_GameData = game.get();
        game->Regions.push_back(r);
        return r;
    }

    Building* AddBuilding(const std::string& name, Neighborhood* place = nullptr)
    {
        auto* b = new Building();
        b->Name = name;
        b->my_GameData = game.get();
        b->Label3D = name;
        if (place) {
            b->CityName = place->CityName;
            b->Location = place->Name;
            b->InNeighborhood = place;
            place->Buildings.push_back(b);
        }
        game->Buildings.push_back(b);
        return b;
    }

    // A city whose tile grid is built from the description (FakeCity.h):
    // a building's neighbourhood comes from it.
    CityData* AddCity(const std::string& name, const std::string& description)
    {
        grids.push_back(std::make_unique<fakes::CityGrid>(description));
        auto* city = new CityData();
        city->Name = name;
        city->IMFname = name;
        city->m_pCityMap = grids.back().get();
        game->Cities.push_back(city);
        return city;
    }

    void SetStatusQuoPolicy(int32_t policy, int32_t value)
    {
        if (!game->StatusQuo)
            game->StatusQuo = new Group();
        game->StatusQuo->PolicyPreferences[static_cast<size_t>(policy)] = value;
    }

    // A working tactic of the character, as queueing links it (without the
    // queue's planning).
    template <typename T = TestTactic>
    T* Attach(Character* source, T* tactic)
    {
        tactic->my_GameData = game.get();
        tactic->my_SourceCharacter = source;
        tactic->my_Alliance = source ? source->Allegiance : nullptr;
        owned.emplace_back(tactic);
        return tactic;
    }

    // A finished tactic in the character's history.
    Tactic* Finished(Character* c, const std::string& name, int32_t day)
    {
        auto* t = new Tactic();
        t->DisplayName = name;
        t->my_GameData = game.get();
        t->my_SourceCharacter = c;
        t->my_Alliance = c->Allegiance;
        t->DateFinished = day;
        c->CompletedTactics.push_back(t);  // the game frees it
        return t;
    }

    // A group the character leads (and belongs to).
    Group* AddLedGroup(Character& c)
    {
        Group* g = AddGroup(c.Name + "'s group", c.Allegiance);
        c.LeaderOf = g;
        c.MemberOf = g;
        g->Leader = &c;
        return g;
    }

    // The character leads its alliance with no term of its own: queued
    // tactics wait no persuasion days.
    void MakeLeader(Character* c) { c->Allegiance->Leader = c; }

    RecordingPoster poster;
    std::vector<std::unique_ptr<fakes::CityGrid>> grids;  // outlive the game's cities
    std::unique_ptr<GameData> game;
    PoliticalOrg* regime = nullptr;
    PoliticalOrg* movement = nullptr;
    std::vector<std::unique_ptr<Tactic>> owned;  // tactics no character holds
};

constexpr int32_t kPolice = 15;  // group category

// A support set giving the alliance the legitimacy value (support kind 1).
inline SupportSet* Legitimacy(const std::string& alliance, float value)
{
    auto* set = new SupportSet();
    set->Alliance = alliance;
    set->SetSupport(1, value);
    return set;
}

// A holder's support set for the alliance (a group's, a character's or a
// place's list), added when missing; legitimacy and money at their targets.
inline SupportSet* SetSupport(std::vector<SupportSet*>& sets, const std::string& alliance, int32_t legitimacy,
                              int32_t money = 0)
{
    SupportSet* set = nullptr;
    for (SupportSet* s : sets)
        set = s && s->Alliance == alliance ? s : set;
    if (!set) {
        set = new SupportSet();
        set->Alliance = alliance;
        sets.push_back(set);
    }
    set->SetSupport(model::kSupportLegitimacy, static_cast<float>(legitimacy));
    set->SetSupport(model::kSupportMoney, static_cast<float>(money));
    return set;
}

}  // namespace tactic_world
