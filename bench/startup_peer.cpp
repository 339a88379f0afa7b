// The peer of vltrsim's start-up: a minimal program of ours linking Lua 5.1
// and the C++ library, doing what `vltrsim --help` does (print the usage).
#include <lua.hpp>

#include <cstdio>
#include <string>

int main()
{
    lua_State* L = luaL_newstate();
    const std::string usage = "usage: startup_peer\n";
    std::fputs(usage.c_str(), stdout);
    if (L)
        lua_close(L);
    return 0;
}
