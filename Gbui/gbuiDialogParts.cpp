// The dialog's parts: the title bar that drags it, its close button and the
// message box's answer buttons.
#include "NiSystem.h"
#include "gbuiDialog.h"
#include "gbuiDragHandle.h"
#include "gbuiLib.h"

// --- Title bar

void DialogTitleBar::OnMouseMove(float, float, uint32_t keys)
{
    // Bit 0 of the keys is the left button. Each move with it held posts the drag event, even when
    // there is no parent to move.
    if (!(keys & 0x1))
        return;
    gbuiBasicControl* parent = GetParent();
    if (IsRealParent(parent))
        gbuiDragHandle::MoveByCursorDelta(*parent);
    FireEvent(GBUI_EV_TITLE_DRAG);
}

void DialogTitleBar::OnLButtonDown(float, float, uint32_t)
{
    // Brings the whole window forward, not just the dialog. The base press is not called, so
    // hover, activation and the pressed role are set here.
    gbuiBasicControl* top = GetTopmostParent();
    if (IsRealParent(top))
        gbuiLib::Get()->BringToFront(top);
    SetMouseOver();
    Activate();
    GetRoles().pressed[kLeft] = this;
}

void DialogTitleBar::OnLButtonUp(float, float, uint32_t) { gbuiDragHandle::ReleaseWithoutClick(*this); }

// --- Close and answer buttons

void DialogCloseButton::HideTopmostAndRecordClick(gbuiBasicControl& control)
{
    // The click handlers that call this skip the base click, so the last-click record is kept
    // here.
    gbuiBasicControl* top = control.GetTopmostParent();
    if (IsRealParent(top))
        top->Hide(false);
    Roles& roles = GetRoles();
    roles.lastClick[kLeft] = &control;
    roles.lastClickTime[kLeft] = QueryElapsedSeconds();
}

void DialogCloseButton::OnLButtonClick(float, float, uint32_t)
{
    // Fired before hiding, so the event is raised while the dialog is still shown.
    FireEvent(GBUI_EV_CLOSE);
    HideTopmostAndRecordClick(*this);
}

void MessageBoxButton::OnLButtonClick(float, float, uint32_t)
{
    FireEvent(GBUI_EV_LCLICK);
    FireEvent(GBUI_EV_DEFAULT_ACTION);
    FireEvent(GBUI_EV_CLOSE);
    DialogCloseButton::HideTopmostAndRecordClick(*this);
}
