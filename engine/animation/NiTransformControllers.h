// The controllers of a scene object's local transform: the transform
// controller over one transform interpolator (older files name it
// "NiKeyframeController"), and the old-style roll, look-at and path
// controllers that hold their own data.
#pragma once

#include <memory>

#include "NiInterpController.h"
#include "NiKeyData.h"
#include "NiPathInterpolator.h"

class NiAVObject;

// --- Transform controller (NiTransformController.cpp)
class NiTransformController : public NiSingleInterpController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiTransformController; }

    NiObject* MakeCopy(CloningContext& context) override;
    // Files before 10.1.0.104 link transform data, made an interpolator
    // at linking.
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    void Update(float time) override;
    bool ChangesTargetTransform() const override { return true; }
    NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
    void SyncPoseInterpolator(NiInterpolator* interpolator, uint16_t index) override;
    NiBlendInterpolator* MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                               float weightThreshold, uint8_t arraySize) override;
    bool AcceptsInterpolator(const NiInterpolator* interpolator, uint16_t index) const override;
    bool AcceptsTarget(const NiObject* object) const override;
};

// --- Float-key controllers and the roll controller (NiRollController.cpp)
class NiFloatController : public NiTimeController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    void FixUpClone(CloningContext& context) override;

    NiFloatData* GetFloatData() const { return m_spFloatData; }
    void SetFloatData(NiFloatData* data)
    {
        m_spFloatData = data;
        m_uiLastIdx = 0;
    }

protected:
    // The float value at the last scaled time; false without keys.
    bool FloatValue(float& value);
    void CopyFloatInto(NiFloatController* copy, CloningContext& context);

    uint32_t m_uiLastIdx = 0;
    NiPointer<NiFloatData> m_spFloatData;
};

// Rolls its target about its local Z axis by the float keys (radians), on
// top of whatever rotation the target has at that moment.
class NiRollController : public NiFloatController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiRollController; }

    NiObject* MakeCopy(CloningContext& context) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void Update(float time) override;
    bool ChangesTargetTransform() const override { return true; }
    bool TargetIsRequiredType() const override;
};

// --- Look-at controller (NiLookAtController.cpp)
class NiLookAtController : public NiTimeController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiLookAtController; }

    enum : uint16_t {
        TOWARDS = 0x0001,  // clear: the axis points away from the object
        AXIS_MASK = 0x0006,
        AXIS_SHIFT = 1,
    };

    NiLookAtController();

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;
    // The look-at object is not counted: a loaded one outside the target's
    // scene tree (which nothing might hold) fails the load.
    void AfterLinkFixUps(NiStream& stream) override;

    void Update(float time) override;
    bool ChangesTargetTransform() const override { return true; }
    bool TargetIsRequiredType() const override;

    uint16_t GetLookAtFlags() const { return m_usLookAtFlags; }
    void SetLookAtFlags(uint16_t flags) { m_usLookAtFlags = flags; }
    // Not counted: the object is held by the scene.
    NiAVObject* GetLookAt() const { return m_pkLookAt; }
    void SetLookAt(NiAVObject* object) { m_pkLookAt = object; }

    // The local rotation that turns `target`'s chosen axis to the point
    // (world space) as the flags say.
    static Matrix3x3 LookAtRotation(const NiAVObject& target, const NiPoint3& point, uint16_t flags);

private:
    uint16_t m_usLookAtFlags = 0;
    NiAVObject* m_pkLookAt = nullptr;
};

// --- Path controller (NiPathController.cpp)
class NiPathController : public NiTimeController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPathController; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;

    void Update(float time) override;
    bool ChangesTargetTransform() const override { return true; }
    bool TargetIsRequiredType() const override;

    void SetPathData(NiPosData* path);
    void SetPercentData(NiFloatData* percent);
    NiPosData* GetPathData() const { return m_spPathData; }
    NiFloatData* GetPercentData() const { return m_spPercentData; }
    uint16_t GetPathFlags() const { return m_usPathFlags; }
    void SetPathFlags(uint16_t flags) { m_usPathFlags = flags; }
    void SetBank(int32_t direction, float maxAngle)
    {
        m_iBankDir = direction;
        m_fMaxBankAngle = maxAngle;
    }
    void SetSmoothing(float smoothing) { m_fSmoothing = smoothing; }
    void SetFollowAxis(int16_t axis) { m_sFollowAxis = axis; }
    int32_t GetBankDir() const { return m_iBankDir; }
    float GetMaxBankAngle() const { return m_fMaxBankAngle; }
    float GetSmoothing() const { return m_fSmoothing; }
    int16_t GetFollowAxis() const { return m_sFollowAxis; }
    float GetMaxCurvature() const { return m_fMaxCurvature; }
    // Builds the arc lengths when they are not built (constant velocity).
    float ComputeCurveLengths();

private:
    PathCurve Curve() const;

    uint16_t m_usPathFlags = PathCurve::LENGTHS_DIRTY | PathCurve::OPEN_CURVE;
    uint32_t m_uiLastPathIdx = 0;
    uint32_t m_uiLastPctIdx = 0;
    NiPointer<NiPosData> m_spPathData;
    NiPointer<NiFloatData> m_spPercentData;
    std::unique_ptr<float[]> m_pfPartialLength;
    uint32_t m_uiLengthCount = 0;
    float m_fTotalLength = -1.0f;
    float m_fMaxBankAngle = 0.0f;
    float m_fSmoothing = 0.0f;
    int16_t m_sFollowAxis = 0;
    float m_fMaxCurvature = 0.0f;
    int32_t m_iBankDir = 1;
};
