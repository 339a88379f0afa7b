/*
 * Asks the player for a day, month and year and hands the result to another pane. CreateLayout
 * fills the year list from the game's span, and each change in a list runs UpdateOk, which enables
 * OK only for a date that exists. OK stores m_kDate, hides the prompt, sends kDateChosen to the
 * receiver and then resets; Cancel hides and resets without a message. The receiver is forgotten
 * on every Reset, so it has to be set again for each use.
 */
#include "DatePrompt.h"

#include <cstdio>

#include "ControlStates.h"
#include "GameData.h"
#include "GameServices.h"
#include "PaneHost.h"
#include "gbuiBasicControl.h"
#include "gbuiComboBox.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiStyles.h"

namespace {

constexpr int32_t kDatePromptClickSound = 3;
constexpr float kDatePromptY = 0.0325f;

GamePane* MakeDatePrompt(const PaneTableEntry&) { return new LayoutPopupDatePrompt(); }

// Runs during static initialisation, so the host knows how to make this pane before any code asks
// for it by number.
const bool g_datePromptRegistered = [] {
    PaneHostScreen::SetPaneMaker(LayoutPopupDatePrompt::kPaneNumber, MakeDatePrompt);
    return true;
}();

gbuiComboBox* DatePromptCombo(gbuiGUIPartition& layout, int32_t id)
{
    return dynamic_cast<gbuiComboBox*>(layout.GetControlById(id));
}

// The up and down buttons of a drop-down list: the day and year lists are
// narrower than the month list.
void DecorateDateList(gbuiGUIPartition& layout, gbuiComboBox* combo, bool wide)
{
    gbuiComboboxList* list = combo ? combo->GetList() : nullptr;
    if (!list)
        return;
    const float left = wide ? 0.05f : 0.0375f;
    const float right = wide ? 0.06625f : 0.05375f;
    list->SetUpButton(ScreenRect(left, right, 0.0f, 0.02f), layout.FindStyleById(LayoutPopupDatePrompt::kUpButtonStyle));
    list->SetDownButton(ScreenRect(left, right, 0.24666667f, 0.26666668f),
                        layout.FindStyleById(LayoutPopupDatePrompt::kDownButtonStyle));
}

// Unmarks the list's row and forgets it, and empties the field.
void ClearDateCombo(gbuiComboBox* combo)
{
    if (!combo)
        return;
    if (gbuiComboboxList* list = combo->GetList()) {
        const int32_t row = list->GetSelectedIndex();
        if (row >= 0)
            list->SetSelectedIndex(row, false, false);
        if (gbuiInternalScrollableListOfStrings* inner = list->GetInternalList())
            inner->m_selectedIndex = -1;
    }
    combo->ClearSelection();
}

int32_t DateComboIndex(const gbuiComboBox* combo) { return combo ? combo->GetSelectedIndex() : -1; }

// OK greyed says why: a list still without a choice, or a day the month
// has not.
void EnableOk(gbuiBasicControl* ok, bool enable, const gbuiComboBox* day, const gbuiComboBox* month,
              const gbuiComboBox* year)
{
    // Tells the two reasons apart: with all three lists chosen, as in 31 February, the day is at
    // fault; otherwise a choice is still to be made.
    const bool all = DateComboIndex(day) >= 0 && DateComboIndex(month) >= 0 && DateComboIndex(year) >= 0;
    if (!ok)
        return;
    // Only the text: OK acts on whatever it reports, so it is given no
    // pointer events of its own.
    SetToolTipIfChanged(ok, enable ? "" : all ? LayoutPopupDatePrompt::kNoSuchDay : LayoutPopupDatePrompt::kChooseADate);
    SetControlEnabled(ok, enable);
}

}  // namespace

sDate LayoutPopupDatePrompt::SpanStart()
{
    const GameData* game = GameData::GetCurrent();
    return game ? game->StartDate : sDate();
}

sDate LayoutPopupDatePrompt::SpanEnd()
{
    const GameData* game = GameData::GetCurrent();
    if (!game)
        return sDate();
    // Works on a copy, so adding the days leaves the game's own start date alone.
    sDate end = game->StartDate;
    end.AddDays(game->MaxDays);
    return end;
}

bool LayoutPopupDatePrompt::CreateLayout()
{
    (void)g_datePromptRegistered;
    LoadLayout(kLayout, nullptr, true);
    AddBackdrop();
    if (!GameData::GetCurrent())
        return false;
    gbuiBasicControl* root = m_layout.GetRootControl();
    gbuiBasicControl* panel = m_layout.GetControlById(kPanelId);
    if (root && panel) {
        panel->SetParent(root);
        // Centred across the screen: a panel 0.3 wide is placed at x 0.35.
        panel->SetPosition((1.0f - panel->m_w) * 0.5f, kDatePromptY, false);
        root->Show(false);
        m_pkDay = DatePromptCombo(m_layout, kDayId);
        m_pkMonth = DatePromptCombo(m_layout, kMonthId);
        m_pkYear = DatePromptCombo(m_layout, kYearId);
        m_pkOk = m_layout.GetControlById(kOkId);
        m_pkCancel = m_layout.GetControlById(kCancelId);
    }
    if (m_pkOk)
        m_pkOk->SetText("OK");
    if (m_pkCancel)
        m_pkCancel->SetText("Cancel");
    DecorateDateList(m_layout, m_pkDay, false);
    DecorateDateList(m_layout, m_pkMonth, true);
    DecorateDateList(m_layout, m_pkYear, false);
    if (m_pkYear) {
        m_pkYear->RemoveAllStrings();
        const int32_t last = SpanEnd().year;
        for (int32_t year = SpanStart().year; year <= last; ++year) {
            char text[16];
            // The label has two digits, so 1936 reads "36" and 2005 reads "05". The year itself is
            // worked out from the row's position, so the rows must start at the span's first year
            // and leave none out.
            std::snprintf(text, sizeof text, "%02d", year % 100);
            m_pkYear->AddString(text);
        }
    }
    EnableOk(m_pkOk, false, m_pkDay, m_pkMonth, m_pkYear);
    return Show();
}

void LayoutPopupDatePrompt::OnLayoutShown()
{
    // After showing, a date of -1 means OK has not been pressed yet; an earlier answer cannot be
    // mistaken for a new one.
    if (GameData::GetCurrent())
        m_kDate = sDate(-1, -1, -1);
}

bool LayoutPopupDatePrompt::IsSelectionValid() const
{
    const int32_t day = DateComboIndex(m_pkDay);
    const int32_t month = DateComboIndex(m_pkMonth);
    const int32_t year = DateComboIndex(m_pkYear);
    if (day < 0 || month < 0 || year < 0)
        return false;
    // Rows count from 0: day row 0 is the 1st, and year row 3 with a start in 1936 is 1939.
    // IsValidDate takes the month first, whereas sDate is built with the day first.
    return IsValidDate(month + 1, day + 1, SpanStart().year + year);
}

bool LayoutPopupDatePrompt::SetDate(const sDate& date)
{
    // Both ends of the span are allowed. A refused date changes neither the lists nor OK.
    if (!IsValidDate(date) || !SpanStart().IsNotLaterThan(date) || !date.IsNotLaterThan(SpanEnd()))
        return false;
    if (m_pkDay)
        m_pkDay->SetSelectedIndex(date.day - 1);
    if (m_pkMonth)
        m_pkMonth->SetSelectedIndex(date.month - 1);
    if (m_pkYear)
        m_pkYear->SetSelectedIndex(date.year - SpanStart().year);
    // No UpdateOk is needed, as the date was checked above.
    EnableOk(m_pkOk, true, m_pkDay, m_pkMonth, m_pkYear);
    return true;
}

void LayoutPopupDatePrompt::Reset()
{
    ClearDateCombo(m_pkDay);
    ClearDateCombo(m_pkMonth);
    ClearDateCombo(m_pkYear);
    EnableOk(m_pkOk, false, m_pkDay, m_pkMonth, m_pkYear);
    m_pkReceiver = nullptr;
    m_iReceiverId = 0;
}

void LayoutPopupDatePrompt::UpdateOk() { EnableOk(m_pkOk, IsSelectionValid(), m_pkDay, m_pkMonth, m_pkYear); }

bool LayoutPopupDatePrompt::OnCommand(const gbuiEvent& event)
{
    if (event.m_code == 1) {
        if (GameServices* services = GetGameServices())
            services->PlaySoundKey(kDatePromptClickSound);
    }
    PaneHostScreen* host = PaneHostScreen::GetCurrent();
    switch (event.m_controlId) {
    case kDayId:
    case kMonthId:
    case kYearId:
        UpdateOk();
        return true;
    case kOkId: {
        // Read before Reset, which empties the lists these rows come from.
        m_kDate = sDate(DateComboIndex(m_pkDay) + 1, DateComboIndex(m_pkMonth) + 1,
                        SpanStart().year + DateComboIndex(m_pkYear));
        if (host)
            host->ShowPane(false, kPaneNumber);
        // The event carries no date, so the receiver has to take it from m_kDate, which Reset
        // leaves in place. Reset runs after this call and would wipe a receiver or a date set from
        // within it, so the prompt must not be set up again there.
        if (GamePane* receiver = m_pkReceiver) {
            gbuiEvent chosen;
            chosen.m_code = kDateChosen;
            chosen.m_controlId = m_iReceiverId;
            chosen.m_pControl = m_layout.GetControlById(kPanelId);
            receiver->OnCommand(chosen);
        }
        Reset();
        return false;
    }
    case kCancelId:
        if (host)
            host->ShowPane(false, kPaneNumber);
        Reset();
        return false;
    default:
        return true;
    }
}
