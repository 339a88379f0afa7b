// The control classes' members that are more than one message.
#include "platform/mfc/MfcControls.h"

#include <cstring>

#include "platform/mfc/MfcBackend.h"
#include "platform/mfc/MfcResources.h"
#include "platform/mfc/MfcState.h"

using mfc::Window;

// Measures first, because LB_GETTEXT takes no buffer size and writes the whole text with its
// closing zero. For "abc" the length is 3, the string is grown to 4 bytes for the copy, then cut
// back to 3 so the zero is not part of the result.
int CListBox::GetText(int index, std::string& out) const
{
    int length = GetTextLen(index);
    if (length < 0) {
        out.clear();
        return int(LB_ERR);
    }
    out.assign(size_t(length) + 1, '\0');
    GetText(index, out.data());
    out.resize(size_t(length));
    return length;
}

// The same three steps as CListBox::GetText, with the combo box's codes: measure, fill length + 1
// bytes, drop the zero. The const_cast is there because SendMessage is not a const member.
int CComboBox::GetLBText(int index, std::string& out) const
{
    int length = GetLBTextLen(index);
    if (length < 0) {
        out.clear();
        return int(CB_ERR);
    }
    out.assign(size_t(length) + 1, '\0');
    const_cast<CComboBox*>(this)->SendMessage(CB_GETLBTEXT, WPARAM(index), LPARAM(out.data()));
    out.resize(size_t(length));
    return length;
}

void CSliderCtrl::GetRange(int& minPos, int& maxPos) const
{
    minPos = GetRangeMin();
    maxPos = GetRangeMax();
}

// The up-down control writes through both pointers before SendMessage returns. The values come
// back as they were set, so lower can be greater than upper for a reversed range.
void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const
{
    const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETRANGE32, WPARAM(&lower), LPARAM(&upper));
}

// Answers the previous buddy, not the new one. A null buddy goes out as a null handle, which
// clears the link; a handle that names no window clears it too.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy)
{
    return CWnd::FromHandle(HWND(SendMessage(UDM_SETBUDDY, WPARAM(buddy ? buddy->m_hWnd : nullptr))));
}

CWnd* CSpinButtonCtrl::GetBuddy() const
{
    return CWnd::FromHandle(HWND(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETBUDDY)));
}

// --- Tree
HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after)
{
    // Uses image 0 for both states, and since the longer form sets the image bits in the mask,
    // those zeros are stored in the node.
    return InsertItem(text, 0, 0, parent, after);
}

// Builds the record for the TVINSERTSTRUCTA form, which sends the message. The item's data is not
// in the mask, so it is given later with SetItemData. The result is null when parent is neither
// the root nor a known item.
HTREEITEM CTreeCtrl::InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after)
{
    TVINSERTSTRUCTA ins{};
    ins.hParent = parent;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.pszText = const_cast<char*>(text ? text : "");
    ins.item.iImage = image;
    ins.item.iSelectedImage = selectedImage;
    return InsertItem(&ins);
}

// Reads the model directly, since TVM_GETITEMA needs a buffer of a fixed size and cuts longer
// texts to it. A missing window or item gives an empty string.
std::string CTreeCtrl::GetItemText(HTREEITEM item) const
{
    Window* w = Model();
    // The empty iterator only gives both arms the same type; the next line tests w before it
    // compares.
    auto it = w ? w->tree.find(uintptr_t(item)) : decltype(w->tree.end()){};
    return w && it != w->tree.end() ? it->second.text : std::string();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const char* text)
{
    TVITEMA tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = const_cast<char*>(text ? text : "");
    return BOOL(SendMessage(TVM_SETITEMA, 0, LPARAM(&tv)));
}

// 0 means either that there is no such item or that its data is 0; callers that must tell them
// apart need another check.
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const
{
    TVITEMA tv{};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    return const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETITEMA, 0, LPARAM(&tv)) ? DWORD_PTR(tv.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data)
{
    TVITEMA tv{};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    tv.lParam = LPARAM(data);
    return BOOL(SendMessage(TVM_SETITEMA, 0, LPARAM(&tv)));
}

BOOL CTreeCtrl::GetCheck(HTREEITEM item) const
{
    TVITEMA tv{};
    tv.mask = TVIF_STATE;
    tv.hItem = item;
    tv.stateMask = TVIS_STATEIMAGEMASK;
    if (!const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETITEMA, 0, LPARAM(&tv)))
        return FALSE;
    // The state image number sits in bits 12 to 15: 0x2000 >> 12 is 2, a ticked box, while 0x1000
    // gives 1, an unticked one.
    return ((tv.state & TVIS_STATEIMAGEMASK) >> 12) == 2;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM item, BOOL check)
{
    TVITEMA tv{};
    tv.mask = TVIF_STATE;
    tv.hItem = item;
    tv.stateMask = TVIS_STATEIMAGEMASK;
    // Writes the number GetCheck looks for: 2 << 12 is 0x2000 for ticked, 1 << 12 is 0x1000 for
    // unticked. The state image mask above must be set, or the tree leaves the tick alone.
    tv.state = (check ? 2u : 1u) << 12;
    return BOOL(SendMessage(TVM_SETITEMA, 0, LPARAM(&tv)));
}

// Swaps the slot in the model itself, because the TVM_SETIMAGELIST handler answers 0 and the
// caller is owed the old list. A tree has one slot here, so the kind argument is ignored. The
// pointer is stored as given, so the list must outlive its use by the control.
CImageList* CTreeCtrl::SetImageList(CImageList* list, int)
{
    Window* w = Model();
    if (!w)
        return nullptr;
    CImageList* old = w->imageLists[0];
    w->imageLists[0] = list;
    mfc::Changed(w);
    return old;
}

// --- List view
int CListCtrl::InsertItem(int index, const char* text, int image)
{
    Window* w = Model();
    if (!w)
        return -1;
    int n = int(w->items.size());
    // An index below 0 or past the end appends: with 3 items, both -1 and 9 become 3. The place
    // really used is returned.
    int at = index < 0 || index > n ? n : index;
    w->items.insert(w->items.begin() + at, mfc::ListItem{text ? text : "", 0, image});
    // Keeps the mark on the same item: a mark of 2 becomes 3 after an insert at 1. A mark of -1
    // stays, as at is never negative.
    if (w->selectionMark >= at)
        w->selectionMark++;
    mfc::Changed(w);
    return at;
}

namespace {
// The one index check for the item accessors below. The pointer goes into the items vector, so it
// must not be kept across an insert or a delete.
mfc::ListItem* ItemOf(const CListCtrl* list, int index)
{
    Window* w = list->Model();
    return w && index >= 0 && index < int(w->items.size()) ? &w->items[size_t(index)] : nullptr;
}
}  // namespace

std::string CListCtrl::GetItemText(int index, int subItem) const
{
    mfc::ListItem* item = ItemOf(this, index);
    // Only column 0 has a text in this model; other columns read as empty, and SetItemText refuses
    // them.
    return item && subItem == 0 ? item->text : std::string();
}

BOOL CListCtrl::SetItemText(int index, int subItem, const char* text)
{
    mfc::ListItem* item = ItemOf(this, index);
    if (!item || subItem != 0)
        return FALSE;
    item->text = text ? text : "";
    mfc::Changed(Model());
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int index) const
{
    mfc::ListItem* item = ItemOf(this, index);
    return item ? item->data : 0;
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data)
{
    mfc::ListItem* item = ItemOf(this, index);
    if (!item)
        return FALSE;
    // Unlike a new text, new data is stored without a Changed call.
    item->data = data;
    return TRUE;
}

// Of all state bits only LVIS_SELECTED is kept, and only when mask names it. Index -1 means every
// item, so state 0 with mask LVIS_SELECTED and index -1 clears the whole selection.
BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask)
{
    Window* w = Model();
    if (!w)
        return FALSE;
    auto apply = [&](mfc::ListItem& item) {
        if (mask & LVIS_SELECTED)
            item.selected = (state & LVIS_SELECTED) != 0;
    };
    // -1 succeeds even on an empty list, while any other index must name an existing item.
    if (index == -1) {
        for (auto& item : w->items)
            apply(item);
    } else if (mfc::ListItem* item = ItemOf(this, index)) {
        apply(*item);
    } else {
        return FALSE;
    }
    mfc::Changed(w);
    return TRUE;
}

UINT CListCtrl::GetItemState(int index, UINT mask) const
{
    mfc::ListItem* item = ItemOf(this, index);
    return item && item->selected ? (LVIS_SELECTED & mask) : 0;
}

// The search begins after start, so pass -1 first and then the last result to walk the list.
// Without LVNI_SELECTED the next item of any state answers; -1 ends the walk.
int CListCtrl::GetNextItem(int start, int flags) const
{
    Window* w = Model();
    if (!w)
        return -1;
    for (int i = start + 1; i < int(w->items.size()); ++i)
        if (!(flags & LVNI_SELECTED) || w->items[size_t(i)].selected)
            return i;
    return -1;
}

UINT CListCtrl::GetSelectedCount() const
{
    Window* w = Model();
    UINT n = 0;
    if (w)
        for (auto& item : w->items)
            n += item.selected;
    return n;
}

CImageList* CListCtrl::SetImageList(CImageList* list, int which)
{
    Window* w = Model();
    // The two slots are 0 and 1; another number changes nothing and answers null, which is also
    // the answer for an empty slot.
    if (!w || which < 0 || which > 1)
        return nullptr;
    CImageList* old = w->imageLists[which];
    w->imageLists[which] = list;
    mfc::Changed(w);
    return old;
}

CImageList* CListCtrl::GetImageList(int which) const
{
    Window* w = Model();
    return w && which >= 0 && which <= 1 ? w->imageLists[which] : nullptr;
}

// --- Tooltips
BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    return CWnd::Create("tooltips_class32", "", style | WS_POPUP, CRect(), parent, 0);
}

BOOL CToolTipCtrl::AddTool(CWnd* tool, const char* text, const RECT*, UINT_PTR)
{
    if (!tool || !tool->GetSafeHwnd())
        return FALSE;
    TOOLINFOA info{};
    info.cbSize = sizeof info;
    // TTF_IDISHWND says that uId holds a window handle, so the whole window is the tool and the
    // rectangle and id arguments play no part.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    CWnd* parent = tool->GetParent();
    // The owner is the window asked for callback texts: the tool's parent, or the tool itself when
    // it has none.
    info.hwnd = parent ? parent->m_hWnd : tool->m_hWnd;
    info.uId = UINT_PTR(tool->m_hWnd);
    // Passed on untouched, because the value may be a string id or the callback mark and not a
    // pointer to characters.
    info.lpszText = const_cast<char*>(text);
    return BOOL(SendMessage(TTM_ADDTOOLA, 0, LPARAM(&info)));
}

BOOL CToolTipCtrl::AddTool(CWnd* tool, UINT textId, const RECT* r, UINT_PTR id)
{
    // The id travels in the pointer's place: 120 becomes the pointer value 120, and the tooltip
    // takes values below 0x10000 as string ids.
    return AddTool(tool, reinterpret_cast<const char*>(uintptr_t(textId)), r, id);
}

void CToolTipCtrl::DelTool(CWnd* tool, UINT_PTR)
{
    if (!tool)
        return;
    TOOLINFOA info{};
    info.cbSize = sizeof info;
    CWnd* parent = tool->GetParent();
    // Must pick the owner just as AddTool does, since a tool is removed by its pair of owner and
    // uId.
    info.hwnd = parent ? parent->m_hWnd : tool->m_hWnd;
    info.uId = UINT_PTR(tool->m_hWnd);
    SendMessage(TTM_DELTOOLA, 0, LPARAM(&info));
}

BOOL CToolTipCtrl::GetToolInfo(TOOLINFOA& info, CWnd* tool, UINT_PTR id) const
{
    if (!tool)
        return FALSE;
    if (id == 0) {
        CWnd* parent = tool->GetParent();
        info.hwnd = parent ? parent->m_hWnd : nullptr;
        info.uFlags = TTF_IDISHWND;
        info.uId = UINT_PTR(tool->m_hWnd);
    } else {
        // With an id the window is the owner, not the tool, so the pair searched for is this
        // window's handle and that id.
        info.hwnd = tool->m_hWnd;
        info.uFlags = 0;
        info.uId = id;
    }
    return BOOL(const_cast<CToolTipCtrl*>(this)->SendMessage(TTM_GETTOOLINFOA, 0, LPARAM(&info)));
}

namespace mfc {

bool TooltipText(HWND tool, std::string* text)
{
    for (Window* tip : AllWindows()) {
        // Tooltips that are switched off are passed over, so a window can still get its text from
        // another active one. The first matching tool decides.
        if (tip->kind != Kind::Tooltip || !tip->tooltipActive)
            continue;
        for (const Tool& t : tip->tools) {
            if (t.window != tool)
                continue;
            if (t.callback) {
                NMTTDISPINFOA info{};
                info.hdr.hwndFrom = tip->Handle();
                info.hdr.idFrom = t.id;
                info.hdr.code = TTN_NEEDTEXTA;
                info.uFlags = t.flags;
                // The owner's handler runs inside this call and may change windows and tools. Only
                // info is read afterwards, not t or tip.
                Send(t.owner, WM_NOTIFY, WPARAM(t.id), LPARAM(&info));
                // Only the record's own buffer is read, and never past it.
                if (info.lpszText == nullptr || info.lpszText == info.szText)
                    *text = std::string(info.szText, strnlen(info.szText, sizeof info.szText));
                else if (uintptr_t(info.lpszText) < 0x10000) {
                    // A pointer value below 0x10000 is a string-table id put there by the owner;
                    // an unknown id gives an empty text.
                    const char* s = FindString(UINT(uintptr_t(info.lpszText)));
                    *text = s ? s : "";
                } else
                    *text = info.lpszText;
            } else if (t.resourceId) {
                const char* s = FindString(t.resourceId);
                *text = s ? s : "";
            } else {
                *text = t.text;
            }
            // True says that a tool was found, even when its text came out empty.
            return true;
        }
    }
    return false;
}

}  // namespace mfc
