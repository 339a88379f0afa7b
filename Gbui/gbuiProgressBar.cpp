// The progress bar's ranges, value, layout of the fill and record.
#include "gbuiProgressBar.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "ZQArchive.h"

#include "gbuiScreenMetrics.h"
#include "gbuiStatic.h"
#include "gbuiStyles.h"

// -23 first version of the bar's own record.
ZQ_IMPLEMENT_SERIAL(gbuiProgressBar, gbuiPanel, gbuiProgressBar::kVersion)

namespace {
// A stored range is at least a null style record (a tag and an id, five
// bytes) and its end (four).
constexpr int64_t kBarRangeMinBytes = 9;

// Seam arithmetic on style values, which come from layout files: kept
// within 32 bits instead of overflowing.
int32_t BarSeamSum(int64_t a, int64_t b, int64_t c = 0)
{
    return int32_t(std::clamp<int64_t>(a + b + c, INT32_MIN, INT32_MAX));
}
}  // namespace

ProgressBarRange::~ProgressBarRange() { delete m_pControl; }

// UpdateBar is virtual, but during construction the call made through AddRange reaches this
// class's version, even when a derived bar is being built.
gbuiProgressBar::gbuiProgressBar() { SetPrimaryRange(nullptr, 1.0f); }

gbuiProgressBar::gbuiProgressBar(int32_t id, BasicControlStyle* style, float x, float y, float w, float h,
                                 const char* text, const char* toolTipText, BasicControlStyle* rangeStyle,
                                 float rangeEnd)
    : gbuiPanel(id, style, x, y, w, h, text, toolTipText), m_margins(0.0f, w, 0.0f, h)
{
    if (rangeStyle)
        SetPrimaryRange(rangeStyle, rangeEnd);
    ApplyStyle(0);
}

gbuiProgressBar::~gbuiProgressBar() { m_ranges.DeleteAll(); }

// --- Ranges

gbuiStatic* gbuiProgressBar::MakeRangeControl(BasicControlStyle* style)
{
    // The static starts with no size and shows nothing until UpdateBar places it. The caller must
    // store it in a range, whose destructor deletes it.
    auto* control = new gbuiStatic(m_id, style, 0.0f, 0.0f, 0.0f, 0.0f, nullptr);
    control->SetParent(this);
    return control;
}

void gbuiProgressBar::AddRange(BasicControlStyle* style, float endValue, bool update)
{
    auto* range = new ProgressBarRange;
    // An unordered range gives the maximum here, as the cap is applied last. For a bar from 0 to
    // 1, an end of 50 becomes 1.
    range->m_endValue = std::min(std::max(endValue, m_minValue), m_maxValue);
    range->m_pControl = MakeRangeControl(style);
    m_ranges.Append(range);
    UpdateBar(update);
}

void gbuiProgressBar::SetPrimaryRange(BasicControlStyle* style, float endValue)
{
    if (m_ranges.IsEmpty())
        AddRange(style, endValue, true);
    ProgressBarRange* first = static_cast<ProgressBarRange*>(m_ranges.GetHead()->element);
    first->m_pControl->SetStyle(style);
    // Written again after AddRange, whose clamp may have cut it. A bar under construction still
    // runs from 0 to 1, so an end of 50 meant for a later SetRange would otherwise be lost. No
    // layout follows, so the end given here shows only at the next UpdateBar.
    first->m_endValue = endValue;
}

void gbuiProgressBar::RecreateRangeControls()
{
    for (const gbuiListBase::Node* n = m_ranges.GetHead(); n; n = n->next) {
        auto* range = static_cast<ProgressBarRange*>(n->element);
        // The style must be fetched before the delete, since the old static is what holds it for
        // the range.
        BasicControlStyle* style = range->m_pControl ? range->m_pControl->GetStyle() : nullptr;
        delete range->m_pControl;
        range->m_pControl = MakeRangeControl(style);
    }
    // The new statics have no size yet, so the layout has to run whatever the caller is doing.
    UpdateBar(true);
}

void gbuiProgressBar::SetId(int32_t id)
{
    gbuiPanel::SetId(id);
    // Relies on each range having a static, which AddRange and RecreateRangeControls see to.
    for (const gbuiListBase::Node* n = m_ranges.GetHead(); n; n = n->next)
        static_cast<ProgressBarRange*>(n->element)->m_pControl->SetId(id);
}

void gbuiProgressBar::SetScaled(bool scaled)
{
    gbuiPanel::SetScaled(scaled);
    for (const gbuiListBase::Node* n = m_ranges.GetHead(); n; n = n->next)
        static_cast<ProgressBarRange*>(n->element)->m_pControl->SetScaled(scaled);
}

void gbuiProgressBar::Rebuild(gbuiGUIPartition* partition)
{
    gbuiPanel::Rebuild(partition);
    RecreateRangeControls();
}

// --- Value and range

void gbuiProgressBar::SetVerticalOrientation(bool vertical, bool update)
{
    m_verticalOrientation = vertical ? 1 : 0;
    UpdateBar(update);
}

void gbuiProgressBar::SetMargins(const ScreenRect& margins, bool update)
{
    m_margins = margins;
    UpdateBar(update);
}

void gbuiProgressBar::SetValue(float value, bool update)
{
    // The minimum is applied last and so wins when SetMaximum has put the maximum below it.
    value = std::max(std::min(value, m_maxValue), m_minValue);
    // A step of 0 (possible in a stored bar) snaps nothing.
    if (m_forceValueToSteps && m_stepSize != 0.0f)
        value = m_minValue + m_stepSize * std::trunc((value - m_minValue) / m_stepSize);
    m_currentValue = value;
    UpdateBar(update);
}

void gbuiProgressBar::SetRange(float a, float b, bool update)
{
    // The ends of the existing ranges are left alone too; only ranges added later are clamped to
    // the new limits.
    m_minValue = std::min(a, b);
    m_maxValue = std::max(a, b);
    UpdateBar(update);
}

void gbuiProgressBar::SetMaximum(float maximum, bool update)
{
    m_maxValue = maximum;
    UpdateBar(update);
}

void gbuiProgressBar::SetStepSize(float step)
{
    const float span = m_maxValue - m_minValue;
    m_stepSize = step < span ? step : span;
}

void gbuiProgressBar::SetForceValueToSteps(bool force, bool update)
{
    if (m_stepSize != 0.0f)
        m_forceValueToSteps = force ? 1 : 0;
    UpdateBar(update);
}

// --- Layout

void gbuiProgressBar::UpdateBar(bool update)
{
    // Passing false lets a caller change several settings and lay the bar out once at the end.
    if (!update)
        return;
    const bool vertical = m_verticalOrientation != 0;
    const float span = m_maxValue - m_minValue;
    // An empty (or unordered) range shows nothing rather than dividing by 0.
    const bool empty = !(span > 0.0f);
    const float track = vertical ? m_margins.bottom - m_margins.top : m_margins.right - m_margins.left;
    const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
    const float S = vertical ? metrics->height : metrics->width;
    const uint32_t count = m_ranges.GetCount();
    float start = m_minValue;
    // A vertical fill starts at the bottom margin and climbs, so the offset shrinks from range to
    // range.
    float offset = vertical ? m_margins.bottom : m_margins.left;
    uint32_t i = 0;
    for (const gbuiListBase::Node* n = m_ranges.GetHead(); n; n = n->next) {
        ++i;
        auto* range = static_cast<ProgressBarRange*>(n->element);
        // The range that holds the value stops there, and those after it start and end at the
        // value, with length 0. Take 0 to 100, value 70, margins 10 to 210 and ranges ending at 50
        // and 100: the first is 100 long at 10, the second (70 - 50) / 100 * 200 = 40 long at 110.
        const float end = range->m_endValue < m_currentValue ? range->m_endValue : m_currentValue;
        float length = empty ? 0.0f : (end - start) / span * track;
        // Negative, and NaN from a stored value, becomes 0.
        if (!(length > 0.0f))
            length = 0.0f;
        // Lengths are rounded to whole pixels before they move the offset, so neighbours touch
        // without a gap. Scaled lengths are fractions of the screen: 0.1234 of a width of 1024 is
        // 126.36 pixels, stored as 126 / 1024.
        if (m_flags & GBUI_CTRL_SCALED)
            length = std::floor(S * length + 0.5f) / S;
        else
            length = std::floor(length + 0.5f);
        // Infinity passes the test above, and extreme stored values can produce it.
        if (!std::isfinite(length))
            length = 0.0f;
        gbuiStatic* control = range->m_pControl;
        if (vertical) {
            // The position is the static's top edge, so the offset moves before placing: from 300,
            // a length of 100 puts it at 200.
            offset -= length;
            control->SetPosition(m_margins.left, offset, false);
            control->SetSize(m_margins.right - m_margins.left, length);
        } else {
            control->SetPosition(offset, m_margins.top, false);
            control->SetSize(length, m_margins.bottom - m_margins.top);
            offset += length;
        }
        UpdateRangeSeams(*control, start, end, range->m_endValue, i == count, length);
        start = end;
    }
}

void gbuiProgressBar::UpdateRangeSeams(gbuiStatic& control, float start, float end, float rangeEnd, bool last,
                                       float length)
{
    gbuiBorder* border = control.m_pBorder;
    const BasicControlStyle* style = control.GetStyle();
    if (!border || !style || !style->m_borderStyle)
        return;
    const BorderStyle& B = *style->m_borderStyle;
    // Local copies, so that the seams of one range never alter the style record, which other
    // controls may point to.
    int32_t TL = B.m_borderTextureLeft, TT = B.m_borderTextureTop, TR = B.m_borderTextureRight,
            TB = B.m_borderTextureBottom;
    int32_t ML = B.m_borderMarginLeft, MT = B.m_borderMarginTop, MR = B.m_borderMarginRight,
            MB = B.m_borderMarginBottom;
    // Full, with another range after it: its far edge meets that range.
    const bool meetsNext = end < m_currentValue && end == rangeEnd && !last;
    // Not at the bar's start: its near edge meets the range before.
    const bool meetsPrevious = start > m_minValue;
    // With no length there is no room for a border, so the style's margins are dropped altogether.
    if (length == 0.0f) {
        TL = TT = TR = TB = ML = MT = MR = MB = 0;
    } else if (m_verticalOrientation) {
        // The far edge of a vertical range is its top, so the roles of the two edges are swapped
        // against the horizontal case.
        if (meetsNext) {
            TT = BarSeamSum(MT, 1);
            MB = BarSeamSum(MB, 2, -int64_t(MT));
            MT = 1;
        }
        if (meetsPrevious)
            TB = BarSeamSum(MB, TT, -1);
    } else {
        // This step must come before the next, which uses the changed values. With left margin 4
        // and right margin 6, it sets TL = 5, MR = 6 + 2 - 4 = 4 and ML = 1; if the next range is
        // met too, TR = 4 + 5 - 1 = 8.
        if (meetsPrevious) {
            TL = BarSeamSum(ML, 1);
            MR = BarSeamSum(MR, 2, -int64_t(ML));
            ML = 1;
        }
        if (meetsNext)
            TR = BarSeamSum(MR, TL, -1);
    }
    border->SetTextureMargins(TL, TT, TR, TB, ML, MT, MR, MB);
}

// --- Record

bool gbuiProgressBar::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiPanel);
    // The order of these calls is the record's layout, for reading and writing alike; moving one
    // makes stored bars unreadable.
    SerializeFloat(ar, &m_currentValue, "m_currentValue");
    SerializeInt(ar, &m_verticalOrientation, "m_verticalOrientation");
    SerializeFloat(ar, &m_margins.left, "m_margins.m_left");
    SerializeFloat(ar, &m_margins.top, "m_margins.m_top");
    SerializeFloat(ar, &m_margins.right, "m_margins.m_right");
    SerializeFloat(ar, &m_margins.bottom, "m_margins.m_bottom");
    SerializeFloat(ar, &m_minValue, "m_minValue");
    SerializeFloat(ar, &m_maxValue, "m_maxValue");
    SerializeFloat(ar, &m_stepSize, "m_stepSize");
    SerializeInt(ar, &m_forceValueToSteps, "m_forceValueToSteps");
    // Margins stored in the other unit than the control's flag says are
    // converted as they are read (writing leaves the bar as it is).
    if (ar.IsLoading() && ar.IsOk()) {
        const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
        const bool scaled = (m_flags & GBUI_CTRL_SCALED) != 0;
        // Both far edges must agree before anything is converted. On a screen 800 wide, a stored
        // right margin of 0.5 becomes 400 for an unscaled bar, and 400 becomes 0.5 for a scaled
        // one.
        if (!scaled && m_margins.right < 1.0f && m_margins.bottom < 1.0f) {
            m_margins = ScreenRect(m_margins.left * m->width, m_margins.right * m->width, m_margins.top * m->height,
                                   m_margins.bottom * m->height);
        } else if (scaled && m_margins.right > 1.0f && m_margins.bottom > 1.0f) {
            m_margins = ScreenRect(m_margins.left / m->width, m_margins.right / m->width, m_margins.top / m->height,
                                   m_margins.bottom / m->height);
        }
    }
    int32_t barCount = int32_t(m_ranges.GetCount());
    SerializeInt(ar, &barCount, "barCount");
    if (ar.IsStoring()) {
        for (const gbuiListBase::Node* n = m_ranges.GetHead(); n; n = n->next) {
            auto* range = static_cast<ProgressBarRange*>(n->element);
            BasicControlStyle* style = range->m_pControl ? range->m_pControl->GetStyle() : nullptr;
            SerializePointer(ar, &style, "s");
            SerializeFloat(ar, &range->m_endValue, "thisRange->m_endValue");
        }
    } else if (ar.IsOk() && ar.CheckCount(barCount, kBarRangeMinBytes)) {
        m_ranges.DeleteAll();
        for (int32_t i = 0; i < barCount && ar.IsOk(); ++i) {
            BasicControlStyle* style = nullptr;
            float endValue = 0.0f;
            if (!SerializeItemPointer(ar, &style, "thisStyle") || !SerializeFloat(ar, &endValue, "endVal"))
                break;
            // The end is clamped to the limits read above, which is why those come before the
            // ranges in the record. Nothing is laid out here, so the new statics stay without size
            // until UpdateBar runs.
            AddRange(style, endValue, false);
        }
    }
    ZQ_SERIALIZE_END(ar);
    return true;
}
