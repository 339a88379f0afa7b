// The frame-rate display: the rate over the last 20 frames, the statistics
// (finite whatever the frame times), the digit texture and quads, and the
// attachment to the screen-space camera.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "../../../platform/FakeDebug.h"
#include "AppFrameRate.h"
#include "NiApplication.h"
#include "NiPixelData.h"
#include "NiScreenGeometry.h"
#include "NiScreenSpaceCamera.h"
#include "RendererTestSupport.h"

namespace {

// The displays under test take the time from the static NiApplication::CurrentFrameTime, so a test
// sets that clock by hand and results do not depend on the machine's speed. It is put back to zero
// around each test.
class FrameRate : public fakes::RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        Make(fakes::WindowedParams());
        NiApplication::CurrentFrameTime = 0.0f;
    }
    void TearDown() override
    {
        // The camera is held by a static pointer and would otherwise stay alive past this test and
        // its renderer.
        NiApplication::ms_spScreenSpaceCamera = nullptr;
        NiApplication::CurrentFrameTime = 0.0f;
        RendererTest::TearDown();
    }
    // The clock has to be set before CountFrame, which reads it and takes no time of its own.
    static void FrameAt(AppFrameRate& display, float time)
    {
        NiApplication::CurrentFrameTime = time;
        display.CountFrame();
    }
};

constexpr uint32_t B = AppFrameRate::BLANK_GLYPH;

TEST_F(FrameRate, RateNeedsTwentyFramesThenSpansTheLastTwenty)
{
    AppFrameRate display(0);
    FrameAt(display, 1.0f);  // the first frame only starts the clock
    // Nineteen counted frames are one too few, so the rate stays exactly 0.
    for (int i = 1; i <= 19; ++i) {
        FrameAt(display, 1.0f + 0.01f * float(i));
        EXPECT_EQ(display.GetRate(), 0.0f) << i << " counted frames";
    }
    FrameAt(display, 1.20f);
    // The twenty counted frames run from 1.01 to 1.20, which is 19 gaps in 0.19 seconds, or 100
    // fps.
    EXPECT_NEAR(display.GetRate(), 19.0f / 0.19f, 0.05f);
    // From then on the window slides: one slow frame shows at once.
    FrameAt(display, 1.30f);
    // The oldest frame has dropped out, so the window runs from 1.02 to 1.30: 19 gaps in 0.28
    // seconds, about 67.9 fps. The instant rate sees only the last gap of 0.1 seconds.
    EXPECT_NEAR(display.GetRate(), 19.0f / (1.30f - 1.02f), 0.05f);
    EXPECT_NEAR(display.GetInstantRate(), 10.0f, 0.01f);
    // CountFrame ran 22 times, but the first call is not counted.
    EXPECT_EQ(display.GetFrameCount(), 21u);
}

TEST_F(FrameRate, HistogramTakesEveryInstantRateIntoRange)
{
    // The constructor's 100 is the number of histogram entries, and the buffer handed to
    // GetStatistics below must have the same length.
    AppFrameRate display(100);
    const struct {
        float time;
        uint32_t bin;
    } frames[] = {
        {0.0f, 0},            // first frame: not counted
        {0.0f, 0},            // no time passed: rate 0
        {1e-12f, 99},         // 1e12 fps, more than any integer holds: clamped first
        {0.5f, 2},            // 2 fps
        {0.75f, 4},           // 4 fps
        {0.755f, 99},         // 200 fps lands in the last entry
        {0.5f, 0},            // time went back: rate 0
    };
    std::vector<uint32_t> expected(100, 0);
    for (size_t i = 0; i < std::size(frames); ++i) {
        FrameAt(display, frames[i].time);
        // Entry i counts rates of i fps, and the last one also takes everything above it. The
        // table ends with two frames in entry 0 and two in entry 99.
        if (i > 0)
            ++expected[frames[i].bin];
    }
    // Filled with a value no count reaches here, so an entry that GetStatistics left unwritten
    // would be noticed.
    std::vector<uint32_t> histogram(100, 0xDEAD);
    float average, spread, lowest, highest;
    display.GetStatistics(average, spread, lowest, highest, histogram.data());
    EXPECT_EQ(histogram, expected);
}

TEST_F(FrameRate, StatisticsStayFinite)
{
    struct Case {
        const char* name;
        std::vector<float> times;
        float average, spread, lowest, highest;
    };
    const Case cases[] = {
        // No frame: the starting extremes' reciprocals.
        {"no frame", {}, 0.0f, 0.0f, -0.00001f, 0.00001f},
        {"first frame only", {5.0f}, 0.0f, 0.0f, -0.00001f, 0.00001f},
        {"one counted frame", {5.0f, 5.5f}, 2.0f, 0.0f, 2.0f, 2.0f},
        // Every frame at the same moment: zero span and zero deltas.
        {"no time passes", {3.0f, 3.0f, 3.0f, 3.0f}, 0.0f, 0.0f, 0.0f, 0.0f},
        {"steady 50 fps", {0.0f, 0.02f, 0.04f, 0.06f, 0.08f}, 50.0f, 0.0f, 50.0f, 50.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppFrameRate display(0);
        for (float t : c.times)
            FrameAt(display, t);
        // Starting at -1 makes an output that was never written fail the comparisons below.
        float average = -1, spread = -1, lowest = -1, highest = -1;
        display.GetStatistics(average, spread, lowest, highest, nullptr);
        for (float v : {average, spread, lowest, highest})
            EXPECT_TRUE(std::isfinite(v));
        EXPECT_NEAR(average, c.average, 0.01f);
        EXPECT_NEAR(spread, c.spread, 0.01f);
        // The expected values run from 0.00001 to 50, so a fixed tolerance of 0.01 would accept
        // nearly anything for the small ones. The tolerance is 1 percent instead, plus a tiny
        // amount that keeps it above zero when 0 is expected.
        EXPECT_NEAR(lowest, c.lowest, 0.01f * std::fabs(c.lowest) + 1e-9f);
        EXPECT_NEAR(highest, c.highest, 0.01f * std::fabs(c.highest) + 1e-9f);
    }
    // Uneven frames spread.
    AppFrameRate display(0);
    // The gaps alternate between 0.01 and 0.02 seconds, that is 100 and 50 fps. The average is
    // frames over time, 4 / 0.06 or about 66.7, and not the mean of the rates, which would be 75.
    for (float t : {0.0f, 0.01f, 0.03f, 0.04f, 0.06f})
        FrameAt(display, t);
    float average, spread, lowest, highest;
    display.GetStatistics(average, spread, lowest, highest, nullptr);
    EXPECT_NEAR(average, 4.0f / 0.06f, 0.01f);
    EXPECT_GT(spread, 0.0f);
    EXPECT_NEAR(lowest, 50.0f, 0.1f);
    EXPECT_NEAR(highest, 100.0f, 0.1f);
}

// The rate is rounded first, so 7.5 shows as 8, and only the last three digits are kept: 1234
// shows as 234. Leading zeros become blanks, but a zero behind another digit stays, as in 105.
TEST_F(FrameRate, ThreeDigitsOfTheRoundedRate)
{
    const struct {
        float rate;
        // Hundreds, tens and units, from left to right.
        uint32_t glyphs[3];
    } cases[] = {
        {1234.4f, {2, 3, 4}},
        {7.5f, {B, B, 8}},
        {0.0f, {B, B, B}},
        {0.49f, {B, B, B}},
        {99.5f, {1, 0, 0}},
        {105.0f, {1, 0, 5}},
        {60.2f, {B, 6, 0}},
        {-3.0f, {B, B, B}},
        // Beyond any count: the clamp's last three digits are zeros.
        {std::numeric_limits<float>::infinity(), {B, B, B}},
        {std::numeric_limits<float>::quiet_NaN(), {B, B, B}},
    };
    for (const auto& c : cases) {
        uint32_t glyphs[3];
        AppFrameRate::DigitsForRate(c.rate, glyphs);
        EXPECT_EQ(glyphs[0], c.glyphs[0]) << c.rate;
        EXPECT_EQ(glyphs[1], c.glyphs[1]) << c.rate;
        EXPECT_EQ(glyphs[2], c.glyphs[2]) << c.rate;
    }
}

TEST_F(FrameRate, DigitTextureHoldsTheGlyphTable)
{
    AppFrameRate display(0);
    NiPixelData* pixels = display.GetPixelData();
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(pixels->GetWidth(), 8u);
    ASSERT_EQ(pixels->GetHeight(), 256u);
    ASSERT_EQ(pixels->GetPixelStride(), 4u);
    // One glyph is 16 of the 256 rows, so the step is 0.0625 of the texture's height.
    EXPECT_FLOAT_EQ(display.GetGlyphStep(), 16.0f / 256.0f);
    for (uint32_t row = 0; row < 256; ++row) {
        for (uint32_t x = 0; x < 8; ++x) {
            const uint8_t* p = pixels->GetPixels() + (row * 8 + x) * 4;
            // Eleven glyphs of 16 rows fill rows 0 to 175. The row test comes first so that the
            // table is not indexed past its end for the rest. The highest bit is the leftmost
            // pixel.
            const bool set = row < 176 && (AppFrameRate::DIGIT_GLYPHS[row / 16][row % 16] & (0x80 >> x));
            const uint8_t v = set ? 255 : 0;
            // All four channels carry the same value, so unset pixels have zero alpha too.
            ASSERT_TRUE(p[0] == v && p[1] == v && p[2] == v && p[3] == v) << "row " << row << " x " << x;
        }
    }
    // Spot checks of the table itself: the top of a 0 and the foot of a 1.
    EXPECT_EQ(AppFrameRate::DIGIT_GLYPHS[0][0], 0x3C);
    EXPECT_EQ(AppFrameRate::DIGIT_GLYPHS[1][15], 0x3C);
    EXPECT_EQ(AppFrameRate::DIGIT_GLYPHS[9][7], 0x7F);
}

TEST_F(FrameRate, QuadsShowTheGlyphsOfTheRate)
{
    // The camera must exist before SetVisible(true), which attaches the geometry to its scene.
    NiApplication::ms_spScreenSpaceCamera = new NiScreenSpaceCamera;
    AppFrameRate display(0);
    NiScreenGeometry* geometry = display.GetScreenGeometry();
    ASSERT_NE(geometry, nullptr);
    NiGeometryData* data = geometry->GetModelData();
    ASSERT_EQ(data->GetVertexCount(), 12u);
    for (uint32_t quad = 0; quad < 3; ++quad) {
        // The quads are 8 wide and start at 0, 11 and 22, leaving 3 units between digits. Vertex 0
        // is the top left corner and vertex 2 the bottom right.
        const float left = float(quad * 11);
        const NiPoint3* v = data->GetVertices() + quad * 4;
        EXPECT_EQ(v[0].x, left);
        EXPECT_EQ(v[0].y, 0.0f);
        EXPECT_EQ(v[2].x, left + 8.0f);
        EXPECT_EQ(v[2].y, 16.0f);
    }

    // Not visible: nothing is drawn.
    for (int i = 0; i <= 20; ++i)
        FrameAt(display, 0.1f * float(i) / 12.34f);
    ASSERT_NEAR(display.GetRate(), 123.4f, 0.05f);
    display.Draw();
    // The drawn rate starts at -1, which no real rate equals, so it shows that Draw did nothing.
    EXPECT_EQ(display.GetDrawnRate(), -1.0f);

    display.SetVisible(true);
    NiNode* scene = NiNode::CastIfNode(NiApplication::ms_spScreenSpaceCamera->GetScene());
    ASSERT_NE(scene, nullptr);
    // Becoming visible adds one child to the scene, and hiding takes it out again below.
    EXPECT_EQ(scene->GetChildCount(), 1u);
    EXPECT_EQ(display.GetCamera(), NiApplication::ms_spScreenSpaceCamera);
    display.Draw();
    EXPECT_EQ(display.GetDrawnRate(), display.GetRate());
    const float step = 16.0f / 256.0f;
    const uint32_t glyphs[3] = {1, 2, 3};
    for (uint32_t quad = 0; quad < 3; ++quad) {
        const NiTexCoord* uv = data->GetTextures() + quad * 4;
        // Each quad selects its glyph by its texture rows alone: digit 2 spans v from 0.125 to
        // 0.1875. The corners run top left, bottom left, bottom right, top right.
        const float top = step * float(glyphs[quad]);
        EXPECT_EQ(uv[0].u, 0.0f);
        EXPECT_EQ(uv[0].v, top);
        EXPECT_EQ(uv[1].v, top + step);
        EXPECT_EQ(uv[2].u, 1.0f);
        EXPECT_EQ(uv[2].v, top + step);
        EXPECT_EQ(uv[3].v, top);
    }
    EXPECT_EQ(geometry->GetTranslate().x, 8.0f);
    EXPECT_EQ(geometry->GetTranslate().y, 8.0f);

    display.SetVisible(false);
    EXPECT_EQ(scene->GetChildCount(), 0u);
    EXPECT_EQ(display.GetCamera(), nullptr);
}

TEST_F(FrameRate, NoScreenSpaceCameraLeavesTheDisplayOff)
{
    // Set up before the call so that the message is caught. It is compared before SetVisible,
    // which could add further output.
    fakes::DebugOutput debug;
    AppFrameRate display(0);
    display.AddToCamera(nullptr);
    EXPECT_EQ(debug.Text(),
              "AppFrameRate::AddToCamera: No valid camera!  Make sure one has been created by overriding "
              "NiApplication::CreateScreenSpaceCamera\n");
    // Asking for the display without a camera must not crash. The frames that follow give a valid
    // rate, so only the missing camera can keep the drawn rate at -1.
    display.SetVisible(true);
    for (int i = 0; i <= 20; ++i)
        FrameAt(display, 0.01f * float(i));
    display.Draw();
    EXPECT_EQ(display.GetCamera(), nullptr);
    EXPECT_EQ(display.GetDrawnRate(), -1.0f);
}

}  // namespace
