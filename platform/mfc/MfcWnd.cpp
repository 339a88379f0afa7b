// Window records, handles, dispatch through the message maps, and CWnd.
#include "platform/mfc/MfcWnd.h"

#include <algorithm>
#include <cstring>

#include "platform/mfc/MfcBackend.h"
#include "platform/mfc/MfcState.h"

namespace mfc {

namespace detail {
// Built on the first call, so a window object made during another file's static initialization
// finds the state ready.
State& S()
{
    static State state;
    return state;
}

// Matches without regard to case, so "edit" and "EDIT" both give Kind::Edit. A null or unlisted
// class name gives Kind::Generic.
Kind KindOfClass(const char* className)
{
    struct Name {
        const char* name;
        Kind kind;
    };
    static const Name names[] = {
        {"EDIT", Kind::Edit},
        {"STATIC", Kind::Static},
        {"BUTTON", Kind::Button},
        {"LISTBOX", Kind::ListBox},
        {"COMBOBOX", Kind::ComboBox},
        {"SCROLLBAR", Kind::ScrollBar},
        {"msctls_trackbar32", Kind::Trackbar},
        {"msctls_updown32", Kind::UpDown},
        {"SysDateTimePick32", Kind::DateTime},
        {"SysTreeView32", Kind::Tree},
        {"SysListView32", Kind::ListView},
        {"tooltips_class32", Kind::Tooltip},
        {"MFCGridCtrl", Kind::Grid},
        {"ToolbarWindow32", Kind::ToolBar},
    };
    if (className)
        for (const Name& n : names)
            if (strcasecmp(n.name, className) == 0)
                return n.kind;
    return Kind::Generic;
}
}  // namespace detail

using detail::S;

// The name is picked by the numeric value of the kind, so this table must stay in the order of the
// Kind values and grow with them; there is no range check.
const char* KindName(Kind kind)
{
    static const char* const names[] = {"window", "frame",    "view",      "dialog",   "sheet",     "page",
                                        "edit",   "static",   "button",    "list box", "combo box", "trackbar",
                                        "up-down", "date-time", "tree",    "list view", "tooltip",  "scroll bar",
                                        "grid",   "tool bar", "status bar"};
    return names[int(kind)];
}

// Looks at direct children, in creation order. Where two share an id, the older one is found.
Window* Window::Child(int childId) const
{
    for (Window* c : children)
        if (c->id == childId)
            return c;
    return nullptr;
}

// A handle is a key into the map, not an address, so a stale one can be looked up and gives null.
// Code here that has sent a message looks the window up again this way, since a handler may have
// destroyed it.
Window* FindWindow(HWND handle)
{
    auto it = S().windows.find(reinterpret_cast<uintptr_t>(handle));
    return it == S().windows.end() ? nullptr : it->second.get();
}

std::vector<Window*> AllWindows()
{
    std::vector<Window*> out;
    for (auto& [h, w] : S().windows)
        out.push_back(w.get());
    return out;
}

// Makes the record, binds it to its object, links it to the parent, then runs WM_CREATE and
// WM_SIZE. Returns null when the parent has no window, when WM_CREATE answers -1, or when a
// handler destroys the window on the way.
HWND CreateModelWindow(Kind kind, CWnd* object, const char* text, DWORD style, DWORD exStyle, const RECT& rect,
                       CWnd* parent, int id)
{
    Window* parentRecord = parent ? parent->Model() : nullptr;
    if (parent && !parentRecord) {
        Log(std::string("create ") + KindName(kind) + ": the parent has no window");
        return nullptr;
    }
    auto w = std::make_unique<Window>();
    w->handle = S().nextHandle++;
    w->kind = kind;
    w->id = id;
    w->style = style;
    w->exStyle = exStyle;
    w->text = text ? text : "";
    w->rect = rect;
    w->visible = (style & WS_VISIBLE) != 0;
    w->enabled = !(style & WS_DISABLED);
    w->parent = parentRecord;
    if (kind == Kind::Trackbar)
        w->rangeMax = 100;
    if (kind == Kind::UpDown)
        w->rangeMin = 100, w->rangeMax = 0;  // the control's own default range
    // Ownership moves into the map below. The map holds the record by pointer, so this address
    // stays good until the window is destroyed.
    Window* raw = w.get();
    // A window made without an object gets a plain CWnd that it owns, so messages to it still have
    // a target. SubclassWindow can replace that object later.
    if (!object) {
        w->ownObject = std::make_unique<CWnd>();
        object = w->ownObject.get();
    }
    raw->object = object;
    object->m_hWnd = raw->Handle();
    S().windows.emplace(raw->handle, std::move(w));
    if (parentRecord) {
        // Appended last, so the list stays in creation order; DestroyWindow relies on this to take
        // the newest child first.
        parentRecord->children.push_back(raw);
        // Children take their parent's font, as a dialog gives its own.
        raw->font = parentRecord->font ? parentRecord->font : parentRecord->ownFont.get();
    }
    // From here on the window is known by its handle, because the handlers of WM_CREATE and
    // WM_SIZE may destroy it and leave raw dangling.
    HWND handle = raw->Handle();
    CREATESTRUCTA cs{};
    cs.hwndParent = parent ? parent->m_hWnd : nullptr;
    cs.x = rect.left, cs.y = rect.top, cs.cx = rect.right - rect.left, cs.cy = rect.bottom - rect.top;
    cs.style = LONG(style);
    cs.lpszName = raw->text.c_str();
    // The record is already in the map and in its parent's list, so a WM_CREATE handler can use
    // the window and create children in it. A -1 undoes this through the normal destruction.
    if (Send(handle, WM_CREATE, 0, LPARAM(&cs)) == -1) {
        if (Window* still = FindWindow(handle))
            still->object->DestroyWindow();
        return nullptr;
    }
    if (!FindWindow(handle))
        return nullptr;
    // The back end hears of the window after WM_CREATE has accepted it and before the first
    // WM_SIZE.
    GetBackend().Created(raw);
    Send(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(cs.cx), WORD(cs.cy)));
    return FindWindow(handle) ? handle : nullptr;
}

// Runs the handler at once and returns its answer. A handle without a window, or a record without
// an object, answers 0.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = FindWindow(window);
    if (!w || !w->object)
        return 0;
    return w->object->WindowProc(message, wParam, lParam);
}

// The id travels in the low word and the code in the high word, and OnCommand takes them apart
// again: id 1005 with EN_CHANGE arrives as LOWORD 1005 and HIWORD EN_CHANGE. A top-level window
// has nobody to tell.
void NotifyCommand(Window* control, WORD code)
{
    if (!control || !control->parent)
        return;
    Send(control->parent->Handle(), WM_COMMAND, MAKEWPARAM(WORD(control->id), code), LPARAM(control->handle));
}

// Fills in the sender's fields itself, so a caller sets just what follows the header. The parent
// runs before this returns, so the header may live on the caller's stack. The result is the
// parent's answer, or 0 without a parent.
LRESULT NotifyParent(Window* control, NMHDR* header, UINT code)
{
    if (!control || !control->parent)
        return 0;
    header->hwndFrom = control->Handle();
    header->idFrom = UINT_PTR(control->id);
    header->code = code;
    return Send(control->parent->Handle(), WM_NOTIFY, WPARAM(control->id), LPARAM(header));
}

// Accepts null, so callers can pass the result of a fresh FindWindow after a handler ran. The
// window is marked for PaintPending or UpdateWindow; nothing is painted here.
void Changed(Window* w)
{
    if (w) {
        w->invalid = true;
        GetBackend().Changed(w);
    }
}

// The stored handle may outlive its window, so it is checked before it is given out.
HWND FocusWindow() { return FindWindow(S().focus) ? S().focus : nullptr; }

// Moves the focus and tells both sides: the old window loses it first, then the new one gains it.
// Edits, list boxes and combo boxes also notify their parents. A handle without a window leaves
// the focus where it was.
void SetFocusWindow(HWND window)
{
    HWND old = FocusWindow();
    if (old == window || !FindWindow(window))
        return;
    // Stored before the messages go out, so a WM_KILLFOCUS handler that asks GetFocus already sees
    // the new window.
    S().focus = window;
    auto codeOf = [](Window* w, bool gain) -> int {
        switch (w->kind) {
        case Kind::Edit: return gain ? EN_SETFOCUS : EN_KILLFOCUS;
        case Kind::ListBox: return gain ? LBN_SETFOCUS : LBN_KILLFOCUS;
        case Kind::ComboBox: return gain ? CBN_SETFOCUS : CBN_KILLFOCUS;
        // Other kinds send their parent no focus notification; -1 fails the code >= 0 test below.
        default: return -1;
        }
    };
    if (Window* o = FindWindow(old)) {
        Send(old, WM_KILLFOCUS, WPARAM(window), 0);
        if (int code = codeOf(o, false); code >= 0 && FindWindow(old))
            NotifyCommand(o, WORD(code));
    }
    if (Window* n = FindWindow(window)) {
        Send(window, WM_SETFOCUS, WPARAM(old), 0);
        if (int code = codeOf(n, true); code >= 0 && FindWindow(window))
            NotifyCommand(FindWindow(window), WORD(code));
    }
}

uint64_t PaintGeneration() { return S().paintGeneration; }

// Sends WM_PAINT with the given sink in place. The window is kept by handle across the message,
// since its handler may destroy it.
void PaintWindow(Window* w, DrawSink* sink)
{
    HWND h = w->Handle();
    w->paintCount++;
    // The sink rides along on the window for the paint's contexts.
    struct SinkScope {
        DrawSink*& slot;
        DrawSink* old;
        ~SinkScope() { slot = old; }
    };
    // Declared here because the definition stands further down; both name the same variable in
    // this namespace.
    extern DrawSink* g_paintSink;
    // Puts the previous sink back on leaving, so a paint started from inside another paint does
    // not lose the outer one's sink.
    SinkScope scope{g_paintSink, g_paintSink};
    g_paintSink = sink;
    Send(h, WM_PAINT, 0, 0);
    // Cleared after WM_PAINT, so a change the window makes to itself while painting does not leave
    // it pending again.
    if (Window* still = FindWindow(h))
        still->invalid = false;
}

DrawSink* g_paintSink = nullptr;

namespace {
HWND g_paintOnly = nullptr;
}

HWND PaintOnly() { return g_paintOnly; }

// Has the parent run its WM_PAINT while PaintOnly names the picture, for drawing that the parent
// does on a child's behalf. Does nothing for null or for a window without a parent.
void PaintThroughParent(Window* picture, DrawSink* sink)
{
    Window* parent = picture ? picture->parent : nullptr;
    if (!parent)
        return;
    // The members take the old values as the object is made, so it must come before the two
    // assignments below. Its destructor restores both, which lets such paints nest.
    struct Restore {
        HWND old = g_paintOnly;
        DrawSink* oldSink = g_paintSink;
        ~Restore() { g_paintOnly = old, g_paintSink = oldSink; }
    } restore;
    g_paintOnly = picture->Handle();
    g_paintSink = sink;
    // A paint of its own: what the parent draws replaces the picture's log.
    S().paintGeneration++;
    Send(parent->Handle(), WM_PAINT, 0, 0);
}

// Works in two passes: it first collects the invalid windows, parents before their children, then
// paints them. All windows of one call share one paint generation, and a call with nothing to
// paint leaves the generation as it was.
void PaintPending()
{
    std::vector<uintptr_t> order;
    std::function<void(Window*)> walk = [&](Window* w) {
        // A hidden window cuts off its whole branch; its children stay invalid until it is shown.
        if (!w->visible)
            return;
        if (w->invalid)
            order.push_back(w->handle);
        for (Window* c : w->children)
            walk(c);
    };
    for (auto& [h, w] : S().windows)
        if (!w->parent)
            walk(w.get());
    if (order.empty())
        return;
    S().paintGeneration++;
    // Handles were collected rather than pointers, because a paint handler may destroy a later
    // window or have it painted already. Both cases are skipped here.
    for (uintptr_t h : order)
        if (Window* w = FindWindow(reinterpret_cast<HWND>(h)); w && w->invalid)
            PaintWindow(w, nullptr);
}

void DestroyAllWindows()
{
    // Starts the search afresh after each destruction, since one call can remove a whole tree and
    // its handlers can change the map under an iterator.
    while (!S().windows.empty()) {
        Window* top = nullptr;
        for (auto& [h, w] : S().windows)
            if (!w->parent) {
                top = w.get();
                break;
            }
        // If each remaining window has a parent, any one is taken so that the loop still has
        // something to destroy.
        if (!top)
            top = S().windows.begin()->second.get();
        top->object->DestroyWindow();
    }
    S().focus = nullptr;
}

CScrollBar* ScrollSource(LPARAM control)
{
    // The handler is given the control as the scroll bar it stands for.
    return reinterpret_cast<CScrollBar*>(CWnd::FromHandle(HWND(control)));
}

// The depth is how many waits are open now. The count goes up with each BeginWaitCursor and is not
// lowered by EndWaitCursor, so it tells that a wait cursor was shown even after it has gone.
int WaitCursorDepth() { return S().waitDepth; }
int WaitCursorCount() { return S().waitCount; }

}  // namespace mfc

using mfc::FindWindow;
using mfc::Window;
using mfc::detail::S;

// --- CCmdTarget
const mfc::MessageMap* CCmdTarget::StaticMessageMap()
{
    // The entry with a null function ends the table, and the null base ends the chain of maps that
    // RunEntry walks.
    static const mfc::MessageMapEntry entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const mfc::MessageMap map{nullptr, entries};
    return &map;
}

const mfc::MessageMap* CCmdTarget::GetMessageMap() const { return StaticMessageMap(); }

// Searches the object's own map first and then its bases, so a derived class's entry wins. The
// result is true when a handler took the message.
bool CCmdTarget::RunEntry(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    for (const mfc::MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
        for (const mfc::MessageMapEntry* e = map->entries; e->fn; ++e) {
            UINT m = e->pMessage ? *e->pMessage : e->message;
            // A message number held in a variable counts as unset while it is 0, and such an entry
            // must not match.
            if (e->pMessage && m == 0)
                continue;
            bool match;
            // Commands and notifications must agree in code as well, with the id inside the
            // entry's inclusive range: an entry for 100 to 105 takes 105 but not 106.
            if (message == WM_COMMAND || message == WM_NOTIFY)
                match = m == message && e->code == code && id >= e->idFirst && id <= e->idLast;
            else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
                match = m == mfc::kCtlColorEntry;
            else
                match = m == message;
            // A handler that returns false passes the message on, and the search goes on with
            // later entries and base maps.
            if (match && e->fn(this, message, wParam, lParam, result))
                return true;
        }
    }
    return false;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code)
{
    LRESULT r = 0;
    return RunEntry(WM_COMMAND, UINT(code), id, MAKEWPARAM(WORD(id), WORD(code)), 0, &r);
}

void CCmdTarget::BeginWaitCursor()
{
    S().waitDepth++;
    S().waitCount++;
}

void CCmdTarget::EndWaitCursor()
{
    // An extra EndWaitCursor is ignored, so the depth does not go below 0 and the next Begin still
    // counts as 1.
    if (S().waitDepth > 0)
        S().waitDepth--;
}

// --- CWnd
CWnd::CWnd() = default;

// Virtual calls made from here stop at CWnd, so WM_DESTROY no longer reaches a derived class's
// handlers. A class that needs them must destroy its window before its own destructor ends.
CWnd::~CWnd()
{
    // A window still bound to this object goes with it; its record then
    // forgets the object rather than call a destroyed one.
    if (Window* w = FindWindow(m_hWnd); w && w->object == this) {
        if (!w->destroying)
            DestroyWindow();
    }
}

const mfc::MessageMap* CWnd::StaticMessageMap()
{
    static const mfc::MessageMapEntry entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const mfc::MessageMap map{&CCmdTarget::StaticMessageMap, entries};
    return &map;
}

const mfc::MessageMap* CWnd::GetMessageMap() const { return StaticMessageMap(); }

CWnd* CWnd::FromHandle(HWND handle)
{
    Window* w = FindWindow(handle);
    return w ? w->object : nullptr;
}

// Unlike FromHandle, gives null for a window that still has the plain object made for it, so a
// result here is an object that somebody bound.
CWnd* CWnd::FromHandlePermanent(HWND handle)
{
    Window* w = FindWindow(handle);
    return w && !w->ownObject ? w->object : nullptr;
}

BOOL CWnd::Create(const char* className, const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, className, text, style, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* text, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id)
{
    // One object stands for one window at a time; the object can be used again once its window is
    // destroyed.
    if (m_hWnd && FindWindow(m_hWnd))
        return FALSE;
    return mfc::CreateModelWindow(mfc::detail::KindOfClass(className), this, text, style, exStyle, rect, parent,
                                  int(id)) != nullptr;
}

// Takes the window down in order: WM_DESTROY while the children still exist, then the children,
// the back end, the parent's list, timers and focus, and last the record. FALSE means there was no
// window or it is already being destroyed.
BOOL CWnd::DestroyWindow()
{
    Window* w = FindWindow(m_hWnd);
    if (!w || w->destroying)
        return FALSE;
    // Set before WM_DESTROY, so a handler that calls DestroyWindow again gets FALSE instead of
    // starting over.
    w->destroying = true;
    HWND h = m_hWnd;
    SendMessage(WM_DESTROY);
    // Children go first, newest first.
    while (true) {
        // Fetched again on each round, because a child's handlers may have removed this window. A
        // child that is destroyed takes itself off the list, which is what moves the loop on.
        w = FindWindow(h);
        if (!w || w->children.empty())
            break;
        Window* child = w->children.back();
        // A child that is already being destroyed further up the call stack, or that refuses, is
        // cut loose instead; otherwise this loop would meet it for ever.
        if (child->destroying || !child->object->DestroyWindow()) {
            w->children.pop_back();
            child->parent = nullptr;
        }
    }
    w = FindWindow(h);
    if (!w)
        return TRUE;
    // The back end is told while the record and its link to the parent are still whole.
    mfc::GetBackend().Destroyed(w);
    if (w->parent) {
        auto& siblings = w->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
    }
    auto& timers = S().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [h](const mfc::Timer& t) { return t.window == h; }),
                 timers.end());
    if (S().focus == h)
        S().focus = nullptr;
    CWnd* object = w->object;
    // Takes the record out of the map without freeing it. It may own the very CWnd this method
    // runs on, and that must live until the return.
    auto node = S().windows.extract(w->handle);
    object->m_hWnd = nullptr;
    // WM_NCDESTROY's step: the object may delete itself, after which it is
    // not touched again.
    if (!node.mapped()->ownObject)
        object->PostNcDestroy();
    return TRUE;
}

// Binds this object to an existing window in place of its plain one. Refused when this object
// already has a window, or when the window belongs to another bound object.
BOOL CWnd::SubclassWindow(HWND handle)
{
    Window* w = FindWindow(handle);
    if (!w || (m_hWnd && FindWindow(m_hWnd)))
        return FALSE;
    if (w->object != this) {
        if (!w->ownObject)
            return FALSE;  // bound to another object already
        // Held until the end of the block and stripped of its handle, so that its destructor finds
        // no window to destroy.
        std::unique_ptr<CWnd> plain = std::move(w->ownObject);
        plain->m_hWnd = nullptr;
        w->object = this;
    }
    m_hWnd = handle;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    Window* p = parent ? parent->Model() : nullptr;
    Window* c = p ? p->Child(int(id)) : nullptr;
    return c ? SubclassWindow(c->Handle()) : FALSE;
}

// The window lives on with a new plain object, so messages to it are still answered by the
// control's default handling.
HWND CWnd::UnsubclassWindow()
{
    Window* w = Model();
    if (!w)
        return nullptr;
    HWND h = m_hWnd;
    w->ownObject = std::make_unique<CWnd>();
    w->object = w->ownObject.get();
    w->object->m_hWnd = h;
    m_hWnd = nullptr;
    return h;
}

void CWnd::SetWindowText(const char* text) { SendMessage(WM_SETTEXT, 0, LPARAM(text ? text : "")); }

// Goes through WM_GETTEXT, so a handler can answer it; the std::string form below reads the record
// directly.
int CWnd::GetWindowText(char* buffer, int size) const
{
    return int(const_cast<CWnd*>(this)->SendMessage(WM_GETTEXT, WPARAM(size), LPARAM(buffer)));
}

void CWnd::GetWindowText(std::string& out) const
{
    Window* w = Model();
    out = w ? w->text : std::string();
}

std::string CWnd::GetWindowTextString() const
{
    std::string s;
    GetWindowText(s);
    return s;
}

int CWnd::GetWindowTextLength() const
{
    Window* w = Model();
    return w ? int(w->text.size()) : 0;
}

// Returns whether the window was disabled before, not whether the call worked. WM_ENABLE is sent
// on a real change, and the style bit is kept in step with the flag.
BOOL CWnd::EnableWindow(BOOL enable)
{
    Window* w = Model();
    if (!w)
        return FALSE;
    BOOL wasDisabled = !w->enabled;
    if (w->enabled != bool(enable)) {
        w->enabled = enable != 0;
        if (enable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
        SendMessage(WM_ENABLE, WPARAM(enable), 0);
        mfc::Changed(FindWindow(m_hWnd));
    }
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    Window* w = Model();
    return w && w->enabled;
}

// Returns the window's own earlier flag. A window can be shown by this flag and still be invisible
// because a parent is hidden; IsWindowVisible checks the whole chain.
BOOL CWnd::ShowWindow(int command)
{
    Window* w = Model();
    if (!w)
        return FALSE;
    BOOL was = w->visible;
    bool show = command != SW_HIDE;
    if (w->visible != show) {
        w->visible = show;
        if (show)
            w->style |= WS_VISIBLE;
        else
            w->style &= ~WS_VISIBLE;
        SendMessage(WM_SHOWWINDOW, WPARAM(show), 0);
        mfc::Changed(FindWindow(m_hWnd));
    }
    return was;
}

BOOL CWnd::IsWindowVisible() const
{
    for (Window* w = Model(); w; w = w->parent)
        if (!w->visible)
            return FALSE;
    return Model() != nullptr;
}

BOOL CWnd::IsWindow() const { return Model() != nullptr; }

CWnd* CWnd::GetParent() const
{
    Window* w = Model();
    return w && w->parent ? w->parent->object : nullptr;
}

CWnd* CWnd::GetDlgItem(int id) const
{
    Window* w = Model();
    Window* c = w ? w->Child(id) : nullptr;
    return c ? c->object : nullptr;
}

int CWnd::GetDlgCtrlID() const
{
    Window* w = Model();
    return w ? w->id : 0;
}

DWORD CWnd::GetStyle() const
{
    Window* w = Model();
    return w ? w->style : 0;
}

DWORD CWnd::GetExStyle() const
{
    Window* w = Model();
    return w ? w->exStyle : 0;
}

// The visible and enabled flags are derived again from the new style, but no WM_SHOWWINDOW or
// WM_ENABLE is sent. A bit in both masks ends up set, as removal comes first.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT)
{
    Window* w = Model();
    if (!w)
        return FALSE;
    DWORD old = w->style;
    w->style = (w->style & ~remove) | add;
    w->visible = (w->style & WS_VISIBLE) != 0;
    w->enabled = !(w->style & WS_DISABLED);
    if (old != w->style)
        mfc::Changed(w);
    return old != w->style;
}

void CWnd::GetClientRect(RECT* out) const
{
    Window* w = Model();
    *out = w ? RECT{0, 0, w->rect.Width(), w->rect.Height()} : RECT{0, 0, 0, 0};
}

// Rectangles are stored relative to the parent, so the origins of all ancestors are added: a child
// at (10, 20) in a top-level dialog at (100, 50) gives (110, 70).
void CWnd::GetWindowRect(RECT* out) const
{
    Window* w = Model();
    if (!w) {
        *out = RECT{0, 0, 0, 0};
        return;
    }
    CRect r = w->rect;
    for (Window* p = w->parent; p; p = p->parent)
        r.OffsetRect(p->rect.left, p->rect.top);
    *out = r;
}

void CWnd::ScreenToClient(RECT* r) const
{
    CRect mine;
    GetWindowRect(&mine);
    static_cast<CRect*>(r)->OffsetRect(-mine.left, -mine.top);
}

void CWnd::ScreenToClient(POINT* p) const
{
    CRect mine;
    GetWindowRect(&mine);
    p->x -= mine.left, p->y -= mine.top;
}

void CWnd::ClientToScreen(RECT* r) const
{
    CRect mine;
    GetWindowRect(&mine);
    static_cast<CRect*>(r)->OffsetRect(mine.left, mine.top);
}

void CWnd::ClientToScreen(POINT* p) const
{
    CRect mine;
    GetWindowRect(&mine);
    p->x += mine.left, p->y += mine.top;
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL)
{
    SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER);
}

void CWnd::MoveWindow(const RECT* r, BOOL repaint)
{
    if (r)
        MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
}

// Works out the new rectangle, stores it, then shows or hides, and sends WM_MOVE and WM_SIZE for
// what really changed. Handlers therefore see the final rectangle in each message.
BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int width, int height, UINT flags)
{
    Window* w = Model();
    if (!w)
        return FALSE;
    CRect r = w->rect;
    if (!(flags & SWP_NOMOVE))
        r = CRect(x, y, x + r.Width(), y + r.Height());
    // Size is applied from the already moved corner, and a negative width or height becomes 0.
    if (!(flags & SWP_NOSIZE))
        r.right = r.left + std::max(0, width), r.bottom = r.top + std::max(0, height);
    bool sized = r.Width() != w->rect.Width() || r.Height() != w->rect.Height();
    bool moved = r.left != w->rect.left || r.top != w->rect.top;
    w->rect = r;
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    if (moved || sized)
        mfc::Changed(FindWindow(m_hWnd));
    if (moved)
        SendMessage(WM_MOVE, 0, MAKELPARAM(WORD(r.left), WORD(r.top)));
    if (sized)
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(r.Width()), WORD(r.Height())));
    return TRUE;
}

CWnd* CWnd::SetFocus()
{
    CWnd* old = GetFocus();
    if (Model())
        mfc::SetFocusWindow(m_hWnd);
    return old;
}

CWnd* CWnd::GetFocus() { return FromHandle(mfc::FocusWindow()); }

void CWnd::SetFont(CFont* font, BOOL) { SendMessage(WM_SETFONT, WPARAM(font ? font->m_hObject : nullptr), TRUE); }

CFont* CWnd::GetFont() const
{
    return CFont::FromHandle(HFONT(const_cast<CWnd*>(this)->SendMessage(WM_GETFONT)));
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return Model() ? WindowProc(message, wParam, lParam) : 0;
}

// Queues the message and wakes the back end; no handler runs during this call.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!Model())
        return FALSE;
    S().posted.push_back(MSG{m_hWnd, message, wParam, lParam, 0, {0, 0}, 0});
    mfc::GetBackend().Wake();
    return TRUE;
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* c = GetDlgItem(id);
    return c ? c->SendMessage(message, wParam, lParam) : 0;
}

void CWnd::SetDlgItemText(int id, const char* text)
{
    if (CWnd* c = GetDlgItem(id))
        c->SetWindowText(text);
}

// An absent control leaves an empty string in the buffer rather than its old contents.
int CWnd::GetDlgItemText(int id, char* buffer, int size) const
{
    CWnd* c = GetDlgItem(id);
    if (!c) {
        if (buffer && size > 0)
            buffer[0] = 0;
        return 0;
    }
    return c->GetWindowText(buffer, size);
}

void CWnd::CheckDlgButton(int id, UINT check) { SendDlgItemMessage(id, BM_SETCHECK, check); }

UINT CWnd::IsDlgButtonChecked(int id) const
{
    return UINT(const_cast<CWnd*>(this)->SendDlgItemMessage(id, BM_GETCHECK));
}

// Both ends of the id range are included. Ids without a control are passed over, and a checkId
// outside the range leaves the whole group unchecked.
void CWnd::CheckRadioButton(int first, int last, int checkId)
{
    for (int id = first; id <= last; ++id)
        SendDlgItemMessage(id, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED);
}

void CWnd::Invalidate(BOOL)
{
    if (Window* w = Model())
        mfc::Changed(w);
}

void CWnd::InvalidateRect(const RECT*, BOOL erase) { Invalidate(erase); }

// Paints at once, without waiting for PaintPending, and covers this window but not its children.
// Nothing happens if it is valid or if it or a parent is hidden.
void CWnd::UpdateWindow()
{
    Window* w = Model();
    if (!w || !w->invalid || !IsWindowVisible())
        return;
    S().paintGeneration++;
    mfc::PaintWindow(w, nullptr);
}

BOOL CWnd::SetScrollInfo(int bar, SCROLLINFO* info, BOOL)
{
    Window* w = Model();
    if (!w || !info || (bar != SB_HORZ && bar != SB_VERT && bar != SB_CTL))
        return FALSE;
    // SB_CTL shares slot 0 with SB_HORZ, so a scroll bar control keeps its state where a window
    // keeps its horizontal bar. The other methods here use the same mapping.
    mfc::ScrollState& s = bar == SB_CTL ? w->scroll[0] : w->scroll[bar];
    // The range comes first, because page and position are limited by it. A maximum below the
    // minimum is raised to the minimum.
    if (info->fMask & SIF_RANGE)
        s.min = info->nMin, s.max = std::max(info->nMin, info->nMax);
    if (info->fMask & SIF_PAGE)
        s.page = std::min<UINT>(info->nPage, UINT(s.max - s.min + 1));
    if (info->fMask & SIF_POS)
        s.pos = info->nPos;
    // The last position is the one where the page ends at the maximum: range 0 to 99 with page 10
    // gives 99 - 9 = 90, so a position of 95 is stored as 90.
    int top = s.max - std::max(int(s.page) - 1, 0);
    s.pos = std::clamp(s.pos, s.min, std::max(s.min, top));
    // A page that covers the range leaves nothing to scroll: with 0 to 99, a page of 99 still
    // needs the bar and a page of 100 does not.
    bool needed = s.max > s.min && int(s.page) <= s.max - s.min;
    if (info->fMask & SIF_DISABLENOSCROLL)
        s.enabled = needed;
    mfc::Changed(w);
    // This is the position after limiting, so a 0 can also come from a call that worked.
    return s.pos;
}

BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask)
{
    Window* w = Model();
    if (!w || !info || (bar != SB_HORZ && bar != SB_VERT && bar != SB_CTL))
        return FALSE;
    const mfc::ScrollState& s = bar == SB_CTL ? w->scroll[0] : w->scroll[bar];
    info->fMask = mask;
    if (mask & SIF_RANGE)
        info->nMin = s.min, info->nMax = s.max;
    if (mask & SIF_PAGE)
        info->nPage = s.page;
    if (mask & SIF_POS)
        info->nPos = s.pos;
    if (mask & SIF_TRACKPOS)
        info->nTrackPos = s.trackPos;
    return TRUE;
}

int CWnd::GetScrollPos(int bar) const
{
    Window* w = Model();
    if (!w || bar < SB_HORZ || bar > SB_CTL)
        return 0;
    return (bar == SB_CTL ? w->scroll[0] : w->scroll[bar]).pos;
}

int CWnd::SetScrollPos(int bar, int pos, BOOL redraw)
{
    int old = GetScrollPos(bar);
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(bar, &si, redraw);
    return old;
}

void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw)
{
    SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
    SetScrollInfo(bar, &si, redraw);
}

BOOL CWnd::EnableScrollBar(int bar, UINT arrows)
{
    Window* w = Model();
    if (!w)
        return FALSE;
    // SB_BOTH sets both slots. Any arrows value except ESB_DISABLE_BOTH counts as enabled,
    // including one that turns off a single arrow.
    for (int b = 0; b < 2; ++b)
        if (bar == b || bar == SB_BOTH || (bar == SB_CTL && b == 0))
            w->scroll[b].enabled = arrows != ESB_DISABLE_BOTH;
    mfc::Changed(w);
    return TRUE;
}

// Adds to the running offset and moves the direct children along; grandchildren follow, as their
// rectangles are relative to their parents. The rectangle arguments are not used.
void CWnd::ScrollWindow(int dx, int dy, const RECT*, const RECT*)
{
    Window* w = Model();
    if (!w)
        return;
    w->scrolled.x += dx, w->scrolled.y += dy;
    for (Window* c : w->children) {
        c->rect.OffsetRect(dx, dy);
        mfc::Changed(c);
    }
    mfc::Changed(w);
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type)
{
    return mfc::GetBackend().MessageBox(m_hWnd, text ? text : "", caption ? caption : "Error", type);
}

// Each message passes through here: it is put on the m_current stack for Default, offered to the
// message map, and given to the control's default handling if no handler took it.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = Model();
    if (!w)
        return 0;
    m_current.push_back(CurrentMessage{message, wParam, lParam, false, 0});
    // For these messages the control acts first, so the handler finds its state already updated.
    // The result is kept so that the default does not run a second time.
    if (mfc::detail::DefaultRunsFirst(w->kind, message)) {
        m_current.back().defaultResult = DefWindowProc(message, wParam, lParam);
        m_current.back().haveDefault = true;
    }
    LRESULT result = 0;
    // The object may be gone after its handler (a window deleting itself):
    // nothing of it is touched then.
    HWND h = m_hWnd;
    bool handled = OnWndMsg(message, wParam, lParam, &result);
    Window* still = FindWindow(h);
    if (!still || still->object != this)
        return result;
    CurrentMessage current = m_current.back();
    m_current.pop_back();
    if (handled)
        return result;
    // The default may have run already, before the handler or by its call to Default; its stored
    // result is then used.
    return current.haveDefault ? current.defaultResult : DefWindowProc(message, wParam, lParam);
}

// Commands and notifications are split off because they are matched by code and id too; the rest
// go by message number alone.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND)
        return OnCommand(wParam, lParam);
    if (message == WM_NOTIFY) {
        *result = 0;
        return OnNotify(wParam, lParam, result);
    }
    return RunEntry(message, 0, 0, wParam, lParam, result);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM)
{
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header)
        return FALSE;
    return RunEntry(WM_NOTIFY, header->code, UINT(header->idFrom), WPARAM(header->idFrom), lParam, result);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = Model();
    return w ? mfc::detail::ControlProc(w, message, wParam, lParam) : 0;
}

// Runs the default handling of the message being handled, with its original parameters, at most
// once. Later calls for the same message return the stored result, and outside a message the
// answer is 0.
LRESULT CWnd::Default()
{
    if (m_current.empty())
        return 0;
    // By position, not by reference: the default handling may send nested
    // messages, which grow the stack and move its entries.
    const size_t at = m_current.size() - 1;
    const CurrentMessage c = m_current[at];
    if (c.haveDefault)
        return c.defaultResult;
    // Marked before the call, so a Default reached again for this same entry returns instead of
    // recursing.
    m_current[at].haveDefault = true;
    const LRESULT result = DefWindowProc(c.message, c.wParam, c.lParam);
    if (at < m_current.size())
        m_current[at].defaultResult = result;
    return result;
}

void CWnd::OnPaint() { Default(); }

// --- CScrollBar
int CScrollBar::GetScrollPos() const { return CWnd::GetScrollPos(SB_CTL); }
int CScrollBar::SetScrollPos(int pos, BOOL redraw) { return CWnd::SetScrollPos(SB_CTL, pos, redraw); }
void CScrollBar::SetScrollRange(int minPos, int maxPos, BOOL redraw)
{
    CWnd::SetScrollRange(SB_CTL, minPos, maxPos, redraw);
}
BOOL CScrollBar::SetScrollInfo(SCROLLINFO* info, BOOL redraw) { return CWnd::SetScrollInfo(SB_CTL, info, redraw); }
BOOL CScrollBar::GetScrollInfo(SCROLLINFO* info, UINT mask) { return CWnd::GetScrollInfo(SB_CTL, info, mask); }
