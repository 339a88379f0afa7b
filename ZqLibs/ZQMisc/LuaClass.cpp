// The script library's "class": inherit, new, constructor and destructor chains.
#include "LuaClass.h"

#include <atomic>
#include <cstring>
#include <lua.hpp>

#include "platform/win32/Debug.h"

// Lua reports errors with longjmp through these functions: nothing below
// may hold an object with a destructor across a Lua call.

namespace {

constexpr const char* kClassDef = "__CLASSDEF__";
constexpr const char* kCtors = "__CTORS__";
constexpr const char* kDtors = "__DTORS__";
constexpr const char* kMeta = "__META__";
constexpr const char* kClassMark = "__CLASS__";
constexpr const char* kInstantiate = "__INSTANTIATE__";
constexpr const char* kCIntrinsics = "__CINTRINSICS__";
constexpr const char* kWIntrinsics = "__WINTRINSICS__";
constexpr const char* kFailuresNoted = "__CLASSFAILURESNOTED__";

// Counts live in tables that scripts can write to; anything beyond this is
// not a list we built.
constexpr int kMaxListLength = 1 << 16;

struct EventName {
    const char* event;
    const char* metamethod;
};

constexpr EventName kEventNames[] = {
    {"event_newindex", "__newindex"}, {"event_gc", "__gc"},   {"event_mode", "__mode"},
    {"event_eq", "__eq"},             {"event_add", "__add"}, {"event_sub", "__sub"},
    {"event_mul", "__mul"},           {"event_div", "__div"}, {"event_pow", "__pow"},
    {"event_unm", "__unm"},           {"event_lt", "__lt"},   {"event_le", "__le"},
    {"event_concat", "__concat"},     {"event_call", "__call"},
};

constexpr const char* kReservedNames[] = {"constructor", "destructor", "new", "inherit"};

[[noreturn]] void RaiseError(lua_State* L, const char* message)
{
    lua_pushstring(L, message);
    lua_error(L);
    __builtin_unreachable();
}

// No exception may leave for the Lua code that called the library.
void NoteFailure(const char* message) noexcept
{
    try {
        OutputDebugStringA("class: ");
        OutputDebugStringA(message ? message : "error without a message");
        OutputDebugStringA("\n");
    } catch (...) {
    }
}

// A state notes this many failures; a script can fail millions of times.
constexpr int kMaxNotedFailures = 8;

// Notes the failure whose error object is on top, unless the state has
// noted its share; the last note says so.
void NoteFailureOfState(lua_State* L)
{
    lua_pushstring(L, kFailuresNoted);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const int noted = static_cast<int>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    if (noted > kMaxNotedFailures)
        return;
    if (noted < kMaxNotedFailures)
        NoteFailure(lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr);
    else
        NoteFailure("further failures of constructors and destructors are not noted");
    lua_pushstring(L, kFailuresNoted);
    lua_pushnumber(L, noted + 1);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Set by the host.
std::atomic<bool (*)(lua_State*)> g_stopped{nullptr};
std::atomic<void (*)(lua_State*, int64_t)> g_charge{nullptr};

// What a step of the library's own work costs, counted in instructions:
// making an instance or calling one entry of a list, and visiting one entry
// of a table or list.
constexpr int64_t kCallCost = 16;
constexpr int64_t kVisitCost = 1;
// A failed call costs far more: Lua builds the message and unwinds.
constexpr int64_t kFailureCost = 256;

void Charge(lua_State* L, int64_t instructions)
{
    if (auto charge = g_charge.load())
        charge(L, instructions);
}

// Calls the function below `nargs` arguments on the top of the stack; false
// when it failed. A failure is dropped together with its error object, so
// that repeated failures leave the stack as it was; a memory error or the
// host's stop is raised again, so that no list of calls outlives it.
bool ProtectedCall(lua_State* L, int nargs, bool note)
{
    Charge(L, kCallCost);
    const int status = lua_pcall(L, nargs, 0, 0);
    if (status == 0)
        return true;
    const auto stopped = g_stopped.load();
    if (status == LUA_ERRMEM || (stopped && stopped(L)))
        lua_error(L);
    Charge(L, kFailureCost);
    if (note)
        NoteFailureOfState(L);
    lua_pop(L, 1);
    return false;
}

// The "n" of a list, read as an integer; not a sane count reads as 0.
int ReadCount(lua_State* L, int list)
{
    lua_pushstring(L, "n");
    lua_rawget(L, list);
    const lua_Number n = lua_tonumber(L, -1);
    lua_pop(L, 1);
    if (!(n >= 1))
        return 0;  // also NaN
    if (n >= kMaxListLength)
        return kMaxListLength;
    return static_cast<int>(n);
}

void WriteCount(lua_State* L, int list, int count)
{
    lua_pushstring(L, "n");
    lua_pushnumber(L, count);
    lua_rawset(L, list);
}

bool IsClassDefinition(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TTABLE)
        return false;
    lua_pushstring(L, kClassDef);
    lua_gettable(L, index);
    const bool marked = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return marked;
}

// Pushes the class's list `name`, making an empty one when it has none.
int PushList(lua_State* L, int classIndex, const char* name)
{
    lua_pushstring(L, name);
    lua_gettable(L, classIndex);
    if (lua_type(L, -1) == LUA_TTABLE)
        return lua_gettop(L);
    lua_pop(L, 1);
    lua_newtable(L);
    const int list = lua_gettop(L);
    WriteCount(L, list, 0);
    lua_pushstring(L, name);
    lua_pushvalue(L, list);
    lua_settable(L, classIndex);
    return list;
}

// Appends the value at `value` to the list unless the list already holds it.
int AppendUniqueValue(lua_State* L, int list, int count, int value)
{
    lua_pushnil(L);
    while (lua_next(L, list) != 0) {
        Charge(L, kVisitCost);
        if (lua_rawequal(L, -1, value)) {
            lua_pop(L, 2);
            return count;
        }
        lua_pop(L, 1);
    }
    if (count >= kMaxListLength)
        return count;
    lua_pushvalue(L, value);
    lua_rawseti(L, list, count);
    return count + 1;
}

// A key usable as a name: a string (never a number, which lua_tostring would
// convert in place and so break lua_next). Embedded zeros make it a plain name.
const char* KeyName(lua_State* L, int index, bool* plain)
{
    if (lua_type(L, index) != LUA_TSTRING)
        return nullptr;
    size_t length = 0;
    const char* name = lua_tolstring(L, index, &length);
    *plain = std::strlen(name) == length;
    return name;
}

void MergeList(lua_State* L, int classIndex, int base, const char* listName, const char* ownName)
{
    const int list = PushList(L, classIndex, listName);
    int count = ReadCount(L, list);

    lua_pushstring(L, listName);
    lua_gettable(L, base);
    if (lua_type(L, -1) == LUA_TTABLE) {
        const int baseList = lua_gettop(L);
        const int baseCount = ReadCount(L, baseList);
        Charge(L, kVisitCost * baseCount);
        for (int i = 0; i < baseCount && count < kMaxListLength; ++i) {
            lua_rawgeti(L, baseList, i);
            lua_rawseti(L, list, count++);
        }
    }
    lua_pop(L, 1);

    lua_pushstring(L, ownName);
    lua_gettable(L, base);
    if (!lua_isnil(L, -1))
        count = AppendUniqueValue(L, list, count, lua_gettop(L));
    lua_pop(L, 1);

    WriteCount(L, list, count);
    lua_pop(L, 1);
}

void LuaClassMergeBase(lua_State* L, int classIndex, int base)
{
    MergeList(L, classIndex, base, kCtors, "constructor");
    MergeList(L, classIndex, base, kDtors, "destructor");

    lua_pushnil(L);
    while (lua_next(L, base) != 0) {
        Charge(L, kVisitCost);
        bool plain = true;
        const char* name = KeyName(L, -2, &plain);
        if (name && lua_type(L, -1) == LUA_TFUNCTION && !(plain && IsReservedClassName(name))) {
            lua_pushvalue(L, -2);
            lua_pushvalue(L, -2);
            lua_settable(L, classIndex);
        }
        lua_pop(L, 1);
    }
}

// Puts the functions of `source` into the metatable (event names) or the
// method table (other public names).
void AddFunctions(lua_State* L, int source, int metatable, int methods)
{
    lua_pushnil(L);
    while (lua_next(L, source) != 0) {
        Charge(L, kVisitCost);
        bool plain = true;
        const char* name = KeyName(L, -2, &plain);
        if (name && lua_type(L, -1) == LUA_TFUNCTION && name[0] != '_' &&
            !(plain && IsReservedClassName(name))) {
            const char* metamethod = plain ? EventNameToMetamethod(name) : nullptr;
            if (metamethod) {
                lua_pushstring(L, metamethod);
                lua_pushvalue(L, -2);
                lua_rawset(L, metatable);
            } else if (name[0] != '\0') {
                lua_pushvalue(L, -2);
                lua_pushvalue(L, -2);
                lua_rawset(L, methods);
            }
        }
        lua_pop(L, 1);
    }
}

// Pushes the class's instance metatable, building it at the first call.
int LuaClassBuildMetatable(lua_State* L, int classIndex)
{
    lua_pushstring(L, kMeta);
    lua_gettable(L, classIndex);
    if (lua_type(L, -1) == LUA_TTABLE)
        return lua_gettop(L);
    lua_pop(L, 1);

    lua_pushstring(L, "destructor");
    lua_gettable(L, classIndex);
    if (!lua_isnil(L, -1)) {
        const int destructor = lua_gettop(L);
        const int list = PushList(L, classIndex, kDtors);
        const int count = AppendUniqueValue(L, list, ReadCount(L, list), destructor);
        WriteCount(L, list, count);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);

    lua_newtable(L);
    const int metatable = lua_gettop(L);
    lua_pushstring(L, kMeta);
    lua_pushvalue(L, metatable);
    lua_settable(L, classIndex);

    lua_pushstring(L, kDtors);
    lua_gettable(L, classIndex);
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_pushstring(L, kDtors);
        lua_insert(L, -2);
        lua_rawset(L, metatable);
    } else {
        lua_pop(L, 1);
    }

    lua_newtable(L);
    const int methods = lua_gettop(L);
    lua_pushstring(L, "__index");
    lua_pushvalue(L, methods);
    lua_rawset(L, metatable);

    AddFunctions(L, classIndex, metatable, methods);
    lua_pushstring(L, kCIntrinsics);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_type(L, -1) == LUA_TTABLE)
        AddFunctions(L, lua_gettop(L), metatable, methods);
    lua_pop(L, 2);  // intrinsics, method table
    return metatable;
}

// Calls every entry of a list with the value at `argument`, first to last
// or last to first. The first failure is noted; a failing constructor ends
// its list (false), a failing destructor does not stop the others.
bool CallList(lua_State* L, int list, int argument, bool reverse)
{
    const int count = ReadCount(L, list);
    bool failed = false;
    for (int i = 0; i < count; ++i) {
        lua_rawgeti(L, list, reverse ? count - 1 - i : i);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);  // a hole, not a function
            continue;
        }
        lua_pushvalue(L, argument);
        if (!ProtectedCall(L, 1, !failed)) {
            failed = true;
            if (!reverse)
                return false;
        }
    }
    return !failed;
}

// Calls the class field or instance field `name` with the instance when set.
void CallIfSet(lua_State* L, int holder, const char* name, int instance)
{
    lua_pushstring(L, name);
    lua_gettable(L, holder);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushvalue(L, instance);
    ProtectedCall(L, 1, true);
}

}  // namespace

void SetLuaClassBudget(const LuaClassBudget& budget)
{
    g_stopped.store(budget.stopped);
    g_charge.store(budget.charge);
}

bool IsReservedClassName(const char* name)
{
    if (!name || name[0] == '\0')
        return false;
    for (const char* reserved : kReservedNames) {
        if (std::strcmp(name, reserved) == 0)
            return true;
    }
    return false;
}

const char* EventNameToMetamethod(const char* name)
{
    if (!name || name[0] == '\0')
        return nullptr;
    for (const EventName& entry : kEventNames) {
        if (std::strcmp(name, entry.event) == 0)
            return entry.metamethod;
    }
    return nullptr;
}

int LuaClassInherit(lua_State* L)
{
    for (int i = lua_gettop(L); i >= 1; --i) {
        if (!IsClassDefinition(L, i))
            lua_remove(L, i);
    }
    const int bases = lua_gettop(L);

    lua_newtable(L);
    const int classIndex = lua_gettop(L);
    lua_pushstring(L, kClassDef);
    lua_pushnumber(L, 1);
    lua_rawset(L, classIndex);

    // Last base first, so that the first base's functions win.
    for (int base = bases; base >= 1; --base)
        LuaClassMergeBase(L, classIndex, base);

    lua_getglobal(L, "class");
    if (lua_isnil(L, -1))
        RaiseError(L, "class library doesn't exist!");
    const int library = lua_gettop(L);
    lua_pushstring(L, "inherit");
    lua_gettable(L, library);
    if (lua_isnil(L, -1))
        RaiseError(L, "inherit instrinsic doesn't exist!");
    lua_pushstring(L, "inherit");
    lua_insert(L, -2);
    lua_settable(L, classIndex);
    lua_pushstring(L, "new");
    lua_gettable(L, library);
    if (lua_isnil(L, -1))
        RaiseError(L, "new instrinsic doesn't exist!");
    lua_pushstring(L, "new");
    lua_insert(L, -2);
    lua_settable(L, classIndex);

    lua_settop(L, classIndex);
    return 1;
}

int LuaClassNew(lua_State* L)
{
    if (lua_gettop(L) != 1)
        RaiseError(L, "constructors can't take values");
    if (!IsClassDefinition(L, 1))
        RaiseError(L, "new can only be called with a class definition");
    const int classIndex = 1;
    Charge(L, kCallCost);
    const int metatable = LuaClassBuildMetatable(L, classIndex);

    lua_newtable(L);
    const int instance = lua_gettop(L);
    lua_pushstring(L, kClassMark);
    lua_pushnumber(L, 1);
    lua_rawset(L, instance);
    lua_pushvalue(L, metatable);
    lua_setmetatable(L, instance);

    // The first constructor that fails ends the chain.
    lua_pushstring(L, kCtors);
    lua_gettable(L, classIndex);
    const bool built = lua_type(L, -1) != LUA_TTABLE || CallList(L, lua_gettop(L), instance, false);
    lua_pop(L, 1);
    if (built)
        CallIfSet(L, classIndex, "constructor", instance);

    // Raw: an instance's "event_newindex" must not swallow its destructor.
    lua_pushstring(L, "destructor");
    lua_pushcfunction(L, LuaClassRunDestructors);
    lua_rawset(L, instance);

    CallIfSet(L, instance, kInstantiate, instance);

    lua_settop(L, instance);
    return 1;
}

int LuaClassRunDestructors(lua_State* L)
{
    if (!lua_getmetatable(L, 1))
        return 0;
    lua_pushstring(L, kDtors);
    lua_rawget(L, -2);
    if (lua_type(L, -1) != LUA_TTABLE)
        return 0;
    CallList(L, lua_gettop(L), 1, true);
    return 0;
}

void RegisterLuaClassLibrary(lua_State* L)
{
    static const luaL_Reg kFunctions[] = {
        {"inherit", LuaClassInherit},
        {"new", LuaClassNew},
        {nullptr, nullptr},
    };
    const int top = lua_gettop(L);
#if defined(LUA_COMPAT_OPENLIB)
    luaL_openlib(L, "class", kFunctions, 0);
#else
    luaL_register(L, "class", kFunctions);
#endif
    lua_pushstring(L, kCIntrinsics);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushstring(L, kWIntrinsics);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_settop(L, top);
}
