// The Characters dialog: the working list of character copies, Add and
// Delete, and the six pages that edit the selected copy.
#include <algorithm>
#include <cctype>
#include <string>

#include "editor/dialogs/ActorDialogs.h"
#include "editor/dialogs/ActorNames.h"
#include "editor/resources/CharacterIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/shell/EditorStatics.h"
#include "editor/shell/PlotforgeDoc.h"
#include "game/model/Building.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "game/model/PoliticalOrg.h"
#include "game/model/SupportSet.h"

// Edits the characters held in m_characters through a list and a property sheet. FillList turns
// the usable entries into rows that carry their vector index, and OnSelChange maps the chosen row
// back to a Character and points the pages at its fields, so they edit it in place. OnAdd names
// the waiting template and queues a fresh one, while OnDelete marks an entry unused without
// erasing it, which keeps indices and page pointers valid. OnInitDialog has to create the pages
// before it calls OnSelChange, and the sheet window after the pages are added.
BEGIN_MESSAGE_MAP(CCharactersDlg, CDialog)
    ON_LBN_SELCHANGE(character_ids::kCharacterList, &CCharactersDlg::OnSelChange)
    ON_BN_CLICKED(character_ids::kAdd, &CCharactersDlg::OnAdd)
    ON_BN_CLICKED(character_ids::kDelete, &CCharactersDlg::OnDelete)
    ON_REGISTERED_MESSAGE(g_msgGoToFirstPage, &CCharactersDlg::OnGoToFirstPage)
    ON_WM_CTLCOLOR()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

namespace {

constexpr int kCharacterLabels[4] = {character_ids::kCreateLabel, character_ids::kListLabel,
                                     character_ids::kDeleteLabel, character_ids::kFeaturesLabel};

}  // namespace

CCharactersDlg::CCharactersDlg(CWnd* parent) : CActorDialogBase(plotforge_ids::kCharactersDialog, parent)
{
    m_scroller.Attach(this);
}

CCharactersDlg::~CCharactersDlg()
{
    m_scroller.Detach();
    // The pages go before the sheet that shows them.
    if (m_sheet.GetSafeHwnd())
        m_sheet.DestroyWindow();
    // The pages come from new in OnInitDialog and AddPage takes no ownership of them, so they are
    // freed here.
    delete m_pManifesto;
    delete m_pSupport;
    delete m_pAttributes;
    delete m_pDescription;
    delete m_pLocation;
    delete m_pCompetencies;
    m_boldFont.DeleteObject();
}

// Builds the blank character that OnAdd later turns into a real one, with one support set per
// non-null political organisation, matched by name. The m_template flag hides it from FillList and
// lets OnAdd find it.
std::unique_ptr<Character> CCharactersDlg::MakeTemplate(GameData& g, int32_t workingIndex)
{
    auto c = std::make_unique<Character>();
    c->my_GameData = &g;
    for (const PoliticalOrg* a : g.PoliticalOrgs) {
        if (!a)
            continue;
        auto* set = new SupportSet();
        set->Alliance = a->Name;
        c->SupportSets.push_back(set);
    }
    c->m_workingIndex = workingIndex;
    c->m_template = true;
    // The first index is 0 when Sex is nonzero and 1 otherwise; the second is Age shifted past
    // those two. With Sex zero and Age 3, for instance, the indices are 1 and 5.
    c->CulturalLabelIndices.push_back(c->Sex ? 0 : 1);
    c->CulturalLabelIndices.push_back(c->Age + 2);
    return c;
}

void CCharactersDlg::DoDataExchange(CDataExchange* dx)
{
    using namespace character_ids;
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kFeaturesText, m_features);
    DDX_Control(dx, kDelete, m_deleteButton);
    DDX_Control(dx, kAdd, m_addButton);
    DDX_Control(dx, kCharacterList, m_list);
    DDX_Control(dx, kNewName, m_newName);
    DDX_Control(dx, kAllegianceText, m_allegiance);
    for (int i = 0; i < 4; ++i)
        DDX_Control(dx, kCharacterLabels[i], m_labels[i]);
}

// Returns null when m_selected is -1, as after deleting the bottom row, or lies past the vector.
// The sign test comes first because a negative value cast to size_t would become huge.
Character* CCharactersDlg::CurrentCharacter() const
{
    return m_selected >= 0 && size_t(m_selected) < m_characters.size() ? m_characters[size_t(m_selected)].get()
                                                                       : nullptr;
}

void CCharactersDlg::SetAllegianceText(const std::string& text) { m_allegiance.SetWindowText(text); }

BOOL CCharactersDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The captions are kept as text because OnCtlColor recognises bold labels by what they say.
    // The base call above has already bound the controls, so they can be read here.
    for (CStatic& label : m_labels)
        m_boldTexts.push_back(label.GetWindowTextString());
    m_scroller.SetLayoutDisplaySize(1227, 762);
    FillList();
    if (m_requestCode != 0)
        m_list.SetCurSel(actor_names::ItemNamed(m_list, m_requestName));
    else
        m_list.SetCurSel(0);

    m_pManifesto = new CManifesto(character_ids::kIdsPolicyPreferences);
    m_pSupport = new CSupportPage();
    m_pAttributes = new CAttributesPage();
    m_pDescription = new CCharDescr();
    m_pLocation = new CLocationMember();
    m_pCompetencies = new CCompetencies();
    // Runs once the pages exist, so their data pointers are set before the sheet window is
    // created. The page refresh at its end waits for m_bSheetReady, set further down.
    OnSelChange();

    m_pDescription->m_pModified = &m_bModified;
    m_pDescription->m_pChanged = &m_bChanged;
    m_pDescription->m_pGameData = m_pGameData;
    m_pDescription->m_pDoc = m_pDoc;
    m_pDescription->m_pHost = this;
    m_sheet.AddPage(m_pDescription);

    m_pLocation->m_pModified = &m_bModified;
    m_pLocation->m_pChanged = &m_bChanged;
    m_pLocation->m_pGameData = m_pGameData;
    m_pLocation->m_pCityMaps = m_pCityMaps;
    m_pLocation->m_pHost = this;
    m_sheet.AddPage(m_pLocation);

    m_pAttributes->m_pModified = &m_bModified;
    m_pAttributes->m_pChanged = &m_bChanged;
    m_sheet.AddPage(m_pAttributes);

    m_pCompetencies->m_pModified = &m_bModified;
    m_pCompetencies->m_pChanged = &m_bChanged;
    m_sheet.AddPage(m_pCompetencies);

    m_pManifesto->m_pTable = &m_policyTable;
    m_pManifesto->m_pModified = &m_bModified;
    m_pManifesto->m_pChanged = &m_bChanged;
    m_pManifesto->m_hostKind = CPolicyTopicHelper::kCharacterHost;
    m_pManifesto->m_pVisited = &m_visitedTopics;
    m_pManifesto->m_pHost = this;
    m_pManifesto->m_firstTopic = 0;
    // Request code 2 names a policy. Slots 27 to 36 are searched and the category of the first
    // match becomes the first topic: a match in slot 30 uses m_categories[30], or 0 if that table
    // is shorter.
    if (m_requestCode == 2)
        for (size_t slot = 27; slot < 37 && slot < m_policyTable.m_names.size(); ++slot)
            if (m_policyTable.m_names[slot] == m_requestPolicy) {
                m_pManifesto->m_firstTopic =
                    slot < m_policyTable.m_categories.size() ? m_policyTable.m_categories[slot] : 0;
                break;
            }
    m_sheet.AddPage(m_pManifesto);

    m_pSupport->m_pModified = &m_bModified;
    m_pSupport->m_pChanged = &m_bChanged;
    m_pSupport->m_pGameData = m_pGameData;
    m_pSupport->m_pHost = this;
    m_pSupport->m_hostKind = CPolicyTopicHelper::kCharacterHost;
    m_pSupport->m_headingText = editor::EditorString(character_ids::kIdsCharacterSupportHeading).substr(0, 511);
    m_sheet.AddPage(m_pSupport);

    // Unless the policy page was asked for, note the page to show instead: location for codes 5
    // and 7, description for the rest. The sheet still opens on the policy page, and
    // OnGoToFirstPage makes the switch.
    if (m_requestCode != 2) {
        m_pFirstPage = m_requestCode == 5 || m_requestCode == 7 ? static_cast<CPropertyPage*>(m_pLocation)
                                                               : static_cast<CPropertyPage*>(m_pDescription);
        m_bPendingFirstPage = true;
    }
    // The index exists only once the page is added, and Create reads the start page, so this line
    // belongs between the two.
    m_sheet.m_psh.nStartPage = UINT(m_sheet.GetPageIndex(m_pManifesto));
    m_sheet.Create(this, WS_CHILD | WS_VISIBLE, WS_EX_CONTROLPARENT);
    m_sheet.ModifyStyle(0, WS_TABSTOP);
    if (CWnd* frame = GetDlgItem(character_ids::kSheetFrame)) {
        RECT rc{};
        frame->GetWindowRect(&rc);
        ScreenToClient(&rc);
        m_sheet.SetWindowPos(nullptr, rc.left - 7, rc.top - 7, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The frame only marks where the tabs go: its edge would show
        // beside them.
        frame->ShowWindow(SW_HIDE);
    }
    m_bSheetReady = true;
    return TRUE;
}

// Rebuilds the list without null, deleted and template entries. The refill loses the selection, so
// OnAdd and OnDelete set it again afterwards.
void CCharactersDlg::FillList()
{
    m_list.ResetContent();
    for (size_t i = 0; i < m_characters.size(); ++i) {
        const Character* c = m_characters[i].get();
        if (!c || !c->m_inUse || c->m_template)
            continue;
        // Rows and entries need not line up: with entry 0 deleted, entry 1 in use and entry 2 the
        // template, row 0 carries 1. AddString's result is used so the index lands on the right
        // row even if the list sorts.
        m_list.SetItemData(m_list.AddString(c->Name.c_str()), DWORD_PTR(i));
    }
}

// Shows the buildings of the selected character's group, one per line, or nothing without a
// selection or group. It reads m_selected, so OnSelChange sets that first.
void CCharactersDlg::RefreshFeaturesText()
{
    std::string text;
    if (const Character* c = CurrentCharacter())
        if (c->MemberOf)
            for (const Building* b : c->MemberOf->Buildings)
                if (b)
                    text += b->Name + "\r\n";
    m_features.SetWindowText(text);
}

// Makes the chosen row the edited character. The pages receive addresses inside the Character,
// which stay valid when m_characters grows because the vector holds unique_ptrs and the object
// itself does not move.
void CCharactersDlg::OnSelChange()
{
    const int at = m_list.GetCurSel();
    if (at < 0)
        return;
    const size_t index = size_t(m_list.GetItemData(at));
    if (index >= m_characters.size() || !m_characters[index])
        return;
    Character* c = m_characters[index].get();
    m_selected = int(index);
    // OnDelete disables the sheet when no row follows the deleted one; choosing a character turns
    // it back on.
    if (m_sheet.GetSafeHwnd() && !m_sheet.IsWindowEnabled())
        m_sheet.EnableWindow(TRUE);
    RefreshFeaturesText();
    m_allegiance.SetWindowText(c->Allegiance ? c->Allegiance->Name : std::string());
    if (m_pDescription)
        m_pDescription->m_pCharacter = c;
    if (m_pLocation)
        m_pLocation->m_pCharacter = c;
    if (m_pAttributes) {
        // Position decides which value the page edits, from EconRating in slot 0 to Will in slot
        // 8, so the order must agree with what the page expects.
        int32_t* values[CAttributesPage::kAttributes] = {
            &c->EconRating,         &c->CivicDuty, &c->ViolenceTolerance, &c->ViolenceUnwillingness,
            &c->GenPopInfluence,    &c->DomesticOpinionSensitivity, &c->InternOpinionSensitivity,
            &c->PoliticalAmbition,  &c->Will};
        std::copy(std::begin(values), std::end(values), m_pAttributes->m_pValues);
    }
    if (m_pCompetencies)
        m_pCompetencies->m_pSkills = &c->Skills;
    if (m_pManifesto) {
        m_pManifesto->m_pPreferences = &c->PolicyPreferences;
        m_pManifesto->m_pKeyPolicies = &c->KeyPolicies;
    }
    if (m_pSupport)
        m_pSupport->m_pSupportSets = &c->SupportSets;
    // The visible page has new pointers but is not being switched to, so OnSetActive is called by
    // hand to let it pick up the new character.
    if (m_bSheetReady)
        if (CPropertyPage* page = m_sheet.GetActivePage())
            page->OnSetActive();
}

void CCharactersDlg::OnAdd()
{
    if (m_pDescription)
        m_pDescription->CommitName();
    const std::string name = actor_names::Trimmed(m_newName.GetWindowTextString());
    if (!m_pGameData)
        return;
    if (name.empty()) {
        MessageBox("Type the new character's name in the box beside Add first: a character cannot be added without "
                   "a name.",
                   editor::EditorString(character_ids::kIdsAddingCharacter).c_str(), MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    // The comparison ignores case, so typing ANN while Ann is listed is refused. Deleted
    // characters have no row, so their names can be used again.
    for (int i = 0; i < m_list.GetCount(); ++i) {
        std::string text;
        m_list.GetText(i, text);
        if (actor_names::SameIgnoringCase(text, name)) {
            const std::string message = name + editor::EditorString(character_ids::kIdsAlreadyCharacter);
            const std::string caption = editor::EditorString(character_ids::kIdsAddingCharacter);
            MessageBox(message.c_str(), caption.c_str(), MB_ICONEXCLAMATION | MB_OK);
            return;
        }
    }
    // The new character is the waiting template, not a fresh object; with none in the vector,
    // nothing is added.
    auto made = std::find_if(m_characters.begin(), m_characters.end(),
                             [](const std::unique_ptr<Character>& c) { return c && c->m_template; });
    if (made == m_characters.end())
        return;
    Character& c = **made;
    c.Name = name;
    c.m_template = false;
    c.UpdatePolicySupport();
    m_pGameData->UpdateCharacterAllegiances(&c);
    auto deleted = std::find(m_deletedNames.begin(), m_deletedNames.end(), name);
    if (deleted != m_deletedNames.end())
        m_deletedNames.erase(deleted);
    // Queues the template for the next add. The push may reallocate the vector and invalidate
    // made, though not the Character it led to.
    m_characters.push_back(MakeTemplate(*m_pGameData, m_nextIndex));
    ++m_nextIndex;
    FillList();
    m_list.SetCurSel(actor_names::ItemNamed(m_list, name));
    OnSelChange();
    m_newName.SetWindowText("");
    m_bModified = true;
}

void CCharactersDlg::OnOK()
{
    // A name still being edited is committed before the check for empty names; a refusal keeps the
    // dialog open.
    if (m_pDescription)
        m_pDescription->CommitName();
    if (actor_names::RefuseNameless(*this, m_list, [this] { OnSelChange(); }, "A character's name cannot be empty.",
                                    "Characters"))
        return;
    CDialog::OnOK();
}

void CCharactersDlg::OnDelete()
{
    const int at = m_list.GetCurSel();
    if (at < 0)
        return;
    const size_t index = size_t(m_list.GetItemData(at));
    if (index >= m_characters.size() || !m_characters[index])
        return;
    Character& c = *m_characters[index];
    // The entry is marked and stays in the vector, so the indices of the other characters do not
    // shift and the pages' pointers into this one remain valid.
    c.m_inUse = false;
    c.m_workingIndex = -1;
    std::string text;
    m_list.GetText(at, text);
    m_deletedNames.push_back(text);
    m_features.SetWindowText("");
    FillList();
    // The pane shows the character after the one deleted; with none there
    // it shows no character and takes no typing.
    if (at < m_list.GetCount()) {
        // The refill moved the next row up: deleting row 1 of 3 leaves the old row 2 at position
        // 1, while deleting row 2 leaves a count of 2 and takes the other branch.
        m_list.SetCurSel(at);
        OnSelChange();
    } else {
        m_selected = -1;
        if (m_pDescription)
            m_pDescription->m_pCharacter = nullptr;
        if (m_pLocation)
            m_pLocation->m_pCharacter = nullptr;
        m_allegiance.SetWindowText("");
        if (m_sheet.GetSafeHwnd())
            m_sheet.EnableWindow(FALSE);
    }
    m_bModified = true;
}

// Carries out the switch noted in OnInitDialog. Clearing m_pFirstPage keeps a repeated message
// from pulling the user back to that page.
LRESULT CCharactersDlg::OnGoToFirstPage(WPARAM, LPARAM)
{
    if (m_pFirstPage && m_sheet.GetSafeHwnd())
        m_sheet.SetActivePage(m_pFirstPage);
    m_bPendingFirstPage = false;
    m_pFirstPage = nullptr;
    return 1;
}

HBRUSH CCharactersDlg::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    const HBRUSH brush = CDialog::OnCtlColor(dc, control, type);
    if (type != CTLCOLOR_STATIC || !dc || !control)
        return brush;
    const std::string text = control->GetWindowTextString();
    // Matching is by caption, so another static control with the same text turns bold too.
    if (std::find(m_boldTexts.begin(), m_boldTexts.end(), text) != m_boldTexts.end())
        dc->SelectObject(BoldFontOf(this, m_boldFont));
    return brush;
}

void CCharactersDlg::OnSize(UINT type, int cx, int cy)
{
    Default();
    m_scroller.OnSize(type, cx, cy);
}

void CCharactersDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) { m_scroller.OnHScroll(code, pos, bar); }

void CCharactersDlg::OnVScroll(UINT code, UINT pos, CScrollBar* bar) { m_scroller.OnVScroll(code, pos, bar); }

BOOL CCharactersDlg::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    return m_scroller.OnMouseWheel(flags, delta, point);
}
