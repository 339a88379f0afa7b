// Building skin partitions: bones dropped from triangles that need too
// many, the weakest first and from every vertex at the same place; sets
// merged by overlap; weights per vertex in bone or descending order with
// or without a palette; filler bones; and builds that must fail.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "NiSkinData.h"
#include "NiSkinPartition.h"
#include "NiTriShapeData.h"
#include "NifTestSupport.h"

namespace {

// Each test writes a small skin as one bone-to-weight map per vertex, turns it into engine objects
// with Skin and Mesh, runs BuildPartitions and reads the flat result arrays back through Row and
// WeightsOf. The numbers passed to BuildPartitions are the most bones a partition may use and the
// most weights a vertex may keep; the last flag asks for a palette even when those two are equal.
// Weight rows and palettes go by a partition's own vertex and bone positions, so a check has to
// map them back through m_pusVertexMap and m_pusBones.
class SkinPartitions : public testing::Test {
protected:
    ScopedNifClasses m_kClasses;
};

// Vertex v's (bone, weight) pairs.
using Weights = std::vector<std::map<uint32_t, float>>;

// The skin stores vertices per bone, so the per-vertex maps are turned inside out. A pair whose
// bone number is not below the bone count is left out silently, so pass the highest bone number
// plus one.
NiPointer<NiSkinData> Skin(const Weights& weights, uint32_t bones)
{
    NiSkinData::BoneData* records = new NiSkinData::BoneData[bones];
    for (uint32_t b = 0; b < bones; ++b) {
        std::vector<NiSkinData::BoneVertData> entries;
        // Vertices are visited in rising order, which keeps each bone's entries sorted by vertex.
        // The counter has 16 bits, so the loop ends only for 65535 vertices or fewer.
        for (uint16_t v = 0; v < weights.size(); ++v) {
            auto found = weights[v].find(b);
            // Presence in the map decides, not the weight: a pair with weight 0 still becomes an
            // entry, which the zero-sum test depends on.
            if (found != weights[v].end())
                entries.push_back({v, found->second});
        }
        records[b].m_usVerts = static_cast<uint16_t>(entries.size());
        // A bone that no vertex uses gets no array and a count of 0, like bone 0 in the first
        // test.
        if (!entries.empty()) {
            records[b].m_pkBoneVertData = new NiSkinData::BoneVertData[entries.size()];
            std::copy(entries.begin(), entries.end(), records[b].m_pkBoneVertData);
        }
    }
    NiTransform identity;
    return new NiSkinData(bones, records, identity);
}

// Vertices at (i, 0, 0) unless given.
NiPointer<NiTriShapeData> Mesh(uint16_t vertices, const std::vector<uint16_t>& triangles,
                               const std::vector<NiPoint3>& places = {})
{
    // The default places all differ in x, so no two vertices coincide by accident and a bone
    // dropped at one place does not spread. A shorter places list covers only the first vertices.
    NiPoint3* positions = new NiPoint3[vertices];
    for (uint16_t v = 0; v < vertices; ++v)
        positions[v] = v < places.size() ? places[v] : NiPoint3(static_cast<float>(v), 0, 0);
    uint16_t* list = new uint16_t[triangles.size()];
    std::copy(triangles.begin(), triangles.end(), list);
    // Three indices make a triangle: {0, 1, 2, 0, 3, 2} gives a count of 2. An empty list gives 0
    // triangles with a list pointer that is not null.
    return new NiTriShapeData(vertices, positions, nullptr, nullptr, nullptr, 0, 0,
                              static_cast<uint16_t>(triangles.size() / 3), list);
}

template <class T>
std::vector<T> Row(const T* values, uint32_t start, uint32_t count)
{
    // Copies the range so that whole rows compare as vectors. Nothing checks the end, so start
    // plus count must stay inside the array.
    return std::vector<T>(values + start, values + start + count);
}

// The weights of partition vertex k.
std::vector<float> WeightsOf(const NiSkinPartition::Partition& p, uint32_t k)
{
    // Rows lie back to back, m_usBonesPerVertex wide: with 4 weights a vertex, vertex 3 starts at
    // element 12.
    return Row(p.m_pfWeights, k * p.m_usBonesPerVertex, p.m_usBonesPerVertex);
}

// Weights are divided by their sums more than once: compare within a few
// units in the last place.
void ExpectWeights(const std::vector<float>& actual, const std::vector<float>& expected)
{
    // Stops this helper before the loop can read past the shorter vector; the calling test itself
    // goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << i;
}

TEST_F(SkinPartitions, TriangleWithTooManyBonesLosesTheWeakestEverywhereItSits)
{
    // Triangle 0 needs bones 1 to 5; bone 4 (largest weight 0.2) is the
    // weakest. Vertex 3 sits where vertex 1 does with the same bones, so
    // it loses bone 4 too, and triangle 1 then fits without losing bone 3.
    const Weights weights = {
        {{1, 0.6f}, {2, 0.4f}},
        {{3, 0.7f}, {4, 0.2f}, {5, 0.1f}},
        {{1, 0.5f}, {5, 0.5f}},
        {{3, 0.3f}, {4, 0.6f}, {5, 0.1f}},
    };
    NiPointer<NiSkinData> skin = Skin(weights, 6);
    // Vertices 1 and 3 share the place (1, 0, 0). Looked at alone, triangle 1 would lose bone 3,
    // whose largest weight there is 0.3, because vertex 3 gives bone 4 a weight of 0.6.
    NiPointer<NiTriShapeData> mesh = Mesh(4, {0, 1, 2, 0, 3, 2}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    NiPointer<NiSkinPartition> partition = new NiSkinPartition;
    ASSERT_TRUE(partition->BuildPartitions(mesh, skin, 4, 4, false));
    ASSERT_EQ(partition->GetPartitionCount(), 1u);
    const NiSkinPartition::Partition& p = partition->GetPartitions()[0];
    // The weight columns below follow this list, so bone 3 is column 2 and bone 5 is column 3.
    EXPECT_EQ(Row(p.m_pusBones, 0, p.m_usBones), (std::vector<uint16_t>{1, 2, 3, 5}));
    EXPECT_EQ(Row(p.m_pusVertexMap, 0, p.m_usVertices), (std::vector<uint16_t>{0, 1, 2, 3}));
    // Without bone 4 the remaining 0.7 and 0.1 are divided by their sum 0.8, giving 0.875 and
    // 0.125.
    ExpectWeights(WeightsOf(p, 1), {0, 0, 0.7f / 0.8f, 0.1f / 0.8f});
    ExpectWeights(WeightsOf(p, 3), {0, 0, 0.3f / 0.4f, 0.1f / 0.4f});
    ExpectWeights(WeightsOf(p, 0), {0.6f, 0.4f, 0, 0});
    EXPECT_EQ(p.m_pucBonePalette, nullptr);
    // The skin itself is not changed.
    EXPECT_EQ(skin->GetBoneData()[4].m_usVerts, 2);
}

TEST_F(SkinPartitions, VertexLosingItsOnlyBoneFailsTheBuild)
{
    NiPointer<NiSkinData> skin = Skin({{{1, 1.0f}}, {{2, 1.0f}}, {{3, 1.0f}}}, 4);
    NiPointer<NiTriShapeData> mesh = Mesh(3, {0, 1, 2});
    NiPointer<NiSkinPartition> partition = new NiSkinPartition;
    ASSERT_TRUE(partition->BuildPartitions(mesh, skin, 3, 3, false));
    EXPECT_EQ(partition->GetPartitionCount(), 1u);
    // The triangle needs three bones and two are allowed, so one must go, and whichever it is,
    // some vertex is left with no bone. The same object is used again to show that a failed build
    // also clears the earlier result.
    EXPECT_FALSE(partition->BuildPartitions(mesh, skin, 2, 2, false));
    EXPECT_EQ(partition->GetPartitionCount(), 0u);
    EXPECT_EQ(partition->GetPartitions(), nullptr);
}

TEST_F(SkinPartitions, SetsMergeByOverlapWhileTheyFit)
{
    // Triangles over bones {1, 2}, {2, 3} and {5, 6}.
    const Weights weights = {
        {{1, 1.0f}}, {{2, 1.0f}}, {{1, 0.5f}, {2, 0.5f}},
        {{2, 1.0f}}, {{3, 1.0f}}, {{3, 1.0f}},
        {{5, 1.0f}}, {{6, 1.0f}}, {{5, 0.5f}, {6, 0.5f}},
    };
    NiPointer<NiSkinData> skin = Skin(weights, 7);
    NiPointer<NiTriShapeData> mesh = Mesh(9, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    // Both limits give the same answer. All five bones exceed either one, and at 4 the sets {1, 2}
    // and {5, 6} would fit together too, so the result relies on the overlapping sets being joined
    // first.
    for (uint32_t maxBones : {3u, 4u}) {
        SCOPED_TRACE(maxBones);
        NiPointer<NiSkinPartition> partition = new NiSkinPartition;
        ASSERT_TRUE(partition->BuildPartitions(mesh, skin, maxBones, 2, false));
        ASSERT_EQ(partition->GetPartitionCount(), 2u);
        const NiSkinPartition::Partition& a = partition->GetPartitions()[0];
        const NiSkinPartition::Partition& b = partition->GetPartitions()[1];
        EXPECT_EQ(Row(a.m_pusBones, 0, a.m_usBones), (std::vector<uint16_t>{1, 2, 3}));
        EXPECT_EQ(a.m_usTriangles, 2);
        EXPECT_EQ(Row(a.m_pusVertexMap, 0, a.m_usVertices), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(Row(a.m_pusTriList, 0, 6), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(Row(b.m_pusBones, 0, b.m_usBones), (std::vector<uint16_t>{5, 6}));
        EXPECT_EQ(b.m_usTriangles, 1);
        // Triangle lists count from 0 within a partition; this map leads back to mesh vertices, so
        // local vertex 0 here is mesh vertex 6.
        EXPECT_EQ(Row(b.m_pusVertexMap, 0, b.m_usVertices), (std::vector<uint16_t>{6, 7, 8}));
        EXPECT_EQ(b.m_usStrips, 0);
        // maxBones differs from maxPerVertex: two weights a vertex through
        // the palette, the larger first, padded with (0, 0).
        EXPECT_EQ(a.m_usBonesPerVertex, 2);
        ExpectWeights(WeightsOf(a, 4), {1, 0});
        // Vertex 4 starts at 4 * 2 = 8. Palette entries are positions in the partition's bone
        // list, not skin bone numbers: bone 3 is entry 2 of {1, 2, 3}.
        EXPECT_EQ(Row(a.m_pucBonePalette, 8, 2), (std::vector<uint8_t>{2, 0}));
    }
}

TEST_F(SkinPartitions, WeightsPerVertexInBoneOrderOrDescendingWithAPalette)
{
    const Weights weights = {
        {{0, 0.1f}, {1, 0.2f}, {2, 0.3f}, {3, 0.4f}},
        {{0, 1.0f}},
        {{1, 0.5f}, {2, 0.5f}},
    };
    NiPointer<NiSkinData> skin = Skin(weights, 4);
    NiPointer<NiTriShapeData> mesh = Mesh(3, {0, 1, 2});
    NiPointer<NiSkinPartition> same = new NiSkinPartition;
    // With equal limits and no palette, a weight's column is its bone's position, so vertex 2, on
    // bones 1 and 2, has zeros on both sides.
    ASSERT_TRUE(same->BuildPartitions(mesh, skin, 4, 4, false));
    const NiSkinPartition::Partition& s = same->GetPartitions()[0];
    EXPECT_EQ(s.m_usBonesPerVertex, 4);
    ExpectWeights(WeightsOf(s, 0), {0.1f, 0.2f, 0.3f, 0.4f});
    ExpectWeights(WeightsOf(s, 2), {0, 0.5f, 0.5f, 0});
    EXPECT_EQ(s.m_pucBonePalette, nullptr);

    NiPointer<NiSkinPartition> identity = new NiSkinPartition;
    ASSERT_TRUE(identity->BuildPartitions(mesh, skin, 4, 4, true));
    // Row 4 to 7 belongs to vertex 1, which uses bone 0 alone, yet it still names all four columns
    // in order.
    EXPECT_EQ(Row(identity->GetPartitions()[0].m_pucBonePalette, 4, 4), (std::vector<uint8_t>{0, 1, 2, 3}));

    NiPointer<NiSkinPartition> wide = new NiSkinPartition;
    // The limits differ, so each row is sorted by weight and needs the palette. The limit of 20 is
    // only a ceiling: the partition still lists the 4 bones in use.
    ASSERT_TRUE(wide->BuildPartitions(mesh, skin, 20, 4, false));
    const NiSkinPartition::Partition& w = wide->GetPartitions()[0];
    EXPECT_EQ(w.m_usBones, 4);
    ExpectWeights(WeightsOf(w, 0), {0.4f, 0.3f, 0.2f, 0.1f});
    EXPECT_EQ(Row(w.m_pucBonePalette, 0, 4), (std::vector<uint8_t>{3, 2, 1, 0}));
    // Equal weights keep the earlier bone first; padding is (0, 0).
    ExpectWeights(WeightsOf(w, 2), {0.5f, 0.5f, 0, 0});
    // The last two entries are padding with weight 0, not an influence of bone 0.
    EXPECT_EQ(Row(w.m_pucBonePalette, 8, 4), (std::vector<uint8_t>{1, 2, 0, 0}));
}

TEST_F(SkinPartitions, ListsLongerThanTheLimitKeepTheirLargestWeights)
{
    const Weights weights = {
        {{0, 0.1f}, {1, 0.2f}, {2, 0.3f}, {3, 0.4f}},
        {{0, 1.0f}},
        {{0, 1.0f}},
    };
    NiPointer<NiSkinPartition> partition = new NiSkinPartition;
    // The mesh and the skin are temporaries that this test releases when the statement ends; the
    // checks below read the partition alone.
    ASSERT_TRUE(partition->BuildPartitions(Mesh(3, {0, 1, 2}), Skin(weights, 4), 4, 2, false));
    const NiSkinPartition::Partition& p = partition->GetPartitions()[0];
    // Bones 2 and 3 remain (0.3 and 0.4 of 0.7); bone 0 stays for the others.
    EXPECT_EQ(Row(p.m_pusBones, 0, p.m_usBones), (std::vector<uint16_t>{0, 2, 3}));
    ExpectWeights(WeightsOf(p, 0), {0.4f / 0.7f, 0.3f / 0.7f});
    // Bone 3 carries the larger weight and sits at position 2 of {0, 2, 3}; bone 2 sits at
    // position 1. Bone 1 was used by vertex 0 only, so it leaves the list altogether.
    EXPECT_EQ(Row(p.m_pucBonePalette, 0, 2), (std::vector<uint8_t>{2, 1}));
}

TEST_F(SkinPartitions, TwoBoneSetFilledToTheWeightsPerVertex)
{
    NiPointer<NiSkinData> skin = Skin({{{1, 1.0f}}, {{2, 1.0f}}, {{1, 0.5f}, {2, 0.5f}}}, 3);
    NiPointer<NiSkinPartition> partition = new NiSkinPartition;
    ASSERT_TRUE(partition->BuildPartitions(Mesh(3, {0, 1, 2}), skin, 4, 4, false));
    const NiSkinPartition::Partition& p = partition->GetPartitions()[0];
    EXPECT_EQ(p.m_usBones, 4);
    // Without a palette each of the four weight columns needs a bone in the list, so bone 0 fills
    // the two spare places. A repeated bone here is therefore legal, and its weights are 0.
    EXPECT_EQ(Row(p.m_pusBones, 0, 4), (std::vector<uint16_t>{1, 2, 0, 0}));
    ExpectWeights(WeightsOf(p, 2), {0.5f, 0.5f, 0, 0});
}

TEST_F(SkinPartitions, DegenerateTrianglesZeroSumsAndBadInput)
{
    // A vertex whose weights add up to 0 keeps them; a degenerate triangle
    // with bones of its own makes no partition.
    const Weights weights = {{{0, 0.0f}}, {{0, 1.0f}}, {{0, 1.0f}}, {{1, 1.0f}}};
    NiPointer<NiSkinData> skin = Skin(weights, 2);
    NiPointer<NiSkinPartition> partition = new NiSkinPartition;
    // The second triangle names vertex 3 twice and is the only user of bone 1.
    ASSERT_TRUE(partition->BuildPartitions(Mesh(4, {0, 1, 2, 3, 3, 1}), skin, 4, 4, false));
    ASSERT_EQ(partition->GetPartitionCount(), 1u);
    const NiSkinPartition::Partition& p = partition->GetPartitions()[0];
    EXPECT_EQ(p.m_usTriangles, 1);
    // Dividing by the sum 0 would give NaN, which fails the comparison.
    ExpectWeights(WeightsOf(p, 0), {0, 0, 0, 0});

    // A built partition saves and loads back equal.
    NiPointer<NiObject> copy = NiObject::CopyViaStream(partition);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsEquivalent(partition));

    // Index 5 is past the 4 vertices. The partition built above must be gone afterwards, as after
    // any failed build.
    EXPECT_FALSE(partition->BuildPartitions(Mesh(4, {0, 1, 5}), skin, 4, 4, false));
    EXPECT_EQ(partition->GetPartitionCount(), 0u);
    // Each call from here breaks one thing and keeps the rest valid: no triangles, a bone limit of
    // 0, and no mesh.
    EXPECT_FALSE(partition->BuildPartitions(Mesh(1, {}), skin, 4, 4, false));
    EXPECT_FALSE(partition->BuildPartitions(Mesh(4, {0, 1, 2}), skin, 0, 4, false));
    EXPECT_FALSE(partition->BuildPartitions(nullptr, skin, 4, 4, false));
}

} // namespace
