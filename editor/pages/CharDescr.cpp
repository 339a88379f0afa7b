// The character Description page.
#include "editor/pages/CharDescr.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "editor/controls/DrawBitmapAt.h"
#include "editor/controls/MultilineText.h"
#include "editor/controls/UniqueName.h"
#include "editor/images/ImageSearch.h"
#include "editor/pages/DocumentImages.h"
#include "editor/pages/ActorPageHost.h"
#include "editor/resources/CharacterIds.h"
#include "editor/shell/PlotforgeDoc.h"
#include "game/data/GameVocabulary.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/ModelTypes.h"
#include "game/model/PoliticalOrg.h"
#include "platform/mfc/MfcResources.h"

// Shows the selected character and writes edits through m_pCharacter. OnInitDialog loads the
// portraits and category icons and fills the combos, reading m_pGameData and m_pDoc, so both must
// be set before the page is created; OnSetActive reloads the controls for the current character.
// The handlers store their value and call NoteChange, while m_bLoading, m_bSettingText and
// m_nameGuard shut out changes the page makes itself. CulturalLabelIndices holds several kinds of
// label in one list, told apart by number: 0-1 gender, 2-4 age, 5-10 religion, 11-16 ethnicity.
IMPLEMENT_DYNCREATE(CCharDescr, CPropertyPage)

BEGIN_MESSAGE_MAP(CCharDescr, CPropertyPage)
    ON_CBN_SELCHANGE(character_ids::kCategoryCombo, &CCharDescr::OnCategoryChange)
    ON_CBN_SELCHANGE(character_ids::kGenderCombo, &CCharDescr::OnGenderChange)
    ON_CBN_SELCHANGE(character_ids::kReligionCombo, &CCharDescr::OnReligionChange)
    ON_CBN_SELCHANGE(character_ids::kEthnicityCombo, &CCharDescr::OnEthnicityChange)
    ON_CBN_SELCHANGE(character_ids::kAgeCombo, &CCharDescr::OnAgeChange)
    ON_CBN_SELCHANGE(character_ids::kStyleCombo, &CCharDescr::OnStyleChange)
    ON_CBN_SELCHANGE(character_ids::kFilterCombo, &CCharDescr::OnFilterChange)
    ON_EN_CHANGE(character_ids::kNameEdit, &CCharDescr::OnNameChange)
    ON_EN_KILLFOCUS(character_ids::kNameEdit, &CCharDescr::CommitName)
    ON_EN_CHANGE(character_ids::kTitleEdit, &CCharDescr::OnTitleChange)
    ON_EN_CHANGE(character_ids::kCountryEdit, &CCharDescr::OnCountryChange)
    ON_EN_CHANGE(character_ids::kNotesEdit, &CCharDescr::OnNotesChange)
    ON_BN_CLICKED(character_ids::kForeignCheck, &CCharDescr::OnForeignClicked)
    ON_BN_CLICKED(character_ids::kLockCheck, &CCharDescr::OnLockClicked)
    ON_NOTIFY_RANGE(NM_RELEASEDCAPTURE, 1455, 1459, &CCharDescr::OnSliderReleased)
    ON_NOTIFY(GVN_SELCHANGING, character_ids::kPortraitGrid, &CCharDescr::OnPortraitChanging)
    ON_NOTIFY_EX_ANY(TTN_NEEDTEXTA, &CCharDescr::OnToolTipText)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

// CategoryOfIconFile uses only the length of this text, to find where the category key begins.
constexpr const char* kIconPrefix = "UI_Icon_GroupCategory_";
// Joined in front of each portrait file name. FaceFilename is stored and compared in this exact
// form, so another spelling would no longer match stored portraits.
constexpr const char* kPortraitFolder = ".//gui//images//";
constexpr int kPortraitSize = 64;
constexpr int kIconSize = 32;
// Categories offered: 0 to 17 (18 has no name).
constexpr int kOfferedCategories = 18;
// The index serves as item data and equals the gender label number; 0 is stored as Sex == true.
constexpr const char* kGenderTexts[2] = {"Male", "Female"};
// The index is the stored Age, and the matching label number is the index plus 2.
constexpr const char* kAgeTexts[3] = {"16-34", "35-64", "65+"};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The first entry of the list within [first, last], or the end.
std::vector<int32_t>::iterator FirstLabelIn(std::vector<int32_t>& list, int first, int last)
{
    return std::find_if(list.begin(), list.end(), [&](int32_t v) { return v >= first && v <= last; });
}

}  // namespace

CCharDescr::CCharDescr() : CPropertyPage(character_ids::kDescriptionPage) {}

CCharDescr::~CCharDescr()
{
    for (IconPicture& p : m_portraitPictures)
        p.Clear();
    for (IconPicture& p : m_icons)
        p.Clear();
    m_boldFont.DeleteObject();
    m_gridFont.DeleteObject();
}

void CCharDescr::DoDataExchange(CDataExchange* dx)
{
    using namespace character_ids;
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, kFilterCombo, m_filter);
    DDX_Control(dx, kSelectionPicture, m_selectionPicture);
    DDX_Control(dx, kLockCheck, m_lock);
    DDX_Control(dx, kCountryEdit, m_country);
    DDX_Control(dx, kCountryLabel, m_countryLabel);
    DDX_Control(dx, kForeignCheck, m_foreign);
    DDX_Control(dx, kNotesEdit, m_notes);
    DDX_Control(dx, kFearGauge, m_fearGauge);
    DDX_Control(dx, kFearSlider, m_fear);
    DDX_Control(dx, kEnthusiasmGauge, m_enthusiasmGauge);
    DDX_Control(dx, kEnthusiasmSlider, m_enthusiasm);
    DDX_Control(dx, kProfileGauge, m_profileGauge);
    DDX_Control(dx, kProfileSlider, m_profile);
    DDX_Control(dx, kStyleCombo, m_style);
    DDX_Control(dx, kAgeCombo, m_age);
    DDX_Control(dx, kEthnicityCombo, m_ethnicity);
    DDX_Control(dx, kReligionCombo, m_religion);
    DDX_Control(dx, kGenderCombo, m_gender);
    DDX_Control(dx, kTitleEdit, m_title);
    DDX_Control(dx, kNameEdit, m_name);
    DDX_Control(dx, kCategoryPicture, m_categoryPicture);
    DDX_Control(dx, kCategoryCombo, m_category);
    DDX_Control(dx, kPortraitGrid, m_portraits);
    DDX_Control(dx, kPortraitNote, m_note);
}

// Takes the text between the prefix and the last underscore as the key. In
// UI_Icon_GroupCategory_Media_32.tga the key starts at 22 and ends before the underscore at 27,
// giving "media" after lowering. The prefix itself is not compared, so callers must pass only
// names that carry it.
int CCharDescr::CategoryOfIconFile(const std::string& fileName)
{
    const size_t prefix = std::strlen(kIconPrefix);
    const size_t last = fileName.rfind('_');
    // In UI_Icon_GroupCategory_x.tga the last underscore is at 21, before a key could start at 22,
    // so the result is 0. Without the test the subtraction below would wrap around.
    if (fileName.size() < prefix || last == std::string::npos || last < prefix)
        return 0;
    std::string key = fileName.substr(prefix, last - prefix);
    for (char& c : key)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // The search starts at 1 because 0 is the answer for no match. Only the file's key is lowered,
    // so a table key must be lower case to be found.
    for (int k = 1; k < vocab::kSectorCount; ++k)
        if (!vocab::SectorKeys[k].empty() && key == vocab::SectorKeys[k])
            return k;
    return 0;
}

// An empty result stands for "no such label", be it for missing game data, an index outside the
// table or an empty entry. Callers test for it before using the name.
std::string CCharDescr::LabelName(int index) const
{
    if (!m_pGameData || index < 0 || size_t(index) >= m_pGameData->CulturalAttitudeNames.size())
        return std::string();
    return m_pGameData->CulturalAttitudeNames[size_t(index)];
}

BOOL CCharDescr::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Remembered so that OnCtlColor can keep this one caption in the normal font.
    if (CWnd* label = GetDlgItem(character_ids::kSelectionLabel))
        m_selectionLabelText = label->GetWindowTextString();
    if (CWnd* label = GetDlgItem(character_ids::kFilterLabel))
        label->ShowWindow(SW_HIDE);
    m_filter.ShowWindow(SW_HIDE);

    m_profileGauge.m_labelRow = 34;
    m_enthusiasmGauge.m_labelRow = 3;
    m_fearGauge.m_labelRow = 2;
    m_toolIds[0] = AddSliderTip(this, m_tips[0], m_profile);
    m_toolIds[1] = AddSliderTip(this, m_tips[1], m_enthusiasm);
    m_toolIds[2] = AddSliderTip(this, m_tips[2], m_fear);

    // Without fixed header cells, grid row k is portrait k.
    m_portraits.SetFixedRowCount(0);
    m_portraits.SetFixedColumnCount(0);
    // Starts from the dialog font, prefers the grid's own font if it has one, and then replaces
    // only the face name.
    LOGFONT lf = mfc::DialogFont();
    if (CFont* own = m_portraits.GetFont())
        own->GetLogFont(&lf);
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "MS Shell Dlg");
    m_gridFont.CreateFontIndirect(&lf);
    // A window does not take over the font it is given, so m_gridFont is a member and must live as
    // long as the grid uses it.
    m_portraits.SetFont(&m_gridFont);

    // The scenario's own pictures, then the game's, as the game finds them.
    const std::vector<ImageFolder> folders = DocumentImageFolders(m_pDoc);
    m_portraitImages.Create(kPortraitSize, kPortraitSize, ILC_COLOR24, 1, 1);
    // The image list, m_portraitPictures and m_portraitPaths grow together, so one index means the
    // same portrait in all three. The bitmap must be added before the picture is moved away.
    for (FoundPicture& found : LoadSquarePictures(folders, kPortraitPattern, kPortraitSize, false)) {
        m_portraitImages.Add(found.picture.bitmap.get(), nullptr);
        m_portraitPictures.push_back(std::move(found.picture));
        m_portraitPaths.push_back(std::string(kPortraitFolder) + found.file);
    }
    m_portraits.SetImageList(&m_portraitImages);
    m_portraits.SetEditable(FALSE);  // a portrait is chosen, never typed
    m_portraits.SetColumnCount(1);
    m_portraits.SetRowCount(PortraitCount());
    for (int k = 0; k < PortraitCount(); ++k) {
        m_portraits.SetItemImage(k, 0, k);
        // OnPortraitChanging reads this number back as the portrait index.
        m_portraits.SetItemData(k, 0, LPARAM(k));
    }
    m_portraits.AutoSize();

    for (FoundPicture& found : LoadSquarePictures(folders, kGroupCategoryIconPattern, kIconSize, true)) {
        // Runs parallel to m_iconCategories: OnPaint searches the categories and takes the picture
        // at the same index.
        m_icons.push_back(std::move(found.picture));
        m_iconCategories.push_back(CategoryOfIconFile(found.file));
    }

    for (int k = 0; k < kOfferedCategories; ++k) {
        const std::string name(vocab::SectorNames[k]);
        if (name.empty())
            continue;
        // OnCategoryChange reads the number from the item data, but OnSetActive selects by
        // position. The two agree as long as the entries keep this order and no name before them
        // is skipped.
        m_category.SetItemData(m_category.AddString(name.c_str()), DWORD_PTR(k));
    }
    for (int k = 0; k < vocab::kLeaderTypeCount; ++k)
        m_style.SetItemData(m_style.AddString(std::string(vocab::LeaderTypeNames[k]).c_str()), DWORD_PTR(k));
    const std::string none = editor::EditorString(character_ids::kIdsNone);
    // This entry must come first: ShowLabel falls back to position 0 when the character has no
    // label. Its item data of -1 tells ChangeLabel to remove the label.
    m_religion.SetItemData(m_religion.AddString(none.c_str()), DWORD_PTR(-1));
    // Labels without a name are left out, so positions need not follow the label numbers; the
    // number travels as item data.
    for (int k = 5; k <= 10; ++k)
        if (!LabelName(k).empty())
            m_religion.SetItemData(m_religion.AddString(LabelName(k).c_str()), DWORD_PTR(k));
    m_ethnicity.SetItemData(m_ethnicity.AddString(none.c_str()), DWORD_PTR(-1));
    for (int k = 11; k <= 16; ++k)
        if (!LabelName(k).empty())
            m_ethnicity.SetItemData(m_ethnicity.AddString(LabelName(k).c_str()), DWORD_PTR(k));
    for (int k = 0; k < 2; ++k)
        m_gender.SetItemData(m_gender.AddString(kGenderTexts[k]), DWORD_PTR(k));
    for (int k = 0; k < 3; ++k)
        m_age.SetItemData(m_age.AddString(kAgeTexts[k]), DWORD_PTR(k));
    return TRUE;
}

void CCharDescr::EnableEditing(bool enable)
{
    const BOOL on = enable ? TRUE : FALSE;
    CWnd* controls[] = {&m_category, &m_name,   &m_title,      &m_gender,     &m_religion, &m_ethnicity,
                        &m_age,      &m_style,  &m_notes,      &m_profile,    &m_enthusiasm, &m_fear,
                        &m_profileGauge, &m_enthusiasmGauge, &m_fearGauge, &m_portraits, &m_filter,
                        &m_foreign,  &m_country, &m_lock};
    for (CWnd* w : controls)
        w->EnableWindow(on);
}

// Selects the first label within the range: with indices 1, 3 and 8 and the range 5 to 10, label 8
// is shown. A missing label, or one whose name is not in the combo, shows position 0. m_pCharacter
// must not be null.
void CCharDescr::ShowLabel(CComboBox& combo, int first, int last)
{
    Character& c = *m_pCharacter;
    int shown = 0;
    for (int32_t v : c.CulturalLabelIndices) {
        // Numbers outside the label table are no label.
        if (v < first || v > last)
            continue;
        const int at = combo.FindStringExact(-1, LabelName(v).c_str());
        if (at >= 0 && !LabelName(v).empty())
            shown = at;
        break;
    }
    combo.SetCurSel(shown);
}

BOOL CCharDescr::OnSetActive()
{
    // Setting the edit boxes sends EN_CHANGE at once, and the handlers would store those texts and
    // mark a change. Both ways out must clear the flag.
    m_bLoading = true;
    m_note.SetWindowText("");
    // Position 10 stands for value 0, so the sliders rest at zero when there is no character.
    m_profile.SetPos(10);
    m_enthusiasm.SetPos(10);
    m_fear.SetPos(10);
    // m_selectedPortrait keeps its old index on this path, so OnPaint has to test m_pCharacter
    // before it draws a portrait.
    if (!m_pCharacter) {
        EnableEditing(false);
        m_bLoading = false;
        Invalidate();
        return CPropertyPage::OnSetActive();
    }
    // Enables the country and lock boxes too, so it must come before the branches below that
    // disable them again.
    EnableEditing(true);
    Character& c = *m_pCharacter;
    // Values from a file select nothing when out of range.
    m_category.SetCurSel(c.Category >= 0 && c.Category < kOfferedCategories ? c.Category : -1);
    m_name.SetWindowText(c.Name);
    m_scriptName.Shown(c.Name);
    m_title.SetWindowText(c.Title);
    m_gender.SetCurSel(c.Sex ? 0 : 1);
    ShowLabel(m_religion, 5, 10);
    ShowLabel(m_ethnicity, 11, 16);
    m_age.SetCurSel(c.Age >= 0 && c.Age <= 2 ? c.Age : -1);
    m_style.SetCurSel(c.LeadershipStyleIndex >= 0 && c.LeadershipStyleIndex < vocab::kLeaderTypeCount
                          ? c.LeadershipStyleIndex
                          : -1);
    m_profile.SetPos(10 - c.PublicProfile);
    m_enthusiasm.SetPos(10 - c.Enthusiasm);
    m_fear.SetPos(10 - c.Fear);
    SetMultilineText(&m_notes, c.Description);
    if (c.IsDomestic) {
        m_foreign.SetCheck(BST_UNCHECKED);
        // A home actor's country name stays in the scenario, unshown.
        m_country.SetWindowText("");
        m_country.EnableWindow(FALSE);
        m_countryLabel.EnableWindow(FALSE);
    } else {
        m_foreign.SetCheck(BST_CHECKED);
        m_country.EnableWindow(TRUE);
        m_countryLabel.EnableWindow(TRUE);
        m_country.SetWindowText(c.CountryName);
    }
    // Found by exact path. A portrait that is not among the loaded ones gives -1 and a white
    // field, and the stored file name is left alone.
    const auto portrait = std::find(m_portraitPaths.begin(), m_portraitPaths.end(), c.FaceFilename);
    m_selectedPortrait = portrait == m_portraitPaths.end() ? -1 : int(portrait - m_portraitPaths.begin());
    m_lock.SetCheck(c.lockAllegiance ? BST_CHECKED : BST_UNCHECKED);
    const PoliticalOrg* first =
        m_pGameData && !m_pGameData->PoliticalOrgs.empty() ? m_pGameData->PoliticalOrgs[0] : nullptr;
    // The leader of the first organisation, when also a member of it, stays locked: the flag is
    // set and the box disabled, so that OnLockClicked cannot release it. Leader and organisation
    // are matched by m_workingIndex and by name, not by pointer.
    if (first && first->Leader && first->Leader->m_workingIndex == c.m_workingIndex && c.Allegiance &&
        c.Allegiance->Name == first->Name) {
        c.lockAllegiance = true;
        m_lock.SetCheck(BST_CHECKED);
        m_lock.EnableWindow(FALSE);
    } else {
        m_lock.EnableWindow(TRUE);
    }
    Invalidate();
    m_bLoading = false;
    return CPropertyPage::OnSetActive();
}

// Raises whichever of the host's two flags are set; null pointers are skipped.
void CCharDescr::NoteChange()
{
    if (m_pModified)
        *m_pModified = true;
    if (m_pChanged)
        *m_pChanged = true;
}

// Strips the blanks in the box as well as in the result: "  Mayor" becomes "Mayor". Text without a
// leading blank is returned without touching the box, so ordinary typing does not lose its caret
// position.
std::string CCharDescr::WithoutLeadingBlanks(CEdit& edit)
{
    std::string text = edit.GetWindowTextString();
    if (text.empty() || !IsBlank(text[0]))
        return text;
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    text.erase(0, i);
    // SetWindowText raises EN_CHANGE before it returns; the flag makes the nested handler call
    // return early.
    m_bSettingText = true;
    edit.SetWindowText(text);
    m_bSettingText = false;
    return text;
}

// The name as typed: made unique only when committed, so that the keys
// typed reach the box as they are and the caret stays where they go.
void CCharDescr::OnNameChange()
{
    if (m_bLoading || m_bSettingText || m_nameGuard || !m_pCharacter)
        return;
    const std::string name = WithoutLeadingBlanks(m_name);
    CListBox* list = m_pHost ? m_pHost->NameList() : nullptr;
    // The entry selected in the host's list is renamed at every keystroke, so it must be the
    // character shown here.
    if (list)
        RenameListItem(*list, list->GetCurSel(), name);
    m_pCharacter->Name = name;
    NoteChange();
}

void CCharDescr::CommitName()
{
    if (m_bLoading || !m_pCharacter || !m_name.GetSafeHwnd() || !m_pHost)
        return;
    // Copied before the commit, because the call is given the character's Name itself and the note
    // compares the typed name with the resulting one.
    const std::string typed = m_pCharacter->Name;
    const bool taken = CommitNameInList(m_nameGuard, m_pCharacter->Name, m_pHost->NameList(), m_name, "character");
    if (taken)
        NoteChange();
    // The committed name is passed on whether or not it was altered; the note stays empty unless
    // the typed name was taken.
    if (m_pGameData)
        m_scriptName.Committed(m_name, m_pGameData->sScenPath, m_pCharacter->Name,
                               taken ? TakenNameNote(typed, m_pCharacter->Name, "character") : "");
}

void CCharDescr::OnTitleChange()
{
    if (m_bLoading || m_bSettingText || !m_pCharacter)
        return;
    m_pCharacter->Title = WithoutLeadingBlanks(m_title);
    NoteChange();
}

void CCharDescr::OnCountryChange()
{
    // The m_bLoading test is what keeps a home actor's stored country name when OnSetActive
    // empties the box.
    if (m_bLoading || !m_pCharacter)
        return;
    m_pCharacter->CountryName = m_country.GetWindowTextString();
    NoteChange();
}

void CCharDescr::OnNotesChange()
{
    if (m_bLoading || !m_pCharacter)
        return;
    GetMultilineText(&m_notes, m_pCharacter->Description);
    NoteChange();
}

void CCharDescr::OnCategoryChange()
{
    if (m_bLoading || !m_pCharacter)
        return;
    const int at = m_category.GetCurSel();
    if (at < 0)
        return;
    m_pCharacter->Category = int32_t(m_category.GetItemData(at));
    // OnPaint picks the icon by category, so a new category needs a repaint.
    Invalidate();
    NoteChange();
}

void CCharDescr::OnGenderChange()
{
    if (m_bLoading || !m_pCharacter)
        return;
    const int at = m_gender.GetCurSel();
    if (at < 0)
        return;
    const int data = int(m_gender.GetItemData(at));
    // Choosing Female gives 1: Sex becomes false, and a gender label already in the list becomes
    // 1. A list without a gender label does not get one.
    m_pCharacter->Sex = data == 0;
    auto label = FirstLabelIn(m_pCharacter->CulturalLabelIndices, 0, 1);
    if (label != m_pCharacter->CulturalLabelIndices.end())
        *label = data;
    NoteChange();
}

void CCharDescr::OnAgeChange()
{
    if (m_bLoading || !m_pCharacter)
        return;
    const int at = m_age.GetCurSel();
    if (at < 0)
        return;
    const int data = int(m_age.GetItemData(at));
    // Choosing 65+ gives 2, so Age becomes 2 and an existing age label becomes 4. As with gender,
    // no label is added when there is none.
    m_pCharacter->Age = data;
    auto label = FirstLabelIn(m_pCharacter->CulturalLabelIndices, 2, 4);
    if (label != m_pCharacter->CulturalLabelIndices.end())
        *label = data + 2;
    NoteChange();
}

// Applies the combo's choice to both label lists, the numbers and the names. With indices 0, 3 and
// 7 and the religion range 5 to 10, choosing label 9 gives 0, 3, 9, and choosing none gives 0, 3.
// Choosing ethnicity 12 when there is none appends it. The caller must make sure that m_pCharacter
// is set.
void CCharDescr::ChangeLabel(CComboBox& combo, int first, int last)
{
    const int at = combo.GetCurSel();
    if (at < 0)
        return;
    // Narrowing to 32 bits first turns the unsigned item data of the "none" entry back into -1.
    const int a = int(int32_t(combo.GetItemData(at)));
    Character& c = *m_pCharacter;
    auto index = FirstLabelIn(c.CulturalLabelIndices, first, last);
    if (index != c.CulturalLabelIndices.end()) {
        if (a == -1)
            c.CulturalLabelIndices.erase(index);
        else
            *index = a;
    } else if (a != -1) {
        c.CulturalLabelIndices.push_back(a);
    }
    // The names are searched separately, so the two lists need not agree in order or length. Empty
    // table names are passed over, so that an empty entry is not mistaken for a label of this
    // range.
    auto name = std::find_if(c.CulturalLabels.begin(), c.CulturalLabels.end(), [&](const std::string& n) {
        for (int k = first; k <= last; ++k)
            if (!LabelName(k).empty() && n == LabelName(k))
                return true;
        return false;
    });
    if (name != c.CulturalLabels.end()) {
        if (a == -1)
            c.CulturalLabels.erase(name);
        else
            *name = LabelName(a);
    } else if (a != -1) {
        c.CulturalLabels.push_back(LabelName(a));
    }
    NoteChange();
}

void CCharDescr::OnReligionChange()
{
    if (!m_bLoading && m_pCharacter)
        ChangeLabel(m_religion, 5, 10);
}

void CCharDescr::OnEthnicityChange()
{
    if (!m_bLoading && m_pCharacter)
        ChangeLabel(m_ethnicity, 11, 16);
}

void CCharDescr::OnStyleChange()
{
    if (m_bLoading || !m_pCharacter)
        return;
    const int at = m_style.GetCurSel();
    if (at < 0)
        return;
    const int data = int(m_style.GetItemData(at));
    // The number indexes the name table two lines on, so it is checked against the table's size
    // first.
    if (data < 0 || data >= vocab::kLeaderTypeCount)
        return;
    // Number and name are stored side by side and must be changed together to agree.
    m_pCharacter->LeadershipStyleIndex = data;
    m_pCharacter->LeadershipStyle = std::string(vocab::LeaderTypeNames[data]);
    NoteChange();
}

void CCharDescr::OnFilterChange()
{
    if (!m_bLoading && m_pCharacter)
        NoteChange();
}

void CCharDescr::OnSliderReleased(UINT id, NMHDR*, LRESULT* result)
{
    if (result)
        *result = 0;
    if (!m_pCharacter)
        return;
    // The message map covers a range of ids, so one that is none of the three sliders leaves
    // before NoteChange. A slider released at position 3 stores 7.
    if (id == UINT(character_ids::kProfileSlider))
        m_pCharacter->PublicProfile = 10 - m_profile.GetPos();
    else if (id == UINT(character_ids::kEnthusiasmSlider))
        m_pCharacter->Enthusiasm = 10 - m_enthusiasm.GetPos();
    else if (id == UINT(character_ids::kFearSlider))
        m_pCharacter->Fear = 10 - m_fear.GetPos();
    else
        return;
    NoteChange();
}

void CCharDescr::OnForeignClicked()
{
    if (!m_pCharacter)
        return;
    if (m_foreign.GetCheck() == BST_CHECKED) {
        m_pCharacter->IsDomestic = false;
        m_country.EnableWindow(TRUE);
        m_countryLabel.EnableWindow(TRUE);
    } else {
        m_pCharacter->IsDomestic = true;
        // The flag stops OnCountryChange from treating the emptied box as typing. The stored name
        // is cleared explicitly below, unlike in OnSetActive, which only empties the box.
        m_bLoading = true;
        m_country.SetWindowText("");
        m_bLoading = false;
        m_pCharacter->CountryName.clear();
        m_country.EnableWindow(FALSE);
        m_countryLabel.EnableWindow(FALSE);
    }
    NoteChange();
}

void CCharDescr::OnLockClicked()
{
    if (!m_pCharacter)
        return;
    if (m_lock.GetCheck() == BST_CHECKED) {
        m_pCharacter->lockAllegiance = true;
    } else {
        // Releasing the lock has the model work the allegiance out again: the character's policy
        // support is updated first, then its allegiance, and the host is given the resulting name,
        // or empty text for none. Setting the lock leaves the allegiance as it is.
        m_pCharacter->lockAllegiance = false;
        m_pCharacter->UpdatePolicySupport();
        if (m_pGameData)
            m_pGameData->UpdateCharacterAllegiances(m_pCharacter);
        if (m_pHost)
            m_pHost->SetAllegianceText(m_pCharacter->Allegiance ? m_pCharacter->Allegiance->Name : std::string());
    }
    NoteChange();
}

void CCharDescr::OnPortraitChanging(NMHDR* header, LRESULT* result)
{
    if (result)
        *result = 0;
    const auto* view = reinterpret_cast<const NM_GRIDVIEW*>(header);
    if (!view || !m_pCharacter)
        return;
    m_note.SetWindowText("");
    // Kept so that the previous portrait can be restored when the new one turns out to be in use.
    const int remembered = m_selectedPortrait;
    const LPARAM data = m_portraits.GetItemData(view->iRow, view->iColumn);
    // The cell's data is the portrait index set in OnInitDialog. A cell outside the grid or data
    // outside the portrait range gives -1, which leaves FaceFilename untouched.
    m_selectedPortrait = data >= 0 && data < PortraitCount() && m_portraits.IsValid(view->iRow, view->iColumn)
                             ? int(data)
                             : -1;
    if (m_selectedPortrait != -1) {
        const std::string& path = m_portraitPaths[size_t(m_selectedPortrait)];
        bool used = false;
        if (auto* copies = m_pHost ? m_pHost->CharacterCopies() : nullptr)
            for (const auto& other : *copies) {
                // The character's own entry is recognised by pointer, so m_pCharacter must point
                // into the host's list; otherwise the portrait it already has would count as
                // taken.
                if (!other || other.get() == m_pCharacter || other->FaceFilename != path)
                    continue;
                // The first other character with the same file name settles it: the note names
                // that character, the old selection returns and FaceFilename stays unchanged.
                m_note.SetWindowText(editor::EditorString(character_ids::kIdsPortraitUsed) + other->Name);
                m_selectedPortrait = remembered;
                used = true;
                break;
            }
        if (!used)
            m_pCharacter->FaceFilename = path;
    }
    Invalidate();
    NoteChange();
}

BOOL CCharDescr::OnToolTipText(UINT, NMHDR* header, LRESULT*)
{
    CSliderCtrl* sliders[3] = {&m_profile, &m_enthusiasm, &m_fear};
    return FillSliderTip(reinterpret_cast<NMTTDISPINFOA*>(header), m_toolIds, sliders, 3) ? TRUE : FALSE;
}

void CCharDescr::OnPaint()
{
    // The page's normal painting runs first; both pictures are then drawn into their own child
    // windows.
    Default();
    const int category = m_pCharacter ? m_pCharacter->Category : 0;
    const IconPicture* icon = nullptr;
    // Category 0 is also what CategoryOfIconFile returns for unmatched files, so it is never
    // looked up and the field stays white. So does a category without an icon.
    if (category != 0)
        for (size_t i = 0; i < m_icons.size(); ++i)
            if (m_iconCategories[i] == category) {
                icon = &m_icons[i];
                break;
            }
    {
        // The inner block ends this paint before the one for the portrait begins.
        CPaintDC dc(&m_categoryPicture);
        if (icon) {
            DrawBitmapAt(&dc, icon->bitmap.get(), 0, 0);
        } else {
            CRect client;
            m_categoryPicture.GetClientRect(&client);
            dc.FillSolidRect(&client, RGB(255, 255, 255));
        }
    }
    CPaintDC dc(&m_selectionPicture);
    if (m_pCharacter && m_selectedPortrait >= 0 && m_selectedPortrait < PortraitCount()) {
        DrawBitmapAt(&dc, m_portraitPictures[size_t(m_selectedPortrait)].bitmap.get(), 0, 0);
    } else {
        CRect client;
        m_selectionPicture.GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(255, 255, 255));
    }
}

HBRUSH CCharDescr::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    const HBRUSH brush = CPropertyPage::OnCtlColor(dc, control, type);
    if (type != CTLCOLOR_STATIC || !dc || !control)
        return brush;
    const std::string text = control->GetWindowTextString();
    // Enabled static texts turn bold, except the one caption remembered in OnInitDialog.
    if (text != m_selectionLabelText && control->IsWindowEnabled())
        dc->SelectObject(BoldFontOf(this, m_boldFont));
    // The portrait note is recognised by the message that OnPortraitChanging puts into it, so both
    // places must load the same string. The test is independent of the font choice above.
    if (text.find(editor::EditorString(character_ids::kIdsPortraitUsed)) != std::string::npos)
        dc->SetTextColor(RGB(255, 0, 0));
    return brush;
}
