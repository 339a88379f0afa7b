// The script library "class": class definitions made with "inherit" (from any
// number of bases), instances made with "new", constructor and destructor
// chains, and instance metatables built once per class.
#pragma once

struct lua_State;

// Registers the library "class" ("inherit", "new") and the registry tables
// "__CINTRINSICS__" and "__WINTRINSICS__". Leaves the stack as it was.
void RegisterLuaClassLibrary(lua_State* L);

// The host's test whether the code running in `L` has been stopped (its
// budget spent): a constructor or destructor that fails then ends the whole
// list and raises the stop again. Process-wide; null tests nothing.
using LuaClassStopTest = bool (*)(lua_State* L);
void SetLuaClassStopTest(LuaClassStopTest test);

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
