// What the script host and the script library need of the running game. The
// game state implements it and installs itself as the current game; tests
// install a fake.
#pragma once

#include <filesystem>
#include <string>

class ErrorReporter;
class StringTable;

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
};

// The current game, which every library function reaches. Null while there
// is none; the game clears it before it goes away.
void SetScriptGame(ScriptGameServices* game);
ScriptGameServices* GetScriptGame();
// False while there is no current game.
bool IsScriptGameAlive();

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
