// A list box whose horizontal extent follows its widest item
// (HScrollListBox.cpp): adds widen it, deletes and directory fills measure
// every item again, clearing sets it to 0. Each handler answers the list
// box's own result unchanged.
#pragma once

#include <string>

#include "platform/mfc/MfcControls.h"

class CHScrollListBox : public CListBox {
    DECLARE_MESSAGE_MAP()
public:
    ~CHScrollListBox() override;

    // LB_ADDSTRING, LB_INSERTSTRING: widen for the text unless the list
    // refused it.
    LRESULT OnAddString(WPARAM wParam, LPARAM lParam);
    // LB_DELETESTRING, LB_DIR: measure again unless the list refused.
    LRESULT OnDeleteString(WPARAM wParam, LPARAM lParam);
    // LB_RESETCONTENT: extent 0.
    LRESULT OnResetContent(WPARAM wParam, LPARAM lParam);

    // The text's width in the list box's font: with LBS_USETABSTOPS the
    // tabbed extent at the default stops + 2, else the extent + 3.
    int MeasureItem(const std::string& text);
    // Sets the extent to the text's width when that is larger.
    void GrowExtent(const std::string& text);
    // The widest item's width (under the wait cursor), 0 without items.
    void RecalcExtent();
};
