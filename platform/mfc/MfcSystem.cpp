// Message boxes, file dialogs, system values and icons.
#include "platform/mfc/MfcSystem.h"

#include "platform/mfc/MfcResources.h"

namespace {
// Answers the editor's system calls without asking the real system. Message boxes and file dialogs
// are passed to the chosen back end, metrics are constants, and the wheel setting is a variable
// that SetWheelScrollLines changes. CFileDialog gathers its request from the constructor and
// m_ofn, and its name getters cut up the path that DoModal stored.
UINT g_wheelLines = 3;
}

namespace mfc {
void SetWheelScrollLines(UINT lines) { g_wheelLines = lines; }
}  // namespace mfc

int AfxMessageBox(const char* text, UINT type, UINT)
{
    return mfc::GetBackend().MessageBox(nullptr, text ? text : "", "Plotforge", type);
}

int AfxMessageBox(UINT textId, UINT type, UINT helpId)
{
    const char* text = mfc::FindString(textId);
    if (!text)
        return IDCANCEL;
    return AfxMessageBox(text, type, helpId);
}

int GetSystemMetrics(int index)
{
    // The values do not depend on the real display; an index not listed answers 0.
    switch (index) {
    case SM_CXSCREEN: return 1024;
    case SM_CYSCREEN: return 768;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXICON:
    case SM_CYICON: return 32;
    default: return 0;
    }
}

BOOL SystemParametersInfo(UINT action, UINT, void* value, UINT)
{
    if (action == SPI_GETWHEELSCROLLLINES && value) {
        *static_cast<UINT*>(value) = g_wheelLines;
        return TRUE;
    }
    return FALSE;
}

HICON LoadIcon(HINSTANCE, UINT id) { return AfxLoadIcon(id); }

CFileDialog::CFileDialog(BOOL open, const char* defaultExtension, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : m_parent(parent)
{
    m_request.open = open != 0;
    m_request.defaultExtension = defaultExtension ? defaultExtension : "";
    m_request.fileName = fileName ? fileName : "";
    m_request.filter = filter ? filter : "";
    m_ofn.Flags = flags;
}

INT_PTR CFileDialog::DoModal()
{
    // These are read at the call, not in the constructor, so a caller may fill in m_ofn between
    // the two.
    m_request.flags = m_ofn.Flags;
    m_request.initialFolder = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
    m_request.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : (m_request.open ? "Open" : "Save As");
    m_request.owner = m_parent ? m_parent->GetSafeHwnd() : nullptr;
    // Clearing first keeps a second run from taking the choice of an earlier one; a cancelled run
    // leaves m_path as it was.
    m_request.chosen.clear();
    if (!mfc::GetBackend().FileDialog(m_request) || m_request.chosen.empty())
        return IDCANCEL;
    m_path = m_request.chosen;
    return IDOK;
}

std::string CFileDialog::GetFileName() const
{
    // Both separators count, so "C:\a\b.txt" and "/a/b.txt" give "b.txt".
    size_t slash = m_path.find_last_of("/\\");
    return slash == std::string::npos ? m_path : m_path.substr(slash + 1);
}

std::string CFileDialog::GetFileExt() const
{
    std::string name = GetFileName();
    // Only the last dot divides the name: "a.tar.gz" has the extension "gz" and the title "a.tar".
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? "" : name.substr(dot + 1);
}

std::string CFileDialog::GetFileTitle() const
{
    std::string name = GetFileName();
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}
