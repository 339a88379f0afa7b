/*
 * Reuses the button's click and key handling, with Toggle run in place of the plain default
 * action.
 */
#include "gbuiCheckbox.h"

#include "ZQArchive.h"


// -23 first version of the check box's own record (no members).
ZQ_IMPLEMENT_SERIAL(gbuiCheckbox, gbuiButton, gbuiCheckbox::kVersion)

bool gbuiCheckbox::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiButton);
    ZQ_SERIALIZE_END(ar);
    return true;
}

void gbuiCheckbox::Toggle()
{
    // Flips this one bit and keeps the others; it comes before the action, whose handlers then
    // read the new tick.
    SetState(m_state ^ GBUI_STATE_SELECTED, true);
    OnDefaultAction();
}

void gbuiCheckbox::OnLButtonClick(float x, float y, uint32_t keys)
{
    if (!TakeClick(x, y, keys)) {
        FireEvent(GBUI_EV_LCLICK);
        Toggle();
    }
    // Outside the test, so the second click of a double click takes the focus too.
    if (m_flags & GBUI_CTRL_FOCUS_ON_PRESS)
        SetFocus();
}

int32_t gbuiCheckbox::OnNavigationKey()
{
    return SpaceKeys(0, 0, true, static_cast<void (gbuiButton::*)()>(&gbuiCheckbox::Toggle));
}

int32_t gbuiCheckbox::OnKeyDown(int32_t key, int32_t modifiers)
{
    return SpaceKeys(key, modifiers, false, static_cast<void (gbuiButton::*)()>(&gbuiCheckbox::Toggle));
}
