// Regions, vertices and edges: defaults, copies sharing the label, the
// distance to a segment and the records, old versions included.
#include <gtest/gtest.h>

#include <memory>

#include "../../../game/model/ByteImage.h"
#include "CRegionData.h"
#include "Edge2D.h"
#include "NiNode.h"
#include "gbuiString2D.h"

namespace {

// A new region is black with alpha 31 and already has a name and a label position, so it can be
// used before anyone edits it.
TEST(RegionData, NewRegionDefaults)
{
    CRegionData r;
    EXPECT_EQ(r.m_name, "New Region");
    EXPECT_EQ(r.m_regionRed, 0);
    EXPECT_EQ(r.m_regionGreen, 0);
    EXPECT_EQ(r.m_regionBlue, 0);
    EXPECT_EQ(r.m_regionAlpha, 31);
    EXPECT_EQ(r.m_regionNameLocation.x, 5.0f);
    EXPECT_EQ(r.m_regionNameLocation.y, 5.0f);
    EXPECT_FALSE(r.m_displayOnly);
    EXPECT_EQ(r.m_uniqueID, 0xFFFFFFFFu);
}

// Copying and assigning copy the label's pointer but duplicate the seeds. Several regions may
// therefore point at one label, and destroying any of them takes that label out of the scene.
TEST(RegionData, CopiesShareTheLabelAndDeletingOneDetachesIt)
{
    NiPointer<NiNode> scene = new NiNode();
    auto original = std::make_unique<CRegionData>();
    original->m_label = new gbuiString2D(nullptr, 0.0f, 0.0f, 0, NiColorA(1, 1, 1, 1), 0, 1.0f, 1.0f,
                                        0.0f, 0.0f);
    // The label is hung in a scene so that its detaching can be seen as a lost parent.
    scene->AddChildNode(original->m_label->GetNode());
    original->m_seeds = {{1, 2}, {3, 4}};
    CRegionData copy(*original);
    EXPECT_EQ(copy.m_label, original->m_label);
    ASSERT_EQ(copy.m_seeds.size(), 2u);
    EXPECT_EQ(copy.m_seeds[1].y, 4.0f);
    CRegionData assigned;
    assigned = copy;
    EXPECT_EQ(assigned.m_label, original->m_label);
    // The node is fetched while the original still exists, since the region can't be asked for it
    // after the reset.
    NiAVObject* node = original->m_label->GetNode();
    EXPECT_EQ(node->GetParent(), scene);
    original.reset();
    // The label is only detached, not deleted: the two copies still point at it.
    EXPECT_EQ(node->GetParent(), nullptr);
}

TEST(RegionData, RecordRoundTripsAndVersionOneHasNoId)
{
    CRegionData r;
    r.m_name = "Capital Province";
    r.m_regionRed = 200;
    r.m_regionGreen = 120;
    r.m_regionBlue = 80;
    r.m_regionAlpha = 96;
    r.m_seeds = {{310, 280}, {350, 300}};
    r.m_regionNameLocation = {300, 260};
    r.m_displayOnly = true;
    r.m_uniqueID = 7;
    CRegionData back;
    // A seed left from before must be replaced by the record's seeds, not kept in front of them.
    // The size of 2 below shows this.
    back.m_seeds = {{9, 9}};
    ASSERT_TRUE(bytes::LoadBody(back, bytes::StoreBody(r)));
    EXPECT_EQ(back.m_name, r.m_name);
    EXPECT_EQ(back.m_regionBlue, 80);
    EXPECT_EQ(back.m_regionAlpha, 96);
    ASSERT_EQ(back.m_seeds.size(), 2u);
    EXPECT_EQ(back.m_seeds[1].x, 350.0f);
    EXPECT_EQ(back.m_regionNameLocation.y, 260.0f);
    EXPECT_TRUE(back.m_displayOnly);
    EXPECT_EQ(back.m_uniqueID, 7u);

    // Version 1: the same members without the id.
    bytes::Image v1;
    // The name's length of 6 counts the two zero bytes after the four letters, and reading has to
    // drop them to give "East".
    v1.Version(1).Version(1).U32(6).I16(0).Bytes({'E', 'a', 's', 't', 0, 0});
    // In record order: red, green, blue and alpha as 1 to 4, a seed count of 1 with the seed (10,
    // 20), the name's position (5, 6) and the display-only flag. An id would follow in a newer
    // version.
    v1.I32(1).I32(2).I32(3).I32(4).I32(1).F32(10).F32(20).F32(5).F32(6).Bool(false);
    CRegionData old;
    // Set beforehand so that an id left alone can be told from one reset to its default.
    old.m_uniqueID = 3;
    ASSERT_TRUE(bytes::LoadBody(old, v1));
    EXPECT_EQ(old.m_name, "East");
    EXPECT_EQ(old.m_regionAlpha, 4);
    EXPECT_EQ(old.m_uniqueID, 3u) << "a version 1 record leaves the id as it was";
}

TEST(RegionData, SeedCountBeyondTheBytesFails)
{
    // The record holds 8 bytes after the count, enough for one seed. -1 is no valid count, 3 would
    // need 24 bytes, and 0x7FFFFFFF would overflow a 32-bit size. The count must be checked
    // against the remaining bytes before memory is set aside for it.
    for (const int32_t count : {-1, 3, 0x7FFFFFFF}) {
        bytes::Image img;
        img.Version(CRegionData::kVersionUniqueID).Version(1).U32(0).I16(0);
        img.I32(0).I32(0).I32(0).I32(0).I32(count).F32(1).F32(2);
        CRegionData r;
        EXPECT_FALSE(bytes::LoadBody(r, img)) << count;
    }
}

// The nearest point is held between the two ends. From (-3, 4) the nearest is A at (0, 0), giving
// 9 + 16 = 25; from (5, 3) it is (5, 0), giving 9. The result stays squared, so limits compared
// with it must be squared too.
TEST(Edge2D, SquaredDistanceToTheSegment)
{
    Vertex2D a;
    a.m_point = {0, 0};
    Vertex2D b;
    b.m_point = {10, 0};
    const Edge2D e(&a, &b);
    const struct {
        float x, y, d;
    } cases[] = {
        {-3, 4, 25},   // beyond A: to A
        {13, 4, 25},   // beyond B: to B
        {5, 0, 0},     // on the segment
        {5, 3, 9},     // over its middle
        {10, 0, 0},    // at B
    };
    for (const auto& c : cases)
        EXPECT_EQ(e.SquaredDistanceTo(c.x, c.y), c.d) << c.x << "," << c.y;
    // Both ends are the same vertex, so the squared length is 0 and can't be divided by. The
    // distance is then that to the point: 3 x 3 + 4 x 4 = 25.
    const Edge2D zero(&b, &b);
    EXPECT_EQ(zero.SquaredDistanceTo(13, 4), 25.0f);
}

TEST(Edge2D, JoinsEitherOrder)
{
    Vertex2D a, b, c;
    const Edge2D e(&a, &b);
    EXPECT_TRUE(e.Joins(&a, &b));
    EXPECT_TRUE(e.Joins(&b, &a));
    EXPECT_FALSE(e.Joins(&a, &c));
    EXPECT_TRUE(e.HasTerminus(&b));
    EXPECT_FALSE(e.HasTerminus(&c));
    EXPECT_FALSE(e.HasTerminus(nullptr));
}

// Both edges use b. The archive has to store it once and give both loaded edges the same object,
// or moving a vertex would tear the outline apart.
TEST(Edge2D, SharedVertexIsOneObjectAfterReading)
{
    Vertex2D a, b, c;
    a.m_point = {1, 2};
    Edge2D first(&a, &b);
    Edge2D second(&b, &c);
    const auto data = bytes::Store([&](ZQArchive& ar) {
        Edge2D* p = &first;
        SerializeEdge2DPtr(ar, &p, "e");
        p = &second;
        SerializeEdge2DPtr(ar, &p, "e");
    });
    bytes::Loader l(data);
    // Loading writes the new objects through these pointers, in the order they were stored.
    Edge2D* r1 = nullptr;
    Edge2D* r2 = nullptr;
    SerializeEdge2DPtr(l.ar, &r1, "e");
    SerializeEdge2DPtr(l.ar, &r2, "e");
    const auto created = l.Created();
    ASSERT_TRUE(l.ar.IsOk());
    ASSERT_TRUE(r1 && r2);
    EXPECT_EQ(r1->terminus1, r2->terminus0);
    EXPECT_NE(r1->terminus0, r2->terminus1);
    EXPECT_EQ(r1->terminus0->m_point.y, 2.0f);
    // Two edges and three vertices. A sixth object would mean that b was read twice.
    EXPECT_EQ(created.size(), 5u);
    // Freeing from this list deletes the shared vertex once; going through the ends of both edges
    // would delete it twice.
    for (ZQSerializeBase* o : created)
        delete o;
}

}  // namespace
