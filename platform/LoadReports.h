// What a tool's loads report on the debug output while it draws or checks:
// a picture, font or layout that could not be loaded ("Can't load ...") and
// failed assertions. A tool that finished without one of them did not do its
// whole job, and says so with a failing exit.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/TerminalText.h"
#include "platform/win32/Debug.h"

namespace platform {

class LoadReports {
public:
    // Collects the debug output from here until destroyed.
    LoadReports()
    {
        SetDebugSink([this](const char* text) { m_lines.emplace_back(text ? text : ""); });
    }
    ~LoadReports() { SetDebugSink({}); }
    LoadReports(const LoadReports&) = delete;
    LoadReports& operator=(const LoadReports&) = delete;

    const std::vector<std::string>& Lines() const { return m_lines; }

    // A line that says something was not loaded or an assertion failed.
    static bool IsFailure(const std::string& line)
    {
        return line.find("Can't load") != std::string::npos || line.find("Assertion failed") != std::string::npos;
    }

    // The failing lines, each on `stream` after the program's name; true
    // when there was one.
    bool PrintFailures(const std::string& program, FILE* stream = stderr) const
    {
        bool any = false;
        for (const std::string& line : m_lines) {
            if (!IsFailure(line))
                continue;
            std::string text = line;
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
            PrintTerminal(stream, "%s: %s\n", program.c_str(), text.c_str());
            any = true;
        }
        return any;
    }

private:
    std::vector<std::string> m_lines;
};

}  // namespace platform
