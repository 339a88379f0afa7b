// The Manifesto page.
#include "editor/pages/Manifesto.h"

#include <string>

#include "editor/policies/PolicyTopicPages.h"
#include "editor/resources/CharacterIds.h"
#include "editor/shell/EditorStatics.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "game/model/PoliticalOrg.h"
#include "platform/mfc/MfcResources.h"

// Hosts seven topic pages in a child property sheet and passes each the host's pointers through
// its helper. OnInitDialog builds the pages and the sheet; every activation then points the pages
// at the current actor's two lists before the visible page reloads. The Mimic handler overwrites a
// group's policies with its leader's, or a character's with its group's, then has the model
// recompute support and allegiance. m_hostKind decides which of these paths applies.
IMPLEMENT_DYNCREATE(CManifesto, CPropertyPage)

BEGIN_MESSAGE_MAP(CManifesto, CPropertyPage)
    ON_BN_CLICKED(character_ids::kMimic, &CManifesto::OnMimic)
END_MESSAGE_MAP()

CManifesto::CManifesto(UINT captionId) : CPropertyPage(character_ids::kManifestoPage, captionId) {}

// The pages are allocated in OnInitDialog and owned here. If the dialog was never initialised the
// entries are still null, and deleting null does nothing.
CManifesto::~CManifesto()
{
    // The pages go before the sheet that shows them.
    if (m_innerSheet.GetSafeHwnd())
        m_innerSheet.DestroyWindow();
    for (CPolicyTopicPage*& page : m_pages) {
        delete page;
        page = nullptr;
    }
}

void CManifesto::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, character_ids::kMimic, m_mimic);
}

// Topics and tabs are ordered differently from topic 4 on: topic 4 is at index 4, while topic 7 is
// at index 3. Entry 0 of the table is never read, since a topic outside 1 to 7 returns 0, the same
// index as topic 1.
int CManifesto::PageOfTopic(int topic)
{
    // Topics 1-7 in the sheet's page order.
    static constexpr int kPageOfTopic[8] = {0, 0, 1, 2, 4, 5, 6, 3};
    return topic >= 1 && topic <= 7 ? kPageOfTopic[topic] : 0;
}

BOOL CManifesto::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (m_hostKind == CPolicyTopicHelper::kAllianceHost) {
        m_mimic.ShowWindow(SW_HIDE);
    } else if (m_hostKind == CPolicyTopicHelper::kGroupHost || m_hostKind == CPolicyTopicHelper::kCharacterHost) {
        // The caption names the source of the copy: a group mimics its leader, a character its
        // group. If the string is not found, the template's caption stays.
        const UINT id = m_hostKind == CPolicyTopicHelper::kGroupHost ? character_ids::kIdsMimicGroupLeader
                                                                      : character_ids::kIdsMimicGroup;
        if (const char* text = mfc::FindString(id))
            m_mimic.SetWindowText(text);
    }
    // This order fixes the tab indexes that PageOfTopic returns, so a page moved here needs the
    // same move in its table.
    m_pages[0] = new CReligPolicies();
    m_pages[1] = new CEconPolicy();
    m_pages[2] = new CFreedomsPolicy();
    m_pages[3] = new CWelfarePolicies();
    m_pages[4] = new CLaborPolicies();
    m_pages[5] = new CLawPolicies();
    m_pages[6] = new CMilitaryPolicies();
    // The helpers are filled before the sheet is created, because creating it brings up the first
    // page, which may already use them.
    for (CPolicyTopicPage* page : m_pages) {
        CPolicyTopicHelper& h = page->m_helper;
        h.m_pTable = m_pTable;
        h.m_pValues = m_pPreferences;
        h.m_pKeyBits = m_pKeyPolicies;
        h.m_hostKind = m_hostKind;
        h.m_pModified = m_pModified;
        h.m_pChanged = m_pChanged;
        h.m_pVisited = m_pVisited;
        h.m_pHost = m_pHost;
        m_innerSheet.AddPage(page);
    }
    // The start page is read when the sheet is created, so it has to be set before Create. Any
    // other value of m_firstTopic leaves the sheet's default.
    if (m_firstTopic >= 1 && m_firstTopic <= 7)
        m_innerSheet.m_psh.nStartPage = UINT(PageOfTopic(m_firstTopic));
    m_innerSheet.Create(this, WS_CHILD | WS_VISIBLE, WS_EX_CONTROLPARENT);
    m_innerSheet.ModifyStyle(0, WS_TABSTOP);
    // The frame's rectangle comes in screen coordinates and is converted to this page's before the
    // sheet is placed 7 pixels left of and above its corner. The zero width and height are ignored
    // because of SWP_NOSIZE.
    if (CWnd* frame = GetDlgItem(character_ids::kManifestoFrame)) {
        RECT rc{};
        frame->GetWindowRect(&rc);
        ScreenToClient(&rc);
        m_innerSheet.SetWindowPos(nullptr, rc.left - 7, rc.top - 7, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The frame only marks where the inner tabs go: left showing, it
        // would stand out beside them as a panel of its own.
        frame->ShowWindow(SW_HIDE);
    }
    return TRUE;
}

// Only the two lists are handed over again, since they change with the selection; the other
// pointers stay as OnInitDialog set them. Entries are null until then, hence the test.
void CManifesto::PointTopicPages()
{
    for (CPolicyTopicPage* page : m_pages)
        if (page) {
            page->m_helper.m_pValues = m_pPreferences;
            page->m_helper.m_pKeyBits = m_pKeyPolicies;
        }
}

void CManifesto::RefreshTopicPage()
{
    if (m_innerSheet.GetSafeHwnd())
        if (CPropertyPage* page = m_innerSheet.GetActivePage())
            page->OnSetActive();
}

// The lists must be repointed before the refresh, or the visible topic page would reload from the
// previous actor's.
BOOL CManifesto::OnSetActive()
{
    PointTopicPages();
    if (m_hostKind == CPolicyTopicHelper::kGroupHost) {
        const Group* grp = m_pHost ? m_pHost->CurrentGroup() : nullptr;
        m_mimic.EnableWindow(grp && grp->Leader ? TRUE : FALSE);
    } else if (m_hostKind == CPolicyTopicHelper::kCharacterHost) {
        const Character* c = m_pHost ? m_pHost->CurrentCharacter() : nullptr;
        m_mimic.EnableWindow(c && c->MemberOf ? TRUE : FALSE);
    }
    // The message is posted, not sent, so the host handles it after this activation has finished.
    // The host is two levels up: this page's parent is the sheet, and the sheet's parent is the
    // host.
    if (m_hostKind != 0 && m_pHost && m_pHost->PendingFirstPage()) {
        CWnd* sheet = GetParent();
        if (CWnd* host = sheet ? sheet->GetParent() : nullptr)
            host->PostMessage(g_msgGoToFirstPage, 0, 0);
    }
    RefreshTopicPage();
    return CPropertyPage::OnSetActive();
}

void CManifesto::OnMimic()
{
    GameData* g = m_pHost ? m_pHost->Model() : nullptr;
    if (m_hostKind == CPolicyTopicHelper::kGroupHost) {
        Group* grp = m_pHost ? m_pHost->CurrentGroup() : nullptr;
        if (grp && grp->Leader) {
            // Preferences and key policies are copied first, then support is recomputed, then
            // allegiance, and only then is the allegiance name read for display. Without a model
            // the allegiance step is skipped and the existing name is shown.
            grp->PolicyPreferences = grp->Leader->PolicyPreferences;
            grp->KeyPolicies = grp->Leader->KeyPolicies;
            grp->UpdatePolicySupport();
            if (g)
                g->UpdateGroupAllegiances(grp);
            m_pHost->SetAllegianceText(grp->Allegiance ? grp->Allegiance->Name : std::string());
            if (m_pModified)
                *m_pModified = true;
            // The actor's flag too: a group's change must reach its copy's store.
            if (m_pChanged)
                *m_pChanged = true;
        }
    } else if (m_hostKind == CPolicyTopicHelper::kCharacterHost) {
        Character* c = m_pHost ? m_pHost->CurrentCharacter() : nullptr;
        if (c && c->MemberOf) {
            c->PolicyPreferences = c->MemberOf->PolicyPreferences;
            c->KeyPolicies = c->MemberOf->KeyPolicies;
            c->UpdatePolicySupport();
            if (g)
                g->UpdateCharacterAllegiances(c);
            m_pHost->SetAllegianceText(c->Allegiance ? c->Allegiance->Name : std::string());
            if (m_pModified)
                *m_pModified = true;
            if (m_pChanged)
                *m_pChanged = true;
        }
    }
    // The copy bypasses the topic pages' controls, so the visible one is activated again to show
    // the new values.
    RefreshTopicPage();
}
