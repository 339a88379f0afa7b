// The group Description page.
#include "editor/pages/GroupDescr.h"

#include <algorithm>
#include <cstdio>

#include "editor/controls/DrawBitmapAt.h"
#include "editor/controls/MultilineText.h"
#include "editor/controls/UniqueName.h"
#include "editor/dialogs/BoxNumber.h"
#include "editor/images/ImageSearch.h"
#include "editor/pages/DocumentImages.h"
#include "editor/pages/ActorPageHost.h"
#include "editor/pages/CharDescr.h"
#include "editor/resources/CharacterIds.h"
#include "editor/resources/GroupIds.h"
#include "editor/shell/EditorStatics.h"
#include "editor/shell/PlotforgeDoc.h"
#include "game/data/GameVocabulary.h"
#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "platform/mfc/MfcResources.h"

// Edits the group behind m_pGroup in place: OnSetActive copies its fields into the controls, and
// the change handlers write each edit back and call NoteChange to raise the host's flags. Filling
// a control can set off the same handlers as typing does, so m_bLoading, m_bSettingText,
// m_bSettingNumber and m_nameGuard mark changes made by the code itself. OnInitDialog must have
// filled the combos before OnSetActive selects in them. A name is stored as it is typed and made
// unique later by CommitName.
IMPLEMENT_DYNCREATE(CGroupDescr, CPropertyPage)

BEGIN_MESSAGE_MAP(CGroupDescr, CPropertyPage)
    ON_CBN_SELCHANGE(group_ids::kCategoryCombo, &CGroupDescr::OnCategoryChange)
    ON_CBN_SELCHANGE(group_ids::kGenderCombo, &CGroupDescr::OnGenderChange)
    ON_CBN_SELCHANGE(group_ids::kReligionCombo, &CGroupDescr::OnReligionChange)
    ON_CBN_SELCHANGE(group_ids::kEthnicityCombo, &CGroupDescr::OnEthnicityChange)
    ON_CBN_SELCHANGE(group_ids::kAgeCombo, &CGroupDescr::OnAgeChange)
    ON_EN_CHANGE(group_ids::kNameEdit, &CGroupDescr::OnNameChange)
    ON_EN_KILLFOCUS(group_ids::kNameEdit, &CGroupDescr::CommitName)
    ON_EN_CHANGE(group_ids::kShortNameEdit, &CGroupDescr::OnShortNameChange)
    ON_EN_CHANGE(group_ids::kAcronymEdit, &CGroupDescr::OnAcronymChange)
    ON_EN_CHANGE(group_ids::kNotesEdit, &CGroupDescr::OnNotesChange)
    ON_EN_CHANGE(group_ids::kCountryEdit, &CGroupDescr::OnCountryChange)
    ON_BN_CLICKED(group_ids::kForeignCheck, &CGroupDescr::OnForeignClicked)
    ON_EN_CHANGE(group_ids::kMoneyEdit, &CGroupDescr::OnMoneyChange)
    ON_EN_CHANGE(group_ids::kPeopleEdit, &CGroupDescr::OnPeopleChange)
    ON_EN_CHANGE(group_ids::kBaseEdit, &CGroupDescr::OnBaseChange)
    ON_NOTIFY_RANGE(NM_RELEASEDCAPTURE, group_ids::kEnthusiasmSlider, group_ids::kFearSlider,
                    &CGroupDescr::OnSliderRelease)
    ON_BN_CLICKED(group_ids::kLockCheck, &CGroupDescr::OnLockAllegiance)
    ON_NOTIFY_EX_ANY(TTN_NEEDTEXTA, &CGroupDescr::OnToolTipText)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

constexpr int kGroupIconSize = 32;
// The general public's own category, never offered.
constexpr int32_t kGeneralPublicCategory = 19;
// Independent media is an entry of the combo alone: OnCategoryChange stores it as category 9 with
// bStateOwned false, and ShownCategory turns that pair back into 10.
constexpr int kMediaIndependentEntry = 10;
constexpr int kMediaEntry = 9;

bool IsGroupBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Both ends of the range count. The result is the list's end when no label lies in it, so callers
// must test before dereferencing.
std::vector<int32_t>::iterator FirstGroupLabelIn(std::vector<int32_t>& list, int first, int last)
{
    return std::find_if(list.begin(), list.end(), [&](int32_t v) { return v >= first && v <= last; });
}

}  // namespace

CGroupDescr::CGroupDescr() : CPropertyPage(group_ids::kDescriptionPage) {}

CGroupDescr::~CGroupDescr()
{
    for (IconPicture& p : m_icons)
        p.Clear();
    m_boldFont.DeleteObject();
}

void CGroupDescr::DoDataExchange(CDataExchange* dx)
{
    using namespace group_ids;
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, kCategoryCombo, m_category);
    DDX_Control(dx, kCategoryPicture, m_categoryPicture);
    DDX_Control(dx, kNameEdit, m_name);
    DDX_Control(dx, kShortNameEdit, m_shortName);
    DDX_Control(dx, kAcronymEdit, m_acronym);
    DDX_Control(dx, kGenderCombo, m_gender);
    DDX_Control(dx, kReligionCombo, m_religion);
    DDX_Control(dx, kEthnicityCombo, m_ethnicity);
    DDX_Control(dx, kAgeCombo, m_age);
    DDX_Control(dx, kNotesEdit, m_notes);
    DDX_Control(dx, kEnthusiasmSlider, m_enthusiasm);
    DDX_Control(dx, kEnthusiasmGauge, m_enthusiasmGauge);
    DDX_Control(dx, kFearSlider, m_fear);
    DDX_Control(dx, kFearGauge, m_fearGauge);
    DDX_Control(dx, kOriginGroup, m_originGroup);
    DDX_Control(dx, kForeignCheck, m_foreign);
    DDX_Control(dx, kCountryLabel, m_countryLabel);
    DDX_Control(dx, kCountryEdit, m_country);
    DDX_Control(dx, kLockCheck, m_lock);
    DDX_Control(dx, kMoneyEdit, m_money);
    DDX_Control(dx, kMoneySpin, m_moneySpin);
    DDX_Control(dx, kPeopleEdit, m_people);
    DDX_Control(dx, kPeopleSpin, m_peopleSpin);
    DDX_Control(dx, kBaseEdit, m_base);
    DDX_Control(dx, kBaseSpin, m_baseSpin);
}

// Category 9 gives 9 when state owned and 10 when not; other categories come back unchanged. The
// combo and the icon lookup both need this number rather than the stored one.
int CGroupDescr::ShownCategory(const Group& g)
{
    return g.Category == kMediaEntry && !g.bStateOwned ? kMediaIndependentEntry : g.Category;
}

// An empty answer stands for no model, an index out of range or a label without a name; callers
// test for it to leave such labels out.
std::string CGroupDescr::LabelName(int index) const
{
    if (!m_pGameData || index < 0 || size_t(index) >= m_pGameData->CulturalAttitudeNames.size())
        return std::string();
    return m_pGameData->CulturalAttitudeNames[size_t(index)];
}

// "None" is added first with -1 as its data, because ShowMajority takes entry 0 for it. Unnamed
// labels get no entry, so a position in the combo does not tell the label; the item data does.
void CGroupDescr::FillMajority(CComboBox& combo, int first, int last)
{
    const std::string none = editor::EditorString(character_ids::kIdsNone);
    combo.SetItemData(combo.AddString(none.c_str()), DWORD_PTR(-1));
    for (int k = first; k <= last; ++k)
        if (!LabelName(k).empty())
            combo.SetItemData(combo.AddString(LabelName(k).c_str()), DWORD_PTR(k));
}

BOOL CGroupDescr::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_enthusiasmGauge.m_labelRow = 3;
    m_fearGauge.m_labelRow = 2;
    m_enthusiasm.SetRange(0, 10);
    m_fear.SetRange(0, 10);
    m_toolIds[0] = AddSliderTip(this, m_tips[0], m_enthusiasm);
    m_toolIds[1] = AddSliderTip(this, m_tips[1], m_fear);

    // m_icons and m_iconCategories grow together, one entry each per picture, since OnPaint uses
    // the same index for both.
    for (FoundPicture& found :
         LoadSquarePictures(DocumentImageFolders(m_pDoc), kGroupCategoryIconPattern, kGroupIconSize, true)) {
        m_icons.push_back(std::move(found.picture));
        m_iconCategories.push_back(CCharDescr::CategoryOfIconFile(found.file));
    }

    for (int k = 0; k < vocab::kSectorCount; ++k) {
        std::string name(vocab::SectorNames[k]);
        // Security is a group category of its own, named so where the
        // vocabulary leaves its name out.
        if (name.empty() && k == vocab::kSectorSecurity)
            name = "Security";
        // Skipped names make positions and sector numbers differ, so the number travels as item
        // data.
        if (!name.empty())
            m_category.SetItemData(m_category.AddString(name.c_str()), DWORD_PTR(k));
    }
    // These label ranges split one shared index list: gender 0-1, age 2-4, religion 5-10,
    // ethnicity 11-16. The same bounds must be used in OnSetActive and in the change handlers, or
    // one combo would overwrite another's label.
    FillMajority(m_gender, 0, 1);
    FillMajority(m_age, 2, 4);
    FillMajority(m_religion, 5, 10);
    FillMajority(m_ethnicity, 11, 16);
    m_moneySpin.SetRange(0, kMaxResource);
    m_peopleSpin.SetRange(0, kMaxResource);
    m_baseSpin.SetRange(0, kMaxResource);
    // The limit holds for typing only; a longer acronym already in the group is still shown whole
    // by SetWindowText.
    m_acronym.SetLimitText(6);
    return TRUE;
}

// Switches the whole set at once, so OnSetActive calls it first and then disables again the
// controls that do not apply to the group.
void CGroupDescr::EnableEditing(bool enable)
{
    const BOOL on = enable ? TRUE : FALSE;
    CWnd* controls[] = {&m_category,   &m_name,      &m_shortName, &m_acronym,   &m_gender,  &m_religion,
                        &m_ethnicity,  &m_age,       &m_notes,     &m_enthusiasm, &m_fear,   &m_originGroup,
                        &m_foreign,    &m_country,   &m_countryLabel, &m_lock,   &m_money,   &m_people,
                        &m_base,       &m_moneySpin, &m_peopleSpin, &m_baseSpin};
    for (CWnd* w : controls)
        w->EnableWindow(on);
}

// Needs a group, which OnSetActive has checked. With labels {12, 3, 7} and the range 5-10, the
// label found is 7 and the entry whose data is 7 is selected. A label without an entry also falls
// back to "None".
void CGroupDescr::ShowMajority(CComboBox& combo, int first, int last)
{
    // The entry of exactly the first label in range; none shows "None".
    int shown = 0;
    auto label = FirstGroupLabelIn(m_pGroup->CulturalLabelIndices, first, last);
    if (label != m_pGroup->CulturalLabelIndices.end())
        for (int i = 1; i < combo.GetCount(); ++i)
            if (int32_t(combo.GetItemData(i)) == *label) {
                shown = i;
                break;
            }
    combo.SetCurSel(shown);
}

BOOL CGroupDescr::OnSetActive()
{
    // SetWindowText makes an edit send EN_CHANGE at once. Without this flag the handlers would
    // write half-loaded text into the group and mark it as changed.
    m_bLoading = true;
    if (!m_pGroup) {
        // The dialog may open on a name it does not list: nothing to edit.
        m_category.SetCurSel(-1);
        for (CEdit* e : {&m_name, &m_shortName, &m_acronym, &m_notes, &m_country, &m_money, &m_people, &m_base})
            e->SetWindowText("");
        EnableEditing(false);
        m_bLoading = false;
        Invalidate();
        return CPropertyPage::OnSetActive();
    }
    EnableEditing(true);
    Group& g = *m_pGroup;
    const int shown = ShownCategory(g);
    // Stays -1 when no entry carries the category, which leaves the combo without a selection.
    int entry = -1;
    for (int i = 0; i < m_category.GetCount(); ++i)
        if (int(m_category.GetItemData(i)) == shown)
            entry = i;
    m_category.SetCurSel(entry);
    // The country box is blanked for a home group while CountryName keeps its text; m_bLoading
    // stops OnCountryChange from storing the blank.
    if (g.IsDomestic) {
        m_foreign.SetCheck(BST_UNCHECKED);
        // A home actor's country name stays in the scenario, unshown.
        m_country.SetWindowText("");
        m_country.EnableWindow(FALSE);
        m_countryLabel.EnableWindow(FALSE);
    } else {
        m_foreign.SetCheck(BST_CHECKED);
        m_country.EnableWindow(TRUE);
        m_countryLabel.EnableWindow(TRUE);
        m_country.SetWindowText(g.CountryName);
    }
    const bool general = m_pHost && m_pHost->GeneralPublicSelected();
    // Runs after the origin controls are set because it overrides them. It also writes to the
    // group itself, setting the category and emptying the country name, without raising the flags.
    if (general) {
        g.Category = kGeneralPublicCategory;
        m_category.SetCurSel(0);
        m_category.EnableWindow(FALSE);
        m_foreign.SetCheck(BST_UNCHECKED);
        m_country.SetWindowText("");
        g.CountryName.clear();
        for (CWnd* w : std::initializer_list<CWnd*>{&m_country, &m_countryLabel, &m_foreign, &m_originGroup})
            w->EnableWindow(FALSE);
    }
    m_name.SetWindowText(g.Name);
    m_scriptName.Shown(g.Name);
    m_name.EnableWindow(general ? FALSE : TRUE);
    m_shortName.SetWindowText(g.ShortName);
    m_acronym.SetWindowText(g.Acronym);

    ShowMajority(m_gender, 0, 1);
    ShowMajority(m_religion, 5, 10);
    ShowMajority(m_ethnicity, 11, 16);
    ShowMajority(m_age, 2, 4);
    // Slider positions run against the values: an Enthusiasm of 8 sits at 10 - 8 = 2, and
    // OnSliderRelease turns 2 back into 8.
    m_enthusiasm.SetPos(10 - g.Enthusiasm);
    m_fear.SetPos(10 - g.Fear);
    SetMultilineText(&m_notes, g.Description);
    m_moneySpin.SetPos(g.Resources_Money);
    m_peopleSpin.SetPos(g.Resources_Manpower);
    m_baseSpin.SetPos(g.RegimeBase);
    m_lock.SetCheck(g.lockAllegiance ? BST_CHECKED : BST_UNCHECKED);
    // The icon is drawn in OnPaint from the group's category, so switching groups needs a repaint.
    Invalidate();
    m_bLoading = false;
    return CPropertyPage::OnSetActive();
}

// Either flag pointer may be null. The handlers call this after storing their value.
void CGroupDescr::NoteChange()
{
    if (m_pModified)
        *m_pModified = true;
    if (m_pChanged)
        *m_pChanged = true;
}

// Text without a leading blank is returned without touching the box, because SetWindowText would
// move the caret. "  Red" becomes "Red" in both the box and the answer; text of blanks alone
// becomes empty.
std::string CGroupDescr::WithoutLeadingBlanks(CEdit& edit)
{
    std::string text = edit.GetWindowTextString();
    if (text.empty() || !IsGroupBlank(text[0]))
        return text;
    size_t i = 0;
    while (i < text.size() && IsGroupBlank(text[i]))
        ++i;
    text.erase(0, i);
    // Rewriting the box sends EN_CHANGE again; the flag makes that nested handler return, so the
    // outer one stores the text once.
    m_bSettingText = true;
    edit.SetWindowText(text);
    m_bSettingText = false;
    return text;
}

void CGroupDescr::OnCategoryChange()
{
    if (m_bLoading || !m_pGroup)
        return;
    const int at = m_category.GetCurSel();
    if (at < 0)
        return;
    const int value = int(m_category.GetItemData(at));
    Group& g = *m_pGroup;
    // The key is looked up by the combo's value, before independent media is folded into category
    // 9, so entry 10 can have an icon key of its own. Value 0, a value past the table and an empty
    // key all give "misc".
    const std::string key =
        value >= 1 && value < vocab::kSectorCount && !vocab::SectorKeys[value].empty()
            ? std::string(vocab::SectorKeys[value])
            : std::string("misc");
    const std::string stem = ".//gui//images//UI_Icon_GroupCategory_" + key;
    g.ImageFilename = stem + "_128.tga";
    g.ImageFilenameSmall = stem + "_32.tga";
    g.Category = value;
    // The two media entries differ only in ownership once stored: 10 becomes category 9 with
    // bStateOwned false, 9 stays 9 with it true. Other categories leave bStateOwned as it was.
    if (value == kMediaIndependentEntry) {
        g.Category = kMediaEntry;
        g.bStateOwned = false;
    } else if (value == kMediaEntry) {
        g.bStateOwned = true;
    }
    NoteChange();
    Invalidate();
}

// A group holds its labels twice, as indices and as names, and both lists are changed here by the
// same rule: replace the first one in range, erase it for "None", or append when there is none.
// With indices {1, 7, 12} and the range 5-10, choosing 9 gives {1, 9, 12} and choosing "None"
// gives {1, 12}.
void CGroupDescr::ChangeMajority(CComboBox& combo, int first, int last)
{
    if (m_bLoading || !m_pGroup)
        return;
    const int at = combo.GetCurSel();
    if (at < 0)
        return;
    // The item data is unsigned; going through int32_t brings the "None" entry back as -1.
    const int v = int(int32_t(combo.GetItemData(at)));
    Group& g = *m_pGroup;
    auto index = FirstGroupLabelIn(g.CulturalLabelIndices, first, last);
    if (index != g.CulturalLabelIndices.end()) {
        if (v == -1)
            g.CulturalLabelIndices.erase(index);
        else
            *index = v;
    } else if (v != -1) {
        g.CulturalLabelIndices.push_back(v);
    }
    // The name is searched for by itself, not at the index's position, as nothing here requires
    // the two lists to share an order. Unnamed labels are skipped so that an empty string in the
    // list is not taken for a match.
    auto name = std::find_if(g.CulturalLabels.begin(), g.CulturalLabels.end(), [&](const std::string& n) {
        for (int k = first; k <= last; ++k)
            if (!LabelName(k).empty() && n == LabelName(k))
                return true;
        return false;
    });
    if (name != g.CulturalLabels.end()) {
        if (v == -1)
            g.CulturalLabels.erase(name);
        else
            *name = LabelName(v);
    } else if (v != -1) {
        g.CulturalLabels.push_back(LabelName(v));
    }
    NoteChange();
}

void CGroupDescr::OnGenderChange() { ChangeMajority(m_gender, 0, 1); }
void CGroupDescr::OnAgeChange() { ChangeMajority(m_age, 2, 4); }
void CGroupDescr::OnReligionChange() { ChangeMajority(m_religion, 5, 10); }
void CGroupDescr::OnEthnicityChange() { ChangeMajority(m_ethnicity, 11, 16); }

// The name as typed: made unique only when committed, so that the keys
// typed reach the box as they are and the caret stays where they go.
void CGroupDescr::OnNameChange()
{
    // Returns for text set by the code: while loading, while leading blanks are being cut, and
    // while m_nameGuard is up.
    if (m_bLoading || m_bSettingText || m_nameGuard || !m_pGroup)
        return;
    const std::string name = WithoutLeadingBlanks(m_name);
    CListBox* list = m_pHost ? m_pHost->NameList() : nullptr;
    // The host's list shows the same name, so its selected row, taken to be this group, follows
    // each keystroke.
    if (list)
        RenameListItem(*list, list->GetCurSel(), name);
    m_pGroup->Name = name;
    NoteChange();
}

void CGroupDescr::CommitName()
{
    // The window test covers a call made before the page exists; MFC creates a property page's
    // window when it is first shown.
    if (m_bLoading || !m_pGroup || !m_name.GetSafeHwnd() || !m_pHost)
        return;
    // Copied first, because CommitNameInList receives the group's name and may replace it, and the
    // note below needs both the typed and the final name.
    const std::string typed = m_pGroup->Name;
    const bool taken = CommitNameInList(m_nameGuard, m_pGroup->Name, m_pHost->NameList(), m_name, "group");
    if (taken)
        NoteChange();
    // The script watch is told of a commit even when the name was free; the note is then empty.
    if (m_pGameData)
        m_scriptName.Committed(m_name, m_pGameData->sScenPath, m_pGroup->Name,
                               taken ? TakenNameNote(typed, m_pGroup->Name, "group") : "");
}

void CGroupDescr::OnShortNameChange()
{
    if (m_bLoading || m_bSettingText || !m_pGroup)
        return;
    m_pGroup->ShortName = WithoutLeadingBlanks(m_shortName);
    NoteChange();
}

void CGroupDescr::OnAcronymChange()
{
    if (m_bLoading || m_bSettingText || !m_pGroup)
        return;
    m_pGroup->Acronym = WithoutLeadingBlanks(m_acronym);
    NoteChange();
}

void CGroupDescr::OnNotesChange()
{
    if (m_bLoading || !m_pGroup)
        return;
    GetMultilineText(&m_notes, m_pGroup->Description);
    NoteChange();
}

void CGroupDescr::OnCountryChange()
{
    if (m_bLoading || !m_pGroup)
        return;
    // The country is stored exactly as typed, leading blanks included, unlike the name, short name
    // and acronym.
    m_pGroup->CountryName = m_country.GetWindowTextString();
    NoteChange();
}

void CGroupDescr::OnForeignClicked()
{
    if (!m_pGroup)
        return;
    if (m_foreign.GetCheck() == BST_CHECKED) {
        m_pGroup->IsDomestic = false;
        m_country.EnableWindow(TRUE);
        m_countryLabel.EnableWindow(TRUE);
    } else {
        m_pGroup->IsDomestic = true;
        // Blanking the box would otherwise run OnCountryChange; the flag silences it and
        // CountryName is cleared directly below.
        m_bLoading = true;
        m_country.SetWindowText("");
        m_bLoading = false;
        m_pGroup->CountryName.clear();
        m_country.EnableWindow(FALSE);
        m_countryLabel.EnableWindow(FALSE);
    }
    NoteChange();
}

// Shared by the three number boxes; value is a reference into the group, so the result lands there
// directly. m_bSettingNumber is handed to KeepBoxNumber and ends a nested call at the top.
void CGroupDescr::ChangeResource(CEdit& edit, int32_t& value)
{
    if (!edit.GetSafeHwnd() || m_bSettingNumber)
        return;
    // While OnSetActive is loading, the number is still stored, but no window is passed on and the
    // change is not noted.
    value = KeepBoxNumber(edit, kMaxResource, m_bSettingNumber, m_bLoading ? nullptr : this);
    if (!m_bLoading)
        NoteChange();
}

void CGroupDescr::OnMoneyChange()
{
    if (m_pGroup)
        ChangeResource(m_money, m_pGroup->Resources_Money);
}

void CGroupDescr::OnPeopleChange()
{
    if (m_pGroup)
        ChangeResource(m_people, m_pGroup->Resources_Manpower);
}

void CGroupDescr::OnBaseChange()
{
    if (m_pGroup)
        ChangeResource(m_base, m_pGroup->RegimeBase);
}

// NM_RELEASEDCAPTURE comes when the mouse lets the slider go, so a drag stores its final position
// once. The message map covers a range of ids, hence the last branch for those that are neither
// slider.
void CGroupDescr::OnSliderRelease(UINT id, NMHDR*, LRESULT* result)
{
    if (result)
        *result = 0;
    if (!m_pGroup)
        return;
    if (id == UINT(group_ids::kEnthusiasmSlider))
        m_pGroup->Enthusiasm = 10 - m_enthusiasm.GetPos();
    else if (id == UINT(group_ids::kFearSlider))
        m_pGroup->Fear = 10 - m_fear.GetPos();
    else
        return;
    NoteChange();
}

void CGroupDescr::OnLockAllegiance()
{
    if (!m_pGroup)
        return;
    m_pGroup->lockAllegiance = m_lock.GetCheck() == BST_CHECKED;
    NoteChange();
}

BOOL CGroupDescr::OnToolTipText(UINT, NMHDR* header, LRESULT*)
{
    // The order must match m_toolIds, where OnInitDialog put enthusiasm at 0 and fear at 1.
    CSliderCtrl* sliders[2] = {&m_enthusiasm, &m_fear};
    return FillSliderTip(reinterpret_cast<NMTTDISPINFOA*>(header), m_toolIds, sliders, 2) ? TRUE : FALSE;
}

void CGroupDescr::OnPaint()
{
    // The dialog's own painting goes first, and the icon is then drawn into the picture control.
    Default();
    const IconPicture* icon = nullptr;
    // Category 0 and the general public have no icon. They get the white fill below, as do a null
    // group and a category without a loaded picture, so that an earlier icon does not stay on
    // screen.
    if (m_pGroup && m_pGroup->Category != 0 && m_pGroup->Category != kGeneralPublicCategory) {
        const int category = ShownCategory(*m_pGroup);
        for (size_t i = 0; i < m_icons.size(); ++i)
            if (m_iconCategories[i] == category) {
                icon = &m_icons[i];
                break;
            }
    }
    CPaintDC dc(&m_categoryPicture);
    if (icon) {
        DrawBitmapAt(&dc, icon->bitmap.get(), 0, 0);
    } else {
        CRect client;
        m_categoryPicture.GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(255, 255, 255));
    }
}

HBRUSH CGroupDescr::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    const HBRUSH brush = CPropertyPage::OnCtlColor(dc, control, type);
    // Disabled static controls keep the font they have, so bold text marks the ones in use.
    if (type == CTLCOLOR_STATIC && dc && control && control->IsWindowEnabled())
        dc->SelectObject(BoldFontOf(this, m_boldFont));
    return brush;
}
