// Particle-system data: one record per particle slot beside the particle
// arrays, the particles reserved during a step, and the mesh variant that
// keeps one scene object per particle and pools of ready mesh copies.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "NiNode.h"
#include "NiParticlesData.h"
#include "ParticleRecord.h"
#include "PointerArrays.h"

class NiPSysData : public NiParticlesData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysData; }

    // What AddParticle answers when no slot is free.
    static constexpr uint16_t NO_SLOT = 0xFFFF;

    // For the stream: no slots.
    NiPSysData();
    // maxCount slots with positions, radii and records; colours, sizes and
    // rotations when asked. No particle is live.
    NiPSysData(uint16_t maxCount, bool colors, bool sizes, bool rotations);
    ~NiPSysData() override;

    NiObject* MakeCopy(CloningContext& context) override;
    // The records of every slot, then the reserved count and its base. A
    // live count, or a reserved block, past the slots fails the load.
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    // The live particles' records and the reserved count and base.
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // Reserves the slot above the live particles and those reserved before;
    // NO_SLOT when every slot is taken. The particle stays invisible to the
    // modifiers until ResolveAddedParticles.
    uint16_t AddParticle();
    // Makes the reserved particles live, filling any holes that removals
    // during the step left below them.
    virtual void ResolveAddedParticles();
    // The last live particle (arrays and record) moves into slot i; nothing
    // happens at or past the live count.
    void RemoveParticle(uint16_t i) override;
    // No live and no reserved particle (the system's reset).
    void ClearParticles();

    uint16_t GetMaxParticleCount() const { return m_usVertices; }
    ParticleRecord* GetParticleInfo() const { return m_pkParticleInfo; }
    uint16_t GetNumAdded() const { return m_usNumAddedParticles; }
    uint16_t GetAddedBase() const { return m_usAddedParticlesBase; }

protected:
    // Copies every array, the counts and the bound into a fresh copy.
    void CopyDataInto(NiPSysData* copy) const;
    void AddPSysDebugStrings(NiDebugStrings& lines) const;

    ParticleRecord* m_pkParticleInfo = nullptr;
    uint16_t m_usNumAddedParticles = 0;
    uint16_t m_usAddedParticlesBase = 0;
};

class NiMeshPSysData : public NiPSysData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiMeshPSysData; }

    // A pool: ready mesh copies. Its size is the pool's capacity (kept
    // apart); the array grows only as meshes come in.
    using Pool = PointerArray<NiAVObject>;

    // An empty container node, no pools.
    NiMeshPSysData();
    NiMeshPSysData(uint16_t maxCount, bool colors, bool sizes, bool rotations);
    ~NiMeshPSysData() override;

    // The copy gets a copy of the container node and the fill flag, no pools.
    NiObject* MakeCopy(CloningContext& context) override;
    // From 10.1.0.1 the pool settings and capacities (clamped to the slot
    // count); older files get one pool of the slot count. Then the
    // container link, which must name a node.
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;

    // Children from k up to the old live count leave the container.
    void SetActiveVertexCount(uint16_t k) override;
    // The new particles' meshes become visible, then they are resolved.
    void ResolveAddedParticles() override;
    // The container's children follow the particles; the removed mesh goes
    // back to the pool of its generation.
    void RemoveParticle(uint16_t i) override;

    // --- Pools
    // Pools above n are released (last first); new ones get the default
    // pool size (at most the slot count) as capacity.
    void SetPoolCount(uint32_t n);
    uint32_t GetPoolCount() const { return static_cast<uint32_t>(m_kPools.size()); }
    // Null for an empty place and past the last pool.
    Pool* GetPool(uint32_t index) const { return index < m_kPools.size() ? m_kPools[index].get() : nullptr; }
    // 0 for an empty place and past the last pool.
    uint32_t GetPoolCapacity(uint32_t index) const { return GetPool(index) ? m_kPoolCapacities[index] : 0; }
    // Fills the pool's free places with fresh deep copies of the mesh. All
    // pools together hold at most the slot count of such copies; particles
    // beyond them copy their mesh when they are born.
    void FillPool(uint32_t index, NiAVObject* mesh);
    // The mesh at the highest used place, or null for an empty pool.
    static NiPointer<NiAVObject> PopFromPool(Pool* pool);
    // Appended to the generation's pool while it has room; else released.
    void ReturnToPool(uint16_t generation, NiAVObject* mesh);

    NiNode* GetContainer() const { return m_spParticleMeshes; }
    void SetContainer(NiNode* node) { m_spParticleMeshes = node; }
    bool GetFillPoolsOnLoad() const { return m_bFillPoolsOnLoad; }
    void SetFillPoolsOnLoad(bool fill) { m_bFillPoolsOnLoad = fill; }
    uint32_t GetDefaultPoolSize() const { return m_uiDefaultPoolSize; }
    void SetDefaultPoolSize(uint32_t size) { m_uiDefaultPoolSize = size; }

private:
    NiPointer<NiNode> m_spParticleMeshes;
    bool m_bFillPoolsOnLoad = false;
    uint32_t m_uiDefaultPoolSize = 0;
    // Creates the pool at `index` (capacity clamped to the slot count);
    // capacity 0 leaves the place empty.
    void SetPool(uint32_t index, uint32_t capacity);
    uint32_t PooledMeshCount() const;

    // Pools by generation; a null entry is an empty place.
    std::vector<std::unique_ptr<Pool>> m_kPools;
    std::vector<uint32_t> m_kPoolCapacities;
};
