// The process-wide place where errors and warnings are reported: logged to
// the reporter's own HTML log and, by severity, shown in a message box or in
// a pop-up pane of the running game. Reports can be queued and shown later,
// one at a time.
#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <string>

#include "HtmlLog.h"

// What the reporter needs of the running game's pane host. The game installs
// it once the in-game root and its pane host both exist.
class IInGamePanes {
public:
    virtual ~IInGamePanes() = default;
    // Hands the texts and the report's action to the pane with that number;
    // the pane keeps its own copy of the action.
    virtual void SetPaneMessage(const char* message, const char* title, int32_t action, int32_t pane) = 0;
    // Shows or hides a pane; false for a pane number out of range.
    virtual bool ShowPane(bool show, int32_t pane) = 0;
};

// Null while no game runs or its pane host is missing.
void SetInGamePanes(IInGamePanes* panes);
IInGamePanes* GetInGamePanes();

struct QueuedReport {
    int32_t severity = 0;
    int32_t action = 0;
    int32_t value = 0;
    std::string message;
    std::string title;
};

class ErrorReporter {
public:
    // Severities.
    static constexpr int32_t kLogOnly = 0;
    static constexpr int32_t kMessageBox = 1;
    static constexpr int32_t kErrorPopup = 2;
    static constexpr int32_t kNoticePopup = 3;
    // The action that ends the program once the report is shown.
    static constexpr int32_t kActionExit = 1;
    // Pop-up panes of the in-game interface.
    static constexpr int32_t kErrorPane = 40;
    static constexpr int32_t kNoticePane = 41;

    static constexpr const char* kLogName = "defaultlog.html";

    // The one reporter, created on first use with its log "defaultlog.html"
    // in the working folder; never destroyed.
    static ErrorReporter* Instance();

    // A reporter of its own, logging to the named file (created anew).
    explicit ErrorReporter(const char* logFileName);
    ErrorReporter(const ErrorReporter&) = delete;
    ErrorReporter& operator=(const ErrorReporter&) = delete;

    // Reports at once. A severity outside 0..3 does nothing at all.
    void Report(const char* message, const char* title, int32_t severity, int32_t action, int32_t value);
    // Keeps a copy of the report for later; shows and logs nothing.
    void QueueReport(const char* message, const char* title, int32_t severity, int32_t action, int32_t value);
    bool HasQueuedReports() const;
    // Reports the oldest queued report; nothing when the queue is empty.
    void ReportNextQueued();

    HtmlLog& GetLog() { return m_log; }

private:
    // Reports come from the main thread and the loading thread.
    mutable std::mutex m_queueLock;
    std::list<QueuedReport> m_queue;
    HtmlLog m_log;
};
