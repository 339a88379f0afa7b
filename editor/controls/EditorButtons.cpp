/*
 * Paints two owner-drawn push buttons, each on a push frame from PushFrameState with a caption in
 * kCaptionFormat. Each DrawItem works on the caller's context and puts back the font, colour or
 * background mode it changed. Without an item or a context nothing is drawn.
 */
#include "editor/controls/EditorButtons.h"

namespace {

UINT PushFrameState(const DRAWITEMSTRUCT* item)
{
    return DFCS_BUTTONPUSH | ((item->itemState & ODS_SELECTED) ? DFCS_PUSHED : 0);
}

constexpr UINT kCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr COLORREF kDisabledCaption = RGB(150, 150, 150);
// The width of a push frame's raised edge.
constexpr int kFrameEdge = 2;

}  // namespace

// The window goes while the object is still whole; from a base destructor the overrides of this
// class would no longer be reached.
CBoldButton::~CBoldButton() { DestroyWindow(); }

void CBoldButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = item ? CDC::FromHandle(item->hDC) : nullptr;
    if (!dc)
        return;
    CRect r = item->rcItem;
    dc->DrawFrameControl(&r, DFC_BUTTON, PushFrameState(item));
    LOGFONT lf = mfc::DialogFont();
    // A button without a font of its own keeps the dialog font.
    if (CFont* own = CFont::FromHandle(HFONT(SendMessage(WM_GETFONT))))
        own->GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    CFont bold;
    bold.CreateFontIndirect(&lf);
    CFont* oldFont = dc->SelectObject(&bold);
    COLORREF oldColour = dc->GetTextColor();
    if (!IsWindowEnabled())
        dc->SetTextColor(kDisabledCaption);
    dc->DrawText(GetWindowTextString(), &r, kCaptionFormat);
    dc->SetTextColor(oldColour);
    // The old font goes back first, as a font still selected in a context must not be deleted.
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
    // The fill lies inside the frame's edges, so that a working button still
    // stands out as one; a disabled one shows the bare face and a grey caption.
    const bool enabled = IsWindowEnabled();
    if (enabled) {
        CRect face = r;
        face.DeflateRect(kFrameEdge, kFrameEdge);
        CBrush fill(m_color);
        dc->FillRect(&face, &fill);
    }
    // Otherwise the caption's background box would cover part of the fill.
    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldColour = dc->GetTextColor();
    if (!enabled)
        dc->SetTextColor(kDisabledCaption);
    dc->DrawText(GetWindowTextString(), &r, kCaptionFormat);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
}
