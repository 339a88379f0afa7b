// A script that keeps N strings of 1 KB, loaded in a script's confined
// state (its capped allocator, its instruction and time budget, its
// libraries) against the same chunk in a plain Lua state with the same
// libraries and no hook, at 10,000, 20,000 and 30,000 strings. The ratio is
// the plain state's time over the confined one's; the growth lines show how
// each side's time grows from 10,000 to 30,000 strings (3x is in step).
// Two kinds of strings: ones that differ all along their length, and one
// kilobyte with the string's number appended, whose hashes collided in the
// interpreter's string table while its hash of a long string sampled every
// 33rd byte (our build hashes every byte: lua/hash-every-char.patch).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <lua.hpp>
#include <memory>
#include <string>

#include "RatioReporter.h"
#include "ScriptGame.h"
#include "ScriptState.h"

namespace {

enum Kind { kSpread, kSuffix };

std::string Chunk(int count, int kind)
{
    if (kind == kSuffix)
        return "local s = string.rep('m', 1020) keep = {} for i = 1, " + std::to_string(count) +
               " do keep[i] = s .. i end";
    return "keep = {} for i = 1, " + std::to_string(count) +
           " do keep[i] = string.rep(string.format('%07d,', i), 128) end";
}

void* PlainAlloc(void*, void* ptr, size_t, size_t nsize)
{
    if (nsize == 0) {
        std::free(ptr);
        return nullptr;
    }
    return std::realloc(ptr, nsize);
}

int OpenPlainLibraries(lua_State* L)
{
    for (lua_CFunction opener : {luaopen_base, luaopen_table, luaopen_string, luaopen_math}) {
        lua_pushcfunction(L, opener);
        lua_pushstring(L, "");
        lua_call(L, 1, 0);
    }
    return 0;
}

void RunPlain(benchmark::State& state)
{
    const std::string chunk = Chunk(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        lua_State* L = lua_newstate(&PlainAlloc, nullptr);
        lua_pushcfunction(L, &OpenPlainLibraries);
        lua_call(L, 0, 0);
        if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=keep") != 0 || lua_pcall(L, 0, 0, 0) != 0)
            state.SkipWithError(lua_tostring(L, -1));
        lua_close(L);
    }
}

int OpenConfined(lua_State* L)
{
    OpenScriptLibraries(L);
    return 0;
}

void RunConfined(benchmark::State& state)
{
    const std::string chunk = Chunk(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        // A script of a game, as a victory condition is loaded.
        ScriptStateContext context;
        context.share = std::make_shared<ScriptGameShare>();
        lua_State* L = NewScriptState(&context);
        lua_pushcfunction(L, &OpenConfined);
        lua_call(L, 0, 0);
        BeginScriptBudget(L, kScriptLoadInstructionBudget);
        if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=keep") != 0 || lua_pcall(L, 0, 0, 0) != 0)
            state.SkipWithError(lua_tostring(L, -1));
        EndScriptBudget(L);
        lua_close(L);
    }
}

const int kCounts[] = {10000, 20000, 30000};

}  // namespace

int main(int argc, char** argv)
{
    for (int kind : {kSpread, kSuffix})
        for (int count : kCounts) {
            AddMinimum(benchmark::RegisterBenchmark("KeepStrings/plain", RunPlain)
                           ->Args({count, kind})
                           ->Unit(benchmark::kMillisecond)
                           ->Repetitions(3));
            AddMinimum(benchmark::RegisterBenchmark("KeepStrings/confined", RunConfined)
                           ->Args({count, kind})
                           ->Unit(benchmark::kMillisecond)
                           ->Repetitions(3));
        }
    if (!InitializeInterleaved(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.times;
    for (int kind : {kSpread, kSuffix}) {
        const std::string k = "/" + std::to_string(kind) + "/repeats:3";
        const char* what = kind == kSpread ? "strings that differ all along" : "strings with a number appended";
        for (int count : kCounts) {
            const std::string n = std::to_string(count);
            PrintRatio(reporter, ("KeepStrings/confined/" + n + k).c_str(), ("KeepStrings/plain/" + n + k).c_str(),
                       ("of the confined state over a plain one, " + n + " " + what).c_str());
        }
        for (const char* side : {"plain", "confined"}) {
            const std::string base = std::string("KeepStrings/") + side + "/";
            const auto ten = t.find(base + "10000" + k), thirty = t.find(base + "30000" + k);
            if (ten != t.end() && thirty != t.end() && ten->second > 0)
                std::printf("growth of the %s state from 10,000 to 30,000 %s: %.2fx\n", side, what,
                            thirty->second / ten->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
