// Start-up (finding the game folder), File Open, the frame and the About box.
#include "editor/shell/PlotforgeApp.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "SettingsFile.h"
#include "platform/TerminalText.h"
#include "editor/controls/DrawBitmapAt.h"
#include "editor/resources/PlotforgeIds.h"
#include "game/model/GameData.h"
#include "platform/mfc/MfcGdi.h"
#include "platform/registry/Registry.h"
#include "platform/mfc/MfcResources.h"
#include "platform/mfc/MfcSystem.h"

namespace fs = std::filesystem;
using namespace plotforge_ids;

namespace {

// Start-up settles the game folder first, then makes a new scenario, and only then opens a file
// named on the command line, because the document needs the folders before it can load the game's
// tables. One SettingsFile object is shared by the application and the document, so both change
// the same settings and the document can still write them when it is destroyed. When the hold flag
// is set before InitInstance, changes to the file are only noted in two flags, and EndSettingsHold
// carries them out later. The frame and the About box work apart from this.
constexpr UINT kIdsAppSettingsFile = 3037;
constexpr UINT kIdsAppSection = 3038;
constexpr UINT kIdsAppGameDirectory = 3039;
constexpr UINT kIdsAppCurrentDirectory = 3040;
constexpr const char* kPathsKey = "Software\\Harrowind Ltd\\VLTR\\Paths";
constexpr DWORD kMaxPath = 260;
// Docking on every side (the framework docks the bar at the top).
constexpr DWORD kAlignAnySide = 0xF000;

// Folders are joined to names by plain concatenation, so each must end in one slash: "/g/vltr"
// becomes "/g/vltr/", and "/g/vltr/" stays as it is.
std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// A missing section, a missing key and an empty value all give "". Where the difference matters,
// callers ask HasValue first.
std::string ValueOf(const SettingsFile& settings, const std::string& section, const std::string& key)
{
    const SettingsSection* s = settings.FindSection(section.c_str());
    const SettingsPair* pair = s ? s->FindPair(key.c_str()) : nullptr;
    return pair ? pair->GetValue() : "";
}

bool HasValue(const SettingsFile& settings, const std::string& section, const std::string& key)
{
    const SettingsSection* s = settings.FindSection(section.c_str());
    return s && s->FindPair(key.c_str());
}

// The game folder from the key store; empty when the key or value is missing.
bool ReadGameFolder(std::string& out)
{
    // `out` is assigned only once a string value has been read; on the earlier failures the
    // caller's text stays untouched.
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kPathsKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return false;
    char buffer[kMaxPath] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    const LONG read = RegQueryValueExA(key, "App", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    // Closed before the result is looked at, so that the failing path releases the key too.
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || type != REG_SZ)
        return false;
    // Registry strings may be stored without an ending zero. The zero-filled buffer ends a shorter
    // value; this line ends one that fills all 260 bytes.
    buffer[kMaxPath - 1] = '\0';
    out = buffer;
    return !out.empty();
}

}  // namespace

// --- Frame

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(kViewToolbar, &CMainFrame::OnViewToolbar)
END_MESSAGE_MAP()

int CMainFrame::OnCreate(CREATESTRUCTA* cs)
{
    // Returning -1 from here makes the framework give up creating the window.
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                                   CBRS_SIZE_DYNAMIC,
                               CRect(), AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(kDocTemplate))
        return -1;
    // Both the bar and the frame must allow docking before DockControlBar is called.
    m_wndToolBar.EnableDocking(kAlignAnySide);
    EnableDocking(kAlignAnySide);
    DockControlBar(&m_wndToolBar);
    return 0;
}

void CMainFrame::OnViewToolbar()
{
    // Showing or hiding changes only the bar itself; RecalcLayout then gives the freed space to
    // the view or takes it back.
    m_wndToolBar.ShowWindow(m_wndToolBar.IsWindowVisible() ? SW_HIDE : SW_SHOW);
    RecalcLayout();
}

// --- About box

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(kAboutDialog) {}

void CAboutDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kAboutPicture, m_picture);
}

void CAboutDlg::OnPaint()
{
    // The dialog's normal painting runs first, so the picture is drawn after it and not under it.
    // The device context belongs to the picture control, so 0, 0 is that control's corner, not the
    // dialog's.
    Default();
    CPaintDC dc(&m_picture);
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(kAboutBitmap))
        return;
    DrawBitmapAt(&dc, &bitmap, 0, 0);
    bitmap.DeleteObject();
}

// --- Application

BEGIN_MESSAGE_MAP(CPlotforgeApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, &CPlotforgeApp::OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, &CPlotforgeApp::OnFileOpen)
END_MESSAGE_MAP()

CPlotforgeApp::CPlotforgeApp() : CWinApp("VLTR Plotforge"), m_pSettings(std::make_shared<SettingsFile>()) {}

CPlotforgeApp::~CPlotforgeApp()
{
    // The document writes the current folder when it goes; it goes first.
    if (CPlotforgeDoc* doc = Document())
        doc->m_pSettings = m_pSettings;
}

// InitInstance sets m_strAppDir from the working directory with an ending slash; before that this
// gives the bare file name.
std::string CPlotforgeApp::SettingsPath() const { return m_strAppDir + editor::EditorString(kIdsAppSettingsFile); }

void CPlotforgeApp::EndSettingsHold()
{
    // A second call, or a call without a hold, does nothing.
    if (!m_bHoldSettings)
        return;
    m_bHoldSettings = false;
    // The document writes them again when it goes.
    if (CPlotforgeDoc* doc = Document())
        doc->m_settingsPath = SettingsPath();
    // InitInstance sets at most one of the two flags, as they come from opposite outcomes of the
    // registry lookup. Removing comes before saving, so a saved file would stand in any case.
    if (m_bSettingsGone)
        std::remove(SettingsPath().c_str());
    if (m_bSettingsChanged)
        m_pSettings->Save(SettingsPath().c_str());
    m_bSettingsChanged = m_bSettingsGone = false;
}

// Goes from the main window to its frame to the active document. The result is null as soon as one
// step is missing or of another type, as before the first window exists, so callers must test it.
CPlotforgeDoc* CPlotforgeApp::Document() const
{
    CWnd* main = m_pMainWnd;
    auto* frame = dynamic_cast<CFrameWnd*>(main);
    return frame ? dynamic_cast<CPlotforgeDoc*>(frame->GetActiveDocument()) : nullptr;
}

BOOL CPlotforgeApp::InitInstance()
{
    SetRegistryKey("Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);
    AddDocTemplate(new CSingleDocTemplate(kDocTemplate, RUNTIME_CLASS(CPlotforgeDoc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CPlotforgeView)));

    // The folders first, so that a file on the command line opens with them.
    char cwd[kMaxPath] = {};
    // A working directory too long for the buffer makes getcwd fail, and "./" is used instead.
    m_strAppDir = WithSlash(::getcwd(cwd, sizeof cwd - 1) ? cwd : ".");
    const std::string section = editor::EditorString(kIdsAppSection);
    const std::string gameKey = editor::EditorString(kIdsAppGameDirectory);
    const std::string currentKey = editor::EditorString(kIdsAppCurrentDirectory);
    const std::string settingsPath = SettingsPath();

    std::string gameDir, scenariosDir, imagesDir, currentDir;
    // For "/g/vltr/" this gives "/g/vltr/Scenarios/" and "/g/vltr/gui/images/". The current folder
    // starts as the Scenarios folder, and a stored one may replace it afterwards.
    auto derive = [&](const std::string& game) {
        gameDir = game;
        scenariosDir = gameDir + "Scenarios/";
        currentDir = scenariosDir;
        imagesDir = gameDir + "gui/images/";
    };
    std::string registryValue;
    // A damaged settings file is kept aside, not written over.
    std::string note;
    if (SettingsFile::SetAsideIfDamaged(settingsPath.c_str(), &note) != SettingsFile::Found::Text && !note.empty())
        platform::WriteTerminal(stderr, "plotforge: " + note + "\n");
    // The registry's folder wins: in this branch the settings file can supply the current folder,
    // but its own game folder is not read.
    if (ReadGameFolder(registryValue)) {
        derive(WithSlash(registryValue));
        if (m_pSettings->Load(settingsPath.c_str()) && m_pSettings->HasSection(section.c_str())) {
            if (HasValue(*m_pSettings, section, currentKey)) {
                // A stored folder counts only when it contains the game folder's path. With the
                // game in "/g/vltr/", "/G/VLTR/Scenarios/Old/" is taken, while "/tmp/x/" is
                // dropped and the Scenarios folder stays.
                const std::string value = ValueOf(*m_pSettings, section, currentKey);
                // Compared in lowered copies; the folders keep their case.
                if (editor::LoweredCopy(value).find(editor::LoweredCopy(gameDir)) != std::string::npos)
                    currentDir = value;
            }
        } else {
            // Cleared first, so that nothing loaded from a file without the section is written
            // back. The current folder is not stored here; the document adds it when it is
            // destroyed.
            m_pSettings->Clear();
            m_pSettings->AddSection(section.c_str());
            m_pSettings->SetValue(section.c_str(), gameKey.c_str(), gameDir.c_str());
            if (m_bHoldSettings)
                m_bSettingsChanged = true;
            else
                m_pSettings->Save(settingsPath.c_str());
        }
    } else if (m_pSettings->Load(settingsPath.c_str()) && m_pSettings->HasSection(section.c_str())) {
        if (HasValue(*m_pSettings, section, gameKey)) {
            const std::string value = ValueOf(*m_pSettings, section, gameKey);
            std::error_code ec;
            // With an error code, exists answers false on a file system error instead of throwing,
            // so an unreadable folder is treated like a missing one.
            if (value.empty() || !fs::exists(value, ec)) {
                if (m_bHoldSettings)
                    m_bSettingsGone = true;
                else
                    std::remove(settingsPath.c_str());
                // The fresh object has no section, which lets RememberScenarioFolder find the game
                // folder again from the next scenario opened. It must be replaced before the
                // document is given the pointer below.
                m_pSettings = std::make_shared<SettingsFile>();
            } else {
                derive(value);
                if (HasValue(*m_pSettings, section, currentKey))
                    currentDir = ValueOf(*m_pSettings, section, currentKey);
            }
        } else if (HasValue(*m_pSettings, section, currentKey)) {
            // Only the current folder is known here; the game folder stays empty, so no data root
            // is set and the standard data is not loaded a second time.
            currentDir = ValueOf(*m_pSettings, section, currentKey);
        }
    }
    if (!gameDir.empty())
        GameData::SetDataRoot(gameDir);

    // File New makes the document, frame and view; the document gets the
    // folders before its first scenario is made.
    CCommandLineInfo info;
    ParseCommandLine(info);
    // A default command line asks for File New, so a document, frame and view exist even when
    // `info` names a file that later fails to open.
    CCommandLineInfo fresh;
    if (!ProcessShellCommand(fresh))
        return FALSE;
    CPlotforgeDoc* doc = Document();
    if (!doc)
        return FALSE;
    doc->m_pSettings = m_pSettings;
    // Held settings are written by EndSettingsHold, not by the document.
    doc->m_settingsPath = m_bHoldSettings ? std::string() : settingsPath;
    doc->m_strGameDir = gameDir;
    doc->m_strScenariosDir = scenariosDir;
    doc->m_strImagesDir = imagesDir;
    doc->m_strCurScenarioDir = currentDir;
    // File New ran while the document's folders were still empty, so SetDefaultScenario skipped
    // the game's tables. Loading the standard data again, now with the folders set, brings them
    // in.
    if (!gameDir.empty()) {
        doc->LoadStandardData();
        doc->UpdateAllViews(nullptr);
    }
    // A file that does not open was told of; the author keeps the editor.
    if (info.m_nShellCommand == CCommandLineInfo::FileOpen) {
        if (OpenDocumentFile(info.m_strFileName.c_str()))
            doc->SetTitle(info.m_strFileName.c_str());
        else
            m_bOpenFailed = true;
    }

    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    m_pMainWnd->MoveWindow(250, 100, 780, 860, TRUE);
    return TRUE;
}

void CPlotforgeApp::OnFileOpen()
{
    CPlotforgeDoc* doc = Document();
    if (!doc)
        return;
    // A copy that lives as long as the dialog, which holds only a pointer to its characters.
    const std::string initial = doc->m_strCurScenarioDir;
    CFileDialog dialog(TRUE, "*.scn", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                       "Scenario Files (*.scn)|*.scn|All Files (*.*)|*.*||", m_pMainWnd);
    dialog.m_ofn.lpstrInitialDir = initial.c_str();
    if (dialog.DoModal() != IDOK)
        return;
    const std::string path = dialog.GetPathName();
    // A failed open leaves the document, and so its title, as it was.
    if (!OpenDocumentFile(path.c_str()))
        return;
    // Done only after a successful open, so a file that fails does not change the folder offered
    // next time.
    doc->RememberScenarioFolder(path);
    doc->SetTitle(path.c_str());
}

CDocument* CPlotforgeApp::OpenDocumentFile(const char* path)
{
    CDocument* opened = CWinApp::OpenDocumentFile(path);
    // The base call returns null when the open fails, and then there is no document to title.
    if (opened && path)
        opened->SetTitle(path);
    return opened;
}

void CPlotforgeApp::OnAppAbout()
{
    CAboutDlg about;
    about.DoModal();
}
