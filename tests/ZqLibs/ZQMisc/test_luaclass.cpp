// The script library's "class": registration, inheritance, new, and the
// constructor and destructor order.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "LuaClass.h"
#include "platform/win32/Debug.h"

namespace {

// Each test gets a fresh Lua state from SetUp, so globals, registry tables and class definitions
// of one test cannot reach the next. Within a test the state lives on: a snippet's locals vanish
// when Run returns, while its globals stay. Most checks are asserts inside the snippet, which come
// back as Run's error text; results to be compared in C++ are left in globals and fetched with
// Global.
class LuaClassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        luaL_openlibs(L);
        RegisterLuaClassLibrary(L);
        // Registration has to leave the stack as it found it. Later tests compare lua_gettop with
        // absolute depths such as 0 and 1, so a leftover value here would shift them all.
        ASSERT_EQ(lua_gettop(L), 0);
    }
    void TearDown() override { lua_close(L); }

    // Runs a snippet; answers its error message, or "" on success.
    std::string Run(const std::string& code)
    {
        // The depth is kept so that success, a syntax error and a runtime error all end with the
        // same stack; the two failures each leave an error value behind.
        const int top = lua_gettop(L);
        std::string error;
        // The call runs only if the load succeeded. Whichever of the two fails, its error value is
        // on top, so index -1 below fits both.
        if (luaL_loadbuffer(L, code.data(), code.size(), "snippet") != 0 ||
            lua_pcall(L, 0, 0, 0) != 0) {
            // lua_tostring gives null for an error object that is neither text nor number, as
            // error({}) raises. The text belongs to the Lua value, so it is copied before
            // lua_settop drops that value.
            const char* message = lua_tostring(L, -1);
            error = message ? message : "(no message)";
        }
        lua_settop(L, top);
        return error;
    }

    // The global `name` as a string ("nil" when unset).
    std::string Global(const char* name)
    {
        // Tables, booleans and functions also answer "nil", since only texts and numbers convert.
        // The copy is made before the pop because the pointer is tied to the value on the stack.
        lua_getglobal(L, name);
        const char* text = lua_tostring(L, -1);
        std::string result = text ? text : "nil";
        lua_pop(L, 1);
        return result;
    }

    lua_State* L = nullptr;
};

// Shared by the ordering tests: a root with a constructor and destructor,
// A and B derived from it, C from A and B.
const char* const kDiamond = R"(
    trace = ""
    local function log(s) return function() trace = trace .. s end end
    Root = class.inherit()
    Root.constructor = log("r")
    Root.destructor = log("~r")
    A = Root:inherit()
    A.constructor = log("a")
    A.destructor = log("~a")
    B = Root:inherit()
    B.constructor = log("b")
    B.destructor = log("~b")
    C = class.inherit(A, B)
    C.constructor = log("c")
    C.destructor = log("~c")
)";

}  // namespace

TEST(LuaClassNames, ReservedAndEventNames)
{
    // The match is exact: a capital letter ("New") or one letter more ("constructors") makes an
    // ordinary method name, and null is answered with false.
    for (const char* name : {"constructor", "destructor", "new", "inherit"})
        EXPECT_TRUE(IsReservedClassName(name)) << name;
    for (const char* name : {"", "New", "constructors", "f"})
        EXPECT_FALSE(IsReservedClassName(name)) << name;
    EXPECT_FALSE(IsReservedClassName(nullptr));

    // The "event_" in front becomes "__", but only for names the library knows. The others give
    // null, so callers must test the result before using it as a key.
    EXPECT_STREQ(EventNameToMetamethod("event_add"), "__add");
    EXPECT_STREQ(EventNameToMetamethod("event_newindex"), "__newindex");
    EXPECT_STREQ(EventNameToMetamethod("event_call"), "__call");
    EXPECT_EQ(EventNameToMetamethod("event_index"), nullptr);  // not an event of ours
    EXPECT_EQ(EventNameToMetamethod("Event_add"), nullptr);
    EXPECT_EQ(EventNameToMetamethod(""), nullptr);
    EXPECT_EQ(EventNameToMetamethod(nullptr), nullptr);
}

TEST_F(LuaClassTest, RegistrationMakesLibraryAndRegistryTables)
{
    EXPECT_EQ(Run(R"(
        assert(type(class) == "table")
        assert(type(class.inherit) == "function" and type(class.new) == "function")
    )"), "");
    for (const char* name : {"__CINTRINSICS__", "__WINTRINSICS__"}) {
        // Pushes the table, or nil if the registry has none, so the pop below is right in both
        // cases.
        lua_getfield(L, LUA_REGISTRYINDEX, name);
        EXPECT_EQ(lua_type(L, -1), LUA_TTABLE) << name;
        lua_pop(L, 1);
    }
    // Registering again adds to the existing table and keeps the stack.
    lua_pushnumber(L, 42);
    // The 42 stands for a value the caller already has on the stack. A depth of 1 afterwards shows
    // that registration added nothing and took nothing away.
    RegisterLuaClassLibrary(L);
    EXPECT_EQ(lua_gettop(L), 1);
    lua_pop(L, 1);
}

TEST_F(LuaClassTest, InheritKeepsOnlyClassDefinitions)
{
    // Nil, 5, the plain table and the text carry no __CLASSDEF__ and are passed over, so X ends up
    // with the same single base as Y. The lists count from 0 and keep their length in n, so one
    // constructor means entry 0 and n == 1. X:new() raises the counter once, through the list; a
    // copied "constructor" field would run Root's constructor a second time.
    EXPECT_EQ(Run(R"(
        local Root = class.inherit()
        assert(Root.__CLASSDEF__ == 1 and Root.inherit == class.inherit and Root.new == class.new)
        assert(Root.__CTORS__ == nil and Root.__DTORS__ == nil)

        local n = 0
        Root.constructor = function() n = n + 1 end
        Root.f = function() return "f" end
        local X = class.inherit(nil, 5, Root, {}, "text")
        local Y = class.inherit(Root)
        assert(X.__CTORS__.n == 1 and Y.__CTORS__.n == 1)
        assert(X.__CTORS__[0] == Root.constructor and X.f == Root.f)
        assert(rawget(X, "constructor") == nil)   -- reserved names are not copied
        X:new()
        assert(n == 1)
    )"), "");
}

TEST_F(LuaClassTest, ErrorsOfInheritAndNew)
{
    // class.new() without arguments gives the same message as one with too many, so the argument
    // count is checked before the type. The second half swaps the global "class" for broken
    // tables: inherit looks the library up through that global when it is called, so the real
    // table is kept in "lib" and put back at the end.
    EXPECT_EQ(Run(R"(
        local A = class.inherit()
        local function err(f, ...)
            local ok, e = pcall(f, ...)
            assert(not ok)
            return e
        end
        results = table.concat({
            err(class.new, A, 1),
            err(class.new),
            err(class.new, {}),
            err(A.new, 5),
        }, "|")

        local lib = class
        class = nil
        local e1 = err(lib.inherit)
        class = {}
        local e2 = err(lib.inherit)
        class = { inherit = lib.inherit }
        local e3 = err(lib.inherit)
        class = lib
        results2 = table.concat({e1, e2, e3}, "|")
    )"), "");
    // The comparison covers the whole message, so the library's errors must come without a chunk
    // name or position in front.
    EXPECT_EQ(Global("results"),
              "constructors can't take values|constructors can't take values|"
              "new can only be called with a class definition|"
              "new can only be called with a class definition");
    EXPECT_EQ(Global("results2"),
              "class library doesn't exist!|inherit instrinsic doesn't exist!|"
              "new instrinsic doesn't exist!");
}

TEST_F(LuaClassTest, ConstructorAndDestructorOrder)
{
    ASSERT_EQ(Run(kDiamond), "");
    // The trace is cleared between the stages, so each global holds one stage only. Root is
    // reached through both A and B and its functions are not merged: "r" runs twice on
    // construction and "~r" twice on destruction.
    EXPECT_EQ(Run(R"(
        obj = C:new()
        ctors = trace
        trace = ""
        obj:destructor()
        dtors = trace
        trace = ""
        A:new():destructor()
        single = trace
    )"), "");
    // B's inherited, B's own, A's inherited, A's own, then the class's own.
    EXPECT_EQ(Global("ctors"), "rbrac");
    // The reverse: own first, then A's chain, then B's.
    EXPECT_EQ(Global("dtors"), "~c~a~r~b~r");
    // Here the trace is not cleared between new and destructor, so both halves stand in one text:
    // "ra" and then "~a~r".
    EXPECT_EQ(Global("single"), "ra~a~r");
}

TEST_F(LuaClassTest, FirstBaseWinsAndLateMethodsDoNotReachInstances)
{
    // Both bases define f and A is named first, so its f is kept, while g can only come from B.
    // This is the opposite of the constructor order, where the last base runs first. The first
    // C:new() builds the metatable, which is why the method added after it stays invisible even to
    // new instances.
    EXPECT_EQ(Run(R"(
        local A = class.inherit()
        A.f = function() return "A" end
        local B = class.inherit()
        B.f = function() return "B" end
        B.g = function() return "g" end
        local C = class.inherit(A, B)
        local c = C:new()
        assert(c:f() == "A" and c:g() == "g")

        C.late = function() return "late" end
        assert(C:new().late == nil)          -- the metatable is built once
        A.h = function() end
        assert(C.h == nil)                   -- bases are copied at inherit time
    )"), "");
}

TEST_F(LuaClassTest, MetatableNamesEventsAndReservedNames)
{
    // The constructor sets v to 2, so a + b gives 4 through __add, and two distinct tables compare
    // equal through __eq. Functions whose name starts with an underscore, event functions and
    // plain data stay out of __index. The destructor is the one reserved name an instance answers
    // to, and it must put up with being called on something that is no instance.
    EXPECT_EQ(Run(R"(
        local V = class.inherit()
        V.constructor = function(self) self.v = 2 end
        V.event_add = function(a, b) return a.v + b.v end
        V.event_eq = function(a, b) return a.v == b.v end
        V._hidden = function() end
        V.visible = function() return "yes" end
        V.destructor = function() end
        V.data = 7                           -- data is not a method
        local a, b = V:new(), V:new()
        assert(a + b == 4)
        assert(a == b)
        assert(a._hidden == nil and a.visible() == "yes" and a.data == nil)
        assert(a.constructor == nil and a.new == nil and a.inherit == nil)
        assert(a.__CLASS__ == 1 and type(a.destructor) == "function")
        assert(getmetatable(a) == V.__META__ and getmetatable(a).__DTORS__ == V.__DTORS__)
        assert(getmetatable(a).__index.event_add == nil)

        -- a destructor called on a table without a metatable does nothing
        a.destructor({})
        a.destructor()
        a.destructor("text")
    )"), "");
}

TEST_F(LuaClassTest, NewIndexEventDoesNotSwallowTheDestructor)
{
    // Lua calls __newindex for each normal assignment to an absent key. This handler only counts
    // and stores nothing, so if new assigned the destructor the normal way, it would be lost and
    // the counter would be 1 already. The later w.x = 1 shows that the handler is really in place.
    EXPECT_EQ(Run(R"(
        local W = class.inherit()
        local stored = 0
        W.event_newindex = function(t, k, v) stored = stored + 1 end
        local w = W:new()
        assert(rawget(w, "destructor") ~= nil and stored == 0)
        w.x = 1
        assert(stored == 1 and rawget(w, "x") == nil)
    )"), "");
}

TEST_F(LuaClassTest, InstantiateRunsAfterAllConstructors)
{
    // The base constructor plants __INSTANTIATE__ before the derived one has run, yet the hook
    // must wait for both: "bdi" and not "bid". The destructor field is written after the
    // constructors, so a text put there by one of them is replaced by the function.
    EXPECT_EQ(Run(R"(
        trace = ""
        local Base = class.inherit()
        Base.constructor = function(self)
            trace = trace .. "b"
            self.__INSTANTIATE__ = function() trace = trace .. "i" end
        end
        local D = Base:inherit()
        D.constructor = function(self)
            trace = trace .. "d"
            self.destructor = "overwritten by new"
        end
        local d = D:new()
        assert(type(d.destructor) == "function")
    )"), "");
    EXPECT_EQ(Global("trace"), "bdi");
}

TEST_F(LuaClassTest, FailingConstructorsAndDestructorsAreContained)
{
    ASSERT_EQ(Run(kDiamond), "");
    // Clearing Root.constructor changes nothing for A and B, whose lists were filled when they
    // inherited, so "r" still appears. F's own constructor comes last and fails after "rbra"; its
    // destructor comes first and fails before "~a~r~b~r". Neither error reaches the script.
    EXPECT_EQ(Run(R"(
        Root.constructor = nil
        local F = class.inherit(A, B)
        F.constructor = function() error("constructor failed") end
        F.destructor = function() error({}) end   -- an error object that is not a text
        trace = ""
        local f = F:new()
        assert(f ~= nil and f.__CLASS__ == 1)
        f:destructor()
    )"), "");
    // The other entries still run after one of them failed.
    EXPECT_EQ(Global("trace"), "rbra~a~r~b~r");
}

// The first constructor that fails ends the chain (the instance is still
// made); a state notes its first eight failures and then once that it
// stops noting them.
TEST_F(LuaClassTest, FailingConstructorEndsTheChainAndFailuresAreNotedEightTimes)
{
    // The sink holds a reference to this vector, so it has to be taken out before the test
    // returns. Run reports errors as text and the checks up to there are not fatal, so that line
    // is reached even when the snippet fails.
    std::vector<std::string> notes;
    platform::SetDebugSink([&notes](const char* text) { notes.emplace_back(text); });
    EXPECT_EQ(Run(R"(
        trace = ""
        local First = class.inherit()
        First.constructor = function() error("first") end
        local Second = class.inherit()
        Second.constructor = function() trace = trace .. "second" end
        local Both = class.inherit(Second, First)  -- the last base constructs first
        Both.constructor = function() trace = trace .. "own" end
        for i = 1, 1000 do assert(Both:new().__CLASS__ == 1) end
    )"), "");
    platform::SetDebugSink(nullptr);
    // First is the last base and so constructs first. Its failure ends the chain, and neither
    // "second" nor "own" is traced in any of the thousand rounds.
    EXPECT_EQ(Global("trace"), "");
    size_t failures = 0;
    for (const std::string& n : notes)
        failures += n.find("first") != std::string::npos ? 1 : 0;
    // A thousand failures happened, but only the first eight notes may carry the error text. The
    // closing note does not contain the word "first" and so is not counted here.
    EXPECT_EQ(failures, 8u);
    bool last = false;
    for (const std::string& n : notes)
        last = last || n.find("further failures of constructors and destructors are not noted") != std::string::npos;
    EXPECT_TRUE(last);
}

TEST_F(LuaClassTest, NumericKeysAreSkipped)
{
    // Converting a number key to text in place confuses lua_next, which needs the original key to
    // go on. The many number keys around f and event_add would show that: the walk could fail or
    // miss the two real methods. Both walks are covered, the copying in inherit and the building
    // of the metatable in new.
    EXPECT_EQ(Run(R"(
        local A = class.inherit()
        A[1] = function() return 1 end
        A[2.5] = function() return 2 end
        A[true] = function() end
        for i = 3, 40 do A[i] = function() end end
        A.f = function() return "f" end
        A.event_add = function() return "added" end
        local B = A:inherit()
        assert(rawget(B, 1) == nil and rawget(B, 2.5) == nil and B.f == A.f)
        local b = B:new()
        assert(b:f() == "f" and b + b == "added")
        local a = A:new()
        assert(a:f() == "f" and a[1] == nil)
    )"), "");
}

TEST_F(LuaClassTest, FailingConstructorsLeaveTheStackAlone)
{
    // Each base brings one constructor and one destructor, so Many's lists hold a thousand entries
    // each. An entry that left its error message on the stack would add up quickly.
    ASSERT_EQ(Run(R"(
        Failing = class.inherit()
        Failing.constructor = function() error("boom") end
        -- one class whose list holds a thousand failing constructors
        local bases = {}
        for i = 1, 1000 do
            local base = class.inherit()
            base.constructor = function() error("boom " .. i) end
            base.destructor = function() error("bang " .. i) end
            bases[i] = base
        end
        Many = class.inherit(unpack(bases))
        assert(Many.__CTORS__.n == 1000)
    )"), "");

    lua_pushnumber(L, 7);  // something of the caller's below
    const int top = lua_gettop(L);
    // One round pushes the class table, new and Failing. The call takes the last two and leaves
    // the instance, so two values remain to be popped. The depth is checked in every round, which
    // finds a leak of a single slot at once.
    for (int i = 0; i < 1000; ++i) {
        lua_getglobal(L, "class");
        lua_getfield(L, -1, "new");
        lua_getglobal(L, "Failing");
        ASSERT_EQ(lua_pcall(L, 1, 1, 0), 0);
        ASSERT_EQ(lua_type(L, -1), LUA_TTABLE);
        lua_pop(L, 2);
        ASSERT_EQ(lua_gettop(L), top);
    }
    EXPECT_EQ(lua_tonumber(L, -1), 7);
    lua_pop(L, 1);

    // Construction of Many ends at its first failure, but destruction goes on through all thousand
    // failing entries. The marker shows that the instance's own fields outlive that.
    EXPECT_EQ(Run(R"(
        for i = 1, 1000 do assert(Failing:new().__CLASS__ == 1) end
        local m = Many:new()
        m.marker = "kept"
        m:destructor()
        assert(m.marker == "kept")
    )"), "");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaClassTest, IntrinsicsReplaceClassFunctions)
{
    // The registry table stays on the stack across Run, which restores the depth it found. With
    // the function pushed on top the table is at -2; lua_setfield takes the function and the last
    // pop removes the table.
    lua_getfield(L, LUA_REGISTRYINDEX, "__CINTRINSICS__");
    ASSERT_EQ(Run("function intrinsic_name() return 'intrinsic' end"), "");
    lua_getglobal(L, "intrinsic_name");
    lua_setfield(L, -2, "name");
    lua_pop(L, 1);
    // The intrinsic has to be in the registry before the first new, because the class's metatable
    // is built then and kept. It wins over a class function of the same name and leaves the others
    // alone.
    EXPECT_EQ(Run(R"(
        local A = class.inherit()
        A.name = function() return "class" end
        A.other = function() return "other" end
        local a = A:new()
        assert(a.name() == "intrinsic" and a.other() == "other")
    )"), "");
}

TEST_F(LuaClassTest, HostileListsAreTolerated)
{
    // The lists and the metatable are ordinary fields that a script can overwrite, so their types
    // and counts cannot be relied on. 0/0 is not a number and answers false to every ordering
    // comparison, so it slips past a check that only asks whether n is too large. In all these
    // cases new still has to return an instance, and a __META__ of 5 must not keep it from having
    // a table as metatable.
    EXPECT_EQ(Run(R"(
        local A = class.inherit()
        A.__CTORS__ = { n = 1e300 }         -- a count no list of ours has
        A.__DTORS__ = "not a list"
        A.__META__ = 5
        A.destructor = function() end
        local B = A:inherit()
        B.__CTORS__ = { n = 0/0 }
        local a = A:new()
        assert(type(getmetatable(a)) == "table")
        assert(B:new().__CLASS__ == 1)
    )"), "");
}
