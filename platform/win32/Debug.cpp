// Debug output, message boxes, assertion reports and exit through their hooks.
#include "platform/win32/Debug.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/TerminalText.h"

namespace platform {
namespace {

// Hooks are copied out under the lock and called outside it, so that a hook
// may itself write debug output or show a message box.
std::mutex g_hookMutex;
std::shared_ptr<const DebugSink> g_debugSink;
std::shared_ptr<const MessageBoxHandler> g_messageBoxHandler;
std::shared_ptr<const ExitHandler> g_exitHandler;

std::mutex g_recordMutex;
std::vector<MessageBoxRecord> g_messageBoxes;
std::vector<AssertRecord> g_asserts;

template <typename T>
std::shared_ptr<const T> LoadHook(const std::shared_ptr<const T>& hook)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return hook;
}

template <typename T>
void StoreHook(std::shared_ptr<const T>& hook, T value)
{
    std::shared_ptr<const T> next;
    if (value)
        next = std::make_shared<const T>(std::move(value));
    std::lock_guard<std::mutex> lock(g_hookMutex);
    hook.swap(next);
    // The old hook is released after the lock, when `next` goes.
}

bool EnvironmentWantsOutput()
{
    const char* value = std::getenv("VLTR_DEBUG_OUTPUT");
    return value && *value;
}

int HeadlessMessageBox(const char* text, const char* caption, UINT type)
{
    std::string line = "MessageBox [";
    line += caption;
    line += "]: ";
    line += text;
    line += '\n';
    OutputDebugStringA(line.c_str());
    {
        std::lock_guard<std::mutex> lock(g_recordMutex);
        g_messageBoxes.push_back(MessageBoxRecord{text, caption, type});
    }
    // The low four bits choose the buttons; 3 is yes/no/cancel.
    UINT buttons = type & 0xF;
    return (buttons == MB_YESNO || buttons == 3) ? IDYES : IDOK;
}

}  // namespace

void SetDebugSink(DebugSink sink)
{
    StoreHook(g_debugSink, std::move(sink));
}

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    StoreHook(g_messageBoxHandler, std::move(handler));
}

std::vector<MessageBoxRecord> RecordedMessageBoxes()
{
    std::lock_guard<std::mutex> lock(g_recordMutex);
    return g_messageBoxes;
}

void ClearRecordedMessageBoxes()
{
    std::lock_guard<std::mutex> lock(g_recordMutex);
    g_messageBoxes.clear();
}

void AssertReport(const char* file, int line, const char* expression)
{
    if (!file)
        file = "";
    if (!expression)
        expression = "";
    std::string text = "Assertion failed: ";
    text += expression;
    text += ", file ";
    text += file;
    text += ", line ";
    text += std::to_string(line);
    text += '\n';
    OutputDebugStringA(text.c_str());
    std::lock_guard<std::mutex> lock(g_recordMutex);
    g_asserts.push_back(AssertRecord{file, line, expression});
}

std::vector<AssertRecord> RecordedAsserts()
{
    std::lock_guard<std::mutex> lock(g_recordMutex);
    return g_asserts;
}

void ClearRecordedAsserts()
{
    std::lock_guard<std::mutex> lock(g_recordMutex);
    g_asserts.clear();
}

void ExitProcessDefault(int code)
{
    // Like the system call: no static destructors while other threads may
    // still run, but whatever is buffered reaches its file.
    std::fflush(nullptr);
    std::_Exit(code);
}

void ExitProcess(int code)
{
    auto handler = LoadHook(g_exitHandler);
    if (handler) {
        (*handler)(code);
        return;
    }
    ExitProcessDefault(code);
}

void SetExitHandler(ExitHandler handler)
{
    StoreHook(g_exitHandler, std::move(handler));
}

}  // namespace platform

void OutputDebugStringA(const char* text)
{
    if (!text)
        return;
    auto sink = platform::LoadHook(platform::g_debugSink);
    if (sink) {
        (*sink)(text);
        return;
    }
    // Lines quote data files and scripts.
    if (platform::EnvironmentWantsOutput())
        platform::WriteTerminal(stderr, text);
}

int MessageBoxA(HWND /*owner*/, const char* text, const char* caption, UINT type)
{
    if (!text)
        text = "";
    if (!caption)
        caption = "Error";
    auto handler = platform::LoadHook(platform::g_messageBoxHandler);
    if (handler)
        return (*handler)(text, caption, type);
    return platform::HeadlessMessageBox(text, caption, type);
}
