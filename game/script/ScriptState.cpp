// The capped allocator of script states, the count hook of the instruction
// budget, and the loader of files of a script's own folder.
#include "ScriptState.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <lua.hpp>
#include <optional>
#include <string>
#include <system_error>

#include "ErrorReporter.h"
#include "ScriptConventions.h"
#include "ScriptGame.h"
#include "ScriptHost.h"
#include "platform/crt/RegularFile.h"
#include "platform/win32/Path.h"
#include "platform/win32/WindowSystem.h"

// Lua raises errors with longjmp: the functions below that call into Lua
// hold nothing with a destructor; the C++ work is done in helpers that
// return before any Lua call.

namespace {

// The count hook runs every this many instructions.
constexpr int kHookInterval = 1000;

void* ScriptAlloc(void* ud, void* ptr, size_t osize, size_t nsize)
{
    auto* context = static_cast<ScriptStateContext*>(ud);
    ScriptGameShare* share = context->share.get();
    if (nsize == 0) {
        std::free(ptr);
        context->bytesInUse -= osize;
        if (share)
            share->memoryInUse.fetch_sub(osize);
        return nullptr;
    }
    if (nsize > osize) {
        const size_t more = nsize - osize;
        if (more > context->memoryLimit || context->bytesInUse > context->memoryLimit - more) {
            context->memoryRefused = ScriptStateContext::MemoryRefusal::kScript;
            return nullptr;  // Lua raises its memory error
        }
        if (share) {
            const size_t limit = share->memoryLimit.load();
            const size_t before = share->memoryInUse.fetch_add(more);
            if (more > limit || before > limit - more) {
                share->memoryInUse.fetch_sub(more);
                context->memoryRefused = ScriptStateContext::MemoryRefusal::kGame;
                return nullptr;
            }
        }
        void* block = std::realloc(ptr, nsize);
        if (!block) {
            if (share)
                share->memoryInUse.fetch_sub(more);
            return nullptr;
        }
        context->bytesInUse += more;
        return block;
    }
    void* block = std::realloc(ptr, nsize);
    if (!block)
        return nullptr;
    context->bytesInUse -= osize - nsize;
    if (share)
        share->memoryInUse.fetch_sub(osize - nsize);
    return block;
}

constexpr int kHookMask = LUA_MASKCOUNT | LUA_MASKCALL;

// False once the real time is spent or the program was asked to end.
bool BudgetClock(ScriptStateContext& context)
{
    if (context.budgetExhausted)
        return false;
    if (platform::win32::CloseSignalNoted()) {
        context.budgetExhausted = true;
        context.budgetInterrupted = true;
        return false;
    }
    if (ScriptClockNs() > context.budgetDeadline) {
        context.budgetExhausted = true;
        context.budgetTimedOut = true;
        context.budgetTotalSpent = context.budgetByTotal;
        if (context.budgetTotalSpent && context.share)
            context.share->time.over = true;
        return false;
    }
    return true;
}

// One tick of the budget (kHookInterval instructions): false once the
// instructions or the real time are spent.
bool BudgetTick(ScriptStateContext& context)
{
    if (context.budgetExhausted)
        return false;
    if (--context.budgetTicksLeft <= 0) {
        context.budgetExhausted = true;
        return false;
    }
    return BudgetClock(context);
}

void BudgetHook(lua_State* L, lua_Debug* ar);

// Raises the stop, with where the script was as Lua's own errors tell it.
// From now on every instruction of `L` raises: code that a pcall of the
// script returns to stops at once, so no loop can swallow the stop.
int StopScript(lua_State* L, const ScriptStateContext& context, lua_Debug* ar)
{
    lua_sethook(L, &BudgetHook, LUA_MASKCOUNT, 1);
    if (ar && lua_getinfo(L, "Sl", ar) && ar->currentline > 0)
        lua_pushfstring(L, "%s:%d: ", ar->short_src, ar->currentline);
    else
        lua_pushliteral(L, "");
    if (context.budgetInterrupted) {
        lua_pushliteral(L, "the script was stopped: the program is closing");
    } else if (context.budgetTotalSpent) {
        const ScriptTimeTotal& total = context.share->time;
        lua_pushfstring(L, "the script was stopped: it ran past the %d seconds %s have together",
                        static_cast<int>(total.limitSeconds), total.Whose());
    } else if (context.budgetTimedOut) {
        lua_pushfstring(L, "the script was stopped: it ran longer than %d seconds",
                        static_cast<int>(context.budgetSeconds));
    } else {
        const int64_t shown = context.budgetInstructions < INT32_MAX ? context.budgetInstructions : INT32_MAX;
        lua_pushfstring(L, "the script was stopped: it ran more than %d instructions", static_cast<int>(shown));
    }
    lua_concat(L, 2);
    return lua_error(L);
}

void BudgetHook(lua_State* L, lua_Debug* ar)
{
    ScriptStateContext* context = GetScriptStateContext(L);
    if (!context || !context->budgetActive) {
        lua_sethook(L, nullptr, 0, 0);
        return;
    }
    // A call only reads the clock: a loop of cheap instructions calling
    // slow library functions reaches the count late.
    const bool call = ar && ar->event == LUA_HOOKCALL;
    if (call ? BudgetClock(*context) : BudgetTick(*context)) {
        // A coroutine kept the every-instruction hook of an earlier stop.
        if (lua_gethookcount(L) != kHookInterval || lua_gethookmask(L) != kHookMask)
            lua_sethook(L, &BudgetHook, kHookMask, kHookInterval);
        return;
    }
    StopScript(L, *context, ar);
}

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

// What OpenConfinedFile found: an open file positioned at its start and the
// chunk name, or the message of a failure.
struct ConfinedFile {
    FILE* file = nullptr;
    bool refused = false;
    char chunkName[ScriptHost::kMaxPathLength + 2];
    char message[2048];
};

void SetMessage(ConfinedFile& out, const std::string& text)
{
    std::snprintf(out.message, sizeof out.message, "%s", text.c_str());
}

// All the C++ side of LoadConfinedFile; nothing of it outlives the call.
void OpenConfinedFile(const ScriptStateContext& context, const char* name, ConfinedFile& out) noexcept
{
    out.file = nullptr;
    out.refused = false;
    out.chunkName[0] = '\0';
    std::snprintf(out.message, sizeof out.message, "cannot open a script file");
    try {
        const std::string fileName = name ? name : "";
        const std::string shown = context.shownFolder + fileName;
        const std::string cannot = "cannot open " + shown;
        // The name comes from scenario data: it is looked up only inside the
        // folder, without touching anything outside it.
        if (!platform::PathResolver::IsContained(fileName)) {
            out.refused = true;
            SetMessage(out, cannot + ": the name leaves the scenario folder");
            return;
        }
        if (shown.size() > ScriptHost::kMaxPathLength) {
            out.refused = true;
            SetMessage(out, cannot + ": the path is longer than 511 characters");
            return;
        }
        std::optional<std::filesystem::path> file;
        std::string why;
        if (context.hasFolder) {
            std::string refusal;
            file = platform::PathResolver(context.folder).ResolveFile(fileName, &refusal);
            why = file ? std::string() : refusal.empty() ? "is missing" : refusal;
        }
        // Streamed into the script state, whose memory cap bounds what is
        // kept; a name that became a pipe since the look does not block.
        FILE* handle = file ? OpenRegularFileStream(file->c_str(), &why) : nullptr;
        if (!handle) {
            // "is missing", "is not a regular file", ...
            SetMessage(out, why.empty() ? cannot : cannot + ": it " + why);
            return;
        }
        // Lua trusts precompiled code blindly: only source text is run.
        const int first = std::getc(handle);
        if (first == LUA_SIGNATURE[0]) {
            std::fclose(handle);
            out.refused = true;
            SetMessage(out, "cannot load " + shown + ": precompiled chunks are not accepted");
            return;
        }
        if (first != EOF)
            std::ungetc(first, handle);
        std::snprintf(out.chunkName, sizeof out.chunkName, "@%s", shown.c_str());
        out.file = handle;
    } catch (...) {
        if (out.file) {
            std::fclose(out.file);
            out.file = nullptr;
        }
    }
}

}  // namespace

lua_State* NewScriptState(ScriptStateContext* context)
{
    context->bytesInUse = 0;
    context->memoryRefused = ScriptStateContext::MemoryRefusal::kNone;
    context->budgetActive = false;
    context->budgetExhausted = false;
    context->budgetTotalSpent = false;
    return lua_newstate(&ScriptAlloc, context);
}

ScriptStateContext* GetScriptStateContext(lua_State* L)
{
    void* ud = nullptr;
    if (lua_getallocf(L, &ud) != &ScriptAlloc)
        return nullptr;
    return static_cast<ScriptStateContext*>(ud);
}

std::string ScriptMemoryErrorText(const ScriptStateContext& context)
{
    std::string text = "not enough memory";
    switch (context.memoryRefused) {
    case ScriptStateContext::MemoryRefusal::kScript:
        text += ": the script reached its memory cap of " + std::to_string(context.memoryLimit >> 20) + " MB";
        break;
    case ScriptStateContext::MemoryRefusal::kGame:
        text += ": the scenario's scripts together reached their memory cap of " +
                std::to_string((context.share ? context.share->memoryLimit.load() : 0) >> 20) + " MB";
        break;
    default:
        break;
    }
    return text;
}

void BeginScriptBudget(lua_State* thread, int64_t instructions)
{
    ScriptStateContext* context = GetScriptStateContext(thread);
    if (!context)
        return;
    context->memoryRefused = ScriptStateContext::MemoryRefusal::kNone;
    context->budgetActive = true;
    context->budgetExhausted = false;
    context->budgetTimedOut = false;
    context->budgetInterrupted = false;
    context->budgetInstructions = instructions;
    context->budgetTicksLeft = instructions / kHookInterval + 1;
    context->budgetCarry = 0;
    context->budgetTotalSpent = false;
    const int64_t now = ScriptClockNs();
    context->budgetStartNs = now;
    context->budgetDeadline = now + context->budgetSeconds * 1'000'000'000;
    context->budgetByTotal = false;
    if (context->share) {
        const int64_t left = context->share->time.LeftNs();
        if (now + left < context->budgetDeadline) {
            context->budgetDeadline = now + left;
            context->budgetByTotal = true;
        }
    }
    lua_sethook(thread, &BudgetHook, kHookMask, kHookInterval);
}

void ChargeScriptBudget(lua_State* L, int64_t instructions)
{
    ScriptStateContext* context = GetScriptStateContext(L);
    if (!context || !context->budgetActive)
        return;
    context->budgetCarry += instructions;
    bool spent = context->budgetExhausted;
    while (!spent && context->budgetCarry >= kHookInterval) {
        context->budgetCarry -= kHookInterval;
        spent = !BudgetTick(*context);
    }
    if (spent) {
        lua_Debug ar;
        // Where the script called the C function that did the work.
        StopScript(L, *context, lua_getstack(L, 1, &ar) ? &ar : nullptr);
    }
}

bool IsScriptStopped(lua_State* L)
{
    const ScriptStateContext* context = GetScriptStateContext(L);
    return context && context->budgetActive && context->budgetExhausted;
}

double EndScriptBudget(lua_State* thread)
{
    int64_t spent = 0;
    if (ScriptStateContext* context = GetScriptStateContext(thread)) {
        if (context->budgetActive) {
            spent = ScriptClockNs() - context->budgetStartNs;
            if (context->share)
                context->share->time.spentNs += spent;
        }
        context->budgetActive = false;
        context->budgetExhausted = false;
    }
    lua_sethook(thread, nullptr, 0, 0);
    return static_cast<double>(spent) / 1e9;
}

namespace {
std::atomic<int64_t (*)()> g_testClock{nullptr};
}  // namespace

void SetScriptClockForTests(int64_t (*clock)()) { g_testClock.store(clock); }

int64_t ScriptClockNs()
{
    if (int64_t (*clock)() = g_testClock.load())
        return clock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int LoadConfinedFile(lua_State* L, const char* name, bool* refused)
{
    ConfinedFile found;
    ScriptStateContext* context = GetScriptStateContext(L);
    if (context) {
        OpenConfinedFile(*context, name, found);
    } else {
        found.file = nullptr;
        found.refused = true;
        std::snprintf(found.message, sizeof found.message, "cannot open a script file outside a script state");
    }
    if (refused)
        *refused = found.refused;
    if (!found.file) {
        lua_pushstring(L, found.message);
        return LUA_ERRFILE;
    }
    ChunkReader reader;
    reader.file = found.file;
    int status = lua_load(L, &ReadChunk, &reader, found.chunkName);
    const bool readFailed = std::ferror(reader.file) != 0;
    std::fclose(reader.file);
    if (readFailed && status == 0) {
        lua_pop(L, 1);
        lua_pushfstring(L, "cannot read %s", found.chunkName + 1);
        status = LUA_ERRFILE;
    }
    return status;
}

void ReportScriptLoadFailure(const char* shownPath, const char* reason) noexcept
{
    try {
        std::string message = "Error in Lua Script in file ";
        message += shownPath ? shownPath : "";
        message += "\nError loading lua script\n";
        // A refusal the script caught says why: the script itself goes on.
        if (reason && *reason) {
            message += reason;
            message += "\n";
        }
        SendScriptReport(message, std::string(), ErrorReporter::kErrorPopup, kScriptReportValue);
    } catch (...) {
        // A report that cannot be made is dropped; the load still fails.
    }
}
