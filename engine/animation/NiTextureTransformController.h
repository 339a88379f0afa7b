// The texture-transform controller: one member (U or V translation,
// rotation, U or V scale) of the texture transform of one map of a
// texturing property, from a float interpolator.
#pragma once

#include <string>

#include "NiInterpController.h"
#include "NiTexturingProperty.h"

class NiTextureTransformController : public NiFloatInterpController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiTextureTransformController; }

    enum TransformMember : uint32_t { TT_TRANSLATE_U, TT_TRANSLATE_V, TT_ROTATE, TT_SCALE_U, TT_SCALE_V };

    // Attaches to the target, then selects the map on it.
    explicit NiTextureTransformController(NiTexturingProperty* target = nullptr,
                                          NiTexturingProperty::Map* map = nullptr, uint32_t member = TT_TRANSLATE_U);

    NiObject* MakeCopy(CloningContext& context) override;
    // Shader-map flag, map index, member; before 10.1.0.104 a float data link.
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void Update(float time) override;
    // A new target forgets the map found on the old one.
    void AttachToTarget(NiObjectNET* target) override;
    bool AcceptsTarget(const NiObject* object) const override;
    // 0 while the map has no transform; left alone when no map is found.
    void CurrentTargetValue(float& value) const override;
    // "<shader flag>-<map index>-TT_<member>"; null for an unknown member.
    const char* ControllerId() override;

    // Chooses the map among the target's standard maps, then its shader
    // maps. A property attaches a controller that has no target yet (and
    // is ignored otherwise). False when the map is in neither array or
    // there is no target: the controller keeps the map it drove before.
    // A null map forgets the found one (it is looked up again by index).
    bool SelectMap(NiTexturingProperty::Map* map, NiTexturingProperty* property = nullptr);
    // Looks the map up by flag and index on the target; false without one.
    // The map found last stands while its property's map revision holds.
    bool ResolveMap()
    {
        // A usable target is never null, and an owner is kept only beside
        // the map found on it: the owner's test covers both pointers.
        if (m_pkMapOwner == m_pkTarget && m_bTargetUsable && m_pkMapOwner->GetMapRevision() == m_uiMapRevision)
            return true;
        return FindAndKeepMap();
    }
    // The identifying text is built again on the next request.
    void ForgetControllerId() { m_kControllerId.clear(); }

    NiTexturingProperty::Map* GetMap() const { return m_pkMap; }
    bool IsShaderMap() const { return m_bShaderMap; }
    uint32_t GetMapIndex() const { return m_uiMapIndex; }
    uint32_t GetMember() const { return m_uiMember; }
    void SetMember(uint32_t member) { m_uiMember = member; }

private:
    NiTexturingProperty::Map* FindMap() const;
    bool FindAndKeepMap();
    void ForgetFoundMap()
    {
        m_pkMap = nullptr;
        m_pkMapOwner = nullptr;
    }

    // A cache, found again before use unless the property it came from
    // still has the same map revision: the property may replace (and
    // delete) its maps at any time.
    NiTexturingProperty::Map* m_pkMap = nullptr;
    const NiTexturingProperty* m_pkMapOwner = nullptr;
    uint32_t m_uiMapRevision = 0;
    bool m_bShaderMap = false;
    uint32_t m_uiMapIndex = 0;
    uint32_t m_uiMember = TT_TRANSLATE_U;
    std::string m_kControllerId;
};
