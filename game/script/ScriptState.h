// What confines one script's Lua state: its memory cap (through the state's
// allocator), the instruction budget of loading and calls, and the one folder whose
// source files the script may read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

struct lua_State;
struct ScriptGameShare;

// Every script state may hold this much memory.
inline constexpr size_t kScriptMemoryLimit = size_t{64} << 20;
// Instructions a top-level chunk (with what it loads) or a call from the game
// may run before it is stopped.
inline constexpr int64_t kScriptLoadInstructionBudget = 100'000'000;
// Real time the same may take: single instructions can be slow (string
// interning under hash collisions, allocation with the collector stopped).
// The clock only decides whether a runaway script stops; a script within
// the budget runs the same on every run. Always the real clock: a run whose
// game time is virtual (replayed input) must still stop a runaway script.
// The scripts of a game also share a total (ScriptTimeTotal).
inline constexpr int64_t kScriptCallSeconds = 5;

// Scenarios are downloaded: a script is untrusted input. Each state lives
// inside its own context, which the state's allocator carries.
struct ScriptStateContext {
    // --- memory
    size_t bytesInUse = 0;
    size_t memoryLimit = kScriptMemoryLimit;
    // The memory of all the scripts of the state's game, charged as well;
    // none for a script of no game.
    std::shared_ptr<ScriptGameShare> share;
    // Which cap refused the last allocation refused since the state was
    // made or the budget began.
    enum class MemoryRefusal { kNone, kScript, kGame };
    MemoryRefusal memoryRefused = MemoryRefusal::kNone;

    // --- instruction budget (every entry from the game into the state)
    bool budgetActive = false;
    bool budgetExhausted = false;
    // Why it ran out: the instruction count, the real-time limit, or the
    // program being asked to end.
    bool budgetTimedOut = false;
    bool budgetInterrupted = false;
    // The real-time limit of one call (lowered by tests).
    int64_t budgetSeconds = kScriptCallSeconds;
    int64_t budgetTicksLeft = 0;
    int64_t budgetInstructions = 0;
    // Instructions charged by C code (pattern matching) not yet a whole tick.
    int64_t budgetCarry = 0;
    // The real clock's nanoseconds at the start and past which the call is
    // stopped; the stop may come from the game's total (ScriptTimeTotal).
    int64_t budgetStartNs = 0;
    int64_t budgetDeadline = 0;
    bool budgetByTotal = false;
    bool budgetTotalSpent = false;

    // --- files: names are resolved inside `folder`; messages and reports
    // show them after `shownFolder`. Without a folder nothing can be read.
    bool hasFolder = false;
    std::filesystem::path folder;
    std::string shownFolder;
    // The file the state was loaded from, as reports show it.
    std::string scriptPath;
};

// A fresh state whose memory is counted in `context` and capped at its
// limit; null when not even that could be made. The context must outlive
// the state.
lua_State* NewScriptState(ScriptStateContext* context);
// The context of a state made by NewScriptState (any of its threads); null
// for other states.
ScriptStateContext* GetScriptStateContext(lua_State* L);

// Lua's memory error of the context's state, with the cap that refused it:
// "not enough memory: ..." naming the script's cap or the game's.
std::string ScriptMemoryErrorText(const ScriptStateContext& context);

// Starts the budget on `thread` (and the coroutines it makes): past its
// instructions or its seconds, or once the program is asked to end (SIGINT,
// SIGTERM), the running code gets an error at its next instruction and at
// every one after, so a pcall in the script cannot swallow the stop. The
// clock is also read at every function call, so a loop of slow library
// calls is stopped on time too.
void BeginScriptBudget(lua_State* thread, int64_t instructions);
// Charges work done in C on the script's behalf (matching steps) as that
// many instructions; raises the budget's error when it runs out. Nothing
// without an active budget.
void ChargeScriptBudget(lua_State* L, int64_t instructions);
// True once the active budget of L's state has stopped the running code.
bool IsScriptStopped(lua_State* L);
// Ends it; `thread` runs unbounded again. Coroutines that kept the hook drop
// it at their next count. The time it took is charged to the game's total;
// answers it in seconds.
double EndScriptBudget(lua_State* thread);
// The real clock the budgets read, in nanoseconds: the system's monotonic
// clock, whatever clock the game's time runs on.
int64_t ScriptClockNs();
// Replaces that clock (null restores it); tests make it leap.
void SetScriptClockForTests(int64_t (*clock)());

// Loads `name`, a file of the context's folder, as a source chunk named
// "@" + shownFolder + name. Pushes the chunk and answers 0, or pushes an
// error message and answers non-zero; `refused` tells a name that leaves
// the folder or a precompiled file. Raises only Lua's memory error.
int LoadConfinedFile(lua_State* L, const char* name, bool* refused);

// The host's report of a script that could not be loaded:
// "Error in Lua Script in file <path>\nError loading lua script\n". Never
// throws.
void ReportScriptLoadFailure(const char* shownPath, const char* reason = nullptr) noexcept;

// Opens the libraries a script may use: base (with coroutines), table,
// string and math, with print going to the game's log and dofile, loadfile,
// load and loadstring confined to source text of the script's folder. Runs
// in a protected call (it raises on failure).
void OpenScriptLibraries(lua_State* L);
