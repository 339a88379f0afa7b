// A fake game, a recorded error reporter and small Lua helpers for the script
// host and library tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <lua.hpp>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/TestPaths.h"
#include "ErrorReporter.h"
#include "ScriptGame.h"
#include "ScriptHost.h"
#include "StringTable.h"

inline std::filesystem::path ScriptScratchDir()
{
    auto dir = std::filesystem::temp_directory_path() / ("vltr-script-tests-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

class FakeGame : public ScriptGameServices {
public:
    bool IsGameDataAlive() const override { return alive; }
    std::string GetScenarioPath() const override { return scenarioPath; }
    void SetScenarioPath(const std::string& path) override { scenarioPath = path; }
    std::string GetTitle() const override { return title; }
    StringTable* GetStringTable() override
    {
        switch (tableFailure) {
        case TableFailure::kRuntimeError:
            throw std::runtime_error("the variable table is gone");
        case TableFailure::kBadAlloc:
            throw std::bad_alloc();
        default:
            return hasTable ? &table : nullptr;
        }
    }
    std::filesystem::path GetDataRoot() const override { return root; }

    // How GetStringTable fails, to try the library's boundary.
    enum class TableFailure { kNone, kRuntimeError, kBadAlloc };

    bool alive = true;
    bool hasTable = true;
    TableFailure tableFailure = TableFailure::kNone;
    std::string scenarioPath;
    std::string title = "Fixture";
    std::filesystem::path root = std::filesystem::path(VLTR_TEST_DATA) / "scripts";
    StringTable table;
};

struct RecordedReport {
    std::string message;
    std::string title;
    int32_t severity = 0;  // told by the pane that showed it
};

class RecordingPanes : public IInGamePanes {
public:
    void SetPaneMessage(const char* message, const char* title, int32_t, int32_t pane) override
    {
        shown.push_back(RecordedReport{message, title, pane == ErrorReporter::kNoticePane ? 3 : 2});
    }
    bool ShowPane(bool, int32_t) override { return true; }
    std::vector<RecordedReport> shown;
};

// Installs the fake game and a reporter of its own whose reports are
// recorded: immediate ones as they come, queued ones when drained.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reporter = std::make_unique<ErrorReporter>((ScriptScratchDir() / "reports.html").c_str());
        reporter->GetLog().SetDebugEcho(false);
        SetScriptErrorReporter(reporter.get());
        SetInGamePanes(&panes);
        SetScriptGame(&game);
    }
    void TearDown() override
    {
        SetScriptGame(nullptr);
        SetInGamePanes(nullptr);
        SetScriptErrorReporter(nullptr);
    }

    // Reports shown at once since the last call.
    std::vector<RecordedReport> TakeImmediate()
    {
        std::vector<RecordedReport> out;
        out.swap(panes.shown);
        return out;
    }
    // Every report since the last call, immediate ones first.
    std::vector<RecordedReport> TakeAll()
    {
        std::vector<RecordedReport> all = TakeImmediate();
        for (RecordedReport& r : TakeQueued())
            all.push_back(std::move(r));
        return all;
    }
    // Reports waiting in the queue, oldest first; the queue is emptied.
    std::vector<RecordedReport> TakeQueued()
    {
        std::vector<RecordedReport> before;
        before.swap(panes.shown);
        while (reporter->HasQueuedReports())
            reporter->ReportNextQueued();
        std::vector<RecordedReport> out;
        out.swap(panes.shown);
        panes.shown = std::move(before);
        return out;
    }

    FakeGame game;
    RecordingPanes panes;
    std::unique_ptr<ErrorReporter> reporter;
};

inline bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Runs a chunk in the script's state; answers Lua's error message, or an
// empty text on success.
inline std::string RunLua(ScriptHost& host, const std::string& code)
{
    lua_State* L = host.GetState();
    if (!L)
        return "no state";
    const int top = lua_gettop(L);
    std::string error;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        // No message or an empty one still reads as a failure.
        const char* text = lua_tostring(L, -1);
        if (text && *text)
            error = text;
        else
            error += '?';
    }
    lua_settop(L, top);
    return error;
}

// The global's value as Lua's tostring shows it ("nil" for none).
inline std::string GlobalText(ScriptHost& host, const char* name)
{
    lua_State* L = host.GetState();
    if (!L)
        return "no state";
    const int top = lua_gettop(L);
    lua_getglobal(L, "tostring");
    lua_getglobal(L, name);
    std::string out = "?";
    if (lua_pcall(L, 1, 1, 0) == 0 && lua_isstring(L, -1))
        out = lua_tostring(L, -1);
    lua_settop(L, top);
    return out;
}
