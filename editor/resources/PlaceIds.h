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

// Strings.
constexpr UINT kIdsNotCityMap = 3093;      // " is not a .lay city map file"
constexpr UINT kIdsCityMapBrowse = 3095;   // "City Map Browse"
constexpr UINT kIdsCityNameHeading = 3123; // "City Name"
constexpr UINT kIdsCityMapFilter = 3124;   // "City Map Files (*.lay)|*.lay||"

}  // namespace place_ids
