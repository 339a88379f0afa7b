// The process-wide cache of the surfaces bound at each render-target index
// and of the bound depth/stencil surface.
#include "NiDX9RenderTarget.h"

// Remembers which colour surface sits at each of four indices and which depth surface is bound, so
// that a bind or unbind reaches the device only when something changes. Binding first checks the
// new target against what is bound, then calls the device, and records the surface only after the
// device accepts it. The state is one object shared by the whole process, and its device values
// must be filled by NiDX9BackBufferData::Create before a bind can succeed.
NiDX9RenderTargetBindings& RenderTargetBindings()
{
    static NiDX9RenderTargetBindings bindings;
    return bindings;
}

void ClearRenderTargetBindings() { RenderTargetBindings() = NiDX9RenderTargetBindings{}; }

bool IsCompatibleWithBound(const NiDX9RenderTargetBase* target, uint32_t index)
{
    const NiDX9RenderTargetBindings& cache = RenderTargetBindings();
    // An empty index cannot conflict, so even a null target passes here.
    if (index >= 4 || !cache.color[index])
        return true;
    D3DSURFACE_DESC desc{};
    if (!target || FAILED(cache.color[index]->GetDesc(&desc)) || desc.MultiSampleType != D3DMULTISAMPLE_NONE ||
        desc.Width != target->GetWidth() || desc.Height != target->GetHeight())
        return false;
    if (cache.independentBitDepths)
        return true;
    const D3DFORMAT mine = target->GetFormat() ? target->GetFormat()->d3dFormat : D3DFMT_UNKNOWN;
    // Only the bit counts matter: A8R8G8B8 and X8R8G8B8 fit together at 32 bits each, while R5G6B5
    // with 16 does not fit either.
    return D3DFormatBits(desc.Format) == D3DFormatBits(mine);
}

bool BindRenderTarget(NiDX9RenderTargetBase* target, IDirect3DDevice9* device, uint32_t index)
{
    NiDX9RenderTargetBindings& cache = RenderTargetBindings();
    if (!target || !device || !target->GetColorBuffer() || index >= cache.simultaneousTargets || index >= 4)
        return false;
    IDirect3DSurface9* colour = target->GetColorBuffer();
    if (colour != cache.color[index]) {
        // A new target 0 has to fit every extra target still bound, whereas an extra target is
        // compared with target 0 alone. Unbind the extra ones before moving index 0 to another
        // size.
        if (index == 0) {
            for (uint32_t i = 1; i < 4; ++i)
                if (!IsCompatibleWithBound(target, i))
                    return false;
        } else if (!IsCompatibleWithBound(target, 0)) {
            return false;
        }
        if (FAILED(device->SetRenderTarget(index, colour)))
            return false;
        cache.color[index] = colour;
    }
    // Depth is compared separately from colour, so cube faces that share a depth surface change
    // only the colour binding.
    if (index == 0 && target->GetDepthBuffer() != cache.depth) {
        if (FAILED(device->SetDepthStencilSurface(target->GetDepthBuffer())))
            return false;
        cache.depth = target->GetDepthBuffer();
    }
    return true;
}

bool UnbindRenderTarget(IDirect3DDevice9* device, uint32_t index)
{
    NiDX9RenderTargetBindings& cache = RenderTargetBindings();
    // Direct3D 9 does not accept a null render target at index 0.
    if (index == 0 || index >= 4 || !device)
        return false;
    if (!cache.color[index])
        return true;
    if (FAILED(device->SetRenderTarget(index, nullptr)))
        return false;
    cache.color[index] = nullptr;
    return true;
}
