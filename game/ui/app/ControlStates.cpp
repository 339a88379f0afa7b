#include "ControlStates.h"

#include <cstdint>

#include "gbuiBasicControl.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiSimpleListOfStrings.h"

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

void RaiseListEventsUnderItsId(gbuiBasicControl* list, std::initializer_list<int32_t> codes)
{
    if (!list)
        return;
    list->SetId(list->GetId());
    for (int32_t code : codes)
        list->EnableEvent(code);
}

void SelectListRowQuietly(gbuiScrollableListOfStrings& list, int32_t row)
{
    gbuiBasicControl* rows = list.GetInternalList();
    const bool sends = rows && rows->IsEventEnabled(GBUI_EV_SELECTION_CHANGED);
    if (sends)
        rows->DisableEvent(GBUI_EV_SELECTION_CHANGED);
    list.SetSelectedIndex(row, true, true);
    if (sends)
        rows->EnableEvent(GBUI_EV_SELECTION_CHANGED);
}
