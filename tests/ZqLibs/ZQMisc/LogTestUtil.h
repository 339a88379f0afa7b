// Helpers for the log and error reporter tests.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "platform/win32/Debug.h"

// A folder of this test program's own under the system's temporary folder.
inline std::filesystem::path LogScratchDir()
{
    auto dir = std::filesystem::temp_directory_path() / ("vltr-logtests-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string ReadWholeFile(const std::filesystem::path& p)
{
    std::string out;
    if (FILE* f = std::fopen(p.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

// Replaces the dates and clock times of a log with fixed placeholders.
inline std::string MaskTimes(const std::string& text)
{
    static const std::regex date("[0-9]{2}/[0-9]{2}/[0-9]{4}");
    static const std::regex time("[0-9]{2}:[0-9]{2}:[0-9]{2}");
    return std::regex_replace(std::regex_replace(text, date, "MM/DD/YYYY"), time, "hh:mm:ss");
}

inline size_t CountOf(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

