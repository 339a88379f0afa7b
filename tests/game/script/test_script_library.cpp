// The library's registration table, its entries not built yet, the retired
// entries, and the conventions every library function shares.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <lua.hpp>
#include <set>
#include <string>
#include <vector>

#include "ScriptConventions.h"
#include "ScriptLibrary.h"
#include "ScriptTestUtil.h"

namespace {

// The library's names in registration order.
const char* const kExpectedNames[] = {
    "SetMoney", "SetAI", "GetCharacterStatus", "CompleteVictoryCondition", "GetCharacterAllegiance",
    "GetGroupAllegiance", "GetStatusQuoPolicy", "GetEnthusiasm", "GetFear", "GetVictoryCondition",
    "GetSupportLevel", "GetNumSuccessfulTactics", "DisplayMessage", "SetEventTimer", "CheckEventTimer", "EndGame",
    "HoldElectionNeighborhood", "HoldElectionRegion", "GroupGetSupportLevel", "CharacterGetSupportLevel",
    "GroupIncSupportLevel", "CharacterIncSupportLevel", "CallCharacterFunction", "ChangeCharacterAdvanced",
    "ChangeCharacterBasic", "GetCharacterBasic", "GetCharacterAdvanced", "AddCharacterList", "ChangeBuildingBasic",
    "ChangeBuildingAdvanced", "GetBuildingBasic", "GetBuildingAdvanced", "ChangePoliticalOrgBasic",
    "ChangePoliticalOrgAdvanced", "GetPoliticalOrgBasic", "GetPoliticalOrgAdvanced", "CreateBuilding",
    "CreateCharacter", "CreatePoliticalOrg", "CreateGroup", "ChangeGroupBasic", "ChangeGroupAdvanced",
    "GetGroupBasic", "GetGroupAdvanced", "RemoveGroup", "RemoveCharacter", "RemovePoliticalOrg", "RemoveBuilding",
    "GetNeighborhood", "CreateNeighborhood", "RemoveNeighborhood", "ChangeNeighborhoodBasic",
    "GetNeighborhoodBasic", "GetCharacterList", "ChangeCharacterList", "GetBuildingList", "ChangeBuildingList",
    "AddBuildingList", "GetVictoryConditionBasic", "ChangeVictoryConditionBasic", "RemoveVictoryCondition",
    "ChangeSupportSetBasic", "GetSupportSetBasic", "RemoveSupportSet", "CreateSupportSet",
    "ChangeSupportChangeBasic", "GetSupportChangeBasic", "RemoveSupportChange", "CreateSupportChange",
    "ChangeScenarioBasic", "ChangeScenarioAdvanced", "GetScenarioBasic", "GetScenarioAdvanced",
    "RemoveSupportChange", "CreateSupportChange", "CreateCityData", "RemoveCityData", "GetCityDataBasic",
    "ChangeCityDataBasic", "CreateSDate", "RemoveSDate", "ChangeSDateBasic", "SupportGetTacticsViolence",
    "SupportIsTacticsSuccessful", "CreateTestCharacter", "GetRand", "GetVoteShare", "RegimeBasePoints",
    "SupportRegimePointsFromCollapse", "RegimeSupportPointsFromCollapse", "SetStatusQuo",
    "IncreaseMovementEnthusiasm", "IncreaseMovementFear", "IncreaseMovementSupportLegitimacy", "AddTacticToQueue",
    "CompleteObjective", "GetPolicyPref", "IncPolicyPref", "SetPolicyPref", "IncPolOrgMoney", "CreateVariable",
    "RemoveVariable", "GetVariable", "SetVariable", "IsVariable", "IsInitialized", "GetVariableType",
    "FlushVariable", "LuaError", "ChangeRegionBasic", "GetRegionBasic", "SetRegionSupport", "SetRegionHealth",
    "SetRegionLiteracy", "SetRegionUnemployment", "SetRegionEconomicWellBeing", "SetRegionFear",
    "SetRegionEnthusiasm", "SetRegionPercentPopulation", "SetNeighborhoodSupport", "SetNeighborhoodHealth",
    "SetNeighborhoodLiteracy", "SetNeighborhoodUnemployment", "SetNeighborhoodEconomicWellBeing",
    "SetNeighborhoodFear", "SetNeighborhoodEnthusiasm", "SetNeighborhoodPercentPopulation",
    "ChangeRegionTravelTime", "ChangeIMFTravelTime", "ChangeSingleRouteTravelTime", "ChangeDifficultyLocal",
    "ChangeDifficultyGlobal", "GlobalChange",
};

const std::set<std::string> kVariableNames = {"CreateVariable", "RemoveVariable", "GetVariable",
                                              "SetVariable",    "IsVariable",     "IsInitialized",
                                              "GetVariableType", "FlushVariable"};
// Retired entries that hand back the last argument of the call.
const std::set<std::string> kRetiredGetters = {"GetCharacterList", "GetPoliticalOrgAdvanced"};
// Decides which of two tests covers an entry: the run without a game skips these names, and the
// retired test calls just these. A working entry listed here would fail there, because the retired
// test demands the deprecation report from every call. The set holds RemoveSupportChange and
// CreateSupportChange once, although the table registers them twice.
const std::set<std::string> kRetiredNames = {
    "ChangeCharacterAdvanced", "AddCharacterList", "ChangeCharacterList", "GetCharacterList",
    "ChangeBuildingAdvanced", "ChangeBuildingList", "AddBuildingList", "ChangePoliticalOrgAdvanced",
    "GetPoliticalOrgAdvanced", "ChangeGroupAdvanced", "ChangeSupportSetBasic", "GetSupportSetBasic",
    "RemoveSupportSet", "CreateSupportSet", "ChangeSupportChangeBasic", "GetSupportChangeBasic",
    "RemoveSupportChange", "CreateSupportChange", "ChangeScenarioBasic", "ChangeScenarioAdvanced",
    "GetScenarioBasic", "GetScenarioAdvanced", "CreateCityData", "RemoveCityData", "GetCityDataBasic",
    "ChangeCityDataBasic", "CreateSDate", "RemoveSDate", "ChangeSDateBasic"};

using ScriptLibraryTest = ScriptTest;

// Fixture for tests that call the library from Lua. Globals a chunk sets stay in the script's
// state for later RunLua and GlobalText calls of the same test, so a test that loops over entries
// has to clear its own markers.
class LoadedLibraryTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        script.SetGameData(&game);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // script that did not load.
        ASSERT_EQ(script.LoadScript("results.lua"), 1);
    }
    ScenarioScript script;
};

// Pins the table's order, its repeats and its end marker. Adding, moving or retiring an entry
// means changing kExpectedNames in step, and the fixed indexes and set sizes below as well.
TEST(ScriptLibraryTable, HoldsTheEntriesInOrder)
{
    // Compares the lengths at compile time, so the loops that index kExpectedNames up to
    // kScriptLibraryEntryCount cannot run past its end.
    static_assert(sizeof(kExpectedNames) / sizeof(kExpectedNames[0]) == kScriptLibraryEntryCount);
    std::set<std::string> names;
    std::set<lua_CFunction> functions;
    for (int i = 0; i < kScriptLibraryEntryCount; ++i) {
        // Has to be a fatal check: the same pointer is turned into a std::string for the set
        // below, which is undefined for null.
        ASSERT_NE(kScriptLibraryTable[i].name, nullptr) << i;
        EXPECT_STREQ(kScriptLibraryTable[i].name, kExpectedNames[i]) << i;
        ASSERT_NE(kScriptLibraryTable[i].func, nullptr) << i;
        names.insert(kScriptLibraryTable[i].name);
        functions.insert(kScriptLibraryTable[i].func);
    }
    // The entry count leaves out the closing entry, whose null name marks the end of the list for
    // code that walks it without a count.
    EXPECT_EQ(kScriptLibraryTable[kScriptLibraryEntryCount].name, nullptr);
    // 133 entries with two names registered twice (RemoveSupportChange and CreateSupportChange)
    // leave 131 different names.
    EXPECT_EQ(names.size(), 131u);
    // One fewer than the names, since exactly one pair of different names shares a function. An
    // entry wired by mistake to another entry's function would lower this number.
    EXPECT_EQ(functions.size(), 130u);
    // The two names of the regime's collapse margin share one function; the
    // repeated names repeat their function.
    EXPECT_EQ(kScriptLibraryTable[88].func, kScriptLibraryTable[89].func);
    // Entries 67 and 73 are both RemoveSupportChange, and 68 and 74 are both CreateSupportChange.
    // In a Lua table the later registration replaces the earlier one, so equal functions make the
    // order of the two irrelevant.
    EXPECT_EQ(kScriptLibraryTable[67].func, kScriptLibraryTable[73].func);
    EXPECT_EQ(kScriptLibraryTable[68].func, kScriptLibraryTable[74].func);
}

TEST_F(LoadedLibraryTest, EveryNameIsAFunctionOfTheGlobalLibrary)
{
    // Walks what the script really sees. The name is passed to assert as its message, so a field
    // that is not a function is named in the failure.
    ASSERT_EQ(RunLua(script, R"(
        count = 0
        for name, f in pairs(VLTR) do
            assert(type(f) == "function", name)
            count = count + 1
        end
    )"),
              "");
    // The 133 entries give 131 keys, because a name registered twice fills the same key. An extra
    // field in VLTR would raise the count.
    EXPECT_EQ(GlobalText(script, "count"), "131");
    // The count alone could hide one missing name behind one unexpected name, so the expected
    // names are also looked up one by one.
    for (const char* name : kExpectedNames)
        EXPECT_EQ(RunLua(script, std::string("assert(type(VLTR.") + name + ") == 'function')"), "") << name;
}

// Without a game every object is not found: each entry still answers, and
// the script goes on with the stack as it was.
TEST_F(LoadedLibraryTest, EveryEntryWithoutAGameAnswersAndTheScriptRunsOn)
{
    for (int i = 0; i < kScriptLibraryEntryCount; ++i) {
        const std::string name = kExpectedNames[i];
        if (kRetiredNames.count(name))
            continue;
        SCOPED_TRACE(name);
        // The arguments mix a name, a number and a table, so entries meet types they may not
        // expect. select('#', ...) accepts whatever number of results comes back, none included,
        // and the second statement is reached only if the call raised no Lua error.
        ASSERT_EQ(RunLua(script, "results = select('#', VLTR:" + name + "('Ana', 1, {}))\nafter = true"), "");
        EXPECT_EQ(GlobalText(script, "after"), "true");
        // Empties the recorded reports between entries. Their number is not checked here, since
        // entries may differ in what they report.
        TakeImmediate();
        // Without this the "true" left by one entry would let the next one pass even if its chunk
        // never reached the last statement.
        RunLua(script, "after = nil");
    }
    // Checked once after the loop: a value left behind by one of the calls would still be on the
    // stack here.
    EXPECT_EQ(lua_gettop(script.GetState()), 0);
}

TEST_F(LoadedLibraryTest, RetiredEntriesReportAndTheScriptRunsOn)
{
    for (const std::string& name : kRetiredNames) {
        SCOPED_TRACE(name);
        // Calls the entry three times. The first select is not last in its list, so it yields one
        // value, the result count, for n; the second call fills value, or leaves it nil when
        // nothing is returned; the third passes no arguments. For a getter, ('Ana', 'x') gives n =
        // 1 and value = "x".
        ASSERT_EQ(RunLua(script, "n, value = select('#', VLTR:" + name + "('Ana', 'x')), VLTR:" + name +
                                     "('Ana', 'x')\nempty = select('#', VLTR:" + name + "())\nafter = true"),
                  "");
        const bool getter = kRetiredGetters.count(name) != 0;
        // Zero means the entry returns no value at all, which a script can tell apart from a
        // returned nil.
        EXPECT_EQ(GlobalText(script, "n"), getter ? "1" : "0");
        EXPECT_EQ(GlobalText(script, "value"), getter ? "x" : "nil");
        // With nothing left to hand back a getter gives nil.
        EXPECT_EQ(GlobalText(script, "empty"), getter ? "1" : "0");
        EXPECT_EQ(GlobalText(script, "after"), "true");
        const std::vector<RecordedReport> reports = TakeImmediate();
        // One report for each of the three calls above, including the one without arguments.
        ASSERT_EQ(reports.size(), 3u);
        for (const RecordedReport& r : reports)
            EXPECT_EQ(r.message, "Error in Lua Script in Function " + name + "()\nThis function has been deprecated\n");
        RunLua(script, "after = nil");
    }
    // Without a living game the report is queued, not lost.
    game.alive = false;
    // Any retired entry would serve here, since it reports whatever its arguments are.
    ASSERT_EQ(RunLua(script, "VLTR:GetScenarioBasic()"), "");
    EXPECT_TRUE(TakeImmediate().empty());
    ASSERT_EQ(TakeQueued().size(), 1u);
}

TEST_F(ScriptLibraryTest, ReportFormAndRouting)
{
    // The detail contains "%s" on purpose: names come from scripts, so the text must be joined as
    // it stands and never used as a printf format.
    EXPECT_EQ(MakeScriptErrorMessage("SetNeighborhoodHealth", ScriptReportTexts::kInvalidNeighborhood, "Old 100%s"),
              "Error in Lua Script in Function SetNeighborhoodHealth()\nInvalid Neighborhood name given: Old 100%s\n");

    ReportScriptError("F", ScriptReportTexts::kWrongType, ScriptReportTexts::kTypeString);
    std::vector<RecordedReport> now = TakeImmediate();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].message, "Error in Lua Script in Function F()\ngiven Parameters was not one of these types: string\n");
    EXPECT_EQ(now[0].title, "");

    // Before the game is alive, and with no game at all, reports wait.
    game.alive = false;
    ReportScriptError("A", ScriptReportTexts::kInvalidNumber, IntToText(-7));
    SetScriptGame(nullptr);
    ReportScriptError("B", ScriptReportTexts::kDeprecated);
    EXPECT_TRUE(TakeImmediate().empty());
    // Both waiting reports come back in the order they were made, A before B, although the game
    // was detached between them.
    const std::vector<RecordedReport> queued = TakeQueued();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].message, "Error in Lua Script in Function A()\nInvalid Number given: -7\n");
    EXPECT_EQ(queued[1].message, "Error in Lua Script in Function B()\nThis function has been deprecated\n");
}

TEST(ScriptConventions, TextHelpers)
{
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(-7), "-7");
    EXPECT_EQ(IntToText(2147483647), "2147483647");
    // The smallest 32-bit value has no positive counterpart, so a conversion that negates first
    // and then prints digits would overflow here.
    EXPECT_EQ(IntToText(std::numeric_limits<int32_t>::min()), "-2147483648");

    // Only the ASCII letters change. The byte 0xC4 lies outside ASCII and must survive, as must
    // digits and spaces, or a lowered key would no longer match its text.
    std::string key = "NAME42 Ok\xC4";
    LowerCaseInPlace(key);
    EXPECT_EQ(key, "name42 ok\xC4");
    std::string empty;
    LowerCaseInPlace(empty);
    EXPECT_EQ(empty, "");
    char buffer[4] = {'A', 'B', 'C', 0};
    // The range is half open: A and B are lowered, C at buffer + 2 is left alone, and the result
    // points just past the last character written. Source and destination may be the same buffer.
    EXPECT_EQ(LowerCaseText(buffer, buffer + 2, buffer), buffer + 2);
    EXPECT_STREQ(buffer, "abC");
}

// Script numbers are narrowed to float before they become integers, so results can differ from a
// direct conversion of the double. Code that skips the narrowing would fail the cases near 1 and
// above 2^24.
TEST(ScriptConventions, NumbersPassThroughA32BitFloat)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        double in;
        int32_t truncated;
        int32_t rounded;
    };
    // 0.99999999 becomes 1.0f, so even truncation gives 1. 16777217 is 2^24 + 1, which a float
    // cannot hold, and becomes 16777216. Halves round to the even neighbour: 2.5 gives 2, 3.5
    // gives 4. NaN gives 0, and values out of range stop at the nearest int32 limit. 2147483520 is
    // the largest float below 2^31, so it must pass without being clamped.
    const Case cases[] = {
        {2.9, 2, 3},        {-2.9, -2, -3},        {2.5, 2, 2},          {3.5, 3, 4},      {-2.5, -2, -2},
        {-0.5, 0, 0},       {0.99999999, 1, 1},    {16777217.0, 16777216, 16777216},   {nan, 0, 0},
        {1e10, kMax, kMax}, {-1e10, kMin, kMin},   {1e300, kMax, kMax},  {-inf, kMin, kMin},
        {2147483520.0, 2147483520, 2147483520},    {-2147483648.0, kMin, kMin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ScriptNumberToInt(c.in), c.truncated);
        EXPECT_EQ(ScriptNumberToIntRounded(c.in), c.rounded);
    }
    EXPECT_EQ(ScriptNumberToFloat(0.1), 0.1f);
    // Unlike the integer conversions, the float conversion does not clamp: 1e300 is too large for
    // a float and stays infinite, and NaN stays NaN.
    EXPECT_TRUE(std::isinf(ScriptNumberToFloat(1e300)));
    EXPECT_TRUE(std::isnan(ScriptNumberToFloat(nan)));
}

TEST(ScriptConventions, ArgumentsAndResults)
{
    // A bare Lua state is enough, because these helpers work on the stack alone.
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    ScriptShiftArgs(L);  // nothing to remove
    EXPECT_EQ(lua_gettop(L), 0);

    lua_newtable(L);          // the library table
    lua_pushstring(L, "7");   // 1: a numeric text is an index
    lua_pushstring(L, "Ana"); // 2: a name
    lua_pushnumber(L, -2.9);  // 3: an index, truncated
    lua_newtable(L);          // 4: neither
    lua_pushlstring(L, "a\0b", 3);  // 5: text up to its zero byte
    lua_pushboolean(L, 0);    // 6
    // A script calls VLTR:Name(...), so the library table arrives as the first argument. Removing
    // it moves the six real arguments down to indexes 1 to 6, which the checks below rely on.
    ScriptShiftArgs(L);
    ASSERT_EQ(lua_gettop(L), 6);

    ScriptObjectArg a = ScriptArgNameOrIndex(L, 1);
    EXPECT_TRUE(a.IsIndex());
    EXPECT_EQ(a.index, 7);
    EXPECT_EQ(a.ToText(), "7");
    a = ScriptArgNameOrIndex(L, 2);
    EXPECT_TRUE(a.IsName());
    EXPECT_EQ(a.name, "Ana");
    a = ScriptArgNameOrIndex(L, 3);
    EXPECT_EQ(a.index, -2);
    EXPECT_EQ(ScriptArgNameOrIndex(L, 4).kind, ScriptObjectArg::kNone);
    // Index 9 lies above the top of the stack, as when a script passes too few arguments. It reads
    // as kNone here, and below as empty text, 0 and false.
    EXPECT_EQ(ScriptArgNameOrIndex(L, 9).kind, ScriptObjectArg::kNone);

    EXPECT_EQ(ScriptArgText(L, 4), "");
    EXPECT_EQ(ScriptArgText(L, 5), "a");
    EXPECT_EQ(ScriptArgText(L, 9), "");  // missing
    // "Ana" is not a number, so it reads as 0, the same answer a missing argument gives.
    EXPECT_EQ(ScriptArgInt(L, 2), 0);
    EXPECT_EQ(ScriptArgInt(L, 9), 0);
    EXPECT_FALSE(ScriptArgBool(L, 6));
    // Follows Lua's own truth rule, where a text such as "7" counts as true.
    EXPECT_TRUE(ScriptArgBool(L, 1));
    EXPECT_FALSE(ScriptArgBool(L, 9));

    std::vector<int*> list(3, nullptr);
    int x = 0;
    list[2] = &x;
    EXPECT_EQ(ScriptListAt(list, 2), &x);
    // Indexes count from zero, so 3 is the first one past the end of a list of three. Scripts
    // supply these numbers, and a bad one must give null instead of reading outside the list.
    EXPECT_EQ(ScriptListAt(list, 3), nullptr);
    EXPECT_EQ(ScriptListAt(list, -1), nullptr);
    EXPECT_EQ(ScriptListAt(list, int64_t{1} << 40), nullptr);

    // Clears the arguments so that the final stack check counts only what PushScriptProperty
    // leaves.
    lua_settop(L, 0);
    ScriptPropertyValue v;
    v.kind = kPropertyInt;
    v.intValue = 16777217;
    // The return value is the number of values pushed, which a Lua C function can return as its
    // result count. Integers pass through a float too, so 16777217 reaches the script as 16777216.
    EXPECT_EQ(PushScriptProperty(L, v), 1);
    EXPECT_EQ(lua_tonumber(L, -1), 16777216.0);
    v.kind = kPropertyNothing;
    EXPECT_EQ(PushScriptProperty(L, v), 0);
    // A property that is not found still gives the script one value, the text "error", whereas
    // kPropertyNothing pushes none.
    v.kind = kPropertyNotFound;
    EXPECT_EQ(PushScriptProperty(L, v), 1);
    EXPECT_STREQ(lua_tostring(L, -1), "error");
    v.kind = kPropertyFlag;
    v.flag = true;
    EXPECT_EQ(PushScriptProperty(L, v), 1);
    EXPECT_TRUE(lua_toboolean(L, -1));
    // Three pushes remain, the integer, the text and the flag, which confirms that the
    // kPropertyNothing call left the stack untouched.
    EXPECT_EQ(lua_gettop(L), 3);
    lua_close(L);
}

}  // namespace
