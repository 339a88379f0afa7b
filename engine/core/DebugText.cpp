// The debug-line formatters.
#include "DebugText.h"

#include <cstdarg>
#include <cstdio>

// Turns a label and a value into one line of debug text. The typed formatters only choose a
// conversion and replace a null label, then all pass through this function, which measures the
// text first and formats it second.
std::string FormatDebugPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
    // second pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // Zero or a negative error result leaves the text empty.
    if (length > 0) {
        text.resize(static_cast<size_t>(length));
        // The extra byte is the string's own terminator: "x = 5" has length 5 and is written with
        // a limit of 6.
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    va_end(args);
    return text;
}

namespace {
// Passing null to %s is undefined, so a null label becomes empty text.
const char* Label(const char* name) { return name ? name : ""; }
}

std::string FormatDebugTitle(const char* name) { return FormatDebugPrintf("--- %s ---", Label(name)); }

std::string FormatDebugBool(const char* name, bool value)
{
    return FormatDebugPrintf("%s = %s", Label(name), value ? "true" : "false");
}

std::string FormatDebugByte(const char* name, uint8_t value)
{
    return FormatDebugPrintf("%s = %u", Label(name), static_cast<unsigned>(value));
}

std::string FormatDebugShort(const char* name, int16_t value) { return FormatDebugPrintf("%s = %hd", Label(name), value); }

std::string FormatDebugUShort(const char* name, uint16_t value)
{
    return FormatDebugPrintf("%s = %hu", Label(name), value);
}

std::string FormatDebugInt(const char* name, int32_t value) { return FormatDebugPrintf("%s = %d", Label(name), value); }

std::string FormatDebugUnsigned(const char* name, uint32_t value)
{
    return FormatDebugPrintf("%s = %u", Label(name), value);
}

std::string FormatDebugFloat(const char* name, float value)
{
    return FormatDebugPrintf("%s = %g", Label(name), static_cast<double>(value));
}

std::string FormatDebugPointer(const char* name, const void* value)
{
    return FormatDebugPrintf("%s = %p", Label(name), value);
}

std::string FormatDebugText(const char* name, const char* value)
{
    return FormatDebugPrintf("%s = %s", Label(name), value ? value : "NULL");
}
