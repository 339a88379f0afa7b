// The controls' own behaviour: what each kind does with its messages when
// no handler takes them, and its default paint. Every index and handle a
// caller gives is checked; a bad one answers the control's error value.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <utility>

#include "platform/mfc/MfcBackend.h"
#include "platform/mfc/MfcControls.h"
#include "platform/mfc/MfcResources.h"
#include "platform/mfc/MfcState.h"

namespace mfc {
// DefaultPaint hands this to the device context it attaches to a window, so default painting is
// recorded wherever this points.
extern DrawSink* g_paintSink;
}

namespace mfc::detail {

namespace {

// Lets a message carry a null text: handlers get an empty string and need no check of their own.
// It is only for parameters that are real pointers, not ids.
const char* Text(LPARAM p) { return p ? reinterpret_cast<const char*>(p) : ""; }

// The length test comes first, so an item shorter than the prefix never matches. An empty prefix
// matches every item.
bool PrefixNoCase(const std::string& item, const char* prefix)
{
    size_t n = strlen(prefix);
    return item.size() >= n && strncasecmp(item.c_str(), prefix, n) == 0;
}

// Searches from start + 1 to the end and wraps to start; -1 starts at 0.
LRESULT Find(const std::vector<ListItem>& items, WPARAM startParam, const char* text, bool exact, LRESULT err)
{
    int n = int(items.size());
    if (n == 0)
        return err;
    int start = int(intptr_t(startParam));
    // A start outside the list is treated as -1, so the search runs from the top instead of
    // failing.
    if (start < -1 || start >= n)
        start = -1;
    for (int k = 1; k <= n; ++k) {
        // With 4 items and start 2 the order is 3, 0, 1, 2, so start itself is tried last. With
        // start -1 it is 0, 1, 2, 3.
        int i = (start + k) % n;
        // The exact search compares the whole text but, like the prefix search, ignores case.
        bool hit = exact ? strcasecmp(items[size_t(i)].text.c_str(), text) == 0 : PrefixNoCase(items[size_t(i)].text, text);
        if (hit)
            return i;
    }
    return err;
}

// Sorted lists insert before the first item that compares greater, without
// regard to case.
int SortedPlace(const std::vector<ListItem>& items, const char* text)
{
    int i = 0;
    // The <= puts an equal text after those already there: "b" into "a", "B", "c" lands at 2. The
    // scan relies on the list being in order already.
    while (i < int(items.size()) && strcasecmp(items[size_t(i)].text.c_str(), text) <= 0)
        ++i;
    return i;
}

// The size counts the closing zero. "abcdef" with size 5 copies "abcd", ends it and returns 4.
// Without a buffer or with size 0 nothing is written.
LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer)
{
    if (!buffer || size == 0)
        return 0;
    size_t n = std::min(text.size(), size_t(size) - 1);
    memcpy(reinterpret_cast<char*>(buffer), text.data(), n);
    reinterpret_cast<char*>(buffer)[n] = 0;
    return LRESULT(n);
}

bool Sorted(const Window* w)
{
    // The kind is tested along with the style, because the same style bit means different things
    // in different controls.
    return (w->kind == Kind::ListBox && (w->style & LBS_SORT)) || (w->kind == Kind::ComboBox && (w->style & CBS_SORT));
}

// The list messages shared by list and combo boxes, with each one's codes.
struct ListCodes {
    // The two tables below fill these by position, so a new code must be added at the same place
    // in the struct and in both tables.
    UINT add, insert, remove, reset, setSel, getSel, getText, getTextLen, count, selectString, find, findExact,
        getData, setData;
    // The error value the control answers, LB_ERR or CB_ERR.
    LRESULT err;
};
constexpr ListCodes kListBox{LB_ADDSTRING,  LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT,   LB_SETCURSEL,
                             LB_GETCURSEL,  LB_GETTEXT,      LB_GETTEXTLEN,   LB_GETCOUNT,       LB_SELECTSTRING,
                             LB_FINDSTRING, LB_FINDSTRINGEXACT, LB_GETITEMDATA, LB_SETITEMDATA, LB_ERR};
constexpr ListCodes kComboBox{CB_ADDSTRING,  CB_INSERTSTRING, CB_DELETESTRING,  CB_RESETCONTENT,   CB_SETCURSEL,
                              CB_GETCURSEL,  CB_GETLBTEXT,    CB_GETLBTEXTLEN,  CB_GETCOUNT,       CB_SELECTSTRING,
                              CB_FINDSTRING, CB_FINDSTRINGEXACT, CB_GETITEMDATA, CB_SETITEMDATA, CB_ERR};

// Returns true when the message is one of the codes in c, with the answer in *out; false leaves
// the message to the caller. Each "return *out = x, true" stores the answer first and then returns
// true through the comma operator.
bool ListProc(Window* w, const ListCodes& c, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* out)
{
    auto& items = w->items;
    int n = int(items.size());
    // The cast through intptr_t keeps the sign, so a caller's -1 arrives as -1 and not as a large
    // number.
    int index = int(intptr_t(wParam));
    bool valid = index >= 0 && index < n;
    auto changed = [&] { Changed(w); };
    if (message == c.add || message == c.insert) {
        // Only adding obeys the sort style; inserting uses the caller's index as it is.
        int at = message == c.add ? (Sorted(w) ? SortedPlace(items, Text(lParam)) : n) : index;
        // Inserting accepts -1 to n, where -1 and n both append. It does not use valid, which
        // would refuse both.
        if (message == c.insert && (at < -1 || at > n))
            return *out = c.err, true;
        if (at == -1)
            at = n;
        items.insert(items.begin() + at, ListItem{Text(lParam)});
        // Keeps the same item selected: selection 2 becomes 3 after an insert at 1. No selection,
        // -1, is never below an insert place and stays.
        if (w->selection >= at)
            w->selection++;
        changed();
        return *out = at, true;
    }
    if (message == c.remove) {
        if (!valid)
            return *out = c.err, true;
        items.erase(items.begin() + index);
        // Deleting the selected item leaves nothing selected; deleting an earlier one moves the
        // index down. With 2 selected, removing 0 makes it 1.
        if (w->selection == index)
            w->selection = -1;
        else if (w->selection > index)
            w->selection--;
        changed();
        return *out = LRESULT(items.size()), true;
    }
    if (message == c.reset) {
        items.clear();
        w->selection = -1;
        changed();
        return *out = 0, true;
    }
    if (message == c.setSel) {
        // Selections made in code send no notification.
        w->selection = valid ? index : -1;
        changed();
        // A bad index clears the selection and still answers the error. Only a list box treats -1
        // as a proper request to clear and answers 0.
        return *out = valid ? index : (index == -1 && w->kind == Kind::ListBox ? 0 : c.err), true;
    }
    if (message == c.getSel)
        return *out = w->selection >= 0 && w->selection < n ? w->selection : c.err, true;
    if (message == c.getText) {
        if (!valid)
            return *out = c.err, true;
        // The caller's buffer is as long as LB_GETTEXTLEN said, plus one.
        const std::string& t = items[size_t(index)].text;
        // Copies the closing zero as well, hence the + 1. Without a buffer the length alone is
        // answered.
        if (lParam) {
            memcpy(reinterpret_cast<char*>(lParam), t.c_str(), t.size() + 1);
        }
        return *out = LRESULT(t.size()), true;
    }
    if (message == c.getTextLen)
        return *out = valid ? LRESULT(items[size_t(index)].text.size()) : c.err, true;
    if (message == c.count)
        return *out = n, true;
    if (message == c.selectString) {
        LRESULT found = Find(items, wParam, Text(lParam), false, c.err);
        // A failed search leaves the old selection in place.
        if (found != c.err) {
            w->selection = int(found);
            changed();
        }
        return *out = found, true;
    }
    if (message == c.find)
        return *out = Find(items, wParam, Text(lParam), false, c.err), true;
    if (message == c.findExact)
        return *out = Find(items, wParam, Text(lParam), true, c.err), true;
    if (message == c.getData)
        return *out = valid ? LRESULT(items[size_t(index)].data) : c.err, true;
    if (message == c.setData) {
        if (!valid)
            return *out = c.err, true;
        items[size_t(index)].data = DWORD_PTR(lParam);
        return *out = 0, true;
    }
    return false;
}

// Files of a folder matching a pattern with * and ?, names only.
bool WildMatch(const char* p, const char* s)
{
    // The pattern's end matches only the name's end, so "a" does not match "ab".
    if (!*p)
        return !*s;
    // A star either takes nothing and lets the rest of the pattern go on, or takes one character
    // and stays. For "*.txt" and "a.txt" it takes "a" and then matches nothing more.
    if (*p == '*')
        return WildMatch(p + 1, s) || (*s && WildMatch(p, s + 1));
    // A question mark needs a character to stand for, so it does not match at the end of the name.
    return *s && (*p == '?' || tolower(*p) == tolower(*s)) && WildMatch(p + 1, s + 1);
}

// Fills the list from a folder. All names are gathered and sorted before the first one is
// inserted, so a folder that cannot be opened leaves the items untouched.
LRESULT ListDir(Window* w, UINT attributes, const char* spec)
{
    std::string pattern = spec;
    // Backslashes become slashes, so one split serves both ways of writing a path: "maps\*.dat"
    // gives folder "maps" and pattern "*.dat". Without a slash the current folder is used.
    std::replace(pattern.begin(), pattern.end(), '\\', '/');
    size_t slash = pattern.rfind('/');
    std::string folder = slash == std::string::npos ? "." : pattern.substr(0, slash);
    std::string name = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    // With an error code the iterator's construction reports a failure here instead of throwing,
    // and the handler can answer LB_ERR.
    std::error_code ec;
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        bool dir = entry.is_directory(ec);
        if (dir && !(attributes & DDL_DIRECTORY))
            continue;
        std::string file = entry.path().filename().string();
        // The pattern is tried on the bare name; the brackets that mark a folder are added
        // afterwards.
        if (WildMatch(name.c_str(), file.c_str()))
            found.push_back(dir ? "[" + file + "]" : file);
    }
    if (ec)
        return LB_ERR;
    // A directory is read in no fixed order, so sorting gives the same list each time. The
    // comparison is by character code, capitals before small letters.
    std::sort(found.begin(), found.end());
    LRESULT last = LB_ERR;
    for (const std::string& f : found) {
        // An LBS_SORT box places each name among the items it already has, without regard to case;
        // another box appends.
        int at = Sorted(w) ? SortedPlace(w->items, f.c_str()) : int(w->items.size());
        w->items.insert(w->items.begin() + at, ListItem{f});
        last = at;
    }
    Changed(w);
    return last;
}

// Looks an item up without creating it, and answers null for an unknown handle. Check a caller's
// handle here before using tree[], which would add an empty node.
TreeNode* Node(Window* w, HTREEITEM item)
{
    auto it = w->tree.find(reinterpret_cast<uintptr_t>(item));
    return it == w->tree.end() ? nullptr : &it->second;
}

std::vector<uintptr_t>& Siblings(Window* w, uintptr_t parent)
{
    // Parent 0 stands for the top level. Any other parent must exist already, because tree[] would
    // create it.
    return parent ? w->tree[parent].children : w->roots;
}

void RemoveTree(Window* w, uintptr_t item)
{
    auto it = w->tree.find(item);
    if (it == w->tree.end())
        return;
    // The children are copied because each call takes its item out of this very list, which would
    // upset a loop over the original.
    for (uintptr_t c : std::vector<uintptr_t>(it->second.children))
        RemoveTree(w, c);
    // Unlinks the item from its parent's list before the node is erased, so no list is left naming
    // a missing item.
    auto& sib = Siblings(w, w->tree[item].parent);
    sib.erase(std::remove(sib.begin(), sib.end(), item), sib.end());
    // A deleted selection becomes 0, none. Children pass through here too, so deleting an ancestor
    // of the selected item clears it as well.
    if (w->treeSelection == item)
        w->treeSelection = 0;
    w->tree.erase(item);
}

// Keeps three things in step: the nodes by handle, each parent's ordered list of children with the
// top-level list beside it, and the selected handle. Every handle in a list must have a node, and
// 0 is no item.
LRESULT TreeProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TVM_INSERTITEMA: {
        auto* ins = reinterpret_cast<const TVINSERTSTRUCTA*>(lParam);
        if (!ins)
            return 0;
        uintptr_t parent = 0;
        if (ins->hParent && ins->hParent != TVI_ROOT) {
            // An unknown parent is refused before anything is stored.
            if (!Node(w, ins->hParent))
                return 0;
            parent = reinterpret_cast<uintptr_t>(ins->hParent);
        }
        TreeNode node;
        node.parent = parent;
        // Only fields named in the mask are taken; the others keep the node's defaults. The
        // callback mark is not a readable pointer, so it is stored as an empty text.
        if (ins->item.mask & TVIF_TEXT)
            node.text = ins->item.pszText && ins->item.pszText != LPSTR_TEXTCALLBACKA ? ins->item.pszText : "";
        if (ins->item.mask & TVIF_PARAM)
            node.data = ins->item.lParam;
        if (ins->item.mask & TVIF_IMAGE)
            node.image = ins->item.iImage;
        if (ins->item.mask & TVIF_SELECTEDIMAGE)
            node.selectedImage = ins->item.iSelectedImage;
        // The counter only goes up here, even after the tree is emptied, so an old handle does not
        // come to mean a new item.
        uintptr_t handle = w->nextTreeItem++;
        auto& sib = Siblings(w, parent);
        size_t at = sib.size();
        if (ins->hInsertAfter == TVI_FIRST)
            at = 0;
        else if (ins->hInsertAfter == TVI_SORT) {
            at = 0;
            // Compares without case and goes past equal texts, as the sorted list boxes do. It
            // places this item only and does not reorder siblings already there.
            while (at < sib.size() && strcasecmp(w->tree[sib[at]].text.c_str(), node.text.c_str()) <= 0)
                ++at;
        } else if (ins->hInsertAfter != TVI_LAST && ins->hInsertAfter) {
            auto pos = std::find(sib.begin(), sib.end(), reinterpret_cast<uintptr_t>(ins->hInsertAfter));
            // The place after the named sibling: with 5, 7, 9 and insertion after 7, at is 1 + 1 =
            // 2, between 7 and 9. A handle that is not among these siblings puts the item at the
            // end.
            at = pos == sib.end() ? sib.size() : size_t(pos - sib.begin()) + 1;
        }
        w->tree[handle] = node;
        Siblings(w, parent).insert(Siblings(w, parent).begin() + long(at), handle);
        Changed(w);
        return LRESULT(handle);
    }
    case TVM_DELETEITEM:
        // Root and null both mean the whole tree, so everything is cleared at once instead of item
        // by item.
        if (reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT || !lParam) {
            w->tree.clear(), w->roots.clear(), w->treeSelection = 0;
            Changed(w);
            return TRUE;
        }
        if (!Node(w, HTREEITEM(lParam)))
            return FALSE;
        RemoveTree(w, uintptr_t(lParam));
        Changed(w);
        return TRUE;
    case TVM_EXPAND: {
        TreeNode* n = Node(w, HTREEITEM(lParam));
        if (!n)
            return FALSE;
        // Any code other than expand or collapse acts as a toggle.
        n->expanded = wParam == TVE_EXPAND ? true : wParam == TVE_COLLAPSE ? false : !n->expanded;
        Changed(w);
        return TRUE;
    }
    case TVM_GETCOUNT:
        return LRESULT(w->tree.size());
    case TVM_SELECTITEM: {
        // Selection in code: the notifications go out as for the user, but a
        // refusal still keeps the old item.
        if (wParam != TVGN_CARET)
            return FALSE;
        uintptr_t item = uintptr_t(lParam);
        // Item 0 passes, as it means selecting nothing; any other handle must have a node.
        if (item && !Node(w, HTREEITEM(lParam)))
            return FALSE;
        // Returns before any notification, so a handler that selects the same item again does not
        // set off another round.
        if (item == w->treeSelection)
            return TRUE;
        NMTREEVIEWA nm{};
        nm.action = TVC_UNKNOWN;
        nm.itemOld.hItem = HTREEITEM(w->treeSelection);
        nm.itemNew.hItem = HTREEITEM(item);
        nm.itemNew.lParam = item ? w->tree[item].data : 0;
        nm.itemOld.lParam = w->treeSelection ? w->tree[w->treeSelection].data : 0;
        // The handle is kept because the parent's handler may destroy the control, after which w
        // must not be used.
        HWND h = w->Handle();
        // A non-zero answer from the parent refuses the change, and nothing has been altered yet.
        if (NotifyParent(w, &nm.hdr, TVN_SELCHANGINGA))
            return FALSE;
        // The handler may have destroyed the window or deleted the item, so both are looked up
        // again before the selection is stored.
        if (!(w = FindWindow(h)) || (item && !Node(w, HTREEITEM(lParam))))
            return FALSE;
        // Stored before TVN_SELCHANGED goes out, so a handler that asks for the selection gets the
        // new item.
        w->treeSelection = item;
        Changed(w);
        NotifyParent(w, &nm.hdr, TVN_SELCHANGEDA);
        return TRUE;
    }
    case TVM_GETNEXTITEM: {
        uintptr_t item = uintptr_t(lParam);
        TreeNode* n = item ? Node(w, HTREEITEM(item)) : nullptr;
        switch (wParam) {
        case TVGN_ROOT:
            return w->roots.empty() ? 0 : LRESULT(w->roots.front());
        case TVGN_CARET:
            return LRESULT(w->treeSelection);
        case TVGN_PARENT:
            return n ? LRESULT(n->parent) : 0;
        case TVGN_CHILD:
            // No item means the tree itself, whose first child is the first top-level item. A
            // handle without a node answers 0 instead.
            if (!item)
                return w->roots.empty() ? 0 : LRESULT(w->roots.front());
            return n && !n->children.empty() ? LRESULT(n->children.front()) : 0;
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
            if (!n)
                return 0;
            auto& sib = Siblings(w, n->parent);
            auto pos = std::find(sib.begin(), sib.end(), item);
            // The ends do not wrap: the last item has no next and the first no previous, both
            // answering 0.
            if (wParam == TVGN_NEXT)
                return pos + 1 < sib.end() ? LRESULT(*(pos + 1)) : 0;
            return pos > sib.begin() ? LRESULT(*(pos - 1)) : 0;
        }
        default:
            return 0;
        }
    }
    case TVM_GETITEMA:
    case TVM_SETITEMA: {
        auto* item = reinterpret_cast<TVITEMA*>(lParam);
        // A missing record and an unknown item end alike in FALSE, with the caller's record
        // unchanged.
        TreeNode* n = item ? Node(w, item->hItem) : nullptr;
        if (!n)
            return FALSE;
        // Get and set share the code below: each mask bit moves one field, into the node when set
        // is true and out of it otherwise.
        bool set = message == TVM_SETITEMA;
        if (item->mask & TVIF_TEXT) {
            // Reading copies at most cchTextMax - 1 characters into the caller's buffer and ends
            // them with a zero; a buffer without a size is left alone.
            if (set)
                n->text = item->pszText ? item->pszText : "";
            else if (item->pszText && item->cchTextMax > 0)
                CopyText(n->text, WPARAM(item->cchTextMax), LPARAM(item->pszText));
        }
        if (item->mask & TVIF_PARAM) {
            if (set)
                n->data = item->lParam;
            else
                item->lParam = n->data;
        }
        if (item->mask & TVIF_IMAGE) {
            if (set)
                n->image = item->iImage;
            else
                item->iImage = n->image;
        }
        if (item->mask & TVIF_SELECTEDIMAGE) {
            if (set)
                n->selectedImage = item->iSelectedImage;
            else
                item->iSelectedImage = n->selectedImage;
        }
        if (item->mask & TVIF_STATE) {
            // State image 1 is an unticked box, 2 a ticked one.
            if (set && (item->stateMask & TVIS_STATEIMAGEMASK))
                n->checked = ((item->state & TVIS_STATEIMAGEMASK) >> 12) == 2;
            // stateMask says which state bits the caller means; here only the tick and the
            // expanded bit can be set. Selection goes through TVM_SELECTITEM, where the parent is
            // asked.
            if (set && (item->stateMask & TVIS_EXPANDED))
                n->expanded = (item->state & TVIS_EXPANDED) != 0;
            // Reading gives the whole state, whatever stateMask asks for. A ticked, expanded item
            // that is not selected gives 0x2000 joined with TVIS_EXPANDED.
            if (!set)
                item->state = ((n->checked ? 2u : 1u) << 12) | (n->expanded ? TVIS_EXPANDED : 0) |
                              (w->treeSelection == uintptr_t(item->hItem) ? TVIS_SELECTED : 0);
        }
        if (set)
            Changed(w);
        return TRUE;
    }
    case TVM_SETIMAGELIST:
        w->imageLists[0] = reinterpret_cast<CImageList*>(lParam);
        return 0;
    default:
        return 0;
    }
}

// A note shown or taken away beside a box (EM_SHOWBALLOONTIP, EM_HIDEBALLOONTIP).
LRESULT BoxNote(Window* w, UINT message, LPARAM lParam)
{
    if (message == EM_SHOWBALLOONTIP) {
        const auto* tip = reinterpret_cast<const EDITBALLOONTIP*>(lParam);
        // A note without a text is refused, and one already showing stays.
        if (!tip || !tip->pszText)
            return FALSE;
        w->noteTitle = tip->pszTitle ? tip->pszTitle : "";
        w->noteText = tip->pszText;
    } else {
        // Hiding when there is no note succeeds, but neither counts nor redraws.
        if (w->noteText.empty())
            return TRUE;
        w->noteTitle.clear();
        w->noteText.clear();
    }
    // Goes up on every show and on every hide that removed something, so even the same text shown
    // twice can be noticed by comparing counts.
    ++w->noteCount;
    Changed(w);
    return TRUE;
}

// Keeps the tool records that TooltipText searches. A record is known by its owner and id
// together; several may share one owner.
LRESULT TooltipProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TTM_ADDTOOLA: {
        auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        // Two kinds of size pass: the shorter first form of the record, by its exact size, and
        // anything at least as long as the present one. Fields past what the caller has must not
        // be read.
        if (!info || (info->cbSize != TTTOOLINFOA_V1_SIZE && info->cbSize < sizeof(TOOLINFOA))) {
            Log("tooltip: a tool record of a size not known refused");
            return FALSE;
        }
        Tool tool;
        tool.flags = info->uFlags;
        tool.owner = info->hwnd;
        tool.id = info->uId;
        // The window the tip belongs to: with TTF_IDISHWND the id is itself that window's handle,
        // otherwise it is the owner. TooltipText compares against this.
        tool.window = (info->uFlags & TTF_IDISHWND) ? HWND(info->uId) : info->hwnd;
        if ((info->uFlags & TTF_IDISHWND) && !FindWindow(tool.window))
            return FALSE;
        // The callback mark must be tested before the text is used, since it is not a real
        // pointer. Values below 0x10000 are string ids, and a null text falls there as id 0, which
        // later reads as the empty own text.
        if (info->lpszText == LPSTR_TEXTCALLBACKA)
            tool.callback = true;
        else if (uintptr_t(info->lpszText) < 0x10000)
            tool.resourceId = UINT(uintptr_t(info->lpszText));
        else
            tool.text = info->lpszText;
        w->tools.push_back(tool);
        return TRUE;
    }
    case TTM_DELTOOLA: {
        auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        if (!info)
            return 0;
        auto& tools = w->tools;
        // Removes every record with this owner and id, so a tool added twice goes in one call.
        tools.erase(std::remove_if(tools.begin(), tools.end(),
                                   [&](const Tool& t) { return t.owner == info->hwnd && t.id == info->uId; }),
                    tools.end());
        return 0;
    }
    case TTM_GETTOOLINFOA: {
        auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
        if (!info || (info->cbSize != TTTOOLINFOA_V1_SIZE && info->cbSize < sizeof(TOOLINFOA)))
            return FALSE;
        for (const Tool& t : w->tools) {
            // Both parts must match, as ids are unique only within one owner.
            if (t.owner != info->hwnd || t.id != info->uId)
                continue;
            info->uFlags = t.flags;
            // A plain text stays with the tooltip: the record names no buffer
            // of the caller's size.
            info->lpszText = t.callback ? LPSTR_TEXTCALLBACKA
                             : t.resourceId ? reinterpret_cast<char*>(uintptr_t(t.resourceId))
                                            : nullptr;
            return TRUE;
        }
        return FALSE;
    }
    case TTM_SETDELAYTIME:
        // The delay kinds up to TTDT_INITIAL serve directly as indexes into delays. The low word
        // is read as signed: 500 stays 500, while 0xFFFF is stored as -1.
        if (wParam <= TTDT_INITIAL)
            w->delays[wParam] = int16_t(LOWORD(uintptr_t(lParam))) < 0 ? -1 : int(LOWORD(uintptr_t(lParam)));
        // Automatic stands for all kinds, so the same value goes into every slot.
        if (wParam == TTDT_AUTOMATIC)
            for (int& d : w->delays)
                d = int16_t(LOWORD(uintptr_t(lParam))) < 0 ? -1 : int(LOWORD(uintptr_t(lParam)));
        return 0;
    case TTM_GETDELAYTIME:
        return wParam <= TTDT_INITIAL ? w->delays[wParam] : 0;
    case TTM_ACTIVATE:
        w->tooltipActive = wParam != 0;
        return 0;
    default:
        return 0;
    }
}

// Paints a control the way its parent wants it: picks the colour message for the kind, lets the
// parent set up the device context, records what it chose, then draws the text. An owner-drawn
// button leaves this course early.
void DefaultPaint(Window* w)
{
    HWND h = w->Handle();
    CDC dc;
    dc.AttachWindow(h, g_paintSink);
    Window* parent = w->parent;
    UINT ctlMessage = 0;
    switch (w->kind) {
    case Kind::Static: ctlMessage = WM_CTLCOLORSTATIC; break;
    // An edit that cannot be typed in, read-only or disabled, asks for the static colours, as the
    // system's does.
    case Kind::Edit: ctlMessage = (w->style & ES_READONLY) || !w->enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT; break;
    case Kind::ListBox: ctlMessage = WM_CTLCOLORLISTBOX; break;
    case Kind::Button: {
        DWORD type = w->style & BS_TYPEMASK;
        if (type == BS_OWNERDRAW) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_BUTTON;
            dis.CtlID = UINT(w->id);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = (w->enabled ? 0 : ODS_DISABLED) | (w->pushed ? ODS_SELECTED : 0) |
                            (FocusWindow() == h ? ODS_FOCUS : 0);
            dis.hwndItem = h;
            dis.hDC = dc.GetSafeHdc();
            // The rectangle is in the button's own coordinates, so it starts at 0, 0 wherever the
            // button stands.
            dis.rcItem = RECT{0, 0, w->rect.Width(), w->rect.Height()};
            // The parent passes this on to the button's own DrawItem unless it handles the message
            // itself. Without a parent nothing is drawn.
            if (parent)
                Send(parent->Handle(), WM_DRAWITEM, WPARAM(w->id), LPARAM(&dis));
            return;
        }
        ctlMessage = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
        break;
    }
    default: break;
    }
    if (ctlMessage && parent) {
        // The control's font goes in before the parent is asked, so the parent can replace it and
        // the weight read afterwards is the one in force.
        CFont* font = CFont::FromHandle(HFONT(Send(h, WM_GETFONT)));
        if (font)
            dc.SelectObject(font);
        LRESULT brush = Send(parent->Handle(), ctlMessage, WPARAM(dc.GetSafeHdc()), LPARAM(h));
        // The parent's handler may have destroyed the control, so w is fetched again by handle.
        w = FindWindow(h);
        if (!w)
            return;
        LOGFONT lf = dc.GetCurrentFont() ? dc.GetCurrentFont()->Log() : DialogFont();
        // Compares with the last paint's record, so it must come before that record is overwritten
        // below. Only a changed weight or colour of a static counts, so repeated paints with the
        // same choice do not tell the back end again.
        const bool chosen = w->kind == Kind::Static && (w->ctlColor.weight != lf.lfWeight ||
                                                         w->ctlColor.textColour != dc.GetTextColor());
        w->ctlColor = CtlColorRecord{true, lf.lfWeight, dc.GetTextColor(), dc.GetBkColor(), dc.GetBkMode(), HBRUSH(brush)};
        // A back end that draws the static itself takes up the weight and
        // colour the parent chose (a bold caption, a red note), and
        // measures its text in that weight.
        if (chosen)
            GetBackend().Changed(w);
        if (brush) {
            CBrush* b = nullptr;
            (void)b;
        }
    }
    bool textual = w->kind == Kind::Static || w->kind == Kind::Button || w->kind == Kind::Edit;
    // Static types above SS_RIGHT are not plain left, centred or right text, so their text is not
    // drawn here.
    if (textual && (w->kind != Kind::Static || (w->style & SS_TYPEMASK) <= SS_RIGHT)) {
        CRect r(0, 0, w->rect.Width(), w->rect.Height());
        UINT format = w->kind == Kind::Static && (w->style & SS_TYPEMASK) == SS_CENTER ? DT_CENTER : DT_LEFT;
        if (!(w->style & ES_MULTILINE) || w->kind != Kind::Edit)
            format |= DT_WORDBREAK;
        // Comes after the parent's choice, so the grey of a disabled control wins in the drawing,
        // while the record above keeps the parent's colour.
        if (!w->enabled)
            dc.SetTextColor(RGB(109, 109, 109));
        dc.DrawText(w->text, &r, format);
    }
}

}  // namespace

// True for the five list box messages that change which items there are. Messages that read or
// select answer false, and so does every combo box message.
bool DefaultRunsFirst(Kind kind, UINT message)
{
    if (kind != Kind::ListBox)
        return false;
    return message == LB_ADDSTRING || message == LB_INSERTSTRING || message == LB_DELETESTRING || message == LB_DIR ||
           message == LB_RESETCONTENT;
}

// The default answer to a message. The first switch handles what all kinds share and returns; the
// second hands the rest to the control's kind. An unknown message ends as 0.
LRESULT ControlProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    // What every window does.
    switch (message) {
    case WM_SETTEXT: {
        std::string text = Text(lParam);
        // A combo box takes its text from the selected item, so the message leaves it alone, yet
        // still answers TRUE.
        if (w->kind == Kind::Edit || w->kind != Kind::ComboBox) {
            w->text = text;
            // As the system's edit does: the caret goes to the start.
            w->selStart = w->selEnd = 0;
            Changed(w);
        }
        // A single-line edit tells its parent of every change, code's too.
        if (w->kind == Kind::Edit && !(w->style & ES_MULTILINE))
            NotifyCommand(w, EN_CHANGE);
        return TRUE;
    }
    case WM_GETTEXT:
        // Here wParam is the buffer's size with the closing zero, and a longer text is cut to fit.
        return CopyText(w->text, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return LRESULT(w->text.size());
    case WM_SETFONT:
        w->font = CFont::FromHandle(HFONT(wParam));
        Changed(w);
        return 0;
    case WM_GETFONT:
        if (w->font)
            return LRESULT(w->font->m_hObject);
        // Made on the first request and kept by the window, so later requests get the same handle
        // and the dialog font is not built again. A font given with WM_SETFONT goes before it.
        if (!w->ownFont) {
            w->ownFont = std::make_unique<CFont>();
            LOGFONT lf = DialogFont();
            w->ownFont->CreateFontIndirect(&lf);
        }
        return LRESULT(w->ownFont->m_hObject);
    case WM_PAINT:
        DefaultPaint(w);
        return 0;
    case WM_DRAWITEM: {
        // Owner-drawn children draw themselves.
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        Window* child = dis ? FindWindow(dis->hwndItem) : nullptr;
        // Only a direct child of this window is asked to draw, so a record naming another window's
        // control answers FALSE.
        return child && child->parent == w ? child->object->OnChildDrawItem(dis) : FALSE;
    }
    case WM_CLOSE:
        if (w->object)
            w->object->DestroyWindow();
        return 0;
    case WM_MOUSEWHEEL:
        // A child that does nothing with the wheel hands it to its parent,
        // so a scrolling dialog moves whatever the pointer is over.
        if ((w->style & WS_CHILD) && w->parent)
            return Send(w->parent->Handle(), WM_MOUSEWHEEL, wParam, lParam);
        return 0;
    default:
        break;
    }
    LRESULT out = 0;
    switch (w->kind) {
    case Kind::Edit:
        switch (message) {
        case EM_SETREADONLY:
            if (wParam)
                w->style |= ES_READONLY;
            else
                w->style &= ~ES_READONLY;
            Changed(w);
            return TRUE;
        case EM_LIMITTEXT:
            w->limit = int(wParam);
            return 0;
        case EM_GETLIMITTEXT:
            // A stored limit of 0 means none was set, and then the default depends on the style.
            return w->limit ? w->limit : (w->style & ES_MULTILINE ? 0x7FFFFFFE : 30000);
        case EM_SHOWBALLOONTIP:
        case EM_HIDEBALLOONTIP:
            return BoxNote(w, message, lParam);
        case EM_SETSEL: {
            const int size = int(w->text.size());
            const int start = int(wParam), end = int(lParam);
            if (start < 0) {
                // Drops the selection and leaves the caret at its end; the end argument is not
                // looked at.
                w->selStart = w->selEnd;
            } else {
                w->selStart = std::min(start, size);
                // Both ends are held to the text's length and then put in order. With 5
                // characters, 0 and -1 select 0 to 5, and 4 and 2 become 2 to 4.
                w->selEnd = end < 0 ? size : std::min(end, size);
                if (w->selEnd < w->selStart)
                    std::swap(w->selStart, w->selEnd);
            }
            w->selPlaced = true;
            Changed(w);
            return 0;
        }
        case EM_GETSEL:
            // Start in the low word, end in the high one, as CEdit::GetSel takes them apart.
            return LRESULT(DWORD(w->selStart) | (DWORD(w->selEnd) << 16));
        }
        return 0;
    case Kind::Button:
        switch (message) {
        case BM_GETCHECK:
            return w->check;
        case BM_SETCHECK:
            // Code's ticks send nothing.
            if (w->check != UINT(wParam)) {
                // Values past the third state count as ticked, so check stays within the BST_ tick
                // values.
                w->check = UINT(wParam) <= BST_INDETERMINATE ? UINT(wParam) : BST_CHECKED;
                Changed(w);
            }
            return 0;
        case BM_GETSTATE:
            return w->check | (w->pushed ? BST_PUSHED : 0);
        case BM_SETSTATE:
            w->pushed = wParam != 0;
            Changed(w);
            return 0;
        }
        return 0;
    case Kind::Static:
        if (message == STM_SETIMAGE) {
            // A static has no list of its own, so its image handle is kept as the data of a single
            // item. The old handle is read before assign replaces it, and it is 0 the first time.
            LRESULT old = LRESULT(w->items.empty() ? 0 : w->items[0].data);
            w->items.assign(1, ListItem{"", DWORD_PTR(lParam)});
            Changed(w);
            return old;
        }
        if (message == STM_GETIMAGE)
            return w->items.empty() ? 0 : LRESULT(w->items[0].data);
        return 0;
    case Kind::ListBox:
        if (ListProc(w, kListBox, message, wParam, lParam, &out))
            return out;
        switch (message) {
        case LB_DIR:
            return ListDir(w, UINT(wParam), Text(lParam));
        case LB_SETHORIZONTALEXTENT:
            w->horizontalExtent = int(wParam);
            Changed(w);
            return 0;
        case LB_GETHORIZONTALEXTENT:
            return w->horizontalExtent;
        case LB_SETTABSTOPS: {
            auto* stops = reinterpret_cast<const int*>(lParam);
            // A null list is allowed only with a count of 0, which clears the tab stops.
            if (wParam && !stops)
                return FALSE;
            // The stops are copied, so the caller's array may go once the message returns.
            w->tabStops.assign(stops, stops + wParam);
            return TRUE;
        }
        }
        return 0;
    case Kind::ComboBox:
        if (ListProc(w, kComboBox, message, wParam, lParam, &out)) {
            // A drop-down list shows its selected item as its text.
            w->text = w->selection >= 0 && w->selection < int(w->items.size()) ? w->items[size_t(w->selection)].text : "";
            return out;
        }
        return 0;
    case Kind::Trackbar:
        switch (message) {
        case TBM_GETPOS: return w->pos;
        case TBM_GETRANGEMIN: return w->rangeMin;
        case TBM_GETRANGEMAX: return w->rangeMax;
        case TBM_SETPOS:
            // The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp requires. With a range of 10 to 5, every position becomes 10.
            w->pos = std::clamp(int(lParam), w->rangeMin, std::max(w->rangeMin, w->rangeMax));
            Changed(w);
            return 0;
        case TBM_SETRANGE:
            // The cast to int16_t brings back negative bounds from the packed words: 0xFF9C
            // becomes -100.
            w->rangeMin = int16_t(LOWORD(uintptr_t(lParam))), w->rangeMax = int16_t(HIWORD(uintptr_t(lParam)));
            // A position left outside the new range is moved to its nearer end.
            w->pos = std::clamp(w->pos, w->rangeMin, std::max(w->rangeMin, w->rangeMax));
            Changed(w);
            return 0;
        case TBM_SETRANGEMIN: w->rangeMin = int(lParam); w->pos = std::max(w->pos, w->rangeMin); return 0;
        case TBM_SETRANGEMAX: w->rangeMax = int(lParam); w->pos = std::min(w->pos, std::max(w->rangeMin, w->rangeMax)); return 0;
        case TBM_SETPAGESIZE: { int old = w->pageSize; w->pageSize = int(lParam); return old; }
        case TBM_SETLINESIZE: { int old = w->lineSize; w->lineSize = int(lParam); return old; }
        case TBM_SETTICFREQ: return 0;
        }
        return 0;
    case Kind::UpDown:
        switch (message) {
        case UDM_SETRANGE:
            // The upper bound comes in the low word here and the lower in the high one, unlike the
            // trackbar's message above.
            w->rangeMax = int16_t(LOWORD(uintptr_t(lParam))), w->rangeMin = int16_t(HIWORD(uintptr_t(lParam)));
            return 0;
        case UDM_SETRANGE32:
            w->rangeMin = int(wParam), w->rangeMax = int(lParam);
            return 0;
        case UDM_GETRANGE:
            return LRESULT(MAKELPARAM(WORD(w->rangeMax), WORD(w->rangeMin)));
        case UDM_GETRANGE32:
            // Either pointer may be null when the caller wants only one bound.
            if (wParam)
                *reinterpret_cast<int*>(wParam) = w->rangeMin;
            if (lParam)
                *reinterpret_cast<int*>(lParam) = w->rangeMax;
            return 0;
        case UDM_SETPOS:
        case UDM_SETPOS32: {
            int old = w->pos;
            // A spin control may have its bounds reversed, so they are ordered before clamping.
            // With lower 10 and upper 0, lo is 0 and hi is 10, and 12 becomes 10.
            int lo = std::min(w->rangeMin, w->rangeMax), hi = std::max(w->rangeMin, w->rangeMax);
            w->pos = std::clamp(message == UDM_SETPOS ? int(int16_t(LOWORD(uintptr_t(lParam)))) : int(lParam), lo, hi);
            // The buddy shows the position, and says so to its parent.
            if ((w->style & UDS_SETBUDDYINT) && FindWindow(w->buddy))
                Send(w->buddy, WM_SETTEXT, 0, LPARAM(std::to_string(w->pos).c_str()));
            if (Window* still = FindWindow(reinterpret_cast<HWND>(w->handle)))
                Changed(still);
            return old;
        }
        case UDM_GETPOS:
            return LRESULT(WORD(w->pos));
        case UDM_GETPOS32:
            if (lParam)
                *reinterpret_cast<BOOL*>(lParam) = FALSE;
            return w->pos;
        case UDM_SETBUDDY: {
            HWND old = w->buddy;
            // Only a handle of an existing window is kept; anything else, null included, removes
            // the buddy.
            w->buddy = FindWindow(HWND(wParam)) ? HWND(wParam) : nullptr;
            return LRESULT(old);
        }
        case UDM_GETBUDDY:
            // The buddy may have been destroyed since it was set, so its handle is checked again
            // before it is given out.
            return FindWindow(w->buddy) ? LRESULT(w->buddy) : 0;
        }
        return 0;
    case Kind::DateTime:
        switch (message) {
        // A date typed is told of beside the box, as an edit box's keys are.
        case EM_SHOWBALLOONTIP:
        case EM_HIDEBALLOONTIP:
            return BoxNote(w, message, lParam);
        case DTM_GETSYSTEMTIME:
            if (!lParam)
                return GDT_ERROR;
            *reinterpret_cast<SYSTEMTIME*>(lParam) = w->date;
            // The date is written out even when the box is set to none, so callers must look at
            // the result before using it.
            return w->dateNone ? GDT_NONE : GDT_VALID;
        case DTM_SETSYSTEMTIME:
            // Code's dates send no DTN_DATETIMECHANGE.
            if (wParam == GDT_NONE) {
                // Only the flag changes; the last date stays stored.
                w->dateNone = true;
            } else {
                if (!lParam)
                    return FALSE;
                const SYSTEMTIME& st = *reinterpret_cast<const SYSTEMTIME*>(lParam);
                // Checked before anything is stored, so a refused date leaves both the old date
                // and the flag. The day is checked against 31 whatever the month.
                if (st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 || st.wDay > 31)
                    return FALSE;
                w->date = st;
                w->dateNone = false;
            }
            Changed(w);
            return TRUE;
        case DTM_SETFORMATA:
            w->dateFormat = lParam ? reinterpret_cast<const char*>(lParam) : "";
            Changed(w);
            return TRUE;
        }
        return 0;
    case Kind::Tree:
        return TreeProc(w, message, wParam, lParam);
    case Kind::ListView:
        switch (message) {
        case LVM_GETITEMCOUNT: return LRESULT(w->items.size());
        case LVM_GETSELECTIONMARK: return w->selectionMark;
        case LVM_SETSELECTIONMARK: {
            int old = w->selectionMark;
            // An index outside the list means no mark, stored as -1.
            w->selectionMark = int(lParam) >= 0 && int(lParam) < int(w->items.size()) ? int(lParam) : -1;
            return old;
        }
        case LVM_DELETEITEM:
            // The comparison is unsigned, so a negative index from the caller is caught as too
            // large.
            if (wParam >= w->items.size())
                return FALSE;
            w->items.erase(w->items.begin() + long(wParam));
            if (w->selectionMark >= int(w->items.size()))
                w->selectionMark = -1;
            Changed(w);
            return TRUE;
        case LVM_DELETEALLITEMS:
            w->items.clear();
            w->selectionMark = -1;
            Changed(w);
            return TRUE;
        }
        return 0;
    case Kind::Tooltip:
        return TooltipProc(w, message, wParam, lParam);
    default:
        return 0;
    }
}

}  // namespace mfc::detail
