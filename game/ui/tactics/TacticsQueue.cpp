/*
 * Shows the tactics of the player's characters as parallel list columns, with portraits that
 * filter whose tactics appear and buttons that cancel, copy, discontinue or reorder them. The
 * choices of sorting, filter, page and row are kept in the TacticsQueueView; OnCommand changes
 * them or acts on a tactic, then calls Refresh, which collects and sorts the rows anew and refills
 * the controls. Row i of m_rows describes item i of each column, so rows and columns are cleared
 * and filled together. m_rows holds plain Tactic pointers, so whatever deletes a tactic must be
 * followed by a Refresh before the rows are used again.
 */
#include "TacticsQueue.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "Building.h"
#include "ControlStates.h"
#include "CTacticUnderConstruction.h"
#include "Character.h"
#include "CharacterPortrait.h"
#include "FixedInfoPanel.h"
#include "GameApp.h"
#include "GameData.h"
#include "GameOptions.h"
#include "GameServices.h"
#include "Group.h"
#include "InGameRoot.h"
#include "Neighborhood.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "SoundAssetList.h"
#include "Tactic.h"
#include "TacticAssembly.h"
#include "TextFit.h"
#include "TooltipLayer.h"
#include "gbuiButton.h"
#include "gbuiPanel.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollbar.h"
#include "gbuiStatic.h"
#include "sDate.h"

namespace {

GameView* MakeTacticsQueueView() { return new TacticsQueueView(); }

// Runs during static initialization and tells InGameRoot how to make the view at kViewIndex; the
// stored value itself carries no information.
const bool g_tacticsQueueViewRegistered = [] {
    InGameRoot::SetViewMaker(TacticsQueue::kViewIndex, MakeTacticsQueueView);
    return true;
}();


// Used for completed tactics. Besides belonging to the player's alliance, a tactic must be of the
// sort that side may use: bAIUsable for the government, bPlayerUsable for anyone else.
bool IsQueuePlayersTactic(const Tactic& t, const PoliticalOrg* player)
{
    if (t.my_Alliance != player)
        return false;
    return player && player->IsGovernment ? t.bAIUsable : t.bPlayerUsable;
}

// Gives the fixed explanation of a button, or null for an id without one; callers must be ready
// for the null.
const char* QueueTooltip(int32_t id)
{
    switch (id) {
    case TacticsQueue::kShowAllId:
        return "Click to view all of your Characters' Tactics";
    case TacticsQueue::kClearListId:
        return "Click to clear the list display (no Tactics will be deleted), then click the portraits of the "
               "Characters whose Tactics you want to review";
    case TacticsQueue::kCompletedId:
        return "Click to display Tactics that have already been completed for the selected character(s)";
    case TacticsQueue::kOngoingId:
        return "Click to display Tactics that are ongoing or scheduled to begin in the future for the selected "
               "character(s)";
    case TacticsQueue::kCancelId:
        return "Click to cancel the selected Tactic.";
    case TacticsQueue::kCopyId:
        return "Click to create a new Tactic identical to the selected Tactic. The new Tactic will have the same "
               "coordinator and target.";
    case TacticsQueue::kDiscontinueId:
        return "Click to discontinue the selected Tactic, if it can be discontinued.";
    case TacticsQueue::kLaterId:
        return "Click to reschedule the selected Tactic so it starts after the Tactic following it in the "
               "coordinator's queue.";
    case TacticsQueue::kEarlierId:
        return "Click to reschedule the selected Tactic so it starts before the Tactic preceding it in the "
               "coordinator's queue.";
    default:
        return nullptr;
    }
}

}  // namespace

// Asked both when the copy button is greyed and again in CopyTactic, so the button and the action
// follow the same rule. Every other status allows copying.
bool IsTacticsQueueCopyBarred(int32_t status)
{
    return status == model::kStatusOutForDay || status == model::kStatusMissing || status == model::kStatusMissing2 ||
           status == model::kStatusDead;
}

bool TacticsQueueView::CreatePanes()
{
    // Added before the base class creates its own panes; GetShown later looks the queue up by pane
    // number 1.
    AddPane(new TacticsQueue(this));
    return GameView::CreatePanes();
}

// Returns null if there is no root, no view, or a pane of another type. It does not test whether
// the layout is visible, so a caller that cares must check that itself.
TacticsQueue* TacticsQueue::GetShown()
{
    InGameRoot* root = InGameRoot::Get();
    if (!root)
        return nullptr;
    GameView* view = root->GetViewAt(kViewIndex);
    if (!view)
        return nullptr;
    return dynamic_cast<TacticsQueue*>(view->GetPane(1));
}

TacticsQueue::TacticsQueue(TacticsQueueView* view) : m_view(view) {}

TacticsQueue::~TacticsQueue() { DeletePortraits(); }

// Detaches each portrait from the panel before destroying it, so the panel is not left with
// controls of a portrait that no longer exists. May be called repeatedly; an empty list does
// nothing.
void TacticsQueue::DeletePortraits()
{
    for (auto& portrait : m_portraits) {
        if (portrait)
            portrait->Detach();
    }
    m_portraits.clear();
}

// Serves as the number of the last page, counted from 0. If a page held 10 portraits, 25
// characters would give 25 / 10 = 2, so pages 0, 1 and 2.
int32_t TacticsQueue::PageCount() const
{
    const GameData* game = GameData::GetCurrent();
    return game ? static_cast<int32_t>(game->Characters.size()) / kPortraitsPerPage : 0;
}

// Arranges the neighbouring panes, loads the layout, attaches the portraits and wires the events,
// and fills everything through Refresh before the pane is shown.
bool TacticsQueue::CreateLayout()
{
    (void)g_tacticsQueueViewRegistered;
    if (PaneHostScreen* host = CurrentPaneHost()) {
        host->ShowPane(true, TacticAssembly::kPaneNumber);
        host->ShowPane(false, 1);
        host->ShowPane(true, 3);
        host->ShowPane(true, 2);
        host->ShowPane(true, FixedInfoPanel::kPaneNumber);
        host->ShowEstimate(false);
    }
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    // The portraits' panel stays inside the frame: a panel shown on its own
    // becomes a root drawn under the frame shown after it, and outlives the
    // frame's hiding.
    if (gbuiBasicControl* panel = m_layout.GetControlById(kPortraitPanelId))
        panel->Show(false);
    // Needs the loaded layout, because the portraits attach to its panel.
    BuildPortraits();
    // A click on a row selects the queue's row; the markers' columns explain
    // them under the pointer and keep them as the rows say.
    RaiseListEventsUnderItsId(m_layout.GetControlById(kTacticColumnId), {25, 27});
    // The columns scroll as one: the wheel over any of them moves the
    // tactic column, which the others follow.
    for (int32_t id : kFollowingColumns) {
        RaiseListEventsUnderItsId(m_layout.GetControlById(id), {18, 19, 20, 25});
        if (auto* column = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(id)))
            column->SetWheelLeader(kTacticColumnId);
    }
    if (auto* bar = dynamic_cast<gbuiScrollbar*>(m_layout.GetControlById(kPageBarId))) {
        const int32_t pages = PageCount();
        // The bar's value is the page number itself, from 0 to the last page in steps of 1;
        // OnCommand reads it back and Refresh writes it.
        bar->SetRange(0.0f, static_cast<float>(pages), true);
        bar->SetStepSize(1.0f);
        bar->SetThumbStyle(m_layout.FindStyleById(kThumbStyle), 0.015f, 0.02f);
        bar->SetThumbSize(PageThumbShare(pages));
    }
    Refresh();
    return Show();
}

// Turns the page count into the thumb's size: 4 pages give 0.25. The test for 0 also avoids a
// division by zero.
float TacticsQueue::PageThumbShare(int32_t pages)
{
    // One page's share of the track; with under one page of spare portraits
    // the thumb fills the bar.
    return pages > 0 ? 1.0f / static_cast<float>(pages) : 1.0f;
}

void TacticsQueue::HideAndDelete()
{
    // Portraits go first, while the panel they are attached to still exists; the base class then
    // deals with the layout.
    DeletePortraits();
    GamePane::HideAndDelete();
}

// Makes one hidden portrait for each character of the active alliance. Existing ones are deleted
// first, so it can be called again at any time; Refresh decides which are shown and where.
void TacticsQueue::BuildPortraits()
{
    DeletePortraits();
    gbuiBasicControl* panel = m_layout.GetControlById(kPortraitPanelId);
    GameData* game = GameData::GetCurrent();
    if (!panel || !game)
        return;
    for (size_t i = 0; i < game->Characters.size(); ++i) {
        Character* c = game->Characters[i];
        if (!c || c->Allegiance != game->ActiveAlliance)
            continue;
        // The portrait keeps the index into game->Characters, not its own position in m_portraits.
        // The two differ as soon as a character of another side is skipped.
        auto portrait = std::make_unique<CharacterPortrait>(static_cast<int32_t>(i));
        portrait->AttachTo(panel);
        if (portrait->main)
            portrait->main->Hide(false);
        if (gbuiButton* button = portrait->selection) {
            button->Enable(false);
            // Sends the button's events to the layout's queue, so they reach OnCommand like those
            // of the loaded controls.
            button->SetEventSink(&m_layout.GetEventQueue());
            // A press, and the begin, move and end of hovering, as OnCommand tells them apart.
            for (int32_t code : {1, 18, 19, 20})
                button->EnableEvent(code);
        }
        portrait->Refresh(false);
        m_portraits.push_back(std::move(portrait));
    }
}

// Rows and columns are emptied in one place so that no index can point at a row whose text belongs
// to another tactic.
void TacticsQueue::ClearRows()
{
    m_rows.clear();
    for (int32_t id :
         {kStatusColumnId, kTacticColumnId, kDatesColumnId, kMoneyColumnId, kManpowerColumnId, kCoordinatorColumnId}) {
        if (auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(id)))
            list->RemoveAllStrings();
    }
}

// Builds the key for one sorting: 0 by tactic name, 2 by coordinator, 3 by money, 4 by manpower,
// and anything else by starting day. numeric tells which of the two fields holds the value. A
// missing tactic or coordinator gives an empty text or 0.
TacticsQueueSortKey TacticsQueue::MakeSortKey(int32_t sortKind, const Row& row)
{
    TacticsQueueSortKey key;
    const Tactic* t = row.tactic;
    switch (sortKind) {
    case 0:
        key.text = t ? t->DisplayName : std::string();
        break;
    case 2:
        key.text = t && t->my_SourceCharacter ? t->my_SourceCharacter->Name : std::string();
        break;
    case 3:
        key.numeric = true;
        key.number = t ? t->Allocated_Money : 0;
        break;
    case 4:
        key.numeric = true;
        key.number = t ? t->Allocated_Manpower : 0;
        break;
    default:
        key.numeric = true;
        key.number = row.day;
        break;
    }
    return key;
}

// Depends only on its arguments, not on any control. Characters are filtered first, then their
// current, queued and completed tactics are added as the two switches in the view allow.
std::vector<TacticsQueue::Row> TacticsQueue::CollectRows(const GameData& game, const TacticsQueueView& state,
                                                         int32_t retentionDays)
{
    // A multimap sorts while it is filled and keeps rows with equal keys, which a map would drop.
    // Equal keys stay in the order of insertion, so a character's current tactic comes before the
    // queued ones of the same day.
    std::multimap<TacticsQueueSortKey, Row> sorted;
    auto add = [&](Tactic* t, int32_t kind) {
        Row row{t->GetStartingDay(), t, kind};
        sorted.emplace(MakeSortKey(state.m_sortKind, row), row);
    };
    const PoliticalOrg* player = game.ActiveAlliance;
    // Computed in 64 bits so that a very large retention setting cannot overflow the subtraction.
    const int64_t oldest = static_cast<int64_t>(game.DayCount) - retentionDays;
    for (Character* c : game.Characters) {
        if (!c || c->Allegiance != player || !c->ShowInTacticsQueue)
            continue;
        if (state.m_showOngoing) {
            // A stopped tactic is still the current one, but gets its own kind, so that Refresh
            // can grey it and ButtonOffReason can explain it.
            if (c->CurrentTactic)
                add(c->CurrentTactic, c->CurrentTactic->bAborted ? kAborted : kCurrent);
            for (Tactic* t : c->TacticQueue) {
                if (t)
                    add(t, kQueued);
            }
        }
        if (state.m_showCompleted) {
            // Read from the back, the newest first, so the walk can end early.
            for (auto it = c->CompletedTactics.rbegin(); it != c->CompletedTactics.rend(); ++it) {
                Tactic* t = *it;
                if (!t || !IsQueuePlayersTactic(*t, player))
                    continue;
                // Relies on the list being in order of starting day: the first tactic that is too
                // old ends the search. On day 50 with 30 days kept, oldest is 20; a start on day
                // 20 is listed and one on day 19 stops the loop.
                if (t->GetStartingDay() < oldest)
                    break;
                add(t, kCompleted);
            }
        }
    }
    std::vector<Row> rows;
    rows.reserve(sorted.size());
    for (const auto& entry : sorted)
        rows.push_back(entry.second);
    return rows;
}

// Gives first and last day as dates. Queued and current tactics use their planned days, completed
// ones the days on record.
std::string TacticsQueue::FormatDates(const GameData& game, const Tactic& tactic, int32_t kind)
{
    // Offsets from the game's StartDate, not calendar dates.
    int32_t first = tactic.GetStartingDay();
    int32_t last = tactic.GetEndingDay();
    if (kind == kCompleted) {
        // What happened, not what was planned: the planned first day is the
        // day before the tactic's first day when it waited for nothing. A
        // tactic that ended before it started has no first day.
        first = tactic.DateStarted != 0 ? tactic.DateStarted : last + 1;
        // Replaced only after the planned last day has served for first above. For a tactic that
        // never started, planned to end on day 20 and finished on day 12, first is 21 and last is
        // 12, which leads to the N/A line below.
        last = tactic.DateFinished;
    }
    // A copy, because AddDays changes the date it is called on and the game's StartDate must stay
    // as it is.
    sDate start = game.StartDate;
    start.AddDays(first);
    sDate end = game.StartDate;
    end.AddDays(last);
    if (last < first)
        return "N/A         - " + end.Format();
    return start.Format() + " - " + end.Format();
}

// Produces two lines: name, option and target, then the coordinator. Refresh splits the text at
// the line break, so there must be only this one.
std::string TacticsQueue::FormatTactic(const Tactic& t)
{
    std::string text = t.DisplayName;
    if (!t.Options.empty()) {
        const int32_t option = t.SelectedOption;
        // An option index outside the list is shown as empty brackets instead of reading past the
        // end.
        const std::string name =
            option >= 0 && static_cast<size_t>(option) < t.Options.size() ? t.Options[option] : std::string();
        text += "  (" + name + ")";
    }
    std::string target;
    // The first target found names the row, from the group down to the city, even if more than one
    // is set.
    if (t.TargetGroup)
        target = t.TargetGroup->Name;
    else if (t.TargetCharacter)
        target = t.TargetCharacter->Name;
    else if (t.TargetBuilding)
        target = t.TargetBuilding->Name;
    else if (t.TargetNeighborhood)
        target = t.TargetNeighborhood->Name;
    else if (t.TargetRegion)
        target = t.TargetRegion->Name;
    else if (t.TargetCity)
        target = t.TargetCity->Name;
    // A tactic without a target leaves no dash hanging after its name.
    if (!target.empty())
        text += " - " + target;
    // Added even without a coordinator, so the text always has its second line; that line is then
    // empty.
    text += " \n" + (t.my_SourceCharacter ? t.my_SourceCharacter->Name : std::string());
    return text;
}

// Rebuilds what the pane shows from the game and the view's state: portraits first, then the rows,
// then the selection, and last the buttons that depend on it. Call it after any change to the
// queues, the filters or the page.
void TacticsQueue::Refresh()
{
    GameData* game = GameData::GetCurrent();
    if (!GameApp::Get() || !game || !m_view)
        return;
    ClearRows();
    // A new day may have changed who belongs to the side, so the portraits are remade once per
    // day; on the same day they are only moved and refreshed.
    if (game->DayCount != m_view->m_portraitsDay) {
        m_view->m_portraitsDay = game->DayCount;
        BuildPortraits();
    }
    SetControlPressed(m_layout.GetControlById(kCompletedId), m_view->m_showCompleted);
    SetControlPressed(m_layout.GetControlById(kOngoingId), m_view->m_showOngoing);
    // Labels are blanked before the page is laid out, so a last page with few portraits does not
    // keep names from the page before.
    for (int32_t j = 0; j < kPortraitsPerPage; ++j) {
        if (gbuiBasicControl* label = m_layout.GetControlById(kFirstLabelId + j)) {
            label->SetText("");
            SetControlEnabled(label, false);
        }
    }
    for (auto& portrait : m_portraits) {
        if (portrait->main) {
            portrait->main->Hide(false);
            SetControlEnabled(portrait->main, false);
        }
        portrait->Refresh(false);
    }
    const int32_t count = static_cast<int32_t>(m_portraits.size());
    const int32_t first = m_view->m_page * kPortraitsPerPage;
    // i counts through all portraits and j through the places on the page. If a page held 10, page
    // 1 would start at portrait 10 in place 0, and the last page ends at the last portrait.
    for (int32_t i = std::max(first, 0), j = 0; i < std::min(first + kPortraitsPerPage, count); ++i, ++j) {
        CharacterPortrait& portrait = *m_portraits[i];
        if (portrait.main) {
            // In shares of the screen: place 0 lies at 30 * 0.00125 = 0.0375 and place 1 at 130 *
            // 0.00125 = 0.1625, so the portraits stand 0.125 apart.
            portrait.main->SetPosition((j * 100 + 30) * 0.00125f, 0.04f, true);
            portrait.main->Show(false);
            SetControlEnabled(portrait.main, true);
        }
        portrait.Refresh(false);
        Character* c = game->GetCharacter(portrait.m_characterIndex);
        if (gbuiBasicControl* label = m_layout.GetControlById(kFirstLabelId + j)) {
            label->SetText(c ? (c->GetFirstInitial() + ". " + c->GetLastName()).c_str() : "");
            SetControlEnabled(label, true);
        }
    }
    if (auto* bar = dynamic_cast<gbuiScrollbar*>(m_layout.GetControlById(kPageBarId)))
        bar->SetValue(static_cast<float>(m_view->m_page), true);
    // Goes through every portrait, not just the page's, so the buttons match the filter as soon as
    // their page is turned to.
    for (auto& portrait : m_portraits) {
        Character* c = game->GetCharacter(portrait->m_characterIndex);
        SetControlPressed(portrait->selection, c && c->ShowInTacticsQueue);
        portrait->Refresh(false);
    }

    auto* status = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kStatusColumnId));
    auto* names = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kTacticColumnId));
    auto* dates = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kDatesColumnId));
    auto* money = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kMoneyColumnId));
    auto* manpower = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kManpowerColumnId));
    auto* coordinators = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kCoordinatorColumnId));
    // The rows are filled only if these five columns exist; the coordinator's column may be
    // missing and is tested where it is used.
    if (status && names && dates && money && manpower) {
        // Used when no services or options are available.
        int32_t retention = 30;
        GameServices* services = GetGameServices();
        if (GameOptions* options = services ? services->GetOptions() : nullptr)
            retention = options->GetTacticsQueueRetentionDays();
        m_rows = CollectRows(*game, *m_view, retention);
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const Row& row = m_rows[i];
            const int32_t index = static_cast<int32_t>(i);
            // Every column must get exactly one string per row, even an empty one, or the columns
            // would shift against each other. This one stays without text: ApplyStatusStates tells
            // the rows apart by the item's state.
            status->AddString("");
            const std::string text = FormatTactic(*row.tactic);
            names->AddString(text.c_str());
            // The tactic's line ends at a word where the column is too narrow;
            // the pointer on the row shows it whole.
            for (int32_t code : {int32_t{kHoverBegin}, int32_t{kHoverMove}, int32_t{kHoverEnd}})
                names->EnableEvent(code);
            // The coordinator's line goes to its own column under its
            // header; the tactic's line stays in the tactic's column.
            const size_t lineEnd = text.find('\n');
            const std::string coordinatorName = lineEnd == std::string::npos ? std::string() : text.substr(lineEnd + 1);
            if (gbuiStatic* item = names->GetItem(index)) {
                // With no line break lineEnd is npos, and substr then returns the whole text.
                item->SetText(text.substr(0, lineEnd).c_str());
                // The tooltip is set only when something was cut, and then holds both lines,
                // coordinator included.
                if (CutToWidth(*item, text.substr(0, lineEnd)))
                    item->m_toolTipText = text.c_str();
            }
            if (coordinators)
                coordinators->AddString(coordinatorName.c_str());
            dates->AddString(FormatDates(*game, *row.tactic, row.kind).c_str());
            money->AddString(std::to_string(row.tactic->Allocated_Money).c_str());
            manpower->AddString(std::to_string(row.tactic->Allocated_Manpower).c_str());
            if (row.kind == kAborted) {
                SetControlEnabled(names->GetItem(index), false);
                if (coordinators)
                    SetControlEnabled(coordinators->GetItem(index), false);
            }
        }
        // Called after the loop because it walks all rows and needs their items to exist.
        ApplyStatusStates();
    }
    // Filling the lists lost the selection, so it is set again from the view before UpdateButtons
    // asks for the selected row.
    if (names)
        names->SetSelectedIndex(m_view->m_selectedRow, true, true);
    UpdateButtons();
    if (PaneHostScreen* host = CurrentPaneHost()) {
        if (auto* info = dynamic_cast<FixedInfoPanel*>(host->GetPaneByNumber(FixedInfoPanel::kPaneNumber)))
            info->Refresh();
    }
}

void TacticsQueue::ScrollColumnsWithTactics()
{
    // The content's own position: the columns may have no bar to copy.
    auto* names = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kTacticColumnId));
    if (!names)
        return;
    const float y = names->GetVerticalScrollPosition();
    for (int32_t other : kFollowingColumns) {
        auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(other));
        // Lists already at the position are left alone, so they are not scrolled again for
        // nothing.
        if (list && list->GetVerticalScrollPosition() != y)
            list->SetScrollPosition(0.0f, y, true, false);
    }
}

// Writes a row's kind into its marker: disabled for queued, pressed for completed, neither for
// current or aborted. OnCommand reads these states back for the tooltip, so the two must agree.
void TacticsQueue::ApplyStatusStates()
{
    auto* status = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kStatusColumnId));
    if (!status)
        return;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        gbuiStatic* item = status->GetItem(static_cast<int32_t>(i));
        if (!item)
            continue;
        const int32_t kind = m_rows[i].kind;
        SetControlEnabled(item, kind != kQueued);
        SetControlPressed(item, kind == kCompleted);
    }
}

// The pointer leads into m_rows and is valid only until the next Refresh. Returns null without a
// selection, for an index past the rows, or for a row without a tactic, so callers may use
// row->tactic once they have a row.
const TacticsQueue::Row* TacticsQueue::SelectedRow() const
{
    auto* names = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kTacticColumnId));
    if (!names)
        return nullptr;
    const int32_t index = names->GetSelectedIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_rows.size() || !m_rows[index].tactic)
        return nullptr;
    return &m_rows[index];
}

void TacticsQueue::UpdateButtons()
{
    // A button that could do nothing for the row chosen (or with no row at
    // all) is greyed, and its tooltip says why, rather than taking a click
    // that changes nothing.
    for (int32_t id : {kCancelId, kDiscontinueId, kCopyId, kEarlierId, kLaterId}) {
        gbuiBasicControl* button = m_layout.GetControlById(id);
        if (!button)
            continue;
        const std::string text = ButtonTooltip(id);
        button->m_toolTipText = text.c_str();
        SetControlEnabled(button, ButtonOffReason(id).empty());
    }
}

// QueueTooltip has a text for this id, so the string is not built from a null pointer.
std::string TacticsQueue::CancelTooltip() const
{
    const std::string reason = ButtonOffReason(kCancelId);
    return reason.empty() ? std::string(QueueTooltip(kCancelId)) : reason;
}

// The reason a button is off takes precedence over its usual explanation; an id with neither gives
// an empty string.
std::string TacticsQueue::ButtonTooltip(int32_t id) const
{
    const std::string reason = ButtonOffReason(id);
    if (!reason.empty())
        return reason;
    const char* text = QueueTooltip(id);
    return text ? text : "";
}

// The one place that decides whether a row button is usable: an empty string means yes, any other
// text is both the refusal and its explanation. Ids that are not row buttons are never refused.
std::string TacticsQueue::ButtonOffReason(int32_t id) const
{
    if (id != kCancelId && id != kDiscontinueId && id != kCopyId && id != kEarlierId && id != kLaterId)
        return std::string();
    const Row* row = SelectedRow();
    // Tells an empty list apart from one where nothing is selected, since only the second can be
    // solved by a click.
    if (!row)
        return m_rows.empty() ? "There is no Tactic in the list to act on." : "Select a Tactic in the list first.";
    const Tactic& t = *row->tactic;
    const Character* coordinator = t.my_SourceCharacter;
    // Settled before the kinds are looked at, so a completed tactic can still be copied; only the
    // coordinator's state counts.
    if (id == kCopyId) {
        if (!coordinator || IsTacticsQueueCopyBarred(coordinator->Status))
            return "This Tactic's coordinator can no longer carry out Tactics, so it cannot be copied.";
        return std::string();
    }
    if (row->kind == kCompleted)
        return "This Tactic has ended.";
    // An aborted tactic still holds its coordinator's current place, so it counts as current here.
    const bool current = row->kind == kCurrent || row->kind == kAborted;
    switch (id) {
    case kCancelId: {
        if (!current)
            return std::string();
        if (row->kind == kAborted)
            return "This Tactic was stopped and ends today.";
        const GameData* game = GameData::GetCurrent();
        std::string text =
            "This Tactic is its coordinator's current Tactic, so it is no longer in the queue to cancel";
        // A tactic can be current before its first day. On day 12 with a start on day 14, the text
        // adds the date, so the player learns why a tactic that has not begun cannot be cancelled.
        if (game && t.GetStartingDay() > game->DayCount) {
            sDate start = game->StartDate;
            start.AddDays(t.GetStartingDay());
            text += ", though it begins only on " + start.Format();
        }
        text += t.bDispersible ? ". Discontinue ends it." : ". It cannot be discontinued: it runs to its end.";
        return text;
    }
    case kDiscontinueId:
        // Cancel and Discontinue complement each other: one takes queued tactics, the other the
        // current one.
        if (!current)
            return "This Tactic has not begun: Cancel takes it off the queue.";
        if (!t.bDispersible)
            return "This Tactic cannot be discontinued: it runs to its end.";
        return std::string();
    default:
        break;
    }
    // Earlier and later move a queued tactic past its neighbour in its
    // coordinator's queue.
    if (current)
        return "This Tactic is its coordinator's current Tactic, so it has no place in the queue to move.";
    if (!coordinator)
        return "This Tactic has no coordinator whose queue it could move in.";
    // Asked of the coordinator's own queue, because the list on the screen may be sorted
    // differently: the row above is not necessarily the tactic before it.
    const auto& queue = coordinator->TacticQueue;
    const auto it = std::find(queue.begin(), queue.end(), row->tactic);
    if (it == queue.end())
        return "This Tactic is no longer in its coordinator's queue.";
    // The ends of the queue have no neighbour to change places with. A tactic alone in its queue
    // is refused both ways.
    if (id == kEarlierId && it == queue.begin())
        return "This Tactic is already the first in its coordinator's queue.";
    if (id == kLaterId && it + 1 == queue.end())
        return "This Tactic is already the last in its coordinator's queue.";
    return std::string();
}

// Removes and deletes the selected tactic if it is in its coordinator's queue; a current tactic is
// not found there and stays.
void TacticsQueue::CancelTactic()
{
    const Row* row = SelectedRow();
    Character* c = row ? row->tactic->my_SourceCharacter : nullptr;
    if (!c)
        return;
    auto it = std::find(c->TacticQueue.begin(), c->TacticQueue.end(), row->tactic);
    if (it != c->TacticQueue.end()) {
        // Taken out before erase, which invalidates the iterator. After the delete the row still
        // holds the old pointer, so OnCommand refreshes right afterwards.
        Tactic* t = *it;
        c->TacticQueue.erase(it);
        delete t;
    }
    // Run after the removal, so the remaining tactics are planned without the gap.
    c->RescheduleQueue();
}

// The row supplies only the coordinator; what ends is that character's current tactic. The two
// coincide because ButtonOffReason refuses queued and completed rows.
void TacticsQueue::DiscontinueTactic()
{
    const Row* row = SelectedRow();
    if (Character* c = row ? row->tactic->my_SourceCharacter : nullptr)
        c->EndCurrentTactic();
}

// Creates no tactic yet: it fills TacticUnderConstruction from the selected row and lets the
// assembly pane show it for the player to complete.
void TacticsQueue::CopyTactic()
{
    const Row* row = SelectedRow();
    GameData* game = GameData::GetCurrent();
    Character* c = row ? row->tactic->my_SourceCharacter : nullptr;
    // Repeats the button's test, so the copy is refused even if this is reached some other way.
    if (!c || !game || IsTacticsQueueCopyBarred(c->Status))
        return;
    const Tactic& t = *row->tactic;
    CTacticUnderConstruction& r = game->TacticUnderConstruction;
    r.selectedCharacter = c;
    // Points to the master-list entry with that name rather than to the queued tactic, which may
    // be deleted while the record is still in use.
    r.selectedTacticFromMasterList = game->FindTacticPrototype(t.DisplayName);
    r.selectedTactic = t.DisplayName;
    r.selectedOptionIndex = t.SelectedOption;
    // "None" stands for no option, as in the tactic selector; an index outside the list is treated
    // the same way.
    r.selectedOption = t.SelectedOption >= 0 && static_cast<size_t>(t.SelectedOption) < t.Options.size()
                           ? t.Options[t.SelectedOption]
                           : std::string("None");
    r.targetCharacter = t.TargetCharacter;
    r.targetGroup = t.TargetGroup;
    r.targetBuilding = t.TargetBuilding;
    r.targetRegion = t.TargetRegion;
    r.targetNeighborhood = t.TargetNeighborhood;
    r.targetCity = t.TargetCity;
    r.numDaysPrep = t.Default_Prep;
    r.numDaysExecution = t.Default_Exec;
    // Travel, persuasion and delay belonged to the old plan and are not carried over.
    r.numDaysTravel = 0;
    r.numDaysPersuasion = 0;
    r.numDaysDelay = 0;
    // Follows the assignments, since the evaluation needs the complete record.
    game->EvaluateTacticUnderConstruction(nullptr);
    if (PaneHostScreen* host = CurrentPaneHost()) {
        if (auto* assembly = dynamic_cast<TacticAssembly*>(host->GetPaneByNumber(TacticAssembly::kPaneNumber)))
            assembly->Refresh();
    }
}

// Exchanges the tactic with the one before it in the coordinator's queue and plans the days again,
// since the order in the queue has changed.
void TacticsQueue::MoveTacticEarlier()
{
    const Row* row = SelectedRow();
    Character* c = row ? row->tactic->my_SourceCharacter : nullptr;
    if (!c)
        return;
    auto it = std::find(c->TacticQueue.begin(), c->TacticQueue.end(), row->tactic);
    // The test against begin must come before it - 1 is formed, as nothing precedes the first
    // element.
    if (it != c->TacticQueue.end() && it != c->TacticQueue.begin())
        std::iter_swap(it, it - 1);
    c->RescheduleQueue();
}

// The mirror image: the tactic changes places with the one after it, and a tactic at the end stays
// where it is.
void TacticsQueue::MoveTacticLater()
{
    const Row* row = SelectedRow();
    Character* c = row ? row->tactic->my_SourceCharacter : nullptr;
    if (!c)
        return;
    auto it = std::find(c->TacticQueue.begin(), c->TacticQueue.end(), row->tactic);
    // it + 1 may only be formed once it is known not to be end, hence the order of the two tests.
    if (it != c->TacticQueue.end() && it + 1 != c->TacticQueue.end())
        std::iter_swap(it, it + 1);
    c->RescheduleQueue();
}

void TacticsQueue::OnTurnEnded()
{
    // A hidden pane is left as it is.
    if (m_layout.IsShown())
        Refresh();
}

void TacticsQueue::Update()
{
    for (auto& portrait : m_portraits)
        portrait->Refresh(false);
    GamePane::Update();
}

// Deals with portraits, then the list columns, then tooltips, and lets only presses reach the
// final switch. The cases there that change something end in the common Refresh.
bool TacticsQueue::OnCommand(const gbuiEvent& event)
{
    GameData* game = GameData::GetCurrent();
    if (!GameApp::Get() || !game || !m_view)
        return false;
    const int32_t id = event.m_controlId;
    const int32_t code = event.m_code;
    // The name labels under the portraits have consecutive ids; a press on them makes no sound.
    const bool isLabel = id >= kFirstLabelId && id < kFirstLabelId + kPortraitsPerPage;
    if ((code == 1 && !isLabel) || code == 25) {
        GameApp* app = GameApp::Get();
        if (app->m_soundList)
            app->m_soundList->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f);
    }
    TooltipLayer* tips = GetPaneTooltipLayer();
    // Maps the hover codes: 18 shows the tooltip, 19 updates and moves it, 20 ends it. A null text
    // shows nothing, but moving and ending still work.
    auto tooltip = [&](const char* text) {
        if (!tips)
            return;
        if (code == 18 && text)
            tips->ShowTooltip(event.m_position[0], event.m_position[1], text);
        else if (code == 19) {
            if (text)
                tips->SetText(text);
            tips->SetPosition(event.m_position[0], event.m_position[1]);
        } else if (code == 20)
            tips->EndHover(event.m_pControl);
    };
    // Tested before the other ids, because portrait ids are computed: the base is subtracted to
    // get back the index into Characters.
    if (id > 22997) {
        if (code == 1) {
            if (Character* c = game->GetCharacter(id - CharacterPortrait::kSelectionIdBase))
                c->ShowInTacticsQueue = !c->ShowInTacticsQueue;
            Refresh();
        }
        tooltip("Click to toggle filter");
        return true;
    }
    // The rows' own tooltips come first; an event handled there goes no further.
    if (auto* names = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kTacticColumnId));
        names && ShowRowTooltip(event, names))
        return true;
    if (id == kTacticColumnId) {
        auto* names = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kTacticColumnId));
        if (names && code == 25) {
            // Stored in the view, because the list loses its selection each time Refresh refills
            // it.
            m_view->m_selectedRow = names->GetSelectedIndex();
            UpdateButtons();
        } else if (names && code == 27) {
            ScrollColumnsWithTactics();
        }
        return true;
    }
    // Relies on the column ids being consecutive. The tactic column has already been handled
    // above.
    if (id >= kStatusColumnId && id <= kCoordinatorColumnId) {
        std::string text;
        auto* status = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kStatusColumnId));
        if (status) {
            if (gbuiStatic* item = status->GetItemAt(event.m_position[0], event.m_position[1])) {
                // Reads the states set by ApplyStatusStates. Ended is tested first because a
                // completed marker is not disabled either and would otherwise count as started; a
                // queued row gets no text.
                if (item->m_state & GBUI_STATE_SELECTED)
                    text = "This tactic has ended";
                else if (!(item->m_state & GBUI_STATE_DISABLED))
                    text = "This tactic has started";
            }
        }
        tooltip(text.c_str());
        // Selecting an item in a column changes its state, so the markers are put back to what the
        // rows say.
        if (code == 25)
            ApplyStatusStates();
        return true;
    }
    // These five take their text from the row selected, so the same words appear here as
    // UpdateButtons gave the button.
    if (id == kCancelId || id == kDiscontinueId || id == kCopyId || id == kEarlierId || id == kLaterId) {
        const std::string text = ButtonTooltip(id);
        tooltip(text.c_str());
    } else {
        tooltip(QueueTooltip(id));
    }
    if (code != 1)
        return true;
    switch (id) {
    case kSortNameId:
        // The numbers set here are the ones MakeSortKey switches on; starting day, 1, is its
        // default case.
        m_view->m_sortKind = 0;
        break;
    case kSortDayId:
        m_view->m_sortKind = 1;
        break;
    case kSortCoordinatorId:
        m_view->m_sortKind = 2;
        break;
    case kSortMoneyId:
        m_view->m_sortKind = 3;
        break;
    case kSortManpowerId:
        m_view->m_sortKind = 4;
        break;
    case kShowAllId:
    case kClearListId:
        for (Character* c : game->Characters) {
            // Sets the filter on every character, whatever the side; CollectRows leaves the other
            // side out anyway.
            if (c)
                c->ShowInTacticsQueue = id == kShowAllId;
        }
        break;
    case kCompletedId:
        m_view->m_showCompleted = !m_view->m_showCompleted;
        break;
    case kOngoingId:
        m_view->m_showOngoing = !m_view->m_showOngoing;
        break;
    case kCancelId:
        CancelTactic();
        break;
    case kCopyId:
        CopyTactic();
        break;
    case kDiscontinueId:
        DiscontinueTactic();
        break;
    case kLaterId:
        MoveTacticLater();
        break;
    case kEarlierId:
        MoveTacticEarlier();
        break;
    case kPageBarId:
        // The bar's value is a float and is cut to a whole page, so 2.7 means page 2.
        if (auto* bar = dynamic_cast<gbuiScrollbar*>(m_layout.GetControlById(kPageBarId)))
            m_view->m_page = static_cast<int32_t>(bar->GetValue());
        break;
    case kPreviousPageId:
        m_view->m_page = std::max(m_view->m_page - 1, 0);
        break;
    case kNextPageId:
        // Wraps to the first page after the last: with PageCount 2, page 2 is followed by page 0.
        // The button for the previous page stops at 0 instead.
        m_view->m_page = m_view->m_page + 1 > PageCount() ? 0 : m_view->m_page + 1;
        break;
    default:
        // Nothing has changed for other ids, so the costly rebuild below is skipped.
        return true;
    }
    // Also needed for memory's sake: after a cancel it replaces the rows that still point at the
    // deleted tactic.
    Refresh();
    return true;
}
