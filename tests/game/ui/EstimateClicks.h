// Pointer clicks on the strategic estimate's demographics chooser, made as
// the player makes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "PaneHost.h"
#include "SE1B_Demographics_Control.h"
#include "gbuiBasicControl.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiSimpleListOfStrings.h"
#include "gbuiStatic.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiTreeItem.h"

namespace ui_test {

// A click on the chooser's entry of that text, after opening the branches
// above it and scrolling it into view; false when no entry has the text.
inline bool ClickDemographicsEntry(fakes::HeadlessGame& game, const std::string& text)
{
    auto& chooser = dynamic_cast<SE1B_Demographics_Control&>(
        *InGameRoot::Get()->GetPaneHost()->GetPaneByNumber(SE1B_Demographics_Control::kPaneNumber));
    gbuiTreeItem* found = nullptr;
    chooser.GetTree()->GetInternalTree()->ForEachItem([&](gbuiTreeItem* item) {
        if (!found && text == item->GetText())
            found = item;
    });
    if (!found)
        return false;
    std::vector<gbuiTreeItem*> above;
    for (gbuiTreeItem* up = found->m_parentTreeItem; up; up = up->m_parentTreeItem)
        above.insert(above.begin(), up);
    for (gbuiTreeItem* item : above)
        chooser.GetTree()->GetInternalTree()->ExpandItem(item);
    chooser.GetTree()->SetVerticalScrollValue(found->m_y);
    game.Frames(1);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    found->GetScreenPosition(x, y, z);
    game.ClickAt(static_cast<int32_t>(x + 40.0f),
                 static_cast<int32_t>(y + (found->m_hotspot.top + found->m_hotspot.bottom) / 2.0f));
    return true;
}

// A click on the chooser's row of view `view` (General, Societal, Loyalty,
// Policies, Cultural Attitudes, ...); false when it has no such row.
inline bool ClickEstimateView(fakes::HeadlessGame& game, int32_t view)
{
    auto& chooser = dynamic_cast<SE1B_Demographics_Control&>(
        *InGameRoot::Get()->GetPaneHost()->GetPaneByNumber(SE1B_Demographics_Control::kPaneNumber));
    gbuiBasicControl* row = chooser.GetViews()->GetItem(view);
    if (!row)
        return false;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    row->GetScreenPosition(x, y, z);
    game.ClickAt(static_cast<int32_t>(x + 20.0f), static_cast<int32_t>(y + (row->m_hotspot.top + row->m_hotspot.bottom) / 2.0f));
    return true;
}

}  // namespace ui_test
