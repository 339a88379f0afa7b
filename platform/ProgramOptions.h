// What the programs share in reading their arguments: the help request, a
// tool's refusal of options it does not have, the checks every value gets
// before any work (a folder, a file to read or write, a number in range), the
// one line that refuses a value, and an input file read whole.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/TerminalText.h"

#include "platform/crt/RegularFile.h"

namespace platform {

// The only argument is "--help" or "-h".
inline bool AsksForHelp(int argc, char** argv)
{
    return argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
}

// Some argument is a double-dash option: for a tool that has none of its
// own, a usage error that runs nothing.
inline bool HasAnyOption(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--", 2) == 0)
            return true;
    return false;
}

// The first argument from `from` on that reads as an option (a '-' and
// more), for a program that has no options there; null when none does.
inline const char* FirstOption(int argc, char** argv, int from = 1)
{
    for (int i = from; i < argc; ++i)
        if (argv[i][0] == '-' && argv[i][1] != '\0')
            return argv[i];
    return nullptr;
}

// The line that names an option the program does not have; its usage
// follows it.
inline void SayUnknownOption(const std::string& program, const std::string& option)
{
    PrintTerminal(stderr, "%s: unknown option %s\n", program.c_str(), option.c_str());
}

// An image side: decimal digits only, 1 to most.
inline bool ParseImageSide(const char* text, uint32_t most, uint32_t* side)
{
    const size_t length = text ? std::strlen(text) : 0;
    if (length == 0 || length > 9 || std::strspn(text, "0123456789") != length)
        return false;
    const unsigned long value = std::stoul(text);
    if (value < 1 || value > most)
        return false;
    *side = static_cast<uint32_t>(value);
    return true;
}

// A whole number from `low` to `high`: decimal digits, a minus sign only
// where `low` is below 0.
inline bool ParseWholeNumber(const std::string& text, int64_t low, int64_t high, int64_t* value)
{
    const size_t digits = text.size() - (text.rfind('-', 0) == 0 ? 1 : 0);
    if (digits == 0 || digits > 18 || text.find_first_not_of("0123456789", text.size() - digits) != std::string::npos)
        return false;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v < low || v > high)
        return false;
    *value = v;
    return true;
}

// Why `path` is no folder to read; empty when it is one.
inline std::string FolderProblem(const std::string& path)
{
    if (path.empty())
        return "a folder name is needed";
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec == std::errc::too_many_symbolic_link_levels)
        return "is a link loop";
    if (!std::filesystem::exists(status))
        return "no such folder";
    if (!std::filesystem::is_directory(status))
        return "not a folder";
    return {};
}

// Why `path` is no file to read; empty when it is one. Said as every
// reader says it ("is not a regular file" for a folder, a pipe or a device,
// which is never waited on; "is a link loop"), a missing one as "no such
// file".
std::string InputFileProblem(const std::string& path);

// Why a file cannot be written at `path`, judged before any work so that a
// run which could not write its result writes nothing: its folder must
// exist (none is made) and take new files, and the name must not be a
// folder. Empty when it can be written.
inline std::string OutputFileProblem(const std::string& path)
{
    if (path.empty())
        return "a file name is needed";
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(path);
    if (fs::is_directory(file, ec))
        return "a folder, not a file";
    if (!file.has_filename())
        return "a file name is needed";
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const auto status = fs::status(folder, ec);
    if (!fs::exists(status))
        return "the folder " + folder.string() + " does not exist";
    if (!fs::is_directory(status))
        return folder.string() + " is not a folder";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "the folder " + folder.string() + " cannot be written: " + std::strerror(errno);
    return {};
}

// Why `path` cannot be replaced whole by a new file: as OutputFileProblem,
// and a name already there must be a regular file (a pipe, a device or a
// link is never written over). Empty when it can be.
inline std::string ReplacedFileProblem(const std::string& path)
{
    if (std::string problem = OutputFileProblem(path); !problem.empty())
        return problem;
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return std::filesystem::is_symlink(status) ? "a link, not a regular file" : "not a regular file";
    return {};
}

// The one line that refuses an option's value: the program, the option as
// typed, the value and why it cannot be used. Returns the usage error's
// exit status.
inline int RefuseOption(const std::string& program, const std::string& option, const std::string& value,
                        const std::string& reason)
{
    PrintTerminal(stderr, "%s: %s %s: %s\n", program.c_str(), option.c_str(), value.c_str(), reason.c_str());
    return 2;
}

// The name a program's messages carry. A helper program run by a tool for
// one of its commands (`maptool render` runs maprender) is given that
// command, with its space, as its first argument; run on its own, it goes
// by its own name.
inline std::string MessageName(const char* argv0, const char* own)
{
    if (argv0 && std::strchr(argv0, ' ') && !std::strchr(argv0, '/'))
        return argv0;
    return own;
}

// The file's bytes; false when it is no regular file, holds more than
// `maxBytes` or cannot be read, with the refusal (naming the file) in `why`.
inline bool ReadWholeFile(const std::string& path, std::string* bytes, uint64_t maxBytes, std::string* why = nullptr)
{
    return ReadCheckedFile(path, FileReadRule{maxBytes, {}}, bytes, why);
}

}  // namespace platform
