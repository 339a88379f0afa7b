// The editor's application, frame, About box and main form view.
#pragma once

#include <memory>
#include <string>

#include "editor/shell/PlotforgeDoc.h"
#include "editor/shell/PlotforgeView.h"
#include "platform/mfc/MfcControls.h"
#include "platform/mfc/MfcDialog.h"
#include "platform/mfc/MfcFrame.h"

class SettingsFile;

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)

public:
    DECLARE_MESSAGE_MAP()
    int OnCreate(CREATESTRUCTA* cs);
    void OnViewToolbar();
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;  // never created: the frame shows none
};

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    void OnPaint();
    CStatic m_picture;
};

class CPlotforgeApp : public CWinApp {
public:
    CPlotforgeApp();
    ~CPlotforgeApp() override;
    DECLARE_MESSAGE_MAP()

    BOOL InitInstance() override;
    // Every way of opening a file (the command line, File > Open, the
    // recent files) titles the window with the file's whole path.
    CDocument* OpenDocumentFile(const char* path) override;
    void OnFileOpen();
    void OnAppAbout();
    CPlotforgeDoc* Document() const;

    // The file named on the command line did not open (its message was
    // shown); the editor started on a new scenario all the same.
    bool m_bOpenFailed = false;
    std::shared_ptr<SettingsFile> m_pSettings;
    std::string m_strAppDir;
    // The settings file's path: m_strAppDir + "Plotforge.ini".
    std::string SettingsPath() const;
    // Set before InitInstance: the settings file is not written until
    // EndSettingsHold writes it (a headless run that fails never ends the
    // hold and leaves the file as it was).
    bool m_bHoldSettings = false;
    void EndSettingsHold();

private:
    bool m_bSettingsChanged = false;
    bool m_bSettingsGone = false;
};
