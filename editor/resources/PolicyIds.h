// Resource ids of the policy sheet and its pages.
#pragma once

#include "platform/mfc/MfcConstants.h"

namespace policy_ids {

constexpr UINT kPoliciesCaption = 3005;  // the sheet's caption string
constexpr UINT kActivePoliciesPage = 138;
constexpr UINT kEconomicsPage = 139;
constexpr UINT kFreedomsPage = 140;
constexpr UINT kCustomPoliciesPage = 141;
constexpr UINT kStatusQuoPage = 142;
constexpr UINT kWelfarePage = 143;
constexpr UINT kCivilReligiousPage = 144;
constexpr UINT kLaborPage = 145;
constexpr UINT kLawPage = 146;
constexpr UINT kMilitaryPage = 147;

// Active Policies: the category headings.
constexpr int kEconomicsHeading = 1170;
constexpr int kFreedomsHeading = 1171;
constexpr int kLaborHeading = 1172;
constexpr int kLawHeading = 1173;
constexpr int kMilitaryHeading = 1174;
constexpr int kCivilReligiousHeading = 1175;
constexpr int kWelfareHeading = 1176;

// Active Policies: the check box of each standard policy, in slot order.
constexpr int kPolicyCheckBoxes[27] = {
    1142, 1143, 1137, 1155, 1156, 1157, 1158, 1159, 1162, 1160, 1133, 1139, 1141, 1163,
    1164, 1165, 1166, 1126, 1127, 1128, 1129, 1132, 1131, 1135, 1136, 1208, 1140,
};

// Status Quo: the frame the inner sheet sits in.
constexpr int kStatusQuoFrame = 1234;

}  // namespace policy_ids
