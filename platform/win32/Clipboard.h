// The text clipboard and the movable memory blocks it is handed in.
// Headless answers: one clipboard in memory, empty at start; OpenClipboard
// fails while it is open or when set busy; GlobalAlloc answers null when
// set out of memory. With a real window back end installed, opening reads
// the real clipboard's text, closing after SetClipboardData writes it, and
// IsClipboardFormatAvailable while closed asks it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/win32/Win32Types.h"

using HGLOBAL = void*;
using SIZE_T = size_t;

constexpr UINT CF_TEXT = 1;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_DDESHARE = 0x2000;

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Only while open.
BOOL EmptyClipboard();
// CF_TEXT only; the clipboard takes the block (the caller must not free
// it). Null, with the block still the caller's, when refused.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The clipboard's own block, valid until it closes; null when none.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Null for a block this layer did not make.
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
// Null when freed; the block back when it was not freed.
HGLOBAL GlobalFree(HGLOBAL block);
// The block's size in bytes; 0 for an unknown block.
SIZE_T GlobalSize(HGLOBAL block);

namespace platform::win32 {

// The real window back end's clipboard text, in the ANSI code page.
struct RealClipboard {
    std::optional<std::string> (*getText)();
    bool (*setText)(const std::string& text);
    // Whether it holds text, asked while the clipboard is closed (another
    // program may have copied since); without it, getText answers.
    bool (*hasText)() = nullptr;
};
void InstallRealClipboard(const RealClipboard* clipboard);

// --- Headless state, for tests
void SetClipboardBusy(bool busy);
void SetGlobalAllocFails(bool fails);
// Text on the clipboard (up to its first zero byte), or nothing.
std::optional<std::string> ClipboardText();
void SetClipboardText(const std::optional<std::string>& text);
// Closed, empty, no failures, no blocks of its own.
void ResetClipboard();

}  // namespace platform::win32
