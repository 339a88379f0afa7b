// The application: templates, the command line, recent files and profile
// values in the key store, and the program's run.
#include <algorithm>
#include <filesystem>
#include <string>
#include <strings.h>
#include <system_error>

#include "platform/mfc/MfcFrame.h"
#include "platform/registry/Registry.h"

namespace {
// The application object built last. The constructor sets it and the destructor clears it, so
// AfxGetApp answers null before the first and after the last.
CWinApp* g_app = nullptr;
std::vector<std::string>& Args()
{
    // Built at the first call, so the list is ready even when a static initialiser of another
    // source file asks for it first.
    static std::vector<std::string> args;
    return args;
}
constexpr const char* kRecentSection = "Recent File List";
}  // namespace

namespace mfc {
void SetCommandLine(int argc, const char* const* argv)
{
    // A second call replaces the list instead of adding to it. The program's own name, argv[0], is
    // left out: argc 3 stores two arguments.
    Args().clear();
    for (int i = 1; i < argc; ++i)
        Args().push_back(argv[i]);
}
}  // namespace mfc

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
    ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
    ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, &CWinApp::OnOpenRecentFile)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName ? appName : ""), m_pszProfileName(m_pszAppName)
{
    g_app = this;
}

CWinApp::~CWinApp()
{
    // Another application object may have been built since. Its pointer must survive this one's
    // end.
    if (g_app == this)
        g_app = nullptr;
}

int CWinApp::Run()
{
    // When start-up fails the main loop is skipped, but ExitInstance still runs to clean up. Its
    // result is dropped and the exit code is 1.
    if (!InitInstance()) {
        ExitInstance();
        return 1;
    }
    mfc::GetBackend().RunMainLoop();
    return ExitInstance();
}

void CWinApp::SetRegistryKey(const char* company)
{
    // This name is part of every profile path, so call it before the first profile read or write.
    // Values written earlier stay under the old path.
    m_pszRegistryKey = company ? company : "";
    if (m_pszProfileName.empty())
        m_pszProfileName = m_pszAppName;
}

std::string CWinApp::KeyPath(const char* section) const
{
    // With company "Co", profile name "Ed" and section "View" the path is Software\Co\Ed\View.
    return "Software\\" + m_pszRegistryKey + "\\" + m_pszProfileName + "\\" + (section ? section : "");
}

std::string CWinApp::GetProfileString(const char* section, const char* entry, const char* fallback)
{
    HKEY key;
    std::string out = fallback ? fallback : "";
    if (RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath(section).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return out;
    DWORD size = 0, type = 0;
    // The first query passes no buffer and only learns type and size, the second fills a buffer of
    // that size. A value of another type leaves the fallback in place.
    if (RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
        std::string buffer(size, '\0');
        // The stored size counts the terminator, so "abc" arrives as 4 bytes and is cut to 3
        // characters. Data without a terminator is kept whole, as find then answers npos.
        if (RegQueryValueExA(key, entry, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size) ==
            ERROR_SUCCESS)
            out = buffer.substr(0, buffer.find('\0'));
    }
    RegCloseKey(key);
    return out;
}

BOOL CWinApp::WriteProfileString(const char* section, const char* entry, const char* value)
{
    HKEY key;
    if (RegCreateKeyA(HKEY_CURRENT_USER, KeyPath(section).c_str(), &key) != ERROR_SUCCESS)
        return FALSE;
    std::string text = value ? value : "";
    // The terminator is stored too, hence the + 1. A null value becomes an empty string of one
    // byte; it does not delete the entry.
    LONG r = RegSetValueExA(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), DWORD(text.size() + 1));
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

UINT CWinApp::GetProfileInt(const char* section, const char* entry, int fallback)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath(section).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return UINT(fallback);
    DWORD value = 0, size = sizeof value, type = 0;
    LONG r = RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // Only a REG_DWORD counts as a number; anything else gives the fallback.
    return r == ERROR_SUCCESS && type == REG_DWORD ? value : UINT(fallback);
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* entry, int value)
{
    HKEY key;
    if (RegCreateKeyA(HKEY_CURRENT_USER, KeyPath(section).c_str(), &key) != ERROR_SUCCESS)
        return FALSE;
    // A negative number keeps its bits: -1 is stored as 0xFFFFFFFF, and GetProfileInt hands back
    // that unsigned value, which the caller must convert to int.
    DWORD v = DWORD(value);
    LONG r = RegSetValueExA(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

namespace {

// One file, one spelling: "Scenarios/a.scn" and "/home/x/Scenarios/./a.scn"
// are the same entry of the list.
std::string RecentPath(const std::string& path)
{
    // The error_code overload reports failure instead of throwing, and the path is then kept as
    // given. Normalising works on the text alone, so the file need not exist and symbolic links
    // are not followed.
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error).lexically_normal();
    return error || full.empty() ? path : full.string();
}

// Case is ignored, so "A.scn" and "a.scn" are one entry. Both sides must already have gone through
// RecentPath, as this compares text only.
bool SameRecentPath(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

void CWinApp::LoadStdProfileSettings(UINT count)
{
    // The menu has 16 command ids for recent files, ID_FILE_MRU_FILE1 to ID_FILE_MRU_LAST, so a
    // longer list could not be reached.
    m_recentMax = std::min<UINT>(count, 16);
    m_recent.clear();
    // Gaps close up on loading: with only File1 and File3 stored, the list holds two paths, at
    // indexes 0 and 1.
    for (UINT i = 1; i <= m_recentMax; ++i) {
        std::string path = GetProfileString(kRecentSection, ("File" + std::to_string(i)).c_str());
        if (path.empty())
            continue;
        path = RecentPath(path);
        // Two stored spellings may turn out to be one file once normalised. The first, which is
        // the more recent, stays.
        if (std::none_of(m_recent.begin(), m_recent.end(), [&](const std::string& r) { return SameRecentPath(r, path); }))
            m_recent.push_back(path);
    }
}

void CWinApp::SaveRecent()
{
    HKEY key;
    // This handle serves the deletions only, since WriteProfileString opens the key itself. If it
    // can't be opened, the writes still go ahead.
    const bool open = RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath(kRecentSection).c_str(), 0, KEY_WRITE, &key) ==
                      ERROR_SUCCESS;
    // The loop covers all places, not just the filled ones, so a shortened list leaves no old
    // entries behind. With room for 4 and 2 paths, File1 and File2 are written, File3 and File4
    // deleted.
    for (UINT i = 0; i < m_recentMax; ++i) {
        const std::string entry = "File" + std::to_string(i + 1);
        if (i < m_recent.size())
            WriteProfileString(kRecentSection, entry.c_str(), m_recent[i].c_str());
        else if (open)
            RegDeleteValueA(key, entry.c_str());  // an empty place keeps no entry
    }
    if (open)
        RegCloseKey(key);
}

void CWinApp::AddToRecentFileList(const char* path)
{
    if (!path || !*path || m_recentMax == 0)
        return;
    // This is a separate string, so path may point into m_recent itself, whose strings the erase
    // below moves or frees.
    std::string p = RecentPath(path);
    // Removing the old entry before inserting moves a known file to the front: a, b, c becomes c,
    // a, b when c is added. A full list loses its last entry only when the file is new.
    m_recent.erase(std::remove_if(m_recent.begin(), m_recent.end(),
                                  [&](const std::string& r) { return SameRecentPath(r, p); }),
                   m_recent.end());
    m_recent.insert(m_recent.begin(), p);
    if (m_recent.size() > m_recentMax)
        m_recent.resize(m_recentMax);
    SaveRecent();
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate)
{
    // Order matters: the first template added is the one that New, Open and the command line use.
    if (docTemplate)
        m_templates.emplace_back(docTemplate);
}

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL)
{
    // The first argument that is not a flag names the file; later ones are ignored, as are flags.
    // For "-x a.scn b.scn" the file is a.scn.
    if (!flag && param && m_strFileName.empty()) {
        m_strFileName = param;
        m_nShellCommand = FileOpen;
    }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    for (size_t i = 0; i < Args().size(); ++i) {
        const std::string& a = Args()[i];
        // Only '-' marks a flag: '/' begins an absolute path here.
        bool flag = !a.empty() && a[0] == '-';
        // One dash is taken off, so "-x" arrives as "x" and "--headless" as "-headless". The last
        // value is true for the final argument only.
        info.ParseParam(flag ? a.c_str() + 1 : a.c_str(), flag, i + 1 == Args().size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info)
{
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // A null path asks the template for a new document. With no template, or when none could
        // be made, the answer is FALSE.
        return !m_templates.empty() && m_templates.front()->OpenDocumentFile(nullptr) != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(info.m_strFileName.c_str()) != nullptr;
    default:
        return TRUE;
    }
}

CDocument* CWinApp::OpenDocumentFile(const char* path)
{
    return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(path);
}

void CWinApp::OnFileNew()
{
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    std::string filter, extension;
    // Without a template the dialog still opens, with an empty filter and extension, but
    // OpenDocumentFile then opens nothing.
    if (!m_templates.empty()) {
        m_templates.front()->GetDocString(filter, CDocTemplate::filterName);
        m_templates.front()->GetDocString(extension, CDocTemplate::filterExt);
    }
    CFileDialog dialog(TRUE, extension.c_str(), nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter.c_str());
    if (dialog.DoModal() == IDOK)
        OpenDocumentFile(dialog.GetPathName().c_str());
}

void CWinApp::OnAppExit()
{
    // As closing the main window: a modified document is asked about first.
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
        m_pMainWnd->SendMessage(WM_CLOSE, 0, 0);
}

void CWinApp::OnOpenRecentFile(UINT id)
{
    // Command id 0xE112 less 0xE110 gives index 2, the third file. The list may be shorter than
    // the id range, hence the check.
    size_t index = id - ID_FILE_MRU_FILE1;
    if (index < m_recent.size()) {
        // A copy, because AddToRecentFileList reorders m_recent; a pointer into the list would not
        // survive a call to it while the document opens.
        std::string path = m_recent[index];
        OpenDocumentFile(path.c_str());
    }
}

BOOL CWinApp::OnCmdMsg(UINT id, int code) { return CCmdTarget::OnCmdMsg(id, code); }
