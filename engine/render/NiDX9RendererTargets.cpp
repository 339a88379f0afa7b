// Choosing the render target: a rendered texture's target or the back
// buffer, at index 0 or as an additional target of the device.
#include "NiDX9RenderTarget.h"
#include "NiDX9Renderer.h"
#include "NiDX9TextureData.h"
#include "NiRenderedTexture.h"

namespace {

// Reports two things: hasData tells whether the texture has rendered texture data at all, while
// the result may still be null when that data has no target of its own.
NiDX9RenderTargetBase* TargetOf(NiRenderedTexture* texture, bool* hasData)
{
    auto* data = dynamic_cast<NiDX9TextureDataBase*>(texture->GetRendererData());
    NiDX9RenderedTextureData* rendered = data ? data->AsRenderedTextureData() : nullptr;
    *hasData = rendered != nullptr;
    return rendered ? rendered->GetRenderTargetData() : nullptr;
}

}  // namespace

// Refused inside a frame. Null selects the back buffer, as does a texture whose data has no target
// of its own; a texture without such data fails. Additional targets are unbound first and stay
// unbound even if the call then fails.
bool NiDX9Renderer::SetRenderTarget(NiRenderedTexture* texture)
{
    if (m_bInFrame || !m_pkDevice)
        return false;
    for (uint32_t index = 1; index < 4; ++index)
        UnbindRenderTarget(m_pkDevice, index);
    NiDX9RenderTargetBase* target = m_pkDefaultTarget;
    if (texture) {
        bool hasData = false;
        NiDX9RenderTargetBase* own = TargetOf(texture, &hasData);
        if (!hasData)
            return false;
        if (own)
            target = own;
    }
    if (!target || !BindRenderTarget(target, m_pkDevice, 0))
        return false;
    // Recorded only after the bind succeeded, so a failed call leaves the previous target
    // recorded.
    m_pkCurrentTarget = target;
    return true;
}

// Unlike index 0, an additional index has no back buffer to fall back on: null unbinds it, and a
// texture without a target fails.
bool NiDX9Renderer::SetIndexedRenderTarget(uint32_t index, NiRenderedTexture* texture)
{
    if (m_bInFrame || !m_pkDevice)
        return false;
    if (index == 0)
        return SetRenderTarget(texture);
    if (!texture) {
        UnbindRenderTarget(m_pkDevice, index);
        return true;
    }
    bool hasData = false;
    NiDX9RenderTargetBase* target = TargetOf(texture, &hasData);
    return target && BindRenderTarget(target, m_pkDevice, index);
}

// Keeps the renderer from holding a pointer to a target that is going away. Nothing is bound on
// the device here.
void NiDX9Renderer::ForgetRenderTarget(const NiDX9RenderTargetBase* target)
{
    if (target && m_pkCurrentTarget == target)
        m_pkCurrentTarget = m_pkDefaultTarget;
}
