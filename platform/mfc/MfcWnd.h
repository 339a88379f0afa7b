// The editor's window model: window records (what a back end shows and a
// test reads), the command target with message maps as tables, and CWnd.
// Handles are numbers of the layer's table, checked on every use: a stale
// or made-up handle answers null, false or the control's error value.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/MfcConstants.h"
#include "platform/mfc/MfcGdi.h"

class CWnd;
class CCmdTarget;
class CScrollBar;
class CImageList;
class CDataExchange;

namespace mfc {

enum class Kind {
    Generic, Frame, View, Dialog, Sheet, Page, Edit, Static, Button, ListBox, ComboBox, Trackbar, UpDown,
    DateTime, Tree, ListView, Tooltip, ScrollBar, Grid, ToolBar, StatusBar
};
const char* KindName(Kind kind);

struct ListItem {
    std::string text;
    DWORD_PTR data = 0;
    int image = -1;
    bool selected = false;  // list view
};

struct TreeNode {
    uintptr_t parent = 0;  // 0: the root
    std::string text;
    LPARAM data = 0;
    int image = 0, selectedImage = 0;
    bool checked = false, expanded = false;
    std::vector<uintptr_t> children;
};

struct Tool {
    HWND window = nullptr;   // the tool (a control) or the owner with an id
    UINT_PTR id = 0;
    HWND owner = nullptr;    // asked for callback texts
    UINT flags = 0;
    bool callback = false;
    UINT resourceId = 0;     // a string-table text
    std::string text;
};

struct ScrollState {
    int min = 0, max = 0;
    UINT page = 0;
    int pos = 0, trackPos = 0;
    bool enabled = true;
};

// What a control's parent answered to WM_CTLCOLOR: the font weight and
// text colour selected into the context, and the brush returned.
struct CtlColorRecord {
    bool asked = false;
    LONG weight = FW_NORMAL;
    COLORREF textColour = 0;
    COLORREF bkColour = 0;
    int bkMode = OPAQUE;
    HBRUSH brush = nullptr;
};

// One window as the model holds it. Positions are pixels in the parent's
// client area.
struct Window {
    uintptr_t handle = 0;
    Kind kind = Kind::Generic;
    int id = 0;
    DWORD style = 0, exStyle = 0;
    std::string text;
    CRect rect;
    bool enabled = true, visible = true, destroying = false;
    Window* parent = nullptr;
    std::vector<Window*> children;
    CWnd* object = nullptr;            // the C++ object its messages go to
    std::unique_ptr<CWnd> ownObject;   // made by the layer when no caller bound one
    CFont* font = nullptr;
    std::unique_ptr<CFont> ownFont;
    int templateId = 0;                // dialogs, pages and forms
    // Control state
    std::vector<ListItem> items;
    int selection = -1;
    int horizontalExtent = 0;
    std::vector<int> tabStops;
    UINT check = 0;
    bool pushed = false;
    int limit = 0;                     // edit: 0 = the default
    // Edit: the note shown beside it (empty text: none); the count goes up
    // with each note shown, so the back end shows a repeated one again.
    std::string noteTitle, noteText;
    int noteCount = 0;
    // Edit: the selection (start == end: the caret), and whether code placed
    // it since the back end last showed it.
    int selStart = 0, selEnd = 0;
    bool selPlaced = false;
    int pos = 0, rangeMin = 0, rangeMax = 100;
    int lineSize = 1, pageSize = 0;
    HWND buddy = nullptr;
    int toolFocus = -1;                // tool bar: the button showing the focus, -1 none
    SYSTEMTIME date{};
    bool dateNone = false;
    std::string dateFormat;  // empty: the short date form
    std::map<uintptr_t, TreeNode> tree;
    std::vector<uintptr_t> roots;
    uintptr_t treeSelection = 0;
    uintptr_t nextTreeItem = 1;
    int selectionMark = -1;
    CImageList* imageLists[2] = {nullptr, nullptr};
    std::vector<Tool> tools;
    int delays[4] = {-1, -1, -1, -1};  // tooltip delays by TTDT_ index; -1 automatic
    bool tooltipActive = true;
    ScrollState scroll[2];             // SB_HORZ, SB_VERT of the window itself
    CPoint scrolled;                   // what ScrollWindow moved the contents by in all
    // What tests read
    DrawLog log;
    uint64_t logGeneration = 0;
    CtlColorRecord ctlColor;
    bool invalid = true;
    int paintCount = 0;

    HWND Handle() const { return reinterpret_cast<HWND>(handle); }
    Window* Child(int childId) const;
};

// The record behind a handle, or null.
Window* FindWindow(HWND handle);
// Every live window, in creation order.
std::vector<Window*> AllWindows();

// --- Message maps
// An entry matches a message (or a registered one through pMessage), and for
// WM_COMMAND and WM_NOTIFY a code and a control id range. The function is
// given the target, the message's parameters and the result to set, and
// answers whether it handled the message.
using MapFunction = bool (*)(CCmdTarget* target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
struct MessageMapEntry {
    UINT message = 0;
    UINT code = 0;
    UINT idFirst = 0, idLast = 0;
    const UINT* pMessage = nullptr;
    MapFunction fn = nullptr;
};
struct MessageMap {
    const MessageMap* (*base)() = nullptr;
    const MessageMapEntry* entries = nullptr;
};
// The pseudo message of all WM_CTLCOLOR* messages in a map.
constexpr UINT kCtlColorEntry = 0x0019;

// --- Registered messages (MfcQueue.cpp): one number from 0xC000 per name.
UINT RegisterMessage(const char* name);

}  // namespace mfc

UINT RegisterWindowMessageA(const char* name);
inline UINT RegisterWindowMessage(const char* name) { return RegisterWindowMessageA(name); }

// --- Map macros. A class with a map declares DECLARE_MESSAGE_MAP() and
// defines it between BEGIN_MESSAGE_MAP(class, base) and END_MESSAGE_MAP().
#define DECLARE_MESSAGE_MAP()                            \
public:                                                  \
    static const ::mfc::MessageMap* StaticMessageMap();  \
    const ::mfc::MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                           \
    const ::mfc::MessageMap* theClass::GetMessageMap() const { return StaticMessageMap(); } \
    const ::mfc::MessageMap* theClass::StaticMessageMap()                                \
    {                                                                                    \
        using ThisClass = theClass;                                                      \
        using TheBase = baseClass;                                                       \
        static const ::mfc::MessageMapEntry entries[] = {
#define END_MESSAGE_MAP()                                                     \
    {0, 0, 0, 0, nullptr, nullptr}};                                          \
        static const ::mfc::MessageMap map{&TheBase::StaticMessageMap, entries}; \
        (void)sizeof(ThisClass);                                              \
        return &map;                                                          \
    }

#define MFC_ENTRY(msg, code, first, last, body)                                                        \
    {msg, UINT(code), UINT(first), UINT(last), nullptr,                                                \
     [](CCmdTarget* t_, UINT m_, WPARAM w_, LPARAM l_, LRESULT* r_) -> bool {                          \
         ThisClass* self_ = static_cast<ThisClass*>(t_);                                               \
         (void)self_, (void)m_, (void)w_, (void)l_, (void)r_;                                          \
         body;                                                                                         \
     }},

#define ON_COMMAND(id, fn) MFC_ENTRY(WM_COMMAND, 0, id, id, (self_->*(fn))(); return true)
#define ON_COMMAND_RANGE(first, last, fn) \
    MFC_ENTRY(WM_COMMAND, 0, first, last, (self_->*(fn))(UINT(LOWORD(w_))); return true)
#define ON_CONTROL(code, id, fn) MFC_ENTRY(WM_COMMAND, code, id, id, (self_->*(fn))(); return true)
#define ON_CONTROL_RANGE(code, first, last, fn) \
    MFC_ENTRY(WM_COMMAND, code, first, last, (self_->*(fn))(UINT(LOWORD(w_))); return true)
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_NOTIFY(code, id, fn) \
    MFC_ENTRY(WM_NOTIFY, code, id, id, (self_->*(fn))(reinterpret_cast<NMHDR*>(l_), r_); return true)
#define ON_NOTIFY_RANGE(code, first, last, fn)                                                       \
    MFC_ENTRY(WM_NOTIFY, code, first, last,                                                            \
              (self_->*(fn))(UINT(w_), reinterpret_cast<NMHDR*>(l_), r_); return true)
#define ON_NOTIFY_EX(code, id, fn) \
    MFC_ENTRY(WM_NOTIFY, code, id, id, return (self_->*(fn))(UINT(w_), reinterpret_cast<NMHDR*>(l_), r_) != 0)
// Any id: the tooltip text requests, whose id is a control's handle.
#define ON_NOTIFY_EX_ANY(code, fn) \
    MFC_ENTRY(WM_NOTIFY, code, 0, 0xFFFFFFFFu, return (self_->*(fn))(UINT(w_), reinterpret_cast<NMHDR*>(l_), r_) != 0)
#define ON_MESSAGE(msg, fn) MFC_ENTRY(msg, 0, 0, 0, *r_ = (self_->*(fn))(w_, l_); return true)
#define ON_REGISTERED_MESSAGE(var, fn)                                                  \
    {0, 0, 0, 0, &(var), [](CCmdTarget* t_, UINT, WPARAM w_, LPARAM l_, LRESULT* r_) -> bool { \
         *r_ = (static_cast<ThisClass*>(t_)->*(fn))(w_, l_);                             \
         return true;                                                                    \
     }},
#define ON_WM_PAINT() MFC_ENTRY(WM_PAINT, 0, 0, 0, self_->OnPaint(); return true)
#define ON_WM_TIMER() MFC_ENTRY(WM_TIMER, 0, 0, 0, self_->OnTimer(UINT_PTR(w_)); return true)
#define ON_WM_SIZE() \
    MFC_ENTRY(WM_SIZE, 0, 0, 0, self_->OnSize(UINT(w_), LOWORD(uintptr_t(l_)), HIWORD(uintptr_t(l_))); return true)
#define ON_WM_HSCROLL()                                                                                \
    MFC_ENTRY(WM_HSCROLL, 0, 0, 0,                                                                     \
              self_->OnHScroll(LOWORD(w_), HIWORD(w_), ::mfc::ScrollSource(l_)); return true)
#define ON_WM_VSCROLL()                                                                                \
    MFC_ENTRY(WM_VSCROLL, 0, 0, 0,                                                                     \
              self_->OnVScroll(LOWORD(w_), HIWORD(w_), ::mfc::ScrollSource(l_)); return true)
#define ON_WM_MOUSEWHEEL()                                                                             \
    MFC_ENTRY(WM_MOUSEWHEEL, 0, 0, 0,                                                                  \
              *r_ = self_->OnMouseWheel(LOWORD(w_), short(HIWORD(w_)),                                 \
                                        CPoint(short(LOWORD(uintptr_t(l_))), short(HIWORD(uintptr_t(l_))))); \
              return true)
#define ON_WM_CTLCOLOR()                                                                               \
    MFC_ENTRY(::mfc::kCtlColorEntry, 0, 0, 0,                                                          \
              *r_ = LRESULT(self_->OnCtlColor(CDC::FromHandle(HDC(w_)), CWnd::FromHandle(HWND(l_)),    \
                                              m_ - WM_CTLCOLORMSGBOX));                                \
              return true)
#define ON_WM_DESTROY() MFC_ENTRY(WM_DESTROY, 0, 0, 0, self_->OnDestroy(); return true)
#define ON_WM_CREATE() \
    MFC_ENTRY(WM_CREATE, 0, 0, 0, *r_ = self_->OnCreate(reinterpret_cast<CREATESTRUCTA*>(l_)); return true)
#define ON_WM_CLOSE() MFC_ENTRY(WM_CLOSE, 0, 0, 0, self_->OnClose(); return true)
#define ON_WM_DRAWITEM() \
    MFC_ENTRY(WM_DRAWITEM, 0, 0, 0, self_->OnDrawItem(int(w_), reinterpret_cast<DRAWITEMSTRUCT*>(l_)); return true)

namespace mfc {
// The control a scroll message came from, as the handler's parameter.
CScrollBar* ScrollSource(LPARAM control);
}

// --- Objects and command targets
class CObject {
public:
    virtual ~CObject() = default;
};

// A class's name and, for classes made by name, its factory.
struct CRuntimeClass {
    const char* m_lpszClassName;
    CObject* (*m_pfnCreateObject)();
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};
#define RUNTIME_CLASS(name) (&name::kRuntimeClass)
#define DECLARE_DYNCREATE(name)                \
public:                                        \
    static const CRuntimeClass kRuntimeClass;  \
    static CObject* CreateObject();
#define IMPLEMENT_DYNCREATE(name, base)                                           \
    CObject* name::CreateObject() { return new name; }                            \
    const CRuntimeClass name::kRuntimeClass{#name, &name::CreateObject};

class CCmdTarget : public CObject {
public:
    static const mfc::MessageMap* StaticMessageMap();
    virtual const mfc::MessageMap* GetMessageMap() const;
    // Runs the entry for a command or control notification; true when one ran.
    virtual BOOL OnCmdMsg(UINT id, int code);
    // The hourglass while a long step runs; counted (mfc::WaitCursorCount).
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor() {}

protected:
    bool RunEntry(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam, LRESULT* result);
};

namespace mfc {
// How many BeginWaitCursor calls are not yet ended, and how many ran in all.
int WaitCursorDepth();
int WaitCursorCount();
}

// --- Windows (MfcWnd.cpp)
class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;
    static const mfc::MessageMap* StaticMessageMap();
    const mfc::MessageMap* GetMessageMap() const override;

    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    // The object of a handle (the layer makes a plain one for windows no
    // caller bound); null for a bad handle.
    static CWnd* FromHandle(HWND handle);
    static CWnd* FromHandlePermanent(HWND handle);

    // Creates a child control or window of a kind named by class
    // ("EDIT", "STATIC", "BUTTON", "LISTBOX", "COMBOBOX", "SCROLLBAR",
    // "msctls_trackbar32", "msctls_updown32", "SysDateTimePick32",
    // "SysTreeView32", "SysListView32", "tooltips_class32"; others plain).
    virtual BOOL Create(const char* className, const char* text, DWORD style, const RECT& rect, CWnd* parent,
                        UINT id);
    BOOL CreateEx(DWORD exStyle, const char* className, const char* text, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id);
    virtual BOOL DestroyWindow();
    // Binds this object to an existing window (a dialog's control).
    BOOL SubclassWindow(HWND handle);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();
    BOOL Attach(HWND handle) { return SubclassWindow(handle); }
    HWND Detach() { return UnsubclassWindow(); }

    void SetWindowText(const char* text);
    void SetWindowText(const std::string& text) { SetWindowText(text.c_str()); }
    int GetWindowText(char* buffer, int size) const;
    void GetWindowText(std::string& out) const;
    std::string GetWindowTextString() const;
    int GetWindowTextLength() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL IsWindow() const;
    CWnd* GetParent() const;
    CWnd* GetOwner() const { return GetParent(); }
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    void GetClientRect(RECT* out) const;
    void GetWindowRect(RECT* out) const;  // screen = parent chain offsets
    void ScreenToClient(RECT* r) const;
    void ScreenToClient(POINT* p) const;
    void ClientToScreen(RECT* r) const;
    void ClientToScreen(POINT* p) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT* r, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* after, int x, int y, int width, int height, UINT flags);
    CWnd* SetFocus();
    static CWnd* GetFocus();
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void SetDlgItemText(int id, const char* text);
    int GetDlgItemText(int id, char* buffer, int size) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int first, int last, int checkId);
    // Timers fire from the layer's loop by the program's clock; a period
    // below 10 ms is raised to 10.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc);
    BOOL KillTimer(UINT_PTR id);
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* r, BOOL erase = TRUE);
    // Paints now when the window waits for a paint.
    void UpdateWindow();
    void RedrawWindow() { Invalidate(); UpdateWindow(); }
    // The window's own scroll bars.
    BOOL SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, SCROLLINFO* info, UINT mask = SIF_ALL);
    int GetScrollPos(int bar) const;
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
    BOOL EnableScrollBar(int bar, UINT arrows = ESB_ENABLE_BOTH);
    void ScrollWindow(int dx, int dy, const RECT* r = nullptr, const RECT* clip = nullptr);
    int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);
    void CenterWindow(CWnd* = nullptr) {}
    void BringWindowToTop() {}

    // Dispatch
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Looks the message up in the maps; true when an entry handled it.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The window kind's own behaviour.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Inside a handler: the default behaviour of the message being handled
    // (for the list box messages that run their default first, its result).
    LRESULT Default();
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL PreTranslateMessage(MSG*) { return FALSE; }
    virtual void PostNcDestroy() {}
    virtual void DoDataExchange(CDataExchange*) {}
    // An owner-drawn control's drawing, reached from its parent's WM_DRAWITEM.
    virtual BOOL OnChildDrawItem(DRAWITEMSTRUCT*) { return FALSE; }

    // Handlers the ON_WM_ entries call; the defaults do the window's own
    // behaviour.
    void OnPaint();
    void OnTimer(UINT_PTR) {}
    void OnSize(UINT, int, int) {}
    void OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
    void OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
    BOOL OnMouseWheel(UINT, short, CPoint) { return BOOL(Default()); }
    HBRUSH OnCtlColor(CDC*, CWnd*, UINT) { return HBRUSH(Default()); }
    void OnDestroy() { Default(); }
    int OnCreate(CREATESTRUCTA*) { return int(Default()); }
    void OnClose() { Default(); }
    void OnDrawItem(int, DRAWITEMSTRUCT*) { Default(); }

    // The model record (null when there is no window).
    mfc::Window* Model() const { return mfc::FindWindow(m_hWnd); }

protected:
    struct CurrentMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool haveDefault;
        LRESULT defaultResult;
    };
    std::vector<CurrentMessage> m_current;
    friend class CDialog;
    friend class CPropertySheet;
};

// Scroll bar controls.
class CScrollBar : public CWnd {
public:
    int GetScrollPos() const;
    int SetScrollPos(int pos, BOOL redraw = TRUE);
    void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE);
    BOOL SetScrollInfo(SCROLLINFO* info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL);
};

namespace mfc {

// Creates a window record of a kind; the caller binds an object or the
// layer makes a plain CWnd for it. The rectangle is in the parent's client
// area. Sends WM_CREATE, then WM_SIZE.
HWND CreateModelWindow(Kind kind, CWnd* object, const char* text, DWORD style, DWORD exStyle, const RECT& rect,
                       CWnd* parent, int id);
// Sends the message to the window's object; 0 for a bad handle.
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Tells the parent: WM_COMMAND with the control's id and the code.
void NotifyCommand(Window* control, WORD code);
// Tells the parent: WM_NOTIFY with the header filled in; answers the result.
LRESULT NotifyParent(Window* control, NMHDR* header, UINT code);
// Marks a window changed for a back end that shows it.
void Changed(Window* w);
// Focus as the model holds it.
HWND FocusWindow();
void SetFocusWindow(HWND window);
// Windows' paint: every window that waits for one, parents first.
void PaintPending();
void PaintWindow(Window* w, DrawSink* sink);
// A picture its parent fills in its own paint (a portrait, an icon): the
// parent's WM_PAINT, with the sink given only to contexts on the picture.
void PaintThroughParent(Window* picture, DrawSink* sink);
// The one window a paint's contexts draw to the sink for; null for any.
HWND PaintOnly();
uint64_t PaintGeneration();
// Destroys every window left (the end of a test or of the program).
void DestroyAllWindows();

// --- Queue and timers (MfcQueue.cpp)
// Dispatches posted messages (dropping those to destroyed windows), fires
// due timers and paints; answers whether anything ran.
bool PumpMessages();
struct Timer {
    HWND window;
    UINT_PTR id;
    UINT elapse;
    uint32_t due;
    TIMERPROC proc;
};
std::vector<Timer> Timers();
// The earliest due time of any timer, or false.
bool NextTimerDue(uint32_t* due);
// Sends WM_TIMER for every timer due at the clock's current time.
void FireDueTimers();
void ClearQueue();
size_t PostedCount();

}  // namespace mfc
