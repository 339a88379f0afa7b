// The emitter controller: how many particles an emitter creates each
// update and with which ages, from a birth-rate and an emitter-active
// interpolator; and the key data older files give it instead.
#pragma once

#include <cfloat>
#include <vector>

#include "AnimTrack.h"
#include "NiPSysModifierCtlrs.h"

class NiPSysEmitter;

// Birth-rate and emitter-active keys of files before 10.1.0.104; linking
// such a file moves them into the controller's interpolators.
class NiPSysEmitterCtlrData : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysEmitterCtlrData; }

    ~NiPSysEmitterCtlrData() override;
    // Birth-rate keys, then emitter-active keys (stepped, without a type
    // field, before 10.1.0.104).
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    AnimTrack m_kBirthRate;
    AnimTrack m_kEmitterActive;
};

class NiPSysEmitterCtlr : public NiPSysModifierCtlr {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysEmitterCtlr; }

    enum : uint16_t { BIRTH_RATE_INDEX = 0, EMITTER_ACTIVE_INDEX = 1 };

    // The copy gets a copy of the emitter-active interpolator.
    NiObject* MakeCopy(CloningContext& context) override;
    // The modifier-controller part, then the emitter-active interpolator
    // link (the old key data before 10.1.0.104).
    void LoadFromStream(NiStream& stream) override;
    // Each interpolator must be of the kind its place takes; old key data
    // becomes a float and a boolean interpolator.
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;

    // Emits the particles born since the last update.
    void Update(float time) override;
    // The next update only records the time.
    void Deactivate() override;

    // --- The two interpolators, "BirthRate" (0) and "EmitterActive" (1)
    uint16_t InterpolatorCount() const override { return 2; }
    const char* InterpolatorId(uint16_t index) const override;
    // Case does not matter.
    uint16_t InterpolatorIndex(const char* id) const override;
    NiInterpolator* InterpolatorAt(uint16_t index) const override;
    void SetInterpolatorAt(NiInterpolator* interpolator, uint16_t index) override;
    // The union of both interpolators' ranges.
    void RefreshKeyTimes() override;
    void ExtendInterpolatorRanges(float start, float end) override;
    // A constant 0 birth rate, or a constant false.
    NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
    void SyncPoseInterpolator(NiInterpolator*, uint16_t) override {}
    NiBlendInterpolator* MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                               float weightThreshold, uint8_t arraySize) override;
    bool AcceptsInterpolator(const NiInterpolator* interpolator, uint16_t index) const override;

    // Particles born on the grid a + k / r within the window (after S and
    // a, up to min(E, b)), each with its age at the window's end, handed to
    // the emitter at `time`. Never more than the data has free slots.
    void EmitInInterval(float time, float endLimit, float startLimit, float start, float end, float rate);

    NiInterpolator* GetEmitterActiveInterpolator() const { return m_spEmitterActive; }
    void SetEmitterActiveInterpolator(NiInterpolator* interpolator) { m_spEmitterActive = interpolator; }
    NiPSysEmitter* GetEmitter() const;
    float GetLastEmissionTime() const { return m_fLastEmissionTime; }

protected:
    const NiTypeRecord* RequiredModifierType() const override;

private:
    // Emits over the true runs of the active keys between `from` (in state
    // `state`) and `to`.
    void WalkActiveRuns(float from, bool state, float to, float timeBase, const AnimKey* keys, uint32_t count,
                        uint32_t type, uint8_t stride, NiInterpolator* rate);
    void ConvertOldData(NiPSysEmitterCtlrData* data);

    NiPointer<NiInterpolator> m_spEmitterActive;
    float m_fLastEmissionTime = -FLT_MAX;
    bool m_bLastActive = false;
    std::vector<float> m_kAges;
    // Compared only, never followed.
    const NiInterpolator* m_pkLastActiveSeen = nullptr;
};
