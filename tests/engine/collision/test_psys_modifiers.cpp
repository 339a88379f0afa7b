// The other modifiers: ageing and death, spawning, colour over life,
// growing and fading, spinning, the amortised bound and the mesh placement.
#include <gtest/gtest.h>

#include <cmath>

#include "crt/CrtRand.h"
#include "NiMathConstants.h"
#include "NiPSysBoundUpdateModifier.h"
#include "NiPSysLifeModifiers.h"
#include "NiPSysLookModifiers.h"
#include "NiPSysMeshUpdateModifier.h"
#include "NiParticleSystem.h"
#include "PSysModifierTestSupport.h"

namespace {

// Age grows by the update time minus the particle's last update. From 0.99 at time 1.0, the update
// at 1.005 gives 0.995, the one at 1.009 gives 0.999 and the one at 1.020 gives 1.010, which is
// past the life span of 1.
TEST(PSysLife, AParticleDiesOnlyOnceItsAgePassesItsLifeSpan)
{
    PSysTestScene scene(4);
    auto* death = scene.Adopt(new NiPSysAgeDeathModifier);
    scene.Add(NiPoint3(), NiPoint3(), 1.0f, 0.99f, 1.0f);
    death->Update(1.005f, scene.m_pkData);
    ASSERT_EQ(scene.Live(), 1u);
    EXPECT_NEAR(scene.Record(0).m_fAge, 0.995f, 1e-6f);
    // Ageing does not move the particle's time on.
    EXPECT_FLOAT_EQ(scene.Record(0).m_fLastUpdate, 1.0f);
    // The death modifier leaves this time alone, so the test moves it by hand. Otherwise the next
    // update would count the same interval twice.
    scene.Record(0).m_fLastUpdate = 1.005f;
    death->Update(1.009f, scene.m_pkData);
    EXPECT_EQ(scene.Live(), 1u);
    scene.Record(0).m_fLastUpdate = 1.009f;
    death->Update(1.020f, scene.m_pkData);
    EXPECT_EQ(scene.Live(), 0u);
}

TEST(PSysLife, ADyingParticleSpawnsAtItsMomentOfDeath)
{
    PSysTestScene scene(8);
    auto* spawn = scene.Adopt(new NiPSysSpawnModifier, "spawn");
    auto* death = scene.Adopt(new NiPSysAgeDeathModifier, "death");
    death->m_bSpawnOnDeath = true;
    death->m_pkSpawnModifier = spawn;
    // At time 0 the parent is 0.5 old with a life span of 1, so it dies at time 0.5, halfway
    // through the update to 1.0. The child's last update is that moment and its age is the 0.5
    // left over.
    scene.Add(NiPoint3(1, 2, 3), NiPoint3(0, 0, 2), 0.0f, 0.5f, 1.0f);
    death->Update(1.0f, scene.m_pkData);
    // Spawned particles wait as added ones until this call. Afterwards the parent is gone and its
    // child is the one live particle, at index 0.
    scene.m_pkData->ResolveAddedParticles();
    ASSERT_EQ(scene.Live(), 1u);
    // The child starts at the parent's stored position; the parent's velocity has not been applied
    // to it.
    ExpectNear(scene.Position(0), NiPoint3(1, 2, 3));
    EXPECT_FLOAT_EQ(scene.Record(0).m_fLastUpdate, 0.5f);
    EXPECT_FLOAT_EQ(scene.Record(0).m_fAge, 0.5f);
    EXPECT_EQ(scene.Record(0).m_usGeneration, 1u);
}

TEST(PSysLife, SpawnCountsStayWithinTheirRangeAndGenerations)
{
    struct Case {
        uint16_t minimum, maximum;
        int draw;
        uint16_t expected;
    };
    // The count draw r01 · (max − min), rounded up only past one half.
    const Case cases[] = {
        {2, 4, 0, 2}, {2, 4, 32767, 4}, {2, 4, 16384, 3}, {2, 4, 8191, 2}, {2, 4, 8193, 3},
        {4, 0, 32767, 1}, {3, 1, 32767, 1}, {0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        PSysTestScene scene(16);
        auto* spawn = scene.Adopt(new NiPSysSpawnModifier);
        spawn->m_usMinNumToSpawn = c.minimum;
        spawn->m_usMaxNumToSpawn = c.maximum;
        scene.Add(NiPoint3(), NiPoint3(1, 0, 0));
        {
            // The second value is the count draw; the one before it belongs to the spawn
            // percentage.
            crt::ScriptedRand draws({0, c.draw, 0});
            spawn->SpawnParticles(1.0f, 1.0f, 0, scene.m_spSystem);
        }
        EXPECT_EQ(scene.m_pkData->GetNumAdded(), c.expected) << c.minimum << ".." << c.maximum << " " << c.draw;
    }

    PSysTestScene scene(16);
    auto* spawn = scene.Adopt(new NiPSysSpawnModifier);
    spawn->m_usNumSpawnGenerations = 2;
    scene.Add(NiPoint3(), NiPoint3(1, 0, 0));
    // The parent is already at the generation limit of 2, so it must have no children.
    scene.Record(0).m_usGeneration = 2;
    spawn->SpawnParticles(1.0f, 1.0f, 0, scene.m_spSystem);
    EXPECT_EQ(scene.m_pkData->GetNumAdded(), 0u);
}

TEST(PSysLife, ChildrenTurnTheirConeOntoTheParentsVelocity)
{
    PSysTestScene scene(8);
    auto* spawn = scene.Adopt(new NiPSysSpawnModifier);
    // With the full draw, a direction chaos of 0.5 tilts the child by half of pi, and a speed
    // chaos of 1 doubles the parent's speed from 3 to 6.
    spawn->m_fSpawnDirChaos = 0.5f;
    spawn->m_fSpawnSpeedChaos = 1.0f;
    scene.Add(NiPoint3(), NiPoint3(0, 3, 0));
    // Percentage, count, speed (+100 %), theta (pi/2), phi (0), life.
    crt::ScriptedRand draws({0, 0, 32767, 32767, 0, 16384});
    spawn->SpawnParticles(1.0f, 1.0f, 0, scene.m_spSystem);
    // The script depends on the order and number of draws, so an extra draw inside SpawnParticles
    // shifts the meaning of the values after it.
    EXPECT_EQ(draws.Used(), 6u);
    // +Z onto +Y turns +X (the cone's edge at phi 0) onto +X.
    ExpectNear(scene.Record(1).m_kVelocity, NiPoint3(6, 0, 0), 1e-3f);
}

TEST(PSysLife, ASpawnModifierOutsideAnySystemSpawnsNothing)
{
    PSysTestScene scene(4);
    // The modifier was never added to a system. Passing a valid system as an argument does not
    // make up for that.
    NiPointer<NiPSysSpawnModifier> loose = new NiPSysSpawnModifier;
    scene.Add(NiPoint3(), NiPoint3(1, 0, 0));
    loose->SpawnParticles(1.0f, 1.0f, 0, scene.m_spSystem);
    EXPECT_EQ(scene.m_pkData->GetNumAdded(), 0u);
}

// Key times are shares of life from 0 to 1, not seconds. The key array goes to ReplaceKeys and is
// not freed here.
NiPointer<NiColorData> RedToBlue()
{
    NiPointer<NiColorData> data = new NiColorData;
    auto* keys = static_cast<ColorKey*>(AllocateKeyArray(2, sizeof(ColorKey)));
    keys[0].m_fTime = 0.0f;
    keys[0].m_Color = NiColorA(1, 0, 0, 1);
    keys[1].m_fTime = 1.0f;
    keys[1].m_Color = NiColorA(0, 0, 1, 1);
    data->ReplaceKeys(keys, 2, LINKEY);
    return data;
}

TEST(PSysLook, ColourFollowsTheShareOfLifeAndAZeroLifeSpanWearsTheLastKey)
{
    PSysTestScene scene(4, true);
    auto* color = scene.Adopt(new NiPSysColorModifier);
    color->SetColorData(RedToBlue());
    // The three ages cover the cases: 1 of 4 is a share of 0.25, so red is 0.75 and blue 0.25; a
    // life span of 0 allows no division and takes the last key; 9 of 4 lies past the last key and
    // stays blue.
    scene.Add(NiPoint3(), NiPoint3(), 0.0f, 1.0f, 4.0f);
    scene.Add(NiPoint3(), NiPoint3(), 0.0f, 0.0f, 0.0f);
    scene.Add(NiPoint3(), NiPoint3(), 0.0f, 9.0f, 4.0f);
    color->Update(0.0f, scene.m_pkData);
    const NiColorA* colors = scene.m_pkData->GetColors();
    EXPECT_FLOAT_EQ(colors[0].r, 0.75f);
    EXPECT_FLOAT_EQ(colors[0].b, 0.25f);
    EXPECT_FLOAT_EQ(colors[1].r, 0.0f);
    EXPECT_FLOAT_EQ(colors[1].b, 1.0f);
    EXPECT_FLOAT_EQ(colors[2].b, 1.0f);
}

TEST(PSysLook, GrowAndFadeShapeTheSizeOfTheirGenerationOnly)
{
    PSysTestScene scene(4, false, true);
    auto* grow = scene.Adopt(new NiPSysGrowFadeModifier);
    grow->m_fGrowTime = 2.0f;
    grow->m_fFadeTime = 1.0f;
    // Expected sizes: 0.5 of the grow time 2 gives 0.25; 0.25 of life left against a fade time of
    // 1 also gives 0.25; age 0 would give 0 but is held at 0.0001. The fourth particle belongs to
    // generation 1, so its size stays 1.
    scene.Add(NiPoint3(), NiPoint3(), 0.0f, 0.5f, 10.0f);
    scene.Add(NiPoint3(), NiPoint3(), 0.0f, 9.75f, 10.0f);
    scene.Add(NiPoint3(), NiPoint3(), 0.0f, 0.0f, 10.0f);
    scene.Add(NiPoint3(), NiPoint3(), 0.0f, 0.5f, 10.0f);
    scene.Record(3).m_usGeneration = 1;
    grow->Update(0.0f, scene.m_pkData);
    const float* sizes = scene.m_pkData->GetSizes();
    EXPECT_FLOAT_EQ(sizes[0], 0.25f);
    EXPECT_FLOAT_EQ(sizes[1], 0.25f);
    EXPECT_FLOAT_EQ(sizes[2], 0.0001f);
    EXPECT_FLOAT_EQ(sizes[3], 1.0f);

    // A grow time of 0 never grows.
    grow->m_fGrowTime = 0.0f;
    // Sizes are set afresh on each update, not multiplied into the old value, so the earlier 0.25
    // returns to 1.
    grow->Update(0.0f, scene.m_pkData);
    EXPECT_FLOAT_EQ(sizes[0], 1.0f);
    EXPECT_FLOAT_EQ(sizes[2], 1.0f);
}

TEST(PSysLook, RotationWrapsBelowTwoPiAndDropsToZeroPastTenPi)
{
    PSysTestScene scene(4, false, false, true);
    auto* spin = scene.Adopt(new NiPSysRotationModifier);
    spin->m_bRandomInitialAxis = false;
    spin->m_kInitialAxis = NiPoint3(0, 0, 1);
    spin->m_fRotationSpeed = 100.0f;
    // At 100 radians per second, the first particle turns for 0.5 s to 50, past ten pi (about
    // 31.4), and drops to 0. The second turns for 0.03 s to 3, which is below two pi and is kept.
    scene.Add(NiPoint3(), NiPoint3(), 0.5f);
    scene.Add(NiPoint3(), NiPoint3(), 0.97f);
    // This call gives each particle its rotation axis, so it has to come before the update that
    // turns about it.
    spin->InitializeNewParticle(scene.m_pkData, 0);
    spin->InitializeNewParticle(scene.m_pkData, 1);
    EXPECT_TRUE(scene.Record(1).m_kRotationAxis.Equals(NiPoint3(0, 0, 1)));
    spin->Update(1.0f, scene.m_pkData);
    // Starting from -1 shows that the 0 below was really written by ToAngleAxis.
    float angle = -1.0f;
    NiPoint3 axis;
    scene.m_pkData->GetRotations()[0].ToAngleAxis(angle, axis);
    EXPECT_FLOAT_EQ(angle, 0.0f);
    scene.m_pkData->GetRotations()[1].ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 3.0f, 1e-4f);

    // A random axis takes two draws and is of unit length.
    spin->m_bRandomInitialAxis = true;
    crt::ScriptedRand draws({16384, 8192});
    spin->InitializeNewParticle(scene.m_pkData, 0);
    EXPECT_EQ(draws.Used(), 2u);
    EXPECT_NEAR(scene.Record(0).m_kRotationAxis.Length(), 1.0f, 1e-5f);
}

TEST(PSysBound, ASharesTurnStartsAgainWhenTheSkipShrinks)
{
    PSysTestScene scene(200);
    auto* bound = scene.Adopt(new NiPSysBoundUpdateModifier);
    bound->SetUpdateSkip(4);
    for (int i = 0; i < 160; ++i)
        scene.Add(NiPoint3(static_cast<float>(i), 0, 0), NiPoint3());
    // 160 live: k = min(4, 160 / 50 + 1) = 4.
    for (uint16_t turn = 0; turn < 3; ++turn)
        bound->Update(0.0f, scene.m_pkData);
    // Three of the four shares have been handled, so the next turn would be share 3, which no
    // longer exists once k falls to 1.
    EXPECT_EQ(bound->GetCurrentShare(), 3u);
    // Down to 40 live: k = 1, and the turn goes back to 0.
    scene.m_pkData->SetActiveVertexCount(40);
    bound->Update(0.0f, scene.m_pkData);
    EXPECT_EQ(bound->GetCurrentShare(), 0u);
    const NiBound& b = scene.m_pkData->GetBound();
    // With one share, a single update covers all 40 particles. They stand at x = 0 to 39, so the
    // centre is 19.5, and the radius must reach at least 1 beyond the outermost position.
    EXPECT_NEAR(b.m_kCenter.x, 19.5f, 1e-3f);
    EXPECT_GE(b.m_fRadius, 20.5f);

    // -1 picks the skip from the slot count.
    bound->SetUpdateSkip(NiPSysBoundUpdateModifier::AUTO_SKIP);
    bound->Update(0.0f, scene.m_pkData);
    // The 200 slots give 200 / 50 + 1 = 5. The 40 live particles would have given 1. The update
    // replaces the stored -1 with the result.
    EXPECT_EQ(bound->GetUpdateSkip(), 5);
}

TEST(PSysMeshUpdate, WithoutMeshesOrMeshDataNothingHappens)
{
    PSysTestScene scene(4);
    auto* meshes = scene.Adopt(new NiPSysMeshUpdateModifier);
    scene.Add(NiPoint3(1, 0, 0), NiPoint3());
    meshes->InitializeNewParticle(scene.m_pkData, 0);
    meshes->Update(1.0f, scene.m_pkData);
    // The modifier now has a mesh, but the scene's data is not mesh data, so both calls must still
    // leave without doing anything.
    meshes->AddMesh(new NiNode);
    meshes->InitializeNewParticle(scene.m_pkData, 0);
    meshes->Update(1.0f, scene.m_pkData);
    EXPECT_EQ(scene.Live(), 1u);
}

}  // namespace

namespace {

TEST(PSysMeshUpdate, AParticleTakesTheMeshOfItsGenerationHiddenUntilResolved)
{
    auto* data = new NiMeshPSysData(4, false, true, true);
    NiPointer<NiMeshParticleSystem> system = new NiMeshParticleSystem(data);
    auto* meshes = new NiPSysMeshUpdateModifier;
    meshes->SetName("meshes");
    NiPointer<NiNode> first = new NiNode;
    NiPointer<NiNode> second = new NiNode;
    // Told apart by their children.
    second->AddChildNode(new NiNode);
    meshes->AddMesh(first);
    meshes->AddMesh(second);
    system->AddModifier(meshes);

    const uint16_t slot = data->AddParticle();
    ParticleRecord& record = data->GetParticleInfo()[slot];
    record = ParticleRecord();
    // Generation 3 is beyond the two meshes given, and the particle must get the second one.
    record.m_usGeneration = 3;
    record.m_fAge = 0.5f;
    data->GetVertices()[slot] = NiPoint3(1, 2, 3);
    data->GetRadii()[slot] = 2.0f;
    // The negative size tests the sign: the mesh scale is the magnitude of radius times size, 2 ·
    // 1.5 = 3.
    data->GetSizes()[slot] = -1.5f;
    system->InitializeNewParticle(slot);
    NiAVObject* mesh = data->GetContainer()->GetAt(slot);
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(NiObject::CastIfKindOf(&NiNode::ms_RTTI, mesh));
    EXPECT_EQ(static_cast<NiNode*>(mesh)->GetChildCount(), 1u);
    // The particle gets a mesh object of its own, because placing and hiding a shared one would
    // affect the modifier's source mesh.
    EXPECT_NE(mesh, second.Get());
    EXPECT_TRUE(mesh->GetAppCulled());
    data->ResolveAddedParticles();
    EXPECT_FALSE(mesh->GetAppCulled());

    // The mesh is placed by the update, which copies the particle's position and scale to the mesh
    // in the same slot.
    meshes->Update(1.0f, data);
    EXPECT_TRUE(mesh->GetTranslate().Equals(NiPoint3(1, 2, 3)));
    EXPECT_EQ(mesh->GetScale(), 3.0f);
}

}  // namespace
