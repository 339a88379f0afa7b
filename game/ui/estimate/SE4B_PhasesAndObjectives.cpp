/*
 * Edits the plan's phases: their start dates, texts and target policies, and the objectives and
 * victory conditions assigned to them. The phase combo's index is the index into GameData's
 * Phases, and GetShownPhase reads and checks it for the other methods. A phase stores its start as
 * a day number, while its end is worked out from the next phase's start. Adding or deleting a
 * phase refills the combo and then calls ShowPhase, which redraws the fields, the buttons and both
 * item lists. After the first day has passed, OnCommand still lets the player browse but stops
 * edits.
 */
#include "SE4B_PhasesAndObjectives.h"

#include <algorithm>
#include <string>

#include "ControlStates.h"
#include "DatePrompt.h"
#include "GameData.h"
#include "InGameRoot.h"
#include "PaneHost.h"
#include "Phase.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiBasicControl.h"
#include "gbuiComboBox.h"

namespace {

GamePane* MakePhasesPage(const PaneTableEntry&) { return new SE4B_PhasesAndObjectives(); }

const bool g_phasesPageRegistered = [] {
    PaneHostScreen::SetPaneMaker(SE4B_PhasesAndObjectives::kPaneNumber, MakePhasesPage);
    return true;
}();

sDate PhaseDate(const GameData& game, int32_t days)
{
    // AddDays changes the date it is called on, so it works on a copy and the game's own start
    // date stays as it is.
    sDate date = game.StartDate;
    date.AddDays(days);
    return date;
}

// The day a new phase starts on: the day before the end, or the day after
// the last phase when the game has no end.
int32_t NewPhaseStart(const GameData& game)
{
    // With MaxDays 30 the new phase starts on day 29. Without an end, a last phase starting on day
    // 4 gives 5, and an empty list or a null last entry gives 0.
    if (game.MaxDays >= 1)
        return game.MaxDays - 1;
    return game.Phases.empty() || !game.Phases.back() ? 0 : game.Phases.back()->m_startDay + 1;
}

}  // namespace

bool SE4B_PhasesAndObjectives::CreateLayout()
{
    (void)g_phasesPageRegistered;
    if (!LoadPage())
        return false;
    ReportEveryChange(Control(kTextId));
    return Show();
}

int32_t SE4B_PhasesAndObjectives::GetShownPhase() const
{
    const auto* combo = dynamic_cast<const gbuiComboBox*>(m_layout.GetControlById(kPhaseComboId));
    const GameData* game = GameData::GetCurrent();
    if (!combo || !game)
        return -1;
    const int32_t p = combo->GetSelectedIndex();
    // A null entry in Phases counts as no phase, so callers may dereference the entry for any
    // result but -1.
    return p >= 0 && static_cast<size_t>(p) < game->Phases.size() && game->Phases[static_cast<size_t>(p)] ? p : -1;
}

Phase* SE4B_PhasesAndObjectives::ShownPhase()
{
    const int32_t p = GetShownPhase();
    return p < 0 ? nullptr : GameData::GetCurrent()->Phases[static_cast<size_t>(p)];
}

bool SE4B_PhasesAndObjectives::CanAddPhase()
{
    // With three phases, a game of 4 days gives a start of 3 and is just long enough, the phases
    // taking days 0, 1, 2 and 3. A game of 3 days gives 2 and is refused.
    const GameData* game = GameData::GetCurrent();
    if (!game || game->Phases.empty() || static_cast<int32_t>(game->Phases.size()) >= kMaxPhases)
        return false;
    // The new phase takes index n; the walk down leaves phase i at most
    // start - (n - i), which must stay above the first phase's day 0.
    return NewPhaseStart(*game) >= static_cast<int32_t>(game->Phases.size());
}

bool SE4B_PhasesAndObjectives::IsValidStartDate(int32_t p, const sDate& date)
{
    const GameData* game = GameData::GetCurrent();
    if (!game || p < 0 || static_cast<size_t>(p) >= game->Phases.size())
        return false;
    // The day count between two dates is never negative: test the order
    // first.
    if (date.IsNotLaterThan(game->StartDate))
        return false;
    const int32_t d = DaysBetween(game->StartDate, date);
    if (p == 0)
        return d == 0;
    // A start has to fall strictly between its neighbours' starts, so that no two phases share a
    // day: between starts on days 4 and 9, days 5 to 8 pass.
    const Phase* previous = game->Phases[static_cast<size_t>(p - 1)];
    if (!previous || d <= previous->m_startDay)
        return false;
    if (static_cast<size_t>(p) + 1 < game->Phases.size()) {
        const Phase* next = game->Phases[static_cast<size_t>(p + 1)];
        return next && d < next->m_startDay;
    }
    // The last phase is bounded by the game's length instead: with MaxDays 30, day 29 is the
    // latest start.
    return d < game->MaxDays;
}

void SE4B_PhasesAndObjectives::FillPhaseCombo(int32_t select)
{
    const GameData* game = GameData::GetCurrent();
    auto* combo = dynamic_cast<gbuiComboBox*>(Control(kPhaseComboId));
    if (!game || !combo)
        return;
    combo->RemoveAllStrings();
    // Null phases get a number too, which keeps the combo's index equal to the index in Phases.
    for (size_t i = 0; i < game->Phases.size(); ++i)
        combo->AddString(std::to_string(i + 1).c_str());
    if (select >= 0 && select < combo->GetStringCount())
        combo->SetSelectedIndex(select);
}

void SE4B_PhasesAndObjectives::ShowPage()
{
    const GameData* game = GameData::GetCurrent();
    if (!game)
        return;
    // m_policyEntries runs parallel to the combo's rows and holds the policy index behind each,
    // with -1 for None. If policies 1 and 3 are included it is -1, 1, 3, so combo row 2 means
    // policy 3. ShowPhase searches it, so it is filled before that call.
    m_policyEntries.clear();
    if (auto* policies = dynamic_cast<gbuiComboBox*>(Control(kPolicyComboId))) {
        policies->RemoveAllStrings();
        policies->AddString("None");
        m_policyEntries.push_back(-1);
        for (size_t i = 0; i < game->PolicyNames.size(); ++i) {
            if (i < game->PolicyIncluded.size() && game->PolicyIncluded[i] == 1) {
                policies->AddString(game->PolicyNames[i].c_str());
                m_policyEntries.push_back(static_cast<int32_t>(i));
            }
        }
        policies->SetSelectedIndex(0);
    }
    const int32_t chosen = game->ChosenCourseOfAction;
    if (gbuiBasicControl* course = Control(kCourseId)) {
        if (chosen >= 0 && static_cast<size_t>(chosen) < game->CoursesOfAction.size())
            course->SetText(game->CoursesOfAction[static_cast<size_t>(chosen)].name.c_str());
        else
            course->SetText(kNoCourse);
    }
    FillPhaseCombo(0);
    ShowPhase();
}

void SE4B_PhasesAndObjectives::ShowPhase()
{
    const GameData* game = GameData::GetCurrent();
    const int32_t p = GetShownPhase();
    // This comes before the early return so that the Add and Delete buttons are right even when
    // there is no phase to show.
    UpdatePhaseButtons();
    if (!game || p < 0)
        return;
    const Phase* phase = game->Phases[static_cast<size_t>(p)];
    if (gbuiBasicControl* start = Control(kStartId))
        start->SetText(PhaseDate(*game, phase->m_startDay).Format().c_str());
    if (gbuiBasicControl* end = Control(kEndId)) {
        const bool last = static_cast<size_t>(p) + 1 >= game->Phases.size();
        const Phase* next = last ? nullptr : game->Phases[static_cast<size_t>(p + 1)];
        // A phase ends the day before the next one starts: with starts on days 0 and 5 the first
        // ends on day 4. The last phase ends on MaxDays.
        const int32_t days = next ? next->m_startDay - 1 : game->MaxDays;
        end->SetText(PhaseDate(*game, days).Format().c_str());
    }
    if (gbuiBasicControl* number = Control(kNumberId))
        number->SetText(std::to_string(p + 1).c_str());
    SetEditText(Control(kTextId), phase->GetText());
    if (auto* policies = dynamic_cast<gbuiComboBox*>(Control(kPolicyComboId))) {
        const auto at = std::find(m_policyEntries.begin(), m_policyEntries.end(), phase->GetTargetPolicy());
        if (at != m_policyEntries.end())
            policies->SetSelectedIndex(static_cast<int32_t>(at - m_policyEntries.begin()));
        // Remembering the entry now on show lets OnCommand tell an event caused by this selection
        // from a choice by the player.
        m_policyShown = policies->GetSelectedIndex();
    }
    BuildRows(p);
}

void SE4B_PhasesAndObjectives::UpdatePhaseButtons()
{
    const GameData* game = GameData::GetCurrent();
    const bool writable = game && !DayHasPassed();
    // Greyed, each says why.
    const char* addOff = kPlanFixed;
    // The tests follow the order of those in CanAddPhase, which leaves the last text for the one
    // remaining cause, a start day that is too early. The text matters only when the button is
    // off.
    if (writable && game->Phases.empty())
        addOff = "The plan has no first phase.";
    else if (writable && static_cast<int32_t>(game->Phases.size()) >= kMaxPhases)
        addOff = "The plan has as many phases as it can hold.";
    else if (writable)
        addOff = "The game is too short for another phase.";
    SetControlEnabledSaying(Control(kAddId), writable && CanAddPhase(), addOff);
    SetControlEnabledSaying(Control(kDeleteId), writable && game->Phases.size() >= 2,
                            writable ? "The plan keeps at least one phase." : kPlanFixed);
}

void SE4B_PhasesAndObjectives::BuildRows(int32_t p)
{
    m_unassignedRows.clear();
    m_assignedRows.clear();
    m_unassignedItems.clear();
    m_assignedItems.clear();
    GameData* game = GameData::GetCurrent();
    auto* unassigned = dynamic_cast<gbuiAutoScrollPanel*>(Control(kUnassignedId));
    auto* assigned = dynamic_cast<gbuiAutoScrollPanel*>(Control(kAssignedId));
    if (!game || !unassigned || !assigned)
        return;
    // Victory conditions are handled as objectives here, so both kinds share the two lists and the
    // selected and phase fields.
    std::vector<Objective*> items(game->Objectives.begin(), game->Objectives.end());
    items.insert(items.end(), game->VictoryConditions.begin(), game->VictoryConditions.end());
    BasicControlStyle* style = m_layout.FindStyleById(kRowStyle);
    const float wrap = assigned->m_w - kWrapMargin;
    float unassignedY = 0.0f;
    float assignedY = 0.0f;
    for (Objective* item : items) {
        if (!item)
            continue;
        // An item assigned to another phase stays in the unassigned list and names that phase,
        // counted from 1: a stored phase of 2 reads as Phase 3.
        const bool here = item->selected && item->phase == p;
        std::string text = item->DescriptionText;
        if (!here && item->selected)
            text += " (Assigned to Phase " + std::to_string(item->phase + 1) + ")";
        PanelLines& rows = here ? m_assignedRows : m_unassignedRows;
        gbuiAutoScrollPanel& panel = here ? *assigned : *unassigned;
        float& y = here ? assignedY : unassignedY;
        // The row count is read before the new row is added, so the id is the range's base plus
        // the row's own index. One item is pushed per row, which keeps both vectors in step for
        // OnCommand.
        const int32_t id = (here ? kFirstAssignedRow : kFirstUnassignedRow) + static_cast<int32_t>(rows.size());
        gbuiStatic* row = AddPanelRow(rows, panel, style, id, y, wrap, text.c_str());
        const float height = PanelLineHeight(*row);
        row->SetHeight(height);
        AttachPanelLine(*row, panel, &m_layout.GetEventQueue());
        row->EnableEvent(1);
        y += height + kRowGap;
        (here ? m_assignedItems : m_unassignedItems).push_back(item);
    }
    for (auto [panel, height] : {std::pair{unassigned, unassignedY}, std::pair{assigned, assignedY}}) {
        panel->SetContentSize(height, true);
        // The lists go back to the top because the marks do: a rebuild puts each on the first row,
        // or sets the index to -1 for an empty list.
        panel->SetScrollPosition(0.0f, 0.0f, true, true);
    }
    m_unassignedIndex = m_unassignedRows.empty() ? -1 : 0;
    m_assignedIndex = m_assignedRows.empty() ? -1 : 0;
    if (m_unassignedIndex == 0)
        SetControlPressed(m_unassignedRows.front().get(), true);
    if (m_assignedIndex == 0)
        SetControlPressed(m_assignedRows.front().get(), true);
}

void SE4B_PhasesAndObjectives::Update()
{
    if (!m_layout.IsShown() || !DayHasPassed())
        return;
    gbuiBasicControl* controls[] = {Control(kAddId),        Control(kDeleteId), Control(kStartId), Control(kPolicyComboId),
                                    Control(kTextId),       Control(kAssignId), Control(kUnassignId)};
    // The phase combo is not among these controls, so phases can still be looked through once the
    // plan is fixed.
    for (gbuiBasicControl* control : controls) {
        if (!control)
            return;
    }
    for (gbuiBasicControl* control : controls)
        SetControlEnabledSaying(control, false, kPlanFixed);
}

void SE4B_PhasesAndObjectives::AddPhase()
{
    GameData* game = GameData::GetCurrent();
    if (!game || !CanAddPhase())
        return;
    auto* phase = new Phase();
    // The start must be worked out before the push, because for a game without an end
    // NewPhaseStart reads the last phase in the list.
    phase->m_startDay = NewPhaseStart(*game);
    game->Phases.push_back(phase);
    // Start days stay strictly increasing; the first phase keeps day 0.
    for (size_t i = game->Phases.size() - 1; i >= 2; --i) {
        // With MaxDays 10 and starts on days 0, 5 and 9, the new phase also gets 9; the walk moves
        // the third phase to 8 and finds 5 low enough, giving 0, 5, 8 and 9. Stopping at i = 2
        // leaves the first phase alone.
        Phase* previous = game->Phases[i - 1];
        if (previous && game->Phases[i] && previous->m_startDay >= game->Phases[i]->m_startDay)
            previous->m_startDay = game->Phases[i]->m_startDay - 1;
    }
    FillPhaseCombo(static_cast<int32_t>(game->Phases.size()) - 1);
    ShowPhase();
}

void SE4B_PhasesAndObjectives::DeletePhase()
{
    GameData* game = GameData::GetCurrent();
    const int32_t p = GetShownPhase();
    if (!game || p < 0)
        return;
    if (p == 0) {
        ShowOverlayMessage(kFirstPhaseKept);
        return;
    }
    // Items store their phase by index, so indexes above the deleted one move down: deleting index
    // 1 takes an item from phase 3 to phase 2, while items in phase 1 become unassigned.
    auto renumber = [p](Objective* item) {
        if (!item || !item->selected)
            return;
        if (item->phase == p)
            item->selected = false;
        else if (item->phase > p)
            --item->phase;
    };
    for (Objective* item : game->Objectives)
        renumber(item);
    for (VictoryCondition* item : game->VictoryConditions)
        renumber(item);
    // Phases holds raw pointers, and erase alone would not free the object. The deleted phase's
    // days pass to the one before it: with starts on days 0, 5 and 9, removing the middle phase
    // makes the first end on day 8.
    delete game->Phases[static_cast<size_t>(p)];
    game->Phases.erase(game->Phases.begin() + p);
    FillPhaseCombo(p - 1);
    ShowPhase();
}

void SE4B_PhasesAndObjectives::OpenDatePrompt()
{
    GameData* game = GameData::GetCurrent();
    Phase* phase = ShownPhase();
    PaneHostScreen* host = InGameRoot::Get() ? InGameRoot::Get()->GetPaneHost() : PaneHostScreen::GetCurrent();
    auto* prompt = host ? dynamic_cast<LayoutPopupDatePrompt*>(host->GetPaneByNumber(kDatePromptPane)) : nullptr;
    if (!game || !phase || !prompt)
        return;
    prompt->SetDate(PhaseDate(*game, phase->m_startDay));
    // The receiver and id are set before the prompt is shown, so that its answer reaches OnCommand
    // as a kStartId event with code kDateChosen, which leads to TakeChosenDate.
    prompt->m_pkReceiver = this;
    prompt->m_iReceiverId = kStartId;
    host->ShowPane(true, kDatePromptPane);
}

void SE4B_PhasesAndObjectives::TakeChosenDate()
{
    PaneHostScreen* host = InGameRoot::Get() ? InGameRoot::Get()->GetPaneHost() : PaneHostScreen::GetCurrent();
    auto* prompt = host ? dynamic_cast<LayoutPopupDatePrompt*>(host->GetPaneByNumber(kDatePromptPane)) : nullptr;
    const GameData* game = GameData::GetCurrent();
    const int32_t p = GetShownPhase();
    if (!prompt || !game || p < 0)
        return;
    // The date is judged against the phase on show when the answer arrives. A refused date leaves
    // the start day unchanged.
    const sDate date = prompt->GetDate();
    if (!IsValidStartDate(p, date)) {
        ShowOverlayMessage(kBadDate);
        return;
    }
    game->Phases[static_cast<size_t>(p)]->m_startDay = DaysBetween(game->StartDate, date);
    ShowPhase();
}

bool SE4B_PhasesAndObjectives::OnCommand(const gbuiEvent& event)
{
    PlayClick(event.m_code);
    GameData* game = GameData::GetCurrent();
    if (!game)
        return true;
    const int32_t id = event.m_controlId;
    const bool press = event.m_code == 1;
    // Row presses and the phase combo come before the day check, since they change what is shown
    // and not the plan.
    if (press && id >= kFirstAssignedRow && id < kFirstAssignedRow + static_cast<int32_t>(m_assignedRows.size())) {
        SelectRow(m_assignedRows, m_assignedIndex, id - kFirstAssignedRow);
        return true;
    }
    if (press && id >= kFirstUnassignedRow &&
        id < kFirstUnassignedRow + static_cast<int32_t>(m_unassignedRows.size())) {
        SelectRow(m_unassignedRows, m_unassignedIndex, id - kFirstUnassignedRow);
        return true;
    }
    if (id == kPhaseComboId) {
        if (event.m_code == 25)
            ShowPhase();
        return true;
    }
    // The plan is read-only once the first day has passed.
    if (DayHasPassed())
        return true;
    Phase* phase = ShownPhase();
    const int32_t p = GetShownPhase();
    switch (id) {
    case kStartId:
        if (press)
            OpenDatePrompt();
        else if (event.m_code == LayoutPopupDatePrompt::kDateChosen)
            TakeChosenDate();
        break;
    case kPolicyComboId:
        if (event.m_code == 25 && phase) {
            auto* policies = dynamic_cast<gbuiComboBox*>(Control(kPolicyComboId));
            const int32_t entry = policies ? policies->GetSelectedIndex() : -1;
            // The page's own selection of the phase's entry changes nothing.
            if (entry != m_policyShown && entry >= 0 && static_cast<size_t>(entry) < m_policyEntries.size()) {
                // The combo row is turned into a policy index first; choosing None stores -1.
                phase->SetTargetPolicy(m_policyEntries[static_cast<size_t>(entry)]);
                m_policyShown = entry;
            }
        }
        break;
    case kTextId:
        if (phase)
            phase->SetText(TextOf(Control(kTextId)));
        break;
    case kAddId:
        if (press)
            AddPhase();
        break;
    case kDeleteId:
        if (press)
            DeletePhase();
        break;
    case kAssignId:
        if (press && phase && m_unassignedIndex >= 0 &&
            static_cast<size_t>(m_unassignedIndex) < m_unassignedItems.size()) {
            Objective* item = m_unassignedItems[static_cast<size_t>(m_unassignedIndex)];
            // An item held by another phase is not taken over; it has to be unassigned there
            // first.
            if (!item->selected) {
                item->selected = true;
                item->phase = p;
                // The phase keeps its own list of pointers beside the item's fields, and the
                // search stops an item from being entered twice.
                if (std::find(phase->m_objectives.begin(), phase->m_objectives.end(), item) ==
                    phase->m_objectives.end())
                    phase->m_objectives.push_back(item);
            }
            BuildRows(p);
        }
        break;
    case kUnassignId:
        if (press && phase && m_assignedIndex >= 0 && static_cast<size_t>(m_assignedIndex) < m_assignedItems.size()) {
            Objective* item = m_assignedItems[static_cast<size_t>(m_assignedIndex)];
            if (item->selected) {
                item->selected = false;
                item->phase = 0;
                // Both records of the assignment have to go, the item's own fields and the phase's
                // pointer to it.
                auto& list = phase->m_objectives;
                list.erase(std::remove(list.begin(), list.end(), item), list.end());
            }
            BuildRows(p);
        }
        break;
    default: break;
    }
    return true;
}
