// Modifiers that change how particles look over their lives: colour from a
// key track, growing and fading sizes, and spinning rotations.
#pragma once

#include "NiKeyData.h"
#include "NiPSysModifier.h"

class NiPSysColorModifier : public NiPSysModifier {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysColorModifier; }

    // Shares the colour data.
    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // Each particle takes the track's colour at age / life span, kept
    // within the key times; a life span of 0 reads the last key.
    void Update(float time, NiPSysData* data) override;

    // Also the first and last key times.
    void SetColorData(NiColorData* data);
    NiColorData* GetColorData() const { return m_spColorData; }

private:
    NiPointer<NiColorData> m_spColorData;
    float m_fStartTime = 0.0f;
    float m_fEndTime = 0.0f;
};

class NiPSysGrowFadeModifier : public NiPSysModifier {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysGrowFadeModifier; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // Sizes grow from 0 over the grow time and shrink over the last fade
    // time of the life, each for its generation only; never below 0.0001.
    void Update(float time, NiPSysData* data) override;

    float m_fGrowTime = 0.0f;
    uint16_t m_usGrowGeneration = 0;
    float m_fFadeTime = 0.0f;
    uint16_t m_usFadeGeneration = 0;
};

class NiPSysRotationModifier : public NiPSysModifier {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysRotationModifier; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // The new particle's axis (two draws when random) and a zero rotation.
    void InitializeNewParticle(NiPSysData* data, uint16_t index) override;
    // Turns each particle about its axis; the angle drops to 0 past 10 pi
    // and is otherwise brought below 2 pi.
    void Update(float time, NiPSysData* data) override;

    float m_fRotationSpeed = 0.0f;
    bool m_bRandomInitialAxis = true;
    NiPoint3 m_kInitialAxis{1.0f, 0.0f, 0.0f};
};
