// A published scenario's script cannot hang a day, stall it inside a library
// function, grow the game's memory or the log without bound, or put markup
// into the log: each daily call ends on time with one report, and the next
// day's call runs again.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <lua.hpp>
#include <utility>
#include <fstream>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

#include "tests/HangLimit.h"
#include "ScriptConventions.h"
#include "ScriptTestUtil.h"
#include "platform/win32/WindowSystem.h"

namespace {

constexpr int64_t kHostileBudget = 1'000'000;  // lowered: each stop comes quickly
constexpr int64_t kHostileSeconds = 1;

class HostileScriptTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        root = ScriptScratchDir() / "hostile";
        std::filesystem::create_directories(root / "Scenarios" / "Fixture");
        game.root = root;
        script.SetGameData(&game);
        script.SetInstructionBudget(kHostileBudget);
        script.SetCallSeconds(kHostileSeconds);
    }

    // Loads a script file holding `text`; true when it loaded.
    bool LoadText(const std::string& text)
    {
        std::ofstream(root / "Scenarios" / "Fixture" / "hostile.lua", std::ios::binary) << text;
        return script.LoadScript("hostile.lua") == 1;
    }

    // Calls LuaMain as a day would; answers the seconds it took.
    double CallDay()
    {
        BeginScriptReportDay();
        game.ScriptShare()->time.BeginDay(daySeconds);
        const auto start = std::chrono::steady_clock::now();
        script.CallFunction("LuaMain");
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // Two days of a LuaMain that counts its calls in "calls" and runs away:
    // each day's call is stopped (well before the hang limit, whatever the
    // machine's load), reported once, and made again.
    void ExpectTwoDaysStoppedOnTime()
    {
        TakeAll();
        for (int day = 1; day <= 2; ++day) {
            EXPECT_LT(CallDay(), testlimits::kHangSeconds);
            const std::vector<RecordedReport> reports = TakeAll();
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_TRUE(Contains(reports[0].message, "the script was stopped")) << reports[0].message;
        }
        EXPECT_EQ(GlobalText(script, "calls"), "2");
    }

    std::string LogText()
    {
        std::ifstream in(reporter->GetLog().GetFileName(), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    // A case that must reach a cap lifts the time limits: on a slow machine
    // a limit would stop the script first.
    void LiftTimeLimits()
    {
        script.SetInstructionBudget(int64_t{1} << 40);
        script.SetCallSeconds(600);
        daySeconds = 600;
    }

    std::filesystem::path root;
    ScenarioScript script;
    int64_t daySeconds = kScriptDaySeconds;
};

// Loops the stop could not reach before: an error handler that loops (Lua
// runs it with hooks off), library calls that work long in C on huge
// arguments, and a loop of slow library calls. Every day's call is stopped
// within a second or two of its limit, reported once, and called again.
TEST_F(HostileScriptTest, EveryDailyCallEndsOnTimeWithOneReport)
{
    const struct {
        const char* name;
        const char* luaMain;
    } cases[] = {
        {"handler loops", "xpcall(function() while true do end end, function() while true do end end)"},
        {"handler loops after an error", "xpcall(function() error('x') end, function() while true do end end)"},
        {"nested handlers",
         "xpcall(function() xpcall(function() while true do end end, function() while true do end end) end, "
         "function() while true do end end)"},
        {"handler in a coroutine",
         "coroutine.resume(coroutine.create(function() xpcall(function() while true do end end, "
         "function() while true do end end) end)) while true do end"},
        {"rep of an empty text", "local r, e, m = string.rep, '', 2^31-1 while true do r(e, m) end"},
        {"rep refused in a pcall", "while true do pcall(string.rep, 'x', 2^31-1) end"},
        {"rep as a method", "local s = 'ab' while true do local x = s:rep(2^20) end"},
        {"insert far below", "table.insert({}, -2147483646, 1)"},
        {"insert and remove at the front",
         "local t = {} for i = 1, 100000 do t[i] = i end "
         "while true do table.insert(t, 1, 0) table.remove(t, 1) end"},
        {"unpack of a huge range", "while true do pcall(unpack, {}, -2^31+5, 2^31-1) end"},
        {"sort of a long list", "local t = {} for i = 1, 300000 do t[i] = -i end while true do table.sort(t) end"},
        {"wide formats", "while true do pcall(string.format, '%0999999d', 1) end"},
        {"slow collections",
         "local keep = {} for i = 1, 200000 do keep[i] = {i} end while true do collectgarbage('collect') end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(LoadText(std::string("function LuaMain() calls = (calls or 0) + 1 ") + c.luaMain + " end"));
        ExpectTwoDaysStoppedOnTime();
    }
}

// The order of 1..n that drives the median-of-three pivot of table.sort to
// the second smallest value of every range it partitions: each level sets
// two values aside and scans the rest, n * n / 4 comparisons in all.
std::vector<double> CraftedSortOrder(int n)
{
    std::vector<int> at(static_cast<size_t>(n) + 1);  // position -> item
    for (int p = 1; p <= n; ++p)
        at[static_cast<size_t>(p)] = p;
    std::vector<double> value(static_cast<size_t>(n) + 1, 0.0);
    double next = 1;
    for (int low = 1, high = n; high - low > 2; low += 2) {
        const int middle = low + (high - low) / 2;
        value[static_cast<size_t>(at[static_cast<size_t>(low)])] = next++;
        value[static_cast<size_t>(at[static_cast<size_t>(middle)])] = next++;
        std::swap(at[static_cast<size_t>(middle)], at[static_cast<size_t>(high - 1)]);
        std::swap(at[static_cast<size_t>(high - 1)], at[static_cast<size_t>(low + 1)]);
    }
    std::vector<double> order(value.begin() + 1, value.end());
    for (double& v : order)
        if (v == 0.0)
            v = next++;
    return order;
}

void SetGlobalList(ScriptHost& host, const char* name, const std::vector<double>& values)
{
    lua_State* L = host.GetState();
    lua_createtable(L, static_cast<int>(values.size()), 0);
    for (size_t i = 0; i < values.size(); ++i) {
        lua_pushnumber(L, values[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    lua_setglobal(L, name);
}

// Sorting spends its time comparing in C: the crafted order makes a sort
// quadratic, and a daily call sorting it stops on time with one report.
TEST_F(HostileScriptTest, CraftedSortOrderIsStoppedOnTime)
{
    ASSERT_TRUE(LoadText("function LuaMain() calls = (calls or 0) + 1 "
                         "while true do local t = {} for i = 1, #crafted do t[i] = crafted[i] end "
                         "table.sort(t) end end"));
    // The order is the worst case, and still sorts right.
    SetGlobalList(script, "crafted", CraftedSortOrder(2000));
    ASSERT_EQ(RunLua(script, "local t, n = {}, 0 for i = 1, #crafted do t[i] = crafted[i] end "
                             "table.sort(t, function(a, b) n = n + 1 return a < b end) "
                             "comparisons = n sorted = true for i = 1, #t do sorted = sorted and t[i] == i end"),
              "");
    EXPECT_GE(std::stod(GlobalText(script, "comparisons")), 2000.0 * 2000.0 / 8);
    EXPECT_EQ(GlobalText(script, "sorted"), "true");

    SetGlobalList(script, "crafted", CraftedSortOrder(100'000));
    ExpectTwoDaysStoppedOnTime();
}

// A class whose 65,536 constructors each make an instance of the class: the
// first failing or stopped constructor ends the chain, and the day's call
// ends on time with one report.
TEST_F(HostileScriptTest, ConstructorFloodEndsWithTheStop)
{
    ASSERT_TRUE(LoadText("function LuaMain() calls = (calls or 0) + 1 while true do Flood:new() end end"));
    // The list is a table the script can fill itself.
    ASSERT_EQ(RunLua(script, "Flood = class.inherit() "
                             "local list, make = {n = 65536}, function() Flood:new() end "
                             "for i = 0, 65535 do list[i] = make end "
                             "Flood.__CTORS__ = list n = Flood.__CTORS__.n"),
              "");
    EXPECT_EQ(GlobalText(script, "n"), "65536");
    ExpectTwoDaysStoppedOnTime();
}

// Within the budget the bounded library functions answer as Lua's own do.
TEST_F(HostileScriptTest, BoundedLibraryFunctionsKeepTheirResults)
{
    ASSERT_TRUE(LoadText("function LuaMain() end"));
    const struct {
        const char* code;
        const char* global;
        const char* expected;
    } cases[] = {
        {"r = string.rep('ab', 3)", "r", "ababab"},
        {"r = ('x'):rep(0) .. ('x'):rep(-1) .. ('x'):rep(2.7)", "r", "xx"},
        {"local t = {1, 2, 3} table.insert(t, 4) table.insert(t, 1, 0) r = table.concat(t, ',')", "r", "0,1,2,3,4"},
        {"local t = {} table.insert(t, 5, 'x') r = tostring(t[5])", "r", "x"},
        {"local t = {1, 2, 3} r = table.remove(t, 1) .. table.remove(t) .. #t", "r", "131"},
        {"r = select('#', table.remove({}))", "r", "0"},
        {"r = select('#', unpack({1, 2, 3})) .. unpack({7, 8}, 2)", "r", "38"},
        {"r = select('#', unpack({}))", "r", "0"},
        {"local t = {3, 1, 2} table.sort(t, function(a, b) return a > b end) r = table.concat(t)", "r", "321"},
        {"local t = {5, 3, 9, 1, 7, 3} table.sort(t) r = table.concat(t, ',')", "r", "1,3,3,5,7,9"},
        {"local t = {'b', 'a', 'c'} table.sort(t) r = table.concat(t)", "r", "abc"},
        {"r = select(2, pcall(table.sort, {3, 2, 1, 4, 5}, function() return true end)):match('invalid order') "
         "or 'sorted'", "r", "invalid order"},
        {"r = select(2, pcall(table.sort, {1, 'x', 2})):match('attempt to compare')", "r", "attempt to compare"},
        {"r = tostring(select(2, xpcall(function() error('e', 0) end, function(m) return 'h:' .. m end)))", "r",
         "h:e"},
        {"r = table.concat({xpcall(function() return 1, 2 end, print)}, ',', 2)", "r", "1,2"},
        {"r = select(2, xpcall(function() error('e') end, function() error('again') end))", "r",
         "error in error handling"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(RunLua(script, c.code), "");
        EXPECT_EQ(GlobalText(script, c.global), c.expected);
    }
    EXPECT_NE(RunLua(script, "string.rep('x', 2^40)"), "");
    EXPECT_NE(RunLua(script, "table.insert({}, 2^40, 1)"), "");
}

// Variables live outside the script's memory cap: their total is capped,
// the refusal reported, and what fits still stored.
TEST_F(HostileScriptTest, ScriptVariablesStopAtTheirTotalSize)
{
    LiftTimeLimits();
    ASSERT_TRUE(LoadText("function LuaMain() local big = string.rep('v', 2^20) "
                         "for i = 1, 12 do stored = i if not VLTR:SetVariable('v' .. i, big) then break end end "
                         "created = VLTR:CreateVariable('w', 'int') end"));
    TakeAll();
    CallDay();
    const std::vector<RecordedReport> reports = TakeAll();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(Contains(reports[0].message, "The script variables are full")) << reports[0].message;
    EXPECT_EQ(GlobalText(script, "stored"), "8");
    // Room for a small one is left.
    EXPECT_EQ(GlobalText(script, "created"), "true");
    size_t total = 0;
    for (const StringTableItem& item : game.table.Items())
        total += item.sItem.size();
    EXPECT_EQ(total, size_t{7} << 20);
    // A smaller value in place of a stored one still fits.
    EXPECT_EQ(RunLua(script, "ok = VLTR:SetVariable('v1', 'small')"), "");
    EXPECT_EQ(GlobalText(script, "ok"), "true");
}

// A script failing all day reports a hundred times and then once that the
// rest are left out; the next day it reports again.
TEST_F(HostileScriptTest, ReportsADayAreCapped)
{
    LiftTimeLimits();
    ASSERT_TRUE(LoadText("function LuaMain() for i = 1, 5000 do VLTR:GetVariable({}) end end"));
    TakeAll();
    for (int day = 1; day <= 2; ++day) {
        CallDay();
        const std::vector<RecordedReport> reports = TakeAll();
        ASSERT_EQ(reports.size(), static_cast<size_t>(kMaxScriptReportsADay + 1));
        EXPECT_TRUE(Contains(reports.back().message, "the rest of today's reports are left out"))
            << reports.back().message;
    }
}

// Printed and error texts are shown in the log as text, never as markup.
TEST_F(HostileScriptTest, LogEscapesMarkup)
{
    ASSERT_TRUE(LoadText("function LuaMain() print('<b>&\"') error('<script>x</script>', 0) end"));
    CallDay();
    TakeAll();
    const std::string log = LogText();
    EXPECT_TRUE(Contains(log, "&lt;b&gt;&amp;&quot;")) << log;
    EXPECT_TRUE(Contains(log, "&lt;script&gt;x&lt;/script&gt;")) << log;
    EXPECT_FALSE(Contains(log, "<b>"));
    EXPECT_FALSE(Contains(log, "<script>"));
}

// Past its size limit the log counts lines instead of writing them; the
// count stands at its end and the page stays whole.
TEST_F(HostileScriptTest, LogStopsGrowingAtItsLimit)
{
    constexpr int64_t kLimit = 64 * 1024;
    reporter->GetLog().SetSizeLimit(kLimit);
    ASSERT_TRUE(LoadText("function LuaMain() local line = string.rep('p', 1000) "
                         "for i = 1, 300 do print(line) end print(string.rep('q', 2^20)) end"));
    CallDay();
    CallDay();
    const std::string log = LogText();
    EXPECT_LE(static_cast<int64_t>(log.size()), kLimit + 256);
    const int64_t dropped = reporter->GetLog().GetLinesNotWritten();
    EXPECT_GT(dropped, 500);
    EXPECT_TRUE(Contains(log, std::to_string(dropped) + " more lines were not written")) << log.substr(log.size() - 300);
    EXPECT_EQ(log.substr(log.size() - 16), "</BODY>\r\n</HTML>");
    EXPECT_FALSE(Contains(log, "qqqq"));
}

// SIGTERM while a script runs: the call stops at once, whatever its budget,
// so the program can end. (In a child process: the signal stays noted.)
TEST_F(HostileScriptTest, CloseSignalStopsARunningCall)
{
    EXPECT_EXIT(
        {
            script.SetInstructionBudget(int64_t{1} << 50);
            script.SetCallSeconds(600);
            if (!LoadText("function LuaMain() xpcall(function() while true do end end, "
                          "function() while true do end end) end"))
                ::_exit(2);
            platform::win32::InstallCloseSignals();
            std::thread signaller([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                ::kill(::getpid(), SIGTERM);
            });
            const double seconds = CallDay();
            signaller.join();
            const std::vector<RecordedReport> reports = TakeAll();
            const bool stopped =
                reports.size() == 1 && Contains(reports[0].message, "the script was stopped: the program is closing");
            // Stopped by the signal, not by the ten minutes the call had.
            ::_exit(stopped && seconds < testlimits::kHangSeconds ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
