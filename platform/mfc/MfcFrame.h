// The document/view framework: application, document template, document,
// frame with its tool bar, views and form views (MfcApp.cpp, MfcDocument.cpp,
// MfcFrame.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/MfcDialog.h"
#include "platform/mfc/MfcSystem.h"

class CDocument;
class CView;
class CFrameWnd;
class CDocTemplate;

// --- Views
class CView : public CWnd {
public:
    CDocument* GetDocument() const { return m_pDocument; }
    virtual void OnInitialUpdate() {}
    virtual void OnUpdate(CView*, LPARAM, CObject*) { Invalidate(); }
    CDocument* m_pDocument = nullptr;
};

// A view made from a dialog template. A window smaller than its template
// scrolls over it with its own bars.
class CFormView : public CView {
public:
    DECLARE_MESSAGE_MAP()
    explicit CFormView(UINT templateId) : m_templateId(templateId) {}
    // The generic form, by window class, stays callable.
    using CWnd::Create;
    BOOL Create(CWnd* parent, UINT id = AFX_IDW_PANE_FIRST);
    void OnInitialUpdate() override;
    // Makes the frame's client area the form's size (smaller too, unless
    // shrink is FALSE).
    void ResizeParentToFit(BOOL shrink = TRUE);
    // The template's size in pixels: what the bars scroll over.
    CSize GetTotalSize() const { return m_total; }
    void OnSize(UINT type, int cx, int cy);
    // Only the view's own bars (no control) move the form.
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    UINT m_templateId;

private:
    void UpdateBars();
    int SetBar(int bar, bool cut, int total, int page);
    void ScrollBy(int bar, UINT code, int lines = 1);
    CFont m_dialogFont;
    CSize m_total;
};

// --- Documents
class CDocument : public CCmdTarget {
public:
    DECLARE_MESSAGE_MAP()
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(const char* path);
    virtual BOOL OnSaveDocument(const char* path);
    virtual void OnCloseDocument() { DeleteContents(); }
    virtual void DeleteContents() {}
    // Asks "Save changes to %1?" when modified: Yes saves (FALSE when that
    // fails), No goes on, Cancel answers FALSE.
    virtual BOOL SaveModified();
    virtual BOOL DoFileSave();
    // Saves under the path, or asks for one when it is null.
    virtual BOOL DoSave(const char* path, BOOL replace = TRUE);
    void SetModifiedFlag(BOOL modified = TRUE)
    {
        m_modified = modified != 0;
        m_changes += modified ? 1 : 0;
    }
    BOOL IsModified() const { return m_modified; }
    // How many times the document was marked modified: an edit undone can
    // tell whether another came after it.
    uint64_t ChangeCount() const { return m_changes; }
    const std::string& GetPathName() const { return m_path; }
    virtual void SetPathName(const char* path, BOOL addToRecent = TRUE);
    const std::string& GetTitle() const { return m_title; }
    virtual void SetTitle(const char* title);
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* object = nullptr);
    void AddView(CView* view);
    CView* GetFirstView() const { return m_views.empty() ? nullptr : m_views.front(); }
    CDocTemplate* GetDocTemplate() const { return m_template; }
    void OnFileSave() { DoFileSave(); }
    void OnFileSaveAs() { DoSave(nullptr); }
    // Counted as the framework does while it loads and saves.
    void BeginWaitCursor() { CCmdTarget::BeginWaitCursor(); }

private:
    friend class CDocTemplate;
    friend class CSingleDocTemplate;
    bool m_modified = false;
    uint64_t m_changes = 0;
    std::string m_path, m_title;
    std::vector<CView*> m_views;
    CDocTemplate* m_template = nullptr;
};

// --- Document templates
class CDocTemplate : public CCmdTarget {
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
    CDocTemplate(UINT resourceId, const CRuntimeClass* document, const CRuntimeClass* frame, const CRuntimeClass* view);
    // One of the seven fields of the template's string, split at "\n".
    BOOL GetDocString(std::string& out, DocStringIndex index) const;
    virtual CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) = 0;
    UINT m_resourceId;

protected:
    const CRuntimeClass* m_document;
    const CRuntimeClass* m_frame;
    const CRuntimeClass* m_view;
};

// One document, one frame, one view, made on the first File New or Open
// and kept.
class CSingleDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
    ~CSingleDocTemplate() override;
    // Runs SaveModified first and stops when it answers FALSE; null path
    // is File New. Answers the document, or null when it did not open.
    CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) override;
    CDocument* Document() const { return m_doc.get(); }
    CFrameWnd* Frame() const { return m_frameWnd.get(); }

private:
    bool MakeFrame();
    std::unique_ptr<CDocument> m_doc;
    std::unique_ptr<CFrameWnd> m_frameWnd;
};

// --- Frames and bars
class CToolBar : public CWnd {
public:
    BOOL CreateEx(CWnd* parent, DWORD toolStyle = TBSTYLE_FLAT, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                  CRect borders = CRect(), UINT id = AFX_IDW_TOOLBAR);
    // The generic form, by window class, stays callable.
    using CWnd::Create;
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
    // The commands of a registered tool bar; false for an unknown id.
    BOOL LoadToolBar(UINT id);
    void EnableDocking(DWORD) {}
    void SetBarStyle(DWORD style) { m_barStyle = style; }
    DWORD GetBarStyle() const { return m_barStyle; }
    const std::vector<UINT>& Commands() const { return m_commands; }
    // The tool bar's button for a command, as a user presses it.
    BOOL Press(UINT command);
    // A button turned off greys and takes no press; `why` (may be null)
    // follows its name in its tooltip. FALSE for a command not on the bar.
    BOOL EnableButton(UINT command, BOOL enable, const char* why = nullptr);
    BOOL IsButtonEnabled(UINT command) const;
    // A button's word: the short name after the prompt in its string, else
    // its item in the frame's menu without the mnemonic and the keys.
    std::string ButtonName(UINT command) const;
    // Its tooltip: the name, and why the button is off while it is.
    std::string ButtonTip(UINT command) const;
    // While the bar holds the keys one of its buttons shows the focus: the
    // one that had it last, else the first that is on. The arrow keys, Tab
    // and Home and End move it over the buttons that are on (the arrows and
    // Tab round the ends); the model's record holds its place in Commands()
    // (-1 while the bar does not hold the keys or no button is on).
    int FocusedButton() const;
    UINT FocusedCommand() const;
    // Moves the focus for a key; FALSE for a key that does not move it.
    BOOL MoveFocus(UINT key, bool shift);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool On(int index) const;
    void ShowFocus(int index);
    std::vector<UINT> m_commands;
    std::map<UINT, std::string> m_off;  // the buttons turned off, with why
    int m_current = -1;                 // the button that showed the focus last
    DWORD m_barStyle = 0;
};

// The frame declares one and never creates it.
class CStatusBar : public CWnd {};

struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
};

class CFrameWnd : public CWnd {
public:
    DECLARE_MESSAGE_MAP()
    // Makes the frame with the resource's menu, accelerators and title, and
    // its view from the context.
    BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr);
    int OnCreate(CREATESTRUCTA* cs);
    // Asks the document to save its changes, then closes.
    void OnClose();
    CView* GetActiveView() const { return m_view; }
    void SetActiveView(CView* view) { m_view = view; }
    CDocument* GetActiveDocument() const { return m_view ? m_view->GetDocument() : nullptr; }
    // View, document, frame, application: the first that has the command.
    BOOL OnCmdMsg(UINT id, int code) override;
    // The view fills the client area.
    void OnSize(UINT type, int cx, int cy);
    void EnableDocking(DWORD) {}
    void DockControlBar(CWnd*) {}
    void RecalcLayout() {}
    const mfc::MenuResource* Menu() const { return m_menu; }
    const mfc::AcceleratorResource* Accelerators() const { return m_keys; }
    // A menu command or an accelerator as a user gives it.
    BOOL Command(UINT id);
    BOOL Key(UINT key, bool control, bool shift, bool alt);
    // Next Pane and Previous Pane: the keys go into the next (or previous)
    // of the frame's panes: its view, then its tool bar while shown. Into
    // the view they go back to the control that held them when they left
    // it, else its first control that takes them; with one pane they stay
    // where they are in it. FALSE without a view.
    BOOL ActivateNextPane(bool previous);
    // The keys back into the view, as Next Pane brings them there.
    BOOL ActivateView();
    void PostNcDestroy() override {}

protected:
    CView* m_view = nullptr;
    std::unique_ptr<CView> m_ownView;
    const mfc::MenuResource* m_menu = nullptr;
    const mfc::AcceleratorResource* m_keys = nullptr;
    CCreateContext* m_context = nullptr;
    HWND m_viewKeys = nullptr;  // the view's control that held the keys when they left it
};

// --- The application
class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FileNothing = -1 } m_nShellCommand = FileNew;
    std::string m_strFileName;
    virtual ~CCommandLineInfo() = default;
    virtual void ParseParam(const char* param, BOOL flag, BOOL last);
};

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;
    DECLARE_MESSAGE_MAP()

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }
    // The program: InitInstance, the loop, ExitInstance.
    virtual int Run();
    void SetRegistryKey(const char* company);
    // Keeps `count` recent files (4 by default) in the key store.
    void LoadStdProfileSettings(UINT count = 4);
    void AddDocTemplate(CDocTemplate* docTemplate);
    void ParseCommandLine(CCommandLineInfo& info);
    BOOL ProcessShellCommand(CCommandLineInfo& info);
    virtual CDocument* OpenDocumentFile(const char* path);
    // Moves the path to the top of the recent files; a fifth drops the oldest.
    virtual void AddToRecentFileList(const char* path);
    const std::vector<std::string>& RecentFiles() const { return m_recent; }
    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();
    void OnOpenRecentFile(UINT id);
    BOOL OnCmdMsg(UINT id, int code) override;

    std::string GetProfileString(const char* section, const char* entry, const char* fallback = "");
    BOOL WriteProfileString(const char* section, const char* entry, const char* value);
    UINT GetProfileInt(const char* section, const char* entry, int fallback);
    BOOL WriteProfileInt(const char* section, const char* entry, int value);

    CWnd* m_pMainWnd = nullptr;
    std::string m_pszAppName, m_pszProfileName, m_pszRegistryKey;

private:
    std::string KeyPath(const char* section) const;
    void SaveRecent();
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::vector<std::string> m_recent;
    UINT m_recentMax = 0;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

namespace mfc {
// The program's arguments for ParseCommandLine (argv[0] left out).
void SetCommandLine(int argc, const char* const* argv);
}
