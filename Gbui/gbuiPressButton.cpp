/*
 * Fires its action on the press itself and repeats it from the held handler while the button stays
 * down. The press and each repeat restart the clock in m_lastHeldTime, and both keep the pressed
 * role that the release gives up. Key handling is lent by the button class, which gets the action
 * as a lambda.
 */
#include "gbuiPressButton.h"

#include "ZQArchive.h"

#include "NiSystem.h"
#include "gbuiButton.h"

// -23 first version of the press button's own record (no members).
ZQ_IMPLEMENT_SERIAL(gbuiPressButton, gbuiBasicControl, gbuiPressButton::kVersion)

bool gbuiPressButton::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiBasicControl);
    ZQ_SERIALIZE_END(ar);
    return true;
}

void gbuiPressButton::OnLButtonDown(float x, float y, uint32_t keys)
{
    m_lastHeldTime = float(QueryElapsedSeconds());
    gbuiBasicControl::OnLButtonDown(x, y, keys);
    GetRoles().pressed[kLeft] = this;
    Activate();
    OnDefaultAction();
}

void gbuiPressButton::OnLButtonUp(float x, float y, uint32_t keys)
{
    gbuiBasicControl::OnLButtonUp(x, y, keys);
    ClearMouseOver();
    GetRoles().pressed[kLeft] = nullptr;
}

int32_t gbuiPressButton::OnLButtonHeld(float, float, uint32_t)
{
    const float now = float(QueryElapsedSeconds());
    if (!(now - m_lastHeldTime > m_eventWaitTime))
        return 0;
    // Counts from the moment of this repeat: with a wait of 0.25, a call at 10.3 that fires allows
    // the next after 10.55.
    m_lastHeldTime = now;
    Roles& roles = GetRoles();
    // Held with the cursor off the button: the clock runs on, nothing fires.
    if (roles.entered == this)
        OnDefaultAction();
    roles.pressed[kLeft] = this;
    return 1;
}

int32_t gbuiPressButton::OnNavigationKey()
{
    return gbuiButton::ButtonKeys(*this, 0, 0, true, [this] { OnDefaultAction(); });
}

int32_t gbuiPressButton::OnKeyDown(int32_t key, int32_t modifiers)
{
    return gbuiButton::ButtonKeys(*this, key, modifiers, false, [this] { OnDefaultAction(); });
}
