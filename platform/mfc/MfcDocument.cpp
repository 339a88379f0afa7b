// Documents and document templates.
#include <algorithm>

#include "platform/mfc/MfcFrame.h"

// Keeps a document's path, title and modified flag, and ties it to its views and frame. A template
// makes the document and frame on the first open and reuses them later, after SaveModified has
// agreed. The document's data is left to derived classes: the base open and save methods read and
// write no file. Path changes pass through SetPathName to SetTitle, which rewrites the frame
// captions.
BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

namespace {
std::string Untitled()
{
    const char* s = mfc::FindString(AFX_IDS_UNTITLED);
    return s ? s : "Untitled";
}
}  // namespace

BOOL CDocument::OnNewDocument()
{
    // Emptying comes before the flag is cleared, so changes that DeleteContents marks do not leave
    // a new document modified.
    DeleteContents();
    m_path.clear();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const char*)
{
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(const char*)
{
    SetModifiedFlag(FALSE);
    return TRUE;
}

// TRUE means the caller may go on and replace the contents. Answering No gives TRUE with nothing
// saved, while Yes gives the result of the save, so cancelling the file dialog also stops the
// caller.
BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    std::string name = !m_path.empty() ? m_path : !m_title.empty() ? m_title : Untitled();
    std::string prompt;
    if (!AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name.c_str()))
        prompt = "Save changes to " + name + "?";
    switch (AfxMessageBox(prompt.c_str(), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

BOOL CDocument::DoFileSave() { return DoSave(m_path.empty() ? nullptr : m_path.c_str()); }

BOOL CDocument::DoSave(const char* path, BOOL)
{
    std::string target = path ? path : "";
    // With no path yet, the user is asked for one, with extension and filter taken from the
    // template. Cancelling returns before anything is written.
    if (target.empty()) {
        std::string extension, filter;
        if (m_template) {
            m_template->GetDocString(extension, CDocTemplate::filterExt);
            m_template->GetDocString(filter, CDocTemplate::filterName);
        }
        CFileDialog dialog(FALSE, extension.c_str(), m_title.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           filter.c_str());
        if (dialog.DoModal() != IDOK)
            return FALSE;
        target = dialog.GetPathName();
    }
    BeginWaitCursor();
    BOOL ok = OnSaveDocument(target.c_str());
    EndWaitCursor();
    if (!ok)
        return FALSE;
    // The path changes only after a successful save, so a failed one keeps the old path and title.
    SetPathName(target.c_str());
    return TRUE;
}

void CDocument::SetPathName(const char* path, BOOL addToRecent)
{
    m_path = path ? path : "";
    // Both kinds of slash are accepted: "docs/a.txt" gives the title "a.txt", and a path without a
    // slash is used whole.
    size_t slash = m_path.find_last_of("/\\");
    SetTitle((slash == std::string::npos ? m_path : m_path.substr(slash + 1)).c_str());
    if (addToRecent && !m_path.empty())
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(m_path.c_str());
}

void CDocument::SetTitle(const char* title)
{
    m_title = title ? title : "";
    // Frames are reached through the views, so without a view only m_title changes. A title
    // "a.txt" and a window title "Ed" give "a.txt - Ed"; an empty title shows as untitled.
    for (CView* v : m_views)
        if (CWnd* frame = v->GetParent()) {
            std::string app;
            if (m_template)
                m_template->GetDocString(app, CDocTemplate::windowTitle);
            frame->SetWindowText((m_title.empty() ? Untitled() : m_title) + (app.empty() ? "" : " - " + app));
        }
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* object)
{
    // The sender is skipped because it made the change itself; a null sender updates every view.
    for (CView* v : m_views)
        if (v != sender)
            v->OnUpdate(sender, hint, object);
}

void CDocument::AddView(CView* view)
{
    // A view listed twice would get each update twice, so duplicates and null are ignored.
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

// --- Templates
CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* document, const CRuntimeClass* frame,
                           const CRuntimeClass* view)
    : m_resourceId(resourceId), m_document(document), m_frame(frame), m_view(view)
{
}

BOOL CDocTemplate::GetDocString(std::string& out, DocStringIndex index) const
{
    out.clear();
    const char* s = mfc::FindString(m_resourceId);
    if (!s)
        return FALSE;
    std::string text = s;
    size_t start = 0;
    // The resource string holds fields separated by newlines. In "Ed\nDoc\nText", index 1 starts
    // at 3 and gives "Doc". The last field has no newline after it, and substr then takes the
    // rest. An index past the last field gives FALSE and an empty string.
    for (int i = 0; i < int(index); ++i) {
        size_t next = text.find('\n', start);
        if (next == std::string::npos)
            return FALSE;
        start = next + 1;
    }
    out = text.substr(start, text.find('\n', start) - start);
    return TRUE;
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    if (m_frameWnd && m_frameWnd->GetSafeHwnd())
        m_frameWnd->DestroyWindow();
}

bool CSingleDocTemplate::MakeFrame()
{
    CObject* made = m_frame ? m_frame->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(made);
    if (!frame) {
        // The object was created but is not a frame, so nothing owns it yet and it is deleted
        // here.
        delete made;
        return false;
    }
    m_frameWnd.reset(frame);
    CCreateContext context;
    context.m_pNewViewClass = m_view;
    // The context carries the view class and the document into LoadFrame, so m_doc must be set
    // before this method is called.
    context.m_pCurrentDoc = m_doc.get();
    if (!frame->LoadFrame(m_resourceId, WS_OVERLAPPEDWINDOW, nullptr, &context))
        return false;
    // Only the first frame becomes the main window; one already set is kept.
    if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd)
        app->m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    return true;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* path, BOOL)
{
    // An existing document is reused with its frame, but only once the user has agreed about
    // unsaved changes.
    if (m_doc) {
        if (!m_doc->SaveModified())
            return nullptr;
    } else {
        CObject* made = m_document ? m_document->CreateObject() : nullptr;
        m_doc.reset(dynamic_cast<CDocument*>(made));
        if (!m_doc) {
            delete made;
            return nullptr;
        }
        m_doc->m_template = this;
        if (!MakeFrame())
            return nullptr;
    }
    if (!path) {
        if (!m_doc->OnNewDocument())
            return nullptr;
        // A missing string gives null, which SetTitle stores as an empty title and shows through
        // Untitled().
        m_doc->SetTitle(mfc::FindString(AFX_IDS_UNTITLED));
    } else {
        m_doc->BeginWaitCursor();
        BOOL ok = m_doc->OnOpenDocument(path);
        m_doc->EndWaitCursor();
        if (!ok)
            return nullptr;
        m_doc->SetPathName(path);
    }
    // Comes last, so the view starts from contents that are already new or loaded.
    if (CView* view = m_frameWnd ? m_frameWnd->GetActiveView() : nullptr)
        view->OnInitialUpdate();
    return m_doc.get();
}
