// Debug output, message boxes, assertion reports and process exit, each
// through a replaceable hook so that nothing blocks or ends a test.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/Win32Types.h"

// Silent unless VLTR_DEBUG_OUTPUT is set in the environment (then stderr)
// or a sink is installed.
void OutputDebugStringA(const char* text);

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_TOPMOST = 0x00040000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Headless: logs the message to the debug output, records it and answers at
// once: IDYES when the buttons are yes/no or yes/no/cancel, IDOK otherwise.
// A real front end installs a handler that shows a dialog.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

namespace platform {

using DebugSink = std::function<void(const char* text)>;
// Installs a sink for OutputDebugStringA (empty function removes it).
void SetDebugSink(DebugSink sink);

struct MessageBoxRecord {
    std::string text;
    std::string caption;
    UINT type = 0;
};
using MessageBoxHandler = std::function<int(const char* text, const char* caption, UINT type)>;
// Replaces the headless behaviour (empty function restores it).
void SetMessageBoxHandler(MessageBoxHandler handler);
// Message boxes shown so far through the headless back end.
std::vector<MessageBoxRecord> RecordedMessageBoxes();
void ClearRecordedMessageBoxes();

// Precondition reports of the string class and friends: reported to the
// debug output and recorded, and the program carries on.
struct AssertRecord {
    std::string file;
    int line = 0;
    std::string expression;
};
void AssertReport(const char* file, int line, const char* expression);
std::vector<AssertRecord> RecordedAsserts();
void ClearRecordedAsserts();

// Ends the process through a replaceable function (tests record the code).
using ExitHandler = std::function<void(int code)>;
[[noreturn]] void ExitProcessDefault(int code);
void ExitProcess(int code);
void SetExitHandler(ExitHandler handler);

}  // namespace platform

#define ZQ_ASSERT(expr) ((expr) ? (void)0 : ::platform::AssertReport(__FILE__, __LINE__, #expr))
