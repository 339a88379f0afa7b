// The standard libraries a script's state opens, and the base functions
// that stand in for Lua's own where those reach files, the console or
// precompiled code: print writes to the log of the script's reports; dofile
// and loadfile read source files of the script's folder only; load and
// loadstring refuse precompiled chunks.
#include <cmath>
#include <cstring>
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

// The host's load report for a file the script may not read, with the
// refusal's reason (the message on top of the stack).
void ReportRefusedFile(lua_State* L, const char* name) noexcept
{
    try {
        const ScriptStateContext* context = GetScriptStateContext(L);
        const std::string shown = (context ? context->shownFolder : std::string()) + (name ? name : "");
        const char* reason = lua_tostring(L, -1);
        ReportScriptLoadFailure(shown.c_str(), reason ? reason : "");
    } catch (...) {
    }
}

// The host's load report for a precompiled chunk, naming the script that
// tried to load it.
void ReportRefusedChunk(lua_State* L) noexcept
{
    const ScriptStateContext* context = GetScriptStateContext(L);
    ReportScriptLoadFailure(context ? context->scriptPath.c_str() : "", kPrecompiledRefused);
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

// xpcall whose handler runs once the failed call has unwound, as ordinary
// code of the caller under the budget. Lua runs a handler inside the error,
// and with hooks off when the error is the budget's stop: a loop there
// would never end.
int BoundedXpcall(lua_State* L)
{
    luaL_checkany(L, 2);
    lua_settop(L, 2);
    lua_insert(L, 1);  // the handler below the function
    const int status = lua_pcall(L, 0, LUA_MULTRET, 0);
    if (status == 0) {
        lua_pushboolean(L, 1);
        lua_replace(L, 1);
        return lua_gettop(L);
    }
    // Lua does not call the handler for a memory error either.
    if (status != LUA_ERRMEM) {
        lua_pushvalue(L, 1);
        lua_insert(L, -2);
        if (lua_pcall(L, 1, 1, 0) != 0) {
            lua_pop(L, 1);
            lua_pushliteral(L, "error in error handling");
        }
    }
    lua_pushboolean(L, 0);
    lua_insert(L, -2);
    return 2;
}

// The library functions below do work in C in proportion to their
// arguments, out of reach of the count hook: they charge it as they go, or
// refuse what could not fit the script's memory anyway.

// Elements moved by a table function, charged a batch at a time.
constexpr int kMoveBatch = 1024;

// An integer argument in int's range (as the library reads them), or an
// error naming the argument.
int CheckIndex(lua_State* L, int arg)
{
    const lua_Number n = luaL_checknumber(L, arg);
    if (!(n >= -2147483647.0 && n <= 2147483647.0))
        luaL_argerror(L, arg, "position out of range");
    return static_cast<int>(n);
}

int BoundedRep(lua_State* L)
{
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    const lua_Number n = luaL_checknumber(L, 2);
    if (length == 0 || !(n >= 1)) {
        lua_pushliteral(L, "");
        return 1;
    }
    const ScriptStateContext* context = GetScriptStateContext(L);
    const double limit = context ? static_cast<double>(context->memoryLimit) : 1.0 * (size_t{1} << 30);
    if (std::floor(n) * static_cast<double>(length) > limit)
        return luaL_error(L, "string.rep: the result would be larger than the script's memory");
    const size_t count = static_cast<size_t>(n);
    const size_t total = count * length;
    // Copying a few dozen bytes costs about an instruction.
    ChargeScriptBudget(L, static_cast<int64_t>(total / 32));
    char* out = static_cast<char*>(lua_newuserdata(L, total));
    std::memcpy(out, text, length);
    size_t done = length;
    while (done < total) {
        const size_t step = done < total - done ? done : total - done;
        std::memcpy(out + done, out, step);
        done += step;
    }
    lua_pushlstring(L, out, total);
    return 1;
}

// table.insert as Lua's, with the shift of elements charged.
int BoundedInsert(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    int last = static_cast<int>(lua_objlen(L, 1)) + 1;
    int position = last;
    switch (lua_gettop(L)) {
    case 2:
        break;
    case 3: {
        position = CheckIndex(L, 2);
        if (position > last)
            last = position;
        int batch = 0;
        for (int i = last; i > position; --i) {
            if (++batch == kMoveBatch) {
                batch = 0;
                ChargeScriptBudget(L, kMoveBatch);
            }
            lua_rawgeti(L, 1, i - 1);
            lua_rawseti(L, 1, i);
        }
        break;
    }
    default:
        return luaL_error(L, "wrong number of arguments to 'insert'");
    }
    lua_rawseti(L, 1, position);
    return 0;
}

// table.remove as Lua's, with the shift of elements charged.
int BoundedRemove(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const int last = static_cast<int>(lua_objlen(L, 1));
    int position = lua_isnoneornil(L, 2) ? last : CheckIndex(L, 2);
    if (!(1 <= position && position <= last))
        return 0;
    lua_rawgeti(L, 1, position);
    int batch = 0;
    for (; position < last; ++position) {
        if (++batch == kMoveBatch) {
            batch = 0;
            ChargeScriptBudget(L, kMoveBatch);
        }
        lua_rawgeti(L, 1, position + 1);
        lua_rawseti(L, 1, position);
    }
    lua_pushnil(L);
    lua_rawseti(L, 1, last);
    return 1;
}

// unpack as Lua's, its count computed without overflow.
int BoundedUnpack(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const int64_t first = lua_isnoneornil(L, 2) ? 1 : CheckIndex(L, 2);
    const int64_t last = lua_isnoneornil(L, 3) ? static_cast<int64_t>(lua_objlen(L, 1)) : CheckIndex(L, 3);
    if (first > last)
        return 0;
    const int64_t n = last - first + 1;
    if (n >= INT32_MAX || !lua_checkstack(L, static_cast<int>(n)))
        return luaL_error(L, "too many results to unpack");
    for (int64_t i = first; i <= last; ++i)
        lua_rawgeti(L, 1, static_cast<int>(i));
    return static_cast<int>(n);
}

// table.sort. Quicksort in C meets n^2 comparisons on a crafted order,
// out of reach of the count hook: each comparison is charged as it is
// made. The partition steps are Lua's own, so a list sorts exactly as
// Lua sorts it (ties and inconsistent order functions included).

// A comparison costs about as much as this many instructions.
constexpr int64_t kComparisonCost = 4;

// Is the value at `a` less than the one at `b`? By the order function at
// argument 2 when there is one.
bool SortLess(lua_State* L, int a, int b)
{
    ChargeScriptBudget(L, kComparisonCost);
    if (lua_isnil(L, 2))
        return lua_lessthan(L, a, b) != 0;
    lua_pushvalue(L, 2);
    lua_pushvalue(L, a - 1);  // one pushed above
    lua_pushvalue(L, b - 2);  // two pushed above
    lua_call(L, 2, 1);
    const bool less = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return less;
}

// Stores the value on top at i and the one below it at j.
void SetTwo(lua_State* L, int i, int j)
{
    lua_rawseti(L, 1, i);
    lua_rawseti(L, 1, j);
}

void SortRange(lua_State* L, int low, int high)
{
    while (low < high) {
        // Order a[low], a[middle] and a[high]; the middle one is the pivot.
        lua_rawgeti(L, 1, low);
        lua_rawgeti(L, 1, high);
        if (SortLess(L, -1, -2))
            SetTwo(L, low, high);
        else
            lua_pop(L, 2);
        if (high - low == 1)
            break;
        int i = low + (high - low) / 2;
        lua_rawgeti(L, 1, i);
        lua_rawgeti(L, 1, low);
        if (SortLess(L, -2, -1)) {
            SetTwo(L, i, low);
        } else {
            lua_pop(L, 1);
            lua_rawgeti(L, 1, high);
            if (SortLess(L, -1, -2))
                SetTwo(L, i, high);
            else
                lua_pop(L, 2);
        }
        if (high - low == 2)
            break;
        lua_rawgeti(L, 1, i);  // the pivot
        lua_pushvalue(L, -1);
        lua_rawgeti(L, 1, high - 1);
        SetTwo(L, i, high - 1);
        i = low;
        int j = high - 1;
        for (;;) {
            while (lua_rawgeti(L, 1, ++i), SortLess(L, -1, -2)) {
                if (i > high)
                    luaL_error(L, "invalid order function for sorting");
                lua_pop(L, 1);
            }
            while (lua_rawgeti(L, 1, --j), SortLess(L, -3, -1)) {
                if (j < low)
                    luaL_error(L, "invalid order function for sorting");
                lua_pop(L, 1);
            }
            if (j < i) {
                lua_pop(L, 3);
                break;
            }
            SetTwo(L, i, j);
        }
        lua_rawgeti(L, 1, high - 1);
        lua_rawgeti(L, 1, i);
        SetTwo(L, high - 1, i);
        // Recurse into the smaller side, loop on the larger: the depth stays
        // within log2 of the length.
        if (i - low < high - i) {
            j = low;
            i = i - 1;
            low = i + 2;
        } else {
            j = i + 1;
            i = high;
            high = j - 2;
        }
        SortRange(L, j, i);
    }
}

int BoundedSort(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const int n = static_cast<int>(lua_objlen(L, 1));
    luaL_checkstack(L, 40, "");
    if (!lua_isnoneornil(L, 2))
        luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_settop(L, 2);
    SortRange(L, 1, n);
    return 0;
}

// Replaces `name` of the library table `library` with `function`; the
// library's own function is its upvalue.
void ReplaceLibraryFunction(lua_State* L, const char* library, const char* name, lua_CFunction function)
{
    lua_getglobal(L, library);
    lua_getfield(L, -1, name);
    lua_pushcclosure(L, function, 1);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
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
        {"xpcall", &BoundedXpcall},
        {"unpack", &BoundedUnpack},
    };
    for (const luaL_Reg& entry : kConfined) {
        lua_pushcfunction(L, entry.func);
        lua_setglobal(L, entry.name);
    }
    ReplaceLibraryFunction(L, "string", "rep", &BoundedRep);
    ReplaceLibraryFunction(L, "table", "insert", &BoundedInsert);
    ReplaceLibraryFunction(L, "table", "remove", &BoundedRemove);
    lua_getglobal(L, "table");
    lua_pushcfunction(L, &BoundedSort);
    lua_setfield(L, -2, "sort");
    lua_pop(L, 1);
    // Its finalizers run with hooks off, out of reach of the instruction
    // budget; no script needs it.
    lua_pushnil(L);
    lua_setglobal(L, "newproxy");
}
