/*
 * Lets the player pick an entry in a tree and a view of it in a list, and shows the matching page
 * beside them. Showing the pane rebuilds the tree from the game's data, by place or by alliance as
 * the section tab says, using the kept subject to find its entry again. Choosing an entry turns
 * its text back into a subject, greys the views that do not apply and brings up a page, which
 * copies the subject as it is shown; the subject must therefore be set first. Choosing a view just
 * swaps the page. Showing pages and panels can raise selection events again, so the handlers avoid
 * repeating work already done.
 */
#include "SE1B_Demographics_Control.h"

#include <string>

#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "GameServices.h"
#include "InGameRoot.h"
#include "Group.h"
#include "ModelServices.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "SEControlLayout.h"
#include "Scenario.h"
#include "StrategicEstimateView.h"
#include "TextFit.h"
#include "TooltipLayer.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiSimpleListOfStrings.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiStatic.h"
#include "gbuiStyles.h"
#include "gbuiTreeItem.h"

namespace {

GamePane* MakeDemographicsControl(const PaneTableEntry&) { return new SE1B_Demographics_Control(); }

// The initializer runs during static initialization and gives the host the maker for this pane
// number. The bool exists to carry that call, and CreateLayout mentions it so that it counts as
// used.
const bool g_demographicsControlRegistered = [] {
    PaneHostScreen::SetPaneMaker(SE1B_Demographics_Control::kPaneNumber, MakeDemographicsControl);
    return true;
}();

constexpr int32_t kChooserClickSound = 3;
constexpr int32_t kTargetSelectorPane = 18;
constexpr int32_t kGeographicTabId = 130;
// An index into both the views list and kViewPanes. It is the view to fall back on, as
// EnabledViews allows it for every kind it knows.
constexpr int32_t kGeneralView = 0;

// The national map's name; false without a map that has places.
bool ChooserMapName(const GameData& game, std::string* name)
{
    // The cast also gives null when there is no map at all, so one test covers both cases; the
    // name is then left untouched.
    const auto* map = dynamic_cast<const model::INationalMapPlaces*>(game.GetNationalMap());
    if (!map)
        return false;
    *name = map->GetCountryName();
    return true;
}

// Why a view is greyed, told under the pointer.
constexpr const char* kChooseAnEntryFirst = "Greyed: choose an entry in the tree first.";
constexpr const char* kEntryIsAHeading = "Greyed: this entry is a heading: choose one under it.";

std::string ViewNotForKind(int32_t kind)
{
    // Indexed by the subject's kind, with an unused entry for 0, so the order has to follow the
    // kinds. Kind 4 gives "Greyed: this view does not apply to a building."; a kind outside 1 to
    // 10 is called "this entry".
    static const char* const kKinds[] = {
        "", "a character", "a group", "an alliance", "a building", "a neighbourhood", "a region",
        "the nation", "a map feature", "a city", "the general public",
    };
    const char* what = kind > 0 && kind <= 10 ? kKinds[kind] : "this entry";
    return std::string("Greyed: this view does not apply to ") + what + ".";
}

// Gives all the views one reason; an empty reason clears what an earlier selection left.
void SayViewsGreyed(gbuiSimpleListOfStrings& views, const std::string& reason)
{
    for (int32_t i = 0; i < views.GetStringCount(); ++i) {
        if (gbuiStatic* item = views.GetItem(i))
            item->m_toolTipText = reason.c_str();
    }
}

void ChooserAllianceIcon(gbuiTreeItem* item, const PoliticalOrg* org)
{
    if (item)
        SE1B_DemographicsPage::ShowAllianceIcon(item->m_pForegroundGlyph, org);
}

}  // namespace

// The layout owns the tree, but its entry and open button styles belong to the target selector's
// layout. The entries are removed first and the two style pointers cleared after them, so that the
// tree no longer refers to another pane's styles when it is destroyed.
SE1B_Demographics_Control::~SE1B_Demographics_Control()
{
    if (TooltipLayer* tooltip = GetPaneTooltipLayer())
        tooltip->Hide();
    if (gbuiSimpleTreeControl* inner = m_tree ? m_tree->GetInternalTree() : nullptr) {
        inner->RemoveAllItems();
        inner->m_styleOfTreeItems = nullptr;
        inner->m_openButtonStyle = nullptr;
    }
}

// Bit i stands for row i of the views list. For an alliance, 0x0B is 1 + 2 + 8, so views 0, 1 and
// 3 stay enabled and 2, 4 and 5 are greyed. Every known kind has bit 0 set, which OnTreeSelection
// relies on for its fallback. A city loses view 3 when there is a national map, and an unknown
// kind gets no view.
uint32_t SE1B_Demographics_Control::EnabledViews(int32_t kind, bool hasNationalMap)
{
    switch (kind) {
    case 1:
    case 2: return 0x3F;
    case 3: return 0x0B;
    case 4:
    case 8: return 0x21;
    case 5:
    case 6: return 0x17;
    case 7: return 0x09;
    case 9: return hasNationalMap ? 0x07 : 0x0F;
    case 10: return 0x0D;
    default: return 0;
    }
}

gbuiSimpleListOfStrings* SE1B_Demographics_Control::GetViews() const
{
    return dynamic_cast<gbuiSimpleListOfStrings*>(m_layout.GetControlById(kViewsId));
}

bool SE1B_Demographics_Control::CreateLayout()
{
    (void)g_demographicsControlRegistered;
    // Without the estimate's view the pane is shown with no layout and m_tree stays null, which
    // the other methods test for.
    if (!GetStrategicEstimateView())
        return Show();
    LoadLayout(kLayout, nullptr, true);
    gbuiBasicControl* holder = m_layout.GetControlById(kTreeHolderId);
    gbuiBasicControl* panel = m_layout.GetControlById(kPanelId);
    PaneHostScreen* host = CurrentPaneHost();
    GamePane* selector = host ? host->GetPaneByNumber(kTargetSelectorPane) : nullptr;
    // The tree needs its holder, the panel and the target selector, whose layout lends two styles.
    // If one is missing there is no tree, and ShowPage stops before building entries.
    if (holder && panel && selector) {
        GamePaneLayout& borrowed = selector->GetLayout();
        m_tree = MakeDemographicsTree(m_layout, kTreeId, 0.3666667f, borrowed.FindStyleById(kBorrowedItemStyle),
                                      borrowed.FindStyleById(kBorrowedOpenStyle), holder);
    }
    return Show();
}

// Does for the chooser what the pages' method of the same name does for them, but it also runs at
// each change of view, so it has to be repeatable.
void SE1B_Demographics_Control::MakePageRoot()
{
    gbuiBasicControl* panel = m_layout.GetControlById(kPanelId);
    if (!panel)
        return;
    // Only what changes is touched: moving or showing the panel again makes
    // the views list report its selection once more, which would come back
    // here.
    m_layout.SetRootControl(panel);
    if (gbuiBasicControl::IsRealParent(panel->GetParent()))
        panel->SetParent(nullptr);
    if (panel->m_state & GBUI_STATE_HIDDEN)
        panel->Show(false);
    // Never raised over the page beside it.
    panel->m_flags |= GBUI_CTRL_NEVER_FRONT;
    PaneHostScreen* host = CurrentPaneHost();
    GamePane* control = host ? host->GetPaneByNumber(SEControlLayout::kPaneNumber) : nullptr;
    gbuiBasicControl* container =
        control ? control->GetLayout().GetControlById(SE1B_DemographicsPage::kSectionContainerId) : nullptr;
    // A page takes this container when it is shown, so it may hang under another panel by now and
    // is fetched back.
    if (container && container->GetParent() != panel)
        container->SetParent(panel);
}

void SE1B_Demographics_Control::ShowPage()
{
    PaneHostScreen* host = CurrentPaneHost();
    if (host) {
        for (int32_t number : {1, 27, 3, 2, 5})
            host->ShowPane(false, number);
    }
    GameData* game = GameData::GetCurrent();
    if (!GetStrategicEstimateView() || !game)
        return;
    MakePageRoot();
    if (gbuiSimpleListOfStrings* views = GetViews()) {
        // Nothing counts as chosen when the pane opens, so the views start greyed, with a reason,
        // until OnTreeSelection enables them.
        for (int32_t i = 0; i < views->GetStringCount(); ++i) {
            if (gbuiStatic* item = views->GetItem(i))
                item->Disable(false);
        }
        SayViewsGreyed(*views, kChooseAnEntryFirst);
        // The views must raise hover events for the reasons to be told. The casts give the list
        // one element type, which the loop's braces need.
        for (int32_t code : {int32_t{kHoverBegin}, int32_t{kHoverMove}, int32_t{kHoverEnd}})
            views->EnableEvent(code);
    }
    GamePane* control = host ? host->GetPaneByNumber(SEControlLayout::kPaneNumber) : nullptr;
    gbuiBasicControl* geographic = control ? control->GetLayout().GetControlById(kGeographicTabId) : nullptr;
    gbuiSimpleTreeControl* tree = m_tree ? m_tree->GetInternalTree() : nullptr;
    if (!tree || !geographic)
        return;
    m_tree->SetScrollPosition(0.0f, 0.0f, true, false);
    tree->RemoveAllItems();
    // The entry it pointed to has just been removed, so the pointer is dropped before the tree is
    // built again.
    selectedItem = nullptr;
    // The builders read subject to mark the entry that matches it, so it must not be cleared
    // before they run.
    if (geographic->m_state & GBUI_STATE_SELECTED)
        BuildGeographicTree();
    else
        BuildSocietalTree();
    // The mark served to find the kept subject's entry, which is remembered and then unlit. When
    // nothing matches, as with a character once the geographic tree is up, the subject is dropped
    // so that it does not name something the tree lacks.
    selectedItem = tree->GetFirstSelectedItem();
    if (selectedItem)
        selectedItem->SetState(selectedItem->m_state & ~GBUI_STATE_SELECTED, true);
    else
        subject.Clear();
    // Expanding changes how many rows show, so the scroll range is computed after it.
    tree->ExpandRoots();
    m_tree->UpdateScrollRange();
}

// Needs a current game and a tree, both of which ShowPage has checked. Places are joined by name:
// a neighbourhood to its city through CityName, a city or map feature to its region through
// Location.
void SE1B_Demographics_Control::BuildGeographicTree()
{
    GameData& game = *GameData::GetCurrent();
    gbuiSimpleTreeControl* tree = m_tree->GetInternalTree();
    auto add = [&](const std::string& text, gbuiTreeItem* parent, bool selected) {
        gbuiTreeItem* item = tree->CreateItem(text.c_str());
        if (selected)
            item->SetState(item->m_state | GBUI_STATE_SELECTED, true);
        if (parent)
            tree->AddChildItem(item, parent);
        else
            tree->AddRootItem(item);
        return item;
    };
    auto addCity = [&](CityData* city, gbuiTreeItem* parent) {
        // The pointers alone decide the match. The city is not null here, so an empty subject
        // cannot match, and OnTreeSelection clears the other pointers before it sets one.
        gbuiTreeItem* cityItem = add(city->Name, parent, city == subject.city);
        for (Neighborhood* place : game.Neighborhoods) {
            if (!place || place->CityName != city->Name)
                continue;
            gbuiTreeItem* placeItem = add(place->Name, cityItem, place == subject.neighborhood);
            for (Building* building : place->Buildings) {
                if (building)
                    add(building->Name, placeItem, building == subject.building);
            }
        }
    };
    // Stays null without a named map, and the regions then become roots themselves.
    gbuiTreeItem* mapRoot = nullptr;
    std::string mapName;
    if (ChooserMapName(game, &mapName))
        mapRoot = add(mapName, nullptr, subject.kind == 7);
    // With no regions the cities become roots, beside the map's entry if there is one. Map
    // features are listed by region, so none appear.
    if (game.Regions.empty()) {
        for (CityData* city : game.Cities) {
            if (city)
                addCity(city, nullptr);
        }
        return;
    }
    for (Region* region : game.Regions) {
        if (!region)
            continue;
        gbuiTreeItem* regionItem = add(region->Name, mapRoot, region == subject.region);
        for (NationalInteractiveMapFeature* feature : game.MapFeatures) {
            if (feature && feature->Location == region->Name)
                add(feature->Name, regionItem, feature == subject.building);
        }
        // A city whose Location names none of the regions gets no entry here.
        for (CityData* city : game.Cities) {
            if (city && city->Location == region->Name)
                addCity(city, regionItem);
        }
    }
}

void SE1B_Demographics_Control::BuildSocietalTree()
{
    GameData& game = *GameData::GetCurrent();
    gbuiSimpleTreeControl* tree = m_tree->GetInternalTree();
    auto add = [&](const std::string& text, gbuiTreeItem* parent, bool selected, const PoliticalOrg* icon) {
        gbuiTreeItem* item = tree->CreateItem(text.c_str());
        if (selected)
            item->SetState(item->m_state | GBUI_STATE_SELECTED, true);
        ChooserAllianceIcon(item, icon);
        if (parent)
            tree->AddChildItem(item, parent);
        else
            tree->AddRootItem(item);
        return item;
    };
    auto addCharacter = [&](Character* character, gbuiTreeItem* parent) {
        // The kind is compared as well as the pointer, as for groups: for kind 10 subject.group
        // holds the general public, which has its own entry to light. The icon is the character's
        // own allegiance, not the group's.
        add(character->Name, parent, subject.kind == 1 && character == subject.character, character->Allegiance);
    };
    // A group with its leader first, then its other members.
    auto addGroup = [&](Group* group, gbuiTreeItem* parent) {
        gbuiTreeItem* item = add(group->Name, parent, subject.kind == 2 && group == subject.group, group->Allegiance);
        // The leader is added apart and skipped in the loop, so he or she comes first and is not
        // listed twice even when also recorded as a member.
        if (group->Leader)
            addCharacter(group->Leader, item);
        for (Character* character : game.Characters) {
            if (character && character->MemberOf == group && character != group->Leader)
                addCharacter(character, item);
        }
    };
    for (PoliticalOrg* org : game.PoliticalOrgs) {
        if (!org)
            continue;
        gbuiTreeItem* orgItem = add(org->Name, nullptr, subject.kind == 3 && org == subject.alliance, org);
        for (Group* group : org->MemberGroups) {
            if (group)
                addGroup(group, orgItem);
        }
    }
    gbuiTreeItem* unaligned = add("Unaligned", nullptr, false, nullptr);
    for (Group* group : game.Groups) {
        if (group && !group->Allegiance)
            addGroup(group, unaligned);
    }
    add("General Public", unaligned, subject.kind == 10, nullptr);
    gbuiTreeItem* loners = add("Unaligned Characters", unaligned, false, nullptr);
    // Chosen by allegiance alone, so a character without one who belongs to a group has an entry
    // here and another under that group.
    for (Character* character : game.Characters) {
        if (character && !character->Allegiance)
            addCharacter(character, loners);
    }
}

void SE1B_Demographics_Control::HideViewPages()
{
    PaneHostScreen* host = CurrentPaneHost();
    if (!host)
        return;
    for (int32_t number : kViewPanes)
        host->ShowPane(false, number);
}

// The view is used as an index unchecked, so callers must pass 0 to kViewCount - 1;
// OnTreeSelection and OnCommand test the range or pass kGeneralView.
void SE1B_Demographics_Control::ShowViewPage(int32_t view)
{
    if (PaneHostScreen* host = CurrentPaneHost())
        host->ShowPane(true, kViewPanes[static_cast<size_t>(view)]);
}

// OnCommand has made sure of a current game. The old page is hidden and the views reset before the
// new subject is set, so no greying or reason carries over from the last entry.
void SE1B_Demographics_Control::OnTreeSelection()
{
    GameData& game = *GameData::GetCurrent();
    gbuiSimpleListOfStrings* views = GetViews();
    gbuiSimpleTreeControl* tree = m_tree ? m_tree->GetInternalTree() : nullptr;
    HideViewPages();
    if (views) {
        for (int32_t i = 0; i < views->GetStringCount(); ++i) {
            if (gbuiStatic* item = views->GetItem(i))
                item->Enable(false);
        }
        SayViewsGreyed(*views, "");
    }
    selectedItem = tree ? tree->GetFirstSelectedItem() : nullptr;
    subject.Clear();
    if (selectedItem) {
        if (views)
            views->Enable(false);
        const std::string name = selectedItem->GetText() ? selectedItem->GetText() : "";
        // Entries are created from a text alone, so the object is found again by name:
        // ClassifyName gives the kind, and the kind picks the finder. A map feature is kept in the
        // building field, told apart by kind 8, and the nation (7) needs no pointer.
        subject.kind = game.ClassifyName(name);
        switch (subject.kind) {
        case 1: subject.character = game.FindCharacter(name); break;
        case 2: subject.group = game.FindGroup(name); break;
        case 3: subject.alliance = game.FindPoliticalOrg(name); break;
        case 4: subject.building = game.FindBuilding(name); break;
        case 5: subject.neighborhood = game.FindNeighborhood(name); break;
        case 6: subject.region = game.FindRegion(name); break;
        case 8: subject.building = game.FindMapFeature(name); break;
        case 9: subject.city = game.FindCity(name); break;
        case 10: subject.group = game.GenPublic; break;
        default: break;
        }
        if (views) {
            // Kind 0 means the text names no object, so the whole list is disabled instead of
            // single views.
            if (subject.kind == 0) {
                views->Disable(false);
                SayViewsGreyed(*views, kEntryIsAHeading);
            } else {
                const uint32_t enabled = EnabledViews(subject.kind, game.GetNationalMap() != nullptr);
                const std::string reason = ViewNotForKind(subject.kind);
                // Bounded by both counts, so neither a short list nor extra rows lead past the
                // views the mask describes.
                for (int32_t i = 0; i < views->GetStringCount() && i < kViewCount; ++i) {
                    gbuiStatic* item = views->GetItem(i);
                    if (item && !(enabled & (1u << i))) {
                        item->Disable(false);
                        item->m_toolTipText = reason.c_str();
                    }
                }
            }
        }
    }
    const int32_t chosen = views ? views->GetSelectedIndex() : -1;
    gbuiStatic* chosenItem = views ? views->GetItem(chosen) : nullptr;
    // The view in use is kept if it applies to the new entry, so the player can compare entries in
    // one view. With view 5 chosen, a click on a city greys row 5 and the choice falls back to
    // view 0.
    if (chosen < 0 || chosen >= kViewCount || !chosenItem || (chosenItem->m_state & GBUI_STATE_DISABLED)) {
        if (views)
            views->SetSelectedIndex(kGeneralView, true, true);
        ShowViewPage(kGeneralView);
    } else {
        ShowViewPage(chosen);
    }
}

bool SE1B_Demographics_Control::OnCommand(const gbuiEvent& event)
{
    PaneHostScreen* host = CurrentPaneHost();
    // Answering false leaves the event unhandled when the estimate or the game is not there; the
    // tree's handler relies on this test for its game.
    if (!GetStrategicEstimateView() || !host || !host->GetPaneByNumber(SEControlLayout::kPaneNumber) ||
        !GameData::GetCurrent())
        return false;
    if (event.m_code == 1) {
        if (GameServices* services = GetGameServices())
            services->PlaySoundKey(kChooserClickSound);
    }
    if (event.m_controlId == kViewsId && ShowRowTooltip(event))
        return true;
    if (event.m_controlId == kViewsId && event.m_code == 25) {
        gbuiSimpleListOfStrings* views = GetViews();
        const int32_t chosen = views ? views->GetSelectedIndex() : -1;
        gbuiStatic* item = views ? views->GetItem(chosen) : nullptr;
        // Showing a page makes the list report its selection again: a view
        // whose page is already up is left alone.
        if (chosen >= 0 && chosen < kViewCount && item && !(item->m_state & GBUI_STATE_DISABLED) &&
            !host->IsPaneShown(kViewPanes[static_cast<size_t>(chosen)])) {
            // The section container may hang under the page about to be hidden, so it is brought
            // back here first; the new page takes it over in its own show step.
            MakePageRoot();
            HideViewPages();
            ShowViewPage(chosen);
        }
    } else if (event.m_controlId == kTreeId) {
        // The view page shown for the row would take the keys from the tree:
        // the row the player clicked or moved to keeps them.
        auto* keys = dynamic_cast<gbuiTreeItem*>(gbuiBasicControl::GetRoles().active);
        // Noted before OnTreeSelection, as showing a page can move the keyboard focus. An item of
        // another tree, or no item at all, is not given the keys back.
        const bool ours = keys && m_tree && keys->m_owningTreeControl == m_tree->GetInternalTree();
        OnTreeSelection();
        // Activated again only if the focus really moved, which spares the tree a needless
        // activation.
        if (ours && gbuiBasicControl::GetRoles().active != keys)
            keys->Activate();
    }
    return true;
}
