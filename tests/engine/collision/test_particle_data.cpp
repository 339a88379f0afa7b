// Particle-system data: reserving and resolving slots, removal, the mesh
// variant's children and pools.
#include <gtest/gtest.h>

#include "ParticleTestSupport.h"

namespace {

// Marks slot i's position and record so moves can be followed.
void Mark(NiPSysData& data, uint16_t slot, float value)
{
    // The same value goes into the position and the age, so a test can see that both arrays moved
    // together. The slot is used as an index unchecked, so a NO_SLOT result must not reach this
    // helper.
    data.GetVertices()[slot] = NiPoint3(value, 0.0f, 0.0f);
    data.GetParticleInfo()[slot].m_fAge = value;
}

// Reserves and marks each particle first, then makes them all live with one resolve. On empty data
// slot i ends up holding the value i. The count must fit in the free slots, because what
// AddParticle returns is used directly as an index.
void Fill(NiPSysData& data, uint16_t count)
{
    for (uint16_t i = 0; i < count; ++i)
        Mark(data, data.AddParticle(), static_cast<float>(i));
    data.ResolveAddedParticles();
}

// Ten of ten slots are live, so the first reservation is refused. Removing one leaves nine live,
// and the next reservation lands at the live count, slot 9. That uses up the room again, so the
// one after it is refused.
TEST(NiPSysData, AFullDataReservesNothingAndOneFreeSlotReservesOne)
{
    NiPointer<NiPSysData> data = new NiPSysData(10, true, true, true);
    Fill(*data, 10);
    EXPECT_EQ(data->GetActiveVertexCount(), 10u);
    EXPECT_EQ(data->AddParticle(), NiPSysData::NO_SLOT);
    data->RemoveParticle(4);
    EXPECT_EQ(data->AddParticle(), 9u);
    EXPECT_EQ(data->AddParticle(), NiPSysData::NO_SLOT);
    data->ResolveAddedParticles();
    EXPECT_EQ(data->GetActiveVertexCount(), 10u);
    // Resolving turns the reserved block into live particles: none stay reserved, and the base for
    // the next block equals the live count, 10.
    EXPECT_EQ(data->GetNumAdded(), 0u);
    EXPECT_EQ(data->GetAddedBase(), 10u);
}

TEST(NiPSysData, RemovingMovesTheLastParticleIntoTheHole)
{
    NiPointer<NiPSysData> data = new NiPSysData(10, true, false, false);
    Fill(*data, 3);
    // Mark leaves colours alone, so the blue is set by hand on the last particle. Finding it in
    // slot 0 after the removal shows that the optional arrays move along with position and record.
    data->GetColors()[2] = NiColorA(0.0f, 0.0f, 1.0f, 1.0f);
    data->RemoveParticle(0);
    EXPECT_EQ(data->GetActiveVertexCount(), 2u);
    EXPECT_EQ(data->GetVertices()[0].x, 2.0f);
    EXPECT_EQ(data->GetParticleInfo()[0].m_fAge, 2.0f);
    EXPECT_EQ(data->GetColors()[0].b, 1.0f);
    // The last one goes without moving anything.
    data->RemoveParticle(1);
    EXPECT_EQ(data->GetActiveVertexCount(), 1u);
    EXPECT_EQ(data->GetVertices()[0].x, 2.0f);
    // At or past the live count nothing happens.
    data->RemoveParticle(1);
    data->RemoveParticle(9);
    EXPECT_EQ(data->GetActiveVertexCount(), 1u);
}

// Five are live in slots 0 to 4 and two are reserved in 5 and 6. Removing slot 1 moves particle 4
// into it and leaves slot 4 as a gap below the reserved block, which resolving has to close.
TEST(NiPSysData, RemovalsDuringAStepLeaveNoStaleSlotAfterResolving)
{
    NiPointer<NiPSysData> data = new NiPSysData(10, false, false, false);
    Fill(*data, 5);
    Mark(*data, data->AddParticle(), 50.0f);
    Mark(*data, data->AddParticle(), 60.0f);
    data->RemoveParticle(1);
    data->ResolveAddedParticles();
    ASSERT_EQ(data->GetActiveVertexCount(), 6u);  // old 5 - 1 + 2
    // A multiset leaves the slot order open but still counts duplicates. With the gap left open,
    // the first six slots would hold 0, 4, 2, 3, 4, 50: the 4 twice and the 60 missing.
    std::multiset<float> live;
    for (uint16_t i = 0; i < 6; ++i)
        live.insert(data->GetParticleInfo()[i].m_fAge);
    EXPECT_EQ(live, (std::multiset<float>{0, 2, 3, 4, 50, 60}));

    // Three removed below one reserved particle: it fills the first hole.
    Mark(*data, data->AddParticle(), 70.0f);
    // Six are live and the new one sits in slot 6. Three removals leave slots 3, 4 and 5 stale, so
    // resolving must bring the 70 down to slot 3 for a live count of 4.
    data->RemoveParticle(0);
    data->RemoveParticle(0);
    data->RemoveParticle(0);
    data->ResolveAddedParticles();
    ASSERT_EQ(data->GetActiveVertexCount(), 4u);
    live.clear();
    for (uint16_t i = 0; i < 4; ++i)
        live.insert(data->GetParticleInfo()[i].m_fAge);
    EXPECT_EQ(live.count(70.0f), 1u);
    EXPECT_EQ(data->GetAddedBase(), 4u);
}

// One particle is still reserved when the data is cleared. The base must go back to 0 along with
// the counts, or the next reservation would not start at slot 0.
TEST(NiPSysData, ClearingEmptiesLiveAndReserved)
{
    NiPointer<NiPSysData> data = new NiPSysData(4, false, false, false);
    Fill(*data, 2);
    data->AddParticle();
    data->ClearParticles();
    EXPECT_EQ(data->GetActiveVertexCount(), 0u);
    EXPECT_EQ(data->GetNumAdded(), 0u);
    EXPECT_EQ(data->GetAddedBase(), 0u);
    EXPECT_EQ(data->AddParticle(), 0u);
}

TEST(NiPSysData, CopiesAndEquivalence)
{
    NiPointer<NiPSysData> data = new NiPSysData(4, true, true, true);
    Fill(*data, 3);
    data->AddParticle();
    // Three are live and one is reserved at this point, and the clone must carry the reserved
    // count and base as well as the live particles.
    NiPointer<NiObject> copy = NiObject::MakeClone(data);
    ASSERT_NE(copy, data);
    EXPECT_TRUE(copy->IsEquivalent(data));
    auto* c = static_cast<NiPSysData*>(copy.Get());
    EXPECT_EQ(c->GetNumAdded(), 1u);
    EXPECT_EQ(c->GetAddedBase(), 3u);
    c->GetParticleInfo()[2].m_usCode = 7;
    EXPECT_FALSE(copy->IsEquivalent(data));
    // With the code back at 0 the two are equal again, so the last comparison depends only on slot
    // 3, the reserved one.
    c->GetParticleInfo()[2].m_usCode = 0;
    // Slots past the live ones are not compared.
    c->GetParticleInfo()[3].m_fAge = 99.0f;
    EXPECT_TRUE(copy->IsEquivalent(data));

    NiDebugStrings lines;
    data->AddDebugStrings(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "NumAddedParticles = 1"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "AddedParticlesBase = 3"), lines.end());
}

// A mesh for particle i: a named node.
NiNode* Mesh(const std::string& name)
{
    auto* node = new NiNode;
    node->AssignName(name.c_str());
    return node;
}

// The container's child index is the particle's slot, so each removal or lowered count has to
// change the children in step with the particle arrays. The generation in the record picks the
// pool a removed mesh goes to, which is why two pools are set up for generations 0 and 1.
TEST(NiMeshPSysData, ChildrenFollowTheParticlesAndShowWhenResolved)
{
    NiPointer<NiMeshPSysData> data = new NiMeshPSysData(10, false, false, false);
    NiNode* container = data->GetContainer();
    data->SetPoolCount(2);
    for (uint16_t i = 0; i < 3; ++i) {
        const uint16_t slot = data->AddParticle();
        NiNode* mesh = Mesh("m" + std::to_string(i));
        // Culled here so that the checks after resolving can tell that the resolve itself made the
        // meshes visible.
        mesh->SetAppCulled(true);
        container->ReplaceChildAt(slot, mesh);
        data->GetParticleInfo()[slot].m_usGeneration = i == 0 ? 1 : 0;
    }
    EXPECT_TRUE(container->GetAt(1)->GetAppCulled());
    data->ResolveAddedParticles();
    EXPECT_FALSE(container->GetAt(0)->GetAppCulled());
    EXPECT_FALSE(container->GetAt(2)->GetAppCulled());

    // Particle 0 (generation 1) leaves: mesh 2 takes its place, mesh 0 goes
    // to pool 1.
    data->RemoveParticle(0);
    EXPECT_STREQ(container->GetAt(0)->NameText(), "m2");
    EXPECT_EQ(container->GetAt(2), nullptr);
    ASSERT_NE(data->GetPool(1), nullptr);
    EXPECT_EQ(data->GetPool(1)->GetCount(), 1u);
    // The smart pointer keeps the mesh alive once the pool has let go of it. A second pop finds
    // the pool empty and gives null.
    NiPointer<NiAVObject> back = NiMeshPSysData::PopFromPool(data->GetPool(1));
    EXPECT_STREQ(back->NameText(), "m0");
    EXPECT_EQ(NiMeshPSysData::PopFromPool(data->GetPool(1)), nullptr);

    // Lowering the live count detaches the meshes above it.
    data->SetActiveVertexCount(1);
    EXPECT_EQ(container->GetAt(1), nullptr);
    EXPECT_STREQ(container->GetAt(0)->NameText(), "m2");
}

TEST(NiMeshPSysData, PoolsHoldAtMostTheirCapacityAndTheSlotCountInAll)
{
    NiPointer<NiMeshPSysData> data = new NiMeshPSysData(10, false, false, false);
    // The default size has to be set before the pools are made, since new pools take their
    // capacity from it.
    data->SetDefaultPoolSize(8);
    data->SetPoolCount(3);
    EXPECT_EQ(data->GetPoolCount(), 3u);
    EXPECT_EQ(data->GetPoolCapacity(2), 8u);
    NiPointer<NiNode> mesh = Mesh("rock");
    // Pool 0 takes its full 8 copies. The total is bounded by the 10 slots, so pool 1 gets only 2
    // although it has room for 8.
    data->FillPool(0, mesh);
    data->FillPool(1, mesh);
    EXPECT_EQ(data->GetPool(0)->GetCount(), 8u);
    EXPECT_EQ(data->GetPool(1)->GetCount(), 2u);  // 10 copies in all
    EXPECT_NE(data->GetPool(0)->GetAt(0), mesh);
    // A full pool releases what comes back.
    data->ReturnToPool(0, Mesh("extra"));
    EXPECT_EQ(data->GetPool(0)->GetCount(), 8u);
    // There are only pools 0 to 2, so index 7 names none of them.
    data->ReturnToPool(7, Mesh("nowhere"));
    // Shrinking drops pools 1 and 2. Asking for an index past the count then gives a null pool and
    // a capacity of 0.
    data->SetPoolCount(1);
    EXPECT_EQ(data->GetPoolCount(), 1u);
    EXPECT_EQ(data->GetPool(1), nullptr);
    EXPECT_EQ(data->GetPoolCapacity(1), 0u);
}

}  // namespace
