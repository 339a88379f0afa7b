// The script host: one Lua state per script object, loading, calls and reports.
#include "ScriptHost.h"

#include <cstdio>
#include <filesystem>
#include <lua.hpp>

#include "ErrorReporter.h"
#include "HtmlLog.h"
#include "LuaClass.h"
#include "ScriptConventions.h"
#include "ScriptGame.h"
#include "ScriptLibrary.h"
#include "platform/win32/Path.h"

// Lua raises errors with longjmp: no object with a destructor may be alive
// across a Lua call that can raise, so those calls run protected, in
// functions that hold plain data only.

namespace {

constexpr const char* kNotAString = "(error object is not a string)";
// A report keeps this much of a script's error text: a script may raise
// megabytes, and every report goes to the log.
constexpr size_t kMaxErrorTextBytes = 4096;

// Lua's message of a failed load or call; numbers are shown as Lua shows
// them, without converting the value in place (that could raise).
std::string ErrorText(lua_State* L)
{
    if (lua_gettop(L) == 0)
        return kNotAString;
    switch (lua_type(L, -1)) {
    case LUA_TSTRING: {
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        return std::string(text, length < kMaxErrorTextBytes ? length : kMaxErrorTextBytes);
    }
    case LUA_TNUMBER: {
        char text[LUAI_MAXNUMBER2STR + 8];
        std::snprintf(text, sizeof text, LUA_NUMBER_FMT, lua_tonumber(L, -1));
        return text;
    }
    default:
        return kNotAString;
    }
}

void ReportCallError(const char* name, const std::string& luaMessage)
{
    GetHtmlLog().Printf("Error executing lua script!");
    std::string message = luaMessage;
    message += "\n";
    std::string title(ScriptReportTexts::kPrefix);
    title += name;
    SendScriptReport(message, title, ErrorReporter::kErrorPopup, kScriptReportValue);
}

// What a call needs of the state, found in a protected call: the thread to
// resume, anchored in the registry under `ref`.
struct CallSetup {
    const char* name = nullptr;
    int suspendedRef = LUA_NOREF;
    lua_State* thread = nullptr;
    int ref = LUA_NOREF;
};

int PrepareCall(lua_State* L)
{
    auto* call = static_cast<CallSetup*>(lua_touserdata(L, 1));
    if (call->suspendedRef != LUA_NOREF) {
        call->ref = call->suspendedRef;
        lua_rawgeti(L, LUA_REGISTRYINDEX, call->ref);
        call->thread = lua_tothread(L, -1);
        if (!call->thread) {
            luaL_unref(L, LUA_REGISTRYINDEX, call->ref);
            call->ref = LUA_NOREF;
        }
        return 0;
    }
    // Raw: a metamethod of the globals would run script code here.
    lua_pushstring(L, call->name);
    lua_rawget(L, LUA_GLOBALSINDEX);
    // A script need not define every function the game calls.
    if (lua_type(L, -1) != LUA_TFUNCTION)
        return 0;
    // Each call runs in a coroutine thread of its own: an error kills only
    // that thread, and a yield keeps it for the next call to resume.
    lua_State* thread = lua_newthread(L);
    lua_insert(L, -2);
    lua_xmove(L, thread, 1);
    call->ref = luaL_ref(L, LUA_REGISTRYINDEX);
    call->thread = thread;
    return 0;
}

int ReleaseCall(lua_State* L)
{
    auto* call = static_cast<CallSetup*>(lua_touserdata(L, 1));
    luaL_unref(L, LUA_REGISTRYINDEX, call->ref);
    return 0;
}

// What a stop by the game's total adds to its report: the calls that took
// the time, and what is left out.
std::string TotalSpentText(const ScriptStateContext& context)
{
    if (!context.share)
        return {};
    const ScriptTimeTotal& total = context.share->time;
    return " (" + total.CallList() + "); " +
           (total.day ? "the day's other script calls are left out" : "the scripts left are not loaded or started");
}

struct LoadRequest {
    ScriptHost* host = nullptr;
    const char* name = nullptr;
    const char* refusal = nullptr;
    int64_t budget = 0;
};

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

bool ScriptHost::RegisterFunctionsGuarded() noexcept
{
    try {
        RegisterFunctions();
        return true;
    } catch (...) {
        return false;
    }
}

int ScriptHost::ProtectedLoad(lua_State* L)
{
    auto* request = static_cast<LoadRequest*>(lua_touserdata(L, 1));
    OpenScriptLibraries(L);
    LuaClassBudget budget;
    budget.stopped = &IsScriptStopped;
    budget.charge = &ChargeScriptBudget;
    SetLuaClassBudget(budget);
    RegisterLuaClassLibrary(L);
    if (!request->host->RegisterFunctionsGuarded())
        return luaL_error(L, "the game's script functions could not be registered");
    lua_settop(L, 0);
    if (request->refusal) {
        lua_pushstring(L, request->refusal);
        return lua_error(L);
    }
    if (LoadConfinedFile(L, request->name, nullptr) != 0)
        return lua_error(L);
    BeginScriptBudget(L, request->budget);
    lua_call(L, 0, 0);
    return 0;
}

int ScriptHost::LoadFile(const char* path)
{
    if (!path || !*path)
        return 0;
    // A plain host reads the path as given; what the file loads comes from
    // its folder.
    const std::string shown(path);
    const size_t cut = shown.find_last_of("/\\");
    const std::string folder = cut == std::string::npos ? std::string() : shown.substr(0, cut + 1);
    const std::string name = shown.substr(folder.size());
    m_context.hasFolder = true;
    m_context.folder = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
    m_context.shownFolder = folder;
    m_bQuietFailure = false;
    return LoadFileAs(shown, name.c_str(), nullptr);
}

int ScriptHost::LoadFileAs(const std::string& shownPath, const char* name, const char* refusal)
{
    Close();
    m_context.scriptPath = shownPath;
    // Only now: the closed state gave its memory back to the old share.
    m_context.share = GameShare();
    m_pLua = NewScriptState(&m_context);
    if (!m_pLua)
        return 0;
    lua_State* L = m_pLua;
    LoadRequest request;
    request.host = this;
    request.name = name;
    request.refusal = refusal;
    request.budget = m_iBudget;
    const int status = lua_cpcall(L, &ScriptHost::ProtectedLoad, &request);
    m_iLoadStatus = status;
    const double seconds = EndScriptBudget(L);
    if (m_context.share)
        m_context.share->time.NoteCall("the top level of " + shownPath, seconds);
    if (status == 0) {
        lua_settop(L, 0);
        return 1;
    }
    // Lua's message stays on top of the stack for the caller. A stop at
    // the memory cap is told once, here, naming the cap.
    if (!m_bQuietFailure) {
        const std::string cap = status == LUA_ERRMEM ? ScriptMemoryErrorText(m_context) : std::string();
        ReportScriptLoadFailure(shownPath.c_str(), cap.empty() ? nullptr : cap.c_str());
    }
    return 0;
}

void ScriptHost::CallFunction(const char* name)
{
    if (!m_pLua)
        return;
    if (!name)
        name = "";
    lua_State* L = m_pLua;
    // Past the time the game's scripts have together, the calls left are
    // not made; the call that ran into it said so.
    if (m_context.share && m_context.share->time.Spent())
        return;
    const int top = lua_gettop(L);

    CallSetup call;
    call.name = name;
    call.suspendedRef = m_iSuspendedRef;
    m_iSuspendedRef = LUA_NOREF;
    if (lua_cpcall(L, &PrepareCall, &call) != 0) {
        const std::string message = ErrorText(L);
        lua_settop(L, top);
        if (call.ref != LUA_NOREF)
            lua_cpcall(L, &ReleaseCall, &call);
        ReportCallError(name, message);
        return;
    }
    lua_settop(L, top);
    lua_State* thread = call.thread;
    if (!thread)
        return;
    // Whatever a yield handed out is of no use to the game.
    if (call.ref == call.suspendedRef)
        lua_settop(thread, 0);

    lua_pushnumber(thread, kCallArgument);
    BeginScriptBudget(thread, m_iBudget);
    const int status = lua_resume(thread, 1);
    const double seconds = EndScriptBudget(thread);
    if (m_context.share)
        m_context.share->time.NoteCall(std::string(name) + " of " + m_context.scriptPath, seconds);
    if (status == LUA_YIELD) {
        lua_settop(thread, 0);
        m_iSuspendedRef = call.ref;
    } else {
        std::string message;
        if (status == LUA_ERRMEM)
            message = ScriptMemoryErrorText(m_context);
        else if (status != 0)
            message = ErrorText(thread);
        if (status != 0 && m_context.budgetTotalSpent)
            message += TotalSpentText(m_context);
        lua_settop(thread, 0);
        // Without memory to drop the reference the thread stays anchored
        // until the state closes.
        lua_cpcall(L, &ReleaseCall, &call);
        lua_settop(L, top);
        if (status != 0)
            ReportCallError(name, message);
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

    // The names come from scenario data: the folder is looked up only
    // inside the data root, and every script file only inside the folder.
    m_context.hasFolder = false;
    m_context.folder.clear();
    m_context.shownFolder = scenarioPath;
    std::string refusal;
    if (!game) {
        refusal = "cannot open " + shownPath + ": the script belongs to no game";
    } else if (!platform::PathResolver::IsContained(scenarioPath)) {
        refusal = "cannot open " + shownPath + ": the name leaves the scenario folder";
    } else if (auto folder = platform::PathResolver(game->GetDataRoot()).Resolve(scenarioPath)) {
        m_context.hasFolder = true;
        m_context.folder = *folder;
    }

    const std::shared_ptr<ScriptGameShare> share = GameShare();
    // Without its folder none of the scenario's scripts opens (a game saved
    // from a scenario since removed): one report says why, not one a file.
    m_bQuietFailure = false;
    if (refusal.empty() && !m_context.hasFolder) {
        refusal = "cannot open " + shownPath + ": the scenario's folder " + scenarioPath +
                  " is missing, so none of its scripts opens";
        m_bQuietFailure = share && !share->FirstRefusal(ScriptRefusal::kFolderMissing);
    }
    if (refusal.empty() && share && share->time.Spent())
        refusal = "not loaded: " + std::string(share->time.Whose()) + " ran past the " +
                  std::to_string(share->time.limitSeconds) + " seconds they have together";
    if (LoadFileAs(shownPath, name.c_str(), refusal.empty() ? nullptr : refusal.c_str()) == 1)
        return 1;

    std::string luaMessage = "no Lua state could be created";
    if (!m_pLua && m_context.memoryRefused != ScriptStateContext::MemoryRefusal::kNone)
        luaMessage += ": " + ScriptMemoryErrorText(m_context);
    if (m_pLua && lua_gettop(m_pLua) > 0) {
        luaMessage = m_iLoadStatus == LUA_ERRMEM ? ScriptMemoryErrorText(m_context) : ErrorText(m_pLua);
        if (m_context.budgetTotalSpent)
            luaMessage += TotalSpentText(m_context);
        lua_settop(m_pLua, -2);
    }
    // The cap that stopped the load was named in its one report.
    if (m_bQuietFailure || (m_pLua && m_iLoadStatus == LUA_ERRMEM))
        return 0;
    const std::string message = "Error loading Lua Script in file '" + name +
                                "'\n Script will be disabled.\n\nError reported from Lua:\n" + luaMessage;
    GetScriptErrorReporter()->QueueReport(message.c_str(), "", ErrorReporter::kNoticePopup, 0, 0);
    return 0;
}

std::shared_ptr<ScriptGameShare> ScenarioScript::GameShare() const
{
    return m_pGameData ? m_pGameData->ScriptShare() : nullptr;
}

void ScenarioScript::RegisterFunctions()
{
    RegisterScriptLibrary(m_pLua);
    ScriptHost::RegisterFunctions();
}
