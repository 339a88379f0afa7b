// The pattern functions of a script's string library: find, match, gmatch
// and gsub, on the game's own matcher for Lua's pattern language.
#pragma once

struct lua_State;

// Replaces those four functions of the state's "string" table (opened
// before) with bounded ones: the same results as Lua's own on every call
// that finishes, but each matching step is charged to the script's
// instruction budget, and a pattern that nests deeper than the matcher
// allows is an error ("pattern too complex") instead of a stack overflow.
// Raises on failure.
void OpenBoundedPatterns(lua_State* L);
