// Control and string ids of the place dialogs.
#pragma once

#include "platform/mfc/MfcConstants.h"

namespace place_ids {

// City Maps (131): twelve rows of name box, file box, browse button, note box.
constexpr int kCityMapRows = 12;
constexpr UINT kCityNameBoxes[kCityMapRows] = {1053, 1057, 1061, 1065, 1069, 1073,
                                               1077, 1081, 1085, 1089, 1097, 1101};
constexpr UINT kCityNoteBoxes[kCityMapRows] = {1555, 1556, 1557, 1558, 1559, 1560,
                                               1561, 1562, 1563, 1564, 1565, 1566};
// The file box and browse button follow the row's name box.
constexpr UINT CityFileBox(int row) { return kCityNameBoxes[row] + 1; }
constexpr UINT CityBrowseButton(int row) { return kCityNameBoxes[row] + 2; }
constexpr UINT kCityNameHeading = 1124;
constexpr UINT kCityFileHeading = 1605;
constexpr UINT kCityNotesHeading = 1606;

// Map Features (135).
constexpr UINT kFeatureTree = 1112;
constexpr UINT kFeatureName = 1122;
constexpr UINT kFeatureShortName = 1113;
constexpr UINT kFeatureSignificance = 1115;  // trackbar, top = 10
constexpr UINT kFeatureGauge = 1116;
constexpr UINT kFeatureCategory = 1117;
constexpr UINT kFeatureImageFile = 1118;
constexpr UINT kFeatureImageBrowse = 1119;
constexpr UINT kFeaturePreview = 1526;
constexpr UINT kFeatureResilience = 1523;
constexpr UINT kFeatureResilienceSpin = 1524;
constexpr UINT kFeatureResilienceHelp = 1615;
constexpr UINT kFeatureNotes = 1525;
// Demographics (132).
constexpr UINT kPlaceTree = 1057;
constexpr UINT kPlaceGameName = 1123;
constexpr UINT kPlaceNotes = 1554;
constexpr UINT kPlacePercent = 1110;
constexpr UINT kPlacePercentSpin = 1109;
// The six value trackbars and their gauges: health, fear, enthusiasm,
// literacy, economic well-being, unemployment.
constexpr int kPlaceValues = 6;
constexpr UINT kPlaceValueSliders[kPlaceValues] = {1063, 1067, 1081, 1065, 1071, 1073};
constexpr UINT kPlaceValueGauges[kPlaceValues] = {1064, 1068, 1082, 1066, 1072, 1074};
constexpr int kPlaceValueLabelRows[kPlaceValues] = {1, 2, 3, 4, 4, 5};
// The four alliance slots: label, trackbar, gauge.
constexpr int kPlaceAllianceSlots = 4;
constexpr UINT kPlaceAllianceLabels[kPlaceAllianceSlots] = {1521, 1522, 1523, 1524};
constexpr UINT kPlaceSupportSliders[kPlaceAllianceSlots] = {1069, 1075, 1077, 1079};
constexpr UINT kPlaceSupportGauges[kPlaceAllianceSlots] = {1070, 1076, 1078, 1080};
// The label combos by cultural-label category: gender, age group, religion, ethnicity.
constexpr UINT kPlaceLabelCombos[4] = {1060, 1061, 1058, 1059};
constexpr UINT kPlaceNotesTexts[3] = {1609, 1610, 1611};

// Tree item kinds.
constexpr DWORD_PTR kTreeNationalMap = 1;
constexpr DWORD_PTR kTreeRegion = 2;
constexpr DWORD_PTR kTreeFeature = 3;
constexpr DWORD_PTR kTreeCity = 4;
constexpr DWORD_PTR kTreeBuilding = 5;
// The tree's icons: no values, has values.
constexpr UINT kIconNoValues = 162;
constexpr UINT kIconHasValues = 161;

// Strings.
constexpr UINT kIdsEnterNow = 3058;          // "Do you want to enter these now?"
constexpr UINT kIdsPlacesWithoutValues = 3061;  // "Values not specified for following Regions/Neighborhoods:"
constexpr UINT kIdsDemographics = 3062;      // "Demographics"
constexpr UINT kIdsNotCityMap = 3093;      // " is not a .lay city map file"
constexpr UINT kIdsCityMapBrowse = 3095;   // "City Map Browse"
constexpr UINT kIdsCityNameHeading = 3123; // "City Name"
constexpr UINT kIdsCityMapFilter = 3124;   // "City Map Files (*.lay)|*.lay||"

}  // namespace place_ids
