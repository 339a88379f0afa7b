// The bases of controllers that drive their target from interpolators: the
// interpolator interface of a controller, the one-interpolator controller
// with the update step its classes share, and the float, bool and point3
// bases. Older files link key data instead of an interpolator; the classes
// turn it into the matching interpolator when they link.
#pragma once

#include "NiInterpolator.h"
#include "NiKeyInterpolators.h"
#include "NiObjectNET.h"
#include "NiStream.h"
#include "NiTimeController.h"

class NiBlendInterpolator;

class NiInterpController : public NiTimeController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // Files carry an interpolator link from here on (a key-data link before).
    static constexpr uint32_t VERSION_INTERPOLATOR_LINK = NiPackVersion(10, 1, 0, 104);
    // The last version with the manager byte (first: the version above).
    static constexpr uint32_t VERSION_LAST_MANAGER_BYTE = NiPackVersion(10, 1, 0, 108);
    static constexpr uint16_t NO_INDEX = 0xFFFF;

    NiInterpController();

    // Files 10.1.0.104 to 10.1.0.108 hold a manager byte; it is never written.
    void LoadFromStream(NiStream& stream) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    virtual uint16_t InterpolatorCount() const = 0;
    // The identifying text of an interpolator; null when there is none.
    virtual const char* InterpolatorId(uint16_t index) const = 0;
    // NO_INDEX when no interpolator matches.
    virtual uint16_t InterpolatorIndex(const char* id) const = 0;
    virtual NiInterpolator* InterpolatorAt(uint16_t index) const = 0;
    virtual void SetInterpolatorAt(NiInterpolator* interpolator, uint16_t index) = 0;
    // The key-time range from the interpolators.
    virtual void RefreshKeyTimes();
    // Tells apart several controllers of one class on one target; null here.
    virtual const char* ControllerId() { return nullptr; }
    // A new constant interpolator holding the target's value now.
    virtual NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) = 0;
    // Sets a constant interpolator of the class's own kind to the target's
    // value now; others are left alone.
    virtual void SyncPoseInterpolator(NiInterpolator* interpolator, uint16_t index) = 0;
    // A new blend interpolator of the value type; null when none can be made.
    virtual NiBlendInterpolator* MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                                       float weightThreshold, uint8_t arraySize) = 0;
    // Gives every interpolator keys at both ends of the range.
    virtual void ExtendInterpolatorRanges(float start, float end) = 0;
    virtual bool AcceptsInterpolator(const NiInterpolator* interpolator, uint16_t index) const = 0;
};

class NiSingleInterpController : public NiInterpController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // The interpolator link from 10.1.0.104, resolved while reading.
    void LoadFromStream(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;
    bool TargetIsRequiredType() const override { return AcceptsTarget(m_pkTarget); }

    // The index and text arguments mean the one interpolator.
    uint16_t InterpolatorCount() const override { return 1; }
    const char* InterpolatorId(uint16_t) const override { return nullptr; }
    uint16_t InterpolatorIndex(const char*) const override { return 0; }
    NiInterpolator* InterpolatorAt(uint16_t) const override { return m_spInterpolator; }
    void SetInterpolatorAt(NiInterpolator* interpolator, uint16_t) override { m_spInterpolator = interpolator; }
    void RefreshKeyTimes() override;
    void ExtendInterpolatorRanges(float start, float end) override;

    // Whether the object is of the kind the class drives; false for null.
    virtual bool AcceptsTarget(const NiObject* object) const = 0;

    NiInterpolator* GetInterpolator() const { return m_spInterpolator; }
    void SetInterpolator(NiInterpolator* interpolator) { m_spInterpolator = interpolator; }

protected:
    // The copy step of every derived MakeCopy: the timing, then a copy of
    // the interpolator through the same context.
    void CopyIntoClone(NiSingleInterpController* clone, CloningContext& context);
    // The update step's checks: the interpolator to ask at the last scaled
    // time, or null when the update stops (no usable target, nothing new,
    // no interpolator). A manager-controlled controller asks at the invalid
    // time, every update.
    // Inline: every controller of a scene runs it each frame.
    NiInterpolator* InterpolatorForUpdate(float time)
    {
        if (!HasUsableTarget())
            return nullptr;
        if (IsManagerControlled()) {
            // The owning sequence has brought the blend interpolator up to date.
            m_fLastScaledTime = TIME_UNSET;
        } else if (UpdateIsUnneeded(time) && !(m_spInterpolator && m_spInterpolator->AlwaysUpdates())) {
            return nullptr;
        }
        return m_spInterpolator;
    }
    // Older files: the data link that stands for the interpolator, read
    // after the class's own fields and turned into an interpolator of the
    // data's kind when linking. The wrong kind of data fails the load.
    static void ReadOldDataLink(NiStream& stream);
    template <class Interp, class Data>
    void ResolveOldDataLink(NiStream& stream)
    {
        if (stream.GetFileVersion() >= VERSION_INTERPOLATOR_LINK)
            return;
        Data* data = stream.ResolveNextLinkAs<Data>();
        if (stream.HasFailed())
            return;
        NiPointer<NiInterpolator> interpolator = new Interp(data);
        m_spInterpolator = interpolator;
        interpolator->CollapseConstantTracks();
    }

    NiPointer<NiInterpolator> m_spInterpolator;
};

// --- Typed bases: the value type, its pose and blend interpolators.

class NiFloatInterpController : public NiSingleInterpController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    void AddDebugStrings(NiDebugStrings& lines) const override;

    NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
    void SyncPoseInterpolator(NiInterpolator* interpolator, uint16_t index) override;
    NiBlendInterpolator* MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                               float weightThreshold, uint8_t arraySize) override;
    bool AcceptsInterpolator(const NiInterpolator* interpolator, uint16_t) const override
    {
        return interpolator && interpolator->SupportsFloat();
    }
    // The target's value now; a class that cannot read it leaves `value`.
    virtual void CurrentTargetValue(float& value) const = 0;

protected:
    // Steps 1 to 3 of the update; false when the target is to stay as it is.
    bool ValueForUpdate(float time, float& value)
    {
        NiInterpolator* interpolator = InterpolatorForUpdate(time);
        return interpolator && interpolator->GetFloatValue(m_fLastScaledTime, m_pkTarget, value);
    }
    void ResolveOldFloatData(NiStream& stream) { ResolveOldDataLink<NiFloatInterpolator, NiFloatData>(stream); }
};

class NiBoolInterpController : public NiSingleInterpController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    void AddDebugStrings(NiDebugStrings& lines) const override;

    NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
    void SyncPoseInterpolator(NiInterpolator* interpolator, uint16_t index) override;
    NiBlendInterpolator* MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                               float weightThreshold, uint8_t arraySize) override;
    bool AcceptsInterpolator(const NiInterpolator* interpolator, uint16_t) const override
    {
        return interpolator && interpolator->SupportsBool();
    }
    virtual void CurrentTargetValue(bool& value) const = 0;

protected:
    bool ValueForUpdate(float time, bool& value)
    {
        NiInterpolator* interpolator = InterpolatorForUpdate(time);
        return interpolator && interpolator->GetBoolValue(m_fLastScaledTime, m_pkTarget, value);
    }
    void ResolveOldBoolData(NiStream& stream) { ResolveOldDataLink<NiBoolInterpolator, NiBoolData>(stream); }
};

// Also colours, as r, g, b.
class NiPoint3InterpController : public NiSingleInterpController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    void AddDebugStrings(NiDebugStrings& lines) const override;

    NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
    void SyncPoseInterpolator(NiInterpolator* interpolator, uint16_t index) override;
    NiBlendInterpolator* MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                               float weightThreshold, uint8_t arraySize) override;
    bool AcceptsInterpolator(const NiInterpolator* interpolator, uint16_t) const override
    {
        return interpolator && interpolator->SupportsPoint3();
    }
    virtual void CurrentTargetValue(NiPoint3& value) const = 0;

protected:
    bool ValueForUpdate(float time, NiPoint3& value)
    {
        NiInterpolator* interpolator = InterpolatorForUpdate(time);
        return interpolator && interpolator->GetPoint3Value(m_fLastScaledTime, m_pkTarget, value);
    }
    void ResolveOldPoint3Data(NiStream& stream) { ResolveOldDataLink<NiPoint3Interpolator, NiPosData>(stream); }
};
