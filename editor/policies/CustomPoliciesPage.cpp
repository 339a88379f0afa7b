// The Custom Policies page.
#include "editor/policies/CustomPoliciesPage.h"

#include "editor/resources/PolicyIds.h"

CCustomPolicies::CCustomPolicies() : CPropertyPage(policy_ids::kCustomPoliciesPage) {}
