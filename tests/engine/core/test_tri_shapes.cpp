// Triangle shapes and strips: the strip lookup and its cache, normals from
// triangles and strips, index data for the renderer, and files whose lists
// or strips are damaged.
#include <gtest/gtest.h>

#include <thread>

#include "FakeRenderer.h"
#include "NiNode.h"
#include "NiTriShape.h"
#include "NifTestSupport.h"

namespace {

// Checks triangle geometry built by hand and geometry loaded from scene text. Strips makes strip
// data and Lookup reads one triangle back, which covers the strip walk and its cached position.
// The loading tests read a fixture, reach the shapes through the root node or as top objects, and
// check counts, lists and a byte-exact save. For bad input, Replaced swaps one piece of good
// fixture text and LoadError returns the message of the failed load. Children are reached by
// position and cast without a check, so the tests depend on the order of objects in the fixtures.
class TriShapes : public testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so this is constructed before the body
    // runs and destroyed after it.
    ScopedNifClasses m_kClasses;
};

// Equality goes corner by corner, so (0,1,2) and (1,2,0) differ although they wind alike. The
// expected values therefore fix the starting corner as well as the facing.
struct Tri {
    uint16_t a, b, c;
    bool operator==(const Tri& o) const { return a == o.a && b == o.b && c == o.c; }
};

Tri Lookup(const NiTriBasedGeomData& data, uint16_t i)
{
    // Zeroed first, so a lookup that writes nothing compares as (0,0,0) and not as leftover
    // memory.
    Tri t{};
    data.GetTriangleIndices(i, t.a, t.b, t.c);
    return t;
}

// The lengths must sum to the number of entries, and each must be at least 2; nothing here checks
// either. The three arrays made with new are handed to the data object and not freed here.
NiPointer<NiTriStripsData> Strips(std::vector<uint16_t> lengths, std::vector<uint16_t> entries, uint16_t vertices)
{
    // A strip of n entries makes n - 2 triangles: {3, 3} gives 1 + 1 = 2, and {5} gives 3.
    uint16_t triangles = 0;
    for (uint16_t length : lengths)
        triangles = static_cast<uint16_t>(triangles + length - 2);
    NiPoint3* positions = new NiPoint3[vertices];
    // Lays the vertices out as a ladder in the z = 0 plane: 0 is (0,0), 1 is (0,1), 2 is (1,0), 3
    // is (1,1). Strip triangles over consecutive vertices thus have area, and their normals lie
    // along z.
    for (uint16_t v = 0; v < vertices; ++v)
        positions[v] = NiPoint3(static_cast<float>(v / 2), static_cast<float>(v % 2), 0.0f);
    uint16_t* l = new uint16_t[lengths.size()];
    std::copy(lengths.begin(), lengths.end(), l);
    uint16_t* e = new uint16_t[entries.size()];
    std::copy(entries.begin(), entries.end(), e);
    return new NiTriStripsData(vertices, positions, nullptr, nullptr, nullptr, 0, 0, triangles,
                               static_cast<uint16_t>(lengths.size()), l, e);
}

// Returns an empty string when the load succeeds, so a caller expecting damage must check that the
// text is not empty. A failed load must also leave the stream without top objects.
std::string LoadError(const std::string& text)
{
    NiStream stream;
    if (LoadBytes(stream, BuildSceneText(text)))
        return std::string();
    EXPECT_EQ(stream.GetTopObjectCount(), 0u);
    return stream.GetErrorText();
}

// Changes the first match and leaves later ones. The pattern must match the fixture's spacing
// exactly; if it is missing, the test fails with the pattern printed and the text comes back
// unchanged.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST_F(TriShapes, StripLookupKeepsTheWindingAndResumesOnlyWhereItLeftOff)
{
    NiPointer<NiTriStripsData> one = Strips({4}, {0, 1, 2, 3}, 4);
    // The parentheses around Tri{...} are needed: the preprocessor would split the macro's
    // argument at the commas inside the braces.
    EXPECT_TRUE(Lookup(*one, 0) == (Tri{0, 1, 2}));
    // Triangle 1 uses entries 1, 2, 3 with the first two swapped, because the winding flips at
    // each step along a strip.
    EXPECT_TRUE(Lookup(*one, 1) == (Tri{2, 1, 3}));

    // Triangle 1 is the first of the second strip, so it starts at entry 3 and is not swapped: the
    // odd or even count restarts with the strip. Asking for 1, 0, 1 also makes the lookup go
    // backwards, where a remembered position is of no use.
    NiPointer<NiTriStripsData> two = Strips({3, 3}, {0, 1, 2, 3, 4, 5}, 6);
    EXPECT_TRUE(Lookup(*two, 1) == (Tri{3, 4, 5}));
    EXPECT_TRUE(Lookup(*two, 0) == (Tri{0, 1, 2}));
    EXPECT_TRUE(Lookup(*two, 1) == (Tri{3, 4, 5}));

    // Alternating between objects, even two that share a data ID (IDs
    // repeat), gives what each gives alone.
    const uint16_t saved = NiGeometryData::PeekNextDataID();
    NiPointer<NiTriStripsData> a = Strips({5}, {0, 1, 2, 3, 4}, 5);
    // Makes b take the ID that a already has, so a cache keyed by ID alone would confuse the two.
    NiGeometryData::SetNextDataID(a->GetDataID());
    NiPointer<NiTriStripsData> b = Strips({3, 3, 3}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 9);
    NiGeometryData::SetNextDataID(saved);
    ASSERT_EQ(a->GetDataID(), b->GetDataID());
    const Tri expectA[] = {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}};
    // In b each triangle is a strip of its own and none is swapped, while a is one strip of five
    // whose triangle 1 is. A position carried over from the other object would show up as wrong
    // corners.
    const Tri expectB[] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}};
    for (uint16_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(Lookup(*a, i) == expectA[i]) << i;
        EXPECT_TRUE(Lookup(*b, i) == expectB[i]) << i;
    }
    EXPECT_TRUE(Lookup(*a, 0) == expectA[0]);
    EXPECT_TRUE(Lookup(*b, 1) == expectB[1]);

    // Another thread keeps a cache of its own.
    Lookup(*b, 0);
    Tri fromThread{};
    // This thread last asked b for triangle 0; the new one starts with triangle 1 and no earlier
    // lookup. The join comes before the comparison, so the write to fromThread is finished by
    // then.
    std::thread([&] { fromThread = Lookup(*b, 1); }).join();
    EXPECT_TRUE(fromThread == expectB[1]);
}

TEST_F(TriShapes, NormalsFromTrianglesAndStripsFaceUpForAFlatPatch)
{
    NiPoint3* positions = new NiPoint3[4]{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Both triangles run counterclockwise seen from +z, so their normals are +z: for (0,1,2) the
    // edges (1,0) and (1,1) give a cross product of 1.
    uint16_t* list = new uint16_t[6]{0, 1, 2, 0, 2, 3};
    NiPointer<NiTriShape> shape = new NiTriShape(4, positions, nullptr, nullptr, nullptr, 0, 0, 2, list);
    shape->CalculateNormals();
    const NiGeometryData* data = shape->GetModelData();
    for (uint32_t v = 0; v < 4; ++v)
        EXPECT_NEAR(data->GetNormals()[v].z, 1.0f, 0.02f) << v;
    EXPECT_TRUE(data->GetDirtyFlags() & NiGeometryData::NORMAL_MASK);

    NiPointer<NiTriStripsData> strips = Strips({4}, {0, 1, 2, 3}, 4);
    strips->CalculateNormals();
    // The sign is dropped because this strip faces down: in triangle (0,1,2) the edges (0,1) and
    // (1,0) give a cross product of -1.
    for (uint32_t v = 0; v < 4; ++v)
        EXPECT_NEAR(std::abs(strips->GetNormals()[v].z), 1.0f, 0.02f) << v;
    // Every strip triangle winds the same way.
    EXPECT_GT(strips->GetNormals()[0].z * strips->GetNormals()[3].z, 0.0f);

    NiPoint3 *p0 = nullptr, *p1 = nullptr, *p2 = nullptr;
    shape->GetTriangleVertices(1, p0, p1, p2);
    // Triangle 1 is (0,2,3), so its third corner is vertex 3. The pointers lead into the data's
    // own vertex array, not to copies.
    EXPECT_EQ(p2, data->GetVertices() + 3);
}

TEST_F(TriShapes, FixtureReadsSharedNormalsStripsAndActiveCounts)
{
    // Kept to the end of the test, where saving the loaded scene must give these same bytes.
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("geometry_10_2_0_0.txt"));
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    NiNode* root = NiNode::CastIfNode(static_cast<NiAVObject*>(stream.GetTopObjectAt(0)));
    auto* shapeData = static_cast<NiTriShapeData*>(static_cast<NiTriShape*>(root->GetAt(0))->GetModelData());
    EXPECT_EQ(shapeData->GetSharedNormalListCount(), 4);
    // The fixture's four lists hold 1, 0, 2 and 1 entries. List 2 is {0, 3}; list 1 is empty and
    // has a null index pointer, so its count must be looked at before its indices.
    EXPECT_EQ(shapeData->GetSharedNormals()[2].m_usCount, 2);
    EXPECT_EQ(shapeData->GetSharedNormals()[2].m_pusIndices[1], 3);
    EXPECT_EQ(shapeData->GetSharedNormals()[1].m_pusIndices, nullptr);
    EXPECT_EQ(shapeData->PoolBlockCapacities(), std::vector<uint32_t>{4});

    auto* strips = static_cast<NiTriStrips*>(root->GetAt(1));
    auto* stripsData = static_cast<NiTriStripsData*>(strips->GetModelData());
    EXPECT_EQ(stripsData->GetStripCount(), 2);
    // The strips are 0 1 2 3 and 2 3 4 5, two triangles each. Triangle 3 is the second one of the
    // second strip: entries 3, 4, 5 with the first two swapped.
    EXPECT_TRUE(Lookup(*stripsData, 3) == (Tri{4, 3, 5}));
    // Two strip lengths and eight entries of two bytes each come on top of the fixed 72: 72 + 20 =
    // 92.
    EXPECT_EQ(stripsData->BlockSize(), 72u + 2u * (2 + 8));

    auto* dynamic = static_cast<NiTriShape*>(root->GetAt(2));
    auto* dynamicData = static_cast<NiTriShapeDynamicData*>(dynamic->GetModelData());
    uint16_t count = 0;
    const uint16_t* lengths = nullptr;
    const uint16_t* list = nullptr;
    uint32_t entries = 0;
    dynamicData->GetIndexData(count, lengths, list, entries);
    EXPECT_EQ(count, 1);
    // One active triangle gives three entries, so the index data follows the active counts.
    EXPECT_EQ(entries, 3u);
    EXPECT_EQ(dynamicData->GetActiveVertexCount(), 3);

    fakes::RecordingRenderer renderer;
    strips->RenderImmediate(&renderer);
    dynamic->RenderImmediate(&renderer);
    EXPECT_EQ(renderer.CallsNamed("RenderTristrips").size(), 1u);
    EXPECT_EQ(renderer.CallsNamed("RenderShape").size(), 1u);
    EXPECT_EQ(SaveToBytes(stream), bytes);
}

TEST_F(TriShapes, PresenceBytesAndSharedNormalCounts)
{
    // 10.0.1.16 has no presence byte: the list follows its length.
    NiStream old;
    ASSERT_TRUE(LoadBytes(old, BuildSceneText(ReadSceneFixture("geometry_10_0_1_16.txt")))) << old.GetErrorText();
    auto* oldData = static_cast<NiTriShapeData*>(static_cast<NiTriShape*>(old.GetTopObjectAt(0))->GetModelData());
    ASSERT_NE(oldData->GetTriList(), nullptr);
    EXPECT_EQ(oldData->GetTriList()[2], 2);

    // 10.2.0.0 with presence 0: no list, the counts kept.
    const std::string text = ReadSceneFixture("geometry_10_2_0_0.txt");
    const std::string present = "  u32 6\n  bool 1\n  u16 0  u16 1  u16 2  u16 0  u16 2  u16 3\n  u16 4\n";
    NiStream absent;
    ASSERT_TRUE(LoadBytes(absent, BuildSceneText(Replaced(text, present, "  u32 6\n  bool 0\n  u16 4\n"))))
        << absent.GetErrorText();
    NiNode* root = NiNode::CastIfNode(static_cast<NiAVObject*>(absent.GetTopObjectAt(0)));
    auto* data = static_cast<NiTriShapeData*>(static_cast<NiTriShape*>(root->GetAt(0))->GetModelData());
    // The triangle count stays 2 without a list, so a count above zero does not prove that there
    // are indices to read.
    EXPECT_EQ(data->GetTriList(), nullptr);
    EXPECT_EQ(data->GetTriangleCount(), 2);

    // Shared-normal lists whose count differs from the vertex count are not
    // used: the normals match those of data without lists.
    const std::string lists = "  u16 4\n  u16 1  u16 2\n  u16 0\n  u16 2  u16 0  u16 3\n  u16 1  u16 2\n";
    NiStream wrong;
    ASSERT_TRUE(LoadBytes(wrong, BuildSceneText(Replaced(text, lists, "  u16 1\n  u16 2  u16 3  u16 1\n"))))
        << wrong.GetErrorText();
    NiStream none;
    ASSERT_TRUE(LoadBytes(none, BuildSceneText(Replaced(text, lists, "  u16 0\n")))) << none.GetErrorText();
    auto shapeData = [](NiStream& s) {
        NiNode* n = NiNode::CastIfNode(static_cast<NiAVObject*>(s.GetTopObjectAt(0)));
        return static_cast<NiTriShapeData*>(static_cast<NiTriShape*>(n->GetAt(0))->GetModelData());
    };
    shapeData(wrong)->CalculateNormals();
    shapeData(none)->CalculateNormals();
    for (uint32_t v = 0; v < 12; ++v)
        EXPECT_TRUE(shapeData(wrong)->GetNormals()[v].Equals(shapeData(none)->GetNormals()[v])) << v;
}

TEST_F(TriShapes, DamagedListsAndStripsFailCleanly)
{
    const std::string text = ReadSceneFixture("geometry_10_2_0_0.txt");
    const std::string shapeList = "  u32 6\n  bool 1\n  u16 0  u16 1  u16 2  u16 0  u16 2  u16 3\n  u16 4\n";
    const std::string stripLengths = "  u16 2\n  u16 4  u16 4\n";
    const std::string stripList = "  u16 0  u16 1  u16 2  u16 3  u16 2  u16 3  u16 4  u16 5\n";
    // One damaged variant of the good fixture: m_kFrom is replaced by m_kTo, and m_pcReason is a
    // piece of the message the load must give.
    struct Row {
        const char* m_pcWhat;
        const char* m_pcReason;
        std::string m_kFrom;
        std::string m_kTo;
    };
    // In the strip length 1 row, 4, 5 and 1 still come to 2 + 3 - 1 = 4 triangles, as the original
    // 4 and 4 do, so the length itself has to be checked. Lengths 4 and 5 give 5 triangles and
    // fail on the sum.
    const Row rows[] = {
        {"short list", "shorter than its triangles", shapeList, "  u32 3\n  bool 1\n  u16 0  u16 1  u16 2\n  u16 4\n"},
        {"index past the vertices", "a triangle naming", shapeList, "  u32 6\n  bool 1\n  u16 0  u16 1  u16 2  u16 0  u16 2  u16 4\n  u16 4\n"},
        {"shared normal past the vertices", "shared-normal list naming", "  u16 2  u16 0  u16 3\n", "  u16 2  u16 0  u16 9\n"},
        {"strip length 1", "shorter than two", stripLengths + "  bool 1\n" + stripList,
         "  u16 3\n  u16 4  u16 5  u16 1\n  bool 1\n" + stripList},
        {"wrong length sum", "do not add up", stripLengths, "  u16 2\n  u16 4  u16 5\n"},
        {"strip index past the vertices", "a strip naming", stripList, "  u16 0  u16 1  u16 2  u16 3  u16 2  u16 3  u16 4  u16 6\n"},
        {"active triangles past the count", "active counts", "  u16 3  u16 1\n", "  u16 3  u16 3\n"},
        {"active vertices past the count", "active counts", "  u16 3  u16 1\n", "  u16 5  u16 1\n"},
        {"no model data", "without model data", "  link StripsData\n", "  link -1\n"},
        {"data of another kind", "wrong class", "  link StripsData\n", "  link DynamicData\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.m_pcWhat);
        const std::string error = LoadError(Replaced(text, row.m_kFrom, row.m_kTo));
        EXPECT_FALSE(error.empty());
        // Matching the reason keeps a row from passing because the load failed over something
        // else.
        EXPECT_NE(error.find(row.m_pcReason), std::string::npos) << error;
    }
}

} // namespace
