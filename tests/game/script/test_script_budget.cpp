// Every entry from the game into a script runs under the instruction budget
// and its real-time limit: a runaway call is stopped and reported, the
// script stays loaded, and the next call runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptTestUtil.h"
#include "platform/win32/Clock.h"

namespace {

constexpr int64_t kTestBudget = 1'000'000;  // lowered: each stop comes quickly
constexpr const char* kStopped = "the script was stopped: it ran more than 1000000 instructions";

class ScriptBudgetTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        script.SetGameData(&game);
        script.SetInstructionBudget(kTestBudget);
    }

    std::vector<RecordedReport> TakeAll()
    {
        std::vector<RecordedReport> all = TakeImmediate();
        for (RecordedReport& r : TakeQueued())
            all.push_back(std::move(r));
        return all;
    }

    // Calls `name` and expects exactly one report of it, stopped with `why`.
    void ExpectStopped(const char* name, const std::string& why)
    {
        SCOPED_TRACE(name);
        script.CallFunction(name);
        const std::vector<RecordedReport> reports = TakeAll();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].title, std::string("Error in Lua Script in Function ") + name);
        EXPECT_TRUE(Contains(reports[0].message, why)) << reports[0].message;
    }

    ScenarioScript script;
};

// The daily calls, objectives, victory conditions and rewards: each day's
// call is stopped and reported, and called again the next day.
TEST_F(ScriptBudgetTest, EveryDailyCallIsStoppedAndCalledAgainNextDay)
{
    ASSERT_EQ(script.LoadScript("daily_loops.lua"), 1);
    const char* const names[] = {"LuaMain", "Objective", "VictoryCondition", "Reward"};
    for (int day = 1; day <= 2; ++day) {
        for (const char* name : names)
            ExpectStopped(name, kStopped);
    }
    EXPECT_EQ(GlobalText(script, "calls"), "8");
    EXPECT_FALSE(script.IsSuspended());
}

// A yielded "Start" is resumed by the next day's call under a budget of
// its own.
TEST_F(ScriptBudgetTest, ResumedThreadRunsUnderTheBudget)
{
    ASSERT_EQ(script.LoadScript("start_yields_then_loops.lua"), 1);
    script.CallFunction("Start");
    EXPECT_TRUE(script.IsSuspended());
    EXPECT_TRUE(TakeAll().empty());
    ExpectStopped("LuaMain", kStopped);
    EXPECT_FALSE(script.IsSuspended());
}

// The host finds the entry functions without running the globals'
// metamethods, so neither of these scripts has anything to call.
TEST_F(ScriptBudgetTest, EntryFunctionsAreLookedUpRaw)
{
    for (const char* file : {"globals_index_loops.lua", "globals_index_gives_loop.lua"}) {
        SCOPED_TRACE(file);
        ASSERT_EQ(script.LoadScript(file), 1);
        for (const char* name : {"Start", "LuaMain", "Objective", "VictoryCondition", "Reward"})
            script.CallFunction(name);
        EXPECT_TRUE(TakeAll().empty());
    }
}

// Backtracking in C is charged to the budget: at load, in "Start" and in
// each of the four pattern functions; a pcall around the match does not
// swallow the stop.
TEST_F(ScriptBudgetTest, PatternMatchingIsStoppedByTheBudget)
{
    ASSERT_EQ(script.LoadScript("pattern_at_load.lua"), 0);
    const std::vector<RecordedReport> loadReports = TakeAll();
    ASSERT_EQ(loadReports.size(), 2u);
    EXPECT_TRUE(Contains(loadReports[1].message, "pattern_at_load.lua:2: " + std::string(kStopped)))
        << loadReports[1].message;

    ASSERT_EQ(script.LoadScript("pattern_backtracks.lua"), 1);
    for (const char* name : {"Start", "LuaMain", "Objective", "VictoryCondition"})
        ExpectStopped(name, kStopped);
    // Within the budget the same functions still work.
    EXPECT_EQ(RunLua(script, "found = string.find(string.rep('a', 40), string.rep('a*', 3) .. 'b')"), "");
    EXPECT_EQ(GlobalText(script, "found"), "nil");
}

// A clock that moves a second each time it is read: the real-time limit is
// reached after a few thousand instructions, while the count is far off.
int64_t LeapingClock()
{
    static int64_t ns = 0;
    return ns += 1'000'000'000;
}

TEST_F(ScriptBudgetTest, SlowCallIsStoppedByTheRealTimeLimit)
{
    ASSERT_EQ(script.LoadScript("short_day.lua"), 1);
    {
        SetScriptClockForTests(&LeapingClock);
        ExpectStopped("LuaMain", "short_day.lua:2: the script was stopped: it ran longer than 5 seconds");
        SetScriptClockForTests(nullptr);
        EXPECT_EQ(GlobalText(script, "finished"), "nil");
    }
    // On a clock that keeps time the same call finishes.
    script.CallFunction("LuaMain");
    EXPECT_TRUE(TakeAll().empty());
    EXPECT_EQ(GlobalText(script, "finished"), "450015000");
}

// The game's time may run on a virtual clock (a replayed run of the game):
// standing still, it holds no script's limit back, which keeps the real
// time. The loop ends only by the stop.
TEST_F(ScriptBudgetTest, AVirtualClockStandingStillDoesNotHoldTheLimit)
{
    script.SetInstructionBudget(int64_t{1} << 50);
    script.SetCallSeconds(1);
    ASSERT_EQ(script.LoadScript("short_day.lua"), 1);
    ASSERT_EQ(RunLua(script, "function LuaMain() while true do end end"), "");
    platform::VirtualClock clock;
    platform::ScopedClock installed(&clock);
    ExpectStopped("LuaMain", "the script was stopped: it ran longer than 1 seconds");
}

// The scripts of a game share a total a day besides each call's limit: once
// it is spent the call running is stopped, the calls left that day are not
// made, and one report names the calls that took the time. The next day
// has a total of its own.
TEST_F(ScriptBudgetTest, TheDaysCallsShareATotal)
{
    ASSERT_EQ(script.LoadScript("short_day.lua"), 1);
    ASSERT_EQ(RunLua(script, "stall = true function LuaMain() while stall do end end "
                             "function Objective() objectives = (objectives or 0) + 1 end"),
              "");
    for (int day = 1; day <= 2; ++day) {
        SCOPED_TRACE(day);
        // The clock leaps a second a read: a total of 2 seconds runs out
        // during the first call, before its own limit.
        game.ScriptShare()->time.BeginDay(2);
        SetScriptClockForTests(&LeapingClock);
        script.CallFunction("LuaMain");
        script.CallFunction("Objective");
        SetScriptClockForTests(nullptr);
        const std::vector<RecordedReport> reports = TakeAll();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_TRUE(Contains(reports[0].message,
                             "the script was stopped: it ran past the 2 seconds the day's scripts have together"))
            << reports[0].message;
        EXPECT_TRUE(Contains(reports[0].message, "LuaMain of ")) << reports[0].message;
        EXPECT_TRUE(Contains(reports[0].message, "the day's other script calls are left out")) << reports[0].message;
    }
    EXPECT_EQ(GlobalText(script, "objectives"), "nil");
    // A day whose calls stay within the total makes them all.
    ASSERT_EQ(RunLua(script, "stall = false"), "");
    game.ScriptShare()->time.BeginDay();
    script.CallFunction("LuaMain");
    script.CallFunction("Objective");
    EXPECT_TRUE(TakeAll().empty());
    EXPECT_EQ(GlobalText(script, "objectives"), "1");
}

// A report keeps 4 KB of an error text of megabytes.
TEST_F(ScriptBudgetTest, ErrorReportKeepsFourKilobytesOfTheMessage)
{
    ASSERT_EQ(script.LoadScript("huge_error.lua"), 1);
    script.CallFunction("LuaMain");
    const std::vector<RecordedReport> reports = TakeAll();
    ASSERT_EQ(reports.size(), 1u);
    const std::string& message = reports[0].message;
    EXPECT_TRUE(Contains(message.substr(0, 80), "huge_error.lua:2: EEEE")) << message.substr(0, 80);
    ASSERT_LE(message.size(), 4097u);
    EXPECT_GE(message.size(), 4000u);
    EXPECT_EQ(message.back(), '\n');
    EXPECT_EQ(message[message.size() - 2], 'E');
}

}  // namespace
