// The Status Quo page.
#include "editor/policies/StatusQuoPage.h"

#include "editor/policies/PolicyTopicPages.h"
#include "editor/resources/PolicyIds.h"
#include "editor/shell/EditorStatics.h"

CStatusQuo::CStatusQuo() : CPropertyPage(policy_ids::kStatusQuoPage) {}

CStatusQuo::~CStatusQuo()
{
    // The pages go before the sheet that shows them.
    if (m_innerSheet.GetSafeHwnd())
        m_innerSheet.DestroyWindow();
    for (CPolicyTopicPage*& page : m_pages) {
        delete page;
        page = nullptr;
    }
}

BOOL CStatusQuo::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_pages[0] = new CReligPolicies();
    m_pages[1] = new CEconPolicy();
    m_pages[2] = new CFreedomsPolicy();
    m_pages[3] = new CWelfarePolicies();
    m_pages[4] = new CLaborPolicies();
    m_pages[5] = new CLawPolicies();
    m_pages[6] = new CMilitaryPolicies();
    for (CPolicyTopicPage* page : m_pages) {
        CPolicyTopicHelper& h = page->m_helper;
        h.m_pTable = m_pTable;
        h.m_pValues = m_pStatusQuo;
        h.m_pModified = m_pModified;
        h.m_pChanged = m_pChanged;
        m_innerSheet.AddPage(page);
    }
    m_innerSheet.Create(this, WS_CHILD | WS_VISIBLE, WS_EX_CONTROLPARENT);
    m_innerSheet.ModifyStyle(0, WS_TABSTOP);
    if (CWnd* frame = GetDlgItem(policy_ids::kStatusQuoFrame)) {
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

BOOL CStatusQuo::OnSetActive()
{
    if (m_innerSheet.GetSafeHwnd())
        if (CPropertyPage* page = m_innerSheet.GetActivePage())
            page->PostMessage(g_msgSetActive, 0, 0);
    return CPropertyPage::OnSetActive();
}
