// Colliders under their manager: sphere and plane hits, the earliest of a
// chain, sliding, dying and spawning at a hit, and the planes that cannot
// be hit.
#include <gtest/gtest.h>

#include "NiPSysColliders.h"
#include "NiPSysLifeModifiers.h"
#include "PSysModifierTestSupport.h"

namespace {

// Holds a system with one collider manager and puts the start of the next step at time 0. Step
// calls the manager directly, so nothing else moves the particles: a changed position, velocity or
// time comes from a collision.
struct ColliderScene : PSysTestScene {
    NiPSysColliderManager* m_pkManager;

    ColliderScene() : PSysTestScene(8), m_pkManager(Adopt(new NiPSysColliderManager, "colliders"))
    {
        // The previous step's time: the collision step measures from it.
        m_spSystem->RunModifiers(0.0f);
    }
    void Step(float time) { m_pkManager->Update(time, m_pkData); }
};

// Builds a square plane; tests place it with a collider object or leave it at z = 0. The bounce
// scales the reflected speed, so at 0.5 a fall of 4 becomes a rise of 2. The default width leaves
// room around the particles used here.
NiPSysPlanarCollider* Floor(float bounce, float width = 10.0f)
{
    auto* plane = new NiPSysPlanarCollider;
    plane->SetBounce(bounce);
    plane->SetWidth(width);
    plane->SetHeight(width);
    return plane;
}

TEST(PSysColliders, ASphereReflectsAnIncomingParticleAtItsSurface)
{
    ColliderScene scene;
    auto* sphere = new NiPSysSphericalCollider;
    sphere->SetColliderObject(scene.AddObject(NiPoint3(0, 0, 0), 2.0f));
    sphere->SetBounce(0.5f);
    scene.m_pkManager->SetCollider(sphere);
    // The sphere is scaled to radius 2, so the particle has 2 units to cover at speed 4 and
    // arrives after 0.5. It turns round with half its speed, 2, and its last update becomes the
    // hit time, leaving the other 0.5 of the step still to be covered.
    scene.Add(NiPoint3(4, 0, 0), NiPoint3(-4, 0, 0));
    scene.Step(1.0f);
    EXPECT_FLOAT_EQ(sphere->GetScaledRadius(), 2.0f);
    ExpectNear(scene.Position(0), NiPoint3(2, 0, 0));
    ExpectNear(scene.Velocity(0), NiPoint3(2, 0, 0));
    EXPECT_FLOAT_EQ(scene.Record(0).m_fLastUpdate, 0.5f);
}

TEST(PSysColliders, AParticleOnASphereIsNotHitAndMissesKeepTheStepStart)
{
    ColliderScene scene;
    auto* sphere = new NiPSysSphericalCollider;
    scene.m_pkManager->SetCollider(sphere);
    // Starts exactly on the surface, heading inward, which does not count as a hit. The second
    // particle is outside and moving away. Both have 0.7 replaced by 0, the start of the step.
    scene.Add(NiPoint3(1, 0, 0), NiPoint3(-1, 0, 0), 0.7f);
    scene.Add(NiPoint3(5, 0, 0), NiPoint3(1, 0, 0), 0.7f);
    scene.Step(1.0f);
    ExpectNear(scene.Velocity(0), NiPoint3(-1, 0, 0));
    EXPECT_FLOAT_EQ(scene.Record(0).m_fLastUpdate, 0.0f);
    EXPECT_FLOAT_EQ(scene.Record(1).m_fLastUpdate, 0.0f);
}

TEST(PSysColliders, OfTwoCollidersTheOneReachedFirstResolves)
{
    ColliderScene scene;
    auto* far = Floor(1.0f);
    far->SetColliderObject(scene.AddObject(NiPoint3(0, 0, -3)));
    auto* near = Floor(0.5f);
    near->SetColliderObject(scene.AddObject(NiPoint3(0, 0, -1)));
    // The link is made before the manager is given the head of the chain, and the manager must
    // reach near through it.
    far->SetNext(near);
    scene.m_pkManager->SetCollider(far);
    EXPECT_EQ(near->GetManager(), scene.m_pkManager);
    // At speed 4 the near plane is reached at 0.25 and the far one at 0.75. Far is first in the
    // chain, so deciding by chain order would give a velocity of 4 and a time of 0.75.
    scene.Add(NiPoint3(0, 0, 0), NiPoint3(0, 0, -4));
    scene.Step(1.0f);
    ExpectNear(scene.Position(0), NiPoint3(0, 0, -1));
    ExpectNear(scene.Velocity(0), NiPoint3(0, 0, 2));
    EXPECT_FLOAT_EQ(scene.Record(0).m_fLastUpdate, 0.25f);
}

TEST(PSysColliders, AParticleRestingOnAPlaneSlidesAtTheStepStart)
{
    // Does without ColliderScene, whose constructor already runs a step at 0; this test needs the
    // system's very first step.
    PSysTestScene scene(4);
    auto* manager = scene.Adopt(new NiPSysColliderManager);
    manager->SetCollider(Floor(0.5f));
    scene.Add(NiPoint3(1, 1, 0), NiPoint3(3, 0, -2));
    // The first step starts and ends at the same time.
    scene.m_spSystem->RunModifiers(2.0f);
    // The part of the velocity pointing into the plane is removed, not reflected: a bounce of 0.5
    // would have left z at 1.
    ExpectNear(scene.Velocity(0), NiPoint3(3, 0, 0));
    ExpectNear(scene.Position(0), NiPoint3(1, 1, 0));
    EXPECT_FLOAT_EQ(scene.Record(0).m_fLastUpdate, 2.0f);
}

TEST(PSysColliders, AHitOutsideThePlanesRectangleDoesNotCount)
{
    ColliderScene scene;
    // A width of 2 reaches 1 to each side of the centre. Both particles cross z = 0 at the same
    // moment, so x = 3 against x = 0.5 is all that separates the miss from the hit.
    scene.m_pkManager->SetCollider(Floor(1.0f, 2.0f));
    scene.Add(NiPoint3(3, 0, 1), NiPoint3(0, 0, -4));
    scene.Add(NiPoint3(0.5f, 0, 1), NiPoint3(0, 0, -4));
    scene.Step(1.0f);
    ExpectNear(scene.Velocity(0), NiPoint3(0, 0, -4));
    ExpectNear(scene.Velocity(1), NiPoint3(0, 0, 4));
}

TEST(PSysColliders, APlaneWithParallelAxesNeverHits)
{
    ColliderScene scene;
    auto* plane = Floor(1.0f);
    // Makes the two axes parallel, so they span no plane and give no normal. One particle rests at
    // the plane's position and one would cross it, so both kinds of contact are covered.
    plane->SetYAxis(NiPoint3(2, 0, 0));
    scene.m_pkManager->SetCollider(plane);
    scene.Add(NiPoint3(0, 0, 0), NiPoint3(0, 0, -1));
    scene.Add(NiPoint3(0, 0, 1), NiPoint3(0, 0, -4));
    scene.Step(1.0f);
    ExpectNear(scene.Velocity(0), NiPoint3(0, 0, -1));
    ExpectNear(scene.Velocity(1), NiPoint3(0, 0, -4));
}

TEST(PSysColliders, DieOnCollideLeavesTheMovedParticleForTheNextStep)
{
    ColliderScene scene;
    auto* plane = Floor(1.0f);
    plane->SetDieOnCollide(true);
    scene.m_pkManager->SetCollider(plane);
    scene.Add(NiPoint3(0, 0, 1), NiPoint3(0, 0, -4));
    // The first particle is hit after 1/4 and dies. This one is moved into its slot, where the hit
    // time 0.25 overwrites its own 0.3, and it is not tested again until the next step.
    scene.Add(NiPoint3(1, 0, 1), NiPoint3(0, 0, -4), 0.3f);
    scene.Step(1.0f);
    ASSERT_EQ(scene.Live(), 1u);
    // The survivor took slot 0 and the hit time of the particle it replaced.
    ExpectNear(scene.Position(0), NiPoint3(1, 0, 1));
    EXPECT_FLOAT_EQ(scene.Record(0).m_fLastUpdate, 0.25f);
    scene.Step(2.0f);
    EXPECT_EQ(scene.Live(), 0u);
}

TEST(PSysColliders, SpawnOnCollideGivesChildrenOfTheNextGeneration)
{
    ColliderScene scene;
    auto* spawn = scene.Adopt(new NiPSysSpawnModifier, "spawn");
    // Equal limits fix the number of children at 2, so no random draw can change the count.
    spawn->m_usMinNumToSpawn = 2;
    spawn->m_usMaxNumToSpawn = 2;
    auto* plane = Floor(1.0f);
    plane->SetSpawnOnCollide(true);
    plane->SetSpawnModifier(spawn);
    scene.m_pkManager->SetCollider(plane);
    scene.Add(NiPoint3(0, 0, 1), NiPoint3(0, 0, -4));
    scene.Step(1.0f);
    // Spawned particles are merely reserved until resolved; afterwards the parent and its 2
    // children make 3.
    scene.m_pkData->ResolveAddedParticles();
    ASSERT_EQ(scene.Live(), 3u);
    for (uint16_t i = 1; i < 3; ++i) {
        EXPECT_EQ(scene.Record(i).m_usGeneration, 1u);
        EXPECT_FLOAT_EQ(scene.Record(i).m_fLastUpdate, 0.25f);
        // The children are born at the hit, 0.25, and the step ends at 1.0, which makes them 0.75
        // old.
        EXPECT_FLOAT_EQ(scene.Record(i).m_fAge, 0.75f);
        ExpectNear(scene.Position(i), NiPoint3(0, 0, 0));
    }
}

}  // namespace
