// The idle pickers' draws and fallback chains, and the percent draw.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AgentAnimations.h"
#include "FakeAgentCity.h"
#include "platform/crt/CrtRand.h"

// Each row scripts the random draws and the sequences an actor has, then checks the name played
// and the number of draws spent. With only "Clapping" present, Cheer draws 0 and 1 find nothing,
// then 3 tries "Clap" and falls back to "Clapping": three draws. A third failure ends the pick, so
// the fourth value of {0, 1, 3, 3} is not used.
TEST(AgentAnimations, PickersFollowTheirChains)
{
    // Leaves out "CrossingArms" and "Throw", which appear only in rows that list their own
    // sequences.
    const std::set<std::string> all = {"PumpingFists1", "PumpingFist2", "PumpingBothFists", "Clap", "Clapping",
                                       "CrossArms",     "Standing",     "Stand",            "HandsOnHips",
                                       "CrossArm",      "GrabBelt",     "Throwing"};
    const struct {
        IdlePicker picker;
        std::vector<int> draws;
        std::set<std::string> has;
        const char* played;  // null: the picker fails
        // Can exceed the number of scripted values: {13} holds one, yet three failed tries count
        // as 3.
        size_t drawsUsed;
    } cases[] = {
        {IdlePicker::Cheer, {3}, all, "Clap", 1},
        {IdlePicker::Cheer, {3}, {"Clapping"}, "Clapping", 1},
        {IdlePicker::Cheer, {5}, all, "Stand", 1},
        {IdlePicker::Cheer, {19}, {"Standing"}, "Standing", 1},
        {IdlePicker::Cheer, {20}, all, "PumpingFists1", 1},   // draws wrap at 20
        {IdlePicker::Cheer, {1}, all, "PumpingFist2", 1},
        {IdlePicker::Cheer, {0, 1, 3}, {"Clapping"}, "Clapping", 3},
        {IdlePicker::Cheer, {0, 1, 3, 3}, {"Stand"}, nullptr, 3},  // three failures
        {IdlePicker::CheerSlow, {0}, {"Clapping"}, "Clapping", 1},  // the chain runs on
        {IdlePicker::CheerSlow, {12}, all, "Stand", 1},
        {IdlePicker::CheerSlow, {13}, {"Stand"}, nullptr, 3},
        {IdlePicker::CheerSlow, {22}, {"CrossingArms"}, "CrossingArms", 1},
        {IdlePicker::Onlooker, {1}, all, "HandsOnHips", 1},
        {IdlePicker::Onlooker, {2}, all, "Stand", 1},
        {IdlePicker::Onlooker, {21}, {"HandsOnHips"}, nullptr, 3},
        {IdlePicker::Police, {2}, all, "CrossArm", 1},
        {IdlePicker::Police, {6}, all, "GrabBelt", 1},
        {IdlePicker::Police, {7}, {"GrabBelt"}, nullptr, 3},
        {IdlePicker::Riot, {3}, all, "Throwing", 1},
        {IdlePicker::Riot, {6}, {"Throw"}, "Throw", 1},
        {IdlePicker::Riot, {2}, {"PumpingFists1"}, nullptr, 3},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // Made anew for each row, so Used() counts that row's draws alone.
        crt::ScriptedRand draws(c.draws);
        std::string played;
        // Returning false sends the picker on to its next name. `played` is set only on success,
        // so a failed pick leaves it empty, as the check below expects.
        const bool ok = PickIdleAnimation(c.picker, [&](const char* name) {
            if (!c.has.count(name))
                return false;
            played = name;
            return true;
        });
        EXPECT_EQ(ok, c.played != nullptr) << i;
        EXPECT_EQ(played, c.played ? c.played : "") << i;
        EXPECT_EQ(draws.Used(), c.drawsUsed) << i;
    }
}

TEST(AgentAnimations, PercentDrawIsBelowTheChance)
{
    // The draw is taken modulo 100 and must be below the percentage: 119 becomes 19 and passes at
    // 20, while 20 itself does not. A chance of 0 fails even on a draw of 0.
    const struct {
        int percent, draw;
        bool yes;
    } cases[] = {{20, 19, true}, {20, 20, false}, {20, 119, true}, {100, 99, true}, {0, 0, false}, {80, 79, true}};
    for (const auto& c : cases) {
        crt::ScriptedRand draws({c.draw});
        EXPECT_EQ(RandomPercent(c.percent), c.yes) << c.percent << " " << c.draw;
    }
}

// A null actor is turned down before any random number is drawn, so the scripted value stays
// unused.
TEST(AgentAnimations, NoActorPlaysNothing)
{
    crt::ScriptedRand draws({0});
    EXPECT_FALSE(PickCheerAnimation(nullptr));
    EXPECT_FALSE(PlayFirstSequence(nullptr, {"Walk", "Walking"}));
    EXPECT_EQ(draws.Used(), 0u);
}

// The one stored integer serves as a limit for a random draw and as a length of time for a wait.
TEST(AgentAnimations, TheStateParameterIsOneInteger)
{
    fakes::SyncAgent agent;
    agent.SetBehaviourParam(100);
    // The draw must be below the parameter. Unlike in RandomPercent, 100 does not wrap to 0 here,
    // or the second row would fire.
    const struct {
        int draw;
        bool fires;
    } draws[] = {{99, true}, {100, false}, {0, true}};
    for (const auto& d : draws) {
        crt::ScriptedRand scripted({d.draw});
        EXPECT_EQ(agent.DrawBehaviourChance(), d.fires) << d.draw;
    }
    agent.SetBehaviourParam(3);
    // The wait ends strictly after the parameter: at 3.0 it still runs, at 3.01 it is over.
    const struct {
        float time;
        bool over;
    } waits[] = {{0.0f, false}, {2.99f, false}, {3.0f, false}, {3.01f, true}};
    for (const auto& w : waits)
        EXPECT_EQ(agent.BehaviourWaitIsOver(w.time), w.over) << w.time;
}
