// The mesh update modifier: choosing and placing the particle meshes, the
// pools at load, and the stream form.
#include "NiPSysMeshUpdateModifier.h"

#include <algorithm>
#include <cmath>

#include "CloningContext.h"
#include "NiNode.h"
#include "NiPSysData.h"
#include "NiParticleSystem.h"
#include "NiStream.h"
#include "NiTimeController.h"

// Gives each particle of a mesh particle system its own scene object. InitializeNewParticle puts a
// mesh into the container child slot that has the particle's index, and Update finds it again by
// that index, so slots and particles must stay in step. On load the mesh links first wait as plain
// pointers in m_kLoadedMeshes; AfterLinkFixUps checks them, moves them into the counted m_kMeshes
// and only then prepares the data's pools. Cloning, saving and comparing work on m_kMeshes alone.
const NiTypeRecord NiPSysMeshUpdateModifier::ms_RTTI("NiPSysMeshUpdateModifier", &NiPSysModifier::ms_RTTI);

void NiPSysMeshUpdateModifier::InitializeNewParticle(NiPSysData* data, uint16_t index)
{
    auto* meshData = static_cast<NiMeshPSysData*>(CastIfKindOf(&NiMeshPSysData::ms_RTTI, data));
    const uint32_t meshes = m_kMeshes.GetSize();
    NiNode* container = meshData ? meshData->GetContainer() : nullptr;
    if (!container || meshes == 0)
        return;
    // The generation picks the mesh, held to the last one: with 3 meshes, generation 1 takes mesh
    // 1 and generation 5 takes mesh 2. The early return for zero meshes keeps `meshes - 1` from
    // wrapping around.
    const uint32_t which = std::min<uint32_t>(meshData->GetParticleInfo()[index].m_usGeneration, meshes - 1);
    // A pooled copy is preferred; the source mesh is cloned only when the pool gives none. The
    // smart pointer holds the mesh until the method ends.
    NiPointer<NiAVObject> mesh = NiMeshPSysData::PopFromPool(meshData->GetPool(which));
    if (!mesh) {
        NiAVObject* source = m_kMeshes.GetAt(which);
        if (!source)
            return;
        mesh = static_cast<NiAVObject*>(NiObject::MakeClone(source));
    }
    if (!mesh)
        return;
    mesh->SetAppCulled(true);
    // Controllers start at 0 because Update passes the particle's age as the time, so each mesh's
    // animation begins with its particle.
    StartControllersInTree(mesh, 0.0f);
    container->ReplaceChildAt(index, mesh);
    if (NiParticleSystem* system = GetSystem()) {
        mesh->PushPropertyState(system->GetPropertyState());
        mesh->PushEffectState(system->GetEffectState());
    }
}

void NiPSysMeshUpdateModifier::Update(float /*time*/, NiPSysData* data)
{
    auto* meshData = static_cast<NiMeshPSysData*>(CastIfKindOf(&NiMeshPSysData::ms_RTTI, data));
    NiNode* container = meshData ? meshData->GetContainer() : nullptr;
    if (!container || m_kMeshes.GetSize() == 0)
        return;
    const NiPoint3* positions = meshData->GetVertices();
    const NiQuaternion* rotations = meshData->GetRotations();
    const float* radii = meshData->GetRadii();
    const float* sizes = meshData->GetSizes();
    const ParticleRecord* records = meshData->GetParticleInfo();
    for (uint16_t i = 0; i < meshData->GetActiveVertexCount(); ++i) {
        NiAVObject* mesh = container->GetAt(i);
        if (!mesh)
            continue;
        mesh->SetTranslate(positions[i]);
        // Rotations, radii and sizes may each be missing: without rotations the mesh keeps the
        // rotation it has, and a missing radius or size counts as 1.
        if (rotations) {
            Matrix3x3 rotation;
            rotations[i].ToRotationMatrix(rotation);
            mesh->SetRotate(rotation);
        }
        // The scale never goes negative: radius 2 and size -0.5 give 1.
        mesh->SetScale(std::fabs((radii ? radii[i] : 1.0f) * (sizes ? sizes[i] : 1.0f)));
        mesh->UpdateDownward(records[i].m_fAge, true);
    }
}

void NiPSysMeshUpdateModifier::LoadFromStream(NiStream& stream)
{
    NiPSysModifier::LoadFromStream(stream);
    // Has to follow the base load, which reads an order from the stream: a stored 3000 still ends
    // up as 6500.
    m_uiOrder = MESH_UPDATE_ORDER;
    stream.ReadObjectIndexList();
}

void NiPSysMeshUpdateModifier::LinkAfterLoad(NiStream& stream)
{
    // Links are resolved in the order they were read, so the base takes its target link before the
    // mesh list is counted.
    NiPSysModifier::LinkAfterLoad(stream);
    const uint32_t count = stream.NextLinkCount();
    m_kLoadedMeshes.clear();
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i)
        m_kLoadedMeshes.push_back(stream.ResolveNextLinkAs<NiAVObject>());
}

void NiPSysMeshUpdateModifier::AfterLinkFixUps(NiStream& stream)
{
    NiPSysModifier::AfterLinkFixUps(stream);
    // Every link is in place now: the meshes are counted only once none of
    // them is the system or holds it.
    std::vector<NiAVObject*> loaded;
    // The swap empties the member, so no return below leaves uncounted pointers behind.
    loaded.swap(m_kLoadedMeshes);
    NiParticleSystem* system = GetSystem();
    for (const NiAVObject* mesh : loaded) {
        // Climbs from the system itself to its root. For a system under node N under mesh M the
        // steps are system, N, M, and M matches; a mesh that is the system matches at the first
        // step.
        for (const NiAVObject* up = system; mesh && up; up = up->GetParent()) {
            if (up == mesh) {
                stream.Fail("a particle mesh that holds its own system");
                return;
            }
        }
    }
    // Also catches a failure reported by the base, before any mesh is counted.
    if (stream.HasFailed())
        return;
    m_kMeshes.SetCapacity(static_cast<uint32_t>(loaded.size()));
    for (NiAVObject* mesh : loaded)
        m_kMeshes.Add(mesh);
    auto* data = system ? static_cast<NiMeshPSysData*>(CastIfKindOf(&NiMeshPSysData::ms_RTTI, system->GetModelData()))
                        : nullptr;
    if (!data || stream.HasFailed())
        return;
    // Here only the number of pools is set and no copies are made; InitializeNewParticle clones
    // when a pool has nothing to give.
    if (stream.GetFileVersion() <= VERSION_LAST_UNFILLED_POOLS) {
        data->SetPoolCount(m_kMeshes.GetSize());
        return;
    }
    if (!data->GetFillPoolsOnLoad())
        return;
    // The data makes at most one slot's worth of copies in all.
    for (uint32_t i = 0; i < data->GetPoolCount() && i < m_kMeshes.GetSize(); ++i) {
        if (NiAVObject* mesh = m_kMeshes.GetAt(i))
            data->FillPool(i, mesh);
    }
}

bool NiPSysMeshUpdateModifier::RegisterForSave(NiStream& stream)
{
    if (!NiPSysModifier::RegisterForSave(stream))
        return false;
    for (uint32_t i = 0; i < m_kMeshes.GetSize(); ++i) {
        if (NiAVObject* mesh = m_kMeshes.GetAt(i))
            mesh->RegisterForSave(stream);
    }
    return true;
}

void NiPSysMeshUpdateModifier::SaveToStream(NiStream& stream)
{
    NiPSysModifier::SaveToStream(stream);
    // Empty entries are written too, so the count agrees with the number of indices that follow.
    stream.WriteUInt32(m_kMeshes.GetSize());
    for (uint32_t i = 0; i < m_kMeshes.GetSize(); ++i)
        stream.WriteObjectIndex(m_kMeshes.GetAt(i));
}

bool NiPSysMeshUpdateModifier::IsEquivalent(const NiObject* other) const
{
    if (!NiPSysModifier::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiPSysMeshUpdateModifier*>(other);
    if (m_kMeshes.GetSize() != o->m_kMeshes.GetSize())
        return false;
    for (uint32_t i = 0; i < m_kMeshes.GetSize(); ++i) {
        const NiAVObject* a = m_kMeshes.GetAt(i);
        const NiAVObject* b = o->m_kMeshes.GetAt(i);
        // Two empty entries at the same position match; one empty entry against a mesh does not.
        if (!a || !b) {
            if (a || b)
                return false;
        } else if (!a->IsEquivalent(b)) {
            return false;
        }
    }
    return true;
}

NiObject* NiPSysMeshUpdateModifier::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysMeshUpdateModifier;
    // Records the pair before any mesh is cloned, so the context already knows this copy while the
    // meshes are handled.
    CopyIntoClone(copy, context);
    copy->m_kMeshes.SetCapacity(m_kMeshes.GetSize());
    for (uint32_t i = 0; i < m_kMeshes.GetSize(); ++i)
        copy->m_kMeshes.Add(static_cast<NiAVObject*>(CloneOrReuse(m_kMeshes.GetAt(i), context)));
    return copy;
}

void NiPSysMeshUpdateModifier::FixUpClone(CloningContext& context)
{
    NiPSysModifier::FixUpClone(context);
    for (uint32_t i = 0; i < m_kMeshes.GetSize(); ++i) {
        NiAVObject* mesh = m_kMeshes.GetAt(i);
        bool processed = false;
        // These are the source's meshes, as FixUpClone runs on the source and looks up the copy.
        // One already in the processed map is skipped, so it is not fixed up again from here.
        if (mesh && !context.m_kProcessed.Lookup(mesh, processed))
            mesh->FixUpClone(context);
    }
}

void NiPSysMeshUpdateModifier::AddDebugStrings(NiDebugStrings& lines) const
{
    AddModifierDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysMeshUpdateModifier"));
}
