// Script variables: the table itself, the library functions driven from Lua,
// and the table's saved form.
#include <gtest/gtest.h>

#include <cstdio>
#include <lua.hpp>
#include <string>
#include <vector>

#include "ScriptConventions.h"
#include "ScriptTestUtil.h"
#include "StringTable.h"
#include "ZQArchive.h"
#include "ZQStream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// --- the table ------------------------------------------------------------

TEST(StringTableOps, FirstRecordOfANameIsTheOneUsed)
{
    // Duplicate names are allowed: both additions succeed, and every operation by name acts on the
    // earliest record. Removing that one brings the later record into view, here a string that was
    // never assigned.
    StringTable t;
    EXPECT_TRUE(t.Add("v", StringTable::kInt));
    EXPECT_TRUE(t.Add("v", StringTable::kString));
    EXPECT_TRUE(t.SetInt("v", 5));
    EXPECT_EQ(t.GetCount(), 2);
    EXPECT_EQ(t.Items()[0].iItem, 5);
    EXPECT_TRUE(t.Items()[0].initalized);
    EXPECT_FALSE(t.Items()[1].initalized);

    EXPECT_TRUE(t.Remove("v"));
    const StringTableItem second = t.Find("v");
    EXPECT_EQ(second.vtype, StringTable::kString);
    EXPECT_FALSE(second.initalized);
    EXPECT_FALSE(t.IsInitialised("v"));
    EXPECT_TRUE(t.Remove("v"));
    // Both records are gone by now, so a further removal answers false and leaves the table alone.
    EXPECT_FALSE(t.Remove("v"));
    EXPECT_EQ(t.GetCount(), 0);
}

TEST(StringTableOps, SettersReplaceTheWholeRecord)
{
    StringTable t;
    // A setter does not create a record; the name has to be added first.
    EXPECT_FALSE(t.SetInt("missing", 1));
    EXPECT_EQ(t.GetCount(), 0);

    t.Add("a", StringTable::kInt);
    t.Add("b", StringTable::kInt);
    t.SetInt("a", 9);
    // Setting a float turns the int record into a float one and clears the old value: the 9 is
    // gone and iItem reads 0. A record never carries values of two types.
    EXPECT_TRUE(t.SetFloat("a", 1.5f));
    StringTableItem a = t.Find("a");
    EXPECT_EQ(a.vtype, StringTable::kFloat);
    EXPECT_EQ(a.iItem, 0);
    EXPECT_EQ(a.fItem, 1.5f);
    EXPECT_TRUE(a.initalized);
    EXPECT_EQ(t.Items()[0].name, "a");  // keeps its place

    EXPECT_TRUE(t.SetString("b", "x"));
    // The record began as an int and was a string a moment ago; the text "x" must not survive the
    // change to bool.
    EXPECT_TRUE(t.SetBool("b", true));
    StringTableItem b = t.Find("b");
    EXPECT_EQ(b.sItem, "");
    EXPECT_TRUE(b.bItem);
    EXPECT_EQ(b.vtype, StringTable::kBool);
}

TEST(StringTableOps, NamesAreExactAndTypeNamesFixed)
{
    StringTable t;
    t.Add("Name", StringTable::kInt);
    EXPECT_TRUE(t.Exists("Name"));
    EXPECT_FALSE(t.Exists("name"));
    EXPECT_FALSE(t.Exists("Name "));
    // A failed search answers a record of type kError with an empty name, so callers can read the
    // result without a null check.
    EXPECT_EQ(t.Find("name").vtype, StringTable::kError);
    EXPECT_EQ(t.Find("name").name, "");

    // Code 4 is a type with the name "error", the one a failed search gives. Codes outside the
    // table on either side, such as 5 and -1, read as "unknown".
    const std::pair<int32_t, const char*> names[] = {{0, "int"},     {1, "string"},  {2, "float"}, {3, "bool"},
                                                     {4, "error"},   {5, "unknown"}, {-1, "unknown"}};
    for (const auto& [code, name] : names)
        EXPECT_STREQ(StringTable::TypeName(code), name) << code;
    EXPECT_EQ(t.GetClassName(), "StringTable");
}

// --- the saved form --------------------------------------------------------

std::string TempFile(const char* name)
{
    // The helpers below reuse fixed file names. Each opens its file anew for writing and is
    // finished with it before returning, so one call's contents do not reach the next.
    return (ScriptScratchDir() / name).string();
}

Bytes ReadFileBytes(const std::string& path)
{
    Bytes out;
    // A file that cannot be opened gives the same empty result as an empty file.
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        // An int is needed here: in a char, the byte 0xFF could not be told from EOF.
        int c;
        while ((c = std::fgetc(f)) != EOF)
            out.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return out;
}

template <class Fn>
Bytes Store(Fn&& fn)
{
    // Saves through a real file and answers its bytes. The archive keeps a pointer to the stream,
    // so it is finished and destroyed in an inner scope before the stream closes, and the file is
    // read back only after that.
    const std::string path = TempFile("store.bin");
    ZQFileStream s;
    s.Open(path, ZQSTREAM_BINARY, ZQSTREAM_WRITE);
    {
        ZQArchive ar(ZQAR_STORING, &s, ZQAR_BINARY);
        fn(ar);
        ar.Finish();
    }
    s.Close();
    return ReadFileBytes(path);
}

// Reads `bytes` with `fn`; answers whether the archive stayed sound.
template <class Fn>
bool Load(const Bytes& bytes, Fn&& fn)
{
    const std::string path = TempFile("load.bin");
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        // With no bytes the write is skipped, but the file is still created, so an empty save is
        // tested as an existing file of length 0.
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    ZQFileStream s;
    s.Open(path, ZQSTREAM_BINARY, ZQSTREAM_READ);
    ZQArchive ar(ZQAR_LOADING, &s, ZQAR_BINARY);
    fn(ar);
    // The state is taken right after the read, before the archive is finished and the stream
    // closed.
    const bool ok = ar.IsOk();
    ar.Finish();
    s.Close();
    return ok;
}

// One assigned record of each type, plus two special ones: a second "count" that searches by name
// do not reach, and "fresh", which has no value. The int "count" must come before its duplicate,
// because the round trip expects Find to answer -12.
StringTable SampleTable()
{
    StringTable t;
    t.Add("count", StringTable::kInt);
    t.SetInt("count", -12);
    t.Add("title", StringTable::kString);
    t.SetString("title", "Day 100% done");
    t.Add("ratio", StringTable::kFloat);
    t.SetFloat("ratio", 0.1f);
    t.Add("flag", StringTable::kBool);
    t.SetBool("flag", true);
    t.Add("count", StringTable::kBool);  // a hidden duplicate
    t.Add("fresh", StringTable::kInt);   // never assigned
    return t;
}

// Records are compared by position and not by name, since "count" occurs twice; this also checks
// that the order is kept.
void ExpectSameRecords(const StringTable& read, const StringTable& written)
{
    // Fatal, because the loop indexes both tables by the count of the one that was read.
    ASSERT_EQ(read.GetCount(), written.GetCount());
    for (int32_t i = 0; i < read.GetCount(); ++i) {
        const StringTableItem& r = read.Items()[static_cast<size_t>(i)];
        const StringTableItem& w = written.Items()[static_cast<size_t>(i)];
        EXPECT_EQ(r.name, w.name) << i;
        EXPECT_EQ(r.vtype, w.vtype) << i;
        EXPECT_EQ(r.iItem, w.iItem) << i;
        EXPECT_EQ(r.fItem, w.fItem) << i;
        EXPECT_EQ(r.sItem, w.sItem) << i;
        EXPECT_EQ(r.bItem, w.bItem) << i;
        // Compared with true and not with the written record: the duplicate "count" and "fresh"
        // were saved unassigned and come back as assigned.
        EXPECT_TRUE(r.initalized) << i;  // every loaded record counts as assigned
    }
}

TEST(StringTableSave, GoldenBytes)
{
    StringTable empty;
    // An empty table is six bytes: the version 4 in two bytes and a count of 0 in four.
    EXPECT_EQ(Store([&](ZQArchive& ar) { empty.Serialize(ar); }), (Bytes{4, 0, 0, 0, 0, 0}));

    StringTable one;
    one.Add("ab", StringTable::kInt);
    one.SetInt("ab", 258);
    // The value 258 is 1 * 256 + 2, so it is stored as 2, 1, 0, 0 and shows that the lowest byte
    // comes first. All four value fields are written whatever the type, which makes 30 bytes here.
    // A change to the order or width of a field breaks this comparison, and with it the reading of
    // saves already made.
    const Bytes expected = {4, 0,                    // version
                            1, 0, 0, 0,              // count
                            2, 0, 0, 0, 'a', 'b',    // item.name
                            1,                       // item.initalized
                            0, 0, 0, 0,              // vtype
                            0,                       // item.bItem
                            0, 0, 0, 0,              // item.fItem
                            2, 1, 0, 0,              // item.iItem
                            0, 0, 0, 0};             // item.sItem
    EXPECT_EQ(Store([&](ZQArchive& ar) { one.Serialize(ar); }), expected);
}

TEST(StringTableSave, RoundTripThroughTheGamesPointerMember)
{
    StringTable written = SampleTable();
    StringTable* out = &written;
    // The serializer takes the address of the pointer, because loading has to replace the pointer
    // itself.
    const Bytes bytes = Store([&](ZQArchive& ar) { SerializeStringTablePointer(ar, &out, "stringTable"); });

    // Starts out null; loading creates the table and the caller owns it, which is why the test
    // deletes it below.
    StringTable* in = nullptr;
    ASSERT_TRUE(Load(bytes, [&](ZQArchive& ar) { SerializeStringTablePointer(ar, &in, "stringTable"); }));
    ASSERT_NE(in, nullptr);
    ExpectSameRecords(*in, written);
    EXPECT_EQ(in->Find("count").iItem, -12);
    // Exact equality is right here, since the same 32-bit value is written and read back.
    EXPECT_EQ(in->Find("ratio").fItem, 0.1f);
    delete in;

    // A null pointer can be saved too: it loads as null and the archive stays sound.
    StringTable* none = nullptr;
    const Bytes nullBytes = Store([&](ZQArchive& ar) { SerializeStringTablePointer(ar, &none, "stringTable"); });
    StringTable* back = nullptr;
    EXPECT_TRUE(Load(nullBytes, [&](ZQArchive& ar) { SerializeStringTablePointer(ar, &back, "stringTable"); }));
    EXPECT_EQ(back, nullptr);
}

TEST(StringTableSave, ReadingReplacesOldRecordsOnlyWhenComplete)
{
    StringTable written = SampleTable();
    const Bytes bytes = Store([&](ZQArchive& ar) { written.Serialize(ar); });

    StringTable target;
    // This record marks the earlier contents. If loading appended instead of replacing, it would
    // still be there afterwards.
    target.Add("old", StringTable::kInt);
    ASSERT_TRUE(Load(bytes, [&](ZQArchive& ar) { target.Serialize(ar); }));
    EXPECT_FALSE(target.Exists("old"));
    ExpectSameRecords(target, written);

    // Every truncation fails cleanly and leaves the table as it was.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // The cuts run from 0 bytes to one byte short of the whole, so each prefix is incomplete.
        // A fresh table for each cut keeps one failure from affecting the next.
        StringTable kept;
        kept.Add("old", StringTable::kInt);
        const Bytes part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(Load(part, [&](ZQArchive& ar) { kept.Serialize(ar); })) << cut;
        EXPECT_EQ(kept.GetCount(), 1) << cut;
    }

    // Counts and lengths beyond the data are refused before anything is made.
    const Bytes hugeCount = {4, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    // After the two version bytes, FF FF FF 7F reads as 2147483647 and FF FF FF FF as -1 in a
    // signed 32-bit count.
    const Bytes negativeCount = {4, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    // The count of 1 is plausible, but the name claims 2147483647 characters while a single byte
    // follows.
    const Bytes hugeName = {4, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 'a'};
    for (const Bytes& bad : {hugeCount, negativeCount, hugeName}) {
        StringTable t;
        EXPECT_FALSE(Load(bad, [&](ZQArchive& ar) { t.Serialize(ar); }));
        EXPECT_EQ(t.GetCount(), 0);
    }
}

// --- the library functions --------------------------------------------------

class ScriptVariablesTest : public ScriptTest {
protected:
    // The script gets its game before the file is loaded. The assertion is fatal, and gtest skips
    // the test body when set-up fails that way, so no test runs without the script.
    void SetUp() override
    {
        ScriptTest::SetUp();
        script.SetGameData(&game);
        ASSERT_EQ(script.LoadScript("results.lua"), 1);
    }

    // Runs the chunk and answers its results through tostring, joined by
    // commas; "!" and Lua's message when it failed.
    std::string Eval(const std::string& chunk)
    {
        lua_State* L = script.GetState();
        // The height before the call marks where the results begin, at top + 1, and is what the
        // stack is cut back to on success and failure alike.
        const int top = lua_gettop(L);
        std::string out;
        // Either step can fail, and both leave their message on top of the stack. LUA_MULTRET
        // keeps every result, so the loop below can go through them all.
        if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
            // An error value need not be text. lua_tostring then gives null, from which a
            // std::string must not be built.
            out = std::string("!") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
        } else {
            // The upper bound is read again on each pass. It holds steady because the one value
            // tostring leaves behind is popped before the next pass.
            for (int i = top + 1; i <= lua_gettop(L); ++i) {
                lua_getglobal(L, "tostring");
                lua_pushvalue(L, i);
                lua_call(L, 1, 1);
                // The comma depends on the text so far, not on the position, so an empty first
                // result leaves no trace. Steps that expect an empty string therefore compare it
                // with '' inside Lua and print true.
                if (!out.empty())
                    out += ",";
                out += lua_tostring(L, -1);
                lua_pop(L, 1);
            }
        }
        lua_settop(L, top);
        return out;
    }

    ScenarioScript script;
};

// One step of a sequence. The report "type" stands for the message about a parameter of the wrong
// type; any other text is what follows the message about an unknown variable type.
struct VariableStep {
    const char* chunk;
    const char* results;
    const char* report;  // the one report's detail, or null for none
};

TEST_F(ScriptVariablesTest, FunctionsFromLua)
{
    const std::string wrongType = std::string("given Parameters was not one of these types: string");
    const std::string unknownType = ScriptReportTexts::kUnknownVariableType;
    // The steps run in order on one table, so moving one can change later results: 'b' is created
    // near the start and assigned much later. The float steps show the 32-bit limit: 16777217 is
    // 2^24 + 1, which a float cannot hold, so it reads back as 16777216, and 0.1 no longer equals
    // Lua's double.
    const VariableStep steps[] = {
        // Created and never assigned: the empty value, and it exists.
        {"return VLTR:CreateVariable('n', 'int')", "true", nullptr},
        {"return VLTR:GetVariable('n'), VLTR:IsVariable('n'), VLTR:IsInitialized('n'), VLTR:GetVariableType('n')",
         "0,true,true,int", nullptr},
        {"return VLTR:CreateVariable('m', 'Int')", "false", "Int"},
        {"return VLTR:IsVariable('m')", "false", nullptr},
        {"return VLTR:CreateVariable('b', 'bool')", "true", nullptr},
        // A second record of a name hides behind the first.
        {"return VLTR:CreateVariable('n', 'string')", "true", nullptr},
        {"VLTR:RemoveVariable('n') return VLTR:GetVariableType('n')", "string", nullptr},
        {"VLTR:RemoveVariable('n') return VLTR:IsVariable('n'), VLTR:GetVariableType('n')", "false,error", nullptr},
        {"VLTR:RemoveVariable('n') return 1", "1", nullptr},
        // Integers truncate toward zero; text that is no number is 0.
        {"VLTR:CreateVariable('i', 'int') return VLTR:SetVariable('i', 2.9), VLTR:GetVariable('i')", "true,2",
         nullptr},
        {"VLTR:SetVariable('i', -2.9) return VLTR:GetVariable('i')", "-2", nullptr},
        {"VLTR:SetVariable('i', 'abc') return VLTR:GetVariable('i')", "0", nullptr},
        {"VLTR:SetVariable('i', '7.5') return VLTR:GetVariable('i')", "7", nullptr},
        {"VLTR:SetVariable('i', 1e10) return VLTR:GetVariable('i')", "2147483648", nullptr},
        // Strings take Lua's text of a number.
        {"VLTR:CreateVariable('s', 'string') VLTR:SetVariable('s', 5) return type(VLTR:GetVariable('s')), "
         "VLTR:GetVariable('s')",
         "string,5", nullptr},
        {"VLTR:SetVariable('s', nil) return VLTR:GetVariable('s') == ''", "true", nullptr},
        // A missing name takes its type from the value.
        {"VLTR:SetVariable('nb', true) return VLTR:GetVariableType('nb'), VLTR:GetVariable('nb')", "bool,true",
         nullptr},
        {"VLTR:SetVariable('ni', 3.7) return VLTR:GetVariableType('ni'), VLTR:GetVariable('ni')", "int,3", nullptr},
        {"VLTR:SetVariable('ns', '3.7') return VLTR:GetVariableType('ns'), VLTR:GetVariable('ns')", "string,3.7",
         nullptr},
        {"VLTR:SetVariable('nt', {}) return VLTR:GetVariableType('nt'), VLTR:GetVariable('nt') == ''",
         "string,true", nullptr},
        // Only nil and false are false.
        {"VLTR:SetVariable('b', 0) return VLTR:GetVariable('b')", "true", nullptr},
        {"VLTR:SetVariable('b', false) return VLTR:GetVariable('b')", "false", nullptr},
        // Floats hold the 32-bit value.
        {"VLTR:CreateVariable('f', 'float') VLTR:SetVariable('f', 0.1) return VLTR:GetVariable('f') == 0.1, "
         "string.format('%.9g', VLTR:GetVariable('f'))",
         "false,0.100000001", nullptr},
        {"VLTR:SetVariable('f', 16777217) return string.format('%d', VLTR:GetVariable('f'))", "16777216", nullptr},
        // A missing variable gives no value and names the type "error".
        {"return select('#', VLTR:GetVariable('nothing'))", "0", "error"},
        {"return VLTR:IsVariable('nothing'), VLTR:GetVariableType('nothing')", "false,error", nullptr},
        {"VLTR:RemoveVariable('nothing') return 1", "1", nullptr},
        // A number is text too; other names are refused.
        {"return VLTR:CreateVariable(5, 'int'), VLTR:IsVariable('5')", "true,true", nullptr},
        {"return select('#', VLTR:GetVariable({}))", "0", "type"},
        {"return VLTR:IsVariable(nil)", "false", "type"},
        {"return VLTR:IsInitialized()", "false", "type"},
        {"return VLTR:GetVariableType(true)", "error", "type"},
        {"return VLTR:CreateVariable('x')", "false", "type"},
        {"return VLTR:SetVariable()", "false", "type"},
        {"return select('#', VLTR:RemoveVariable({}))", "0", "type"},
        // Called without the colon, the name is taken for the library table.
        {"return VLTR.IsVariable('b')", "false", "type"},
        {"VLTR:FlushVariable() return VLTR:IsVariable('b'), VLTR:IsVariable('f')", "false,false", nullptr},
    };
    for (const VariableStep& step : steps) {
        SCOPED_TRACE(step.chunk);
        EXPECT_EQ(Eval(step.chunk), step.results);
        // Taken after each step, so that a report is charged to the step that caused it.
        const std::vector<RecordedReport> reports = TakeImmediate();
        if (!step.report) {
            // gtest evaluates the streamed message only when the check fails, and then there is a
            // first report to show.
            EXPECT_TRUE(reports.empty()) << reports.front().message;
            continue;
        }
        ASSERT_EQ(reports.size(), 1u);
        const std::string detail = std::string(step.report) == "type" ? wrongType : unknownType + step.report;
        // The detail must follow directly after the line that ends with the function's name. The
        // name itself is not checked here; the next test covers it for two functions.
        EXPECT_NE(reports[0].message.find("()\n" + detail + "\n"), std::string::npos) << reports[0].message;
    }
    // The last step flushed the variables, and the game's own table must show it, not just the
    // answers given to Lua.
    EXPECT_EQ(game.table.GetCount(), 0);
}

TEST_F(ScriptVariablesTest, ReportsNameTheFunction)
{
    // The results are ignored; these two calls are made for their reports.
    Eval("VLTR:CreateVariable('m', 'Int')");
    Eval("VLTR:GetVariable('nothing')");
    const std::vector<RecordedReport> reports = TakeImmediate();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].message,
              "Error in Lua Script in Function CreateVariable()\nGiven type is not known. Must be \"string\", "
              "\"int\", or \"float\".\n Given: Int\n");
    // A missing variable is reported as an unknown type: the failed search gives the error type,
    // and its name, "error", appears as the given one.
    EXPECT_EQ(reports[1].message,
              "Error in Lua Script in Function GetVariable()\nGiven type is not known. Must be \"string\", "
              "\"int\", or \"float\".\n Given: error\n");
}

TEST_F(ScriptVariablesTest, WithoutATableNothingCrashes)
{
    // The game is still there but offers no table, so every function has to give its empty answer.
    game.hasTable = false;
    EXPECT_EQ(Eval("return VLTR:CreateVariable('a', 'int'), VLTR:SetVariable('a', 1), VLTR:IsVariable('a'), "
                   "VLTR:GetVariableType('a'), select('#', VLTR:GetVariable('a'))"),
              "false,false,false,error,0");
    EXPECT_EQ(Eval("VLTR:RemoveVariable('a') VLTR:FlushVariable() return 1"), "1");
    // Five calls in the first chunk and two in the second make seven, one report for each call.
    EXPECT_EQ(TakeImmediate().size(), 7u);

    // With no game at all the reports wait in the queue.
    SetScriptGame(nullptr);
    EXPECT_EQ(Eval("return VLTR:IsVariable('a')"), "false");
    EXPECT_TRUE(TakeImmediate().empty());
    // The report is not lost without a game: it moves from the immediate list to the queued one.
    EXPECT_EQ(TakeQueued().size(), 1u);
}

TEST_F(ScriptVariablesTest, VariablesSurviveASaveAndAReloadedScript)
{
    // 'day', 'who' and 'done' take their types from the values. 'f' has to be created as a float
    // first, because assigning 2.5 to a missing name would make an int holding 2.
    ASSERT_EQ(Eval("VLTR:SetVariable('day', 12) VLTR:SetVariable('who', 'Ana') VLTR:CreateVariable('f', 'float') "
                   "VLTR:SetVariable('f', 2.5) VLTR:SetVariable('done', false) return 1"),
              "1");
    StringTable* out = &game.table;
    const Bytes bytes = Store([&](ZQArchive& ar) { SerializeStringTablePointer(ar, &out, "stringTable"); });

    // A loaded game has a new table and scripts loaded afresh.
    StringTable* in = nullptr;
    ASSERT_TRUE(Load(bytes, [&](ZQArchive& ar) { SerializeStringTablePointer(ar, &in, "stringTable"); }));
    ASSERT_NE(in, nullptr);
    // The loaded records are copied into the game's existing table, so the separately allocated
    // one can be deleted straight away.
    game.table = *in;
    delete in;
    // The script is loaded again before anything is read, so the values below come from the
    // restored table.
    ASSERT_EQ(script.LoadScript("results.lua"), 1);
    // Asking for the type of 'done' as well shows that its false is a stored bool and not the
    // answer for a missing variable, whose type would be "error".
    EXPECT_EQ(Eval("return VLTR:GetVariable('day'), VLTR:GetVariable('who'), VLTR:GetVariable('f'), "
                   "VLTR:GetVariable('done'), VLTR:GetVariableType('done')"),
              "12,Ana,2.5,false,bool");
    EXPECT_TRUE(TakeImmediate().empty());
}

}  // namespace
