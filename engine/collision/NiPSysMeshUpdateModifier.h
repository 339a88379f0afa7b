// Places the scene object of each particle of a mesh particle system: picks
// a mesh copy for every new particle and moves the copies with the particles.
#pragma once

#include <vector>

#include "NiAVObject.h"
#include "NiPSysModifier.h"
#include "PointerArrays.h"

class NiPSysMeshUpdateModifier : public NiPSysModifier {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysMeshUpdateModifier; }

    // The order every loaded mesh update modifier takes, after the usual
    // modifiers.
    static constexpr uint32_t MESH_UPDATE_ORDER = 6500;
    // Files up to this one fill no pools: the data's pool count follows the
    // meshes instead.
    static constexpr uint32_t VERSION_LAST_UNFILLED_POOLS = (10u << 24) | (1u << 16) | (0u << 8) | 0u;

    // The copy owns copies of the meshes.
    NiObject* MakeCopy(CloningContext& context) override;
    // The modifier part (its order replaced), then the mesh links.
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    // The meshes are taken once every link is in place; a mesh that is the
    // system or holds it would keep itself alive: such a file fails. Then
    // the pools: the pool count of older files, or at most
    // the slot count of pre-made copies when the data asks for them.
    void AfterLinkFixUps(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;

    // The new particle's mesh (of its generation, the last for later ones),
    // from the pool or a fresh copy, hidden until the particle is resolved.
    // Nothing without meshes or mesh data.
    void InitializeNewParticle(NiPSysData* data, uint16_t index) override;
    // Each particle's mesh takes its position, rotation and scale and is
    // updated at the particle's age; particles without a mesh are skipped.
    void Update(float time, NiPSysData* data) override;

    uint32_t GetMeshCount() const { return m_kMeshes.GetSize(); }
    NiAVObject* GetMeshAt(uint32_t index) const { return m_kMeshes.GetAt(index); }
    void AddMesh(NiAVObject* mesh) { m_kMeshes.Add(mesh); }

private:
    PointerArray<NiAVObject> m_kMeshes{0, 1};
    // Linked but not yet counted: a mesh holding the system would close a
    // loop that a load failing before the fix-ups could never free.
    std::vector<NiAVObject*> m_kLoadedMeshes;
};
