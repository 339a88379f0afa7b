// Particle systems: particle geometry that owns its data and an ordered
// list of modifiers, runs one simulation step when its update controller
// asks, and may keep its particles in world space. The mesh variant draws a
// scene object per particle through its data's container node.
#pragma once

#include <cfloat>
#include <cstdint>

#include "NiKeyedMap.h"
#include "NiPSysData.h"
#include "NiPSysModifier.h"
#include "NiParticles.h"
#include "NiTPointerList.h"

using NiPSysModifierList = NiTPointerList<NiPointer<NiPSysModifier>>;

class NiParticleSystem : public NiParticles {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiParticleSystem; }

    // The time before the first step.
    static constexpr float NO_TIME = -FLT_MAX;

    // For the stream: no data, world space.
    NiParticleSystem();
    explicit NiParticleSystem(NiPSysData* data, bool worldSpace = true);
    // Modifiers that outlive the system forget it.
    ~NiParticleSystem() override;

    NiObject* MakeCopy(CloningContext& context) override;
    // World-space flag, then the modifier links.
    void LoadFromStream(NiStream& stream) override;
    // The data must be particle-system data; every modifier link must name
    // a modifier (-1 entries are skipped) and is added in file order.
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    // Modifiers are matched by name both ways.
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;

    // --- Scene-graph update (NiParticleSystem.cpp)
    void SetSelectiveUpdateFlags(bool& selected, bool transforms, bool& rigid) override;
    // The world transform first, so the update controller steps against it.
    void UpdateDownward(float time, bool runControllers) override;
    void UpdateSelectedDownward(float time) override;
    // In world space the world rotation and translation are dropped; the
    // scale stays.
    void UpdateWorldTransform() override;
    // In world space the bound is the model bound times the world scale.
    void UpdateWorldBound() override;

    // --- The simulation
    // One step: resolve the reserved particles, reset when asked or when
    // time ran backwards, run every active modifier in list order, mark the
    // arrays changed.
    virtual void RunModifiers(float time);
    // Inserted before the first modifier of a greater order (equal orders
    // keep the order of adding); the name map's entry of the same name is
    // replaced. The modifier's target becomes this system. Null is ignored.
    void AddModifier(NiPSysModifier* modifier);
    // The modifier added last under the name; null when none.
    NiPSysModifier* GetModifierByName(const char* name) const;
    const NiPSysModifierList& GetModifiers() const { return m_kModifierList; }
    uint32_t GetModifierCount() const { return m_kModifierList.GetSize(); }
    // Every modifier, active or not, sets up the new particle.
    void InitializeNewParticle(uint16_t index);
    // No particles, no time, every modifier reset.
    void ResetSystem();

    bool GetWorldSpace() const { return m_bWorldSpace; }
    void SetWorldSpace(bool worldSpace) { m_bWorldSpace = worldSpace; }
    float GetLastTime() const { return m_fLastTime; }
    bool GetResetSystem() const { return m_bResetSystem; }
    // The reset-on-loop controller asks for a fresh start at the next step.
    void SetResetSystem(bool reset) { m_bResetSystem = reset; }
    NiPSysData* GetPSysData() const;

protected:
    void CopyIntoClone(NiParticleSystem* copy, CloningContext& context);
    void AddSystemDebugStrings(NiDebugStrings& lines, const char* title) const;

private:
    bool m_bWorldSpace = true;
    NiPSysModifierList m_kModifierList;
    // Not counted: the list holds the modifiers. Keys are copies.
    NiStringKeyedMap<NiPSysModifier*> m_kModifierMap{NI_MAP_BUCKETS, true};
    float m_fLastTime = NO_TIME;
    bool m_bResetSystem = false;
};

class NiMeshParticleSystem : public NiParticleSystem {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiMeshParticleSystem; }

    NiMeshParticleSystem() = default;
    explicit NiMeshParticleSystem(NiMeshPSysData* data, bool worldSpace = true);

    NiObject* MakeCopy(CloningContext& context) override;
    // The data must be mesh particle-system data.
    void LinkAfterLoad(NiStream& stream) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    void SetSelectiveUpdateFlags(bool& selected, bool transforms, bool& rigid) override;
    // Controllers first (the update controller last, after the world
    // transform, so the meshes are placed against it), then the bound.
    void UpdateDownward(float time, bool runControllers) override;
    void UpdateSelectedDownward(float time) override;
    // The container node takes the system's world placement.
    void UpdateWorldTransform() override;
    // The container's world bound.
    void UpdateWorldBound() override;
    void PushPropertyState(RenderPropertySet* state) override;
    void PushEffectState(DynamicEffectState* state) override;
    // The particle meshes are what is drawn.
    void OnVisible(NiCamera* camera) override;
    void PurgeRendererData(NiRenderer* renderer) override;

    float GetLastUpdateTime() const { return m_fLastUpdateTime; }
    bool GetLastUpdateControllers() const { return m_bLastUpdateControllers; }
    NiNode* GetContainer() const;

private:
    float m_fLastUpdateTime = 0.0f;
    bool m_bLastUpdateControllers = true;
};
