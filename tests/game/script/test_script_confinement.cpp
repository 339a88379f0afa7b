// Scripts of a downloaded scenario are untrusted: what they can reach (no
// files outside their folder, no system, no precompiled code), the memory
// cap, the instruction budget of loading and calls, and the library's
// boundary that keeps C++ failures and Lua errors apart.
#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <lua.hpp>
#include <mutex>
#include <string>
#include <vector>

#include "tests/HangLimit.h"
#include "ScriptConventions.h"
#include "ScriptTestUtil.h"

namespace {

// How long a stopped script may take: only a script its limits never stop
// passes it.
constexpr std::chrono::seconds kConfinedScriptLimit = testlimits::kHang;

namespace fs = std::filesystem;

class ScriptConfinementTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        script.SetGameData(&game);
    }

    // Loads a file that must fail: the load's own report and the script's,
    // which quotes Lua's message; answers that message.
    std::string ExpectLoadFailure(const char* fileName)
    {
        EXPECT_EQ(script.LoadScript(fileName), 0) << fileName;
        const std::vector<RecordedReport> reports = TakeAll();
        EXPECT_EQ(reports.size(), 2u) << fileName;
        if (reports.size() != 2)
            return std::string();
        EXPECT_EQ(reports[0].message, "Error in Lua Script in file Scenarios\\Fixture\\" + std::string(fileName) +
                                          "\nError loading lua script\n");
        EXPECT_TRUE(Contains(reports[1].message, "Script will be disabled"));
        return reports[1].message;
    }

    // A load stopped at a memory cap: one report, naming the cap; its
    // message.
    std::string ExpectCapStop(const char* fileName)
    {
        EXPECT_EQ(script.LoadScript(fileName), 0) << fileName;
        const std::vector<RecordedReport> reports = TakeAll();
        EXPECT_EQ(reports.size(), 1u) << fileName;
        if (reports.size() != 1)
            return std::string();
        const std::string start =
            "Error in Lua Script in file Scenarios\\Fixture\\" + std::string(fileName) + "\nError loading lua script\n";
        EXPECT_EQ(reports[0].message.rfind(start, 0), 0u) << reports[0].message;
        return reports[0].message;
    }

    // The reporter's log page as it stands.
    std::string ReportLog() const
    {
        std::ifstream in(reporter->GetLog().GetFileName(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    ScenarioScript script;
};

TEST_F(ScriptConfinementTest, OnlyTheSafeLibrariesAreOpenAndPrintGoesToTheLog)
{
    ASSERT_EQ(script.LoadScript("libraries.lua"), 1);
    EXPECT_EQ(GlobalText(script, "missing"), "io os package debug require module newproxy");
    EXPECT_NE(ReportLog().find("\t libraries\t42\tnil\ttrue\r\n"), std::string::npos);
    EXPECT_TRUE(TakeAll().empty());
}

// Printed lines and reports share the reporter's log, in call order; a very
// long line is kept whole.
TEST_F(ScriptConfinementTest, PrintedLinesJoinTheReportsInCallOrder)
{
    ASSERT_EQ(script.LoadScript("libraries.lua"), 1);
    ASSERT_EQ(RunLua(script, "function Long() print(string.rep('y', 100000)) end\n"
                             "function Fails() print('before the error') error('boom') end\n"
                             "function After() print('after the error') end"),
              "");
    script.CallFunction("Long");
    script.CallFunction("Fails");
    script.CallFunction("After");
    const std::string log = ReportLog();
    const size_t longLine = log.find("\t " + std::string(100000, 'y') + "\r\n");
    const size_t before = log.find("before the error");
    const size_t report = log.find("boom");
    const size_t after = log.find("after the error");
    ASSERT_NE(longLine, std::string::npos);
    ASSERT_NE(before, std::string::npos);
    ASSERT_NE(report, std::string::npos);
    ASSERT_NE(after, std::string::npos);
    EXPECT_LT(longLine, before);
    EXPECT_LT(before, report);
    EXPECT_LT(report, after);
    EXPECT_TRUE(log.ends_with("</BODY>\r\n</HTML>"));
}

TEST_F(ScriptConfinementTest, FilesOfTheScenarioFolderLoadAndNothingOutsideIt)
{
    ASSERT_EQ(script.LoadScript("uses_shared.lua"), 1);
    EXPECT_EQ(GlobalText(script, "first"), "shared");
    EXPECT_EQ(GlobalText(script, "second"), "shared");
    EXPECT_EQ(GlobalText(script, "shared_loads"), "2");
    EXPECT_TRUE(TakeAll().empty());

    const std::string message = ExpectLoadFailure("escape_dofile.lua");
    EXPECT_TRUE(Contains(message, "cannot open Scenarios\\Fixture\\../outside.lua: the name leaves the scenario folder"))
        << message;
    EXPECT_EQ(GlobalText(script, "escaped"), "nil");
    EXPECT_EQ(GlobalText(script, "after_escape"), "nil");

    // loadfile answers nil and a message, and the refusal is reported.
    ASSERT_EQ(script.LoadScript("escape_loadfile.lua"), 1);
    EXPECT_EQ(GlobalText(script, "outside"), "nil");
    EXPECT_EQ(GlobalText(script, "absolute"), "nil");
    EXPECT_TRUE(Contains(GlobalText(script, "outside_message"), "leaves the scenario folder"));
    const std::vector<RecordedReport> reports = TakeAll();
    ASSERT_EQ(reports.size(), 2u);
    // Each names the refused file and says why.
    EXPECT_TRUE(Contains(reports[0].message, "Error in Lua Script in file Scenarios\\Fixture\\../outside.lua\nError loading lua script\ncannot open Scenarios\\Fixture\\../outside.lua: the name leaves the scenario folder\n"))
        << reports[0].message;
    EXPECT_TRUE(Contains(reports[1].message, "Error in Lua Script in file Scenarios\\Fixture\\/etc/passwd\nError loading lua script\n"))
        << reports[1].message;
    EXPECT_GT(reports[1].message.size(), std::string("Error in Lua Script in file Scenarios\\Fixture\\/etc/passwd\nError loading lua script\n").size());
}

TEST_F(ScriptConfinementTest, PrecompiledCodeNeverRuns)
{
    ASSERT_EQ(script.LoadScript("bytecode.lua"), 1);
    EXPECT_EQ(GlobalText(script, "by_string"), "nil");
    EXPECT_EQ(GlobalText(script, "by_reader"), "nil");
    EXPECT_TRUE(Contains(GlobalText(script, "by_string_message"), "precompiled chunks are not accepted"));
    EXPECT_TRUE(Contains(GlobalText(script, "by_reader_message"), "precompiled chunks are not accepted"));
    EXPECT_EQ(GlobalText(script, "source"), "42");
    EXPECT_EQ(GlobalText(script, "escaped"), "nil");
    const std::vector<RecordedReport> reports = TakeAll();
    ASSERT_EQ(reports.size(), 2u);
    for (const RecordedReport& r : reports)
        EXPECT_EQ(r.message, "Error in Lua Script in file Scenarios\\Fixture\\bytecode.lua\nError loading lua script\n"
                             "cannot load the chunk: precompiled chunks are not accepted\n");

    // A precompiled file, as the script itself or through dofile.
    const fs::path root = ScriptScratchDir() / "precompiled";
    const fs::path folder = root / "Scenarios" / "Fixture";
    fs::create_directories(folder);
    {
        lua_State* L = luaL_newstate();
        ASSERT_EQ(luaL_loadstring(L, "escaped = true"), 0);
        std::ofstream out(folder / "compiled.lua", std::ios::binary);
        lua_dump(
            L,
            [](lua_State*, const void* p, size_t size, void* ud) {
                static_cast<std::ofstream*>(ud)->write(static_cast<const char*>(p), static_cast<std::streamsize>(size));
                return 0;
            },
            &out);
        lua_close(L);
    }
    std::ofstream(folder / "runs_compiled.lua") << "dofile('compiled.lua')\n";
    game.root = root;
    for (const char* name : {"compiled.lua", "runs_compiled.lua"}) {
        SCOPED_TRACE(name);
        const std::string message = ExpectLoadFailure(name);
        EXPECT_TRUE(Contains(message, "cannot load Scenarios\\Fixture\\compiled.lua: precompiled chunks are not accepted"))
            << message;
        EXPECT_EQ(GlobalText(script, "escaped"), "nil");
    }
    fs::remove_all(root);
}

// Loading never hangs and never runs out of the process's memory: an endless
// loop, one that swallows the stop with pcall, and runaway allocation all
// end the load with its two reports (one, naming the cap, at the memory
// cap).
TEST_F(ScriptConfinementTest, RunawayTopLevelCodeFailsTheLoad)
{
    struct Case {
        const char* fileName;
        const char* luaMessage;
        bool memoryCap = false;
    };
    const Case cases[] = {
        {"loop_forever.lua", "loop_forever.lua:2: the script was stopped: it ran more than 100000000 instructions"},
        {"loop_in_pcall.lua", "the script was stopped"},
        {"allocate.lua", "not enough memory: the script reached its memory cap of 64 MB", true},
        {"allocate_table.lua", "not enough memory: the script reached its memory cap of 64 MB", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        const auto start = std::chrono::steady_clock::now();
        const std::string message = c.memoryCap ? ExpectCapStop(c.fileName) : ExpectLoadFailure(c.fileName);
        EXPECT_LT(std::chrono::steady_clock::now() - start, kConfinedScriptLimit);
        EXPECT_TRUE(Contains(message, c.luaMessage)) << message;
        EXPECT_LE(script.GetMemoryInUse(), kScriptMemoryLimit);
    }
    // The next load runs unbounded again once it has loaded.
    ASSERT_EQ(script.LoadScript("start_loops.lua"), 1);
    EXPECT_EQ(RunLua(script, "for i = 1, 2000000 do end"), "");
}

TEST_F(ScriptConfinementTest, StartRunsUnderTheBudgetAndTheScriptStaysLoaded)
{
    script.SetInstructionBudget(1'000'000);
    ASSERT_EQ(script.LoadScript("start_loops.lua"), 1);
    script.CallFunction("Start");
    const std::vector<RecordedReport> reports = TakeAll();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].title, "Error in Lua Script in Function Start");
    EXPECT_TRUE(Contains(reports[0].message, "the script was stopped: it ran more than 1000000 instructions"))
        << reports[0].message;

    // The script goes on: each call has a budget of its own.
    script.CallFunction("LuaMain");
    script.CallFunction("LuaMain");
    EXPECT_EQ(GlobalText(script, "days"), "2");
    EXPECT_EQ(RunLua(script, "for i = 1, 3000000 do end"), "");
    EXPECT_TRUE(TakeAll().empty());
}

TEST_F(ScriptConfinementTest, DailyCallAtTheMemoryCapIsReportedAndTheNextDayRuns)
{
    constexpr size_t kLimit = size_t{8} << 20;  // lowered: the test need not fill 64 MiB
    script.SetMemoryLimit(kLimit);
    ASSERT_EQ(script.LoadScript("memory_hog.lua"), 1);
    script.CallFunction("LuaMain");
    std::vector<RecordedReport> reports = TakeAll();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].title, "Error in Lua Script in Function LuaMain");
    EXPECT_EQ(reports[0].message, "not enough memory: the script reached its memory cap of 8 MB\n");
    EXPECT_LE(script.GetMemoryInUse(), kLimit);

    script.CallFunction("LuaMain");
    EXPECT_EQ(GlobalText(script, "days"), "2");
    EXPECT_TRUE(TakeAll().empty());
}

// A script that only keeps data is stopped by its memory cap, with the cap's
// message, however long the keeping takes: the clock is set far out so
// that only a hang would reach it. Strings that differ all along, and ones
// that differ only in a number appended to the same kilobyte (what each
// costs is in bench_script_memory).
TEST_F(ScriptConfinementTest, AScriptKeepingSeventyMegabytesAtLoadMeetsTheMemoryCap)
{
    for (const char* name : {"keeps_strings.lua", "keeps_numbered_strings.lua"}) {
        SCOPED_TRACE(name);
        script.SetCallSeconds(300);
        const std::string message = ExpectCapStop(name);
        EXPECT_TRUE(Contains(message, "\nnot enough memory: the script reached its memory cap of 64 MB\n")) << message;
        EXPECT_FALSE(Contains(message, "the script was stopped")) << message;
        EXPECT_LE(script.GetMemoryInUse(), kScriptMemoryLimit);
    }
}

// The scripts of one game share one cap: each script is within its own,
// the one that would pass the game's is refused with a message naming it,
// and what a closed script held is free again.
TEST_F(ScriptConfinementTest, ScriptsOfAGameShareOneMemoryCap)
{
    constexpr size_t kScriptLimit = size_t{8} << 20;
    game.ScriptShare()->memoryLimit = size_t{8} << 20;
    game.root = ScriptScratchDir() / "shared-cap";
    std::filesystem::create_directories(game.root / "Scenarios" / "Fixture");
    std::ofstream(game.root / "Scenarios" / "Fixture" / "holds.lua", std::ios::binary)
        << "kept = string.rep('h', 3 * 2^20)\n";
    ScenarioScript first;
    first.SetGameData(&game);
    first.SetMemoryLimit(kScriptLimit);
    ASSERT_EQ(first.LoadScript("holds.lua"), 1);
    EXPECT_GE(game.ScriptShare()->memoryInUse.load(), size_t{3} << 20);
    TakeAll();

    script.SetMemoryLimit(kScriptLimit);
    const std::string message = ExpectCapStop("holds.lua");
    EXPECT_TRUE(Contains(message, "not enough memory: the scenario's scripts together reached their memory cap "
                                  "of 8 MB"))
        << message;

    first.Close();
    EXPECT_EQ(script.LoadScript("holds.lua"), 1);
    script.Close();
    EXPECT_EQ(game.ScriptShare()->memoryInUse.load(), 0u);
}

TEST_F(ScriptConfinementTest, LibraryFunctionThatThrowsReportsAndTheScriptRunsOn)
{
    ASSERT_EQ(script.LoadScript("library_calls.lua"), 1);
    struct Case {
        FakeGame::TableFailure failure;
        const char* cause;
    };
    const Case cases[] = {
        {FakeGame::TableFailure::kRuntimeError, "the variable table is gone"},
        {FakeGame::TableFailure::kBadAlloc, "std::bad_alloc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        game.tableFailure = c.failure;
        ASSERT_EQ(RunLua(script, "created = 'unset'; after_call = nil"), "");
        script.CallFunction("LuaMain");
        EXPECT_EQ(GlobalText(script, "created"), "nil");  // the call handed back nothing
        EXPECT_EQ(GlobalText(script, "after_call"), "true");
        const std::vector<RecordedReport> reports = TakeAll();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].message, "Error in Lua Script in Function CreateVariable()\n"
                                      "The game could not carry out this call: " +
                                          std::string(c.cause) + "\n");
        EXPECT_EQ(reports[0].severity, 2);
    }
    game.tableFailure = FakeGame::TableFailure::kNone;
    script.CallFunction("LuaMain");
    EXPECT_EQ(GlobalText(script, "created"), "true");
    EXPECT_TRUE(TakeAll().empty());
}

// A text the library hands back without memory left: Lua's memory error
// reaches the script as any error, and nothing of the function is leaked.
TEST_F(ScriptConfinementTest, LibraryResultBeyondTheCapIsTheCallsMemoryError)
{
    ASSERT_EQ(script.LoadScript("library_calls.lua"), 1);
    game.table.Add("Big", StringTable::kString);
    game.table.SetString("Big", std::string(2 << 20, 'b'));
    script.SetMemoryLimit(script.GetMemoryInUse() + (1 << 20));
    script.CallFunction("ReadText");
    std::vector<RecordedReport> reports = TakeAll();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].title, "Error in Lua Script in Function ReadText");
    EXPECT_EQ(reports[0].message, "not enough memory\n");
    EXPECT_EQ(GlobalText(script, "after_read"), "nil");

    script.SetMemoryLimit(kScriptMemoryLimit);
    script.CallFunction("ReadText");
    EXPECT_EQ(RunLua(script, "assert(#text == 2 * 1024 * 1024 and after_read)"), "");
    EXPECT_TRUE(TakeAll().empty());
}

TEST(ScriptConventions, LargestFloatRoundsBeforeItSaturates)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double justAbove = static_cast<double>(FLT_MAX) + 0x1p103;  // halfway to the next power of two
    struct Case {
        double in;
        float out;
    };
    const Case cases[] = {
        {3.4028235e38, FLT_MAX},
        {-3.4028235e38, -FLT_MAX},
        {static_cast<double>(FLT_MAX), FLT_MAX},
        {std::nextafter(justAbove, 0.0), FLT_MAX},
        {justAbove, std::numeric_limits<float>::infinity()},
        {-justAbove, -std::numeric_limits<float>::infinity()},
        {1e39, std::numeric_limits<float>::infinity()},
        {inf, std::numeric_limits<float>::infinity()},
        {-inf, -std::numeric_limits<float>::infinity()},
        {0.1, 0.1f},
        {16777217.0, 16777216.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ScriptNumberToFloat(c.in), c.out);
    }
}

// Lua would turn the number into text in place, which allocates and could
// raise inside a library function; the text is the same.
TEST(ScriptConventions, NumberArgumentsReadAsTextStayNumbers)
{
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    lua_pushnumber(L, 3.25);
    lua_pushnumber(L, 1e15);
    lua_pushnumber(L, -7);
    EXPECT_EQ(ScriptArgText(L, 1), "3.25");
    EXPECT_EQ(ScriptArgText(L, 2), "1e+15");
    EXPECT_EQ(ScriptArgText(L, 3), "-7");
    EXPECT_EQ(lua_type(L, 1), LUA_TNUMBER);
    lua_close(L);
}

}  // namespace
