/*
 * Registers whole controls as tooltip tools and gives 0-to-10 trackbars a tip whose number is
 * worked out only when it is asked for. The id AddSliderTip returns has to be kept, since
 * FillSliderTip later finds the trackbar by it.
 */
#include "editor/controls/SubToolTipCtrl.h"

#include <cstdio>

IMPLEMENT_DYNCREATE(CSubToolTipCtrl, CToolTipCtrl)

void CSubToolTipCtrl::AddControlTool(CWnd* control, const char* text)
{
    if (!control)
        return;
    CWnd* parent = control->GetParent();
    TOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V1_SIZE;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    // With a callback text, this window is the one sent TTN_NEEDTEXTA, so the parent has to pass
    // it on to FillSliderTip.
    info.hwnd = parent ? parent->GetSafeHwnd() : nullptr;
    info.uId = UINT_PTR(control->GetSafeHwnd());
    info.hinst = nullptr;
    info.lpszText = const_cast<char*>(text);
    SendMessage(TTM_ADDTOOLA, 0, LPARAM(&info));
}

UINT_PTR AddSliderTip(CWnd* owner, CSubToolTipCtrl& tip, CSliderCtrl& trackbar)
{
    trackbar.SetRange(0, 10, FALSE);
    tip.Create(owner, 0);
    tip.SetDelayTime(TTDT_INITIAL, 100);
    tip.SetDelayTime(TTDT_AUTOPOP, 10000);
    tip.AddControlTool(&trackbar, LPSTR_TEXTCALLBACK);
    TOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V1_SIZE;
    if (!tip.GetToolInfo(info, &trackbar))
        return 0;
    return info.uId;
}

bool FillSliderTip(NMTTDISPINFOA* info, const UINT_PTR* toolIds, CSliderCtrl* const* trackbars, int count)
{
    if (!info || !toolIds || !trackbars || info->hdr.code != TTN_NEEDTEXTA)
        return false;
    for (int i = 0; i < count; ++i) {
        // An id of 0 is AddSliderTip's failure answer, so it must match nothing.
        if (toolIds[i] == 0 || toolIds[i] != info->hdr.idFrom || !trackbars[i])
            continue;
        // The scale is inverted: position 3 shows "7".
        std::snprintf(info->szText, sizeof info->szText, "%d", 10 - trackbars[i]->GetPos());
        return true;
    }
    return false;
}
