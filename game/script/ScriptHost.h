// The host of the scenario's Lua scripts. Every script lives in a Lua state
// of its own, owned by one script object; the game model owns the script
// objects and decides when they are loaded and called.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ScriptState.h"

struct lua_State;
class ScriptGameServices;

class ScriptHost {
public:
    // Longest folder-plus-file path of a script, as the game's path texts
    // hold it.
    static constexpr size_t kMaxPathLength = 511;
    // The one argument every script function is called with.
    static constexpr int kCallArgument = 3;

    ScriptHost() = default;
    virtual ~ScriptHost();
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    // Closes the state, if any; the script is then without state.
    virtual void Close();
    // Opens a fresh state (closing the old one), opens the libraries and
    // runs the file, under the instruction budget. 1 on success; 0 on
    // failure, reported, with the state left open and Lua's message on top
    // of its stack (no state at all for an empty path or when none could be
    // made). The file's dofile and loadfile read only its own folder.
    virtual int LoadFile(const char* path);
    // Calls the script's global function of that name (looked up raw, no
    // metamethods) with the number 3, under the instruction budget; running
    // past it is the call's error. A name that is not a function is no
    // error. A call that yielded is resumed by the next call, whatever its
    // name, under a budget of its own. Errors are reported (at most 4 KB of
    // Lua's message); the script stays usable for the next call.
    virtual void CallFunction(const char* name);
    // Registers a derived class's functions; runs while the state is being
    // opened, inside a protected call.
    virtual void RegisterFunctions() {}
    // What the scripts of the host's game share (their memory together);
    // none for a plain host.
    virtual std::shared_ptr<ScriptGameShare> GameShare() const { return nullptr; }

    lua_State* GetState() const { return m_pLua; }
    bool IsLoaded() const { return m_pLua != nullptr; }
    // True while a call has yielded and waits for the next call.
    bool IsSuspended() const;

    // The memory cap of the state (kScriptMemoryLimit unless lowered); it
    // holds for the open state at once. A script that reaches it gets Lua's
    // memory error.
    void SetMemoryLimit(size_t bytes) { m_context.memoryLimit = bytes; }
    size_t GetMemoryInUse() const { return m_pLua ? m_context.bytesInUse : 0; }
    // The instruction budget of loading and of each call.
    void SetInstructionBudget(int64_t instructions) { m_iBudget = instructions; }
    // The real-time limit of loading and of each call (kScriptCallSeconds
    // unless lowered).
    void SetCallSeconds(int64_t seconds) { m_context.budgetSeconds = seconds; }

protected:
    // Runs `name` of the context's folder (set by the caller) as the state's
    // file, shown in reports as `shownPath`. With a `refusal` no file is
    // read and the refusal is Lua's message.
    int LoadFileAs(const std::string& shownPath, const char* name, const char* refusal);

    lua_State* m_pLua = nullptr;
    // Lua's status of the last LoadFileAs (0 when it loaded).
    int m_iLoadStatus = 0;
    // A failed load that was told already (by another script of the game):
    // it fails without a report of its own.
    bool m_bQuietFailure = false;
    // The state's memory count, budget and folder; its allocator's data.
    ScriptStateContext m_context;

private:
    void CloseState();
    // Runs RegisterFunctions; false when it threw.
    bool RegisterFunctionsGuarded() noexcept;
    static int ProtectedLoad(lua_State* L);

    // The registry reference of the coroutine thread that yielded.
    int m_iSuspendedRef = -2;  // LUA_NOREF
    int64_t m_iBudget = kScriptLoadInstructionBudget;
};

// A script of the scenario: its file name is found in the scenario's folder,
// and every state it opens holds the game's script library "VLTR".
class ScenarioScript : public ScriptHost {
public:
    ScenarioScript() = default;

    // The game it belongs to; not owned. Set by the owner before loading.
    void SetGameData(ScriptGameServices* game) { m_pGameData = game; }
    ScriptGameServices* GetGameData() const { return m_pGameData; }

    // Takes a file name in the scenario's folder, as LoadScript does.
    int LoadFile(const char* fileName) override;
    // Loads the named file of the scenario's folder ("Scenarios\<Title>\"
    // when the game has none yet). 1 when it was loaded and run; 0 otherwise,
    // with a queued report that quotes Lua's message. A name that leaves the
    // scenario's folder is refused without touching the file system.
    int LoadScript(const char* fileName);
    void RegisterFunctions() override;
    std::shared_ptr<ScriptGameShare> GameShare() const override;

private:
    ScriptGameServices* m_pGameData = nullptr;
};
