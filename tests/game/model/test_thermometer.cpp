// The word scales: bands, labels, defaults and the saved form.
#include <gtest/gtest.h>

#include <climits>

#include "ByteImage.h"
#include "Thermometer.h"

// Pins the edges of the five bands: 0 and below give band 0, 1 to 3 band 1, 4 to 6 band 2, 7 to 9
// band 3, and 10 and up band 4. Values outside 0 to 10 are clamped, not rejected.
TEST(Thermometer, ValueBands)
{
    const std::pair<int32_t, int32_t> cases[] = {{0, 0},  {1, 1},  {3, 1},  {4, 2},       {6, 2},      {7, 3},
                                                 {9, 3},  {10, 4}, {-3, 0}, {25, 4},      {INT_MIN, 0}, {INT_MAX, 4}};
    for (auto [value, band] : cases)
        EXPECT_EQ(Thermometer::ValueToBand(value), band) << value;
}

TEST(Thermometer, Labels)
{
    const Thermometer t;
    struct Case {
        int32_t scale, value;
        const char* label;
    };
    // A label takes two steps: the value picks a band, and the scale's row in that band holds the
    // label's index. For scale 51, value 3 falls in band 1 and 4 in band 2, hence "Oligarch" and
    // "Majority". Scales -1, 52 and INT_MAX have no row and must give "None".
    const Case cases[] = {
        {1, 10, "Absolutely unacceptable"}, {1, 0, "Official policy"}, {1, 5, "Somewhat accepted"},
        {51, 3, "Oligarch"},                {51, 4, "Majority"},       {51, 10, "Consensus"},
        {51, -3, "Autocrat"},               {51, 25, "Consensus"},     {0, 0, "Theocracy"},
        {17, 8, "Few"},                     {26, 10, "No/None"},       {48, 7, "Prominent"},
        {6, 2, "Inflationary"},             {52, 5, "None"},           {-1, 5, "None"},
        {INT_MAX, 5, "None"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.GetLabel(c.scale, c.value), c.label) << c.scale << ", " << c.value;

    // Every built-in entry names a label.
    for (int s = 0; s < Thermometer::kNumScales; ++s)
        for (int b = 0; b < Thermometer::kNumBands; ++b) {
            EXPECT_GE(t.m_stringTable[s][b], 0);
            EXPECT_LT(t.m_stringTable[s][b], Thermometer::kNumLabels);
        }
}

TEST(Thermometer, FillDefaultsRestoresBuiltInValues)
{
    Thermometer t;
    t.m_listOfStrings[5] = "changed";
    // Value 10 falls in band 4, so this entry decides the label below: index 7, "Somewhat
    // accepted".
    t.m_stringTable[1][4] = 7;
    EXPECT_EQ(t.GetLabel(1, 10), "Somewhat accepted");
    t.FillDefaults();
    EXPECT_EQ(t.GetLabel(1, 10), "Absolutely unacceptable");
}

TEST(Thermometer, FileForm)
{
    Thermometer t;
    const std::vector<uint8_t> body = bytes::StoreBody(t);

    bytes::Image want;
    want.Version(1);
    for (const std::string& label : t.m_listOfStrings)
        want.Str(label);
    // Entries follow the labels scale by scale, with the bands of one scale side by side.
    for (const auto& row : t.m_stringTable)
        for (int32_t entry : row)
            want.I32(entry);
    EXPECT_EQ(body, want.Get());

    // A file may hold anything: its labels are kept as read, and a table
    // entry naming no label reads as "None".
    bytes::Image odd;
    odd.Version(1);
    for (int i = 0; i < Thermometer::kNumLabels; ++i)
        odd.Str("label " + std::to_string(i));
    // Scale 2 gets 500 in band 0 and -1 in the others, covering both ends of the index check;
    // other scales point at the label of their own number.
    for (int s = 0; s < Thermometer::kNumScales; ++s)
        for (int b = 0; b < Thermometer::kNumBands; ++b)
            odd.I32(s == 2 ? (b == 0 ? 500 : -1) : s);
    Thermometer read;
    ASSERT_TRUE(bytes::LoadBody(read, odd));
    EXPECT_EQ(read.GetLabel(3, 5), "label 3");
    EXPECT_EQ(read.GetLabel(2, 0), "None");
    EXPECT_EQ(read.GetLabel(2, 10), "None");
    // The labels read were all "label N", so "Unrestricted" needs both the texts and the table
    // restored.
    read.FillDefaults();
    EXPECT_EQ(read.GetLabel(2, 10), "Unrestricted");

    // A cut image fails cleanly.
    std::vector<uint8_t> cut = body;
    // Leaves one byte of the last four-byte entry, so the load runs short only at its very end.
    cut.resize(cut.size() - 3);
    Thermometer partial;
    EXPECT_FALSE(bytes::LoadBody(partial, cut));
}
