// The Status Quo page.
#include "editor/policies/StatusQuoPage.h"

#include "editor/resources/PolicyIds.h"

CStatusQuo::CStatusQuo() : CPropertyPage(policy_ids::kStatusQuoPage) {}

CStatusQuo::~CStatusQuo() = default;
