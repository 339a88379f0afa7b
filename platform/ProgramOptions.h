// What the command-line tools share in reading their arguments: the help
// request, a tool's refusal of options it does not have, an image side and
// an input file read whole.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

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

// The file's bytes; false when it is no regular file, holds more than
// `maxBytes` or cannot be read, with the refusal (naming the file) in `why`.
inline bool ReadWholeFile(const std::string& path, std::string* bytes, uint64_t maxBytes, std::string* why = nullptr)
{
    return ReadCheckedFile(path, FileReadRule{maxBytes, {}}, bytes, why);
}

}  // namespace platform
