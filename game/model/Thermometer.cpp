// The word scales: lookups, defaults and their saved form.
#include "Thermometer.h"

#include <algorithm>

// 1 is the only version.
ZQ_IMPLEMENT_SERIAL(Thermometer, ZQSerializeBase, 1)

namespace {

// Built-in labels and scales; the game always runs with these.
const char* const kDefaultLabels[Thermometer::kNumLabels] = {
    "Total separation",  // 0
    "Little mutual influence",  // 1
    "Moderate mutual influence",  // 2
    "Strong mutual influence",  // 3
    "Theocracy",  // 4
    "Absolutely unacceptable",  // 5
    "Rarely accepted",  // 6
    "Somewhat accepted",  // 7
    "Widely accepted",  // 8
    "Official policy",  // 9
    "Unrestricted",  // 10
    "Mostly unrestricted",  // 11
    "Restricted",  // 12
    "Highly restricted",  // 13
    "No/None",  // 14
    "Equality",  // 15
    "Many",  // 16
    "Moderate",  // 17
    "Few",  // 18
    "Massive",  // 19
    "Strong",  // 20
    "Little",  // 21
    "Free",  // 22
    "Market-driven",  // 23
    "Unavailable to lower classes / peasantry",  // 24
    "Available to ruling class only",  // 25
    "Hard standard",  // 26
    "Flexible",  // 27
    "Unstable",  // 28
    "Inflationary",  // 29
    "Hyperinflationary",  // 30
    "No controls",  // 31
    "Few controls",  // 32
    "Necessities",  // 33
    "Broad controls",  // 34
    "Comprehensive",  // 35
    "Satisfactory to vast majority",  // 36
    "Satisfactory to majority",  // 37
    "Equal satisfaction & dissatisfaction",  // 38
    "Unsatisfactory to majority",  // 39
    "Unsatisfactory to vast majority",  // 40
    "Free trade",  // 41
    "Minimal barriers",  // 42
    "Some tariffs",  // 43
    "Tariffs & quotas",  // 44
    "Autarky",  // 45
    "Reasonably restricted",  // 46
    "Unreasonably restricted",  // 47
    "Severely restricted",  // 48
    "Closed",  // 49
    "Sacred honor",  // 50
    "Free and open",  // 51
    "Restricted choice",  // 52
    "Predetermined outcome",  // 53
    "Conservationism",  // 54
    "Responsible stewardship",  // 55
    "Mixed",  // 56
    "Exploitative",  // 57
    "Wanton abuse",  // 58
    "Extensive",  // 59
    "Many & varied",  // 60
    "Some",  // 61
    "Minimal",  // 62
    "Virtually none",  // 63
    "Occurrence is shocking",  // 64
    "Occurrence is surprising",  // 65
    "Occurrence is not uncommon",  // 66
    "Occurrence is expected",  // 67
    "Occurrence is pandemic",  // 68
    "Entirely merit-based",  // 69
    "Mostly merit-based",  // 70
    "Somewhat merit-based",  // 71
    "Rarely merit-based",  // 72
    "Totally political",  // 73
    "None",  // 74
    "Need connections",  // 75
    "Class/caste-restricted",  // 76
    "State-dictated",  // 77
    "Total",  // 78
    "Substantial",  // 79
    "Maximum",  // 80
    "Complete",  // 81
    "Only in time of declared war",  // 82
    "May be instated at government whim",  // 83
    "Mandatory service with some exemptions",  // 84
    "Mandatory service",  // 85
    "Utmost",  // 86
    "Very strong",  // 87
    "Weak",  // 88
    "Very high",  // 89
    "High",  // 90
    "Minimum",  // 91
    "Famous",  // 92
    "Prominent",  // 93
    "Visible",  // 94
    "Low",  // 95
    "Anonymous",  // 96
    "Very Low",  // 97
    "Admires",  // 98
    "Respects",  // 99
    "Accepts",  // 100
    "Dislikes",  // 101
    "Detests",  // 102
    "Autocrat",  // 103
    "Oligarch",  // 104
    "Majority",  // 105
    "Compromise",  // 106
    "Consensus",  // 107
};

// Each row is a scale and each column a band from 0 (lowest values) to 4 (highest); the entries
// are positions in kDefaultLabels. On scale 1, a value of 8 falls in band 3, which holds 6, so it
// reads "Rarely accepted". Many scales share a label, such as 17 "Moderate": rewording it changes
// them all, and inserting a label in the middle of the list shifts the meaning of each higher
// number here.
const int32_t kDefaultTable[Thermometer::kNumScales][Thermometer::kNumBands] = {
    {4, 3, 2, 1, 0},  // 0
    {9, 8, 7, 6, 5},  // 1
    {14, 13, 12, 11, 10},  // 2
    {14, 18, 17, 16, 15},  // 3
    {14, 21, 17, 20, 19},  // 4
    {14, 25, 24, 23, 22},  // 5
    {30, 29, 28, 27, 26},  // 6
    {35, 34, 33, 32, 31},  // 7
    {40, 39, 38, 37, 36},  // 8
    {45, 44, 43, 42, 41},  // 9
    {49, 48, 47, 46, 10},  // 10
    {14, 53, 52, 51, 50},  // 11
    {14, 48, 47, 46, 10},  // 12
    {58, 57, 56, 55, 54},  // 13
    {63, 62, 61, 60, 59},  // 14
    {68, 67, 66, 65, 64},  // 15
    {73, 72, 71, 70, 69},  // 16
    {77, 76, 75, 18, 74},  // 17
    {14, 48, 47, 46, 10},  // 18
    {40, 39, 38, 37, 36},  // 19
    {74, 21, 17, 79, 78},  // 20
    {14, 21, 17, 79, 80},  // 21
    {14, 21, 17, 20, 81},  // 22
    {68, 67, 66, 65, 64},  // 23
    {74, 21, 17, 79, 80},  // 24
    {91, 21, 17, 79, 80},  // 25
    {85, 84, 83, 82, 14},  // 26
    {74, 21, 17, 79, 86},  // 27
    {74, 21, 17, 79, 86},  // 28
    {74, 21, 17, 20, 87},  // 29
    {74, 88, 17, 20, 87},  // 30
    {74, 21, 17, 79, 87},  // 31
    {74, 21, 17, 79, 89},  // 32
    {74, 21, 17, 79, 89},  // 33
    {91, 21, 17, 90, 89},  // 34
    {74, 21, 17, 79, 89},  // 35
    {74, 95, 17, 90, 89},  // 36
    {74, 95, 17, 90, 89},  // 37
    {74, 95, 17, 90, 89},  // 38
    {74, 88, 17, 20, 89},  // 39
    {14, 95, 17, 90, 89},  // 40
    {14, 95, 17, 90, 89},  // 41
    {14, 95, 17, 90, 89},  // 42
    {14, 95, 17, 90, 89},  // 43
    {14, 21, 17, 79, 80},  // 44
    {14, 21, 17, 79, 80},  // 45
    {14, 21, 17, 79, 80},  // 46
    {14, 21, 17, 79, 80},  // 47
    {96, 95, 94, 93, 92},  // 48
    {97, 21, 17, 90, 89},  // 49
    {102, 101, 100, 99, 98},  // 50
    {103, 104, 105, 106, 107},  // 51
};

}  // namespace

// Without this fill the strings would be empty and the table all zeros, so GetLabel would return
// an empty text for each known scale until something else set them.
Thermometer::Thermometer() { FillDefaults(); }

// Overwrites both arrays completely, so labels or table entries loaded earlier through Serialize
// are lost when this is called.
void Thermometer::FillDefaults()
{
    // The label list needs a text for each of the kNumLabels slots: a slot left out would be a
    // null pointer, which must not be assigned to a std::string.
    for (int i = 0; i < kNumLabels; ++i)
        m_listOfStrings[i] = kDefaultLabels[i];
    // A row or entry missing from the defaults would arrive here as 0 and silently read as "Total
    // separation".
    for (int s = 0; s < kNumScales; ++s)
        for (int b = 0; b < kNumBands; ++b)
            m_stringTable[s][b] = kDefaultTable[s][b];
}

// The result is within 0..4 for any input, which lets GetLabel use it as a column index unchecked.
// The two end bands hold a single value each, the middle three hold three each.
int32_t Thermometer::ValueToBand(int32_t value)
{
    // Limiting comes first because a negative value would otherwise pass the "up to 3" test and
    // land in band 1; -5 becomes 0 and so band 0, while 14 becomes 10 and band 4.
    const int32_t v = std::clamp(value, 0, 10);
    // The tests run upward and each relies on the earlier ones having returned, so their order
    // matters.
    if (v == 0)
        return 0;
    if (v <= 3)
        return 1;
    if (v <= 6)
        return 2;
    if (v <= 9)
        return 3;
    return 4;
}

// Goes from value to band, from band to label number, and from there to the text: scale 48 with
// value 5 gives band 2, number 94, "Visible".
std::string Thermometer::GetLabel(int32_t scale, int32_t value) const
{
    // Must precede the table access, as the scale is used directly as the row index.
    if (scale < 0 || scale >= kNumScales)
        return "None";
    // A table read from a file may name any index.
    const int32_t label = m_stringTable[scale][ValueToBand(value)];
    // Serialize does not check the numbers it handles, so the limit is enforced here at each
    // lookup; 107 is the last usable one.
    if (label < 0 || label >= kNumLabels)
        return "None";
    return m_listOfStrings[label];
}

// The layout is positional: 108 labels, then 260 table numbers, scale by scale. No counts are
// stored here, so changing kNumLabels, kNumScales or kNumBands changes the saved form. Loaded
// entries replace the constructor's defaults.
bool Thermometer::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    for (int i = 0; i < kNumLabels; ++i)
        SerializeString(ar, &m_listOfStrings[i], "m_listOfStrings[i]");
    // The name passed is the same text for each element, so only the loop order tells which entry
    // is meant.
    for (int s = 0; s < kNumScales; ++s)
        for (int b = 0; b < kNumBands; ++b)
            SerializeInt(ar, &m_stringTable[s][b], "m_stringTable[i][j]");
    ZQ_SERIALIZE_END(ar);
    return true;
}
