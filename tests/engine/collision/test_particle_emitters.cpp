// Emitters: the base's draws, the volume emitters' placement through an
// emitter object, and emission from mesh vertices, faces and edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "NiLines.h"
#include "NiSkinInstance.h"
#include "NiTriShape.h"
#include "NiTriShapeData.h"
#include "ParticleTestSupport.h"
#include "platform/crt/CrtRand.h"

namespace {

// Compares each component on its own. The tight default suits results that need little rounding;
// tests that go through angles or averages pass a wider tolerance.
void ExpectNear(const NiPoint3& a, const NiPoint3& b, float tolerance = 1e-6f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Holds a particle system under a root node, so that tests can add emitter objects or meshes
// beside it and update the world transforms of all of them together. Emitting only reserves
// particles in the data; tests that need them live, or moved, go on to call RunModifiers.
class Emitters : public testing::Test {
protected:
    explicit Emitters(uint16_t slots = 10)
        : m_spRoot(new NiNode), m_spSystem(new NiParticleSystem(new NiPSysData(slots, true, true, false)))
    {
        m_spRoot->AddChildNode(m_spSystem);
    }
    NiPSysData* Data() const { return m_spSystem->GetPSysData(); }
    // One age per particle to be born: the vector's size is the count, so count and array cannot
    // disagree. Time is the end of the step, and an age of 0.25 means the birth was 0.25 before
    // it.
    void Emit(NiPSysEmitter* emitter, float time, std::vector<float> ages)
    {
        emitter->EmitParticles(time, static_cast<uint32_t>(ages.size()), ages.data());
    }

    NiPointer<NiNode> m_spRoot;
    NiPointer<NiParticleSystem> m_spSystem;
};

// Draws of 0 give the box's lowest corner and draws of the maximum its highest. The box is 2 wide,
// 4 high and 6 deep about its centre, so the corners are (-1, -2, -3) and (1, 2, 3). A script with
// a single value serves every draw.
TEST_F(Emitters, BoxCornersFromTheSmallestAndLargestDraws)
{
    NiPSysBoxEmitter* box = MakeBoxEmitter("Box", 2, 4, 6, 2, 1);
    m_spSystem->AddModifier(box);
    {
        crt::ScriptedRand draws({0});
        Emit(box, 0.25f, {0.15f});
        EXPECT_EQ(draws.Used(), 7u);  // life, speed, two angles, three for the point
    }
    {
        crt::ScriptedRand draws({crt::RAND_MAX_VALUE});
        Emit(box, 0.25f, {0.0f});
    }
    // Nothing has been resolved, so both particles are still reserved; with none live they sit in
    // slots 0 and 1.
    ASSERT_EQ(Data()->GetNumAdded(), 2u);
    ExpectNear(Data()->GetVertices()[0], NiPoint3(-1, -2, -3));
    ExpectNear(Data()->GetVertices()[1], NiPoint3(1, 2, 3));
    const ParticleRecord& first = Data()->GetParticleInfo()[0];
    // With both angle draws at 0 the direction is straight up z, at the speed of 2.
    ExpectNear(first.m_kVelocity, NiPoint3(0, 0, 2));
    EXPECT_EQ(first.m_fAge, 0.15f);
    EXPECT_EQ(first.m_fLifeSpan, 1.0f);
    // The last update is set to the birth time, 0.25 - 0.15 = 0.1, so that a later position step
    // covers the age as well.
    EXPECT_FLOAT_EQ(first.m_fLastUpdate, 0.1f);
    EXPECT_EQ(first.m_usGeneration, 0u);
    EXPECT_TRUE(first.m_kRotationAxis.Equals(NiPoint3(1, 0, 0)));
    EXPECT_EQ(Data()->GetRadii()[0], 1.0f);
    EXPECT_EQ(Data()->GetSizes()[0], 1.0f);
    EXPECT_EQ(Data()->GetColors()[0].a, 1.0f);
}

TEST_F(Emitters, TheThreeBoxDrawsGoToHeightWidthDepth)
{
    NiPSysBoxEmitter* box = MakeBoxEmitter("Box", 2, 4, 6, 0, 1);
    m_spSystem->AddModifier(box);
    const int half = 16384;
    // The first four draws are for life, speed and the angles. The last three all differ, so a
    // swap of axes would show: y = -2 from the lowest draw, x = 0 from the middle, z = 3 from the
    // highest. The middle draw is only close to a half, hence the wider tolerance.
    crt::ScriptedRand draws({half, half, half, half, 0, half, crt::RAND_MAX_VALUE});
    Emit(box, 0.0f, {0.0f});
    // Draw 5 (0) is the height, 6 (half) the width, 7 (max) the depth.
    ExpectNear(Data()->GetVertices()[0], NiPoint3(0, -2, 3), 1e-3f);
}

// The life span of 1 must be drawn before an age can be judged against it, so each rejected
// particle uses exactly one draw. Ages 1.5 and 2 are both past that life, which makes two draws in
// all and no reservation.
TEST_F(Emitters, ParticlesTooOldForTheirLifeTakeOneDrawAndNoSlot)
{
    NiPSysBoxEmitter* box = MakeBoxEmitter("Box", 1, 1, 1, 1, 1);
    m_spSystem->AddModifier(box);
    crt::ScriptedRand draws({0});
    Emit(box, 5.0f, {1.5f, 2.0f});
    EXPECT_EQ(draws.Used(), 2u);
    EXPECT_EQ(Data()->GetNumAdded(), 0u);
}

TEST_F(Emitters, AFullDataTakesWhatFitsAndStops)
{
    NiPSysBoxEmitter* box = MakeBoxEmitter("Box", 1, 1, 1, 1, 10);
    m_spSystem->AddModifier(box);
    Emit(box, 0.0f, std::vector<float>(7, 0.0f));
    // Resolves the first seven so that they count as live. Only 10 - 7 = 3 slots are left for the
    // next seven births, and the long life span of 10 keeps the first ones from dying in between.
    m_spSystem->RunModifiers(0.0f);
    Emit(box, 0.0f, std::vector<float>(7, 0.0f));
    EXPECT_EQ(Data()->GetNumAdded(), 3u);
    m_spSystem->RunModifiers(0.1f);
    EXPECT_EQ(Data()->GetActiveVertexCount(), 10u);
}

TEST_F(Emitters, NewParticlesAreInitialisedByEveryModifier)
{
    std::vector<std::string> log;
    NiPSysBoxEmitter* box = MakeBoxEmitter("Box", 1, 1, 1, 1, 10);
    m_spSystem->AddModifier(box);
    auto* watcher = new RecordingModifier("w", 0, &log);
    // Switched off on purpose: an inactive modifier must still set up new particles. RunModifiers
    // is not called either, so the log entries can only come from the emission, one per slot in
    // order.
    watcher->SetActive(false);
    m_spSystem->AddModifier(watcher);
    Emit(box, 0.0f, {0.0f, 0.0f});
    EXPECT_EQ(log, (std::vector<std::string>{"w:init 0", "w:init 1"}));
}

TEST_F(Emitters, AParticleBornWithAnAgeMovesOverItInTheSameStep)
{
    NiPSysBoxEmitter* box = MakeBoxEmitter("Box", 0, 0, 0, 4, 10);
    m_spSystem->AddModifier(box);
    m_spSystem->AddModifier(MakePositionModifier());
    // Brings the system's clock to 1 before the birth, so the second run at the same time has a
    // step of zero. The particle moves all the same, because its own last update is 1 - 0.25 =
    // 0.75: speed 4 over 0.25 gives z = 1.
    m_spSystem->RunModifiers(1.0f);
    Emit(box, 1.0f, {0.25f});
    m_spSystem->RunModifiers(1.0f);
    ExpectNear(Data()->GetVertices()[0], NiPoint3(0, 0, 1));
    EXPECT_EQ(Data()->GetParticleInfo()[0].m_fLastUpdate, 1.0f);
}

TEST_F(Emitters, ScriptedDrawsPlaceEachBirthOnTheStepGrid)
{
    // Ten births a second from a 2 x 4 x 6 box moving up at 2: the ages are
    // those the emitter controller hands over at the end of each window.
    NiPSysBoxEmitter* box = MakeBoxEmitter("Box", 2, 4, 6, 2, 1);
    m_spSystem->AddModifier(box);
    m_spSystem->AddModifier(MakePositionModifier());
    crt::ScriptedRand draws({0});
    // Runs once with nothing emitted, to start the clock at 0.
    m_spSystem->RunModifiers(0.0f);
    EXPECT_EQ(Data()->GetActiveVertexCount(), 0u);
    // The ages are 0.15 and 0.05. At speed 2 from the bottom of the box at z = -3 the particles
    // reach -3 + 0.3 = -2.7 and -3 + 0.1 = -2.9.
    Emit(box, 0.25f, {0.25f - 1.0f / 10.0f, 0.25f - 2.0f / 10.0f});
    m_spSystem->RunModifiers(0.25f);
    ASSERT_EQ(Data()->GetActiveVertexCount(), 2u);
    ExpectNear(Data()->GetVertices()[0], NiPoint3(-1, -2, -2.7f));
    ExpectNear(Data()->GetVertices()[1], NiPoint3(-1, -2, -2.9f));
    Emit(box, 0.5f, {0.2f, 0.1f, 0.0f});
    m_spSystem->RunModifiers(0.5f);
    ASSERT_EQ(Data()->GetActiveVertexCount(), 5u);
    // The two older particles rise by another 2 * 0.25 = 0.5, to -2.2 and -2.4. The three new
    // ones, aged 0.2, 0.1 and 0, reach -2.6, -2.8 and -3. The even spacing of 0.2 across both
    // windows shows that no birth is lost or shifted where the windows meet.
    const float expected[] = {-2.2f, -2.4f, -2.6f, -2.8f, -3.0f};
    std::vector<float> z;
    for (uint16_t i = 0; i < 5; ++i)
        z.push_back(Data()->GetVertices()[i].z);
    // Sorted from high to low because the test leaves open which slot holds which particle.
    std::sort(z.begin(), z.end(), std::greater<float>());
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(z[i], expected[i], 1e-6f) << i;
}

TEST_F(Emitters, TheEmitterObjectPlacesTheVolumeAndTurnsTheVelocity)
{
    NiPSysBoxEmitter* box = MakeBoxEmitter("Box", 2, 4, 6, 2, 1);
    m_spSystem->AddModifier(box);
    NiNode* object = new NiNode;
    m_spRoot->AddChildNode(object);
    object->SetTranslate(NiPoint3(10, 0, 0));
    Matrix3x3 turn;
    turn.RotationAboutX(static_cast<float>(M_PI / 2));
    object->SetRotate(turn);
    object->SetScale(2.0f);
    m_spSystem->SetScale(0.5f);
    // The setters above change local transforms only; the world transforms that relate the object
    // to the system are worked out here, so this has to come before the emission.
    m_spRoot->UpdateAtTime(0.0f, false);
    box->SetEmitterObject(object);
    crt::ScriptedRand draws({0});
    Emit(box, 0.0f, {0.0f});
    // The object seen from a world-space system of scale 0.5: all lengths
    // doubled. The box corner (-1, -2, -3) turns about x and scales by 4.
    NiPoint3 turned;
    turn.TransformVector(turned, NiPoint3(-1, -2, -3));
    // The scale of 4 is the object's 2 divided by the system's 0.5, and the object's offset of 10
    // becomes 10 / 0.5 = 20 in the system's space.
    ExpectNear(Data()->GetVertices()[0], NiPoint3(turned.x * 4 + 20, turned.y * 4, turned.z * 4), 1e-5f);
    NiPoint3 velocity;
    turn.TransformVector(velocity, NiPoint3(0, 0, 2));
    // The velocity is turned like the volume but not scaled: its length stays at the speed of 2.
    ExpectNear(Data()->GetParticleInfo()[0].m_kVelocity, velocity, 1e-5f);
}

// Each emitter adds five particles and nothing is resolved in between, so slots 0 to 4 belong to
// the cylinder and 5 to 9 to the sphere. Together they use all ten slots of the fixture.
TEST_F(Emitters, CylinderAndSphereStayInsideTheirRadius)
{
    auto* cylinder = new NiPSysCylinderEmitter;
    cylinder->SetName("Cyl");
    cylinder->m_fEmitterRadius = 2.0f;
    cylinder->m_fEmitterHeight = 4.0f;
    cylinder->SetLifeSpan(1.0f);
    auto* sphere = new NiPSysSphereEmitter;
    sphere->SetName("Sphere");
    sphere->m_fEmitterRadius = 3.0f;
    sphere->SetLifeSpan(1.0f);
    m_spSystem->AddModifier(cylinder);
    m_spSystem->AddModifier(sphere);
    // A fixed seed makes the random points the same on each run.
    crt::srand(7);
    Emit(cylinder, 0.0f, std::vector<float>(5, 0.0f));
    Emit(sphere, 0.0f, std::vector<float>(5, 0.0f));
    for (uint16_t i = 0; i < 5; ++i) {
        const NiPoint3& p = Data()->GetVertices()[i];
        // The cylinder's radius of 2 is checked squared, as 4. Its height of 4 is centred, so z
        // stays between -2 and 2.
        EXPECT_LE(p.x * p.x + p.y * p.y, 4.0f + 1e-4f);
        EXPECT_LE(std::fabs(p.z), 2.0f + 1e-5f);
        EXPECT_LE(Data()->GetVertices()[i + 5].Length(), 3.0f + 1e-5f);
    }
    // Draws of the largest value: full radius at angle 2 pi, top of the
    // cylinder.
    crt::ScriptedRand draws({crt::RAND_MAX_VALUE});
    NiPoint3 point;
    // Asks for the point directly instead of emitting, since the data has no free slot left.
    cylinder->ComputeVolumePoint(point);
    ExpectNear(point, NiPoint3(2, 0, 2), 1e-4f);
}

// --- Mesh emitter

NiTriShape* Triangles(std::vector<NiPoint3> points, std::vector<uint16_t> indices, bool normals)
{
    const uint16_t n = static_cast<uint16_t>(points.size());
    auto* positions = new NiPoint3[n];
    std::copy(points.begin(), points.end(), positions);
    NiPoint3* normalArray = nullptr;
    if (normals) {
        normalArray = new NiPoint3[n];
        for (uint16_t i = 0; i < n; ++i)
            normalArray[i] = NiPoint3(0, 0, 1);
    }
    auto* list = new uint16_t[indices.size()];
    std::copy(indices.begin(), indices.end(), list);
    return new NiTriShape(n, positions, normalArray, nullptr, nullptr, 0, 0,
                          static_cast<uint16_t>(indices.size() / 3), list);
}

// Adds a mesh emitter with speed 3 and a long life to the system. The raw pointer stays valid
// because the system holds the modifier; the meshes are left for each test to add.
class MeshEmitters : public Emitters {
protected:
    MeshEmitters() : m_pkEmitter(new NiPSysMeshEmitter)
    {
        m_pkEmitter->SetName("Mesh");
        m_pkEmitter->SetLifeSpan(10.0f);
        m_pkEmitter->SetSpeed(3.0f);
        m_spSystem->AddModifier(m_pkEmitter);
    }
    // Emits one particle of age 0 with the given draws and returns the position in the slot it
    // should have taken. The slot is stamped with (99, 99, 99) first, so that value coming back
    // means nothing was written. Particles are not resolved, so repeated calls within a test go to
    // slots 0, 1, 2 and so on.
    NiPoint3 EmitOne(std::vector<int> script)
    {
        crt::ScriptedRand draws(std::move(script));
        Data()->GetVertices()[Data()->GetActiveVertexCount() + Data()->GetNumAdded()] = NiPoint3(99, 99, 99);
        // Worked out before emitting, because a successful birth raises the reserved count.
        const uint16_t slot = static_cast<uint16_t>(Data()->GetActiveVertexCount() + Data()->GetNumAdded());
        Emit(m_pkEmitter, 0.0f, {0.0f});
        return Data()->GetVertices()[slot];
    }
    NiPSysMeshEmitter* m_pkEmitter;
};

TEST_F(MeshEmitters, VertexFaceAndEdgeEmission)
{
    NiTriShape* mesh = Triangles({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {3, 3, 0}}, {0, 0, 1, 1, 2, 3}, true);
    m_spRoot->AddChildNode(mesh);
    m_spRoot->UpdateAtTime(0.0f, false);
    m_pkEmitter->AddEmitterMesh(mesh);
    // Adding a mesh marks its data so that the parts the emitter reads are kept.
    EXPECT_EQ(mesh->GetModelData()->GetKeepFlags() & 0x33, 0x33);
    // Draws: life, speed, two angles, the mesh pick, then the vertex.
    ExpectNear(EmitOne({0, 0, 0, 0, 0, crt::RAND_MAX_VALUE}), NiPoint3(3, 3, 0));
    // The vertex normal is +z, and the emitter's speed of 3 is applied along it.
    ExpectNear(Data()->GetParticleInfo()[0].m_kVelocity, NiPoint3(0, 0, 3));
    // Faces: triangle 0 is degenerate, so triangle 1 is used.
    m_pkEmitter->m_eEmissionType = NiPSysMeshEmitter::NI_EMIT_FROM_FACE_CENTER;
    // The centre is the average of vertices 1, 2 and 3: (3 + 0 + 3) / 3 = 2 in x, and likewise 2
    // in y.
    ExpectNear(EmitOne({0}), NiPoint3(2, 2, 0), 1e-5f);
    // Edges: the second triangle's edge 1 (vertices 2 and 3).
    m_pkEmitter->m_eEmissionType = NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_CENTER;
    // The sixth draw, about half the range, picks the second of the two triangles, and the seventh
    // picks the edge. Halfway between (0, 3, 0) and (3, 3, 0) is (1.5, 3, 0).
    ExpectNear(EmitOne({0, 0, 0, 0, 0, 16384, 1}), NiPoint3(1.5f, 3, 0));
    // Unknown types act as vertices.
    m_pkEmitter->m_eEmissionType = 9;
    ExpectNear(EmitOne({0}), NiPoint3(0, 0, 0));

    NiDebugStrings lines;
    m_pkEmitter->m_eEmissionType = NiPSysMeshEmitter::NI_EMIT_FROM_FACE_CENTER;
    m_pkEmitter->AddDebugStrings(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "m_eEmissionType = NI_EMIT_FROM_FACE_CENTER"), lines.end());
    m_pkEmitter->m_eInitVelocityType = 7;
    // AddDebugStrings adds to the list it is given, so it is emptied to let the search see the
    // second dump alone.
    lines.clear();
    m_pkEmitter->AddDebugStrings(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "m_eInitVelocityType = UNKNOWN!!!"), lines.end());
}

TEST_F(MeshEmitters, WithoutNormalsTheDrawnVelocityStays)
{
    NiTriShape* mesh = Triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, false);
    m_spRoot->AddChildNode(mesh);
    m_spRoot->UpdateAtTime(0.0f, false);
    m_pkEmitter->AddEmitterMesh(mesh);
    // With the declination at a quarter turn and draws of 0, the drawn direction tips from +z to
    // +x. The result (3, 0, 0) therefore shows that this direction was kept, and a normal along +z
    // would have given (0, 0, 3).
    m_pkEmitter->SetDeclination(static_cast<float>(M_PI / 2));
    EmitOne({0});
    ExpectNear(Data()->GetParticleInfo()[0].m_kVelocity, NiPoint3(3, 0, 0), 1e-5f);
}

// Three points make two segments, 0-1 and 1-2. A start index drawn over all the points could be 2,
// which has no point after it, so the pick has to stay on the last segment, whose middle is (2, 1,
// 0).
TEST_F(MeshEmitters, LinesEmitFromASegmentThatExists)
{
    auto* points = new NiPoint3[3]{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
    NiLines* lines = new NiLines(3, points, nullptr, nullptr, 0, 0, nullptr);
    m_spRoot->AddChildNode(lines);
    m_spRoot->UpdateAtTime(0.0f, false);
    m_pkEmitter->AddEmitterMesh(lines);
    m_pkEmitter->m_eEmissionType = NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_CENTER;
    // The largest draw would name the last point as a segment's start.
    ExpectNear(EmitOne({0, 0, 0, 0, 0, crt::RAND_MAX_VALUE}), NiPoint3(2, 1, 0));
    m_pkEmitter->m_eEmissionType = NiPSysMeshEmitter::NI_EMIT_FROM_FACE_CENTER;
    // Lines have no faces, so face emission falls back to segments: draw 0 gives the first one,
    // with its middle at (1, 0, 0).
    ExpectNear(EmitOne({0}), NiPoint3(1, 0, 0));
}

// Checks two ways a mesh can have nothing to emit from: no vertices at all, and vertices without
// triangles while a face type is set. In both cases the stamp in the next slot must survive.
TEST_F(MeshEmitters, MeshesWithoutVerticesOrTrianglesEmitNothing)
{
    NiTriShape* empty = new NiTriShape(new NiTriShapeData);
    m_spRoot->AddChildNode(empty);
    m_pkEmitter->AddEmitterMesh(empty);
    m_pkEmitter->AddEmitterMesh(nullptr);
    // The null mesh was not added, so only the empty one counts.
    EXPECT_EQ(m_pkEmitter->GetEmitterMeshCount(), 1u);
    ExpectNear(EmitOne({0}), NiPoint3(99, 99, 99));
    NiTriShape* flat = Triangles({{0, 0, 0}, {1, 0, 0}}, {}, true);
    NiPointer<NiPSysMeshEmitter> other = new NiPSysMeshEmitter;
    m_spSystem->AddModifier(other);
    other->SetLifeSpan(1.0f);
    other->AddEmitterMesh(flat);
    other->m_eEmissionType = NiPSysMeshEmitter::NI_EMIT_FROM_FACE_SURFACE;
    m_spRoot->AddChildNode(flat);
    crt::ScriptedRand draws({0});
    // The slot is taken from the current counts, so the check does not depend on whether the first
    // attempt kept a reservation.
    const uint16_t slot = static_cast<uint16_t>(Data()->GetActiveVertexCount() + Data()->GetNumAdded());
    Data()->GetVertices()[slot] = NiPoint3(99, 99, 99);
    const float age = 0.0f;
    other->EmitParticles(0.0f, 1, &age);
    ExpectNear(Data()->GetVertices()[slot], NiPoint3(99, 99, 99));
}

TEST_F(MeshEmitters, DirectionAndRandomVelocities)
{
    NiTriShape* mesh = Triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, true);
    m_spRoot->AddChildNode(mesh);
    m_spRoot->UpdateAtTime(0.0f, false);
    m_pkEmitter->AddEmitterMesh(mesh);
    m_pkEmitter->m_eInitVelocityType = NiPSysMeshEmitter::NI_VELOCITY_USE_DIRECTION;
    // The axis is longer than 1 on purpose. Only its direction counts: the result has the speed of
    // 3, not 5 * 3.
    m_pkEmitter->m_kEmitAxis = NiPoint3(0, 5, 0);
    EmitOne({16384});
    ExpectNear(Data()->GetParticleInfo()[0].m_kVelocity, NiPoint3(0, 3, 0), 1e-4f);
    m_pkEmitter->m_eInitVelocityType = NiPSysMeshEmitter::NI_VELOCITY_USE_RANDOM;
    EmitOne({16384});
    // The second emission went to slot 1. Its direction is left to the draws, so only the length
    // is checked against the speed.
    EXPECT_NEAR(Data()->GetParticleInfo()[1].m_kVelocity.Length(), 3.0f, 1e-3f);
}

// The system is the root's child 0 and the mesh its child 1, so cloning the root copies both. The
// cloned emitter must then point at the cloned mesh; a link left on the original would tie the two
// scenes together.
TEST_F(MeshEmitters, ClonesReAddTheCopiedMeshes)
{
    NiTriShape* mesh = Triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, true);
    m_spRoot->AddChildNode(mesh);
    m_pkEmitter->AddEmitterMesh(mesh);
    NiPointer<NiObject> root = NiObject::MakeClone(m_spRoot);
    auto* copyRoot = static_cast<NiNode*>(root.Get());
    auto* copySystem = static_cast<NiParticleSystem*>(copyRoot->GetAt(0));
    auto* copyEmitter = static_cast<NiPSysMeshEmitter*>(copySystem->GetModifierByName("Mesh"));
    ASSERT_NE(copyEmitter, nullptr);
    ASSERT_EQ(copyEmitter->GetEmitterMeshCount(), 1u);
    EXPECT_EQ(copyEmitter->GetEmitterMesh(0), copyRoot->GetAt(1));
    EXPECT_TRUE(copyEmitter->IsEquivalent(m_pkEmitter));
}

TEST(SkinnedMeshEmitter, ParticlesStartOnTheDeformedSkin)
{
    // Declared first so that it is destroyed last, after the stream and the objects loaded through
    // it.
    ScopedParticleModule module;
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("skin_10_2_0_0.txt"))));
    auto* root = static_cast<NiNode*>(stream.GetTopObjectAt(0));
    auto* skinned = static_cast<NiTriShape*>(root->GetAt(2));
    NiSkinInstance* skin = skinned->GetSkinInstance();
    ASSERT_NE(skin, nullptr);
    NiPointer<NiParticleSystem> system = new NiParticleSystem(new NiPSysData(4, false, false, false));
    root->AddChildNode(system);
    auto* emitter = new NiPSysMeshEmitter;
    emitter->SetName("Skin");
    emitter->SetLifeSpan(1.0f);
    system->AddModifier(emitter);
    emitter->AddEmitterMesh(skinned);
    // Child 1 is moved before the update, so that the world transforms used by both the skin and
    // the emitter already include the move.
    root->GetAt(1)->SetTranslate(NiPoint3(0, 4, 1));
    root->UpdateAtTime(0.0f, false);

    const uint16_t n = skinned->GetModelData()->GetVertexCount();
    std::vector<NiPoint3> deformed(n);
    // Works out the expected positions for the whole mesh with the skin's own deformation. Only
    // positions are wanted, so the other inputs and outputs are null.
    skin->Deform(skinned->GetModelData()->GetVertices(), nullptr, n, deformed.data(), nullptr, nullptr, nullptr,
                 sizeof(NiPoint3));
    const NiSkinPartition::Partition& part = skin->GetSkinPartition()->GetPartitions()[0];
    for (int draw : {0, crt::RAND_MAX_VALUE}) {
        crt::ScriptedRand draws({draw});
        const float age = 0.0f;
        const uint16_t slot = static_cast<uint16_t>(system->GetPSysData()->GetNumAdded());
        emitter->EmitParticles(0.0f, 1, &age);
        // The partition numbers its vertices on its own, so the picked one goes through the vertex
        // map to find its index in the mesh. Draw 0 picks the partition's first vertex and the
        // largest draw its last, m_usVertices - 1.
        const uint16_t vertex = part.m_pusVertexMap[draw ? part.m_usVertices - 1 : 0];
        ExpectNear(system->GetPSysData()->GetVertices()[slot], deformed[vertex], 1e-4f);
    }
}

}  // namespace
