// Resource ids of the Alliances dialog and its Description page.
#pragma once

#include "platform/mfc/MfcConstants.h"

namespace alliance_ids {

// Templates.
constexpr UINT kDescriptionPage = 150;

// The Alliances dialog (148).
constexpr int kAllianceList = 1077;
constexpr int kDelete = 1417;
constexpr int kMembershipBox = 1350;
constexpr int kLeaderName = 1349;
constexpr int kGroupTree = 1351;
constexpr int kAttributesBox = 1352;
constexpr int kCharacterTree = 1353;
constexpr int kMoney = 1374;
constexpr int kPeople = 1375;
constexpr int kBasePoints = 1376;
constexpr int kBands = 1377;
constexpr int kBaseLabel = 1378;
constexpr int kSheetFrame = 1234;
constexpr int kBuildLabel = 1596;
constexpr int kLeaderLabel = 1597;
constexpr int kGroupsLabel = 1598;
constexpr int kCharactersLabel = 1599;

}  // namespace alliance_ids
