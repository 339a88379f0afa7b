// The editor's tooltip control and the slider value tip every trackbar of
// its pages and dialogs carries (SubToolTipCtrl.cpp).
#pragma once

#include "platform/mfc/MfcControls.h"

class CSubToolTipCtrl : public CToolTipCtrl {
    DECLARE_DYNCREATE(CSubToolTipCtrl)
public:
    // The whole control is the tool (TTF_IDISHWND | TTF_SUBCLASS), owned by
    // the control's parent; the text is a string, a string id or
    // LPSTR_TEXTCALLBACK. Nothing is reported.
    void AddControlTool(CWnd* control, const char* text);
};

// Sets the trackbar up for the 0..10 value tip: range 0..10 without redraw,
// the tip made on the owner (style 0), delays 100 ms to show and 10000 ms
// to hide, the trackbar as its callback tool. Answers the tool's id (the
// trackbar's handle) for FillSliderTip; 0 when the tool could not be made.
UINT_PTR AddSliderTip(CWnd* owner, CSubToolTipCtrl& tip, CSliderCtrl& trackbar);
// For TTN_NEEDTEXTA: the first kept id equal to the notification's
// idFrom gets "%d" of 10 minus its trackbar's position (the model's
// value). Any other notification is left alone; answers whether one
// matched.
bool FillSliderTip(NMTTDISPINFOA* info, const UINT_PTR* toolIds, CSliderCtrl* const* trackbars, int count);
