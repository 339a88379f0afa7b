// The Status Quo page (142): the regime's value of every policy, edited on
// the seven policy topic pages of an inner sheet.
#pragma once

#include <vector>

#include "editor/shell/PolicyTable.h"
#include "platform/mfc/MfcDialog.h"

class CPolicyTopicPage;

class CStatusQuo : public CPropertyPage {
public:
    CStatusQuo();
    ~CStatusQuo() override;
    BOOL OnInitDialog() override;
    // Refreshes the inner sheet's visible topic page.
    BOOL OnSetActive() override;

    CPropertySheet m_innerSheet;
    // The Policies sheet's table, values and change flags; not owned.
    PolicyTable* m_pTable = nullptr;
    std::vector<int>* m_pStatusQuo = nullptr;
    bool* m_pModified = nullptr;
    bool* m_pChanged = nullptr;
    // Civil / Religious, Economics, Freedoms, General Welfare, Labor, Law
    // Enforcement, Military.
    CPolicyTopicPage* m_pages[7] = {};
};
