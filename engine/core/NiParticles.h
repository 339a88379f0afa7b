// Old-style particles: points the renderer draws as camera-facing quads,
// and the variant that shows a mesh per particle instead. Both, like lines,
// keep only the lights of the effect state they receive.
#pragma once

#include "NiGeometry.h"
#include "NiParticlesData.h"

// The effect state particles and lines draw with: null for null; a new
// state holding only the lights when the given one holds any texture
// effect; else the given state itself.
DynamicEffectState* LightsOnlyEffectState(DynamicEffectState* state);

class NiParticles : public NiGeometry {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    // Registered as "NiParticles", "NiAutoNormalParticles" and
    // "NiRotatingParticles".
    static NiObject* StreamCreate() { return new NiParticles; }

    NiParticles() = default;
    explicit NiParticles(NiParticlesData* data) : NiGeometry(data) {}

    NiObject* MakeCopy(CloningContext& context) override;
    // The model data must be particle data.
    void LinkAfterLoad(NiStream& stream) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void PushEffectState(DynamicEffectState* state) override;
    void RenderImmediate(NiRenderer* renderer) override;
    // Always volatile, whatever the controllers.
    void SetDefaultConsistency(bool softwareSkinning) override;
    NiParticlesData* GetParticlesData() const { return static_cast<NiParticlesData*>(GetModelData()); }
};

class NiParticleMeshes : public NiParticles {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiParticleMeshes; }

    NiParticleMeshes() = default;
    explicit NiParticleMeshes(NiParticleMeshesData* data) : NiParticles(data) {}

    NiObject* MakeCopy(CloningContext& context) override;
    // The model data must be mesh-particle data.
    void LinkAfterLoad(NiStream& stream) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // Each pass runs on this object first, then on the data's mesh node.
    void UpdateDownward(float time, bool runControllers) override;
    void UpdateSelectedDownward(float time) override;
    void UpdateRigidDownward(float time) override;
    // Places the meshes, then brings the mesh node under this object's world
    // transform up to date; changed meshes get fresh render state.
    void UpdateWorldTransform() override;
    void SetSelectiveUpdateFlags(bool& selected, bool transforms, bool& rigid) override;
    void PushPropertyState(RenderPropertySet* state) override;
    void PushEffectState(DynamicEffectState* state) override;
    // Only the meshes are culled and drawn; the quads are not.
    void OnVisible(NiCamera* camera) override;
    void PurgeRendererData(NiRenderer* renderer) override;

    float GetLastTime() const { return m_fLastTime; }

private:
    NiNode* MeshNode() const;

    float m_fLastTime = 0.0f;
    bool m_bLastRunControllers = true;
};
