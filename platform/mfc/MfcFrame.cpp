// Frames, their tool bars, views and form views.
#include "platform/mfc/MfcFrame.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/mfc/MfcBackend.h"
#include "platform/mfc/MfcState.h"

// --- Form views
BEGIN_MESSAGE_MAP(CFormView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

BOOL CFormView::Create(CWnd* parent, UINT id)
{
    // The template decides the size; the frame fits the view to itself later.
    HWND h = mfc::BuildFromTemplate(this, m_templateId, mfc::Kind::View, parent, WS_CHILD | WS_VISIBLE, 0, 0,
                                    &m_dialogFont);
    if (mfc::Window* w = mfc::FindWindow(h)) {
        w->id = int(id);
        // The full size of the form, taken while the window still has its template size. Scroll
        // ranges and ResizeParentToFit are worked out from it, so it must not follow later
        // resizes.
        m_total = CSize(w->rect.Width(), w->rect.Height());
    }
    return h != nullptr;
}

void CFormView::OnInitialUpdate()
{
    // FALSE makes the exchange load the controls from the members; TRUE would read the controls
    // back.
    CDataExchange dx(this, FALSE);
    DoDataExchange(&dx);
}

void CFormView::ResizeParentToFit(BOOL shrink)
{
    CWnd* frame = GetParent();
    mfc::Window* w = Model();
    if (!frame || !w)
        return;
    // The whole form, whatever part of it the view shows now.
    CRect theirs;
    frame->GetClientRect(&theirs);
    // Without `shrink` the frame only grows. A 500x300 form in an 800x200 client area asks for
    // 800x300, and with `shrink` for 500x300.
    int width = shrink ? m_total.cx : std::max(int(m_total.cx), theirs.Width());
    int height = shrink ? m_total.cy : std::max(int(m_total.cy), theirs.Height());
    frame->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

void CFormView::OnSize(UINT, int, int) { UpdateBars(); }

// The bars lie inside the view: each takes its thickness from the other
// direction's room.
void CFormView::UpdateBars()
{
    CRect client;
    GetClientRect(&client);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    // Each bar can make the other necessary. With a bar 17 thick and a 200x100 view, a 190x150
    // form needs the vertical bar, which leaves 183 across, so it needs the horizontal one too.
    bool cutY = m_total.cy > client.Height();
    const bool cutX = m_total.cx > client.Width() - (cutY ? bar : 0);
    // The same in the other direction: a 210x95 form fits in height until the horizontal bar
    // leaves only 83, so the vertical test is made again.
    cutY = cutY || (cutX && m_total.cy > client.Height() - bar);
    const int dx = SetBar(SB_HORZ, cutX, m_total.cx, client.Width() - (cutY ? bar : 0));
    const int dy = SetBar(SB_VERT, cutY, m_total.cy, client.Height() - (cutX ? bar : 0));
    // A view that grew may have pulled the positions back; the controls have to move by the same
    // distance or they would no longer match the bars.
    if (dx || dy)
        ScrollWindow(dx, dy);
}

// Sets one bar; answers how far the form moves back to stay in range.
int CFormView::SetBar(int bar, bool cut, int total, int page)
{
    const int old = GetScrollPos(bar);
    page = std::max(1, page);
    // The position may not pass total - page. With total 300 at position 200, a page growing from
    // 100 to 150 lowers the limit to 150, and the answer is 50.
    const int pos = cut ? std::clamp(old, 0, std::max(0, total - page)) : 0;
    // The maximum is inclusive, hence total - 1. A bar that is not needed gets the empty range 0
    // to 0, which ScrollBy takes as nothing to scroll.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, cut ? total - 1 : 0, UINT(cut ? page : 0), pos, 0};
    SetScrollInfo(bar, &si, TRUE);
    return old - pos;
}

void CFormView::ScrollBy(int bar, UINT code, int lines)
{
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, &si, SIF_ALL);
    if (si.nMax <= si.nMin)
        return;
    // A line is a tenth of the visible page, and at least 1 so that a tiny view still scrolls.
    const int page = std::max(1, int(si.nPage)), line = std::max(1, page / 10);
    int next = si.nPos;
    switch (code) {
    case SB_LINEUP: next -= line * lines; break;
    case SB_LINEDOWN: next += line * lines; break;
    case SB_PAGEUP: next -= page; break;
    case SB_PAGEDOWN: next += page; break;
    case SB_TOP: next = 0; break;
    case SB_BOTTOM: next = si.nMax; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: next = si.nTrackPos; break;
    // Other codes, such as the end of a scroll, move nothing.
    default: return;
    }
    // The last position shows the form's end at the view's edge: nMax 299 and page 100 give 200.
    // SB_BOTTOM relies on this, as it asks for nMax itself.
    next = std::clamp(next, 0, std::max(0, si.nMax + 1 - page));
    if (next == si.nPos)
        return;
    SetScrollPos(bar, next, TRUE);
    if (bar == SB_HORZ)
        ScrollWindow(si.nPos - next, 0);
    else
        ScrollWindow(0, si.nPos - next);
}

void CFormView::OnHScroll(UINT code, UINT, CScrollBar* bar)
{
    // A non-null `bar` is a scroll bar control inside the form; only the view's own bars scroll
    // the form.
    if (!bar)
        ScrollBy(SB_HORZ, code);
}

void CFormView::OnVScroll(UINT code, UINT, CScrollBar* bar)
{
    if (!bar)
        ScrollBy(SB_VERT, code);
}

BOOL CFormView::OnMouseWheel(UINT, short delta, CPoint)
{
    // Three lines a notch, up for a positive turn.
    const int notches = std::max(1, std::abs(int(delta)) / 120);
    // At least one notch counts, so a fine turn of 40 still moves three lines; -240 is two
    // notches, six lines down.
    ScrollBy(SB_VERT, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 3 * notches);
    return TRUE;
}

// --- Tool bars
BOOL CToolBar::CreateEx(CWnd* parent, DWORD, DWORD style, CRect, UINT id) { return Create(parent, style, id); }

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id)
{
    // As wide as the parent's window, or 0 wide without one.
    CRect r(0, 0, parent ? parent->Model() ? parent->Model()->rect.Width() : 0 : 0, 26);
    m_barStyle = style;
    // Only the top four style bits, such as WS_VISIBLE, go to the window. The tool bar's own
    // styles stay in m_barStyle.
    return CWnd::CreateEx(0, "ToolbarWindow32", "", (style & 0xF0000000u) | WS_CHILD, r, parent, id);
}

BOOL CToolBar::LoadToolBar(UINT id)
{
    const mfc::ToolBarResource* bar = mfc::FindToolBarResource(int(id));
    if (!bar)
        return FALSE;
    m_commands = bar->commands;
    // The window is marked as a tool bar only if it exists by now, so Create comes before this
    // call. The command list is kept either way.
    if (mfc::Window* w = Model()) {
        w->kind = mfc::Kind::ToolBar;
        mfc::Changed(w);
    }
    return TRUE;
}

// Presses a button as a click does: the command must be on this bar and enabled, and then goes
// through the parent frame, so it takes the same route as a menu or key command.
BOOL CToolBar::Press(UINT command)
{
    if (!command || std::find(m_commands.begin(), m_commands.end(), command) == m_commands.end() ||
        !IsButtonEnabled(command))
        return FALSE;
    auto* frame = dynamic_cast<CFrameWnd*>(GetParent());
    return frame ? frame->Command(command) : FALSE;
}

BOOL CToolBar::EnableButton(UINT command, BOOL enable, const char* why)
{
    if (!command || std::find(m_commands.begin(), m_commands.end(), command) == m_commands.end())
        return FALSE;
    if (enable)
        m_off.erase(command);
    else
        m_off[command] = why ? why : "";
    // The focus leaves a button turned off for the next that is on.
    if (mfc::Window* w = Model(); w && w->toolFocus >= 0 && !On(w->toolFocus)) {
        m_current = w->toolFocus;
        // Searches onward from the lost button and wraps round. With the focus on 1 of three
        // buttons it tries 2, then 0. If none is on, the focus has not moved, and the next test
        // hides it.
        MoveFocus(VK_RIGHT, false);
        if (w->toolFocus >= 0 && !On(w->toolFocus))
            ShowFocus(-1);
    }
    mfc::Changed(Model());
    return TRUE;
}

// A command that is not on the bar counts as enabled here, so callers that care check m_commands
// first.
BOOL CToolBar::IsButtonEnabled(UINT command) const { return command && !m_off.count(command); }

std::string CToolBar::ButtonName(UINT command) const
{
    if (const char* tip = mfc::FindString(command))
        return std::string(tip).substr(std::string(tip).find('\n') + 1);
    auto* frame = dynamic_cast<CFrameWnd*>(GetParent());
    // A std::function, because the search calls itself for submenus.
    std::function<const mfc::MenuItem*(const std::vector<mfc::MenuItem>&)> find =
        [&](const std::vector<mfc::MenuItem>& items) {
            for (const mfc::MenuItem& item : items) {
                if (item.command == command && !item.text.empty())
                    return &item;
                if (const mfc::MenuItem* inner = find(item.items))
                    return inner;
            }
            // The cast keeps the lambda's return type the same on every path; a bare nullptr would
            // not compile with the deduced type.
            return static_cast<const mfc::MenuItem*>(nullptr);
        };
    const mfc::MenuItem* item = frame && frame->Menu() ? find(frame->Menu()->items) : nullptr;
    if (!item)
        return std::to_string(command);
    // Turns a menu label into a plain name: "&Open...\tCtrl+O" loses the key text, the ampersand
    // and the dots, and becomes "Open".
    std::string label = item->text.substr(0, item->text.find('\t'));
    label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
    if (label.size() > 3 && label.compare(label.size() - 3, 3, "...") == 0)
        label.resize(label.size() - 3);
    return label;
}

std::string CToolBar::ButtonTip(UINT command) const
{
    std::string tip = ButtonName(command);
    // The reason given to EnableButton is added after the name, so a disabled button tells why it
    // is off.
    if (auto off = m_off.find(command); off != m_off.end() && !off->second.empty())
        tip += ": " + off->second;
    return tip;
}

// Accepts any index, so -1 for no focus and places past the end are simply not on.
bool CToolBar::On(int index) const
{
    return index >= 0 && size_t(index) < m_commands.size() && IsButtonEnabled(m_commands[size_t(index)]);
}

int CToolBar::FocusedButton() const
{
    const mfc::Window* w = const_cast<CToolBar*>(this)->Model();
    return w ? w->toolFocus : -1;
}

UINT CToolBar::FocusedCommand() const
{
    const int at = FocusedButton();
    return On(at) ? m_commands[size_t(at)] : 0;
}

void CToolBar::ShowFocus(int index)
{
    mfc::Window* w = Model();
    // Remembered even when the bar lacks the keyboard focus, and left alone by -1, so the bar can
    // return to this button when it gets the keys again.
    if (index >= 0)
        m_current = index;
    // Only a bar that holds the keys shows where they are.
    if (index >= 0 && mfc::FocusWindow() != m_hWnd)
        index = -1;
    if (!w || w->toolFocus == index)
        return;
    w->toolFocus = index;
    mfc::Changed(w);
}

// Moves to the next enabled button in the key's direction. FALSE means the key is not one for
// moving, so the caller can use it otherwise.
BOOL CToolBar::MoveFocus(UINT key, bool shift)
{
    const int count = int(m_commands.size());
    int step = 0, from = FocusedButton() >= 0 ? FocusedButton() : m_current;
    switch (key) {
    case VK_RIGHT: step = 1; break;
    case VK_LEFT: step = -1; break;
    case VK_TAB: step = shift ? -1 : 1; break;
    // Starting one place outside the bar makes the first step land on the first button, or on the
    // last for End.
    case VK_HOME: step = 1, from = -1; break;
    case VK_END: step = -1, from = count; break;
    default: return FALSE;
    }
    const bool round = key != VK_HOME && key != VK_END;
    // With no place to start from, Right begins at the first button and Left at the last.
    if (from < 0 && round)
        from = step > 0 ? -1 : count;
    for (int i = 1; i <= count; ++i) {
        int at = from + step * i;
        if (round)
            at = ((at % count) + count) % count;
        if (On(at)) {
            ShowFocus(at);
            return TRUE;
        }
    }
    // The key is taken even when no button is on.
    return TRUE;
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETFOCUS) {
        // The button that had the focus last, while it is on.
        if (On(m_current))
            ShowFocus(m_current);
        else {
            // The remembered button is off or there is none, so the first enabled one takes the
            // focus.
            m_current = -1;
            MoveFocus(VK_HOME, false);
        }
    } else if (message == WM_KILLFOCUS) {
        // Hides the focus but keeps m_current for the next WM_SETFOCUS.
        ShowFocus(-1);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// --- Frames
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

void CFrameWnd::OnSize(UINT, int cx, int cy)
{
    // m_view stays null until OnCreate has succeeded, so sizes arriving earlier are ignored. A
    // view that has another parent is not resized.
    if (m_view && m_view->GetSafeHwnd() && m_view->GetParent() == this)
        m_view->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
}

void CFrameWnd::OnClose()
{
    // A close asked for while a modal dialog runs waits for it, as the
    // menus do: the dialog's edits are not yet in the document.
    if (mfc::RunningModal())
        return;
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
    // Held only while the window is created: OnCreate runs inside CreateEx and reads it there. It
    // is cleared afterwards because the context belongs to the caller.
    m_context = context;
    std::string title;
    if (const char* s = mfc::FindString(resourceId)) {
        title = s;
        // Only the part before the first line break is the window title.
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
    // m_ownView owns the view from here on, so the failing return below does not leak it; m_view
    // is a plain pointer to the one in use.
    m_ownView.reset(view);
    // The document is linked before the view's window exists, so handlers that run during creation
    // can reach it.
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

// Offers a command to the view, the document, the frame itself and the application, in that order.
// The first to answer TRUE ends the search, so a view can override what the application does.
BOOL CFrameWnd::OnCmdMsg(UINT id, int code)
{
    if (m_view && m_view->OnCmdMsg(id, code))
        return TRUE;
    if (CDocument* doc = GetActiveDocument(); doc && doc->OnCmdMsg(id, code))
        return TRUE;
    if (CWnd::OnCmdMsg(id, code))
        return TRUE;
    CWinApp* app = AfxGetApp();
    if (app && app->OnCmdMsg(id, code))
        return TRUE;
    // The framework's own pane keys, when no one else took them.
    if (code == 0 && (id == ID_NEXT_PANE || id == ID_PREV_PANE))
        return ActivateNextPane(id == ID_PREV_PANE);
    return FALSE;
}

namespace {

// A window counts as within itself, and a null `w` is within nothing.
bool Within(const mfc::Window* w, const mfc::Window* ancestor)
{
    for (; w; w = w->parent)
        if (w == ancestor)
            return true;
    return false;
}

// The first control inside that takes the keys, in the order made: a tab
// stop, else a box that takes typing.
mfc::Window* FirstTakingKeys(mfc::Window* within)
{
    mfc::Window* box = nullptr;
    std::function<mfc::Window*(mfc::Window*)> find = [&](mfc::Window* at) -> mfc::Window* {
        for (mfc::Window* c : at->children) {
            if (!c->visible || !c->enabled || c->destroying)
                continue;
            if (c->style & WS_TABSTOP)
                return c;
            // Only the first editable box is kept, and it is used only if the whole search finds
            // no tab stop.
            if (!box && c->kind == mfc::Kind::Edit && !(c->style & ES_READONLY))
                box = c;
            if (mfc::Window* inner = find(c))
                return inner;
        }
        return nullptr;
    };
    mfc::Window* stop = find(within);
    return stop ? stop : box;
}

}  // namespace

BOOL CFrameWnd::ActivateNextPane(bool previous)
{
    mfc::Window* view = m_view ? mfc::FindWindow(m_view->GetSafeHwnd()) : nullptr;
    mfc::Window* frame = Model();
    if (!view || !frame)
        return FALSE;
    // The view is always pane 0, followed by the usable tool bars in the order of the frame's
    // children.
    std::vector<mfc::Window*> panes{view};
    for (mfc::Window* c : frame->children)
        if (c->kind == mfc::Kind::ToolBar && c->visible && c->enabled && !c->destroying)
            panes.push_back(c);
    const HWND now = mfc::FocusWindow();
    const int count = int(panes.size());
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (Within(mfc::FindWindow(now), panes[size_t(i)]))
            at = i;
    // Going back adds count - 1 so the value stays positive: from 0 of three panes, (0 + 2) % 3 is
    // 2. When the focus is in no pane, the view comes next.
    const int next = at < 0 ? 0 : (at + (previous ? count - 1 : 1)) % count;
    SetActiveView(m_view);
    if (next == at)
        return TRUE;
    if (at >= 0 && panes[size_t(at)] == view)
        m_viewKeys = now;
    HWND keys = panes[size_t(next)]->Handle();
    if (panes[size_t(next)] == view) {
        mfc::Window* held = mfc::FindWindow(m_viewKeys);
        bool usable = held && Within(held, view);
        // Every parent up to the view is tested as well, because the remembered control may now
        // lie in a hidden or disabled group. If so, the first control that takes keys is used, or
        // else the view itself.
        for (mfc::Window* w = held; usable && w && w != view; w = w->parent)
            usable = w->visible && w->enabled && !w->destroying;
        mfc::Window* target = usable ? held : FirstTakingKeys(view);
        keys = target ? target->Handle() : view->Handle();
    }
    mfc::SetFocusWindow(keys);
    // The back end is told after the model's focus has changed.
    mfc::GetBackend().Focused(keys);
    return TRUE;
}

// Brings the keys back to the view by cycling, so the control remembered there gets them again.
// The panes are at most the frame's children plus one, which bounds the turns.
BOOL CFrameWnd::ActivateView()
{
    mfc::Window* view = m_view ? mfc::FindWindow(m_view->GetSafeHwnd()) : nullptr;
    mfc::Window* frame = Model();
    if (!view || !frame)
        return FALSE;
    // The view is the first pane: the cycle comes round to it.
    for (size_t turns = 0; turns <= frame->children.size(); ++turns) {
        if (Within(mfc::FindWindow(mfc::FocusWindow()), view))
            return TRUE;
        ActivateNextPane(false);
    }
    return TRUE;
}

BOOL CFrameWnd::Command(UINT id)
{
    if (!GetSafeHwnd())
        return FALSE;
    // The answer is TRUE whether or not someone handled the command; FALSE only means the frame
    // has no window.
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
