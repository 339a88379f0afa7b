#include "ControlStates.h"

#include <cstdint>

#include "gbuiBasicControl.h"

void SetControlEnabled(gbuiBasicControl* control, bool on)
{
    if (!control)
        return;
    if (on && (control->m_state & GBUI_STATE_DISABLED))
        control->Enable(false);
    else if (!on && !(control->m_state & GBUI_STATE_DISABLED))
        control->Disable(false);
}

void SetControlPressed(gbuiBasicControl* control, bool pressed)
{
    if (!control)
        return;
    const uint32_t state =
        pressed ? (control->m_state | GBUI_STATE_SELECTED) : (control->m_state & ~GBUI_STATE_SELECTED);
    if (state != control->m_state)
        control->SetState(state, true);
}
