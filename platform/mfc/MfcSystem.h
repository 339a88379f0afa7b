// Message boxes, file dialogs, system values and icons as the editor asks
// for them (MfcSystem.cpp).
#pragma once

#include <string>

#include "platform/mfc/MfcBackend.h"
#include "platform/mfc/MfcWnd.h"

// A message box owned by the program's main window.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
// The string-table text; a missing id shows nothing and answers IDCANCEL.
int AfxMessageBox(UINT textId, UINT type = MB_OK, UINT helpId = 0);

// Screen 1024 x 768; scroll bars 17 pixels; icons 32.
int GetSystemMetrics(int index);
// SPI_GETWHEELSCROLLLINES answers the wheel's lines a notch (3 unless a
// test set another); others answer FALSE.
BOOL SystemParametersInfo(UINT action, UINT param, void* value, UINT winIni);
HICON LoadIcon(HINSTANCE instance, UINT id);

namespace mfc {
// The wheel's lines a notch (WHEEL_PAGESCROLL for a page).
void SetWheelScrollLines(UINT lines);
}

class CFileDialog {
public:
    CFileDialog(BOOL open, const char* defaultExtension = nullptr, const char* fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;
    // IDOK with a path chosen, IDCANCEL otherwise.
    virtual INT_PTR DoModal();
    std::string GetPathName() const { return m_path; }
    std::string GetFileName() const;
    std::string GetFileExt() const;
    std::string GetFileTitle() const;
    struct {
        DWORD Flags = 0;
        const char* lpstrInitialDir = nullptr;
        const char* lpstrTitle = nullptr;
    } m_ofn;

private:
    mfc::FileDialogRequest m_request;
    std::string m_path;
    CWnd* m_parent;
};
