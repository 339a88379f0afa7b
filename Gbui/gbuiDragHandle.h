// Drag handles: controls that move another control, their drag target, while
// the left button drags them (a window's grip, a scroll bar's or a slider's
// thumb). The constrained handle can lock the movement to one axis, keep the
// target inside a rectangle and move it with the wheel.
#pragma once

#include "ScreenRect.h"
#include "gbuiBasicControl.h"

// Posted on the drag target after each move a handle gives it.
constexpr int32_t GBUI_EV_DRAGGED = 31;

class gbuiDragHandle : public gbuiBasicControl {
    ZQ_DECLARE_SERIAL(gbuiDragHandle)
public:
    static constexpr int kVersion = -23;

    gbuiDragHandle() = default;
    // Takes the focus when pressed (flag 0x10000).
    gbuiDragHandle(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text,
                   const char* toolTipText);

    // The first real parent becomes the target when there is none yet.
    void SetParent(gbuiBasicControl* parent) override;
    // Event 2; with the left button held, event 1 and the target follows
    // the cursor (event 31 on the target).
    void OnMouseMove(float x, float y, uint32_t keys) override;
    // Pressed like a button: event 6, mouse-over, active, left-pressed.
    void OnLButtonDown(float x, float y, uint32_t keys) override;
    // ReleaseWithoutClick: no event 7, no click.
    void OnLButtonUp(float x, float y, uint32_t keys) override;
    // A stored target id names the target when the layout has that control;
    // otherwise target and id stay as they were.
    void Rebuild(gbuiGUIPartition* partition) override;

    // Null for none; the id becomes the target's (0 for none).
    void SetDragTarget(gbuiBasicControl* target);
    gbuiBasicControl* GetDragTarget() const { return dragTarget; }

    // --- Shared with the dialog's title bar, which drags its dialog
    // The release of a control that drags: the mouse-over and the left
    // pressed role are given back; no event 7 and no click.
    static void ReleaseWithoutClick(gbuiBasicControl& control);
    // The cursor's movement since the previous mouse move in the target's
    // units: pixels, or shares of the screen when the target is scaled.
    static void CursorDeltaFor(const gbuiBasicControl& target, float& dx, float& dy);
    // Moves the target by that movement (not forced).
    static void MoveByCursorDelta(gbuiBasicControl& target);

    // Not owned, not stored.
    gbuiBasicControl* dragTarget = nullptr;
    // The target's id in the layout; 0 when none is named.
    int32_t m_dragTargetId = 0;
};

class gbuiConstrainedDragHandle : public gbuiDragHandle {
    ZQ_DECLARE_SERIAL(gbuiConstrainedDragHandle)
public:
    static constexpr int kVersion = -23;

    gbuiConstrainedDragHandle() = default;
    gbuiConstrainedDragHandle(int32_t id, BasicControlStyle* style, float x, float y, float w, float h,
                              const char* text, const char* toolTipText)
        : gbuiDragHandle(id, style, x, y, w, h, text, toolTipText)
    {
    }

    // As the plain handle's, with the locks and the constraint applied.
    void OnMouseMove(float x, float y, uint32_t keys) override;
    // Events 15 and 1; a notch (120) moves the target 10 units back along
    // its axis (x when horizontal-only, else y).
    void OnMouseWheel(float delta) override;

    // On clears the other lock; off clears this one only.
    void SetHorizontalDraggingOnly(bool on);
    void SetVerticalDraggingOnly(bool on);
    // All four 0: no constraint.
    void SetDragConstraint(const ScreenRect& constraint) { m_dragConstraint = constraint; }

    // The allowed range of the target's stored position (its parent's units).
    ScreenRect m_dragConstraint;
    int32_t m_horizontalDraggingOnly = 0;
    int32_t m_verticalDraggingOnly = 0;

private:
    // Moves the target to (x, y) clamped to the constraint, then event 31.
    void MoveTargetTo(float x, float y);
};
