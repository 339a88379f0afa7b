// The script library "class": class definitions made with "inherit" (from any
// number of bases), instances made with "new", constructor and destructor
// chains, and instance metatables built once per class.
#pragma once

#include <cstdint>

struct lua_State;

// Registers the library "class" ("inherit", "new") and the registry tables
// "__CINTRINSICS__" and "__WINTRINSICS__". Leaves the stack as it was.
void RegisterLuaClassLibrary(lua_State* L);

// The host's budget of the code running in a state, which the library's
// work in C counts against. Process-wide; either part may be null.
struct LuaClassBudget {
    // True once the running code has been stopped (its budget spent): a
    // constructor or destructor that fails then ends the whole list and
    // raises the stop again.
    bool (*stopped)(lua_State* L) = nullptr;
    // Charges work done in C as that many instructions; raises the stop
    // when the budget runs out.
    void (*charge)(lua_State* L, int64_t instructions) = nullptr;
};
void SetLuaClassBudget(const LuaClassBudget& budget);

// The library's C functions.
int LuaClassInherit(lua_State* L);
int LuaClassNew(lua_State* L);
// Stored in every instance as "destructor": runs the class's destructor
// list from the last entry to the first.
int LuaClassRunDestructors(lua_State* L);

// "constructor", "destructor", "new" and "inherit" (letter case counts).
bool IsReservedClassName(const char* name);
// "event_add" -> "__add" and the other 13 event names; null otherwise.
const char* EventNameToMetamethod(const char* name);
