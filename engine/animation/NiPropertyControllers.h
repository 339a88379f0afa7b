// Controllers of one simple value: a scene object's visibility, a
// material's alpha or one of its colours, a light's ambient or diffuse
// colour. The flip controller lives in NiFlipController.h.
#pragma once

#include "NiInterpController.h"

// Shows (true) or hides (false) an NiAVObject through its app-culled flag.
class NiVisController : public NiBoolInterpController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiVisController; }

    NiObject* MakeCopy(CloningContext& context) override;
    // Before 10.1.0.104 a bool data link follows.
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void Update(float time) override;
    bool AcceptsTarget(const NiObject* object) const override;
    void CurrentTargetValue(bool& value) const override;
};

// A material's alpha.
class NiAlphaController : public NiFloatInterpController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiAlphaController; }

    NiObject* MakeCopy(CloningContext& context) override;
    // Before 10.1.0.104 a float data link follows.
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void Update(float time) override;
    bool AcceptsTarget(const NiObject* object) const override;
    void CurrentTargetValue(float& value) const override;
};

// One colour of a material, each channel clamped to [0, 1].
class NiMaterialColorController : public NiPoint3InterpController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiMaterialColorController; }

    // The low three bits of the colour word; 4 to 7 select none.
    enum Field : uint16_t { AMBIENT = 0, DIFFUSE = 1, SPECULAR = 2, EMISSIVE = 3 };
    static constexpr uint16_t FIELD_MASK = 0x0007;

    NiObject* MakeCopy(CloningContext& context) override;
    // The colour word from 10.0.1.2 (older: the legacy flags' bits 5-12);
    // before 10.1.0.104 a position data link follows.
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void Update(float time) override;
    bool AcceptsTarget(const NiObject* object) const override;
    void CurrentTargetValue(NiPoint3& value) const override;
    // "AMB", "DIFF", "SPEC", "SELF_ILLUM"; null for none.
    const char* ControllerId() override;

    uint16_t GetColorWord() const { return m_usColorWord; }
    void SetColorWord(uint16_t word) { m_usColorWord = word; }

private:
    // Any other bits are kept and saved with the word.
    uint16_t m_usColorWord = 0;
};

// A light's ambient colour (bit 0 set) or its diffuse colour, which also
// sets the specular colour; the other colours go black.
class NiLightColorController : public NiPoint3InterpController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiLightColorController; }

    static constexpr uint16_t AMBIENT_BIT = 0x0001;

    NiObject* MakeCopy(CloningContext& context) override;
    // The colour word from 10.0.1.2 (older: the legacy flags' bits 5-10);
    // before 10.1.0.104 a position data link follows.
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void Update(float time) override;
    bool AcceptsTarget(const NiObject* object) const override;
    void CurrentTargetValue(NiPoint3& value) const override;
    // "Ambient" or "Diffuse".
    const char* ControllerId() override;

    uint16_t GetColorWord() const { return m_usColorWord; }
    void SetColorWord(uint16_t word) { m_usColorWord = word; }

private:
    uint16_t m_usColorWord = 0;
};
