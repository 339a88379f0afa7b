// The morph targets of a geometry morpher: one vertex set per target, with
// names, and (from older files) each target's weight keys as an interpolator.
#pragma once

#include "NiKeyInterpolators.h"
#include "NiObject.h"
#include "NiPointer.h"

class NiMorphData : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiMorphData; }
    ~NiMorphData() override;

    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    struct MorphTarget {
        NiPoint3* m_pkVerts = nullptr;  // owned, vertices-per-target entries
        char* m_pcName = nullptr;       // owned, may be null
        float m_fLegacyWeight = 0.0f;
        NiPointer<NiFloatInterpolator> m_spInterp;
    };

    uint32_t GetNumTargets() const { return m_uiNumTargets; }
    uint32_t GetNumVertsPerTarget() const { return m_uiNumVertsPerTarget; }
    const MorphTarget& GetTarget(uint32_t index) const { return m_pkTargets[index]; }
    bool GetRelativeTargets() const { return m_bRelativeTargets; }
    // Replaces every target with `targets` of `verts` zeroed vertices.
    void SetTargets(uint32_t targets, uint32_t verts);
    MorphTarget& TargetAt(uint32_t index) { return m_pkTargets[index]; }
    void SetRelativeTargets(bool relative) { m_bRelativeTargets = relative; }

private:
    void FreeTargets();

    uint32_t m_uiNumTargets = 0;
    uint32_t m_uiNumVertsPerTarget = 0;
    MorphTarget* m_pkTargets = nullptr;
    bool m_bRelativeTargets = false;
};
