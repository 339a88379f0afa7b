// Controllers that drive one member of a particle system's modifier, found
// by name: the modifier-controller base, the bool and float bases, the
// active-flag controller and the eleven float controllers.
#pragma once

#include "NiNamedTargetController.h"
#include "NiPSysModifier.h"

class NiPSysModifierCtlr : public NiNamedTargetController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    void AddDebugStrings(NiDebugStrings& lines) const override;
    // A particle system whose name map holds a modifier of the controller's
    // name and of the kind the class drives.
    bool AcceptsTarget(const NiObject* object) const override;
    const char* ControllerId() override { return m_pcTargetName; }
    NiObject* GetNamedTarget() const override { return m_pkModifier; }

    // The system's reset calls it; nothing to forget in these classes.
    virtual void ResetModifierCtlr() {}

    // Not counted: the system holds its modifiers. Null while the name
    // finds nothing on the target.
    NiPSysModifier* GetModifier() const { return m_pkModifier; }
    // Names the modifier; it is looked up at the next attach.
    void SetModifierName(const char* name) { AssignTargetName(name); }
    const char* GetModifierName() const { return m_pcTargetName; }

protected:
    NiPSysModifierCtlr() = default;
    // The modifier class the controller drives.
    virtual const NiTypeRecord* RequiredModifierType() const { return &NiPSysModifier::ms_RTTI; }
    NiObject* FindNamedTarget() const override;
    void SetNamedTarget(NiObject* item) override { m_pkModifier = static_cast<NiPSysModifier*>(item); }

    NiPSysModifier* m_pkModifier = nullptr;
};

// The modifier's value from a boolean interpolator.
class NiPSysModifierBoolCtlr : public NiPSysModifierCtlr {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // Files before 10.1.0.104 link boolean key data after the name.
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void Update(float time) override;

    NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
    void SyncPoseInterpolator(NiInterpolator* interpolator, uint16_t index) override;
    NiBlendInterpolator* MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                               float weightThreshold, uint8_t arraySize) override;
    bool AcceptsInterpolator(const NiInterpolator* interpolator, uint16_t index) const override;

    // The modifier's value now; false without a modifier.
    virtual bool GetModifierValue(bool& value) const = 0;
    virtual void SetModifierValue(bool value) = 0;

protected:
    NiPSysModifierBoolCtlr() = default;
};

// The modifier's value from a float interpolator.
class NiPSysModifierFloatCtlr : public NiPSysModifierCtlr {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // Files before 10.1.0.104 link float key data after the name.
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void Update(float time) override;

    NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
    void SyncPoseInterpolator(NiInterpolator* interpolator, uint16_t index) override;
    NiBlendInterpolator* MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                               float weightThreshold, uint8_t arraySize) override;
    bool AcceptsInterpolator(const NiInterpolator* interpolator, uint16_t index) const override;

    virtual bool GetModifierValue(float& value) const = 0;
    virtual void SetModifierValue(float value) = 0;

protected:
    NiPSysModifierFloatCtlr() = default;
};

// Switches a modifier on and off.
class NiPSysModifierActiveCtlr : public NiPSysModifierBoolCtlr {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysModifierActiveCtlr; }

    NiObject* MakeCopy(CloningContext& context) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    bool GetModifierValue(bool& value) const override;
    // Calls the modifier's SetActive only when the flag changes.
    void SetModifierValue(bool value) override;
};

// The eleven float controllers differ only in the modifier class they need
// and the member they drive (NiPSysModifierCtlrs.cpp).
#define VLTR_PSYS_FLOAT_CTLR(Name)                                                       \
    class Name : public NiPSysModifierFloatCtlr {                                        \
    public:                                                                              \
        static const NiTypeRecord ms_RTTI;                                               \
        const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }          \
        static NiObject* StreamCreate() { return new Name; }                             \
        NiObject* MakeCopy(CloningContext& context) override;                            \
        void AddDebugStrings(NiDebugStrings& lines) const override;                      \
        bool GetModifierValue(float& value) const override;                              \
        void SetModifierValue(float value) override;                                     \
                                                                                         \
    protected:                                                                           \
        const NiTypeRecord* RequiredModifierType() const override;                       \
    };

VLTR_PSYS_FLOAT_CTLR(NiPSysEmitterSpeedCtlr)
VLTR_PSYS_FLOAT_CTLR(NiPSysEmitterDeclinationCtlr)
VLTR_PSYS_FLOAT_CTLR(NiPSysEmitterPlanarAngleCtlr)
VLTR_PSYS_FLOAT_CTLR(NiPSysEmitterLifeSpanCtlr)
VLTR_PSYS_FLOAT_CTLR(NiPSysEmitterInitialRadiusCtlr)
VLTR_PSYS_FLOAT_CTLR(NiPSysFieldMagnitudeCtlr)
VLTR_PSYS_FLOAT_CTLR(NiPSysFieldAttenuationCtlr)
// Also the squared distance.
VLTR_PSYS_FLOAT_CTLR(NiPSysFieldMaxDistanceCtlr)
VLTR_PSYS_FLOAT_CTLR(NiPSysGravityStrengthCtlr)
// The three air-field controllers clamp their value to 0..1.
VLTR_PSYS_FLOAT_CTLR(NiPSysAirFieldAirFrictionCtlr)
VLTR_PSYS_FLOAT_CTLR(NiPSysAirFieldInheritVelocityCtlr)
VLTR_PSYS_FLOAT_CTLR(NiPSysAirFieldSpreadCtlr)

#undef VLTR_PSYS_FLOAT_CTLR
