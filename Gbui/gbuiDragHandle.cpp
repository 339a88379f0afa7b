// Both drag handles: their records, target, dragging and the wheel of the
// constrained one.
#include "gbuiDragHandle.h"

#include <algorithm>

#include "ZQArchive.h"

#include "gbuiButton.h"
#include "gbuiGUIPartition.h"
#include "gbuiLib.h"
#include "gbuiScreenMetrics.h"

// -23 first version of both handles' own records.
ZQ_IMPLEMENT_SERIAL(gbuiDragHandle, gbuiBasicControl, gbuiDragHandle::kVersion)
ZQ_IMPLEMENT_SERIAL(gbuiConstrainedDragHandle, gbuiDragHandle, gbuiConstrainedDragHandle::kVersion)

namespace {
// One wheel notch (120) moves the target 10 units back.
constexpr float kDragWheelStep = -0.083333336f;
}  // namespace

gbuiDragHandle::gbuiDragHandle(int32_t id, BasicControlStyle* style, float x, float y, float w, float h,
                               const char* text, const char* toolTipText)
    : gbuiBasicControl(id, style, x, y, w, h, text, toolTipText)
{
    // The default constructor does not add this bit, so a handle made that way takes the focus on
    // a press only if its flags get the bit elsewhere.
    m_flags |= GBUI_CTRL_FOCUS_ON_PRESS;
}

bool gbuiDragHandle::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiBasicControl);
    // Only the id goes into the record. The pointer dragTarget is found again from it in Rebuild.
    SerializeInt(ar, &m_dragTargetId, "m_dragTargetId");
    ZQ_SERIALIZE_END(ar);
    return true;
}

void gbuiDragHandle::SetParent(gbuiBasicControl* parent)
{
    gbuiBasicControl::SetParent(parent);
    // A target that is already set wins, so moving the handle to another parent later does not
    // change what it drags. The id is left alone here: a target taken from the parent is not
    // written to the record by name.
    if (!dragTarget && IsRealParent(parent))
        dragTarget = parent;
}

void gbuiDragHandle::SetDragTarget(gbuiBasicControl* target)
{
    dragTarget = target;
    // Pointer and id change together, so that a saved record names the control that is being
    // dragged. Null clears both.
    m_dragTargetId = target ? target->GetId() : 0;
}

void gbuiDragHandle::Rebuild(gbuiGUIPartition* partition)
{
    gbuiBasicControl::Rebuild(partition);
    if (m_dragTargetId == 0 || !partition)
        return;
    // The lookup comes after the base class's Rebuild. An id that finds no control changes
    // nothing, so the target taken from the parent can stay in use.
    if (gbuiBasicControl* target = partition->GetControlById(m_dragTargetId))
        SetDragTarget(target);
}

void gbuiDragHandle::ReleaseWithoutClick(gbuiBasicControl& control)
{
    control.ClearMouseOver();
    // The role is cleared without asking who holds it, so this belongs only in the release of the
    // control that was pressed.
    GetRoles().pressed[kLeft] = nullptr;
}

void gbuiDragHandle::CursorDeltaFor(const gbuiBasicControl& target, float& dx, float& dy)
{
    const gbuiLib* lib = gbuiLib::Get();
    dx = float(lib->m_cursorDelta[0]);
    dy = float(lib->m_cursorDelta[1]);
    // On a screen 1024 wide, a movement of 512 pixels becomes 0.5 for a scaled target, because its
    // position is a share of the screen. Width and height must not be 0.
    if (target.m_flags & GBUI_CTRL_SCALED) {
        const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
        dx /= m->width;
        dy /= m->height;
    }
}

void gbuiDragHandle::MoveByCursorDelta(gbuiBasicControl& target)
{
    float dx = 0.0f, dy = 0.0f;
    CursorDeltaFor(target, dx, dy);
    // The movement is added to the stored position, so the point where the handle was grabbed need
    // not be remembered.
    target.SetPosition(target.m_x + dx, target.m_y + dy, false);
}

void gbuiDragHandle::OnMouseMove(float x, float y, uint32_t keys)
{
    gbuiBasicControl::OnMouseMove(x, y, keys);
    if (!(keys & 0x1))
        return;
    // Fired before the target is tested: a handle without a target still reports the drag, and a
    // handler that clears the target stops the move.
    FireEvent(GBUI_EV_DEFAULT_ACTION);
    if (!dragTarget)
        return;
    MoveByCursorDelta(*dragTarget);
    dragTarget->FireEvent(GBUI_EV_DRAGGED);
}

void gbuiDragHandle::OnLButtonDown(float, float, uint32_t) { gbuiButton::PressLikeButton(*this); }

void gbuiDragHandle::OnLButtonUp(float, float, uint32_t) { ReleaseWithoutClick(*this); }

// --- Constrained handle

bool gbuiConstrainedDragHandle::Serialize(ZQArchive& ar)
{
    // The plain handle's record comes first and carries the target's id. The fields of this class
    // follow it.
    ZQ_SERIALIZE_BEGIN(ar, gbuiDragHandle);
    SerializeInt(ar, &m_horizontalDraggingOnly, "m_horizontalDraggingOnly");
    SerializeInt(ar, &m_verticalDraggingOnly, "m_verticalDraggingOnly");
    SerializeFloat(ar, &m_dragConstraint.top, "m_dragConstraint.m_top");
    SerializeFloat(ar, &m_dragConstraint.left, "m_dragConstraint.m_left");
    SerializeFloat(ar, &m_dragConstraint.bottom, "m_dragConstraint.m_bottom");
    SerializeFloat(ar, &m_dragConstraint.right, "m_dragConstraint.m_right");
    ZQ_SERIALIZE_END(ar);
    return true;
}

void gbuiConstrainedDragHandle::SetHorizontalDraggingOnly(bool on)
{
    // Turning one lock on turns the other off, so these two setters can't leave both on.
    m_horizontalDraggingOnly = on ? 1 : 0;
    if (on)
        m_verticalDraggingOnly = 0;
}

void gbuiConstrainedDragHandle::SetVerticalDraggingOnly(bool on)
{
    m_verticalDraggingOnly = on ? 1 : 0;
    if (on)
        m_horizontalDraggingOnly = 0;
}

void gbuiConstrainedDragHandle::MoveTargetTo(float x, float y)
{
    // The caller must have checked dragTarget. With left 0 and right 100, x = 130 becomes 100 and
    // x = -5 becomes 0. The upper bound is applied last, so it wins if the bounds are reversed.
    // The event is fired even when clamping leaves the target where it was.
    if (!m_dragConstraint.IsZero()) {
        x = std::min(std::max(x, m_dragConstraint.left), m_dragConstraint.right);
        y = std::min(std::max(y, m_dragConstraint.top), m_dragConstraint.bottom);
    }
    dragTarget->SetPosition(x, y, false);
    dragTarget->FireEvent(GBUI_EV_DRAGGED);
}

void gbuiConstrainedDragHandle::OnMouseMove(float x, float y, uint32_t keys)
{
    gbuiBasicControl::OnMouseMove(x, y, keys);
    if (!(keys & 0x1))
        return;
    FireEvent(GBUI_EV_DEFAULT_ACTION);
    if (!dragTarget)
        return;
    float dx = 0.0f, dy = 0.0f;
    CursorDeltaFor(*dragTarget, dx, dy);
    // Both locks (possible only in a stored record) block every movement.
    if (m_horizontalDraggingOnly)
        dy = 0.0f;
    if (m_verticalDraggingOnly)
        dx = 0.0f;
    // The movement starts from the position already clamped, so what went past an edge is not
    // carried over: with right 100 and the target at 95, +20 stops at 100 and a following -10
    // gives 90.
    MoveTargetTo(dragTarget->m_x + dx, dragTarget->m_y + dy);
}

void gbuiConstrainedDragHandle::OnMouseWheel(float delta)
{
    FireEvent(GBUI_EV_WHEEL);
    FireEvent(GBUI_EV_DEFAULT_ACTION);
    if (!dragTarget)
        return;
    // A positive delta gives a negative step: 120 becomes -10, towards smaller coordinates.
    const float step = delta * kDragWheelStep;
    float dx = m_horizontalDraggingOnly ? step : 0.0f;
    // Without the horizontal lock the wheel works on y, whether or not the vertical lock is on.
    float dy = m_horizontalDraggingOnly ? 0.0f : step;
    // The step is in pixels until here. On a screen 800 high, -10 becomes -0.0125 for a scaled
    // target.
    if (dragTarget->m_flags & GBUI_CTRL_SCALED) {
        const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
        dx /= m->width;
        dy /= m->height;
    }
    MoveTargetTo(dragTarget->m_x + dx, dragTarget->m_y + dy);
    // The highlight follows an active target or an active child of it.
    gbuiBasicControl* active = GetRoles().active;
    // The target has just moved, so a highlight shown around it or its direct child has to be
    // placed again. Deeper descendants are not looked for.
    if (active && (active == dragTarget || active->GetParent() == dragTarget))
        gbuiLib::Get()->ShowFocusRectangle(active);
}
