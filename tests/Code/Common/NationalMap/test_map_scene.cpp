// What the map's scene is made of: segment textures by type and length and
// the default foreground.
#include <gtest/gtest.h>

#include "CVectorMap.h"

namespace {

TEST(MapScene, SegmentTexturesByTypeAndLength)
{
    CVectorMap map;
    struct Case {
        uint32_t type;
        float length;
        const char* texture;
        float width;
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

TEST(MapScene, TheDefaultForegroundInAnyCaseIsNotShown)
{
    EXPECT_TRUE(CVectorMap::IsDefaultForeground("defaultforeground.TGA"));
    EXPECT_FALSE(CVectorMap::IsDefaultForeground("Kestria_Foreground.tga"));
    EXPECT_FALSE(CVectorMap::IsDefaultForeground(""));
}

}  // namespace
