#include "editor/controls/EditorButtons.h"

namespace {

UINT PushFrameState(const DRAWITEMSTRUCT* item)
{
    return DFCS_BUTTONPUSH | ((item->itemState & ODS_SELECTED) ? DFCS_PUSHED : 0);
}

constexpr UINT kCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

}  // namespace

CBoldButton::~CBoldButton() { DestroyWindow(); }

void CBoldButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = item ? CDC::FromHandle(item->hDC) : nullptr;
    if (!dc)
        return;
    CRect r = item->rcItem;
    dc->DrawFrameControl(&r, DFC_BUTTON, PushFrameState(item));
    LOGFONT lf = mfc::DialogFont();
    if (CFont* own = CFont::FromHandle(HFONT(SendMessage(WM_GETFONT))))
        own->GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    CFont bold;
    bold.CreateFontIndirect(&lf);
    CFont* oldFont = dc->SelectObject(&bold);
    COLORREF oldColour = dc->GetTextColor();
    if (!IsWindowEnabled())
        dc->SetTextColor(RGB(150, 150, 150));
    dc->DrawText(GetWindowTextString(), &r, kCaptionFormat);
    dc->SetTextColor(oldColour);
    dc->SelectObject(oldFont);
    bold.DeleteObject();
}

CColorButton::~CColorButton() { DestroyWindow(); }

void CColorButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = item ? CDC::FromHandle(item->hDC) : nullptr;
    if (!dc)
        return;
    CRect r = item->rcItem;
    dc->DrawFrameControl(&r, DFC_BUTTON, PushFrameState(item));
    if (IsWindowEnabled()) {
        CBrush fill(m_color);
        dc->FillRect(&r, &fill);
    }
    int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->DrawText(GetWindowTextString(), &r, kCaptionFormat);
    dc->SetBkMode(oldMode);
}
