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
};

// What all the scripts of one game share: the memory they hold together
// (each state's allocator charges it), and the refusals already reported.
// Held by every state of the game, so it outlives the last of them.
struct ScriptGameShare {
    std::atomic<size_t> memoryInUse{0};
    // Lowered by tests.
    std::atomic<size_t> memoryLimit{kScriptGameMemoryLimit};
    std::atomic<uint32_t> reported{0};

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
