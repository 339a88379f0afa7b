// Thick lines: the straight quad with its pushed-out ends, line lists,
// relative units, the polyline's sheared joints, widths below one pixel,
// texture changes, and lines whose ends coincide.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FormatPrefs.h"
#include "NiSourceTexture.h"
#include "PixelFormat.h"
#include "TexturedThickLine.h"
#include "gbuiScreenMetrics.h"

namespace {

// Builds thick lines of three kinds, single, list and polyline, and reads back the corners,
// colours and texture coordinates of the screen elements they turn into. The constructors build
// the geometry at once, so a fresh line can be inspected straight away. Later changes differ: a
// colour or alpha call rebuilds by itself, while a new texture, or points written straight into
// the line, wait for a rebuild. The last tests change a live line and compare it, element by
// element, with a new line given the same final values.
constexpr NiColorA kLineBlack(0, 0, 0, 1);

// Corners come in the order A, B, C, D: for a line drawn left to right, A and B are its start and
// end on the side of larger y, C and D its end and start on the other. The pointer reaches into
// the element's own array and is good only as long as that element is.
const ScreenPoint* Corners(const gbuiDrawable& d, uint32_t element)
{
    return d.m_spScreenData->GetElement(element)->GetPositions();
}

// The pixels are left unfilled because only the size matters here: texture coordinates come out as
// source pixels divided by texture pixels.
NiPointer<NiTexture> SizedTexture(uint32_t w, uint32_t h)
{
    NiPointer<NiPixelData> pixels = new NiPixelData(w, h, PixelFormat::PAL8(), 1);
    return NiSourceTexture::CreateFromPixelData(pixels, FormatPrefs());
}

TEST(ThickLines, HorizontalLineSpansItsWidthAndOnePixelPastEachEnd)
{
    // Width 4 puts the long sides 2 above and below y 50, at 52 and 48. The ends move out by one
    // pixel, from 100 to 99 and from 200 to 201.
    NiPointer<TexturedThickLine> line =
        new TexturedThickLine(100, 50, 200, 50, 0, 4, kLineBlack, 0, 1, 1, nullptr, 0, 0, 0, 0);
    ASSERT_EQ(line->m_spScreenData->ElementCount(), 1u);
    const ScreenPoint* p = Corners(*line, 0);
    EXPECT_FLOAT_EQ(p[0].x, 99.0f);  // A
    EXPECT_FLOAT_EQ(p[0].y, 52.0f);
    EXPECT_FLOAT_EQ(p[1].x, 201.0f);  // B
    EXPECT_FLOAT_EQ(p[1].y, 52.0f);
    EXPECT_FLOAT_EQ(p[2].x, 201.0f);  // C
    EXPECT_FLOAT_EQ(p[2].y, 48.0f);
    EXPECT_FLOAT_EQ(p[3].x, 99.0f);  // D
    EXPECT_FLOAT_EQ(p[3].y, 48.0f);
}

TEST(ThickLines, ListDrawsOneQuadPerLineInOrder)
{
    // Four floats make one line: (0, 0) to (10, 0), then (50, 60) to (50, 90).
    NiPointer<TexturedThickLineList> list = new TexturedThickLineList(
        {0, 0, 10, 0, 50, 60, 50, 90}, 0, 2, kLineBlack, 0, 1, 1, nullptr, 0, 0, 0, 0);
    ASSERT_EQ(list->m_spScreenData->ElementCount(), 2u);
    EXPECT_FLOAT_EQ(Corners(*list, 0)[0].x, -1.0f);
    // The second line is vertical, so its end is pushed out along y instead of x: 60 becomes 59.
    EXPECT_FLOAT_EQ(Corners(*list, 1)[0].y, 59.0f);
}

TEST(ThickLines, RelativeWidthFollowsTheReferenceHeight)
{
    // The sizes must be set before the line is made, since its constructor already computes the
    // corners from them. They belong to a shared object and stay set after this test.
    gbuiScreenMetrics::Get()->SetWidth(1024);
    gbuiScreenMetrics::Get()->SetHeight(768);
    NiPointer<TexturedThickLine> line = new TexturedThickLine(0.1f, 0.5f, 0.9f, 0.5f, 0, 1, kLineBlack,
                                                              gbuiDrawable::kRelative, 1, 1, nullptr, 0, 0, 0, 0);
    const ScreenPoint* p = Corners(*line, 0);
    // Relative corners are fractions of the screen, so the difference is multiplied by 768 to get
    // pixels. A width of 1 comes out as 1.28 pixels at this screen size.
    EXPECT_NEAR((p[0].y - p[3].y) * 768.0f, 1.28f, 1e-5f);
}

TEST(ThickLines, PolylineShearsItsJointsBySegmentSlope)
{
    NiPointer<TexturedThickPolyline> poly =
        new TexturedThickPolyline({{0, 0}, {10, 5}, {20, 5}}, 0, 1, kLineBlack, 0, 1, 1, nullptr, 0, 0, 0, 0);
    ASSERT_EQ(poly->m_spScreenData->ElementCount(), 2u);
    // The last segment comes first; the first segment's joint at (10, 5)
    // takes the flat second segment's shear 0, its start its own +1.
    const ScreenPoint* first = Corners(*poly, 1);
    // A moves left and D moves right by the same pixel, so the slanted start edge stays centred on
    // x 0.
    EXPECT_FLOAT_EQ(first[0].x, -1.0f);
    EXPECT_FLOAT_EQ(first[0].y, 1.0f);
    EXPECT_FLOAT_EQ(first[1].x, 10.0f);
    EXPECT_FLOAT_EQ(first[2].x, 10.0f);
    EXPECT_FLOAT_EQ(first[3].x, 1.0f);
    EXPECT_FLOAT_EQ(Corners(*poly, 0)[0].x, 10.0f) << "flat neighbours share their joint";
}

TEST(ThickLines, WidthBelowOnePixelDrawsAsOne)
{
    NiPointer<TexturedThickLine> line =
        new TexturedThickLine(0, 10, 50, 10, 0, 0.5f, kLineBlack, 0, 1, 1, nullptr, 0, 0, 0, 0);
    // The stored width itself is raised from 0.5 to 1, and the quad's height follows from it.
    EXPECT_EQ(line->m_lineWidth, 1.0f);
    EXPECT_FLOAT_EQ(Corners(*line, 0)[0].y - Corners(*line, 0)[3].y, 1.0f);
}

TEST(ThickLines, NewTextureTakesEffectAtTheNextRebuild)
{
    NiPointer<NiTexture> wide = SizedTexture(64, 16), narrow = SizedTexture(16, 16);
    ASSERT_TRUE(wide && narrow);
    // The source rectangle is 16 by 8 pixels from the corner (0, 0), so the right edge lies at 16
    // / 64 = 0.25 on the wide texture and at 16 / 16 = 1 on the narrow one.
    NiPointer<TexturedThickLine> line =
        new TexturedThickLine(0, 10, 50, 10, 0, 6, kLineBlack, 0, 1, 1, wide, 0, 0, 16, 8);
    const NiTexCoord* uv = line->m_spScreenData->GetElement(0)->GetTextures();
    ASSERT_NE(uv, nullptr);
    EXPECT_FLOAT_EQ(uv[1].u, 0.25f);
    line->SetTexture(narrow);
    // Setting the texture leaves the old coordinates in place until UpdateGeometry. They are
    // fetched anew each time instead of through uv, as a rebuild need not keep the array where it
    // was.
    EXPECT_FLOAT_EQ(line->m_spScreenData->GetElement(0)->GetTextures()[1].u, 0.25f);
    line->UpdateGeometry();
    EXPECT_FLOAT_EQ(line->m_spScreenData->GetElement(0)->GetTextures()[1].u, 1.0f);
}

TEST(ThickLines, CoincidingEndsDrawNothing)
{
    // A line without length has no direction to widen it across, so it gets no element at all.
    NiPointer<TexturedThickLine> line =
        new TexturedThickLine(30, 30, 30, 30, 0, 3, kLineBlack, 0, 1, 1, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(line->m_spScreenData->ElementCount(), 0u);
    // The empty first line takes no element, so element 0 is the second line.
    NiPointer<TexturedThickLineList> list =
        new TexturedThickLineList({5, 5, 5, 5, 0, 0, 10, 0}, 0, 3, kLineBlack, 0, 1, 1, nullptr, 0, 0, 0, 0);
    ASSERT_EQ(list->m_spScreenData->ElementCount(), 1u);
    // Dividing by the first line's zero length would give infinities or NaN; none may reach the
    // corners that are drawn.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(std::isfinite(Corners(*list, 0)[i].x) && std::isfinite(Corners(*list, 0)[i].y));
}

TEST(ThickLines, EveryKindRebuildsItsVertexColours)
{
    const NiColorA red(1, 0, 0, 1);
    std::vector<NiPointer<TexturedThickLineBase>> lines = {
        new TexturedThickLine(0, 0, 10, 0, 0, 1, kLineBlack, 0, 1, 1, nullptr, 0, 0, 0, 0),
        new TexturedThickLineList({0, 0, 10, 0}, 0, 1, kLineBlack, 0, 1, 1, nullptr, 0, 0, 0, 0),
        new TexturedThickPolyline({{0, 0}, {10, 0}}, 0, 1, kLineBlack, 0, 1, 1, nullptr, 0, 0, 0, 0)};
    for (const auto& line : lines) {
        // No UpdateGeometry follows: the setters must rewrite the vertex colours themselves, for
        // each kind of line.
        line->SetColorA(red);
        EXPECT_EQ(line->m_spScreenData->GetElement(0)->GetColors()[2].r, 1.0f) << line->GetTypeRecord()->GetName();
        line->SetAlpha(0.25f);
        EXPECT_EQ(line->m_spScreenData->GetElement(0)->GetColors()[0].a, 0.25f);
    }
}

// Every element's positions, colours and texture coordinates, and the
// vertices, colours and triangles they were rebuilt into.
void ExpectSameGeometry(const gbuiDrawable& a, const gbuiDrawable& b)
{
    const NiScreenGeometryData& x = *a.m_spScreenData;
    const NiScreenGeometryData& y = *b.m_spScreenData;
    // A failed ASSERT leaves only this helper, and the calling test goes on after it.
    ASSERT_EQ(x.SlotCount(), y.SlotCount());
    // With as many elements as slots there is no empty slot, so the loop can use slot numbers as
    // element numbers.
    ASSERT_EQ(x.ElementCount(), x.SlotCount());
    for (uint32_t i = 0; i < x.SlotCount(); ++i) {
        const ScreenElement* e = x.GetElement(i);
        const ScreenElement* f = y.GetElement(i);
        ASSERT_EQ(e->GetVertexCount(), f->GetVertexCount()) << i;
        ASSERT_EQ(e->GetTextureSets(), f->GetTextureSets()) << i;
        // The negations reduce both pointers to present or absent; the addresses of two separate
        // lines naturally differ.
        ASSERT_EQ(!e->GetTextures(), !f->GetTextures()) << i;
        for (uint32_t j = 0; j < e->GetVertexCount(); ++j) {
            // Exact comparison is intended: both lines are computed from the same inputs, so even
            // rounding should agree.
            EXPECT_EQ(e->GetPositions()[j].x, f->GetPositions()[j].x) << i;
            EXPECT_EQ(e->GetPositions()[j].y, f->GetPositions()[j].y) << i;
            EXPECT_EQ(e->GetColors()[j].r, f->GetColors()[j].r) << i;
            EXPECT_EQ(e->GetColors()[j].a, f->GetColors()[j].a) << i;
            if (e->GetTextures()) {
                EXPECT_EQ(e->GetTextures()[j].u, f->GetTextures()[j].u) << i;
                EXPECT_EQ(e->GetTextures()[j].v, f->GetTextures()[j].v) << i;
            }
        }
    }
    ASSERT_EQ(x.GetActiveVertexCount(), y.GetActiveVertexCount());
    ASSERT_EQ(x.GetTriangleCount(), y.GetTriangleCount());
    for (uint32_t v = 0; v < x.GetActiveVertexCount(); ++v) {
        EXPECT_EQ(x.GetVertices()[v].x, y.GetVertices()[v].x) << v;
        EXPECT_EQ(x.GetVertices()[v].y, y.GetVertices()[v].y) << v;
    }
    // Three indices make a triangle. Comparing them in order also pins the order in which the
    // quads are drawn.
    for (uint32_t t = 0; t < 3u * x.GetTriangleCount(); ++t)
        EXPECT_EQ(x.GetTriList()[t], y.GetTriList()[t]) << t;
}

TEST(ThickLines, RebuildRefillsItsElementsAndDrawsAsANewLineWould)
{
    const NiColorA red(1, 0, 0, 1);
    // Five points give four quads and three points give two, so the line shrinks by two and later
    // grows by two.
    const std::vector<ScreenPoint> longer = {{0, 0}, {10, 5}, {20, 5}, {30, 0}, {40, 0}};
    const std::vector<ScreenPoint> shorter = {{1, 2}, {12, 2}, {12, 9}};
    NiPointer<TexturedThickPolyline> line =
        new TexturedThickPolyline(longer, 0, 3, kLineBlack, 0, 1, 1, nullptr, 0, 0, 0, 0);
    ASSERT_EQ(line->m_spScreenData->SlotCount(), 4u);
    const ScreenElement* first = line->m_spScreenData->GetElement(0);
    const ScreenPoint* firstCorners = first->GetPositions();
    // The pool is shared by the whole program, so only the change from this count means anything.
    const uint32_t free = ScreenElementPool::FreeCount();

    // Fewer quads: the first ones are written over, the rest given back.
    line->m_points = shorter;
    // Writing m_points directly tells the line nothing, so it has to be marked by hand before the
    // next call rebuilds it.
    line->m_dirty = 1;
    line->SetColorA(red);
    EXPECT_EQ(line->m_spScreenData->GetElement(0), first);
    EXPECT_EQ(first->GetPositions(), firstCorners);
    // This is read before the fresh line is made, because that line needs elements too and may
    // take them from the pool.
    EXPECT_EQ(ScreenElementPool::FreeCount(), free + 2);
    NiPointer<TexturedThickPolyline> fresh =
        new TexturedThickPolyline(shorter, 0, 3, red, 0, 1, 1, nullptr, 0, 0, 0, 0);
    ExpectSameGeometry(*line, *fresh);

    // More quads again: the kept ones first, then new ones.
    line->m_points = longer;
    line->m_dirty = 1;
    line->UpdateGeometry();
    EXPECT_EQ(line->m_spScreenData->GetElement(0), first);
    // Red is expected here as well: the colour set before the first rebuild has to survive the
    // second.
    NiPointer<TexturedThickPolyline> again =
        new TexturedThickPolyline(longer, 0, 3, red, 0, 1, 1, nullptr, 0, 0, 0, 0);
    ExpectSameGeometry(*line, *again);

    // Nothing to draw leaves no element behind.
    line->m_points = {{5, 5}};
    line->m_dirty = 1;
    line->UpdateGeometry();
    EXPECT_EQ(line->m_spScreenData->SlotCount(), 0u);
    EXPECT_EQ(line->m_spScreenData->GetActiveVertexCount(), 0u);
}

TEST(ThickLines, RefilledElementsGainAndLoseTheirTextureCoordinates)
{
    NiPointer<NiTexture> texture = SizedTexture(64, 16);
    ASSERT_TRUE(texture);
    const std::vector<float> coordinates = {0, 10, 50, 10, 0, 30, 50, 40};
    NiPointer<TexturedThickLineList> list =
        new TexturedThickLineList(coordinates, 0, 6, kLineBlack, 0, 1, 1, nullptr, 0, 0, 16, 8);
    // A source rectangle alone gives no coordinates; without a texture there is no size to divide
    // by.
    ASSERT_EQ(list->m_spScreenData->GetElement(1)->GetTextures(), nullptr);
    list->SetTexture(texture);
    list->UpdateGeometry();
    NiPointer<TexturedThickLineList> textured =
        new TexturedThickLineList(coordinates, 0, 6, kLineBlack, 0, 1, 1, texture, 0, 0, 16, 8);
    ExpectSameGeometry(*list, *textured);
    EXPECT_EQ(list->m_spScreenData->GetTextureSets(), 1u);
    list->SetTexture(nullptr);
    list->UpdateGeometry();
    EXPECT_EQ(list->m_spScreenData->GetElement(1)->GetTextures(), nullptr);
    // Both the element's count and the one for the whole geometry must return to 0 along with the
    // array.
    EXPECT_EQ(list->m_spScreenData->GetElement(1)->GetTextureSets(), 0u);
    EXPECT_EQ(list->m_spScreenData->GetTextureSets(), 0u);
}

}  // namespace
