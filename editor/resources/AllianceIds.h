// Resource ids of the Alliances dialog and its Description page.
#pragma once

#include "platform/mfc/MfcConstants.h"

namespace alliance_ids {

// Templates.
constexpr UINT kDescriptionPage = 150;

// The Alliances dialog (148).
constexpr int kAllianceList = 1077;
// These controls live in the dialog itself, while the Description page is a window of its own, so
// a lookup by id must start from the window that holds the control.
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

// Strings.
constexpr UINT kIdsIconSelection = 3077;
constexpr UINT kIdsSymbolUsed = 3083;

// Description (150).
constexpr int kNameEdit = 1353;
constexpr int kShortNameEdit = 1354;
constexpr int kAcronymEdit = 1355;
constexpr int kStyleCombo = 1356;
// The same number as the dialog's kLeaderName. Ids need to be unique only within one window's
// children, so 1349 is a read-only edit in the dialog and a combo box on the page.
constexpr int kLeaderCombo = 1349;
constexpr int kNotesEdit = 1358;
constexpr int kThresholdSpin = 1359;
constexpr int kThresholdEdit = 1360;
constexpr int kEfficiencySlider = 1361;
constexpr int kEfficiencyGauge = 1362;
constexpr int kSecuritySlider = 1363;
constexpr int kSecurityGauge = 1364;
constexpr int kPostureSlider = 1365;
constexpr int kPostureGauge = 1366;
constexpr int kFocusCombo = 1367;
constexpr int kThresholdLabel = 1369;
constexpr int kSymbolPicture = 1370;
constexpr int kPointsLabel = 1371;
constexpr int kFocusLabel = 1372;
constexpr int kPostureLabel = 1373;
// Repeats the dialog's kAllianceList, as kNameEdit repeats kCharacterTree. Code that handles 1077
// must know which window it is working for.
constexpr int kSymbolList = 1077;
constexpr int kSelectionLabel = 1594;
constexpr int kArrowLabel = 1595;

}  // namespace alliance_ids
