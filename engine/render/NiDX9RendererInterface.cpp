// The renderer-interface operations outside creation, camera data and
// texture data: format choice, clear values, the left-right swap and fog
// forwarded to the render-state cache, and the draw operations, which
// answer "nothing done" until the drawing code fills them.
#include "DX9RenderStateCache.h"
#include "NiPoint3.h"
#include "NiDX9RenderTarget.h"
#include "NiDX9Renderer.h"

const TextureFormatEntry* NiDX9Renderer::ChooseTextureFormat(const FormatPrefs& prefs)
{
    return ::ChooseTextureFormat(prefs, m_akTables[TABLE_TEXTURE]);
}

bool NiDX9Renderer::GetLeftRightSwap() const { return m_spRenderState && m_spRenderState->GetLeftRightSwap(); }

bool NiDX9Renderer::SetLeftRightSwap(bool swap)
{
    if (!m_spRenderState)
        return false;
    m_spRenderState->SetLeftRightSwap(swap);
    return true;
}

bool NiDX9Renderer::SetUseWBuffer(bool use)
{
    if (m_spRenderState)
        m_spRenderState->SetUseWBuffer(use);
    return !use || (m_uiFlags & NI_RENDERER_WBUFFER) != 0;
}

float NiDX9Renderer::GetMaxFogValue() const { return m_spRenderState ? m_spRenderState->GetMaxFogValue() : 1.0f; }

void NiDX9Renderer::SetMaxFogValue(float value)
{
    if (m_spRenderState)
        m_spRenderState->SetMaxFogValue(value);
}

uint32_t NiDX9Renderer::GetScreenWidth() const { return m_pkCurrentTarget ? m_pkCurrentTarget->GetWidth() : 0; }

uint32_t NiDX9Renderer::GetScreenHeight() const { return m_pkCurrentTarget ? m_pkCurrentTarget->GetHeight() : 0; }

uint32_t NiDX9Renderer::GetColorDepth() const
{
    const TextureFormatEntry* format = m_pkCurrentTarget ? m_pkCurrentTarget->GetFormat() : nullptr;
    return format ? format->pixelFormat.m_bits : 0;
}

namespace {

uint32_t Channel(float value) { return uint32_t(int32_t(value * 255.0f)) & 0xFF; }

}  // namespace

void NiDX9Renderer::SetBackgroundColor(float r, float g, float b)
{
    m_uiBackground = 0xFF000000u | Channel(r) << 16 | Channel(g) << 8 | Channel(b);
}

void NiDX9Renderer::SetBackgroundColorAlpha(const NiColorA& c)
{
    m_uiBackground = Channel(c.a) << 24 | Channel(c.r) << 16 | Channel(c.g) << 8 | Channel(c.b);
}

void NiDX9Renderer::GetBackgroundColor(NiColorA& c) const
{
    const float k = 1.0f / 255.0f;
    c.a = float((m_uiBackground >> 24) & 0xFF) * k;
    c.r = float((m_uiBackground >> 16) & 0xFF) * k;
    c.g = float((m_uiBackground >> 8) & 0xFF) * k;
    c.b = float(m_uiBackground & 0xFF) * k;
}

// --- Drawing: filled in by the drawing code

// The cache frees its copy of a material that goes.
void NiDX9Renderer::PurgeMaterial(NiMaterialProperty* material)
{
    if (m_spRenderState && material)
        m_spRenderState->PurgeMaterial(material);
}
