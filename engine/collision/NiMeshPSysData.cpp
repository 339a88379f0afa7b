// Mesh particle-system data: the container node's children follow the
// particles, and pools keep mesh copies for reuse by generation.
#include <algorithm>

#include "CloningContext.h"
#include "NiPSysData.h"
#include "NiParticleModule.h"
#include "NiStream.h"

// Stream ladder: files up to 10.1.0.0 have no pool settings (one pool of the
// slot count); later ones give the default size, the fill flag and each
// pool's capacity.
namespace {
// Keeps a mesh for a particle as a child of a container node, with child i belonging to particle
// i. Changes to the particle arrays are mirrored on the children before the base class does its
// part. A removed particle's mesh goes back to the pool of its generation if there is room, and
// PopFromPool hands pooled meshes out again. Loading runs in three steps: LoadFromStream reads the
// settings, LinkAfterLoad finds the container and AfterLinkFixUps adopts it once checked.
NiParticleModuleGuard s_kMeshPSysDataGuard;

constexpr uint32_t VERSION_POOL_SETTINGS = NiPackVersion(10, 1, 0, 1);

}  // namespace

const NiTypeRecord NiMeshPSysData::ms_RTTI("NiMeshPSysData", &NiPSysData::ms_RTTI);

NiMeshPSysData::NiMeshPSysData() : m_spParticleMeshes(new NiNode) { m_bRotating = true; }

// The mesh form turns rotation on whatever `rotations` says. The default pool size starts at
// `maxCount`, but this constructor makes no pool itself.
NiMeshPSysData::NiMeshPSysData(uint16_t maxCount, bool colors, bool sizes, bool rotations)
    : NiPSysData(maxCount, colors, sizes, rotations), m_spParticleMeshes(new NiNode(maxCount))
{
    m_bRotating = true;
    m_uiDefaultPoolSize = maxCount;
}

NiMeshPSysData::~NiMeshPSysData() = default;

// --- Particles and their meshes

void NiMeshPSysData::SetActiveVertexCount(uint16_t k)
{
    if (m_spParticleMeshes) {
        // Needs the old active count, so it runs before the base call takes the new one. Going
        // from 10 to 7 removes children 7, 8 and 9.
        for (uint32_t i = k; i < m_usActive; ++i)
            m_spParticleMeshes->RemoveChildAt(i);
    }
    NiPSysData::SetActiveVertexCount(k);
}

void NiMeshPSysData::ResolveAddedParticles()
{
    if (m_spParticleMeshes) {
        // Summed in 32 bits: a base of 65000 plus 1000 added gives 66000, which would wrap in 16.
        const uint32_t end = static_cast<uint32_t>(m_usAddedParticlesBase) + m_usNumAddedParticles;
        for (uint32_t i = m_usAddedParticlesBase; i < end; ++i) {
            if (NiAVObject* mesh = m_spParticleMeshes->GetAt(i))
                mesh->SetAppCulled(false);
        }
    }
    NiPSysData::ResolveAddedParticles();
}

void NiMeshPSysData::RemoveParticle(uint16_t i)
{
    if (i >= m_usActive)
        return;
    const uint16_t last = static_cast<uint16_t>(m_usActive - 1);
    // Read before the base call, which puts another particle's record in this slot.
    const uint16_t generation = m_pkParticleInfo ? m_pkParticleInfo[i].m_usGeneration : 0;
    NiPointer<NiAVObject> removed;
    if (m_spParticleMeshes) {
        // Mirrors the swap done on the particle arrays: with 5 active and i = 1, child 4 is taken
        // out, child 1 is taken out and child 4 goes into slot 1. The smart pointers keep both
        // meshes alive between the calls.
        NiPointer<NiAVObject> moved = m_spParticleMeshes->RemoveChildAt(last);
        if (i == last) {
            removed = moved;
        } else {
            removed = m_spParticleMeshes->RemoveChildAt(i);
            m_spParticleMeshes->ReplaceChildAt(i, moved);
        }
    }
    NiPSysData::RemoveParticle(i);
    if (removed)
        ReturnToPool(generation, removed);
}

// --- Pools

void NiMeshPSysData::SetPool(uint32_t index, uint32_t capacity)
{
    // A pool's capacity is held to the number of particle slots. A capacity of zero leaves a null
    // pool, which the other pool methods skip.
    capacity = std::min<uint32_t>(capacity, m_usVertices);
    if (index >= m_kPools.size()) {
        m_kPools.resize(index + 1);
        m_kPoolCapacities.resize(index + 1, 0);
    }
    m_kPools[index].reset(capacity ? new Pool(0, 16) : nullptr);
    m_kPoolCapacities[index] = capacity;
}

void NiMeshPSysData::SetPoolCount(uint32_t n)
{
    while (m_kPools.size() > n) {
        m_kPools.pop_back();
        m_kPoolCapacities.pop_back();
    }
    for (uint32_t i = static_cast<uint32_t>(m_kPools.size()); i < n; ++i)
        SetPool(i, m_uiDefaultPoolSize);
}

uint32_t NiMeshPSysData::PooledMeshCount() const
{
    uint32_t total = 0;
    for (const auto& pool : m_kPools) {
        if (pool)
            total += pool->GetCount();
    }
    return total;
}

// Clones `mesh` until the pool is at capacity or all pools together hold as many meshes as there
// are particle slots. With 100 slots, 70 meshes pooled elsewhere and an empty pool of capacity 60,
// it adds 30.
void NiMeshPSysData::FillPool(uint32_t index, NiAVObject* mesh)
{
    Pool* pool = GetPool(index);
    if (!pool || !mesh)
        return;
    uint32_t total = PooledMeshCount();
    while (pool->GetSize() < m_kPoolCapacities[index] && total < m_usVertices) {
        NiObject* copy = NiObject::MakeClone(mesh);
        auto* object = static_cast<NiAVObject*>(NiObject::CastIfKindOf(&NiAVObject::ms_RTTI, copy));
        if (!object) {
            NiPointer<NiObject> drop(copy);
            return;
        }
        pool->Add(object);
        ++total;
    }
}

NiPointer<NiAVObject> NiMeshPSysData::PopFromPool(Pool* pool)
{
    if (!pool)
        return nullptr;
    while (pool->GetSize() > 0) {
        if (NiPointer<NiAVObject> mesh = pool->RemoveLast())
            return mesh;
    }
    return nullptr;
}

void NiMeshPSysData::ReturnToPool(uint16_t generation, NiAVObject* mesh)
{
    // Keeps the mesh alive for the call; if the pool is missing or full, letting go of this may be
    // what destroys it.
    NiPointer<NiAVObject> hold(mesh);
    Pool* pool = GetPool(generation);
    if (pool && pool->GetCount() < m_kPoolCapacities[generation])
        pool->Add(mesh);
}

// --- Stream

void NiMeshPSysData::LoadFromStream(NiStream& stream)
{
    NiPSysData::LoadFromStream(stream);
    // Cleared even when the stream has failed, so no pools from before remain. The base load comes
    // first because SetPool limits capacities by m_usVertices.
    m_kPools.clear();
    m_kPoolCapacities.clear();
    if (stream.HasFailed())
        return;
    if (stream.GetFileVersion() >= VERSION_POOL_SETTINGS) {
        m_uiDefaultPoolSize = stream.ReadUInt32();
        m_bFillPoolsOnLoad = stream.ReadBool();
        const uint32_t count = stream.ReadCount(4);
        for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i) {
            const uint32_t capacity = stream.ReadUInt32();
            SetPool(i, capacity);
        }
    } else {
        m_uiDefaultPoolSize = m_usVertices;
        SetPoolCount(1);
    }
    stream.ReadObjectIndex();
}

void NiMeshPSysData::LinkAfterLoad(NiStream& stream)
{
    NiPSysData::LinkAfterLoad(stream);
    // Held as a plain pointer until AfterLinkFixUps has checked it; the node made by the
    // constructor is let go here.
    m_pkLinkedContainer = stream.ResolveNextLinkAs<NiNode>();
    m_spParticleMeshes = nullptr;
}

void NiMeshPSysData::AfterLinkFixUps(NiStream& stream)
{
    NiPSysData::AfterLinkFixUps(stream);
    NiNode* container = m_pkLinkedContainer;
    m_pkLinkedContainer = nullptr;
    // Adopting a container that holds a mesh particle system could make the scene contain itself,
    // so the load fails and the container stays null.
    if (container && HoldsParticleMeshOwner(container)) {
        stream.Fail("a particle container that holds a mesh particle system");
        return;
    }
    m_spParticleMeshes = container;
}

bool NiMeshPSysData::RegisterForSave(NiStream& stream)
{
    if (!NiPSysData::RegisterForSave(stream))
        return false;
    if (m_spParticleMeshes)
        m_spParticleMeshes->RegisterForSave(stream);
    return true;
}

// The order must match the newer branch of LoadFromStream, with the container's index last.
void NiMeshPSysData::SaveToStream(NiStream& stream)
{
    NiPSysData::SaveToStream(stream);
    stream.WriteUInt32(m_uiDefaultPoolSize);
    stream.WriteBool(m_bFillPoolsOnLoad);
    stream.WriteUInt32(GetPoolCount());
    for (uint32_t i = 0; i < GetPoolCount(); ++i)
        stream.WriteUInt32(GetPoolCapacity(i));
    stream.WriteObjectIndex(m_spParticleMeshes);
}

// --- Copies, equivalence, debug lines

NiObject* NiMeshPSysData::MakeCopy(CloningContext& context)
{
    auto* copy = new NiMeshPSysData;
    RecordCloneMapping(this, copy, context);
    CopyDataInto(copy);
    copy->m_bFillPoolsOnLoad = m_bFillPoolsOnLoad;
    copy->m_uiDefaultPoolSize = m_uiDefaultPoolSize;
    copy->m_spParticleMeshes =
        m_spParticleMeshes ? static_cast<NiNode*>(m_spParticleMeshes->MakeCopy(context)) : nullptr;
    return copy;
}

void NiMeshPSysData::FixUpClone(CloningContext& context)
{
    NiPSysData::FixUpClone(context);
    if (m_spParticleMeshes)
        m_spParticleMeshes->FixUpClone(context);
}

bool NiMeshPSysData::IsEquivalent(const NiObject* other) const
{
    if (!NiPSysData::IsEquivalent(other))
        return false;
    const NiNode* node = static_cast<const NiMeshPSysData*>(other)->m_spParticleMeshes;
    if (!m_spParticleMeshes != !node)
        return false;
    return !m_spParticleMeshes || m_spParticleMeshes->IsEquivalent(node);
}

void NiMeshPSysData::AddDebugStrings(NiDebugStrings& lines) const
{
    AddPSysDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiMeshPSysData"));
}
