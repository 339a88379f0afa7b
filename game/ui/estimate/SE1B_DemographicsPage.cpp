// The demographics pages' shared show step, rows and row tooltips.
#include "SE1B_DemographicsPage.h"

#include <map>

#include "CharacterCSIP.h"
#include "ControlStates.h"
#include "GameData.h"
#include "GameServices.h"
#include "InGameRoot.h"
#include "NiTexture.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "SE1B_Demographics_Control.h"
#include "SEControlLayout.h"
#include "ScreenRect.h"
#include "ScrollingTree.h"
#include "StrategicEstimateView.h"
#include "TooltipLayer.h"
#include "gbuiGlyph2D.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiStatic.h"
#include "gbuiStyles.h"

namespace {

constexpr int32_t kDemographicsClickSound = 3;

// The key is looked for inside a row's text, case-sensitively, so a text such as "Health: 6" finds
// the key "Health" whatever follows it.
struct RowDescription {
    const char* key;
    const char* text;
};

// DescribeRow tests for this text and the enthusiasm text before it looks at the subject's kind,
// so both serve every kind of subject.
const char* const kFearText =
    "The fear of repression and/or retaliation, or the simple concern that any change could result in an even worse "
    "situation. Fear reduces the ability to change political allegiance.";
const char* const kEnthusiasmText =
    "The willingness to carry out the plans of the alliance. High Enthusiasm is important for success in Tactics.";

// The three texts of an area's conditions.
const RowDescription kAreaRows[] = {
    {"Health", "The overall health of the area."},
    {"Literacy",
     "The overall literacy of the area. Some tactics, such as Publish Newspaper and Distribute Literature, may not "
     "work well in places that have low literacy."},
    {"Unemployment", "Joblessness in the area. Places with high unemployment may be ripe with resentment for the "
                     "regime."},
};

// The three area rows are copied from kAreaRows, which therefore has to be defined above this
// table. The apostrophe is written as its three UTF-8 bytes in hex escapes. Such an escape takes
// in every hex digit that follows, so a new text with a digit or a letter from a to f right after
// it must be split into two literals.
const RowDescription kCharacterRows[] = {
    {"Public Influence",
     "The extent to which the General Public will alter its own views and support based on what this Character "
     "does."},
    {"Public Profile",
     "The Character\xE2\x80\x99s public visibility. Characters with high Public Profile are more effective at Tactics "
     "that depend on stature and notoriety, but are more vulnerable to Regime tactics."},
    {"Sense of Civic Duty", "The Character\xE2\x80\x99s resistance to bribes and corruption."},
    {"Ambition", "The Character\xE2\x80\x99s desire for public office and prestige."},
    {"Will",
     "The Character\xE2\x80\x99s strength of personality and desire to advance personal opinions about how his or her "
     "Alliance should be run."},
    {"Domestic Opinion Sensitivity",
     "How much the Character cares about the political opinions and preferences of people in his or her own "
     "country."},
    {"Foreign Opinion Sensitivity",
     "How much the Character cares about the international community\xE2\x80\x99s political opinions and "
     "preferences."},
    {"Violence Unwillingness", "How reluctant the Character is to personally carry out violent acts."},
    {"Violence Intolerance", "How badly the Character reacts to violence perpetrated by others."},
    kAreaRows[0],
    kAreaRows[1],
    kAreaRows[2],
    {"Economic Well-Being",
     "The Character\xE2\x80\x99s overall standard of living and level of wealth. All else equal, people who are "
     "wealthy and comfortable are generally reluctant to go against the status quo."},
};

const RowDescription kGroupRows[] = {
    {"Public Influence",
     "The extent to which the General Public will alter its own views and support based on what this Group does."},
    {"Public Profile",
     "The Group\xE2\x80\x99s public visibility. Groups with high Public Profile are more effective at Tactics that "
     "depend on stature and notoriety, but are more vulnerable to Regime tactics."},
    {"Sense of Civic Duty", "The Group\xE2\x80\x99s resistance to bribes and corruption."},
    {"Violence Unwillingness", "How reluctant the Group is to personally carry out violent acts."},
    {"Violence Intolerance", "How badly the Group reacts to violence perpetrated by others."},
    {"Economic Well-Being",
     "The Group\xE2\x80\x99s overall standard of living and level of wealth. All else equal, people who are wealthy "
     "and comfortable are generally reluctant to go against the status quo."},
    {"Nonviolent Intervention",
     "The Group\xE2\x80\x99s ability to maintain nonviolent discipline and keep orderly in large, confrontational "
     "mass actions such as Mass Protest, Strike, Occupy Building, Blockade City, and so forth."},
    {"Support & Logistics", "The Group\xE2\x80\x99s ability to prepare for complicated and difficult Tactics."},
    {"Political", "The Group\xE2\x80\x99s skill at electioneering and other political and election-related activities."},
    {"Repression",
     "The Group\xE2\x80\x99s ability to carry out arrests, kidnappings, and other violent or potentially violent "
     "Tactics."},
};

// An alliance's level row: its cell's colour is the level.
const RowDescription kAllianceRows[] = {
    {"Decision Making Style",
     "How long the Alliance takes to agree on a tactic: low (red) when a few decide quickly, high (green) when "
     "many must agree and it takes longer."},
};

const RowDescription kBuildingRows[] = {
    {"Economic Significance",
     "The Building\xE2\x80\x99s contribution to the local and national economy, and the level of economic "
     "consequences were the Building destroyed or disrupted."},
};

// Answers the first row whose key occurs anywhere in the text, so the table's order decides when
// two keys occur in it. No match gives null, which lets DescribeRow go on to another source. The
// table's size is deduced, so rows can be added without keeping a count.
template <size_t N>
const char* FindRowDescription(const RowDescription (&table)[N], const std::string& text)
{
    for (const RowDescription& row : table) {
        if (text.find(row.key) != std::string::npos)
            return row.text;
    }
    return nullptr;
}

// What pane 7 tells of a competency named by the whole text; empty without.
std::string CompetencyDescription(const std::string& text)
{
    PaneHostScreen* host = CurrentPaneHost();
    // The cast gives null both for a missing pane and for one of another type, so a single test
    // covers the two.
    auto* pane = dynamic_cast<CharacterCSIP*>(host ? host->GetPaneByNumber(CharacterCSIP::kPaneNumber) : nullptr);
    if (!pane)
        return {};
    // Unlike the row tables, this is an exact lookup: a text with anything added to the
    // competency's name finds nothing.
    const auto found = pane->competencyDescriptions.find(text);
    return found == pane->competencyDescriptions.end() ? std::string() : found->second;
}

}  // namespace

void SE1B_DemographicsPage::ShowAllianceIcon(gbuiGlyph2D* glyph, const PoliticalOrg* alliance)
{
    // A missing alliance and an alliance without a picture both end as a null texture, and the
    // glyph is then left as its style drew it.
    auto* texture = alliance ? static_cast<NiTexture*>(alliance->ImageTextureTiny) : nullptr;
    if (!glyph || !texture)
        return;
    // The style's texel rectangle is the clear picture's; the alliance's
    // picture, of any size, is drawn whole in the same box.
    glyph->SetPicture(texture);
}

// The bands are tested from the highest down, so each test needs just its lower bound. Level 5
// fails the tests for 10 and 7, passes the one for 4 and gets y 42; level 0 and negative levels
// pass none and keep y 10.
SE1B_DemographicsPage::GlyphOffset SE1B_DemographicsPage::GetLevelGlyphOffset(int32_t level)
{
    float y = 10.0f;
    if (level >= 10)
        y = 75.0f;
    else if (level >= 7)
        y = 58.0f;
    else if (level >= 4)
        y = 42.0f;
    else if (level >= 1)
        y = 25.0f;
    return {153.0f, y};
}

bool SE1B_DemographicsPage::CreateLayout()
{
    LoadLayout(kBlankLayout, nullptr, true);
    // The list can be looked up once the layout is loaded. It stays null when the control is
    // missing or of another type, which is why the row methods test m_list before using it.
    m_list = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kListId));
    AddListScrollBar();
    // Pointing at a row explains it; a click on the policies' rows keeps the
    // key policies lit.
    RaiseListEventsUnderItsId(m_list, {1, 25, kHoverBegin, kHoverMove, kHoverEnd});
    m_rowTooltips.clear();
    return Show();
}

// Needs m_list, so CreateLayout calls it after the lookup. The styles come from the chooser's
// layout, so the chooser pane has to exist by then; without it the list simply gets no bar.
void SE1B_DemographicsPage::AddListScrollBar()
{
    // A character's policies or description run past the list: it scrolls
    // by a bar drawn as the chooser's tree's, in the chooser's styles (the
    // pages' layouts have none).
    PaneHostScreen* host = CurrentPaneHost();
    GamePane* chooser = host ? host->GetPaneByNumber(SE1B_Demographics_Control::kPaneNumber) : nullptr;
    // A list that already has a bar is left alone, which makes a second call harmless.
    if (!m_list || !chooser || m_list->GetVerticalScrollbar())
        return;
    constexpr int32_t kBarStyle = 218, kThumbStyle = 41, kUpStyle = 42, kDownStyle = 43;
    constexpr float kBarWidth = 0.01875f, kButton = 0.025f;
    GamePaneLayout& styles = chooser->GetLayout();
    // The bar takes the list's right edge and the two buttons its ends. For a list 0.4 wide and
    // 0.3 high, the bar covers x 0.38125 to 0.4 and y 0.025 to 0.275, with the up button above it
    // to 0 and the down button below it to 0.3.
    const float w = m_list->m_w, h = m_list->m_h;
    m_list->SetVerticalScroller(ScreenRect(w - kBarWidth, w, kButton, h - kButton), styles.FindStyleById(kBarStyle),
                                styles.FindStyleById(kThumbStyle));
    m_list->SetUpButton(ScreenRect(w - kBarWidth, w, 0.0f, kButton), styles.FindStyleById(kUpStyle));
    m_list->SetDownButton(ScreenRect(w - kBarWidth, w, h - kButton, h), styles.FindStyleById(kDownStyle));
    // The rows are narrowed by the bar's width, so that their text does not run under it.
    m_list->SetItemWidth(w - kBarWidth);
    m_list->UpdateScrollbars();
}

// An id the layout lacks changes nothing, not even the section container's place. This lets a page
// with its own layout run the base's ShowPage and then name its own panel through ShowOwnPanel.
void SE1B_DemographicsPage::MakePageRoot(int32_t panelId)
{
    gbuiBasicControl* panel = m_layout.GetControlById(panelId);
    if (!panel)
        return;
    m_layout.SetRootControl(panel);
    panel->SetParent(nullptr);
    panel->Show(false);
    PaneHostScreen* host = CurrentPaneHost();
    GamePane* control = host ? host->GetPaneByNumber(SEControlLayout::kPaneNumber) : nullptr;
    // There is one section container for all the pages, so giving it this parent takes it from the
    // panel that had it before.
    if (gbuiBasicControl* container = control ? control->GetLayout().GetControlById(kSectionContainerId) : nullptr)
        container->SetParent(panel);
}

void SE1B_DemographicsPage::PlayPageClick(const gbuiEvent& event)
{
    if (event.m_code != 1)
        return;
    if (GameServices* services = GetGameServices())
        services->PlaySoundKey(kDemographicsClickSound);
}

// Pages run this before they fill themselves, since the subject they describe is copied here.
// Without the estimate's view nothing happens and the earlier subject stays.
void SE1B_DemographicsPage::ShowPage()
{
    if (!GetStrategicEstimateView())
        return;
    if (gbuiBasicControl* marker = m_layout.GetControlById(kPolicyMarkerId))
        marker->Hide(false);
    PaneHostScreen* host = CurrentPaneHost();
    if (host) {
        for (int32_t number : {1, 27, 3, 2, 5})
            host->ShowPane(false, number);
    }
    MakePageRoot(kPanelId);
    auto* chooser =
        dynamic_cast<SE1B_Demographics_Control*>(host ? host->GetPaneByNumber(SE1B_Demographics_Control::kPaneNumber) : nullptr);
    // The copy holds plain pointers into the game's data and owns none of them. A later choice in
    // the chooser reaches this page at its next ShowPage; if there is no chooser, the previous
    // subject is kept.
    if (chooser)
        subject = chooser->subject;
}

// A null answer tells the caller not to fill. The tooltips are emptied even then, so rows left in
// the list lose their descriptions and RowTooltipAt answers an empty text for them.
gbuiBasicControl* SE1B_DemographicsPage::StartFill(int32_t titleId)
{
    m_rowTooltips.clear();
    gbuiBasicControl* title = m_layout.GetControlById(titleId);
    if (!GameData::GetCurrent() || !m_list || !title)
        return nullptr;
    m_list->RemoveAllStrings();
    title->SetText("");
    return title;
}

bool SE1B_DemographicsPage::ShowOwnPanel(int32_t panelId)
{
    if (!GetStrategicEstimateView())
        return false;
    MakePageRoot(panelId);
    return true;
}

// Rows and tooltips are matched by index, so the two are emptied together; clearing one alone
// would give new rows the descriptions of old ones.
void SE1B_DemographicsPage::ClearRows()
{
    m_rowTooltips.clear();
    if (m_list)
        m_list->RemoveAllStrings();
}

// The row adders all end here. The string and its tooltip are appended as a pair, so both get the
// same index; without a list neither is added, which keeps the two sequences equally long.
void SE1B_DemographicsPage::AddStyledRow(const std::string& text, int32_t style, const int32_t* level)
{
    if (!m_list)
        return;
    m_list->AddString(text.c_str());
    DescribeRow(text);
    // The string just added is the last, hence count minus one. The tooltip is already stored by
    // now, so leaving early here does not upset the pairing.
    gbuiStatic* item = m_list->GetItem(m_list->GetStringCount() - 1);
    if (!item)
        return;
    // A style the layout does not have leaves the row in the list's own style.
    if (BasicControlStyle* found = m_layout.FindStyleById(style))
        item->SetStyle(found);
    // The level comes as a pointer so that "no level" differs from level 0: null leaves the
    // glyph's offset alone, while 0 selects the cell at y 10.
    if (level) {
        const GlyphOffset offset = GetLevelGlyphOffset(*level);
        item->SetGlyphOffset(offset.x, offset.y);
    }
}

void SE1B_DemographicsPage::AddValueRow(const std::string& text, int32_t level)
{
    AddStyledRow(text, kValueRowStyle, &level);
}

void SE1B_DemographicsPage::AddPolicyRow(const std::string& text, int32_t level)
{
    AddStyledRow(text, kPolicyRowStyle, &level);
}

void SE1B_DemographicsPage::AddTextRow(const std::string& text) { AddStyledRow(text, kTextRowStyle, nullptr); }

// Adds two rows and so two tooltips. With three rows present, the spacer becomes row 3 and the
// header row 4, and their descriptions take the same places. The list is tested first because
// DescribeRow appends even when there is no list.
void SE1B_DemographicsPage::AddHeaderRow(const std::string& text)
{
    if (!m_list)
        return;
    m_list->AddString("");
    DescribeRow("");
    AddStyledRow(text, kHeaderRowStyle, nullptr);
}

void SE1B_DemographicsPage::AddBlankRow() { AddStyledRow("", kBlankRowStyle, nullptr); }

// Appends exactly one entry on every path, an empty one when nothing matches. Skipping the entry
// for an unexplained row would shift the tooltips of all the rows after it.
void SE1B_DemographicsPage::DescribeRow(const std::string& text)
{
    std::string description;
    // Empty texts skip the searches and get an empty description.
    if (text.empty()) {
    } else if (text.find("Fear") != std::string::npos) {
        description = kFearText;
    } else if (text.find("Enthusiasm") != std::string::npos) {
        description = kEnthusiasmText;
    } else {
        const char* found = nullptr;
        // The same label can be explained differently by kind: "Public Profile" speaks of the
        // Character for kind 1 and of the Group for kinds 2 and 10.
        switch (subject.kind) {
        case 1:
            found = FindRowDescription(kCharacterRows, text);
            // A label outside the character table may be a competency, which is looked up by the
            // whole text.
            if (!found)
                description = CompetencyDescription(text);
            break;
        case 2:
        case 10: found = FindRowDescription(kGroupRows, text); break;
        case 4: found = FindRowDescription(kBuildingRows, text); break;
        case 3:
            found = FindRowDescription(kAllianceRows, text);
            // An alliance's page may also list area conditions, so those are tried after its own
            // row.
            if (!found)
                found = FindRowDescription(kAreaRows, text);
            break;
        case 5:
        case 6:
        case 9: found = FindRowDescription(kAreaRows, text); break;
        // Kinds without a table, such as the nation (7) and a map feature (8), get a description
        // just for fear and enthusiasm.
        default: break;
        }
        if (found)
            description = found;
    }
    m_rowTooltips.push_back(description);
}

std::string SE1B_DemographicsPage::RowTooltipAt(float x, float y) const
{
    const int32_t row = m_list ? m_list->GetRowAt(x, y) : -1;
    // The upper bound covers rows with no stored tooltip, such as those left after StartFill gave
    // up: with four tooltips, row 4 answers empty.
    if (row < 0 || row >= static_cast<int32_t>(m_rowTooltips.size()))
        return {};
    return m_rowTooltips[static_cast<size_t>(row)];
}

void SE1B_DemographicsPage::ShowRowTooltip(const gbuiEvent& event) const
{
    TooltipLayer* tooltip = GetPaneTooltipLayer();
    if (!tooltip)
        return;
    // Moves are handled like the start of a hover, so the text follows the pointer from row to
    // row. The string from RowTooltipAt is a temporary that lives until the call returns, so its
    // pointer is valid while ShowTooltip runs.
    if (event.m_code == kHoverBegin || event.m_code == kHoverMove)
        tooltip->ShowTooltip(event.m_position[0], event.m_position[1], RowTooltipAt(event.m_position[0], event.m_position[1]).c_str());
    else if (event.m_code == kHoverEnd)
        tooltip->EndHover(event.m_pControl);
}

// Fixes the measures and scroll styles, and leaves the height and the two entry styles to the
// caller. Those two may belong to another pane's layout, as the chooser's do; such a caller has to
// take them off the tree before that layout can go.
gbuiScrollableTreeControl* MakeDemographicsTree(GamePaneLayout& layout, int32_t id, float height,
                                                BasicControlStyle* itemStyle, BasicControlStyle* openStyle,
                                                gbuiBasicControl* holder)
{
    constexpr int32_t kTreeStyle = 218, kBarStyle = 41, kUpStyle = 42, kDownStyle = 43;
    // The bar stands to the right of the entries, from x 0.4 to 0.41875, instead of taking room
    // from them. At the chooser's height of 0.3666667, eleven entries of 0.0333333 fit, the bar
    // runs from y 0.025 to 0.3416667 and the down button fills the rest.
    constexpr float kWidth = 0.4f, kBarRight = 0.41875f, kButton = 0.025f;
    ScrollingTreeLook look;
    look.tree = layout.FindStyleById(kTreeStyle);
    look.items = itemStyle;
    look.open = openStyle;
    look.itemWidth = kWidth;
    look.itemHeight = 0.0333333f;
    look.indent = 0.01875f;
    look.thumb = layout.FindStyleById(kBarStyle);
    look.up = layout.FindStyleById(kUpStyle);
    look.down = layout.FindStyleById(kDownStyle);
    look.scroller = ScreenRect(kWidth, kBarRight, kButton, height - kButton);
    look.upButton = ScreenRect(kWidth, kBarRight, 0.0f, kButton);
    look.downButton = ScreenRect(kWidth, kBarRight, height - kButton, height);
    return MakeScrollingTree(layout, holder, id, 0.0f, 0.0f, kWidth, height, look);
}
