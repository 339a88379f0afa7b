// The slider and its slide: the thumb's place, drags, the wheel, page
// clicks, keys, rebuild and both records.
#include "gbuiSlider.h"

#include <cmath>

#include "ZQArchive.h"

#include "gbuiKeys.h"
#include "gbuiLib.h"
#include "gbuiOwnedRecord.h"
#include "gbuiScrollbar.h"
#include "gbuiStatic.h"

// -23 first version of both records (the slide adds no member).
ZQ_IMPLEMENT_SERIAL(gbuiSlideControl, gbuiConstrainedDragHandle, gbuiSlideControl::kVersion)
ZQ_IMPLEMENT_SERIAL(gbuiSlider, gbuiProgressBar, gbuiSlider::kVersion)

// --- Slide

bool gbuiSlideControl::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiConstrainedDragHandle);
    ZQ_SERIALIZE_END(ar);
    return true;
}

// Climbs two links, slide to spacer to slider, testing each with IsRealParent before going on. The
// cast gives null when the outer parent is some other control, so the input handlers check the
// result before using it.
gbuiSlider* gbuiSlideControl::GetSlider() const
{
    gbuiBasicControl* spacer = GetParent();
    if (!IsRealParent(spacer) || !IsRealParent(spacer->GetParent()))
        return nullptr;
    return dynamic_cast<gbuiSlider*>(spacer->GetParent());
}

void gbuiSlideControl::OnLButtonDown(float x, float y, uint32_t keys)
{
    gbuiConstrainedDragHandle::OnLButtonDown(x, y, keys);
    if (gbuiSlider* slider = GetSlider())
        slider->Activate();
}

// The event's own coordinates are ignored. The cursor held by gbuiLib is measured against the
// screen places of the drag constraint's two corners, so the value comes from where the cursor is,
// not from a sum of movements.
void gbuiSlideControl::OnMouseMove(float, float, uint32_t keys)
{
    if (!(keys & 0x1))
        return;
    gbuiSlider* slider = GetSlider();
    if (!slider)
        return;
    slider->FireEvent(GBUI_EV_MOUSE_MOVE);
    const NiPoint3& cursor = gbuiLib::Get()->m_cursor;
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f, z = 0.0f;
    gbuiToScreenPoint(*slider, m_dragConstraint.left, m_dragConstraint.top, x1, y1, z);
    gbuiToScreenPoint(*slider, m_dragConstraint.right, m_dragConstraint.bottom, x2, y2, z);
    const float range = slider->GetMaximum() - slider->GetMinimum();
    const bool vertical = slider->GetVerticalOrientation();
    const float track = vertical ? y2 - y1 : x2 - x1;
    // An empty range or a track of no length has one place: the minimum.
    float value = slider->GetMinimum();
    if (range > 0.0f && track != 0.0f) {
        // Vertical tracks are measured up from the bottom, where the minimum lies. With x1 = 100,
        // x2 = 300, a range of 0 to 10 and the cursor at x = 150, along is 0.25 and the value 2.5.
        // A cursor past an end puts along below 0 or above 1, so ChangeValueByUser can be handed a
        // value outside the range.
        const float along = vertical ? (y2 - cursor.y) / track : (cursor.x - x1) / track;
        value += along * range;
    }
    // A NaN or infinite result is dropped and the slider's value is left alone.
    if (!std::isfinite(value))
        return;
    slider->ChangeValueByUser(value);
}

void gbuiSlideControl::OnMouseWheel(float delta)
{
    gbuiSlider* slider = GetSlider();
    if (!slider)
        return;
    slider->FireEvent(GBUI_EV_WHEEL);
    // Only the sign of delta counts: one large delta still moves a single step.
    const float step = slider->GetStepSize();
    slider->ChangeValueByUser(slider->GetValue() + (delta > 0.0f ? step : -step));
}

// --- Slider

gbuiSlider::~gbuiSlider()
{
    // The slide goes first because the spacer is its parent.
    delete m_slide;
    m_slide = nullptr;
    delete m_levelSpacer;
    m_levelSpacer = nullptr;
}

// Spacer and slide carry the slider's own id, so a change has to reach all three.
void gbuiSlider::SetId(int32_t id)
{
    gbuiProgressBar::SetId(id);
    if (m_levelSpacer)
        m_levelSpacer->SetId(id);
    if (m_slide)
        m_slide->SetId(id);
}

void gbuiSlider::SetScaled(bool scaled)
{
    gbuiProgressBar::SetScaled(scaled);
    if (m_levelSpacer)
        m_levelSpacer->SetScaled(scaled);
    if (m_slide)
        m_slide->SetScaled(scaled);
}

// Spacer and slide are replaced as a pair, the new slide hanging under the new spacer.
// PositionSlide comes last, once the parent and the dragging axis are set.
void gbuiSlider::SetSlideStyle(BasicControlStyle* style, float width, float height)
{
    if (!style)
        return;
    delete m_slide;
    m_slide = nullptr;
    delete m_levelSpacer;
    m_levelSpacer = new gbuiStatic(m_id, nullptr, 0.0f, 0.0f, 0.0f, 0.0f, nullptr);
    m_levelSpacer->SetParent(this);
    m_slide = new gbuiSlideControl(m_id, style, 0.0f, 0.0f, width, height, nullptr, nullptr);
    m_slide->SetParent(m_levelSpacer);
    m_slide->SetDragConstraint(m_margins);
    if (m_verticalOrientation)
        m_slide->SetVerticalDraggingOnly(true);
    else
        m_slide->SetHorizontalDraggingOnly(true);
    m_slide->SetDragTarget(m_slide);
    PositionSlide(true);
}

void gbuiSlider::PositionSlide(bool update)
{
    if (!update || !m_slide)
        return;
    const float range = m_maxValue - m_minValue;
    float f = range > 0.0f ? (m_currentValue - m_minValue) / range : 0.0f;
    // Extreme limits can overflow the range to infinity and make the quotient NaN; the thumb then
    // rests at the minimum.
    if (!std::isfinite(f))
        f = 0.0f;
    const ScreenRect& m = m_margins;
    if (m_verticalOrientation)
        m_slide->SetPosition(m.left, m.bottom - f * (m.bottom - m.top), false);
    else
        m_slide->SetPosition(m.left + f * (m.right - m.left), m.top, false);
}

void gbuiSlider::SetVerticalOrientation(bool vertical, bool update)
{
    // The bar goes first, so the thumb is placed by the new orientation.
    gbuiProgressBar::SetVerticalOrientation(vertical, update);
    PositionSlide(update);
}

void gbuiSlider::SetMargins(const ScreenRect& margins, bool update)
{
    gbuiProgressBar::SetMargins(margins, update);
    PositionSlide(update);
}

// Placing the thumb here keeps it in step with the bar at each update.
void gbuiSlider::UpdateBar(bool update)
{
    gbuiProgressBar::UpdateBar(update);
    PositionSlide(update);
}

// The style pointer and both sizes are passed by value, so they are read before SetSlideStyle
// deletes the slide they come from. If that style is null, SetSlideStyle returns early and the
// stored slide stays.
void gbuiSlider::Rebuild(gbuiGUIPartition* partition)
{
    gbuiProgressBar::Rebuild(partition);
    // A slider stored without a slide has no thumb to make again.
    if (m_slide)
        SetSlideStyle(m_slide->GetStyle(), m_slide->m_w, m_slide->m_h);
}

// --- Input

void gbuiSlider::OnLButtonDown(float, float, uint32_t) { gbuiScrollbar::PressLikeSlider(*this); }

void gbuiSlider::OnLButtonClick(float x, float y, uint32_t keys)
{
    gbuiProgressBar::OnLButtonClick(x, y, keys);
    if (!m_slide)
        return;
    float sx = 0.0f, sy = 0.0f, sz = 0.0f;
    // The click is compared with the thumb's screen position, so x and y must be screen
    // coordinates too. With the thumb at x = 150, a click at 200 adds one step and one at 100
    // takes one away; a click exactly on that coordinate does nothing.
    m_slide->GetScreenPosition(sx, sy, sz);
    float step = 0.0f;
    if (m_verticalOrientation)
        step = y < sy ? m_stepSize : (y > sy ? -m_stepSize : 0.0f);
    else
        step = x < sx ? -m_stepSize : (x > sx ? m_stepSize : 0.0f);
    if (step != 0.0f)
        ChangeValueByUser(m_currentValue + step);
}

int32_t gbuiSlider::ApplySliderKey(SliderKey key)
{
    const bool vertical = m_verticalOrientation != 0;
    float value = m_currentValue;
    switch (key) {
    case SliderKey::None:
        return 0;
    // Home means the lowest value, not the top: on a vertical slider it sends the thumb to the
    // bottom and End sends it to the top.
    case SliderKey::Home:
        value = m_minValue;
        break;
    case SliderKey::End:
        value = m_maxValue;
        break;
    case SliderKey::Up:
    case SliderKey::Down:
        // An arrow across the slider's axis changes nothing but is still reported as handled.
        if (!vertical)
            return 1;
        value += key == SliderKey::Up ? m_stepSize : -m_stepSize;
        break;
    case SliderKey::Left:
    case SliderKey::Right:
        if (vertical)
            return 1;
        value += key == SliderKey::Right ? m_stepSize : -m_stepSize;
        break;
    }
    ChangeValueByUser(value);
    return 1;
}

int32_t gbuiSlider::OnNavigationKey()
{
    // The bar has first claim on the key; the slider looks at it only when the bar returns 0.
    if (gbuiProgressBar::OnNavigationKey())
        return 1;
    // Only the low byte is compared, so higher bits in the pressed key do not affect the match.
    switch (gbuiLib::Get()->GetPressedKey() & 0xFFu) {
    case GBUI_EK_HOME:
        return ApplySliderKey(SliderKey::Home);
    case GBUI_EK_END:
        return ApplySliderKey(SliderKey::End);
    case GBUI_EK_UP:
        return ApplySliderKey(SliderKey::Up);
    case GBUI_EK_DOWN:
        return ApplySliderKey(SliderKey::Down);
    case GBUI_EK_LEFT:
        return ApplySliderKey(SliderKey::Left);
    case GBUI_EK_RIGHT:
        return ApplySliderKey(SliderKey::Right);
    default:
        return 0;
    }
}

int32_t gbuiSlider::OnKeyDown(int32_t key, int32_t modifiers)
{
    if (gbuiProgressBar::OnKeyDown(key, modifiers))
        return 1;
    switch (key) {
    case GBUI_VK_HOME:
        return ApplySliderKey(SliderKey::Home);
    case GBUI_VK_END:
        return ApplySliderKey(SliderKey::End);
    case GBUI_VK_UP:
        return ApplySliderKey(SliderKey::Up);
    case GBUI_VK_DOWN:
        return ApplySliderKey(SliderKey::Down);
    case GBUI_VK_LEFT:
        return ApplySliderKey(SliderKey::Left);
    case GBUI_VK_RIGHT:
        return ApplySliderKey(SliderKey::Right);
    default:
        return 0;
    }
}

// --- Record

bool gbuiSlider::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiProgressBar);
    gbuiStatic* spacer = m_levelSpacer;
    gbuiSlideControl* slide = m_slide;
    // The record is read through local pointers. A member is replaced, and its old object deleted,
    // only when loading succeeds with a different object; saving leaves both members untouched.
    // The spacer must stay ahead of the slide, as that is their order in the record.
    if (gbuiSerializeOwned(ar, &spacer, "m_levelSpacer", false) && ar.IsLoading() && spacer != m_levelSpacer) {
        delete m_levelSpacer;
        m_levelSpacer = spacer;
    }
    if (gbuiSerializeOwned(ar, &slide, "m_slide", false) && ar.IsLoading() && slide != m_slide) {
        delete m_slide;
        m_slide = slide;
    }
    ZQ_SERIALIZE_END(ar);
    return true;
}
