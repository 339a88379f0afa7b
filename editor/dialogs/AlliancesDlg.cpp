// The Alliances dialog: four alliance slots, Delete, the selected alliance's
// members and their combined values, and the Manifesto page.
#include <algorithm>
#include <string>

#include "editor/dialogs/ActorDialogs.h"
#include "editor/dialogs/ActorNames.h"
#include "editor/resources/AllianceIds.h"
#include "editor/resources/CharacterIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/shell/EditorStatics.h"
#include "editor/shell/PlotforgeDoc.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "game/model/PoliticalOrg.h"

// Edits up to four alliance copies held in m_slots and tells the opener through m_inUse,
// m_deletedNames and m_bModified what became of them. OnInitDialog fills the list, builds the two
// pages and then the sheet; from there each selection goes through OnSelectAlliance, which
// recomputes the trees, totals and bands and points both pages at the chosen copy. The pages
// therefore work on the copies directly, through pointers that stay good because a slot's object
// is not replaced while the dialog runs. A list item's data, not its position, names its slot.
BEGIN_MESSAGE_MAP(CAlliancesDlg, CDialog)
    ON_LBN_SELCHANGE(alliance_ids::kAllianceList, &CAlliancesDlg::OnSelectAlliance)
    ON_BN_CLICKED(alliance_ids::kDelete, &CAlliancesDlg::OnDelete)
    ON_REGISTERED_MESSAGE(g_msgGoToFirstPage, &CAlliancesDlg::OnGoToFirstPage)
    ON_WM_CTLCOLOR()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

namespace {

constexpr int kAllianceBoldLabels[4] = {alliance_ids::kBuildLabel, alliance_ids::kLeaderLabel,
                                        alliance_ids::kGroupsLabel, alliance_ids::kCharactersLabel};

}  // namespace

CAlliancesDlg::CAlliancesDlg(CWnd* parent) : CActorDialogBase(plotforge_ids::kAlliancesDialog, parent)
{
    // OnSelectAlliance writes m_values[0] to m_values[4], so this count has to agree with it.
    m_bands.m_nBands = kBands;
    m_scroller.Attach(this);
}

CAlliancesDlg::~CAlliancesDlg()
{
    m_scroller.Detach();
    // The sheet's window goes before the pages are deleted, since it still hosts their windows;
    // m_sheet itself is destroyed only after this body ends.
    if (m_sheet.GetSafeHwnd())
        m_sheet.DestroyWindow();
    delete m_pDescription;
    delete m_pManifesto;
    m_boldFont.DeleteObject();
}

int32_t CAlliancesDlg::BandValue(int64_t sum, int divisor)
{
    if (divisor <= 0)
        return 0;
    // With non-negative sums halves round up: 10 over 4 is 2.5, plus 0.5 is 3, while 9 over 4
    // gives 2.75, cut to 2.
    return int32_t(double(sum) / double(divisor) + 0.5);
}

void CAlliancesDlg::DoDataExchange(CDataExchange* dx)
{
    using namespace alliance_ids;
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kGroupTree, m_groupTree);
    DDX_Control(dx, kCharacterTree, m_characterTree);
    DDX_Control(dx, kLeaderName, m_leader);
    DDX_Control(dx, kAllianceList, m_list);
    DDX_Control(dx, alliance_ids::kBands, m_bands);  // the control, not the dialog's band count
    DDX_Control(dx, kMoney, m_money);
    DDX_Control(dx, kPeople, m_people);
    DDX_Control(dx, kBasePoints, m_basePoints);
    DDX_Control(dx, kBaseLabel, m_baseLabel);
    DDX_Control(dx, kDelete, m_deleteButton);
}

PoliticalOrg* CAlliancesDlg::CurrentAlliance() const
{
    // Null until a first selection has been made, as m_selected starts at -1.
    return m_selected >= 0 && m_selected < kSlots ? m_slots[m_selected].get() : nullptr;
}

const PoliticalOrg* CAlliancesDlg::SymbolUser(const std::string& path) const
{
    // The selected slot is skipped so that an alliance's own symbol does not count as taken. The
    // path has to match exactly, and the lowest matching slot wins.
    for (int slot = 0; slot < kSlots; ++slot)
        if (slot != m_selected && m_slots[slot] && m_slots[slot]->ImageFilenameSmall == path)
            return m_slots[slot].get();
    return nullptr;
}

void CAlliancesDlg::MarkSelectedAllianceEdited()
{
    if (PoliticalOrg* a = CurrentAlliance())
        a->edited = true;
}

BOOL CAlliancesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // OnCtlColor recognises the bold labels by their text, so the texts are collected here once.
    for (int id : kAllianceBoldLabels)
        if (CWnd* label = GetDlgItem(id))
            m_boldLabels.push_back(label->GetWindowTextString());
    m_scroller.SetLayoutDisplaySize(1170, 848);
    for (int slot = 0; slot < kSlots && slot < m_slotCount; ++slot) {
        const std::string name = m_slots[slot] ? m_slots[slot]->Name : std::string();
        m_list.SetItemData(m_list.AddString(name.c_str()), DWORD_PTR(slot));
    }
    // The request names its alliance exactly.
    if (!m_requestName.empty())
        m_list.SetCurSel(actor_names::ItemNamed(m_list, m_requestName));
    else
        m_list.SetCurSel(0);

    // The pages exist before the first OnSelectAlliance so that it can hand them their alliance,
    // and the sheet is created only after that. m_bInitialised is still false, which keeps that
    // call from asking the sheet for an active page.
    m_pDescription = new CAllianceDescr();
    m_pManifesto = new CManifesto(character_ids::kIdsManifesto);
    OnSelectAlliance();
    m_pDescription->m_pDoc = m_pDoc;
    m_pDescription->m_pModified = &m_bModified;
    m_pDescription->m_pHost = this;
    m_sheet.AddPage(m_pDescription);
    m_pManifesto->m_pTable = &m_policyTable;
    m_pManifesto->m_pModified = &m_bModified;
    m_pManifesto->m_pVisited = &m_visitedTopics;
    m_pManifesto->m_hostKind = CPolicyTopicHelper::kAllianceHost;
    m_pManifesto->m_pHost = this;
    m_pManifesto->m_firstTopic = 0;
    // A requested policy is looked up by exact name in table slots 27 to 36, and its category
    // becomes the topic the Manifesto page opens at. A name that is not found, or one with no
    // category entry, leaves topic 0.
    if (!m_requestPolicy.empty())
        for (size_t slot = 27; slot < 37 && slot < m_policyTable.m_names.size(); ++slot)
            if (m_policyTable.m_names[slot] == m_requestPolicy) {
                m_pManifesto->m_firstTopic =
                    slot < m_policyTable.m_categories.size() ? m_policyTable.m_categories[slot] : 0;
                break;
            }
    m_sheet.AddPage(m_pManifesto);
    // The sheet starts on the Manifesto page either way. Without a requested policy the flag also
    // marks that the move to the description page, made by OnGoToFirstPage, is still due.
    m_bPendingFirstPage = m_requestPolicy.empty();
    m_sheet.m_psh.nStartPage = UINT(m_sheet.GetPageIndex(m_pManifesto));
    m_sheet.Create(this, WS_CHILD | WS_VISIBLE, WS_EX_CONTROLPARENT);
    m_sheet.ModifyStyle(0, WS_TABSTOP);
    if (CWnd* frame = GetDlgItem(alliance_ids::kSheetFrame)) {
        RECT rc{};
        frame->GetWindowRect(&rc);
        // GetWindowRect gives screen coordinates, but a child window is placed in its parent's.
        // Only the corner is used: a frame at 20, 30 puts the sheet at 13, 23, with its own size
        // kept.
        ScreenToClient(&rc);
        m_sheet.SetWindowPos(nullptr, rc.left - 7, rc.top - 7, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The frame only marks where the tabs go: its edge would show
        // beside them.
        frame->ShowWindow(SW_HIDE);
    }
    m_bInitialised = true;
    return TRUE;
}

// Also called directly, by OnInitDialog, OnDelete and the refusal in OnOK, because SetCurSel sends
// no selection message. With nothing selected or an empty slot it returns early and the former
// selection stays.
void CAlliancesDlg::OnSelectAlliance()
{
    const int at = m_list.GetCurSel();
    if (at < 0)
        return;
    const int slot = int(m_list.GetItemData(at));
    if (slot < 0 || slot >= kSlots || !m_slots[slot])
        return;
    m_selected = slot;
    PoliticalOrg& a = *m_slots[slot];
    m_deleteButton.EnableWindow(slot > 1 && m_inUse[slot] ? TRUE : FALSE);
    m_basePoints.EnableWindow(a.IsGovernment ? TRUE : FALSE);
    m_baseLabel.EnableWindow(a.IsGovernment ? TRUE : FALSE);
    m_leader.SetWindowText(a.Leader ? a.Leader->Name : std::string());

    // Groups and characters are read from the model, not from copies, and both character lists
    // count alike.
    std::vector<const Character*> characters;
    if (m_pGameData) {
        for (const Character* c : m_pGameData->Characters)
            if (c)
                characters.push_back(c);
        for (const Character* c : m_pGameData->SecondCharacters)
            if (c)
                characters.push_back(c);
    }
    int64_t money = 0, manpower = 0, base = 0, influence = 0, tolerance = 0, unwillingness = 0;
    int64_t domestic = 0, foreign = 0;
    int groups = 0, members = 0;
    m_groupTree.DeleteAllItems();
    for (const Group* grp : a.MemberGroups) {
        if (!grp)
            continue;
        ++groups;
        HTREEITEM root = m_groupTree.InsertItem(grp->Name.c_str(), TVI_ROOT, TVI_LAST);
        money += grp->Resources_Money;
        manpower += grp->Resources_Manpower;
        if (a.IsGovernment)
            base += grp->RegimeBase;
        influence += grp->GenPopInfluence;
        tolerance += grp->ViolenceTolerance;
        unwillingness += grp->ViolenceUnwillingness;
        std::vector<const Character*> inGroup;
        for (const Character* c : characters) {
            // The leader is inserted at once and the others wait in inGroup, so the leader stands
            // first under the group. The else also keeps a character who is both leader and member
            // of the group from being counted twice.
            if (c->LeaderOf == grp)
                m_groupTree.InsertItem(c->Name.c_str(), root, TVI_LAST);
            else if (c->MemberOf == grp)
                inGroup.push_back(c);
            else
                continue;
            ++members;
            influence += c->GenPopInfluence;
            tolerance += c->ViolenceTolerance;
            unwillingness += c->ViolenceUnwillingness;
            domestic += c->DomesticOpinionSensitivity;
            foreign += c->InternOpinionSensitivity;
        }
        for (const Character* c : inGroup)
            m_groupTree.InsertItem(c->Name.c_str(), root, TVI_LAST);
    }
    m_characterTree.DeleteAllItems();
    if (m_pDescription)
        m_pDescription->m_candidates.clear();
    // The alliance here is a copy, so pointers would not match; the working index does, and a
    // negative one matches nobody.
    for (const Character* c : characters)
        if (c->Allegiance && a.m_workingIndex >= 0 && c->Allegiance->m_workingIndex == a.m_workingIndex) {
            m_characterTree.InsertItem(c->Name.c_str(), TVI_ROOT, TVI_SORT);
            if (m_pDescription)
                m_pDescription->m_candidates.push_back(const_cast<Character*>(c));
        }
    m_money.SetWindowText(std::to_string(money));
    m_people.SetWindowText(std::to_string(manpower));
    m_basePoints.SetWindowText(a.IsGovernment ? std::to_string(base) : std::string());
    // Groups and characters both add to three of the sums, so those divide by groups plus members;
    // the two opinion sums come from characters alone. Two groups and three characters with a
    // tolerance sum of 75 give 75 / 5 = 15. Without characters the opinion bands are 0.
    m_bands.m_values[0] = BandValue(unwillingness, groups + members);
    m_bands.m_values[1] = BandValue(tolerance, groups + members);
    m_bands.m_values[2] = BandValue(foreign, members);
    m_bands.m_values[3] = BandValue(domestic, members);
    m_bands.m_values[4] = BandValue(influence, groups + members);
    m_bands.Invalidate();

    if (m_pDescription) {
        m_pDescription->m_pAlliance = &a;
        // Both pages get the address of this slot's in-use flag, so a page that sets it brings a
        // deleted slot back into use.
        m_pDescription->m_pInUse = &m_inUse[slot];
    }
    if (m_pManifesto) {
        m_pManifesto->m_pPreferences = &a.PolicyPreferences;
        m_pManifesto->m_pKeyPolicies = &a.KeyPolicies;
        m_pManifesto->m_pChanged = &m_inUse[slot];
    }
    // The active page gets no activation message when only the alliance changes, so it is called
    // by hand to take up the new pointers.
    if (m_bInitialised)
        if (CPropertyPage* page = m_sheet.GetActivePage())
            page->OnSetActive();
}

void CAlliancesDlg::OnDelete()
{
    const int at = m_list.GetCurSel();
    if (at < 0)
        return;
    const int slot = int(m_list.GetItemData(at));
    if (slot < 0 || slot >= kSlots || !m_slots[slot])
        return;
    PoliticalOrg fresh;
    fresh.Name = "Alliance " + std::to_string(slot + 1);
    fresh.my_GameData = m_pGameData;
    // The slot is reset in place, so pointers to the copy stay valid. Slot 2, for instance,
    // becomes "Alliance 3" and remains in the list, no longer in use.
    m_slots[slot]->AssignFrom(fresh);
    m_inUse[slot] = false;
    std::string text;
    // The old name is read from the list before its item goes. InsertString puts the new one at
    // the same position without sorting, and the new item needs its slot number again.
    m_list.GetText(at, text);
    m_deletedNames.push_back(text);
    m_list.DeleteString(UINT(at));
    const int put = m_list.InsertString(at, fresh.Name.c_str());
    m_list.SetItemData(put, DWORD_PTR(slot));
    m_list.SetCurSel(put);
    m_bModified = true;
    OnSelectAlliance();
}

void CAlliancesDlg::OnOK()
{
    // The name is committed first, so that the checks below see what the description page last
    // held.
    if (m_pDescription)
        m_pDescription->CommitName();
    if (actor_names::RefuseNameless(*this, m_list, [this] { OnSelectAlliance(); },
                                    "An alliance's name cannot be empty.", "Alliances"))
        return;
    // A deleted name that a slot in use bears again is no longer reported as deleted: delete
    // "Reform", rename another alliance to "Reform", and the entry is dropped. The emptied slot
    // does not count, as its flag is false.
    auto named = [&](const std::string& name) {
        for (int slot = 0; slot < kSlots; ++slot)
            if (m_inUse[slot] && m_slots[slot] && m_slots[slot]->Name == name)
                return true;
        return false;
    };
    m_deletedNames.erase(std::remove_if(m_deletedNames.begin(), m_deletedNames.end(), named), m_deletedNames.end());
    CDialog::OnOK();
}

LRESULT CAlliancesDlg::OnGoToFirstPage(WPARAM, LPARAM)
{
    if (m_pDescription && m_sheet.GetSafeHwnd())
        m_sheet.SetActivePage(m_pDescription);
    m_bPendingFirstPage = false;
    return 1;
}

HBRUSH CAlliancesDlg::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    const HBRUSH brush = CDialog::OnCtlColor(dc, control, type);
    if (type != CTLCOLOR_STATIC || !dc || !control)
        return brush;
    const std::string text = control->GetWindowTextString();
    // The font is selected into the control's device context and used after this returns, so it
    // has to be a member and not a local.
    if (std::find(m_boldLabels.begin(), m_boldLabels.end(), text) != m_boldLabels.end())
        dc->SelectObject(BoldFontOf(this, m_boldFont));
    return brush;
}

void CAlliancesDlg::OnSize(UINT type, int cx, int cy)
{
    // The message gets its default handling before the scroller reacts to the new size.
    Default();
    m_scroller.OnSize(type, cx, cy);
}

void CAlliancesDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) { m_scroller.OnHScroll(code, pos, bar); }

void CAlliancesDlg::OnVScroll(UINT code, UINT pos, CScrollBar* bar) { m_scroller.OnVScroll(code, pos, bar); }

BOOL CAlliancesDlg::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    return m_scroller.OnMouseWheel(flags, delta, point);
}
