// Control ids of the scenario-wide dialogs: Background and Goal, Cultural
// Attitudes and its overview, Objectives and Tactics.
#pragma once

#include "platform/mfc/MfcConstants.h"

namespace plotforge_ids {

// Background and Goal (130).
constexpr int kFirstTopicCheck = 1032;  // 1032-1046
constexpr int kLastTopicCheck = 1046;
constexpr int kGoalEdit = 1050;
constexpr int kBackgroundEdit = 1051;

// Tactics (167).
constexpr int kTacticsGrid = 1559;

}  // namespace plotforge_ids
