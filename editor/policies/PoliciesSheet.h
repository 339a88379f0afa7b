// The Policies sheet: Active Policies, Custom Policies and Status Quo, all
// working on the sheet's own copy of the scenario's policies. The view
// copies the copy back after OK.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "editor/shell/PolicyTable.h"
#include "platform/mfc/MfcDialog.h"
#include "platform/mfc/MfcGdi.h"

class CPoliciesSheet;
class CCustomPolicies;
class CStatusQuo;

// Active Policies (138): switches the 27 standard policies on and off.
class CPoliciesPage : public CPropertyPage {
public:
    CPoliciesPage();
    DECLARE_MESSAGE_MAP()
    BOOL OnInitDialog() override;
    // Stores box `Slot`'s state into the table's included flag.
    template <int Slot>
    void OnPolicyCheck()
    {
        StorePolicyCheck(Slot);
    }
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);

    CPoliciesSheet* m_pSheet = nullptr;

private:
    void StorePolicyCheck(int slot);
    CFont m_boldFont;
};

class CPoliciesSheet : public CPropertySheet {
public:
    explicit CPoliciesSheet(CWnd* parent = nullptr, UINT startPage = 0);
    ~CPoliciesSheet() override;

    CPoliciesPage* m_pActivePage = nullptr;
    CCustomPolicies* m_pCustomPage = nullptr;
    CStatusQuo* m_pStatusQuoPage = nullptr;
    PolicyTable m_table;
    std::vector<int> m_statusQuo;  // 37 values, 0 to 10
    // Set by any edit on any page; the view reads it after OK.
    bool m_bModified = false;
    // The topic pages' second change flag.
    bool m_bChanged = false;
    // Custom places (27-36) filled during this run.
    std::array<bool, 37> m_added{};
    // Custom policies deleted during this run.
    std::vector<std::string> m_deletedNames;
};
