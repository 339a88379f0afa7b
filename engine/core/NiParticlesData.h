// Old-style particle data: per-particle radius, size and rotation beside the
// geometry arrays, a live count, and the mesh-per-particle variant whose
// meshes hang under a node of their own.
#pragma once

#include <cstdint>

#include "NiGeometryData.h"
#include "NiNode.h"
#include "NiQuaternion.h"

class NiParticlesData : public NiGeometryData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    // Registered as "NiParticlesData" and "NiAutoNormalParticlesData".
    static NiObject* StreamCreate() { return new NiParticlesData; }

    // No particles, no arrays, volatile: particle data changes every frame.
    NiParticlesData();
    ~NiParticlesData() override;

    // The live count may not pass the vertex count; missing radii or sizes
    // read as 1.0, missing rotations as the identity.
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // The smaller of k and the vertex count.
    void SetActiveVertexCount(uint16_t k) override;
    uint16_t GetActiveVertexCount() const override { return m_usActive; }
    void CalculateNormals() override {}
    // The last live particle moves into slot i and the live count drops by
    // one. Nothing happens for an i outside the live particles.
    virtual void RemoveParticle(uint16_t i);

    // Each frees the held array and takes the new one (new[], n entries).
    void SetRadii(float* radii);
    void SetSizes(float* sizes);
    void SetRotations(NiQuaternion* rotations);
    float* GetRadii() const { return m_pfRadii; }
    float* GetSizes() const { return m_pfSizes; }
    NiQuaternion* GetRotations() const { return m_pkRotations; }
    bool IsRotating() const { return m_bRotating; }
    void SetRotating(bool rotating) { m_bRotating = rotating; }

protected:
    void AddParticlesDebugStrings(NiDebugStrings& lines) const;

    bool m_bRotating = false;
    float* m_pfRadii = nullptr;
    uint16_t m_usActive = 0;
    // The live count as the last load read it, before the clamp to the
    // vertex count (subclasses that refuse such files look at it).
    uint16_t m_usActiveAsRead = 0;
    float* m_pfSizes = nullptr;
    NiQuaternion* m_pkRotations = nullptr;
};

// The stream's name for particle data that carries rotations.
struct NiRotatingParticlesData {
    static NiObject* StreamCreate();
};

class NiParticleMeshesData : public NiParticlesData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiParticleMeshesData; }

    // Rotating, with an empty mesh node.
    NiParticleMeshesData();

    void LoadFromStream(NiStream& stream) override;
    // The mesh-node link must name a node.
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // Meshes from k up to the old live count leave the mesh node.
    void SetActiveVertexCount(uint16_t k) override;
    // The last live particle's mesh takes slot i; the mesh there is released.
    void RemoveParticle(uint16_t i) override;
    // Each live particle's mesh goes to its position, rotation and
    // |radius · size| scale.
    void UpdateMeshTransforms();

    // Child i is particle i's mesh. Null only after a file named none.
    NiNode* GetMeshNode() const { return m_spMeshNode; }
    void SetMeshNode(NiNode* node) { m_spMeshNode = node; }
    bool GetMeshesChanged() const { return m_bMeshesChanged; }
    // The particle system sets it when it changes the meshes.
    void SetMeshesChanged(bool changed) { m_bMeshesChanged = changed; }

private:
    NiPointer<NiNode> m_spMeshNode;
    bool m_bMeshesChanged = false;
};
