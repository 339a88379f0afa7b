/*
 * Drives the navigation panel, where the player sets how many days the next advance covers, starts
 * it, and moves to other views and panes. The day count lives in two places, InGameRoot and the
 * text of the days box, and the code here keeps them in step. CreateLayout comes first, since it
 * loads the controls and finds the messages button. After that OnCommand turns clicks, typing and
 * hovering into calls on InGameRoot, the pane host and the shared tooltip layer. Update does the
 * work that depends on time, and UpdateTurnLength derives the days from the active alliance's
 * tactics.
 */
#include "NavPanel.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "HelpFile.h"
#include "CMessageSystem.h"
#include "Character.h"
#include "GameData.h"
#include "GameOptions.h"
#include "GameServices.h"
#include "InGameRoot.h"
#include "NiSystem.h"
#include "PaneHost.h"
#include "Phase.h"
#include "Tactic.h"
#include "TooltipLayer.h"
#include "TurnOverlay.h"
#include "gbuiBasicControl.h"
#include "gbuiSimpleEditBox.h"
#include "gbuiGlyph2D.h"
#include "platform/win32/Window.h"

namespace {

// Panes the panel opens.
constexpr int32_t kMessagePane = 23;
constexpr int32_t kTacticAssemblyPane = 27;
constexpr int32_t kSubmitWarningPane = 33;
constexpr int32_t kNextTurnPane = 35;
constexpr int32_t kGameMenuPane = 36;
// The tactic assembly's submit control.
constexpr int32_t kSubmitControlId = 369;
constexpr int32_t kClickSoundKey = 3;

GamePane* MakeNavPanel(const PaneTableEntry&) { return new NavPanel(); }

// The value itself is unimportant: initialising it runs the lambda, which hands the pane host the
// maker for this pane number. CreateLayout names the constant so that it counts as used.
const bool g_navPanelRegistered = [] {
    PaneHostScreen::SetPaneMaker(NavPanel::kPaneNumber, MakeNavPanel);
    return true;
}();

// Null when there are no services; callers then fall back to a default of their own.
GameOptions* NavOptions()
{
    GameServices* services = GetGameServices();
    return services ? services->GetOptions() : nullptr;
}


void ShowNavPane(int32_t number)
{
    if (PaneHostScreen* host = CurrentPaneHost())
        host->ShowPane(true, number);
}

// The view a button switches to; -1 for other controls.
int32_t ViewOfButton(int32_t controlId)
{
    // The numbers are the view indexes that OnCommand passes to InGameRoot::SwitchView, so they
    // must stay in step with that function. Zero is a real view, which is why -1 marks the other
    // controls.
    switch (controlId) {
    case NavPanel::kCityMapId: return 0;
    case NavPanel::kNationalMapId: return 1;
    case NavPanel::kOrganisationId: return 2;
    case NavPanel::kEstimateId: return 3;
    case NavPanel::kInformationId: return 4;
    case NavPanel::kTacticsQueueId: return 5;
    case NavPanel::kEvaluationId: return InGameRoot::kEvaluationView;
    default: return -1;
    }
}

// The tactic assembly's submit control is out of play: nothing is waiting
// to be submitted. A missing control counts as disabled.
bool SubmitDisabled(PaneHostScreen* host)
{
    // A missing host, pane or control leaves submit null, which gives true, so AdvanceTime is not
    // held back by a pane that was never built. Either flag is enough: the control may be disabled
    // itself or through its parent.
    GamePane* pane = host ? host->GetPaneByNumber(kTacticAssemblyPane) : nullptr;
    gbuiBasicControl* submit = pane ? pane->GetLayout().GetControlById(kSubmitControlId) : nullptr;
    return !submit || (submit->m_state & (GBUI_STATE_DISABLED | GBUI_STATE_PARENT_DISABLED)) != 0;
}

}  // namespace

// The tooltip layer is shared and not owned by this panel, so a tip or note still showing would
// otherwise stay on screen after its panel is gone.
NavPanel::~NavPanel()
{
    if (TooltipLayer* tooltip = GetPaneTooltipLayer())
        tooltip->Hide();
}

// Reading stops at the first character that is not a digit: "  12x" gives 12, "-3" gives -3, and
// null, "" or "abc" give 0. Callers cannot tell an empty box from a typed 0, and treat both as no
// days.
int32_t NavPanel::ParseDays(const char* text)
{
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    // Held in 64 bits and capped, so a long run of digits cannot overflow.
    int64_t value = 0;
    // The cap is applied after each digit, so value is at most INT_MAX before the next
    // multiplication by ten, which 64 bits hold easily. The cast back to 32 bits therefore loses
    // nothing.
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        value = value * 10 + (*text - '0');
        if (value > INT_MAX)
            value = INT_MAX;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

// The cosine runs from -1 to 1, so the scale swings between 1.0 and 1.05 and never shrinks the
// glyph below its own size. One swing takes 2 pi / 10, about 0.63 seconds.
float NavPanel::PulseScale(float seconds) { return (std::cos(10.0f * seconds) + 1.0f) * 0.025f + 1.0f; }

// Null means the control has no tip, and OnCommand then leaves the tooltip layer alone. Only the
// messages button's text depends on newMessages.
const char* NavPanel::TooltipText(int32_t controlId, bool newMessages)
{
    switch (controlId) {
    case kTurnLengthId: return "Turn Length";
    case kFewerId: return "Decrement number of days to advance";
    case kMoreId: return "Increment number of days to advance";
    case kAdvanceId: return "Advance Time";
    case kCityMapId: return "City Map";
    case kNationalMapId: return "National Map";
    case kOrganisationId: return "Organization Screen";
    case kEstimateId: return "Strategic Estimate";
    case kInformationId: return "Information Screen";
    case kTacticsQueueId: return "Tactics Queue";
    case kMenuId: return "Game Options";
    case kHelpId: return "Help";
    case kMessagesId: return newMessages ? "New Messages" : "Messages";
    case kEvaluationId: return "Go to Evaluation";
    default: return nullptr;
    }
}

bool NavPanel::CreateLayout()
{
    (void)g_navPanelRegistered;
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    // The panel control takes over as the layout's root and is cut loose from its parent, so the
    // position set below is not relative to a former parent.
    if (gbuiBasicControl* root = m_layout.GetControlById(kRootId)) {
        m_layout.SetRootControl(root);
        if (root->GetParent())
            root->SetParent(nullptr);
        root->Show(true);
        root->SetPositionXYZ(0.77625f, 0.82f, 0.0f, false);
    }
    if (gbuiBasicControl* field = m_layout.GetControlById(kTurnLengthId)) {
        // A count of days: it takes digits only, so a letter typed while it
        // has the keys does not end up in the count.
        if (auto* box = dynamic_cast<gbuiSimpleEditBox*>(field))
            box->m_editFlags |= GBUI_EDIT_NUMERIC;
        // The box drops what is not a digit; a note says so.
        field->EnableEvent(GBUI_EV_CHAR);
        // OnCommand answers the begin and move events with the "Turn Length" tip.
        field->EnableEvent(kHoverBegin);
        field->EnableEvent(kHoverMove);
        field->EnableEvent(kHoverEnd);
        // Without a root the box starts at the lowest count, 1, rather than empty.
        InGameRoot* root = InGameRoot::Get();
        field->SetText(std::to_string(root ? root->GetDaysToAdvance() : kMinDays).c_str());
    }
    static const struct {
        int32_t id;
        const char* label;
    } kLabels[] = {
        {kFewerId, "-"}, {kMoreId, "+"}, {kAdvanceId, "Advance"}, {kEvaluationId, "Evaluation"},
        {kCityMapId, "C"}, {kNationalMapId, "N"}, {kOrganisationId, "O"}, {kEstimateId, "S"},
        {kInformationId, "I"}, {kTacticsQueueId, "Q"}, {kMenuId, "Menu"}, {kHelpId, "Help"},
    };
    for (const auto& entry : kLabels) {
        if (gbuiBasicControl* button = m_layout.GetControlById(entry.id))
            button->SetText(entry.label);
    }
    m_pkMessages = m_layout.GetControlById(kMessagesId);
    if (GameData* game = GameData::GetCurrent()) {
        // The button stays visible but greyed; OnCommand then shows kNoNationalMap as its tip and
        // also refuses the click.
        if (!game->GetNationalMap()) {
            if (gbuiBasicControl* button = m_layout.GetControlById(kNationalMapId))
                button->Disable(false);
        }
        // Hidden before UpdateTurnLength runs, because that call shows the button again when the
        // loaded game has already ended. In the other order an ended game would have no way to its
        // evaluation.
        if (gbuiBasicControl* evaluation = m_layout.GetControlById(kEvaluationId))
            evaluation->Hide(false);
        // A game just loaded shows the length its tactics give, as at the
        // end of the turn it was saved after, not the root's first day.
        UpdateTurnLength();
    }
    return Show();
}

// Takes days as given, without a range check; callers limit the value first. Both copies are
// written here so that the box and the root agree.
void NavPanel::SetTurnLength(int32_t days)
{
    if (InGameRoot* root = InGameRoot::Get())
        root->SetDaysToAdvance(days);
    // The edit box shows text given through its own SetText.
    if (gbuiBasicControl* field = m_layout.GetControlById(kTurnLengthId))
        field->SetText(std::to_string(days).c_str());
}

void NavPanel::UpdateTurnLength()
{
    GameData* game = GameData::GetCurrent();
    if (!game)
        return;
    // An ended game swaps the day controls for the evaluation button and returns before the day
    // count is touched.
    if (game->bGameEnd) {
        if (gbuiBasicControl* evaluation = m_layout.GetControlById(kEvaluationId))
            evaluation->Show(false);
        for (int32_t id : {kAdvanceId, kTurnLengthId, kFewerId, kMoreId}) {
            if (gbuiBasicControl* control = m_layout.GetControlById(id))
                control->Hide(false);
        }
        return;
    }
    const GameOptions* options = NavOptions();
    // A non-zero option means the player sets the length by hand, so the count already in place is
    // kept.
    if (options && options->m_turnLength != 0)
        return;
    // 999 stands for "no tactic found yet" while the loop looks for the smallest number of days
    // left.
    int32_t days = 999;
    for (const Character* character : game->Characters) {
        if (!character || character->Allegiance != game->ActiveAlliance)
            continue;
        // A character with no current tactic counts with the first one in the queue; one with
        // neither has no say in the length.
        const Tactic* tactic = character->CurrentTactic;
        if (!tactic && !character->TacticQueue.empty())
            tactic = character->TacticQueue.front();
        if (!tactic)
            continue;
        // Days left from today: a tactic ending on day 47 seen on day 42 gives 5. With others at
        // 12 and 8 days, 5 wins, so the advance stops when the first tactic ends.
        const int32_t left = tactic->GetEndingDay() - game->DayCount;
        if (left < days)
            days = left;
    }
    // The 999 test has to come before the upper limit, or a side with no tactics would advance 30
    // days instead of 1. A tactic due today or overdue gives 0 or less and also becomes 1; a lone
    // tactic 45 days off becomes 30 below.
    if (days == 999 || days < kMinDays)
        days = kMinDays;
    if (days > kMaxDays)
        days = kMaxDays;
    SetTurnLength(days);
}

void NavPanel::ClearNewMessages()
{
    // Only the one bit is cleared, so the button's other state flags survive, and SetState is not
    // called when there is nothing to clear.
    if (m_pkMessages && (m_pkMessages->m_state & kNewMessagesFlag))
        m_pkMessages->SetState(m_pkMessages->m_state & ~kNewMessagesFlag, false);
}

void NavPanel::ShowDaysNote(const char* text)
{
    TooltipLayer* note = GetPaneTooltipLayer();
    gbuiBasicControl* field = m_layout.GetControlById(kTurnLengthId);
    if (!note || !field)
        return;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    // The note is placed from the box's position on screen; z is filled in by the call but not
    // used.
    field->GetScreenPosition(x, y, z);
    note->ShowNotice(x, y, text);
}

void NavPanel::KeepDaysNoteByTheBox()
{
    // The note's box takes its final size once its text is laid out, a
    // frame later: placed again, it stays clear of the digits.
    TooltipLayer* note = GetPaneTooltipLayer();
    // Runs on every Update while the panel is shown, and moves the layer only when it holds one of
    // the days notes; an ordinary tooltip is left where the pointer put it.
    gbuiBasicControl* field = m_layout.GetControlById(kTurnLengthId);
    if (!note || !field || !ShowingDaysNote())
        return;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    field->GetScreenPosition(x, y, z);
    note->SetPosition(x, y);
}

// No flag records that a note is up. The layer is shared, so the text it shows is compared with
// the two note constants; a further note must be added here too, or it will follow the pointer
// like a tooltip.
bool NavPanel::ShowingDaysNote()
{
    const TooltipLayer* note = GetPaneTooltipLayer();
    const gbuiBasicControl* shown = note && !note->IsHidden() ? note->GetTooltipControl() : nullptr;
    const char* text = shown ? shown->GetText() : nullptr;
    return text && (std::strcmp(text, kNoDays) == 0 || std::strcmp(text, kDigitsOnly) == 0);
}

// Chooses between three outcomes. A tactic still waiting to be submitted opens the warning pane,
// unless m_submitAlert is non-zero. Otherwise the turn ends if at least one victory condition is
// selected, and if none is, the next-turn pane opens instead.
void NavPanel::AdvanceTime()
{
    PaneHostScreen* host = CurrentPaneHost();
    int32_t target = kSubmitWarningPane;
    const GameOptions* options = NavOptions();
    // With no options object the warning still applies, as if m_submitAlert were 0.
    if (SubmitDisabled(host) || (options && options->m_submitAlert != 0)) {
        int32_t selected = 0;
        if (GameData* game = GameData::GetCurrent()) {
            for (const VictoryCondition* condition : game->VictoryConditions) {
                if (condition && condition->selectedAsVC)
                    ++selected;
            }
        }
        if (selected > 0) {
            if (InGameRoot* root = InGameRoot::Get())
                root->RequestEndTurn();
            return;
        }
        target = kNextTurnPane;
    }
    ShowNavPane(target);
}

// Events are sorted by code first: hovering, a typed character, changed text, then clicks (code
// 1). Only clicks reach the switch below.
bool NavPanel::OnCommand(const gbuiEvent& event)
{
    const int32_t id = event.m_controlId;
    if (event.m_code == kHoverBegin || event.m_code == kHoverMove) {
        const bool newMessages = m_pkMessages && (m_pkMessages->m_state & kNewMessagesFlag);
        const char* text = TooltipText(id, newMessages);
        // Greyed, the map's button says why.
        const gbuiBasicControl* button = id == kNationalMapId ? m_layout.GetControlById(id) : nullptr;
        // Replaces the "National Map" tip chosen above, so this test has to follow TooltipText.
        if (button && (button->m_state & GBUI_STATE_DISABLED))
            text = kNoNationalMap;
        TooltipLayer* tooltip = GetPaneTooltipLayer();
        // A note by the days box stays put: following the pointer over the
        // box it would cover the digits being typed.
        if (event.m_code == kHoverMove && ShowingDaysNote())
            return true;
        if (text && tooltip) {
            // The text is set when the pointer enters; later moves only shift the box.
            if (event.m_code == kHoverBegin)
                tooltip->ShowTooltip(event.m_position[0], event.m_position[1], text);
            else
                tooltip->SetPosition(event.m_position[0], event.m_position[1]);
        }
        return true;
    }
    // A character's byte comes signed: one past 126 is a letter of another
    // alphabet. Control characters (Backspace, Enter) are keys, not text.
    if (event.m_code == GBUI_EV_CHAR && id == kTurnLengthId) {
        const int32_t c = event.m_arg1;
        // Examples: 'a' (97) and a negative byte bring up the note; '7' (55), Backspace (8) and
        // Delete (127) do not.
        if ((c < 0 || c >= ' ') && c != 127 && !(c >= '0' && c <= '9'))
            ShowDaysNote(kDigitsOnly);
        return true;
    }
    if (event.m_code == kTextChanged && id == kTurnLengthId) {
        gbuiBasicControl* field = m_layout.GetControlById(kTurnLengthId);
        // The box is read again as a whole, so typing 4 and then 5 gives 45, which is cut to 30
        // and written back.
        int32_t days = ParseDays(field ? field->GetText() : nullptr);
        // Typing has no lower limit: 0 or less advances no day.
        if (days > kMaxDays) {
            days = kMaxDays;
            if (field)
                field->SetText(std::to_string(days).c_str());
        }
        // Stored directly rather than through SetTurnLength, which would rewrite the box during
        // typing and turn an emptied one into "0".
        if (InGameRoot* root = InGameRoot::Get())
            root->SetDaysToAdvance(days);
        return true;
    }
    if (event.m_code != 1)
        return true;
    if (GameServices* services = GetGameServices())
        services->PlaySoundKey(kClickSoundKey);
    gbuiBasicControl* field = m_layout.GetControlById(kTurnLengthId);
    switch (id) {
    case kFewerId: {
        // An empty box reads as 0, so minus gives -1 and lands on 1, just as minus does from 1.
        const int32_t days = ParseDays(field ? field->GetText() : nullptr) - 1;
        SetTurnLength(days < kMinDays ? kMinDays : days);
        return true;
    }
    case kMoreId: {
        // An empty box goes to 1, and 30 stays at 30.
        const int32_t days = ParseDays(field ? field->GetText() : nullptr) + 1;
        SetTurnLength(days > kMaxDays ? kMaxDays : days);
        return true;
    }
    case kAdvanceId: {
        // No days to play: nothing is played, and the box says what it needs
        // and takes the keys for the days.
        if (field && ParseDays(field->GetText()) < kMinDays) {
            ShowDaysNote(kNoDays);
            field->Activate();
            return true;
        }
        AdvanceTime();
        return true;
    }
    case kMenuId:
        ShowNavPane(kGameMenuPane);
        return true;
    case kHelpId:
        OpenHelpFile(event.m_position[0], event.m_position[1]);
        return true;
    case kMessagesId:
        ShowNavPane(kMessagePane);
        // m_iLastMessageCount is left alone, so Update does not raise the flag again for the same
        // messages; it looks again only once the count changes.
        ClearNewMessages();
        return true;
    default:
        break;
    }
    const int32_t view = ViewOfButton(id);
    // Controls without a view end here.
    if (view < 0)
        return true;
    if (id == kNationalMapId) {
        GameData* game = GameData::GetCurrent();
        if (!game || !game->GetNationalMap())
            return true;
    }
    if (id == kEvaluationId) {
        // Taken down before the view changes, so the button's tip does not linger over the
        // evaluation.
        if (TooltipLayer* tooltip = GetPaneTooltipLayer())
            tooltip->Hide();
    }
    if (InGameRoot* root = InGameRoot::Get())
        root->SwitchView(view, false);
    return true;
}

void NavPanel::Update()
{
    GameData* game = GameData::GetCurrent();
    if (!m_layout.IsShown() || !game)
        return;
    const float pulse = PulseScale(static_cast<float>(QueryElapsedSeconds()));
    KeepDaysNoteByTheBox();
    // The box takes the keys only when no control is active, so digits can be typed at once
    // without pulling the keys away from another control.
    if (!gbuiBasicControl::GetRoles().active) {
        if (gbuiBasicControl* field = m_layout.GetControlById(kTurnLengthId))
            field->Activate();
    }
    CMessageSystem* messages = game->Messages;
    if (messages && m_pkMessages) {
        const int32_t count = static_cast<int32_t>(messages->GetMessageCount());
        // The list is searched only when its size differs from the last one seen, not on every
        // frame.
        if (count != m_iLastMessageCount) {
            m_iLastMessageCount = count;
            if (count != 0) {
                GameOptions* options = NavOptions();
                // Without options, a temporary GameOptions supplies its default retention.
                const int32_t retention = options ? options->GetMessageRetentionDays() : GameOptions(nullptr).GetMessageRetentionDays();
                const GameMessage* first = messages->GetMessage(0);
                // Message 0 is tested alone first: if it is too old, the flag is cleared and the
                // rest are not read. This relies on no later message being newer than message 0.
                if (first && game->DayCount - first->Date <= retention) {
                    // Cleared before the search, so the flag stays down when no unread message is
                    // found.
                    ClearNewMessages();
                    for (int32_t i = 0; i < count; ++i) {
                        const GameMessage* message = messages->GetMessage(static_cast<size_t>(i));
                        // The limit is inclusive: with a retention of 5 on day 20, an unread
                        // message from day 15 counts and one from day 14 does not. One match is
                        // enough, so the loop stops there.
                        if (message && message->Unread && game->DayCount - message->Date <= retention) {
                            m_pkMessages->SetState(m_pkMessages->m_state | kNewMessagesFlag, false);
                            break;
                        }
                    }
                } else {
                    ClearNewMessages();
                }
            }
        }
    }
    // The pulse rests while the button is hot; the glyph then keeps the last scale it was given.
    if (m_pkMessages && (m_pkMessages->m_state & kNewMessagesFlag) && !(m_pkMessages->m_state & GBUI_STATE_HOT)) {
        if (gbuiGlyph2D* glyph = m_pkMessages->GetGlyph()) {
            glyph->m_scaleX = pulse;
            glyph->m_scaleY = pulse;
            glyph->m_dirty = 1;
        }
    }
    if (messages && messages->UrgentMessageWaiting) {
        InGameRoot* root = InGameRoot::Get();
        TurnOverlay* overlay = root ? root->GetTurnOverlay() : nullptr;
        // Urgent news waits until the turn overlay is idle, so the pane does not open over a turn
        // being played; no overlay counts as idle. UrgentMessageWaiting is not reset here, so the
        // request repeats on each Update while it stays set.
        if (!overlay || overlay->GetState() == TurnOverlay::kIdle)
            ShowNavPane(kMessagePane);
    }
}
