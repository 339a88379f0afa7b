// The built-in window classes: the status bar, buttons, statics, combo boxes
// and edits, as models that keep their state readable.
#include <algorithm>

#include "platform/win32/WindowImpl.h"

namespace platform::win32 {

namespace {

// The window procedures here give each built-in control class its behaviour by reading and writing
// the control's WindowRecord, so nothing is drawn from this code. BuiltinClassProc picks the
// procedure for a class name. From then on a message reaches it, changes or reads the record
// through WithRecord, and falls to DefWindowProcA when the class does not know it. WithRecord
// holds the record lock while its callback runs and gives a fallback value when the window has no
// record. The getters at the end take the same lock and return copies, so callers can keep the
// results after the lock is gone.
template <typename F>
LRESULT WithRecord(HWND hwnd, LRESULT missing, F f)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    WindowRecord* w = Find(hwnd);
    return w ? f(*w) : missing;
}

// The bar sits on the bottom edge of its parent's client area.
void PlaceStatusBar(HWND bar)
{
    RECT r{};
    HWND parent = GetParent(bar);
    // Without a parent there is no edge to sit on, so the rectangle stays as it was.
    if (!parent || !GetClientRect(parent, &r))
        return;
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    // A parent shorter than the bar would give a negative top, so the top stops at 0 while the
    // bottom stays on the parent's edge.
    if (WindowRecord* w = Find(bar))
        w->rect = RECT{0, std::max<LONG>(r.bottom - STATUSBAR_HEIGHT, 0), r.right, r.bottom};
}

LRESULT StatusBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        WithRecord(hwnd, 0, [](WindowRecord& w) {
            // One empty part exists from the start, so SB_SETTEXTA for part 0 works before
            // SB_SETPARTS has been sent.
            w.statusTexts.assign(1, std::string());
            return 0;
        });
        PlaceStatusBar(hwnd);
        return 0;
    case WM_SIZE:
        PlaceStatusBar(hwnd);
        return 0;
    case SB_SETPARTS: {
        int count = int(wParam);
        const int* edges = reinterpret_cast<const int*>(lParam);
        // Part numbers travel in one byte in SB_SETTEXTA, 0 to 255, so more than 256 parts could
        // not be addressed.
        if (count <= 0 || count > 256 || !edges)
            return FALSE;
        // The caller's array is copied before the lock is taken; the record then keeps its own
        // edges and does not depend on the caller's memory.
        std::vector<int> copy(edges, edges + count);
        Record("SB_SETPARTS(" + HandleText(hwnd) + ", " + std::to_string(count) + ")");
        return WithRecord(hwnd, FALSE, [&](WindowRecord& w) {
            w.statusEdges = copy;
            // Parts that remain keep their texts and new ones start empty: going from 3 parts to 2
            // drops only the text of part 2.
            w.statusTexts.resize(size_t(count));
            return TRUE;
        });
    }
    case SB_SETTEXTA: {
        // The low byte is the part and the higher bits carry drawing flags: 0x0201 means part 1.
        size_t part = wParam & 0xFF;
        std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        // Logged before the part is checked, so a call that returns FALSE below still shows in the
        // record of calls.
        Record("SB_SETTEXT(" + HandleText(hwnd) + ", " + std::to_string(part) + ", \"" + text + "\")");
        return WithRecord(hwnd, FALSE, [&](WindowRecord& w) {
            if (part >= w.statusTexts.size())
                return FALSE;
            w.statusTexts[part] = text;
            w.needsPaint = true;
            return TRUE;
        });
    }
    case SB_GETTEXTLENGTHA:
        return WithRecord(hwnd, 0, [&](WindowRecord& w) {
            size_t part = wParam & 0xFF;
            // A part that does not exist gives 0, the same answer as an empty one.
            return part < w.statusTexts.size() ? LRESULT(w.statusTexts[part].size()) : 0;
        });
    case SB_GETPARTS:
        return WithRecord(hwnd, 0, [](WindowRecord& w) { return LRESULT(w.statusEdges.size()); });
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case BM_GETCHECK: return WithRecord(hwnd, 0, [](WindowRecord& w) { return LRESULT(w.check); });
    // Only the state is stored. No notification goes to the parent, unlike a click made through
    // the dialog driver.
    case BM_SETCHECK:
        return WithRecord(hwnd, 0, [&](WindowRecord& w) {
            w.check = UINT(wParam);
            return 0;
        });
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case CB_ADDSTRING: {
        std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        return WithRecord(hwnd, CB_ERR, [&](WindowRecord& w) {
            size_t at = w.items.size();
            if (w.style & CBS_SORT) {
                // Sorted without regard to case, as the control does.
                auto lower = [](std::string s) {
                    // The cast matters for ANSI characters above 0x7F: a negative char passed to
                    // tolower is undefined behaviour.
                    for (char& c : s)
                        c = char(std::tolower(static_cast<unsigned char>(c)));
                    return s;
                };
                std::string key = lower(text);
                at = 0;
                // Using <= puts a new text after its equals: adding "BETA" to "Alpha", "beta"
                // passes both and lands at 2. The scan relies on the items being in order already,
                // which holds while they all come in through here.
                while (at < w.items.size() && lower(w.items[at].text) <= key)
                    ++at;
            }
            w.items.insert(w.items.begin() + std::ptrdiff_t(at), ComboItem{text, 0});
            // The selection follows its item, not its index: with item 1 selected, an insert at 0
            // or 1 moves it to 2. No selection is -1 and is never moved, as the insert position is
            // at least 0.
            if (w.selection >= int(at))
                ++w.selection;
            // In a sorted list this need not be the last index, so a caller that sets item data
            // next must use the returned value.
            return LRESULT(at);
        });
    }
    case CB_DELETESTRING:
        return WithRecord(hwnd, CB_ERR, [&](WindowRecord& w) {
            if (wParam >= w.items.size())
                return CB_ERR;
            w.items.erase(w.items.begin() + std::ptrdiff_t(wParam));
            // Deleting the selected item leaves no selection, and deleting an earlier one moves
            // the index down: selection 3 becomes 2 when item 1 goes.
            if (w.selection == int(wParam))
                w.selection = -1;
            else if (w.selection > int(wParam))
                --w.selection;
            return LRESULT(w.items.size());
        });
    case CB_RESETCONTENT:
        return WithRecord(hwnd, 0, [](WindowRecord& w) {
            w.items.clear();
            w.selection = -1;
            return 0;
        });
    case CB_GETCOUNT: return WithRecord(hwnd, CB_ERR, [](WindowRecord& w) { return LRESULT(w.items.size()); });
    case CB_GETCURSEL: return WithRecord(hwnd, CB_ERR, [](WindowRecord& w) { return LRESULT(w.selection); });
    case CB_SETCURSEL:
        return WithRecord(hwnd, CB_ERR, [&](WindowRecord& w) {
            // WPARAM is unsigned, so an index of -1 arrives as a huge number and the cast brings
            // its sign back. Such a call clears the selection and answers CB_ERR, even when
            // clearing was what the caller wanted.
            if (intptr_t(wParam) < 0 || wParam >= w.items.size()) {
                w.selection = -1;
                return CB_ERR;
            }
            w.selection = int(wParam);
            return LRESULT(wParam);
        });
    case CB_GETITEMDATA:
        return WithRecord(hwnd, CB_ERR, [&](WindowRecord& w) {
            // CB_ERR is also what an item whose stored data equals it would give, so the two cases
            // look alike to the caller.
            return wParam < w.items.size() ? w.items[wParam].data : CB_ERR;
        });
    case CB_SETITEMDATA:
        return WithRecord(hwnd, CB_ERR, [&](WindowRecord& w) {
            if (wParam >= w.items.size())
                return CB_ERR;
            w.items[wParam].data = lParam;
            return LRESULT(TRUE);
        });
    case CB_GETLBTEXTLEN:
        return WithRecord(hwnd, CB_ERR, [&](WindowRecord& w) {
            // The length is in bytes and leaves out the terminator, so a buffer for the text needs
            // one more.
            return wParam < w.items.size() ? LRESULT(w.items[wParam].text.size()) : CB_ERR;
        });
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

LRESULT PlainControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

// The comparison is exact and the names are in lower case, so the caller must lower the class name
// first: "BUTTON" would give nullptr, the answer for a class that is not built in.
WNDPROC BuiltinClassProc(const std::string& key)
{
    if (key == "msctls_statusbar32")
        return StatusBarProc;
    if (key == "button")
        return ButtonProc;
    if (key == "combobox")
        return ComboBoxProc;
    if (key == "static" || key == "edit" || key == "listbox" || key == "scrollbar")
        return PlainControlProc;
    if (key == "#32770")
        return DialogDefaultProc;
    return nullptr;
}

std::string GetStatusText(HWND bar, int part)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    WindowRecord* w = Find(bar);
    // A missing bar, a negative part and a part past the end all give an empty text, which a
    // caller cannot tell from a part that was set to nothing.
    if (!w || part < 0 || size_t(part) >= w->statusTexts.size())
        return {};
    return w->statusTexts[size_t(part)];
}

// Pairs each item's text with its data, in list order, so a position in the result is also the
// index that CB_SETCURSEL takes. The dialog driver depends on this when it selects by text.
std::vector<std::pair<std::string, LPARAM>> GetComboItems(HWND combo)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    std::vector<std::pair<std::string, LPARAM>> out;
    if (WindowRecord* w = Find(combo))
        for (const ComboItem& item : w->items)
            out.emplace_back(item.text, item.data);
    return out;
}

std::vector<int> GetStatusParts(HWND bar)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    WindowRecord* w = Find(bar);
    return w ? w->statusEdges : std::vector<int>{};
}

}  // namespace platform::win32
