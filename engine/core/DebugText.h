// The debug descriptions of engine objects: printf-style formatting into a
// text of whatever length it needs, and the one-line formatters every class
// uses for its members.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The lines an object describes itself with, in the order they were added.
using NiDebugStrings = std::vector<std::string>;

std::string FormatDebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "--- name ---"
std::string FormatDebugTitle(const char* name);
std::string FormatDebugBool(const char* name, bool value);
std::string FormatDebugByte(const char* name, uint8_t value);
std::string FormatDebugShort(const char* name, int16_t value);
std::string FormatDebugUShort(const char* name, uint16_t value);
std::string FormatDebugInt(const char* name, int32_t value);
std::string FormatDebugUnsigned(const char* name, uint32_t value);
std::string FormatDebugFloat(const char* name, float value);
std::string FormatDebugPointer(const char* name, const void* value);
// A null text prints as NULL.
std::string FormatDebugText(const char* name, const char* value);
