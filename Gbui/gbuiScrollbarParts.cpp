// The scroll bar's thumb (drag, wheel and size) and its step buttons.
#include <cmath>

#include "ZQArchive.h"

#include "NiSystem.h"
#include "gbuiGUIPartition.h"
#include "gbuiLib.h"
#include "gbuiScrollbar.h"

// -23 first version of the thumb's and the step button's records.
ZQ_IMPLEMENT_SERIAL(gbuiThumbControl, gbuiConstrainedDragHandle, gbuiThumbControl::kVersion)
ZQ_IMPLEMENT_SERIAL(gbuiScrollbarButton, gbuiPressButton, gbuiScrollbarButton::kVersion)

// --- Thumb

bool gbuiThumbControl::Serialize(ZQArchive& ar)
{
    // Adds no fields to the base record, so m_trackShare and m_minThumbSize are not stored here.
    ZQ_SERIALIZE_BEGIN(ar, gbuiConstrainedDragHandle);
    ZQ_SERIALIZE_END(ar);
    return true;
}

gbuiScrollbar* gbuiThumbControl::GetScrollbar() const
{
    gbuiBasicControl* spacer = GetParent();
    // Both the spacer and its parent must be real before the cast, which itself gives null for a
    // parent of another type; callers therefore test the result.
    if (!IsRealParent(spacer) || !IsRealParent(spacer->GetParent()))
        return nullptr;
    return dynamic_cast<gbuiScrollbar*>(spacer->GetParent());
}

void gbuiThumbControl::OnLButtonDown(float x, float y, uint32_t keys)
{
    gbuiConstrainedDragHandle::OnLButtonDown(x, y, keys);
    if (gbuiScrollbar* bar = GetScrollbar())
        bar->Activate();
}

void gbuiThumbControl::OnMouseMove(float, float, uint32_t keys)
{
    if (!(keys & 0x1))
        return;
    gbuiScrollbar* bar = GetScrollbar();
    if (!bar)
        return;
    bar->FireEvent(GBUI_EV_MOUSE_MOVE);
    // The pointer comes from the library's cursor, not from the arguments, and is compared with
    // corners that are turned into screen pixels too.
    const NiPoint3& pointer = gbuiLib::Get()->m_cursor;
    const ScreenRect& m = bar->m_margins;
    float ax = 0.0f, ay = 0.0f, bx = 0.0f, by = 0.0f, cx = 0.0f, cy = 0.0f, dx = 0.0f, dy = 0.0f, z = 0.0f;
    gbuiToScreenPoint(*bar, m.left, m.top, ax, ay, z);
    gbuiToScreenPoint(*bar, m.right, m.bottom, bx, by, z);
    gbuiToScreenPoint(*bar, m_dragConstraint.left, m_dragConstraint.top, cx, cy, z);
    gbuiToScreenPoint(*bar, m_dragConstraint.right, m_dragConstraint.bottom, dx, dy, z);
    const float px = std::fmin(std::fmax(pointer.x, cx), dx);
    const float py = std::fmin(std::fmax(pointer.y, cy), dy);
    const bool vertical = bar->GetVerticalOrientation();
    const float track = vertical ? by - ay : bx - ax;
    // A track of no length has no place for the pointer.
    if (!(track != 0.0f) || !std::isfinite(track))
        return;
    // The share is taken over the whole track, although the pointer stops at the shorter drag
    // constraint. On a track from 100 to 300 with a quarter-size thumb, the constraint ends at
    // 250, so the share stops at 0.75 and leaves one page below the maximum.
    const float along = vertical ? (py - ay) / track : (px - ax) / track;
    const float value = bar->GetMinimum() + along * (bar->GetMaximum() - bar->GetMinimum());
    if (!std::isfinite(value))
        return;
    bar->ChangeValueByUser(value);
}

void gbuiThumbControl::OnMouseWheel(float delta)
{
    gbuiScrollbar* bar = GetScrollbar();
    if (!bar)
        return;
    bar->FireEvent(GBUI_EV_WHEEL);
    // The upper end is the maximum less one page: a range of 0 to 100 with a thumb size of 0.2
    // stops at 80.
    float value = bar->GetValue() + (delta > 0.0f ? -bar->GetStepSize() : bar->GetStepSize());
    if (value > bar->GetLargestValue())
        value = bar->GetLargestValue();
    bar->ChangeValueByUser(value);
}

void gbuiThumbControl::SetThumbSize(float share)
{
    // The negated test also catches NaN, which becomes the smallest share.
    if (!(share >= m_minThumbSize))
        share = m_minThumbSize;
    if (share > 1.0f)
        share = 1.0f;
    if (gbuiScrollbar* bar = GetScrollbar()) {
        // Works on a copy of the margins, whose far edge moves in by the thumb's length. A track
        // from 0 to 200 with share 0.25 gives a thumb of 50 and a constraint from 0 to 150.
        ScreenRect constraint = bar->m_margins;
        if (bar->GetVerticalOrientation()) {
            const float h = share * (constraint.bottom - constraint.top);
            SetHeight(h);
            constraint.bottom -= h;
        } else {
            const float w = share * (constraint.right - constraint.left);
            SetWidth(w);
            constraint.right -= w;
        }
        SetDragConstraint(constraint);
    }
    m_trackShare = share;
}

// --- Step buttons

bool gbuiScrollbarButton::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiPressButton);
    SerializeInt(ar, &m_direction, "m_direction");
    // Only the id is recorded; Rebuild finds the pointer from it.
    SerializeInt(ar, &m_targetId, "m_targetId");
    ZQ_SERIALIZE_END(ar);
    return true;
}

void gbuiScrollbarButton::SetTarget(gbuiScrollbar* target)
{
    if (!target)
        return;
    m_pTarget = target;
    m_targetId = target->GetId();
}

void gbuiScrollbarButton::Step()
{
    if (!m_pTarget)
        return;
    if (gbuiThumbControl* thumb = m_pTarget->GetThumb())
        thumb->SetFocus();
    const float step = m_pTarget->GetStepSize();
    m_pTarget->ChangeValueByUser(m_pTarget->GetValue() + (m_direction ? -step : step));
}

void gbuiScrollbarButton::OnLButtonDown(float x, float y, uint32_t keys)
{
    gbuiBasicControl::OnLButtonDown(x, y, keys);
    GetRoles().pressed[kLeft] = this;
    // Repeats count from the press.
    m_lastHeldTime = float(QueryElapsedSeconds());
    Step();
}

int32_t gbuiScrollbarButton::OnLButtonHeld(float x, float y, uint32_t keys)
{
    // A zero from the base means no step this time.
    if (!gbuiBasicControl::OnLButtonHeld(x, y, keys))
        return 0;
    // With the pointer elsewhere the step is skipped, but the hold still counts as handled, so
    // stepping resumes when the pointer returns.
    if (GetRoles().entered == this)
        Step();
    // Set after the step, so the button stays the pressed control whatever the step's handlers did
    // to that role.
    GetRoles().pressed[kLeft] = this;
    return 1;
}

void gbuiScrollbarButton::Rebuild(gbuiGUIPartition* partition)
{
    gbuiBasicControl::Rebuild(partition);
    if (m_targetId == 0 || !partition)
        return;
    // Only a scroll bar can be stepped: another control of that id is none.
    m_pTarget = dynamic_cast<gbuiScrollbar*>(partition->GetControlById(m_targetId));
    // A failed lookup clears the pointer but keeps the id, so a later Rebuild can try again.
    if (m_pTarget)
        m_targetId = m_pTarget->GetId();
}
