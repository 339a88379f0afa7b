// Modal dialogs from an in-memory template, and the calls a dialog procedure
// makes on its controls. The template is read into a dialog model (window
// records of the controls); no dialog is drawn: a driver (WindowSystem.h)
// plays the user's part.
#pragma once

#include <cstddef>

#include "platform/win32/Debug.h"
#include "platform/win32/Window.h"

// The standard in-memory layout, packed as it is stored: a header, then the
// menu, class and title (each a 0x0000 word, 0xFFFF and an ordinal, or a
// UTF-16 text), the font size and name with DS_SETFONT, then the items, each
// on a 4-byte boundary.
#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    int16_t x, y, cx, cy;
};
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    int16_t x, y, cx, cy;
    WORD id;
};
#pragma pack(pop)

// Runs the dialog: WM_INITDIALOG with `init`, then the driver's commands,
// then OK when the dialog is still open. Answers the EndDialog value, or -1
// for a template that is cut short or malformed (every length is checked
// against `templateBytes`) or a dialog that never ends.
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const DLGTEMPLATE* tmpl, size_t templateBytes, HWND owner,
                                DLGPROC proc, LPARAM init);
BOOL EndDialog(HWND dialog, INT_PTR result);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
BOOL SetDlgItemTextA(HWND dialog, int id, const char* text);
UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size);

// Text conversion between the ANSI code page (Windows-1252) and UTF-16.
constexpr UINT CP_ACP = 0;
// Answers the characters written (with the terminator when `count` is -1),
// or the size needed when `size` is 0; 0 when the buffer is too small.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int count, char16_t* out, int size);
