// The back-buffer data and the texture and cube-face targets.
#include "NiDX9RenderTarget.h"

namespace {

// Takes the pointer by reference so the member itself becomes null. A second call then does
// nothing, which lets ReleaseSurfaces run explicitly and again from a destructor.
void Drop(IDirect3DSurface9*& surface)
{
    if (surface)
        surface->Release();
    surface = nullptr;
}

}  // namespace

// --- Base

NiDX9RenderTargetBase::~NiDX9RenderTargetBase() { NiDX9RenderTargetBase::ReleaseSurfaces(); }

// Safe to repeat, because Drop and reset leave null behind. Width and height keep their last
// values, so a non-zero size does not prove that a surface is held.
void NiDX9RenderTargetBase::ReleaseSurfaces()
{
    Drop(m_pkDepth);
    Drop(m_pkColor);
    m_spFormat.reset();
}

// Consumes the caller's reference in both outcomes, so callers must not release the surface after
// a false. It overwrites m_pkColor without releasing it, so the object must hold no colour surface
// on entry.
bool NiDX9RenderTargetBase::TakeColorSurface(IDirect3DSurface9* surface)
{
    D3DSURFACE_DESC desc{};
    if (FAILED(surface->GetDesc(&desc))) {
        surface->Release();
        return false;
    }
    m_pkColor = surface;
    m_uiWidth = desc.Width;
    m_uiHeight = desc.Height;
    m_spFormat = std::make_unique<TextureFormatEntry>(desc.Format);
    return true;
}

// --- Back buffer

std::unique_ptr<NiDX9BackBufferData> NiDX9BackBufferData::Create(IDirect3DDevice9* device,
                                                                 const D3DPRESENT_PARAMETERS& params)
{
    if (!device)
        return nullptr;
    std::unique_ptr<NiDX9BackBufferData> data(new NiDX9BackBufferData);
    data->m_kParams = params;
    // The device is stored before the first step that can fail, so an early return releases it
    // through the destructor.
    device->AddRef();
    data->m_pkDevice = device;
    IDirect3DSurface9* colour = nullptr;
    // GetRenderTarget adds a reference to the surface it returns; TakeColorSurface takes that one
    // over.
    if (FAILED(device->GetRenderTarget(0, &colour)) || !colour || !data->TakeColorSurface(colour))
        return nullptr;
    // A device may have no depth/stencil surface. That is not an error here, and a null depth
    // buffer stands for it.
    if (FAILED(device->GetDepthStencilSurface(&data->m_pkDepth)))
        data->m_pkDepth = nullptr;
    NiDX9RenderTargetBindings& cache = RenderTargetBindings();
    // Zero means the device values have not been read yet. If the query fails it stays zero, and
    // BindRenderTarget then refuses every index.
    if (cache.simultaneousTargets == 0) {
        D3DCAPS9 caps{};
        if (SUCCEEDED(device->GetDeviceCaps(&caps))) {
            cache.simultaneousTargets = caps.NumSimultaneousRTs ? caps.NumSimultaneousRTs : 1;
            cache.independentBitDepths = (caps.PrimitiveMiscCaps & D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS) != 0;
        }
    }
    return data;
}

NiDX9BackBufferData::~NiDX9BackBufferData() { NiDX9BackBufferData::ReleaseSurfaces(); }

// The four nulls mean the whole source and destination, the device's own window and no dirty
// region. Returns false once ReleaseSurfaces has dropped the device, and when Present fails, as on
// a lost device.
bool NiDX9BackBufferData::Display()
{
    return m_pkDevice && SUCCEEDED(m_pkDevice->Present(nullptr, nullptr, nullptr, nullptr));
}

void NiDX9BackBufferData::ReleaseSurfaces()
{
    if (m_pkDevice)
        m_pkDevice->Release();
    m_pkDevice = nullptr;
    NiDX9RenderTargetBase::ReleaseSurfaces();
}

// Must run before IDirect3DDevice9::Reset, which fails while references to the back buffer are
// still held.
bool NiDX9BackBufferData::ReleaseForReset()
{
    ReleaseSurfaces();
    return true;
}

bool NiDX9BackBufferData::Recreate(IDirect3DDevice9* device)
{
    // Covers a caller that did not release first; TakeColorSurface below needs an empty colour
    // slot.
    if (m_pkColor)
        ReleaseForReset();
    // A reset unbinds every target, not only target 0 and the depth surface;
    // entries left behind could name surfaces already gone.
    NiDX9RenderTargetBindings& cache = RenderTargetBindings();
    for (IDirect3DSurface9*& c : cache.color)
        c = nullptr;
    cache.depth = nullptr;
    // The new reference is taken before the old one is dropped, so passing the device already held
    // cannot bring its count to zero in between.
    if (device)
        device->AddRef();
    if (m_pkDevice)
        m_pkDevice->Release();
    m_pkDevice = device;
    IDirect3DSurface9* colour = nullptr;
    // After a false the object has no colour surface, so BindRenderTarget rejects it until a later
    // Recreate succeeds.
    if (!device || FAILED(device->GetRenderTarget(0, &colour)) || !colour || !TakeColorSurface(colour))
        return false;
    if (FAILED(device->GetDepthStencilSurface(&m_pkDepth)))
        m_pkDepth = nullptr;
    return true;
}

// --- Texture and cube-face targets

NiDX9TextureRenderTarget::~NiDX9TextureRenderTarget() { NiDX9TextureRenderTarget::ReleaseSurfaces(); }

// Drops this object's own texture reference, then lets the base drop the surfaces and format.
void NiDX9TextureRenderTarget::ReleaseSurfaces()
{
    if (m_pkTexture)
        m_pkTexture->Release();
    m_pkTexture = nullptr;
    NiDX9RenderTargetBase::ReleaseSurfaces();
}

std::unique_ptr<NiDX9TextureRenderTarget> NiDX9TextureRenderTarget::Create(IDirect3DTexture9* texture,
                                                                           D3DFORMAT depthFormat,
                                                                           IDirect3DDevice9* device)
{
    if (!texture || !device)
        return nullptr;
    std::unique_ptr<NiDX9TextureRenderTarget> target(new NiDX9TextureRenderTarget);
    // The target keeps its own reference, separate from the caller's.
    texture->AddRef();
    target->m_pkTexture = texture;
    IDirect3DSurface9* colour = nullptr;
    if (FAILED(texture->GetSurfaceLevel(0, &colour)) || !colour || !target->TakeColorSurface(colour))
        return nullptr;
    // The size comes from the level 0 description read by TakeColorSurface. If creation fails, the
    // target is still returned, without a depth buffer.
    if (FAILED(device->CreateDepthStencilSurface(target->m_uiWidth, target->m_uiHeight, depthFormat,
                                                 D3DMULTISAMPLE_NONE, 0, TRUE, &target->m_pkDepth, nullptr)))
        target->m_pkDepth = nullptr;
    return target;
}

std::unique_ptr<NiDX9TextureRenderTarget> NiDX9TextureRenderTarget::CreateCubeFace(
    IDirect3DCubeTexture9* cube, D3DCUBEMAP_FACES face, const NiDX9RenderTargetBase* shareDepth,
    IDirect3DDevice9* device)
{
    if (!cube || !device)
        return nullptr;
    std::unique_ptr<NiDX9TextureRenderTarget> target(new NiDX9TextureRenderTarget);
    cube->AddRef();
    target->m_pkTexture = cube;
    IDirect3DSurface9* colour = nullptr;
    if (FAILED(cube->GetCubeMapSurface(face, 0, &colour)) || !colour || !target->TakeColorSurface(colour))
        return nullptr;
    // The shared surface is not compared with the face here, so the caller must pass one at least
    // as large as the face.
    if (shareDepth && shareDepth->GetDepthBuffer()) {
        target->m_pkDepth = shareDepth->GetDepthBuffer();
        // Each target releases its depth surface once, so sharing needs a reference per target.
        target->m_pkDepth->AddRef();
    } else if (FAILED(device->CreateDepthStencilSurface(target->m_uiWidth, target->m_uiHeight, D3DFMT_D16,
                                                        D3DMULTISAMPLE_NONE, 0, TRUE, &target->m_pkDepth,
                                                        nullptr))) {
        target->m_pkDepth = nullptr;
    }
    return target;
}
