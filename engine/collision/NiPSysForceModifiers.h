// Modifiers that push particles from a scene object: the bomb (a blast from
// a point, axis or plane), the old-style gravity (planar or spherical, with
// turbulence) and the drag along an axis.
#pragma once

#include "NiAVObject.h"
#include "NiPSysModifier.h"

// The base of the three: an uncounted scene object the force is placed by.
class NiPSysObjectForce : public NiPSysModifier {
public:
    // The object must share the system's scene tree: it is not counted.
    void AfterLinkFixUps(NiStream& stream) override;
    void FixUpClone(CloningContext& context) override;

    NiAVObject* GetForceObject() const { return m_pkObject; }
    void SetForceObject(NiAVObject* object) { m_pkObject = object; }

protected:
    NiPSysObjectForce() = default;
    void LinkObject(NiStream& stream) { m_pkObject = stream.ResolveNextLinkAs<NiAVObject>(); }

    NiAVObject* m_pkObject = nullptr;
};

class NiPSysBombModifier : public NiPSysObjectForce {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysBombModifier; }

    enum DecayType : uint32_t { NONE = 0, LINEAR = 1, EXPONENTIAL = 2 };
    enum SymmType : uint32_t { SPHERICAL = 0, CYLINDRICAL = 1, PLANAR = 2 };

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // A particle exactly at the bomb in spherical mode has no direction and
    // is not pushed.
    void Update(float time, NiPSysData* data) override;

    NiPoint3 m_kBombAxis{1.0f, 0.0f, 0.0f};
    float m_fDecay = 0.0f;
    float m_fDeltaV = 0.0f;
    uint32_t m_eDecayType = NONE;
    uint32_t m_eSymmType = SPHERICAL;
};

class NiPSysGravityModifier : public NiPSysObjectForce {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysGravityModifier; }

    enum ForceType : uint32_t { FORCE_PLANAR = 0, FORCE_SPHERICAL = 1 };
    // Files carry the turbulence from here on.
    static constexpr uint32_t VERSION_TURBULENCE = (10u << 24) | (0u << 16) | (1u << 8) | 14u;

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // With turbulence every live particle takes three draws.
    void Update(float time, NiPSysData* data) override;

    float GetStrength() const { return m_fStrength; }
    void SetStrength(float strength) { m_fStrength = strength; }

    NiPoint3 m_kGravityAxis{1.0f, 0.0f, 0.0f};
    float m_fDecay = 0.0f;
    float m_fStrength = 1.0f;
    uint32_t m_eForceType = FORCE_PLANAR;
    float m_fTurbulence = 0.0f;
    float m_fTurbulenceScale = 1.0f;
};

class NiPSysDragModifier : public NiPSysObjectForce {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysDragModifier; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // Removes a share of each velocity's component along the axis; a zero
    // axis has no component and brakes nothing.
    void Update(float time, NiPSysData* data) override;

    NiPoint3 m_kDragAxis{1.0f, 0.0f, 0.0f};
    float m_fPercentage = 0.05f;
    float m_fRange = 3.4028235e38f;
    float m_fRangeFalloff = 3.4028235e38f;
};
