// The scroll bar's value, thumb, track clicks, keys, rebuild and record, and
// the auto scroll bar's scrolling of its panel's content.
#include "gbuiScrollbar.h"

#include <cmath>

#include "ZQArchive.h"

#include "gbuiAutoScrollPanel.h"
#include "gbuiKeys.h"
#include "gbuiLib.h"
#include "gbuiOwnedRecord.h"
#include "gbuiScreenMetrics.h"
#include "gbuiScrollablePanel.h"
#include "gbuiStatic.h"

// -23 first version of the bar's and the auto bar's own records.
ZQ_IMPLEMENT_SERIAL(gbuiScrollbar, gbuiProgressBar, gbuiScrollbar::kVersion)
ZQ_IMPLEMENT_SERIAL(gbuiAutoScrollbar, gbuiScrollbar, gbuiAutoScrollbar::kVersion)

namespace {
// Window key codes of the bar's keys.
constexpr int32_t kBarVkPageUp = 33;
constexpr int32_t kBarVkPageDown = 34;
constexpr int32_t kBarVkRight = 39;
// Engine codes of the polled keys without a name elsewhere.
constexpr uint32_t kBarEkPageUp = 122;
constexpr uint32_t kBarEkPageDown = 127;
}  // namespace

// Turns a point relative to `control` into screen pixels by adding the positions of the control
// and of its real parents. Each position is scaled by its own control's flag, so scaled and
// unscaled controls may be mixed in one chain.
void gbuiToScreenPoint(const gbuiBasicControl& control, float x, float y, float& sx, float& sy, float& depth)
{
    const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
    auto pixels = [m](const gbuiBasicControl& c, float& px, float& py) {
        if (c.m_flags & GBUI_CTRL_SCALED) {
            // Scaled coordinates are fractions of the screen. Adding 0.5 before the floor rounds
            // to the nearest pixel: 0.7 of a width of 1024 is 716.8 and gives 717.
            px = std::floor(m->width * px + 0.5f);
            py = std::floor(m->height * py + 0.5f);
        }
    };
    pixels(control, x, y);
    sx = x;
    sy = y;
    depth = 0.0f;
    // The walk starts at the control itself, so its own position counts too; depth is the plain
    // sum of z along the same chain.
    for (const gbuiBasicControl* c = &control; gbuiBasicControl::IsRealParent(c); c = c->GetParent()) {
        float px = c->m_x, py = c->m_y;
        pixels(*c, px, py);
        sx += px;
        sy += py;
        depth += c->m_z;
    }
}

// --- Life

gbuiScrollbar::gbuiScrollbar(int32_t id, BasicControlStyle* style, float x, float y, float w, float h,
                             const char* text, const char* toolTipText)
    : gbuiProgressBar(id, style, x, y, w, h, text, toolTipText, nullptr, 1.0f)
{
    MakeLevelSpacer();
}

gbuiScrollbar::~gbuiScrollbar()
{
    // The thumb goes before the spacer, which is its parent.
    delete m_thumb;
    m_thumb = nullptr;
    delete m_levelSpacer;
    m_levelSpacer = nullptr;
}

// Deletes the present spacer and makes one of no size. The thumb is a child of the spacer, so a
// thumb that outlives this call must be given the new one as its parent.
void gbuiScrollbar::MakeLevelSpacer()
{
    delete m_levelSpacer;
    m_levelSpacer = new gbuiStatic(m_id, nullptr, 0.0f, 0.0f, 0.0f, 0.0f, nullptr);
    m_levelSpacer->SetParent(this);
}

void gbuiScrollbar::SetId(int32_t id)
{
    gbuiProgressBar::SetId(id);
    if (m_thumb)
        m_thumb->SetId(id);
    if (m_levelSpacer)
        m_levelSpacer->SetId(id);
}

void gbuiScrollbar::SetScaled(bool scaled)
{
    gbuiProgressBar::SetScaled(scaled);
    if (m_thumb)
        m_thumb->SetScaled(scaled);
    if (m_levelSpacer)
        m_levelSpacer->SetScaled(scaled);
}

void gbuiScrollbar::Rebuild(gbuiGUIPartition* partition)
{
    gbuiProgressBar::Rebuild(partition);
    MakeLevelSpacer();
    // Width and height are passed by value, so they outlast the old thumb, which SetThumbStyle
    // deletes.
    if (m_thumb)
        SetThumbStyle(m_thumb->GetStyle(), m_thumb->m_w, m_thumb->m_h);
    // The new thumb was made from a width and height alone; its share of the track is kept in
    // m_thumbSize and has to be applied again.
    SetThumbSize(m_thumbSize);
}

// --- Thumb

float gbuiScrollbar::TrackLength() const
{
    // The margins are the positions of the track's edges, not widths to leave free: top 4 and
    // bottom 104 make a track of 100.
    return m_verticalOrientation ? m_margins.bottom - m_margins.top : m_margins.right - m_margins.left;
}

void gbuiScrollbar::SetThumbStyle(BasicControlStyle* style, float width, float height)
{
    // Without a style the present thumb stays as it is.
    if (!style)
        return;
    delete m_thumb;
    // The spacer can be null after loading a record that held none, and the thumb needs it as its
    // parent.
    if (!m_levelSpacer)
        MakeLevelSpacer();
    m_thumb = new gbuiThumbControl(m_id, style, 0.0f, 0.0f, width, height);
    m_thumb->SetParent(m_levelSpacer);
    m_thumb->SetDragConstraint(m_margins);
    if (m_verticalOrientation)
        m_thumb->SetVerticalDraggingOnly(true);
    else
        m_thumb->SetHorizontalDraggingOnly(true);
    m_thumb->SetDragTarget(m_thumb);
    // The thumb was made at (0, 0); this puts it where the current value belongs.
    PositionThumb(true);
}

bool gbuiScrollbar::ThumbHasNoFrame() const { return m_thumb && !m_thumb->m_pRectangle && !m_thumb->m_pBorder; }

void gbuiScrollbar::SetThumbSize(float share)
{
    if (!m_thumb) {
        m_thumbSize = share;
        return;
    }
    // A thumb that is only a picture takes its share from the picture: a glyph 16 high on a
    // vertical track of 200 gives 0.08, whatever was asked for. A share of 0 is passed on
    // unchanged.
    if (share != 0.0f && ThumbHasNoFrame()) {
        gbuiGlyph2D* picture = m_thumb->m_pForegroundGlyph ? m_thumb->m_pForegroundGlyph : m_thumb->m_pBackgroundGlyph;
        const float track = TrackLength();
        // A track of no length has no share to give.
        if (picture && track > 0.0f) {
            float w = 0.0f, h = 0.0f;
            picture->GetSize(w, h);
            share = (m_verticalOrientation ? h : w) / track;
        }
    }
    m_thumb->SetThumbSize(share);
    // Keeps the share really used, which for a picture is the measured one, not the caller's.
    m_thumbSize = share;
}

void gbuiScrollbar::SetThumbLength(float length)
{
    const float track = TrackLength();
    // A length of 25 on a track of 100 is a share of 0.25; with no track to divide by, the thumb
    // gets the whole share of 1.
    SetThumbSize(track > 0.0f ? length / track : 1.0f);
}

void gbuiScrollbar::PositionThumb(bool update)
{
    if (!update || !m_thumb)
        return;
    const float range = m_maxValue - m_minValue;
    // With a range of 10 ... 60 a value of 20 gives 0.2, which on a track from 4 to 104 puts the
    // thumb at 24. An empty or reversed range leaves it at the start of the track.
    float along = range > 0.0f ? (m_currentValue - m_minValue) / range : 0.0f;
    // A NaN or infinite value would otherwise end up in the thumb's position.
    if (!std::isfinite(along))
        along = 0.0f;
    if (m_verticalOrientation)
        m_thumb->SetPosition(m_margins.left, m_margins.top + along * (m_margins.bottom - m_margins.top), false);
    else
        m_thumb->SetPosition(m_margins.left + along * (m_margins.right - m_margins.left), m_margins.top, false);
}

// --- Value

void gbuiScrollbar::SetVerticalOrientation(bool vertical, bool update)
{
    gbuiProgressBar::SetVerticalOrientation(vertical, update);
    PositionThumb(update);
}

void gbuiScrollbar::SetMargins(const ScreenRect& margins, bool update)
{
    gbuiProgressBar::SetMargins(margins, update);
    PositionThumb(update);
}

void gbuiScrollbar::UpdateBar(bool update)
{
    gbuiProgressBar::UpdateBar(update);
    // SetValue ends in UpdateBar, so this call is what makes the thumb follow the value; with
    // update false the thumb stays where it was.
    PositionThumb(update);
}

void gbuiScrollbar::SetValue(float value, bool update)
{
    const float largest = GetLargestValue();
    if (value > largest)
        value = largest;
    // Tested after the upper limit, so the minimum wins if the largest value lies below it.
    // Written as a negation so that NaN becomes the minimum too.
    if (!(value >= m_minValue))
        value = m_minValue;
    // Steps count from the minimum and are cut, not rounded: with minimum 10 and step 5, a value
    // of 23 is 2.6 steps and becomes 20. A step of 0 is left out as it would divide by zero.
    if (m_forceValueToSteps && m_stepSize != 0.0f)
        value = m_minValue + m_stepSize * std::trunc((value - m_minValue) / m_stepSize);
    m_currentValue = value;
    UpdateBar(update);
}

// --- Input

void gbuiScrollbar::PressLikeSlider(gbuiBasicControl& control)
{
    gbuiBasicControl* top = control.GetTopmostParent();
    // The topmost parent may not be a real control, so it is tested before it is brought to the
    // front.
    if (IsRealParent(top) && gbuiLib::BringsPressedToFront())
        gbuiLib::Get()->BringToFront(top);
    control.FireEvent(GBUI_EV_LDOWN);
    control.Activate();
    GetRoles().pressed[kLeft] = &control;
    if (control.m_flags & GBUI_CTRL_FOCUS_ON_PRESS)
        control.SetFocus();
}

// A press leaves the value alone; paging waits for OnLButtonClick. The progress bar's own handler
// is not called.
void gbuiScrollbar::OnLButtonDown(float, float, uint32_t) { PressLikeSlider(*this); }

void gbuiScrollbar::OnLButtonClick(float x, float y, uint32_t keys)
{
    gbuiProgressBar::OnLButtonClick(x, y, keys);
    if (!m_thumb)
        return;
    float tx = 0.0f, ty = 0.0f, tz = 0.0f;
    // The click is compared directly with this position, so both have to be in screen coordinates.
    m_thumb->GetScreenPosition(tx, ty, tz);
    // A bar kept to its steps moves a whole step at least: a smaller page
    // would be rounded back to where it was.
    float page = GetPage();
    // With step 10 and page 4, 30 + 4 would be cut back to 30; the raised page gives 40.
    if (m_forceValueToSteps && m_stepSize > 0.0f && page < m_stepSize)
        page = m_stepSize;
    const float click = m_verticalOrientation ? y : x;
    const float thumb = m_verticalOrientation ? ty : tx;
    // A click level with the thumb is on neither side: nothing changes.
    float value = m_currentValue;
    if (click < thumb)
        value -= page;
    else if (click > thumb)
        value += (!m_verticalOrientation && m_forceValueToSteps) ? 1.0f : page;
    else
        return;
    const float largest = GetLargestValue();
    ChangeValueByUser(value > largest ? largest : value);
}

// OnNavigationKey and OnKeyDown both end here, so polled keys and window keys move the value
// alike, and the result goes through ChangeValueByUser as a track click does.
void gbuiScrollbar::ApplyBarKey(BarKey key)
{
    const bool vertical = m_verticalOrientation != 0;
    float value = m_currentValue;
    switch (key) {
    case BarKey::Home:
        value = m_minValue;
        break;
    case BarKey::End:
        value = m_maxValue;
        break;
    case BarKey::PageUp:
        value -= GetPage();
        break;
    case BarKey::PageDown:
        value += GetPage();
        break;
    case BarKey::Up:
    case BarKey::Down:
        // Arrows across the bar's direction change nothing, yet both callers still report the key
        // as handled.
        if (!vertical)
            return;
        value += key == BarKey::Up ? -m_stepSize : m_stepSize;
        break;
    case BarKey::Left:
    case BarKey::Right:
        if (vertical)
            return;
        value += key == BarKey::Left ? -m_stepSize : m_stepSize;
        break;
    }
    ChangeValueByUser(value);
}

int32_t gbuiScrollbar::OnNavigationKey()
{
    // The base class has the first say; a key it handles does not reach the bar's own table.
    if (gbuiProgressBar::OnNavigationKey())
        return 1;
    BarKey key;
    // Only the low byte takes part in the comparison, so higher bits of the polled key are
    // ignored.
    switch (gbuiLib::Get()->GetPressedKey() & 0xFFu) {
    case GBUI_EK_HOME:
        key = BarKey::Home;
        break;
    case GBUI_EK_UP:
        key = BarKey::Up;
        break;
    case kBarEkPageUp:
        key = BarKey::PageUp;
        break;
    case GBUI_EK_LEFT:
        key = BarKey::Left;
        break;
    case GBUI_EK_RIGHT:
        key = BarKey::Right;
        break;
    case GBUI_EK_END:
        key = BarKey::End;
        break;
    case GBUI_EK_DOWN:
        key = BarKey::Down;
        break;
    case kBarEkPageDown:
        key = BarKey::PageDown;
        break;
    default:
        return 0;
    }
    ApplyBarKey(key);
    return 1;
}

int32_t gbuiScrollbar::OnKeyDown(int32_t code, int32_t modifiers)
{
    // Same order as in OnNavigationKey, but the codes below are window key codes and are compared
    // whole.
    if (gbuiProgressBar::OnKeyDown(code, modifiers))
        return 1;
    BarKey key;
    switch (code) {
    case kBarVkPageUp:
        key = BarKey::PageUp;
        break;
    case kBarVkPageDown:
        key = BarKey::PageDown;
        break;
    case GBUI_VK_END:
        key = BarKey::End;
        break;
    case GBUI_VK_HOME:
        key = BarKey::Home;
        break;
    case GBUI_VK_LEFT:
        key = BarKey::Left;
        break;
    case GBUI_VK_UP:
        key = BarKey::Up;
        break;
    case kBarVkRight:
        key = BarKey::Right;
        break;
    case GBUI_VK_DOWN:
        key = BarKey::Down;
        break;
    default:
        return 0;
    }
    ApplyBarKey(key);
    return 1;
}

// --- Record

bool gbuiScrollbar::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiProgressBar);
    // Local copies go to the archive so that the members still name the old parts. Only a load
    // that yields a different object deletes the old part and takes over the new one; saving
    // leaves both as they are.
    gbuiStatic* spacer = m_levelSpacer;
    gbuiThumbControl* thumb = m_thumb;
    if (gbuiSerializeOwned(ar, &spacer, "m_levelSpacer", false) && ar.IsLoading() && spacer != m_levelSpacer) {
        delete m_levelSpacer;
        m_levelSpacer = spacer;
    }
    if (gbuiSerializeOwned(ar, &thumb, "m_thumb", false) && ar.IsLoading() && thumb != m_thumb) {
        delete m_thumb;
        m_thumb = thumb;
    }
    SerializeFloat(ar, &m_thumbSize, "m_thumbSize");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool gbuiAutoScrollbar::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiScrollbar);
    ZQ_SERIALIZE_END(ar);
    return true;
}

// --- Auto scroll bar

void gbuiAutoScrollbar::SetValue(float value, bool update)
{
    // Taken before the base class clamps and steps the value, so that d is the change that really
    // happened: from 40, asking for 100 with a largest of 60 gives 20.
    const float old = m_currentValue;
    gbuiScrollbar::SetValue(value, update);
    // Under any other kind of parent the cast gives null and the bar behaves as a plain scroll
    // bar.
    auto* panel = IsRealParent(GetParent()) ? dynamic_cast<gbuiAutoScrollPanel*>(GetParent()) : nullptr;
    gbuiClippedScrollablePanel* content = panel ? panel->GetContentPanel() : nullptr;
    if (!content)
        return;
    const float d = m_currentValue - old;
    if (m_verticalOrientation) {
        // The difference is added to the content's own offset, so the bar's minimum need not be 0.
        // The other axis is passed back unchanged.
        content->ScrollTo(content->GetScrollX(), content->GetScrollY() + d, true, false);
        // Fired after the content has been scrolled, and also when d is 0.
        content->FireEvent(GBUI_EV_SCROLLED_VERTICALLY);
    } else {
        content->ScrollTo(content->GetScrollX() + d, content->GetScrollY(), true, false);
        content->FireEvent(GBUI_EV_SCROLLED_HORIZONTALLY);
    }
}
