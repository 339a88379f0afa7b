// The cultural attitudes page (pane 56): how the subject's culture regards
// every region, neighbourhood, group and character, one attitude cell per
// entry of a tree, with the legend of the five attitudes.
#include <algorithm>
#include <string>
#include <vector>

#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "InGameRoot.h"
#include "NiTexture.h"
#include "Neighborhood.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "SE1B_DemographicsPages.h"
#include "StrategicEstimateView.h"
#include "TooltipLayer.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiStyles.h"
#include "gbuiTreeItem.h"

namespace {

// Rebuilds a tree of the game's regions, neighbourhoods, groups and characters, giving each entry
// a cell chosen from the summed attitude between the subject's cultural labels and its own. A
// static initialiser hands the maker below to the pane host. CreateLayout loads the layout, writes
// the legend once and makes the tree with an open-button style borrowed from another pane;
// ShowPage then leads to Fill, which discards the old entries and reads the subject afresh. The
// borrowed style ties this page's teardown to that other pane, which the destructor allows for.
GamePane* MakeCulturalAttitudesPage(const PaneTableEntry&) { return new SE1B_Demographics_Cultural_Attitudes(); }

const bool g_culturalAttitudesRegistered = [] {
    PaneHostScreen::SetPaneMaker(SE1B_Demographics_Cultural_Attitudes::kPaneNumber, MakeCulturalAttitudesPage);
    return true;
}();

constexpr int32_t kAttitudeSelectorPane = 18;

// The legend: each attitude's word, placed under the tree's cells, and its
// level.
struct AttitudeLegendRow {
    const char* text;
    int32_t level;
};
// These are the same five levels that AttitudeLevel returns, so a cell and its legend row agree.
// Change both together.
constexpr AttitudeLegendRow kAttitudeLegend[] = {
    {"             Admires", 10}, {"            Respects", 8}, {"             Accepts", 5},
    {"             Dislikes", 2}, {"             Detests", 0},
};

}  // namespace

// The open-button style belongs to the layout of pane 18, which may already be gone, so the items
// and the style pointer are dropped here before the tree itself is destroyed. The tree is absent
// when CreateLayout could not build it.
SE1B_Demographics_Cultural_Attitudes::~SE1B_Demographics_Cultural_Attitudes()
{
    if (TooltipLayer* tooltip = GetPaneTooltipLayer())
        tooltip->Hide();
    if (gbuiSimpleTreeControl* inner = m_tree ? m_tree->GetInternalTree() : nullptr) {
        inner->RemoveAllItems();
        inner->m_openButtonStyle = nullptr;
    }
}

int32_t SE1B_Demographics_Cultural_Attitudes::AttitudeLevel(int32_t sum)
{
    // Clamping folds larger sums into the end levels: a sum of 7 becomes 2 and gives 10, while -5
    // becomes -2 and reaches the default, giving 0. A sum of 0 gives the middle level, 5.
    switch (std::clamp(sum, -2, 2)) {
    case 2: return 10;
    case 1: return 8;
    case 0: return 5;
    case -1: return 2;
    default: return 0;
    }
}

bool SE1B_Demographics_Cultural_Attitudes::CreateLayout()
{
    (void)g_culturalAttitudesRegistered;
    // Without the estimate view the page is shown with no layout loaded; Fill makes the same test
    // and returns before touching any control.
    if (!GetStrategicEstimateView())
        return Show();
    LoadLayout(kLayout, nullptr, true);
    m_list = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kLegendId));
    if (gbuiBasicControl* title = m_layout.GetControlById(kTitleId))
        title->SetText("Cultural Attitudes");
    // The legend is written only here, since Fill leaves the list's rows alone.
    ClearRows();
    for (const AttitudeLegendRow& row : kAttitudeLegend)
        AddValueRow(row.text, row.level);

    gbuiBasicControl* panel = m_layout.GetControlById(kPanelId);
    gbuiBasicControl* holder = m_layout.GetControlById(kTreeHolderId);
    PaneHostScreen* host = CurrentPaneHost();
    GamePane* selector = host ? host->GetPaneByNumber(kAttitudeSelectorPane) : nullptr;
    // Pane 18 must already exist, as the open-button style is looked up in its layout. If it or
    // either control is missing, no tree is made here and Fill has nothing to work on.
    if (panel && holder && selector) {
        BasicControlStyle* openStyle = selector->GetLayout().FindStyleById(kBorrowedOpenStyle);
        m_tree = MakeDemographicsTree(m_layout, kTreeId, 0.5f, m_layout.FindStyleById(kEntryStyle), openStyle, holder);
    }
    return Show();
}

void SE1B_Demographics_Cultural_Attitudes::ShowPage()
{
    SE1B_DemographicsPage::ShowPage();
    if (ShowOwnPanel(kPanelId))
        Fill();
}

void SE1B_Demographics_Cultural_Attitudes::Fill()
{
    GameData* game = GameData::GetCurrent();
    gbuiBasicControl* title = m_layout.GetControlById(kTitleId);
    gbuiSimpleTreeControl* tree = m_tree ? m_tree->GetInternalTree() : nullptr;
    if (!GetStrategicEstimateView() || !game || !tree || !title)
        return;
    title->SetText("");
    // The legend's rows carry no tooltips.
    m_rowTooltips.clear();
    // Being static, the empty list outlives the switch, and the pointer to it is valid when the
    // kind has no case below or its object is null. The tree is still filled then, each entry
    // being compared with an empty label list.
    static const std::vector<int32_t> kNoLabels;
    const std::vector<int32_t>* labels = &kNoLabels;
    const std::string* name = nullptr;
    switch (subject.kind) {
    case 1:
        if (subject.character)
            labels = &subject.character->CulturalLabelIndices, name = &subject.character->Name;
        break;
    case 2:
    case 10:
        if (subject.group)
            labels = &subject.group->CulturalLabelIndices, name = &subject.group->Name;
        break;
    case 5:
        if (subject.neighborhood)
            labels = &subject.neighborhood->CulturalLabelIndices, name = &subject.neighborhood->Name;
        break;
    case 6:
        if (subject.region)
            labels = &subject.region->CulturalLabelIndices, name = &subject.region->Name;
        break;
    default: break;
    }
    if (name)
        title->SetText(name->c_str());

    m_tree->SetScrollPosition(0.0f, 0.0f, true, false);
    tree->RemoveAllItems();
    // A null parent makes the branch a root; otherwise it hangs under the given item.
    auto branch = [&](const char* text, gbuiTreeItem* parent) {
        gbuiTreeItem* item = tree->CreateItem(text);
        item->SetStyle(m_layout.FindStyleById(kTreeStyle));
        item->SetStyle(m_layout.FindStyleById(kBranchStyle));
        if (parent)
            tree->AddChildItem(item, parent);
        else
            tree->AddRootItem(item);
        return item;
    };
    // Turns the two label lists into a sum, the sum into a level and the level into a glyph
    // offset: a sum of 1 gives level 8, the legend's "Respects". Regions and neighbourhoods pass a
    // null alliance.
    auto entry = [&](const std::string& text, gbuiTreeItem* parent, const std::vector<int32_t>& theirs,
                     const PoliticalOrg* alliance) {
        gbuiTreeItem* item = tree->CreateItem(text.c_str());
        tree->AddChildItem(item, parent);
        const GlyphOffset cell = GetLevelGlyphOffset(AttitudeLevel(game->GetCulturalAttitudeSum(*labels, theirs)));
        item->SetGlyphOffset(cell.x, cell.y);
        // The alliance's image in the entry's background glyph.
        ShowAllianceIcon(item->m_pBackgroundGlyph, alliance);
    };
    gbuiTreeItem* geographic = branch("Geographic", nullptr);
    gbuiTreeItem* societal = branch("Societal", nullptr);
    // The region branch is left out when the game has no regions; the other three branches are
    // added even if they stay empty.
    if (!game->Regions.empty()) {
        gbuiTreeItem* regions = branch("Region", geographic);
        for (const Region* region : game->Regions) {
            if (region)
                entry(region->Name, regions, region->CulturalLabelIndices, nullptr);
        }
    }
    gbuiTreeItem* places = branch("Neighborhood", geographic);
    for (const Neighborhood* place : game->Neighborhoods) {
        if (place)
            entry(place->Name, places, place->CulturalLabelIndices, nullptr);
    }
    gbuiTreeItem* groups = branch("Group", societal);
    for (const Group* group : game->Groups) {
        if (group)
            entry(group->Name, groups, group->CulturalLabelIndices, group->Allegiance);
    }
    gbuiTreeItem* characters = branch("Character", societal);
    for (const Character* character : game->Characters) {
        if (character)
            entry(character->Name, characters, character->CulturalLabelIndices, character->Allegiance);
    }
    // Opening the roots changes the height of the tree, so the scroll range is worked out last,
    // once all entries are in.
    tree->ExpandRoots();
    m_tree->UpdateScrollRange();
}

bool SE1B_Demographics_Cultural_Attitudes::OnCommand(const gbuiEvent& event)
{
    // With the view present every event is reported as handled, whatever control raised it.
    if (!GetStrategicEstimateView())
        return false;
    PlayPageClick(event);
    return true;
}
