// One controller driving the local transforms of many scene objects, each
// through its own embedded blend interpolator filled by controller sequences.
#pragma once

#include <cstdint>

#include "NiBlendInterpolators.h"
#include "NiInterpController.h"

class NiAVObject;

class NiMultiTargetTransformController : public NiInterpController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiMultiTargetTransformController; }
    NiMultiTargetTransformController() = default;
    ~NiMultiTargetTransformController() override;
    NiMultiTargetTransformController(const NiMultiTargetTransformController&) = delete;
    NiMultiTargetTransformController& operator=(const NiMultiTargetTransformController&) = delete;

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;

    void Update(float time) override;
    bool TargetIsRequiredType() const override;

    uint16_t InterpolatorCount() const override { return m_usNumInterps; }
    const char* InterpolatorId(uint16_t index) const override;
    uint16_t InterpolatorIndex(const char* id) const override;
    NiInterpolator* InterpolatorAt(uint16_t index) const override;
    void SetInterpolatorAt(NiInterpolator*, uint16_t) override {}
    void RefreshKeyTimes() override;
    NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
    void SyncPoseInterpolator(NiInterpolator*, uint16_t) override {}
    NiBlendInterpolator* MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                               float weightThreshold, uint8_t arraySize) override;
    void ExtendInterpolatorRanges(float start, float end) override;
    bool AcceptsInterpolator(const NiInterpolator* interpolator, uint16_t) const override
    {
        return interpolator && interpolator->SupportsTransform();
    }

    // Replaces the slots with `count` empty ones.
    void SetSlotCount(uint16_t count);
    // The first free slot now holding `object`; NO_INDEX when none is free.
    uint16_t AddTarget(NiAVObject* object);
    NiAVObject* GetTargetAt(uint16_t index) const { return index < m_usNumInterps ? m_ppkTargets[index] : nullptr; }

private:
    void FreeSlots();

    NiBlendTransformInterpolator* m_pkBlendInterps = nullptr;  // embedded, one extra reference each
    NiAVObject** m_ppkTargets = nullptr;                      // not counted; null is a free slot
    uint16_t m_usNumInterps = 0;
};
