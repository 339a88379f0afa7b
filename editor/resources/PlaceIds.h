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
constexpr UINT kIdsNotCityMap = 3093;      // " is not a .lay city map file"
constexpr UINT kIdsCityMapBrowse = 3095;   // "City Map Browse"
constexpr UINT kIdsCityNameHeading = 3123; // "City Name"
constexpr UINT kIdsCityMapFilter = 3124;   // "City Map Files (*.lay)|*.lay||"

}  // namespace place_ids
