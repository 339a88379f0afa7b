// Tactic difficulty from scripts: the records the two functions append, and
// how long they act on the success rolls of the day advance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptWorld.h"

namespace {

// Rolls against difficulty 10 every day and keeps the difficulty each roll
// was measured against (from the roll's log line).
class RollingTactic : public Tactic {
public:
    RollingTactic()
    {
        DisplayName = "Rolling";
        DaysLeft = 20;
    }
    // Starts at the next advance.
    int32_t GetPersuasionDays(Character*) override { return 0; }
    void DailyExecute() override
    {
        RollSuccess(10);
        const std::string& line = my_GameData->LogLines.back();
        const size_t at = line.rfind(' ');
        difficulties.push_back(std::stoi(line.substr(at + 1)));
    }
    std::vector<int> difficulties;
};

bool operator==(const DifficultyChange& a, const DifficultyChange& b)
{
    return a.payload == b.payload && a.duration == b.duration && a.tactictype == b.tactictype &&
           a.placename == b.placename;
}

class ScriptDifficulty : public ScriptWorld {
protected:
    void SetUp() override
    {
        ScriptWorld::SetUp();
        LoadMainScript();
    }

    // A movement character that rolls every day from the next advance on.
    RollingTactic* StartRolling()
    {
        Character* ana = AddCharacter("Ana", movement);
        auto* t = new RollingTactic();
        ana->AddTactic(t);
        world->bLogTacticRolls = true;
        return t;
    }
};

TEST_F(ScriptDifficulty, RecordsAreAppendedAndOddValuesReported)
{
    const std::string global = "Error in Lua Script in Function ChangeDifficultyGlobal()\n";
    const std::string local = "Error in Lua Script in Function ChangeDifficultyLocal()\n";
    const struct {
        const char* call;
        DifficultyChange record;
        std::vector<std::string> reports;
    } cases[] = {
        {"ChangeDifficultyGlobal(5, 3, 'all')", {5, 3, "all", ""}, {}},
        {"ChangeDifficultyLocal(-2, 4, 'Mass Protest', 'Docks')", {-2, 4, "Mass Protest", "Docks"}, {}},
        {"ChangeDifficultyLocal(1, 1, 'Picket', '')", {1, 1, "Picket", ""}, {}},
        {"ChangeDifficultyGlobal(20, 1, 'all')", {20, 1, "all", ""}, {}},
        {"ChangeDifficultyGlobal(-20, 1, 'all')", {-20, 1, "all", ""}, {}},
        {"ChangeDifficultyGlobal(21, 3, 'all')", {21, 3, "all", ""}, {global + "Invalid Number given: 21\n"}},
        {"ChangeDifficultyLocal(-21, 3, 'all', 'North')", {-21, 3, "all", "North"},
         {local + "Invalid Number given: -21\n"}},
        {"ChangeDifficultyGlobal(1, 0, 'all')", {1, 0, "all", ""}, {global + "Invalid duration given: 0\n"}},
        {"ChangeDifficultyGlobal(1, -4, 'all')", {1, -4, "all", ""}, {global + "Invalid duration given: -4\n"}},
        {"ChangeDifficultyGlobal(30, 0.5, 'all')", {30, 0, "all", ""},
         {global + "Invalid Number given: 30\n", global + "Invalid duration given: 0\n"}},
        {"ChangeDifficultyGlobal(2.9, 3.9, 'all')", {2, 3, "all", ""}, {}},
        {"ChangeDifficultyGlobal(-2.9, 1, 'all')", {-2, 1, "all", ""}, {}},
        // Missing texts read as empty.
        {"ChangeDifficultyLocal(1, 2)", {1, 2, "", ""}, {}},
        {"ChangeDifficultyGlobal(1, 2, {})", {1, 2, "", ""}, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.call);
        world->DifficultyChanges.clear();
        ASSERT_EQ(Run(std::string("n = select('#', VLTR:") + k.call + ")"), "");
        EXPECT_EQ(Global("n"), "0");
        EXPECT_EQ(Reports(), k.reports);
        ASSERT_EQ(world->DifficultyChanges.size(), 1u);
        EXPECT_TRUE(world->DifficultyChanges[0] == k.record);
    }

    // Records are kept in the order of the calls.
    world->DifficultyChanges.clear();
    ASSERT_EQ(Run("VLTR:ChangeDifficultyGlobal(1, 2, 'a') VLTR:ChangeDifficultyGlobal(3, 4, 'b')"), "");
    ASSERT_EQ(world->DifficultyChanges.size(), 2u);
    EXPECT_EQ(world->DifficultyChanges[0].tactictype, "a");
    EXPECT_EQ(world->DifficultyChanges[1].tactictype, "b");
}

// Made by the daily script, the change acts in the rolls of the next three
// advances and is gone after the third.
TEST_F(ScriptDifficulty, FromTheDailyScriptItActsInThreeAdvances)
{
    RollingTactic* t = StartRolling();
    ASSERT_EQ(Run("hardDay = 2"), "");
    for (int i = 0; i < 6; ++i)
        world->AdvanceDay();
    // Success becomes easier while the change lasts.
    EXPECT_EQ(t->difficulties, (std::vector<int>{10, 10, 5, 5, 5, 10}));
    EXPECT_TRUE(world->DifficultyChanges.empty());
    EXPECT_EQ(Reports(), std::vector<std::string>());
}

// Made between advances, it is counted down only after the next advance's
// rolls: it acts in four.
TEST_F(ScriptDifficulty, BetweenAdvancesItActsInFour)
{
    RollingTactic* t = StartRolling();
    world->AdvanceDay();
    ASSERT_EQ(Run("VLTR:ChangeDifficultyGlobal(5, 3, 'all')"), "");
    for (int i = 0; i < 5; ++i)
        world->AdvanceDay();
    EXPECT_EQ(t->difficulties, (std::vector<int>{10, 5, 5, 5, 5, 10}));
    EXPECT_TRUE(world->DifficultyChanges.empty());
}

// Durations of 0 and below are dropped at the next count-down without
// being lowered; an amount beyond 20 acts in full.
TEST_F(ScriptDifficulty, OddRecordsActUntilDropped)
{
    RollingTactic* t = StartRolling();
    world->AdvanceDay();
    ASSERT_EQ(Run("VLTR:ChangeDifficultyGlobal(1, 0, 'all') VLTR:ChangeDifficultyGlobal(2, -4, 'Rolling')"), "");
    ASSERT_EQ(Run("VLTR:ChangeDifficultyGlobal(-21, 1, 'all')"), "");
    ASSERT_EQ(Reports().size(), 3u);
    world->AdvanceDay();
    ASSERT_EQ(world->DifficultyChanges.size(), 1u);
    EXPECT_EQ(world->DifficultyChanges[0].payload, -21);
    EXPECT_EQ(world->DifficultyChanges[0].duration, 0);
    world->AdvanceDay();
    world->AdvanceDay();
    EXPECT_EQ(t->difficulties, (std::vector<int>{10, 10 - 1 - 2 + 21, 10 + 21, 10}));
    EXPECT_TRUE(world->DifficultyChanges.empty());
}

}  // namespace
