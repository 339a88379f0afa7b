// Force fields and the object-placed forces (bomb, gravity, drag): how each
// changes velocities, by distance, interval and draws.
#include <gtest/gtest.h>

#include <cmath>

#include "crt/CrtRand.h"
#include "NiPSysFieldModifiers.h"
#include "NiPSysForceModifiers.h"
#include "PSysModifierTestSupport.h"

namespace {

// The direction counts as a unit vector, so its length 4 has no effect. The first particle was
// last updated at 0.5, which gives 2 · 0.5 = 1 downwards.
TEST(PSysFields, GravityPullsAlongItsDirectionOverEachParticlesInterval)
{
    PSysTestScene scene(4);
    auto* field = scene.Adopt(new NiPSysGravityFieldModifier);
    field->SetFieldObject(scene.AddObject(NiPoint3(0, 0, 0)));
    field->SetMagnitude(2.0f);
    field->SetDirection(NiPoint3(0, 0, -4));
    scene.Add(NiPoint3(1, 0, 0), NiPoint3(0, 0, 0), 0.5f);
    scene.Add(NiPoint3(1, 0, 0), NiPoint3(1, 0, 0), 1.0f);
    field->Update(1.0f, scene.m_pkData);
    ExpectNear(scene.Velocity(0), NiPoint3(0, 0, -1));
    // An interval of 0 leaves the particle alone.
    ExpectNear(scene.Velocity(1), NiPoint3(1, 0, 0));
}

TEST(PSysFields, GravityAttenuationIsClampedToFullStrengthNearTheField)
{
    PSysTestScene scene(4);
    auto* field = scene.Adopt(new NiPSysGravityFieldModifier);
    field->SetFieldObject(scene.AddObject(NiPoint3(0, 0, 0)));
    field->SetMagnitude(1.0f);
    // The pull falls off as 1 / distance²: at distance 2 it is 0.25. At 0.5 the same formula would
    // give 4, which is held to 1.
    field->SetAttenuation(2.0f);
    field->SetDirection(NiPoint3(0, -1, 0));
    scene.Add(NiPoint3(0.5f, 0, 0), NiPoint3(), 0.0f);
    scene.Add(NiPoint3(2, 0, 0), NiPoint3(), 0.0f);
    field->Update(1.0f, scene.m_pkData);
    ExpectNear(scene.Velocity(0), NiPoint3(0, -1, 0));
    ExpectNear(scene.Velocity(1), NiPoint3(0, -0.25f, 0));
}

TEST(PSysFields, DragStopsLongIntervalsAndScalesShortOnes)
{
    PSysTestScene scene(4);
    auto* field = scene.Adopt(new NiPSysDragFieldModifier);
    field->SetFieldObject(scene.AddObject(NiPoint3(0, 0, 0)));
    // The share of speed lost is interval times magnitude. An interval of 0.05 gives 0.5 and
    // leaves 2; 0.1 gives 1 and stops the particle; 0.2 would give 2 and turn it round, but it is
    // stopped at 0 instead.
    field->SetMagnitude(10.0f);
    scene.Add(NiPoint3(1, 0, 0), NiPoint3(4, 0, 0), 0.9f);
    scene.Add(NiPoint3(1, 0, 0), NiPoint3(4, 0, 0), 0.95f);
    scene.Add(NiPoint3(1, 0, 0), NiPoint3(4, 0, 0), 0.8f);
    field->Update(1.0f, scene.m_pkData);
    ExpectNear(scene.Velocity(0), NiPoint3(0, 0, 0));
    ExpectNear(scene.Velocity(1), NiPoint3(2, 0, 0));
    ExpectNear(scene.Velocity(2), NiPoint3(0, 0, 0));
}

TEST(PSysFields, DragAlongAZeroDirectionBrakesAsWithoutDirection)
{
    PSysTestScene scene(4);
    auto* plain = scene.Adopt(new NiPSysDragFieldModifier, "plain");
    auto* directed = scene.Adopt(new NiPSysDragFieldModifier, "directed");
    NiNode* object = scene.AddObject(NiPoint3(0, 0, 0));
    for (NiPSysDragFieldModifier* field : {plain, directed}) {
        field->SetFieldObject(object);
        field->SetMagnitude(10.0f);
    }
    // Switches on the direction but leaves it at zero length, so there is nothing to project the
    // velocity on. Apart from this the two fields are set up alike.
    directed->SetUseDirection(true);
    directed->SetAttenuation(0.5f);
    plain->SetAttenuation(0.5f);
    scene.Add(NiPoint3(2, 0, 0), NiPoint3(0, 4, 0), 0.95f);
    scene.Add(NiPoint3(2, 0, 0), NiPoint3(0, 4, 0), 0.95f);
    plain->Update(1.0f, scene.m_pkData);
    const NiPoint3 braked = scene.Velocity(0);
    // Puts the starting velocity back, so that the second field brakes from 4 as the first one
    // did.
    scene.Record(0).m_kVelocity = NiPoint3(0, 4, 0);
    directed->Update(1.0f, scene.m_pkData);
    ExpectNear(scene.Velocity(0), braked);
    // k = 1: 4 − 4 · 0.05 · 10 / (2 · 0.5 + 1).
    ExpectNear(braked, NiPoint3(0, 3, 0));
}

TEST(PSysFields, TurbulenceKicksAtMostOncePerPeriod)
{
    PSysTestScene scene(4);
    auto* field = scene.Adopt(new NiPSysTurbulenceFieldModifier);
    field->SetFieldObject(scene.AddObject(NiPoint3(0, 0, 0)));
    field->SetMagnitude(1.0f);
    field->SetFrequency(2.0f);
    EXPECT_FLOAT_EQ(field->GetPeriod(), 0.5f);
    scene.Add(NiPoint3(1, 0, 0), NiPoint3(), 0.0f);
    scene.Add(NiPoint3(2, 0, 0), NiPoint3(), 0.0f);
    // The script starts over when it runs out. Each particle takes three draws, so it gets the
    // largest, smallest and largest value again: +1, -1, +1 at a magnitude of 1.
    crt::ScriptedRand draws({32767, 0, 32767});
    struct Step {
        float time;
        size_t draws;
    };
    // Three draws per particle for each kick.
    for (const Step& step : {Step{0.0f, 6}, Step{0.25f, 6}, Step{0.49f, 6}, Step{0.5f, 12}, Step{0.9f, 12},
                             Step{1.2f, 18}}) {
        field->Update(step.time, scene.m_pkData);
        EXPECT_EQ(draws.Used(), step.draws) << step.time;
    }
    // Three kicks of full size add up to 3 on each axis; the time between them does not scale
    // them.
    ExpectNear(scene.Velocity(0), NiPoint3(3, -3, 3), 1e-4f);

    NiPSysTurbulenceFieldModifier rare;
    // A frequency of 0 would mean dividing by 0, so the period becomes a long fixed one instead.
    rare.SetFrequency(0.0f);
    EXPECT_EQ(rare.GetPeriod(), 10000.0f);
}

TEST(PSysFields, VortexSwirlsAroundItsAxisOnly)
{
    PSysTestScene scene(4);
    auto* field = scene.Adopt(new NiPSysVortexFieldModifier);
    field->SetFieldObject(scene.AddObject(NiPoint3(0, 0, 0)));
    field->SetMagnitude(2.0f);
    scene.Add(NiPoint3(3, 0, 5), NiPoint3(), 0.0f);
    scene.Add(NiPoint3(0, 0, 5), NiPoint3(), 0.0f);
    // No direction: nothing.
    field->Update(0.5f, scene.m_pkData);
    ExpectNear(scene.Velocity(0), NiPoint3());
    // The length 3 is normalised away. For the particle at (3, 0, 5) the swirl around z points
    // along y, with strength 2 · 0.5 = 1, so its distance from the axis does not count. The second
    // particle lies on the axis and has no direction to swirl in.
    field->SetDirection(NiPoint3(0, 0, 3));
    // Repeats the time 0.5 and still finds an interval of 0.5: a field changes velocities but does
    // not advance a particle's last update.
    field->Update(0.5f, scene.m_pkData);
    ExpectNear(scene.Velocity(0), NiPoint3(0, 1, 0));
    ExpectNear(scene.Velocity(1), NiPoint3());
}

TEST(PSysFields, RadialPushesWithTheOffsetAndAirPullsOnlySlowerParticles)
{
    PSysTestScene scene(4);
    NiNode* object = scene.AddObject(NiPoint3(1, 0, 0));
    auto* radial = scene.Adopt(new NiPSysRadialFieldModifier, "radial");
    radial->SetFieldObject(object);
    radial->SetMagnitude(2.0f);
    // The offset from the object is (0, 3, 0) and is used at full length, so the push is 2 · 0.5 ·
    // 3 = 3 and grows with distance.
    scene.Add(NiPoint3(1, 3, 0), NiPoint3(), 0.5f);
    radial->Update(1.0f, scene.m_pkData);
    ExpectNear(scene.Velocity(0), NiPoint3(0, 3, 0));

    auto* air = scene.Adopt(new NiPSysAirFieldModifier, "air");
    air->SetFieldObject(object);
    air->SetMagnitude(2.0f);
    air->SetAirFriction(0.5f);
    air->SetDirection(NiPoint3(0, 0, 5));
    // These take slots 1 and 2, after the radial test's particle. The one at speed 1 is raised to
    // the field's 2, while the one already at 3 keeps its speed.
    scene.Add(NiPoint3(), NiPoint3(0, 0, 1), 0.0f);
    scene.Add(NiPoint3(), NiPoint3(0, 0, 3), 0.0f);
    air->Update(1.0f, scene.m_pkData);
    ExpectNear(scene.Velocity(1), NiPoint3(0, 0, 2));
    ExpectNear(scene.Velocity(2), NiPoint3(0, 0, 3));
    // Two different cases: an untouched field points along -x, whereas a direction explicitly set
    // to zero falls back to +x.
    EXPECT_TRUE(NiPSysAirFieldModifier().GetUnitDirection().Equals(NiPoint3(-1, 0, 0)));
    air->SetDirection(NiPoint3());
    EXPECT_TRUE(air->GetUnitDirection().Equals(NiPoint3(1, 0, 0)));
}

TEST(PSysFields, NothingHappensWithoutAFieldObject)
{
    PSysTestScene scene(2);
    // Magnitude and interval are both non-zero, so the missing field object is what keeps the
    // velocity unchanged.
    auto* field = scene.Adopt(new NiPSysGravityFieldModifier);
    field->SetMagnitude(5.0f);
    scene.Add(NiPoint3(), NiPoint3(1, 1, 1), 0.0f);
    field->Update(1.0f, scene.m_pkData);
    ExpectNear(scene.Velocity(0), NiPoint3(1, 1, 1));
}

TEST(PSysForces, DragModifierRemovesItsShareAlongTheAxis)
{
    PSysTestScene scene(4);
    auto* drag = scene.Adopt(new NiPSysDragModifier);
    drag->SetForceObject(scene.AddObject(NiPoint3(0, 0, 0)));
    drag->m_kDragAxis = NiPoint3(2, 0, 0);
    // Over an interval of 1/30 the particle loses 0.5 of its speed 10 along x. The axis counts as
    // a unit vector, and the speed of 4 across it is untouched.
    scene.Add(NiPoint3(1, 0, 0), NiPoint3(10, 4, 0), 1.0f - 1.0f / 30.0f);
    // Thirty times that interval would remove 15 of the 10, so the loss is capped at the whole
    // component and the particle does not reverse.
    scene.Add(NiPoint3(1, 0, 0), NiPoint3(10, 4, 0), 0.0f);
    drag->Update(1.0f, scene.m_pkData);
    ExpectNear(scene.Velocity(0), NiPoint3(9.5f, 4, 0), 1e-4f);
    // m · p above 1: the whole component along the axis goes.
    ExpectNear(scene.Velocity(1), NiPoint3(0, 4, 0));

    // A zero axis has no component to remove.
    drag->m_kDragAxis = NiPoint3();
    drag->Update(2.0f, scene.m_pkData);
    ExpectNear(scene.Velocity(1), NiPoint3(0, 4, 0));
}

TEST(PSysForces, BombPushesAwayButNotAParticleAtItsCentre)
{
    PSysTestScene scene(4);
    auto* bomb = scene.Adopt(new NiPSysBombModifier);
    bomb->SetForceObject(scene.AddObject(NiPoint3(1, 1, 1)));
    bomb->m_fDeltaV = 4.0f;
    // Sits exactly on the bomb, so there is no direction to push it in. The other particle is
    // pushed along y by 4 · 0.5 = 2.
    scene.Add(NiPoint3(1, 1, 1), NiPoint3(), 0.0f);
    scene.Add(NiPoint3(1, 3, 1), NiPoint3(), 0.5f);
    bomb->Update(1.0f, scene.m_pkData);
    ExpectNear(scene.Velocity(0), NiPoint3());
    ExpectNear(scene.Velocity(1), NiPoint3(0, 2, 0));

    // Linear decay 0 at the centre divides 0 by 0: still no push.
    bomb->m_eDecayType = NiPSysBombModifier::LINEAR;
    bomb->m_eSymmType = NiPSysBombModifier::CYLINDRICAL;
    bomb->Update(2.0f, scene.m_pkData);
    // A division of 0 by 0 gives a NaN, which would stay in the velocity through every later step;
    // isfinite detects it.
    EXPECT_TRUE(std::isfinite(scene.Velocity(0).x));
}

TEST(PSysForces, GravityModifierDrawsTurbulencePerParticle)
{
    PSysTestScene scene(4);
    auto* gravity = scene.Adopt(new NiPSysGravityModifier);
    gravity->SetForceObject(scene.AddObject(NiPoint3(0, 0, 0)));
    gravity->m_kGravityAxis = NiPoint3(0, 0, -2);
    gravity->SetStrength(2.5f);
    scene.Add(NiPoint3(), NiPoint3(), 0.0f);
    // With the axis taken as a unit vector, the pull is 1.6 · 2.5 · 0.5 = 2 downwards.
    gravity->Update(0.5f, scene.m_pkData);
    ExpectNear(scene.Velocity(0), NiPoint3(0, 0, -2));

    gravity->m_fTurbulence = 0.002f;
    scene.Add(NiPoint3(), NiPoint3(), 0.0f);
    // Installed after the first update, so the count covers the second one: three draws for each
    // of the two particles.
    crt::ScriptedRand draws({32767});
    gravity->Update(1.0f, scene.m_pkData);
    EXPECT_EQ(draws.Used(), 6u);
    // 1.6 · 2.5 down, and 0.002 · 500 per drawn unit.
    ExpectNear(scene.Velocity(1), NiPoint3(1, 1, -3), 1e-4f);
}

}  // namespace
