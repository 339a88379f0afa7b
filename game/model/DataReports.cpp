// Reports of problems in the data: to the game's log and the error reporter's queue.
#include "DataReports.h"

#include <mutex>
#include <set>

#include "ErrorReporter.h"
#include "HtmlLog.h"

namespace model {
namespace {

constexpr uint32_t kLogRed = 0xFF0000;

// Loads run on the loading thread while the main thread may report too.
std::mutex g_lock;
std::set<std::string> g_reported;
std::string g_firstUnreadable;
std::vector<std::string> g_tableLines;

}  // namespace

void ReportDataProblem(const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (!g_reported.insert(text).second)
            return;
    }
    GetHtmlLog().WriteText(kLogRed, text.c_str());
    // Queued: the load may run on a thread that must not show a box.
    ErrorReporter::Instance()->QueueReport(text.c_str(), "Scenario", ErrorReporter::kMessageBox, 0, 0);
}

void ReportUnreadable(const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (g_firstUnreadable.empty())
            g_firstUnreadable = text;
    }
    ReportDataProblem(text);
}

void ReportTableLine(const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (g_reported.count(text) != 0)
            return;
        g_tableLines.push_back(text);
    }
    ReportDataProblem(text);
}

std::vector<std::string> TableLineNotes()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_tableLines;
}

std::string FirstUnreadable()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_firstUnreadable;
}

void ResetDataReports()
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_reported.clear();
    g_firstUnreadable.clear();
    g_tableLines.clear();
}

}  // namespace model
