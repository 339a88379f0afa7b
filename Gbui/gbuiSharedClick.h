// The left click of controls whose second click within the double-click
// time always selects (the edit box, the press button): that click runs the
// double-click handler whether or not event 4 is enabled.
#pragma once

#include <cstdint>

class gbuiBasicControl;

void gbuiClickOrDoubleClick(gbuiBasicControl& control, float x, float y, uint32_t keys);
