// The editor's application, frame, About box and main form view.
#pragma once

#include <memory>
#include <string>

#include "editor/controls/HScrollListBox.h"
#include "editor/shell/PlotforgeDoc.h"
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

// The main form as far as the document drives it: the worklist and the
// city-only choice. It reads the model through the document every time.
class CPlotforgeView : public CFormView {
    DECLARE_DYNCREATE(CPlotforgeView)

public:
    CPlotforgeView();
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* object) override;
    CPlotforgeDoc* GetDocument() const { return static_cast<CPlotforgeDoc*>(m_pDocument); }
    // Fills the list box from the document's worklist.
    void RefillWorklist();

    CHScrollListBox m_worklist;
    CButton m_cityOnly;
    CButton m_cityOnlyGroup;
    CEdit m_countryName;
    CStatic m_countryLabel;

private:
    bool m_bound = false;
};

class CPlotforgeApp : public CWinApp {
public:
    CPlotforgeApp();
    ~CPlotforgeApp() override;
    DECLARE_MESSAGE_MAP()

    BOOL InitInstance() override;
    void OnFileOpen();
    void OnAppAbout();
    CPlotforgeDoc* Document() const;

    std::shared_ptr<SettingsFile> m_pSettings;
    std::string m_strAppDir;
    // The settings file's path: m_strAppDir + "Plotforge.ini".
    std::string SettingsPath() const;
};
