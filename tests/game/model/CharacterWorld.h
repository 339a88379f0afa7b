// A small game for the character behaviour tests: a regime and a movement,
// characters and groups made on demand and owned by the game, and a recorder
// of the messages posted.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelServices.h"
#include "PoliticalOrg.h"
#include "SupportSet.h"
#include "Tactic.h"
#include "FakeMessagePoster.h"
#include "WorldRecords.h"

namespace charworld {

using RecordingPoster = fakes::MessagePoster;

// A tactic whose persuasion days and daily work the test chooses.
class TestTactic : public Tactic {
public:
    TestTactic(std::string name = "Test", int32_t prep = 0, int32_t exec = 1)
    {
        DisplayName = std::move(name);
        PrepDaysLeft = prep;
        DaysLeft = exec;
        bStopsUnderHouseArrest = false;
    }
    int32_t GetPersuasionDays(Character* leader) override
    {
        persuasionAskedFor = leader;
        ++persuasionAsked;
        return persuasionDays;
    }
    void DailyExecute() override
    {
        ++executed;
        if (onExecute)
            onExecute(*this);
    }

    int32_t persuasionDays = 0;
    Character* persuasionAskedFor = nullptr;
    int persuasionAsked = 0;
    int executed = 0;
    std::function<void(TestTactic&)> onExecute;
};

class World : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = world_records::NewGame();
        regime = AddOrg("Regime");
        regime->IsGovernment = true;
        movement = AddOrg("Movement");
    }

    PoliticalOrg* AddOrg(const std::string& name) { return world_records::AddOrg(*game, name); }

    Character* AddCharacter(const std::string& name, PoliticalOrg* alliance = nullptr)
    {
        return world_records::AddCharacter(*game, name, alliance);
    }

    Group* AddGroup(const std::string& name) { return world_records::AddGroup(*game, name, nullptr); }

    // A support set whose values already sit on their targets (no drift draws).
    static SupportSet* AddSet(std::vector<SupportSet*>& sets, const std::string& alliance, int32_t legitimacy = 0,
                              int32_t ideology = 0, int32_t money = 0)
    {
        auto* s = new SupportSet();
        s->Alliance = alliance;
        s->SetSupport(model::kSupportLegitimacy, static_cast<float>(legitimacy));
        s->SetSupport(model::kSupportIdeology, static_cast<float>(ideology));
        s->SetSupport(model::kSupportMoney, static_cast<float>(money));
        sets.push_back(s);
        return s;
    }

    static void Lead(Character* c, Group* g)
    {
        c->LeaderOf = g;
        c->MemberOf = g;
        g->Leader = c;
    }

    std::unique_ptr<GameData> game;
    PoliticalOrg* regime = nullptr;
    PoliticalOrg* movement = nullptr;
    RecordingPoster poster;
};

}  // namespace charworld
