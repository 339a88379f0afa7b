// The gauge's bands and labels, and the bitmap copy.
#include <gtest/gtest.h>

#include "editor/controls/BandColours.h"
#include "editor/controls/DrawBitmapAt.h"
#include "editor/controls/ScaleGauge.h"
#include "platform/mfc/MfcDriver.h"

using mfc::DrawOp;
using mfc::ScopedUi;

namespace {
// A top-level window holding one owner-drawn control of the given size.
struct Host {
    CWnd top;
    Host() { top.Create("", "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0); }
};

std::vector<DrawOp> Ops(const mfc::DrawLog& log, DrawOp::Kind kind)
{
    std::vector<DrawOp> out;
    for (const DrawOp& op : log)
        if (op.kind == kind)
            out.push_back(op);
    return out;
}
}  // namespace

TEST(ScaleGauge, SeventyTwoPixelsMakeBandsOfNineAndEighteen)
{
    ScopedUi ui;
    Host host;
    CScaleGauge gauge;
    gauge.m_labelRow = 5;
    ASSERT_TRUE(gauge.Create("BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 130, 82), &host.top, 1));
    ui.Pump();
    mfc::DrawLog log = ScopedUi::Drawing(gauge.m_hWnd);
    std::vector<DrawOp> fills = Ops(log, DrawOp::Fill), texts = Ops(log, DrawOp::Text);
    ASSERT_EQ(fills.size(), 5u);
    ASSERT_EQ(texts.size(), 5u);
    const CRect bands[5] = {CRect(0, 63, 120, 72), CRect(0, 45, 120, 63), CRect(0, 27, 120, 45), CRect(0, 9, 120, 27),
                            CRect(0, 0, 120, 9)};
    const char* labels[5] = {"Very High", "High", "Moderate", "Low", "Very Low"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(fills[size_t(i)].rect == bands[i]) << i;
        EXPECT_EQ(fills[size_t(i)].colour, kBandColours[i]) << i;
        EXPECT_EQ(texts[size_t(i)].text, labels[i]);
        EXPECT_TRUE(texts[size_t(i)].rect == bands[i]) << i;
        EXPECT_EQ(texts[size_t(i)].flags, DT_SINGLELINE | DT_LEFT | DT_TOP);
        EXPECT_EQ(texts[size_t(i)].bkMode, TRANSPARENT);
    }
    EXPECT_EQ(kBandColours[0], RGB(255, 0, 0));
    EXPECT_EQ(kBandColours[4], RGB(0, 180, 0));
}

TEST(ScaleGauge, OwnLabelsAndTheDisabledGrey)
{
    ScopedUi ui;
    Host host;
    CScaleGauge gauge;
    gauge.m_labelRow = -1;
    const char* own[5] = {"a", "b", "c", "d", "e"};
    for (int i = 0; i < 5; ++i)
        gauge.m_labels[i] = own[i];
    ASSERT_TRUE(gauge.Create("BUTTON", "", WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_OWNERDRAW,
                             CRect(0, 0, 30, 60), &host.top, 1));
    ui.Pump();
    mfc::DrawLog log = ScopedUi::Drawing(gauge.m_hWnd);
    std::vector<DrawOp> fills = Ops(log, DrawOp::Fill), texts = Ops(log, DrawOp::Text);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].colour, RGB(180, 180, 180));
    EXPECT_TRUE(fills[0].rect == CRect(0, 0, 30, 60));
    ASSERT_EQ(texts.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(texts[size_t(i)].text, own[i]);
    // A row out of the table draws empty labels.
    gauge.m_labelRow = 99;
    EXPECT_EQ(gauge.Label(0), "");
}

TEST(DrawBitmapAt, CopiesTheWholeBitmapToThePoint)
{
    ScopedUi ui;
    Host host;
    std::vector<uint8_t> bits(128 * 128 * 4, 0);
    bits[0] = 0x33, bits[1] = 0x22, bits[2] = 0x11;
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(128, 128, 1, 32, bits.data()));
    CClientDC dc(&host.top);
    DrawBitmapAt(&dc, &bitmap, 0, 0);
    mfc::DrawLog log = ScopedUi::Drawing(host.top.m_hWnd);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, DrawOp::Blit);
    EXPECT_TRUE(log[0].rect == CRect(0, 0, 128, 128));
    EXPECT_EQ(log[0].firstPixel, 0x112233u);
}

namespace {

// The texts a gauge of its own labels draws in the rectangle given.
std::vector<DrawOp> OwnLabelsDrawn(ScopedUi& ui, Host& host, CScaleGauge& gauge, const char* const (&labels)[5],
                                   const CRect& r)
{
    gauge.m_labelRow = -1;
    for (int i = 0; i < 5; ++i)
        gauge.m_labels[i] = labels[i];
    EXPECT_TRUE(gauge.Create("BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, r, &host.top, 1));
    ui.Pump();
    return Ops(ScopedUi::Drawing(gauge.m_hWnd), DrawOp::Text);
}

}  // namespace

// A label wider than its band is wrapped at its words inside the band
// (an alliance's "Telegrams / Postal Mail" in a narrow gauge), never cut
// in a word; one that fits stays on its line.
TEST(ScaleGauge, ALabelWiderThanItsBandWrapsAtItsWords)
{
    ScopedUi ui;
    Host host;
    CScaleGauge gauge;
    const char* own[5] = {"Face to Face", "Telegrams / Postal Mail", "Phone", "Cell Phones / E-mail", "Sat"};
    std::vector<DrawOp> texts = OwnLabelsDrawn(ui, host, gauge, own, CRect(0, 0, 70, 120));
    CClientDC dc(&gauge);
    ASSERT_EQ(texts.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const DrawOp& t = texts[size_t(i)];
        const bool wide = dc.GetTextExtent(own[i]).cx > t.rect.Width();
        EXPECT_EQ((t.flags & DT_WORDBREAK) != 0, wide) << own[i];
        EXPECT_EQ((t.flags & DT_SINGLELINE) != 0, !wide) << own[i];
        std::string joined;
        for (const std::string& line : t.lines)
            joined += (joined.empty() ? "" : " ") + line;
        EXPECT_EQ(joined, own[i]) << "a word was cut";
        if (wide)
            EXPECT_GT(t.lines.size(), 1u) << own[i];
    }
    EXPECT_TRUE(dc.GetTextExtent(own[1]).cx > 70) << "the test needs a label wider than the gauge";
}

// A wrapped label of the bottom band, a line and a half high, rises to end
// at the gauge's foot: "Unsatisfactory to vast majority" is read whole.
TEST(ScaleGauge, AWrappedLabelTallerThanItsBandEndsAtItsFoot)
{
    ScopedUi ui;
    Host host;
    CScaleGauge gauge;
    const char* own[5] = {"Unsatisfactory to vast majority", "Unsatisfactory", "Equal", "Satisfactory", "Best"};
    std::vector<DrawOp> texts = OwnLabelsDrawn(ui, host, gauge, own, CRect(0, 0, 140, 130));
    ASSERT_EQ(texts.size(), 5u);
    const DrawOp& bottom = texts[0];
    ASSERT_EQ(bottom.lines.size(), 2u) << "the test needs a label of two lines";
    CClientDC dc(&gauge);
    const int needed = int(bottom.lines.size()) * int(dc.GetTextExtent("Ay").cy);
    EXPECT_EQ(bottom.rect.bottom, 130);
    EXPECT_GE(bottom.rect.Height(), needed) << "the last line is cut at the band's foot";
    // The next band's own label stays at its top, above the risen one.
    EXPECT_LE(texts[1].rect.top + int(dc.GetTextExtent("Ay").cy), bottom.rect.top);
}
