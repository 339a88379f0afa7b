// The particle controllers: modifier members driven by name, the emitter
// controller's births (constant rate, active keys, caps), and the update and
// reset-on-loop controllers.
#include <gtest/gtest.h>

#include <cfloat>

#include "crt/CrtRand.h"
#include "NiKeyInterpolators.h"
#include "NiPSysEmitter.h"
#include "NiPSysEmitterCtlr.h"
#include "NiPSysFieldModifiers.h"
#include "NiPSysForceModifiers.h"
#include "NiPSysModifierCtlrs.h"
#include "NiPSysUpdateCtlrs.h"
#include "NiParticleModule.h"
#include "PSysModifierTestSupport.h"

namespace {

// Prepares a controller in the order the tests need: modifier name, interpolator and key range
// first, then attaching and activating. Add the modifier to the scene before calling this if the
// controller is meant to find it. The interpolator may be null, and the returned pointer keeps its
// exact type.
template <class Ctlr>
Ctlr* Drive(PSysTestScene& scene, Ctlr* ctlr, const char* name, NiInterpolator* interpolator)
{
    ctlr->SetModifierName(name);
    ctlr->SetInterpolator(interpolator);
    ctlr->SetBeginKeyTime(0.0f);
    ctlr->SetEndKeyTime(10.0f);
    ctlr->AttachToTarget(scene.m_spSystem);
    ctlr->Activate(0.0f);
    return ctlr;
}

TEST(PSysModifierCtlrs, FloatControllersSetTheirMemberAndClampWhereTheyMust)
{
    PSysTestScene scene(4);
    auto* air = scene.Adopt(new NiPSysAirFieldModifier, "air");
    auto* gravity = scene.Adopt(new NiPSysGravityModifier, "gravity");
    // Values inside the allowed range pass through, such as 4 and 3. The friction 1.5 is cut to 1
    // and the spread -2 is raised to 0.
    auto* distance = Drive(scene, new NiPSysFieldMaxDistanceCtlr, "air", new NiFloatInterpolator(4.0f));
    auto* friction = Drive(scene, new NiPSysAirFieldAirFrictionCtlr, "air", new NiFloatInterpolator(1.5f));
    auto* spread = Drive(scene, new NiPSysAirFieldSpreadCtlr, "air", new NiFloatInterpolator(-2.0f));
    auto* strength = Drive(scene, new NiPSysGravityStrengthCtlr, "gravity", new NiFloatInterpolator(3.0f));
    // The casts give the list one common element type; a braced list of different pointer types
    // would not compile.
    for (NiTimeController* c : {static_cast<NiTimeController*>(distance), static_cast<NiTimeController*>(friction),
                                static_cast<NiTimeController*>(spread), static_cast<NiTimeController*>(strength)})
        c->Update(1.0f);
    EXPECT_EQ(air->GetMaxDistance(), 4.0f);
    // The squared distance is kept alongside the distance, so a controller that changes one must
    // refresh the other.
    EXPECT_EQ(air->GetMaxDistanceSqr(), 16.0f);
    EXPECT_EQ(air->GetAirFriction(), 1.0f);
    EXPECT_EQ(air->GetSpread(), 0.0f);
    EXPECT_EQ(gravity->GetStrength(), 3.0f);
}

TEST(PSysModifierCtlrs, AControllerNeedsAModifierOfItsNameAndKind)
{
    PSysTestScene scene(4);
    scene.Adopt(new NiPSysGravityModifier, "gravity");
    // The name matches, but a gravity modifier is not a field modifier. The controller must
    // therefore end up with no modifier instead of one of the wrong kind.
    NiPointer<NiPSysFieldMagnitudeCtlr> wrongKind = new NiPSysFieldMagnitudeCtlr;
    Drive(scene, wrongKind.Get(), "gravity", new NiFloatInterpolator(2.0f));
    EXPECT_EQ(wrongKind->GetModifier(), nullptr);
    EXPECT_FALSE(wrongKind->TargetIsRequiredType());
    // There is nothing to compare afterwards: the point is that updating without a modifier
    // returns normally.
    wrongKind->Update(1.0f);

    auto* active = Drive(scene, new NiPSysModifierActiveCtlr, "gravity",
                         new NiBoolInterpolator(static_cast<uint8_t>(0)));
    EXPECT_TRUE(active->TargetIsRequiredType());
    ASSERT_NE(active->GetModifier(), nullptr);
    // The interpolator holds 0, so this update switches the modifier off.
    active->Update(1.0f);
    EXPECT_FALSE(active->GetModifier()->GetActive());

    auto* unnamed = Drive(scene, new NiPSysModifierActiveCtlr, "nothing", new NiBoolInterpolator(uint8_t(0)));
    EXPECT_EQ(unnamed->GetModifier(), nullptr);
    unnamed->Update(1.0f);
}

TEST(PSysModifierCtlrs, PoseInterpolatorsHoldTheModifiersValue)
{
    PSysTestScene scene(4);
    auto* field = scene.Adopt(new NiPSysVortexFieldModifier, "vortex");
    field->SetAttenuation(0.75f);
    // No interpolator is given, so the 0.75 read below can come from nowhere but the modifier.
    auto* ctlr = Drive(scene, new NiPSysFieldAttenuationCtlr, "vortex", nullptr);
    NiPointer<NiInterpolator> pose = ctlr->MakePoseInterpolator(0);
    float value = 0.0f;
    ASSERT_TRUE(pose->GetFloatValue(0.0f, nullptr, value));
    EXPECT_EQ(value, 0.75f);
    EXPECT_TRUE(ctlr->AcceptsInterpolator(pose, 0));
}

// M = 10, world space, a 2 × 4 × 6 box emitter (speed 2, life span 1, no
// variations), a position modifier, an emitter controller clamped to
// [0, 10] at `rate` per second, always active, and the update controller.
struct EmittingScene : PSysTestScene {
    NiPSysBoxEmitter* m_pkEmitter;
    NiPSysEmitterCtlr* m_pkCtlr;

    // The initialiser list adds the emitter under the name "box" before the body runs, so the
    // emitter controller finds it when Drive attaches it.
    explicit EmittingScene(NiInterpolator* rate, NiInterpolator* active, float lifeSpan = 1.0f,
                           uint16_t maxCount = 10)
        : PSysTestScene(maxCount), m_pkEmitter(Adopt(new NiPSysBoxEmitter, "box", 0)), m_pkCtlr(new NiPSysEmitterCtlr)
    {
        // The box is centred on the origin, so its lowest corner lies at half of each size: (-1,
        // -2, -3). With scripted draws of 0 the particles are born there.
        m_pkEmitter->m_fEmitterWidth = 2.0f;
        m_pkEmitter->m_fEmitterHeight = 4.0f;
        m_pkEmitter->m_fEmitterDepth = 6.0f;
        m_pkEmitter->SetSpeed(2.0f);
        m_pkEmitter->SetLifeSpan(lifeSpan);
        // Order 1000 puts movement after the emitter, which has order 0.
        Adopt(new NiPSysPositionModifier, "position", 1000);
        m_pkCtlr->SetCycleType(NiTimeController::CLAMP);
        m_pkCtlr->SetEmitterActiveInterpolator(active);
        Drive(*this, m_pkCtlr, "box", rate);
        // Runs after the emitter controller, so particles born in an update are already there when
        // the system takes its step.
        auto* update = new NiPSysUpdateCtlr;
        update->AttachToTarget(m_spSystem);
        update->Activate(0.0f);
    }
    // Updates from the root with controllers switched on, so births and the step both happen
    // through the scene graph, as they would for a whole scene.
    void At(float time) { m_spRoot->UpdateAtTime(time, true); }
};

TEST(PSysEmitterCtlr, AConstantRateEmitsOnItsGridWithTheRightAges)
{
    EmittingScene scene(new NiFloatInterpolator(10.0f), new NiBoolInterpolator(uint8_t(1)));
    crt::ScriptedRand draws({0});
    // The first update sets the starting time and gives no births.
    scene.At(0.0f);
    EXPECT_EQ(scene.Live(), 0u);
    // Ten per second gives births at 0.1 and 0.2, so the ages at 0.25 are 0.15 and 0.05. At speed
    // 2 along z from -3, the first has reached -3 + 2 · 0.15 = -2.7.
    scene.At(0.25f);
    ASSERT_EQ(scene.Live(), 2u);
    ExpectNear(scene.Position(0), NiPoint3(-1, -2, -2.7f), 1e-6f);
    ExpectNear(scene.Position(1), NiPoint3(-1, -2, -2.9f), 1e-6f);
    EXPECT_NEAR(scene.Record(0).m_fAge, 0.15f, 1e-6f);
    EXPECT_NEAR(scene.Record(1).m_fAge, 0.05f, 1e-6f);
    // Births at 0.3, 0.4 and 0.5 join the first two. A birth that falls exactly on the update's
    // end counts, with age 0, and so still sits at z = -3. The life span of 1 keeps the earlier
    // ones alive.
    scene.At(0.5f);
    ASSERT_EQ(scene.Live(), 5u);
    const float z[] = {-2.2f, -2.4f, -2.6f, -2.8f, -3.0f};
    for (uint16_t i = 0; i < 5; ++i)
        ExpectNear(scene.Position(i), NiPoint3(-1, -2, z[i]), 1e-6f);
}

TEST(PSysEmitterCtlr, NoRateNoBirthsAndAHugeRateStopsAtTheFreeSlots)
{
    for (float rate : {0.0f, -5.0f}) {
        EmittingScene scene(new NiFloatInterpolator(rate), new NiBoolInterpolator(uint8_t(1)));
        scene.At(0.0f);
        scene.At(1.0f);
        EXPECT_EQ(scene.Live(), 0u) << rate;
    }
    // These rates ask for far more births than there are slots, and the largest exceed any integer
    // count, so the number has to be limited by the free slots: 10, then 0. The long life span
    // stops deaths from opening slots before the second check.
    for (float rate : {1e30f, FLT_MAX, 1e9f}) {
        EmittingScene scene(new NiFloatInterpolator(rate), new NiBoolInterpolator(uint8_t(1)), 100.0f);
        scene.At(0.0f);
        scene.At(1.0f);
        EXPECT_EQ(scene.Live(), 10u) << rate;
        scene.At(2.0f);
        EXPECT_EQ(scene.Live(), 10u) << rate;
    }
}

TEST(PSysEmitterCtlr, AfterDeactivatingTheFirstUpdateOnlyRecordsTheTime)
{
    EmittingScene scene(new NiFloatInterpolator(10.0f), new NiBoolInterpolator(uint8_t(1)), 100.0f);
    scene.At(0.0f);
    scene.At(0.5f);
    EXPECT_EQ(scene.Live(), 5u);
    scene.m_pkCtlr->Deactivate();
    // Marks that there is no earlier emission time, so the next update cannot emit for the time
    // spent inactive.
    EXPECT_EQ(scene.m_pkCtlr->GetLastEmissionTime(), -FLT_MAX);
    scene.m_pkCtlr->Activate(0.5f);
    // Without that mark this update would fill in the births due at 0.6 and 0.7. It gives none and
    // just sets a new starting time.
    scene.At(0.75f);
    EXPECT_EQ(scene.Live(), 5u);
    // Born on the grid from 0: at 0.8, 0.9 and 1.0.
    scene.At(1.0f);
    EXPECT_EQ(scene.Live(), 8u);
}

TEST(PSysEmitterCtlr, ActiveKeysLetParticlesBeBornOnlyWhileTrue)
{
    NiPointer<NiBoolData> states = new NiBoolData;
    auto* keys = static_cast<BoolKey*>(AllocateKeyArray(4, sizeof(BoolKey)));
    // With step keys each value holds until the next key: true from 0, false from 0.25, true again
    // from 0.5.
    const float times[] = {0.0f, 0.25f, 0.5f, 1.0f};
    const uint8_t values[] = {1, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        keys[i].m_fTime = times[i];
        keys[i].m_bValue = values[i];
    }
    states->ReplaceKeys(keys, 4, STEPKEY);
    // Eight per second puts births 0.125 apart, so the grid falls exactly on the key times and
    // tests which end of a run belongs to it.
    EmittingScene scene(new NiFloatInterpolator(8.0f), new NiBoolInterpolator(states.Get()), 100.0f, 20);
    scene.At(0.0f);
    EXPECT_EQ(scene.Live(), 0u);
    // Born at 0.125 and 0.25, aged at the run's end; nothing while the keys
    // are false.
    scene.At(0.375f);
    // The birth at 0.25 counts because it ends the true run. Ages are measured to that end, giving
    // 0.125 and 0, and not to the update time 0.375.
    ASSERT_EQ(scene.Live(), 2u);
    EXPECT_FLOAT_EQ(scene.Record(0).m_fAge, 0.125f);
    EXPECT_FLOAT_EQ(scene.Record(1).m_fAge, 0.0f);
    // Born at 0.625, 0.75, 0.875 and 1.0.
    scene.At(1.0f);
    // The grid point 0.5 starts the second run and gives no particle, just as the start at 0 gave
    // none, so 4 are added to the earlier 2.
    EXPECT_EQ(scene.Live(), 6u);
}

TEST(PSysEmitterCtlr, InterpolatorsGoByNameAndKind)
{
    NiPointer<NiPSysEmitterCtlr> ctlr = new NiPSysEmitterCtlr;
    // Names are matched without regard to case, and an unknown name gives NO_INDEX.
    EXPECT_EQ(ctlr->InterpolatorIndex("birthrate"), 0u);
    EXPECT_EQ(ctlr->InterpolatorIndex("EMITTERACTIVE"), 1u);
    EXPECT_EQ(ctlr->InterpolatorIndex("Speed"), NiInterpController::NO_INDEX);
    EXPECT_STREQ(ctlr->InterpolatorId(1), "EmitterActive");
    NiPointer<NiInterpolator> rate = ctlr->MakePoseInterpolator(0);
    NiPointer<NiInterpolator> active = ctlr->MakePoseInterpolator(1);
    // The two slots take different kinds of value: the rate is a float and the active state a
    // bool, so each pose interpolator fits just its own slot.
    EXPECT_TRUE(ctlr->AcceptsInterpolator(rate, 0));
    EXPECT_FALSE(ctlr->AcceptsInterpolator(rate, 1));
    EXPECT_TRUE(ctlr->AcceptsInterpolator(active, 1));
    EXPECT_FALSE(ctlr->AcceptsInterpolator(active, 0));
}

TEST(PSysSystemCtlrs, TheUpdateControllerRunsLastAndResetOnLoopResetsOnce)
{
    PSysTestScene scene(4);
    NiPointer<NiPSysResetOnLoopCtlr> reset = new NiPSysResetOnLoopCtlr;
    reset->AttachToTarget(scene.m_spSystem);
    NiPointer<NiPSysUpdateCtlr> update = new NiPSysUpdateCtlr;
    update->AttachToTarget(scene.m_spSystem);
    // Attached last, yet it becomes the head: ordinary controllers go to the front of the chain,
    // while the update controller goes to the end. The name matches no modifier, which does not
    // matter for the order.
    auto* field = Drive(scene, new NiPSysFieldMagnitudeCtlr, "none", new NiFloatInterpolator(1.0f));
    EXPECT_EQ(scene.m_spSystem->GetControllers(), field);
    EXPECT_EQ(field->GetNext(), reset.Get());
    EXPECT_EQ(reset->GetNext(), update.Get());
    // Attaching again moves it to the end once more.
    update->AttachToTarget(nullptr);
    update->AttachToTarget(scene.m_spSystem);
    EXPECT_EQ(reset->GetNext(), update.Get());
    EXPECT_EQ(update->GetNext(), nullptr);

    reset->SetBeginKeyTime(0.0f);
    reset->SetEndKeyTime(1.0f);
    reset->Activate(0.0f);
    int resets = 0;
    // The range ends at 1.0, so the time wraps once, between 0.9 and 1.1. The later times stay
    // within the second pass and ask for no reset.
    for (float time : {0.9f, 1.1f, 1.2f, 1.5f}) {
        reset->Update(time);
        resets += scene.m_spSystem->GetResetSystem() ? 1 : 0;
        // Cleared on each turn, so a request left standing is not counted again.
        scene.m_spSystem->SetResetSystem(false);
    }
    EXPECT_EQ(resets, 1);
}

}  // namespace
