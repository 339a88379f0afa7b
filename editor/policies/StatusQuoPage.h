// The Status Quo page (142): the regime's value of every policy, edited on
// the policy topic pages of an inner sheet.
#pragma once

#include <vector>

#include "editor/shell/PolicyTable.h"
#include "platform/mfc/MfcDialog.h"

class CStatusQuo : public CPropertyPage {
public:
    CStatusQuo();
    ~CStatusQuo() override;

    // The Policies sheet's table, values and change flags; not owned.
    PolicyTable* m_pTable = nullptr;
    std::vector<int>* m_pStatusQuo = nullptr;
    bool* m_pModified = nullptr;
    bool* m_pChanged = nullptr;
};
