// The Policies sheet and its Active Policies page.
#include "editor/policies/PoliciesSheet.h"

#include "editor/policies/CustomPoliciesPage.h"
#include "editor/policies/StatusQuoPage.h"
#include "editor/resources/PolicyIds.h"

using namespace policy_ids;

// Builds the policies dialog and runs its page of 27 on/off boxes. The sheet owns the data, and
// the pages edit it in place: the custom and status quo pages get pointers here, while the boxes'
// page looks its sheet up when its window is set up. A click travels from the message map to
// StorePolicyCheck, which writes the included flag and marks the sheet modified. The status quo
// starts with 37 values of 5, the middle of 0 to 10.
CPoliciesSheet::CPoliciesSheet(CWnd* parent, UINT startPage) : CPropertySheet(kPoliciesCaption, parent, startPage)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_statusQuo.assign(m_added.size(), 5);
    m_pActivePage = new CPoliciesPage();
    m_pCustomPage = new CCustomPolicies();
    m_pCustomPage->m_pSheet = this;
    m_pStatusQuoPage = new CStatusQuo();
    m_pStatusQuoPage->m_pTable = &m_table;
    m_pStatusQuoPage->m_pStatusQuo = &m_statusQuo;
    m_pStatusQuoPage->m_pModified = &m_bModified;
    m_pStatusQuoPage->m_pChanged = &m_bChanged;
    AddPage(m_pActivePage);
    AddPage(m_pCustomPage);
    AddPage(m_pStatusQuoPage);
}

// The window has to go first, while the page objects it uses still exist; only then are the pages
// deleted.
CPoliciesSheet::~CPoliciesSheet()
{
    // The pages' windows go with the sheet's.
    if (GetSafeHwnd())
        DestroyWindow();
    delete m_pActivePage;
    delete m_pCustomPage;
    delete m_pStatusQuoPage;
}

// --- Active Policies
// One handler per box, each bound to its slot.
#define POLICY_BOX(id, slot) \
    ON_BN_CLICKED(id, static_cast<void (CPoliciesPage::*)()>(&CPoliciesPage::OnPolicyCheck<slot>))

// Ids do not follow slot order: 1137 is slot 2. Each id must be the one kPolicyCheckBoxes holds
// for that slot, since StorePolicyCheck reads the box through that table.
BEGIN_MESSAGE_MAP(CPoliciesPage, CPropertyPage)
    POLICY_BOX(1142, 0)
    POLICY_BOX(1143, 1)
    POLICY_BOX(1137, 2)
    POLICY_BOX(1155, 3)
    POLICY_BOX(1156, 4)
    POLICY_BOX(1157, 5)
    POLICY_BOX(1158, 6)
    POLICY_BOX(1159, 7)
    POLICY_BOX(1162, 8)
    POLICY_BOX(1160, 9)
    POLICY_BOX(1133, 10)
    POLICY_BOX(1139, 11)
    POLICY_BOX(1141, 12)
    POLICY_BOX(1163, 13)
    POLICY_BOX(1164, 14)
    POLICY_BOX(1165, 15)
    POLICY_BOX(1166, 16)
    POLICY_BOX(1126, 17)
    POLICY_BOX(1127, 18)
    POLICY_BOX(1128, 19)
    POLICY_BOX(1129, 20)
    POLICY_BOX(1132, 21)
    POLICY_BOX(1131, 22)
    POLICY_BOX(1135, 23)
    POLICY_BOX(1136, 24)
    POLICY_BOX(1208, 25)
    POLICY_BOX(1140, 26)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()
#undef POLICY_BOX

CPoliciesPage::CPoliciesPage() : CPropertyPage(kActivePoliciesPage) {}

BOOL CPoliciesPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_pSheet = dynamic_cast<CPoliciesSheet*>(GetParent());
    // Without a sheet the boxes keep their state, and later clicks store nothing.
    if (!m_pSheet)
        m_pSheet = dynamic_cast<CPoliciesSheet*>(Sheet());
    if (!m_pSheet)
        return TRUE;
    const std::vector<int>& included = m_pSheet->m_table.m_included;
    for (int slot = 0; slot < 27; ++slot) {
        // A slot beyond the end of a short list counts as off.
        const bool on = size_t(slot) < included.size() && included[size_t(slot)] != 0;
        CheckDlgButton(kPolicyCheckBoxes[slot], on ? BST_CHECKED : BST_UNCHECKED);
    }
    return TRUE;
}

void CPoliciesPage::StorePolicyCheck(int slot)
{
    if (!m_pSheet || slot < 0 || slot >= 27)
        return;
    std::vector<int>& included = m_pSheet->m_table.m_included;
    // A short list grows with zeros: with 5 entries, a click on slot 20 makes it 21 long and slots
    // 5 to 19 stay off.
    if (size_t(slot) >= included.size())
        included.resize(size_t(slot) + 1, 0);
    included[size_t(slot)] = IsDlgButtonChecked(kPolicyCheckBoxes[slot]) == BST_CHECKED ? 1 : 0;
    m_pSheet->m_bModified = true;
}

HBRUSH CPoliciesPage::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    const HBRUSH brush = CPropertyPage::OnCtlColor(dc, control, type);
    if (type != CTLCOLOR_STATIC || !dc)
        return brush;
    // Made on the first static control and kept in the page, since the font must outlive this call
    // for the control to draw with it.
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
