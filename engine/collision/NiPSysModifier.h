// The base of everything that acts on a particle system's particles once
// per step, and the position modifier that closes each step by moving them.
#pragma once

#include <cstdint>

#include "NiObject.h"
#include "NiTransform.h"

class NiAVObject;
class NiPSysData;
class NiParticleSystem;

class NiPSysModifier : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    NiPSysModifier() = default;
    ~NiPSysModifier() override;
    NiPSysModifier(const NiPSysModifier&) = delete;
    NiPSysModifier& operator=(const NiPSysModifier&) = delete;

    // Name, order, target link, active flag.
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    // Same class, both named alike, same order and active flag; the target
    // is not compared. An unnamed modifier matches nothing.
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // The copy's target: the copy of the target when the clone made one,
    // else the same system.
    void FixUpClone(CloningContext& context) override;
    // A loaded target must list this modifier: the target is not counted,
    // and only a system that holds the modifier outlives it safely.
    void AfterLinkFixUps(NiStream& stream) override;

    // --- The step (called by the system)
    // One step over the data at `time`, the same for every modifier.
    virtual void Update(float time, NiPSysData* data) = 0;
    // Right after an emitter or spawner filled particle `index`; called
    // whether the modifier is active or not.
    virtual void InitializeNewParticle(NiPSysData* /*data*/, uint16_t /*index*/) {}
    // Forgets run-time state when the system starts afresh.
    virtual void Reset() {}
    virtual void SetActive(bool active) { m_bActive = active; }

    // --- Fields
    const char* GetName() const { return m_pcName; }
    // Copies the text; null clears it. A modifier renamed inside a system
    // keeps its old entry in the system's name map.
    void SetName(const char* name);
    uint32_t GetOrder() const { return m_uiOrder; }
    void SetOrder(uint32_t order) { m_uiOrder = order; }
    bool GetActive() const { return m_bActive; }
    // Not counted: the system holds its modifiers.
    NiParticleSystem* GetSystem() const { return m_pkTarget; }
    void SetSystem(NiParticleSystem* system) { m_pkTarget = system; }

    // --- Objects outside the system
    // The object's transform seen from the system: the inverse of the
    // system's world transform composed with the object's. The identity
    // without a target; the object's world transform when the target is
    // unset but the object is given.
    static NiTransform ObjectToSystem(const NiParticleSystem* system, const NiAVObject* object);
    // Whether a loaded object a modifier points at without counting shares
    // the target system's scene tree (else nothing may hold it).
    bool SharesSceneWithTarget(const NiAVObject* object) const;

protected:
    // Every MakeCopy runs this first: records the pair and copies name,
    // order and the active flag.
    void CopyIntoClone(NiPSysModifier* copy, CloningContext& context);
    void AddModifierDebugStrings(NiDebugStrings& lines) const;

    char* m_pcName = nullptr;
    uint32_t m_uiOrder = 0;
    NiParticleSystem* m_pkTarget = nullptr;
    bool m_bActive = true;
};

// Moves every live particle by its velocity over its own interval and
// brings its last update time to the step's time.
class NiPSysPositionModifier : public NiPSysModifier {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysPositionModifier; }

    NiObject* MakeCopy(CloningContext& context) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // Resolves the particles emitted so far in this step first, so they
    // move too; particles with a zero interval move by zero.
    void Update(float time, NiPSysData* data) override;
};
