// Scoped stand-ins for the seams of platform/win32/Debug.h: debug output,
// message boxes and process exit. Each installs its hook for its own life and
// removes it in its destructor, so a test that fails early leaves none behind.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/Debug.h"

namespace fakes {

// Collects the debug output, line by line as it was written (threads may write).
class DebugOutput {
public:
    DebugOutput()
    {
        platform::SetDebugSink([this](const char* text) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_lines.emplace_back(text ? text : "");
        });
    }
    ~DebugOutput() { platform::SetDebugSink({}); }
    DebugOutput(const DebugOutput&) = delete;
    DebugOutput& operator=(const DebugOutput&) = delete;

    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_lines;
    }
    // Everything written, joined.
    std::string Text()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::string out;
        for (const std::string& line : m_lines)
            out += line;
        return out;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_lines.clear();
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

// Answers every message box with `answer` and records it; the headless back
// end sees none of them.
class MessageBoxes {
public:
    explicit MessageBoxes(int answer = IDOK) : answer(answer)
    {
        platform::SetMessageBoxHandler([this](const char* text, const char* caption, UINT type) {
            platform::MessageBoxRecord box{text ? text : "", caption ? caption : "", type};
            if (onShow)
                onShow(box);
            std::lock_guard<std::mutex> lock(m_lock);
            shown.push_back(std::move(box));
            return this->answer;
        });
    }
    ~MessageBoxes() { platform::SetMessageBoxHandler({}); }
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;

    std::vector<std::string> Texts()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<std::string> out;
        for (const platform::MessageBoxRecord& box : shown)
            out.push_back(box.text);
        return out;
    }

    int answer;
    std::vector<platform::MessageBoxRecord> shown;
    // Called as each box shows, before it is recorded (a test notes what
    // stood at that moment).
    std::function<void(const platform::MessageBoxRecord&)> onShow;

private:
    std::mutex m_lock;
};

// Records the exit codes asked for; the process goes on.
class ExitCalls {
public:
    ExitCalls()
    {
        platform::SetExitHandler([this](int code) {
            codes.push_back(code);
            if (onExit)
                onExit(code);
        });
    }
    ~ExitCalls() { platform::SetExitHandler({}); }
    ExitCalls(const ExitCalls&) = delete;
    ExitCalls& operator=(const ExitCalls&) = delete;

    std::vector<int> codes;
    std::function<void(int code)> onExit;
};

}  // namespace fakes
