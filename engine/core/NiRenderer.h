// The abstract renderer every scene class draws through, the one current
// renderer, and the notifications by which destructors of engine objects
// make the renderer drop what it keeps for them. The Direct3D 9 renderer is
// the only implementation; engine code names it only where it creates it.
#pragma once

#include <atomic>
#include <cstdint>

#include "NiObject.h"
#include "OwnedCriticalSection.h"

class DynamicEffectState;
class NiAccumulator;
class NiBltSource;
class NiColorA;
class NiDynamicEffect;
class NiFrustum;
class NiGeometry;
class NiGeometryData;
class NiLines;
class NiMaterialProperty;
class NiPalette;
class NiParticles;
class NiPixelData;
class NiPoint3;
class NiRenderedCubeMap;
class NiRenderedTexture;
class NiRendererSpecificProperty;
class NiScreenPolygon;
class NiScreenTexture;
class NiSkinInstance;
class NiSkinPartition;
class NiSourceCubeMap;
class NiSourceTexture;
class NiTexture;
class NiTriShape;
class NiTriStrips;
class RenderPropertySet;
class ViewportRect;
struct FormatPrefs;
struct TextureFormatEntry;

// A rectangle of pixels: left, right, top, bottom.
struct NiPixelRect {
    int32_t m_iLeft = 0;
    int32_t m_iRight = 0;
    int32_t m_iTop = 0;
    int32_t m_iBottom = 0;
};

// Capability bits of GetFlags.
enum NiRendererFlags : uint32_t {
    // Set on every Direct3D 9 renderer.
    NI_RENDERER_ALWAYS = 0x01 | 0x04 | 0x08 | 0x20 | 0x40,
    // Textures must be square.
    NI_RENDERER_SQUARE_TEXTURES = 0x02,
    // The depth buffer has a stencil part.
    NI_RENDERER_STENCIL = 0x80,
    // W-based depth is available.
    NI_RENDERER_WBUFFER = 0x100,
    // Blending with more than three matrices: hardware skinning.
    NI_RENDERER_HW_SKINNING = 0x200,
};

// Flags of ClearBuffer.
enum NiClearFlags : uint32_t {
    NI_CLEAR_COLOR = 1,
    NI_CLEAR_STENCIL = 2,
    NI_CLEAR_DEPTH = 4,
};

class NiRenderer : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // Becomes the current renderer.
    NiRenderer();
    // Leaves no current renderer, whichever renderer was current.
    ~NiRenderer() override;
    NiRenderer(const NiRenderer&) = delete;
    NiRenderer& operator=(const NiRenderer&) = delete;

    void AddDebugStrings(NiDebugStrings& lines) const override;

    // --- Operations in slot order ("base" behaviour where the base has one)
    virtual const char* GetDriverInfo() const = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual const TextureFormatEntry* ChooseTextureFormat(const FormatPrefs& prefs) = 0;
    // Null: the back buffer. Refused inside a frame.
    virtual bool SetRenderTarget(NiRenderedTexture* target) = 0;
    virtual bool DisplayFrame() = 0;
    // Null rectangle: the whole target; flags NiClearFlags.
    virtual bool ClearBuffer(const ViewportRect* rect, uint32_t flags) = 0;
    virtual bool GetLeftRightSwap() const;
    virtual bool SetLeftRightSwap(bool swap);
    // The base meets only a request for ordinary depth.
    virtual bool SetUseWBuffer(bool use);
    virtual uint32_t GetScreenWidth() const = 0;
    virtual uint32_t GetScreenHeight() const = 0;
    virtual uint32_t GetColorDepth() const = 0;
    // A new pixel data object or null; the caller takes it.
    virtual NiPixelData* TakeScreenShot(const NiPixelRect* rect) = 0;
    virtual void CopyBltSource(NiBltSource* source, const NiPixelRect* rect, uint32_t x, uint32_t y) = 0;
    virtual void SetDepthClear(float depth);
    virtual void SetBackgroundColorAlpha(const NiColorA& color) = 0;
    virtual void SetBackgroundColor(float r, float g, float b) = 0;
    virtual void GetBackgroundColor(NiColorA& color) const = 0;
    virtual void SetStencilClear(uint32_t value);
    virtual float GetMaxFogValue() const;
    virtual void SetMaxFogValue(float value);
    virtual bool PrecacheTexture(NiTexture* texture) = 0;
    virtual bool PurgeAllTextures() = 0;
    virtual bool PurgeTextureRendererData(NiTexture* texture) = 0;
    virtual bool SetMipmapSkipLevel(uint32_t level) = 0;
    virtual uint32_t GetMipmapSkipLevel() const = 0;
    // The second argument is not used by the Direct3D 9 renderer.
    virtual bool PrecacheGeometry(NiGeometry* geometry, uint32_t unused, NiRendererSpecificProperty* property,
                                  bool first, bool second);
    virtual void BeginBatch(RenderPropertySet* properties, DynamicEffectState* effects);
    virtual void EndBatch();
    // The base draws at once with the geometry's own states.
    virtual void BatchRenderShape(NiTriShape* shape);
    virtual void BatchRenderStrips(NiTriStrips* strips);
    virtual void BeginFrame();
    virtual void EndFrame();
    virtual void SetCameraData(const NiPoint3& location, const NiPoint3& direction, const NiPoint3& up,
                               const NiPoint3& right, const NiFrustum& frustum, const ViewportRect& viewport) = 0;
    virtual void RenderShape(NiTriShape* shape) = 0;
    virtual void RenderTristrips(NiTriStrips* strips) = 0;
    virtual void RenderParticles(NiParticles* particles) = 0;
    virtual void RenderLines(NiLines* lines) = 0;
    virtual void RenderScreenPolygon(NiScreenPolygon* polygon) = 0;
    virtual void RenderScreenTexture(NiScreenTexture* texture) = 0;
    virtual void PurgeGeometryData(NiGeometryData* data) = 0;
    virtual void PurgeMaterial(NiMaterialProperty* material) = 0;
    virtual void PurgeEffect(NiDynamicEffect* effect) = 0;
    virtual void PurgeScreenTextureRendererData(NiScreenTexture* texture) = 0;
    virtual void PurgeSkinPartitionRendererData(NiSkinPartition* partition) = 0;
    virtual void PurgeSkinInstance(NiSkinInstance* instance) = 0;
    virtual void PurgeScreenPolygonRendererData(NiScreenPolygon* polygon) = 0;
    virtual bool PrepareSourceTexture(NiSourceTexture* texture) = 0;
    virtual bool PrepareRenderedTexture(NiRenderedTexture* texture) = 0;
    virtual bool PrepareRenderedCubeMap(NiRenderedCubeMap* cubeMap);
    virtual bool PrepareSourceCubeMap(NiSourceCubeMap* cubeMap);
    virtual void PreparePalette(NiPalette* palette) = 0;
    virtual bool PrepareBltSource(NiBltSource* source);

    // --- The current renderer
    // Null when none exists. Destructors on the loading thread read it too.
    static NiRenderer* GetRenderer() { return ms_pkRenderer.load(std::memory_order_acquire); }
    static void ClearCurrentRenderer() { ms_pkRenderer.store(nullptr, std::memory_order_release); }

    // --- Notifications from destructors: nothing without a renderer
    static void OnGeometryDataDeleted(NiGeometryData* data);
    static void OnMaterialDeleted(NiMaterialProperty* material);
    static void OnEffectDeleted(NiDynamicEffect* effect);
    static void OnScreenTextureDeleted(NiScreenTexture* texture);
    static void OnSkinPartitionDeleted(NiSkinPartition* partition);
    static void OnSkinInstanceDeleted(NiSkinInstance* instance);
    static void OnScreenPolygonDeleted(NiScreenPolygon* polygon);

    // Pixels to target units (u right, v up from the bottom); false, and
    // nothing written, when the target has no width or no height.
    bool PixelToUnitCoordinates(uint32_t x, uint32_t y, float& u, float& v) const;

    // --- Accumulator (cameras and the city scene swap it)
    // Held through its root so this header needs only the declaration;
    // callers that use it include the accumulator's header.
    template <class A = NiAccumulator>
    A* GetAccumulator() const
    {
        return static_cast<A*>(m_spAccumulator.Get());
    }
    template <class A = NiAccumulator>
    void SetAccumulator(A* accumulator)
    {
        m_spAccumulator = static_cast<NiObject*>(accumulator);
    }

    // --- State of the next draw
    RenderPropertySet* GetCurrentProperties() const { return m_pkCurrentProperties; }
    DynamicEffectState* GetCurrentEffects() const { return m_pkCurrentEffects; }
    void SetCurrentStates(RenderPropertySet* properties, DynamicEffectState* effects)
    {
        m_pkCurrentProperties = properties;
        m_pkCurrentEffects = effects;
    }
    bool IsInBatch() const { return m_bBatch; }
    // Frustum planes still to test for the geometry being drawn (bit i:
    // plane i), stored by the geometry before its draw call.
    uint32_t GetActivePlaneMask() const { return m_uiActivePlaneMask; }
    void SetActivePlaneMask(uint32_t mask) { m_uiActivePlaneMask = mask; }

    // --- Locks, taken recursively; every Enter needs its Leave
    // The geometry lock guards the table of pending geometry updates.
    void EnterGeometryLock() { m_kGeometryLock.Enter(); }
    void LeaveGeometryLock() { m_kGeometryLock.Leave(); }
    OwnedCriticalSection& GetGeometryLock() { return m_kGeometryLock; }
    // The texture lock guards making and finding texture renderer data.
    void EnterTextureLock() { m_kTextureLock.Enter(); }
    void LeaveTextureLock() { m_kTextureLock.Leave(); }
    OwnedCriticalSection& GetTextureLock() { return m_kTextureLock; }

protected:
    NiPointer<NiObject> m_spAccumulator;
    RenderPropertySet* m_pkCurrentProperties = nullptr;
    DynamicEffectState* m_pkCurrentEffects = nullptr;
    OwnedCriticalSection m_kGeometryLock;
    OwnedCriticalSection m_kTextureLock;
    bool m_bBatch = false;
    uint32_t m_uiActivePlaneMask = 0;

    static std::atomic<NiRenderer*> ms_pkRenderer;
};

// Holds a renderer lock for a scope, so every path leaves it.
class NiRendererLockGuard {
public:
    explicit NiRendererLockGuard(OwnedCriticalSection& lock) : m_kLock(lock) { m_kLock.Enter(); }
    ~NiRendererLockGuard() { m_kLock.Leave(); }
    NiRendererLockGuard(const NiRendererLockGuard&) = delete;
    NiRendererLockGuard& operator=(const NiRendererLockGuard&) = delete;

private:
    OwnedCriticalSection& m_kLock;
};
