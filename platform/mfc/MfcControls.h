// The control classes: thin wrappers that send their control's messages,
// so a subclass's handlers see what the code asks (MfcControls.cpp; the
// behaviour itself is MfcControlsProc.cpp).
#pragma once

#include <string>

#include "platform/mfc/MfcWnd.h"

// A note shown beside an edit box without taking the keys (the system's
// balloon tip): what the box did with the last keys typed or pasted.
struct EDITBALLOONTIP {
    // Holds the record's size by default, so callers fill in only the texts and the icon.
    DWORD cbStruct = sizeof(EDITBALLOONTIP);
    // May be null, which shows as an empty title.
    const char* pszTitle = nullptr;
    // Must not be null: the control refuses a note without a text and answers FALSE.
    const char* pszText = nullptr;
    int ttiIcon = 0;
};

// Shows a note beside a box (an edit or a date box) that leaves it the keys.
inline BOOL ShowBoxNote(CWnd& box, const char* title, const char* text, int icon)
{
    // The record can live on the stack, since SendMessage returns only after the control has
    // copied both texts.
    EDITBALLOONTIP tip;
    tip.pszTitle = title;
    tip.pszText = text;
    tip.ttiIcon = icon;
    return BOOL(box.SendMessage(EM_SHOWBALLOONTIP, 0, LPARAM(&tip)));
}

// Each member sends one message to the edit's own window. The const getters cast const away
// because SendMessage is not a const member, not because they change the box.
class CEdit : public CWnd {
public:
    BOOL ShowBalloonTip(const char* title, const char* text, int icon = 0)
    {
        return ShowBoxNote(*this, title, text, icon);
    }
    // Answers TRUE also when no note was showing.
    BOOL HideBalloonTip() { return BOOL(SendMessage(EM_HIDEBALLOONTIP)); }
    // A limit of 0 brings back the default, which the control reports as 30000 for a single line
    // and 0x7FFFFFFE for a multi-line box.
    void SetLimitText(UINT limit) { SendMessage(EM_LIMITTEXT, limit); }
    void LimitText(UINT limit) { SetLimitText(limit); }
    UINT GetLimitText() const { return UINT(const_cast<CEdit*>(this)->SendMessage(EM_GETLIMITTEXT)); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return BOOL(SendMessage(EM_SETREADONLY, WPARAM(readOnly))); }
    // A start of -1 leaves the caret without a selection; an end of -1 is
    // the end of the text.
    void SetSel(int start, int end, BOOL = FALSE) { SendMessage(EM_SETSEL, WPARAM(start), LPARAM(end)); }
    // One result carries both ends, the start in the low 16 bits and the end in the high 16. A
    // selection from 3 to 7 arrives as 0x00070003. Equal ends mean a caret without a selection.
    void GetSel(int& start, int& end) const
    {
        const DWORD sel = DWORD(const_cast<CEdit*>(this)->SendMessage(EM_GETSEL));
        start = int(sel & 0xFFFF);
        end = int(sel >> 16);
    }
};

// The bitmap handle is stored as given and never freed by the message handler. SetBitmap hands
// back the handle it replaces, null at first, so that its owner can release it.
class CStatic : public CWnd {
public:
    HBITMAP SetBitmap(HBITMAP bitmap) { return HBITMAP(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, LPARAM(bitmap))); }
    HBITMAP GetBitmap() const { return HBITMAP(const_cast<CStatic*>(this)->SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
};

class CButton : public CWnd {
public:
    int GetCheck() const { return int(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK)); }
    // A value above BST_INDETERMINATE is stored as BST_CHECKED, and setting a tick from code
    // notifies nobody.
    void SetCheck(int check) { SendMessage(BM_SETCHECK, WPARAM(check)); }
    // Joins the tick, as GetCheck gives it, with BST_PUSHED while the button is held down.
    UINT GetState() const { return UINT(const_cast<CButton*>(this)->SendMessage(BM_GETSTATE)); }
    void SetState(BOOL pushed) { SendMessage(BM_SETSTATE, WPARAM(pushed)); }
    // The button's type sits in the low bits of the window style; the mask strips the general
    // window bits.
    UINT GetButtonStyle() const { return GetStyle() & 0xFF; }
    // Owner-drawn buttons draw here.
    virtual void DrawItem(DRAWITEMSTRUCT*) {}
    // The last step of owner drawing: the button's default paint sends WM_DRAWITEM to the parent,
    // the parent finds the child by its handle and calls this, and this calls the virtual
    // DrawItem. TRUE tells the sender that the item was drawn.
    BOOL OnChildDrawItem(DRAWITEMSTRUCT* dis) override
    {
        DrawItem(dis);
        return TRUE;
    }
};

// Indexes count from 0 and are good until the next insert or delete. A refused index answers
// LB_ERR, so results should be tested before use.
class CListBox : public CWnd {
public:
    // Answers the place where the item landed, which in an LBS_SORT box need not be the end.
    int AddString(const char* text) { return int(SendMessage(LB_ADDSTRING, 0, LPARAM(text))); }
    // Puts the text at index even in a sorted box; -1 appends.
    int InsertString(int index, const char* text) { return int(SendMessage(LB_INSERTSTRING, WPARAM(index), LPARAM(text))); }
    // The result is the number of items left, not the index removed.
    int DeleteString(UINT index) { return int(SendMessage(LB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    // Adds the names of the files that match spec, and folders in square brackets when attributes
    // has DDL_DIRECTORY. The result is the place of the last name added, or LB_ERR when none was.
    int Dir(UINT attributes, const char* spec) { return int(SendMessage(LB_DIR, attributes, LPARAM(spec))); }
    int GetCount() const { return int(Self()->SendMessage(LB_GETCOUNT)); }
    int GetCurSel() const { return int(Self()->SendMessage(LB_GETCURSEL)); }
    // -1 clears the selection and answers 0. Any other bad index also clears it, but answers
    // LB_ERR.
    int SetCurSel(int index) { return int(SendMessage(LB_SETCURSEL, WPARAM(index))); }
    int GetTextLen(int index) const { return int(Self()->SendMessage(LB_GETTEXTLEN, WPARAM(index))); }
    // LB_ERR and an empty text for a bad index.
    int GetText(int index, std::string& out) const;
    // The buffer must hold GetTextLen(index) + 1 bytes, as the message carries no size to stop the
    // copy.
    int GetText(int index, char* buffer) const { return int(Self()->SendMessage(LB_GETTEXT, WPARAM(index), LPARAM(buffer))); }
    // LB_ERR for a bad index looks the same as stored data of -1.
    DWORD_PTR GetItemData(int index) const { return DWORD_PTR(Self()->SendMessage(LB_GETITEMDATA, WPARAM(index))); }
    int SetItemData(int index, DWORD_PTR data) { return int(SendMessage(LB_SETITEMDATA, WPARAM(index), LPARAM(data))); }
    // Matches the beginning of an item without regard to case, from the item after start, wrapping
    // round to start itself. Pass -1 to search from the top.
    int FindString(int start, const char* text) const { return int(Self()->SendMessage(LB_FINDSTRING, WPARAM(start), LPARAM(text))); }
    int FindStringExact(int start, const char* text) const
    {
        return int(Self()->SendMessage(LB_FINDSTRINGEXACT, WPARAM(start), LPARAM(text)));
    }
    // Searches as FindString does and selects the hit; without a hit the old selection stays.
    int SelectString(int start, const char* text) { return int(SendMessage(LB_SELECTSTRING, WPARAM(start), LPARAM(text))); }
    void SetHorizontalExtent(int extent) { SendMessage(LB_SETHORIZONTALEXTENT, WPARAM(extent)); }
    int GetHorizontalExtent() const { return int(Self()->SendMessage(LB_GETHORIZONTALEXTENT)); }
    BOOL SetTabStops(int count, const int* stops) { return BOOL(SendMessage(LB_SETTABSTOPS, WPARAM(count), LPARAM(stops))); }

private:
    // Lets const getters call SendMessage, which is not const.
    CListBox* Self() const { return const_cast<CListBox*>(this); }
};

// Works as the list box does, with CB_ codes and CB_ERR. The control's window text follows the
// selection: after each list message it becomes the selected item's text, or empty when nothing is
// selected.
class CComboBox : public CWnd {
public:
    int AddString(const char* text) { return int(SendMessage(CB_ADDSTRING, 0, LPARAM(text))); }
    int InsertString(int index, const char* text) { return int(SendMessage(CB_INSERTSTRING, WPARAM(index), LPARAM(text))); }
    int DeleteString(UINT index) { return int(SendMessage(CB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return int(Self()->SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return int(Self()->SendMessage(CB_GETCURSEL)); }
    // Unlike a list box, clearing with -1 answers CB_ERR although the selection is cleared.
    int SetCurSel(int index) { return int(SendMessage(CB_SETCURSEL, WPARAM(index))); }
    int GetLBTextLen(int index) const { return int(Self()->SendMessage(CB_GETLBTEXTLEN, WPARAM(index))); }
    int GetLBText(int index, std::string& out) const;
    DWORD_PTR GetItemData(int index) const { return DWORD_PTR(Self()->SendMessage(CB_GETITEMDATA, WPARAM(index))); }
    int SetItemData(int index, DWORD_PTR data) { return int(SendMessage(CB_SETITEMDATA, WPARAM(index), LPARAM(data))); }
    int FindString(int start, const char* text) const { return int(Self()->SendMessage(CB_FINDSTRING, WPARAM(start), LPARAM(text))); }
    int FindStringExact(int start, const char* text) const
    {
        return int(Self()->SendMessage(CB_FINDSTRINGEXACT, WPARAM(start), LPARAM(text)));
    }
    int SelectString(int start, const char* text) { return int(SendMessage(CB_SELECTSTRING, WPARAM(start), LPARAM(text))); }

private:
    CComboBox* Self() const { return const_cast<CComboBox*>(this); }
};

class CSliderCtrl : public CWnd {
public:
    int GetPos() const { return int(const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETPOS)); }
    // The control pulls the position into its range, so set the range before the position.
    void SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, pos); }
    void SetRange(int minPos, int maxPos, BOOL redraw = FALSE)
    {
        // Minimum in the low word, maximum in the high one, each read back as a signed 16-bit
        // number: -100 goes out as 0xFF9C and returns as -100. Values must lie between -32768 and
        // 32767.
        SendMessage(TBM_SETRANGE, WPARAM(redraw), MAKELPARAM(WORD(minPos), WORD(maxPos)));
    }
    void GetRange(int& minPos, int& maxPos) const;
    int GetRangeMin() const { return int(const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETRANGEMIN)); }
    int GetRangeMax() const { return int(const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETRANGEMAX)); }
    void SetTicFreq(int frequency) { SendMessage(TBM_SETTICFREQ, WPARAM(frequency)); }
    // Answers the previous size, as SetLineSize does.
    int SetPageSize(int size) { return int(SendMessage(TBM_SETPAGESIZE, 0, size)); }
    int SetLineSize(int size) { return int(SendMessage(TBM_SETLINESIZE, 0, size)); }
};

class CSpinButtonCtrl : public CWnd {
public:
    // Here the upper bound goes in the low word, the reverse of the slider's order. SetRange(0,
    // 100) packs 100 low and 0 high.
    void SetRange(short lower, short upper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(WORD(upper), WORD(lower))); }
    // Carries full 32-bit bounds, for ranges that do not fit SetRange's shorts.
    void SetRange32(int lower, int upper) { SendMessage(UDM_SETRANGE32, WPARAM(lower), upper); }
    void GetRange32(int& lower, int& upper) const;
    // Limits the position to the range, in whichever order its bounds were set, and answers the
    // previous one. With UDS_SETBUDDYINT the buddy's text is changed as well.
    int SetPos(int pos) { return int(SendMessage(UDM_SETPOS32, 0, pos)); }
    // Gives only the low 16 bits, unsigned: a position of -5 reads as 65531. Use GetPos32 for
    // negative or large positions.
    int GetPos() const { return int(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETPOS)); }
    int GetPos32() const { return int(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETPOS32)); }
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const;
};

class CDateTimeCtrl : public CWnd {
public:
    // A note beside the box that leaves the keys to it, as an edit box's.
    BOOL ShowBalloonTip(const char* title, const char* text, int icon = 0)
    {
        return ShowBoxNote(*this, title, text, icon);
    }
    // GDT_VALID, GDT_NONE, or GDT_ERROR without a record.
    DWORD GetTime(SYSTEMTIME* out) const
    {
        return DWORD(const_cast<CDateTimeCtrl*>(this)->SendMessage(DTM_GETSYSTEMTIME, 0, LPARAM(out)));
    }
    // A null time sets the box to "no date". A month outside 1 to 12 or a day outside 1 to 31 is
    // refused with FALSE, and the old date stays.
    BOOL SetTime(const SYSTEMTIME* time)
    {
        return BOOL(SendMessage(DTM_SETSYSTEMTIME, time ? GDT_VALID : GDT_NONE, LPARAM(time)));
    }
    // The display format in the control's picture language ("dd' 'MMM' 'yyyy").
    BOOL SetFormat(const char* format) { return BOOL(SendMessage(DTM_SETFORMATA, 0, LPARAM(format))); }
};

// Items are named by handles that the tree gives out, and a null handle means no item. Setters
// send a record whose mask names the fields to change, so the other fields keep their values.
class CTreeCtrl : public CWnd {
public:
    HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(TVINSERTSTRUCTA* insert) { return HTREEITEM(SendMessage(TVM_INSERTITEMA, 0, LPARAM(insert))); }
    // A null item counts as the root and empties the whole tree, so check a looked-up handle
    // before passing it. Otherwise the item goes with all its descendants.
    BOOL DeleteItem(HTREEITEM item) { return BOOL(SendMessage(TVM_DELETEITEM, 0, LPARAM(item))); }
    BOOL DeleteAllItems() { return BOOL(SendMessage(TVM_DELETEITEM, 0, LPARAM(TVI_ROOT))); }
    // TVE_EXPAND opens and TVE_COLLAPSE closes; any other code flips the present state.
    BOOL Expand(HTREEITEM item, UINT code) { return BOOL(SendMessage(TVM_EXPAND, code, LPARAM(item))); }
    // Asks the parent first and answers FALSE if it refuses. Null removes the selection, and
    // choosing the item already selected succeeds without notifications.
    BOOL SelectItem(HTREEITEM item) { return BOOL(SendMessage(TVM_SELECTITEM, TVGN_CARET, LPARAM(item))); }
    // The walking members below all come through here. For the caret and the root the item is not
    // looked at, which is why they pass null.
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const
    {
        return HTREEITEM(const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETNEXTITEM, code, LPARAM(item)));
    }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    // A null item gives the first top-level item, the same as GetRootItem.
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
    std::string GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const char* text);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    BOOL GetCheck(HTREEITEM item) const;
    BOOL SetCheck(HTREEITEM item, BOOL check = TRUE);
    UINT GetCount() const { return UINT(const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETCOUNT)); }
    CImageList* SetImageList(CImageList* list, int which);
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage)
    {
        TVITEMA tv{};
        tv.hItem = item;
        tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        tv.iImage = image;
        tv.iSelectedImage = selectedImage;
        return BOOL(SendMessage(TVM_SETITEMA, 0, LPARAM(&tv)));
    }
    // The item's image; false (and -1) for no such item.
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
    {
        TVITEMA tv{};
        tv.hItem = item;
        tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        // Set before the message goes out, so that a failed lookup leaves -1 in both.
        image = selectedImage = -1;
        if (!const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETITEMA, 0, LPARAM(&tv)))
            return FALSE;
        image = tv.iImage;
        selectedImage = tv.iSelectedImage;
        return TRUE;
    }
};

// Some members send messages while others work on the window's model directly; the direct ones do
// not pass a subclass's message handlers. Every item has one text, one data value and a selected
// flag.
class CListCtrl : public CWnd {
public:
    int InsertItem(int index, const char* text, int image = -1);
    int GetItemCount() const { return int(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETITEMCOUNT)); }
    // A negative index turns into a huge WPARAM and is refused like any index past the end.
    BOOL DeleteItem(int index) { return BOOL(SendMessage(LVM_DELETEITEM, WPARAM(index))); }
    BOOL DeleteAllItems() { return BOOL(SendMessage(LVM_DELETEALLITEMS)); }
    std::string GetItemText(int index, int subItem = 0) const;
    BOOL SetItemText(int index, int subItem, const char* text);
    DWORD_PTR GetItemData(int index) const;
    BOOL SetItemData(int index, DWORD_PTR data);
    BOOL SetItemState(int index, UINT state, UINT mask);
    UINT GetItemState(int index, UINT mask) const;
    int GetNextItem(int start, int flags) const;
    int GetSelectionMark() const { return int(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETSELECTIONMARK)); }
    // Answers the previous mark. An index outside the list sets the mark to -1, which means none.
    int SetSelectionMark(int index) { return int(SendMessage(LVM_SETSELECTIONMARK, 0, index)); }
    UINT GetSelectedCount() const;
    CImageList* SetImageList(CImageList* list, int which);
    CImageList* GetImageList(int which) const;
};

class CToolTipCtrl : public CWnd {
public:
    // The generic form, by window class, stays callable.
    using CWnd::Create;
    // The style is added to WS_POPUP, and the window starts with an empty rectangle.
    BOOL Create(CWnd* parent, DWORD style = 0);
    // Text: a string, a string-table id (as MAKEINTRESOURCE) or
    // LPSTR_TEXTCALLBACK, asked of the tool's owner with TTN_NEEDTEXT.
    BOOL AddTool(CWnd* tool, const char* text = LPSTR_TEXTCALLBACK, const RECT* = nullptr, UINT_PTR = 0);
    // The text is looked up in the string table each time it is asked for, not when the tool is
    // added.
    BOOL AddTool(CWnd* tool, UINT textId, const RECT* = nullptr, UINT_PTR = 0);
    void DelTool(CWnd* tool, UINT_PTR id = 0);
    // The record of a tool: id 0 names the window itself as the tool (its
    // parent's, by handle), else the window's tool of that id. The caller
    // sets cbSize; false when no such tool exists.
    BOOL GetToolInfo(TOOLINFOA& info, CWnd* tool, UINT_PTR id = 0) const;
    // Sets every delay at once, while the two-argument form sets the one that which names. The
    // control reads the low 16 bits as signed, so a delay with that sign bit set, such as -1, is
    // stored as -1.
    void SetDelayTime(UINT delay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, LPARAM(delay)); }
    void SetDelayTime(DWORD which, int delay) { SendMessage(TTM_SETDELAYTIME, which, MAKELPARAM(WORD(delay), 0)); }
    int GetDelayTime(DWORD which) const { return int(const_cast<CToolTipCtrl*>(this)->SendMessage(TTM_GETDELAYTIME, which)); }
    // While inactive the tooltip keeps its tools, but TooltipText passes it over.
    void Activate(BOOL active) { SendMessage(TTM_ACTIVATE, WPARAM(active)); }
    int SetMaxTipWidth(int width) { return int(SendMessage(TTM_SETMAXTIPWIDTH, 0, width)); }
    void RelayEvent(MSG*) {}
};

namespace mfc {
// The text a tooltip shows for a tool window: its own text, a string-table
// text, or what the owner answers to TTN_NEEDTEXT (at most 79 characters
// from its 80-character buffer). False when no tooltip has the window.
bool TooltipText(HWND tool, std::string* text);
}
