// Assertion reports with the fixed texts the fonts report them under; the
// program carries on after each.
#pragma once

#include "platform/win32/Debug.h"

#define FONT_ASSERT(cond, text) ((cond) ? (void)0 : ::platform::AssertReport(__FILE__, __LINE__, text))
