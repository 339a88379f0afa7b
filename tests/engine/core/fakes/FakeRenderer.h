// The recording renderer: implements every renderer operation by logging the
// call with its arguments and answering as configured, so scene classes can
// be tested without a device. Constructing one makes it the current renderer.
#pragma once

#include <string>
#include <vector>

#include "NiRenderer.h"

namespace fakes {

class RecordingRenderer : public NiRenderer {
public:
    // Answers, settable by tests. Defaults: an 800 x 600 target of 32 bits,
    // the always-set flags, skip level 0, every preparation succeeding,
    // no texture format, no screenshot.
    std::string m_kDriverInfo = "Recording (HAL-headless)";
    uint32_t m_uiFlags = NI_RENDERER_ALWAYS;
    uint32_t m_uiWidth = 800;
    uint32_t m_uiHeight = 600;
    uint32_t m_uiColorDepth = 32;
    uint32_t m_uiMipmapSkipLevel = 0;
    bool m_bAnswer = true;
    const TextureFormatEntry* m_pkFormat = nullptr;
    float m_afBackground[4] = {0.0f, 0.0f, 0.0f, 1.0f};

    // Every call in order, as "Name(arg, arg)"; pointers as Ptr prints them.
    mutable std::vector<std::string> m_kCalls;

    // "null", or the address in hex.
    static std::string Ptr(const void* object);
    // The calls whose name is `name`, with their arguments.
    std::vector<std::string> CallsNamed(const std::string& name) const;
    void ClearCalls() { m_kCalls.clear(); }

    const char* GetDriverInfo() const override;
    uint32_t GetFlags() const override;
    const TextureFormatEntry* ChooseTextureFormat(const FormatPrefs& prefs) override;
    bool SetRenderTarget(NiRenderedTexture* target) override;
    bool DisplayFrame() override;
    bool ClearBuffer(const ViewportRect* rect, uint32_t flags) override;
    uint32_t GetScreenWidth() const override;
    uint32_t GetScreenHeight() const override;
    uint32_t GetColorDepth() const override;
    NiPixelData* TakeScreenShot(const NiPixelRect* rect) override;
    void CopyBltSource(NiBltSource* source, const NiPixelRect* rect, uint32_t x, uint32_t y) override;
    void SetBackgroundColorAlpha(const NiColorA& color) override;
    void SetBackgroundColor(float r, float g, float b) override;
    void GetBackgroundColor(NiColorA& color) const override;
    bool PrecacheTexture(NiTexture* texture) override;
    bool PurgeAllTextures() override;
    bool PurgeTextureRendererData(NiTexture* texture) override;
    bool SetMipmapSkipLevel(uint32_t level) override;
    uint32_t GetMipmapSkipLevel() const override;
    void SetCameraData(const NiPoint3& location, const NiPoint3& direction, const NiPoint3& up,
                       const NiPoint3& right, const NiFrustum& frustum, const ViewportRect& viewport) override;
    void RenderShape(NiTriShape* shape) override;
    void RenderTristrips(NiTriStrips* strips) override;
    void RenderParticles(NiParticles* particles) override;
    void RenderLines(NiLines* lines) override;
    void RenderScreenPolygon(NiScreenPolygon* polygon) override;
    void RenderScreenTexture(NiScreenTexture* texture) override;
    void PurgeGeometryData(NiGeometryData* data) override;
    void PurgeMaterial(NiMaterialProperty* material) override;
    void PurgeEffect(NiDynamicEffect* effect) override;
    void PurgeScreenTextureRendererData(NiScreenTexture* texture) override;
    void PurgeSkinPartitionRendererData(NiSkinPartition* partition) override;
    void PurgeSkinInstance(NiSkinInstance* instance) override;
    void PurgeScreenPolygonRendererData(NiScreenPolygon* polygon) override;
    bool PrepareSourceTexture(NiSourceTexture* texture) override;
    bool PrepareRenderedTexture(NiRenderedTexture* texture) override;
    void PreparePalette(NiPalette* palette) override;

    // The operations whose base behaviour tests check log too, then run it.
    bool GetLeftRightSwap() const override;
    bool SetLeftRightSwap(bool swap) override;
    bool SetUseWBuffer(bool use) override;
    void SetDepthClear(float depth) override;
    void SetStencilClear(uint32_t value) override;
    float GetMaxFogValue() const override;
    void SetMaxFogValue(float value) override;
    bool PrecacheGeometry(NiGeometry* geometry, uint32_t unused, NiRendererSpecificProperty* property, bool first,
                          bool second) override;
    void BeginBatch(RenderPropertySet* properties, DynamicEffectState* effects) override;
    void EndBatch() override;
    void BatchRenderShape(NiTriShape* shape) override;
    void BatchRenderStrips(NiTriStrips* strips) override;
    void BeginFrame() override;
    void EndFrame() override;
    bool PrepareRenderedCubeMap(NiRenderedCubeMap* cubeMap) override;
    bool PrepareSourceCubeMap(NiSourceCubeMap* cubeMap) override;
    bool PrepareBltSource(NiBltSource* source) override;

private:
    void Log(const char* name, const std::string& args = std::string()) const;
};

} // namespace fakes
