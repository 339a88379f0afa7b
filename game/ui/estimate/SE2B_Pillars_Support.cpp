/*
 * Lists the groups in four parallel columns (name, support for the chosen alliance, influence and
 * economy) and lets a click on a name turn that group's pillar flag on or off. Refresh rebuilds
 * the columns from GameData in one sorted order, so a row number means the same group in each of
 * them. TogglePillar changes the Group itself and then has the rows made again. The sort mode and
 * the alliance combo steer Refresh, while m_barPosition holds the scroll position the columns last
 * shared, which Update uses to notice that one has moved.
 */
#include "SE2B_Pillars_Support.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "ControlStates.h"
#include "GameData.h"
#include "Group.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "SE1B_DemographicsPage.h"
#include "Thermometer.h"
#include "TextFit.h"
#include "TooltipLayer.h"
#include "gbuiBasicControl.h"
#include "gbuiComboBox.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiStatic.h"

namespace {

GamePane* MakePillarsPage(const PaneTableEntry&) { return new SE2B_Pillars_Support(); }

const bool g_pillarsRegistered = [] {
    PaneHostScreen::SetPaneMaker(SE2B_Pillars_Support::kPaneNumber, MakePillarsPage);
    return true;
}();

// Higher values sort first: 1000 less the value, four digits.
std::string PillarDescendingKey(int32_t value)
{
    // The zero padding makes text order agree with number order: 75 gives "0925" and 8 gives
    // "0992", so 75 comes first. Without it, "1000" for a value of 0 would sort ahead of "925".
    // The order holds for values from 0 to 1000.
    char key[16];
    std::snprintf(key, sizeof key, "%04d", 1000 - value);
    return key;
}

void AddPillarCell(gbuiScrollableListOfStrings* list, const std::string& text, int32_t level)
{
    if (!list)
        return;
    list->AddString(text.c_str());
    // The new row is the last one. Its glyph is chosen from the level by the same function the
    // demographics pages offer.
    if (gbuiStatic* row = list->GetItem(list->GetStringCount() - 1)) {
        const SE1B_DemographicsPage::GlyphOffset offset = SE1B_DemographicsPage::GetLevelGlyphOffset(level);
        row->SetGlyphOffset(offset.x, offset.y);
    }
}

// Marks the row without a selection event: the page's own marks must not
// come back to it as clicks that toggle the group again.
void MarkPillarRow(gbuiScrollableListOfStrings& list, int32_t row)
{
    gbuiInternalScrollableListOfStrings* inner = list.GetInternalList();
    gbuiStatic* item = list.GetItem(row);
    // The flag vector is indexed by row, so it must already reach that far; nothing is changed
    // unless every test passes.
    if (!inner || !item || row < 0 || static_cast<size_t>(row) >= inner->m_selectionFlags.size())
        return;
    // Both records are set, the row's own state and the list's selection flag, so that the two
    // agree about the mark.
    item->SetState(item->m_state | GBUI_STATE_SELECTED, false);
    inner->m_selectionFlags[static_cast<size_t>(row)] = 1;
}

}  // namespace

std::string SE2B_Pillars_Support::CategoryLabel(int32_t category, bool stateOwned)
{
    // The ownership flag matters for category 9 alone. Numbers without a case, 10 among them, give
    // "None".
    switch (category) {
    case 1: return "Academic/Professional";
    case 2: return "Agricultural";
    case 3: return "Bureaucracy";
    case 4: return "Business";
    case 5: return "Criminal";
    case 6: return "Judicial";
    case 7: return "Labor";
    case 8: return "Legislative";
    case 9: return stateOwned ? "Media, State-Controlled" : "Media, Independent";
    case 11: return "Military";
    case 12: return "Miscellaneous";
    case 13: return "NGO";
    case 14: return "Paramilitary";
    case 15: return "Police";
    case 16: return "Political";
    case 17: return "Religious";
    case 18: return "Security";
    default: return "None";
    }
}

bool SE2B_Pillars_Support::CreateLayout()
{
    (void)g_pillarsRegistered;
    if (!LoadPage())
        return false;
    FillAllianceCombo(dynamic_cast<gbuiComboBox*>(Control(kAllianceId)));
    // OnCommand sorts events by control id, so the list's selection, hover and scroll events have
    // to arrive under kNamesId to reach its case.
    RaiseListEventsUnderItsId(Control(kNamesId), {25, kHoverBegin, kHoverMove, kHoverEnd, 27});
    return Show();
}

gbuiScrollableListOfStrings* SE2B_Pillars_Support::List(int32_t id)
{
    return dynamic_cast<gbuiScrollableListOfStrings*>(Control(id));
}

void SE2B_Pillars_Support::Refresh()
{
    gbuiScrollableListOfStrings* names = List(kNamesId);
    gbuiScrollableListOfStrings* support = List(kSupportId);
    gbuiScrollableListOfStrings* influence = List(kInfluenceId);
    gbuiScrollableListOfStrings* economy = List(kEconomyId);
    // Emptied before the game is looked up, so that without a game the columns stay blank and do
    // not keep old rows.
    for (gbuiScrollableListOfStrings* list : {names, support, influence, economy}) {
        if (list)
            list->RemoveAllStrings();
    }
    const GameData* game = GameData::GetCurrent();
    if (!game)
        return;
    std::string alliance;
    if (const auto* combo = dynamic_cast<const gbuiComboBox*>(Control(kAllianceId))) {
        // The combo's index is used directly as an index into PoliticalOrgs, so the entries must
        // stand in the same order as that list. No selection or an index out of range leaves the
        // alliance name empty.
        const int32_t index = combo->GetSelectedIndex();
        if (index >= 0 && static_cast<size_t>(index) < game->PoliticalOrgs.size())
            alliance = game->PoliticalOrgs[static_cast<size_t>(index)]->Name;
    }
    // Equal keys keep the order of the group list.
    std::multimap<std::string, const Group*> sorted;
    for (const Group* group : game->Groups) {
        if (!group)
            continue;
        std::string key;
        switch (m_sortMode) {
        case kBySupport:
            // The same cast makes the level shown in the cell, so groups with equal displayed
            // levels tie and stay in the order of the group list.
            key = PillarDescendingKey(static_cast<int32_t>(group->GetSupportLevel(alliance)));
            break;
        case kByInfluence: key = PillarDescendingKey(group->GenPopInfluence); break;
        case kByEconomy: key = PillarDescendingKey(group->EconWellBeing); break;
        // Names sort upward by character code, so capitals come before small letters.
        default: key = group->Name; break;
        }
        sorted.emplace(key, group);
    }
    for (const auto& [key, group] : sorted) {
        if (names) {
            names->AddString(group->Name.c_str());
            const int32_t row = names->GetStringCount() - 1;
            if (gbuiStatic* item = names->GetItem(row)) {
                // A name longer than the column ends at a word; its tooltip
                // then gives it whole above the category.
                const std::string category = CategoryLabel(group->Category, group->bStateOwned);
                const bool cut = CutToWidth(*item, group->Name);
                item->m_toolTipText = (cut ? group->Name + "\n" + category : category).c_str();
            }
            if (group->IsPillarOfSupport)
                MarkPillarRow(*names, row);
        }
        // Each group that reaches this loop adds one row to each column that exists. Skipping a
        // group in just one column would shift its later rows against the others.
        const int32_t level = static_cast<int32_t>(group->GetSupportLevel(alliance));
        AddPillarCell(support, game->thermometer.GetLabel(kSupportScale, level), level);
        AddPillarCell(influence, game->thermometer.GetLabel(kInfluenceScale, group->GenPopInfluence),
                      group->GenPopInfluence);
        AddPillarCell(economy, game->thermometer.GetLabel(kEconomyScale, group->EconWellBeing), group->EconWellBeing);
    }
}

void SE2B_Pillars_Support::TogglePillar()
{
    gbuiScrollableListOfStrings* names = List(kNamesId);
    GameData* game = GameData::GetCurrent();
    if (!names || !game || !names->GetInternalList())
        return;
    // The row clicked is the caret row of the toggling list.
    const int32_t row = static_cast<int32_t>(std::lround(names->GetInternalList()->m_caretRowIndex));
    if (row < 0 || row >= names->GetStringCount())
        return;
    // The group is found by the list's text, which must therefore be its full name even where the
    // row displays a cut one. Without a match no flag changes, though the rows are still rebuilt.
    if (Group* group = game->FindGroup(names->GetString(row)))
        group->IsPillarOfSupport = !group->IsPillarOfSupport;
    // The rows are made again; the list stays where the player clicked.
    const float y = names->GetVerticalScrollPosition();
    // The scroll position has to be read before this call, since Refresh empties the list.
    Refresh();
    names->SetScrollPosition(0.0f, y, true, false);
    // Brings the other three rebuilt columns to the same place and records it, so Update does not
    // take the rebuild for a scroll.
    ScrollColumns(kNamesId);
}

void SE2B_Pillars_Support::ScrollColumns(int32_t sourceId)
{
    gbuiScrollableListOfStrings* source = List(sourceId);
    if (!source)
        return;
    const float y = source->GetVerticalScrollPosition();
    for (int32_t id : {kNamesId, kSupportId, kInfluenceId, kEconomyId}) {
        gbuiScrollableListOfStrings* column = List(id);
        // Columns already in place are left alone, and the source is never set from itself.
        if (column && column != source && column->GetVerticalScrollPosition() != y)
            column->SetScrollPosition(0.0f, y, true, false);
    }
    // Recorded last as the new shared position. Without it Update would find the source column out
    // of step on every later call.
    m_barPosition = y;
}

void SE2B_Pillars_Support::Update()
{
    if (!m_layout.IsShown())
        return;
    // Whichever column moved (by the last one's bar, or the wheel over any
    // of them), the others follow it.
    for (int32_t id : {kEconomyId, kNamesId, kSupportId, kInfluenceId}) {
        gbuiScrollableListOfStrings* column = List(id);
        // With the shared position at 0 and the support column moved to 30, support is the first
        // mismatch; the others go to 30 and 30 is recorded.
        if (column && column->GetVerticalScrollPosition() != m_barPosition) {
            ScrollColumns(id);
            // One moved column settles the position for all. If two moved since the last call, the
            // one earlier in the loop's order wins.
            return;
        }
    }
}

bool SE2B_Pillars_Support::OnCommand(const gbuiEvent& event)
{
    PlayClick(event.m_code);
    switch (event.m_controlId) {
    case kNamesId:
        // One toggle per click: the selection change alone, never the press
        // that comes with it.
        if (event.m_code == 25)
            TogglePillar();
        else if (ShowRowTooltip(event, List(kNamesId)))
            break;
        else if (event.m_code == 27)
            ScrollColumns(kNamesId);
        break;
    case kSortByNameId:
    case kSortBySupportId:
    case kSortByInfluenceId:
    case kSortByEconomyId:
        if (event.m_code == 1) {
            // The mode is the button's distance from the first one, so the four sort ids must be
            // consecutive and in the same order as the kBy constants: the third button gives 2.
            m_sortMode = event.m_controlId - kSortByNameId;
            Refresh();
        }
        break;
    case kAllianceId:
        // Another alliance changes the support figures and, when sorting by support, the row order
        // too, so all the columns are rebuilt.
        if (event.m_code == 25)
            Refresh();
        break;
    default: break;
    }
    return true;
}
