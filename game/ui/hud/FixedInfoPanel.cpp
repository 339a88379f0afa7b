/*
 * Fills the in-game top bar from the current GameData and fits its texts into the space between
 * their neighbours. Refresh does the work: it picks the organisation, sets each text and then
 * calls the layout steps, which measure the texts just set. LayOutMoney and LayOutEconomy both go
 * through ShrinkToFit, which scales a group of texts by one factor and sets them on the line that
 * KeepLineMetrics took from the loaded layout. OnCommand handles the tooltips apart from this and
 * reads the game's dates at the moment of hovering.
 */
#include "FixedInfoPanel.h"

#include <algorithm>
#include <cstdio>

#include "CCity.h"
#include "Character.h"
#include "CityRegistry.h"
#include "GameData.h"
#include "GameOptions.h"
#include "GameServices.h"
#include "InGameRoot.h"
#include "ModelServices.h"
#include "ModelTypes.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "Tactic.h"
#include "TextFit.h"
#include "TooltipLayer.h"
#include "gbuiBasicControl.h"
#include "gbuiComboBox.h"
#include "gbuiScreenMetrics.h"
#include "gbuiString2D.h"
#include "gbuiStyles.h"
#include "sDate.h"

namespace {

// The alliance selector and its list.
constexpr int32_t kAllianceSelectorPane = 1;
// The date and the view's name shrink no further than this share of their
// size to fit their boxes.
constexpr float kSmallestTopText = 0.75f;
constexpr int32_t kAllianceListId = 3;

GamePane* MakeFixedInfoPanel(const PaneTableEntry&) { return new FixedInfoPanel(); }

const bool g_fixedInfoPanelRegistered = [] {
    PaneHostScreen::SetPaneMaker(FixedInfoPanel::kPaneNumber, MakeFixedInfoPanel);
    return true;
}();


bool ResourceWarningsOn()
{
    GameServices* services = GetGameServices();
    const GameOptions* options = services ? services->GetOptions() : nullptr;
    // Warnings are on when the services or the options are missing; with options, only a value of
    // 0 turns them on.
    return !options || options->m_resource == 0;
}

// A text's width in its control's units: screen fractions for a scaled
// control whose text is drawn in pixels.
float TextWidthOf(const gbuiBasicControl& control)
{
    float w = 0.0f, h = 0.0f;
    control.GetTextExtent(w, h);
    const NiPointer<gbuiString2D> text = control.GetTextDrawable();
    // A pixel width is divided by the screen's width: 192 pixels on a screen 1920 wide become 0.1.
    // Other texts keep the width they report.
    if ((control.m_flags & GBUI_CTRL_SCALED) && text && !text->IsRelative())
        w /= gbuiScreenMetrics::Get()->width;
    return w;
}

// Sets known to false for an index outside 0 to 5, such as the -1 Refresh passes when there is no
// root; Refresh then leaves the old title standing.
std::string ViewTitle(const GameData& game, int32_t view, bool* known)
{
    *known = true;
    switch (view) {
    case 0: {
        CCity* city = GetCurrentCity();
        return city ? std::string(city->GetName().CStr()) : std::string("***ERR***");
    }
    case 1: {
        model::INationalMap* map = game.GetNationalMap();
        if (!map)
            return "National Map";
        // A map that also offers the places interface names the country itself; any other map
        // falls back to the game's own country name.
        if (auto* places = dynamic_cast<model::INationalMapPlaces*>(map))
            return places->GetCountryName();
        return game.CountryName;
    }
    case 2: return "Organization Screen";
    case 3: return "Strategic Estimate";
    case 4: return "Information Screen";
    case 5: return "Tactics Queue";
    default: *known = false; return std::string();
    }
}

}  // namespace

FixedInfoPanel::~FixedInfoPanel()
{
    // A tooltip opened from this bar must not stay on screen after the bar is gone.
    if (TooltipLayer* tooltip = GetPaneTooltipLayer())
        tooltip->Hide();
}

bool FixedInfoPanel::CreateLayout()
{
    (void)g_fixedInfoPanelRegistered;
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    if (gbuiBasicControl* root = m_layout.GetRootControl()) {
        if (root->GetParent())
            root->SetParent(nullptr);
    }
    if (gbuiBasicControl* close = m_layout.GetControlById(kCloseId))
        close->SetText(")");
    // Must come before anything moves or resizes the money field. ShrinkToFit makes the same call,
    // so the line is known even if a refresh has already run by now; the second call then does
    // nothing.
    KeepLineMetrics();
    return Show();
}

std::string FixedInfoPanel::FormatDate(const sDate& date)
{
    char text[64];
    // The year is cut to two digits with a leading zero: 2003 prints as 03.
    std::snprintf(text, sizeof text, "%d %s %02d", date.day, sDate::GetLongMonthName(date.month).c_str(),
                  date.year % 100);
    return text;
}

std::string FixedInfoPanel::DatesTooltip(const GameData& game)
{
    // Works on a copy, because AddDays moves the date it is called on and the game's start date
    // must stay as it is.
    sDate end = game.StartDate;
    end.AddDays(game.MaxDays);
    return "Start: " + FormatDate(game.StartDate) + "   End: " + FormatDate(end);
}

const char* FixedInfoPanel::UnemploymentText(int32_t u)
{
    // A higher level means less unemployment. The tests run from the top down, so the first bound
    // reached decides: 3 fails 6 and 4, passes 2 and reads Moderate. Below -2 there is no text,
    // and Refresh keeps the one already shown.
    if (u >= 6)
        return "Unemployment: Very Low";
    if (u >= 4)
        return "Unemployment: Low";
    if (u >= 2)
        return "Unemployment: Moderate";
    if (u >= 0)
        return "Unemployment: High";
    if (u >= -2)
        return "Unemployment: Very High";
    return nullptr;
}

const char* FixedInfoPanel::InflationText(int32_t f)
{
    // Runs the other way from unemployment: a higher level means more inflation, and the tests go
    // upwards. 1 fails -2 and 0, passes 2 and reads Moderate. Every value has a text, so Refresh
    // needs no null check here.
    if (f <= -2)
        return "Inflation: Very Low";
    if (f <= 0)
        return "Inflation: Low";
    if (f <= 2)
        return "Inflation: Moderate";
    if (f <= 4)
        return "Inflation: High";
    return "Inflation: Very High";
}

int32_t FixedInfoPanel::SelectedOrganisation(const GameData& game)
{
    PaneHostScreen* host = CurrentPaneHost();
    GamePane* selector = host ? host->GetPaneByNumber(kAllianceSelectorPane) : nullptr;
    if (selector) {
        auto* list = dynamic_cast<gbuiComboBox*>(selector->GetLayout().GetControlById(kAllianceListId));
        // With a selector but no list in it, the answer is -1 rather than the active alliance, and
        // Refresh then changes nothing.
        return list ? list->GetSelectedIndex() : -1;
    }
    // No selector (the factory stopped before it): the player's alliance.
    for (size_t i = 0; i < game.PoliticalOrgs.size(); ++i) {
        if (game.PoliticalOrgs[i] == game.ActiveAlliance)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void FixedInfoPanel::Refresh()
{
    GameData* game = GameData::GetCurrent();
    if (!game) {
        // The host hides the pane by its number; without a host the layout is hidden directly.
        if (PaneHostScreen* host = CurrentPaneHost())
            host->ShowPane(false, kPaneNumber);
        else
            m_layout.Hide();
        return;
    }
    const int32_t index = SelectedOrganisation(*game);
    // Covers both -1 for no selection and a list index beyond the game's organisations, so the
    // element access below stays in range.
    if (index < 0 || index >= static_cast<int32_t>(game->PoliticalOrgs.size()))
        return;
    PoliticalOrg* org = game->PoliticalOrgs[static_cast<size_t>(index)];
    if (!org)
        return;

    // The date and the view's name each a size smaller where their box is
    // too narrow ("10 September 11"), so neither runs into the next.
    if (gbuiBasicControl* date = m_layout.GetControlById(kDateId)) {
        date->SetTextFormat("%s", FormatDate(game->CurrentDate).c_str());
        // The text has to be set first, since the shrinking depends on the width of what the
        // control now holds.
        ShrinkToWidth(*date, kSmallestTopText);
    }
    if (gbuiBasicControl* title = m_layout.GetControlById(kTitleId)) {
        InGameRoot* root = InGameRoot::Get();
        bool known = false;
        const std::string text = ViewTitle(*game, root ? root->GetCurrentViewIndex() : -1, &known);
        if (known) {
            title->SetTextFormat("%s", text.c_str());
            ShrinkToWidth(*title, kSmallestTopText);
        }
    }
    if (const char* text = UnemploymentText(game->Unemployment)) {
        if (gbuiBasicControl* control = m_layout.GetControlById(kUnemploymentId))
            control->SetText(text);
    }
    if (gbuiBasicControl* control = m_layout.GetControlById(kInflationId))
        control->SetText(InflationText(game->Inflation));
    // Comes after the title and both levels are set, because the title's width decides where the
    // levels may start.
    LayOutEconomy();

    // Money and what the queued tactics have been allotted; the sums are
    // taken wide, so that many large tactics cannot wrap them round.
    const bool warnings = ResourceWarningsOn();
    int64_t allotted = 0;
    for (const Character* character : game->Characters) {
        // Only characters whose allegiance is the selected organisation count towards its
        // spending.
        if (!character || character->Allegiance != org)
            continue;
        for (const Tactic* tactic : character->TacticQueue) {
            if (tactic)
                allotted += tactic->Allocated_Money;
        }
    }
    gbuiBasicControl* money = m_layout.GetControlById(kMoneyId);
    gbuiBasicControl* allottedText = m_layout.GetControlById(kAllottedId);
    if (money)
        money->SetTextFormat("%d (", org->Resources_Money);
    if (allottedText) {
        allottedText->SetTextFormat("%lld", static_cast<long long>(allotted));
        // Allotting exactly what the organisation has is no deficit. The flag is cleared again
        // once the sum fits, and the other state bits are kept in both cases.
        if (allotted > org->Resources_Money)
            allottedText->SetState(allottedText->m_state | kDeficitFlag, false);
        else
            allottedText->SetState(allottedText->m_state & ~kDeficitFlag, false);
    }
    if (allotted > org->Resources_Money && warnings)
        game->PostMessageNoHeadline("NOMONEY", model::kMsgTargetNone, nullptr, 1, false);
    // Needs the amount and the allotted sum in place, as each text is set where the one before it
    // ends.
    LayOutMoney();

    // People: the organisation's own, those of tactics under way, and what
    // the queue will need.
    int64_t total = org->Resources_Manpower;
    // The largest single need among the tactics under way and those queued; it decides the colour
    // of the people's number below.
    int64_t largest = 0;
    int64_t queued = 0;
    for (const Character* character : game->Characters) {
        if (!character || character->Allegiance != org)
            continue;
        const Tactic* current = character->CurrentTactic;
        // A current tactic counts as under way only when its delay, persuasion and travel days
        // have all run out. Its people are then added to the total: 10 in the organisation and 4
        // on such a tactic show as 14.
        if (current && current->DelayDaysLeft <= 0 && current->PersuasionDaysLeft <= 0 &&
            current->TravelDaysLeft <= 0) {
            total += current->Allocated_Manpower;
            if (current->Allocated_Manpower > largest)
                largest = current->Allocated_Manpower;
        }
        for (const Tactic* tactic : character->TacticQueue) {
            if (!tactic)
                continue;
            queued += tactic->Allocated_Manpower;
            if (tactic->Allocated_Manpower > largest)
                largest = tactic->Allocated_Manpower;
        }
    }
    // Compares the whole queue with the organisation's own people, without those on tactics under
    // way. With 10 of its own, 4 under way and a queue needing 12, the warning is posted although
    // the bar shows 14.
    if (org->Resources_Manpower - queued < 0 && warnings)
        game->PostMessageNoHeadline("NOPEOPLE", model::kMsgTargetNone, nullptr, 2, false);
    if (gbuiBasicControl* people = m_layout.GetControlById(kPeopleId)) {
        people->SetTextFormat("%lld", static_cast<long long>(total));
        // Red means that one tactic alone needs more than the total. Several smaller ones that
        // exceed it only together leave the number black.
        people->SetTextColor(largest > total ? NiColorA(1.0f, 0.0f, 0.0f, 1.0f) : NiColorA(0.0f, 0.0f, 0.0f, 1.0f));
        // The people's field ends at the screen's edge.
        ShrinkToFit({people}, people->m_w);
    }
}

void FixedInfoPanel::KeepLineMetrics()
{
    // Taken once, from the layout as loaded: the first refresh runs while the
    // layout loads and resizes the fields, which must not become the line.
    gbuiBasicControl* money = m_layout.GetControlById(kMoneyId);
    // A height above zero marks the metrics as taken, so later calls return here and the values
    // stay those of the first call that found the money field.
    if (m_lineHeight > 0.0f || !money)
        return;
    float x = 0.0f, z = 0.0f;
    money->GetPosition(x, m_lineTop, z);
    m_lineHeight = money->m_h;
}

void FixedInfoPanel::ShrinkToFit(std::initializer_list<gbuiBasicControl*> controls, float room)
{
    KeepLineMetrics();
    const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
    float width = 0.0f, height = 0.0f;
    for (gbuiBasicControl* control : controls) {
        if (!control || !control->m_style)
            return;
        // Each fit starts again from the style's own scale. Otherwise an earlier shrink would be
        // measured as full size, and texts could get smaller with each refresh and never grow
        // back.
        control->SetTextScale(control->m_style->m_scaleX, control->m_style->m_scaleY);
        width += TextWidthOf(*control);
        float w = 0.0f, h = 0.0f;
        control->GetTextExtent(w, h);
        height = std::max(height, h);
    }
    // One factor serves the whole group: texts 0.30 wide in a room of 0.24 are scaled by 0.8. They
    // keep their full size if they fit, or if the room is zero or negative.
    const float shrink = width > room && room > 0.0f ? room / width : 1.0f;
    for (gbuiBasicControl* control : controls) {
        // The text hangs from the control's top: a smaller one moves down by
        // half what it lost, so the line keeps its middle.
        float shift = 0.0f;
        if (shrink < 1.0f) {
            control->SetTextScale(control->m_style->m_scaleX * shrink, control->m_style->m_scaleY * shrink);
            float w = 0.0f, h = 0.0f;
            control->GetTextExtent(w, h);
            // A text that drops from 30 to 24 pixels moves down by 3. For a scaled control with
            // pixel text, that is then turned into a share of the screen's height.
            shift = (height - h) * 0.5f;
            const NiPointer<gbuiString2D> text = control->GetTextDrawable();
            if ((control->m_flags & GBUI_CTRL_SCALED) && text && !text->IsRelative())
                shift /= metrics->height;
        }
        float x = 0.0f, y = 0.0f, z = 0.0f;
        control->GetPosition(x, y, z);
        // Counts from the stored line top, not from the control's present place, so repeated calls
        // do not push the text further down.
        control->SetPosition(x, m_lineTop + shift, false);
        // What the top moves down is taken off the height, so the control's lower edge stays at
        // the line's bottom.
        control->SetHeight(m_lineHeight - shift);
    }
}

void FixedInfoPanel::LayOutMoney()
{
    gbuiBasicControl* money = m_layout.GetControlById(kMoneyId);
    gbuiBasicControl* allotted = m_layout.GetControlById(kAllottedId);
    gbuiBasicControl* close = m_layout.GetControlById(kCloseId);
    const gbuiBasicControl* mark = m_layout.GetControlById(kPeopleMarkId);
    if (!money || !allotted || !close)
        return;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    money->GetPosition(x, y, z);
    // Without the people's mark, the texts may run to the screen's right edge.
    float end = 1.0f;
    if (mark) {
        float markY = 0.0f;
        mark->GetPosition(end, markY, z);
    }
    // The room runs from the money's left edge to just before the mark: with the mark at 0.9 and
    // the money at 0.6 it is 0.295. This comes before the loop below, which needs the widths after
    // shrinking.
    ShrinkToFit({money, allotted, close}, end - kMoneyGap - x);
    // One line: each text starts where the one before ends, its control as
    // wide as the text, so its box and its tooltip's reach are the text's.
    for (gbuiBasicControl* control : {money, allotted, close}) {
        control->SetX(x);
        const float width = TextWidthOf(*control);
        control->SetWidth(width);
        x += width;
    }
}

void FixedInfoPanel::LayOutEconomy()
{
    gbuiBasicControl* unemployment = m_layout.GetControlById(kUnemploymentId);
    gbuiBasicControl* inflation = m_layout.GetControlById(kInflationId);
    const gbuiBasicControl* mark = m_layout.GetControlById(kMoneyMarkId);
    const gbuiBasicControl* title = m_layout.GetControlById(kTitleId);
    if (!unemployment || !inflation || !mark)
        return;
    float x = 0.0f, y = 0.0f, z = 0.0f, end = 0.0f;
    // A negative value means not yet taken. The places are read before the first move, because
    // from then on the controls no longer stand where the layout put them.
    if (m_inflationX < 0.0f) {
        inflation->GetPosition(m_inflationX, y, z);
        unemployment->GetPosition(m_unemploymentX, y, z);
    }
    // After the view's title (a long one, "Organization Screen").
    x = m_unemploymentX;
    if (title) {
        float titleX = 0.0f;
        title->GetPosition(titleX, y, z);
        x = std::max(x, titleX + TextWidthOf(*title) + kEconomyGap);
    }
    // Read for its y only; the x put into end is replaced by the mark's a few lines on.
    unemployment->GetPosition(end, y, z);
    unemployment->SetPosition(x, y, false);
    mark->GetPosition(end, y, z);
    // Two gaps come off the room, one between the two texts and one before the money's mark.
    ShrinkToFit({unemployment, inflation}, end - kEconomyGap - x - kEconomyGap);
    const float after = x + TextWidthOf(*unemployment) + kEconomyGap;
    const float width = TextWidthOf(*inflation);
    // As the layout has it when both fit there; else right after the first.
    const float at = std::max(after, std::min(m_inflationX, end - kEconomyGap - width));
    // Picks up the y that ShrinkToFit has just set, so that only the x changes here.
    inflation->GetPosition(x, y, z);
    inflation->SetPosition(at, y, false);
}

bool FixedInfoPanel::OnCommand(const gbuiEvent& event)
{
    const int32_t id = event.m_controlId;
    // Only these controls have tooltips. Whatever the event is, the method returns true.
    const bool known = id == kMoneyId || id == kAllottedId || id == kCloseId || id == kPeopleId || id == kDateId ||
                       id == kMoneyMarkId || id == kPeopleMarkId;
    TooltipLayer* tooltip = GetPaneTooltipLayer();
    if (!known || !tooltip)
        return true;
    if (event.m_code == kHoverEnd) {
        // Names the control that was left, so the tooltip layer knows whose hover has ended.
        tooltip->EndHover(event.m_pControl);
        return true;
    }
    if (event.m_code != kHoverBegin && event.m_code != kHoverMove)
        return true;
    std::string text;
    if (id == kPeopleId || id == kPeopleMarkId) {
        text = kPeopleTooltip;
    } else if (id == kDateId) {
        GameData* game = GameData::GetCurrent();
        if (!game)
            return true;
        text = DatesTooltip(*game);
    } else {
        // What remains is the money, the allotted sum, the closing parenthesis and the money's
        // mark, which share one text.
        text = kMoneyTooltip;
    }
    tooltip->ShowTooltip(event.m_position[0], event.m_position[1], text.c_str());
    return true;
}
