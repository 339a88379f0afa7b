// Helpers for the text type's tests: its whole buffer and its kept length.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ZQString.h"

// The whole buffer, terminator and zero bytes included.
inline std::string BufferBytes(const ZqStringAllocBase& s)
{
    return s.GetData() ? std::string(s.GetData(), static_cast<size_t>(s.GetCapacity())) : std::string();
}

// The length the string keeps matches its text.
inline ::testing::AssertionResult LengthMatches(const ZqStringAllocBase& s)
{
    const size_t n = s.GetData() ? strnlen(s.GetData(), static_cast<size_t>(s.GetCapacity())) : 0;
    if (static_cast<size_t>(s.GetLength()) == n)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "kept length " << s.GetLength() << ", text length " << n;
}
