// The five value bands' colours, lowest band first, and the grey of a
// disabled scale; shared by the gauge and the band button.
#pragma once

#include "platform/mfc/MfcConstants.h"

inline constexpr COLORREF kBandColours[5] = {
    RGB(255, 0, 0),      // red
    RGB(255, 128, 0),    // orange
    RGB(255, 255, 128),  // yellow
    RGB(72, 255, 72),    // light green
    RGB(0, 180, 0),      // green
};
inline constexpr COLORREF kDisabledGrey = RGB(180, 180, 180);
