/*
 * Follows each change to the list after the list box has made it: a handler calls Default first,
 * then adjusts the extent. An add can only widen it, so the new text alone is measured. A delete
 * may have taken the widest item, and a directory fill's parameter is not an item's text, so those
 * measure the whole list.
 */
#include "editor/controls/HScrollListBox.h"

#include <algorithm>

namespace {
bool ListRefused(LRESULT result) { return result == LB_ERR || result == LB_ERRSPACE; }
// A null text is measured as empty.
const char* ListText(LPARAM p) { return p ? reinterpret_cast<const char*>(p) : ""; }
}  // namespace

BEGIN_MESSAGE_MAP(CHScrollListBox, CListBox)
ON_MESSAGE(LB_ADDSTRING, &CHScrollListBox::OnAddString)
ON_MESSAGE(LB_INSERTSTRING, &CHScrollListBox::OnAddString)
ON_MESSAGE(LB_DELETESTRING, &CHScrollListBox::OnDeleteString)
ON_MESSAGE(LB_DIR, &CHScrollListBox::OnDeleteString)
ON_MESSAGE(LB_RESETCONTENT, &CHScrollListBox::OnResetContent)
END_MESSAGE_MAP()

CHScrollListBox::~CHScrollListBox() { DestroyWindow(); }

LRESULT CHScrollListBox::OnAddString(WPARAM, LPARAM lParam)
{
    LRESULT result = Default();
    if (!ListRefused(result))
        GrowExtent(ListText(lParam));
    return result;
}

LRESULT CHScrollListBox::OnDeleteString(WPARAM, LPARAM)
{
    LRESULT result = Default();
    if (!ListRefused(result))
        RecalcExtent();
    return result;
}

LRESULT CHScrollListBox::OnResetContent(WPARAM, LPARAM)
{
    LRESULT result = Default();
    SetHorizontalExtent(0);
    return result;
}

int CHScrollListBox::MeasureItem(const std::string& text)
{
    CClientDC dc(this);
    // A new context holds the system font, so the list's own is selected for measuring and the old
    // one put back.
    CFont* oldFont = dc.SelectObject(CFont::FromHandle(HFONT(SendMessage(WM_GETFONT))));
    int width = (GetStyle() & LBS_USETABSTOPS) ? int(dc.GetTabbedTextExtent(text, 0, nullptr).cx) + 2
                                               : int(dc.GetTextExtent(text).cx) + 3;
    dc.SelectObject(oldFont);
    return width;
}

void CHScrollListBox::GrowExtent(const std::string& text)
{
    int width = MeasureItem(text);
    if (width > GetHorizontalExtent())
        SetHorizontalExtent(width);
}

void CHScrollListBox::RecalcExtent()
{
    int count = GetCount();
    // Below 0 takes in LB_ERR (-1), treated as an empty list.
    if (count <= 0) {
        SetHorizontalExtent(0);
        return;
    }
    BeginWaitCursor();
    int widest = 0;
    std::string text;
    for (int i = 0; i < count; ++i) {
        GetText(i, text);
        widest = std::max(widest, MeasureItem(text));
    }
    EndWaitCursor();
    SetHorizontalExtent(widest);
}
