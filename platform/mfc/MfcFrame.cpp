// Frames, their tool bars, views and form views.
#include "platform/mfc/MfcFrame.h"

#include "platform/mfc/MfcState.h"

// --- Form views
BOOL CFormView::Create(CWnd* parent, UINT id)
{
    HWND h = mfc::BuildFromTemplate(this, m_templateId, mfc::Kind::View, parent, WS_CHILD | WS_VISIBLE, 0, 0,
                                    &m_dialogFont);
    if (mfc::Window* w = mfc::FindWindow(h))
        w->id = int(id);
    return h != nullptr;
}

void CFormView::OnInitialUpdate()
{
    CDataExchange dx(this, FALSE);
    DoDataExchange(&dx);
}

void CFormView::ResizeParentToFit(BOOL shrink)
{
    CWnd* frame = GetParent();
    mfc::Window* w = Model();
    if (!frame || !w)
        return;
    CRect mine, theirs;
    GetClientRect(&mine);
    frame->GetClientRect(&theirs);
    int width = shrink ? mine.Width() : std::max(mine.Width(), theirs.Width());
    int height = shrink ? mine.Height() : std::max(mine.Height(), theirs.Height());
    frame->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

// --- Tool bars
BOOL CToolBar::CreateEx(CWnd* parent, DWORD, DWORD style, CRect, UINT id) { return Create(parent, style, id); }

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id)
{
    CRect r(0, 0, parent ? parent->Model() ? parent->Model()->rect.Width() : 0 : 0, 26);
    m_barStyle = style;
    return CWnd::CreateEx(0, "ToolbarWindow32", "", (style & 0xF0000000u) | WS_CHILD, r, parent, id);
}

BOOL CToolBar::LoadToolBar(UINT id)
{
    const mfc::ToolBarResource* bar = mfc::FindToolBarResource(int(id));
    if (!bar)
        return FALSE;
    m_commands = bar->commands;
    if (mfc::Window* w = Model()) {
        w->kind = mfc::Kind::ToolBar;
        mfc::Changed(w);
    }
    return TRUE;
}

BOOL CToolBar::Press(UINT command)
{
    if (!command || std::find(m_commands.begin(), m_commands.end(), command) == m_commands.end())
        return FALSE;
    auto* frame = dynamic_cast<CFrameWnd*>(GetParent());
    return frame ? frame->Command(command) : FALSE;
}

// --- Frames
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

void CFrameWnd::OnClose()
{
    // A modified document is offered for saving first; Cancel keeps the
    // frame (and the program) running.
    if (CDocument* doc = GetActiveDocument(); doc && !doc->SaveModified())
        return;
    DestroyWindow();
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    m_menu = mfc::FindMenuResource(int(resourceId));
    m_keys = mfc::FindAcceleratorResource(int(resourceId));
    m_context = context;
    std::string title;
    if (const char* s = mfc::FindString(resourceId)) {
        title = s;
        title = title.substr(0, title.find('\n'));
    }
    BOOL ok = CWnd::CreateEx(0, "", title.c_str(), style, CRect(0, 0, 800, 600), parent, 0);
    m_context = nullptr;
    if (ok)
        if (mfc::Window* w = Model())
            w->kind = mfc::Kind::Frame;
    return ok;
}

int CFrameWnd::OnCreate(CREATESTRUCTA*)
{
    if (!m_context || !m_context->m_pNewViewClass)
        return 0;
    CObject* made = m_context->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CView*>(made);
    if (!view) {
        delete made;
        mfc::Log("frame: the view class makes no view");
        return -1;
    }
    m_ownView.reset(view);
    view->m_pDocument = m_context->m_pCurrentDoc;
    if (m_context->m_pCurrentDoc)
        m_context->m_pCurrentDoc->AddView(view);
    BOOL created;
    if (auto* form = dynamic_cast<CFormView*>(view))
        created = form->Create(this);
    else
        created = view->Create("", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), this, AFX_IDW_PANE_FIRST);
    if (!created)
        return -1;
    m_view = view;
    return 0;
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code)
{
    if (m_view && m_view->OnCmdMsg(id, code))
        return TRUE;
    if (CDocument* doc = GetActiveDocument(); doc && doc->OnCmdMsg(id, code))
        return TRUE;
    if (CWnd::OnCmdMsg(id, code))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code);
}

BOOL CFrameWnd::Command(UINT id)
{
    if (!GetSafeHwnd())
        return FALSE;
    return BOOL(SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0)) || TRUE;
}

BOOL CFrameWnd::Key(UINT key, bool control, bool shift, bool alt)
{
    if (!m_keys)
        return FALSE;
    for (const mfc::Accelerator& a : m_keys->keys)
        if (a.key == key && a.control == control && a.shift == shift && a.alt == alt)
            return Command(a.command);
    return FALSE;
}
