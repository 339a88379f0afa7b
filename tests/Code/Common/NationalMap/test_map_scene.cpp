// What the map's scene is made of: segment textures by type and length, the
// default foreground, and the drawables a built map shows.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "CVectorMap.h"
#include "EngineFiles.h"
#include "FontTextLayout.h"
#include "ZQBaseFont.h"
#include "gbuiFiles.h"
#include "gbuiLib.h"
#include "MapAsRead.h"
#include "NiNode.h"

namespace {

// The texture is chosen by type and then by length: lengths 24 and 25 lie on either side of the
// step from the 32 to the 64 roadway texture. A type without a texture, such as 7, gets an empty
// name, width 3 and no texels.
TEST(MapScene, SegmentTexturesByTypeAndLength)
{
    CVectorMap map;
    struct Case {
        uint32_t type;
        float length;
        const char* texture;
        float width;
        // The texel width fits length x texelHeight / width with the fraction cut off: 20 x 16 /
        // 12 = 26.67 gives 26. Where the product is a whole number on paper, the expected value is
        // one lower: 24 x 8 / 6 gives 31, not 32. A length of 500 would come to 666 but is held to
        // the texture's 512.
        int32_t texelWidth, texelHeight;
    };
    for (const Case c : {Case{0, 24, "National_Map_Roadway_Primary_32.tga", 6, 31, 8},
                         Case{0, 25, "National_Map_Roadway_Primary_64.tga", 6, 33, 8},
                         Case{1, 500, "National_Map_Roadway_Secondary_512.tga", 6, 512, 8},
                         Case{2, 20, "National_Map_Railroad_128.tga", 12, 26, 16},
                         Case{2, 150, "National_Map_Railroad_256.tga", 12, 199, 16},
                         Case{3, 10, "National_Map_Borderline_Sea_512.tga", 6, 13, 8},
                         Case{7, 40, "", 3, 0, 0}}) {
        const CVectorMap::SegmentLook look = map.GetSegmentLook(c.type, c.length);
        EXPECT_EQ(look.texture, c.texture) << c.type << " " << c.length;
        EXPECT_EQ(look.width, c.width) << c.type << " " << c.length;
        EXPECT_EQ(look.texelWidth, c.texelWidth) << c.type << " " << c.length;
        EXPECT_EQ(look.texelHeight, c.texelHeight) << c.type << " " << c.length;
    }
}

// Only the letter case is ignored: another file name, or none at all, does not count as the
// default.
TEST(MapScene, TheDefaultForegroundInAnyCaseIsNotShown)
{
    EXPECT_TRUE(CVectorMap::IsDefaultForeground("defaultforeground.TGA"));
    EXPECT_FALSE(CVectorMap::IsDefaultForeground("Kestria_Foreground.tga"));
    EXPECT_FALSE(CVectorMap::IsDefaultForeground(""));
}

TEST(MapScene, BuildShowsEveryLayerRelativeAtItsDepth)
{
    CVectorMap map;
    maptest::FillAsRead(map);
    map.m_foregroundFile = "defaultforeground.TGA";
    // Region 1 gets four different values so that a swapped colour channel would show in the
    // palette check at the end.
    map.m_regions[1].m_regionRed = 10;
    map.m_regions[1].m_regionGreen = 20;
    map.m_regions[1].m_regionBlue = 30;
    map.m_regions[1].m_regionAlpha = 40;
    // Without a seed the region would fill nothing, and the lookup at (300, 200) below could not
    // find it.
    map.m_regions[1].m_seeds = {{300, 200}};
    map.BuildScene();

    // Background, region image, 2 line lists, country and 2 region labels,
    // 2 icons, 2 path segments; the default foreground is not shown.
    EXPECT_EQ(map.m_rootNode->GetChildCount(), 1u + 1u + 2u + 3u + 2u + 2u);
    EXPECT_EQ(map.GetForegroundGlyph(), nullptr);
    // The smaller the z, the nearer the front: the background lies furthest back at -0.125 and the
    // labels come first at -0.75. A new layer needs a depth that fits between its neighbours here.
    const struct {
        const gbuiDrawable* drawable;
        float depth;
    } layers[] = {{map.GetBackgroundGlyph(), -0.125f},
                  {map.GetRegionGlyph(), -0.1875f},
                  {map.m_lineLists.at(1), -0.5f},
                  {map.m_lineLists.at(0), -0.55f},
                  {map.m_paths[0]->m_lines.at(0), -0.65f},
                  {map.m_features[0]->m_marker, -0.7f},
                  {map.GetCountryLabel(), -0.75f},
                  {map.m_regions[0].m_label, -0.75f}};
    for (const auto& l : layers) {
        // Stops the test before the lines below would read through a null drawable.
        ASSERT_NE(l.drawable, nullptr) << l.depth;
        EXPECT_EQ(l.drawable->m_position.z, l.depth);
        EXPECT_TRUE(l.drawable->IsRelative()) << l.depth;
    }
    // Positions are fractions of the 800 x 600 map area, so the label at (40, 30) lands at 0.05 on
    // both axes.
    EXPECT_FLOAT_EQ(map.GetCountryLabel()->m_position.x, 40.0f / 800.0f);
    EXPECT_FLOAT_EQ(map.GetCountryLabel()->m_position.y, 30.0f / 600.0f);
    EXPECT_TRUE(map.IsOnCountryLabel(40.0f / 800.0f, 30.0f / 600.0f)) << "labels answer in fractions of the screen";

    // Border list: three whole edges; band list: the one edge with both ends.
    EXPECT_EQ(map.m_lineLists[0]->m_coordinates.size(), 12u);
    EXPECT_EQ(map.m_lineLists[0]->m_lineWidth, 3.0f);
    EXPECT_EQ(map.m_lineLists[1]->m_coordinates.size(), 4u);
    EXPECT_EQ(map.m_lineLists[1]->m_lineWidth, 11.0f);
    EXPECT_FLOAT_EQ(map.m_lineLists[1]->m_coordinates[0], 500.0f / 800.0f);

    const gbuiRectangle* icon = map.m_features[1]->m_marker;
    EXPECT_EQ(icon->m_flags, 11u);
    // The icon is 38 map units on each side. Divided by 800 and by 600 this gives different
    // fractions, 0.0475 and about 0.0633, for the same size.
    EXPECT_FLOAT_EQ(icon->m_width, 0.0475f);
    EXPECT_FLOAT_EQ(icon->m_height, 38.0f / 600.0f);
    EXPECT_FLOAT_EQ(icon->m_position.x, 400.0f / 800.0f);
    EXPECT_EQ(map.m_features[1]->m_iconFile, "National_Map_Icon_Farm_Rice.tga") << "a build keeps the icon's name";

    // Railroad segments of 36.06 and 50.99 units: the 128 texture, 12 wide.
    const auto& lines = map.m_paths[0]->m_lines;
    // The checks below index both segments, so a wrong count has to end the test here.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->m_lineWidth, 12.0f);
    // 36.06 x 16 / 12 = 48.08 is cut to 48. The next segment, 50.99 x 16 / 12, comes to just under
    // 68 and is cut to 67.
    EXPECT_EQ(lines[0]->m_texelWidth, 48);
    EXPECT_EQ(lines[1]->m_texelWidth, 67);
    EXPECT_EQ(lines[1]->m_texelHeight, 16);
    EXPECT_EQ(lines[0]->m_color.r, 0.0f) << "the railroad's black, not the road grey";

    // The region image was drawn and its palette holds the region colours.
    EXPECT_EQ(map.GetRegionValueAt(300, 200), 3);
    const NiPaletteEntry coast = map.GetRegionPalette()->GetEntries()[3];
    EXPECT_EQ(coast.r, 10);
    EXPECT_EQ(coast.a, 40);
    ASSERT_NE(map.GetRegionTexture(), nullptr);
    EXPECT_FALSE(map.GetRegionTexture()->GetStatic());
    EXPECT_EQ(map.GetRegionGlyph()->m_spTexture.Get(), static_cast<NiTexture*>(map.GetRegionTexture()));
}

TEST(MapScene, AShownForegroundAndAClearedMap)
{
    CVectorMap map;
    maptest::FillAsRead(map);
    map.m_foregroundFile = "Kestria_Foreground.tga";
    map.BuildScene();
    ASSERT_NE(map.GetForegroundGlyph(), nullptr);
    // Between the region image at -0.1875 and the first line list at -0.5, so the lines, icons and
    // labels stay in front of the foreground.
    EXPECT_EQ(map.GetForegroundGlyph()->m_position.z, -0.25f);
    EXPECT_EQ(map.m_foregroundFile, "Kestria_Foreground.tga");

    // Clear takes every drawable but the country label and a new region image.
    map.Clear();
    EXPECT_EQ(map.GetBackgroundGlyph(), nullptr);
    EXPECT_EQ(map.GetForegroundGlyph(), nullptr);
    EXPECT_TRUE(map.m_lineLists.empty());
    EXPECT_EQ(map.m_rootNode->GetChildCount(), 2u);
    // A region image that BuildScene has not placed lies at depth 8. A build moves it to -0.1875,
    // in front of the background.
    EXPECT_EQ(map.GetRegionGlyph()->m_position.z, 8.0f) << "a back layer again";
}

}  // namespace

// The map's label fonts as shipped: engine fonts of DejaVu Sans, found
// under the map's image folder in any letter case.
TEST(MapScene, TheShippedLabelFontsLoad)
{
    ScopedEngineDataRoot dataRoot(std::filesystem::path(VLTR_SOURCE_DIR) / "data");
    // The image folder is global to the GUI library and must be set before the fonts are asked for
    // by name.
    SetGbuiRootFolder("./gui/images/", nullptr);
    FontManager* fonts = gbuiLib::Get()->GetFontManager();
    // The names differ in their letter case on purpose, as the lookup has to ignore it. The line
    // heights come from the font files, so replacing a font means changing them here.
    const struct {
        const char* name;
        uint32_t lineHeight;
    } cases[] = {{"FontHandWritten16.nff", 19}, {"HandwrittenFont20.nff", 23}, {"HandWrittenFont14.nff", 16}};
    for (const auto& c : cases) {
        ZQBaseFont* font = fonts->GetFont(c.name);
        ASSERT_NE(font, nullptr) << c.name;
        EXPECT_EQ(font->GetLineHeight(), c.lineHeight) << c.name;
        GlyphPlacement wide, narrow;
        font->GetGlyph(wide, 'M');
        font->GetGlyph(narrow, 'i');
        ASSERT_NE(wide.m_pkGlyph, nullptr);
        // In a proportional font M is wider than i, so this shows that each glyph brings its own
        // width.
        EXPECT_GT(wide.m_pkGlyph->m_iWidth, narrow.m_pkGlyph->m_iWidth) << c.name;
        // Gives back the reference GetFont took, under the same name.
        fonts->ReleaseFont(c.name);
    }
    // Puts the global folder back so that later tests do not look under the game's images.
    SetGbuiRootFolder(".", nullptr);
}
