// Map features: the kind table, travel blocking, the icon and the record
// with its older versions.
#include <gtest/gtest.h>

#include "../../../game/model/ByteImage.h"
#include "InteractiveMapFeature.h"
#include "gbuiRectangle.h"

#include "AllianceStandIn.h"

namespace {

// Checks a feature on its own, without a map around it. A kind number given to the constructor
// selects name, icon and flags; the disruption flag then decides whether IsTravelBlocked looks at
// who disrupts the feature and whether it is destroyed. The record tests write a current feature
// and read it back, then build older records byte by byte from a common head and check which
// values stay at their defaults.
TEST(MapFeature, KindTableFillsNameIconAndFlags)
{
    const struct {
        uint32_t kind;
        const char* name;
        const char* icon;
        bool disrupts, has3d;
    } cases[] = {
        {1, "Capital City", "National_Map_Icon_City_Capital.tga", true, true},
        {4, "Village", "National_Map_Icon_City_Village.tga", false, false},
        {21, "Airport", "National_Map_Icon_Airport.tga", true, false},
        {22, "Border Crossing", "National_Map_Icon_Border_Crossing.tga", true, false},
        {26, "Mountain Pass", "National_Map_Icon_Road_Mountain_Pass.tga", true, false},
        {0, "Custom IMF", "", false, false},
        {30, "Custom IMF", "", false, false},
    };
    // Kinds 0 and 30 share the fallback name, empty icon and cleared flags, but m_imfType keeps
    // the number given. The marker exists at width 38 even when there is no icon file.
    for (const auto& c : cases) {
        InteractiveMapFeature f(c.kind, 120, 80);
        EXPECT_EQ(f.m_imfType, c.kind);
        EXPECT_EQ(f.m_name, c.name);
        EXPECT_EQ(f.m_iconFile, c.icon);
        EXPECT_EQ(f.m_travelDisruption, c.disrupts) << c.kind;
        EXPECT_EQ(f.m_has3dMap, c.has3d) << c.kind;
        EXPECT_EQ(f.m_point.x, 120.0f);
        ASSERT_TRUE(f.m_marker);
        EXPECT_EQ(f.m_marker->m_width, 38.0f);
    }
    InteractiveMapFeature custom("Depot", 3, 4);
    EXPECT_EQ(custom.m_name, "Depot");
    EXPECT_EQ(custom.m_imfType, 0u);
    EXPECT_EQ(custom.m_point.y, 4.0f);
}

TEST(MapFeature, TravelBlocking)
{
    PoliticalOrg a, b;
    // Kind 21 disrupts travel, so it blocks everyone once destroyed, and otherwise everyone but
    // the organisation in m_disruptedBy; a null asker counts as someone else. With nobody
    // disrupting it, it is open. Kind 4 does not disrupt and stays open even when destroyed.
    const struct {
        uint32_t kind;
        PoliticalOrg* by;
        bool destroyed;
        PoliticalOrg* asker;
        bool blocked;
    } cases[] = {
        {21, &a, false, &a, false}, {21, &a, false, &b, true},     {21, &a, false, nullptr, true},
        {21, &a, true, &a, true},   {21, nullptr, false, &b, false}, {21, nullptr, true, nullptr, true},
        {4, &a, true, &b, false},   {4, &a, false, nullptr, false},
    };
    for (const auto& c : cases) {
        InteractiveMapFeature f(c.kind, 0, 0);
        f.m_disruptedBy = c.by;
        f.m_destroyed = c.destroyed;
        EXPECT_EQ(f.IsTravelBlocked(c.asker), c.blocked)
            << c.kind << (c.by == &a) << c.destroyed << (c.asker == &a);
    }
}

TEST(MapFeature, SetIconSameChangesNothingEmptyReleases)
{
    InteractiveMapFeature f("Depot", 0, 0);
    f.SetIcon("National_Map_Icon_Mine.tga");
    EXPECT_EQ(f.m_iconFile, "National_Map_Icon_Mine.tga");
    EXPECT_EQ(f.m_marker->m_texelWidth, 38);
    // A value no icon load would leave: if the second SetIcon loaded again, the width would go
    // back to 38.
    f.m_marker->m_texelWidth = 5;
    f.SetIcon("National_Map_Icon_Mine.tga");
    EXPECT_EQ(f.m_marker->m_texelWidth, 5) << "the same icon again changes nothing";
    f.SetIcon("");
    EXPECT_EQ(f.m_iconFile, "");
    EXPECT_FALSE(f.m_marker->m_spTexture);
}

bytes::Image FeatureHead(int16_t version)
{
    bytes::Image img;
    // Vertex2D record, the feature's version, name "Bay", empty icon.
    img.Version(1).F32(12).F32(34).Version(version);
    // The length counts the closing zero, so "Bay" is stored as 4; the empty string below has
    // length 0 and no bytes at all.
    img.Version(1).U32(4).I16(0).Bytes({'B', 'a', 'y', 0});
    img.Version(1).U32(0).I16(0);
    img.U32(23).Bool(true).Bool(false);
    return img;
}

TEST(MapFeature, RecordVersions)
{
    InteractiveMapFeature f(23, 12, 34);
    f.m_name = "Bay";
    f.m_regionIndex = 3;
    f.m_uniqueID = 9;
    InteractiveMapFeature back;
    ASSERT_TRUE(bytes::LoadBody(back, bytes::StoreBody(f)));
    EXPECT_EQ(back.m_name, "Bay");
    EXPECT_EQ(back.m_iconFile, "National_Map_Icon_Bridge.tga");
    EXPECT_EQ(back.m_imfType, 23u);
    EXPECT_TRUE(back.m_travelDisruption);
    EXPECT_EQ(back.m_point.y, 34.0f);
    EXPECT_EQ(back.m_regionIndex, 3);
    EXPECT_EQ(back.m_uniqueID, 9u);

    // Version 2 carries a region reference: read and dropped.
    bytes::Image v2 = FeatureHead(2);
    // The region's whole body stands inside the feature's record, so the reader has to consume all
    // of it although it keeps nothing.
    v2.NewRecord(1, "CRegionData").Version(2).Version(1).U32(0).I16(0);
    v2.I32(0).I32(0).I32(0).I32(31).I32(0).F32(5).F32(5).Bool(false).U32(1);
    // The loader is used directly because its Created() list is the only way left to reach the
    // dropped region and delete it.
    bytes::Loader l(v2);
    InteractiveMapFeature old;
    old.Serialize(l.ar);
    ASSERT_TRUE(l.ar.IsOk());
    EXPECT_EQ(old.m_region, nullptr);
    EXPECT_EQ(old.m_regionIndex, -1);
    EXPECT_EQ(old.m_uniqueID, 0xFFFFFFFFu);
    EXPECT_EQ(old.m_name, "Bay");
    for (ZQSerializeBase* o : l.Created())
        delete o;

    // Version 3: the index without an id.
    bytes::Image v3 = FeatureHead(3);
    // The record ends here, so the id must keep the default 0xFFFFFFFF instead of being read.
    v3.I32(5);
    InteractiveMapFeature three;
    ASSERT_TRUE(bytes::LoadBody(three, v3));
    EXPECT_EQ(three.m_regionIndex, 5);
    EXPECT_EQ(three.m_uniqueID, 0xFFFFFFFFu);
}

}  // namespace
