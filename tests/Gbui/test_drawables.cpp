// The drawable base and the text drawable in the shipped font: units,
// positions, flags, element reuse, clipping, masks, colours and hit tests.
#include <gtest/gtest.h>

#include <cmath>

#include "GbuiTestSupport.h"
#include "ZQBaseFont.h"
#include "gbuiString2D.h"

namespace {

// Builds text drawables with a real font, changes one property at a time and reads the outcome
// straight from the scene nodes, the layout, the screen elements and the materials. Text() makes
// the object nearly every test starts from, and CountingText lets a test tell a cheap change from
// one that lays the glyphs out again. The fixture has to add the font file and set the root folder
// before it asks the font manager for the font by name. Screen size is shared toolkit state, so
// tests about relative units set it before they build their text.
constexpr NiColorA kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Counts rebuilds.
class CountingText : public gbuiString2D {
public:
    using gbuiString2D::gbuiString2D;
    void UpdateGeometry() override
    {
        // m_dirty is read ahead of the base call, so a call that finds nothing to do passes
        // through uncounted.
        if (m_dirty)
            ++rebuilds;
        gbuiString2D::UpdateGeometry();
    }
    int rebuilds = 0;
};

class Drawables : public gbuitest::ToolkitTest {
protected:
    Drawables()
    {
        AddShippedFont("Fonts/text.cel");
        // GetFont() below is given a bare file name, so the folder holding the font must be the
        // root by then.
        SetGbuiRootFolder("Fonts", nullptr);
        m_font = gbuiLib::Get()->GetFontManager()->GetFont("text.cel");
    }
    // SetText() runs inside, so the text is already laid out on return. A test that counts
    // rebuilds takes its own baseline afterwards.
    NiPointer<CountingText> Text(const char* text, uint32_t flags = 0, float x = 0.0f, float y = 0.0f)
    {
        NiPointer<CountingText> t = new CountingText(m_font, x, y, 0, kWhite, flags, 1.0f, 1.0f, 0.0f, 0.0f);
        t->SetText(text);
        return t;
    }
    static const ScreenElement* Element(const gbuiString2D& t, uint32_t i) { return t.m_spScreenData->GetElement(i); }
    // Corner 0 is the upper left and corner 2 the opposite one, so their x difference is the
    // glyph's width. A collapsed element gives 0.
    static float Width(const ScreenElement* e) { return e->GetPositions()[2].x - e->GetPositions()[0].x; }

    ZQBaseFont* m_font = nullptr;
};

TEST_F(Drawables, RelativePositionsBecomeWholePixels)
{
    ASSERT_NE(m_font, nullptr);
    // 1280 * 0.5 is exactly 640, while 1024 * 0.3 is 307.2 and must come out as 307.
    const struct {
        float screenWidth, x, pixel;
    } cases[] = {{1280.0f, 0.5f, 640.0f}, {1024.0f, 0.3f, 307.0f}};
    for (const auto& c : cases) {
        gbuiScreenMetrics::Get()->SetWidth(c.screenWidth);
        NiPointer<CountingText> t = Text("A", gbuiDrawable::kRelative, c.x, 0.5f);
        EXPECT_EQ(t->GetNode()->GetTranslate().x, c.pixel);
        // Half of the fixture's screen height of 768.
        EXPECT_EQ(t->GetNode()->GetTranslate().y, 384.0f);
    }
}

TEST_F(Drawables, SamePositionReappliesOnlyWithForce)
{
    NiPointer<CountingText> t = Text("A", 0, 10.0f, 20.0f);
    NiNode* node = t->GetNode();
    // Moves the node behind the drawable's back, so a later write of the same position becomes
    // visible.
    node->SetTranslate(NiPoint3(1.0f, 1.0f, 1.0f));
    t->SetPosition(10.0f, 20.0f, 0.0f, false);
    EXPECT_EQ(node->GetTranslate().x, 1.0f);
    t->SetPosition(10.0f, 20.0f, 0.0f, true);
    EXPECT_EQ(node->GetTranslate().x, 10.0f);
    // The world position is current as well, without a separate update by the caller.
    EXPECT_EQ(node->GetWorldTranslate().y, 20.0f);
    t->SetPosition2D(11.0f, 21.0f, false);
    EXPECT_EQ(node->GetTranslate().x, 11.0f);
    // The shadow geometry exists and takes the offset even though this text was made without
    // kShadow.
    t->SetGeometryOffset(2.0f, 3.0f, 0.5f, false);
    EXPECT_EQ(t->m_spShadowGeometry->GetTranslate().y, 3.0f);
}

TEST_F(Drawables, ReferenceHeightMakesSquareFontPixels)
{
    // 1200 / 768 is 1.5625, so one font pixel must cover 1.5625 screen pixels in both directions.
    gbuiScreenMetrics::Get()->SetHeight(1200.0f);
    gbuiScreenMetrics::Get()->SetWidth(1600.0f);
    NiPointer<CountingText> t = Text("Wide text", gbuiDrawable::kRelative);
    float w = 0, h = 0;
    t->GetExtent(w, h);
    float fw = 0, fh = 0;
    t->m_pLayout->GetSize(fw, fh);
    // A relative extent is a fraction of the screen. Times 1600 it is in pixels, and divided by
    // the layout's width it gives the scale.
    EXPECT_FLOAT_EQ(w * 1600.0f / fw, 1.5625f);
    EXPECT_FLOAT_EQ(h * 1200.0f / fh, 1.5625f);
    NiPointer<CountingText> pixels = Text("Wide text");
    pixels->GetExtent(w, h);
    EXPECT_EQ(w, fw);
    EXPECT_EQ(h, fh);
}

TEST_F(Drawables, ShadowFlagAloneAttachesWithoutRebuildOtherFlagsRebuild)
{
    NiPointer<CountingText> t = Text("AB");
    NiNode* node = t->GetNode();
    const int built = t->rebuilds;
    // Slot 0 of the node holds the text and slot 1 the shadow, which is empty while the flag is
    // off.
    EXPECT_EQ(node->GetAt(0), t->m_spScreenGeometry);
    EXPECT_EQ(node->GetAt(1), nullptr);
    t->SetFlags(gbuiDrawable::kShadow);
    EXPECT_EQ(node->GetAt(1), t->m_spShadowGeometry);
    t->SetFlags(0);
    EXPECT_EQ(node->GetAt(1), nullptr);
    EXPECT_EQ(t->rebuilds, built);
    // A change of units alters the geometry itself, so it costs one rebuild. Setting the same
    // flags again costs none.
    t->SetFlags(gbuiDrawable::kRelative);
    EXPECT_EQ(t->rebuilds, built + 1);
    t->SetFlags(gbuiDrawable::kRelative);
    EXPECT_EQ(t->rebuilds, built + 1);
}

TEST_F(Drawables, ShorterTextKeepsItsElementsAtZeroSize)
{
    NiPointer<CountingText> t = Text("Hello");
    EXPECT_EQ(t->m_elementCapacity, 5u);
    t->SetText("Hi");
    EXPECT_EQ(t->m_elementCapacity, 5u);
    EXPECT_EQ(t->m_elementsUsed, 2u);
    EXPECT_GT(Width(Element(*t, 1)), 0.0f);
    // "Hi" fills elements 0 and 1. Elements 2 to 4 remain from "Hello" and must collapse to a
    // point, or the old letters would still show.
    for (uint32_t i = 2; i < 5; ++i) {
        const ScreenElement* e = Element(*t, i);
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(e->GetPositions()[v].x, 0.0f);
            EXPECT_EQ(e->GetPositions()[v].y, 0.0f);
        }
        EXPECT_NE(e->GetTextures(), nullptr);
    }
    t->SetText("Hello, world");
    // Twelve characters, of which eleven are visible. The bound leaves open whether the space
    // takes an element.
    EXPECT_GE(t->m_elementCapacity, 11u);
}

TEST_F(Drawables, ClipRectangles)
{
    NiPointer<CountingText> t = Text("M");
    const ScreenElement* e = Element(*t, 0);
    // Copied by value, because clipping rewrites the element's corners and the unclipped ones are
    // needed for comparison below.
    const ScreenPoint full[4] = {e->GetPositions()[0], e->GetPositions()[1], e->GetPositions()[2],
                                 e->GetPositions()[3]};
    const NiTexCoord uv0 = e->GetTextures()[0], uv2 = e->GetTextures()[2];

    // Four times -1 stands for clipped away entirely, whereas four zeros in the next call stand
    // for no clipping at all.
    t->SetClipRect(ScreenRect(-1, -1, -1, -1));
    EXPECT_EQ(t->m_elementsUsed, 0u);
    EXPECT_EQ(Width(Element(*t, 0)), 0.0f);
    t->SetClipRect(ScreenRect(0, 0, 0, 0));
    EXPECT_EQ(t->m_elementsUsed, 1u);
    EXPECT_EQ(Element(*t, 0)->GetPositions()[2].x, full[2].x);

    // The right half of the glyph is cut off.
    const float left = std::floor(full[0].x + 0.5f), right = std::floor(full[2].x + 0.5f);
    const float middle = std::floor((left + right) / 2.0f);
    // The arguments run left, right, top, bottom. Only the right edge cuts into the glyph.
    t->SetClipRect(ScreenRect(-100, middle, -100, 100));
    e = Element(*t, 0);
    EXPECT_EQ(e->GetPositions()[0].x, left);
    EXPECT_EQ(e->GetPositions()[2].x, middle);
    EXPECT_EQ(e->GetPositions()[2].y, std::floor(full[2].y + 0.5f));
    EXPECT_FLOAT_EQ(e->GetTextures()[0].u, uv0.u);
    // The texture is cut in the same proportion as the quad. With edges at 0 and 10 and a cut at
    // 5, u ends halfway, so the glyph is cropped and not squeezed.
    EXPECT_FLOAT_EQ(e->GetTextures()[2].u, uv0.u + (uv2.u - uv0.u) * (middle - left) / (right - left));
    EXPECT_FLOAT_EQ(e->GetTextures()[2].v, uv2.v);
    // Wholly outside: no element.
    t->SetClipRect(ScreenRect(200, 300, 0, 100));
    EXPECT_EQ(t->m_elementsUsed, 0u);
}

TEST_F(Drawables, MaskShowsOneStarPerCharacterAndKeepsLineBreaks)
{
    NiPointer<CountingText> t = Text("");
    // Must be set before SetText(), since that call lays out the glyphs.
    t->m_maskCharacter = '*';
    t->SetText("ab\ncde");
    ASSERT_EQ(t->m_pLayout->m_kLines.size(), 2u);
    GlyphPlacement star;
    m_font->GetGlyph(star, '*');
    int stars = 0;
    for (const auto& line : t->m_pLayout->m_kLines)
        for (const auto& word : line->m_kWords)
            for (const auto& p : word->m_kPlacements) {
                // Placements point at the font's own glyph, so comparing pointers is enough.
                EXPECT_EQ(p->m_pkGlyph, star.m_pkGlyph);
                ++stars;
            }
    // Two characters before the break and three after it; the line break itself gets no star.
    EXPECT_EQ(stars, 5);
    EXPECT_EQ(t->m_elementsUsed, 5u);
}

TEST_F(Drawables, SetTextWKeepsTheCallersText)
{
    const char16_t text[] = u"Kept";
    NiPointer<CountingText> t = Text("own");
    t->SetTextW(text);
    // The same address, so the text is not copied and the caller's array must outlive its use
    // here.
    EXPECT_EQ(t->m_pWideText, text);
    EXPECT_FALSE(t->m_ownsText);
    t->SetText("again");  // must not free the caller's array
    EXPECT_TRUE(t->m_ownsText);
    // Null turns into an empty string that the drawable owns, so m_pWideText can still be read.
    t->SetTextW(nullptr);
    EXPECT_TRUE(t->m_ownsText);
    EXPECT_EQ(t->m_pWideText[0], 0);
    t->SetLocalizedText(nullptr);
    EXPECT_EQ(t->m_elementsUsed, 0u);
}

TEST_F(Drawables, AlphaFadesTheTextNotItsShadow)
{
    NiPointer<CountingText> t = Text("A", gbuiDrawable::kShadow);
    NiMaterialProperty* main = t->GetMaterial();
    NiMaterialProperty* shadow = t->GetShadowMaterial();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->GetAlpha(), 0.5f);
    // The revision counts real changes to the material. Setting an equal alpha must not raise it.
    const uint32_t revision = main->GetRevision();
    t->SetAlpha(0.25f);
    EXPECT_EQ(main->GetAlpha(), 0.25f);
    EXPECT_EQ(main->GetRevision(), revision + 1);
    EXPECT_EQ(shadow->GetAlpha(), 0.5f);
    t->SetAlpha(0.25f);
    EXPECT_EQ(main->GetRevision(), revision + 1);
    t->SetShadowAlpha(0.3f);
    EXPECT_EQ(shadow->GetAlpha(), 0.3f);
    t->SetColorA(NiColorA(1.0f, 0.0f, 0.0f, 0.25f));
    EXPECT_EQ(main->GetEmittance().g, 0.0f);
    // One step for the alpha and one for the colour; the repeated alpha added nothing.
    EXPECT_EQ(main->GetRevision(), revision + 2);
    t->SetColor(ColorRGB(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(main->GetEmittance().b, 1.0f);
    EXPECT_EQ(shadow->GetEmittance().b, 0.0f);
}

TEST_F(Drawables, AlignmentWrapAndHitTests)
{
    NiPointer<CountingText> left = Text("one two three");
    float w = 0, h = 0;
    left->GetExtent(w, h);
    NiPointer<CountingText> centred = Text("one two three", gbuiDrawable::kCentreX | gbuiDrawable::kCentreY);
    // The line starts half its width to the left of the origin, rounded to whole pixels: a width
    // of 81 gives -41.
    EXPECT_EQ(centred->m_pLayout->m_kLines[0]->m_iX, -int32_t(std::floor(w / 2.0f + 0.5f)));
    EXPECT_LT(centred->m_pLayout->m_kLines[0]->m_iY, 0);
    NiPointer<CountingText> right = Text("one two three", gbuiDrawable::kRightAlign);
    EXPECT_EQ(right->m_pLayout->m_kLines[0]->m_iX, -int32_t(w));

    NiPointer<CountingText> wrapped = Text("one two three", gbuiDrawable::kWrap);
    // Half the full width cannot hold all three words, so at least one break is forced.
    wrapped->SetWrapWidth(w / 2.0f);
    EXPECT_GE(wrapped->m_pLayout->m_kLines.size(), 2u);
    const float lineHeight = float(m_font->GetLineHeight());
    wrapped->SetLineSpacing(3.0f);
    wrapped->Relayout();
    EXPECT_EQ(wrapped->m_pLayout->m_kLines[1]->m_iY, int32_t(lineHeight) + 3);

    EXPECT_EQ(left->GetCharacterAt(0.0f, 0.0f), 0);
    // The text has 13 characters, so a point beyond its end yields 13, the place after the last
    // one.
    EXPECT_EQ(left->GetCharacterAt(w + 50.0f, 0.0f), 13);
    float x = 0, y = 0;
    EXPECT_TRUE(left->GetCharacterPosition(0, x, y));
    EXPECT_EQ(x, 1.0f);
    EXPECT_TRUE(left->GetCharacterPosition(13, x, y));
    EXPECT_GT(x, w - 2.0f);
    // 13 is still a valid caret place, 99 is not.
    EXPECT_FALSE(left->GetCharacterPosition(99, x, y));
}

TEST_F(Drawables, SuspendedTextIsLaidOutOnceOnResume)
{
    // Built without Text(), because the suspension must be in force before the text is set.
    NiPointer<CountingText> t = new CountingText(m_font, 0, 0, 0, kWhite, 0, 1, 1, 0, 0);
    t->m_suspended = true;
    t->SetText("abc");
    t->SetPosition2D(5.0f, 5.0f, false);
    EXPECT_EQ(t->m_pLayout, nullptr);
    EXPECT_EQ(t->rebuilds, 0);
    t->Resume();
    // The new text and the new position together cost a single rebuild.
    EXPECT_EQ(t->rebuilds, 1);
    EXPECT_EQ(t->m_elementsUsed, 3u);
}

TEST_F(Drawables, WithoutAFontNothingIsDrawnAndNullFontsAreRefused)
{
    NiPointer<gbuiString2D> t = new gbuiString2D(nullptr, 0, 0, 0, kWhite, 0, 1, 1, 0, 0);
    t->SetText("abc");
    EXPECT_EQ(t->m_spScreenGeometry, nullptr);
    EXPECT_EQ(t->GetCharacterAt(1.0f, 1.0f), 0);
    float x, y;
    EXPECT_FALSE(t->GetCharacterPosition(0, x, y));
    // A null font is refused and leaves the drawable as it was.
    t->SetFont(nullptr, true);
    EXPECT_EQ(t->m_spFont, nullptr);
    t->SetFont(m_font, false);
    // The text set while there was no font was kept, so a font arriving later draws its three
    // letters without another SetText().
    EXPECT_EQ(t->m_elementsUsed, 3u);
    EXPECT_EQ(t->GetNode()->GetAt(0), t->m_spScreenGeometry);
}

}  // namespace
