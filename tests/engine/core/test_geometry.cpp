// Geometry and geometry data: data IDs, arrays and bounds, the stream forms
// of every version that changed them, equivalence, transforms baked into
// the data, and clones that share it.
#include <gtest/gtest.h>

#include <cmath>

#include "NiNode.h"
#include "NiTriShape.h"
#include "NifTestSupport.h"

namespace {

// Keeps the classes registered for the length of each test, which the stream tests need to create
// objects from their class names.
class Geometry : public testing::Test {
protected:
    ScopedNifClasses m_kClasses;
};

// A unit square in the plane z = 0, cut into two triangles along the diagonal from vertex 0 to
// vertex 2. The data object takes over the arrays, so they come from new[] and are not freed here.
// The colours are left as constructed, because only their presence matters.
NiPointer<NiTriShapeData> SquareData(bool colors = false)
{
    NiPoint3* positions = new NiPoint3[4]{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    NiColorA* c = colors ? new NiColorA[4] : nullptr;
    uint16_t* list = new uint16_t[6]{0, 1, 2, 0, 2, 3};
    return new NiTriShapeData(4, positions, nullptr, c, nullptr, 0, 0, 2, list);
}

// The returned pointers hold references, so the objects outlive the local stream. A failed load
// gives an empty list, and only then is the error text written.
std::vector<NiPointer<NiObject>> LoadText(const std::string& text, std::string* error = nullptr)
{
    NiStream stream;
    std::vector<NiPointer<NiObject>> tops;
    if (!LoadBytes(stream, BuildSceneText(text))) {
        if (error)
            *error = stream.GetErrorText();
        return tops;
    }
    for (uint32_t i = 0; i < stream.GetTopObjectCount(); ++i)
        tops.emplace_back(stream.GetTopObjectAt(i));
    return tops;
}

// Gives null for an object of another kind. The result is a borrowed pointer, so the caller must
// keep the object alive.
template <class T>
T* As(NiObject* object)
{
    return static_cast<T*>(NiObject::CastIfKindOf(&T::ms_RTTI, object));
}

TEST_F(Geometry, DataIDsCountUpAndWrapAfter65535)
{
    // The counter is shared by all geometry data, so the test puts the old value back at the end.
    // It uses EXPECT throughout, which lets that last line run even after a mismatch.
    const uint16_t saved = NiGeometryData::PeekNextDataID();
    NiGeometryData::SetNextDataID(65535);
    NiPointer<NiTriShapeData> a = new NiTriShapeData;
    NiPointer<NiTriShapeData> b = new NiTriShapeData;
    NiPointer<NiTriShapeData> c = new NiTriShapeData;
    EXPECT_EQ(a->GetDataID(), 65535);
    // The ID has 16 bits, so the one after 65535 is 0.
    EXPECT_EQ(b->GetDataID(), 0);
    EXPECT_EQ(c->GetDataID(), 1);
    NiGeometryData::SetNextDataID(saved);
}

TEST_F(Geometry, BoundsArraysAndSizes)
{
    NiPointer<NiTriShapeData> empty = new NiTriShapeData(0, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
    EXPECT_EQ(empty->GetBound().m_fRadius, 0.0f);
    EXPECT_EQ(empty->TextureSetCoords(0), nullptr);

    NiPointer<NiTriShapeData> square = SquareData();
    EXPECT_FLOAT_EQ(square->GetBound().m_kCenter.x, 0.5f);
    // The farthest corner lies half a diagonal from the centre, about 0.7071.
    EXPECT_GT(square->GetBound().m_fRadius, 0.7f);
    // Four vertices of three floats take 4 * 12 = 48 bytes, and the normals add the same again.
    EXPECT_EQ(square->BlockSize(), 48u);
    square->CreateNormals(true);
    EXPECT_EQ(square->BlockSize(), 96u);
    NiTexCoord* coords = new NiTexCoord[8];
    // The data gets its own vertices and normals back, so they must survive the replacement. The
    // sets lie one after another, four coordinates each, so set 1 starts at coords + 4 and set 2
    // does not exist. Eight coordinates of 8 bytes add the 64.
    square->ReplaceArrays(4, square->GetVertices(), square->GetNormals(), nullptr, coords, 2, 0);
    EXPECT_EQ(square->TextureSetCoords(1), coords + 4);
    EXPECT_EQ(square->TextureSetCoords(2), nullptr);
    EXPECT_EQ(square->BlockSize(), 96u + 64u);

    // Ordered by position: x, then y.
    uint16_t* order = nullptr;
    uint16_t* rank = nullptr;
    square->SortedVertexOrder(NiGeometryData::COMPARE_POSITION, order, rank);
    EXPECT_EQ(std::vector<uint16_t>(order, order + 4), (std::vector<uint16_t>{0, 3, 1, 2}));
    // The rank is the inverse of the order: vertex 1 stands at place 2, vertex 2 at place 3 and
    // vertex 3 at place 1. Both arrays are allocated by the call and belong to the caller.
    EXPECT_EQ(std::vector<uint16_t>(rank, rank + 4), (std::vector<uint16_t>{0, 2, 3, 1}));
    delete[] order;
    delete[] rank;
    // Vertex 1 is at (1, 0) and vertex 3 at (0, 1), so x alone decides and vertex 1 comes later.
    EXPECT_EQ(square->CompareVertices(1, 3, NiGeometryData::COMPARE_POSITION), 1);
    EXPECT_EQ(square->CompareVertices(1, 1, NiGeometryData::COMPARE_POSITION), 0);
}

TEST_F(Geometry, EquivalenceIgnoresConsistencyButNotKeepFlagsOrArrays)
{
    NiPointer<NiTriShapeData> a = SquareData();
    NiPointer<NiTriShapeData> b = SquareData();
    b->SetConsistency(NiGeometryData::VOLATILE);
    b->MarkAsChanged(0x00F);
    EXPECT_TRUE(a->IsEquivalent(b));
    b->SetKeepFlags(NiGeometryData::KEEP_XYZ);
    EXPECT_FALSE(a->IsEquivalent(b));
    NiPointer<NiTriShapeData> colored = SquareData(true);
    // Checked both ways round, because the missing colour array is on the left in one call and on
    // the right in the other.
    EXPECT_FALSE(a->IsEquivalent(colored));
    EXPECT_FALSE(colored->IsEquivalent(a));
}

TEST_F(Geometry, SavingWritesTheConsistencyWithoutChangeBits)
{
    NiPointer<NiTriShape> shape = new NiTriShape(SquareData());
    shape->GetModelData()->SetConsistency(NiGeometryData::STATIC);
    shape->GetModelData()->MarkAsChanged(0x00F);
    NiStream writer;
    writer.AddTopObject(shape);
    const std::vector<uint8_t> bytes = SaveToBytes(writer);
    NiStream reader;
    ASSERT_TRUE(LoadBytes(reader, bytes)) << reader.GetErrorText();
    NiTriShape* loaded = As<NiTriShape>(reader.GetTopObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    // Only the consistency value is left in the word; the 0x00F change bits set before saving are
    // gone.
    EXPECT_EQ(loaded->GetModelData()->GetDirtyFlags(), 0x4000);
    EXPECT_TRUE(loaded->IsEquivalent(shape));
}

TEST_F(Geometry, ModelDataIsKeptOnNullAndSharedByClones)
{
    NiPointer<NiTriShape> shape = new NiTriShape(SquareData());
    NiGeometryData* data = shape->GetModelData();
    // Null is ignored, so a shape that has data cannot lose it this way.
    shape->SetModelData(nullptr);
    EXPECT_EQ(shape->GetModelData(), data);
    NiPointer<NiTriShape> copy = static_cast<NiTriShape*>(NiObject::MakeClone(shape));
    EXPECT_EQ(copy->GetModelData(), data);
    // Writing through the copy changes the original as well, since both shapes use the same
    // arrays.
    copy->GetModelData()->GetVertices()[0].x = 7.0f;
    EXPECT_EQ(data->GetVertices()[0].x, 7.0f);
}

TEST_F(Geometry, ApplyTransformBakesIntoTheDataAndItsBound)
{
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiTriShape> shape = new NiTriShape(SquareData());
    shape->GetModelData()->CreateNormals(false);
    for (uint32_t i = 0; i < 4; ++i)
        shape->GetModelData()->GetNormals()[i] = NiPoint3(0, 0, 1);
    root->AddChildNode(shape);
    Matrix3x3 rotation;
    rotation.RotationAboutX(static_cast<float>(M_PI / 2));
    root->ApplyTransform(rotation, NiPoint3(0, 0, 5), false);
    const NiGeometryData* data = shape->GetModelData();
    NiPoint3 expected;
    // The expected values come from the same matrix routine, so the test does not depend on the
    // direction in which the rotation turns.
    rotation.TransformVector(expected, NiPoint3(1, 1, 0));
    EXPECT_NEAR(data->GetVertices()[2].x, expected.x, 1e-6f);
    EXPECT_NEAR(data->GetVertices()[2].y, expected.y, 1e-6f);
    EXPECT_NEAR(data->GetVertices()[2].z, expected.z + 5.0f, 1e-6f);
    NiPoint3 normal;
    // A normal is a direction: it is rotated, but the shift by 5 must not reach it.
    rotation.TransformVector(normal, NiPoint3(0, 0, 1));
    EXPECT_NEAR(data->GetNormals()[0].y, normal.y, 1e-6f);
    EXPECT_NEAR(data->GetNormals()[0].z, normal.z, 1e-6f);
    // Vertices with y = 0 end at z = 5 and those with y = 1 at expected.z + 5, and the centre is
    // halfway between the two.
    EXPECT_NEAR(data->GetBound().m_kCenter.z, 0.5f * (expected.z + 5.0f) + 2.5f, 1e-5f);
}

TEST_F(Geometry, CurrentFixtureReadsEveryArray)
{
    std::vector<NiPointer<NiObject>> tops = LoadText(ReadSceneFixture("geometry_10_2_0_0.txt"));
    ASSERT_EQ(tops.size(), 1u);
    NiNode* root = As<NiNode>(tops[0]);
    NiTriShape* shape = As<NiTriShape>(root->GetAt(0));
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(shape->GetShader(), nullptr);
    EXPECT_STREQ(shape->GetShader()->GetName(), "Water");
    EXPECT_EQ(shape->GetShader()->GetImplementation(), 2u);
    NiTriShapeData* data = As<NiTriShapeData>(shape->GetModelData());
    ASSERT_NE(data, nullptr);
    // The method bits ask for three blocks of normals.
    EXPECT_EQ(data->GetNormalCount(), 12u);
    EXPECT_TRUE(data->GetNormals()[11].Equals(NiPoint3(0, 1, 0)));
    EXPECT_EQ(data->GetKeepFlags(), 16);
    EXPECT_EQ(data->GetCompressFlags(), 3);
    EXPECT_EQ(data->GetConsistency(), NiGeometryData::STATIC);
    EXPECT_EQ(data->GetColors()[3].a, 0.5f);
    EXPECT_EQ(data->TextureSetCoords(0)[2].v, 1.0f);
    EXPECT_EQ(data->GetTriListLength(), 6u);
}

// The smallest file of a version holding one triangle-shape data object
// with two vertices' worth of arrays and one texture set.
std::string OldDataScene(const std::string& version, const std::string& presence, const std::string& word,
                         bool groupIndex, bool consistency, bool oldUnused)
{
    // The fields follow the order in which the reader takes them, and each flag adds one that only
    // some versions have. A field too many or too few would shift everything after it.
    std::string text = "version " + version + "\n";
    if (version == "4.0.0.2")
        text += "header \"Old Scene File Format, Version 4.0.0.2\"\n";
    text += "object D NiTriShapeData\n";
    if (groupIndex)
        text += "  u32 0\n";
    text += "  u16 2\n";
    text += "  " + presence + " 1\n  point3 0 0 0  point3 2 0 0\n";
    text += "  " + presence + " 1\n  point3 0 0 1  point3 0 0 1\n";
    text += "  bound 1 0 0 1\n";
    text += "  " + presence + " 1\n  colora 1 1 1 1  colora 0 0 0 1\n";
    text += "  u16 " + word + "\n";
    if (oldUnused)
        text += "  u32 1\n";
    text += "  f32 0  f32 0  f32 1  f32 1\n";
    if (consistency)
        text += "  u16 0x8000\n";
    text += "  u16 0\n  u32 0\n  u16 0\ntop D\n";
    return text;
}

TEST_F(Geometry, OldFilesReadTheirFormsOfTheArrays)
{
    struct Row {
        const char* m_pcVersion;
        const char* m_pcPresence;
        const char* m_pcWord;
        bool m_bGroup;
        bool m_bConsistency;
        bool m_bUnused;
        uint16_t m_usConsistency;
    };
    // 10.0.0.1 reads the whole data word after the colours; its method bits
    // cannot apply to normals read before it. 5.0.0.9 keeps 6 bits; 4.0.0.2
    // has 4-byte presence values and an unused value before the coordinates.
    const Row rows[] = {
        {"10.0.0.1", "bool", "0x1001", true, true, false, NiGeometryData::VOLATILE},
        {"5.0.0.9", "bool", "0x0041", true, false, false, 0},
        {"4.0.0.2", "u32", "0x0041", false, false, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.m_pcVersion);
        std::string error;
        std::vector<NiPointer<NiObject>> tops = LoadText(
            OldDataScene(row.m_pcVersion, row.m_pcPresence, row.m_pcWord, row.m_bGroup, row.m_bConsistency,
                         row.m_bUnused),
            &error);
        ASSERT_EQ(tops.size(), 1u) << error;
        NiTriShapeData* data = As<NiTriShapeData>(tops[0]);
        // The low six bits hold the number of sets: 0x0041 & 0x3F is 1, and 0x1001 gives 1 as
        // well. The higher bit in each word must not show up as a method or as extra normals.
        EXPECT_EQ(data->GetTextureSets(), 1);
        EXPECT_EQ(data->GetNormalBinormalTangentMethod(), 0);
        EXPECT_EQ(data->GetNormalCount(), 2u);
        EXPECT_EQ(data->TextureSetCoords(0)[1].u, 1.0f);
        EXPECT_EQ(data->GetColors()[0].r, 1.0f);
        EXPECT_EQ(data->GetConsistency(), row.m_usConsistency);
    }
}

TEST_F(Geometry, ArraysLongerThanTheFileFailTheLoad)
{
    std::string text = ReadSceneFixture("geometry_10_2_0_0.txt");
    // This text must match the fixture exactly, because replace throws when find comes back
    // empty-handed. With the count raised from 4 to 60000, the positions alone would need 720000
    // bytes.
    const std::string count = "object ShapeData NiTriShapeData\n  u32 0\n  u16 4\n";
    text.replace(text.find(count), count.size(), "object ShapeData NiTriShapeData\n  u32 0\n  u16 60000\n");
    std::string error;
    EXPECT_TRUE(LoadText(text, &error).empty());
    EXPECT_NE(error.find("cannot hold"), std::string::npos) << error;
}

} // namespace
