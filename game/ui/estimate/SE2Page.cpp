/*
 * Gives the estimate's pages their common life cycle and small control helpers. LoadPage reads the
 * layout; when it is shown, OnLayoutShown hides the covered panes, has the page fill itself
 * through ShowPage and then makes its panel the root, with the shared section control under it.
 * Loading and filling both depend on the estimate view being there. The static helpers accept
 * missing controls, so pages can pass lookup results straight in.
 */
#include "SE2Page.h"

#include "ControlStates.h"
#include "GameData.h"
#include "GameServices.h"
#include "InGameRoot.h"
#include "MessageOverlay.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "StrategicEstimateView.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiBasicControl.h"
#include "gbuiComboBox.h"
#include "gbuiScreenMetrics.h"
#include "gbuiScrollableMultilineEditBox.h"
#include "gbuiSimpleMultilineEditBox.h"
#include "gbuiString2D.h"

namespace {

constexpr int32_t kSectionControlPane = 49;
constexpr int32_t kOverlayPane = 28;
constexpr int32_t kCoveredPanes[] = {1, 27, 3, 2, 5};

// Prefers the in-game root's host and falls back to the current one; callers still test the result
// for null.
PaneHostScreen* EstimateHost()
{
    InGameRoot* root = InGameRoot::Get();
    return root && root->GetPaneHost() ? root->GetPaneHost() : PaneHostScreen::GetCurrent();
}

// A text's width in the control's own units: a scaled control measures its
// pixel text in screen fractions.
float SE2TextWidth(const gbuiBasicControl& control)
{
    float w = 0.0f, h = 0.0f;
    control.GetTextExtent(w, h);
    const NiPointer<gbuiString2D> text = control.GetTextDrawable();
    // Pixel text 192 wide on a screen 1920 wide becomes 0.1, comparable with a scaled control's
    // own width. Relative text is left undivided.
    if ((control.m_flags & GBUI_CTRL_SCALED) && text && !text->IsRelative())
        w /= gbuiScreenMetrics::Get()->width;
    return w;
}

}  // namespace

bool SE2Page::EstimateShown() { return GetStrategicEstimateView() != nullptr; }

bool SE2Page::DayHasPassed()
{
    const GameData* game = GameData::GetCurrent();
    return game && game->DayCount > 0;
}

void SE2Page::ShowOverlayMessage(const char* text)
{
    PaneHostScreen* host = EstimateHost();
    if (auto* overlay = host ? dynamic_cast<MessageOverlay*>(host->GetPaneByNumber(kOverlayPane)) : nullptr)
        overlay->SetMessage(text);
}

// A row out of range returns before the old mark is touched, so the current selection stays.
// Unmarking comes first, so choosing the same row again still ends with it marked; an index of -1
// has no mark to remove.
void SE2Page::SelectRow(PanelLines& rows, int32_t& index, int32_t row)
{
    if (row < 0 || static_cast<size_t>(row) >= rows.size())
        return;
    if (index >= 0 && static_cast<size_t>(index) < rows.size())
        SetControlPressed(rows[static_cast<size_t>(index)].get(), false);
    index = row;
    SetControlPressed(rows[static_cast<size_t>(row)].get(), true);
}

bool SE2Page::IsSelected(const gbuiBasicControl* control)
{
    return control && (control->m_state & GBUI_STATE_SELECTED) != 0;
}

void SE2Page::SetEditText(gbuiBasicControl* control, const std::string& text)
{
    if (!control)
        return;
    control->SetText(text.c_str());
    if (auto* scrolling = dynamic_cast<gbuiAutoScrollPanel*>(control))
        scrolling->SetScrollPosition(0.0f, 0.0f, true, true);
}

void SE2Page::ReportEveryChange(gbuiBasicControl* control)
{
    if (control)
        control->EnableEvent(GBUI_EV_24);
}

void SE2Page::MakeReadOnly(gbuiBasicControl* control) { ShowReadOnly(control); }

std::string SE2Page::TextOf(const gbuiBasicControl* control)
{
    const char* text = control ? control->GetText() : nullptr;
    // A std::string must not be built from a null pointer, so no control or no text gives an empty
    // string.
    return text ? text : "";
}

// Uses the combo's own edit box as a ruler: each name is written into it and measured against the
// combo's width. Each alliance gets exactly one entry, because the notes pages use the entry's
// index as the index in PoliticalOrgs.
void SE2Page::FillAllianceCombo(gbuiComboBox* combo)
{
    const GameData* game = GameData::GetCurrent();
    if (!combo || !game)
        return;
    combo->RemoveAllStrings();
    gbuiBasicControl* field = combo->GetEditBox();
    for (const PoliticalOrg* org : game->PoliticalOrgs) {
        std::string entry = org->Name;
        if (field) {
            field->SetText(entry.c_str());
            if (SE2TextWidth(*field) > combo->m_w)
                entry = org->ShortName;
        }
        combo->AddString(entry.c_str());
    }
    // With no alliance there is nothing to select, so the edit box is cleared of any text it still
    // holds.
    if (combo->GetStringCount() > 0)
        combo->SetSelectedIndex(0);
    else if (field)
        field->SetText("");
}

bool SE2Page::LoadPage()
{
    if (!EstimateShown())
        return false;
    if (!LoadLayout(m_layoutFile, nullptr, true))
        return false;
    // The pages' paper boxes are drawn alike live and disabled; a page
    // disables those that cannot be written now (no course chosen, the
    // Vision shown on the plan, every box after the first day).
    GreyDisabledEditBoxes(m_layout);
    return true;
}

void SE2Page::PlayClick(int32_t code)
{
    if (code != 1)
        return;
    if (GameServices* services = GetGameServices())
        services->PlaySoundKey(kClickSound);
}

// The covered panes are hidden even without the estimate view; only the filling and the new root
// need it.
void SE2Page::OnLayoutShown()
{
    if (PaneHostScreen* host = EstimateHost()) {
        for (int32_t pane : kCoveredPanes)
            host->ShowPane(false, pane);
    }
    if (!EstimateShown())
        return;
    ShowPage();
    MakePageRoot();
}

// Detaches the page's panel from its parent, then hangs the section container of pane 49 under it,
// so the container goes to whichever page was shown last. Without the panel nothing moves; without
// the container the page still shows.
void SE2Page::MakePageRoot()
{
    gbuiBasicControl* panel = Control(m_panelId);
    if (!panel)
        return;
    m_layout.SetRootControl(panel);
    if (panel->GetParent())
        panel->SetParent(nullptr);
    panel->Show(false);
    PaneHostScreen* host = EstimateHost();
    GamePane* sections = host ? host->GetPaneByNumber(kSectionControlPane) : nullptr;
    if (gbuiBasicControl* container = sections ? sections->GetLayout().GetControlById(kSectionContainerId) : nullptr)
        container->SetParent(panel);
}
