// Old-style particles, mesh particles and lines: the live count and particle
// removal, the stream forms of each version, the lights-only effect state,
// the mesh passes and the draw calls.
#include <gtest/gtest.h>

#include <algorithm>

#include "CullTestScenes.h"
#include "NiLight.h"
#include "NiLines.h"
#include "NiParticles.h"
#include "NiRefObject.h"
#include "NiTextureEffect.h"
#include "NifTestSupport.h"

namespace {

using fakes::RecordingRenderer;

class Particles : public testing::Test {
protected:
    ScopedNifClasses m_kClasses;
};

// Gives null when the object is not of kind T, where a plain static_cast would give a wrong
// pointer, so callers test the result before use. T needs an ms_RTTI of its own.
template <class T>
T* As(NiObject* object)
{
    return static_cast<T*>(NiObject::CastIfKindOf(&T::ms_RTTI, object));
}

// Particle data of n particles at (i, 0, 0) with colours, radii i + 1,
// sizes 10·i and rotations (w = i).
NiPointer<NiParticlesData> Numbered(NiParticlesData* data, uint16_t n)
{
    // None of these arrays is deleted here; they are handed to the data by the calls below.
    NiPoint3* points = new NiPoint3[n];
    NiColorA* colors = new NiColorA[n];
    float* radii = new float[n];
    float* sizes = new float[n];
    NiQuaternion* rotations = new NiQuaternion[n];
    // Each value follows from the index, so after a move a test can tell which particle now sits
    // in a slot.
    for (uint16_t i = 0; i < n; ++i) {
        points[i] = NiPoint3(i, 0, 0);
        colors[i] = NiColorA(i, i, i, 1);
        radii[i] = i + 1.0f;
        sizes[i] = 10.0f * i;
        rotations[i] = NiQuaternion(i, 0, 0, 0);
    }
    data->ReplaceArrays(n, points, nullptr, colors, nullptr, 0, 0);
    data->SetRadii(radii);
    data->SetSizes(sizes);
    data->SetRotations(rotations);
    // Comes after ReplaceArrays, because the live count is held to the vertex count and could be
    // cut down if the vertices were not there yet.
    data->SetActiveVertexCount(n);
    return data;
}

TEST_F(Particles, RemovingMovesTheLastLiveParticleIntoTheHole)
{
    // Six vertices with five live leave vertex 5 unused. The removal has to take particle 4, the
    // last live one, and not the last of the array.
    NiPointer<NiParticlesData> data = Numbered(new NiParticlesData, 6);
    data->SetActiveVertexCount(5);
    // Particle 4 moves into slot 2 in every array: position and colour 4, radius 4 + 1 = 5, size
    // 10 · 4 = 40 and rotation w = 4. The live count goes from 5 to 4.
    data->RemoveParticle(2);
    EXPECT_EQ(data->GetActiveVertexCount(), 4);
    EXPECT_TRUE(data->GetVertices()[2].Equals(NiPoint3(4, 0, 0)));
    EXPECT_EQ(data->GetColors()[2].r, 4.0f);
    EXPECT_EQ(data->GetRadii()[2], 5.0f);
    EXPECT_EQ(data->GetSizes()[2], 40.0f);
    EXPECT_EQ(data->GetRotations()[2].w, 4.0f);
    // The last live particle only lowers the count.
    data->RemoveParticle(3);
    EXPECT_EQ(data->GetActiveVertexCount(), 3);
    EXPECT_TRUE(data->GetVertices()[3].Equals(NiPoint3(3, 0, 0)));
    // Outside the live particles, and with none live, nothing happens.
    data->RemoveParticle(3);
    EXPECT_EQ(data->GetActiveVertexCount(), 3);
    data->SetActiveVertexCount(0);
    // With none live, the index of the last one would be 0 - 1, which wraps in 16 bits, so the
    // removal has to stop before it uses that index. Vertex 0 shows that nothing was copied.
    data->RemoveParticle(0);
    EXPECT_EQ(data->GetActiveVertexCount(), 0);
    EXPECT_TRUE(data->GetVertices()[0].Equals(NiPoint3(0, 0, 0)));
}

TEST_F(Particles, LiveCountIsHeldToTheVertexCountAndNewDataIsVolatile)
{
    NiPointer<NiParticlesData> data = Numbered(new NiParticlesData, 50);
    data->SetActiveVertexCount(100);
    EXPECT_EQ(data->GetActiveVertexCount(), 50);
    // The handle around the new data frees it at the end of the statement.
    EXPECT_EQ(NiPointer<NiParticlesData>(new NiParticlesData)->GetConsistency(), NiGeometryData::VOLATILE);
    NiPointer<NiParticles> particles = new NiParticles(data);
    data->SetConsistency(NiGeometryData::STATIC);
    // The particles set their data back to volatile even over a value that was set by hand.
    particles->SetDefaultConsistency(false);
    EXPECT_EQ(data->GetConsistency(), NiGeometryData::VOLATILE);
}

TEST_F(Particles, CurrentFixtureReadsEveryArrayAndSavesTheSameBytes)
{
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("particles_10_2_0_0.txt"));
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    NiNode* root = As<NiNode>(stream.GetTopObjectAt(0));
    ASSERT_NE(root, nullptr);
    NiParticles* points = As<NiParticles>(root->GetAt(0));
    ASSERT_NE(points, nullptr);
    NiParticlesData* data = points->GetParticlesData();
    // Two are live, yet index 2 is read from the radii and rotations below: the arrays cover the
    // vertices, not just the live particles.
    EXPECT_EQ(data->GetActiveVertexCount(), 2);
    EXPECT_EQ(data->GetRadii()[2], 1.5f);
    EXPECT_EQ(data->GetSizes()[1], 2.0f);
    EXPECT_EQ(data->GetRotations()[2].z, 0.5f);
    // The data has rotations and is still not of the rotating kind, so one does not follow from
    // the other.
    EXPECT_FALSE(data->IsRotating());

    NiParticleMeshes* meshes = As<NiParticleMeshes>(root->GetAt(1));
    ASSERT_NE(meshes, nullptr);
    auto* meshesData = As<NiParticleMeshesData>(meshes->GetModelData());
    ASSERT_NE(meshesData->GetMeshNode(), nullptr);
    EXPECT_STREQ(meshesData->GetMeshNode()->NameText(), "mesh node");
    EXPECT_EQ(meshesData->GetRadii()[0], 0.5f);
    EXPECT_EQ(meshesData->GetSizes()[0], 2.0f);

    NiLines* lines = As<NiLines>(root->GetAt(2));
    ASSERT_NE(lines, nullptr);
    // A flag of 1 joins a point to the next one, and 0 ends the line there.
    EXPECT_EQ(lines->GetLinesData()->GetFlags()[2], 1);
    EXPECT_EQ(lines->GetLinesData()->GetFlags()[3], 0);

    // Saved after all the reads above, which must not have changed anything.
    EXPECT_EQ(SaveToBytes(stream), bytes);
}

TEST_F(Particles, OlderFilesReadOneRadiusAndFourBytePresenceValues)
{
    {
        NiStream stream;
        ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("particles_10_0_1_12.txt"))))
            << stream.GetErrorText();
        NiParticles* points = As<NiParticles>(stream.GetTopObjectAt(0));
        ASSERT_NE(points, nullptr);
        NiParticlesData* data = points->GetParticlesData();
        // The single radius of the file, 0.25, is spread over all vertices. Sizes become 1 and
        // rotations get w = 1, so users of the data find filled arrays.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(data->GetRadii()[i], 0.25f) << i;
            EXPECT_EQ(data->GetSizes()[i], 1.0f) << i;
            EXPECT_EQ(data->GetRotations()[i].w, 1.0f) << i;
        }
        EXPECT_EQ(data->GetActiveVertexCount(), 3);
        // The file said static.
        EXPECT_EQ(data->GetConsistency(), NiGeometryData::VOLATILE);
    }
    {
        const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("particles_4_0_0_2.txt"));
        NiStream stream;
        ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
        NiParticles* points = As<NiParticles>(stream.GetTopObjectAt(0));
        ASSERT_NE(points, nullptr);
        NiParticlesData* data = points->GetParticlesData();
        // Here the rotating kind is asked for by the file, unlike in the newer fixtures.
        EXPECT_TRUE(data->IsRotating());
        EXPECT_EQ(data->GetActiveVertexCount(), 2);
        EXPECT_EQ(data->GetRadii()[1], 2.0f);
        EXPECT_EQ(data->GetSizes()[1], 4.0f);
        // Stops the test before the array is read, because rotations can be absent.
        ASSERT_NE(data->GetRotations(), nullptr);
        EXPECT_EQ(data->GetRotations()[1].w, 1.0f);
        // A one-byte rotation presence leaves the file misread.
        std::string text = ReadSceneFixture("particles_4_0_0_2.txt");
        // Searches from the end and takes in the start of the "top" line, so that it finds the
        // last field of the object and not an earlier zero.
        const size_t last = text.rfind("  u32 0\ntop");
        ASSERT_NE(last, std::string::npos);
        // Only the seven characters of the field are replaced; the line break and "top" stay. The
        // file gets three bytes shorter, so what follows the field is read from the wrong place.
        text.replace(last, 7, "  u8 0");
        NiStream shorter;
        EXPECT_FALSE(LoadBytes(shorter, BuildSceneText(text)));
    }
}

// One particles data object of two particles at a version, with the fields
// after the geometry part given.
std::string SmallParticles(const std::string& version, const std::string& className, const std::string& tail)
{
    // Only this exact version gets the old layout; any other string gets the new one, so an old
    // version added to the cases needs a change here.
    const bool old = version == "5.0.0.6";
    std::string text = "version " + version + "\n";
    if (!old)
        text += "userversion 0\n";
    // The u16 is the vertex count and has to match the two points written below.
    text += "object D " + className + "\n  u32 0\n  u16 2\n";
    if (!old)
        text += "  u8 0  u8 0\n";
    // The bound that follows has its centre at (0.5, 0, 0) and radius 0.5, which just takes in
    // both points.
    text += "  bool 1\n  point3 0 0 0  point3 1 0 0\n";
    // The data-flags word moved ahead of the normals in 10.0.0.2.
    text += old ? "  bool 0\n  bound 0.5 0 0 0.5\n  bool 0\n  u16 0\n"
                : "  u16 0\n  bool 0\n  bound 0.5 0 0 0.5\n  bool 0\n  u16 0\n";
    return text + tail + "top D\n";
}

TEST_F(Particles, PresenceWidthsFollowTheVersionAndTheKind)
{
    struct Case {
        const char* version;
        const char* className;
        // The fields after the geometry part. In the last case the sizes are marked present but
        // only one float follows for two vertices, so the data runs out. In the third, the
        // rotation byte of the rotating kind is left out.
        const char* tail;
        // Whether the load has to succeed. When it is false, the rotations value is not looked at.
        bool loads;
        bool rotations;
    };
    // Radii: one value before 10.0.1.13, absent from it. 5.0.0.6: byte sizes presence; plain data has no rotation field yet,
    // rotating data a byte. 10.1.0.0: plain data has a rotation byte.
    for (const Case& c : {Case{"5.0.0.6", "NiParticlesData", "  f32 1\n  u16 2\n  bool 0\n", true, false},
                          Case{"5.0.0.6", "NiRotatingParticlesData", "  f32 1\n  u16 2\n  bool 0\n  bool 0\n",
                               true, true},
                          Case{"5.0.0.6", "NiRotatingParticlesData", "  f32 1\n  u16 2\n  bool 0\n", false, true},
                          Case{"10.1.0.0", "NiParticlesData", "  bool 0\n  u16 2\n  bool 0\n  bool 0\n", true, true},
                          Case{"10.2.0.0", "NiParticlesData", "  bool 0\n  u16 9\n  bool 0\n  bool 0\n", true, true},
                          Case{"10.1.0.0", "NiParticlesData",
                               "  bool 0\n  u16 2\n  bool 1\n  f32 2\n", false, true}}) {
        const std::string text = SmallParticles(c.version, c.className, c.tail);
        NiStream stream;
        // An ASSERT, because the lines below need the loaded object. A load that failed as
        // expected has no object to look at, so its case ends there.
        ASSERT_EQ(LoadBytes(stream, BuildSceneText(text)), c.loads) << c.version << " " << c.tail;
        if (!c.loads)
            continue;
        auto* data = As<NiParticlesData>(stream.GetTopObjectAt(0));
        // Compares presence with the flag, so that it catches both a missing array and one that
        // should not be there.
        EXPECT_EQ(data->GetRotations() != nullptr, c.rotations) << c.version << " " << c.className;
        // Absent radii and sizes read as 1.0; a live count past the two
        // vertices is held to 2.
        EXPECT_EQ(data->GetRadii()[1], 1.0f);
        EXPECT_EQ(data->GetSizes()[1], 1.0f);
        EXPECT_EQ(data->GetActiveVertexCount(), 2);
    }
}

TEST_F(Particles, ParticleDataLinksAreKindChecked)
{
    std::string text = ReadSceneFixture("particles_10_2_0_0.txt");
    // The mesh-node link names lines data; the particles' data link names
    // lines data.
    std::string badNode = text;
    // 15 is the length of the text searched for, and it has to change with it. If the text is
    // missing, replace throws and the test fails; it cannot go on with an unchanged file.
    badNode.replace(badNode.find("  link MeshNode"), 15, "  link LinesData");
    NiStream stream;
    EXPECT_FALSE(LoadBytes(stream, BuildSceneText(badNode)));
    std::string badData = text;
    // Again the length of the text searched for, 17 characters here.
    badData.replace(badData.find("  link PointsData"), 17, "  link LinesData");
    NiStream other;
    EXPECT_FALSE(LoadBytes(other, BuildSceneText(badData)));
}

TEST_F(Particles, AMeshNodeThatHoldsItsOwnParticlesFailsWithoutALeak)
{
    std::string text = ReadSceneFixture("particles_10_2_0_0.txt");
    // This closes a ring: Root holds the mesh particles, their data holds the mesh node, and that
    // would be Root again. Counted references in a ring never reach zero, so the load has to
    // refuse the link and release what it has built.
    text.replace(text.find("  link MeshNode"), 15, "  link Root");
    // Taken before the stream exists. The inner block destroys the stream before the second count,
    // or its objects would look like a leak.
    const uint32_t live = NiRefObject::GetTotalObjectCount();
    {
        NiStream stream;
        EXPECT_FALSE(LoadBytes(stream, BuildSceneText(text)));
        // The ring has to be reported as a damaged file, not only as a failed load.
        EXPECT_EQ(stream.GetErrorCode(), NI_STREAM_DAMAGED);
    }
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), live);
}

TEST_F(Particles, ClonesShareTheDataAndKeepTheirKind)
{
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("particles_10_2_0_0.txt"));
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    NiNode* root = As<NiNode>(stream.GetTopObjectAt(0));
    NiPointer<NiObject> copy = NiObject::MakeClone(root);
    NiNode* copyRoot = As<NiNode>(copy);
    ASSERT_NE(copyRoot, nullptr);
    const char* kinds[3] = {"NiParticles", "NiParticleMeshes", "NiLines"};
    for (uint32_t i = 0; i < 3; ++i) {
        // The cast goes no further than the common base, since the exact kind is tested by name
        // below.
        auto* original = static_cast<NiGeometry*>(root->GetAt(i));
        auto* cloned = static_cast<NiGeometry*>(copyRoot->GetAt(i));
        // The exact name is compared. A kind check would also accept a derived class, so it would
        // not tell the three apart as strictly.
        EXPECT_STREQ(cloned->GetTypeRecord()->GetName(), kinds[i]);
        // The same pointer on both sides: a change to the data through the clone shows in the
        // original too.
        EXPECT_EQ(cloned->GetModelData(), original->GetModelData());
    }
    // Collects the lines of the object and of its data in one list. The titles are searched for,
    // so lines added between them do no harm.
    NiDebugStrings lines;
    root->GetAt(0)->AddDebugStrings(lines);
    static_cast<NiGeometry*>(root->GetAt(0))->GetModelData()->AddDebugStrings(lines);
    for (const char* wanted : {"--- NiParticles ---", "--- NiParticlesData ---"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), wanted), lines.end()) << wanted;
}

TEST_F(Particles, LinesWithoutFlagsJoinEvenPointsToTheNext)
{
    // The points are handed over and not deleted here. Without flags, the six points become three
    // separate lines, 0-1, 2-3 and 4-5, which gives the pattern 1, 0 three times.
    NiPointer<NiLines> lines = new NiLines(6, new NiPoint3[6], nullptr, nullptr, 0, 0, nullptr);
    const uint8_t* flags = lines->GetLinesData()->GetFlags();
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(flags, flags + 6), (std::vector<uint8_t>{1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(lines->GetLinesData()->GetNormals(), nullptr);
}

TEST_F(Particles, TextureEffectsLeaveParticlesAndLinesOnlyTheLights)
{
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiParticles> particles = new NiParticles(Numbered(new NiParticlesData, 2));
    NiPointer<NiLines> lines = new NiLines(2, new NiPoint3[2], nullptr, nullptr, 0, 0, nullptr);
    root->AddChildNode(particles);
    root->AddChildNode(lines);
    NiPointer<NiPointLight> light = new NiPointLight;
    root->AddDynamicEffect(light);
    // Hands the effects attached to the root down to its children. It has to run again after each
    // change, as it does below, or they keep the old state.
    root->RefreshEffectState();
    // Lights alone: the given state itself.
    ASSERT_NE(particles->GetEffectState(), nullptr);
    EXPECT_EQ(particles->GetEffectState()->GetLights(), DynamicEffectState::EffectList{light.Get()});

    // A projected shadow is also a dynamic effect of the root, so it arrives in the same state as
    // the light and has to be filtered out by the geometry.
    NiPointer<NiTextureEffect> shadow = new NiTextureEffect;
    shadow->SetTextureType(NiTextureEffect::PROJECTED_SHADOW);
    root->AddDynamicEffect(shadow);
    root->RefreshEffectState();
    // Particles and lines are cast to their common base so that one loop can hold both to the same
    // result.
    for (NiGeometry* geometry : {static_cast<NiGeometry*>(particles), static_cast<NiGeometry*>(lines)}) {
        DynamicEffectState* state = geometry->GetEffectState();
        ASSERT_NE(state, nullptr);
        // The light has to survive the filtering; dropping the whole state would pass the two
        // checks after this one.
        EXPECT_EQ(state->GetLights(), DynamicEffectState::EffectList{light.Get()});
        EXPECT_TRUE(state->GetProjectedShadows().empty());
        EXPECT_FALSE(state->HasTextureEffects());
    }
    // A null state has to clear the old one and must not be filtered like a real one.
    particles->PushEffectState(nullptr);
    EXPECT_EQ(particles->GetEffectState(), nullptr);
}

// Mesh particles of three particles, each with a small mesh.
NiPointer<NiParticleMeshes> MeshParticles(std::vector<NiPointer<NiTriShape>>& meshes)
{
    NiPointer<NiParticleMeshesData> data = new NiParticleMeshesData;
    // The handle returned here is dropped. The data lives on through the handle above.
    Numbered(data, 3);
    for (int i = 0; i < 3; ++i) {
        // The caller's list holds a reference of its own, so a mesh can still be looked at after
        // its particle is removed and the mesh node has let it go.
        meshes.push_back(MeshAt(NiPoint3(0, 0, 0), 0.1f));
        // The meshes are added in order, so child i of the mesh node belongs to particle i.
        // Removal relies on the two staying in step.
        data->GetMeshNode()->AddChildNode(meshes.back());
    }
    return new NiParticleMeshes(data.Get());
}

TEST_F(Particles, MeshParticlesPlaceAndMoveTheirMeshes)
{
    std::vector<NiPointer<NiTriShape>> meshes;
    NiPointer<NiParticleMeshes> particles = MeshParticles(meshes);
    auto* data = static_cast<NiParticleMeshesData*>(particles->GetModelData());
    NiNode* meshNode = data->GetMeshNode();
    particles->SetTranslate(NiPoint3(0, 5, 0));
    // A negative scale, to show that the mesh node gets its absolute value, 2.
    particles->SetScale(-2);
    // The meshes get their places and scales from the particle arrays in this call, so the checks
    // come after it.
    particles->UpdateAtTime(1.5f, false);
    EXPECT_EQ(particles->GetLastTime(), 1.5f);
    // Particle 2: at (2, 0, 0), scale |3 · 20|, under the object's place.
    EXPECT_TRUE(meshes[2]->GetTranslate().Equals(NiPoint3(2, 0, 0)));
    EXPECT_EQ(meshes[2]->GetScale(), 60.0f);
    EXPECT_EQ(meshNode->GetScale(), 2.0f);
    EXPECT_TRUE(meshNode->GetTranslate().Equals(NiPoint3(0, 5, 0)));
    // The mesh node doubles the place of the mesh and then moves it: 2 · (2, 0, 0) + (0, 5, 0) =
    // (4, 5, 0).
    EXPECT_TRUE(meshes[2]->GetWorldTranslate().Equals(NiPoint3(4, 5, 0)));

    // The meshes follow the arrays: mesh 2, the last live one, takes slot 0, slot 2 becomes empty
    // and mesh 0 is detached. Two particles are left, with meshes 2 and 1.
    data->RemoveParticle(0);
    EXPECT_EQ(meshNode->GetAt(0), meshes[2].Get());
    EXPECT_EQ(meshNode->GetAt(2), nullptr);
    EXPECT_EQ(meshes[0]->GetParent(), nullptr);
    // Lowering the live count also takes away the meshes past it: slot 1 is emptied and only mesh
    // 2 stays.
    data->SetActiveVertexCount(1);
    EXPECT_EQ(meshNode->GetAt(1), nullptr);
    EXPECT_EQ(meshNode->GetChildCount(), 1u);
    EXPECT_EQ(data->GetActiveVertexCount(), 1);
}

TEST_F(Particles, DrawCallsGoToTheRightRendererOperation)
{
    NiPointer<RecordingRenderer> renderer = new RecordingRenderer;
    NiPointer<NiCamera> camera = WideCamera(renderer);
    // The camera is not part of the tree under root, so it is updated on its own.
    camera->UpdateAtTime(0, false);
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiParticles> particles = new NiParticles(Numbered(new NiParticlesData, 2));
    NiPointer<NiLines> lines = new NiLines(2, new NiPoint3[2]{{0, 0, 0}, {1, 0, 0}}, nullptr, nullptr, 0, 0, nullptr);
    std::vector<NiPointer<NiTriShape>> meshes;
    NiPointer<NiParticleMeshes> meshParticles = MeshParticles(meshes);
    for (NiAVObject* object : {static_cast<NiAVObject*>(particles), static_cast<NiAVObject*>(lines),
                               static_cast<NiAVObject*>(meshParticles)}) {
        // All three are placed where the camera can see them; a culled object would make no draw
        // call and the counts below would be short.
        object->SetTranslate(NiPoint3(10, 0, 0));
        root->AddChildNode(object);
    }
    // Geometry bounds come from the data.
    for (NiGeometry* geometry : {static_cast<NiGeometry*>(particles), static_cast<NiGeometry*>(meshParticles)}) {
        // Set by hand before the refresh, so that the bounds are there when the scene is brought
        // up to date and drawn.
        NiBound bound;
        bound.m_fRadius = 3;
        geometry->GetModelData()->SetBound(bound);
    }
    Refresh(root);
    // Forgets calls made during set-up, so that the counts below belong to the one RenderScene
    // call.
    renderer->ClearCalls();
    camera->SetScene(root);
    camera->RenderScene();
    // One call, although two of the objects are particles: the mesh particles must not come
    // through here as well, or it would be two.
    EXPECT_EQ(renderer->CallsNamed("RenderParticles").size(), 1u);
    EXPECT_EQ(renderer->CallsNamed("RenderLines").size(), 1u);
    // The mesh particles draw their three meshes, not their quads.
    EXPECT_EQ(renderer->CallsNamed("RenderShape").size(), 3u);
}

} // namespace
