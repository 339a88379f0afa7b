// The renderer of a layout check: it draws nothing. Fonts are made for a
// renderer, so a check that loads a layout's fonts as the game does needs
// one, without linking a graphics library.
#pragma once

#include "NiRenderer.h"

// Satisfies the renderer interface with fixed answers and empty bodies, so that code needing a
// renderer can run without a graphics device. The bool methods report success, the two that would
// hand out a texture format or a screenshot return null, and the drawing and purging calls do
// nothing. The class adds no state of its own, so its methods can be called in any order and
// setters have no effect on what the getters return. A new pure virtual method in NiRenderer needs
// an override here too, or the class can no longer be created.
class CheckRenderer : public NiRenderer {
public:
    const char* GetDriverInfo() const override { return "none (layout check)"; }
    uint32_t GetFlags() const override { return NI_RENDERER_ALWAYS; }
    // Null whatever the preferences, so code run under this renderer must cope with having no
    // format.
    const TextureFormatEntry* ChooseTextureFormat(const FormatPrefs&) override { return nullptr; }
    bool SetRenderTarget(NiRenderedTexture*) override { return true; }
    bool DisplayFrame() override { return true; }
    bool ClearBuffer(const ViewportRect*, uint32_t) override { return true; }
    // A fixed 800 by 600 screen at 32 bits, so size queries get a steady, non-zero answer.
    uint32_t GetScreenWidth() const override { return 800; }
    uint32_t GetScreenHeight() const override { return 600; }
    uint32_t GetColorDepth() const override { return 32; }
    NiPixelData* TakeScreenShot(const NiPixelRect*) override { return nullptr; }
    void CopyBltSource(NiBltSource*, const NiPixelRect*, uint32_t, uint32_t) override {}
    void SetBackgroundColorAlpha(const NiColorA&) override {}
    void SetBackgroundColor(float, float, float) override {}
    void GetBackgroundColor(NiColorA&) const override {}
    bool PrecacheTexture(NiTexture*) override { return true; }
    bool PurgeAllTextures() override { return true; }
    bool PurgeTextureRendererData(NiTexture*) override { return true; }
    bool SetMipmapSkipLevel(uint32_t) override { return true; }
    uint32_t GetMipmapSkipLevel() const override { return 0; }
    void SetCameraData(const NiPoint3&, const NiPoint3&, const NiPoint3&, const NiPoint3&, const NiFrustum&,
                       const ViewportRect&) override {}
    void RenderShape(NiTriShape*) override {}
    void RenderTristrips(NiTriStrips*) override {}
    void RenderParticles(NiParticles*) override {}
    void RenderLines(NiLines*) override {}
    void RenderScreenPolygon(NiScreenPolygon*) override {}
    void RenderScreenTexture(NiScreenTexture*) override {}
    void PurgeGeometryData(NiGeometryData*) override {}
    void PurgeMaterial(NiMaterialProperty*) override {}
    void PurgeEffect(NiDynamicEffect*) override {}
    void PurgeScreenTextureRendererData(NiScreenTexture*) override {}
    void PurgeSkinPartitionRendererData(NiSkinPartition*) override {}
    void PurgeSkinInstance(NiSkinInstance*) override {}
    void PurgeScreenPolygonRendererData(NiScreenPolygon*) override {}
    bool PrepareSourceTexture(NiSourceTexture*) override { return true; }
    bool PrepareRenderedTexture(NiRenderedTexture*) override { return true; }
    void PreparePalette(NiPalette*) override {}};
