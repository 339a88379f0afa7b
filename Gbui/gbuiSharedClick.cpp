/*
 * Sorts a left click into a plain click event or a double click, using the last click kept in the
 * roles.
 */
#include "gbuiSharedClick.h"

#include "NiSystem.h"
#include "gbuiBasicControl.h"
#include "gbuiLib.h"

void gbuiClickOrDoubleClick(gbuiBasicControl& control, float x, float y, uint32_t keys)
{
    const double t = QueryElapsedSeconds();
    gbuiBasicControl::Roles& roles = gbuiBasicControl::GetRoles();
    const int left = gbuiBasicControl::kLeft;
    if (roles.lastClick[left] == &control && t - roles.lastClickTime[left] < double(gbuiLib::GetDoubleClickTime()))
        control.OnLButtonDoubleClick(x, y, keys);
    else
        control.FireEvent(GBUI_EV_LCLICK);
    // Recorded after a double click too, so a quick third click counts as another.
    roles.lastClick[left] = &control;
    roles.lastClickTime[left] = t;
}
