// The Affiliated Map Features page.
#include "editor/pages/AffilMapFeatures.h"

#include <algorithm>

#include "Code/Common/NationalMap/CRegionData.h"
#include "Code/Common/NationalMap/InteractiveMapFeature.h"
#include "editor/pages/ActorPageHost.h"
#include "editor/resources/GroupIds.h"
#include "editor/resources/TreeIcons.h"
#include "editor/shell/PlotforgeDoc.h"
#include "game/city/CCityTileBldg.h"
#include "game/city/CCityTileGrid.h"
#include "game/model/Building.h"
#include "game/model/GameData.h"
#include "game/model/ModelServices.h"
#include "game/model/NationalMapFeature.h"
#include "game/model/Scenario.h"

IMPLEMENT_DYNCREATE(CAffilMapFeatures, CPropertyPage)

BEGIN_MESSAGE_MAP(CAffilMapFeatures, CPropertyPage)
    ON_NOTIFY(NM_CLICK, group_ids::kFeatureTree, &CAffilMapFeatures::OnClickTree)
    ON_NOTIFY(TVN_SELCHANGINGA, group_ids::kFeatureTree, &CAffilMapFeatures::OnSelChanging)
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

// Positions in the image list, so they must match the order in which OnInitDialog adds the icons.
// The image is also state: OnSelChanging and CollectChecks read it back to tell whether an item
// has values.
constexpr int kNoValuesImage = 0;
constexpr int kValuesImage = 1;
// The delay gives the tree time to switch the check box, as the click notification comes before
// the tick changes.
constexpr UINT kFeatureTimerMs = 100;

}  // namespace

CAffilMapFeatures::CAffilMapFeatures() : CPropertyPage(group_ids::kFeaturesPage) {}

CAffilMapFeatures::~CAffilMapFeatures() { m_boldFont.DeleteObject(); }

void CAffilMapFeatures::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, group_ids::kFeatureTree, m_tree);
    DDX_Control(dx, group_ids::kFeatureNote, m_note);
}

// Visits a parent before its children and siblings in tree order. The walk is a std::function
// because it calls itself for the children; an empty tree gives a null root and no visit.
void CAffilMapFeatures::ForEachItem(const std::function<void(HTREEITEM)>& visit)
{
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM item) {
        for (; item; item = m_tree.GetNextSiblingItem(item)) {
            visit(item);
            walk(m_tree.GetChildItem(item));
        }
    };
    walk(m_tree.GetRootItem());
}

bool CAffilMapFeatures::IsFeatureRecordName(const std::string& name) const
{
    if (m_pGameData)
        for (const NationalInteractiveMapFeature* f : m_pGameData->MapFeatures)
            if (f && f->Name == name)
                return true;
    return false;
}

bool CAffilMapFeatures::IsBuildingRecordName(const std::string& name) const
{
    if (m_pGameData)
        for (const Building* b : m_pGameData->Buildings)
            if (b && b->Name == name)
                return true;
    return false;
}

// Adds a city and, below it, the labelled buildings of its layout. A city without a loaded layout
// keeps its bare item.
void CAffilMapFeatures::AddCityBranch(const std::string& city, HTREEITEM parent)
{
    HTREEITEM cityItem = m_tree.InsertItem(city.c_str(), kNoValuesImage, kNoValuesImage, parent, TVI_SORT);
    m_tree.SetItemData(cityItem, kCityItem);
    const CCityTileGrid* grid = nullptr;
    if (m_pCityMaps)
        for (const LoadedCityMap& m : *m_pCityMaps)
            if (m.city == city) {
                grid = m.grid.get();
                break;
            }
    if (!grid)
        return;
    for (const auto& place : grid->GetBuildings()) {
        if (!place || place->m_sLabel.empty())
            continue;
        std::string text = place->m_sLabel;
        int image = kNoValuesImage;
        // A label matches only together with its city, since two cities may use the same label.
        // The item then shows the model's name in place of the label, because ImageOf, ApplyChecks
        // and CollectChecks later find the object by the item's text.
        if (m_pGameData)
            for (const Building* b : m_pGameData->Buildings)
                if (b && b->Label3D == place->m_sLabel && b->CityName == city) {
                    text = b->Name;
                    image = kValuesImage;
                    break;
                }
        HTREEITEM item = m_tree.InsertItem(text.c_str(), image, image, cityItem, TVI_SORT);
        m_tree.SetItemData(item, kBuildingItem);
    }
}

BOOL CAffilMapFeatures::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Kept so that OnCtlColor can tell the note from the other static texts.
    m_noteText = m_note.GetWindowTextString();
    // The check boxes take effect only when the style is set again.
    m_tree.ModifyStyle(TVS_CHECKBOXES, 0);
    m_tree.ModifyStyle(0, TVS_CHECKBOXES);
    const GameData* g = m_pGameData;
    const auto* places = g ? dynamic_cast<const model::INationalMapPlaces*>(g->GetNationalMap()) : nullptr;
    // With a national map the tree runs country, region, then feature or city with its buildings.
    // Without one, the first city of the model stands alone at the top level.
    if (places) {
        HTREEITEM root = m_tree.InsertItem(places->GetCountryName().c_str(), kNoValuesImage, kNoValuesImage,
                                           TVI_ROOT, TVI_LAST);
        m_tree.SetItemData(root, kCountryItem);
        const std::vector<InteractiveMapFeature*> features = places->GetFeatureObjects();
        for (const CRegionData* region : places->GetRegionRecords()) {
            if (!region || region->m_displayOnly)
                continue;
            HTREEITEM regionItem =
                m_tree.InsertItem(region->m_name.c_str(), kNoValuesImage, kNoValuesImage, root, TVI_SORT);
            m_tree.SetItemData(regionItem, kRegionItem);
            for (const InteractiveMapFeature* f : features) {
                // Features are assigned to a region by comparing region names, not pointers.
                if (!f || !f->m_region || f->m_region->m_name != region->m_name)
                    continue;
                // A feature with a 3D map is shown as a city branch, so it gets no feature item
                // that could be ticked.
                if (f->m_has3dMap) {
                    AddCityBranch(f->m_name, regionItem);
                    continue;
                }
                std::string text = f->m_name;
                int image = kNoValuesImage;
                // As with buildings, a record found by its label lends the item its name and the
                // values image. A feature without a record keeps its map name and can't be ticked
                // for long: CollectChecks clears it.
                for (const NationalInteractiveMapFeature* rec : g->MapFeatures)
                    if (rec && rec->Label3D == f->m_name) {
                        text = rec->Name;
                        image = kValuesImage;
                        break;
                    }
                HTREEITEM item = m_tree.InsertItem(text.c_str(), image, image, regionItem, TVI_SORT);
                m_tree.SetItemData(item, kFeatureItem);
            }
        }
    } else if (g && !g->Cities.empty() && g->Cities.front()) {
        AddCityBranch(g->Cities.front()->Name, TVI_ROOT);
    }
    // Runs after the whole tree is built, since an item without children has nothing to expand.
    ForEachItem([&](HTREEITEM item) { m_tree.Expand(item, TVE_EXPAND); });
    m_images.Create(16, 16, ILC_COLOR, 1, 1);
    // The order of the two icons gives them the indexes 0 and 1 that the items already carry.
    m_images.Add(AfxLoadIcon(IDB_NO_VALUES));
    m_images.Add(AfxLoadIcon(IDB_HAS_VALUES));
    m_tree.SetImageList(&m_images, TVSIL_NORMAL);
    return TRUE;
}

// Looks only among records of the item's own kind: a feature item whose text is the name of a
// building alone gets the image for no values. Countries, regions and cities have no values image.
int CAffilMapFeatures::ImageOf(HTREEITEM item)
{
    const std::string text = m_tree.GetItemText(item);
    switch (int(m_tree.GetItemData(item))) {
    case kFeatureItem: return IsFeatureRecordName(text) ? kValuesImage : kNoValuesImage;
    case kBuildingItem: return IsBuildingRecordName(text) ? kValuesImage : kNoValuesImage;
    default: return kNoValuesImage;
    }
}

void CAffilMapFeatures::RefreshImages()
{
    ForEachItem([&](HTREEITEM item) {
        const int image = ImageOf(item);
        m_tree.SetItemImage(item, image, image);
    });
}

// Sets every tick anew from the group's list, so nothing stays ticked from the group shown before.
// Matching goes by name and kind: a listed "Harbour" ticks a feature item of that text only if a
// feature record has the name. Without a list the names are empty and all ticks go.
void CAffilMapFeatures::ApplyChecks()
{
    std::vector<std::string> names;
    if (m_pBuildings)
        for (const Building* b : *m_pBuildings)
            if (b)
                names.push_back(b->Name);
    ForEachItem([&](HTREEITEM item) {
        const std::string text = m_tree.GetItemText(item);
        const int kind = int(m_tree.GetItemData(item));
        const bool listed = std::find(names.begin(), names.end(), text) != names.end();
        const bool on = listed && ((kind == kFeatureItem && IsFeatureRecordName(text)) ||
                                   (kind == kBuildingItem && IsBuildingRecordName(text)));
        m_tree.SetCheck(item, on ? TRUE : FALSE);
    });
}

// Runs each time the page is shown and fits the tree, built once, to the current selection. Giving
// items the image for no values also locks them, as OnSelChanging then refuses their selection and
// CollectChecks drops their ticks.
BOOL CAffilMapFeatures::OnSetActive()
{
    // The general public has no affiliations, and a page without a group
    // none to show.
    if ((m_pHost && m_pHost->GeneralPublicSelected()) || !m_pBuildings)
        ForEachItem([&](HTREEITEM item) { m_tree.SetItemImage(item, kNoValuesImage, kNoValuesImage); });
    else
        RefreshImages();
    ApplyChecks();
    m_tree.EnableWindow(m_pBuildings ? TRUE : FALSE);
    return CPropertyPage::OnSetActive();
}

void CAffilMapFeatures::OnSelChanging(NMHDR* header, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NMTREEVIEWA*>(header);
    if (!nm || !result)
        return;
    int image = 0, selected = 0;
    // A nonzero result cancels the change, so only items with values can be selected.
    m_tree.GetItemImage(nm->itemNew.hItem, image, selected);
    *result = image == kNoValuesImage ? 1 : 0;
}

// Only starts the timer; OnTimer reads the ticks. A second click within the 100 ms restarts the
// same timer, so both are collected in one go.
void CAffilMapFeatures::OnClickTree(NMHDR*, LRESULT* result)
{
    SetTimer(group_ids::kFeatureTimer, kFeatureTimerMs, nullptr);
    if (result)
        *result = 0;
}

// Either flag may be missing, so each is tested before it is set.
void CAffilMapFeatures::NoteChange()
{
    if (m_pModified)
        *m_pModified = true;
    if (m_pChanged)
        *m_pChanged = true;
}

// Rebuilds the group's list from the ticks, in tree order. The list holds pointers to the model's
// own objects and doesn't own them.
void CAffilMapFeatures::CollectChecks()
{
    if (!m_pBuildings)
        return;
    m_pBuildings->clear();
    ForEachItem([&](HTREEITEM item) {
        int image = 0, selected = 0;
        m_tree.GetItemImage(item, image, selected);
        // Takes back a tick that the click put on an item without values, which covers countries,
        // regions and cities too.
        if (image == kNoValuesImage) {
            m_tree.SetCheck(item, FALSE);
            return;
        }
        if (!m_tree.GetCheck(item) || !m_pGameData)
            return;
        // A feature record goes before a building of the same name.
        const std::string text = m_tree.GetItemText(item);
        // The first record with the name is taken, and the return ends the visit to this item
        // only, so an item adds at most one entry.
        for (Building* f : m_pGameData->MapFeatures)
            if (f && f->Name == text) {
                m_pBuildings->push_back(f);
                return;
            }
        for (Building* b : m_pGameData->Buildings)
            if (b && b->Name == text) {
                m_pBuildings->push_back(b);
                return;
            }
    });
}

void CAffilMapFeatures::OnTimer(UINT_PTR id)
{
    if (id != group_ids::kFeatureTimer) {
        Default();
        return;
    }
    // A window timer repeats until it is killed; stopping it here makes it fire once for a click.
    KillTimer(id);
    // A click that outlived its group changes nothing.
    if (!m_pBuildings)
        return;
    NoteChange();
    CollectChecks();
}

// Draws the page's labels in bold, except the note and disabled ones. The font is selected into
// the control's device context before it paints, and the brush stays the one the base class chose.
// BoldFontOf fills m_boldFont on first use, and the destructor deletes it.
HBRUSH CAffilMapFeatures::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    const HBRUSH brush = CPropertyPage::OnCtlColor(dc, control, type);
    if (type == CTLCOLOR_STATIC && dc && control && control->IsWindowEnabled() &&
        control->GetWindowTextString() != m_noteText)
        dc->SelectObject(BoldFontOf(this, m_boldFont));
    return brush;
}
