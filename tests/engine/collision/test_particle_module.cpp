// The particle module's names, and the particle system: modifier order,
// the name map, the simulation step, reset and world space.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "NiTriShape.h"
#include "NiTriShapeData.h"
#include "ParticleTestSupport.h"

namespace {

// Takes the module through one full life: start, a repeated start, shutdown, a repeated shutdown.
// The main and animation modules are started before it and shut down after it in reverse order, so
// keep the calls nested like this when adding steps.
TEST(ParticleModule, NamesInOrderRegisterOnceAndLeaveAtShutdown)
{
    const char* const expected[] = {
        "NiMeshParticleSystem", "NiMeshPSysData", "NiParticleSystem", "NiPSysAirFieldAirFrictionCtlr",
        "NiPSysAirFieldInheritVelocityCtlr", "NiPSysAirFieldModifier", "NiPSysAirFieldSpreadCtlr",
        "NiPSysAgeDeathModifier", "NiPSysBombModifier", "NiPSysBoundUpdateModifier", "NiPSysBoxEmitter",
        "NiPSysColliderManager", "NiPSysColorModifier", "NiPSysCylinderEmitter", "NiPSysData",
        "NiPSysDragFieldModifier", "NiPSysDragModifier", "NiPSysEmitterCtlr", "NiPSysEmitterCtlrData",
        "NiPSysEmitterDeclinationCtlr", "NiPSysEmitterInitialRadiusCtlr", "NiPSysEmitterLifeSpanCtlr",
        "NiPSysEmitterPlanarAngleCtlr", "NiPSysEmitterSpeedCtlr", "NiPSysFieldAttenuationCtlr",
        "NiPSysFieldMagnitudeCtlr", "NiPSysFieldMaxDistanceCtlr", "NiPSysGravityModifier",
        "NiPSysGravityFieldModifier", "NiPSysGravityStrengthCtlr", "NiPSysGrowFadeModifier", "NiPSysMeshEmitter",
        "NiPSysMeshUpdateModifier", "NiPSysModifierActiveCtlr", "NiPSysPlanarCollider", "NiPSysPositionModifier",
        "NiPSysRadialFieldModifier", "NiPSysResetOnLoopCtlr", "NiPSysRotationModifier", "NiPSysSpawnModifier",
        "NiPSysSphereEmitter", "NiPSysSphericalCollider", "NiPSysTurbulenceFieldModifier",
        "NiPSysVortexFieldModifier", "NiPSysUpdateCtlr"};
    // Filled in by the call below through a reference. The size check that follows must be an
    // ASSERT: the loops index expected by this count, so a longer table would read past the end of
    // the array.
    uint32_t count = 0;
    const NiParticleModuleName* names = GetParticleModuleNames(count);
    ASSERT_EQ(count, std::size(expected));
    for (uint32_t i = 0; i < count; ++i)
        EXPECT_STREQ(names[i].m_pcName, expected[i]) << i;

    NiMainModuleStartup();
    NiAnimationModuleStartup();
    // Stops the test if something has already started the module. Otherwise the creators found
    // below might not come from the start-up under test.
    ASSERT_FALSE(NiParticleModuleIsStarted());
    NiParticleModuleStartup();
    NiParticleModuleStartup();  // nothing more
    for (uint32_t i = 0; i < count; ++i) {
        // A name may be listed without a creator. Such names are passed over here, but the loop
        // after the shutdown still checks that they have no creator in NiStream.
        if (!names[i].m_pfnCreate)
            continue;
        EXPECT_TRUE(NiStream::HasCreateFunction(names[i].m_pcName)) << names[i].m_pcName;
        // The smart pointer owns the new object, so each one is released at the end of its turn,
        // while the module is still started.
        NiPointer<NiObject> object = names[i].m_pfnCreate();
        // Each name creates the class of the same name.
        EXPECT_STREQ(object->GetTypeRecord()->GetName(), names[i].m_pcName);
    }
    // One shutdown undoes both start-ups: the second registered nothing.
    NiParticleModuleShutdown();
    EXPECT_FALSE(NiParticleModuleIsStarted());
    for (uint32_t i = 0; i < count; ++i)
        EXPECT_FALSE(NiStream::HasCreateFunction(names[i].m_pcName)) << names[i].m_pcName;
    NiParticleModuleShutdown();  // not started: nothing
    NiAnimationModuleShutdown();
    NiMainModuleShutdown();
    // Read after the shutdown and still at least 1, so the guard count does not follow the started
    // state of the module.
    EXPECT_GE(NiParticleModuleGuard::Count(), 1);
}

// Compares static type records, so no object has to be created. The chain is checked link by link:
// box emitter, volume emitter, emitter, modifier. The one negative check pins the mesh emitter
// directly under the emitter, beside the volume branch and not inside it.
TEST(ParticleModule, AbstractBasesHaveTypeRecords)
{
    EXPECT_TRUE(NiPSysBoxEmitter::ms_RTTI.IsKindOf(&NiPSysVolumeEmitter::ms_RTTI));
    EXPECT_TRUE(NiPSysVolumeEmitter::ms_RTTI.IsKindOf(&NiPSysEmitter::ms_RTTI));
    EXPECT_TRUE(NiPSysEmitter::ms_RTTI.IsKindOf(&NiPSysModifier::ms_RTTI));
    EXPECT_TRUE(NiPSysMeshEmitter::ms_RTTI.IsKindOf(&NiPSysEmitter::ms_RTTI));
    EXPECT_FALSE(NiPSysMeshEmitter::ms_RTTI.IsKindOf(&NiPSysVolumeEmitter::ms_RTTI));
    EXPECT_TRUE(NiMeshParticleSystem::ms_RTTI.IsKindOf(&NiParticles::ms_RTTI));
    EXPECT_TRUE(NiMeshPSysData::ms_RTTI.IsKindOf(&NiParticlesData::ms_RTTI));
    EXPECT_STREQ(NiPSysModifier::ms_RTTI.GetName(), "NiPSysModifier");
}

// Gives each test a fresh system with its own data and an empty log. Tests pass the log's address
// to their recording modifiers and read back the calls in the order they happened.
class ParticleSystemTest : public testing::Test {
protected:
    ParticleSystemTest() : m_spSystem(new NiParticleSystem(new NiPSysData(10, false, false, false))) {}
    // Goes through m_spSystem on each call, so it must not be used once a test has released the
    // system.
    NiPSysData* Data() const { return m_spSystem->GetPSysData(); }

    // Declared before the system, so it is destroyed after it. The recording modifiers hold its
    // address and may live as long as the system does.
    std::vector<std::string> m_kLog;
    NiPointer<NiParticleSystem> m_spSystem;
};

// Adds orders 2000, 1000, 2000 and expects them to run as 1000, 2000, 2000. The two equal orders
// run in the order they were added, which is why "first" comes before "second".
TEST_F(ParticleSystemTest, OrderNumbersSortTheListAndEqualOrdersKeepTheirTurn)
{
    auto* first = new RecordingModifier("first", 2000, &m_kLog);
    m_spSystem->AddModifier(first);
    m_spSystem->AddModifier(new RecordingModifier("low", 1000, &m_kLog));
    m_spSystem->AddModifier(new RecordingModifier("second", 2000, &m_kLog));
    // A null modifier is ignored: the count below stays at 3.
    m_spSystem->AddModifier(nullptr);
    EXPECT_EQ(m_spSystem->GetModifierCount(), 3u);
    EXPECT_EQ(first->GetSystem(), m_spSystem);
    m_spSystem->RunModifiers(1.0f);
    EXPECT_EQ(m_kLog, (std::vector<std::string>{"low:update", "first:update", "second:update"}));
    // A step leaves the three lowest dirty bits set, even though no particle was ever added here.
    EXPECT_EQ(Data()->GetDirtyFlags() & 0x7, 0x7);
}

TEST_F(ParticleSystemTest, SameNamedModifiersBothRunAndTheLastIsFound)
{
    auto* a = new RecordingModifier("Twin", 100, &m_kLog);
    // Added later but with the lower order, so it sorts in front of a. The lookup by name still
    // has to give b, the one added last.
    auto* b = new RecordingModifier("Twin", 50, &m_kLog);
    m_spSystem->AddModifier(a);
    m_spSystem->AddModifier(b);
    EXPECT_EQ(m_spSystem->GetModifierByName("Twin"), b);
    EXPECT_EQ(m_spSystem->GetModifierByName("Other"), nullptr);
    // A lookup can reach just one of the twins, so the log size is what shows that the other was
    // kept in the list. A time of 0 still counts as a step.
    m_spSystem->RunModifiers(0.0f);
    EXPECT_EQ(m_kLog.size(), 2u);
}

TEST_F(ParticleSystemTest, InactiveModifiersSkipTheStepButInitialiseParticles)
{
    auto* idle = new RecordingModifier("idle", 10, &m_kLog);
    idle->SetActive(false);
    m_spSystem->AddModifier(idle);
    m_spSystem->RunModifiers(0.5f);
    EXPECT_TRUE(m_kLog.empty());
    // Initialisation does not look at the active flag. The index is handed to the modifier as
    // given; no particle has been added to the data in this test.
    m_spSystem->InitializeNewParticle(3);
    EXPECT_EQ(m_kLog, (std::vector<std::string>{"idle:init 3"}));
}

TEST_F(ParticleSystemTest, AStepEarlierThanTheLastResetsBeforeTheModifiersRun)
{
    auto* watcher = new RecordingModifier("watch", 10, &m_kLog);
    m_spSystem->AddModifier(watcher);
    // Sets the system's last time to 1.0, the value later steps are compared with.
    m_spSystem->RunModifiers(1.0f);
    EXPECT_EQ(m_spSystem->GetLastTime(), 1.0f);
    // AddParticle reserves a slot; the particles become active when the next step resolves them,
    // which is why the count of 2 is read after the step at 2.0.
    Data()->AddParticle();
    Data()->AddParticle();
    m_spSystem->RunModifiers(2.0f);
    EXPECT_EQ(Data()->GetActiveVertexCount(), 2u);
    // Left unresolved on purpose, so that the backward step below meets two active particles and
    // one reserved one.
    Data()->AddParticle();
    m_kLog.clear();
    // Time ran backwards: the data is empty when the modifiers run, and the
    // particle reserved before stays (it was resolved first, then cleared).
    m_spSystem->RunModifiers(0.5f);
    EXPECT_EQ(m_kLog, (std::vector<std::string>{"watch:reset", "watch:update"}));
    EXPECT_EQ(watcher->m_kSeenActive.back(), 0u);
    // The reset also takes the clock back. Had the last time stayed at 2.0, the following step at
    // 0.75 would count as running backwards too.
    EXPECT_EQ(m_spSystem->GetLastTime(), 0.5f);
    // The reset flag does the same once.
    m_spSystem->SetResetSystem(true);
    m_kLog.clear();
    // 0.75 is later than 0.5, so time gives no cause for a reset here and the one in the log comes
    // from the flag. The step then clears the flag, so one request gives one reset.
    m_spSystem->RunModifiers(0.75f);
    EXPECT_EQ(m_kLog, (std::vector<std::string>{"watch:reset", "watch:update"}));
    EXPECT_FALSE(m_spSystem->GetResetSystem());
}

// Uses a parent with a translation, a turn and a scale together. In world space the system drops
// the first two and keeps the scale.
TEST_F(ParticleSystemTest, WorldSpaceIgnoresTheNodeAndScalesTheBound)
{
    NiPointer<NiNode> parent = new NiNode;
    parent->AddChildNode(m_spSystem);
    parent->SetTranslate(NiPoint3(10.0f, 0.0f, 0.0f));
    parent->SetScale(2.0f);
    Matrix3x3 turn;
    turn.RotationAboutZ(0.5f);
    parent->SetRotate(turn);
    NiBound model;
    // The centre is off the origin and differs on each axis, so a translation or turn that leaked
    // into the bound would change the result. With the scale alone, (1, 2, 3) becomes (2, 4, 6)
    // and the radius 4 becomes 8.
    model.m_kCenter = NiPoint3(1.0f, 2.0f, 3.0f);
    model.m_fRadius = 4.0f;
    Data()->SetBound(model);
    parent->UpdateAtTime(0.0f, false);
    EXPECT_TRUE(m_spSystem->GetWorldTranslate().Equals(NiPoint3::ZERO));
    EXPECT_TRUE(m_spSystem->GetWorldRotate().Equals(Matrix3x3()));
    EXPECT_EQ(m_spSystem->GetWorldScale(), 2.0f);
    EXPECT_TRUE(m_spSystem->GetWorldBound().m_kCenter.Equals(NiPoint3(2.0f, 4.0f, 6.0f)));
    EXPECT_EQ(m_spSystem->GetWorldBound().m_fRadius, 8.0f);
    // Moving the node leaves the particles where they are.
    parent->SetTranslate(NiPoint3(-5.0f, 1.0f, 0.0f));
    parent->UpdateAtTime(0.1f, false);
    EXPECT_TRUE(m_spSystem->GetWorldTranslate().Equals(NiPoint3::ZERO));
    EXPECT_TRUE(m_spSystem->GetWorldBound().m_kCenter.Equals(NiPoint3(2.0f, 4.0f, 6.0f)));

    // In local space the node's placement applies.
    m_spSystem->SetWorldSpace(false);
    // The system has no translation of its own, so its world position is now exactly the parent's.
    parent->UpdateAtTime(0.2f, false);
    EXPECT_TRUE(m_spSystem->GetWorldTranslate().Equals(NiPoint3(-5.0f, 1.0f, 0.0f)));
}

TEST_F(ParticleSystemTest, SelectiveFlagsAlwaysUpdateAndNeverRigid)
{
    // Both flags start at the opposite of the expected result, so the call has to write each of
    // them for the test to pass.
    bool selected = false;
    bool rigid = true;
    m_spSystem->SetSelectiveUpdateFlags(selected, false, rigid);
    EXPECT_TRUE(selected);
    EXPECT_FALSE(rigid);
    // Comparing the whole masked value, not single bits, also requires the remaining bit inside
    // the mask to be clear.
    EXPECT_EQ(m_spSystem->GetFlags() & 0x1E, NiAVObject::SELECTIVE_UPDATE | NiAVObject::SELECTIVE_XFORMS |
                                                NiAVObject::SELECTIVE_PROP_CTLR);
}

TEST_F(ParticleSystemTest, ModifiersThatOutliveTheSystemForgetIt)
{
    // This reference keeps the modifier alive after the system is gone. The modifier's pointer
    // back to the system does not keep the system alive, so it has to be cleared or it would
    // dangle.
    NiPointer<NiPSysModifier> kept = new RecordingModifier("kept", 1, &m_kLog);
    m_spSystem->AddModifier(kept);
    m_spSystem = nullptr;
    EXPECT_EQ(kept->GetSystem(), nullptr);
}

TEST_F(ParticleSystemTest, ClonesCopyModifiersDataAndTheNameMap)
{
    m_spSystem->AddModifier(MakeBoxEmitter("Box", 1, 2, 3, 4, 5));
    m_spSystem->AddModifier(MakePositionModifier());
    // Adding and resolving by hand gives one active particle without running a step, so the clone
    // has particle data to copy.
    Data()->AddParticle();
    Data()->ResolveAddedParticles();
    NiPointer<NiObject> clone = NiObject::MakeClone(m_spSystem);
    auto* copy = static_cast<NiParticleSystem*>(clone.Get());
    ASSERT_NE(copy, m_spSystem);
    EXPECT_TRUE(copy->IsEquivalent(m_spSystem));
    EXPECT_NE(copy->GetPSysData(), Data());
    EXPECT_EQ(copy->GetPSysData()->GetActiveVertexCount(), 1u);
    // The clone must answer from its own name map: the lookup gives a modifier, and one that
    // differs from the original's.
    NiPSysModifier* box = copy->GetModifierByName("Box");
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box, m_spSystem->GetModifierByName("Box"));
    // A modifier cloned along with its system points at the new system. Compare the lone clone
    // below, whose system was not part of the copy.
    EXPECT_EQ(box->GetSystem(), copy);
    // The emitter is still at the head, so the running order survives the copy.
    EXPECT_EQ(copy->GetModifiers().GetHead()->m_element, box);

    // A modifier copied alone keeps its system.
    NiPointer<NiObject> lone = NiObject::MakeClone(m_spSystem->GetModifierByName("Position"));
    EXPECT_EQ(static_cast<NiPSysModifier*>(lone.Get())->GetSystem(), m_spSystem);
    EXPECT_TRUE(lone->IsEquivalent(m_spSystem->GetModifierByName("Position")));
}

// Notes the order controllers run in and where the system was placed when
// the update controller ran.
class OrderController : public NiTimeController {
public:
    // The log and the name are kept as plain pointers, so both must outlive the controller. The
    // record is passed in so that one class can pose as different controller types.
    OrderController(const NiTypeRecord* record, std::vector<std::string>* log, const char* name)
        : m_pkRecord(record), m_pkLog(log), m_pcName(name)
    {
    }
    const NiTypeRecord* GetTypeRecord() const override { return m_pkRecord; }
    void Update(float) override
    {
        // An unchecked cast: attach this controller to an NiAVObject, and do not call Update while
        // it is detached.
        const auto* target = static_cast<const NiAVObject*>(GetTarget());
        const NiPoint3& at = target->GetWorldTranslate();
        // The x position is cut to a whole number, so that 3.0 is logged as "at 3". Use whole x
        // values in tests that compare the log.
        m_pkLog->push_back(std::string(m_pcName) + " at " + std::to_string(static_cast<int>(at.x)));
    }
    bool TargetIsRequiredType() const override { return true; }

private:
    const NiTypeRecord* m_pkRecord;
    std::vector<std::string>* m_pkLog;
    const char* m_pcName;
};

// A separate record that shares its name with the real update controller but descends straight
// from NiTimeController. The system therefore has to recognise it by name and not by the record's
// address.
const NiTypeRecord s_kUpdateRecord("NiPSysUpdateCtlr", &NiTimeController::ms_RTTI);

TEST(NiMeshParticleSystem, TheUpdateControllerRunsLastAgainstTheNewTransform)
{
    std::vector<std::string> log;
    NiPointer<NiMeshParticleSystem> system = new NiMeshParticleSystem(new NiMeshPSysData(4, false, false, true), false);
    auto* update = new OrderController(&s_kUpdateRecord, &log, "update");
    auto* other = new OrderController(&NiTimeController::ms_RTTI, &log, "other");
    update->AttachToTarget(system);
    other->AttachToTarget(system);  // now first in the chain
    system->SetTranslate(NiPoint3(3, 0, 0));
    // A negative scale shows what the container receives: its magnitude, 2, and not -2.
    system->SetScale(-2.0f);
    system->UpdateDownward(1.5f, true);
    // The other controller ran before the world transform, the update one
    // after it.
    EXPECT_EQ(log, (std::vector<std::string>{"other at 0", "update at 3"}));
    EXPECT_EQ(system->GetLastUpdateTime(), 1.5f);
    EXPECT_TRUE(system->GetLastUpdateControllers());
    NiNode* container = system->GetContainer();
    EXPECT_TRUE(container->GetTranslate().Equals(NiPoint3(3, 0, 0)));
    EXPECT_EQ(container->GetScale(), 2.0f);
    // The container's world position is 3 and not 6: it mirrors the system's placement and does
    // not add it a second time.
    EXPECT_TRUE(container->GetWorldTranslate().Equals(NiPoint3(3, 0, 0)));

    log.clear();
    // With false the controllers stay idle, yet the update is still carried out and the argument
    // is stored, replacing the earlier true.
    system->UpdateDownward(2.0f, false);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(system->GetLastUpdateControllers());

    // The bound is the container's.
    auto* mesh = new NiNode;
    NiBound bound;
    bound.m_kCenter = NiPoint3(1, 1, 1);
    bound.m_fRadius = 5.0f;
    mesh->SetWorldBound(bound);
    container->ReplaceChildAt(0, mesh);
    // The container's bound must be refreshed first, because the system takes its own from it.
    container->UpdateWorldBound();
    system->UpdateWorldBound();
    EXPECT_EQ(system->GetWorldBound().m_fRadius, 5.0f);

    bool selected = false;
    bool rigid = true;
    system->SetSelectiveUpdateFlags(selected, false, rigid);
    // The flags are passed down to the container as well, again with rigid starting as true and
    // ending up cleared.
    EXPECT_EQ(container->GetFlags() & NiAVObject::SELECTIVE_RIGID, 0);
    EXPECT_NE(container->GetFlags() & NiAVObject::SELECTIVE_UPDATE, 0);
}

TEST(NiParticleSystem, SharedDataAndModifiersStaySharedInAClone)
{
    // Both systems hang under one root so that a single clone call covers them. That lets the data
    // and the modifier they share be copied once and shared again by the copies.
    NiPointer<NiNode> root = new NiNode;
    NiPSysData* data = new NiPSysData(2, false, false, false);
    auto* a = new NiParticleSystem(data);
    auto* b = new NiParticleSystem(data);
    root->AddChildNode(a);
    root->AddChildNode(b);
    auto* emitter = new NiPSysMeshEmitter;
    emitter->SetName("Shared");
    a->AddModifier(emitter);
    b->AddModifier(emitter);
    auto* mesh = new NiTriShape(new NiTriShapeData);
    root->AddChildNode(mesh);
    // The mesh is itself a child of the root, in slot 2, so it is cloned too, and the copied
    // emitter must refer to that copy instead of the original mesh.
    emitter->AddEmitterMesh(mesh);
    NiPointer<NiObject> clone = NiObject::MakeClone(root);
    auto* copyRoot = static_cast<NiNode*>(clone.Get());
    auto* copyA = static_cast<NiParticleSystem*>(copyRoot->GetAt(0));
    auto* copyB = static_cast<NiParticleSystem*>(copyRoot->GetAt(1));
    EXPECT_EQ(copyA->GetPSysData(), copyB->GetPSysData());
    EXPECT_NE(copyA->GetPSysData(), data);
    NiPSysModifier* shared = copyA->GetModifierByName("Shared");
    EXPECT_EQ(shared, copyB->GetModifierByName("Shared"));
    EXPECT_NE(shared, emitter);
    // Fixed up once: the copied mesh is added once.
    ASSERT_EQ(static_cast<NiPSysMeshEmitter*>(shared)->GetEmitterMeshCount(), 1u);
    EXPECT_EQ(static_cast<NiPSysMeshEmitter*>(shared)->GetEmitterMesh(0), copyRoot->GetAt(2));
}

TEST(NiPSysModifier, EquivalenceIgnoresTheTargetAndNeedsNames)
{
    NiPointer<NiPSysPositionModifier> a = MakePositionModifier(7);
    NiPointer<NiPSysPositionModifier> b = MakePositionModifier(7);
    NiPointer<NiParticleSystem> system = new NiParticleSystem(new NiPSysData(1, false, false, false));
    // Only a now belongs to a system, and the two still count as equal.
    system->AddModifier(a);
    EXPECT_TRUE(a->IsEquivalent(b));
    b->SetOrder(8);
    EXPECT_FALSE(a->IsEquivalent(b));
    // Each difference is undone before the next is made, so that every check fails for one reason
    // alone.
    b->SetOrder(7);
    b->SetActive(false);
    EXPECT_FALSE(a->IsEquivalent(b));
    b->SetActive(true);
    b->SetName(nullptr);
    EXPECT_FALSE(a->IsEquivalent(b));
    // Without a name a modifier is not even equivalent to itself, so do not rely on IsEquivalent
    // being reflexive.
    EXPECT_FALSE(b->IsEquivalent(b));

    NiDebugStrings lines;
    a->AddDebugStrings(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Order = 7"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "--- NiPSysPositionModifier ---"), lines.end());
}

}  // namespace
