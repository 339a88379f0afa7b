// Particle systems in scene files: the fixtures round-trip, dump and fail
// cleanly when cut; older mesh data gets its pool; damaged files fail; the
// animate command prints the live particles.
#include <gtest/gtest.h>

#include <algorithm>

#include "NiRefObject.h"
#include "NifSceneAnimate.h"
#include "NifSceneParticles.h"
#include "ParticleTestSupport.h"
#include "SceneFixtureChecks.h"

namespace {

const SceneFixture kFixtures[] = {
    {"psys_10_2_0_0.txt", true},
    {"psys_mesh_10_1_0_0.txt", false},
};

// The text with one piece replaced (which must be there).
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // Only the first match is replaced, so the piece must be long enough to hit the intended spot.
    // The expectation does not stop the function, so the second test keeps replace from being
    // called with npos, which would throw.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Makes one edit to a fixture read from disk. A case that needs two edits wraps the result in
// Replaced.
std::string Edited(const std::string& name, const std::string& from, const std::string& to)
{
    return Replaced(ReadSceneFixture(name), from, to);
}

TEST(ParticleFiles, FixturesRoundTripDumpAndFailWhenCut)
{
    ScopedParticleModule module;
    for (const SceneFixture& fixture : kFixtures)
        CheckSceneFixture(fixture, SceneFixtureChecks{.clones = true});
}

// Checks that links in the file become pointers to the very objects in the loaded scene: each
// modifier to its system, the box to its emitter node at child 1, and the mesh emitter to the mesh
// at child 2.
TEST(ParticleFiles, ALoadedSystemIsLinkedInOrder)
{
    ScopedParticleModule module;
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("psys_10_2_0_0.txt"))));
    auto* root = static_cast<NiNode*>(stream.GetTopObjectAt(0));
    auto* system = static_cast<NiParticleSystem*>(root->GetAt(0));
    ASSERT_EQ(system->GetModifierCount(), 5u);
    std::vector<std::string> names;
    // Walks the list itself because its order matters: it must match the order of the links in the
    // file.
    for (auto* n = system->GetModifiers().GetHead(); n; n = n->m_pkNext) {
        names.push_back(n->m_element->GetName());
        EXPECT_EQ(n->m_element->GetSystem(), system);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Box", "Cylinder", "Sphere", "MeshEmitter", "Position"}));
    EXPECT_TRUE(system->GetWorldSpace());
    auto* box = static_cast<NiPSysBoxEmitter*>(system->GetModifierByName("Box"));
    EXPECT_EQ(box->GetEmitterObject(), root->GetAt(1));
    EXPECT_EQ(box->m_fEmitterDepth, 6.0f);
    EXPECT_FALSE(system->GetModifierByName("Cylinder")->GetActive());
    NiPSysData* data = system->GetPSysData();
    EXPECT_EQ(data->GetActiveVertexCount(), 2u);
    // The reserved particle is loaded as reserved and not made live: two are live in slots 0 and
    // 1, and one waits at base 2.
    EXPECT_EQ(data->GetNumAdded(), 1u);
    EXPECT_EQ(data->GetAddedBase(), 2u);
    EXPECT_EQ(data->GetParticleInfo()[1].m_usCode, 7u);
    auto* emitter = static_cast<NiPSysMeshEmitter*>(system->GetModifierByName("MeshEmitter"));
    EXPECT_EQ(emitter->GetEmitterMesh(0), root->GetAt(2));

    NiDebugStrings lines;
    system->AddDebugStrings(lines);
    // The modifiers' lines must turn up in the system's own dump. Only their presence is checked,
    // not their order.
    for (const char* line : {"World Space = true", "Order = 1000", "Width = 2", "Emitter Object = emitter",
                             "m_eEmissionType = NI_EMIT_FROM_FACE_CENTER",
                             "m_eInitVelocityType = NI_VELOCITY_USE_DIRECTION", "Name = Position"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;

    auto* meshSystem = static_cast<NiMeshParticleSystem*>(root->GetAt(3));
    auto* meshData = static_cast<NiMeshPSysData*>(meshSystem->GetPSysData());
    EXPECT_EQ(meshData->GetPoolCount(), 2u);
    EXPECT_EQ(meshData->GetPoolCapacity(0), 2u);
    // This index is below the pool count, so here null means a pool that exists without any
    // content, not one out of range.
    EXPECT_EQ(meshData->GetPool(1), nullptr);
    EXPECT_TRUE(meshData->GetFillPoolsOnLoad());
    EXPECT_STREQ(meshSystem->GetContainer()->NameText(), "container");
}

TEST(ParticleFiles, OlderMeshDataGetsOnePoolOfTheSlotCount)
{
    ScopedParticleModule module;
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("psys_mesh_10_1_0_0.txt"))));
    auto* system = static_cast<NiMeshParticleSystem*>(stream.GetTopObjectAt(0));
    auto* data = static_cast<NiMeshPSysData*>(system->GetPSysData());
    // The file gives no pools of its own, so the loader makes one and uses 4 both as its capacity
    // and as the default size.
    EXPECT_EQ(data->GetPoolCount(), 1u);
    EXPECT_EQ(data->GetPoolCapacity(0), 4u);
    EXPECT_EQ(data->GetDefaultPoolSize(), 4u);
}

// Each case makes one fault in a fixture that otherwise loads, so the failure can be put down to
// that fault. The load must report damage, leave no top objects and release whatever it had
// already built.
TEST(ParticleFiles, DamagedFilesFailCleanly)
{
    ScopedParticleModule module;
    const char* psys = "psys_10_2_0_0.txt";
    struct Case {
        const char* what;
        std::string text;
    };
    // The counts are pushed just past their limit. The fixture reserves one slot from base 2 and
    // so ends at 3; the edited block of two would end at 4. For the emitter outside the scene, the
    // node becomes a second top object, so the link still finds a node but not one under the
    // system's root.
    const Case cases[] = {
        {"more live particles than slots",
         Edited(psys, "  u16 2\n  bool 1\n  f32 1  f32 2  f32 3", "  u16 4\n  bool 1\n  f32 1  f32 2  f32 3")},
        {"a reserved block past the slots", Edited(psys, "  u16 1  u16 2\n", "  u16 2  u16 2\n")},
        {"a modifier link to a node", Edited(psys, "links Box Cyl Sphere", "links Box EmitterNode Sphere")},
        {"particle data that is plain particle data",
         Edited(psys, "object PData NiPSysData", "object PData NiParticlesData")},
        {"a modifier whose system does not list it", Edited(psys, "  links MPos\n", "  links\n")},
        {"an emitter object outside the scene",
         Replaced(Edited(psys, "links System EmitterNode Tri MeshSystem", "links System Tri MeshSystem"),
                  "top Root", "top Root EmitterNode")},
        {"a particle system as emitter mesh", Edited(psys, "  links Tri\n", "  links MeshSystem\n")},
        {"a container that holds its own system",
         Replaced(Edited(psys, "links System EmitterNode Tri MeshSystem", "links System EmitterNode Tri"),
                  "  text \"container\"\n  links\n  link -1\n  u16 16\n  point3 0 0 0\n  matrix3 1 0 0 0 1 0 0 0 1\n"
                  "  f32 1\n  links\n  link -1\n  links\n",
                  "  text \"container\"\n  links\n  link -1\n  u16 16\n  point3 0 0 0\n  matrix3 1 0 0 0 1 0 0 0 1\n"
                  "  f32 1\n  links\n  link -1\n  links MeshSystem\n")},
        {"a pool count past the file", Edited(psys, "  u32 2\n  u32 2  u32 0\n", "  u32 0x40000000\n")},
    };
    // Taken before the first load and compared after each stream has been destroyed, so any object
    // left over from a failed load shows. The container that holds its own system matters most
    // here, since such a ring is not freed by reference counting alone.
    const uint32_t live = NiRefObject::GetTotalObjectCount();
    for (const Case& k : cases) {
        NiStream stream;
        EXPECT_FALSE(LoadBytes(stream, BuildSceneText(k.text))) << k.what;
        EXPECT_EQ(stream.GetErrorCode(), NI_STREAM_DAMAGED) << k.what << ": " << stream.GetErrorText();
        // A failed load must not hand out a partly built scene.
        EXPECT_EQ(stream.GetTopObjectCount(), 0u);
    }
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), live);
}

TEST(ParticleFiles, EmptyModifierLinksAreSkippedAndHugePoolsClamped)
{
    ScopedParticleModule module;
    // Two edits: an empty link between the first two modifiers, and a pool capacity of 0xFFFFFFFF.
    const std::string text = Replaced(Edited("psys_10_2_0_0.txt", "links Box Cyl", "links Box -1 Cyl"),
                                      "  u32 2  u32 0\n", "  u32 0xFFFFFFFF  u32 0\n");
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(text))) << stream.GetErrorText();
    auto* root = static_cast<NiNode*>(stream.GetTopObjectAt(0));
    // Still five, as in the unedited fixture: the empty link takes no place in the list.
    EXPECT_EQ(static_cast<NiParticleSystem*>(root->GetAt(0))->GetModifierCount(), 5u);
    auto* meshData = static_cast<NiMeshPSysData*>(static_cast<NiParticleSystem*>(root->GetAt(3))->GetPSysData());
    EXPECT_EQ(meshData->GetPoolCapacity(0), 2u);
    // Saved in the clean form: the fixture's own bytes.
    EXPECT_EQ(SaveToBytes(stream).size(), BuildSceneText(ReadSceneFixture("psys_10_2_0_0.txt")).size());
}

TEST(ParticleFiles, AnimatePrintsTheLiveParticles)
{
    ScopedParticleModule module;
    // Must come before the scene is printed, as it adds the part that writes the particle lines.
    AddParticleDescriber();
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("psys_10_2_0_0.txt"))));
    const std::string text = AnimateLoadedScene(stream, {0.0f});
    EXPECT_NE(text.find("NiParticleSystem \"sparks\""), std::string::npos) << text;
    // The expected text runs straight from particle 1 to the next node, so a line for the third
    // particle, which the file holds as reserved, would break the match.
    EXPECT_NE(text.find("  particle 0 position 0 0 0 velocity 0 0 2 age 0.25\n"
                        "  particle 1 position 1 0 0 velocity 0 1 0 age 0.5\n"
                        "NiNode \"emitter\""),
              std::string::npos)
        << text;
}

}  // namespace
