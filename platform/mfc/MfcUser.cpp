// The user's acts on the controls.
#include "platform/mfc/MfcUser.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/mfc/MfcBackend.h"
#include "platform/mfc/MfcControls.h"
#include "platform/mfc/MfcDialog.h"
#include "platform/mfc/MfcFrame.h"
#include "platform/mfc/MfcState.h"

namespace mfc::user {

namespace {

// The control if it is live, of the kind, visible and enabled; else why not.
Window* Usable(HWND h, Kind kind, std::string* why)
{
    // The order matters: kind and state can only be read from a live window, and the reason names
    // the first hurdle met.
    Window* w = FindWindow(h);
    if (!w) {
        *why = "no such window";
        return nullptr;
    }
    if (w->kind != kind) {
        *why = std::string("a ") + KindName(w->kind) + ", not a " + KindName(kind);
        return nullptr;
    }
    CWnd* object = w->object;
    if (!object->IsWindowVisible()) {
        *why = std::string("the ") + KindName(kind) + " " + std::to_string(w->id) + " is hidden";
        return nullptr;
    }
    // A dialog that stands alone is not disabled with the window owning it.
    for (Window* p = w; p; p = IsTopWindow(p) ? nullptr : p->parent)
        if (!p->enabled) {
            *why = std::string("the ") + KindName(kind) + " " + std::to_string(w->id) + " is disabled";
            return nullptr;
        }
    return w;
}

void ScrollParent(Window* w, bool vertical, UINT code, int pos)
{
    // A null window is ignored, so callers can pass a fresh FindWindow result after a handler may
    // have destroyed the control.
    if (w && w->parent)
        Send(w->parent->Handle(), vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(WORD(code), WORD(pos)),
             LPARAM(w->handle));
}

// Radio buttons of one group: from the last WS_GROUP sibling at or before
// the button to the next one.
std::vector<Window*> RadioGroup(Window* button)
{
    std::vector<Window*> group;
    // Without a parent there are no siblings to share a group with, so the button stands alone.
    if (!button->parent)
        return {button};
    auto& sib = button->parent->children;
    auto at = std::find(sib.begin(), sib.end(), button);
    auto first = at;
    // Walks back to the group's start, or to the first child if no sibling has WS_GROUP. With A
    // (WS_GROUP), B and C (WS_GROUP), button B goes back to A.
    while (first != sib.begin() && !((*first)->style & WS_GROUP))
        --first;
    for (auto it = first; it != sib.end(); ++it) {
        // The first sibling may carry WS_GROUP itself, so only a later one ends the group: for A,
        // B, C above the group is A and B.
        if (it != first && ((*it)->style & WS_GROUP))
            break;
        if ((*it)->kind == Kind::Button && ((*it)->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            group.push_back(*it);
    }
    return group;
}

// An edit that takes typing, given the focus as typing gives it; else null
// with why not (empty when the focus change destroyed it).
Window* TypingInto(HWND edit, std::string* why)
{
    Window* w = Usable(edit, Kind::Edit, why);
    if (!w)
        return nullptr;
    if (w->style & ES_READONLY) {
        *why = "the edit " + std::to_string(w->id) + " is read-only";
        return nullptr;
    }
    // Moving the focus can run the program's handlers, which may destroy the edit, so the pointer
    // from before is not used again.
    SetFocusWindow(edit);
    return FindWindow(edit);
}

}  // namespace

// The acts here answer an empty text unless they were refused, and otherwise the reason. Empty
// does not promise that the control still exists or changed: a handler may have removed it or
// vetoed the act on the way.
std::string Focus(HWND control)
{
    if (!FindWindow(control))
        return "no such window";
    SetFocusWindow(control);
    return "";
}

std::string Type(HWND edit, const std::string& text)
{
    std::string why;
    Window* w = TypingInto(edit, &why);
    if (!w)
        return why;
    // Replaces the whole text, not the selection. The edit's own limit counts when above 0;
    // otherwise a multi-line edit is unlimited and a single-line one takes 30000.
    size_t limit = w->limit > 0 ? size_t(w->limit) : (w->style & ES_MULTILINE) ? std::string::npos : 30000;
    std::string typed = text.substr(0, std::min(limit, text.size()));
    if (!(w->style & ES_MULTILINE))
        typed.erase(std::remove_if(typed.begin(), typed.end(), [](char c) { return c == '\r' || c == '\n'; }),
                    typed.end());
    // Typing what is already there sends no EN_UPDATE or EN_CHANGE, so handlers do not see a
    // change that never happened.
    if (typed == w->text) {
        // What was cut off the typing is shown no longer.
        if (typed != text)
            Changed(w);
        return "";
    }
    // Text and caret are stored before the notices, so a handler reading the edit gets the new
    // state.
    w->text = typed;
    w->selStart = w->selEnd = int(typed.size());
    Changed(w);
    NotifyCommand(w, EN_UPDATE);
    // The EN_UPDATE handler may have destroyed the edit, hence the new lookup.
    NotifyCommand(FindWindow(edit), EN_CHANGE);
    return "";
}

std::string Paste(HWND edit, const std::string& text)
{
    std::string why;
    Window* w = TypingInto(edit, &why);
    if (!w)
        return why;
    // Line breaks go out of a single-line paste before the limit is applied, so they take up no
    // room.
    std::string pasted = text;
    if (!(w->style & ES_MULTILINE))
        pasted.erase(std::remove_if(pasted.begin(), pasted.end(), [](char c) { return c == '\r' || c == '\n'; }),
                     pasted.end());
    const size_t size = w->text.size();
    // Stored selection ends are brought into the text and into order, as the replace below needs a
    // start inside the text and a length that is not negative.
    size_t from = std::min(size_t(std::max(w->selStart, 0)), size);
    size_t to = std::min(size_t(std::max(w->selEnd, 0)), size);
    if (to < from)
        std::swap(from, to);
    const size_t limit = w->limit > 0 ? size_t(w->limit) : (w->style & ES_MULTILINE) ? std::string::npos : 30000;
    // The selected part gives its room to the paste. With limit 10, text of 8 and 3 selected, 5
    // are kept and 5 fit, so "abcdefg" puts in "abcde" and leaves out "fg".
    const size_t kept = size - (to - from);
    // The comparison comes first because the subtraction is unsigned: a text already longer than
    // the limit would otherwise yield a huge room.
    size_t room = kept >= limit ? 0 : std::min(limit - kept, pasted.size());
    // A letter of several bytes goes whole or not at all.
    while (room > 0 && room < pasted.size() && (static_cast<unsigned char>(pasted[room]) & 0xC0) == 0x80)
        --room;
    const std::string put = pasted.substr(0, room);
    const std::string left = pasted.substr(room);
    std::string after = w->text;
    after.replace(from, to - from, put);
    w->selStart = w->selEnd = int(from + put.size());
    // Remembered before the notices go out; a different count afterwards shows that a handler put
    // up a note of its own.
    const int notes = w->noteCount;
    if (after != w->text) {
        w->text = after;
        Changed(w);
        NotifyCommand(w, EN_UPDATE);
        if (Window* still = FindWindow(edit))
            NotifyCommand(still, EN_CHANGE);
    } else {
        // The text is the same but the caret may have moved, so the window is still marked as
        // changed, without notices to the parent.
        Changed(w);
    }
    // A note tells what the last paste did: one that fits takes an older
    // note away, unless the box's own handler just showed one.
    Window* now = FindWindow(edit);
    if (!now || now->noteCount != notes)
        return "";
    if (left.empty()) {
        Send(edit, EM_HIDEBALLOONTIP);
        return "";
    }
    const std::string note = "This box holds at most " + std::to_string(limit) + " characters: " +
                             (put.empty() ? std::string("nothing was pasted") : "\"" + put + "\" was pasted") +
                             " and \"" + left + "\" left out.";
    EDITBALLOONTIP tip;
    tip.pszTitle = "Too Long";
    // The tip points into the local note, so the text is only valid while this call runs.
    tip.pszText = note.c_str();
    Send(edit, EM_SHOWBALLOONTIP, 0, LPARAM(&tip));
    return "";
}

std::string SelectText(HWND edit, int start, int end)
{
    std::string why;
    Window* w = Usable(edit, Kind::Edit, &why);
    if (!w)
        return why;
    SetFocusWindow(edit);
    if (!(w = FindWindow(edit)))
        return "";
    const int size = int(w->text.size());
    w->selStart = std::clamp(start, 0, size);
    // A negative end means the end of the text: start 2 and end -1 in a text of 5 select 2 to 5.
    // Ends given in reverse are swapped below.
    w->selEnd = end < 0 ? size : std::clamp(end, 0, size);
    if (w->selEnd < w->selStart)
        std::swap(w->selStart, w->selEnd);
    Changed(w);
    return "";
}

std::string Keys(HWND edit, const std::string& keys)
{
    std::string why;
    if (!TypingInto(edit, &why))
        return why;
    for (char key : keys) {
        // Looked up anew for each key, since the handlers of the key before may have destroyed the
        // edit or changed its text and selection.
        Window* w = FindWindow(edit);
        if (!w)
            return "";
        const size_t size = w->text.size();
        size_t from = std::min(size_t(std::max(w->selStart, 0)), size);
        size_t to = std::min(size_t(std::max(w->selEnd, 0)), size);
        if (to < from)
            std::swap(from, to);
        std::string text = w->text;
        if (key == '\b' || key == '\x7f') {
            // Backspace and Delete take the selection, else one letter.
            if (from == to && key == '\b' && from > 0)
                --from;
            else if (from == to && key == '\x7f' && to < size)
                ++to;
            text.erase(from, to - from);
        } else {
            if ((!(w->style & ES_MULTILINE) && (key == '\r' || key == '\n')))
                continue;
            const size_t limit = w->limit > 0 ? size_t(w->limit) : (w->style & ES_MULTILINE) ? std::string::npos : 30000;
            // Only what stays after the selection is replaced counts: a full edit with limit 4
            // still takes a letter over one selected, as 3 remain. A key that does not fit is
            // skipped and the next one is tried.
            if (size - (to - from) >= limit)
                continue;
            text.replace(from, to - from, 1, key);
            ++from;
        }
        w->selStart = w->selEnd = int(from);
        // A key without effect, such as Backspace at the start of the text, sends no notices,
        // though the selection has already collapsed to the caret.
        if (text == w->text)
            continue;
        w->text = text;
        Changed(w);
        NotifyCommand(w, EN_UPDATE);
        if (Window* still = FindWindow(edit))
            NotifyCommand(still, EN_CHANGE);
    }
    return "";
}

std::string Click(HWND control)
{
    Window* w = FindWindow(control);
    if (!w)
        return "no such window";
    std::string why;
    // A static is clicked without taking the focus, and only one with SS_NOTIFY tells its parent.
    if (w->kind == Kind::Static) {
        if (!Usable(control, Kind::Static, &why))
            return why;
        if (!(w->style & SS_NOTIFY))
            return "the static " + std::to_string(w->id) + " does not notify";
        NotifyCommand(w, STN_CLICKED);
        return "";
    }
    if (!Usable(control, Kind::Button, &why))
        return why;
    DWORD type = w->style & BS_TYPEMASK;
    // Refused before the focus moves, so the failed click has no side effects.
    if (type == BS_GROUPBOX)
        return "a group box cannot be clicked";
    // The focus moves before the button changes, so the handlers of the control being left run
    // first; they may also close the window, which ends the click.
    SetFocusWindow(control);
    if (!(w = FindWindow(control)))
        return "";
    // Only the automatic types change their own mark, and they do so before BN_CLICKED, so its
    // handler reads the new state. Other buttons just notify.
    if (type == BS_AUTOCHECKBOX) {
        w->check = w->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        Changed(w);
    } else if (type == BS_AUTORADIOBUTTON) {
        // Clears the rest of the group as it sets this one; clicking a button already set still
        // sends BN_CLICKED.
        for (Window* r : RadioGroup(w)) {
            r->check = r == w ? BST_CHECKED : BST_UNCHECKED;
            Changed(r);
        }
    }
    NotifyCommand(w, BN_CLICKED);
    return "";
}

std::string SelectItem(HWND control, int index)
{
    Window* w = FindWindow(control);
    if (!w)
        return "no such window";
    if (w->kind == Kind::ListView)
        return ClickListView(control, index);
    std::string why;
    // Any kind but a combo box is tested as a list box, so a wrong control is refused with its
    // real kind in the reason.
    if (!Usable(control, w->kind == Kind::ComboBox ? Kind::ComboBox : Kind::ListBox, &why))
        return why;
    if (index < 0 || index >= int(w->items.size()))
        return "no item " + std::to_string(index) + " in " + KindName(w->kind) + " " + std::to_string(w->id);
    SetFocusWindow(control);
    // Handlers run by the focus change may have shortened the list, so the index is tested a
    // second time before it is used.
    if (!(w = FindWindow(control)) || index >= int(w->items.size()))
        return "";
    // The selection, and a combo box's text, are set before the notices so that handlers read the
    // new choice. Choosing the item already selected notifies again.
    w->selection = index;
    if (w->kind == Kind::ComboBox)
        w->text = w->items[size_t(index)].text;
    Changed(w);
    // A combo box tells its parent in any case, first the change and then the accepted choice; a
    // list box does so only with LBS_NOTIFY.
    if (w->kind == Kind::ComboBox) {
        NotifyCommand(w, CBN_SELCHANGE);
        NotifyCommand(FindWindow(control), CBN_SELENDOK);
    } else if (w->style & LBS_NOTIFY) {
        NotifyCommand(w, LBN_SELCHANGE);
    }
    return "";
}

std::string DoubleClickItem(HWND control, int index)
{
    Window* w = FindWindow(control);
    if (!w)
        return "no such window";
    if (w->kind == Kind::ListView) {
        // A double click starts as a single one, with its selection and NM_CLICK, and NM_DBLCLK
        // follows.
        std::string why = ClickListView(control, index);
        if (!why.empty())
            return why;
        NMITEMACTIVATE nm{};
        nm.iItem = index;
        NotifyParent(FindWindow(control), &nm.hdr, NM_DBLCLK);
        return "";
    }
    if (w->kind != Kind::ListBox)
        return std::string("a ") + KindName(w->kind) + " has no items to double-click";
    std::string why = SelectItem(control, index);
    if (!why.empty())
        return why;
    // The single click's handler may have closed the list, in which case no double click is
    // reported.
    if ((w = FindWindow(control)) && (w->style & LBS_NOTIFY))
        NotifyCommand(w, LBN_DBLCLK);
    return "";
}

std::string DragSlider(HWND slider, int pos)
{
    std::string why;
    Window* w = Usable(slider, Kind::Trackbar, &why);
    if (!w)
        return why;
    // Read up front, since the messages below may destroy the slider while the direction is still
    // needed.
    bool vertical = (w->style & TBS_VERT) != 0;
    // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
    // requires; with a reversed range the position stays at rangeMin.
    pos = std::clamp(pos, w->rangeMin, std::max(w->rangeMin, w->rangeMax));
    w->pos = pos;
    Changed(w);
    // Plays a whole drag in order: the thumb moves, is placed, tracking ends, and the release is
    // notified. The slider is looked up before each later step because a handler may destroy it.
    ScrollParent(w, vertical, TB_THUMBTRACK, pos);
    ScrollParent(FindWindow(slider), vertical, TB_THUMBPOSITION, pos);
    ScrollParent(FindWindow(slider), vertical, TB_ENDTRACK, 0);
    if (Window* still = FindWindow(slider)) {
        NMHDR nm{};
        NotifyParent(still, &nm, NM_RELEASEDCAPTURE);
    }
    return "";
}

std::string KeySlider(HWND slider, UINT key)
{
    std::string why;
    Window* w = Usable(slider, Kind::Trackbar, &why);
    if (!w)
        return why;
    // Without a page size a fifth of the range is used, but at least 1: a range of 0 to 100 pages
    // by 20, and 0 to 3 gives 3 / 5 = 0, so 1.
    int page = w->pageSize > 0 ? w->pageSize : std::max(1, (w->rangeMax - w->rangeMin) / 5);
    int pos = w->pos;
    UINT code;
    switch (key) {
    case VK_LEFT:
    case VK_UP: code = TB_LINEUP, pos -= w->lineSize; break;
    case VK_RIGHT:
    case VK_DOWN: code = TB_LINEDOWN, pos += w->lineSize; break;
    case VK_PRIOR: code = TB_PAGEUP, pos -= page; break;
    case VK_NEXT: code = TB_PAGEDOWN, pos += page; break;
    case VK_HOME: code = TB_TOP, pos = w->rangeMin; break;
    case VK_END: code = TB_BOTTOM, pos = w->rangeMax; break;
    // Returns before anything is changed or sent, so an unknown key leaves the slider alone.
    default: return "a trackbar takes no key " + std::to_string(key);
    }
    // A step past the end stops there: 95 plus a page of 20 in 0 to 100 gives 100.
    w->pos = std::clamp(pos, w->rangeMin, std::max(w->rangeMin, w->rangeMax));
    Changed(w);
    bool vertical = (w->style & TBS_VERT) != 0;
    // The message carries 0 rather than the position, so the owner has to read the new value from
    // the slider, which is already set.
    ScrollParent(w, vertical, code, 0);
    ScrollParent(FindWindow(slider), vertical, TB_ENDTRACK, 0);
    // A key move is over at once: the owner hears the thumb let go, as
    // after a drag, and keeps the value.
    if (Window* still = FindWindow(slider)) {
        NMHDR nm{};
        NotifyParent(still, &nm, NM_RELEASEDCAPTURE);
    }
    return "";
}

std::string TrackSlider(HWND slider, int pos)
{
    std::string why;
    Window* w = Usable(slider, Kind::Trackbar, &why);
    if (!w)
        return why;
    pos = std::clamp(pos, w->rangeMin, std::max(w->rangeMin, w->rangeMax));
    // One moment within a drag, sent only when the thumb really moves. No end of tracking or
    // release follows, unlike DragSlider.
    if (w->pos == pos)
        return "";
    w->pos = pos;
    Changed(w);
    ScrollParent(w, (w->style & TBS_VERT) != 0, TB_THUMBTRACK, pos);
    return "";
}

std::string SetDate(HWND picker, const SYSTEMTIME& date)
{
    std::string why;
    Window* w = Usable(picker, Kind::DateTime, &why);
    if (!w)
        return why;
    if (date.wMonth < 1 || date.wMonth > 12 || date.wDay < 1 || date.wDay > 31)
        return "not a date";
    const SYSTEMTIME& old = w->date;
    // Worked out before the new date is stored, because old is a reference to the very field being
    // overwritten. Only year, month and day are compared, so a different time of day alone sends
    // no notice.
    bool same = !w->dateNone && old.wYear == date.wYear && old.wMonth == date.wMonth && old.wDay == date.wDay;
    w->date = date;
    w->dateNone = false;
    Changed(w);
    if (!same) {
        NMDATETIMECHANGE nm{};
        nm.dwFlags = GDT_VALID;
        nm.st = date;
        NotifyParent(w, &nm.nmhdr, DTN_DATETIMECHANGE);
    }
    return "";
}

std::string Spin(HWND updown, int delta)
{
    std::string why;
    Window* w = Usable(updown, Kind::UpDown, &why);
    if (!w)
        return why;
    // The control's own range runs from its minimum to its maximum, either
    // way round; the up arrow moves towards the maximum.
    int lo = std::min(w->rangeMin, w->rangeMax), hi = std::max(w->rangeMin, w->rangeMax);
    // With a range of 100 to 0 the maximum is the smaller number, so a delta of 1 becomes a step
    // of -1.
    int step = w->rangeMin <= w->rangeMax ? delta : -delta;
    NMUPDOWN nm{};
    nm.iPos = w->pos;
    nm.iDelta = step;
    // The parent is asked before the move: a nonzero answer cancels it, and a handler may also
    // rewrite iDelta, which is why the step is read back from nm below.
    if (NotifyParent(w, &nm.hdr, UDN_DELTAPOS) != 0)
        return "";
    if (!(w = FindWindow(updown)))
        return "";
    int pos = w->pos + nm.iDelta;
    // Wrapping jumps to the opposite end without carrying the excess: in 0 to 10, 10 plus 1 or
    // plus 5 both give 0. Without UDS_WRAP the clamp below stops at 10.
    if (w->style & UDS_WRAP)
        pos = pos > hi ? lo : pos < lo ? hi : pos;
    pos = std::clamp(pos, lo, hi);
    w->pos = pos;
    Changed(w);
    // The buddy shows the new number before the parent hears of it, so a scroll handler that reads
    // the buddy gets the current text.
    if ((w->style & UDS_SETBUDDYINT) && FindWindow(w->buddy))
        Send(w->buddy, WM_SETTEXT, 0, LPARAM(std::to_string(pos).c_str()));
    ScrollParent(FindWindow(updown), true, SB_THUMBPOSITION, pos);
    ScrollParent(FindWindow(updown), true, SB_ENDSCROLL, pos);
    return "";
}

std::string ClickTreeItem(HWND tree, HTREEITEM item, bool onCheckBox)
{
    std::string why;
    Window* w = Usable(tree, Kind::Tree, &why);
    if (!w)
        return why;
    if (!w->tree.count(uintptr_t(item)))
        return "no such tree item";
    if (onCheckBox && !(w->style & TVS_CHECKBOXES))
        return "the tree " + std::to_string(w->id) + " has no check boxes";
    SetFocusWindow(tree);
    NMHDR click{};
    if (Window* still = FindWindow(tree))
        NotifyParent(still, &click, NM_CLICK);
    // The focus and click handlers may have destroyed the tree or deleted the item, and indexing a
    // missing item would create it.
    if (!(w = FindWindow(tree)) || !w->tree.count(uintptr_t(item)))
        return "";
    // A click on the box flips the mark and leaves the selection alone. NM_CLICK has already gone
    // out, so its handler still saw the old mark.
    if (onCheckBox) {
        w->tree[uintptr_t(item)].checked = !w->tree[uintptr_t(item)].checked;
        Changed(w);
        return "";
    }
    if (w->treeSelection == uintptr_t(item))
        return "";
    NMTREEVIEWA nm{};
    nm.action = TVC_BYMOUSE;
    nm.itemOld.hItem = HTREEITEM(w->treeSelection);
    // With nothing selected the data is 0; looking up handle 0 in the map would insert an empty
    // item.
    nm.itemOld.lParam = w->treeSelection ? w->tree[w->treeSelection].data : 0;
    nm.itemNew.hItem = item;
    nm.itemNew.lParam = w->tree[uintptr_t(item)].data;
    // The parent may refuse the new selection with a nonzero answer. Its handler may also delete
    // the item, so both are checked again before the selection moves and TVN_SELCHANGEDA goes out.
    if (NotifyParent(w, &nm.hdr, TVN_SELCHANGINGA) != 0)
        return "";
    if (!(w = FindWindow(tree)) || !w->tree.count(uintptr_t(item)))
        return "";
    w->treeSelection = uintptr_t(item);
    Changed(w);
    NotifyParent(w, &nm.hdr, TVN_SELCHANGEDA);
    return "";
}

std::string ExpandTreeItem(HWND tree, HTREEITEM item, bool open)
{
    std::string why;
    Window* w = Usable(tree, Kind::Tree, &why);
    if (!w)
        return why;
    auto n = w->tree.find(uintptr_t(item));
    if (n == w->tree.end())
        return "no such tree item";
    // Only the stored state changes and the window is marked; the parent gets no notice of the
    // expansion.
    if (n->second.expanded != open) {
        n->second.expanded = open;
        Changed(w);
    }
    return "";
}

std::string ClickListView(HWND list, int index)
{
    std::string why;
    Window* w = Usable(list, Kind::ListView, &why);
    if (!w)
        return why;
    // Index -1 is allowed and stands for a click beside the items: it clears the selection.
    if (index < -1 || index >= int(w->items.size()))
        return "no item " + std::to_string(index) + " in list view " + std::to_string(w->id);
    SetFocusWindow(list);
    if (!(w = FindWindow(list)))
        return "";
    // Each item whose state flips is reported on its own, in index order: with item 2 selected, a
    // click on 0 first reports 0 selected, then 2 cleared. The size is read again on each round,
    // as a handler may remove items.
    for (size_t i = 0; i < w->items.size(); ++i) {
        bool select = int(i) == index;
        if (w->items[i].selected != select) {
            w->items[i].selected = select;
            NMITEMACTIVATE changed{};
            changed.iItem = int(i);
            changed.uNewState = select ? LVIS_SELECTED : 0;
            changed.uOldState = select ? 0 : LVIS_SELECTED;
            changed.uChanged = LVIF_STATE;
            NotifyParent(w, &changed.hdr, LVN_ITEMCHANGED);
            if (!(w = FindWindow(list)))
                return "";
        }
    }
    w->selectionMark = index;
    Changed(w);
    NMITEMACTIVATE nm{};
    nm.iItem = index;
    NotifyParent(w, &nm.hdr, NM_CLICK);
    return "";
}

// A window the person cannot reach while another runs modally.
std::string Disabled(HWND window)
{
    // Looks at the window's own flag only, while Usable also checks the parents.
    Window* w = FindWindow(window);
    if (!w)
        return "no such window";
    return w->enabled ? "" : std::string("the ") + KindName(w->kind) + " is disabled";
}

std::string PressEnter(HWND dialog)
{
    Window* w = FindWindow(dialog);
    if (!w)
        return "no such window";
    if (!w->enabled)
        return Disabled(dialog);
    Window* button = nullptr;
    for (Window* c : w->children)
        if (c->kind == Kind::Button && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            // A disabled default button stops the key altogether; it does not fall back to IDOK.
            if (!c->enabled)
                return "the default button is disabled";
            button = c;
            break;
        }
    const int id = button ? button->id : IDOK;
    // Without a default button the command is IDOK, and the focus goes to the child of that id if
    // there is one, else to the dialog itself.
    if (!button)
        button = w->Child(IDOK);
    // A box that keeps its text when it loses the focus keeps it before the
    // button acts, as it does for a click on the button: the focus is with
    // the button for the press, and comes back after it to a dialog that
    // stays open, unless the dialog placed it elsewhere.
    const HWND before = FocusWindow();
    const HWND pressing = button ? button->Handle() : dialog;
    SetFocusWindow(pressing);
    // Leaving the old control may run a handler that closes the dialog, and then no command is
    // sent.
    if (!FindWindow(dialog))
        return "";
    Send(dialog, WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), 0);
    Window* still = FindWindow(dialog);
    auto* modal = still ? dynamic_cast<ModalTarget*>(still->object) : nullptr;
    // A modal dialog can have ended while its window still exists, so being alive and visible is
    // not enough to count as open.
    const bool open = still && still->object->IsWindowVisible() && !(modal && modal->ModalEnded());
    if (open && FocusWindow() == pressing && before && before != pressing) {
        std::string why;
        // Passing the window's own kind makes the kind test pass, so only a hidden or disabled
        // control misses getting the focus back.
        if (Window* back = FindWindow(before); back && Usable(before, back->kind, &why))
            SetFocusWindow(before);
    }
    return "";
}

std::string PressEscape(HWND dialog)
{
    if (const std::string why = Disabled(dialog); !why.empty())
        return why;
    // The command goes to the dialog whether or not it has a Cancel button.
    Send(dialog, WM_COMMAND, MAKEWPARAM(WORD(IDCANCEL), BN_CLICKED), 0);
    return "";
}

std::string Command(HWND frame, UINT command)
{
    Window* w = FindWindow(frame);
    auto* f = w ? dynamic_cast<CFrameWnd*>(w->object) : nullptr;
    if (!f)
        return "not a frame";
    if (const std::string why = Disabled(frame); !why.empty())
        return why;
    f->Command(command);
    return "";
}

std::string ToolBarKey(HWND bar, UINT key, bool shift)
{
    std::string why;
    Window* w = Usable(bar, Kind::ToolBar, &why);
    if (!w)
        return why;
    auto* tools = dynamic_cast<CToolBar*>(w->object);
    auto* frame = w->parent ? dynamic_cast<CFrameWnd*>(w->parent->object) : nullptr;
    if (!tools || !frame)
        return "the tool bar has no frame";
    // Keys reach the bar only while it has the focus, so a caller has to focus it first.
    if (FocusWindow() != bar)
        return "the tool bar does not hold the keys";
    switch (key) {
    case VK_RETURN:
    case VK_SPACE:
        // A command of 0 means no button is focused. Running it through Command also refuses it
        // when the frame is disabled.
        if (const UINT command = tools->FocusedCommand())
            return Command(frame->GetSafeHwnd(), command);
        return "no button of the tool bar is on";
    case VK_ESCAPE:
        frame->ActivateView();
        return "";
    default:
        return tools->MoveFocus(key, shift) ? "" : "the tool bar takes no such key";
    }
}

std::string Close(HWND window)
{
    if (const std::string why = Disabled(window); !why.empty())
        return why;
    // Closing is a request to the window's WM_CLOSE handling, so the window may still be there
    // afterwards.
    Send(window, WM_CLOSE);
    return "";
}

std::string Resize(HWND window, int width, int height)
{
    Window* w = FindWindow(window);
    if (!w)
        return "no such window";
    if (width < 0 || height < 0)
        return "a size below zero";
    // SWP_NOMOVE makes the two zeros for the position ignored, so only the size changes.
    w->object->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    return "";
}

std::string Scroll(HWND window, int bar, UINT code, int trackPos)
{
    Window* w = FindWindow(window);
    // The bar is also the index into the window's scroll states, so other values are turned away
    // before it is used.
    if (!w || (bar != SB_HORZ && bar != SB_VERT))
        return "no such window or bar";
    ScrollState& s = w->scroll[bar];
    if (!s.enabled)
        return "the scroll bar is disabled";
    // Stored in full before the message goes out, because the message has only 16 bits for it; a
    // handler can read the whole position from the scroll state.
    s.trackPos = trackPos;
    Send(window, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(WORD(code), WORD(trackPos)), 0);
    return "";
}

std::string Wheel(HWND window, int delta)
{
    if (!FindWindow(window))
        return "no such window";
    // The notches travel signed in the high word: -120 is packed as 0xFF88, and the handler has to
    // read it back as a signed 16-bit number.
    Send(window, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(int16_t(delta))), 0);
    return "";
}

std::string ActivatePage(HWND sheet, int index)
{
    Window* w = FindWindow(sheet);
    auto* object = w ? dynamic_cast<CPropertySheet*>(w->object) : nullptr;
    if (!object)
        return "not a property sheet";
    // Checked here so that a wrong index is reported and the active page stays as it is.
    if (!object->GetPage(index))
        return "no page " + std::to_string(index);
    object->SetActivePage(index);
    return "";
}

}  // namespace mfc::user
