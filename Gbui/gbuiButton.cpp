/*
 * Turns presses, clicks and keys into a button's events and its default action. A click passes
 * through TakeClick, which picks out double clicks before the action runs; polled and window keys
 * both end in ButtonKeys. PressLikeButton and ButtonKeys are static and take the control as an
 * argument, so that other controls can share them.
 */
#include "gbuiButton.h"

#include "ZQArchive.h"

#include "NiSystem.h"
#include "gbuiKeys.h"
#include "gbuiLib.h"
#include "gbuiPanel.h"

// -23 first version of the button's own record (no members).
ZQ_IMPLEMENT_SERIAL(gbuiButton, gbuiBasicControl, gbuiButton::kVersion)

bool gbuiButton::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiBasicControl);
    ZQ_SERIALIZE_END(ar);
    return true;
}

int32_t gbuiButton::GetDefaultEventSoundMode(int32_t) const { return -1; }

void gbuiButton::PressLikeButton(gbuiBasicControl& control)
{
    gbuiBasicControl* top = control.GetTopmostParent();
    if (IsRealParent(top) && gbuiLib::BringsPressedToFront())
        gbuiLib::Get()->BringToFront(top);
    control.FireEvent(GBUI_EV_LDOWN);
    // The pointer stays with the pressed control until it is released.
    control.SetMouseOver();
    control.Activate();
    GetRoles().pressed[kLeft] = &control;
    if (control.m_flags & GBUI_CTRL_FOCUS_ON_PRESS)
        control.SetFocus();
}

void gbuiButton::OnLButtonDown(float, float, uint32_t) { PressLikeButton(*this); }

void gbuiButton::OnLButtonUp(float x, float y, uint32_t keys) { gbuiPanel::ReleaseThenClick(*this, x, y, keys); }

bool gbuiButton::TakeClick(float x, float y, uint32_t keys)
{
    const double t = QueryElapsedSeconds();
    Roles& roles = GetRoles();
    const bool isDouble = IsEventEnabled(GBUI_EV_LDOUBLE) && roles.lastClick[kLeft] == this &&
                          t - roles.lastClickTime[kLeft] < double(gbuiLib::GetDoubleClickTime());
    if (isDouble)
        OnLButtonDoubleClick(x, y, keys);
    // Stored after a double click too, so a third quick click is a double again: with a limit of
    // 0.5 s, clicks at 10.0, 10.3 and 10.6 count as single, double, double.
    roles.lastClick[kLeft] = this;
    roles.lastClickTime[kLeft] = t;
    return isDouble;
}

void gbuiButton::OnLButtonClick(float x, float y, uint32_t keys)
{
    if (TakeClick(x, y, keys))
        return;
    FireEvent(GBUI_EV_LCLICK);
    OnDefaultAction();
}

int32_t gbuiButton::ButtonKeys(gbuiBasicControl& control, int32_t key, int32_t modifiers, bool polled,
                               const std::function<void()>& act)
{
    // The qualified calls bypass the virtual overrides. A control whose override calls ButtonKeys,
    // as this button's does, would otherwise call itself without end. A key the base handles never
    // reaches the action.
    if (polled ? control.gbuiBasicControl::OnNavigationKey() : control.gbuiBasicControl::OnKeyDown(key, modifiers))
        return 1;
    uint32_t held = 0;
    const bool space =
        polled ? gbuiLib::Get()->GetNewlyPressedKeyModifiers(GBUI_EK_SPACE, held) : key == GBUI_VK_SPACE;
    if (!space)
        return 0;
    act();
    return 1;
}

int32_t gbuiButton::SpaceKeys(int32_t key, int32_t modifiers, bool polled, void (gbuiButton::*act)())
{
    return ButtonKeys(*this, key, modifiers, polled, [this, act] { (this->*act)(); });
}

void gbuiButton::DefaultAction() { OnDefaultAction(); }

int32_t gbuiButton::OnNavigationKey() { return SpaceKeys(0, 0, true, &gbuiButton::DefaultAction); }

int32_t gbuiButton::OnKeyDown(int32_t key, int32_t modifiers)
{
    return SpaceKeys(key, modifiers, false, &gbuiButton::DefaultAction);
}
