#include "gbuiPanel.h"

#include "ZQArchive.h"

// -23 first version of the panel's own record (no members).
ZQ_IMPLEMENT_SERIAL(gbuiPanel, gbuiBasicControl, gbuiPanel::kVersion)

bool gbuiPanel::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiBasicControl);
    ZQ_SERIALIZE_END(ar);
    return true;
}

void gbuiPanel::ReleaseThenClick(gbuiBasicControl& control, float x, float y, uint32_t keys)
{
    control.FireEvent(GBUI_EV_LUP);
    // Undoes the mouse-over a press took.
    control.ClearMouseOver();
    Roles& roles = GetRoles();
    if (roles.entered == &control && roles.pressed[kLeft] == &control)
        control.OnLButtonClick(x, y, keys);
    roles.pressed[kLeft] = nullptr;
}

void gbuiPanel::OnLButtonUp(float x, float y, uint32_t keys) { ReleaseThenClick(*this, x, y, keys); }
