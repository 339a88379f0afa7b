// What the script host and the script library need of the running game. The
// game state implements it and installs itself as the current game; tests
// install a fake.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class ErrorReporter;
class StringTable;

// All the scripts of one game together may hold this much memory.
inline constexpr size_t kScriptGameMemoryLimit = size_t{128} << 20;

// What a game refuses its scripts, each reported once a game.
enum class ScriptRefusal : uint32_t {
    kTextCut = 1u << 0,
    kTimersFull = 1u << 1,
    kMessagesFull = 1u << 2,
    kCharactersFull = 1u << 3,
    kBuildingsFull = 1u << 4,
    kDifficultyFull = 1u << 5,
    kGroupsFull = 1u << 6,
    kNeighborhoodsFull = 1u << 7,
    kPoliticalOrgsFull = 1u << 8,
    kTacticsFull = 1u << 9,
    kRecordsFull = 1u << 10,
    // The scenario's folder is missing: told by the first script only.
    kFolderMissing = 1u << 11,
};

// The real time the scripts of a game have together, on top of each call's
// own limit: all the loads and the "Start" of a game being loaded, and all
// the calls of one day. Five runaway scripts of 5 seconds each would
// otherwise hold a day for 25 seconds.
inline constexpr int64_t kScriptLoadSeconds = 12;
inline constexpr int64_t kScriptDaySeconds = 6;

// What the scripts spent of that time, charged per call on the real clock.
// Loads run on the loading thread and days on the main thread, never at
// the same time.
struct ScriptTimeTotal {
    // Until the first day begins the time is the load's.
    bool day = false;
    int64_t limitSeconds = kScriptLoadSeconds;
    int64_t spentNs = 0;
    // Set once a call was stopped by the total: the calls left are not made.
    bool over = false;
    // The calls that took the time, in order, as the report names them.
    std::vector<std::string> calls;

    int64_t LeftNs() const { return limitSeconds * 1'000'000'000 - spentNs; }
    bool Spent() const { return over || LeftNs() <= 0; }
    // "a day's scripts" or "a game's scripts while it loads".
    const char* Whose() const { return day ? "the day's scripts" : "the scripts of the game's load"; }
    // Notes a call of `seconds`; the list keeps the first few.
    void NoteCall(const std::string& what, double seconds);
    // The calls, for the report: "LuaMain of VLTR.lua 5.0 s, ...".
    std::string CallList() const;
    // A new day: a fresh total of `seconds`.
    void BeginDay(int64_t seconds = kScriptDaySeconds);
};

// What all the scripts of one game share: the memory they hold together
// (each state's allocator charges it), the refusals already reported and
// the time they have together.
// Held by every state of the game, so it outlives the last of them.
struct ScriptGameShare {
    std::atomic<size_t> memoryInUse{0};
    // Lowered by tests.
    std::atomic<size_t> memoryLimit{kScriptGameMemoryLimit};
    std::atomic<uint32_t> reported{0};
    ScriptTimeTotal time;

    // True the first time `refusal` is noted in this game.
    bool FirstRefusal(ScriptRefusal refusal)
    {
        const auto bit = static_cast<uint32_t>(refusal);
        return (reported.fetch_or(bit) & bit) == 0;
    }
};

class ScriptGameServices {
public:
    virtual ~ScriptGameServices() = default;

    // The game state's alive flag: reports are shown at once while it is
    // set and queued otherwise.
    virtual bool IsGameDataAlive() const = 0;
    // The scenario folder (sScenPath), relative to the data root; empty until
    // first set. Saved with the game.
    virtual std::string GetScenarioPath() const = 0;
    virtual void SetScenarioPath(const std::string& path) = 0;
    // The scenario's name (Title), which names its folder.
    virtual std::string GetTitle() const = 0;
    // The scenario's script variables; null while the game has none.
    virtual StringTable* GetStringTable() = 0;
    // The folder that the scenario folder is relative to.
    virtual std::filesystem::path GetDataRoot() const { return "."; }
    // Whether the game's records and texts have room for `bytes` more from
    // a script; the cap in MB when asked.
    virtual bool RoomForRecordBytes(size_t /*bytes*/) { return true; }
    virtual int64_t RecordByteLimit() const { return 0; }

    const std::shared_ptr<ScriptGameShare>& ScriptShare() const { return m_share; }

private:
    std::shared_ptr<ScriptGameShare> m_share = std::make_shared<ScriptGameShare>();
};

// The current game, which every library function reaches. Null while there
// is none; the game clears it before it goes away.
void SetScriptGame(ScriptGameServices* game);
ScriptGameServices* GetScriptGame();
// False while there is no current game.
bool IsScriptGameAlive();
// True the first time the current game refuses its scripts `refusal`; true
// every time while there is no game.
bool FirstScriptRefusal(ScriptRefusal refusal);

// The reporter that receives script reports; null goes back to the
// process-wide one.
void SetScriptErrorReporter(ErrorReporter* reporter);
ErrorReporter* GetScriptErrorReporter();

// While a scope lives on a thread, the script reports made on that thread
// are queued instead of shown. The game loads its scripts and runs "Start"
// inside one: that work runs on the loading thread, which must not show
// anything itself.
class ScriptReportQueueScope {
public:
    ScriptReportQueueScope();
    ~ScriptReportQueueScope();
    ScriptReportQueueScope(const ScriptReportQueueScope&) = delete;
    ScriptReportQueueScope& operator=(const ScriptReportQueueScope&) = delete;
};
// True inside a ScriptReportQueueScope of the calling thread.
bool ScriptReportsQueuedHere();
