// Particle modifiers, colliders and controllers as files: the fixtures
// round-trip (the present forms byte for byte) and fail cleanly when cut,
// the old forms read their defaults, damaged files fail without leaks, and
// the records and debug lines keep their exact form.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CloningContext.h"
#include "NiAnimationModule.h"
#include "NiKeyInterpolators.h"
#include "NiModules.h"
#include "NiPSysColliders.h"
#include "NiPSysEmitterCtlr.h"
#include "NiPSysFieldModifiers.h"
#include "NiPSysForceModifiers.h"
#include "NiPSysLifeModifiers.h"
#include "NiParticleModule.h"
#include "NiParticleSystem.h"
#include "NiRefObject.h"
#include "NiTimeController.h"
#include "crt/CrtRand.h"
#include "SceneBytes.h"
#include "SceneFixtureChecks.h"

namespace {

// googletest builds a new fixture object for each test, so the modules start and stop around each
// test body. Streams and smart pointers local to a body are destroyed before this destructor runs,
// so what they hold is released while the modules are still up.
class ParticleModifierFiles : public testing::Test {
protected:
    ParticleModifierFiles()
    {
        // The destructor undoes these calls in reverse order. A module started after these needs
        // its shutdown placed ahead of the others there.
        NiMainModuleStartup();
        NiAnimationModuleStartup();
        NiParticleModuleStartup();
    }
    ~ParticleModifierFiles() override
    {
        NiParticleModuleShutdown();
        NiAnimationModuleShutdown();
        NiMainModuleShutdown();
    }

    // The first object of the class among the stream's top objects and
    // their subtrees' particle systems.
    static NiParticleSystem* SystemOf(NiStream& stream)
    {
        // The search goes one level deep: each top object, then the direct children of a top node.
        // A system nested deeper is not found and gives null, so callers assert the result before
        // using it.
        for (uint32_t i = 0; i < stream.GetTopObjectCount(); ++i) {
            NiObject* top = stream.GetTopObjectAt(i);
            if (auto* system = static_cast<NiParticleSystem*>(NiObject::CastIfKindOf(&NiParticleSystem::ms_RTTI, top)))
                return system;
            if (auto* node = static_cast<NiNode*>(NiObject::CastIfKindOf(&NiNode::ms_RTTI, top))) {
                for (uint32_t c = 0; c < node->GetArrayCount(); ++c) {
                    if (auto* system = static_cast<NiParticleSystem*>(
                            NiObject::CastIfKindOf(&NiParticleSystem::ms_RTTI, node->GetAt(c))))
                        return system;
                }
            }
        }
        return nullptr;
    }
};

// The flag is true for the 10_2_0_0 fixtures and false for the older versions, so a new entry
// needs the flag that fits its version.
const SceneFixture kFixtures[] = {
    {"psys_modifiers_10_2_0_0.txt", true},
    {"psys_controllers_10_2_0_0.txt", true},
    {"psys_animate_10_2_0_0.txt", true},
    {"psys_meshes_10_2_0_0.txt", true},
    {"psys_meshes_10_1_0_0.txt", false},
    {"psys_old_10_1_0_103.txt", false},
    {"psys_old_10_0_1_13.txt", false},
};

TEST_F(ParticleModifierFiles, EveryFixtureRoundTripsDumpsAndFailsWhenCut)
{
    for (const SceneFixture& fixture : kFixtures)
        CheckSceneFixture(fixture);
}

TEST_F(ParticleModifierFiles, OldFormsTakeTheirDefaultsAndOldKeyDataBecomesInterpolators)
{
    // This stream stays alive to the end of the test. The pointers taken from it are raw, so they
    // are valid only as long as the stream keeps its objects.
    NiStream older;
    ASSERT_TRUE(LoadBytes(older, BuildSceneText(ReadSceneFixture("psys_old_10_0_1_13.txt"))));
    NiParticleSystem* system = SystemOf(older);
    ASSERT_NE(system, nullptr);
    auto* gravity = static_cast<NiPSysGravityModifier*>(system->GetModifierByName("Grav"));
    ASSERT_NE(gravity, nullptr);
    // Turbulence 0, turbulence scale 1 and, further down, radius 1 are the values expected when a
    // file of this version is read.
    EXPECT_EQ(gravity->m_fTurbulence, 0.0f);
    EXPECT_EQ(gravity->m_fTurbulenceScale, 1.0f);
    auto* manager = static_cast<NiPSysColliderManager*>(system->GetModifierByName("Colliders"));
    ASSERT_NE(manager, nullptr);
    // The cast is unchecked and relies on the sphere being the first collider in this fixture's
    // chain.
    auto* ball = static_cast<NiPSysSphericalCollider*>(manager->GetCollider());
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->GetRadius(), 1.0f);
    EXPECT_EQ(ball->GetManager(), manager);

    NiStream old;
    ASSERT_TRUE(LoadBytes(old, BuildSceneText(ReadSceneFixture("psys_old_10_1_0_103.txt"))));
    system = SystemOf(old);
    ASSERT_NE(system, nullptr);
    // The controller list is walked by position from here on: the emitter controller first, then
    // speed, then emitter activity. Reordering the controllers in the fixture breaks the casts
    // below.
    auto* emitterCtlr = static_cast<NiPSysEmitterCtlr*>(system->GetControllers());
    // The pointer was cast without a check, so its exact kind is asserted before anything is
    // called through it.
    ASSERT_TRUE(NiObject::IsExactKind(&NiPSysEmitterCtlr::ms_RTTI, emitterCtlr));
    // CastIfKindOf gives null for an object of another kind, so the null assertions below also
    // prove that the old key data became interpolators of the right kinds.
    auto* rate = static_cast<NiFloatInterpolator*>(
        NiObject::CastIfKindOf(&NiFloatInterpolator::ms_RTTI, emitterCtlr->GetInterpolator()));
    auto* active = static_cast<NiBoolInterpolator*>(
        NiObject::CastIfKindOf(&NiBoolInterpolator::ms_RTTI, emitterCtlr->GetEmitterActiveInterpolator()));
    ASSERT_NE(rate, nullptr);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(rate->GetChannelKeyCount(0), 2u);
    EXPECT_EQ(active->GetChannelKeyCount(0), 3u);
    // Stepped keys: the old file gives no type.
    EXPECT_EQ(active->GetChannelKeyType(0), static_cast<uint32_t>(STEPKEY));
    auto* speed = static_cast<NiSingleInterpController*>(emitterCtlr->GetNext());
    EXPECT_TRUE(NiObject::IsExactKind(&NiFloatInterpolator::ms_RTTI, speed->GetInterpolator()));
    auto* activeCtlr = static_cast<NiSingleInterpController*>(speed->GetNext());
    // An exact-kind check is needed here: this controller must get the timeline interpolator, not
    // the plain NiBoolInterpolator looked for on the emitter controller above.
    EXPECT_TRUE(NiObject::IsExactKind(&NiBoolTimelineInterpolator::ms_RTTI, activeCtlr->GetInterpolator()));
    // The 2.0 differs from the 1.0 expected of the older file, so a reader that fell back to that
    // default for this version too would fail here.
    EXPECT_EQ(static_cast<NiPSysGravityModifier*>(system->GetModifierByName("Grav"))->m_fTurbulenceScale, 2.0f);
}

TEST_F(ParticleModifierFiles, MeshUpdateModifiersSetUpTheDatasPoolsOnLoad)
{
    NiStream present;
    ASSERT_TRUE(LoadBytes(present, BuildSceneText(ReadSceneFixture("psys_meshes_10_2_0_0.txt"))));
    NiParticleSystem* system = SystemOf(present);
    ASSERT_NE(system, nullptr);
    auto* data = static_cast<NiMeshPSysData*>(system->GetPSysData());
    // A pool entry can be null and still be counted: two pools are reported, the first holding two
    // meshes and the second absent. Code that walks the pools has to check each entry.
    ASSERT_EQ(data->GetPoolCount(), 2u);
    ASSERT_NE(data->GetPool(0), nullptr);
    EXPECT_EQ(data->GetPool(0)->GetCount(), 2u);
    EXPECT_EQ(data->GetPool(1), nullptr);

    NiStream old;
    ASSERT_TRUE(LoadBytes(old, BuildSceneText(ReadSceneFixture("psys_meshes_10_1_0_0.txt"))));
    system = SystemOf(old);
    ASSERT_NE(system, nullptr);
    data = static_cast<NiMeshPSysData*>(system->GetPSysData());
    // The older file must give the same number of pools, here with room for two in the second one.
    EXPECT_EQ(data->GetPoolCount(), 2u);
    EXPECT_EQ(data->GetPoolCapacity(1), 2u);
    EXPECT_EQ(system->GetModifierByName("Meshes")->GetOrder(), 6500u);
}

TEST_F(ParticleModifierFiles, TheFountainEmitsOnItsGridWithEveryDrawZero)
{
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("psys_animate_10_2_0_0.txt"))));
    auto* root = static_cast<NiAVObject*>(stream.GetTopObjectAt(0));
    NiParticleSystem* system = SystemOf(stream);
    ASSERT_NE(system, nullptr);
    NiPSysData* data = system->GetPSysData();
    // The script is in place before the controllers start, so the draws made while emitting are
    // fixed. Real random numbers would scatter the positions compared below.
    crt::ScriptedRand draws({0});
    StartControllersInTree(root, 0.0f);
    struct Step {
        float time;
        std::vector<float> z;
    };
    // The heights fit a particle born every 0.1 s at z = -3 and rising 2 units per second. At 0.25
    // the births at 0.1 and 0.2 have ages 0.15 and 0.05, which gives -2.7 and -2.9. At 0.5 the
    // first has risen 0.8 to -2.2, and the fifth is just born at -3.0. The oldest particle keeps
    // index 0.
    const Step steps[] = {{0.0f, {}}, {0.25f, {-2.7f, -2.9f}}, {0.5f, {-2.2f, -2.4f, -2.6f, -2.8f, -3.0f}}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.time);
        // Each step continues from the state the previous one left, so the times must stay in
        // rising order.
        root->UpdateAtTime(step.time, true);
        // This has to be an assertion that stops the test, because the loop below reads one vertex
        // for each expected height.
        ASSERT_EQ(data->GetActiveVertexCount(), step.z.size());
        for (uint16_t i = 0; i < step.z.size(); ++i) {
            const NiPoint3& p = data->GetVertices()[i];
            EXPECT_NEAR(p.x, -1.0f, 1e-6f);
            EXPECT_NEAR(p.y, -2.0f, 1e-6f);
            EXPECT_NEAR(p.z, step.z[i], 1e-6f);
        }
    }
}

TEST_F(ParticleModifierFiles, AGravityModifierRecordKeepsItsExactBytes)
{
    NiPointer<NiParticleSystem> system = new NiParticleSystem(new NiPSysData(1, false, true, true));
    // The modifier is handed over as a raw pointer and never deleted here; the smart pointer to
    // the system is the one reference this test holds.
    auto* gravity = new NiPSysGravityModifier;
    gravity->SetName("Grav");
    gravity->SetOrder(3000);
    system->AddModifier(gravity);
    NiStream writer;
    writer.AddTopObject(system);
    const std::vector<uint8_t> saved = SaveToBytes(writer);
    // The first four bytes are the name's length, 4, low byte first, followed by its letters
    // without a terminator. B8 0B 00 00 is 0x0BB8, the order 3000 set above. The remaining bytes
    // must follow with no gap.
    const std::vector<uint8_t> record = {0x04, 0x00, 0x00, 0x00, 'G',  'r',  'a',  'v',  0xB8,
                                         0x0B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
    // The record is searched for anywhere in the saved bytes, so changes elsewhere in the stream
    // do not disturb this test, while a field added, dropped or resized inside the record does.
    EXPECT_NE(std::search(saved.begin(), saved.end(), record.begin(), record.end()), saved.end());
}

TEST_F(ParticleModifierFiles, DebugLinesNameMembersAndKinds)
{
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("psys_modifiers_10_2_0_0.txt"))));
    NiParticleSystem* system = SystemOf(stream);
    ASSERT_NE(system, nullptr);
    struct Case {
        const char* modifier;
        std::vector<std::string> lines;
    };
    // The lists are samples, not the full output. Each entry must match a whole line exactly,
    // including spacing and number format, but neither order nor repetition is checked. The entry
    // for Colliders expects the lines of both colliders from the manager, so the manager has to
    // pass the call on along its chain.
    const Case cases[] = {
        {"Grav", {"--- NiPSysGravityModifier ---", "Order = 3000", "Gravity Object = field", "Force Type = FORCE_SPHERICAL",
                  "Turbulence = 0.1"}},
        {"Bomb", {"Active = false", "Decay Type = LINEAR", "Symmetry Type = PLANAR"}},
        {"AgeDeath", {"Spawn on Death = true", "Spawn Modifier = Spawn"}},
        {"Colliders", {"--- NiPSysPlanarCollider ---", "Spawn Modifier = Spawn", "Collider Object = floor",
                       "--- NiPSysSphericalCollider ---", "Radius = 2.5", "Die on Collide = true"}},
        {"Air", {"Field Object = field", "Use Max Distance = true", "AirFriction = 0.5", "Enable Spread = true"}},
        {"Bound", {"Update Skip = -1"}},
        {"Meshes", {"--- NiPSysMeshUpdateModifier ---", "Order = 6500"}},
    };
    for (const Case& c : cases) {
        NiPSysModifier* modifier = system->GetModifierByName(c.modifier);
        ASSERT_NE(modifier, nullptr) << c.modifier;
        // A new list for each modifier keeps a line printed by one from satisfying the expectation
        // of another.
        NiDebugStrings lines;
        modifier->AddDebugStrings(lines);
        for (const std::string& line : c.lines)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << c.modifier << ": " << line;
    }
    // Key data that was never filled must still print: its key type reads Unknown and its key
    // count 0.
    NiPointer<NiPSysEmitterCtlrData> data = new NiPSysEmitterCtlrData;
    NiDebugStrings lines;
    data->AddDebugStrings(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Birth Rate Key Type = Unknown"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Num Emitter Active Keys = 0"), lines.end());
}

TEST_F(ParticleModifierFiles, ACloneDrivesItsOwnCopiesOfTheSceneObjects)
{
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("psys_modifiers_10_2_0_0.txt"))));
    NiObject* root = stream.GetTopObjectAt(0);
    // Copies keep their names, so the copy can be equivalent.
    const uint32_t mode = CloningContext::GetDefaultNameMode();
    // The name mode is shared by all cloning, so the old value is saved first and put back before
    // the first assertion. A failing ASSERT returns at once and would otherwise leave the changed
    // mode to later tests.
    CloningContext::SetDefaultNameMode(CloningContext::NAME_COPY);
    NiPointer<NiObject> copy = NiObject::MakeClone(root);
    CloningContext::SetDefaultNameMode(mode);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsEquivalent(root));
    auto* copyRoot = static_cast<NiNode*>(copy.Get());
    // The root's children are used by position: the system is child 0, the field object child 1
    // and the collider object child 2. Comparing with the copied root's children shows that links
    // inside the cloned tree were redirected and do not still point into the original.
    auto* copySystem = static_cast<NiParticleSystem*>(copyRoot->GetAt(0));
    auto* air = static_cast<NiPSysAirFieldModifier*>(copySystem->GetModifierByName("Air"));
    ASSERT_NE(air, nullptr);
    EXPECT_EQ(air->GetFieldObject(), copyRoot->GetAt(1));
    EXPECT_EQ(air->GetSystem(), copySystem);
    auto* manager = static_cast<NiPSysColliderManager*>(copySystem->GetModifierByName("Colliders"));
    NiPSysCollider* plane = manager->GetCollider();
    EXPECT_EQ(plane->GetManager(), manager);
    EXPECT_EQ(static_cast<NiPSysModifier*>(plane->GetSpawnModifier()), copySystem->GetModifierByName("Spawn"));
    EXPECT_EQ(static_cast<NiPSysPlanarCollider*>(plane)->GetColliderObject(), copyRoot->GetAt(2));
    // The second collider in the chain is checked too, since setting the manager on the first one
    // alone would leave this link wrong.
    EXPECT_EQ(plane->GetNext()->GetManager(), manager);
}

// Replaces the first occurrence of `from` in the fixture's text.
std::string Damaged(const char* fixture, const std::string& from, const std::string& to)
{
    std::string text = ReadSceneFixture(fixture);
    const size_t at = text.find(from);
    // A function that returns a value cannot use ASSERT, so a missing pattern is recorded as a
    // failure and the text comes back unchanged. Without this check, an edited fixture could leave
    // a case with no damage in it.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST_F(ParticleModifierFiles, DamagedFilesFailCleanly)
{
    const char* modifiers = "psys_modifiers_10_2_0_0.txt";
    const char* controllers = "psys_controllers_10_2_0_0.txt";
    struct Case {
        const char* what;
        std::string text;
    };
    // Each case makes one replacement, so the failure can be traced to a single broken rule. In
    // the first, the chain Plane, Ball, -1 becomes Plane, Ball, Plane. In the fourth, Plane's next
    // link becomes -1, so Ball still names the manager but cannot be reached from it. The float
    // data put in place of the colour data has the same key count and is well formed in itself, so
    // the kind of the linked object has to be what is refused.
    const Case cases[] = {
        {"a collider chain that loops",
         Damaged(modifiers, "link Colliders  link -1\n  link ColliderNode", "link Colliders  link Plane\n  link ColliderNode")},
        {"a collider that links itself",
         Damaged(modifiers, "link Colliders  link Ball", "link Colliders  link Plane")},
        {"a manager whose collider link names a node", Damaged(modifiers, "  link Plane\n", "  link FieldNode\n")},
        {"a collider whose manager does not hold it",
         Damaged(modifiers, "link Colliders  link Ball", "link Colliders  link -1")},
        {"a spawn modifier link naming a bomb", Damaged(modifiers, "bool 1  link Spawn", "bool 1  link Bomb")},
        {"a colour modifier linking float data",
         Damaged(modifiers, "object ColorData NiColorData\n  u32 2  u32 1  f32 0 colora 1 0 0 1  f32 1 colora 0 0 1 0",
                 "object ColorData NiFloatData\n  u32 2  u32 1  f32 0 f32 1  f32 1 f32 0")},
        {"a field object outside the scene",
         Damaged(modifiers, "links System FieldNode ColliderNode", "links System ColliderNode")},
        {"a mesh that holds its own system",
         Damaged(modifiers, "  links Pebble\n", "  links Root\n")},
        {"an emitter-active interpolator of the wrong kind",
         Damaged(controllers, "  link On\n", "  link Rate\n")},
        {"a modifier controller's interpolator link naming a modifier",
         Damaged(controllers, "link SpeedI  text", "link Box  text")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> bytes = BuildSceneText(c.text);
        // The count is taken after the bytes are built and before the stream exists, so the
        // comparison covers just the objects made by the read.
        const uint32_t live = NiRefObject::GetTotalObjectCount();
        {
            // The inner block destroys the stream before the objects are counted again.
            NiStream stream;
            EXPECT_FALSE(LoadBytes(stream, bytes));
            // Failure must be complete: the damaged code is set and no partly linked object stays
            // in the stream's list.
            EXPECT_EQ(stream.GetErrorCode(), NI_STREAM_DAMAGED);
            EXPECT_EQ(stream.GetTopObjectCount(), 0u);
        }
        EXPECT_EQ(NiRefObject::GetTotalObjectCount(), live) << "objects outlive the failed read";
    }
}

}  // namespace
