// The B-spline interpolators: values from cubic B-spline curves whose
// control points live in a shared NiBSplineData, plain or compact.
#pragma once

#include <algorithm>
#include <cfloat>
#include <iterator>

#include "NiBSplineData.h"
#include "NiInterpolator.h"

// Samples animated values from cubic B-spline curves over a start and end time. The base class
// holds the time span and the shared data and basis, while its subclasses answer for their
// channels: how many there are, how many floats each yields, and the handle that leads to its
// control points. After loading, LinkAfterLoad checks those channels against the control point
// array. To sample, a time is normalised and each channel evaluated at it; a channel without
// control points leaves its output as it was. The compact template adds an offset and half range
// per channel to any of these classes.
constexpr uint32_t NI_BSPLINE_NO_HANDLE = 0xFFFF;

// Code that works on this base sees a curve only through the channel queries, so an override that
// changes one of them must keep the count, dimension and handle of a channel consistent with each
// other.
class NiBSplineInterpolator : public NiInterpolator {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    void LoadFromStream(NiStream& stream) override;
    // Fails the load when a channel's control points run past the array.
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void GetKeyTimeRange(float& begin, float& end) const override;
    // Not cut to ranges.
    NiPointer<NiInterpolator> CopyForRange(float, float) override { return nullptr; }

    virtual uint16_t GetChannelCount() const = 0;
    virtual uint32_t GetControlPointCount(uint16_t channel) const;
    virtual uint32_t GetChannelDimension(uint16_t channel) const = 0;
    // Channels past the count report degree 0 instead of failing, so a caller may probe any index.
    virtual uint32_t GetChannelDegree(uint16_t channel) const { return channel < GetChannelCount() ? 3 : 0; }
    virtual bool IsChannelPosed(uint16_t channel) const = 0;
    virtual bool UsesCompactControlPoints() const { return false; }
    virtual uint32_t GetChannelControlPointBytes(uint16_t channel) const;
    virtual uint32_t GetControlHandle(uint16_t channel) const = 0;
    virtual void SetControlHandle(uint32_t handle, uint16_t channel) = 0;
    // Compact classes: the channel's offset and half range.
    virtual void GetCompactRange(uint16_t, float& offset, float& halfRange) const
    {
        // Offset 0 with half range 1 is the neutral pair, which leaves a value unchanged when it
        // is scaled and shifted.
        offset = 0.0f;
        halfRange = 1.0f;
    }

    // An empty object of this object's own class, for copies.
    virtual NiBSplineInterpolator* NewEmpty() const = 0;

    void SetTimes(float start, float end)
    {
        m_fStartTime = start;
        m_fEndTime = end;
    }
    void SetData(NiBSplineData* data, NiBSplineBasisData* basis)
    {
        m_spData = data;
        m_spBasisData = basis;
    }

    // The start lies above the end until SetTimes or a load fills them in, so the untouched pair
    // is an empty span that no time falls into.
    float m_fStartTime = FLT_MAX;
    float m_fEndTime = -FLT_MAX;

protected:
    void CopyBaseInto(NiBSplineInterpolator* copy, CloningContext& context);
    void CheckHandles(NiStream& stream) const;
    // Normalised time; 0 when the start and end times are equal.
    float NormalizedTime(float time) const;
    // False (and `out` untouched) for a channel without control points.
    bool EvaluateChannel(float u, uint16_t channel, float* out) const;

    // Both are held through counted pointers, so several interpolators can share one set of
    // control points and the last holder releases it.
    NiPointer<NiBSplineData> m_spData;
    NiPointer<NiBSplineBasisData> m_spBasisData;
};

// --- Transform (NiBSplineInterpolators.cpp)
class NiBSplineTransformInterpolator : public NiBSplineInterpolator {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiBSplineTransformInterpolator; }
    NiBSplineInterpolator* NewEmpty() const override { return new NiBSplineTransformInterpolator; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    bool GetTransformValue(float time, NiObject* target, NiQuatTransform& out) override;
    bool SupportsTransform() const override { return true; }
    uint16_t GetChannelCount() const override { return 3; }
    uint32_t GetChannelDimension(uint16_t channel) const override;
    bool IsChannelPosed(uint16_t channel) const override;
    uint32_t GetControlHandle(uint16_t channel) const override;
    void SetControlHandle(uint32_t handle, uint16_t channel) override;

    NiQuatTransform m_kPose;
    // One handle per channel, so the array length must stay equal to GetChannelCount here and to
    // the channel count given to the compact variant below.
    uint32_t m_auiHandles[3] = {NI_BSPLINE_NO_HANDLE, NI_BSPLINE_NO_HANDLE, NI_BSPLINE_NO_HANDLE};

};

// --- One value of DIM floats (NiBSplineInterpolators.cpp)
template <class Derived, class V, uint32_t DIM>
class NiBSplineValueInterpolator : public NiBSplineInterpolator {
public:
    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;

    uint16_t GetChannelCount() const override { return 1; }
    uint32_t GetChannelDimension(uint16_t channel) const override { return channel == 0 ? DIM : 0; }
    // The single channel counts as posed when it has no control points, in which case ValueAt
    // falls back on the stored value. Other channel numbers are not posed.
    bool IsChannelPosed(uint16_t channel) const override { return channel == 0 && GetControlPointCount(0) == 0; }
    uint32_t GetControlHandle(uint16_t channel) const override { return channel == 0 ? m_uiHandle : NI_BSPLINE_NO_HANDLE; }
    void SetControlHandle(uint32_t handle, uint16_t channel) override
    {
        // Handles for channels other than 0 are dropped without notice, matching GetControlHandle,
        // which reports no handle for them.
        if (channel == 0)
            m_uiHandle = handle;
    }

    V m_Value{};
    uint32_t m_uiHandle = NI_BSPLINE_NO_HANDLE;

protected:
    // Always true: a channel without control points keeps the value.
    bool ValueAt(float time, V& out);
};

// Gives a concrete class its own type record, stream factory and NewEmpty. Every concrete class
// needs it, the compact ones too: without it they would inherit these from their plain base,
// report its type and be created as it. Each ms_RTTI still needs a definition outside the class.
// The macro leaves the access level at public for the members after it.
#define VLTR_BSPLINE_CLASS(Name)                                              \
public:                                                                       \
    static const NiTypeRecord ms_RTTI;                                        \
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }   \
    static NiObject* StreamCreate() { return new Name; }                      \
    NiBSplineInterpolator* NewEmpty() const override { return new Name; }

class NiBSplinePoint3Interpolator
    : public NiBSplineValueInterpolator<NiBSplinePoint3Interpolator, NiPoint3, 3> {
    VLTR_BSPLINE_CLASS(NiBSplinePoint3Interpolator)
    bool GetPoint3Value(float time, NiObject*, NiPoint3& out) override { return ValueAt(time, out); }
    bool SupportsPoint3() const override { return true; }
};

class NiBSplineFloatInterpolator : public NiBSplineValueInterpolator<NiBSplineFloatInterpolator, float, 1> {
    VLTR_BSPLINE_CLASS(NiBSplineFloatInterpolator)
    bool GetFloatValue(float time, NiObject*, float& out) override { return ValueAt(time, out); }
    bool SupportsFloat() const override { return true; }
};

class NiBSplineColorInterpolator : public NiBSplineValueInterpolator<NiBSplineColorInterpolator, NiColorA, 4> {
    VLTR_BSPLINE_CLASS(NiBSplineColorInterpolator)
    bool GetColorValue(float time, NiObject*, NiColorA& out) override { return ValueAt(time, out); }
    bool SupportsColor() const override { return true; }
};

// --- Compact variants: 16-bit control points with an offset and a half
// range per channel.
template <class Base, uint32_t CHANNELS>
class NiBSplineCompact : public Base {
public:
    NiObject* MakeCopy(CloningContext& context) override
    {
        // The downcast holds only if the base copy was created through the virtual NewEmpty, which
        // yields the compact class. A base MakeCopy that named its own class would make the write
        // to m_afRange run past the object.
        auto* copy = static_cast<NiBSplineCompact*>(Base::MakeCopy(context));
        std::copy(std::begin(m_afRange), std::end(m_afRange), copy->m_afRange);
        return copy;
    }
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    bool UsesCompactControlPoints() const override { return true; }
    void GetCompactRange(uint16_t channel, float& offset, float& halfRange) const override
    {
        // Pairs lie one after another, so channel 2 reads elements 4 and 5. The index is not
        // checked: the channel must be below CHANNELS.
        offset = m_afRange[2 * channel];
        halfRange = m_afRange[2 * channel + 1];
    }

    // Offset and half range of each channel.
    float m_afRange[2 * CHANNELS];
    // FLT_MAX marks each pair as not yet set until a load or a copy overwrites it.
    NiBSplineCompact() { std::fill(std::begin(m_afRange), std::end(m_afRange), FLT_MAX); }
};

// The 3 must match the transform's channel count, which gives six floats in m_afRange.
class NiBSplineCompTransformInterpolator : public NiBSplineCompact<NiBSplineTransformInterpolator, 3> {
    VLTR_BSPLINE_CLASS(NiBSplineCompTransformInterpolator)
};
// All three coordinates belong to one channel, so x, y and z share a single offset and half range.
class NiBSplineCompPoint3Interpolator : public NiBSplineCompact<NiBSplinePoint3Interpolator, 1> {
    VLTR_BSPLINE_CLASS(NiBSplineCompPoint3Interpolator)
};
class NiBSplineCompFloatInterpolator : public NiBSplineCompact<NiBSplineFloatInterpolator, 1> {
    VLTR_BSPLINE_CLASS(NiBSplineCompFloatInterpolator)
};
// As with the point, the four colour components share one offset and half range.
class NiBSplineCompColorInterpolator : public NiBSplineCompact<NiBSplineColorInterpolator, 1> {
    VLTR_BSPLINE_CLASS(NiBSplineCompColorInterpolator)
};

#undef VLTR_BSPLINE_CLASS
