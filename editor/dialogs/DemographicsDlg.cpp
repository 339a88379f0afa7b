// Demographics: a tree of the nation's regions and the cities'
// neighbourhoods; the selected place's values are edited on working
// records, and OK writes those made or changed here into the model.
#include <algorithm>
#include <string>
#include <vector>

#include "Code/Common/NationalMap/CRegionData.h"
#include "Code/Common/NationalMap/CVectorMap.h"
#include "Code/Common/NationalMap/InteractiveMapFeature.h"
#include "editor/controls/MultilineText.h"
#include "editor/controls/UniqueName.h"
#include "editor/dialogs/ActorNames.h"
#include "editor/dialogs/BoxNumber.h"
#include "editor/dialogs/PlaceDialogs.h"
#include "editor/places/PlaceLinks.h"
#include "editor/resources/PlaceIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/shell/PlotforgeDoc.h"
#include "game/city/CCityTileGrid.h"
#include "game/city/CCityTileNeighborhood.h"
#include "game/data/GameVocabulary.h"
#include "game/model/GameData.h"
#include "game/model/GameNationalMap.h"
#include "game/model/Neighborhood.h"
#include "game/model/PoliticalOrg.h"
#include "game/model/Scenario.h"
#include "game/model/SupportSet.h"
#include "platform/mfc/MfcResources.h"

using namespace place_ids;

namespace {

// Shows a game's places as a tree and edits the values of the selected one on DemographicRecord
// copies in m_records, which OnInitDialog fills from the model. OnSelChanged loads the controls
// from the record found by kind, name and city, and the change handlers send their edits through
// ChangeSelected under the same key. Flags such as m_bLoading and m_bRenaming keep the dialog's
// own writes to its controls from counting as edits. OnOK commits the name, turns back blank
// names, asks about places without a record and writes the changed records.
const CVectorMap* PlaceMapOf(const GameData* g)
{
    const auto* national = g ? dynamic_cast<const model::GameNationalMap*>(g->GetNationalMap()) : nullptr;
    return national ? &national->Map() : nullptr;
}

int SlotOfSupportSlider(UINT id)
{
    for (int i = 0; i < kPlaceAllianceSlots; ++i)
        if (kPlaceSupportSliders[i] == id)
            return i;
    return -1;
}

int IndexOfValueSlider(UINT id)
{
    for (int i = 0; i < kPlaceValues; ++i)
        if (kPlaceValueSliders[i] == id)
            return i;
    return -1;
}

int CategoryOfCombo(UINT id)
{
    for (int c = 0; c < 4; ++c)
        if (kPlaceLabelCombos[c] == id)
            return c;
    return -1;
}

// The order here must match kPlaceValueSliders, because both are reached with the same index. The
// index is not checked and must lie in 0 to kPlaceValues - 1. The pointer leads into r itself, so
// writing through it changes the record, and it holds only while r stays in place.
int32_t* ValueField(DemographicRecord& r, int index)
{
    int32_t* fields[kPlaceValues] = {&r.health,   &r.fear,          &r.enthusiasm,
                                     &r.literacy, &r.economicWellBeing, &r.unemploymentScale};
    return fields[index];
}

// Tree item kinds besides the places' own.
constexpr DWORD_PTR kNationItem = 1;
// Item data holds these two kinds or one of the places' own, so the four values must differ.
// OnSelChanging refuses to select items of these two kinds.
constexpr DWORD_PTR kCityItem = 3;

bool IsPlaceSelected(int32_t kind) { return kind == kDemographicRegion || kind == kDemographicNeighbourhood; }

std::string WithoutLeadingWhiteSpace(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    return text.substr(i);
}

}  // namespace

// One id range covers both groups of sliders, and OnSliderReleased tells them apart. The notice
// comes when the slider lets go of the mouse, so a drag is recorded once and not at each step.
BEGIN_MESSAGE_MAP(CDemographicsDlg, CDialog)
    ON_NOTIFY(TVN_SELCHANGINGA, kPlaceTree, &CDemographicsDlg::OnSelChanging)
    ON_NOTIFY(TVN_SELCHANGEDA, kPlaceTree, &CDemographicsDlg::OnSelChanged)
    ON_NOTIFY_RANGE(NM_RELEASEDCAPTURE, 1063, 1081, &CDemographicsDlg::OnSliderReleased)
    ON_CONTROL_RANGE(CBN_SELCHANGE, 1058, 1061, &CDemographicsDlg::OnLabelComboChange)
    ON_EN_CHANGE(kPlacePercent, &CDemographicsDlg::OnPercentChange)
    ON_EN_CHANGE(kPlaceNotes, &CDemographicsDlg::OnNotesChange)
    ON_EN_CHANGE(kPlaceGameName, &CDemographicsDlg::OnGameNameChange)
    ON_EN_KILLFOCUS(kPlaceGameName, &CDemographicsDlg::CommitGameName)
    ON_NOTIFY_EX_ANY(TTN_NEEDTEXTA, &CDemographicsDlg::OnToolTipNeedText)
    ON_WM_CTLCOLOR()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CDemographicsDlg::CDemographicsDlg(CWnd* parent) : CPlaceDialogBase(plotforge_ids::kDemographicsDialog, parent)
{
    m_scroller.Attach(this);
}

CDemographicsDlg::~CDemographicsDlg()
{
    m_scroller.Detach();
    m_boldFont.DeleteObject();
}

void CDemographicsDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    for (int i = 0; i < kSlots; ++i) {
        DDX_Control(dx, kPlaceSupportGauges[i], m_supportGauges[i]);
        DDX_Control(dx, kPlaceAllianceLabels[i], m_allianceLabels[i]);
        DDX_Control(dx, kPlaceSupportSliders[i], m_supportSliders[i]);
    }
    DDX_Control(dx, kPlaceGameName, m_gameName);
    DDX_Control(dx, kPlacePercent, m_percent);
    DDX_Control(dx, kPlaceNotes, m_notes);
    DDX_Control(dx, kPlacePercentSpin, m_percentSpin);
    for (int i = 0; i < kValues; ++i) {
        DDX_Control(dx, kPlaceValueGauges[i], m_valueGauges[i]);
        DDX_Control(dx, kPlaceValueSliders[i], m_valueSliders[i]);
    }
    for (int c = 0; c < 4; ++c)
        DDX_Control(dx, kPlaceLabelCombos[c], m_labelCombos[c]);
    DDX_Control(dx, kPlaceTree, m_tree);
}

// Counts the support rows that have an entry in PoliticalOrgs, at most kSlots. It is 0 without
// game data, so code that stays below this count may use m_pGameData and index PoliticalOrgs
// without a check of its own; the entries themselves can still be null.
int CDemographicsDlg::AllianceSlots() const
{
    return m_pGameData ? int(std::min<size_t>(kSlots, m_pGameData->PoliticalOrgs.size())) : 0;
}

BOOL CDemographicsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // These texts keep their normal weight. OnCtlColor recognises them by their wording, so a text
    // changed after this point would be drawn bold.
    for (UINT id : kPlaceNotesTexts)
        if (CWnd* w = GetDlgItem(int(id)))
            m_normalTexts.push_back(w->GetWindowTextString());
    m_scroller.SetLayoutDisplaySize(1122, 769);
    for (int i = 0; i < kValues; ++i)
        m_valueGauges[i].m_labelRow = kPlaceValueLabelRows[i];
    for (int i = 0; i < kSlots; ++i)
        m_supportGauges[i].m_labelRow = 2;
    // The value sliders' tool ids come first and the support sliders' follow from kValues on.
    // OnToolTipNeedText relies on this layout when it passes m_toolIds + kValues.
    for (int i = 0; i < kValues; ++i)
        m_toolIds[i] = AddSliderTip(this, m_valueTips[i], m_valueSliders[i]);
    for (int i = 0; i < kSlots; ++i)
        m_toolIds[kValues + i] = AddSliderTip(this, m_supportTips[i], m_supportSliders[i]);

    const char* none = mfc::FindString(3122);
    // The entry for no label goes in first because OnSelChanged selects entry 0 to clear a combo.
    for (CComboBox& combo : m_labelCombos)
        combo.AddString(none ? none : "None");
    for (std::string_view s : vocab::SexNames)
        m_labelCombos[0].AddString(std::string(s).c_str());
    for (std::string_view s : vocab::AgeGroupNames)
        m_labelCombos[1].AddString(std::string(s).c_str());
    if (m_pGameData) {
        for (int category = 2; category <= 3; ++category) {
            const CulturalLabelRange range = GetCulturalLabelRange(category);
            for (int32_t i = range.first; i < range.end; ++i) {
                const std::string label = m_pGameData->GetCulturalLabelName(i);
                // Unnamed labels are left out, so a position in the combo is not a label index.
                // For this reason choices are looked up and passed on as text.
                if (!label.empty())
                    m_labelCombos[category].AddString(label.c_str());
            }
        }
    }
    m_percentSpin.SetRange(0, 100);
    m_images.Create(16, 16, ILC_COLOR, 1, 1);
    m_images.Add(AfxLoadIcon(kIconNoValues));
    m_images.Add(AfxLoadIcon(kIconHasValues));
    m_tree.SetImageList(&m_images, TVSIL_NORMAL);

    // The tree; the item to open at is the last one matching the request.
    HTREEITEM chosen = nullptr;
    HTREEITEM top = nullptr;
    const GameData* g = m_pGameData;
    // Looks for the requested place among the children of the requested city, so it must run after
    // AddCityItems has added them. A later match replaces an earlier one in chosen.
    auto matchCity = [&](HTREEITEM cityItem, const std::string& city) {
        if (city != m_requestCity)
            return;
        for (HTREEITEM c = m_tree.GetChildItem(cityItem); c; c = m_tree.GetNextSiblingItem(c))
            if (m_tree.GetItemText(c) == m_requestName)
                chosen = c;
    };
    if (const CVectorMap* map = PlaceMapOf(g)) {
        top = m_tree.InsertItem(map->m_countryName.c_str(), 0, 0, TVI_ROOT, TVI_LAST);
        m_tree.SetItemData(top, kNationItem);
        for (const CRegionData& region : map->m_regions) {
            if (region.m_displayOnly)
                continue;
            HTREEITEM regionItem = m_tree.InsertItem(region.m_name.c_str(), 1, 1, top, TVI_SORT);
            m_tree.SetItemData(regionItem, DWORD_PTR(kDemographicRegion));
            // A region is matched when no city was requested; otherwise a neighbourhood's name
            // could open a region that is called the same.
            if (region.m_name == m_requestName && m_requestCity.empty())
                chosen = regionItem;
            // The first model region with this map name supplies the record, and the break keeps
            // it to one record per place. A region without a match still gets its tree item, and
            // OnOK asks about it.
            for (const Region* r : g->Regions)
                if (r && r->Label3D == region.m_name) {
                    m_records.push_back(editor::BuildDemographicRecord(*r, kDemographicRegion, region.m_name, ""));
                    break;
                }
            for (const InteractiveMapFeature* f : map->m_features)
                if (f && f->m_has3dMap && f->m_region && f->m_region->m_name == region.m_name)
                    matchCity(AddCityItems(f->m_name, regionItem), f->m_name);
        }
    } else if (g && !g->Cities.empty() && g->Cities.front()) {
        top = AddCityItems(g->Cities.front()->Name, TVI_ROOT);
        matchCity(top, g->Cities.front()->Name);
    }
    if (top)
        ExpandAll(top);
    // SelectItem makes the tree send its selection notices, and OnSelChanged then fills the
    // controls. It therefore has to wait until the combos and m_records are complete. With no
    // place to open at, the controls stay disabled until one is picked.
    if (!chosen || !m_tree.SelectItem(chosen))
        EnableValueControls(false);

    const int slots = AllianceSlots();
    // Rows without an alliance are disabled once, here. EnableValueControls stops at
    // AllianceSlots, so with three alliances it switches rows 0 to 2 and the others stay off.
    for (int i = slots; i < kSlots; ++i) {
        m_allianceLabels[i].EnableWindow(FALSE);
        m_supportGauges[i].EnableWindow(FALSE);
        m_supportSliders[i].EnableWindow(FALSE);
    }
    for (int i = 0; i < slots; ++i)
        if (const PoliticalOrg* a = m_pGameData->PoliticalOrgs[size_t(i)])
            m_allianceLabels[i].SetWindowText(a->Name);
    return TRUE;
}

HTREEITEM CDemographicsDlg::AddCityItems(const std::string& city, HTREEITEM parent)
{
    HTREEITEM cityItem = m_tree.InsertItem(city.c_str(), 0, 0, parent, TVI_SORT);
    m_tree.SetItemData(cityItem, kCityItem);
    if (!m_pCityMaps)
        return cityItem;
    const CCityTileGrid* grid = nullptr;
    for (const LoadedCityMap& m : *m_pCityMaps)
        if (m.city == city) {
            grid = m.grid.get();
            break;
        }
    if (!grid)
        return cityItem;
    for (const auto& hood : grid->GetNeighborhoods()) {
        if (!hood)
            continue;
        const std::string& label = hood->m_Label;
        HTREEITEM item = m_tree.InsertItem(label.c_str(), 1, 1, cityItem, TVI_SORT);
        m_tree.SetItemData(item, DWORD_PTR(kDemographicNeighbourhood));
        // The pair is noted before the model is consulted, so neighbourhoods without a record are
        // listed too; OnOK walks this list to find those still missing values.
        m_placePairs.emplace_back(city, label);
        if (!m_pGameData)
            continue;
        for (const Neighborhood* n : m_pGameData->Neighborhoods)
            if (n && n->Label3D == label && n->CityName == city) {
                m_records.push_back(editor::BuildDemographicRecord(*n, kDemographicNeighbourhood, label, city));
                break;
            }
    }
    return cityItem;
}

void CDemographicsDlg::ExpandAll(HTREEITEM item)
{
    std::vector<HTREEITEM> open{item};
    while (!open.empty()) {
        HTREEITEM at = open.back();
        open.pop_back();
        m_tree.Expand(at, TVE_EXPAND);
        for (HTREEITEM c = m_tree.GetChildItem(at); c; c = m_tree.GetNextSiblingItem(c))
            open.push_back(c);
    }
}

// Switches the controls that edit a place and leaves the tree usable, so that another place can
// still be chosen.
void CDemographicsDlg::EnableValueControls(bool enable)
{
    const BOOL on = enable ? TRUE : FALSE;
    for (int i = 0; i < kValues; ++i) {
        m_valueSliders[i].EnableWindow(on);
        m_valueGauges[i].EnableWindow(on);
    }
    for (CComboBox& combo : m_labelCombos)
        combo.EnableWindow(on);
    m_notes.EnableWindow(on);
    m_gameName.EnableWindow(on);
    m_percentSpin.EnableWindow(on);
    m_percent.EnableWindow(on);
    for (int i = 0; i < AllianceSlots(); ++i) {
        m_allianceLabels[i].EnableWindow(on);
        m_supportGauges[i].EnableWindow(on);
        m_supportSliders[i].EnableWindow(on);
    }
}

void CDemographicsDlg::OnSelChanging(NMHDR* header, LRESULT* result)
{
    const auto* tv = reinterpret_cast<NMTREEVIEWA*>(header);
    // A nonzero result makes the tree refuse the new selection, so the nation and city headings
    // cannot become the current place.
    const DWORD_PTR kind = m_tree.GetItemData(tv->itemNew.hItem);
    *result = (kind == DWORD_PTR(kDemographicRegion) || kind == DWORD_PTR(kDemographicNeighbourhood)) ? 0 : 1;
}

void CDemographicsDlg::OnSelChanged(NMHDR* header, LRESULT*)
{
    const auto* tv = reinterpret_cast<NMTREEVIEWA*>(header);
    HTREEITEM item = tv->itemNew.hItem;
    if (!item)
        return;
    // Filling the controls sends the same change notices as typing. While this flag is set the
    // handlers ignore them; without it, merely opening a place would go through ChangeSelected and
    // count as an edit. Every way out below must clear it again.
    m_bLoading = true;
    m_currentKind = int32_t(m_tree.GetItemData(item));
    m_currentName = m_tree.GetItemText(item);
    m_currentCity = m_currentKind == kDemographicNeighbourhood ? m_tree.GetItemText(m_tree.GetParentItem(item)) : "";
    if (m_currentKind != kDemographicRegion && m_currentKind != kDemographicNeighbourhood) {
        EnableValueControls(false);
        m_bLoading = false;
        return;
    }
    EnableValueControls(true);
    for (CComboBox& combo : m_labelCombos)
        combo.SetCurSel(0);
    // The sliders run opposite to the values: position is 10 - value, so position 10 stands for 0
    // and a value of 7 sits at 3. The release handlers turn it back with the same formula.
    for (CSliderCtrl& s : m_supportSliders)
        s.SetPos(10);
    DemographicRecord* r = editor::FindDemographicRecord(m_records, {m_currentKind, m_currentName, m_currentCity});
    m_scriptName.Shown(r ? r->gameName : m_currentName);
    if (r) {
        m_gameName.SetWindowText(r->gameName);
        SetMultilineText(&m_notes, r->notes);
        for (int i = 0; i < kValues; ++i)
            m_valueSliders[i].SetPos(10 - *ValueField(*r, i));
        // Support is matched by alliance name. A set whose alliance has no row is passed over, and
        // a row without a set keeps the 10 given above, which is no support.
        for (const auto& set : r->supportSets) {
            for (int i = 0; i < AllianceSlots(); ++i) {
                const PoliticalOrg* a = m_pGameData->PoliticalOrgs[size_t(i)];
                if (a && a->Name == set->Alliance) {
                    m_supportSliders[i].SetPos(10 - int(set->Legitimacy));
                    break;
                }
            }
        }
        // Each combo shows the first label of its category the place has.
        bool shown[4] = {};
        // Indices and names are read in step, up to the end of the shorter list. An index of 17 or
        // more goes to category 3, and one that fits no category is skipped. A category counts as
        // shown once its label was found in the combo, so a label missing from the list leaves
        // room for a later one.
        for (size_t k = 0; k < r->culturalLabelIndices.size() && k < r->culturalLabels.size(); ++k) {
            const int32_t index = r->culturalLabelIndices[k];
            int category = -1;
            for (int c = 0; c < 4; ++c)
                if (GetCulturalLabelRange(c).Contains(index))
                    category = c;
            if (index >= 17)
                category = 3;
            if (category < 0 || shown[category])
                continue;
            // The exact label: "Christian" must not pick "Christian Orthodox".
            const int at = m_labelCombos[category].FindStringExact(-1, r->culturalLabels[k].c_str());
            if (at >= 0) {
                m_labelCombos[category].SetCurSel(at);
                shown[category] = true;
            }
        }
        m_percentSpin.SetPos(r->percentOfPopulation);
        m_percent.SetWindowText(std::to_string(r->percentOfPopulation));
    } else {
        // A place without a record shows its map name and zeros, but no record is made here; that
        // waits for the first edit, so OnOK can still report the place as missing.
        m_gameName.SetWindowText(m_currentName);
        m_notes.SetWindowText("");
        for (CSliderCtrl& s : m_valueSliders)
            s.SetPos(10);
        m_percentSpin.SetPos(0);
        m_percent.SetWindowText("0");
    }
    m_bLoading = false;
}

void CDemographicsDlg::CommitGameName()
{
    if (m_bLoading || !IsPlaceSelected(m_currentKind) || !m_gameName.GetSafeHwnd())
        return;
    DemographicRecord* r = editor::FindDemographicRecord(m_records, {m_currentKind, m_currentName, m_currentCity});
    // A blank name is left alone here, since the user may still be typing; OnOK turns it back if
    // the record was changed.
    if (!r || actor_names::Trimmed(r->gameName).empty())
        return;
    const std::string typed = r->gameName;
    // A region's name is its link to the national map: another is refused.
    if (editor::KeepLinkedName(r->kind, r->mapName, r->gameName)) {
        // SetWindowText sends a change notice, and OnGameNameChange would take the restored name
        // for typing. The flag holds it off, and the caret is then put at the end of the name.
        m_bRenaming = true;
        m_gameName.SetWindowText(r->gameName);
        m_gameName.SetSel(int(r->gameName.size()), int(r->gameName.size()));
        m_bRenaming = false;
        m_gameName.ShowBalloonTip(editor::kLinkedNameNote,
                                  editor::LinkedNameNote(r->kind, r->mapName, typed).c_str(), TTI_WARNING);
        return;
    }
    editor::MakeGameNameUnique(m_records, *r, nullptr);
    const char* kind = r->kind == kDemographicNeighbourhood ? "neighborhood" : "region";
    if (r->gameName != typed)
        ShowCommittedName(m_bRenaming, typed, r->gameName, m_gameName, kind);
    if (m_pGameData)
        m_scriptName.Committed(m_gameName, m_pGameData->sScenPath, r->gameName,
                               r->gameName != typed ? TakenNameNote(typed, r->gameName, kind) : "");
}

DemographicRecord& CDemographicsDlg::ChangeSelected(const std::function<void(DemographicRecord&)>& change,
                                                    bool renames)
{
    // The edit handlers go through here so that the right record is changed and m_bModified is set
    // with it. The callback writes the name it receives into the name box under m_bRenaming, so
    // that this does not come back as a further edit.
    DemographicRecord& r = editor::ChangeDemographicPlace(
        m_records, {m_currentKind, m_currentName, m_currentCity}, change, renames,
        [this](const std::string& name) {
            m_bRenaming = true;
            m_gameName.SetWindowText(name);
            m_bRenaming = false;
        });
    m_bModified = true;
    return r;
}

void CDemographicsDlg::OnSliderReleased(UINT id, NMHDR*, LRESULT* result)
{
    if (result)
        *result = 0;
    if (IndexOfValueSlider(id) >= 0)
        OnValueSliderReleased(id);
    else
        OnSupportSliderReleased(id);
}

void CDemographicsDlg::OnValueSliderReleased(UINT id)
{
    const int index = IndexOfValueSlider(id);
    if (index < 0 || !IsPlaceSelected(m_currentKind))
        return;
    const int32_t value = 10 - m_valueSliders[index].GetPos();
    ChangeSelected([&](DemographicRecord& r) { *ValueField(r, index) = value; });
}

void CDemographicsDlg::OnSupportSliderReleased(UINT id)
{
    const int slot = SlotOfSupportSlider(id);
    // AllianceSlots is 0 without game data, so this test also guards the use of m_pGameData below.
    // The alliance entry can still be null and is checked separately.
    if (slot < 0 || slot >= AllianceSlots() || !IsPlaceSelected(m_currentKind))
        return;
    const PoliticalOrg* a = m_pGameData->PoliticalOrgs[size_t(slot)];
    if (!a)
        return;
    const int32_t value = 10 - m_supportSliders[slot].GetPos();
    ChangeSelected([&](DemographicRecord& r) { editor::SetAllianceSupport(r, a->Name, value); });
}

void CDemographicsDlg::SetCulturalLabelChoice(int32_t category, const std::string& text)
{
    if (!m_pGameData)
        return;
    ChangeSelected([&](DemographicRecord& r) { editor::SetCulturalLabelChoice(r, *m_pGameData, category, text); });
}

void CDemographicsDlg::OnLabelComboChange(UINT id)
{
    const int category = CategoryOfCombo(id);
    if (category < 0 || m_bLoading || !IsPlaceSelected(m_currentKind))
        return;
    const int sel = m_labelCombos[category].GetCurSel();
    std::string text;
    // With nothing selected GetCurSel is negative, and the empty text is passed on as the choice.
    if (sel >= 0)
        m_labelCombos[category].GetLBText(sel, text);
    SetCulturalLabelChoice(category, text);
}

void CDemographicsDlg::OnPercentChange()
{
    // The box can report a change while the dialog is being built, before DoDataExchange has
    // attached m_percent. m_bPercentEcho is handed to KeepBoxNumber below, and notices that arrive
    // while it is set are skipped.
    if (!m_percent.GetSafeHwnd() || m_bPercentEcho || m_bLoading || !IsPlaceSelected(m_currentKind))
        return;
    const int32_t value = KeepBoxNumber(m_percent, 100, m_bPercentEcho, this);
    ChangeSelected([&](DemographicRecord& r) { r.percentOfPopulation = value; });
}

void CDemographicsDlg::OnNotesChange()
{
    if (m_bLoading || !IsPlaceSelected(m_currentKind))
        return;
    std::string text;
    GetMultilineText(&m_notes, text);
    ChangeSelected([&](DemographicRecord& r) { r.notes = text; });
}

void CDemographicsDlg::OnGameNameChange()
{
    if (m_bLoading || m_bNameEcho || m_bRenaming || !IsPlaceSelected(m_currentKind))
        return;
    std::string text = m_gameName.GetWindowTextString();
    // A name starting with a space loses all its leading white space. Writing it back sends
    // another change notice, which m_bNameEcho turns away; the cleaned text is then recorded once
    // by the call at the end.
    if (!text.empty() && text[0] == ' ') {
        text = WithoutLeadingWhiteSpace(text);
        m_bNameEcho = true;
        m_gameName.SetWindowText(text);
        m_bNameEcho = false;
    }
    // A place's first record takes its map name by the unique-name rule; the
    // name typed is made unique only when it is committed.
    const editor::DemographicPlace place{m_currentKind, m_currentName, m_currentCity};
    // The record is made first, with no change and no callback, so the box keeps what the user is
    // typing. Only then is the typed text stored as the game name.
    if (!editor::FindDemographicRecord(m_records, place))
        editor::ChangeDemographicPlace(m_records, place, nullptr, false, nullptr);
    ChangeSelected([&](DemographicRecord& r) { r.gameName = text; });
}

BOOL CDemographicsDlg::OnToolTipNeedText(UINT, NMHDR* header, LRESULT*)
{
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
    CSliderCtrl* support[kSlots];
    for (int i = 0; i < kSlots; ++i)
        support[i] = &m_supportSliders[i];
    if (FillSliderTip(info, m_toolIds + kValues, support, kSlots))
        return TRUE;
    CSliderCtrl* values[kValues];
    for (int i = 0; i < kValues; ++i)
        values[i] = &m_valueSliders[i];
    return FillSliderTip(info, m_toolIds, values, kValues);
}

HBRUSH CDemographicsDlg::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    const HBRUSH brush = CDialog::OnCtlColor(dc, control, type);
    // Enabled static texts are drawn bold unless their wording is in m_normalTexts. Disabled ones,
    // such as rows without an alliance, keep the normal font.
    if (type != CTLCOLOR_STATIC || !dc || !control || !control->IsWindowEnabled())
        return brush;
    const std::string text = control->GetWindowTextString();
    if (std::find(m_normalTexts.begin(), m_normalTexts.end(), text) != m_normalTexts.end())
        return brush;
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

void CDemographicsDlg::OnSize(UINT type, int cx, int cy)
{
    Default();
    m_scroller.OnSize(type, cx, cy);
}

void CDemographicsDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) { m_scroller.OnHScroll(code, pos, bar); }

void CDemographicsDlg::OnVScroll(UINT code, UINT pos, CScrollBar* bar) { m_scroller.OnVScroll(code, pos, bar); }

BOOL CDemographicsDlg::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    return m_scroller.OnMouseWheel(flags, delta, point);
}

HTREEITEM CDemographicsDlg::TreeItemOf(const DemographicRecord& record) const
{
    // The search uses mapName, because the tree keeps the map's names while gameName may have been
    // edited. The city is passed for neighbourhoods; a region has none and passes null.
    return FindPlaceItem(m_tree, DWORD_PTR(record.kind), record.mapName,
                         record.kind == kDemographicNeighbourhood ? &record.cityName : nullptr);
}

void CDemographicsDlg::OnOK()
{
    // The game finds a place by its name: a region saved without one would
    // leave its map features without a region.
    CommitGameName();
    for (const DemographicRecord& r : m_records) {
        // Records that were not changed here are not written, so a blank name in one of them does
        // not block OK.
        if (!r.ChangedHere() || !actor_names::Trimmed(r.gameName).empty())
            continue;
        // Selecting the item loads the place into the controls, so the user sees the blank name
        // the message speaks of. The return keeps the dialog open with nothing written.
        if (HTREEITEM item = TreeItemOf(r))
            m_tree.SelectItem(item);
        const std::string caption = editor::EditorString(kIdsDemographics);
        MessageBox(r.kind == kDemographicNeighbourhood ? "A neighborhood's Game Name cannot be empty."
                                                       : "A region's Game Name cannot be empty.",
                   caption.c_str(), MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    // Pairs of city and name, with an empty city for a region. Neighbourhood Harbour of city
    // Northport is listed as "Harbour in Northport", region Northland as "Northland".
    std::vector<std::pair<std::string, std::string>> missing;
    if (const CVectorMap* map = PlaceMapOf(m_pGameData)) {
        for (const CRegionData& region : map->m_regions)
            if (!region.m_displayOnly &&
                !editor::FindDemographicRecord(m_records, {kDemographicRegion, region.m_name, ""}))
                missing.emplace_back("", region.m_name);
    }
    for (const auto& [city, hood] : m_placePairs)
        if (!editor::FindDemographicRecord(m_records, {kDemographicNeighbourhood, hood, city}))
            missing.emplace_back(city, hood);
    if (!missing.empty()) {
        std::string text = editor::EditorString(kIdsPlacesWithoutValues) + "\n\n";
        for (const auto& [city, name] : missing) {
            text += name;
            if (!city.empty()) {
                text += " in ";
                text += city;
            }
            text += '\n';
        }
        text += '\n';
        text += editor::EditorString(kIdsEnterNow);
        const std::string caption = editor::EditorString(kIdsDemographics);
        // Yes returns to the dialog to enter values; No goes on and saves, leaving those places
        // without a record.
        if (MessageBox(text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES)
            return;
    }
    // A place merely opened keeps its model values; a region written keeps
    // the name that links it to the national map.
    if (m_pGameData)
        for (DemographicRecord& r : m_records)
            if (r.ChangedHere()) {
                // CommitGameName dealt with the selected place alone, so the link is checked again
                // for each record about to be written.
                editor::KeepLinkedName(r.kind, r.mapName, r.gameName);
                editor::WriteDemographicRecord(r, *m_pGameData);
            }
    CDialog::OnOK();
}
