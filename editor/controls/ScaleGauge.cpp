#include "editor/controls/ScaleGauge.h"

#include <algorithm>

#include "editor/controls/BandColours.h"
#include "game/data/GameVocabulary.h"

BEGIN_MESSAGE_MAP(CScaleGauge, CButton)
END_MESSAGE_MAP()

std::string CScaleGauge::Label(int band) const
{
    if (band < 0 || band > 4)
        return "";
    if (m_labelRow == -1)
        return m_labels[band];
    return std::string(vocab::PolicyLevelText(m_labelRow, band));
}

void CScaleGauge::DrawItem(DRAWITEMSTRUCT* item)
{
    CDC* dc = item ? CDC::FromHandle(item->hDC) : nullptr;
    if (!dc)
        return;
    CRect r = item->rcItem;
    double x = r.Height() / 12.0;
    int a = int(1.5 * x + 0.5);
    int b = int(3 * x + 0.5);
    CRect bands[5];
    bands[0] = CRect(r.left, r.bottom - a, r.right, r.bottom);
    for (int i = 1; i < 4; ++i)
        bands[i] = CRect(r.left, bands[i - 1].top - b, r.right, bands[i - 1].top);
    bands[4] = CRect(r.left, r.top, r.right, bands[3].top);
    if (item->itemState & ODS_DISABLED) {
        dc->FillSolidRect(&r, kDisabledGrey);
    } else {
        for (int i = 0; i < 5; ++i)
            dc->FillSolidRect(&bands[i], kBandColours[i]);
    }
    int oldMode = dc->SetBkMode(TRANSPARENT);
    // A label wider than its band wraps at its words within the band
    // rather than being cut mid-word at the gauge's edge. Wrapped taller
    // than its band (the bottom band holds a line and a half), it rises to
    // end at the band's foot instead of being cut there.
    for (int i = 0; i < 5; ++i) {
        const std::string label = Label(i);
        const bool wide = dc->GetTextExtent(label).cx > bands[i].Width();
        const UINT format = wide ? DT_WORDBREAK | DT_LEFT | DT_TOP : DT_SINGLELINE | DT_LEFT | DT_TOP;
        CRect at = bands[i];
        if (wide) {
            CRect measured = at;
            const int height = dc->DrawText(label, &measured, format | DT_CALCRECT);
            // The letters of a small font hang a little below its line
            // height ("majority"): room is kept for them.
            constexpr int kDescentRoom = 3;
            if (height + kDescentRoom > at.Height())
                at.top = std::max(r.top, at.bottom - height - kDescentRoom);
        }
        dc->DrawText(label, &at, format);
    }
    dc->SetBkMode(oldMode);
}
