// Assertions of the engine extensions: reported (debug output and the
// recorded list tests read) with the text given, then execution goes on.
#pragma once

#include "platform/win32/Debug.h"

#define NIX_ASSERT(cond, text) ((cond) ? (void)0 : ::platform::AssertReport(__FILE__, __LINE__, text))
