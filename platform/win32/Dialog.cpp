// Modal dialogs: the template reader (every length checked), the dialog
// model made of control records, the driver that plays the user, and the
// snapshot kept for reading after the dialog ended.
#include <cstring>

#include "platform/win32/Debug.h"
#include "platform/win32/Dialog.h"
#include "platform/win32/WindowImpl.h"

namespace platform::win32 {

namespace {

// A modal dialog runs here without a screen. DialogBoxIndirectParamA parses the template into a
// DialogLayout, makes a record for the dialog and a window for each item, sends WM_INITDIALOG and
// then plays a list of commands as the user would. The commands change control state and send
// WM_COMMAND, which DialogDefaultProc hands to the program's dialog procedure. That procedure
// calls EndDialog, which only marks the record and takes a snapshot; the driver notices the mark,
// stops and destroys the dialog. The script and the last snapshot are shared by all dialogs.
std::vector<DialogCommand> g_script;
// While this is false, dialogs are answered by the back end's default script.
bool g_scriptSet = false;
DialogSnapshot g_last;

// Dialog units of the 8-point dialog font, in pixels per 4 (x) and 8 (y).
constexpr int kBaseX = 6, kBaseY = 13;

// Reads a byte buffer it does not own from front to back. The position never passes the size,
// because each step checks what is left before it moves, and a failed Word, Bytes or Skip leaves
// the position where it was.
class TemplateReader {
public:
    TemplateReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool Word(WORD* out)
    {
        if (m_size - m_at < 2 || m_at > m_size)
            return false;
        // Copied rather than read through a WORD pointer, since the position may be odd after an
        // item's extra data has been skipped.
        std::memcpy(out, m_data + m_at, 2);
        m_at += 2;
        return true;
    }
    bool Bytes(void* out, size_t n)
    {
        // Comparing with what is left, instead of adding n to the position, cannot overflow for a
        // large n.
        if (m_at > m_size || m_size - m_at < n)
            return false;
        std::memcpy(out, m_data + m_at, n);
        m_at += n;
        return true;
    }
    bool Skip(size_t n)
    {
        if (m_at > m_size || m_size - m_at < n)
            return false;
        m_at += n;
        return true;
    }
    // Rounds the position up to a multiple of 4, counted from the start of the template: 26 skips
    // 2 bytes to 28, and 28 skips none because of the outer % 4.
    bool AlignDword() { return Skip((4 - m_at % 4) % 4); }
    // A text up to its terminator, converted to the ANSI code page.
    bool Text(std::string* out)
    {
        std::u16string text;
        for (;;) {
            WORD c;
            // Data that runs out before the terminator is a failure, and the output text is then
            // not written.
            if (!Word(&c))
                return false;
            if (!c)
                break;
            text.push_back(char16_t(c));
        }
        *out = Utf16ToAnsi(text.data(), text.size());
        return true;
    }
    // A 0x0000 word (none), 0xFFFF and an ordinal, or a text.
    bool NameOrOrdinal(std::string* text, WORD* ordinal)
    {
        WORD first;
        if (!Word(&first))
            return false;
        *ordinal = 0;
        text->clear();
        if (first == 0)
            return true;
        if (first == 0xFFFF)
            return Word(ordinal);
        // The word was the first character of a text, so step back and let Text read it again.
        m_at -= 2;
        return Text(text);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

struct ItemLayout {
    DLGITEMTEMPLATE item{};
    std::string className, text;
};

// The parsed template. After a successful read the items are in template order and there are as
// many as the header's cdit.
struct DialogLayout {
    DLGTEMPLATE header{};
    std::string title, className;
    std::vector<ItemLayout> items;
};

// The order of the reads is the order of the fields in the template, so each optional or variable
// field must be consumed even when its value is not kept. On failure the error says what was cut
// short, and the layout may be partly filled.
bool ReadTemplate(const uint8_t* data, size_t size, DialogLayout* layout, std::string* error)
{
    TemplateReader r(data, size);
    std::string menu;
    WORD ordinal = 0;
    if (!r.Bytes(&layout->header, sizeof(DLGTEMPLATE))) {
        *error = "header cut short";
        return false;
    }
    if (!r.NameOrOrdinal(&menu, &ordinal) || !r.NameOrOrdinal(&layout->className, &ordinal) ||
        !r.Text(&layout->title)) {
        *error = "menu, class or title cut short";
        return false;
    }
    // The font fields are present only with this style bit. They are read to get past them; sizes
    // use the fixed kBaseX and kBaseY.
    if (layout->header.style & DS_SETFONT) {
        WORD points;
        std::string face;
        if (!r.Word(&points) || !r.Text(&face)) {
            *error = "font cut short";
            return false;
        }
    }
    for (WORD i = 0; i < layout->header.cdit; ++i) {
        ItemLayout item;
        WORD extra = 0;
        // Each item begins on a 4-byte boundary, while the texts before it can end on any even
        // offset.
        if (!r.AlignDword() || !r.Bytes(&item.item, sizeof(DLGITEMTEMPLATE))) {
            *error = "item " + std::to_string(i) + " cut short";
            return false;
        }
        if (!r.NameOrOrdinal(&item.className, &ordinal)) {
            *error = "item " + std::to_string(i) + " class cut short";
            return false;
        }
        // An empty name means an ordinal or no class at all. With no class the ordinal is 0, which
        // the range check below refuses.
        if (item.className.empty()) {
            static const char* const atoms[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
            if (ordinal < 0x80 || ordinal > 0x85) {
                *error = "item " + std::to_string(i) + " has an unknown class";
                return false;
            }
            // The ordinals follow the table's order: 0x82 is entry 2, "STATIC", and 0x85 is the
            // last entry, "COMBOBOX".
            item.className = atoms[ordinal - 0x80];
        }
        WORD textOrdinal = 0;
        // An item may name a resource by ordinal instead of carrying a text; its text then stays
        // empty and the ordinal is only stepped over.
        if (!r.NameOrOrdinal(&item.text, &textOrdinal) || !r.Word(&extra) || !r.Skip(extra)) {
            *error = "item " + std::to_string(i) + " text or data cut short";
            return false;
        }
        layout->items.push_back(std::move(item));
    }
    return true;
}

// Whole-number division drops the fraction: 7 units across give 42 / 4 = 10 pixels, and 14 units
// down give 182 / 8 = 22.
int PxX(int du) { return du * kBaseX / 4; }
int PxY(int du) { return du * kBaseY / 8; }

// Copies the dialog and its children out of the records, so the result outlives the windows. It
// must be taken before DestroyWindow; with no record left it comes back empty.
DialogSnapshot Snapshot(HWND dialog)
{
    DialogSnapshot snap;
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    WindowRecord* d = Find(dialog);
    if (!d)
        return snap;
    snap.title = d->text;
    snap.rect = d->rect;
    snap.result = d->dialogResult;
    for (auto& [id, w] : Records()) {
        if (w.parent != dialog)
            continue;
        ControlSnapshot c;
        // Ids are read as signed 16 bits, so a control with id 0xFFFF appears as -1. The lookups
        // by id use the same conversion.
        c.id = int(int16_t(w.controlId));
        c.className = w.className;
        c.text = w.text;
        c.style = w.style;
        c.enabled = w.enabled;
        c.check = w.check;
        for (const ComboItem& item : w.items)
            c.items.emplace_back(item.text, item.data);
        c.selection = w.selection;
        snap.controls.push_back(std::move(c));
    }
    return snap;
}

// A dialog whose record is gone counts as ended, so the driver stops instead of sending to a
// destroyed window.
bool Ended(HWND dialog)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    WindowRecord* d = Find(dialog);
    return !d || d->dialogEnded;
}

// Takes the first child whose whole text is equal, whatever its class. Case counts, and so does an
// & marking a shortcut key if the text holds one.
HWND FindButtonByText(HWND dialog, const std::string& text)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    for (auto& [id, w] : Records())
        if (w.parent == dialog && w.text == text)
            return HandleOf(id);
    return nullptr;
}

// A click as the user makes it: refused on a disabled control; automatic
// check boxes and radio buttons change their state first.
void Click(HWND dialog, HWND control)
{
    DWORD style = 0;
    int id = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(RecordLock());
        WindowRecord* w = Find(control);
        if (!w) {
            OutputDebugStringA("dialog: no such control\n");
            return;
        }
        if (!w->enabled) {
            OutputDebugStringA(("dialog: \"" + w->text + "\" is disabled\n").c_str());
            Record("dialog click refused: " + std::to_string(int(int16_t(w->controlId))));
            return;
        }
        style = w->style;
        id = int(int16_t(w->controlId));
        DWORD type = style & BS_TYPEMASK;
        // The state changes before WM_COMMAND goes out, so a handler that asks for the check state
        // gets the new one.
        if (type == BS_AUTOCHECKBOX)
            w->check = w->check ? BST_UNCHECKED : BST_CHECKED;
        if (type == BS_AUTORADIOBUTTON) {
            // The group runs from the control with WS_GROUP at or before this
            // one to the next control with WS_GROUP.
            std::vector<WindowRecord*> siblings;
            for (auto& [cid, c] : Records())
                if (c.parent == dialog)
                    siblings.push_back(&c);
            size_t at = 0;
            // The lookups that feed Click both match on the parent, so the control is among the
            // siblings and this search stops on it.
            while (at < siblings.size() && siblings[at] != w)
                ++at;
            size_t start = at;
            // With WS_GROUP on siblings 0 and 3, a click on 2 walks back to 0, and the loop below
            // covers 0 to 2 and stops at 3.
            while (start > 0 && !(siblings[start]->style & WS_GROUP))
                --start;
            for (size_t i = start; i < siblings.size(); ++i) {
                if (i > start && (siblings[i]->style & WS_GROUP))
                    break;
                // Other classes use the same style bits for other things, so the class is checked
                // as well.
                if ((siblings[i]->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON && siblings[i]->className == "BUTTON")
                    siblings[i]->check = siblings[i] == w ? BST_CHECKED : BST_UNCHECKED;
            }
        }
    }
    // The lock has been released by now, so the dialog procedure does not run under it.
    Record("dialog click " + std::to_string(id));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

void Select(HWND dialog, HWND combo, int index)
{
    int id = GetDlgCtrlID(combo);
    if (!IsWindowEnabled(combo)) {
        OutputDebugStringA("dialog: the list is disabled\n");
        Record("dialog select refused: " + std::to_string(id));
        return;
    }
    // An index outside the list stops here, and the dialog gets no notification. CB_SETCURSEL does
    // not notify by itself, so the driver sends CBN_SELCHANGE afterwards, when the new selection
    // can already be read.
    if (SendMessageA(combo, CB_SETCURSEL, WPARAM(index), 0) == CB_ERR)
        return;
    Record("dialog select " + std::to_string(id) + " " + std::to_string(index));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(WORD(id), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

void Run(HWND dialog, const DialogCommand& command)
{
    switch (command.kind) {
    case DialogCommand::Click: Click(dialog, GetDlgItem(dialog, command.id)); break;
    case DialogCommand::ClickText:
        OutputDebugStringA(("dialog: choosing \"" + command.text + "\"\n").c_str());
        Click(dialog, FindButtonByText(dialog, command.text));
        break;
    case DialogCommand::Select: Select(dialog, GetDlgItem(dialog, command.id), command.index); break;
    case DialogCommand::SelectText: {
        HWND combo = GetDlgItem(dialog, command.id);
        // A copy of the items, so handlers that change the list do not disturb the search. The
        // first exact match is chosen; without one nothing happens.
        auto items = GetComboItems(combo);
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].first == command.text) {
                Select(dialog, combo, int(i));
                break;
            }
        }
        break;
    }
    // Lets a script look at or change the live dialog between steps; the callback runs without the
    // record lock.
    case DialogCommand::Inspect:
        if (command.inspect)
            command.inspect(dialog);
        break;
    }
}

}  // namespace

DialogCommand ClickButton(int id) { return DialogCommand{DialogCommand::Click, id, {}, 0, {}}; }
DialogCommand ClickButtonText(std::string text)
{
    return DialogCommand{DialogCommand::ClickText, 0, std::move(text), 0, {}};
}
DialogCommand SelectItem(int id, int index) { return DialogCommand{DialogCommand::Select, id, {}, index, {}}; }
DialogCommand SelectItemText(int id, std::string text)
{
    return DialogCommand{DialogCommand::SelectText, id, std::move(text), 0, {}};
}
DialogCommand InspectDialog(std::function<void(HWND)> fn)
{
    return DialogCommand{DialogCommand::Inspect, 0, {}, 0, std::move(fn)};
}

void SetDialogScript(std::vector<DialogCommand> commands)
{
    // Must come before the move, which may leave the vector empty. An empty script means going
    // back to the back end's default.
    g_scriptSet = !commands.empty();
    g_script = std::move(commands);
}

DialogSnapshot LastDialog() { return g_last; }

// The pointer leads into this snapshot's own list and lives only as long as it does. LastDialog
// returns a copy, so keep that copy in a variable before calling this.
const ControlSnapshot* DialogSnapshot::Find(int id) const
{
    for (const ControlSnapshot& c : controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

void ResetDialogs()
{
    g_script.clear();
    g_scriptSet = false;
    g_last = DialogSnapshot{};
}

LRESULT DialogDefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    DLGPROC proc = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(RecordLock());
        if (WindowRecord* w = Find(hwnd))
            proc = w->dialogProc;
    }
    // The program's procedure goes first, and a nonzero answer means it dealt with the message.
    // The pointer was copied out so that the call happens outside the lock.
    if (proc && proc(hwnd, message, wParam, lParam))
        return TRUE;
    // Closing a dialog whose procedure did not handle it counts as Cancel.
    if (message == WM_CLOSE) {
        EndDialog(hwnd, IDCANCEL);
        return 0;
    }
    if (message == WM_INITDIALOG || message == WM_COMMAND)
        return 0;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace platform::win32

using namespace platform::win32;

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const DLGTEMPLATE* tmpl, size_t templateBytes, HWND owner,
                                DLGPROC proc, LPARAM init)
{
    DialogLayout layout;
    std::string error;
    if (!tmpl || !ReadTemplate(reinterpret_cast<const uint8_t*>(tmpl), templateBytes, &layout, &error)) {
        // ReadTemplate sets an error whenever it fails, so an empty one means the template pointer
        // was null.
        if (error.empty())
            error = "no template";
        OutputDebugStringA(("dialog: bad template: " + error + "\n").c_str());
        Record("DialogBoxIndirectParam failed: " + error);
        return -1;
    }
    Record("DialogBoxIndirectParam(\"" + layout.title + "\", " + std::to_string(layout.items.size()) + " controls)");
    // The dialog is a record only: nothing is drawn, the driver answers it.
    HWND dialog = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(RecordLock());
        WindowRecord d;
        d.id = NewWindowId();
        d.className = "#32770";
        d.proc = DialogDefaultProc;
        d.dialogProc = proc;
        // Without WS_CHILD, GetDlgItem on the owner cannot take this dialog for one of the owner's
        // controls.
        d.style = layout.header.style & ~(WS_VISIBLE | WS_CHILD);
        d.text = layout.title;
        d.parent = owner;
        d.instance = instance;
        // The far edges are converted from the summed units, not by adding two rounded sizes: x =
        // 1 and cx = 1 give a right edge of 3, where rounding each would give 2.
        d.rect = RECT{PxX(layout.header.x), PxY(layout.header.y), PxX(layout.header.x + layout.header.cx),
                      PxY(layout.header.y + layout.header.cy)};
        Records()[d.id] = d;
        dialog = HandleOf(d.id);
    }
    for (const ItemLayout& item : layout.items) {
        const DLGITEMTEMPLATE& t = item.item;
        // WS_CHILD is forced because GetDlgItem looks for it, and the item's id travels in the
        // menu argument, as is usual for child windows.
        HWND control = CreateWindowExA(t.dwExtendedStyle, item.className.c_str(), item.text.c_str(),
                                       t.style | WS_CHILD, PxX(t.x), PxY(t.y), PxX(t.cx), PxY(t.cy), dialog,
                                       reinterpret_cast<HMENU>(uintptr_t(t.id)), instance, nullptr);
        if (!control) {
            OutputDebugStringA(("dialog: cannot make a \"" + item.className + "\" control\n").c_str());
            DestroyWindow(dialog);
            return -1;
        }
    }
    HWND first = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(RecordLock());
        // The first child with WS_TABSTOP goes along in wParam of WM_INITDIALOG, as the control to
        // get the focus.
        for (auto& [id, w] : Records())
            if (w.parent == dialog && (w.style & WS_TABSTOP) && !first)
                first = HandleOf(id);
    }
    SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init);
    // The loop works on a copy, so a handler or an Inspect callback may set a new script while it
    // runs. The stored script is not used up: the next dialog plays it again.
    std::vector<DialogCommand> commands = g_scriptSet ? g_script : Backend().DefaultDialogScript();
    for (const DialogCommand& c : commands) {
        // A command may have ended the dialog, in which case the rest of the script is dropped.
        if (Ended(dialog))
            break;
        Run(dialog, c);
    }
    // Nothing more to say: the user presses OK.
    if (!Ended(dialog))
        Click(dialog, GetDlgItem(dialog, IDOK));
    INT_PTR result = -1;
    {
        std::lock_guard<std::recursive_mutex> lock(RecordLock());
        WindowRecord* d = Find(dialog);
        if (d && d->dialogEnded)
            result = d->dialogResult;
    }
    if (result == -1) {
        // Taken before DestroyWindow because Snapshot reads the live records.
        g_last = Snapshot(dialog);
        g_last.result = -1;
        OutputDebugStringA("dialog: never ended\n");
    }
    DestroyWindow(dialog);
    Record("DialogBoxIndirectParam = " + std::to_string(result));
    return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    {
        std::lock_guard<std::recursive_mutex> lock(RecordLock());
        WindowRecord* d = Find(dialog);
        if (!d || d->className != "#32770")
            return FALSE;
        // Only marks the dialog. The window stays until DialogBoxIndirectParamA sees the mark and
        // destroys it, so the calling handler can still use its controls.
        d->dialogEnded = true;
        d->dialogResult = result;
    }
    Record("EndDialog(" + std::to_string(result) + ")");
    // The result is stored first because Snapshot copies it. Changes the handler makes to controls
    // after this call do not show in LastDialog.
    g_last = Snapshot(dialog);
    return TRUE;
}

// With duplicate ids the first one in the records wins. The id is compared after sign extension,
// so -1 finds a control stored as 0xFFFF.
HWND GetDlgItem(HWND dialog, int id)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    for (auto& [i, w] : Records())
        if (w.parent == dialog && (w.style & WS_CHILD) && int(int16_t(w.controlId)) == id)
            return HandleOf(i);
    return nullptr;
}

int GetDlgCtrlID(HWND control)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    WindowRecord* w = Find(control);
    return w ? int(int16_t(w->controlId)) : 0;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessageA(control, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return FALSE;
    SendMessageA(control, BM_SETCHECK, check, 0);
    return TRUE;
}

// Gives 0 for an unchecked button and also for an id that does not exist.
UINT IsDlgButtonChecked(HWND dialog, int id)
{
    return UINT(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

// Works on the id range and takes no notice of WS_GROUP. With first 10, last 12 and check 11, only
// 11 ends up checked; a check outside the range clears them all. Ids without a control are passed
// over.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    for (int id = first; id <= last; ++id)
        CheckDlgButton(dialog, id, id == check ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

BOOL SetDlgItemTextA(HWND dialog, int id, const char* text)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextA(control, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control) {
        // A missing control still leaves the caller with a terminated, empty text.
        if (buffer && size > 0)
            buffer[0] = 0;
        return 0;
    }
    return UINT(GetWindowTextA(control, buffer, size));
}
