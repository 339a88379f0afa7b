// Map Features: a tree of the national map's regions with their features
// and cities with their buildings; the selected place's game values are
// edited on working records, which OK writes into the model.
#include <cstdlib>
#include <string>
#include <vector>

#include "Code/Common/NationalMap/CRegionData.h"
#include "Code/Common/NationalMap/CVectorMap.h"
#include "Code/Common/NationalMap/InteractiveMapFeature.h"
#include "editor/controls/DrawBitmapAt.h"
#include "editor/controls/MultilineText.h"
#include "editor/controls/UniqueName.h"
#include "editor/places/PlaceLinks.h"
#include "editor/dialogs/ActorNames.h"
#include "editor/dialogs/BoxNumber.h"
#include "editor/dialogs/PlaceDialogs.h"
#include "editor/images/ImageSearch.h"
#include "editor/pages/DocumentImages.h"
#include "editor/resources/PlaceIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/shell/PlotforgeDoc.h"
#include "game/city/CCityTileBldg.h"
#include "game/city/CCityTileGrid.h"
#include "game/data/GameVocabulary.h"
#include "game/model/Building.h"
#include "game/model/GameData.h"
#include "game/model/GameNationalMap.h"
#include "game/model/NationalMapFeature.h"
#include "game/model/Scenario.h"
#include "platform/mfc/MfcFrame.h"
#include "platform/mfc/MfcResources.h"
#include "platform/mfc/MfcSystem.h"

using namespace place_ids;

namespace {

constexpr int kPreviewSize = 128;

// Gives the vector map only when the national map really is a model::GameNationalMap. With no game
// data, no national map or another kind of map the result is null, and the callers then build the
// tree from a single city or skip their feature lookups.
const CVectorMap* FeatureMapOf(const GameData* g)
{
    const auto* national = g ? dynamic_cast<const model::GameNationalMap*>(g->GetNationalMap()) : nullptr;
    return national ? &national->Map() : nullptr;
}

// Strips the front only, so a space typed at the end of a word survives until the next word
// follows it: "  Old Mill " becomes "Old Mill ".
std::string WithoutLeadingSpace(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    return text.substr(i);
}

}  // namespace

BEGIN_MESSAGE_MAP(CMapFeaturesDlg, CDialog)
    ON_NOTIFY(TVN_SELCHANGINGA, kFeatureTree, &CMapFeaturesDlg::OnSelChanging)
    ON_NOTIFY(TVN_SELCHANGEDA, kFeatureTree, &CMapFeaturesDlg::OnSelChanged)
    ON_CBN_SELCHANGE(kFeatureCategory, &CMapFeaturesDlg::OnCategoryChange)
    ON_EN_CHANGE(kFeatureName, &CMapFeaturesDlg::OnNameChange)
    ON_EN_KILLFOCUS(kFeatureName, &CMapFeaturesDlg::CommitName)
    ON_EN_CHANGE(kFeatureShortName, &CMapFeaturesDlg::OnShortNameChange)
    ON_EN_CHANGE(kFeatureResilience, &CMapFeaturesDlg::OnResilienceChange)
    ON_EN_CHANGE(kFeatureNotes, &CMapFeaturesDlg::OnNotesChange)
    ON_NOTIFY(NM_RELEASEDCAPTURE, kFeatureSignificance, &CMapFeaturesDlg::OnSignificanceReleased)
    ON_BN_CLICKED(kFeatureImageBrowse, &CMapFeaturesDlg::OnImageBrowse)
    ON_NOTIFY_EX_ANY(TTN_NEEDTEXTA, &CMapFeaturesDlg::OnToolTipText)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CMapFeaturesDlg::CMapFeaturesDlg(CWnd* parent) : CPlaceDialogBase(plotforge_ids::kMapFeaturesDialog, parent)
{
    m_scroller.Attach(this);
}

CMapFeaturesDlg::~CMapFeaturesDlg()
{
    m_scroller.Detach();
    m_picture.Clear();
    m_boldFont.DeleteObject();
}

void CMapFeaturesDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kFeatureTree, m_tree);
    DDX_Control(dx, kFeatureName, m_name);
    DDX_Control(dx, kFeatureShortName, m_shortName);
    DDX_Control(dx, kFeatureSignificance, m_significance);
    DDX_Control(dx, kFeatureGauge, m_gauge);
    DDX_Control(dx, kFeatureCategory, m_category);
    DDX_Control(dx, kFeatureImageFile, m_imageFile);
    DDX_Control(dx, kFeatureImageBrowse, m_imageBrowse);
    DDX_Control(dx, kFeaturePreview, m_preview);
    DDX_Control(dx, kFeatureResilience, m_resilience);
    DDX_Control(dx, kFeatureResilienceSpin, m_resilienceSpin);
    DDX_Control(dx, kFeatureNotes, m_notes);
}

// Prefers the last of the document's image folders, provided it resolves to a real folder;
// otherwise the stored images folder is given as it stands. Without a document the result is
// empty.
std::string CMapFeaturesDlg::ImagesFolder() const
{
    if (!m_pDoc)
        return std::string();
    // The folder as it is spelt on disk, so that the chooser opens in it.
    const std::vector<ImageFolder> folders = DocumentImageFolders(m_pDoc);
    if (!folders.empty())
        if (const auto real = ResolveImageFolder(folders.back()))
            return *real;
    return m_pDoc->m_strImagesDir;
}

// A stored name that begins with the image folder prefix is looked for in the document's image
// folders, and when found *folder stays empty. Other names, and prefixed ones that were not found,
// are resolved against the images folder, which is then also handed back through *folder. The
// pointer must not be null.
std::string CMapFeaturesDlg::ImagePath(const std::string& stored, std::string* folder) const
{
    folder->clear();
    const std::string prefix = editor::kImageFolderPrefix;
    if (stored.compare(0, prefix.size(), prefix) == 0)
        if (const auto real = LocateImageFile(DocumentImageFolders(m_pDoc), stored.substr(prefix.size())))
            return *real;
    *folder = m_pDoc ? m_pDoc->m_strImagesDir : std::string();
    return editor::ImageFileIn(stored, *folder);
}

BOOL CMapFeaturesDlg::OnInitDialog()
{
    // The base call comes first because it runs DoDataExchange, which binds the controls that the
    // rest of this method uses.
    CDialog::OnInitDialog();
    // The help text is remembered by its wording; OnCtlColor compares against it and leaves a
    // control with this text in the normal font.
    if (CWnd* help = GetDlgItem(int(kFeatureResilienceHelp)))
        m_normalTexts.push_back(help->GetWindowTextString());
    m_scroller.SetLayoutDisplaySize(1095, 528);
    m_gauge.m_labelRow = 2;
    m_tipId = AddSliderTip(this, m_tip, m_significance);
    m_resilienceSpin.SetRange(0, 10);
    m_images.Create(16, 16, ILC_COLOR, 1, 1);
    // The order of adding fixes the image numbers: kIconNoValues is 0 and kIconHasValues is 1, the
    // number that the feature and building rows ask for below.
    m_images.Add(AfxLoadIcon(kIconNoValues));
    m_images.Add(AfxLoadIcon(kIconHasValues));
    m_tree.SetImageList(&m_images, TVSIL_NORMAL);

    HTREEITEM remembered = nullptr;
    HTREEITEM start = nullptr;
    const GameData* g = m_pGameData;
    if (const CVectorMap* map = FeatureMapOf(g)) {
        start = m_tree.InsertItem(map->m_countryName.c_str(), TVI_ROOT, TVI_LAST);
        m_tree.SetItemData(start, kTreeNationalMap);
        for (const CRegionData& region : map->m_regions) {
            // A display-only region gets no row, so no features are placed under it.
            if (region.m_displayOnly)
                continue;
            HTREEITEM regionItem = m_tree.InsertItem(region.m_name.c_str(), start, TVI_SORT);
            m_tree.SetItemData(regionItem, kTreeRegion);
            for (const InteractiveMapFeature* f : map->m_features) {
                // Features are matched to the region by name, not by pointer, and one without a
                // region is left out of the tree.
                if (!f || !f->m_region || f->m_region->m_name != region.m_name)
                    continue;
                // A feature with a 3D map is a city. It gets a city row with its buildings below
                // it and no record of its own.
                if (f->m_has3dMap) {
                    AddCity(f->m_name, regionItem, remembered);
                    continue;
                }
                HTREEITEM item = m_tree.InsertItem(f->m_name.c_str(), 1, 1, regionItem, TVI_SORT);
                m_tree.SetItemData(item, kTreeFeature);
                if (f->m_name == m_requestName)
                    remembered = item;
                // The game object is tied to the map feature by its Label3D. The first match
                // supplies the working record; a feature without a match has a row but no record
                // until it is edited.
                for (const NationalInteractiveMapFeature* object : g->MapFeatures) {
                    if (object && object->Label3D == f->m_name) {
                        m_records.push_back(
                            editor::LoadMapFeatureValues(*object, kMapFeaturePlace, f->m_name, std::string()));
                        break;
                    }
                }
            }
        }
    } else if (g && !g->Cities.empty() && g->Cities.front()) {
        // Without a national map the first city becomes the root of the tree, and its buildings
        // are the only places that can be edited.
        AddCity(g->Cities.front()->Name, TVI_ROOT, remembered);
        start = m_tree.GetRootItem();
    }
    // The start item and everything below it open.
    std::vector<HTREEITEM> open;
    if (start)
        open.push_back(start);
    // Walks the tree with a list of pending items instead of recursion. With no start item the
    // list is empty and nothing is expanded.
    while (!open.empty()) {
        HTREEITEM item = open.back();
        open.pop_back();
        m_tree.Expand(item, TVE_EXPAND);
        for (HTREEITEM c = m_tree.GetChildItem(item); c; c = m_tree.GetNextSiblingItem(c))
            open.push_back(c);
    }
    // Selecting the requested row raises the selection notice, so OnSelChanged fills and enables
    // the controls. If there is no such row they stay disabled until a place is picked.
    if (!remembered || !m_tree.SelectItem(remembered))
        EnableValueControls(false);
    return TRUE;
}

// Adds the city's row, a row for each labelled building on its city map, and a working record for
// each of those that has a matching game building. The parameter remembered is written only when
// the requested building turns up, so a row found earlier is kept. Without loaded city maps, or
// without a grid for this city, the row stays childless.
void CMapFeaturesDlg::AddCity(const std::string& city, HTREEITEM parent, HTREEITEM& remembered)
{
    HTREEITEM cityItem = m_tree.InsertItem(city.c_str(), parent, TVI_SORT);
    m_tree.SetItemData(cityItem, kTreeCity);
    if (!m_pCityMaps)
        return;
    const CCityTileGrid* grid = nullptr;
    for (const LoadedCityMap& m : *m_pCityMaps)
        if (m.city == city) {
            grid = m.grid.get();
            break;
        }
    if (!grid)
        return;
    for (const auto& building : grid->GetBuildings()) {
        // The label is the key to the building's row and record, so a building without one cannot
        // be listed.
        if (!building || building->m_sLabel.empty())
            continue;
        const std::string& label = building->m_sLabel;
        HTREEITEM item = m_tree.InsertItem(label.c_str(), 1, 1, cityItem, TVI_SORT);
        m_tree.SetItemData(item, kTreeBuilding);
        // Label and city must both match, since two cities may each have a building with the same
        // label.
        if (label == m_requestName && city == m_requestCity)
            remembered = item;
        // Noted whether or not the building has values; OnOK checks this list against the records
        // to find the buildings still without any.
        m_treeBuildings.emplace_back(city, label);
        if (!m_pGameData)
            continue;
        for (const Building* b : m_pGameData->Buildings)
            if (b && b->Label3D == label && b->CityName == city) {
                m_records.push_back(editor::LoadMapFeatureValues(*b, kCityBuildingPlace, label, city));
                break;
            }
    }
}

// Searches by the record's map name, not its game name, because the rows show map names and the
// game name may have been edited. The city is passed for buildings only, where the label alone can
// be ambiguous.
HTREEITEM CMapFeaturesDlg::TreeItemOf(const MapFeatureValues& record) const
{
    const DWORD_PTR kind = record.kind == kCityBuildingPlace ? kTreeBuilding : kTreeFeature;
    return FindPlaceItem(m_tree, kind, record.mapName, kind == kTreeBuilding ? &record.cityName : nullptr);
}

void CMapFeaturesDlg::EnableValueControls(bool enable)
{
    for (CWnd* w : std::initializer_list<CWnd*>{&m_imageBrowse, &m_significance, &m_gauge, &m_category, &m_notes,
                                                &m_shortName, &m_name, &m_resilienceSpin, &m_resilience})
        w->EnableWindow(enable ? TRUE : FALSE);
}

// A nonzero result makes the tree refuse the selection. Map, region and city rows are thus only
// headings, and OnSelChanged is left to deal with features and buildings.
void CMapFeaturesDlg::OnSelChanging(NMHDR* header, LRESULT* result)
{
    const auto* tv = reinterpret_cast<NMTREEVIEWA*>(header);
    const DWORD_PTR kind = m_tree.GetItemData(tv->itemNew.hItem);
    *result = (kind == kTreeFeature || kind == kTreeBuilding) ? 0 : 1;
}

// The category a place has before anyone chose one: for a national-map feature it derives from the
// type on the map, for a building or an unknown name it is 0. It is both shown for a place without
// a record and handed to ChangeMapFeature.
int32_t CMapFeaturesDlg::ShownCategory() const
{
    if (m_selectedKind != kMapFeaturePlace)
        return 0;
    if (const CVectorMap* map = FeatureMapOf(m_pGameData))
        for (const InteractiveMapFeature* f : map->m_features)
            if (f && f->m_name == m_selectedName)
                return editor::DefaultFeatureCategory(f->m_imfType);
    return 0;
}

void CMapFeaturesDlg::OnSelChanged(NMHDR* header, LRESULT*)
{
    const auto* tv = reinterpret_cast<NMTREEVIEWA*>(header);
    HTREEITEM item = tv->itemNew.hItem;
    if (!item)
        return;
    // Filling the boxes raises the same change notices as typing. While this flag is set their
    // handlers return at once; otherwise merely selecting a place would write to its record.
    m_bLoading = true;
    // The row's item data is used directly as the record kind, so kTreeFeature and kTreeBuilding
    // must keep the same values as kMapFeaturePlace and kCityBuildingPlace.
    m_selectedKind = int32_t(m_tree.GetItemData(item));
    // The row text is the map name. Together with the kind and, for a building, the parent row's
    // city it forms the key by which all edits find their record, even after the game name has
    // changed.
    m_selectedName = m_tree.GetItemText(item);
    m_selectedCity = m_selectedKind == kCityBuildingPlace ? m_tree.GetItemText(m_tree.GetParentItem(item)) : "";
    EnableValueControls(true);
    m_category.ResetContent();
    if (m_selectedKind == kCityBuildingPlace) {
        // Buildings are offered types 0 to 8, features type 0 and then 9 upwards. A position in
        // the box is therefore not a type number: for a feature, the second name added is type 9.
        // That is why the selection is set and read back by name.
        for (int i = 0; i <= 8; ++i)
            m_category.AddString(std::string(vocab::BuildingTypeNames[i]).c_str());
    } else {
        m_category.AddString(std::string(vocab::BuildingTypeNames[0]).c_str());
        for (int i = 9; i < vocab::kBuildingTypeCount; ++i)
            m_category.AddString(std::string(vocab::BuildingTypeNames[i]).c_str());
    }
    auto selectCategory = [&](int32_t category) {
        // A category outside the table, such as -1, is shown as type 0; the record keeps its own
        // value.
        const bool known = category >= 0 && category < vocab::kBuildingTypeCount;
        const std::string name(vocab::BuildingTypeNames[known ? category : 0]);
        m_category.SetCurSel(m_category.FindStringExact(-1, name.c_str()));
    };
    const MapFeatureValues* r =
        editor::FindMapFeatureValues(m_records, {m_selectedKind, m_selectedName, m_selectedCity});
    m_scriptName.Shown(r ? r->name : m_selectedName);
    if (r) {
        // The slider runs the opposite way to the value: significance 7 is position 3.
        // OnSignificanceReleased turns it back with the same subtraction, so the two must change
        // together.
        m_significance.SetPos(10 - r->economicSignificance);
        m_name.SetWindowText(r->name);
        m_shortName.SetWindowText(r->shortName);
        SetMultilineText(&m_notes, r->notes);
        m_resilienceSpin.SetPos(r->resilience);
        selectCategory(r->category);
        m_imageFile.SetWindowText(editor::ShownImageFile(r->imageFile));
        // The game's building pictures are 64 pixels a side; the preview takes them.
        std::string folder;
        const std::string path = ImagePath(r->imageFile, &folder);
        LoadIconBitmap(path, m_picture, kPreviewSize, true, true, folder);
    } else {
        // Without a record the boxes show starting values only: position 10, which means
        // significance 0, the map name as game name, and resilience 5. Nothing is stored until the
        // user edits something.
        m_significance.SetPos(10);
        m_name.SetWindowText(m_selectedName);
        m_shortName.SetWindowText("");
        m_notes.SetWindowText("");
        selectCategory(ShownCategory());
        m_imageFile.SetWindowText("");
        m_picture.Clear();
        m_resilienceSpin.SetPos(5);
    }
    // The preview is drawn in OnPaint, so the new picture, or the white of an empty one, appears
    // only after a repaint.
    Invalidate();
    m_bLoading = false;
}

// The way from a changed control to the selected place's record. If ChangeMapFeature reports a
// different name, it is put into the name box under m_bNameGuard, so that OnNameChange does not
// take it for typing. The dialog is marked as modified on each call.
MapFeatureValues& CMapFeaturesDlg::ChangeSelected(const std::function<void(MapFeatureValues&)>& change, bool renames)
{
    MapFeatureValues& r = editor::ChangeMapFeature(
        m_records, {m_selectedKind, m_selectedName, m_selectedCity}, ShownCategory(), change, renames,
        [this](const std::string& name) {
            m_bNameGuard = true;
            m_name.SetWindowText(name);
            m_bNameGuard = false;
        });
    m_bModified = true;
    return r;
}

void CMapFeaturesDlg::OnNameChange()
{
    // Three guards keep programmatic changes out: m_bLoading while a selection is being shown,
    // m_bTextGuard while leading blanks are cut, and m_bNameGuard while a corrected name is put
    // back.
    if (m_bLoading || m_bTextGuard || m_bNameGuard || m_selectedKind == 0)
        return;
    std::string text = m_name.GetWindowTextString();
    // Only a leading space starts the cut, but tabs and line breaks behind it go as well.
    // Rewriting the box raises this handler again from within, and the guard ends that inner call.
    if (!text.empty() && text[0] == ' ') {
        text = WithoutLeadingSpace(text);
        m_bTextGuard = true;
        m_name.SetWindowText(text);
        m_bTextGuard = false;
    }
    // A place's first record takes its map name by the unique-name rule; the
    // name typed is made unique only when it is committed.
    const editor::MapFeaturePlace place{m_selectedKind, m_selectedName, m_selectedCity};
    if (!editor::FindMapFeatureValues(m_records, place))
        editor::ChangeMapFeature(m_records, place, ShownCategory(), nullptr, false, nullptr);
    ChangeSelected([&](MapFeatureValues& r) { r.name = text; });
}

// Settles the typed name when the box loses the focus, and again from OnOK, since pressing Enter
// closes the dialog without moving the focus. A blank name is left as it is here; OnOK refuses it.
void CMapFeaturesDlg::CommitName()
{
    if (m_bLoading || m_selectedKind == 0 || !m_name.GetSafeHwnd())
        return;
    MapFeatureValues* r = editor::FindMapFeatureValues(m_records, {m_selectedKind, m_selectedName, m_selectedCity});
    if (!r || actor_names::Trimmed(r->name).empty())
        return;
    // The copy is needed because the calls below change the record's name in place, and the notes
    // to the user quote what was typed.
    const std::string typed = r->name;
    // A national-map feature's name is its link to the map: another is refused.
    if (editor::KeepLinkedName(r->kind, r->mapName, r->name)) {
        m_bNameGuard = true;
        m_name.SetWindowText(r->name);
        // Setting the text moves the caret to the front, so it is put back behind the last
        // character.
        m_name.SetSel(int(r->name.size()), int(r->name.size()));
        m_bNameGuard = false;
        m_name.ShowBalloonTip(editor::kLinkedNameNote, editor::LinkedNameNote(r->kind, r->mapName, typed).c_str(),
                              TTI_WARNING);
        return;
    }
    editor::MakeFeatureNameUnique(m_records, *r, nullptr);
    const char* kind = r->kind == kCityBuildingPlace ? "building" : "map feature";
    // A difference from the typed text means that the name was already taken, and the box has to
    // show the one kept instead.
    if (r->name != typed)
        ShowCommittedName(m_bNameGuard, typed, r->name, m_name, kind);
    if (m_pGameData)
        m_scriptName.Committed(m_name, m_pGameData->sScenPath, r->name,
                               r->name != typed ? TakenNameNote(typed, r->name, kind) : "");
}

void CMapFeaturesDlg::OnShortNameChange()
{
    if (m_bLoading || m_bTextGuard || m_selectedKind == 0)
        return;
    std::string text = m_shortName.GetWindowTextString();
    if (!text.empty() && text[0] == ' ') {
        text = WithoutLeadingSpace(text);
        m_bTextGuard = true;
        m_shortName.SetWindowText(text);
        m_bTextGuard = false;
    }
    // Unlike the game name, the short name has no commit step and is not made unique.
    ChangeSelected([&](MapFeatureValues& r) { r.shortName = text; });
}

void CMapFeaturesDlg::OnNotesChange()
{
    if (m_bLoading || m_selectedKind == 0)
        return;
    std::string text;
    GetMultilineText(&m_notes, text);
    ChangeSelected([&](MapFeatureValues& r) { r.notes = text; });
}

void CMapFeaturesDlg::OnResilienceChange()
{
    // The window check covers notices that arrive before DoDataExchange has bound the box.
    // KeepBoxNumber gets 10 as its limit, the same upper end as the spin control, and the guard
    // flag stops changes it makes itself from coming back here.
    if (!m_resilience.GetSafeHwnd() || m_bResilienceGuard || m_bLoading || m_selectedKind == 0)
        return;
    const int32_t value = KeepBoxNumber(m_resilience, 10, m_bResilienceGuard, this);
    ChangeSelected([&](MapFeatureValues& r) { r.resilience = value; });
}

void CMapFeaturesDlg::OnCategoryChange()
{
    if (m_selectedKind == 0)
        return;
    const int sel = m_category.GetCurSel();
    std::string text;
    if (sel >= 0)
        m_category.GetLBText(sel, text);
    // The type is found from the chosen text, because the box holds only part of the type table
    // and its positions do not match the type numbers.
    const int32_t category = editor::BuildingTypeIndex(text);
    ChangeSelected([&](MapFeatureValues& r) { r.category = category; });
}

// Reacts when the mouse lets go of the slider, so a drag changes the record once, with the final
// position, and not at each step.
void CMapFeaturesDlg::OnSignificanceReleased(NMHDR*, LRESULT* result)
{
    if (result)
        *result = 0;
    if (m_selectedKind == 0)
        return;
    const int32_t value = 10 - m_significance.GetPos();
    ChangeSelected([&](MapFeatureValues& r) { r.economicSignificance = value; });
}

void CMapFeaturesDlg::OnImageBrowse()
{
    if (m_selectedKind == 0)
        return;
    const std::string initial = ImagesFolder();
    CFileDialog dialog(TRUE, "*.tga", nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                       "Image Files (*.tga)|*.tga|All Files (*.*)|*.*||", AfxGetMainWnd());
    // The dialog structure keeps only the pointer, so the string has to live until DoModal
    // returns.
    dialog.m_ofn.lpstrInitialDir = initial.c_str();
    if (dialog.DoModal() != IDOK)
        return;
    const std::string chosen = dialog.GetPathName();
    // A picture that cannot be shown is told and leaves the feature as it was.
    IconPicture picture;
    LoadIconBitmap(chosen, picture, kPreviewSize, true, true);
    if (picture.Empty())
        return;
    const std::string stored = editor::StoredImageFile(chosen);
    m_imageFile.SetWindowText(editor::ShownImageFile(stored));
    // The picture on show is replaced only now that the new one has loaded; cancelling or a failed
    // load leaves box, preview and record alone.
    m_picture = std::move(picture);
    Invalidate();
    ChangeSelected([&](MapFeatureValues& r) { r.imageFile = stored; });
}

BOOL CMapFeaturesDlg::OnToolTipText(UINT, NMHDR* header, LRESULT*)
{
    CSliderCtrl* slider = &m_significance;
    return FillSliderTip(reinterpret_cast<NMTTDISPINFOA*>(header), &m_tipId, &slider, 1);
}

void CMapFeaturesDlg::OnPaint()
{
    // The dialog's own painting is finished first. The picture then goes through a paint DC of the
    // preview control, which makes 0, 0 the corner of the preview and not of the dialog.
    Default();
    CPaintDC dc(&m_preview);
    if (!m_picture.Empty()) {
        DrawBitmapAt(&dc, m_picture.bitmap.get(), 0, 0);
        return;
    }
    CRect client;
    m_preview.GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(255, 255, 255));
}

HBRUSH CMapFeaturesDlg::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    const HBRUSH brush = CDialog::OnCtlColor(dc, control, type);
    if (type != CTLCOLOR_STATIC || !dc || !control)
        return brush;
    const std::string text = control->GetWindowTextString();
    // Static texts are drawn bold except those remembered in OnInitDialog, which are recognised by
    // their wording.
    if (std::find(m_normalTexts.begin(), m_normalTexts.end(), text) != m_normalTexts.end())
        return brush;
    // Made once, on the first static control, and kept as a member: the control draws with it
    // after this method has returned, so a local font would be gone too early.
    if (!m_boldFont.GetSafeHandle()) {
        LOGFONT lf = mfc::DialogFont();
        if (CFont* own = GetFont())
            own->GetLogFont(&lf);
        lf.lfWeight = FW_BOLD;
        m_boldFont.CreateFontIndirect(&lf);
    }
    dc->SelectObject(&m_boldFont);
    return brush;
}

void CMapFeaturesDlg::OnSize(UINT type, int cx, int cy) { m_scroller.OnSize(type, cx, cy); }

void CMapFeaturesDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) { m_scroller.OnHScroll(code, pos, bar); }

void CMapFeaturesDlg::OnVScroll(UINT code, UINT pos, CScrollBar* bar) { m_scroller.OnVScroll(code, pos, bar); }

BOOL CMapFeaturesDlg::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    return m_scroller.OnMouseWheel(flags, delta, point);
}

// Commits the name, refuses blank names, asks about places without values, and only then writes.
// The records reach the game data in the last loop, so each earlier return leaves the dialog open
// with nothing written from them.
void CMapFeaturesDlg::OnOK()
{
    // A feature whose game name was cleared would be saved without one.
    CommitName();
    for (const MapFeatureValues& r : m_records) {
        if (!actor_names::Trimmed(r.name).empty())
            continue;
        // Selecting the row brings the nameless record into the boxes, ready for correction.
        if (HTREEITEM item = TreeItemOf(r))
            m_tree.SelectItem(item);
        MessageBox("A map feature's Game Name cannot be empty.", "Map Features", MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    std::vector<std::pair<std::string, std::string>> missing;
    if (const CVectorMap* map = FeatureMapOf(m_pGameData)) {
        // Features with a 3D map are exempt: they are cities, whose buildings are checked in the
        // next loop.
        for (const InteractiveMapFeature* f : map->m_features)
            if (f && !f->m_has3dMap && !editor::FindMapFeatureValues(m_records, {kMapFeaturePlace, f->m_name, ""}))
                missing.emplace_back("", f->m_name);
    }
    for (const auto& [city, building] : m_treeBuildings)
        if (!editor::FindMapFeatureValues(m_records, {kCityBuildingPlace, building, city}))
            missing.emplace_back(city, building);
    if (!missing.empty()) {
        // A building is listed with its city, as in "Mill in Brest", a national-map feature by its
        // name alone. Answering yes goes back to the dialog; no goes on and writes just the
        // records that exist.
        std::string text = "Values not specified for the following Map Features:\n\n";
        for (const auto& [city, name] : missing)
            text += name + (city.empty() ? "" : " in " + city) + "\n";
        text += "\nDo you want to enter these now?";
        if (MessageBox(text.c_str(), "Map Features", MB_YESNO | MB_ICONQUESTION) == IDYES)
            return;
    }
    // A national-map feature written keeps the name that links it to the map.
    if (m_pGameData)
        for (MapFeatureValues& r : m_records) {
            // CommitName looks only at the selected place, so the link rule is applied once more
            // to each record before it is written.
            editor::KeepLinkedName(r.kind, r.mapName, r.name);
            editor::WriteMapFeatureValues(r, *m_pGameData);
        }
    CDialog::OnOK();
}
