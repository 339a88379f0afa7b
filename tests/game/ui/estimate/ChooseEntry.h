// The demographics chooser's entry of a text chosen alone, as a click on
// it reports it: every other entry unselected, then the tree's selection
// change handled (the entry may lie below the tree's shown part).
#pragma once

#include <string>

#include "SE1B_Demographics_Control.h"
#include "gbuiEvent.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiTreeItem.h"

// False when the tree has no entry of that text.
inline bool ChooseDemographicsEntry(SE1B_Demographics_Control& chooser, const std::string& name)
{
    gbuiTreeItem* found = nullptr;
    chooser.GetTree()->GetInternalTree()->ForEachItem([&](gbuiTreeItem* item) {
        item->SetState(item->m_state & ~GBUI_STATE_SELECTED, false);
        if (!found && name == item->GetText())
            found = item;
    });
    if (!found)
        return false;
    found->SetState(found->m_state | GBUI_STATE_SELECTED, false);
    gbuiEvent event;
    event.m_code = 25;
    event.m_controlId = SE1B_Demographics_Control::kTreeId;
    return chooser.OnCommand(event);
}
