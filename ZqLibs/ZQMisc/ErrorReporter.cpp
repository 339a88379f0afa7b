// The error reporter: its HTML log, message boxes, in-game panes and the
// queue of reports shown later.
#include "ErrorReporter.h"

#include <atomic>
#include <memory>
#include <utility>

#include "ErrorDisplay.h"
#include "platform/win32/Debug.h"

namespace {

// Borrowed, never deleted here: set it back to null before the panes are destroyed.
std::atomic<IInGamePanes*> g_inGamePanes{nullptr};

}  // namespace

void SetInGamePanes(IInGamePanes* panes)
{
    g_inGamePanes.store(panes);
}

IInGamePanes* GetInGamePanes()
{
    return g_inGamePanes.load();
}

ErrorReporter* ErrorReporter::Instance()
{
    // The static is initialised once even when two threads race here, and is never deleted, so
    // late reports during shutdown still find it.
    static ErrorReporter* reporter = new ErrorReporter(kLogName);
    return reporter;
}

ErrorReporter::ErrorReporter(const char* logFileName)
{
    m_log.Open(logFileName, true);
}

void ErrorReporter::Report(const char* message, const char* title, int32_t severity, int32_t action, int32_t /*value*/)
{
    // Tested before the log is written, so a severity of 4 or -1 leaves no trace there either.
    if (severity < kLogOnly || severity > kNoticePopup)
        return;
    if (!message)
        message = "";
    if (!title)
        title = "";

    // Messages carry script texts that may hold '%': they are data, never a
    // format.
    m_log.WriteText(0, message);

    std::unique_ptr<ErrorDisplay> display;
    // Severity 2 goes to pane 40 and 3 to pane 41, and the return skips both the box and the exit
    // below. Without panes both fall through to the message box.
    if (severity == kErrorPopup || severity == kNoticePopup) {
        if (IInGamePanes* panes = GetInGamePanes()) {
            // The pane's closing decides what the action does.
            const int32_t pane = severity == kErrorPopup ? kErrorPane : kNoticePane;
            panes->SetPaneMessage(message, title, action, pane);
            panes->ShowPane(true, pane);
            return;
        }
    }
    if (severity != kLogOnly)
        display = std::make_unique<ErrorDisplay>(message, title);
    // Comes after the box, whose constructor returns only when the hook does. A log-only report
    // with this action ends the program too, without a box.
    if (action == kActionExit)
        platform::ExitProcess(1);
}

void ErrorReporter::QueueReport(const char* message, const char* title, int32_t severity, int32_t action,
                                int32_t value)
{
    QueuedReport report;
    report.severity = severity;
    report.action = action;
    report.value = value;
    report.message = message ? message : "";
    report.title = title ? title : "";
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_queue.push_back(std::move(report));
}

bool ErrorReporter::HasQueuedReports() const
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    return !m_queue.empty();
}

void ErrorReporter::ReportNextQueued()
{
    QueuedReport next;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        if (m_queue.empty())
            return;
        // Moved out so that the lock is released before Report runs: a box can stay open for long,
        // and a hook that queues another report would otherwise deadlock on this non-recursive
        // mutex.
        next = std::move(m_queue.front());
        m_queue.pop_front();
    }
    Report(next.message.c_str(), next.title.c_str(), next.severity, next.action, next.value);
}
