// The tree's connection line: its two mitred bars in pixels and in shares
// of the screen, the pattern repeated one texel per pixel, clipping each
// bar on its own, and textures without texels.
#include <gtest/gtest.h>

#include "GbuiTestSupport.h"
#include "TreeElbow.h"

namespace {

constexpr NiColorA kLineColor(0.2f, 0.4f, 0.6f, 1.0f);

// A texture of a given size that is never drawn.
class ElbowSizedTexture : public NiTexture {
public:
    // The size is all these tests need from a texture: the line divides distances in pixels by it
    // to get texture coordinates. Zero is allowed on either axis.
    ElbowSizedTexture(uint32_t width, uint32_t height) : m_w(width), m_h(height) {}
    uint32_t GetWidth() const override { return m_w; }
    uint32_t GetHeight() const override { return m_h; }

private:
    uint32_t m_w, m_h;
};

// The tests read the corners and texture coordinates straight from the line's screen elements, one
// element for each bar. With the 8 by 4 pattern, a distance along a bar is divided by 8 for u and
// one across it by 4 for v.
class TreeElbowTest : public gbuitest::ToolkitTest {
protected:
    static const ScreenElement* Bar(const TreeElbow& e, uint32_t bar) { return e.m_spScreenData->GetElement(bar); }
    static void ExpectPoint(const ScreenPoint& p, float x, float y, const char* what)
    {
        EXPECT_FLOAT_EQ(p.x, x) << what;
        EXPECT_FLOAT_EQ(p.y, y) << what;
    }
    static void ExpectUv(const NiTexCoord& t, float u, float v, const char* what)
    {
        EXPECT_FLOAT_EQ(t.u, u) << what;
        EXPECT_FLOAT_EQ(t.v, v) << what;
    }
    NiPointer<NiTexture> m_spPattern = new ElbowSizedTexture(8, 4);
};

TEST_F(TreeElbowTest, ALineThinnerThanAPixelIsOnePixel)
{
    NiPointer<TreeElbow> e = new TreeElbow(m_spPattern, 0, 0, 10, 10, 0.25f, 0.5f, kLineColor, 0, 1, 1);
    // The width passed in is 0.5 and is raised to 1.
    EXPECT_EQ(e->m_fLineWidth, 1.0f);
    EXPECT_STREQ(e->GetTypeRecord()->GetName(), "TreeElbow");
    EXPECT_EQ(e->m_shadowAlpha, 0.5f);
    EXPECT_EQ(e->m_position.z, 0.0f);
    // The pattern repeats along a bar, in S, and must not repeat across its thickness, in T.
    EXPECT_EQ(e->GetTexturing()->GetBaseMap()->m_eClamp, NiTexturingProperty::WRAP_S_CLAMP_T);
    EXPECT_EQ(e->GetNode()->GetAt(0), e->m_spScreenGeometry);
}

// Pixels: both bars two pixels thick, meeting on the diagonal at the
// bottom-left corner; the pattern runs from the horizontal bar's right end
// and from the corner up, one texel per pixel.
TEST_F(TreeElbowTest, BarsMeetOnTheDiagonalAndRepeatThePattern)
{
    NiPointer<TreeElbow> e = new TreeElbow(m_spPattern, 5, 6, 20, 30, 0.25f, 2.0f, kLineColor, 0, 1, 1);
    ASSERT_EQ(e->m_spScreenData->ElementCount(), 2u);
    const ScreenElement* h = Bar(*e, TreeElbow::kHorizontalBar);
    ASSERT_EQ(h->GetVertexCount(), 4u);
    // Outer corners lie on the full 20 by 30 outline and inner ones two pixels inside it, so the
    // free right end is slanted as well as the corner.
    ExpectPoint(h->GetPositions()[0], 20, 30, "h right");
    ExpectPoint(h->GetPositions()[1], 18, 28, "h inner right");
    ExpectPoint(h->GetPositions()[2], 2, 28, "h inner left");
    ExpectPoint(h->GetPositions()[3], 0, 30, "h left");
    ExpectUv(h->GetTextures()[0], 0, 0, "h right");
    // u counts from the right end: the inner right corner is 2 pixels along, the inner left 18,
    // the outer left 20. Across the bar, 2 of 4 texels give a v of 0.5.
    ExpectUv(h->GetTextures()[1], 2.0f / 8, 0.5f, "h inner right");
    ExpectUv(h->GetTextures()[2], 18.0f / 8, 0.5f, "h inner left");
    ExpectUv(h->GetTextures()[3], 20.0f / 8, 0, "h left");

    const ScreenElement* v = Bar(*e, TreeElbow::kVerticalBar);
    // The first two points are the horizontal bar's last two in reverse, so the bars share the
    // diagonal without a gap or overlap. Here u counts upwards from the corner, reaching 30/8 at
    // the top.
    ExpectPoint(v->GetPositions()[0], 0, 30, "v corner");
    ExpectPoint(v->GetPositions()[1], 2, 28, "v inner corner");
    ExpectPoint(v->GetPositions()[2], 2, 2, "v inner top");
    ExpectPoint(v->GetPositions()[3], 0, 0, "v top");
    ExpectUv(v->GetTextures()[1], 2.0f / 8, 0.5f, "v inner corner");
    ExpectUv(v->GetTextures()[2], 28.0f / 8, 0.5f, "v inner top");
    ExpectUv(v->GetTextures()[3], 30.0f / 8, 0, "v top");

    // The position is carried by the node; the corners above are relative to it.
    const NiPoint3& at = e->GetNode()->GetTranslate();
    EXPECT_EQ(at.x, 5.0f);
    EXPECT_EQ(at.y, 6.0f);
}

TEST_F(TreeElbowTest, InSharesOfTheScreenALineIsOneReferencePixel)
{
    NiPointer<TreeElbow> e =
        new TreeElbow(m_spPattern, 0, 0, 0.05f, 0.1f, 0.25f, 1.0f, kLineColor, GBUI_DRAW_UNIT_COORDS, 1, 1);
    const float t = 1.0f / 768.0f;
    const ScreenElement* h = Bar(*e, TreeElbow::kHorizontalBar);
    EXPECT_NEAR(h->GetPositions()[0].y - h->GetPositions()[1].y, t, 1e-8);
    const ScreenElement* v = Bar(*e, TreeElbow::kVerticalBar);
    // The vertical bar is as thick as the horizontal one in shares, t on both axes; the factor of
    // 0.75 applies only to the pattern.
    EXPECT_NEAR(v->GetPositions()[1].x - v->GetPositions()[0].x, t, 1e-8);
    EXPECT_FLOAT_EQ(v->GetPositions()[2].y, t);
    // Along the bar, one texel per reference pixel.
    EXPECT_FLOAT_EQ(h->GetTextures()[3].u, 0.05f / (0.75f * t * 8));
    EXPECT_FLOAT_EQ(v->GetTextures()[3].u, 0.1f / (t * 8));
}

TEST_F(TreeElbowTest, AClipCuttingTheVerticalBarLeavesTheHorizontalBarWhole)
{
    NiPointer<TreeElbow> e = new TreeElbow(m_spPattern, 0, 0, 20, 30, 0.25f, 1.0f, kLineColor, 0, 1, 1);
    // Cuts off the top 10 pixels. Under a clip each bar is a plain rectangle without slanted ends,
    // and points 0 and 2 are its top-left and bottom-right corners.
    e->SetClipRect(ScreenRect(0, 40, 10, 40));
    const ScreenElement* h = Bar(*e, TreeElbow::kHorizontalBar);
    ExpectPoint(h->GetPositions()[0], 0, 29, "h top-left");
    ExpectPoint(h->GetPositions()[2], 20, 30, "h bottom-right");
    // The coordinates keep their direction: u is 20/8 at the left and 0 at the right end, and v
    // goes from 0.25 on the inner edge to 0 on the outer.
    ExpectUv(h->GetTextures()[0], 20.0f / 8, 0.25f, "h top-left");
    ExpectUv(h->GetTextures()[2], 0, 0, "h bottom-right");
    const ScreenElement* v = Bar(*e, TreeElbow::kVerticalBar);
    ExpectPoint(v->GetPositions()[0], 0, 10, "v top-left");
    ExpectPoint(v->GetPositions()[2], 1, 30, "v bottom-right");
    // The pattern along the kept part: 20 pixels up from the corner.
    ExpectUv(v->GetTextures()[0], 20.0f / 8, 0, "v top-left");
    ExpectUv(v->GetTextures()[2], 0, 0.25f, "v bottom-right");

    // Clipped away, or clipped to nothing of one bar.
    e->SetClipRect(ScreenRect(-1, -1, -1, -1));
    // A bar with nothing left keeps its element but has no width.
    for (uint32_t bar : {TreeElbow::kHorizontalBar, TreeElbow::kVerticalBar}) {
        const ScreenPoint* p = Bar(*e, bar)->GetPositions();
        EXPECT_EQ(p[2].x - p[0].x, 0.0f) << bar;
    }
    // This clip misses each bar for a different reason: the horizontal one at y 29 to 30 is below
    // its bottom of 20, the vertical one at x 0 to 1 is left of its edge at 5.
    e->SetClipRect(ScreenRect(5, 40, 0, 20));
    EXPECT_EQ(Bar(*e, TreeElbow::kHorizontalBar)->GetPositions()[2].x, 0.0f);
    EXPECT_EQ(Bar(*e, TreeElbow::kVerticalBar)->GetPositions()[2].x, 0.0f);
}

TEST_F(TreeElbowTest, ATextureWithoutTexelsGivesZeroCoordinates)
{
    // Covers each axis being zero alone and both together. A plain division by the size would give
    // infinity or NaN; the coordinate on that axis has to be 0 instead.
    for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{0, 4}, {8, 0}, {0, 0}}) {
        NiPointer<NiTexture> empty = new ElbowSizedTexture(w, h);
        NiPointer<TreeElbow> e = new TreeElbow(empty, 0, 0, 20, 30, 0.25f, 1.0f, kLineColor, 0, 1, 1);
        for (uint32_t bar : {TreeElbow::kHorizontalBar, TreeElbow::kVerticalBar}) {
            const NiTexCoord* uv = Bar(*e, bar)->GetTextures();
            for (int i = 0; i < 4; ++i) {
                if (w == 0) {
                    EXPECT_EQ(uv[i].u, 0.0f) << w << "x" << h;
                }
                if (h == 0) {
                    EXPECT_EQ(uv[i].v, 0.0f) << w << "x" << h;
                }
            }
        }
    }
}

TEST_F(TreeElbowTest, WithoutATextureNothingIsDrawn)
{
    NiPointer<TreeElbow> e = new TreeElbow(nullptr, 0, 0, 20, 30, 0.25f, 1.0f, kLineColor, 0, 1, 1);
    EXPECT_EQ(e->m_spScreenGeometry, nullptr);
    // Resizing must also cope with there being no geometry, and must not attach any.
    e->SetSize(40, 40);
    EXPECT_EQ(e->GetNode()->GetAt(0), nullptr);
}

TEST_F(TreeElbowTest, ASizeRebuildsOnlyWhenItChanges)
{
    NiPointer<TreeElbow> e = new TreeElbow(m_spPattern, 0, 0, 20, 30, 0.25f, 1.0f, kLineColor, 0, 1, 1);
    // Repeats the current size, so the corners have to stay as they were built.
    e->SetSize(20, 30);
    EXPECT_EQ(Bar(*e, TreeElbow::kVerticalBar)->GetPositions()[3].y, 0.0f);
    e->SetSize(10, 12);
    EXPECT_EQ(e->m_fWidth, 10.0f);
    EXPECT_EQ(Bar(*e, TreeElbow::kHorizontalBar)->GetPositions()[0].x, 10.0f);
    EXPECT_EQ(Bar(*e, TreeElbow::kVerticalBar)->GetPositions()[0].y, 12.0f);
    // SetSize has already rebuilt the bars itself, so nothing is left marked for a later update.
    EXPECT_EQ(e->m_dirty, 0);
}

}  // namespace
