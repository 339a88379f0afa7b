// Word scales for 0..10 values ("Widely accepted", "Prominent", ...): a list of
// labels and, per scale, the label of each of five bands.
#pragma once

#include <cstdint>
#include <string>

#include "ZQArchive.h"
#include "ZQSerialize.h"

class Thermometer : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(Thermometer)

public:
    static constexpr int kNumLabels = 108;
    static constexpr int kNumScales = 52;
    static constexpr int kNumBands = 5;

    Thermometer();

    // Sets every label and table entry to the built-in values.
    void FillDefaults();
    // 0 -> band 0, 1..3 -> 1, 4..6 -> 2, 7..9 -> 3, 10 -> 4; values outside 0..10 are limited first.
    static int32_t ValueToBand(int32_t value);
    // The label of the value's band on the scale; "None" for an unknown scale
    // or a table entry that names no label.
    std::string GetLabel(int32_t scale, int32_t value) const;

    std::string m_listOfStrings[kNumLabels];
    int32_t m_stringTable[kNumScales][kNumBands] = {};
};
