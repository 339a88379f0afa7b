// The Groups dialog: the working list of group copies, Add and Delete, the
// selected group's members, leader and allegiance, and the six pages that
// edit the selected copy.
#include <algorithm>
#include <string>

#include "editor/controls/DrawBitmapAt.h"
#include "editor/dialogs/ActorDialogs.h"
#include "editor/dialogs/ActorNames.h"
#include "editor/images/ImageSearch.h"
#include "editor/pages/DocumentImages.h"
#include "editor/resources/CharacterIds.h"
#include "editor/resources/GroupIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/shell/EditorStatics.h"
#include "editor/shell/PlotforgeDoc.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "game/model/PoliticalOrg.h"
#include "game/model/SupportSet.h"
#include "platform/win32/Path.h"

// Edits a working list of groups through a list box and a property sheet of six pages.
// OnInitDialog fills the list, creates the pages, selects a group and only then creates the sheet.
// A selection runs through OnSelectGroup, which shows members, leader and allegiance, to
// PointPagesAtGroup, which hands the pages pointers into the selected group, so they edit it in
// place. List rows carry positions in m_groups, so entries are flagged as deleted and never erased
// here. One template entry is kept as the spare that the next Add turns into a real group.
BEGIN_MESSAGE_MAP(CGroupsDlg, CDialog)
    ON_LBN_SELCHANGE(group_ids::kGroupList, &CGroupsDlg::OnSelectGroup)
    ON_BN_CLICKED(group_ids::kAdd, &CGroupsDlg::OnAdd)
    ON_BN_CLICKED(group_ids::kDelete, &CGroupsDlg::OnDelete)
    ON_REGISTERED_MESSAGE(g_msgGoToFirstPage, &CGroupsDlg::OnGoToFirstPage)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

namespace {

constexpr int kGroupBoldLabels[3] = {group_ids::kCreateLabel, group_ids::kListLabel, group_ids::kDeleteLabel};
// Prefix put before portrait file names so they can be compared with a character's FaceFilename;
// OnSelectGroup strips it again to get the bare name.
constexpr const char* kGroupImageFolder = ".//gui//images//";
constexpr int kLeaderPortraitSize = 64;

}  // namespace

CGroupsDlg::CGroupsDlg(CWnd* parent) : CActorDialogBase(plotforge_ids::kGroupsDialog, parent)
{
    m_scroller.Attach(this);
}

CGroupsDlg::~CGroupsDlg()
{
    m_scroller.Detach();
    // The pages go before the sheet that shows them.
    if (m_sheet.GetSafeHwnd())
        m_sheet.DestroyWindow();
    // The dialog owns the six pages created in OnInitDialog; the sheet only holds pointers to
    // them.
    delete m_pDescription;
    delete m_pFeatures;
    delete m_pAttributes;
    delete m_pTraining;
    delete m_pManifesto;
    delete m_pSupport;
    m_leaderPortrait.Clear();
    m_boldFont.DeleteObject();
}

void CGroupsDlg::DoDataExchange(CDataExchange* dx)
{
    using namespace group_ids;
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kNewName, m_newName);
    DDX_Control(dx, kAdd, m_addButton);
    DDX_Control(dx, kGroupList, m_list);
    DDX_Control(dx, kDelete, m_deleteButton);
    DDX_Control(dx, kMembersText, m_members);
    DDX_Control(dx, kLeaderPicture, m_leaderPicture);
    DDX_Control(dx, kLeaderName, m_leaderName);
    DDX_Control(dx, kAllegianceText, m_allegiance);
}

Group* CGroupsDlg::CurrentGroup() const
{
    // Null when nothing is selected (-1), when the position is past the end, or when the entry
    // itself is empty, so callers have to test the result.
    return m_selected >= 0 && size_t(m_selected) < m_groups.size() ? m_groups[size_t(m_selected)].get() : nullptr;
}

void CGroupsDlg::SetAllegianceText(const std::string& text) { m_allegiance.SetWindowText(text); }

BOOL CGroupsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The captions are kept rather than the ids, because OnCtlColor recognises a bold label by its
    // text.
    for (int id : kGroupBoldLabels)
        if (CWnd* label = GetDlgItem(id))
            m_boldLabels.push_back(label->GetWindowTextString());
    m_scroller.SetLayoutDisplaySize(1221, 681);
    // The list must be filled before a row is picked, since the request is resolved by searching
    // the rows for a name.
    FillGroupList();
    // The request names its group exactly; one not listed selects nothing
    // and the pages open without a group.
    if (m_requestCode == 1)
        m_list.SetCurSel(actor_names::ItemNamed(m_list, editor::EditorString(group_ids::kIdsGeneralPublic)));
    else if (m_requestCode != 0)
        m_list.SetCurSel(actor_names::ItemNamed(m_list, m_requestName));
    else
        m_list.SetCurSel(0);

    // The pages must exist before OnSelectGroup runs below, because PointPagesAtGroup passes over
    // a page that is still null.
    m_pDescription = new CGroupDescr();
    m_pFeatures = new CAffilMapFeatures();
    m_pAttributes = new CAttributesPage();
    m_pTraining = new CTraining();
    m_pManifesto = new CManifesto(character_ids::kIdsPolicyPreferences);
    m_pSupport = new CSupportPage();

    // The portrait list has to be ready before the first selection, which looks the leader's face
    // up in it.
    for (const FoundImage& found : FindImageFiles(DocumentImageFolders(m_pDoc), kPortraitPattern))
        m_portraitFiles.push_back(kGroupImageFolder + found.name);
    // SetCurSel sends no selection message, so the handler is called directly. The sheet does not
    // exist yet; m_bSheetReady is still false, so the pages receive their pointers without being
    // refreshed.
    OnSelectGroup();

    m_pDescription->m_pModified = &m_bModified;
    m_pDescription->m_pChanged = &m_bChanged;
    m_pDescription->m_pGameData = m_pGameData;
    m_pDescription->m_pDoc = m_pDoc;
    m_pDescription->m_pHost = this;
    m_sheet.AddPage(m_pDescription);

    m_pFeatures->m_pModified = &m_bModified;
    m_pFeatures->m_pChanged = &m_bChanged;
    m_pFeatures->m_pGameData = m_pGameData;
    m_pFeatures->m_pCityMaps = m_pCityMaps;
    m_pFeatures->m_pHost = this;
    m_sheet.AddPage(m_pFeatures);

    m_pAttributes->m_pModified = &m_bModified;
    m_pAttributes->m_pChanged = &m_bChanged;
    // Matches the five values, positions 0 to 4, that PointPagesAtGroup supplies for a group.
    m_pAttributes->m_attributeCount = 5;
    m_sheet.AddPage(m_pAttributes);

    m_pTraining->m_pModified = &m_bModified;
    m_pTraining->m_pChanged = &m_bChanged;
    m_sheet.AddPage(m_pTraining);

    m_pManifesto->m_pTable = &m_policyTable;
    m_pManifesto->m_pModified = &m_bModified;
    m_pManifesto->m_pChanged = &m_bChanged;
    m_pManifesto->m_hostKind = CPolicyTopicHelper::kGroupHost;
    m_pManifesto->m_pVisited = &m_visitedTopics;
    m_pManifesto->m_pHost = this;
    m_pManifesto->m_firstTopic = 0;
    // Request 2 names a policy, which is looked up in slots 27 to 36, or fewer if the table is
    // shorter: with 30 names only 27, 28 and 29 are tried. The category of the matching slot
    // becomes the first topic; no match, or a slot without a category, leaves topic 0.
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
    m_pSupport->m_hostKind = CPolicyTopicHelper::kGroupHost;
    // Keeps at most 511 characters; a shorter heading is taken whole.
    m_pSupport->m_headingText = editor::EditorString(group_ids::kIdsGroupSupportHeading).substr(0, 511);
    m_sheet.AddPage(m_pSupport);

    // The sheet is created on the manifesto page for every request. Requests 1 and 2 stay there,
    // while the others record a page that OnGoToFirstPage switches to later: the features page for
    // request 6, the description page otherwise.
    if (m_requestCode != 1 && m_requestCode != 2) {
        m_pFirstPage = m_requestCode == 6 ? static_cast<CPropertyPage*>(m_pFeatures)
                                          : static_cast<CPropertyPage*>(m_pDescription);
        m_bPendingFirstPage = true;
    }
    // The start page is read when the sheet is created, so it has to be set after the pages are
    // added and before Create.
    m_sheet.m_psh.nStartPage = UINT(m_sheet.GetPageIndex(m_pManifesto));
    m_sheet.Create(this, WS_CHILD | WS_VISIBLE, WS_EX_CONTROLPARENT);
    m_sheet.ModifyStyle(0, WS_TABSTOP);
    if (CWnd* frame = GetDlgItem(group_ids::kSheetFrame)) {
        RECT rc{};
        frame->GetWindowRect(&rc);
        ScreenToClient(&rc);
        // Places the sheet 7 pixels left of and above the frame: a frame at 20,30 puts it at
        // 13,23. SWP_NOSIZE makes the two zero sizes irrelevant.
        m_sheet.SetWindowPos(nullptr, rc.left - 7, rc.top - 7, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The frame only marks where the tabs go: its edge would show
        // beside them.
        frame->ShowWindow(SW_HIDE);
    }
    // From here on PointPagesAtGroup also refreshes the page on show.
    m_bSheetReady = true;
    return TRUE;
}

void CGroupsDlg::FillGroupList()
{
    m_list.ResetContent();
    for (size_t i = 0; i < m_groups.size(); ++i) {
        const Group* g = m_groups[i].get();
        if (!g || !g->m_inUse || g->m_template)
            continue;
        // Row numbers and positions in m_groups differ once an entry is skipped, so the position
        // travels as item data. With entry 1 deleted, the row for entry 2 still carries 2.
        m_list.SetItemData(m_list.AddString(g->Name.c_str()), DWORD_PTR(i));
    }
}

void CGroupsDlg::OnSelectGroup()
{
    m_leaderPortrait.Clear();
    const int at = m_list.GetCurSel();
    // No selection gives a negative row, which is mapped to m_groups.size() so that the range test
    // below rejects it. On that path the pages keep the group they already had.
    const size_t index = at < 0 ? m_groups.size() : size_t(m_list.GetItemData(at));
    if (index >= m_groups.size() || !m_groups[index]) {
        Invalidate();
        return;
    }
    std::string text;
    m_list.GetText(at, text);
    // m_bChanged is cleared on entering the General Public group, so that on leaving it
    // CommitGeneralPublic can tell whether anything was changed in between.
    const bool general = text == editor::EditorString(group_ids::kIdsGeneralPublic);
    if (general && !m_genPublicSelected) {
        m_bChanged = false;
        m_genPublicSelected = true;
    } else if (!general && m_genPublicSelected) {
        CommitGeneralPublic();
    }
    m_members.SetWindowText("");
    m_leaderName.SetWindowText("");
    m_leaderFace.clear();

    const Group& group = *m_groups[index];
    std::string members;
    if (m_pGameData) {
        // Gathers member names, one per line, and the leader from one character list. If several
        // characters lead the group, the last one visited supplies the name and face.
        auto visit = [&](const std::vector<Character*>& list, bool first) {
            for (const Character* c : list) {
                if (!c)
                    continue;
                // Groups are matched by working index, not by address, because the dialog edits
                // copies and a character's MemberOf need not point at the copy.
                if (c->MemberOf && c->MemberOf->m_workingIndex == group.m_workingIndex)
                    members += c->Name + "\r\n";
                if (!c->LeaderOf || c->LeaderOf->m_workingIndex != group.m_workingIndex)
                    continue;
                m_leaderName.SetWindowText(c->Name);
                m_leaderFace = c->FaceFilename;
                // Portraits of the second list are not the editor's.
                if (!first || !m_pDoc)
                    continue;
                // The stored name may spell the file in another case.
                const std::string face = platform::ToLowerAscii(m_leaderFace);
                const auto file = std::find_if(m_portraitFiles.begin(), m_portraitFiles.end(),
                                               [&](const std::string& f) { return platform::ToLowerAscii(f) == face; });
                if (file == m_portraitFiles.end())
                    continue;
                // Drops the folder prefix: ".//gui//images//a.bmp" becomes "a.bmp", which can then
                // be looked for in the document's image folders.
                const std::string name = file->substr(std::string(kGroupImageFolder).size());
                const auto real = LocateImageFile(DocumentImageFolders(m_pDoc), name);
                // An earlier leader in the same list may already have loaded a portrait.
                m_leaderPortrait.Clear();
                // Loads the located file if there is one, otherwise the same name under the
                // document's images directory.
                LoadIconBitmap(real ? *real : m_pDoc->m_strImagesDir + name, m_leaderPortrait, kLeaderPortraitSize,
                               false, false, real ? std::string() : m_pDoc->m_strImagesDir);
            }
        };
        visit(m_pGameData->Characters, true);
        visit(m_pGameData->SecondCharacters, false);
    }
    m_members.SetWindowText(members);
    m_allegiance.SetWindowText(group.Allegiance ? group.Allegiance->Name : std::string());
    PointPagesAtGroup(int(index));
    Invalidate();
}

void CGroupsDlg::PointPagesAtGroup(int index)
{
    // m_selected must be set first, as CurrentGroup reads it. An index of -1 yields no group, and
    // the pages are then given null pointers.
    m_selected = index;
    Group* g = CurrentGroup();
    if (m_pDescription)
        m_pDescription->m_pGroup = g;
    if (m_pFeatures)
        m_pFeatures->m_pBuildings = g ? &g->Buildings : nullptr;
    if (m_pTraining) {
        // The array starts out all null, so copying it whole also clears the page's old pointers
        // when there is no group.
        int32_t* training[CTraining::kValues] = {};
        if (g) {
            training[0] = &g->TrainingOppDirect;
            training[1] = &g->TrainingOppSupport;
            training[2] = &g->TrainingRegSecurity;
            training[3] = &g->TrainingRegPolitical;
        }
        std::copy(std::begin(training), std::end(training), m_pTraining->m_pValues);
    }
    if (m_pAttributes) {
        int32_t* values[CAttributesPage::kAttributes] = {};
        if (g) {
            values[0] = &g->EconWellBeing;
            values[1] = &g->CivicDuty;
            values[2] = &g->ViolenceTolerance;
            values[3] = &g->ViolenceUnwillingness;
            values[4] = &g->GenPopInfluence;
        }
        std::copy(std::begin(values), std::end(values), m_pAttributes->m_pValues);
    }
    if (m_pManifesto) {
        m_pManifesto->m_pPreferences = g ? &g->PolicyPreferences : nullptr;
        m_pManifesto->m_pKeyPolicies = g ? &g->KeyPolicies : nullptr;
    }
    if (m_pSupport)
        m_pSupport->m_pSupportSets = g ? &g->SupportSets : nullptr;
    // The visible page gets no activation of its own when the group changes, so OnSetActive is
    // called on it by hand. The other pages receive theirs from the sheet when they are opened.
    if (m_bSheetReady)
        if (CPropertyPage* page = m_sheet.GetActivePage())
            page->OnSetActive();
}

// Ends a stay on the General Public group. If something changed and the group still has working
// index -1, it is given the next free number; an index it already has is kept.
void CGroupsDlg::CommitGeneralPublic()
{
    m_genPublicSelected = false;
    if (!m_bChanged)
        return;
    const std::string general = editor::EditorString(group_ids::kIdsGeneralPublic);
    for (auto& g : m_groups)
        if (g && g->Name == general) {
            if (g->m_workingIndex == -1)
                g->m_workingIndex = m_nextIndex++;
            break;
        }
}

void CGroupsDlg::OnAdd()
{
    if (m_pDescription)
        m_pDescription->CommitName();
    const std::string name = actor_names::Trimmed(m_newName.GetWindowTextString());
    if (!m_pGameData)
        return;
    if (name.empty()) {
        MessageBox("Type the new group's name in the box beside Add first: a group cannot be added without a name.",
                   editor::EditorString(group_ids::kIdsAddingGroup).c_str(), MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    // Case is ignored here, so "rebels" is refused beside "Rebels". Deleted groups are not in the
    // list, which leaves their names free for reuse.
    if (actor_names::ItemNamedInAnyCase(m_list, name) >= 0) {
        const std::string message = name + editor::EditorString(group_ids::kIdsAlreadyGroup);
        const std::string caption = editor::EditorString(group_ids::kIdsAddingGroup);
        MessageBox(message.c_str(), caption.c_str(), MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    // The spare template entry becomes the new group; without one, nothing is added.
    auto made = std::find_if(m_groups.begin(), m_groups.end(),
                             [](const std::unique_ptr<Group>& g) { return g && g->m_template; });
    if (made == m_groups.end())
        return;
    Group& g = **made;
    g.Name = name;
    g.m_template = false;
    g.UpdatePolicySupport();
    m_pGameData->UpdateGroupAllegiances(&g);
    // A name in use again must not stay among the deleted ones. The comparison is exact, including
    // case.
    auto deleted = std::find(m_deletedNames.begin(), m_deletedNames.end(), name);
    if (deleted != m_deletedNames.end())
        m_deletedNames.erase(deleted);
    // Prepares the next spare, with its own working index and one support set for each political
    // organisation, named after it.
    auto next = std::make_unique<Group>();
    next->my_GameData = m_pGameData;
    next->m_workingIndex = m_nextIndex++;
    for (const PoliticalOrg* a : m_pGameData->PoliticalOrgs) {
        if (!a)
            continue;
        auto* set = new SupportSet();
        set->Alliance = a->Name;
        next->SupportSets.push_back(set);
    }
    next->m_template = true;
    // This may reallocate m_groups, so the iterator made must not be used afterwards; the Group
    // objects themselves do not move.
    m_groups.push_back(std::move(next));
    FillGroupList();
    // Refilling the list dropped the selection. The new group is found again by name, and
    // OnSelectGroup is called directly because SetCurSel does not notify.
    m_list.SetCurSel(actor_names::ItemNamed(m_list, name));
    OnSelectGroup();
    m_newName.SetWindowText("");
    m_bModified = true;
}

void CGroupsDlg::OnDelete()
{
    const int at = m_list.GetCurSel();
    if (at < 0)
        return;
    const size_t index = size_t(m_list.GetItemData(at));
    if (index >= m_groups.size() || !m_groups[index])
        return;
    std::string text;
    m_list.GetText(at, text);
    if (text == editor::EditorString(group_ids::kIdsGeneralPublic)) {
        MessageBox("Can't delete the General Public group.", "Delete Group", MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    Group& g = *m_groups[index];
    // The entry stays in m_groups, merely marked unused: erasing it would shift the positions that
    // rows and m_selected refer to. FillGroupList then leaves it out.
    g.m_inUse = false;
    g.m_workingIndex = -1;
    m_deletedNames.push_back(text);
    m_members.SetWindowText("");
    m_leaderName.SetWindowText("");
    m_leaderFace.clear();
    FillGroupList();
    // The same row now holds the group that followed. Of five rows, deleting row 2 selects the
    // former row 3; deleting row 4 leaves four rows, so the test fails and the selection is
    // cleared.
    if (at < m_list.GetCount()) {
        m_list.SetCurSel(at);
        OnSelectGroup();
    } else {
        // Nothing selected: the pages edit no group.
        m_leaderPortrait.Clear();
        m_allegiance.SetWindowText("");
        PointPagesAtGroup(-1);
        Invalidate();
    }
    m_bModified = true;
}

void CGroupsDlg::OnOK()
{
    if (m_pDescription)
        m_pDescription->CommitName();
    // A refusal keeps the dialog open; the callback lets the helper bring the dialog into line
    // with the row it selects.
    if (actor_names::RefuseNameless(*this, m_list, [this] { OnSelectGroup(); }, "A group's name cannot be empty.",
                                    "Groups"))
        return;
    // Leaving the General Public group normally commits it on the next selection; closing while it
    // is still selected needs the same step here.
    if (m_genPublicSelected)
        CommitGeneralPublic();
    CDialog::OnOK();
}

LRESULT CGroupsDlg::OnGoToFirstPage(WPARAM, LPARAM)
{
    if (m_pFirstPage && m_sheet.GetSafeHwnd())
        m_sheet.SetActivePage(m_pFirstPage);
    // The request is used up, so a further message changes no page.
    m_bPendingFirstPage = false;
    m_pFirstPage = nullptr;
    return 1;
}

void CGroupsDlg::OnPaint()
{
    Default();
    // The device context belongs to the picture control, so 0,0 is that control's corner, not the
    // dialog's. Without a portrait the control is filled with white.
    CPaintDC dc(&m_leaderPicture);
    if (!m_leaderPortrait.Empty()) {
        DrawBitmapAt(&dc, m_leaderPortrait.bitmap.get(), 0, 0);
    } else {
        CRect client;
        m_leaderPicture.GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(255, 255, 255));
    }
}

HBRUSH CGroupsDlg::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    const HBRUSH brush = CDialog::OnCtlColor(dc, control, type);
    if (type != CTLCOLOR_STATIC || !dc || !control)
        return brush;
    const std::string text = control->GetWindowTextString();
    // Any static control whose text equals a stored caption is drawn bold, so a label whose text
    // is changed after OnInitDialog loses the bold font.
    if (std::find(m_boldLabels.begin(), m_boldLabels.end(), text) != m_boldLabels.end())
        dc->SelectObject(BoldFontOf(this, m_boldFont));
    return brush;
}

void CGroupsDlg::OnSize(UINT type, int cx, int cy)
{
    Default();
    m_scroller.OnSize(type, cx, cy);
}

void CGroupsDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) { m_scroller.OnHScroll(code, pos, bar); }

void CGroupsDlg::OnVScroll(UINT code, UINT pos, CScrollBar* bar) { m_scroller.OnVScroll(code, pos, bar); }

BOOL CGroupsDlg::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    return m_scroller.OnMouseWheel(flags, delta, point);
}
