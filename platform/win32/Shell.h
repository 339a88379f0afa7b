// Opening a document with the program the desktop chooses. Without real
// windows nothing is started: the call is only recorded, for tests.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/Win32Types.h"

constexpr INT_PTR SE_ERR_FNF = 2;

// Opens `file` (a path relative to the current folder, '\\' separating too)
// with "xdg-open", started directly, never through a shell. Only "open" (or
// no verb) is known. Answers a value above 32 when started, SE_ERR_FNF when
// the file is not there or leaves the current folder, 0 when nothing could
// be started (logged).
HINSTANCE ShellExecuteA(HWND window, const char* verb, const char* file, const char* parameters,
                        const char* directory, int show);

namespace platform::win32 {

struct ShellCall {
    std::string verb;
    std::string file;
};
// The calls made without real windows, oldest first.
std::vector<ShellCall> RecordedShellCalls();
void ClearRecordedShellCalls();

}  // namespace platform::win32
