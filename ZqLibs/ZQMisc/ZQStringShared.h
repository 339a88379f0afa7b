// What the string class and its formatter share: the size limit and the
// precondition report, both under the string's name.
#pragma once

#include <cstdint>

#include "platform/win32/Debug.h"

namespace zq_string_shared {

// Largest text a string holds; keeps every size computation in 32 bits.
constexpr int32_t kMaxBytes = 0x7FFFFFF0;

inline void ReportPrecondition(int line, const char* expression)
{
    platform::AssertReport("ZqLibs\\ZQMisc/ZQString", line, expression);
}

}  // namespace zq_string_shared
