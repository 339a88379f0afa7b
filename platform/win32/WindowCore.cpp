// Window classes and window records: creation, destruction, geometry, text,
// activation, focus, cursors, priorities and the call recorder.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/CallLog.h"
#include "platform/win32/Debug.h"
#include "platform/win32/WindowImpl.h"

namespace platform::win32 {

namespace {

// Implements the window part of the API over two maps, one of class records keyed by name and one
// of window records keyed by id. A typical call finds its record under RecordLock, copies out what
// it needs, lets go of the lock, and only then sends messages or calls the back end, so a window
// procedure runs without this code holding the lock. Creation stores the record, makes the native
// window and then sends the first messages; destruction runs roughly the other way. Focus, the
// active flag, the cursor and the priorities are single values shared by the whole layer.
struct ClassRecord {
    WNDCLASSA wc{};
    // Keeps the spelling the caller registered, for window records and the call log; the map key
    // is the lower-cased form.
    std::string name;
};

std::map<std::string, ClassRecord>& Classes()
{
    static std::map<std::string, ClassRecord> classes;
    return classes;
}

// Ids only go up, so walking the record map by key also walks the windows in order of creation,
// which WindowFromClientPoint relies on. ResetWindowLayer leaves the counter alone, so a handle
// kept from before a reset does not match a newer window.
uintptr_t g_nextId = 0x100;
bool g_appActive = false;
HWND g_focus = nullptr;
// The pointer shows only when this count is 0 or more and g_cursor is not null; ShowCursor and
// SetCursor each test both.
int g_cursorCount = 0;
HCURSOR g_cursor = nullptr;
DWORD g_priorityClass = NORMAL_PRIORITY_CLASS;
int g_threadPriority = THREAD_PRIORITY_NORMAL;

CallLog g_calls;

// Stand-in handles for the system's stock objects.
int g_arrow, g_appIcon, g_blackBrush, g_paintDc;

std::string Hex(uint32_t v)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", v);
    return buffer;
}

// Lower-cases byte by byte, so "Button" and "BUTTON" give one key. The cast matters because
// tolower is undefined for negative values, which a plain char above 127 may be. The name must not
// be null.
std::string ClassKey(const char* name)
{
    std::string key;
    for (const char* p = name; *p; ++p)
        key += char(std::tolower(static_cast<unsigned char>(*p)));
    return key;
}

// Sends WM_SIZE or WM_MOVE when the client size or the position changed.
// `fromNative`: the native window reported this size itself, so it is not
// sent back to it (a full-screen window answers every resize with a resize
// event of its own, and the two would chase each other for ever).
void Reposition(HWND hwnd, const RECT& next, bool repaint, bool fromNative = false)
{
    RECT before{};
    bool topLevel = false, native = false;
    {
        std::lock_guard<std::recursive_mutex> lock(RecordLock());
        WindowRecord* w = Find(hwnd);
        if (!w)
            return;
        before = w->rect;
        // The new rectangle is stored before any message goes out, so a handler that asks for the
        // geometry gets the new one. The old one stays in `before` for the comparisons below.
        w->rect = next;
        topLevel = w->TopLevel();
        native = w->native;
        if (repaint)
            w->needsPaint = true;
    }
    if (topLevel && native && !fromNative)
        Backend().MoveNative(hwnd, next);
    // Each coordinate is cut to 16 bits: a left of -5 travels as 0xFFFB, so the receiver must read
    // the halves as signed.
    if (before.left != next.left || before.top != next.top)
        SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(WORD(next.left), WORD(next.top)));
    // Size is compared apart from position. Going from (10,10,110,60) to (20,10,120,60) sends
    // WM_MOVE alone, since both rectangles are 100 by 50.
    int w = next.right - next.left, h = next.bottom - next.top;
    if (before.right - before.left != w || before.bottom - before.top != h)
        SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(w), WORD(h)));
}

}  // namespace

// The mutex is recursive, so a thread that already holds it may call a function that takes it
// again. As a local static it is built on first use, whatever the order in which other globals
// start up.
std::recursive_mutex& RecordLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::map<uintptr_t, WindowRecord>& Records()
{
    static std::map<uintptr_t, WindowRecord> records;
    return records;
}

uintptr_t NewWindowId() { return g_nextId++; }

// Takes no lock itself: the caller must hold RecordLock for as long as it uses the pointer. Adding
// windows does not move a map entry, but erasing this one leaves the pointer dangling, so it must
// not be kept across a message.
WindowRecord* Find(HWND hwnd)
{
    auto it = Records().find(IdOf(hwnd));
    return it == Records().end() ? nullptr : &it->second;
}

// Drops the line when the back end does not record calls. Callers still build the string first, so
// the text costs the same either way.
void Record(const std::string& line)
{
    if (!Backend().RecordsCalls())
        return;
    g_calls.Add(line);
}

std::vector<std::string> RecordedCalls() { return g_calls.Lines(); }

void ClearRecordedCalls() { g_calls.Clear(); }

size_t CountRecordedCalls(const std::string& prefix) { return g_calls.Count(prefix); }

std::string HandleText(HWND hwnd)
{
    if (!hwnd)
        return "0";
    std::string text = "h";
    text += std::to_string(IdOf(hwnd));
    return text;
}

// Answers a snapshot of handles, so callers can send messages or destroy windows without walking
// the live map. A handle in it may be dead by the time its turn comes.
std::vector<HWND> TopLevelWindows()
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    std::vector<HWND> out;
    for (auto& [id, w] : Records())
        if (w.TopLevel())
            out.push_back(HandleOf(id));
    return out;
}

// Goes down one level per round until no visible window under `current` contains the point. The
// point is rewritten on the way and ends in the coordinates of the window returned: (50,40) over a
// child at (30,20) becomes (20,20).
HWND WindowFromClientPoint(HWND top, POINT* point)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    HWND current = top;
    for (;;) {
        // The walk runs in id order and later matches overwrite earlier ones, so the newest window
        // wins. Left and top edges count as inside, right and bottom edges do not.
        HWND hit = nullptr;
        // The last child made lies on top.
        for (auto& [id, w] : Records()) {
            if (w.parent != current || !(w.style & WS_VISIBLE))
                continue;
            if (point->x >= w.rect.left && point->x < w.rect.right && point->y >= w.rect.top &&
                point->y < w.rect.bottom)
                hit = HandleOf(id);
        }
        if (!hit)
            return current;
        WindowRecord* w = Find(hit);
        point->x -= w->rect.left;
        point->y -= w->rect.top;
        current = hit;
    }
}

// Keeps the top-left corner and replaces only the size: a window at (100,50) reported as 640x480
// gets right 740 and bottom 530. The last argument of Reposition stops the size from going back to
// the native window. If the record vanishes between the two locks, Reposition simply returns.
void NativeResized(HWND hwnd, int width, int height)
{
    RECT next{};
    {
        std::lock_guard<std::recursive_mutex> lock(RecordLock());
        WindowRecord* w = Find(hwnd);
        if (!w)
            return;
        next = w->rect;
    }
    next.right = next.left + width;
    next.bottom = next.top + height;
    Reposition(hwnd, next, true, true);
}

void SetAppActive(bool active)
{
    if (g_appActive == active)
        return;
    // Set before the messages go out, so a handler that asks sees the new state, and one that
    // calls back with the same state returns at the test above instead of recursing.
    g_appActive = active;
    Record(std::string("ActivateApp ") + (active ? "1" : "0"));
    for (HWND hwnd : TopLevelWindows())
        SendMessageA(hwnd, WM_ACTIVATEAPP, active ? 1 : 0, 0);
}

bool IsAppActive() { return g_appActive; }

// Only a top-level window that has its native window can change mode. The call is recorded even
// when it is then refused, and the stored rectangle is not touched here.
bool SetWindowFullscreen(HWND hwnd, bool fullscreen, int width, int height)
{
    Record("SetWindowFullscreen(" + HandleText(hwnd) + ", " + (fullscreen ? "1" : "0") + ")");
    {
        std::lock_guard<std::recursive_mutex> lock(RecordLock());
        WindowRecord* w = Find(hwnd);
        if (!w || !w->TopLevel() || !w->native)
            return false;
    }
    return Backend().SetFullscreen(hwnd, fullscreen, width, height);
}

// Accepts sizes from 1 to 256 on each side with the hot spot inside the image, so a 32x32 cursor
// takes 0 to 31. A refused image is neither recorded nor passed on. No buffer length is taken, so
// the caller must supply as many pixels as the size says.
bool SetColourCursor(int width, int height, const uint8_t* bgra, int hotX, int hotY)
{
    if (!bgra || width <= 0 || height <= 0 || width > 256 || height > 256 || hotX < 0 || hotY < 0 ||
        hotX >= width || hotY >= height)
        return false;
    Record("SetColourCursor(" + std::to_string(width) + "x" + std::to_string(height) + ", " + std::to_string(hotX) +
           ", " + std::to_string(hotY) + ")");
    return Backend().SetColourCursor(width, height, bgra, hotX, hotY);
}

void ShowColourCursor(bool show)
{
    Record(std::string("ShowColourCursor(") + (show ? "1" : "0") + ")");
    Backend().ShowColourCursor(show);
}

// A child has no native window of its own, so the loop climbs to the top-level window and hands
// the back end both handles. `reason` is written without a test and must not be null.
std::unique_ptr<WindowGLContext> CreateWindowGLContext(HWND hwnd, std::string* reason)
{
    HWND top = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(RecordLock());
        WindowRecord* w = Find(hwnd);
        while (w && !w->TopLevel())
            w = Find(w->parent);
        if (!w || !w->native) {
            *reason = "no such window";
            return nullptr;
        }
        top = HandleOf(w->id);
    }
    return Backend().CreateGL(top, hwnd, reason);
}

void ResetWindowLayer()
{
    // Windows go first, while their records still exist, so each gets WM_DESTROY and its native
    // window is released. A window already destroyed along with its owner just makes DestroyWindow
    // answer FALSE. The clearing below then removes whatever is left.
    for (HWND hwnd : TopLevelWindows())
        DestroyWindow(hwnd);
    {
        std::lock_guard<std::recursive_mutex> lock(RecordLock());
        Records().clear();
        Classes().clear();
        g_appActive = false;
        g_focus = nullptr;
        g_cursorCount = 0;
        g_cursor = nullptr;
        g_priorityClass = NORMAL_PRIORITY_CLASS;
        g_threadPriority = THREAD_PRIORITY_NORMAL;
    }
    ResetQueue();
    ResetDialogs();
    ResetCursorState();
    // Comes last because the DestroyWindow calls above add lines of their own to the log.
    ClearRecordedCalls();
}

}  // namespace platform::win32

using namespace platform::win32;

ATOM RegisterClassA(const WNDCLASSA* wc)
{
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc)
        return 0;
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    std::string key = ClassKey(wc->lpszClassName);
    if (Classes().count(key) || BuiltinClassProc(key))
        return 0;
    ClassRecord record;
    record.wc = *wc;
    record.name = wc->lpszClassName;
    // Both strings belong to the caller and may be gone after this call, so the stored record must
    // not point at them; the name lives on in `record.name`.
    record.wc.lpszClassName = nullptr;
    record.wc.lpszMenuName = nullptr;
    Classes()[key] = record;
    Record("RegisterClass(" + record.name + ", style " + Hex(wc->style) + ")");
    // The count is at least 1 here, so it serves as a sign of success. It is no key: classes are
    // looked up by name.
    return ATOM(Classes().size());
}

// Existing windows keep working, because creation copied the procedure and style into their own
// records. Built-in classes are not in this map, so naming one answers FALSE.
BOOL UnregisterClassA(const char* className, HINSTANCE)
{
    if (!className)
        return FALSE;
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    return Classes().erase(ClassKey(className)) ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* text, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param)
{
    if (!className)
        return nullptr;
    std::string key = ClassKey(className);
    WindowRecord record;
    {
        std::lock_guard<std::recursive_mutex> lock(RecordLock());
        auto it = Classes().find(key);
        if (it != Classes().end()) {
            record.proc = it->second.wc.lpfnWndProc;
            record.classStyle = it->second.wc.style;
            record.className = it->second.name;
        } else if (WNDPROC proc = BuiltinClassProc(key)) {
            record.proc = proc;
            record.className = className;
        } else {
            return nullptr;
        }
        // A child needs a live parent. Other windows may pass null, but a parent that is given
        // must exist.
        if ((style & WS_CHILD) && !Find(parent))
            return nullptr;
        if (parent && !Find(parent))
            return nullptr;
        // The default marker in x settles y as well, and the one in width settles height, whatever
        // the second value was.
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (width == CW_USEDEFAULT)
            width = height = 0;
        record.id = NewWindowId();
        // WS_VISIBLE is held back so that the ShowWindow call at the end sees a real change from
        // hidden to shown, and so sends WM_SHOWWINDOW and asks for a paint.
        record.style = style & ~WS_VISIBLE;
        record.exStyle = exStyle;
        record.text = text ? text : "";
        record.parent = parent;
        // The one parameter has two meanings: a child's control id, or a menu. Only the id is kept
        // in the record; WM_CREATE still carries the raw value.
        record.controlId = (style & WS_CHILD) ? reinterpret_cast<uintptr_t>(menuOrId) : 0;
        record.instance = instance;
        record.rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
        record.enabled = (style & WS_DISABLED) == 0;
        // Stored before the native window and WM_CREATE, so the handle already works inside the
        // window procedure.
        Records()[record.id] = record;
    }
    HWND hwnd = HandleOf(record.id);
    Record("CreateWindowEx(" + record.className + ", \"" + record.text + "\", " + Hex(style) + ", " +
           std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(width) + "x" +
           std::to_string(height) + ", parent " + HandleText(parent) + ") = " + HandleText(hwnd));
    if (record.TopLevel()) {
        // Nothing has been sent yet at this point, so a failure only has to remove the record; no
        // WM_DESTROY is due.
        if (!Backend().CreateNative(hwnd, record.text, record.rect)) {
            std::lock_guard<std::recursive_mutex> lock(RecordLock());
            Records().erase(record.id);
            return nullptr;
        }
        std::lock_guard<std::recursive_mutex> lock(RecordLock());
        Find(hwnd)->native = true;
    }
    // The initializers follow the field order, which puts height before width and y before x. The
    // structure lives on this stack frame, so a procedure must not keep its address after
    // WM_CREATE.
    CREATESTRUCTA cs{param,  instance, menuOrId,   parent, height, width,
                     y,      x,        LONG(style), text,  className, exStyle};
    if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The procedure may have destroyed the window during WM_CREATE without answering -1.
    if (!IsWindow(hwnd))
        return nullptr;
    SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(width), WORD(height)));
    SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(WORD(x), WORD(y)));
    if (style & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd)
{
    std::vector<HWND> children;
    bool topLevel = false, native = false;
    {
        std::lock_guard<std::recursive_mutex> lock(RecordLock());
        WindowRecord* w = Find(hwnd);
        if (!w)
            return FALSE;
        topLevel = w->TopLevel();
        native = w->native;
        for (auto& [id, c] : Records())
            if (c.parent == hwnd)
                children.push_back(HandleOf(id));
    }
    // The record stays in place while WM_DESTROY and the children's destruction run, so handlers
    // can still read text, geometry and user data. `topLevel` and `native` were copied because
    // they are needed after the erase.
    Record("DestroyWindow(" + HandleText(hwnd) + ")");
    // The window hears of its end first, then its children.
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    for (HWND child : children)
        DestroyWindow(child);
    // Owned windows (a dialog's owner, say) go too.
    std::vector<HWND> owned;
    {
        std::lock_guard<std::recursive_mutex> lock(RecordLock());
        if (!Find(hwnd))
            return TRUE;  // destroyed from its own WM_DESTROY
        for (auto& [id, c] : Records())
            if (c.parent == hwnd && c.TopLevel())
                owned.push_back(HandleOf(id));
    }
    // The first pass already covered every window that named this one as parent at the start, so
    // this list holds top-level ones made since then, for instance by a WM_DESTROY handler.
    for (HWND o : owned)
        DestroyWindow(o);
    // Messages for the window are dropped before its record is erased, and the native window goes
    // last.
    ForgetWindowMessages(hwnd);
    {
        std::lock_guard<std::recursive_mutex> lock(RecordLock());
        Records().erase(IdOf(hwnd));
        if (g_focus == hwnd)
            g_focus = nullptr;
    }
    if (topLevel && native)
        Backend().DestroyNative(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    return Find(hwnd) ? TRUE : FALSE;
}

HWND GetParent(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    WindowRecord* w = Find(hwnd);
    return w ? w->parent : nullptr;
}

BOOL ShowWindow(HWND hwnd, int command)
{
    bool wasVisible = false, topLevel = false, native = false;
    // Every command but SW_HIDE counts as showing; minimizing and maximizing get no treatment of
    // their own.
    bool show = command != SW_HIDE;
    {
        std::lock_guard<std::recursive_mutex> lock(RecordLock());
        WindowRecord* w = Find(hwnd);
        if (!w)
            return FALSE;
        wasVisible = (w->style & WS_VISIBLE) != 0;
        if (show)
            w->style |= WS_VISIBLE;
        else
            w->style &= ~WS_VISIBLE;
        if (show && !wasVisible)
            w->needsPaint = true;
        topLevel = w->TopLevel();
        native = w->native;
    }
    Record("ShowWindow(" + HandleText(hwnd) + ", " + std::to_string(command) + ")");
    // WM_SHOWWINDOW goes out only on a real change, while the back end is told on every call. A
    // top-level window takes focus and activates the program even if it was already visible.
    if (wasVisible != show)
        SendMessageA(hwnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
    if (topLevel && native)
        Backend().ShowNative(hwnd, show);
    if (topLevel && show) {
        g_focus = hwnd;
        SetAppActive(true);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    WindowRecord* w = Find(hwnd);
    return w && (w->style & WS_VISIBLE) ? TRUE : FALSE;
}

// Sends WM_PAINT straight to the procedure instead of waiting for the queue, and only to a visible
// window that is due for painting. The flag is not cleared here.
BOOL UpdateWindow(HWND hwnd)
{
    bool paint = false;
    {
        std::lock_guard<std::recursive_mutex> lock(RecordLock());
        WindowRecord* w = Find(hwnd);
        if (!w)
            return FALSE;
        paint = w->needsPaint && (w->style & WS_VISIBLE);
    }
    if (paint)
        SendMessageA(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    if (!IsWindow(hwnd))
        return FALSE;
    Record("MoveWindow(" + HandleText(hwnd) + ", " + std::to_string(x) + ", " + std::to_string(y) + ", " +
           std::to_string(width) + "x" + std::to_string(height) + ")");
    Reposition(hwnd, RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)}, repaint != 0);
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int width, int height, UINT flags)
{
    RECT next{};
    {
        std::lock_guard<std::recursive_mutex> lock(RecordLock());
        WindowRecord* w = Find(hwnd);
        if (!w)
            return FALSE;
        next = w->rect;
    }
    Record("SetWindowPos(" + HandleText(hwnd) + ", " + std::to_string(x) + ", " + std::to_string(y) + ", " +
           std::to_string(width) + "x" + std::to_string(height) + ", " + Hex(flags) + ")");
    // Moving comes before sizing because the size is laid off from the new corner. With
    // SWP_NOSIZE, (10,10,110,60) moved to (30,40) becomes (30,40,130,90).
    if (!(flags & SWP_NOMOVE)) {
        int w = next.right - next.left, h = next.bottom - next.top;
        next = RECT{x, y, x + w, y + h};
    }
    if (!(flags & SWP_NOSIZE)) {
        next.right = next.left + std::max(width, 0);
        next.bottom = next.top + std::max(height, 0);
    }
    Reposition(hwnd, next, !(flags & SWP_NOREDRAW));
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD, BOOL)
{
    return rect ? TRUE : FALSE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    WindowRecord* w = Find(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = RECT{0, 0, w->Width(), w->Height()};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    WindowRecord* w = Find(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = w->rect;
    // A child's rectangle lies in its parent's client area: add every
    // ancestor's origin, the top-level window's (on the screen) last.
    for (WindowRecord* p = w; !p->TopLevel();) {
        // A button at (10,5) in a panel at (20,30) in a window at (100,100) ends at (130,135). If
        // an ancestor is missing the sum stops there and the call still answers TRUE.
        p = Find(p->parent);
        if (!p)
            break;
        rect->left += p->rect.left;
        rect->right += p->rect.left;
        rect->top += p->rect.top;
        rect->bottom += p->rect.top;
    }
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    RECT r{};
    if (!point || !GetWindowRect(hwnd, &r))
        return FALSE;
    // Adding the window's own corner is enough because the layer has no frame: client area and
    // window share one origin.
    point->x += r.left;
    point->y += r.top;
    return TRUE;
}

LONG GetWindowLongA(HWND hwnd, int index)
{
    // Keeps only the low 32 bits, so a pointer stored as user data must be read with the Ptr form.
    return LONG(GetWindowLongPtrA(hwnd, index));
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    // Styles are bit patterns: going through uint32_t keeps WS_POPUP at 0x80000000 where a 64-bit
    // sign extension would set the upper half too. User data is a signed number and keeps its
    // sign.
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return LONG(SetWindowLongPtrA(hwnd, index, intptr_t(uint32_t(value))));
    return LONG(SetWindowLongPtrA(hwnd, index, value));
}

intptr_t GetWindowLongPtrA(HWND hwnd, int index)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    WindowRecord* w = Find(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWL_STYLE: return intptr_t(w->style);
    case GWL_EXSTYLE: return intptr_t(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    default: return 0;
    }
}

// Answers the previous value; 0 may also mean an unknown window or index. Only a style change
// reaches the code after the switch, since the other cases return inside it.
intptr_t SetWindowLongPtrA(HWND hwnd, int index, intptr_t value)
{
    bool topLevel = false, native = false, wasVisible = false, visible = false;
    intptr_t previous = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(RecordLock());
        WindowRecord* w = Find(hwnd);
        if (!w)
            return 0;
        switch (index) {
        case GWL_STYLE:
            previous = intptr_t(w->style);
            wasVisible = (w->style & WS_VISIBLE) != 0;
            w->style = DWORD(value);
            visible = (w->style & WS_VISIBLE) != 0;
            break;
        case GWL_EXSTYLE:
            previous = intptr_t(w->exStyle);
            w->exStyle = DWORD(value);
            return previous;
        case GWLP_USERDATA:
            previous = w->userData;
            w->userData = value;
            return previous;
        default: return 0;
        }
        topLevel = w->TopLevel();
        native = w->native;
    }
    Record("SetWindowLong(" + HandleText(hwnd) + ", GWL_STYLE, " + Hex(uint32_t(value)) + ")");
    // A flip of WS_VISIBLE made this way shows or hides the native window, but sends no
    // WM_SHOWWINDOW and does not activate the program, unlike ShowWindow.
    if (topLevel && native && wasVisible != visible)
        Backend().ShowNative(hwnd, visible);
    return previous;
}

BOOL SetWindowTextA(HWND hwnd, const char* text)
{
    // Goes through the window procedure, so a class can react to its new text. The getters below
    // read the record directly and send nothing.
    return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    WindowRecord* w = Find(hwnd);
    if (!w) {
        buffer[0] = 0;
        return 0;
    }
    // One byte is kept for the terminator: "Status" into a buffer of 5 copies "Stat" and answers
    // 4.
    size_t n = std::min(w->text.size(), size_t(size - 1));
    std::memcpy(buffer, w->text.data(), n);
    buffer[n] = 0;
    return int(n);
}

int GetWindowTextLengthA(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    WindowRecord* w = Find(hwnd);
    return w ? int(w->text.size()) : 0;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    bool wasDisabled = false;
    {
        std::lock_guard<std::recursive_mutex> lock(RecordLock());
        WindowRecord* w = Find(hwnd);
        if (!w)
            return FALSE;
        // The answer is the earlier state, TRUE if the window was disabled. The flag and the
        // WS_DISABLED bit are changed together so they agree; no message is sent.
        wasDisabled = !w->enabled;
        w->enabled = enable != 0;
        if (w->enabled)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
    }
    Record("EnableWindow(" + HandleText(hwnd) + ", " + (enable ? "1" : "0") + ")");
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    WindowRecord* w = Find(hwnd);
    return w && w->enabled ? TRUE : FALSE;
}

// Null clears the focus. No focus message is sent from here, and a null answer may mean either
// that nothing had the focus or that the handle is unknown.
HWND SetFocus(HWND hwnd)
{
    HWND previous = g_focus;
    if (hwnd && !IsWindow(hwnd))
        return nullptr;
    g_focus = hwnd;
    Record("SetFocus(" + HandleText(hwnd) + ")");
    return previous;
}

HWND GetFocus() { return g_focus; }

// Derived rather than stored: while the program is active, it is the top-level window above the
// one with the focus.
HWND GetActiveWindow()
{
    if (!g_appActive)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    WindowRecord* w = Find(g_focus);
    while (w && !w->TopLevel())
        w = Find(w->parent);
    return w ? HandleOf(w->id) : nullptr;
}

BOOL SetForegroundWindow(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return FALSE;
    // Activates the program as a whole; neither the focus nor the order of the windows changes.
    SetAppActive(true);
    return TRUE;
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    if (!init)
        return FALSE;
    Record("InitCommonControlsEx(" + Hex(init->dwICC) + ")");
    return TRUE;
}

HCURSOR LoadCursorA(HINSTANCE, const char* name)
{
    // Compares the pointer itself, since IDC_ARROW is the number 32512 in pointer form; the name
    // is never read as text.
    return name == IDC_ARROW ? &g_arrow : nullptr;
}

HICON LoadIconA(HINSTANCE, const char* name)
{
    return name == IDI_APPLICATION ? &g_appIcon : nullptr;
}

HGDIOBJ GetStockObject(int which)
{
    return which == BLACK_BRUSH ? &g_blackBrush : nullptr;
}

namespace platform::win32 {
HDC PaintDc() { return &g_paintDc; }
}  // namespace platform::win32

int ShowCursor(BOOL show)
{
    int before = g_cursorCount;
    g_cursorCount += show ? 1 : -1;
    Record(std::string("ShowCursor(") + (show ? "1" : "0") + ") = " + std::to_string(g_cursorCount));
    // The back end hears only of crossings between -1 and 0. From 0, two hides give -1 and -2 and
    // only the first is passed on; of two shows after that, only the second is. Even at 0 the
    // pointer stays hidden without a cursor set.
    if ((before >= 0) != (g_cursorCount >= 0))
        Backend().SetCursorVisible(g_cursorCount >= 0 && g_cursor);
    return g_cursorCount;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = g_cursor;
    g_cursor = cursor;
    if (previous != cursor) {
        Record(std::string("SetCursor(") + (cursor ? "set" : "none") + ")");
        // The back end learns only whether to show a pointer, not which cursor was chosen.
        Backend().SetCursorVisible(g_cursorCount >= 0 && cursor);
    }
    return previous;
}

HCURSOR GetCursor() { return g_cursor; }

// Fixed marker values, not real handles; the priority calls below ignore the handle they are
// given.
HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(intptr_t(-1)); }
HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(intptr_t(-2)); }

BOOL SetPriorityClass(HANDLE, DWORD priorityClass)
{
    g_priorityClass = priorityClass;
    Record("SetPriorityClass(" + Hex(priorityClass) + ")");
    return TRUE;
}

DWORD GetPriorityClass(HANDLE) { return g_priorityClass; }

BOOL SetThreadPriority(HANDLE, int priority)
{
    g_threadPriority = priority;
    Record("SetThreadPriority(" + std::to_string(priority) + ")");
    return TRUE;
}

int GetThreadPriority(HANDLE) { return g_threadPriority; }

BOOL GetClassInfoA(HINSTANCE, const char* className, WNDCLASSA* out)
{
    if (!className || !out)
        return FALSE;
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    auto it = Classes().find(ClassKey(className));
    // Built-in classes are not in this map either, so asking for "BUTTON" answers FALSE.
    if (it == Classes().end())
        return FALSE;
    *out = it->second.wc;
    return TRUE;
}
