// Skinning: skin data, instances and partitions in files of every version
// that changed them, the hand-over of old files' partitions, the skinned
// bound, software deformation, clones, equivalence, debug lines, the skin
// branches of geometry, and damaged skins that fail cleanly.
#include <gtest/gtest.h>

#include <cmath>

#include "FakeRenderer.h"
#include "NiNode.h"
#include "NiSkinInstance.h"
#include "NiTriShape.h"
#include "NifTestSupport.h"

namespace {

class Skinning : public testing::Test {
protected:
    // As a fixture member this exists before the test body starts and outlives the streams and
    // objects the body creates.
    ScopedNifClasses m_kClasses;
};

// Changes only the first match, so the searched text must be long enough to hit the intended
// place. A text that is not found is recorded as a failure but returned unchanged, and the test
// runs on.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Returns an empty string when the load succeeds, so a search for a reason in the result fails if
// damaged text was accepted. A failed load must also leave no top objects behind in the stream.
std::string LoadError(const std::string& text)
{
    NiStream stream;
    if (LoadBytes(stream, BuildSceneText(text)))
        return std::string();
    EXPECT_EQ(stream.GetTopObjectCount(), 0u);
    return stream.GetErrorText();
}

// The fixture's objects after a load.
struct SkinScene {
    // The pointers below are plain and own nothing. They stay valid through the references held by
    // the stream and the scene tree, so a test that drops the top objects must stop using them.
    NiStream m_kStream;
    NiNode* m_pkRoot = nullptr;
    NiTriShape* m_pkShape = nullptr;
    NiSkinInstance* m_pkInstance = nullptr;

    // Relies on the fixtures' layout: the first top object is a node whose children 0 and 1 are
    // the bones and whose child 2 is the skinned shape. A fixture with another child order would
    // make the static cast wrong.
    bool Load(const std::string& fixture)
    {
        if (!LoadBytes(m_kStream, BuildSceneText(ReadSceneFixture(fixture))))
            return false;
        m_pkRoot = NiNode::CastIfNode(static_cast<NiAVObject*>(m_kStream.GetTopObjectAt(0)));
        m_pkShape = static_cast<NiTriShape*>(m_pkRoot->GetAt(2));
        m_pkInstance = m_pkShape->GetSkinInstance();
        return m_pkInstance != nullptr;
    }
};

void ExpectPoint(const NiPoint3& p, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
    EXPECT_NEAR(p.z, z, tolerance);
}

TEST_F(Skinning, CurrentFileLinksEverySkinPart)
{
    SkinScene scene;
    ASSERT_TRUE(scene.Load("skin_10_2_0_0.txt")) << scene.m_kStream.GetErrorText();
    NiSkinInstance* instance = scene.m_pkInstance;
    EXPECT_EQ(instance->GetRootParent(), scene.m_pkRoot);
    ASSERT_EQ(instance->GetBoneCount(), 2u);
    // The instance must point at the very node in the scene tree and not at a copy, or moving the
    // bone would not move the skin.
    EXPECT_EQ(instance->GetBones()[1], scene.m_pkRoot->GetAt(1));
    EXPECT_EQ(instance->GetFrameStamp(), -1);
    NiSkinData* data = instance->GetSkinData();
    ASSERT_NE(data, nullptr);
    // The offset of -1 undoes the height of the second bone, which stands one unit up when the
    // mesh is bound.
    EXPECT_EQ(data->GetBoneData()[1].m_kSkinToBone.m_Translate.z, -1.0f);
    EXPECT_EQ(data->GetBoneData()[0].m_usVerts, 4);
    // The first bone touches all four vertices. Its third entry is one half because the second
    // bone holds the other half of vertices 2 and 3.
    EXPECT_EQ(data->GetBoneData()[0].m_pkBoneVertData[2].m_fWeight, 0.5f);
    NiSkinPartition* partition = instance->GetSkinPartition();
    ASSERT_NE(partition, nullptr);
    ASSERT_EQ(partition->GetPartitionCount(), 1u);
    const NiSkinPartition::Partition& p = partition->GetPartitions()[0];
    EXPECT_EQ(p.m_usBonesPerVertex, 2);
    // The palette has one entry per vertex and weight, here 4 * 2 = 8. Entry 7 is the second
    // weight of vertex 3 and names the partition's bone 1.
    EXPECT_EQ(p.m_pucBonePalette[7], 1);
    EXPECT_EQ(p.m_pusTriList[4], 3);
}

TEST_F(Skinning, OldFileHandsThePartitionToTheInstanceAndSavesAsTheCurrentForm)
{
    SkinScene old;
    ASSERT_TRUE(old.Load("skin_10_1_0_100.txt")) << old.m_kStream.GetErrorText();
    NiSkinPartition* partition = old.m_pkInstance->GetSkinPartition();
    ASSERT_NE(partition, nullptr);
    // In this version the file links the partition from the skin data. After loading, the instance
    // has it and the skin data's link is empty, so there is one holder to ask.
    EXPECT_EQ(old.m_pkInstance->GetSkinData()->GetSkinPartition(), nullptr);
    EXPECT_EQ(partition->GetPartitions()[0].m_usVertices, 4);

    SkinScene current;
    ASSERT_TRUE(current.Load("skin_10_2_0_0.txt"));
    EXPECT_TRUE(old.m_pkRoot->IsEquivalent(current.m_pkRoot));
    NiStream writer;
    writer.AddTopObject(old.m_pkRoot);
    // The comparison is byte for byte, so the old file must save with the same object order and
    // fields as the current fixture, not merely load as an equivalent scene.
    EXPECT_EQ(SaveToBytes(writer), BuildSceneText(ReadSceneFixture("skin_10_2_0_0.txt")));
}

// Skin data and a partition alone, as files before 10.0.1.18 hold them.
TEST_F(Skinning, OlderVersionsReadTheirOwnFields)
{
    const std::string skinFields = "  matrix3 1 0 0 0 1 0 0 0 1  point3 0 0 0  f32 1\n"
                                   "  u32 1\n";
    const std::string bone = "  matrix3 1 0 0 0 1 0 0 0 1  point3 1 2 3  f32 2\n"
                             "  bound 0 0 0 1\n"
                             "  u16 1\n"
                             "  u16 0 f32 1\n";
    // One partition of three vertices, one triangle, one bone, no strips and one weight per
    // vertex. The lines after these counts are the bone list, the vertex map, the weights, the
    // triangle and the absent palette.
    const std::string partition = "object P NiSkinPartition\n"
                                  "  u32 1\n"
                                  "  u16 3  u16 1  u16 1  u16 0  u16 1\n"
                                  "  u16 0\n"
                                  "  u16 0  u16 1  u16 2\n"
                                  "  f32 1  f32 1  f32 1\n"
                                  "  u16 0  u16 1  u16 2\n"
                                  "  bool 0\n";
    struct Case {
        const char* m_pcVersion;
        std::string m_kText;
        // Whether the weight array exists after loading. In the last case the weight line is
        // removed but the bone's count of 1 stays in the text, so the count must be read even when
        // no weights follow.
        bool m_bWeights;
    };
    const Case cases[] = {
        // A partition link, the weights always present, one unused byte.
        {"4.1.0.9", "object S NiSkinData\n" + skinFields + "  link P\n" + bone + "  u8 7\n" + partition, true},
        // The weights-present byte.
        {"4.1.0.13", "object S NiSkinData\n" + skinFields + "  link P\n  bool 1\n" + bone + partition, true},
        {"10.0.1.17", "object S NiSkinData\n  u32 0\n" + skinFields + "  link P\n  bool 0\n" +
                          Replaced(bone, "  u16 0 f32 1\n", "") + Replaced(partition, "  u32 1\n", "  u32 0\n  u32 1\n"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_pcVersion);
        std::string text = std::string("version ") + c.m_pcVersion + "\n";
        // A match at position 0 means the version starts with "10."; just those texts get the user
        // version line.
        if (std::string(c.m_pcVersion).rfind("10.", 0) == 0)
            text += "userversion 0\n";
        text += c.m_kText + "top S\n";
        NiStream stream;
        ASSERT_TRUE(LoadBytes(stream, BuildSceneText(text))) << stream.GetErrorText();
        auto* skin = static_cast<NiSkinData*>(stream.GetTopObjectAt(0));
        ASSERT_EQ(skin->GetBoneCount(), 1u);
        EXPECT_EQ(skin->GetBoneData()[0].m_kSkinToBone.m_fScale, 2.0f);
        EXPECT_EQ(skin->GetBoneData()[0].m_usVerts, 1);
        EXPECT_EQ(skin->GetBoneData()[0].m_pkBoneVertData != nullptr, c.m_bWeights);
        // No skin instance exists here to take the partition over, so the skin data keeps it after
        // the load.
        ASSERT_NE(skin->GetSkinPartition(), nullptr);
        const NiSkinPartition::Partition& p = skin->GetSkinPartition()->GetPartitions()[0];
        EXPECT_EQ(p.m_pusVertexMap[2], 2);
        EXPECT_EQ(p.m_pusTriList[1], 1);
        EXPECT_EQ(p.m_pucBonePalette, nullptr);

        // Saved alone it keeps its weights and drops the old link.
        NiStream writer;
        writer.AddTopObject(skin);
        NiStream again;
        ASSERT_TRUE(LoadBytes(again, SaveToBytes(writer))) << again.GetErrorText();
        // The reloaded data has no partition while the original still has one, and they compare
        // equal: the comparison of skin data leaves the partition link out.
        EXPECT_TRUE(again.GetTopObjectAt(0)->IsEquivalent(skin));
        EXPECT_EQ(static_cast<NiSkinData*>(again.GetTopObjectAt(0))->GetSkinPartition(), nullptr);
    }
}

TEST_F(Skinning, FreedWeightsKeepTheirCountsAndSaveWithoutWeights)
{
    SkinScene scene;
    ASSERT_TRUE(scene.Load("skin_10_2_0_0.txt"));
    NiSkinData* data = scene.m_pkInstance->GetSkinData();
    // Freeing drops the weight arrays but not the vertex counts, so a count above zero does not
    // prove there is an array to read. Code that walks the weights has to test the pointer.
    data->FreeBoneWeights();
    EXPECT_EQ(data->GetBoneData()[1].m_pkBoneVertData, nullptr);
    EXPECT_EQ(data->GetBoneData()[1].m_usVerts, 2);
    NiStream writer;
    writer.AddTopObject(scene.m_pkRoot);
    NiStream reader;
    ASSERT_TRUE(LoadBytes(reader, SaveToBytes(writer))) << reader.GetErrorText();
    EXPECT_TRUE(reader.GetTopObjectAt(0)->IsEquivalent(scene.m_pkRoot));

    // A first bone without weights of its own does not drop the others'.
    NiSkinData::BoneData* bones = new NiSkinData::BoneData[2];
    bones[1].m_usVerts = 1;
    // The single entry gives vertex 3 the full weight of 1, while bone 0 keeps no array at all.
    bones[1].m_pkBoneVertData = new NiSkinData::BoneVertData[1]{{3, 1.0f}};
    NiTransform identity;
    NiPointer<NiSkinData> sparse = new NiSkinData(2, bones, identity);
    // The copy goes through a save and a load. If the save judged by bone 0 alone whether weights
    // are present, bone 1's entry would be lost and the comparison below would fail.
    NiPointer<NiObject> copy = NiObject::CopyViaStream(sparse);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsEquivalent(sparse));
}

TEST_F(Skinning, SkinnedBoundFollowsTheBones)
{
    SkinScene scene;
    ASSERT_TRUE(scene.Load("skin_10_2_0_0.txt"));
    // The update computes the skinned bound from the bones' current transforms, so it has to run
    // before the bound is read.
    scene.m_pkRoot->UpdateAtTime(0.0f, false);
    // Bone bounds (0.5, 0, 0) r 1 at z = 0 and z = 1.
    const NiBound& model = scene.m_pkShape->GetModelData()->GetBound();
    // Two unit spheres at z = 0 and z = 1 reach from -1 to 2, which gives the centre 0.5 and the
    // radius 1.5.
    ExpectPoint(model.m_kCenter, 0.5f, 0.0f, 0.5f);
    EXPECT_NEAR(model.m_fRadius, 1.5f, 1e-5f);

    scene.m_pkRoot->GetAt(1)->SetTranslate(NiPoint3(0, 0, 3));
    scene.m_pkRoot->SetTranslate(NiPoint3(5, 0, 0));
    scene.m_pkRoot->UpdateAtTime(0.0f, false);
    // Model space is the root's: the root's move leaves it; the bone's shows.
    ExpectPoint(model.m_kCenter, 0.5f, 0.0f, 1.5f);
    // With the second bone at z = 3 the spheres reach from -1 to 4, hence the centre 1.5 and the
    // radius 2.5. The bound is held by reference, so it shows the new values without being fetched
    // again.
    EXPECT_NEAR(model.m_fRadius, 2.5f, 1e-5f);
    // The world bound does include the root's move: 0.5 + 5 = 5.5 along x.
    ExpectPoint(scene.m_pkShape->GetWorldBound().m_kCenter, 5.5f, 0.0f, 1.5f);
}

// Two bones under a root at (10, 0, 0): A at the root, B one unit up and
// turned a quarter about z. The mesh was bound with B unturned.
TEST_F(Skinning, DeformMatchesHandComputedPositionsAndNormals)
{
    SkinScene scene;
    ASSERT_TRUE(scene.Load("skin_10_2_0_0.txt"));
    scene.m_pkRoot->SetTranslate(NiPoint3(10, 0, 0));
    // This matrix takes (x, y) to (-y, x), so (1, 0) becomes (0, 1).
    scene.m_pkRoot->GetAt(1)->SetRotate(Matrix3x3(0, -1, 0, 1, 0, 0, 0, 0, 1));
    // Deform works from the bones' world transforms, so they must be brought up to date after the
    // root and the bone are changed.
    scene.m_pkRoot->UpdateAtTime(0.0f, false);

    const NiPoint3 positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    // Normals, binormals and tangents: three blocks of four.
    NiPoint3 frames[12];
    // The blocks lie one after another, each as long as the vertex count passed to Deform: normals
    // at 0 to 3, binormals at 4 to 7 and tangents at 8 to 11.
    for (uint32_t v = 0; v < 4; ++v) {
        frames[v] = NiPoint3(1, 0, 0);
        frames[4 + v] = NiPoint3(0, 0, 1);
        frames[8 + v] = NiPoint3(0, 1, 0);
    }
    // Interleaved: position, normal, binormal, tangent; garbage first.
    struct Vertex {
        NiPoint3 p, n, b, t;
    };
    // The outputs are filled with 99 so that a result added to the old content, or a vertex left
    // out, shows up as a wrong value.
    Vertex out[4];
    for (Vertex& v : out)
        v.p = v.n = v.b = v.t = NiPoint3(99, 99, 99);
    // A single stride serves all four outputs. Each pointer starts at its own field of the first
    // vertex and steps by the size of the whole struct.
    scene.m_pkInstance->Deform(positions, frames, 4, &out[0].p, &out[0].n, &out[0].b, &out[0].t, sizeof(Vertex));

    // The results are in the root's space, so the root's offset of 10 does not appear in them.
    // Vertices 0 and 1 follow the unturned bone alone. Vertex 2 is shared but lies on the turning
    // axis, so it stays in place too.
    ExpectPoint(out[0].p, 0, 0, 0);
    ExpectPoint(out[1].p, 1, 0, 0);
    ExpectPoint(out[2].p, 0, 0, 1);
    // Half of (1, 0, 1) and half of B's turn of it: (0, 1, 1).
    ExpectPoint(out[3].p, 0.5f, 0.5f, 1.0f);
    // Half of (1, 0, 0) and half of its turned form (0, 1, 0) add up to (0.5, 0.5, 0), which has
    // length 0.707. Scaling it back to unit length gives the square root of 0.5 on both axes.
    const float h = std::sqrt(0.5f);
    ExpectPoint(out[0].n, 1, 0, 0, 0.01f);
    ExpectPoint(out[3].n, h, h, 0, 0.01f);
    ExpectPoint(out[3].b, 0, 0, 1, 0.01f);
    // The tangent (0, 1, 0) turns to (-1, 0, 0), so the blend is (-0.5, 0.5, 0) before it is
    // brought to unit length. The binormal lies along the axis and does not change.
    ExpectPoint(out[3].t, -h, h, 0, 0.01f);

    // Packed positions alone; the normals are left untouched.
    NiPoint3 packed[4];
    NiPoint3 normals[4] = {{7, 7, 7}, {7, 7, 7}, {7, 7, 7}, {7, 7, 7}};
    // A null frame source switches the frame work off even though a normal output is given, and
    // the stride is now that of tightly packed points.
    scene.m_pkInstance->Deform(positions, nullptr, 4, packed, normals, nullptr, nullptr, sizeof(NiPoint3));
    ExpectPoint(packed[3], 0.5f, 0.5f, 1.0f);
    EXPECT_EQ(normals[3].x, 7.0f);
}

TEST_F(Skinning, ClonesShareTheInstanceUnlessTheSkeletonIsCopied)
{
    SkinScene scene;
    ASSERT_TRUE(scene.Load("skin_10_2_0_0.txt"));
    NiSkinInstance* instance = scene.m_pkInstance;

    // Cloning the shape alone copies none of the bones, so the clone goes on sharing the source's
    // instance and follows the same skeleton.
    NiPointer<NiTriShape> shapeCopy = static_cast<NiTriShape*>(NiObject::MakeClone(scene.m_pkShape));
    EXPECT_EQ(shapeCopy->GetSkinInstance(), instance);

    // Here the bones are cloned along with the shape, so the clone needs an instance of its own
    // whose root and bones point into the copied tree.
    NiPointer<NiNode> rootCopy = static_cast<NiNode*>(NiObject::MakeClone(scene.m_pkRoot));
    auto* skinCopy = static_cast<NiTriShape*>(rootCopy->GetAt(2));
    NiSkinInstance* copied = skinCopy->GetSkinInstance();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, instance);
    EXPECT_EQ(copied->GetRootParent(), rootCopy);
    ASSERT_EQ(copied->GetBoneCount(), 2u);
    EXPECT_EQ(copied->GetBones()[0], rootCopy->GetAt(0));
    EXPECT_EQ(copied->GetBones()[1], rootCopy->GetAt(1));
    // Skin data and partition stay shared even between separate instances, so a change to their
    // content through one skeleton shows in the other.
    EXPECT_EQ(copied->GetSkinData(), instance->GetSkinData());
    EXPECT_EQ(copied->GetSkinPartition(), instance->GetSkinPartition());

    // The copy follows its own bones.
    rootCopy->GetAt(1)->SetTranslate(NiPoint3(0, 0, 3));
    rootCopy->UpdateAtTime(0.0f, false);
    NiBound copyBound, sourceBound;
    // The copy's bone was moved to z = 3 and the source's is still at 1, so the centres are 1.5
    // and 0.5. Had the copy kept the source's bones, both would be the same.
    copied->UpdateModelBound(copyBound);
    scene.m_pkRoot->UpdateAtTime(0.0f, false);
    instance->UpdateModelBound(sourceBound);
    EXPECT_NEAR(copyBound.m_kCenter.z, 1.5f, 1e-5f);
    EXPECT_NEAR(sourceBound.m_kCenter.z, 0.5f, 1e-5f);
}

TEST_F(Skinning, EquivalenceComparesSkinDataAndPartitionsButNotBones)
{
    SkinScene a, b;
    ASSERT_TRUE(a.Load("skin_10_2_0_0.txt"));
    ASSERT_TRUE(b.Load("skin_10_2_0_0.txt"));
    EXPECT_TRUE(a.m_pkInstance->IsEquivalent(b.m_pkInstance));
    // Clearing the root must not matter, since two equal skins in different scenes have different
    // root and bone pointers.
    b.m_pkInstance->SetRootParent(nullptr);
    EXPECT_TRUE(a.m_pkInstance->IsEquivalent(b.m_pkInstance));

    // Each scene comes from its own stream and shares nothing with the others, so this changes b's
    // weights and leaves a's as they were.
    b.m_pkInstance->GetSkinPartition()->GetPartitions()[0].m_pfWeights[3] = 0.25f;
    EXPECT_FALSE(a.m_pkInstance->IsEquivalent(b.m_pkInstance));
    // A partition on one side only must count as different whichever side is asked, hence the two
    // checks that follow.
    b.m_pkInstance->SetSkinPartition(nullptr);
    EXPECT_FALSE(a.m_pkInstance->IsEquivalent(b.m_pkInstance));
    EXPECT_FALSE(b.m_pkInstance->IsEquivalent(a.m_pkInstance));

    SkinScene c;
    ASSERT_TRUE(c.Load("skin_10_2_0_0.txt"));
    // Only the vertex number of one entry changes here, not its weight, so the comparison has to
    // look at both fields. The shape's comparison must then see the difference through its skin
    // instance.
    c.m_pkInstance->GetSkinData()->GetBoneData()[1].m_pkBoneVertData[0].m_usVert = 1;
    EXPECT_FALSE(a.m_pkInstance->GetSkinData()->IsEquivalent(c.m_pkInstance->GetSkinData()));
    EXPECT_FALSE(a.m_pkShape->IsEquivalent(c.m_pkShape));
    c.m_pkShape->SetSkinInstance(nullptr);
    EXPECT_FALSE(a.m_pkShape->IsEquivalent(c.m_pkShape));
}

TEST_F(Skinning, DebugLinesNameRootAndBonesInByteOrder)
{
    SkinScene scene;
    ASSERT_TRUE(scene.Load("skin_10_2_0_0.txt"));
    scene.m_pkRoot->GetAt(0)->AssignName("b-lower");
    // In byte order a capital B comes before a small b, so the second child is listed first. The
    // number in front of a name is therefore its place in the sorted list and not the bone's
    // index.
    scene.m_pkRoot->GetAt(1)->AssignName("B-upper");
    NiDebugStrings lines;
    scene.m_pkInstance->AddDebugStrings(lines);
    // The last six lines are those of the skin instance; counting from the end makes the test
    // independent of what comes before them.
    const std::vector<std::string> tail(lines.end() - 6, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"--- NiSkinInstance ---", "Root Parent = Root", "Hardware partitions = 1",
                                              "Bone Count = 2", "    0 = B-upper", "    1 = b-lower"}));

    scene.m_pkRoot->GetAt(1)->AssignName(nullptr);
    NiPointer<NiSkinInstance> bare = new NiSkinInstance;
    lines.clear();
    bare->AddDebugStrings(lines);
    // An instance without root, bones and partition writes its heading and nothing after it.
    EXPECT_EQ(lines.back(), "--- NiSkinInstance ---");
    lines.clear();
    scene.m_pkInstance->SetSkinPartition(nullptr);
    scene.m_pkInstance->AddDebugStrings(lines);
    EXPECT_EQ(lines[lines.size() - 4], "Hardware partitions = 0");
    EXPECT_EQ(lines[lines.size() - 2], "    0 = <noname>");
}

TEST_F(Skinning, GeometryConsistencyUpdatesAndPurgesFollowTheSkin)
{
    SkinScene scene;
    ASSERT_TRUE(scene.Load("skin_10_2_0_0.txt"));
    NiTriShape* shape = scene.m_pkShape;
    // This extra reference keeps the partition alive when the instance lets go of it further down,
    // so its deletion can be timed and counted separately.
    NiPointer<NiSkinPartition> partition = scene.m_pkInstance->GetSkinPartition();

    // No renderer counts as no hardware skinning.
    shape->SetDefaultConsistency(false);
    EXPECT_EQ(shape->GetConsistency(), NiGeometryData::VOLATILE);
    shape->SetDefaultConsistency(true);
    EXPECT_EQ(shape->GetConsistency(), NiGeometryData::STATIC);
    {
        // While the recorder lives it is the renderer whose flags decide the consistency. With the
        // argument false, the skin is static with the hardware skinning flag and volatile without
        // it.
        fakes::RecordingRenderer renderer;
        renderer.m_uiFlags |= NI_RENDERER_HW_SKINNING;
        shape->SetDefaultConsistency(false);
        EXPECT_EQ(shape->GetConsistency(), NiGeometryData::STATIC);
        renderer.m_uiFlags &= ~NI_RENDERER_HW_SKINNING;
        shape->SetDefaultConsistency(false);
        EXPECT_EQ(shape->GetConsistency(), NiGeometryData::VOLATILE);

        // Purging the geometry must pass on to both the skin instance and its partition, once
        // each.
        shape->PurgeRendererData(&renderer);
        EXPECT_EQ(renderer.CallsNamed("PurgeSkinInstance").size(), 1u);
        EXPECT_EQ(renderer.CallsNamed("PurgeSkinPartitionRendererData").size(), 1u);

        // Without a partition the skin is always drawn in software.
        renderer.m_uiFlags |= NI_RENDERER_HW_SKINNING;
        scene.m_pkInstance->SetSkinPartition(nullptr);
        // With the flag set, both arguments still give volatile, because the missing partition
        // outweighs them.
        shape->SetDefaultConsistency(true);
        EXPECT_EQ(shape->GetConsistency(), NiGeometryData::VOLATILE);
        shape->SetDefaultConsistency(false);
        EXPECT_EQ(shape->GetConsistency(), NiGeometryData::VOLATILE);

        // Deleting the partition and the instance tells the renderer.
        renderer.ClearCalls();
        // The purges recorded above were just cleared, so the one partition purge expected below
        // can come only from this release of the last reference.
        partition = nullptr;
        shape->SetSkinInstance(nullptr);
        scene.m_kStream.RemoveAllTopObjects();
        // The stream has let go of the tree, so the plain root pointer is cleared with it, and the
        // scene's other pointers must not be used from here on.
        scene.m_pkRoot = nullptr;
        EXPECT_EQ(renderer.CallsNamed("PurgeSkinPartitionRendererData").size(), 1u);
    }

    SkinScene other;
    ASSERT_TRUE(other.Load("skin_10_2_0_0.txt"));
    // Both start at the opposite of the expected result, so the call has to write each of them: a
    // skinned shape asks for selective updates and is never rigid.
    bool selected = false, rigid = true;
    other.m_pkShape->SetSelectiveUpdateFlags(selected, false, rigid);
    EXPECT_TRUE(selected);
    EXPECT_FALSE(rigid);
    EXPECT_EQ(other.m_pkShape->GetFlags() & (NiAVObject::SELECTIVE_UPDATE | NiAVObject::SELECTIVE_XFORMS),
              NiAVObject::SELECTIVE_UPDATE | NiAVObject::SELECTIVE_XFORMS);
}

TEST_F(Skinning, InstanceDeletionTellsTheRenderer)
{
    fakes::RecordingRenderer renderer;
    {
        // The only reference ends with this inner block, while the recorder is still there to
        // receive the call.
        NiPointer<NiSkinInstance> instance = new NiSkinInstance;
    }
    EXPECT_EQ(renderer.CallsNamed("PurgeSkinInstance").size(), 1u);
}

TEST_F(Skinning, DamagedSkinsAndPartitionsFailCleanly)
{
    const std::string text = ReadSceneFixture("skin_10_2_0_0.txt");
    // These pieces must match the fixture text exactly, spaces and line ends included, since each
    // row finds its place by them.
    const std::string weightsB = "  u16 2 f32 0.5  u16 3 f32 0.5\n";
    const std::string counts = "  u16 4  u16 2  u16 2  u16 0  u16 2\n";
    const std::string map = "  u16 0  u16 1  u16 2  u16 3\n";
    const std::string tris = "  u16 0  u16 1  u16 2  u16 1  u16 3  u16 2\n  bool 1\n";
    const std::string palette = "  u8 0  u8 1  u8 0  u8 1  u8 0  u8 1  u8 0  u8 1\n";
    struct Row {
        const char* m_pcWhat;
        // A part of the expected message. Checking it proves that the load failed for the intended
        // reason and not through some other damage caused by the edit.
        const char* m_pcReason;
        std::string m_kFrom;
        std::string m_kTo;
    };
    // Bad indices sit just past the end where possible: the mesh has vertices 0 to 3 and is given
    // 4, the skin has bones 0 and 1 and is given 2. Oversized counts must be refused against the
    // file's size, as with 60000 vertices of 200 weights, 12 million values.
    const Row rows[] = {
        {"no bones", "without bones", "  u32 2\n  bool 1\n", "  u32 0\n  bool 1\n"},
        {"more bones than the file holds", "cannot hold", "  u32 2\n  bool 1\n", "  u32 200000\n  bool 1\n"},
        {"weights past the file", "cannot hold", "  u16 2\n" + weightsB, "  u16 9000\n" + weightsB},
        {"weight past the vertices", "skin weight naming", weightsB, "  u16 2 f32 0.5  u16 4 f32 0.5\n"},
        {"no skin data", "without skin data", "  link SkinData\n", "  link -1\n"},
        {"skin data of another kind", "wrong class", "  link SkinData\n", "  link Data\n"},
        {"no root", "without a root", "  link Root\n  links BoneA", "  link -1\n  links BoneA"},
        {"one bone too few", "bones differ", "  links BoneA BoneB\n", "  links BoneA\n"},
        {"an empty bone", "empty bone", "  links BoneA BoneB\n", "  links BoneA -1\n"},
        {"a bone that is no scene object", "wrong class", "  links BoneA BoneB\n", "  links BoneA Data\n"},
        {"skin instance of another kind", "wrong class", "  link Instance\n", "  link Data\n"},
        {"a bone no tree holds", "outside the file's scene trees", "  links BoneA BoneB Skin\n", "  links BoneA Skin\n"},
        {"partition bone past the skin", "partition naming", "  u16 0  u16 1\n  bool 1\n", "  u16 0  u16 2\n  bool 1\n"},
        {"partition vertex past the mesh", "partition naming", map, "  u16 0  u16 1  u16 2  u16 4\n"},
        {"triangle past the partition", "triangle naming", tris, "  u16 0  u16 1  u16 2  u16 1  u16 4  u16 2\n  bool 1\n"},
        {"palette past the bones", "palette naming", palette, "  u8 0  u8 1  u8 0  u8 1  u8 0  u8 2  u8 0  u8 1\n"},
        {"partition count past the file", "cannot hold", "  u32 1\n  u16 4", "  u32 90000\n  u16 4"},
        {"arrays past the file", "cannot hold", counts, "  u16 60000  u16 2  u16 2  u16 0  u16 200\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.m_pcWhat);
        const std::string error = LoadError(Replaced(text, row.m_kFrom, row.m_kTo));
        EXPECT_NE(error.find(row.m_pcReason), std::string::npos) << error;
    }

    // An old file's partition is checked while the skin data still holds
    // it: the geometry is fixed up before its skin instance takes it.
    const std::string old = ReadSceneFixture("skin_10_1_0_100.txt");
    // The vertex map names vertex 7 in a mesh of four.
    EXPECT_NE(LoadError(Replaced(old, map, "  u16 0  u16 1  u16 2  u16 7\n")).find("partition naming"),
              std::string::npos);

    // Without a palette every weight belongs to the bone of its place.
    const std::string oneBone =
        Replaced(Replaced(text, counts + "  u16 0  u16 1\n", "  u16 4  u16 2  u16 1  u16 0  u16 2\n  u16 0\n"),
                 "  bool 1\n" + palette, "  bool 0\n");
    // The partition has one bone but two weights per vertex, so the second weight's place has no
    // bone to belong to.
    EXPECT_NE(LoadError(oneBone).find("more weights per vertex"), std::string::npos);

    // One strip of length L in place of the triangle list: it must hold
    // the two triangles and its two extra entries.
    auto stripOf = [&](uint16_t length, const std::string& entries) {
        // The fourth count is the number of strips, raised from 0 to 1. The strip's length then
        // goes in after the weights, and its entries replace the triangle list.
        std::string t = Replaced(text, counts, "  u16 4  u16 2  u16 2  u16 1  u16 2\n");
        t = Replaced(t, "  f32 0.5  f32 0.5  f32 0.5  f32 0.5\n",
                     "  f32 0.5  f32 0.5  f32 0.5  f32 0.5\n  u16 " + std::to_string(length) + "\n");
        return Replaced(t, tris, entries + "  bool 1\n");
    };
    EXPECT_NE(LoadError(stripOf(1, "  u16 0\n")).find("shorter than two"), std::string::npos);
    // A strip of L entries makes L - 2 triangles. Five entries would make three where the
    // partition declares two, while four entries fit exactly.
    EXPECT_NE(LoadError(stripOf(5, "  u16 0  u16 1  u16 2  u16 3  u16 0\n")).find("do not add up"), std::string::npos);
    const std::string strip = stripOf(4, "  u16 0  u16 1  u16 2  u16 3\n");
    EXPECT_EQ(LoadError(strip), "");
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(strip)));
    // The strip must be written back as a strip; turning it into a triangle list on load or save
    // would change the bytes.
    EXPECT_EQ(SaveToBytes(stream), BuildSceneText(strip));
}

} // namespace
