// The script states' pattern functions give what Lua's own string library
// gives on every pattern that finishes, results and errors alike, and stop
// the ones that would not.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

#include "ScriptState.h"

namespace {

// Shows a call's results (or its error) as one text, in both states alike.
constexpr const char* kShow = R"(
function show(...)
  local out = {}
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    out[#out + 1] = type(v) .. ':' .. tostring(v)
  end
  return table.concat(out, '|')
end
function run(code)
  local f, err = loadstring('return ' .. code)
  if not f then return 'compile:' .. err end
  return show(pcall(f))
end
function gm(s, p)
  local out = {}
  for a, b, c in string.gmatch(s, p) do out[#out + 1] = show(a, b, c) end
  return table.concat(out, ';')
end
)";

// Each case is a Lua expression.
const char* const kCases[] = {
    // find: plain and with patterns, init, anchors
    "string.find('hello world', 'o w')",
    "string.find('hello world', 'o', 6)",
    "string.find('hello world', 'l+')",
    "string.find('hello', '')",
    "string.find('hello', '', 10)",
    "string.find('hello', '', -2)",
    "string.find('hello', 'l', -100)",
    "string.find('hello', 'h', 100)",
    "string.find('a.b', '.', 1, true)",
    "string.find('a+b', '+', 1, true)",
    "string.find('a+b', 'a+b')",
    "string.find('hello', '^h')",
    "string.find('hello', '^e')",
    "string.find('hello', 'o$')",
    "string.find('he$lo', 'e$l')",
    "string.find('a^b', 'a^b')",
    "string.find('abc', '()b()')",
    "string.find('12345', 3)",
    "string.find(12345, '3(4)')",
    "string.find('a\\0b', '\\0', 1, true)",
    "string.find('a\\0b', 'a\\0c')",
    "string.find('aXb', '%u')",
    // match: classes and their complements
    "string.match('  key = value  ', '^%s*(%w+)%s*=%s*(%w+)%s*$')",
    "string.match('abc123!?', '%a+')",
    "string.match('abc123!?', '%d+')",
    "string.match('abc123!?', '%p+')",
    "string.match('ABCdef', '%l+')",
    "string.match('ABCdef', '%U+')",
    "string.match('0x1F', '0x(%x+)')",
    "string.match('a\\tb', '%c')",
    "string.match('a\\0b', '%z')",
    "string.match('a\\0b', '[%z]')",
    "string.match('word1 word2', '%W')",
    "string.match('  x', '%S')",
    "string.match('price: 42.50', '%d+%.%d+')",
    // sets
    "string.match('hello', '[aeiou]+')",
    "string.match('hello', '[^aeiou]+')",
    "string.match('a]b', '[]]')",
    "string.match('a]b', '[^]]+')",
    "string.match('a-b', '[a-]+')",
    "string.match('a-b', '[-b]+')",
    "string.match('x%y', '[%%]')",
    "string.match('abc-z', '[a-c]+')",
    "string.match('\\200\\201x', '[\\128-\\255]+')",
    "string.match('a.b', '[.]')",
    // repetitions
    "string.match('aaab', 'a-b')",
    "string.match('aaab', 'a*')",
    "string.match('aaab', 'a+')",
    "string.match('aaab', 'a?a?b')",
    "string.match('<a><b>', '<(.-)>')",
    "string.match('<a><b>', '<(.*)>')",
    "string.match('', 'a*')",
    "string.match('', '.')",
    // captures, positions, back references, balance, frontier
    "string.match('hello world', '(h)(e)(l)(l)(o)')",
    "string.match('hello', '()ll()')",
    "string.match('abab', '(ab)%1')",
    "string.match('say \"hi\" now', '([\"\\'])(.-)%1')",
    "string.match('f(a(b)c)d', '%b()')",
    "string.match('f(a(b c)d', '%b()')",
    "string.match('THE (quick) fox', '%f[%a]%a+')",
    "string.match('THE (quick) fox', '%f[%l]%a+')",
    "string.match('hello', '%f[%z]')",
    "string.match('x', '((((((((((x))))))))))')",
    // errors
    "string.find('a', '[a')",
    "string.find('a', '[')",
    "string.find('a', '%')",
    "string.find('a', '(')",
    "string.find('a', ')')",
    "string.find('a', '%1')",
    "string.find('a', '(a)%2')",
    "string.find('a', '(a%1)')",
    "string.find('a', '%0')",
    "string.find('a', '%b')",
    "string.find('a', '%ba')",
    "string.find('a', '%fa')",
    "string.find('a', string.rep('(', 33) .. 'a' .. string.rep(')', 33))",
    "string.find('a', string.rep('()', 32))",
    "string.find()",
    "string.find('a')",
    "string.find('a', {})",
    "string.find('a', 'a', 'x')",
    "string.match(nil, 'a')",
    // gmatch
    "gm('one two  three', '%a+')",
    "gm('k1=v1, k2=v2', '(%w+)=(%w+)')",
    "gm('abc', '')",
    "gm('abc', 'x*')",
    "gm('^a^a', '^a')",
    "gm('abc', '()')",
    "gm(123, '%d')",
    "gm('a', '(')",
    "gm('aaa', 'a-')",
    // gsub: texts, escapes, functions, tables, counts, anchors
    "string.gsub('hello world', 'o', '0')",
    "string.gsub('hello world', 'o', '0', 1)",
    "string.gsub('hello world', 'o', '0', 0)",
    "string.gsub('hello world', 'o', '0', -1)",
    "string.gsub('hello', '', '-')",
    "string.gsub('hello', 'l*', '-')",
    "string.gsub('hello world', '(%w+)', '<%1>')",
    "string.gsub('hello world', '%w+', '%0 %0')",
    "string.gsub('hello', 'l', '%%')",
    "string.gsub('hello', 'l', 'x%')",
    "string.gsub('hello', 'l', '%x')",
    "string.gsub('hello', 'l', '%2')",
    "string.gsub('hello', '(l)', '%2')",
    "string.gsub('abc', '()', '%1')",
    "string.gsub('hello world', '%w+', string.upper)",
    "string.gsub('hello world', '(%w)(%w*)', function(a, b) return b .. a end)",
    "string.gsub('hello world', '%w+', function() return nil end)",
    "string.gsub('hello world', '%w+', function() return false end)",
    "string.gsub('hello world', '%w+', function() return 7 end)",
    "string.gsub('hello world', '%w+', function() return {} end)",
    "string.gsub('hello world', '%w+', {hello = 'bye'})",
    "string.gsub('hello world', '%w+', {hello = true})",
    "string.gsub('$x and $y', '%$(%w+)', {x = 1, y = 2.5})",
    "string.gsub('hello', '^h', 'H')",
    "string.gsub('hello', '^l', 'L')",
    "string.gsub('hello', 'o$', 'O')",
    "string.gsub('abc', '%w', '%1')",
    "string.gsub('abc', '.', 5)",
    "string.gsub(12345, 3, 9)",
    "string.gsub('abc', 'b', true)",
    "string.gsub('abc', 'b')",
    "string.gsub('abc', '[', 'x')",
    "string.gsub('', '', 'x')",
    "string.gsub('a\\0b', '%z', 'Z')",
    // the string methods reach the same functions
    "('key=value'):match('(%w+)=(%w+)')",
    "('a,b,c'):gsub(',', ';')",
    "('abc'):find('b', 1, true)",
};

// Lua's own libraries, as the stock interpreter opens them.
lua_State* NewStockState()
{
    // The reference side of the comparison: its answers are the expected results, so the case
    // table needs none written down. The caller owns the state and closes it.
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    return L;
}

// Has the signature lua_cpcall asks for, so that an error raised while the libraries open comes
// back as a status. Outside a protected call, Lua would end the whole process.
int OpenLibraries(lua_State* L)
{
    OpenScriptLibraries(L);
    return 0;
}

// Evaluates one expression through the script function run, which catches the expression's own
// errors and gives them back as text. For example, string.find('hello', 'l', -100) becomes
// "boolean:true|number:3|number:3". The fallback text therefore means that run itself failed, as
// it does when the budget ends.
std::string Evaluate(lua_State* L, const char* expression)
{
    lua_getglobal(L, "run");
    lua_pushstring(L, expression);
    if (lua_pcall(L, 1, 1, 0) != 0 || !lua_isstring(L, -1)) {
        lua_settop(L, 0);
        return "(the test's runner failed)";
    }
    // Copied before the stack is cleared, because the pointer belongs to the Lua string and may
    // not be used once that string can be collected.
    std::string out = lua_tostring(L, -1);
    lua_settop(L, 0);
    return out;
}

// Holds the two states side by side, Lua's own and the one scripts run in, both with the same
// helper functions, so that a difference in the answers comes from the libraries and not from the
// test.
class ScriptPatternsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stock = NewStockState();
        ours = NewScriptState(&context);
        // Fatal, since the calls below need both states. TearDown still runs after a failure here.
        ASSERT_TRUE(stock && ours);
        ASSERT_EQ(lua_cpcall(ours, &OpenLibraries, nullptr), 0);
        ASSERT_EQ(luaL_dostring(stock, kShow), 0);
        ASSERT_EQ(luaL_dostring(ours, kShow), 0);
    }
    // Either state may be missing if SetUp stopped early, so each is checked. The budget is ended
    // before its state closes, which covers a test that stopped with one still running; ending it
    // again when none is active has to be harmless.
    void TearDown() override
    {
        if (stock)
            lua_close(stock);
        if (ours) {
            EndScriptBudget(ours);
            lua_close(ours);
        }
    }

    // The script state is given this object's address, so it has to live until that state is
    // closed. As a member it does, since TearDown runs before members are destroyed.
    ScriptStateContext context;
    lua_State* stock = nullptr;
    lua_State* ours = nullptr;
};

TEST_F(ScriptPatternsTest, SameResultsAsLuasOwnLibrary)
{
    // Under a budget, as every script call runs, and without one.
    for (bool budget : {true, false}) {
        // The budget is begun once for the whole pass, so all the cases share it. The second pass
        // repeats them with none, because the pattern functions must give the same answers whether
        // or not they are being counted.
        if (budget)
            BeginScriptBudget(ours, kScriptLoadInstructionBudget);
        else
            EndScriptBudget(ours);
        for (const char* expression : kCases) {
            SCOPED_TRACE(expression);
            const std::string expected = Evaluate(stock, expression);
            EXPECT_EQ(Evaluate(ours, expression), expected);
            // Keeps two equal failures from passing as agreement. A real answer has a type or
            // "compile" before a colon, and the fallback text of Evaluate has no colon.
            EXPECT_NE(expected.find(':'), std::string::npos) << expected;
        }
    }
}

// What would run for ever (or overflow the C stack) is stopped; the budget's
// error reaches the caller and a pcall in the script cannot swallow it.
TEST_F(ScriptPatternsTest, RunawayPatternsAreStopped)
{
    struct Case {
        const char* expression;
        const char* error;
    };
    // Each input is cheap to write and costly to match. Twenty "a*" over 40 letters with no "b"
    // can split the letters in about 4 * 10^15 ways. The "%b()" case scans to the end from each of
    // 5000 brackets, about 12.5 million steps. The plain search has no backtracking but compares
    // up to 2^19 characters at up to 2^19 starts. The last case is stopped for its nesting depth.
    const Case cases[] = {
        {"string.find(string.rep('a', 40), string.rep('a*', 20) .. 'b')", "ran more than 1000000 instructions"},
        {"string.match(string.rep('a', 40), string.rep('a-', 20) .. 'b')", "ran more than 1000000 instructions"},
        {"string.gsub(string.rep('a', 40), string.rep('a?', 20) .. string.rep('a', 20) .. 'b', '')",
         "ran more than 1000000 instructions"},
        {"gm(string.rep('(', 5000), string.rep('%b()', 2))", "ran more than 1000000 instructions"},
        {"string.find(string.rep('a', 2^20), string.rep('a', 2^19) .. 'b', 1, true)",
         "ran more than 1000000 instructions"},
        {"string.find(string.rep('a', 9000), string.rep('a?', 9000) .. 'b')", "pattern too complex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        // Begun anew for each case, so that what one spent does not count against the next. The
        // figure must equal the one in the expected texts above.
        BeginScriptBudget(ours, 1'000'000);
        // The expression runs inside a pcall of the script's own. If that could catch the budget's
        // error, the chunk would carry on to its last assignment and end normally, and the status
        // below would be 0.
        const std::string code = std::string("ok, err = pcall(function() return ") + c.expression +
                                 " end) swallowed = true";
        const int status = luaL_dostring(ours, code.c_str());
        // Read and copied before the stack is cleared. The check for a string matters because
        // lua_tostring gives null for other kinds of value, and a std::string cannot be made from
        // null.
        const std::string message = status != 0 && lua_isstring(ours, -1) ? lua_tostring(ours, -1) : "";
        lua_settop(ours, 0);
        if (std::string(c.error) == "pattern too complex") {
            // An error of the pattern, not of the budget: the script goes on.
            EXPECT_EQ(status, 0);
            // The script's pcall left the message in the global err. Reading it through run also
            // shows that the state still works after the error.
            const std::string err = Evaluate(ours, "err");
            // With 0 as position, rfind tests for a prefix: the reading itself succeeded and err
            // holds a string.
            EXPECT_EQ(err.rfind("boolean:true|string:", 0), 0u) << err;
            EXPECT_NE(err.find(c.error), std::string::npos) << err;
        } else {
            EXPECT_NE(status, 0);
            EXPECT_NE(message.find(c.error), std::string::npos) << message;
        }
        // Ended before the next case begins its own, so that no case runs on what is left of
        // another's budget.
        EndScriptBudget(ours);
    }
}

}  // namespace
