// Resource ids of the editor's frame, About box and main form.
#pragma once

#include "platform/mfc/MfcConstants.h"

namespace plotforge_ids {

// These numbers tie the editor's registered resources to the code that looks them up, so a
// template and its handlers stay in step by sharing one constant. UINT is used for resources and
// commands, int for controls inside a dialog. kDocTemplate serves several kinds of resource at
// once, because the string, menu, key table, tool bar and bitmap are each registered through a
// separate call.
constexpr UINT kDocTemplate = 128;   // menu, keys, tool bar, icon, document string
constexpr UINT kAboutDialog = 100;
constexpr UINT kMainForm = 101;
constexpr UINT kAboutBitmap = 5900;  // 128 x 128
// The control in the About box, not the bitmap: its template entry has an empty text and does not
// name kAboutBitmap.
constexpr int kAboutPicture = 1522;
// The main form's controls.
constexpr int kTitleEdit = 1000;
constexpr int kStartDate = 1001;
constexpr int kEndDate = 1002;
constexpr int kDescriptionEdit = 1003;
constexpr int kMapPathEdit = 1004;
constexpr int kBrowseMap = 1005;
constexpr int kCityOnlyCheck = 1008;
constexpr int kCityMapsButton = 1009;
constexpr int kCityCount = 1010;
constexpr int kWorklist = 1011;
constexpr int kBackgroundGoalButton = 1012;
constexpr int kDemographicsButton = 1013;
constexpr int kAlliancesButton = 1014;
constexpr int kGroupsButton = 1015;
constexpr int kCharactersButton = 1016;
constexpr int kCulturalAttitudesButton = 1017;
constexpr int kPoliciesButton = 1018;
constexpr int kTacticsButton = 1019;
constexpr int kObjectivesButton = 1020;
constexpr int kEventsButton = 1021;
constexpr int kAllianceCount = 1022;
constexpr int kGroupCount = 1023;
constexpr int kCharacterCount = 1024;
constexpr int kReligionCount = 1025;
constexpr int kEthnicityCount = 1026;
constexpr int kPolicyCount = 1027;
constexpr int kTacticCount = 1028;
constexpr int kObjectiveCount = 1029;
constexpr int kEventCount = 1030;
constexpr int kMapFeaturesButton = 1111;
constexpr int kInflationSlider = 1527;
constexpr int kInflationGauge = 1528;
constexpr int kVictoryConditionCount = 1551;
constexpr int kCountryEdit = 1556;
constexpr int kCountryLabel = 1557;
constexpr int kCityOnlyGroup = 1558;
// The main form's template writes these ids as kFirstBoldCaption + 0 to + 7, and 1618 + 7 = 1625
// is the last. A ninth caption needs kLastBoldCaption raised too.
constexpr int kFirstBoldCaption = 1618;  // 1618-1625
constexpr int kLastBoldCaption = 1625;
// The editing dialogs' templates.
constexpr UINT kBackgroundGoalDialog = 130;
constexpr UINT kCityMapsDialog = 131;
constexpr UINT kDemographicsDialog = 132;
constexpr UINT kCulturalAttitudesDialog = 133;
constexpr UINT kMapFeaturesDialog = 135;
constexpr UINT kAlliancesDialog = 148;
constexpr UINT kCharactersDialog = 151;
constexpr UINT kGroupsDialog = 152;
constexpr UINT kObjectivesDialog = 166;
constexpr UINT kTacticsDialog = 167;
// This and the two pane commands equal MFC's standard command values (0xE800, 0xE150, 0xE151).
constexpr UINT kViewToolbar = 59392;
constexpr UINT kNextPane = 57680;
constexpr UINT kPrevPane = 57681;
constexpr UINT kKeyF6 = 0x75;

}  // namespace plotforge_ids
