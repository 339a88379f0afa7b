// The flip controller: shows one texture of a list in a map of a texturing
// property, the float value read as the texture's index.
#pragma once

#include <string>

#include "NiInterpController.h"
#include "NiTexture.h"
#include "PointerArrays.h"

class NiFlipController : public NiFloatInterpController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiFlipController; }

    // Affected maps from here on name shader maps (1024 + k).
    static constexpr int32_t SHADER_MAP_BASE = 1024;

    NiObject* MakeCopy(CloningContext& context) override;
    // Before 10.1.0.104: a start time and a time per texture instead of an
    // interpolator, made into step keys while reading.
    void LoadFromStream(NiStream& stream) override;
    // Without a target no textures are kept.
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    // The affected map too; the textures are not compared.
    bool IsEquivalent(const NiObject* other) const override;
    void Update(float time) override;
    bool AcceptsTarget(const NiObject* object) const override;
    // The current index.
    void CurrentTargetValue(float& value) const override;
    // The affected map as "%d".
    const char* ControllerId() override;
    // Shows the texture of the heaviest sequence rather than an average.
    NiBlendInterpolator* MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                               float weightThreshold, uint8_t arraySize) override;

    // Grows the list to cover the index; the slot holds the texture.
    void SetTextureAt(NiTexture* texture, uint32_t index);
    NiTexture* GetTextureAt(uint32_t index) const { return m_kTextures.GetAt(index); }
    // The highest used slot + 1.
    uint32_t GetTextureSlotCount() const { return m_kTextures.GetSize(); }
    uint32_t GetCurrentIndex() const { return m_uiIndex; }
    int32_t GetAffectedMap() const { return m_iAffectedMap; }
    void SetAffectedMap(int32_t map) { m_iAffectedMap = map; }

private:
    // Files before 10.1.0.104: n textures from `start`, `delta` apart.
    bool BuildOldKeys(NiStream& stream, uint32_t count, float start, float delta);

    PointerArray<NiTexture> m_kTextures{1, 1};
    uint32_t m_uiIndex = 0;
    int32_t m_iAffectedMap = 0;
    // Built on the first request; empty until then.
    std::string m_kControllerId;
};
