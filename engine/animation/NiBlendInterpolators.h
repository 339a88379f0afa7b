// The seven blend interpolators: quaternion, point, float, colour and bool
// blends over a cached value, the transform blend, and the root-motion blend
// that keeps accumulating its entries' motion across loops.
#pragma once

#include "InterpValueKind.h"
#include "Matrix3x3.h"
#include "NiBlendInterpolator.h"

// --- One value kind with a streamed cached value (NiBlendValueInterpolators.cpp)
template <class Derived, class V>
class NiBlendValueInterpolator : public NiBlendInterpolator {
public:
    using Kind = InterpValueKind<V>;

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    const V& GetCachedValue() const { return m_Value; }

protected:
    NiBlendValueInterpolator() = default;
    NiBlendValueInterpolator(bool managerControlled, float threshold, uint8_t size)
        : NiBlendInterpolator(managerControlled, threshold, size)
    {
    }
    // The common frame of a value request; false leaves `out` as the
    // class's rules say (untouched, or the invalid value).
    bool BlendedValue(float time, NiObject* target, V& out);

    V m_Value = Kind::Invalid();
    // Not streamed: whether the cached point or colour holds a result.
    bool m_bValueValid = false;

private:
    bool SingleValue(float time, NiObject* target, V& out);
    bool MixedValue(float time, NiObject* target, V& out);
};

#define VLTR_BLEND_VALUE_CLASS(Name, V)                                          \
    class Name : public NiBlendValueInterpolator<Name, V> {                      \
    public:                                                                      \
        static const NiTypeRecord ms_RTTI;                                       \
        const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }  \
        static NiObject* StreamCreate() { return new Name; }                     \
        Name() = default;                                                        \
        Name(bool managerControlled, float threshold, uint8_t size)              \
            : NiBlendValueInterpolator(managerControlled, threshold, size)       \
        {                                                                        \
        }                                                                        \
        bool AcceptsInterpolator(const NiInterpolator* interpolator) const override;

VLTR_BLEND_VALUE_CLASS(NiBlendQuaternionInterpolator, NiQuaternion)
    bool GetQuaternionValue(float time, NiObject* target, NiQuaternion& out) override
    {
        return BlendedValue(time, target, out);
    }
    bool SupportsQuaternion() const override { return true; }
};

VLTR_BLEND_VALUE_CLASS(NiBlendPoint3Interpolator, NiPoint3)
    bool GetPoint3Value(float time, NiObject* target, NiPoint3& out) override
    {
        return BlendedValue(time, target, out);
    }
    bool SupportsPoint3() const override { return true; }
};

VLTR_BLEND_VALUE_CLASS(NiBlendFloatInterpolator, float)
    bool GetFloatValue(float time, NiObject* target, float& out) override { return BlendedValue(time, target, out); }
    bool SupportsFloat() const override { return true; }
};

VLTR_BLEND_VALUE_CLASS(NiBlendColorInterpolator, NiColorA)
    bool GetColorValue(float time, NiObject* target, NiColorA& out) override
    {
        return BlendedValue(time, target, out);
    }
    bool SupportsColor() const override { return true; }
};

// The cached value is 0, 1, or NI_INVALID_BOOL.
VLTR_BLEND_VALUE_CLASS(NiBlendBoolInterpolator, uint8_t)
    bool GetBoolValue(float time, NiObject* target, bool& out) override;
    bool SupportsBool() const override { return true; }
};

#undef VLTR_BLEND_VALUE_CLASS

// --- Transforms (NiBlendTransformInterpolator.cpp)
class NiBlendTransformInterpolator : public NiBlendInterpolator {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiBlendTransformInterpolator; }
    NiBlendTransformInterpolator() = default;
    NiBlendTransformInterpolator(bool managerControlled, float threshold, uint8_t size)
        : NiBlendInterpolator(managerControlled, threshold, size)
    {
    }

    NiObject* MakeCopy(CloningContext& context) override;
    // Files up to 10.1.0.109 add a pose that is read and dropped.
    void LoadFromStream(NiStream& stream) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    bool GetTransformValue(float time, NiObject* target, NiQuatTransform& out) override;
    bool SupportsTransform() const override { return true; }
    bool AcceptsInterpolator(const NiInterpolator* interpolator) const override;
    // Copies the blend state into an existing object (one embedded elsewhere).
    void CopyMembersInto(NiBlendTransformInterpolator& copy, CloningContext& context) { CopyBlendInto(&copy, context); }
};

// Root motion: the object keeps moving from where each loop of its
// animation ended instead of jumping back.
class NiBlendAccumTransformInterpolator : public NiBlendInterpolator {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiBlendAccumTransformInterpolator; }
    NiBlendAccumTransformInterpolator() = default;
    NiBlendAccumTransformInterpolator(bool managerControlled, float threshold, uint8_t size);

    struct AccumRecord {
        float m_fLastTime = NI_INVALID_FLOAT;
        NiQuatTransform m_kLastValue;
        NiQuatTransform m_kDelta;  // motion since the previous evaluation, in the accumulated frame
        Matrix3x3 m_kFrame;        // carries the entry's motion into the accumulated frame

        void Reset();
    };

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    bool GetTransformValue(float time, NiObject* target, NiQuatTransform& out) override;
    bool SupportsTransform() const override { return true; }

    uint8_t AddEntry(NiInterpolator* interpolator, float weight, int8_t priority, float easeFactor) override;
    NiPointer<NiInterpolator> RemoveEntry(uint8_t index) override;
    bool AcceptsInterpolator(const NiInterpolator* interpolator) const override;
    bool GrowEntries() override;
    // The accumulated transform with the single entry's present motion;
    // false before anything accumulated.
    bool GetAccumulatedTransform(NiQuatTransform& out) const;

    const AccumRecord* GetRecord(uint8_t index) const
    {
        return index < m_ucArraySize ? &m_pkAccumArray[index] : nullptr;
    }

private:
    bool SingleTransform(float time, NiObject* target, NiQuatTransform& out);
    bool MixedTransform(float time, NiObject* target, NiQuatTransform& out);
    void AdvanceRecord(uint8_t index, float time, NiObject* target);
    // The rotation carrying motion relative to `rotation` into the
    // accumulated frame.
    Matrix3x3 FrameFor(const NiQuatTransform& value) const;

    NiQuatTransform m_kAccumulated;
    std::unique_ptr<AccumRecord[]> m_pkAccumArray;
    bool m_bReset = false;
};
