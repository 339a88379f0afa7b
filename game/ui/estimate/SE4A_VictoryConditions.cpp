/*
 * Splits the game's victory conditions into two lists, those pursued and those not, and lets the
 * player move one across or reorder the pursued ones. The state lives in each condition's
 * selectedAsVC and playerPriority; the button handlers change those and the marked index, then
 * BuildRows recreates both lists from them. Row n of a list, item n of its vector and control id
 * first + n belong together, which is how OnCommand gets from a press to a condition.
 */
#include "SE4A_VictoryConditions.h"

#include <string>

#include "ControlStates.h"
#include "GameData.h"
#include "PaneHost.h"
#include "PanelLines.h"
#include "Phase.h"
#include "Scenario.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiBasicControl.h"
#include "gbuiScrollablePanel.h"

namespace {

GamePane* MakeVictoryConditionsPage(const PaneTableEntry&) { return new SE4A_VictoryConditions(); }

const bool g_victoryPageRegistered = [] {
    PaneHostScreen::SetPaneMaker(SE4A_VictoryConditions::kPaneNumber, MakeVictoryConditionsPage);
    return true;
}();

}  // namespace

bool SE4A_VictoryConditions::CreateLayout()
{
    (void)g_victoryPageRegistered;
    if (!LoadPage())
        return false;
    // The scrollers have no keys: the panels the toolkit makes inside them
    // take no keyboard either, so no focus rectangle lands on the goals.
    for (int32_t id : {kGoalsPanelId, kAvailableId, kSelectedId}) {
        auto* scroller = dynamic_cast<gbuiAutoScrollPanel*>(Control(id));
        if (scroller && scroller->GetContentPanel())
            scroller->GetContentPanel()->m_flags |= scroller->m_flags & GBUI_CTRL_TAB_EXCLUDED;
    }
    const GameData* game = GameData::GetCurrent();
    gbuiBasicControl* goals = Control(kGoalsId);
    auto* goalsPanel = dynamic_cast<gbuiAutoScrollPanel*>(Control(kGoalsPanelId));
    if (goals && goalsPanel) {
        // The wrap width is set first because the height measured below depends on where the text
        // wraps.
        goals->SetWordWrapWidth(BoxWrapWidth(*goals, goals->m_w));
        goals->SetText(game && game->pScenario ? game->pScenario->Goals.c_str() : "");
        const float height = PanelLineHeight(*goals);
        goals->SetHeight(height);
        goalsPanel->SetContentSize(height + 0.02f, true);
    }
    return Show();
}

void SE4A_VictoryConditions::ShowPage()
{
    if (const GameData* game = GameData::GetCurrent())
        SetEditText(Control(kVisionId), game->VisionOfTomorrow);
    if (gbuiBasicControl* vision = Control(kVisionId))
        vision->Disable(false);
    // Zero asks for the first row of each list and must be set before BuildRows, where MarkRows
    // turns it into -1 if the list is empty.
    m_availableIndex = 0;
    m_selectedIndex = 0;
    BuildRows();
}

void SE4A_VictoryConditions::BuildRows()
{
    // Rows and items are cleared together, ahead of the early return, so an item is not left
    // behind without its row.
    m_availableRows.clear();
    m_selectedRows.clear();
    m_availableItems.clear();
    m_selectedItems.clear();
    GameData* game = GameData::GetCurrent();
    auto* available = dynamic_cast<gbuiAutoScrollPanel*>(Control(kAvailableId));
    auto* selected = dynamic_cast<gbuiAutoScrollPanel*>(Control(kSelectedId));
    if (!game || !available || !selected)
        return;
    // A pursued condition goes before the first collected one whose
    // priority is not lower.
    std::vector<VictoryCondition*> pursued;
    for (VictoryCondition* vc : game->VictoryConditions) {
        if (!vc)
            continue;
        if (!vc->selectedAsVC) {
            m_availableItems.push_back(vc);
            continue;
        }
        auto at = pursued.begin();
        // The strict comparison puts a later condition ahead of an earlier one of equal priority:
        // two that both hold 0 come out in reverse order. After the renumbering below priorities
        // differ, so further rebuilds keep the order.
        while (at != pursued.end() && (*at)->playerPriority < vc->playerPriority)
            ++at;
        pursued.insert(at, vc);
    }
    for (size_t i = 0; i < pursued.size(); ++i) {
        // Renumbering closes gaps, so neighbours are one apart for the Up and Down handlers:
        // priorities 0, 2 and 3 become 0, 1 and 2.
        pursued[i]->playerPriority = static_cast<int32_t>(i);
        m_selectedItems.push_back(pursued[i]);
    }
    BasicControlStyle* style = m_layout.FindStyleById(kRowStyle);
    // This one width, taken from the selected panel, serves both lists.
    const float wrap = selected->m_w - kScrollBarWidth - kWrapMargin;
    auto build = [&](PanelLines& rows, const std::vector<VictoryCondition*>& items, gbuiAutoScrollPanel& panel,
                     int32_t firstId, bool hover) {
        float y = 0.0f;
        for (size_t n = 0; n < items.size(); ++n) {
            const std::string text = std::to_string(n + 1) + ". " + items[n]->DescriptionText;
            // The id carries the row's index back to OnCommand. The ranges start at 5000 and 5500,
            // so the available list has room for 500 rows before its ids run into the other range.
            gbuiStatic* row =
                AddPanelRow(rows, panel, style, firstId + static_cast<int32_t>(n), y, wrap, text.c_str());
            const float height = PanelLineHeight(*row);
            row->SetHeight(height);
            AttachPanelLine(*row, panel, &m_layout.GetEventQueue());
            row->EnableEvent(1);
            if (hover) {
                row->EnableEvent(kHoverMove);
                row->EnableEvent(kHoverEnd);
            }
            y += height + kRowGap;
        }
        panel.SetContentSize(y, true);
    };
    build(m_availableRows, m_availableItems, *available, kFirstAvailableRow, true);
    build(m_selectedRows, m_selectedItems, *selected, kFirstSelectedRow, false);
    MarkRows(m_availableRows, m_availableIndex);
    MarkRows(m_selectedRows, m_selectedIndex);
}

void SE4A_VictoryConditions::MarkRows(PanelLines& rows, int32_t& index)
{
    const int32_t count = static_cast<int32_t>(rows.size());
    // An index past the end or at -1 returns to the first row. With three rows and index 2, moving
    // that condition away leaves two rows and the mark goes to row 0; with index 1 it stays, now
    // on the condition that followed.
    if (count == 0)
        index = -1;
    else if (index >= count || index < 0)
        index = 0;
    if (index >= 0)
        SetControlPressed(rows[static_cast<size_t>(index)].get(), true);
}

void SE4A_VictoryConditions::Update()
{
    if (!m_layout.IsShown() || !DayHasPassed())
        return;
    gbuiBasicControl* buttons[] = {Control(kSelectId), Control(kDeselectId), Control(kUpId), Control(kDownId)};
    for (gbuiBasicControl* button : buttons) {
        // All four buttons are looked up before one is disabled, so a missing button leaves the
        // others untouched.
        if (!button)
            return;
    }
    for (gbuiBasicControl* button : buttons)
        SetControlEnabledSaying(button, false, kPlanFixed);
}

bool SE4A_VictoryConditions::OnCommand(const gbuiEvent& event)
{
    PlayClick(event.m_code);
    if (event.m_code != 1)
        return true;
    const int32_t id = event.m_controlId;
    // Row presses are handled ahead of the day check, so rows can still be marked when the plan is
    // fixed.
    if (id >= kFirstSelectedRow && id < kFirstSelectedRow + static_cast<int32_t>(m_selectedRows.size())) {
        SelectRow(m_selectedRows, m_selectedIndex, id - kFirstSelectedRow);
        return true;
    }
    if (id >= kFirstAvailableRow && id < kFirstAvailableRow + static_cast<int32_t>(m_availableRows.size())) {
        SelectRow(m_availableRows, m_availableIndex, id - kFirstAvailableRow);
        return true;
    }
    // The plan is read-only once the first day has passed.
    if (DayHasPassed())
        return true;
    const int32_t count = static_cast<int32_t>(m_selectedItems.size());
    const bool validSelected = m_selectedIndex >= 0 && m_selectedIndex < count;
    switch (id) {
    case kSelectId:
        if (m_availableIndex >= 0 && static_cast<size_t>(m_availableIndex) < m_availableItems.size()) {
            VictoryCondition* vc = m_availableItems[static_cast<size_t>(m_availableIndex)];
            vc->selectedAsVC = true;
            // The pursued conditions hold 0 to count - 1, so count + 1 sorts last, and BuildRows
            // then lowers it to count.
            vc->playerPriority = count + 1;
        }
        BuildRows();
        break;
    case kDeselectId:
        if (validSelected) {
            VictoryCondition* vc = m_selectedItems[static_cast<size_t>(m_selectedIndex)];
            vc->selectedAsVC = false;
            vc->playerPriority = 0;
        }
        BuildRows();
        break;
    case kUpId:
        if (validSelected && m_selectedIndex > 0) {
            // Neighbours differ by one, so a step each way swaps them: at index 2 the marked
            // condition goes from 2 to 1 and the one above from 1 to 2. The index moves too,
            // keeping the mark on the same condition.
            --m_selectedItems[static_cast<size_t>(m_selectedIndex)]->playerPriority;
            ++m_selectedItems[static_cast<size_t>(m_selectedIndex - 1)]->playerPriority;
            --m_selectedIndex;
        }
        BuildRows();
        break;
    case kDownId:
        if (validSelected && m_selectedIndex + 1 < count) {
            ++m_selectedItems[static_cast<size_t>(m_selectedIndex)]->playerPriority;
            --m_selectedItems[static_cast<size_t>(m_selectedIndex + 1)]->playerPriority;
            ++m_selectedIndex;
        }
        BuildRows();
        break;
    default: break;
    }
    return true;
}
