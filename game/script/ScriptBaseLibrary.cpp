// The standard libraries a script's state opens, and the base functions
// that stand in for Lua's own where those reach files, the console or
// precompiled code: print writes to the log of the script's reports; dofile
// and loadfile read source files of the script's folder only; load and
// loadstring refuse precompiled chunks.
#include <lua.hpp>
#include <string>

#include "ErrorReporter.h"
#include "ScriptGame.h"
#include "ScriptPatterns.h"
#include "ScriptState.h"

// Lua raises errors with longjmp: these functions hold nothing with a
// destructor, and their C++ work is done in noexcept helpers.

namespace {

constexpr const char* kPrecompiledRefused = "cannot load the chunk: precompiled chunks are not accepted";

// A printed line goes where the script's reports go, so that every program
// that runs scripts keeps both in one log, in call order.
void WriteLogLine(const char* line) noexcept
{
    try {
        GetScriptErrorReporter()->GetLog().WriteText(0x000000, line ? line : "");
    } catch (...) {
        // The log is best effort; the script goes on.
    }
}

// The host's load report for a file the script may not read.
void ReportRefusedFile(lua_State* L, const char* name) noexcept
{
    try {
        const ScriptStateContext* context = GetScriptStateContext(L);
        const std::string shown = (context ? context->shownFolder : std::string()) + (name ? name : "");
        ReportScriptLoadFailure(shown.c_str());
    } catch (...) {
    }
}

// The host's load report for a precompiled chunk, naming the script that
// tried to load it.
void ReportRefusedChunk(lua_State* L) noexcept
{
    const ScriptStateContext* context = GetScriptStateContext(L);
    ReportScriptLoadFailure(context ? context->scriptPath.c_str() : "");
}

int ScriptPrint(lua_State* L)
{
    const int n = lua_gettop(L);
    lua_getglobal(L, "tostring");
    lua_pushliteral(L, "");
    for (int i = 1; i <= n; ++i) {
        if (i > 1) {
            lua_pushliteral(L, "\t");
            lua_concat(L, 2);
        }
        lua_pushvalue(L, n + 1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        if (!lua_isstring(L, -1))
            return luaL_error(L, LUA_QL("tostring") " must return a string to " LUA_QL("print"));
        lua_concat(L, 2);
    }
    WriteLogLine(lua_tostring(L, -1));
    return 0;
}

int ConfinedDofile(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    lua_settop(L, 1);
    if (LoadConfinedFile(L, name, nullptr) != 0)
        return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

int ConfinedLoadfile(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    bool refused = false;
    if (LoadConfinedFile(L, name, &refused) == 0)
        return 1;
    if (refused)
        ReportRefusedFile(L, name);
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// The chunk or nil and a message, as loadstring answers.
int LoadText(lua_State* L, const char* text, size_t size, const char* chunkName)
{
    if (size > 0 && text[0] == LUA_SIGNATURE[0]) {
        ReportRefusedChunk(L);
        lua_pushnil(L);
        lua_pushstring(L, kPrecompiledRefused);
        return 2;
    }
    if (luaL_loadbuffer(L, text, size, chunkName) == 0)
        return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

int ConfinedLoadstring(lua_State* L)
{
    size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    const char* chunkName = luaL_optstring(L, 2, text);
    return LoadText(L, text, size, chunkName);
}

// Calls the reader (argument 1) until it hands back nil or an empty text and
// pushes the pieces joined.
int GatherPieces(lua_State* L)
{
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (;;) {
        lua_pushvalue(L, 1);
        lua_call(L, 0, 1);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        if (!lua_isstring(L, -1))
            return luaL_error(L, "reader function must return a string");
        if (lua_objlen(L, -1) == 0) {
            lua_pop(L, 1);
            break;
        }
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    return 1;
}

// The whole chunk is gathered before it is looked at, so that a precompiled
// one is known by its first byte.
int ConfinedLoad(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const char* chunkName = luaL_optstring(L, 2, "=(load)");
    lua_settop(L, 2);
    lua_pushcfunction(L, &GatherPieces);
    lua_pushvalue(L, 1);
    if (lua_pcall(L, 1, 1, 0) != 0) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    size_t size = 0;
    const char* text = lua_tolstring(L, -1, &size);
    return LoadText(L, text, size, chunkName);
}

}  // namespace

void OpenScriptLibraries(lua_State* L)
{
    // No io, os, package or debug: nothing a scenario does needs files, the
    // system or the interpreter's insides.
    static const lua_CFunction kOpeners[] = {luaopen_base, luaopen_table, luaopen_string, luaopen_math};
    for (lua_CFunction opener : kOpeners) {
        lua_pushcfunction(L, opener);
        lua_pushstring(L, "");
        lua_call(L, 1, 0);
    }
    // Pattern matching backtracks in C, where the count hook never fires.
    OpenBoundedPatterns(L);
    static const luaL_Reg kConfined[] = {
        {"print", &ScriptPrint},
        {"dofile", &ConfinedDofile},
        {"loadfile", &ConfinedLoadfile},
        {"loadstring", &ConfinedLoadstring},
        {"load", &ConfinedLoad},
    };
    for (const luaL_Reg& entry : kConfined) {
        lua_pushcfunction(L, entry.func);
        lua_setglobal(L, entry.name);
    }
    // Its finalizers run with hooks off, out of reach of the instruction
    // budget; no script needs it.
    lua_pushnil(L);
    lua_setglobal(L, "newproxy");
}
