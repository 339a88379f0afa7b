// B-spline control points (float and compact 16-bit) and the degree-3 basis
// they are evaluated with.
#pragma once

#include "NiObject.h"

class NiBSplineBasisData : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiBSplineBasisData; }

    NiObject* MakeCopy(CloningContext& context) override;
    // A count of 1 to 3 fails the load: the cubic needs four points.
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    void SetControlPointCount(uint32_t count);
    uint32_t GetControlPointCount() const { return m_uiControlPointCount; }
    // The four basis values at normalised time u, and the control points
    // they weigh. Times before the start use the first span. Needs n >= 4.
    void ComputeBasis(float u, int32_t& first, int32_t& last);
    const float* GetValues() const { return m_afValues; }

private:
    uint32_t m_uiControlPointCount = 0;
    float m_afValues[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_fLastParam = -1.0f;
    int32_t m_iLastFirst = 0;
    int32_t m_iLastLast = 3;
};

class NiBSplineData : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiBSplineData; }
    ~NiBSplineData() override;

    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    void SetControlPoints(const float* values, uint32_t count);
    void SetCompactControlPoints(const int16_t* values, uint32_t count);
    uint32_t GetControlPointCount() const { return m_uiControlPointCount; }
    uint32_t GetCompactControlPointCount() const { return m_uiCompactControlPointCount; }

    void GetValueDegree3(float u, float* out, uint32_t dimension, NiBSplineBasisData* basis, uint32_t handle) const;
    void GetCompactValueDegree3(float u, float* out, uint32_t dimension, NiBSplineBasisData* basis, uint32_t handle,
                                float offset, float halfRange) const;

private:
    float* m_pfControlPoints = nullptr;
    int16_t* m_psCompactControlPoints = nullptr;
    uint32_t m_uiControlPointCount = 0;
    uint32_t m_uiCompactControlPointCount = 0;
};
