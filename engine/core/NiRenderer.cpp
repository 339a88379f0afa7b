// The renderer base: the current renderer, the base behaviour of the
// operations that have one, and the notifications from destructors.
#include "NiRenderer.h"

#include "NiModules.h"

const NiTypeRecord NiRenderer::ms_RTTI("NiRenderer", &NiObject::ms_RTTI);

std::atomic<NiRenderer*> NiRenderer::ms_pkRenderer{nullptr};

namespace {

NiMainModuleGuard s_kRendererGuard;

} // namespace

// A renderer built later replaces the earlier one as current. The release store pairs with the
// acquire load in GetRenderer, so a thread that reads the pointer also sees the writes made before
// it.
NiRenderer::NiRenderer() { ms_pkRenderer.store(this, std::memory_order_release); }

NiRenderer::~NiRenderer()
{
    // Cleared before the accumulator is let go: destructors which that release sets off then find
    // no renderer and skip their purge calls, which would otherwise reach an object whose derived
    // part is already destroyed.
    ClearCurrentRenderer();
    m_spAccumulator = nullptr;
}

void NiRenderer::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiRenderer"));
}

// --- Base behaviour

bool NiRenderer::GetLeftRightSwap() const { return false; }

bool NiRenderer::SetLeftRightSwap(bool) { return false; }

// The result tells whether the request was met: false (ordinary depth) returns true, true
// (W-buffer) returns false.
bool NiRenderer::SetUseWBuffer(bool use) { return !use; }

void NiRenderer::SetDepthClear(float) {}

void NiRenderer::SetStencilClear(uint32_t) {}

float NiRenderer::GetMaxFogValue() const { return 1.0f; }

void NiRenderer::SetMaxFogValue(float) {}

bool NiRenderer::PrecacheGeometry(NiGeometry*, uint32_t, NiRendererSpecificProperty*, bool, bool) { return false; }

void NiRenderer::BeginBatch(RenderPropertySet* properties, DynamicEffectState* effects)
{
    SetCurrentStates(properties, effects);
    m_bBatch = true;
}

// Only the flag is reset; the properties and effects stored by BeginBatch stay current until the
// next SetCurrentStates.
void NiRenderer::EndBatch() { m_bBatch = false; }

void NiRenderer::BatchRenderShape(NiTriShape* shape) { RenderShape(shape); }

void NiRenderer::BatchRenderStrips(NiTriStrips* strips) { RenderTristrips(strips); }

void NiRenderer::BeginFrame() {}

void NiRenderer::EndFrame() {}

bool NiRenderer::PrepareRenderedCubeMap(NiRenderedCubeMap*) { return false; }

bool NiRenderer::PrepareSourceCubeMap(NiSourceCubeMap*) { return false; }

// Unlike the two cube map calls above, the base reports success here without doing any work.
bool NiRenderer::PrepareBltSource(NiBltSource*) { return true; }

// --- Notifications

void NiRenderer::OnGeometryDataDeleted(NiGeometryData* data)
{
    // The pointer is loaded once into a local, so the null test and the call use the same value
    // even if the current renderer is cleared in between. The notifications below follow the same
    // pattern.
    if (NiRenderer* renderer = GetRenderer())
        renderer->PurgeGeometryData(data);
}

void NiRenderer::OnMaterialDeleted(NiMaterialProperty* material)
{
    if (NiRenderer* renderer = GetRenderer())
        renderer->PurgeMaterial(material);
}

void NiRenderer::OnEffectDeleted(NiDynamicEffect* effect)
{
    if (NiRenderer* renderer = GetRenderer())
        renderer->PurgeEffect(effect);
}

void NiRenderer::OnScreenTextureDeleted(NiScreenTexture* texture)
{
    if (NiRenderer* renderer = GetRenderer())
        renderer->PurgeScreenTextureRendererData(texture);
}

void NiRenderer::OnSkinPartitionDeleted(NiSkinPartition* partition)
{
    if (NiRenderer* renderer = GetRenderer())
        renderer->PurgeSkinPartitionRendererData(partition);
}

void NiRenderer::OnSkinInstanceDeleted(NiSkinInstance* instance)
{
    if (NiRenderer* renderer = GetRenderer())
        renderer->PurgeSkinInstance(instance);
}

void NiRenderer::OnScreenPolygonDeleted(NiScreenPolygon* polygon)
{
    if (NiRenderer* renderer = GetRenderer())
        renderer->PurgeScreenPolygonRendererData(polygon);
}

bool NiRenderer::PixelToUnitCoordinates(uint32_t x, uint32_t y, float& u, float& v) const
{
    const uint32_t width = GetScreenWidth();
    const uint32_t height = GetScreenHeight();
    if (width == 0 || height == 0)
        return false;
    u = static_cast<float>(x) / static_cast<float>(width);
    // Pixel rows count down from the top while v counts up, hence the flip. On an 800 by 600
    // target, pixel (200, 150) gives u = 0.25 and v = 0.75. Nothing is clamped, so x = 1600 gives
    // u = 2.
    v = 1.0f - static_cast<float>(y) / static_cast<float>(height);
    return true;
}
