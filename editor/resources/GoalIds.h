// Control ids of the scenario-wide dialogs: Background and Goal, Cultural
// Attitudes and its overview, Objectives and Tactics.
#pragma once

#include "platform/mfc/MfcConstants.h"

namespace plotforge_ids {

// Background and Goal (130).
constexpr int kFirstTopicCheck = 1032;  // 1032-1046
// Inclusive, so a loop over the checks needs <= here. A check's index is its id minus
// kFirstTopicCheck, which runs from 0 to 14.
constexpr int kLastTopicCheck = 1046;
constexpr int kGoalEdit = 1050;
constexpr int kBackgroundEdit = 1051;

// Cultural Attitudes (133) and its overview (134).
constexpr UINT kCultAttListDialog = 134;
constexpr int kFirstReligionEdit = 1065;  // 1065-1070
// Starts right after the last religion edit. An index past 5 from kFirstReligionEdit therefore
// reaches an ethnicity edit without any failure: 1065 + 6 is 1071.
constexpr int kFirstEthnicityEdit = 1071;  // 1071-1076
constexpr int kAttitudeGrid = 1077;        // the overview's list too
constexpr int kApplyNames = 1078;
constexpr int kListAttitudes = 1079;
constexpr int kOverviewCaption = 1080;
constexpr int kOverviewUpdate = 1081;
constexpr int kNamesInstruction = 1607;
constexpr int kAttitudesInstruction = 1608;

// Objectives (166).
constexpr int kNewObjectiveEdit = 1529;
constexpr int kObjectiveList = 1530;
constexpr int kAddObjective = 1531;
constexpr int kDeleteObjective = 1532;
// This id and the next three equal kIdeologyBoxes on the Support page, which is a different
// window.
constexpr int kSuccessEdit = 1533;
constexpr int kScriptEdit = 1534;
constexpr int kScriptButton = 1535;
constexpr int kVictoryCheck = 1536;
constexpr int kVictoryGroup = 1537;
constexpr int kSuccessLabel = 1538;
constexpr int kFailureLabel = 1539;
constexpr int kFailureEdit = 1540;
constexpr int kAchievementLabel = 1541;
constexpr int kAchievementEdit = 1542;
constexpr int kGameEndingCheck = 1543;
constexpr int kPriorityGrid = 1544;
constexpr int kObjectiveDescriptionEdit = 1545;
constexpr int kPriorityUp = 1546;
constexpr int kPriorityDown = 1547;
constexpr int kDescriptionLabel = 1548;
constexpr int kScriptLabel = 1549;
constexpr int kPriorityLabel = 1550;
// Ids here have gaps, 1551 among them, so look controls up by name and not by counting on from a
// neighbour.
constexpr int kNoPriority = 1552;
constexpr int kPriorityHelp = 1617;

// Tactics (167).
constexpr int kTacticsGrid = 1559;

}  // namespace plotforge_ids
