// Loading and calling scenario scripts: the reports of a failed load, calls
// by name as coroutines, yields resumed by the next call, reloading.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "tests/TestPaths.h"
#include "ScriptTestUtil.h"
#include "platform/win32/Debug.h"
#include "tests/platform/FakeDebug.h"

namespace {

// True when text begins with start. compare looks at no more than start.size() characters, so a
// text shorter than start compares unequal and answers false instead of reading past its end.
bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

using ScriptHostTest = ScriptTest;

// One load attempt and what it must lead to. alive sets whether a living game is there to take the
// load's own report at once; loaded is the value LoadFile must answer. luaMessagePart is nullptr
// in the rows that load, which is fine only because the loop leaves those rows before it searches
// for it.
struct LoadCase {
    const char* fileName;
    bool alive;
    int loaded;
    const char* luaMessagePart;  // what Lua's quoted message must hold
};

TEST_F(ScriptHostTest, LoadResultsAndReports)
{
    // 604 characters, past the limit of 511. It is a named local because the table below keeps
    // just its c_str() pointer, so the string has to outlive the loop.
    const std::string longName = std::string(600, 'a') + ".lua";
    // The failing rows cover a file that does not compile, one that is absent, one that raises
    // while running, names leading out of the folder, an empty name and an overlong one. The last
    // two rows differ in the case of the file name and must both load.
    const LoadCase cases[] = {
        {"syntax_error.lua", true, 0, "syntax_error.lua:3: unexpected symbol near '%'"},
        {"syntax_error.lua", false, 0, "syntax_error.lua:3:"},
        {"missing.lua", true, 0, "cannot open Scenarios\\Fixture\\missing.lua: it is missing"},
        {"missing.lua", false, 0, "cannot open Scenarios\\Fixture\\missing.lua: it is missing"},
        {"runtime_error.lua", true, 0, "runtime_error.lua:5: failed while loading"},
        {"..\\..\\outside.lua", true, 0, "leaves the scenario folder"},
        {"/etc/passwd", true, 0, "leaves the scenario folder"},
        {"", true, 0, "cannot open Scenarios\\Fixture\\"},
        {longName.c_str(), true, 0, "longer than 511 characters"},
        {"no_luamain.lua", true, 1, nullptr},
        {"NO_LUAMAIN.LUA", false, 1, nullptr},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.fileName);
        game.alive = c.alive;
        // Cleared so that the load has to fill in the scenario folder itself; the check after the
        // load sees the default one.
        game.scenarioPath.clear();
        // A new script for each row, so the globals and the stack checked below belong to this
        // load alone.
        ScenarioScript script;
        script.SetGameData(&game);
        ScriptHost& host = script;  // the load slot of a scenario script takes a file name
        EXPECT_EQ(host.LoadFile(c.fileName), c.loaded);
        EXPECT_EQ(game.scenarioPath, "Scenarios\\Fixture\\");
        EXPECT_TRUE(script.IsLoaded());  // a failed load leaves its state open

        // Reports arrive by two ways. With a living game the load's own report is immediate and
        // the script's is queued; without one both are queued. Joining immediate before queued
        // therefore gives the same order in either case, and the checks on all[0] and all[1] need
        // not ask which case it is.
        std::vector<RecordedReport> immediate = TakeImmediate();
        std::vector<RecordedReport> queued = TakeQueued();
        if (c.loaded) {
            EXPECT_TRUE(immediate.empty());
            EXPECT_TRUE(queued.empty());
            EXPECT_EQ(lua_gettop(script.GetState()), 0);
            continue;
        }
        // The load's own report, then the script's, which quotes Lua.
        std::vector<RecordedReport> all = c.alive ? immediate : std::vector<RecordedReport>();
        // Without a living game the immediate reports are not copied into the joined list, so this
        // count is what would catch one that turned up there.
        ASSERT_EQ(immediate.size(), c.alive ? 1u : 0u);
        all.insert(all.end(), queued.begin(), queued.end());
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0].message, "Error in Lua Script in file Scenarios\\Fixture\\" + std::string(c.fileName) +
                                      "\nError loading lua script\n");
        EXPECT_EQ(all[0].title, "");
        EXPECT_EQ(all[0].severity, 2);
        EXPECT_TRUE(StartsWith(all[1].message, "Error loading Lua Script in file '" + std::string(c.fileName) +
                                                   "'\n Script will be disabled.\n\nError reported from Lua:\n"))
            << all[1].message;
        EXPECT_NE(all[1].message.find(c.luaMessagePart), std::string::npos) << all[1].message;
        EXPECT_EQ(all[1].severity, 3);
        // The message was taken off the stack; nothing outside the folder ran.
        EXPECT_EQ(lua_gettop(script.GetState()), 0);
        EXPECT_EQ(GlobalText(script, "escaped"), "nil");
    }
}

// A script that is no regular file is named as such, as the tables are; the
// scenario's folder gone (a game saved from a scenario since removed) is
// told once for all the game's scripts, naming the folder.
TEST_F(ScriptHostTest, AFileOrFolderThatCannotOpenIsToldWhy)
{
    const std::filesystem::path folder = ScriptScratchDir() / "Scenarios" / "Piped";
    std::filesystem::create_directories(folder);
    const std::filesystem::path fifo = folder / "VLTR.lua";
    // mkfifo fails if the name already exists, so a pipe left by an earlier run that broke off has
    // to go first.
    std::filesystem::remove(fifo);
    // A pipe without a writer makes a plain blocking open for reading wait, so a loader that
    // opened it before looking at its type could hang here instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    game.root = ScriptScratchDir();
    game.scenarioPath = "Scenarios\\Piped\\";
    {
        ScenarioScript script;
        script.SetGameData(&game);
        EXPECT_EQ(script.LoadScript("VLTR.lua"), 0);
        // Taking the reports here also empties the record, so the count after the second part
        // covers the missing folder only.
        const std::vector<RecordedReport> all = TakeAll();
        ASSERT_EQ(all.size(), 2u);
        EXPECT_NE(all[1].message.find("cannot open Scenarios\\Piped\\VLTR.lua: it is not a regular file"),
                  std::string::npos)
            << all[1].message;
    }
    std::filesystem::remove_all(folder);

    game.scenarioPath = "Scenarios\\Gone\\";
    // Three separate scripts share one game. Two reports for each would make six; the two expected
    // show that what has been told is remembered beyond the single script, and that the first name
    // tried is the one quoted.
    for (const char* name : {"VLTR.lua", "vc1.lua", "objective.lua"}) {
        SCOPED_TRACE(name);
        ScenarioScript script;
        script.SetGameData(&game);
        EXPECT_EQ(script.LoadScript(name), 0);
    }
    const std::vector<RecordedReport> all = TakeAll();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_NE(all[1].message.find("cannot open Scenarios\\Gone\\VLTR.lua: the scenario's folder Scenarios\\Gone\\ "
                                  "is missing, so none of its scripts opens"),
              std::string::npos)
        << all[1].message;
}

TEST_F(ScriptHostTest, FailedLoadKeepsWhatTheFileDefinedBeforeItsError)
{
    ScenarioScript script;
    script.SetGameData(&game);
    EXPECT_EQ(script.LoadScript("runtime_error.lua"), 0);
    TakeImmediate();
    TakeQueued();
    // The load answered 0, yet its state stays open and holds the functions defined before the
    // failing line, so a call by name still finds them.
    script.CallFunction("Defined");
    EXPECT_EQ(GlobalText(script, "defined_ran"), "true");
}

TEST_F(ScriptHostTest, KeptScenarioFolderIsUsedAndLinkIsRequired)
{
    ScenarioScript script;
    script.SetGameData(&game);
    // A path that is already set is kept as written, with its own case and forward slashes, and
    // not replaced by the default folder.
    game.scenarioPath = "scenarios/fixture/";
    EXPECT_EQ(script.LoadScript("results.lua"), 1);
    EXPECT_EQ(game.scenarioPath, "scenarios/fixture/");

    // Never given its game data, so the load fails even for a file that loads when linked, with
    // the usual pair of reports.
    ScenarioScript unlinked;
    EXPECT_EQ(unlinked.LoadScript("results.lua"), 0);
    EXPECT_EQ(TakeImmediate().size(), 1u);
    EXPECT_EQ(TakeQueued().size(), 1u);
}

TEST_F(ScriptHostTest, MissingFunctionIsNoErrorAndLeavesTheStackAlone)
{
    ScenarioScript script;
    script.SetGameData(&game);
    ASSERT_EQ(script.LoadScript("no_luamain.lua"), 1);
    lua_State* L = script.GetState();
    const int top = lua_gettop(L);
    // Two hundred fruitless calls: a single slot left on the Lua stack by each would show plainly
    // in the comparison with top.
    for (int day = 0; day < 100; ++day) {
        script.CallFunction("LuaMain");
        script.CallFunction("started");  // a global that is not a function
    }
    // A null name is accepted and does nothing.
    script.CallFunction(nullptr);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_TRUE(TakeImmediate().empty());
    EXPECT_TRUE(TakeQueued().empty());
    script.CallFunction("Start");
    EXPECT_EQ(GlobalText(script, "started"), "1");
}

TEST_F(ScriptHostTest, FailingFunctionReportsEveryCallAndTheScriptRunsOn)
{
    // Captures the debug output from here on, so the lines counted below include those of all five
    // failing calls.
    fakes::DebugOutput output;
    ScenarioScript script;
    script.SetGameData(&game);
    ASSERT_EQ(script.LoadScript("errors.lua"), 1);
    const int top = lua_gettop(script.GetState());
    // Failing and working calls alternate, so each working call runs straight after an error and
    // would show if that error had left the script unusable.
    for (int day = 0; day < 5; ++day) {
        script.CallFunction("Fails");
        script.CallFunction("Works");
    }
    int executingLines = 0;
    for (const std::string& line : output.Lines())
        executingLines += line.find("Error executing lua script!") != std::string::npos ? 1 : 0;
    EXPECT_EQ(GlobalText(script, "works"), "15");
    EXPECT_EQ(lua_gettop(script.GetState()), top);
    EXPECT_EQ(executingLines, 5);

    const std::vector<RecordedReport> reports = TakeImmediate();
    ASSERT_EQ(reports.size(), 5u);
    // Used as a printf format, the %s and %n in this text would be read as conversions, so an
    // exact match shows that it is passed on as plain data.
    for (const RecordedReport& r : reports) {
        // The script's own text, '%' and all, reaches the report unchanged.
        EXPECT_EQ(r.message, "Scenarios\\Fixture\\errors.lua:4: bad value 100%s%n\n");
        EXPECT_EQ(r.title, "Error in Lua Script in Function Fails");
        EXPECT_EQ(r.severity, 2);
    }
    EXPECT_TRUE(TakeQueued().empty());

    // Without a living game the report waits in the queue.
    game.alive = false;
    // The error value is a table, which has no text to quote, so the report carries a fixed
    // sentence in its place.
    script.CallFunction("FailsWithTable");
    EXPECT_TRUE(TakeImmediate().empty());
    const std::vector<RecordedReport> queued = TakeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].message, "(error object is not a string)\n");
    EXPECT_EQ(queued[0].title, "Error in Lua Script in Function FailsWithTable");
}

TEST_F(ScriptHostTest, YieldIsResumedByTheNextCallWhateverItsName)
{
    ScenarioScript script;
    script.SetGameData(&game);
    ASSERT_EQ(script.LoadScript("yield.lua"), 1);
    // Taken before any coroutine exists; the same height at the end shows that neither the yield,
    // the resume nor the fresh start left anything on the main stack.
    const int top = lua_gettop(script.GetState());

    script.CallFunction("LuaMain");
    EXPECT_EQ(GlobalText(script, "stage"), "1");
    EXPECT_TRUE(script.IsSuspended());

    // While a call is suspended the name passed does not choose a function. stage moves from 1 to
    // 2 while runs stays at 1, so the waiting call went on and no second one was started.
    script.CallFunction("Objective");  // not defined: still resumes the waiting call
    EXPECT_EQ(GlobalText(script, "stage"), "2");
    EXPECT_EQ(GlobalText(script, "resumed"), "3");
    EXPECT_EQ(GlobalText(script, "runs"), "1");
    EXPECT_FALSE(script.IsSuspended());

    // runs becomes 2 only because the earlier call had ended; this one stops at its yield in turn
    // and is what the reload below drops.
    script.CallFunction("LuaMain");  // finished: starts afresh
    EXPECT_EQ(GlobalText(script, "stage"), "1");
    EXPECT_EQ(GlobalText(script, "runs"), "2");
    EXPECT_EQ(lua_gettop(script.GetState()), top);
    EXPECT_TRUE(TakeImmediate().empty());

    // Reloading drops the waiting call with the old state.
    ASSERT_EQ(script.LoadScript("yield.lua"), 1);
    EXPECT_FALSE(script.IsSuspended());
}

TEST_F(ScriptHostTest, ResultsOfAFunctionLeaveNothingBehind)
{
    ScenarioScript script;
    script.SetGameData(&game);
    ASSERT_EQ(script.LoadScript("results.lua"), 1);
    const int top = lua_gettop(script.GetState());
    // None comes again after Many, so a call without results also runs right after one that
    // returned several.
    for (const char* name : {"None", "One", "Many", "None"})
        script.CallFunction(name);
    EXPECT_EQ(lua_gettop(script.GetState()), top);
    EXPECT_TRUE(TakeImmediate().empty());
}

// The host looks the function up raw: a metamethod of the globals, which
// would run script code outside any call, is never run by the look-up.
TEST_F(ScriptHostTest, GlobalLookupRunsNoMetamethod)
{
    ScenarioScript script;
    script.SetGameData(&game);
    ASSERT_EQ(script.LoadScript("results.lua"), 1);
    // looked is set before the metatable is attached and so exists as a plain global; reading it
    // back later does not go through __index. An ordinary lookup of Undefined would raise looked
    // to 1 and throw an error.
    ASSERT_EQ(RunLua(script, "looked = 0 setmetatable(_G, {__index = function(t, k) looked = looked + 1 "
                             "error('no global ' .. k) end})"),
              "");
    script.CallFunction("Undefined");
    EXPECT_TRUE(TakeImmediate().empty());
    EXPECT_EQ(GlobalText(script, "looked"), "0");
    EXPECT_EQ(lua_gettop(script.GetState()), 0);
}

// A userdata whose finalizer counts: it runs when its state is closed.
int g_finalized = 0;

// Returns 0 because it pushes no results for Lua.
int CountFinalizer(lua_State*)
{
    ++g_finalized;
    return 0;
}

// Leaves the stack as it found it: lua_setfield takes the function, lua_setmetatable the table and
// lua_setglobal the userdata. The global keeps the userdata reachable, so a routine garbage
// collection cannot finalize it early and the counter tells of closed states only.
void PlantFinalizer(lua_State* L)
{
    lua_newuserdata(L, 1);
    lua_newtable(L);
    lua_pushcfunction(L, &CountFinalizer);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "planted");
}

TEST_F(ScriptHostTest, ReloadAndCloseCloseTheOldState)
{
    // The counter is global to the process, so a repeated run of the test would otherwise start
    // from the old count.
    g_finalized = 0;
    ScenarioScript script;
    script.SetGameData(&game);
    ASSERT_EQ(script.LoadScript("reload_first.lua"), 1);
    PlantFinalizer(script.GetState());
    ASSERT_EQ(script.LoadScript("reload_second.lua"), 1);
    // The count is already 1 when LoadScript returns: the reload itself closed the old state,
    // without waiting for Close or the destructor.
    EXPECT_EQ(g_finalized, 1);
    EXPECT_EQ(GlobalText(script, "first"), "nil");
    EXPECT_EQ(GlobalText(script, "second"), "true");

    PlantFinalizer(script.GetState());
    script.Close();
    EXPECT_EQ(g_finalized, 2);
    EXPECT_FALSE(script.IsLoaded());
    script.CallFunction("LuaMain");  // no state: nothing happens
    // A second Close finds no state and must be harmless.
    script.Close();
    EXPECT_TRUE(TakeImmediate().empty());
}

TEST_F(ScriptHostTest, StateHoldsTheLibrariesTheScriptsUse)
{
    ScenarioScript script;
    script.SetGameData(&game);
    ASSERT_EQ(script.LoadScript("results.lua"), 1);
    // RunLua answers the error text, or an empty string on success, so a failing assert in the
    // chunk shows up as the difference.
    EXPECT_EQ(RunLua(script, R"(
        assert(type(print) == "function" and type(pcall) == "function")
        assert(type(coroutine.create) == "function")
        assert(type(table.insert) == "function")
        assert(string.format("%d", 7) == "7")
        assert(math.floor(2.5) == 2)
        assert(io == nil and os == nil)
        assert(type(class.new) == "function" and type(class.inherit) == "function")
        assert(type(VLTR) == "table" and type(VLTR.CreateVariable) == "function")
    )"),
              "");
}

TEST_F(ScriptHostTest, PlainHostLoadsAPathAsGiven)
{
    ScriptHost host;
    // A null or empty name is refused before a state is opened, unlike a scenario script, whose
    // failed load leaves one open.
    EXPECT_EQ(host.LoadFile(nullptr), 0);
    EXPECT_EQ(host.LoadFile(""), 0);
    EXPECT_FALSE(host.IsLoaded());
    // A full path with forward slashes: the plain host puts no scenario folder in front of it.
    const std::string path = std::string(VLTR_TEST_DATA) + "/scripts/Scenarios/Fixture/results.lua";
    EXPECT_EQ(host.LoadFile(path.c_str()), 1);
    // A plain host registers no game library.
    EXPECT_EQ(GlobalText(host, "VLTR"), "nil");
    EXPECT_TRUE(TakeImmediate().empty());
}

}  // namespace
