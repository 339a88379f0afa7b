#include "ControlStates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gbuiBasicControl.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiSimpleListOfStrings.h"
#include "gbuiStatic.h"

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

void ScrollRowIntoView(gbuiScrollableListOfStrings& list, int32_t row)
{
    gbuiInternalScrollableListOfStrings* inner = list.GetInternalList();
    gbuiBasicControl* item = list.GetItem(row);
    const float pitch = inner ? inner->GetPitch() : 0.0f;
    if (!item || pitch <= 0.0f)
        return;
    const float view = list.m_h;
    const float most = std::max(0.0f, inner->m_h - view);
    float y = 0.0f;
    if (item->m_y + pitch > view)
        y = std::min(std::ceil((item->m_y + pitch - view) / pitch - 0.001f) * pitch, most);
    list.SetScrollPosition(0.0f, y, true, false);
}
