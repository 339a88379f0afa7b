/*
 * Drives the strategic estimate's navigation: it turns a section and tab pair into a page in the
 * pane host and redraws the section buttons, tabs and step buttons to match. Section clicks, tab
 * clicks, Previous and Next all end in ShowSection, the one place that writes the stored pair. Two
 * tables steer it: one maps pairs to pages, the other gives the order of the walk. The layout must
 * be loaded first, because the buttons are looked up in it by id, and commands are refused until
 * the game data, the in-game root and its estimate view exist.
 */
#include "SEControlLayout.h"

#include <array>

#include "ControlStates.h"
#include "GameData.h"
#include "GameServices.h"
#include "InGameRoot.h"
#include "PaneHost.h"
#include "StrategicEstimateView.h"
#include "TooltipLayer.h"
#include "gbuiBasicControl.h"
#include "gbuiScreenMetrics.h"
#include "gbuiString2D.h"

namespace {

constexpr int32_t kEstimateClickSound = 3;
constexpr int32_t kManifestoPage = 62;
constexpr int32_t kManifestoListId = 150;
constexpr int32_t kListSelectionChanged = 25;
// A tab's width before it takes its caption's, in pixels.
constexpr float kTabStartWidth = 175.0f;

GamePane* MakeSEControlLayout(const PaneTableEntry&) { return new SEControlLayout(); }

// Registers the maker while statics are initialised, so the host can build this pane from its
// number. The bool exists only to make that call run.
const bool g_estimateControlRegistered = [] {
    PaneHostScreen::SetPaneMaker(SEControlLayout::kPaneNumber, MakeSEControlLayout);
    return true;
}();

// The ids are not one run: the sixth tab is 361, so a tab index has to go through this table and
// cannot be added to the first id.
const std::array<int32_t, SEControlLayout::kTabCount> kEstimateTabIds = {128, 129, 130, 131, 132, 361};

// Indexed by section, then tab. An empty string is what makes StyleTab hide a tab.
const char* const kEstimateCaptions[SEControlLayout::kSectionCount][SEControlLayout::kTabCount] = {
    {"A. Background", "B. Demographics", "Geographic", "Societal", "", ""},
    {"A. Goals/Vision", "B. Pillars of Support", "C. Strengths & Weaknesses", "D. Assumptions & Constraints",
     "E. Movement Manifesto", "F. Courses of Action"},
    {"A. Victory Conditions", "", "", "", "", ""},
    {"A. Phases & Objectives", "", "", "", "", ""},
};

const char* const kEstimateSectionTooltips[SEControlLayout::kSectionCount] = {
    "Background\nDemographics",
    // One entry split over two lines.
    ("Goals/Vision\nPillars of Support\nStrengths & Weaknesses\nAssumptions & Constraints\nMovement Manifesto\n"
     "Courses of Action"),
    "Victory Conditions",
    "Phases & Objectives",
};

// The page a (section, tab) pair shows, its name and the tabs it selects
// (bits 0..5 for A..F).
struct EstimatePage {
    int32_t section;
    int32_t tab;
    int32_t pane;
    const char* name;
    uint32_t selectedTabs;
};

// The demographics rows press two tabs at once: 0xA is bits 1 and 3 (B and D), 0x6 is bits 1 and 2
// (B and C). (0, 1) and (0, 3) hold the same values, so opening B lands on the Societal page.
constexpr EstimatePage kEstimatePages[] = {
    {0, 0, 50, "Background", 0x1},
    {0, 1, 51, "Demographics... Societal", 0xA},
    {0, 2, 51, "Demographics... Geographical", 0x6},
    {0, 3, 51, "Demographics... Societal", 0xA},
    {1, 0, 58, "Goals", 0x1},
    {1, 1, 59, "Pillars of Support", 0x2},
    {1, 2, 60, "Strengths", 0x4},
    {1, 3, 61, "Assumptions", 0x8},
    {1, 4, 62, "Manifesto", 0x10},
    {1, 5, 63, "Cost Benefit Analysis", 0x20},
    {2, 0, 64, "Victory Conditions", 0x1},
    {3, 0, 65, "Phases & Objectives", 0x1},
};

// The walk of Previous and Next; (I, 3) stands where (I, 1) does.
constexpr std::array<std::pair<int32_t, int32_t>, 11> kEstimateOrder = {{
    {0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 0}, {3, 0},
}};

const EstimatePage* FindEstimatePage(int32_t section, int32_t tab)
{
    for (const EstimatePage& page : kEstimatePages) {
        if (page.section == section && page.tab == tab)
            return &page;
    }
    return nullptr;
}

int32_t EstimateOrderIndex(int32_t section, int32_t tab)
{
    // Societal can be reached as tab 1 or tab 3, but the walk lists it once. With the fold, (0, 3)
    // gives index 1, so Next goes to (0, 2) and Previous to (0, 0).
    if (section == 0 && tab == 3)
        tab = 1;
    for (size_t i = 0; i < kEstimateOrder.size(); ++i) {
        if (kEstimateOrder[i].first == section && kEstimateOrder[i].second == tab)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// A caption's width in the tab's own units: a scaled tab measures its
// pixel text in screen fractions.
float EstimateTabTextWidth(const gbuiBasicControl& tab)
{
    float w = 0.0f, h = 0.0f;
    tab.GetTextExtent(w, h);
    const NiPointer<gbuiString2D> text = tab.GetTextDrawable();
    // The caption's inset from the tab's left edge is kept on its right too.
    if (w > 0.0f && text && !(text->m_flags & (GBUI_DRAW_CENTER_X | gbuiDrawable::kRightAlign)) &&
        text->m_position.x > 0.0f)
        w += 2.0f * text->m_position.x;
    // Brings pixel text to the fractions TabStyleForWidth compares: 80 pixels on a screen 1024
    // wide become 0.078125, which is the narrow style.
    if ((tab.m_flags & GBUI_CTRL_SCALED) && text && !text->IsRelative())
        w /= gbuiScreenMetrics::Get()->width;
    return w;
}

}  // namespace

// The tooltip is not part of this pane's layout, so one still showing for a section button would
// be left behind.
SEControlLayout::~SEControlLayout()
{
    if (TooltipLayer* tooltip = GetPaneTooltipLayer())
        tooltip->Hide();
}

bool SEControlLayout::CreateLayout()
{
    (void)g_estimateControlRegistered;
    // The hiding comes before the checks below, so it stands even when the method then returns
    // false.
    if (PaneHostScreen* host = CurrentPaneHost()) {
        for (int32_t number : {1, 27, 3, 2, 5})
            host->ShowPane(false, number);
    }
    if (!GameData::GetCurrent())
        return false;
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    gbuiBasicControl* root = m_layout.GetRootControl();
    if (gbuiBasicControl* container = m_layout.GetControlById(kContainerId); container && root) {
        container->SetParent(root);
        container->SetPosition(0.0f, 0.0f, false);
    }
    if (root)
        root->Show(false);
    return Show();
}

gbuiBasicControl* SEControlLayout::GetTabButton(int32_t index)
{
    if (index < 0 || index >= kTabCount)
        return nullptr;
    return m_layout.GetControlById(kEstimateTabIds[static_cast<size_t>(index)]);
}

// Each bound belongs to the wider style: exactly 0.0825 is already medium. The bounds are screen
// fractions, so a width in pixels would come out as the widest style.
int32_t SEControlLayout::TabStyleForWidth(float width)
{
    if (width < 0.0825f)
        return kNarrowStyle;
    if (width < 0.11875f)
        return kMediumStyle;
    if (width < 0.15625f)
        return kWideStyle;
    return kWidestStyle;
}

void SEControlLayout::StyleTab(gbuiBasicControl& tab)
{
    // Measured before either style is set, so the choice rests on the same text width ShowSection
    // has just given the tab.
    const float width = EstimateTabTextWidth(tab);
    if (BasicControlStyle* style = m_layout.FindStyleById(kTabStyle))
        tab.SetStyle(style);
    if (BasicControlStyle* style = m_layout.FindStyleById(TabStyleForWidth(width)))
        tab.SetStyle(style);
    // The backgrounds are pictures of their own width: a tab without a
    // caption would show as an empty tab.
    const char* caption = tab.GetText();
    if (caption && *caption)
        tab.Show(false);
    else
        tab.Hide(false);
}

// Works in passes: find the buttons, reset them, apply the section's captions, press the page's
// tabs and show the page, then size the tabs. If one of the ten buttons is missing, all of that is
// skipped, yet the pair is still stored and the step buttons are still set.
void SEControlLayout::ShowSection(int32_t section, int32_t tab)
{
    std::array<gbuiBasicControl*, kSectionCount> sections{};
    std::array<gbuiBasicControl*, kTabCount> tabs{};
    bool complete = true;
    for (int32_t i = 0; i < kSectionCount; ++i) {
        sections[static_cast<size_t>(i)] = m_layout.GetControlById(kSectionIds + i);
        complete = complete && sections[static_cast<size_t>(i)];
    }
    for (int32_t i = 0; i < kTabCount; ++i) {
        tabs[static_cast<size_t>(i)] = GetTabButton(i);
        complete = complete && tabs[static_cast<size_t>(i)];
    }
    if (complete) {
        for (gbuiBasicControl* button : sections)
            SetControlPressed(button, false);
        for (gbuiBasicControl* button : tabs) {
            button->Disable(false);
            SetControlPressed(button, false);
            // Each tab starts from one common width, so the width fitted to the last section's
            // caption does not carry over. A scaled tab needs it as a fraction: 175 pixels of 1024
            // are about 0.171.
            const float startWidth =
                (button->m_flags & GBUI_CTRL_SCALED) ? kTabStartWidth / gbuiScreenMetrics::Get()->width : kTabStartWidth;
            button->SetWidth(startWidth);
        }
        if (section >= 0 && section < kSectionCount) {
            SetControlPressed(sections[static_cast<size_t>(section)], true);
            for (int32_t i = 0; i < kTabCount; ++i)
                tabs[static_cast<size_t>(i)]->SetText(kEstimateCaptions[section][i]);
            // The tabs that carry a page.
            uint32_t enabled = 0x3F;
            // On Background only A and B are live (0x3); tabs 1 to 3 add C and D (0xF). Section II
            // keeps all six from 0x3F, and sections III and IV keep only A.
            if (section == 0)
                enabled = (tab >= 1 && tab <= 3) ? 0xF : 0x3;
            else if (section >= 2)
                enabled = 0x1;
            // Only the demographics' own pages show greyed (a tab without a
            // caption is hidden): they say whose pages they are.
            for (int32_t i = 0; i < kTabCount; ++i)
                SetControlEnabledSaying(tabs[static_cast<size_t>(i)], enabled & (1u << i), kDemographicsFirst);
        }
        // For a pair without a page, the host keeps the page it was showing and m_pageName keeps
        // its last value.
        if (const EstimatePage* page = FindEstimatePage(section, tab)) {
            for (int32_t i = 0; i < kTabCount; ++i) {
                if (page->selectedTabs & (1u << i))
                    SetControlPressed(tabs[static_cast<size_t>(i)], true);
            }
            if (PaneHostScreen* host = PaneHostScreen::GetCurrent()) {
                host->ShowEstimatePage(page->pane);
                // The manifesto refills its list for the category shown.
                if (page->pane == kManifestoPage) {
                    if (GamePane* manifesto = host->GetPaneByNumber(kManifestoPage)) {
                        gbuiEvent refill;
                        refill.m_code = kListSelectionChanged;
                        refill.m_controlId = kManifestoListId;
                        // Sent straight to the page as if its list selection had changed. It does
                        // not pass through this pane's OnCommand, so this pane adds no click
                        // sound.
                        manifesto->OnCommand(refill);
                    }
                }
            }
            m_pageName = page->name;
        }
        // Has to follow the caption pass, since both the width and the background style are taken
        // from the new text.
        for (gbuiBasicControl* button : tabs) {
            button->SetWidth(EstimateTabTextWidth(*button));
            StyleTab(*button);
        }
    }
    m_section = section;
    m_tab = tab;
    // The two pairs tested here and below are the ends of kEstimateOrder, so a change to the
    // walk's first or last entry must be made here too.
    SetControlEnabledSaying(m_layout.GetControlById(kPreviousId), !(section == 0 && tab == 0),
                            "This is the estimate's first page.");
    SetControlEnabledSaying(m_layout.GetControlById(kNextId), !(section == 3 && tab == 0),
                            "This is the estimate's last page.");
}

void SEControlLayout::ShowPreviousPage()
{
    const int32_t at = EstimateOrderIndex(m_section, m_tab);
    // Covers the first page (0) as well as a pair that is not in the walk (-1).
    if (at <= 0)
        return;
    // These references point into the constant table, not at m_section and m_tab, so ShowSection
    // can overwrite the members while it uses them.
    const auto& [section, tab] = kEstimateOrder[static_cast<size_t>(at - 1)];
    ShowSection(section, tab);
}

void SEControlLayout::ShowNextPage()
{
    const int32_t at = EstimateOrderIndex(m_section, m_tab);
    // The walk crosses sections by itself: index 2, (0, 2), is followed by (1, 0). At the last
    // index, 10, the sum reaches the size of 11 and nothing happens.
    if (at < 0 || at + 1 >= static_cast<int32_t>(kEstimateOrder.size()))
        return;
    const auto& [section, tab] = kEstimateOrder[static_cast<size_t>(at + 1)];
    ShowSection(section, tab);
}

bool SEControlLayout::OnCommand(const gbuiEvent& event)
{
    InGameRoot* root = InGameRoot::Get();
    if (!GameData::GetCurrent() || !root || !GetStrategicEstimateView())
        return false;
    // Played before the id is examined, so a press sounds whichever control it came from; hover
    // codes stay silent.
    if (event.m_code == 1 || event.m_code == kListSelectionChanged) {
        if (GameServices* services = GetGameServices())
            services->PlaySoundKey(kEstimateClickSound);
    }
    const int32_t id = event.m_controlId;
    if (id >= kSectionIds && id < kSectionIds + kSectionCount) {
        const int32_t section = id - kSectionIds;
        TooltipLayer* tooltip = GetPaneTooltipLayer();
        switch (event.m_code) {
        // A section button opens its first tab, not the tab last seen in that section.
        case 1: ShowSection(section, 0); break;
        case kHoverBegin:
            if (tooltip)
                tooltip->ShowTooltip(event.m_position[0], event.m_position[1], kEstimateSectionTooltips[section]);
            break;
        case kHoverMove:
            if (tooltip)
                tooltip->SetPosition(event.m_position[0], event.m_position[1]);
            break;
        case kHoverEnd:
            if (tooltip)
                tooltip->EndHover(event.m_pControl);
            break;
        default: break;
        }
        return true;
    }
    // The tabs and the step and close buttons act on a press only: a hover
    // must not switch pages.
    if (event.m_code != 1)
        return true;
    for (int32_t i = 0; i < kTabCount; ++i) {
        if (id == kEstimateTabIds[static_cast<size_t>(i)]) {
            // A tab changes only the second half of the pair; the section stays as stored.
            ShowSection(m_section, i);
            return true;
        }
    }
    switch (id) {
    case kPreviousId: ShowPreviousPage(); return true;
    case kNextId: ShowNextPage(); return true;
    case kCloseId:
        // Back to the view the estimate was opened from, when there was one.
        if (root->GetPreviousView() >= 0)
            root->SwitchView(root->GetPreviousView(), false);
        // Close is the one handled press that answers false, and no member is touched after the
        // view switch.
        return false;
    default: return true;
    }
}
