// Force fields: the field base (field object, magnitude, attenuation, the
// optional maximum distance) and the air, drag, gravity, radial, turbulence
// and vortex fields that change particle velocities around a field object.
#pragma once

#include <cfloat>

#include "NiAVObject.h"
#include "NiPSysModifier.h"

class NiPSysFieldModifier : public NiPSysModifier {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // Field object link, magnitude, attenuation, use max distance, max
    // distance; the squared distance follows from the last.
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    // The field object must share the system's scene tree: it is not
    // counted.
    void AfterLinkFixUps(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;

    // Not counted: the field object lives in the scene the system lives in.
    NiAVObject* GetFieldObject() const { return m_pkFieldObject; }
    void SetFieldObject(NiAVObject* object) { m_pkFieldObject = object; }
    float GetMagnitude() const { return m_fMagnitude; }
    void SetMagnitude(float magnitude) { m_fMagnitude = magnitude; }
    float GetAttenuation() const { return m_fAttenuation; }
    void SetAttenuation(float attenuation) { m_fAttenuation = attenuation; }
    bool GetUseMaxDistance() const { return m_bUseMaxDistance; }
    void SetUseMaxDistance(bool use) { m_bUseMaxDistance = use; }
    float GetMaxDistance() const { return m_fMaxDistance; }
    // Keeps the squared distance the steps test against.
    void SetMaxDistance(float distance)
    {
        m_fMaxDistance = distance;
        m_fMaxDistanceSqr = distance * distance;
    }
    float GetMaxDistanceSqr() const { return m_fMaxDistanceSqr; }

protected:
    NiPSysFieldModifier() = default;
    // For a derived MakeCopy: the modifier part and the field members.
    void CopyIntoClone(NiPSysFieldModifier* copy, CloningContext& context);
    // The field object's transform in the system's space; false when the
    // step is to do nothing (no field object, no live particle).
    bool FieldTransform(const NiPSysData* data, NiTransform& field) const;

    NiAVObject* m_pkFieldObject = nullptr;
    float m_fMagnitude = 0.0f;
    float m_fAttenuation = 0.0f;
    bool m_bUseMaxDistance = false;
    float m_fMaxDistance = 0.0f;
    float m_fMaxDistanceSqr = 0.0f;
};

// A wind of the field's direction times its magnitude (plus the field's own
// motion), pulling slower particles towards it.
class NiPSysAirFieldModifier : public NiPSysFieldModifier {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysAirFieldModifier; }

    NiPSysAirFieldModifier();
    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void Update(float time, NiPSysData* data) override;

    // Also the unit direction: (1, 0, 0) for a zero direction.
    void SetDirection(const NiPoint3& direction);
    const NiPoint3& GetDirection() const { return m_kDirection; }
    const NiPoint3& GetUnitDirection() const { return m_kUnitDirection; }
    float GetAirFriction() const { return m_fAirFriction; }
    void SetAirFriction(float value) { m_fAirFriction = value; }
    float GetInheritVelocity() const { return m_fInheritVelocity; }
    void SetInheritVelocity(float value) { m_fInheritVelocity = value; }
    bool GetInheritRotation() const { return m_bInheritRotation; }
    void SetInheritRotation(bool value) { m_bInheritRotation = value; }
    bool GetComponentOnly() const { return m_bComponentOnly; }
    void SetComponentOnly(bool value) { m_bComponentOnly = value; }
    bool GetEnableSpread() const { return m_bEnableSpread; }
    void SetEnableSpread(bool value) { m_bEnableSpread = value; }
    float GetSpread() const { return m_fSpread; }
    void SetSpread(float value) { m_fSpread = value; }

private:
    NiPoint3 m_kLastFieldPosition{FLT_MAX, FLT_MAX, FLT_MAX};
    float m_fLastTime = FLT_MAX;
    NiPoint3 m_kDirection{-1.0f, 0.0f, 0.0f};
    NiPoint3 m_kUnitDirection{-1.0f, 0.0f, 0.0f};
    float m_fAirFriction = 0.0f;
    float m_fInheritVelocity = 0.0f;
    bool m_bInheritRotation = false;
    // Streamed and compared with the file; no step reads it.
    bool m_bComponentOnly = false;
    bool m_bEnableSpread = false;
    float m_fSpread = 0.0f;
};

// Braking, optionally only along a direction.
class NiPSysDragFieldModifier : public NiPSysFieldModifier {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysDragFieldModifier; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void Update(float time, NiPSysData* data) override;

    bool GetUseDirection() const { return m_bUseDirection; }
    void SetUseDirection(bool use) { m_bUseDirection = use; }
    const NiPoint3& GetDirection() const { return m_kDirection; }
    void SetDirection(const NiPoint3& direction) { m_kDirection = direction; }

private:
    bool m_bUseDirection = false;
    NiPoint3 m_kDirection;
};

// A constant pull along a direction.
class NiPSysGravityFieldModifier : public NiPSysFieldModifier {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysGravityFieldModifier; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void Update(float time, NiPSysData* data) override;

    // Also the unit direction (zero for a zero direction).
    void SetDirection(const NiPoint3& direction);
    const NiPoint3& GetDirection() const { return m_kDirection; }
    const NiPoint3& GetUnitDirection() const { return m_kUnitDirection; }

private:
    NiPoint3 m_kDirection{0.0f, -1.0f, 0.0f};
    NiPoint3 m_kUnitDirection{0.0f, -1.0f, 0.0f};
};

// A push away from the field's centre, growing with the distance.
class NiPSysRadialFieldModifier : public NiPSysFieldModifier {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysRadialFieldModifier; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void Update(float time, NiPSysData* data) override;

    // A factor on the attenuated divisor.
    float GetRadialType() const { return m_fRadialType; }
    void SetRadialType(float type) { m_fRadialType = type; }

private:
    float m_fRadialType = 0.0f;
};

// Random kicks, at most one round per period of system time.
class NiPSysTurbulenceFieldModifier : public NiPSysFieldModifier {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysTurbulenceFieldModifier; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void Update(float time, NiPSysData* data) override;

    // Also the period: 1 / frequency, or 10000 s below 0.0001.
    void SetFrequency(float frequency);
    float GetFrequency() const { return m_fFrequency; }
    float GetPeriod() const { return m_fPeriod; }

private:
    float m_fFrequency = 0.0f;
    float m_fPeriod = 10000.0f;
    float m_fLastTime = -FLT_MAX;
};

// A swirl around an axis through the field object.
class NiPSysVortexFieldModifier : public NiPSysFieldModifier {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysVortexFieldModifier; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void Update(float time, NiPSysData* data) override;

    const NiPoint3& GetDirection() const { return m_kDirection; }
    void SetDirection(const NiPoint3& direction) { m_kDirection = direction; }

private:
    NiPoint3 m_kDirection;
};
