/*
 * Lists policies with a gauge and a few words for the level of each, either the key policies or
 * those of one category. The pane reads its tables through pointers that may be null or short, so
 * each lookup checks the size first. Refresh finds the styles, colours the seven tabs by their
 * category's average level and opens the key policies. From then on OnCommand switches views, and
 * each switch deletes the old rows and builds new ones between BeginRows and EndRows. View 0 is
 * the key policies, and views 1 to 7 are the tabs.
 */
#include "PolicyDisplay.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "ControlStates.h"
#include "GameApp.h"
#include "GameData.h"
#include "InGameRoot.h"
#include "InfoPaneFrame.h"
#include "TextFit.h"
#include "PaneHost.h"
#include "SoundAssetList.h"
#include "Thermometer.h"
#include "TooltipLayer.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiBasicControl.h"
#include "gbuiPanel.h"
#include "gbuiRectangle.h"
#include "gbuiStyles.h"

namespace {

GamePane* MakePolicyDisplay(const PaneTableEntry&) { return new PolicyDisplay(); }

const bool g_policyDisplayRegistered = [] {
    PaneHostScreen::SetPaneMaker(PolicyDisplay::kPaneNumber, MakePolicyDisplay);
    return true;
}();


// Stands in only while rows are being rebuilt; EndRows replaces it with the height the rows really
// took.
constexpr float kDefaultContentSize = 500.0f;
constexpr float kRowStep = 0.0833333f;
// The right of a level row's drawn rectangle, from the row's left.
constexpr float kLevelRight = 0.2875f;

struct PolicyView {
    int32_t category;
    const char* heading;
};
// Views 1..7 in tab order.
constexpr PolicyView kPolicyViews[] = {{6, "Military"},         {5, "Law Enforcement"}, {4, "Labor"},
                                       {7, "General Welfare"},  {1, "Civil/Religious"}, {2, "Economics"},
                                       {3, "Freedoms"}};
constexpr int32_t kLastView = 7;

}  // namespace

PolicyDisplay::~PolicyDisplay()
{
    if (TooltipLayer* tooltip = GetPaneTooltipLayer())
        tooltip->Hide();
    DeleteRows();
}

bool PolicyDisplay::CreateLayout()
{
    (void)g_policyDisplayRegistered;
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    AddBackdrop();
    // Seven tabs share the frame's width: a caption too wide for its tab is
    // written a size smaller.
    for (int32_t id = kFirstTabId; id <= kLastTabId; ++id)
        FitTextToWidth(m_layout.GetControlById(id), 0.8f);
    gbuiBasicControl* root = m_layout.GetRootControl();
    gbuiBasicControl* tabs = m_layout.GetControlById(kTabsPanelId);
    gbuiBasicControl* sizer = m_layout.GetControlById(kWidthId);
    if (root && tabs && sizer) {
        tabs->SetParent(root);
        tabs->SetPosition(1.0f - sizer->m_w - 0.1125f, 0.07f, false);
    }
    if (root)
        root->Show(false);
    return Show();
}

NiColorA PolicyDisplay::GetLevelColour(int32_t level)
{
    static const NiColorA kBands[] = {{0.901961f, 0.607843f, 0.576471f, 1.0f},
                                      {0.933333f, 0.772549f, 0.454902f, 1.0f},
                                      {0.921569f, 0.898039f, 0.443137f, 1.0f},
                                      {0.588235f, 0.825490f, 0.396078f, 1.0f},
                                      {0.290196f, 0.694118f, 0.329412f, 1.0f}};
    // The clamp brings a level outside 0 to 10 back into range. The band indexes five colours, so
    // ValueToBand has to stay within 0 to 4.
    return kBands[Thermometer::ValueToBand(std::clamp(level, 0, 10))];
}

int32_t PolicyDisplay::ViewCategory(int32_t view)
{
    // Views count from 1 and the table from 0: view 1 reads entry 0 and gives category 6. Any
    // other view gives 0, which IsListed takes as "every category".
    return view >= 1 && view <= kLastView ? kPolicyViews[view - 1].category : 0;
}

const char* PolicyDisplay::ViewHeading(int32_t view)
{
    return view >= 1 && view <= kLastView ? kPolicyViews[view - 1].heading : "";
}

int32_t PolicyDisplay::Entry(const std::vector<int32_t>* values, int32_t i)
{
    // A missing table or entry reads as -1, which is neither the 1 that marks a policy as included
    // nor a category of the views, so such a policy is not listed.
    if (!values || i < 0 || static_cast<size_t>(i) >= values->size())
        return -1;
    return (*values)[static_cast<size_t>(i)];
}

// A policy is listed only when both tables say so; a short table lists
// nothing past its end.
bool PolicyDisplay::IsListed(int32_t policy, int32_t category) const
{
    return Entry(policyIncluded, policy) == 1 && (category == 0 || Entry(policyCategory, policy) == category);
}

// Averages the levels of the policies the category lists, in whole numbers: levels 3, 4 and 4 give
// 11 / 3 = 3. Policies past the end of the level table are left out of both sum and count, and a
// category with none gives 0 rather than a division by zero.
int32_t PolicyDisplay::CategoryAverage(int32_t category) const
{
    int32_t sum = 0;
    int32_t count = 0;
    for (int32_t i = 0; i < kNumPolicies; ++i) {
        if (!policyLevels || static_cast<size_t>(i) >= policyLevels->size() || !IsListed(i, category))
            continue;
        sum += (*policyLevels)[static_cast<size_t>(i)];
        ++count;
    }
    return count ? sum / count : 0;
}

void PolicyDisplay::Refresh()
{
    // Looked up once, and before the first rows are made, because AddPolicyRow builds its controls
    // with these styles and hangs them in this panel.
    if (!m_stylesLooked) {
        m_stylesLooked = true;
        nameStyle = m_layout.FindStyleById(kNameStyleId);
        levelStyle = m_layout.FindStyleById(kLevelStyleId);
        scrollPanel = dynamic_cast<gbuiAutoScrollPanel*>(m_layout.GetControlById(kScrollPanelId));
    }
    if (m_layout.GetRootControl() && policyLevels) {
        for (int32_t view = 1; view <= kLastView; ++view) {
            gbuiBasicControl* tab = m_layout.GetControlById(kFirstTabId + view - 1);
            if (!tab)
                continue;
            // The colour goes into the style for all states, so that a hover or press does not
            // bring back another one, and also into the rectangle the tab already has.
            const NiColorA colour = GetLevelColour(CategoryAverage(ViewCategory(view)));
            if (BasicControlStyle* style = tab->GetStyle(); style && style->m_rectangleStyle)
                std::fill(std::begin(style->m_rectangleStyle->m_rectColorByState),
                          std::end(style->m_rectangleStyle->m_rectColorByState), colour);
            if (tab->m_pRectangle)
                tab->m_pRectangle->SetColorA(colour);
        }
    }
    // A refresh lands on the key policies, whichever tab was open before.
    ShowKeyPolicies();
}

void PolicyDisplay::BeginRows()
{
    if (scrollPanel)
        scrollPanel->SetContentSize(kDefaultContentSize, true);
    DeleteRows();
}

// Takes the y that the last AddPolicyRow returned, which is the height of all rows together: three
// rows give about 0.25, and an empty list 0.
void PolicyDisplay::EndRows(float y)
{
    if (scrollPanel)
        scrollPanel->SetContentSize(y, true);
}

void PolicyDisplay::ShowKeyPolicies()
{
    gbuiBasicControl* tabs = m_layout.GetControlById(kTabsPanelId);
    if (!tabs)
        return;
    // Brings back a tab that ShowCategory had moved to the selected panel. Going through all seven
    // saves asking which one it was.
    for (int32_t id = kFirstTabId; id <= kLastTabId; ++id)
        if (gbuiBasicControl* tab = m_layout.GetControlById(id))
            tab->SetParent(tabs);
    if (gbuiBasicControl* heading = m_layout.GetControlById(kHeadingId))
        heading->SetText(title.c_str());
    if (gbuiBasicControl* heading = m_layout.GetControlById(kSubheadingId))
        heading->SetText(subtitle.c_str());
    SetControlEnabledSaying(m_layout.GetControlById(kKeyViewId), false, kKeyShown);
    // Set to 0 so that the previous and next buttons start from either end of the tabs, and
    // ShowCategory has no earlier tab to put back.
    currentView = 0;
    BeginRows();
    float y = 0.0f;
    // A missing table counts as size 0 in the minimum below, so the list stays empty. Category 0
    // in IsListed lets key policies of all categories through.
    if (policyLevels && keyPolicies && !keyPolicies->empty()) {
        // The bits come from files: never past the policies or the other inputs.
        const size_t count = std::min({keyPolicies->size(), static_cast<size_t>(kNumPolicies), policyLevels->size(),
                                       policyIncluded ? policyIncluded->size() : 0,
                                       policyCategory ? policyCategory->size() : 0});
        for (size_t i = 0; i < count; ++i)
            if ((*keyPolicies)[i] && IsListed(static_cast<int32_t>(i), 0))
                y = AddPolicyRow(static_cast<int32_t>(i), y);
    }
    EndRows(y);
}

void PolicyDisplay::ShowCategory(int32_t view)
{
    gbuiBasicControl* tabs = m_layout.GetControlById(kTabsPanelId);
    if (!tabs || view < 1 || view > kLastView)
        return;
    if (gbuiBasicControl* selected = m_layout.GetControlById(kSelectedTabPanelId))
        if (gbuiBasicControl* tab = m_layout.GetControlById(kFirstTabId + view - 1))
            tab->SetParent(selected);
    // The tab of the last view goes back among the others. The test for a changed view matters
    // when the open tab is pressed again: without it the tab just moved to the selected panel
    // would be taken out of it.
    if (currentView != view && currentView >= 1 && currentView <= kLastView)
        if (gbuiBasicControl* previous = m_layout.GetControlById(kFirstTabId + currentView - 1))
            previous->SetParent(tabs);
    if (gbuiBasicControl* heading = m_layout.GetControlById(kHeadingId))
        heading->SetText(ViewHeading(view));
    if (gbuiBasicControl* heading = m_layout.GetControlById(kSubheadingId))
        heading->SetText(subtitle.c_str());
    SetControlEnabledSaying(m_layout.GetControlById(kKeyViewId), true, kKeyShown);
    currentView = view;
    BeginRows();
    float y = 0.0f;
    const int32_t category = ViewCategory(view);
    for (int32_t i = 0; i < kNumPolicies; ++i)
        if (IsListed(i, category))
            y = AddPolicyRow(i, y);
    EndRows(y);
}

void PolicyDisplay::ShowView(int32_t view)
{
    if (view >= 1 && view <= kLastView)
        ShowCategory(view);
    else
        ShowKeyPolicies();
}

// Adds a policy's name row and, a little lower, its level row, then returns the y for the next
// policy. The rows are kept in nameRows and levelRows for DeleteRows, whether or not there is a
// scroll panel to hang them in.
float PolicyDisplay::AddPolicyRow(int32_t policy, float y)
{
    GameData* game = GameData::GetCurrent();
    const auto index = static_cast<size_t>(policy);
    // Taken before the name row is stored, so that both rows of one policy get the same number
    // after their own first id.
    const int32_t n = static_cast<int32_t>(nameRows.size());
    std::string name, description;
    if (game && index < game->PolicyNames.size())
        name = game->PolicyNames[index];
    if (game && index < game->PolicyTooltips.size())
        description = game->PolicyTooltips[index];

    auto* nameRow = new gbuiPanel(kFirstNameRowId + n, nameStyle, 0.0125f, y, 0.3125f, 0.05f, name.c_str(),
                                  description.c_str());
    if (scrollPanel)
        nameRow->SetParent(scrollPanel);
    for (int32_t code : {kHoverBegin, kHoverMove, kHoverEnd})
        nameRow->EnableEvent(code);
    // The rows are made in code, so they are connected by hand to the layout's event queue.
    nameRow->SetEventSink(&m_layout.GetEventQueue());
    nameRows.push_back(nameRow);

    auto* levelRow = new gbuiPanel(kFirstLevelRowId + n, levelStyle, 0.025f, y + 0.0333333f, 0.1875f, 0.0333333f, "", "");
    std::string level;
    if (policyLevels && index < policyLevels->size()) {
        const int32_t band = Thermometer::ValueToBand(std::clamp((*policyLevels)[index], 0, 10));
        // Five texts per policy; a short table leaves the gauge without words.
        const size_t text = index * 5 + static_cast<size_t>(band);
        // With five texts to a policy, policy 3 in band 2 reads entry 3 * 5 + 2 = 17.
        if (game && text < game->PolicyLevelTexts.size())
            level = game->PolicyLevelTexts[text];
        // The gauge's pictures lie 16 texels apart, one below the other: band 2 moves the glyph by
        // 32. This needs only the level, not the words.
        levelRow->SetGlyphOffset(0.0f, static_cast<float>(band * 16));
    }
    if (scrollPanel) {
        levelRow->SetRect(ScreenRect(-0.03125f, kLevelRight, 0.0f, levelRow->m_h));
        levelRow->SetParent(scrollPanel);
    }
    // A level's words longer than the row's rectangle end at a word with
    // "...", the whole in the row's tooltip.
    CutAtWord(*levelRow, level, [levelRow] { return TextFitsWidth(*levelRow, kLevelRight); });
    levelRow->SetEventSink(&m_layout.GetEventQueue());
    for (int32_t code : {kHoverBegin, kHoverMove, kHoverEnd})
        levelRow->EnableEvent(code);
    levelRows.push_back(levelRow);
    return y + kRowStep;
}

void PolicyDisplay::DeleteRows()
{
    // The pane deletes its rows itself. Both lists are emptied afterwards, since AddPolicyRow
    // numbers new rows by the size of nameRows and a later call must not meet the old pointers.
    for (gbuiBasicControl* row : nameRows)
        delete row;
    for (gbuiBasicControl* row : levelRows)
        delete row;
    nameRows.clear();
    levelRows.clear();
}

bool PolicyDisplay::OnCommand(const gbuiEvent& event)
{
    const int32_t id = event.m_controlId;
    if (event.m_code == 1) {
        GameApp* app = GameApp::Get();
        if (app && app->m_soundList)
            app->m_soundList->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f);
        // Tab ids run in view order, so the first tab gives view 1. The previous and next buttons
        // go round in a ring: previous from view 1 or the key policies leads to 7, next from 7
        // leads to 1 and next from the key policies also to 1.
        if (id >= kFirstTabId && id <= kLastTabId)
            ShowCategory(id - kFirstTabId + 1);
        else if (id == kPreviousId)
            ShowCategory(currentView >= 2 ? currentView - 1 : kLastView);
        else if (id == kNextId)
            ShowCategory(currentView + 1 > kLastView ? 1 : currentView + 1);
        else if (id == kCloseId) {
            if (PaneHostScreen* host = CurrentPaneHost())
                host->ShowPane(false, kPaneNumber);
        } else if (id == kKeyViewId)
            ShowKeyPolicies();
    } else if (event.m_code == kHoverMove) {
        // The tooltip follows the pointer with the text of the control under it, which for a name
        // row is the policy's description.
        if (TooltipLayer* tooltip = GetPaneTooltipLayer())
            if (event.m_pControl)
                tooltip->ShowTooltip(event.m_position[0], event.m_position[1], event.m_pControl->GetToolTipText());
    } else if (event.m_code == kHoverEnd) {
        if (TooltipLayer* tooltip = GetPaneTooltipLayer())
            tooltip->EndHover(event.m_pControl);
    }
    return true;
}
