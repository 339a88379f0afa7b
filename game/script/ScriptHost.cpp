#include "ScriptHost.h"

#include <cstdio>
#include <lua.hpp>
#include <system_error>

#include "ErrorReporter.h"
#include "HtmlLog.h"
#include "LuaClass.h"
#include "ScriptConventions.h"
#include "ScriptGame.h"
#include "ScriptLibrary.h"
#include "platform/win32/Path.h"

// Lua raises errors with longjmp: no object with a destructor may be alive
// across a Lua call that can raise, so those calls run protected.

namespace {

constexpr const char* kNotAString = "(error object is not a string)";

struct ChunkReader {
    FILE* file = nullptr;
    char buffer[4096];
};

const char* ReadChunk(lua_State*, void* data, size_t* size)
{
    auto* reader = static_cast<ChunkReader*>(data);
    *size = std::fread(reader->buffer, 1, sizeof reader->buffer, reader->file);
    return *size > 0 ? reader->buffer : nullptr;
}

// Loads the file as a chunk named by its scenario path, so that Lua's
// messages name the file as the scenario does. Leaves the chunk, or the
// error message, on top of the stack.
int LoadChunk(lua_State* L, const std::string& shownPath, const std::filesystem::path& file)
{
    ChunkReader reader;
    reader.file = std::fopen(file.c_str(), "rb");
    if (!reader.file) {
        lua_pushstring(L, ("cannot open " + shownPath).c_str());
        return LUA_ERRFILE;
    }
    // Lua trusts precompiled code blindly: only source text is run.
    const int first = std::getc(reader.file);
    if (first == LUA_SIGNATURE[0]) {
        std::fclose(reader.file);
        lua_pushstring(L, ("cannot load " + shownPath + ": precompiled chunks are not accepted").c_str());
        return LUA_ERRFILE;
    }
    if (first != EOF)
        std::ungetc(first, reader.file);
    const std::string chunkName = "@" + shownPath;
    int status = lua_load(L, &ReadChunk, &reader, chunkName.c_str());
    const bool readFailed = std::ferror(reader.file) != 0;
    std::fclose(reader.file);
    if (readFailed) {
        lua_pop(L, 1);
        lua_pushstring(L, ("cannot read " + shownPath).c_str());
        status = LUA_ERRFILE;
    }
    return status;
}

// The global of the name on top of the stack, metamethods included; run
// protected because a script may give its globals a metatable that raises.
int LookupGlobal(lua_State* L)
{
    lua_gettable(L, LUA_GLOBALSINDEX);
    return 1;
}

void ReportCallError(const char* name, const char* luaMessage)
{
    GetHtmlLog().Printf("Error executing lua script!");
    std::string message(luaMessage ? luaMessage : kNotAString);
    message += "\n";
    std::string title(ScriptReportTexts::kPrefix);
    title += name;
    SendScriptReport(message, title, ErrorReporter::kErrorPopup, kScriptReportValue);
}

}  // namespace

ScriptHost::~ScriptHost()
{
    CloseState();
}

void ScriptHost::CloseState()
{
    if (m_pLua) {
        lua_close(m_pLua);
        m_pLua = nullptr;
    }
    m_iSuspendedRef = LUA_NOREF;
}

void ScriptHost::Close()
{
    CloseState();
}

bool ScriptHost::IsSuspended() const
{
    return m_pLua && m_iSuspendedRef != LUA_NOREF;
}

int ScriptHost::OpenLibraries(lua_State* L)
{
    auto* self = static_cast<ScriptHost*>(lua_touserdata(L, 1));
    // The openers need a function frame of their own; "os" is left out.
    static const lua_CFunction kOpeners[] = {luaopen_base, luaopen_table, luaopen_io, luaopen_string, luaopen_math};
    for (lua_CFunction opener : kOpeners) {
        lua_pushcfunction(L, opener);
        lua_pushstring(L, "");
        lua_call(L, 1, 0);
    }
    RegisterLuaClassLibrary(L);
    self->RegisterFunctions();
    return 0;
}

int ScriptHost::LoadFile(const char* path)
{
    if (!path || !*path)
        return 0;
    return LoadFileAs(path, std::filesystem::path(path), std::string());
}

int ScriptHost::LoadFileAs(const std::string& shownPath, const std::optional<std::filesystem::path>& file,
                           const std::string& refusal)
{
    Close();
    m_pLua = luaL_newstate();
    if (!m_pLua)
        return 0;
    lua_State* L = m_pLua;
    int status = lua_cpcall(L, &ScriptHost::OpenLibraries, this);
    if (status == 0) {
        if (file) {
            status = LoadChunk(L, shownPath, *file);
        } else {
            lua_pushstring(L, refusal.c_str());
            status = LUA_ERRFILE;
        }
        if (status == 0)
            status = lua_pcall(L, 0, LUA_MULTRET, 0);
    }
    if (status == 0) {
        lua_settop(L, 0);
        return 1;
    }
    // Lua's message stays on top of the stack for the caller.
    std::string message = "Error in Lua Script in file " + shownPath + "\n" + "Error loading lua script" + "\n";
    SendScriptReport(message, std::string(), ErrorReporter::kErrorPopup, kScriptReportValue);
    return 0;
}

void ScriptHost::CallFunction(const char* name)
{
    if (!m_pLua)
        return;
    if (!name)
        name = "";
    lua_State* L = m_pLua;
    const int top = lua_gettop(L);

    // Each call runs in a coroutine thread of its own: an error kills only
    // that thread, and a yield keeps it for the next call to resume.
    lua_State* thread = nullptr;
    int ref = m_iSuspendedRef;
    m_iSuspendedRef = LUA_NOREF;
    if (ref != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        thread = lua_tothread(L, -1);
        lua_settop(L, top);
        if (!thread) {
            luaL_unref(L, LUA_REGISTRYINDEX, ref);
            return;
        }
        // Whatever the yield handed out is of no use to the game.
        lua_settop(thread, 0);
    } else {
        lua_pushcfunction(L, &LookupGlobal);
        lua_pushstring(L, name);
        if (lua_pcall(L, 1, 1, 0) != 0) {
            ReportCallError(name, lua_tostring(L, -1));
            lua_settop(L, top);
            return;
        }
        // A script need not define every function the game calls.
        if (lua_type(L, -1) != LUA_TFUNCTION) {
            lua_settop(L, top);
            return;
        }
        thread = lua_newthread(L);
        lua_insert(L, -2);
        lua_xmove(L, thread, 1);
        ref = luaL_ref(L, LUA_REGISTRYINDEX);
    }

    lua_pushnumber(thread, kCallArgument);
    const int status = lua_resume(thread, 1);
    if (status == LUA_YIELD) {
        lua_settop(thread, 0);
        m_iSuspendedRef = ref;
    } else {
        if (status != 0)
            ReportCallError(name, lua_gettop(thread) > 0 ? lua_tostring(thread, -1) : nullptr);
        lua_settop(thread, 0);
        luaL_unref(L, LUA_REGISTRYINDEX, ref);
    }
    lua_settop(L, top);
}

int ScenarioScript::LoadFile(const char* fileName)
{
    return LoadScript(fileName);
}

int ScenarioScript::LoadScript(const char* fileName)
{
    const std::string name = fileName ? fileName : "";
    ScriptGameServices* game = m_pGameData;
    std::string scenarioPath;
    if (game) {
        scenarioPath = game->GetScenarioPath();
        if (scenarioPath.empty()) {
            scenarioPath = "Scenarios\\" + game->GetTitle() + "\\";
            game->SetScenarioPath(scenarioPath);
        }
    }
    const std::string shownPath = scenarioPath + name;

    // The name comes from scenario data: it is looked up only inside the
    // scenario's folder, and the folder only inside the data root.
    std::optional<std::filesystem::path> file;
    std::string refusal = "cannot open " + shownPath;
    if (!game) {
        refusal += ": the script belongs to no game";
    } else if (shownPath.size() > kMaxPathLength) {
        refusal += ": the path is longer than 511 characters";
    } else if (!platform::PathResolver::IsContained(scenarioPath) || !platform::PathResolver::IsContained(name)) {
        refusal += ": the name leaves the scenario folder";
    } else if (auto folder = platform::PathResolver(game->GetDataRoot()).Resolve(scenarioPath)) {
        file = platform::PathResolver(*folder).Resolve(name);
        std::error_code ec;
        if (file && !std::filesystem::is_regular_file(*file, ec))
            file.reset();
    }

    if (LoadFileAs(shownPath, file, refusal) == 1)
        return 1;

    std::string luaMessage = "no Lua state could be created";
    if (m_pLua && lua_gettop(m_pLua) > 0) {
        const char* text = lua_tostring(m_pLua, -1);
        luaMessage = text ? text : kNotAString;
        lua_settop(m_pLua, -2);
    }
    const std::string message = "Error loading Lua Script in file '" + name +
                                "'\n Script will be disabled.\n\nError reported from Lua:\n" + luaMessage;
    GetScriptErrorReporter()->QueueReport(message.c_str(), "", ErrorReporter::kNoticePopup, 0, 0);
    return 0;
}

void ScenarioScript::RegisterFunctions()
{
    RegisterScriptLibrary(m_pLua);
    ScriptHost::RegisterFunctions();
}
