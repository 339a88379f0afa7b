// Rectangles and glyphs: placement, colours and their rebuilds, shadows,
// clipping with interpolated corner colours, texel sizes and offsets, and
// the shared property makers.
#include <gtest/gtest.h>

#include "GbuiTestSupport.h"
#include "gbuiBorder.h"
#include "gbuiGlyph2D.h"
#include "gbuiOutlineRectangle.h"
#include "gbuiRectangle.h"

namespace {

// Builds rectangles, glyphs, outlines and borders directly and reads the results from their screen
// elements, scene nodes and texturing properties; nothing is rendered. An element holds four
// corners in the order top left, bottom left, bottom right, top right, relative to the drawable's
// node, so corners 0 and 2 give the box. Setters either rebuild that data at once or leave the
// drawable marked dirty, and several tests tell the two apart. Textures come from the shared
// library's texture manager, filled with white.
constexpr NiColorA kRed(1, 0, 0, 1);
constexpr NiColorA kBlue(0, 0, 1, 1);

// Counts the updates that find the geometry dirty. Updates made inside the base constructor are
// not counted, because a virtual call there does not reach this override; tests therefore compare
// against a count taken after construction.
class CountingRectangle : public gbuiRectangle {
public:
    using gbuiRectangle::gbuiRectangle;
    void UpdateGeometry() override
    {
        // Read before the base call, which may clear the flag.
        if (m_dirty)
            ++rebuilds;
        gbuiRectangle::UpdateGeometry();
    }
    int rebuilds = 0;
};

class ScreenDrawables : public gbuitest::ToolkitTest {
protected:
    // Makes a texture of the given size with every byte 255, so opaque white; the tests depend on
    // its size, not its content.
    NiPointer<NiTexture> Texture(uint32_t w, uint32_t h)
    {
        UiImage image;
        image.Create(int32_t(w), int32_t(h), UiImage::kBGRA32);
        std::fill(image.pixels.begin(), image.pixels.end(), uint8_t(255));
        return gbuiLib::Get()->GetTextureManager()->CreateTexture(&image);
    }
    // Rectangles and glyphs draw as a single element, so index 0 is the whole shape. Outlines and
    // borders have more and are indexed in their own tests.
    static const ScreenElement* Element(const gbuiDrawable& d) { return d.m_spScreenData->GetElement(0); }
};

TEST_F(ScreenDrawables, CentredRectangleCoversItsBox)
{
    // Flags 3 centre the box on both axes: the node stands at (100, 50) and the corners lie 19 to
    // each side, so x runs from 81 to 119 and y from 31 to 69.
    NiPointer<gbuiRectangle> r = new gbuiRectangle(100, 50, 38, 38, 0, kRed, 3, 1, 1, nullptr, 0, 0, 38, 38);
    const ScreenPoint* p = Element(*r)->GetPositions();
    EXPECT_EQ(p[0].x, -19.0f);
    EXPECT_EQ(p[0].y, -19.0f);
    EXPECT_EQ(p[2].x, 19.0f);
    EXPECT_EQ(p[2].y, 19.0f);
    const NiPoint3& at = r->GetNode()->GetWorldTranslate();
    EXPECT_EQ(at.x + p[0].x, 81.0f);
    EXPECT_EQ(at.x + p[2].x, 119.0f);
    EXPECT_EQ(at.y + p[0].y, 31.0f);
    EXPECT_EQ(at.y + p[2].y, 69.0f);
    EXPECT_EQ(r->GetNode()->GetAt(0), r->m_spScreenGeometry);
    EXPECT_STREQ(r->GetTypeRecord()->GetName(), "gbuiRectangle");
    EXPECT_EQ(r->GetTypeRecord()->GetBase(), nullptr);
}

TEST_F(ScreenDrawables, ColourSettersRebuildOnlyOnChange)
{
    NiPointer<CountingRectangle> r = new CountingRectangle(0, 0, 10, 10, 0, kRed, 0, 1, 1, nullptr, 0, 0, 0, 0);
    // The baseline for the counts below; they are all relative to it.
    const int built = r->rebuilds;
    r->SetColorA(kRed);
    EXPECT_EQ(r->rebuilds, built);
    r->SetAlpha(0.5f);
    EXPECT_EQ(r->rebuilds, built + 1);
    // No update is called here: the setter itself must carry the alpha to the corner colours and
    // on to the element's copy.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r->m_cornerColor[i].a, 0.5f);
        EXPECT_EQ(Element(*r)->GetColors()[i].a, 0.5f);
    }
    // The shadow alone just attaches or detaches the node's child 1, so the count stays put.
    // Adding kCentreX moves the corners and costs one rebuild.
    r->SetFlags(gbuiDrawable::kShadow);
    EXPECT_EQ(r->GetNode()->GetAt(1), r->m_spShadowGeometry);
    r->SetFlags(0);
    EXPECT_EQ(r->GetNode()->GetAt(1), nullptr);
    EXPECT_EQ(r->rebuilds, built + 1);
    r->SetFlags(gbuiDrawable::kShadow | gbuiDrawable::kCentreX);
    EXPECT_EQ(r->rebuilds, built + 2);
    EXPECT_EQ(r->GetNode()->GetAt(1), r->m_spShadowGeometry);
    // The size is already 10 x 10, so nothing is rebuilt.
    r->SetSize(10, 10);
    EXPECT_EQ(r->rebuilds, built + 2);
}

TEST_F(ScreenDrawables, GradientModesSetTheCorners)
{
    // Starts with mode 0x100 set, so the next call must replace the mode within the mask 0x180;
    // merely adding 0x80 would leave 0x180.
    NiPointer<gbuiRectangle> r = new gbuiRectangle(0, 0, 10, 10, 0, kRed, 0x100, 1, 1, nullptr, 0, 0, 0, 0);
    // Mode 0x80 runs from left to right: corners 0 and 1 take the first colour, 2 and 3 the
    // second.
    r->SetGradient(0x80, kRed, kBlue);
    EXPECT_EQ(r->m_flags & 0x180, 0x80u);
    EXPECT_EQ(r->m_cornerColor[1].r, 1.0f);
    EXPECT_EQ(r->m_cornerColor[2].b, 1.0f);
    EXPECT_EQ(r->m_cornerColor[3].b, 1.0f);
    // Mode 0x100 runs from top to bottom: corners 0 and 3 take the first colour, 1 and 2 the
    // second.
    r->SetGradient(0x100, kRed, kBlue);
    EXPECT_EQ(r->m_flags & 0x180, 0x100u);
    EXPECT_EQ(r->m_cornerColor[0].r, 1.0f);
    EXPECT_EQ(r->m_cornerColor[1].b, 1.0f);
    EXPECT_EQ(r->m_cornerColor[2].b, 1.0f);
    EXPECT_EQ(r->m_cornerColor[3].r, 1.0f);
    EXPECT_EQ(r->m_color.r, 1.0f);
}

TEST_F(ScreenDrawables, ClippingHidesOrCutsWithInterpolatedColours)
{
    NiPointer<gbuiRectangle> r = new gbuiRectangle(0, 0, 20, 10, 0, kRed, 0, 1, 1, nullptr, 0, 0, 0, 0);
    r->SetGradient(0x80, kRed, kBlue);  // left red, right blue
    // The arguments are left, right, top, bottom. This area misses the box, which is hidden by
    // collapsing its corners to 0 while the geometry stays attached to the node.
    r->SetClipRect(ScreenRect(-1, -1, -1, -1));
    const ScreenPoint* p = Element(*r)->GetPositions();
    EXPECT_EQ(p[2].x, 0.0f);
    EXPECT_EQ(r->GetNode()->GetAt(0), r->m_spScreenGeometry);
    // An all-zero rectangle means no clipping, not an empty area, so the full width of 20 returns.
    r->SetClipRect(ScreenRect(0, 0, 0, 0));
    EXPECT_EQ(Element(*r)->GetPositions()[2].x, 20.0f);
    // The right edge is cut from 20 to 10, halfway along the red to blue gradient, so both right
    // corners become half red and half blue. The left edge is not cut and stays red.
    r->SetClipRect(ScreenRect(-5, 10, -5, 50));
    p = Element(*r)->GetPositions();
    EXPECT_EQ(p[2].x, 10.0f);
    const NiColorA* c = Element(*r)->GetColors();
    EXPECT_EQ(c[0].r, 1.0f);
    EXPECT_FLOAT_EQ(c[2].r, 0.5f);
    EXPECT_FLOAT_EQ(c[2].b, 0.5f);
    EXPECT_FLOAT_EQ(c[3].b, 0.5f);
}

TEST_F(ScreenDrawables, GlyphSizesAndTexelOffsets)
{
    NiPointer<NiTexture> texture = Texture(64, 32);
    ASSERT_TRUE(texture);
    // A texel size of 0 x 0 takes the whole texture, here 64 x 32.
    NiPointer<gbuiGlyph2D> whole = new gbuiGlyph2D(texture, 0, 0, 0, 0, 0, 0, kRed, 0, 1, 1);
    EXPECT_EQ(whole->m_texelWidth, 64);
    EXPECT_EQ(whole->m_texelHeight, 32);
    // Flag 8 selects relative units on a 1024 x 768 screen: the size is 64 / 1024 = 0.0625 by 32 /
    // 768 = 0.0417. The corners keep relative units, while the node's position is in pixels, 0.5 *
    // 1024 = 512.
    NiPointer<gbuiGlyph2D> relative = new gbuiGlyph2D(texture, 0, 0, 64, 32, 0.5f, 0.5f, kRed, 8, 1, 1);
    float w = 0, h = 0;
    relative->GetSize(w, h);
    EXPECT_FLOAT_EQ(w, 0.0625f);
    EXPECT_NEAR(h, 0.0416667f, 1e-6);
    EXPECT_FLOAT_EQ(Element(*relative)->GetPositions()[2].x, 0.0625f);
    EXPECT_EQ(relative->GetNode()->GetTranslate().x, 512.0f);

    // An offset in texels becomes a shift in texture coordinates, 8 / 64 = 0.125. The transform
    // must already be up to date when the setter returns.
    whole->SetTexelOffset(8, 0);
    ASSERT_NE(whole->m_pTextureTransform, nullptr);
    EXPECT_EQ(whole->m_pTextureTransform->GetTranslate().u, 0.125f);
    EXPECT_EQ(whole->m_pTextureTransform->GetTranslate().v, 0.0f);
    EXPECT_FALSE(whole->m_pTextureTransform->IsStale());
    // Without a texture there is no geometry, yet the setters must still work and the texture
    // given later must be kept.
    NiPointer<gbuiGlyph2D> none = new gbuiGlyph2D(nullptr, 0, 0, 8, 8, 0, 0, kRed, 0, 1, 1);
    EXPECT_EQ(none->m_spScreenGeometry, nullptr);
    none->SetTexelOffset(1, 1);
    none->SetTexture(texture);
    EXPECT_EQ(none->m_spTexture, texture);

    // A texture of the same size keeps the texture coordinates valid, so nothing is marked. One of
    // 16 x 16 changes them, and the glyph stays dirty until its next update, unlike with
    // SetPicture below.
    NiPointer<NiTexture> same = Texture(64, 32), other = Texture(16, 16);
    whole->SetTexture(same);
    EXPECT_EQ(whole->m_dirty, 0);
    whole->SetTexture(other);
    EXPECT_EQ(whole->m_dirty, 1);
}

// A picture put into a glyph laid out for another size: drawn whole and
// once (texture coordinates 0 to 1) in the glyph's size, at once; the box
// keeps its size through any number of pictures.
TEST_F(ScreenDrawables, APictureFillsTheGlyphsBoxOnce)
{
    NiPointer<NiTexture> placeholder = Texture(16, 16);
    struct Case {
        int32_t texel;      // the layout's texel rectangle, square
        uint32_t w, h;      // the picture
        uint32_t flags;     // pixels, or relative units
    };
    // Covers a picture that matches the layout, ones of another shape and a smaller one, in both
    // kinds of unit.
    const Case cases[] = {{64, 64, 64, 0}, {64, 128, 64, 0}, {128, 64, 64, 8}, {64, 32, 16, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.texel) + " texels, picture " + std::to_string(c.w) + " x " +
                     std::to_string(c.h));
        NiPointer<gbuiGlyph2D> glyph =
            new gbuiGlyph2D(placeholder, 0, 0, c.texel, c.texel, 0, 0, kRed, c.flags, 0.5f, 0.5f);
        // The expected box is read from the glyph before it gets a picture, so one check serves
        // pixels and relative units alike.
        float boxW = 0, boxH = 0;
        glyph->GetSize(boxW, boxH);
        // The second round swaps the picture's width and height; a box that took its size from the
        // picture, or drifted with each change, would show here.
        for (int round = 0; round < 2; ++round) {
            NiPointer<NiTexture> picture = Texture(round ? c.h : c.w, round ? c.w : c.h);
            glyph->SetPicture(picture);
            EXPECT_EQ(glyph->m_spTexture, picture);
            EXPECT_EQ(glyph->m_dirty, 0);
            const ScreenElement* e = Element(*glyph);
            EXPECT_FLOAT_EQ(e->GetTextures()[0].u, 0.0f);
            EXPECT_FLOAT_EQ(e->GetTextures()[0].v, 0.0f);
            EXPECT_FLOAT_EQ(e->GetTextures()[2].u, 1.0f);
            EXPECT_FLOAT_EQ(e->GetTextures()[2].v, 1.0f);
            float w = 0, h = 0;
            glyph->GetSize(w, h);
            EXPECT_FLOAT_EQ(w, boxW);
            EXPECT_FLOAT_EQ(h, boxH);
            // The drawn corners are measured as well, since GetSize could be right while the
            // element still has the old extent.
            EXPECT_FLOAT_EQ(e->GetPositions()[2].x - e->GetPositions()[0].x, boxW);
            EXPECT_FLOAT_EQ(e->GetPositions()[2].y - e->GetPositions()[0].y, boxH);
        }
    }
}

TEST_F(ScreenDrawables, PropertyMakers)
{
    NiPointer<NiAlphaProperty> alpha =
        CreateAlphaProperty(true, false, NiAlphaProperty::ALPHA_SRCALPHA, NiAlphaProperty::ALPHA_INVSRCALPHA);
    // 237 is 1 for blending, plus source mode 6 shifted by one bit (12), plus destination mode 7
    // shifted by five bits (224). The alpha test is off and adds nothing.
    EXPECT_EQ(alpha->GetFlags(), 237);
    EXPECT_EQ(alpha->GetTestRef(), 0);
    // A throwaway material gives the revision a new one starts from. The six values passed to the
    // maker then account for six steps; a skipped one would leave the count short.
    const uint32_t before = NiPointer<NiMaterialProperty>(new NiMaterialProperty)->GetRevision();
    NiPointer<NiMaterialProperty> material =
        CreateMaterialProperty({0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {}, {1, 0, 0}, 4.0f, 0.25f);
    EXPECT_EQ(material->GetRevision(), before + 6);
    EXPECT_EQ(material->GetAlpha(), 0.25f);
    NiPointer<NiVertexColorProperty> colours =
        CreateVertexColorProperty(NiVertexColorProperty::LIGHTING_E, NiVertexColorProperty::SOURCE_EMISSIVE);
    EXPECT_EQ(colours->GetSourceMode(), NiVertexColorProperty::SOURCE_EMISSIVE);
    EXPECT_EQ(colours->GetLightingMode(), NiVertexColorProperty::LIGHTING_E);
}

TEST_F(ScreenDrawables, ClampModeAndUnitFilter)
{
    NiPointer<gbuiRectangle> r = new gbuiRectangle(0, 0, 4, 4, 0, kRed, 0, 1, 1, nullptr, 0, 0, 0, 0);
    r->SetClampMode(0);
    EXPECT_EQ(r->GetTexturing()->GetBaseMap()->m_eClamp, NiTexturingProperty::CLAMP_S_CLAMP_T);
    // No filter has been set yet, so this is the default; SetUnitFilter(1) then changes it to
    // bilinear.
    EXPECT_EQ(r->GetTexturing()->GetBaseMap()->m_eFilter, NiTexturingProperty::FILTER_NEAREST);
    r->SetUnitFilter(1);
    EXPECT_EQ(r->GetTexturing()->GetBaseMap()->m_eFilter, NiTexturingProperty::FILTER_BILERP);
}

TEST_F(ScreenDrawables, OutlineSidesAreMitredAndRepeatThePattern)
{
    NiPointer<NiTexture> pattern = Texture(16, 4);
    // 100 x 50 with sides 2 thick. Each side is a trapezoid whose inner corners are set in by 2,
    // so neighbours meet on the diagonal without overlapping.
    NiPointer<gbuiOutlineRectangle> o =
        new gbuiOutlineRectangle(pattern, 10, 20, 100, 50, 0, 2, kRed, 0, 1, 1);
    ASSERT_EQ(o->m_spScreenData->ElementCount(), 4u);
    const ScreenElement* top = o->m_spScreenData->GetElement(0);
    const ScreenPoint want[4] = {{0, 0}, {2, 2}, {98, 2}, {100, 0}};
    // The pattern is 16 texels long and repeats along the side, so u is x / 16: 2 gives 0.125, 98
    // gives 6.125 and 100 gives 6.25.
    const float u[4] = {0.0f, 0.125f, 6.125f, 6.25f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(top->GetPositions()[i].x, want[i].x) << i;
        EXPECT_EQ(top->GetPositions()[i].y, want[i].y) << i;
        EXPECT_FLOAT_EQ(top->GetTextures()[i].u, u[i]) << i;
    }
    // Across the side, v is the thickness over the pattern's height, 2 / 4.
    EXPECT_EQ(top->GetTextures()[1].v, 0.5f);
    // The sides run clockwise from the top, so the left one is element 3 and goes upwards: it
    // begins at y = 50, and u reaches 50 / 16 at its end.
    const ScreenElement* left = o->m_spScreenData->GetElement(3);
    EXPECT_EQ(left->GetPositions()[0].y, 50.0f);
    EXPECT_FLOAT_EQ(left->GetTextures()[3].u, 50.0f / 16.0f);
    // Wrapping along the side lets u pass 1 and repeat; across the side the pattern is clamped.
    EXPECT_EQ(o->GetTexturing()->GetBaseMap()->m_eClamp, NiTexturingProperty::WRAP_S_CLAMP_T);
    EXPECT_EQ(o->GetNode()->GetTranslate().y, 20.0f);

    o->SetSize(40, 40);
    EXPECT_EQ(o->m_spScreenData->GetElement(0)->GetPositions()[3].x, 40.0f);
    o->SetClipRect(ScreenRect(-1, -1, -1, -1));
    EXPECT_EQ(o->m_spScreenData->GetElement(0)->GetPositions()[3].x, 0.0f);
    EXPECT_EQ(o->GetNode()->GetAt(0), o->m_spScreenGeometry);
    // The clip area is relative to the outline's own corner: the outline stands at x = 10, yet the
    // cut falls at 20. The cut corner's u follows, 20 / 16 = 1.25, so the pattern is not squeezed.
    o->SetClipRect(ScreenRect(0, 20, -10, 100));
    const ScreenElement* clippedTop = o->m_spScreenData->GetElement(0);
    EXPECT_EQ(clippedTop->GetPositions()[2].x, 20.0f);
    EXPECT_FLOAT_EQ(clippedTop->GetTextures()[2].u, 20.0f / 16.0f);
    EXPECT_EQ(o->m_spScreenData->GetElement(1)->GetPositions()[2].x, 0.0f);  // the right side is gone
}

// One border element as a box: the top left corner, relative to the border's node, and the size.
struct Piece {
    float x, y, w, h;
};

// Lists every element the geometry holds, including the spare ones that a smaller border leaves
// collapsed.
std::vector<Piece> Pieces(const gbuiBorder& b)
{
    std::vector<Piece> out;
    for (uint32_t i = 0; i < b.m_elementCount; ++i) {
        const ScreenPoint* p = b.m_spScreenData->GetElement(i)->GetPositions();
        out.push_back({p[0].x, p[0].y, p[2].x - p[0].x, p[2].y - p[0].y});
    }
    return out;
}

TEST_F(ScreenDrawables, BorderCornersEdgesAndTiles)
{
    NiPointer<NiTexture> image = Texture(32, 32);
    // The source rectangle's last texel counts as part of it, so the corners are 8 x 8 and the
    // middle tile is 16 x 16. At 100 x 40 the sides have 40 - 16 = 24 to fill (16 + 8), the top
    // and bottom 100 - 16 = 84 (five times 16, then 4).
    NiPointer<gbuiBorder> b = new gbuiBorder(image, 0, 0, 31, 31, 8, 8, 24, 24, 0, 0, 0, 100, 40, kRed, 0, 1, 1, 0);
    const std::vector<Piece> pieces = Pieces(*b);
    // 4 corners, 2 + 2 side tiles, 6 + 6 top and bottom tiles.
    ASSERT_EQ(pieces.size(), 20u);
    EXPECT_EQ(pieces[0].w, 8.0f);
    EXPECT_EQ(pieces[2].x, 92.0f);
    EXPECT_EQ(pieces[2].y, 32.0f);
    EXPECT_EQ(pieces[4].h, 16.0f);  // left edge: one whole tile
    EXPECT_EQ(pieces[5].h, 8.0f);   // and a half one
    const ScreenElement* half = b->m_spScreenData->GetElement(5);
    // A partial tile shows part of the texture at its normal scale: 8 of the 32 texels, not the
    // whole tile squeezed.
    EXPECT_FLOAT_EQ(half->GetTextures()[1].v - half->GetTextures()[0].v, 8.0f / 32.0f);
    for (int i = 8; i < 13; ++i)
        EXPECT_EQ(pieces[i].w, 16.0f) << i;
    EXPECT_EQ(pieces[13].w, 4.0f);
    // Five whole tiles after the corner put the last one at 8 + 80 = 88.
    EXPECT_EQ(pieces[13].x, 88.0f);

    // Stretching uses one piece per edge, and kFill adds the middle: 4 + 4 + 1 = 9, with the
    // middle last at 84 x 24.
    NiPointer<gbuiBorder> stretched = new gbuiBorder(image, 0, 0, 31, 31, 8, 8, 24, 24, 0, 0, 0, 100, 40, kRed, 0,
                                                     1, 1, gbuiBorder::kStretch | gbuiBorder::kFill);
    const std::vector<Piece> s = Pieces(*stretched);
    ASSERT_EQ(s.size(), 9u);
    EXPECT_EQ(s[8].w, 84.0f);
    EXPECT_EQ(s[8].h, 24.0f);

    // 10 x 10 cannot hold two 8-wide corners, so kMinSize raises the border to 16 x 16. The
    // corners then touch and no edge pieces are left.
    NiPointer<gbuiBorder> small =
        new gbuiBorder(image, 0, 0, 31, 31, 8, 8, 24, 24, 0, 0, 0, 10, 10, kRed, 0, 1, 1, gbuiBorder::kMinSize);
    const std::vector<Piece> m = Pieces(*small);
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[2].x + m[2].w, 16.0f);
    EXPECT_EQ(m[2].y + m[2].h, 16.0f);

    // Shrinking keeps the 20 elements already made. Four are in use, and the other 16 must
    // collapse to zero width or old tiles would still be drawn.
    b->SetSize(16, 16);
    EXPECT_EQ(b->m_elementCount, 20u);
    EXPECT_EQ(b->m_nextElement, 4u);
    const std::vector<Piece> shrunk = Pieces(*b);
    for (int i = 4; i < 20; ++i)
        EXPECT_EQ(shrunk[i].w, 0.0f) << i;
}

TEST_F(ScreenDrawables, BorderPiecesStopWhereTheGeometryIsFull)
{
    NiPointer<NiTexture> image = Texture(32, 32);
    // Cleared so that the message checked below comes from this border.
    m_debug.Clear();
    // One-texel tiles over a huge size: a hostile margin and size.
    NiPointer<gbuiBorder> huge = new gbuiBorder(image, 0, 0, 31, 31, 8, 8, 9, 9, 0, 0, 0, 1e30f, 1e30f, kRed, 0, 1,
                                                1, gbuiBorder::kFill);
    // At one texel per tile the size asks for about 1e30 tiles, so the count has to stop at the
    // limit instead of following the size.
    EXPECT_EQ(huge->m_elementCount, gbuiBorder::kMaxElements);
    EXPECT_TRUE(Logged("border of"));
}

}  // namespace
