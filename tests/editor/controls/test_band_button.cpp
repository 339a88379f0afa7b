// The band button's bands, words and lines.
#include <gtest/gtest.h>

#include "editor/controls/BandColours.h"
#include "editor/controls/ScaleBandButton.h"
#include "platform/mfc/MfcDriver.h"

using mfc::DrawOp;
using mfc::ScopedUi;

namespace {
// Checks what an owner-drawn band button paints by reading the platform layer's draw log. Each
// test opens a ScopedUi and calls Draw, which builds a button with the given values in a popup,
// pumps the messages and sorts the logged operations into fills, texts and lines. The tests then
// compare counts, rectangles, colours and words. Bands stack from the bottom up, so the first
// value belongs to the lowest band.
struct Drawn {
    std::vector<DrawOp> fills, texts, lines;
};

// A negative `bands` means that the count follows from `values`, so a negative count cannot be
// passed on to the button through this parameter. The windows live only during the call; the
// result holds copies of the logged operations.
Drawn Draw(ScopedUi& ui, std::vector<int> values, int height, bool enabled = true, int bands = -1)
{
    CWnd top;
    top.Create("", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0);
    CScaleBandButton button;
    button.m_nBands = bands >= 0 ? bands : int(values.size());
    // Copies ten values at most. m_nBands is set apart from this, so the button can be told of
    // more bands than it has values.
    for (size_t i = 0; i < values.size() && i < 10; ++i)
        button.m_values[i] = values[i];
    // Created after its fields are set, so the first paint already sees the bands and values.
    button.Create("BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | (enabled ? 0 : WS_DISABLED),
                  CRect(0, 0, 50, height), &top, 1);
    ui.Pump();
    Drawn d;
    // Whatever is neither a fill nor a text lands in `lines`, so an unexpected kind of operation
    // would upset the line count. Each list keeps the order of the log.
    for (const DrawOp& op : ScopedUi::Drawing(button.m_hWnd))
        (op.kind == DrawOp::Fill ? d.fills : op.kind == DrawOp::Text ? d.texts : d.lines).push_back(op);
    return d;
}
}  // namespace

TEST(ScaleBandButton, FiveValuesInSixtyEightPixels)
{
    ScopedUi ui;
    Drawn d = Draw(ui, {0, 3, 5, 9, 10}, 68);
    ASSERT_EQ(d.fills.size(), 5u);
    ASSERT_EQ(d.texts.size(), 5u);
    ASSERT_EQ(d.lines.size(), 4u);
    // 68 pixels do not divide evenly by five: the four lower bands take 14 each, from 68 up to 12,
    // and the top band gets the 12 left over.
    const CRect bands[5] = {CRect(0, 54, 50, 68), CRect(0, 40, 50, 54), CRect(0, 26, 50, 40), CRect(0, 12, 50, 26),
                            CRect(0, 0, 50, 12)};
    const char* words[5] = {"None", "Low", "Moderate", "Strong", "Maximum"};
    for (int k = 0; k < 5; ++k) {
        EXPECT_TRUE(d.fills[size_t(k)].rect == bands[k]) << k;
        EXPECT_EQ(d.fills[size_t(k)].colour, kBandColours[k]) << k;
        EXPECT_EQ(d.texts[size_t(k)].text, words[k]);
        EXPECT_EQ(d.texts[size_t(k)].flags, DT_SINGLELINE | DT_LEFT | DT_VCENTER);
    }
    // Five bands need four separators. Each runs the full width along the top of its band, at y =
    // 54, 40, 26 and 12; the topmost band has none.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(d.lines[size_t(k)].colour, RGB(0, 0, 0));
        EXPECT_EQ(d.lines[size_t(k)].from, CPoint(0, bands[k].top));
        EXPECT_EQ(d.lines[size_t(k)].to, CPoint(50, bands[k].top));
    }
}

TEST(ScaleBandButton, DisabledIsGreyOnly)
{
    ScopedUi ui;
    Drawn d = Draw(ui, {0, 3, 5}, 60, false);
    ASSERT_EQ(d.fills.size(), 1u);
    EXPECT_EQ(d.fills[0].colour, kDisabledGrey);
    EXPECT_TRUE(d.texts.empty());
    EXPECT_TRUE(d.lines.empty());
}

TEST(ScaleBandButton, AValueOutOfRangeLeavesItsBandUnpainted)
{
    ScopedUi ui;
    // Only the middle value, 2, gets a fill and a word; 11 and -1 get neither. The separators do
    // not depend on the values: three bands still give two lines.
    Drawn d = Draw(ui, {11, 2, -1}, 60);
    ASSERT_EQ(d.fills.size(), 1u);
    EXPECT_EQ(d.fills[0].colour, RGB(255, 128, 0));
    EXPECT_EQ(d.texts.size(), 1u);
    EXPECT_EQ(d.lines.size(), 2u);
}

TEST(ScaleBandButton, ABandCountOutsideTwoToTenIsOneGreyRectangle)
{
    for (int bands : {0, 1, 11, -5}) {
        ScopedUi ui;
        // Draw would take -5 as "count the values" and use the valid count 2, so 1000 stands in
        // for it.
        Drawn d = Draw(ui, {5, 5}, 40, true, bands < 0 ? 1000 : bands);
        ASSERT_EQ(d.fills.size(), 1u) << bands;
        EXPECT_EQ(d.fills[0].colour, kDisabledGrey);
        EXPECT_TRUE(d.fills[0].rect == CRect(0, 0, 50, 40));
        EXPECT_TRUE(d.texts.empty());
    }
}
