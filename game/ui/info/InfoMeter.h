// The information panes' meters: a strip of five 16-pixel cells, one per
// band of a 0..10 value.
#pragma once

#include <cstdint>

#include "Thermometer.h"
#include "gbuiBasicControl.h"

// Sets the meter's glyph offset to the value's cell; null does nothing.
inline void SetInfoMeter(gbuiBasicControl* meter, int32_t value)
{
    if (meter)
        meter->SetGlyphOffset(0.0f, 16.0f * static_cast<float>(Thermometer::ValueToBand(value)));
}
