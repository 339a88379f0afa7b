// Dialogs: making one from its template, modal and modeless runs, data
// exchange of controls.
#include "platform/mfc/MfcDialog.h"

#include <algorithm>
#include <cstring>

#include "platform/mfc/MfcBackend.h"
#include "platform/mfc/MfcState.h"

namespace {
// Shows a modal window that was made, runs it until it ends, then destroys
// it (unless a handler already did). The other windows get their input
// back before it goes, as an owner is enabled again before its modal
// dialog is destroyed.
void RunAndDestroy(mfc::ModalTarget& target, mfc::ModalInput& input)
{
    CWnd& wnd = target.ModalWnd();
    // The handle is copied because a handler may destroy the window during the run. FindWindow(h)
    // tells afterwards whether there is still something to destroy.
    HWND h = wnd.m_hWnd;
    // An OnInitDialog that calls EndDialog has already set the ended flag, so such a window is
    // never shown or run, only destroyed.
    if (!target.ModalEnded()) {
        wnd.ShowWindow(SW_SHOW);
        auto& modals = mfc::detail::S().modals;
        // The list is a stack: a modal run started from inside this one pushes its handle behind
        // this one, and RunningModal reads from the back.
        modals.push_back(h);
        mfc::GetBackend().RunModal(target);
        modals.erase(std::find(modals.begin(), modals.end(), h));
    }
    input.End();
    if (mfc::FindWindow(h))
        wnd.DestroyWindow();
}
}  // namespace

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    // A control that already has a window is left alone, so a repeated DoDataExchange neither
    // subclasses it twice nor logs an error.
    if (!dx || !dx->m_pDlgWnd || control.GetSafeHwnd())
        return;
    if (!control.SubclassDlgItem(UINT(id), dx->m_pDlgWnd))
        mfc::Log("DDX_Control: the dialog has no control " + std::to_string(id));
}

// The OK and Cancel commands reach the virtual OnOK and OnCancel. CPropertyPage overrides both
// with empty bodies, so these commands do not end a page by themselves.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::~CDialog()
{
    // The window holds a pointer to m_dialogFont, so it has to go while that member still exists.
    if (GetSafeHwnd())
        DestroyWindow();
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog()
{
    // FALSE means data goes from the members to the controls. Member controls get bound by
    // DDX_Control in this exchange, so an override has to call this base method before it uses
    // them.
    CDataExchange dx(this, FALSE);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Only records the result and raises the flag; for a modal dialog, RunAndDestroy removes the
// window later. A modeless one is hidden but keeps its window, so Create on the same object
// answers FALSE until that window is destroyed.
void CDialog::EndDialog(int result)
{
    m_result = result;
    m_ended = true;
    if (!m_modal && GetSafeHwnd())
        ShowWindow(SW_HIDE);
}

namespace mfc {

HWND RunningModal()
{
    const auto& modals = detail::S().modals;
    // Searches from the innermost run outwards. A handle whose window was destroyed by a handler
    // stays listed until its run returns, so it is skipped here.
    for (auto it = modals.rbegin(); it != modals.rend(); ++it)
        if (FindWindow(*it))
            return *it;
    return nullptr;
}

bool IsTopWindow(const Window* w)
{
    // A popup dialog or sheet counts as a top window even with a parent, since that parent is then
    // only its owner. A page, made with WS_CHILD, does not.
    return w && (!w->parent || ((w->kind == Kind::Dialog || w->kind == Kind::Sheet) && (w->style & WS_POPUP)));
}

// Has to be constructed before the modal window is made, so that it sees only the windows that
// were there earlier. The focus is noted first, before disabling windows can move it.
ModalInput::ModalInput() : m_focus(FocusWindow())
{
    // Only windows that are enabled now are noted. One that an outer modal run disabled is not in
    // the inner list, so it stays disabled when the inner run ends.
    for (Window* w : AllWindows())
        if (IsTopWindow(w) && w->visible && w->enabled && !w->destroying && w->object) {
            m_disabled.push_back(w->Handle());
            w->object->EnableWindow(FALSE);
        }
}

void ModalInput::End()
{
    if (m_ended)
        return;
    m_ended = true;
    // Windows are looked up again by handle, because some may have been destroyed during the modal
    // run.
    for (HWND h : m_disabled)
        if (Window* w = FindWindow(h); w && w->object)
            w->object->EnableWindow(TRUE);
    GetBackend().InputReturned();
    // The keys go back where they were, unless that control went, hid or
    // was disabled meanwhile.
    Window* back = FindWindow(m_focus);
    if (!back || FocusWindow() == m_focus)
        return;
    // Checks the control and each parent up to and including its top window. One hidden, disabled
    // or dying window on the way is enough to leave the focus alone.
    for (Window* p = back; p; p = IsTopWindow(p) ? nullptr : p->parent)
        if (!p->visible || !p->enabled || p->destroying)
            return;
    SetFocusWindow(m_focus);
    GetBackend().Focused(m_focus);
}

HWND BoxOwner(HWND owner)
{
    // A running modal window takes precedence over the owner asked for, as the other top windows
    // are disabled meanwhile.
    if (HWND modal = RunningModal())
        return modal;
    Window* w = FindWindow(owner);
    // Climbs until the window is a top one by the same test as IsTopWindow. A button on a popup
    // dialog therefore gives the dialog, not the frame that owns it.
    while (w && w->parent && !((w->kind == Kind::Dialog || w->kind == Kind::Sheet) && (w->style & WS_POPUP)))
        w = w->parent;
    return w ? w->Handle() : nullptr;
}

HWND BuildFromTemplate(CWnd* object, UINT templateId, Kind kind, CWnd* parent, DWORD extraStyle, int x, int y,
                       CFont* font)
{
    const DialogResource* res = FindDialogResource(int(templateId));
    if (!res) {
        Log("dialog " + std::to_string(templateId) + ": no such template");
        return nullptr;
    }
    LOGFONT lf = DialogFont();
    strncpy(lf.lfFaceName, res->font.c_str(), LF_FACESIZE - 1);
    // Points become pixels at 96 per inch: 8 points give 8 * 96 / 72 = 10, stored as -10. A
    // negative height asks for the character height rather than the cell height.
    lf.lfHeight = -(res->pointSize * 96 / 72);
    // The same object can be built again for a second run, so the font of the earlier run is
    // released first.
    font->DeleteObject();
    font->CreateFontIndirect(&lf);
    CRect rect(x, y, x + DialogUnitsX(res->cx), y + DialogUnitsY(res->cy));
    // The window starts hidden whatever the template says, so its controls and OnInitDialog are
    // finished before a caller shows it.
    DWORD style = (res->style & ~WS_VISIBLE) | extraStyle;
    HWND h = CreateModelWindow(kind, object, res->caption.c_str(), style, 0, rect, parent, 0);
    Window* w = FindWindow(h);
    if (!w)
        return nullptr;
    w->templateId = int(templateId);
    w->font = font;
    HWND previous = nullptr;
    for (const ControlResource& c : res->controls) {
        // The right and bottom edges are converted from the sum, not from the size alone. A
        // control ending at unit 15 and one starting there thus share the same pixel edge despite
        // rounding.
        CRect r(DialogUnitsX(c.x), DialogUnitsY(c.y), DialogUnitsX(c.x + c.cx), DialogUnitsY(c.y + c.cy));
        // Controls are made without a C++ object; DDX_Control can attach one later.
        HWND ch = CreateModelWindow(c.kind, nullptr, c.text.c_str(), c.style | WS_CHILD | WS_VISIBLE, c.exStyle, r,
                                    object, c.id);
        // An up-down that takes its buddy from the control before it.
        if (Window* cw = FindWindow(ch); cw && c.kind == Kind::UpDown && (c.style & UDS_AUTOBUDDY))
            cw->buddy = previous;
        previous = ch;
    }
    // Looked up again, since w may no longer be valid if the window was destroyed while its
    // controls were made.
    return FindWindow(h) ? h : nullptr;
}

}  // namespace mfc

bool CDialog::CreateFromTemplate(mfc::Kind kind, CWnd* parent, DWORD extraStyle, int x, int y)
{
    HWND h = mfc::BuildFromTemplate(this, m_templateId, kind, parent, extraStyle, x, y, &m_dialogFont);
    if (!h)
        return false;
    SendMessage(WM_INITDIALOG, 0, 0);
    // OnInitDialog may destroy the window, which counts as a failure to create it.
    return mfc::FindWindow(h) != nullptr;
}

INT_PTR CDialog::DoModal()
{
    CWnd* parent = m_pParentWnd;
    mfc::ModalInput input;
    // The state is reset before the window is made, so an EndDialog called from OnInitDialog is
    // not overwritten. IDCANCEL is the answer of a run that ends without EndDialog.
    m_ended = false;
    m_modal = true;
    m_result = IDCANCEL;
    if (GetSafeHwnd() || !CreateFromTemplate(mfc::Kind::Dialog, parent, WS_POPUP, 0, 0)) {
        m_modal = false;
        return -1;
    }
    RunAndDestroy(*this, input);
    m_modal = false;
    return m_result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_templateId = templateId;
    m_pParentWnd = parent;
    m_modal = false;
    m_ended = false;
    if (GetSafeHwnd() || !CreateFromTemplate(mfc::Kind::Dialog, parent, WS_POPUP, 0, 0))
        return FALSE;
    // BuildFromTemplate took WS_VISIBLE out of the style, so the template is asked again whether
    // to show the window.
    const mfc::DialogResource* res = mfc::FindDialogResource(int(templateId));
    if (res && (res->style & WS_VISIBLE))
        ShowWindow(SW_SHOW);
    return TRUE;
}

// --- Pages
BEGIN_MESSAGE_MAP(CPropertyPage, CDialog)
END_MESSAGE_MAP()

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId)
{
    // The caption comes from the string table, else from the template, else it is empty. Id 0
    // means that no string was given.
    const char* caption = captionId ? mfc::FindString(captionId) : nullptr;
    const mfc::DialogResource* res = mfc::FindDialogResource(int(templateId));
    m_caption = caption ? caption : res ? res->caption : "";
}

// --- Sheets
BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT startPage)
    : m_pParentWnd(parent), m_captionId(captionId)
{
    const char* caption = mfc::FindString(captionId);
    m_title = caption ? caption : "";
    m_psh.nStartPage = startPage;
}

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT startPage)
    : m_pParentWnd(parent), m_title(caption ? caption : "")
{
    m_psh.nStartPage = startPage;
}

CPropertySheet::~CPropertySheet()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

// The sheet stores the bare pointer and never deletes a page, so the caller must keep the page
// alive as long as the sheet uses it.
void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page)
        return;
    page->m_sheet = this;
    m_pages.push_back(page);
}

void CPropertySheet::RemovePage(int index)
{
    if (index < 0 || index >= int(m_pages.size()))
        return;
    CPropertyPage* page = m_pages[size_t(index)];
    if (page->GetSafeHwnd())
        page->DestroyWindow();
    m_pages.erase(m_pages.begin() + index);
    // Keeps m_active on the same page after the shift: with page 2 active, removing page 0 makes
    // it 1. Removing the active page leaves none active, and no other page is shown in its place.
    if (m_active == index)
        m_active = -1;
    else if (m_active > index)
        m_active--;
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* page) const
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i] == page)
            return int(i);
    return -1;
}

void CPropertySheet::SetTitle(const char* title)
{
    m_title = title ? title : "";
    if (GetSafeHwnd())
        SetWindowText(m_title);
}

int CPropertySheet::TabHeight() { return mfc::GetBackend().TabStripHeight(); }

bool CPropertySheet::Build(CWnd* parent, DWORD style, bool child)
{
    // The sheet is as large as its largest page, with the tab strip above
    // and, alone on screen, a row of buttons below.
    int width = 0, height = 0;
    for (CPropertyPage* page : m_pages)
        if (const mfc::DialogResource* res = mfc::FindDialogResource(int(page->m_templateId))) {
            width = std::max(width, mfc::DialogUnitsX(res->cx));
            height = std::max(height, mfc::DialogUnitsY(res->cy));
        }
    int buttons = child ? 0 : 36;
    // With a largest page of 300 by 200 and a tab strip of 24, a sheet with buttons is 314 wide
    // and 24 + 200 + 36 + 7 = 267 high.
    CRect rect(0, 0, width + (child ? 0 : 14), TabHeight() + height + buttons + (child ? 0 : 7));
    HWND h = mfc::CreateModelWindow(mfc::Kind::Sheet, this, m_title.c_str(), style & ~WS_VISIBLE, 0, rect, parent, 0);
    if (!h)
        return false;
    if (!child) {
        struct Button {
            int id;
            const char* text;
        };
        std::vector<Button> row = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
        if (!(m_psh.dwFlags & PSH_NOAPPLYNOW))
            row.push_back({ID_APPLY_NOW, "&Apply"});
        // Each button takes 82 pixels, 75 for itself and 7 for the gap. In a sheet 314 wide, three
        // buttons start at 314 - 7 - 246 = 61, then at 143 and 225.
        int x = rect.Width() - 7 - int(row.size()) * 82;
        for (const Button& b : row) {
            CRect r(x, rect.Height() - 30, x + 75, rect.Height() - 7);
            mfc::CreateModelWindow(mfc::Kind::Button, nullptr, b.text,
                                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | (b.id == IDOK ? BS_DEFPUSHBUTTON : 0), 0, r,
                                   this, b.id);
            x += 82;
        }
    }
    if (!mfc::FindWindow(h))
        return false;
    // Called directly, not through a message, and before the start page is activated. A start page
    // past the end falls back to the first: 5 of 3 pages becomes 0.
    OnInitDialog();
    int start = int(m_psh.nStartPage) < int(m_pages.size()) ? int(m_psh.nStartPage) : 0;
    if (!m_pages.empty())
        SetActivePage(start);
    return mfc::FindWindow(h) != nullptr;
}

BOOL CPropertySheet::SetActivePage(int index)
{
    CPropertyPage* next = GetPage(index);
    if (!next || !GetSafeHwnd())
        return FALSE;
    if (index == m_active)
        return TRUE;
    if (CPropertyPage* current = GetActivePage()) {
        // The old page is asked before anything changes, so a refusal leaves it active and
        // visible.
        if (!current->OnKillActive())
            return FALSE;
        current->ShowWindow(SW_HIDE);
    }
    // Set before the page is created, so that its OnInitDialog already finds it through
    // GetActivePage.
    m_active = index;
    if (!next->GetSafeHwnd()) {
        // DoModal has to set m_modal before Build, since the first page is placed from here. The 7
        // pixels are half of the 14 added to the sheet's width.
        int margin = m_modal ? 7 : 0;
        if (!next->CreateFromTemplate(mfc::Kind::Page, this, WS_CHILD, margin, TabHeight()))
            return FALSE;
    }
    next->OnSetActive();
    // OnSetActive may switch to another page or destroy this one; it is shown only if it is still
    // the active page.
    if (next->GetSafeHwnd() && GetActivePage() == next)
        next->ShowWindow(SW_SHOW);
    mfc::Changed(Model());
    return TRUE;
}

// The low word of wParam is the control id and the high word the notification code. Clicks on the
// sheet's own buttons are handled here, and everything else goes to CWnd.
BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    WORD id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == IDOK || id == IDCANCEL || id == ID_APPLY_NOW)) {
        if (id == IDCANCEL) {
            for (CPropertyPage* page : m_pages)
                if (page->GetSafeHwnd())
                    page->OnCancel();
            EndDialog(IDCANCEL);
            return TRUE;
        }
        // The active page can veto both OK and Apply; the sheet then stays open and no page is
        // applied.
        if (CPropertyPage* current = GetActivePage(); current && !current->OnKillActive())
            return TRUE;
        // Pages are made on their first visit, so one without a window was never opened and has
        // nothing to apply.
        for (CPropertyPage* page : m_pages)
            if (page->GetSafeHwnd())
                page->OnApply();
        if (id == IDOK)
            EndDialog(IDOK);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CPropertySheet::EndDialog(int result)
{
    m_result = result;
    m_ended = true;
}

INT_PTR CPropertySheet::DoModal()
{
    mfc::ModalInput input;
    m_modal = true;
    m_ended = false;
    m_result = IDCANCEL;
    if (GetSafeHwnd() || !Build(m_pParentWnd, WS_POPUP | WS_CAPTION | WS_SYSMENU, false)) {
        m_modal = false;
        return -1;
    }
    RunAndDestroy(*this, input);
    m_modal = false;
    // The next run must start with no active page, or SetActivePage would take the start page for
    // already active and return without creating it.
    m_active = -1;
    return m_result;
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD)
{
    // The default value has all bits set, WS_CHILD among them, so it must be replaced before the
    // child test below.
    if (style == DWORD(-1))
        style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    bool child = (style & WS_CHILD) != 0;
    if (GetSafeHwnd() || !Build(parent, style, child))
        return FALSE;
    if (style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}
