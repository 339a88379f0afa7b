// The path interpolator: a position along a curve of position keys, how far
// along given by a track of percentages, optionally turned to follow the
// curve and banked into its bends. The path controller runs the same curve
// routines (PathCurve) over its own fields.
#pragma once

#include <memory>

#include "Matrix3x3.h"
#include "NiInterpolator.h"
#include "NiKeyData.h"

// The curve routines over a path's keys and settings. Every routine wants
// at least two path keys.
struct PathCurve {
    enum : uint16_t {
        LENGTHS_DIRTY = 0x0001,
        OPEN_CURVE = 0x0002,
        ALLOW_FLIP = 0x0004,
        BANK = 0x0008,
        CONSTANT_VELOCITY = 0x0010,
        FOLLOW = 0x0020,
        FLIP = 0x0040,
    };

    const AnimKey* m_pkKeys = nullptr;
    uint32_t m_uiNumKeys = 0;
    uint32_t m_eType = 0;
    uint8_t m_ucKeySize = 0;
    uint16_t m_usFlags = 0;
    int32_t m_iBankDir = 1;
    float m_fMaxBankAngle = 0.0f;
    float m_fSmoothing = 0.0f;
    int16_t m_sFollowAxis = 0;
    float m_fMaxCurvature = 0.0f;

    const AnimKey* Key(uint32_t i) const { return KeyAt(m_pkKeys, i, m_ucKeySize); }
    // Arc length from key i towards key j, up to parameter u.
    float SegmentLength(uint32_t i, uint32_t j, float u) const;
    float Speed(uint32_t i, uint32_t j, float u) const;
    // A table of one length per key (entry k from the first key to key k);
    // answers the total.
    float FillCurveLengths(float* table) const;
    void ConstantVelocityParam(float percent, const float* table, float total, uint32_t& i, uint32_t& j,
                               float& u) const;
    // Key times read as percentages; `lastIdx` is where the search starts.
    void PathParam(float percent, uint32_t& lastIdx, uint32_t& i, uint32_t& j, float& u) const;
    NiPoint3 PathPosition(uint32_t i, uint32_t j, float u) const;
    // Columns are the object's axes.
    Matrix3x3 PathRotation(uint32_t i, uint32_t j, float u) const;
};

class NiPathInterpolator : public NiKeyBasedInterpolator {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPathInterpolator; }

    NiPathInterpolator() = default;
    NiPathInterpolator(NiPosData* path, NiFloatData* percent);
    ~NiPathInterpolator() override;

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;

    bool GetTransformValue(float time, NiObject* target, NiQuatTransform& out) override;
    bool SupportsTransform() const override { return true; }
    void CollapseConstantTracks() override {}
    void GetKeyTimeRange(float& begin, float& end) const override;
    void AddRangeEndKeys(float start, float end) override;
    NiPointer<NiInterpolator> CopyForRange(float start, float end) override;

    enum Channel : uint16_t { PATH, PERCENT };
    uint16_t GetChannelCount() const override { return 2; }
    uint32_t GetChannelKeyCount(uint16_t channel) const override;
    uint32_t GetChannelKeyType(uint16_t channel) const override;
    uint32_t GetChannelKeyContent(uint16_t channel) const override;
    AnimKey* GetChannelKeys(uint16_t channel) const override;
    uint8_t GetChannelKeyStride(uint16_t channel) const override;
    bool IsChannelPosed(uint16_t) const override { return false; }

    // Builds the length table when lengths are dirty; callers that set
    // constant velocity after construction call it.
    void UpdateCurveLengths();
    float ComputeCurveLengths();
    void GetPathKeys(AnimKey*& keys, uint32_t& count, uint32_t& type, uint8_t& stride) const;

    uint16_t GetFlags() const { return m_usFlags; }
    void SetFlags(uint16_t flags) { m_usFlags = flags; }
    void SetBank(int32_t direction, float maxAngle)
    {
        m_iBankDir = direction;
        m_fMaxBankAngle = maxAngle;
    }
    void SetSmoothing(float smoothing) { m_fSmoothing = smoothing; }
    void SetFollowAxis(int16_t axis) { m_sFollowAxis = axis; }
    float GetMaxCurvature() const { return m_fMaxCurvature; }
    float GetTotalLength() const { return m_fTotalLength; }
    NiPosData* GetPathData() const { return m_spPathData; }
    NiFloatData* GetPercentData() const { return m_spPercentData; }

private:
    PathCurve Curve() const;

    uint16_t m_usFlags = PathCurve::LENGTHS_DIRTY | PathCurve::OPEN_CURVE;
    uint32_t m_uiLastPathIdx = 0;
    uint32_t m_uiLastPctIdx = 0;
    NiPointer<NiPosData> m_spPathData;
    NiPointer<NiFloatData> m_spPercentData;
    std::unique_ptr<float[]> m_pfPartialLength;
    uint32_t m_uiLengthCount = 0;  // entries in the table
    float m_fTotalLength = -1.0f;
    float m_fMaxBankAngle = 0.0f;
    float m_fSmoothing = 0.0f;
    int16_t m_sFollowAxis = 0;
    float m_fMaxCurvature = 0.0f;
    int32_t m_iBankDir = 1;
    NiQuaternion m_kRotation{NI_INVALID_FLOAT, NI_INVALID_FLOAT, NI_INVALID_FLOAT, NI_INVALID_FLOAT};
    NiPoint3 m_kPosition{NI_INVALID_FLOAT, NI_INVALID_FLOAT, NI_INVALID_FLOAT};
};
