// The progress bar: its ranges laid out along the track for a value, the
// border seams where ranges meet, value clamping and steps, and its record
// with the margin units and the ranges.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "../ZqLibs/ZQMisc/ArchiveTestUtil.h"
#include "ControlStyles.h"
#include "GbuiTestSupport.h"
#include "gbuiGUIPartition.h"
#include "gbuiProgressBar.h"
#include "gbuiStatic.h"

namespace {

struct RangeBox {
    float x, y, w, h;
    bool operator==(const RangeBox& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};
std::ostream& operator<<(std::ostream& os, const RangeBox& b)
{
    return os << "(" << b.x << ", " << b.y << ") " << b.w << " x " << b.h;
}

std::vector<RangeBox> BarRangeBoxes(const gbuiProgressBar& bar)
{
    std::vector<RangeBox> out;
    for (const gbuiListBase::Node* n = bar.GetRanges().GetHead(); n; n = n->next) {
        const gbuiStatic* c = static_cast<ProgressBarRange*>(n->element)->m_pControl;
        out.push_back({c->m_x, c->m_y, c->m_w, c->m_h});
    }
    return out;
}

ProgressBarRange* BarRangeAt(const gbuiProgressBar& bar, int index)
{
    const gbuiListBase::Node* n = bar.GetRanges().GetHead();
    for (int i = 0; n && i < index; ++i)
        n = n->next;
    return n ? static_cast<ProgressBarRange*>(n->element) : nullptr;
}

// TL, TT, TR, TB, ML, MT, MR, MB of a range's border.
std::array<int32_t, 8> BarSeams(const gbuiProgressBar& bar, int index)
{
    const gbuiBorder* b = BarRangeAt(bar, index)->m_pControl->m_pBorder;
    return {b->m_textureLeft, b->m_textureTop,   b->m_textureRight, b->m_textureBottom,
            b->m_marginLeft,  b->m_marginTop,    b->m_marginRight,  b->m_marginBottom};
}

class ProgressBars : public gbuitest::ToolkitTest {
protected:
    // A range style with a border: texture edges (4, 5, 11, 7), margins
    // (2, 3, 6, 8).
    ProgressBars()
    {
        BorderStyle& b = m_range.AddBorder(nullptr);
        b.m_borderTextureLeft = 4;
        b.m_borderTextureTop = 5;
        b.m_borderTextureRight = 11;
        b.m_borderTextureBottom = 7;
        b.m_borderMarginLeft = 2;
        b.m_borderMarginTop = 3;
        b.m_borderMarginRight = 6;
        b.m_borderMarginBottom = 8;
    }

    // Two ranges ending at 0.5 and 1.0 over a track of 100 x 10 (or 10 x
    // 100 upright).
    std::unique_ptr<gbuiProgressBar> TwoRanges(bool vertical)
    {
        auto bar = std::make_unique<gbuiProgressBar>(3, nullptr, 0, 0, vertical ? 10 : 100, vertical ? 100 : 10,
                                                     nullptr, nullptr, &m_range.style, 0.5f);
        bar->AddRange(&m_range.style, 1.0f, false);
        bar->SetVerticalOrientation(vertical, false);
        return bar;
    }

    gbuitest::OwnedStyle m_range;
};

TEST_F(ProgressBars, OneRangeFillsToTheValueInWholePixels)
{
    gbuiProgressBar bar(3, nullptr, 0, 0, 200, 10, nullptr, nullptr, &m_range.style, 1.0f);
    EXPECT_EQ(bar.GetMargins(), ScreenRect(0, 200, 0, 10));
    bar.SetValue(0.333f, true);
    EXPECT_EQ(BarRangeBoxes(bar), (std::vector<RangeBox>{{0, 0, 67, 10}}));
    const gbuiStatic* control = BarRangeAt(bar, 0)->m_pControl;
    EXPECT_EQ(control->GetParent(), &bar);
    EXPECT_EQ(control->GetId(), 3);
    EXPECT_EQ(control->GetStyle(), &m_range.style);

    // Without an update nothing moves.
    bar.SetValue(1.0f, false);
    EXPECT_EQ(BarRangeBoxes(bar), (std::vector<RangeBox>{{0, 0, 67, 10}}));
    bar.UpdateBar(true);
    EXPECT_EQ(BarRangeBoxes(bar), (std::vector<RangeBox>{{0, 0, 200, 10}}));

    // Upright: from the bottom edge up.
    gbuiProgressBar upright(4, nullptr, 0, 0, 10, 200, nullptr, nullptr, &m_range.style, 1.0f);
    upright.SetVerticalOrientation(true, false);
    upright.SetValue(0.25f, true);
    EXPECT_EQ(BarRangeBoxes(upright), (std::vector<RangeBox>{{0, 150, 10, 50}}));

    // A scaled bar rounds to whole pixels of the screen.
    gbuiProgressBar scaled(5, nullptr, 0, 0, 0.5f, 0.1f, nullptr, nullptr, &m_range.style, 1.0f);
    scaled.SetScaled(true);
    EXPECT_NE(BarRangeAt(scaled, 0)->m_pControl->m_flags & GBUI_CTRL_SCALED, 0u);
    scaled.SetValue(0.3f, true);
    EXPECT_EQ(BarRangeAt(scaled, 0)->m_pControl->m_w, std::floor(1024.0f * (0.3f * 0.5f) + 0.5f) / 1024.0f);
}

TEST_F(ProgressBars, RangesStackAndTheirBordersMeetInSeams)
{
    using S = std::array<int32_t, 8>;
    const S style = {4, 5, 11, 7, 2, 3, 6, 8};
    const struct {
        bool vertical;
        float value;
        std::vector<RangeBox> boxes;
        S first, second;
    } cases[] = {
        // The second range: TL = ML + 1, MR = MR + 2 - ML, ML = 1; the
        // first, full with one after it: TR = MR + TL - 1.
        {false, 0.75f, {{0, 0, 50, 10}, {50, 0, 25, 10}}, {4, 5, 9, 7, 2, 3, 6, 8}, {3, 5, 11, 7, 1, 3, 6, 8}},
        // A quarter filled: the second range is empty, all its values 0.
        {false, 0.25f, {{0, 0, 25, 10}, {25, 0, 0, 10}}, style, {0, 0, 0, 0, 0, 0, 0, 0}},
        {false, 1.0f, {{0, 0, 50, 10}, {50, 0, 50, 10}}, {4, 5, 9, 7, 2, 3, 6, 8}, {3, 5, 11, 7, 1, 3, 6, 8}},
        // Upright: the first range at the bottom; TT = MT + 1, MB = MB + 2 -
        // MT, MT = 1 on the full one, TB = MB + TT - 1 on the next.
        {true, 0.75f, {{0, 50, 10, 50}, {0, 25, 10, 25}}, {4, 4, 11, 7, 2, 1, 6, 7}, {4, 5, 11, 12, 2, 3, 6, 8}},
    };
    for (const auto& c : cases) {
        auto bar = TwoRanges(c.vertical);
        bar->SetValue(c.value, true);
        EXPECT_EQ(BarRangeBoxes(*bar), c.boxes) << c.vertical << " " << c.value;
        EXPECT_EQ(BarSeams(*bar, 0), c.first) << c.vertical << " " << c.value;
        EXPECT_EQ(BarSeams(*bar, 1), c.second) << c.vertical << " " << c.value;
    }
}

TEST_F(ProgressBars, AnEmptyRangeLaysOutNothing)
{
    for (float maximum : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        auto bar = TwoRanges(false);
        bar->SetValue(0.75f, true);
        bar->SetMaximum(maximum, true);
        for (const RangeBox& b : BarRangeBoxes(*bar))
            EXPECT_EQ(b.w, 0.0f) << maximum;
        EXPECT_EQ(BarSeams(*bar, 0), (std::array<int32_t, 8>{}));
    }
    // A value of NaN (a stored one) fills nothing either.
    auto bar = TwoRanges(true);
    bar->m_currentValue = std::numeric_limits<float>::quiet_NaN();
    bar->UpdateBar(true);
    for (const RangeBox& b : BarRangeBoxes(*bar)) {
        EXPECT_EQ(b.h, 0.0f);
        EXPECT_EQ(b.y, 100.0f);
    }
}

TEST_F(ProgressBars, ValuesAreClampedAndSnappedToSteps)
{
    gbuiProgressBar bar;
    EXPECT_EQ(bar.GetRanges().GetCount(), 1u);
    EXPECT_EQ(bar.GetMargins(), ScreenRect());
    EXPECT_EQ(bar.GetStepSize(), 0.1f);
    bar.SetValue(7.0f, false);
    EXPECT_EQ(bar.GetValue(), 1.0f);
    bar.SetValue(-7.0f, false);
    EXPECT_EQ(bar.GetValue(), 0.0f);

    bar.SetStepSize(0.25f);
    bar.SetForceValueToSteps(true, false);
    bar.SetValue(0.6f, false);
    EXPECT_EQ(bar.GetValue(), 0.5f);
    bar.SetRange(3.0f, 1.0f, false);
    EXPECT_EQ(bar.GetMinimum(), 1.0f);
    EXPECT_EQ(bar.GetMaximum(), 3.0f);
    EXPECT_EQ(bar.GetValue(), 0.5f);  // not clamped again
    bar.SetValue(2.9f, false);
    EXPECT_EQ(bar.GetValue(), 2.75f);

    bar.SetStepSize(5.0f);
    EXPECT_EQ(bar.GetStepSize(), 2.0f);
    bar.SetStepSize(0.0f);
    bar.SetForceValueToSteps(false, false);
    EXPECT_TRUE(bar.m_forceValueToSteps);
    bar.m_forceValueToSteps = 0;
    bar.SetForceValueToSteps(true, false);
    EXPECT_FALSE(bar.m_forceValueToSteps);
    // A stored bar may force steps of 0: the value is then only clamped.
    bar.m_forceValueToSteps = 1;
    bar.SetValue(1.3f, false);
    EXPECT_EQ(bar.GetValue(), 1.3f);

    // The end of an added range stays in the bar's range; the primary one
    // takes its end as given.
    bar.AddRange(nullptr, 9.0f, false);
    EXPECT_EQ(BarRangeAt(bar, 1)->m_endValue, 3.0f);
    bar.SetPrimaryRange(&m_range.style, 9.0f);
    EXPECT_EQ(BarRangeAt(bar, 0)->m_endValue, 9.0f);
    EXPECT_EQ(BarRangeAt(bar, 0)->m_pControl->GetStyle(), &m_range.style);

    bar.SetId(12);
    EXPECT_EQ(BarRangeAt(bar, 0)->m_pControl->GetId(), 12);
    EXPECT_EQ(BarRangeAt(bar, 1)->m_pControl->GetId(), 12);
    EXPECT_EQ(gbuiProgressBar(1, nullptr, 0, 0, 5, 5, nullptr, nullptr, nullptr, 1.0f).GetRanges().GetCount(), 0u);
}

TEST_F(ProgressBars, ARebuildGivesEveryRangeANewStaticInItsStyle)
{
    auto bar = TwoRanges(false);
    bar->SetValue(0.75f, true);
    bar->Rebuild(nullptr);
    const gbuiStatic* after = BarRangeAt(*bar, 1)->m_pControl;
    EXPECT_NE(after, nullptr);
    EXPECT_EQ(after->GetStyle(), &m_range.style);
    EXPECT_EQ(after->GetParent(), bar.get());
    EXPECT_TRUE(bar->IsChild(after));
    EXPECT_EQ(bar->m_children.GetCount(), 2u);
    EXPECT_EQ(BarRangeBoxes(*bar), (std::vector<RangeBox>{{0, 0, 50, 10}, {50, 0, 25, 10}}));
}

// Two ranges in a layout: their styles by reference, their ends, the bar's
// members; the margins stored in the other unit are converted on reading.
TEST_F(ProgressBars, ALayoutKeepsTheRangesAndConvertsStrayMarginUnits)
{
    const struct {
        bool scaled;
        ScreenRect stored, read;
    } cases[] = {
        {false, {0, 100, 0, 10}, {0, 100, 0, 10}},
        {false, {0, 0.5f, 0.25f, 0.5f}, {0, 512, 192, 384}},
        {false, {0, 0.5f, 0, 10}, {0, 0.5f, 0, 10}},
        {true, {0, 0.5f, 0, 0.25f}, {0, 0.5f, 0, 0.25f}},
        {true, {256, 512, 0, 384}, {0.25f, 0.5f, 0, 0.5f}},
    };
    for (const auto& c : cases) {
        gbuiGUIPartition made;
        auto* style = new BasicControlStyle;
        style->m_id = 40;
        made.AddBasicControlStyle(style);
        auto* bar = new gbuiProgressBar(3, nullptr, 0, 0, 100, 10, nullptr, nullptr, style, 0.5f);
        bar->AddRange(nullptr, 1.0f, false);
        bar->SetStepSize(0.125f);
        bar->SetForceValueToSteps(true, false);
        bar->SetVerticalOrientation(true, false);
        bar->SetValue(0.75f, false);
        if (c.scaled)
            bar->m_flags |= GBUI_CTRL_SCALED;
        bar->m_margins = c.stored;
        made.AddControl(bar);
        const auto path = m_root / "bar.uil";
        ASSERT_TRUE(made.Save(path.string().c_str()));

        gbuiGUIPartition loaded;
        ASSERT_TRUE(loaded.Load("bar.uil", nullptr, true));
        auto* read = dynamic_cast<gbuiProgressBar*>(loaded.GetControlById(3));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetMargins(), c.read) << c.scaled << " " << c.stored.right;
        ASSERT_EQ(read->GetRanges().GetCount(), 2u);
        EXPECT_EQ(BarRangeAt(*read, 0)->m_pControl->GetStyle(), loaded.m_controlStyles.First());
        EXPECT_EQ(BarRangeAt(*read, 1)->m_pControl->GetStyle(), nullptr);
        EXPECT_EQ(BarRangeAt(*read, 0)->m_endValue, 0.5f);
        EXPECT_EQ(BarRangeAt(*read, 1)->m_endValue, 1.0f);
        EXPECT_EQ(read->GetValue(), 0.75f);
        EXPECT_EQ(read->GetStepSize(), 0.125f);
        EXPECT_TRUE(read->m_forceValueToSteps);
        EXPECT_TRUE(read->GetVerticalOrientation());
        if (c.stored == c.read) {
            const auto again = m_root / "again.uil";
            ASSERT_TRUE(loaded.Save(again.string().c_str()));
            EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(path));
        }
    }
}

// The record's tail: barCount, then each range's style and end; a negative
// count or one past the bytes left fails the read.
TEST_F(ProgressBars, ARangeCountTheBytesCannotHoldFailsTheRead)
{
    gbuiProgressBar bar;
    bar.AddRange(nullptr, 0.5f, false);
    const auto bytes = StoreBytes([&](ZQArchive& ar) { EXPECT_TRUE(bar.Serialize(ar)); });
    // Two ranges of a null style (a tag and an id) and an end.
    ASSERT_GT(bytes.size(), 22u);
    const size_t countAt = bytes.size() - 22;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(countAt), bytes.begin() + long(countAt) + 4),
              (std::vector<uint8_t>{2, 0, 0, 0}));
    for (int32_t count : {-1, 3, 0x7FFFFFFF}) {
        std::vector<uint8_t> bad = bytes;
        std::memcpy(bad.data() + countAt, &count, 4);
        gbuiProgressBar read;
        LoadFixture f(bad, "bad_bar.bin");
        read.Serialize(f.ar);
        EXPECT_FALSE(f.ar.IsOk()) << count;
    }
    gbuiProgressBar read;
    LoadFixture f(bytes);
    EXPECT_TRUE(read.Serialize(f.ar) && f.ar.IsOk() && f.ar.BytesLeft() == 0);
    EXPECT_EQ(read.GetRanges().GetCount(), 2u);
    EXPECT_EQ(BarRangeAt(read, 1)->m_endValue, 0.5f);
}

}  // namespace
