// The interpreter's string table: every string is interned, so the cost of
// making one is the length of the chain its hash leads to. Strings made the
// way scripts make them (a long text with a number added, two texts that
// differ in one char) must spread over the table, and short strings, the
// keys of nearly every table, hash as Lua 5.1 always hashed them, so the
// order `pairs` visits a script's tables in is the one it always was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <lua.hpp>
#include <ostream>
#include <string>

extern "C" {
#include <lstate.h>
}

namespace {

struct ChainCase {
    const char* name;
    const char* chunk;  // keeps 30,000 strings in `keep`
};

void PrintTo(const ChainCase& c, std::ostream* os)
{
    *os << c.name;
}

class LuaStringTable : public testing::TestWithParam<ChainCase> {};

size_t LongestChain(lua_State* L)
{
    const stringtable& table = G(L)->strt;
    size_t longest = 0;
    for (int i = 0; i < table.size; ++i) {
        size_t length = 0;
        for (GCObject* o = table.hash[i]; o != nullptr; o = o->gch.next)
            ++length;
        longest = std::max(longest, length);
    }
    return longest;
}

TEST_P(LuaStringTable, StringsThatDifferInAFewCharsSpreadOverTheTable)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    ASSERT_EQ(luaL_dostring(L, GetParam().chunk), 0) << lua_tostring(L, -1);
    EXPECT_GE(G(L)->strt.nuse, 30000u);
    // A table as full as this one, hashed evenly, has no chain longer than
    // a dozen; hashing a long string by every 33rd char made chains of
    // thousands, each walked for every new string.
    EXPECT_LE(LongestChain(L), 16u);
    lua_close(L);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LuaStringTable,
    testing::Values(
        ChainCase{"NumberAppended",
                  "local s = string.rep('m', 1020) keep = {} for i = 1, 30000 do keep[i] = s .. i end"},
        ChainCase{"NumberInFront",
                  "local s = string.rep('f', 1000) keep = {} for i = 1, 30000 do keep[i] = i .. s end"},
        ChainCase{"NumberInTheMiddle",
                  "local a, b = string.rep('a', 300), string.rep('b', 300) keep = {} "
                  "for i = 1, 30000 do keep[i] = a .. string.format('%05d', i) .. b end"}),
    [](const testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

// Lua 5.1's hash of a string shorter than 32 chars, which covers every char.
unsigned int ReleasedShortHash(const std::string& s)
{
    unsigned int h = static_cast<unsigned int>(s.size());
    for (size_t l1 = s.size(); l1 >= 1; --l1)
        h = h ^ ((h << 5) + (h >> 2) + static_cast<unsigned char>(s[l1 - 1]));
    return h;
}

TEST(LuaStringHash, ShortStringsHashAsLua51HashedThem)
{
    lua_State* L = luaL_newstate();
    for (const std::string s : {"", "a", "Name", "LuaMain", "VictoryCondition",
                                "0123456789abcdefghijklmnopqrstu"}) {
        ASSERT_LT(s.size(), 32u);
        lua_pushlstring(L, s.data(), s.size());
        const TString* ts = rawtsvalue(L->top - 1);
        EXPECT_EQ(ts->tsv.hash, ReleasedShortHash(s)) << s;
        lua_pop(L, 1);
    }
    lua_close(L);
}

}  // namespace
