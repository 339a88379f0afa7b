// The render state a drawn object carries: one render property per type
// index, and the dynamic effects (lights and texture effects) that reach it.
// Both are shared between objects until a node changes them.
#pragma once
#include <cstdint>
#include <vector>
#include "NiPointer.h"
#include "NiProperty.h"
#include "NiRefObject.h"
class NiDynamicEffect;
class NiTextureEffect;
class RenderPropertySet : public NiRefObject {
public:
    static constexpr uint32_t SLOTS = 12;
    // Every slot holds the shared default of its kind.
    RenderPropertySet();
    RenderPropertySet(const RenderPropertySet& other);
    RenderPropertySet& operator=(const RenderPropertySet&) = delete;
    ~RenderPropertySet() override;
    // Null is ignored; the slot of the property's type index takes it.
    void StoreProperty(NiProperty* property);
    NiProperty* GetProperty(uint32_t type) const { return type < SLOTS ? m_apkProperties[type] : nullptr; }
private:
    NiProperty* m_apkProperties[SLOTS] = {};
};
using RenderPropertySetPtr = NiPointer<RenderPropertySet>;
// The effects reaching an object, without references on them: each list is
// ascending by effect index, holding an effect at most once.
class DynamicEffectState : public NiRefObject {
public:
    using EffectList = std::vector<NiDynamicEffect*>;
    DynamicEffectState() = default;
    DynamicEffectState(const DynamicEffectState&) = delete;
    DynamicEffectState& operator=(const DynamicEffectState&) = delete;
    // A new state with the same effects.
    DynamicEffectState* Copy() const;
    // Null is ignored. Lights join the light list; texture effects go by
    // their texture type.
    void Add(NiDynamicEffect* effect);
    void Remove(NiDynamicEffect* effect);
    // Whether the effect is held in any list or map field.
    bool Holds(const NiDynamicEffect* effect) const;
    bool HasTextureEffects() const { return m_bHasTextureEffects; }
    const EffectList& GetLights() const { return m_kLights; }
    const EffectList& GetProjectedLights() const { return m_kProjectedLights; }
    const EffectList& GetProjectedShadows() const { return m_kProjectedShadows; }
    NiTextureEffect* GetEnvironmentMap() const { return m_pkEnvironmentMap; }
    NiTextureEffect* GetFogMap() const { return m_pkFogMap; }
    // Every effect held: the lists in order, then the two maps.
    EffectList AllEffects() const;
private:
    static void Insert(EffectList& list, NiDynamicEffect* effect);
    static void Erase(EffectList& list, const NiDynamicEffect* effect);
    void RecomputeTextureFlag();
    bool m_bHasTextureEffects = false;
    EffectList m_kLights;
    EffectList m_kProjectedLights;
    EffectList m_kProjectedShadows;
    NiTextureEffect* m_pkEnvironmentMap = nullptr;
    NiTextureEffect* m_pkFogMap = nullptr;
};
using DynamicEffectStatePtr = NiPointer<DynamicEffectState>;
