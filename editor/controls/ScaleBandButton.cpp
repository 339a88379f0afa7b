/*
 * Draws stacked value bands from the bottom up, then the black lines over them.
 */
#include "editor/controls/ScaleBandButton.h"

#include "editor/controls/BandColours.h"
#include "game/data/GameVocabulary.h"

void CScaleBandButton::DrawItem(DRAWITEMSTRUCT* item)
{
    CDC* dc = item ? CDC::FromHandle(item->hDC) : nullptr;
    if (!dc)
        return;
    CRect r = item->rcItem;
    int n = m_nBands;
    // The bound also keeps k within the 10 entries of m_values and a zero n out of the division
    // below.
    if (n < 2 || n > 10) {
        dc->FillSolidRect(&r, kDisabledGrey);
        return;
    }
    // Height over n, rounded to nearest: 100 in 3 bands gives 33, and the top band takes the other
    // 34.
    int d = (2 * r.Height() + n) / (2 * n);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    if (item->itemState & ODS_DISABLED) {
        dc->FillSolidRect(&r, kDisabledGrey);
        dc->SelectObject(oldPen);
        return;
    }
    int oldMode = dc->SetBkMode(TRANSPARENT);
    for (int k = 0; k < n; ++k) {
        int bottom = r.bottom - k * d;
        CRect band(r.left, k == n - 1 ? r.top : bottom - d, r.right, bottom);
        int level = vocab::BandLevel(m_values[k]);
        if (level < 0)
            continue;
        dc->FillSolidRect(&band, kBandColours[level]);
        dc->DrawText(std::string(vocab::BandLabel(m_values[k])), &band, DT_SINGLELINE | DT_LEFT | DT_VCENTER);
    }
    // Drawn after the fills, which would otherwise cover the lines.
    for (int k = 0; k < n - 1; ++k) {
        int top = r.bottom - (k + 1) * d;
        dc->MoveTo(r.left, top);
        dc->LineTo(r.right, top);
    }
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldPen);
}
