// The Location and membership page.
#include "editor/pages/LocationMember.h"

#include <algorithm>
#include <cctype>

#include "Code/Common/NationalMap/CRegionData.h"
#include "Code/Common/NationalMap/InteractiveMapFeature.h"
#include "editor/pages/ActorPageHost.h"
#include "editor/resources/CharacterIds.h"
#include "editor/resources/PlaceIds.h"
#include "editor/shell/PlotforgeDoc.h"
#include "game/city/CCityTileBldg.h"
#include "game/city/CCityTileGrid.h"
#include "game/model/Building.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "game/model/ModelServices.h"
#include "game/model/ModelTypes.h"
#include "game/model/NationalMapFeature.h"
#include "game/model/PoliticalOrg.h"
#include "game/model/Scenario.h"

// Lets the author choose where a character starts and which group they belong to or lead, writing
// each choice at once into the selected character's copy. The two check box trees are filled once
// when the dialog opens, and the character's values are shown in them each time the page becomes
// active. A status button writes the status and decides which locations may be picked. A click in
// a tree only starts a short timer; when it fires, the boxes are read back and reduced to a single
// choice. An item's image doubles as its selectable flag, so changing the images also changes what
// the tree lets the author select.
IMPLEMENT_DYNCREATE(CLocationMember, CPropertyPage)

BEGIN_MESSAGE_MAP(CLocationMember, CPropertyPage)
    ON_BN_CLICKED(character_ids::kAvailableRadio, &CLocationMember::OnAvailable)
    ON_BN_CLICKED(character_ids::kHouseArrestRadio, &CLocationMember::OnHouseArrest)
    ON_BN_CLICKED(character_ids::kJailRadio, &CLocationMember::OnJail)
    ON_BN_CLICKED(character_ids::kExileRadio, &CLocationMember::OnExile)
    ON_BN_CLICKED(character_ids::kMissingRadio, &CLocationMember::OnMissing)
    ON_BN_CLICKED(character_ids::kEventOnlyCheck, &CLocationMember::OnEventOnly)
    ON_BN_CLICKED(character_ids::kGroupLeaderCheck, &CLocationMember::OnGroupLeader)
    ON_NOTIFY(NM_CLICK, character_ids::kLocationTree, &CLocationMember::OnLocationClick)
    ON_NOTIFY(NM_CLICK, character_ids::kGroupTree, &CLocationMember::OnGroupClick)
    ON_NOTIFY(TVN_SELCHANGINGA, character_ids::kLocationTree, &CLocationMember::OnSelChanging)
    ON_NOTIFY(TVN_SELCHANGINGA, character_ids::kGroupTree, &CLocationMember::OnSelChanging)
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

// These two values are indexes into the image list built in OnInitDialog and also the flag
// OnSelChanging reads back from an item. The icons must therefore be added in this order.
constexpr int kNotSelectable = 0;
constexpr int kSelectable = 1;
// NM_CLICK arrives before the tree has toggled the check box, so the boxes are read this many
// milliseconds later, when they hold their new state.
constexpr UINT kTimerMs = 100;
constexpr const char* kUnaligned = "Unaligned Groups";

// A jail building, or one whose location names a prison in any case (map
// labels are often upper case): a jailed character may start there.
bool IsPrisonBuilding(const Building& b)
{
    if (b.Category == Building::kCategoryPrison)
        return true;
    // The search is made on a lowered copy, so "STATE PRISON" becomes "state prison" and matches.
    // The lambda takes an unsigned char because tolower is undefined for negative char values.
    std::string label = b.Label3D;
    std::transform(label.begin(), label.end(), label.begin(),
                   [](unsigned char ch) { return char(std::tolower(ch)); });
    return label.find("prison") != std::string::npos;
}

}  // namespace

CLocationMember::CLocationMember() : CPropertyPage(character_ids::kLocationPage) {}

CLocationMember::~CLocationMember() { m_boldFont.DeleteObject(); }

void CLocationMember::DoDataExchange(CDataExchange* dx)
{
    using namespace character_ids;
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, kAvailableRadio, m_available);
    DDX_Control(dx, kEventOnlyCheck, m_eventOnly);
    DDX_Control(dx, kLocationTree, m_locationTree);
    DDX_Control(dx, kGroupLeaderCheck, m_groupLeader);
    DDX_Control(dx, kJailRadio, m_jail);
    DDX_Control(dx, kExileRadio, m_exile);
    DDX_Control(dx, kHouseArrestRadio, m_houseArrest);
    DDX_Control(dx, kMissingRadio, m_missing);
    DDX_Control(dx, kGroupTree, m_groupTree);
    DDX_Control(dx, kLocationNote, m_note);
}

// Visits parents before their children, in display order, starting from the first root and so
// covering the other roots as its siblings. The visitor must not delete the item it is given,
// since its children and next sibling are read afterwards.
void CLocationMember::ForEachItem(CTreeCtrl& tree, const std::function<void(HTREEITEM)>& visit)
{
    // Held in a std::function because a plain lambda can't call itself by name.
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM item) {
        for (; item; item = tree.GetNextSiblingItem(item)) {
            visit(item);
            walk(tree.GetChildItem(item));
        }
    };
    walk(tree.GetRootItem());
}

// The kind is stored as item data right after each insertion. The rest of the page relies on it to
// tell real choices from headings, as both carry a check box.
int CLocationMember::KindOf(CTreeCtrl& tree, HTREEITEM item) const { return int(tree.GetItemData(item)); }

// Compares with the record's Name, not its Label3D. A tree item still showing a bare map label
// therefore counts only if some record happens to bear that name.
bool CLocationMember::IsFeatureName(const std::string& name) const
{
    if (!m_pGameData)
        return false;
    for (const NationalInteractiveMapFeature* f : m_pGameData->MapFeatures)
        if (f && f->Name == name)
            return true;
    return false;
}

bool CLocationMember::IsBuildingName(const std::string& name) const
{
    if (!m_pGameData)
        return false;
    for (const Building* b : m_pGameData->Buildings)
        if (b && b->Name == name)
            return true;
    return false;
}

// Looks in the list gathered by AddCityItems while the tree was filled, so only prisons placed on
// a loaded city map are found.
bool CLocationMember::IsPrison(const std::string& name) const
{
    return std::find(m_prisons.begin(), m_prisons.end(), name) != m_prisons.end();
}

// Adds a city heading and, below it, the labelled buildings of its map. As a side effect it
// collects the names of the prisons among them in m_prisons, whose first entry becomes the default
// place for a jailed character.
HTREEITEM CLocationMember::AddCityItems(const std::string& city, HTREEITEM parent)
{
    HTREEITEM cityItem = m_locationTree.InsertItem(city.c_str(), kNotSelectable, kNotSelectable, parent, TVI_SORT);
    m_locationTree.SetItemData(cityItem, kCityItem);
    const CCityTileGrid* grid = nullptr;
    if (m_pCityMaps)
        for (const LoadedCityMap& m : *m_pCityMaps)
            if (m.city == city) {
                grid = m.grid.get();
                break;
            }
    // A city whose map isn't loaded still gets its heading, with nothing under it.
    if (!grid)
        return cityItem;
    // A city map's named locations are its labelled buildings.
    for (const auto& place : grid->GetBuildings()) {
        if (!place || place->m_sLabel.empty())
            continue;
        const std::string& label = place->m_sLabel;
        std::string text = label;
        int image = kNotSelectable;
        // A map label is tied to a building record by both Label3D and city, because the same
        // label may occur in two cities. With a match the item shows the record's Name, which is
        // what LocationName stores; without one it keeps the map label and the non-selectable
        // image.
        if (m_pGameData)
            for (const Building* b : m_pGameData->Buildings)
                if (b && b->Label3D == label && b->CityName == city) {
                    text = b->Name;
                    image = kSelectable;
                    if (IsPrisonBuilding(*b))
                        m_prisons.push_back(b->Name);
                    break;
                }
        HTREEITEM item = m_locationTree.InsertItem(text.c_str(), image, image, cityItem, TVI_SORT);
        m_locationTree.SetItemData(item, kPlaceItem);
    }
    return cityItem;
}

BOOL CLocationMember::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the control members to their windows.
    // Nothing below may touch a control before it.
    CPropertyPage::OnInitDialog();
    // Keeps the note's text so that OnCtlColor can recognise that control and leave its font
    // alone.
    m_noteText = m_note.GetWindowTextString();
    for (CTreeCtrl* tree : {&m_locationTree, &m_groupTree}) {
        // Taking the style off and putting it back makes the tree set up its check box images now,
        // before items go in, so that later SetCheck calls take effect.
        tree->ModifyStyle(TVS_CHECKBOXES, 0);
        tree->ModifyStyle(0, TVS_CHECKBOXES);
    }
    const GameData* g = m_pGameData;
    if (g) {
        auto addGroup = [&](const Group* grp, HTREEITEM parent) {
            if (!grp)
                return;
            HTREEITEM item = m_groupTree.InsertItem(grp->Name.c_str(), kSelectable, kSelectable, parent, TVI_LAST);
            m_groupTree.SetItemData(item, kGroupItem);
        };
        for (const PoliticalOrg* a : g->PoliticalOrgs) {
            if (!a)
                continue;
            HTREEITEM root = m_groupTree.InsertItem(a->Name.c_str(), kNotSelectable, kNotSelectable, TVI_ROOT, TVI_LAST);
            m_groupTree.SetItemData(root, kAllianceItem);
            for (const Group* grp : a->MemberGroups)
                addGroup(grp, root);
        }
        // Groups without an allegiance belong to no organisation's member list walk above, so they
        // are gathered under a heading of their own. It is typed as an alliance, which keeps it
        // from being read as a group.
        HTREEITEM loose = m_groupTree.InsertItem(kUnaligned, kNotSelectable, kNotSelectable, TVI_ROOT, TVI_LAST);
        m_groupTree.SetItemData(loose, kAllianceItem);
        for (const Group* grp : g->Groups)
            if (grp && !grp->Allegiance)
                addGroup(grp, loose);
        // Expanding has to wait until the children are in, since an item without children can't be
        // expanded.
        ForEachItem(m_groupTree, [&](HTREEITEM item) { m_groupTree.Expand(item, TVE_EXPAND); });

        // The cast gives null both when there is no national map and when the map doesn't offer
        // its places. Either way the tree falls back to the first city alone, placed at the root.
        const auto* places = dynamic_cast<const model::INationalMapPlaces*>(g->GetNationalMap());
        if (places) {
            HTREEITEM root = m_locationTree.InsertItem(places->GetCountryName().c_str(), kNotSelectable, kNotSelectable,
                                                       TVI_ROOT, TVI_LAST);
            m_locationTree.SetItemData(root, kNationItem);
            const std::vector<InteractiveMapFeature*> features = places->GetFeatureObjects();
            for (const CRegionData* region : places->GetRegionRecords()) {
                if (!region || region->m_displayOnly)
                    continue;
                HTREEITEM regionItem = m_locationTree.InsertItem(region->m_name.c_str(), kNotSelectable,
                                                                 kNotSelectable, root, TVI_SORT);
                m_locationTree.SetItemData(regionItem, kRegionItem);
                for (const InteractiveMapFeature* f : features) {
                    // Regions are matched by address, so the features must point at the same
                    // region objects that GetRegionRecords returns.
                    if (!f || f->m_region != region)
                        continue;
                    // A feature with its own 3D map is a city: it becomes a heading whose
                    // buildings are the choices, not a choice itself.
                    if (f->m_has3dMap) {
                        AddCityItems(f->m_name, regionItem);
                        continue;
                    }
                    std::string text = f->m_name;
                    int image = kNotSelectable;
                    // As with buildings, the map's name is looked up as a Label3D and the record's
                    // Name is shown in its place. A feature without a record stays visible but
                    // can't be selected.
                    for (const NationalInteractiveMapFeature* rec : g->MapFeatures)
                        if (rec && rec->Label3D == f->m_name) {
                            text = rec->Name;
                            image = kSelectable;
                            break;
                        }
                    HTREEITEM item = m_locationTree.InsertItem(text.c_str(), image, image, regionItem, TVI_SORT);
                    m_locationTree.SetItemData(item, kFeatureItem);
                }
            }
        } else if (!g->Cities.empty() && g->Cities.front()) {
            AddCityItems(g->Cities.front()->Name, TVI_ROOT);
        }
        ForEachItem(m_locationTree, [&](HTREEITEM item) { m_locationTree.Expand(item, TVE_EXPAND); });
    }
    m_images.Create(16, 16, ILC_COLOR, 1, 1);
    // Added first, this icon gets index 0, kNotSelectable; the next gets index 1, kSelectable.
    m_images.Add(AfxLoadIcon(place_ids::kIconNoValues));
    m_images.Add(AfxLoadIcon(place_ids::kIconHasValues));
    m_locationTree.SetImageList(&m_images, TVSIL_NORMAL);
    m_groupTree.SetImageList(&m_images, TVSIL_NORMAL);
    return TRUE;
}

// Sets or clears each box in one pass, so the old tick goes as the new one appears. A name that
// matches no group clears the whole tree.
void CLocationMember::ApplyGroupChecks(const std::string& name)
{
    ForEachItem(m_groupTree, [&](HTREEITEM item) {
        const bool on = KindOf(m_groupTree, item) == kGroupItem && m_groupTree.GetItemText(item) == name;
        m_groupTree.SetCheck(item, on ? TRUE : FALSE);
    });
}

// Matching text isn't enough: the item must also be a feature or building whose name is in the
// game data. A heading that shares the name, such as a city, stays unticked.
void CLocationMember::ApplyLocationChecks(const std::string& name)
{
    ForEachItem(m_locationTree, [&](HTREEITEM item) {
        const int kind = KindOf(m_locationTree, item);
        const std::string text = m_locationTree.GetItemText(item);
        const bool on = text == name && ((kind == kFeatureItem && IsFeatureName(text)) ||
                                         (kind == kPlaceItem && IsBuildingName(text)));
        m_locationTree.SetCheck(item, on ? TRUE : FALSE);
    });
}

// Opens the choice to any recorded feature or building, for statuses that let the character start
// anywhere.
void CLocationMember::FreeChoiceImages()
{
    ForEachItem(m_locationTree, [&](HTREEITEM item) {
        const int kind = KindOf(m_locationTree, item);
        const std::string text = m_locationTree.GetItemText(item);
        const bool on = (kind == kFeatureItem && IsFeatureName(text)) || (kind == kPlaceItem && IsBuildingName(text));
        const int image = on ? kSelectable : kNotSelectable;
        m_locationTree.SetItemImage(item, image, image);
    });
}

// Narrows the choice to prison buildings. Map features are left out even if their name contains
// "prison", as only place items are tested.
void CLocationMember::JailImages()
{
    ForEachItem(m_locationTree, [&](HTREEITEM item) {
        bool on = false;
        if (KindOf(m_locationTree, item) == kPlaceItem && m_pGameData) {
            const std::string text = m_locationTree.GetItemText(item);
            for (const Building* b : m_pGameData->Buildings)
                if (b && b->Name == text && IsPrisonBuilding(*b)) {
                    on = true;
                    break;
                }
        }
        const int image = on ? kSelectable : kNotSelectable;
        m_locationTree.SetItemImage(item, image, image);
    });
}

// Marks the whole tree as non-selectable, for a character who is missing or in exile.
void CLocationMember::ClearLocationImages()
{
    ForEachItem(m_locationTree, [&](HTREEITEM item) { m_locationTree.SetItemImage(item, kNotSelectable, kNotSelectable); });
}

// Clears the boxes only; the character's LocationName is left to the caller.
void CLocationMember::UncheckLocations()
{
    ForEachItem(m_locationTree, [&](HTREEITEM item) { m_locationTree.SetCheck(item, FALSE); });
}

// The tree gives headings a check box too, so a tick on a nation, region or city is removed here
// without touching the real choices.
void CLocationMember::ClearHeaders()
{
    ForEachItem(m_locationTree, [&](HTREEITEM item) {
        const int kind = KindOf(m_locationTree, item);
        if (kind == kNationItem || kind == kRegionItem || kind == kCityItem)
            m_locationTree.SetCheck(item, FALSE);
    });
}

// Reads the boxes afresh on each call and returns the names in tree order, not in the order they
// were clicked. Ticked alliance headings are skipped.
std::vector<std::string> CLocationMember::CheckedGroups()
{
    m_checkedGroups.clear();
    ForEachItem(m_groupTree, [&](HTREEITEM item) {
        if (KindOf(m_groupTree, item) == kGroupItem && m_groupTree.GetCheck(item))
            m_checkedGroups.push_back(m_groupTree.GetItemText(item));
    });
    return m_checkedGroups;
}

std::vector<std::string> CLocationMember::CheckedLocations()
{
    m_checkedLocations.clear();
    ForEachItem(m_locationTree, [&](HTREEITEM item) {
        const int kind = KindOf(m_locationTree, item);
        if ((kind == kFeatureItem || kind == kPlaceItem) && m_locationTree.GetCheck(item))
            m_checkedLocations.push_back(m_locationTree.GetItemText(item));
    });
    return m_checkedLocations;
}

void CLocationMember::EnableAll(bool enable)
{
    const BOOL on = enable ? TRUE : FALSE;
    CWnd* controls[] = {&m_available, &m_eventOnly, &m_locationTree, &m_groupLeader, &m_jail,
                        &m_exile,     &m_houseArrest, &m_missing,    &m_groupTree,   &m_note};
    for (CWnd* w : controls)
        w->EnableWindow(on);
}

// Shows the selected character, or disables the page when there is none. SetCheck sends no click
// message, so filling the controls doesn't run the button handlers.
BOOL CLocationMember::OnSetActive()
{
    if (!m_pCharacter) {
        EnableAll(false);
        return CPropertyPage::OnSetActive();
    }
    // Must come before the status switch and the leader test, which disable single controls again.
    EnableAll(true);
    Character& c = *m_pCharacter;
    // SetCheck doesn't clear the other radio buttons of a group, so the previous character's
    // status is wiped first.
    for (CButton* radio : {&m_available, &m_jail, &m_exile, &m_houseArrest, &m_missing})
        radio->SetCheck(BST_UNCHECKED);
    switch (c.Status) {
    case model::kStatusHouseArrest:
        m_houseArrest.SetCheck(BST_CHECKED);
        m_locationTree.EnableWindow(TRUE);
        FreeChoiceImages();
        break;
    case model::kStatusJail:
        m_jail.SetCheck(BST_CHECKED);
        m_locationTree.EnableWindow(TRUE);
        JailImages();
        // A jailed character has to start in a prison. Any other location is replaced by the first
        // known prison, or by none, before ApplyLocationChecks below shows it.
        if (!IsPrison(c.LocationName))
            c.LocationName = m_prisons.empty() ? std::string() : m_prisons.front();
        break;
    case model::kStatusMissing:
    case model::kStatusExile:
        (c.Status == model::kStatusMissing ? m_missing : m_exile).SetCheck(BST_CHECKED);
        ClearLocationImages();
        m_locationTree.EnableWindow(FALSE);
        break;
    default:
        m_available.SetCheck(BST_CHECKED);
        m_locationTree.EnableWindow(TRUE);
        FreeChoiceImages();
        break;
    }
    ApplyGroupChecks(c.MemberOf ? c.MemberOf->Name : std::string());
    // Leadership holds only for the group the character belongs to. Leading another group, or
    // none, clears the pointer and the box.
    if (c.LeaderOf && c.LeaderOf == c.MemberOf) {
        m_groupLeader.SetCheck(BST_CHECKED);
    } else {
        c.LeaderOf = nullptr;
        m_groupLeader.SetCheck(BST_UNCHECKED);
    }
    ApplyLocationChecks(c.LocationName);
    m_eventOnly.SetCheck(c.m_secondList ? BST_CHECKED : BST_UNCHECKED);
    // Reads the boxes set by ApplyGroupChecks above, so it must follow it. With no group ticked
    // there is nothing to lead, and the leader box is switched off.
    if (CheckedGroups().empty()) {
        c.LeaderOf = nullptr;
        m_groupLeader.SetCheck(BST_UNCHECKED);
        m_groupLeader.EnableWindow(FALSE);
    }
    return CPropertyPage::OnSetActive();
}

void CLocationMember::NoteChange()
{
    if (m_pModified)
        *m_pModified = true;
    if (m_pChanged)
        *m_pChanged = true;
}

// Shared by the statuses with a free choice of place. The current location is kept, so moving from
// jail to available leaves the character at the prison until another place is ticked.
void CLocationMember::SetFreeStatus(int32_t status)
{
    if (!m_pCharacter)
        return;
    m_pCharacter->Status = status;
    m_locationTree.EnableWindow(TRUE);
    FreeChoiceImages();
    NoteChange();
}

// Shared by exile and missing, where the character has no place on the map. The ticks and the
// stored name go together, so the tree and the copy agree.
void CLocationMember::SetAwayStatus(int32_t status)
{
    if (!m_pCharacter)
        return;
    m_pCharacter->Status = status;
    UncheckLocations();
    ClearLocationImages();
    m_locationTree.EnableWindow(FALSE);
    m_pCharacter->LocationName.clear();
    NoteChange();
}

void CLocationMember::OnAvailable() { SetFreeStatus(model::kStatusFree); }
void CLocationMember::OnHouseArrest() { SetFreeStatus(model::kStatusHouseArrest); }
void CLocationMember::OnExile() { SetAwayStatus(model::kStatusExile); }
void CLocationMember::OnMissing() { SetAwayStatus(model::kStatusMissing); }

void CLocationMember::OnJail()
{
    if (!m_pCharacter)
        return;
    m_pCharacter->Status = model::kStatusJail;
    m_locationTree.EnableWindow(TRUE);
    JailImages();
    if (!m_prisons.empty()) {
        // Choosing jail picks the first known prison straight away; the author may then tick
        // another one. ApplyLocationChecks also removes the tick from the former place.
        m_pCharacter->LocationName = m_prisons.front();
        ApplyLocationChecks(m_pCharacter->LocationName);
    } else {
        m_pCharacter->LocationName.clear();
        UncheckLocations();
    }
    NoteChange();
}

void CLocationMember::OnEventOnly()
{
    if (!m_pCharacter)
        return;
    m_pCharacter->m_secondList = m_eventOnly.GetCheck() == BST_CHECKED;
    NoteChange();
}

void CLocationMember::OnGroupLeader()
{
    if (!m_pCharacter)
        return;
    Character& c = *m_pCharacter;
    if (m_groupLeader.GetCheck() == BST_CHECKED) {
        // The group to lead is taken from the ticked box and then looked up by name. With nothing
        // ticked the result is null and the character leads nobody.
        const std::vector<std::string> checked = CheckedGroups();
        Group* lead = nullptr;
        if (!checked.empty() && m_pGameData)
            for (Group* grp : m_pGameData->Groups)
                if (grp && grp->Name == checked.front()) {
                    lead = grp;
                    break;
                }
        c.LeaderOf = lead;
        // A group has one leader.
        if (lead && m_pHost)
            if (auto* copies = m_pHost->CharacterCopies())
                for (const auto& other : *copies)
                    if (other && other.get() != &c && other->LeaderOf == lead)
                        other->LeaderOf = nullptr;
    } else {
        c.LeaderOf = nullptr;
    }
    NoteChange();
}

void CLocationMember::OnLocationClick(NMHDR*, LRESULT* result)
{
    // The work is done in OnTimer. A second click before it fires restarts the timer with the same
    // id, so quick clicks are handled together.
    SetTimer(character_ids::kLocationTimer, kTimerMs, nullptr);
    if (result)
        *result = 0;
}

void CLocationMember::OnGroupClick(NMHDR*, LRESULT* result)
{
    SetTimer(character_ids::kGroupTimer, kTimerMs, nullptr);
    if (result)
        *result = 0;
}

// A nonzero result makes the tree refuse the new selection. Here it is refused for items with the
// non-selectable image, which covers headings as well as places the current status rules out.
void CLocationMember::OnSelChanging(NMHDR* header, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NMTREEVIEWA*>(header);
    if (!nm || !result)
        return;
    CTreeCtrl& tree = nm->hdr.idFrom == UINT_PTR(character_ids::kGroupTree) ? m_groupTree : m_locationTree;
    int image = 0, selected = 0;
    tree.GetItemImage(nm->itemNew.hItem, image, selected);
    *result = image == kNotSelectable ? 1 : 0;
}

void CLocationMember::OnTimer(UINT_PTR id)
{
    if (id != character_ids::kGroupTimer && id != character_ids::kLocationTimer) {
        Default();
        return;
    }
    // Windows timers repeat, so this one is stopped at once to act a single time per click.
    KillTimer(id);
    // A click that outlived its character changes nothing.
    if (!m_pCharacter) {
        Default();
        return;
    }
    NoteChange();
    Character& c = *m_pCharacter;
    if (id == character_ids::kGroupTimer) {
        const std::vector<std::string> checked = CheckedGroups();
        // The roots of this tree are the alliance headings; their ticks mean nothing and are taken
        // off again.
        auto uncheckRoots = [&] {
            for (HTREEITEM r = m_groupTree.GetRootItem(); r; r = m_groupTree.GetNextSiblingItem(r))
                m_groupTree.SetCheck(r, FALSE);
        };
        auto groupNamed = [&](const std::string& name) -> Group* {
            if (m_pGameData)
                for (Group* grp : m_pGameData->Groups)
                    if (grp && grp->Name == name)
                        return grp;
            return nullptr;
        };
        if (checked.empty()) {
            c.SetMemberOf(nullptr);
            c.LeaderOf = nullptr;
            m_groupLeader.SetCheck(BST_UNCHECKED);
            m_groupLeader.EnableWindow(FALSE);
            uncheckRoots();
        } else if (checked.size() == 1) {
            // One ticked box is the plain case of joining a first group. The leader box becomes
            // usable, since there is now a group to lead.
            c.SetMemberOf(groupNamed(checked.front()));
            uncheckRoots();
            m_groupLeader.EnableWindow(TRUE);
        } else {
            // Two ticks usually mean the old group and the one just clicked. For a member of
            // "Army" who ticks "Navy", the list holds both, the first name other than "Army" is
            // "Navy", and ApplyGroupChecks then unticks "Army".
            const std::string current = c.MemberOf ? c.MemberOf->Name : std::string();
            auto next = std::find_if(checked.begin(), checked.end(), [&](const std::string& n) { return n != current; });
            // Nothing is found when the ticked groups all bear the current name; the membership
            // then stays as it is.
            if (next != checked.end()) {
                c.SetMemberOf(groupNamed(*next));
                ApplyGroupChecks(*next);
            }
            // The lead belonged to the former group, so it isn't carried over to the new one.
            c.LeaderOf = nullptr;
            m_groupLeader.SetCheck(BST_UNCHECKED);
        }
        if (m_pHost)
            m_pHost->RefreshFeaturesText();
    } else {
        const std::vector<std::string> checked = CheckedLocations();
        const bool jail = m_jail.GetCheck() == BST_CHECKED;
        if (checked.empty()) {
            c.LocationName.clear();
            ClearHeaders();
        } else if (checked.size() == 1) {
            const std::string& name = checked.front();
            // Reached, for example, when a jailed character without a location gets a tick on an
            // ordinary building: the tick is taken off again.
            if (jail && !IsPrison(name)) {
                UncheckLocations();
            } else if (IsFeatureName(name) || IsBuildingName(name)) {
                c.LocationName = name;
                ClearHeaders();
            } else {
                UncheckLocations();
            }
        } else {
            std::vector<std::string> candidates;
            for (const std::string& n : checked)
                if (IsFeatureName(n) || IsBuildingName(n))
                    candidates.push_back(n);
            // One of the two is the former place, the other the new click. At "Harbour" with
            // "Palace" newly ticked, the pick is whichever differs from "Harbour", so "Palace" is
            // stored and "Harbour" unticked.
            if (candidates.size() == 2) {
                const std::string& pick = candidates[0] != c.LocationName ? candidates[0] : candidates[1];
                if (!jail || IsPrison(pick))
                    c.LocationName = pick;
                // Run even when the pick was turned down: for a jailed character who ticks an
                // ordinary building, LocationName is unchanged and this puts the tick back on the
                // old prison alone.
                ApplyLocationChecks(c.LocationName);
            } else if (!candidates.empty()) {
                ApplyLocationChecks(candidates.front());
            } else {
                UncheckLocations();
            }
        }
    }
    Default();
}

HBRUSH CLocationMember::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    const HBRUSH brush = CPropertyPage::OnCtlColor(dc, control, type);
    // Radio buttons and check boxes also ask for their colours as static controls, so they pass
    // this test along with the labels. Disabled ones keep the normal font.
    if (type != CTLCOLOR_STATIC || !dc || !control || !control->IsWindowEnabled())
        return brush;
    // Enabled controls are drawn in bold except the note, which is recognised by the text saved in
    // OnInitDialog.
    if (control->GetWindowTextString() != m_noteText)
        dc->SelectObject(BoldFontOf(this, m_boldFont));
    return brush;
}
