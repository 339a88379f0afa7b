// The Custom Policies page (141): the scenario's own policies in the ten
// custom places, with their categories, tooltips and level texts.
#pragma once

#include "platform/mfc/MfcDialog.h"

class CPoliciesSheet;

class CCustomPolicies : public CPropertyPage {
public:
    CCustomPolicies();

    CPoliciesSheet* m_pSheet = nullptr;
};
