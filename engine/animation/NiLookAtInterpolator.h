// The look-at interpolator: a transform turning the animated object so that
// one of its axes lies along the line to a target object, with translation,
// roll and scale from optional sub-interpolators. Recomputed on every
// request, since the target moves on its own.
#pragma once

#include "NiInterpolator.h"

class NiAVObject;

class NiLookAtInterpolator : public NiInterpolator {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiLookAtInterpolator; }

    // Flag word: bit 0 flip (the axis points at the target), bits 1-2 the
    // axis (0 x, 1 y, 2 z; 3 gives no turn).
    enum : uint16_t {
        FLIP_MASK = 0x0001,
        AXIS_MASK = 0x0006,
        AXIS_SHIFT = 1,
    };

    // The target is not held by a reference.
    explicit NiLookAtInterpolator(NiAVObject* target = nullptr, uint16_t axis = 0, bool flip = false);
    ~NiLookAtInterpolator() override;

    // Sub-interpolators are cloned on their own; the target pointer is
    // copied and re-aimed at its copy by the fix-up when it was cloned too.
    NiObject* MakeCopy(CloningContext& context) override;
    void FixUpClone(CloningContext& context) override;
    // The target must be a scene object, the translation interpolator give
    // points and the roll and scale interpolators floats.
    void LoadFromStream(NiStream& stream) override;
    // Registers every present sub-interpolator, also after one that was
    // registered already. The target is not registered: it is written as -1
    // unless the save holds it.
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    bool GetTransformValue(float time, NiObject* target, NiQuatTransform& out) override;
    bool SupportsTransform() const override { return true; }
    void CollapseConstantTracks() override;
    void GetKeyTimeRange(float& begin, float& end) const override;
    void AddRangeEndKeys(float start, float end) override;
    NiPointer<NiInterpolator> CopyForRange(float start, float end) override;
    // True at once with a target; else the palette's object of the look-at
    // name becomes the target.
    bool BindTargets(NiAVObjectPalette* palette) override;
    // A named target is dropped for its name (true); an unnamed one stays
    // and the name is dropped (false); without a target nothing changes
    // (false).
    bool UnbindTargets() override;
    bool AlwaysUpdates() const override { return true; }

    uint16_t GetFlags() const { return m_usFlags; }
    uint16_t GetAxis() const { return (m_usFlags & AXIS_MASK) >> AXIS_SHIFT; }
    bool GetFlip() const { return (m_usFlags & FLIP_MASK) != 0; }
    NiAVObject* GetLookAt() const { return m_pkLookAt; }
    void SetLookAt(NiAVObject* target) { m_pkLookAt = target; }
    const char* GetLookAtName() const { return m_pcLookAtName; }
    // Stores a copy; null clears.
    void SetLookAtName(const char* name);
    NiInterpolator* GetTranslateInterpolator() const { return m_spTranslate; }
    NiInterpolator* GetRollInterpolator() const { return m_spRoll; }
    NiInterpolator* GetScaleInterpolator() const { return m_spScale; }
    void SetTranslateInterpolator(NiInterpolator* interpolator) { m_spTranslate = interpolator; }
    void SetRollInterpolator(NiInterpolator* interpolator) { m_spRoll = interpolator; }
    void SetScaleInterpolator(NiInterpolator* interpolator) { m_spScale = interpolator; }
    const NiQuatTransform& GetPoseValue() const { return m_kPose; }
    void SetPoseValue(const NiQuatTransform& pose) { m_kPose = pose; }

private:
    uint16_t m_usFlags = 0;
    NiAVObject* m_pkLookAt = nullptr;
    char* m_pcLookAtName = nullptr;
    NiQuatTransform m_kPose;
    NiPointer<NiInterpolator> m_spTranslate;
    NiPointer<NiInterpolator> m_spRoll;
    NiPointer<NiInterpolator> m_spScale;
};
