// Render-target data: the colour and depth/stencil surfaces the renderer
// draws into (the back buffer, a rendered texture's level 0, or one face of
// a rendered cube map), and the process-wide cache of what is bound at each
// render-target index, so unchanged bindings are not sent again.
#pragma once

#include <cstdint>
#include <memory>

#include "D3DTextureFormats.h"
#include "platform/d3d9/D3D9.h"

class NiDX9RenderTargetBase {
public:
    NiDX9RenderTargetBase() = default;
    NiDX9RenderTargetBase(const NiDX9RenderTargetBase&) = delete;
    NiDX9RenderTargetBase& operator=(const NiDX9RenderTargetBase&) = delete;
    // Releases the surfaces.
    virtual ~NiDX9RenderTargetBase();
    virtual bool Display() = 0;
    // Surfaces and format entry gone; derived kinds drop what they add.
    virtual void ReleaseSurfaces();

    uint32_t GetWidth() const { return m_uiWidth; }
    uint32_t GetHeight() const { return m_uiHeight; }
    IDirect3DSurface9* GetColorBuffer() const { return m_pkColor; }
    IDirect3DSurface9* GetDepthBuffer() const { return m_pkDepth; }
    const TextureFormatEntry* GetFormat() const { return m_spFormat.get(); }

protected:
    // Takes the colour surface (its reference) with its size and format;
    // false, with the surface released, when its description is unreadable.
    bool TakeColorSurface(IDirect3DSurface9* surface);

    uint32_t m_uiWidth = 0;
    uint32_t m_uiHeight = 0;
    IDirect3DSurface9* m_pkColor = nullptr;  // one reference
    IDirect3DSurface9* m_pkDepth = nullptr;  // one reference
    std::unique_ptr<TextureFormatEntry> m_spFormat;
};

// The device's own back buffer and depth/stencil surface.
class NiDX9BackBufferData : public NiDX9RenderTargetBase {
public:
    // Null when the device's target 0 or its description cannot be had.
    static std::unique_ptr<NiDX9BackBufferData> Create(IDirect3DDevice9* device, const D3DPRESENT_PARAMETERS& params);
    ~NiDX9BackBufferData() override;

    // Presents the whole back buffer.
    bool Display() override;
    // The device reference goes too.
    void ReleaseSurfaces() override;
    bool ReleaseForReset();
    // After a device reset: the new back buffer and depth surface.
    bool Recreate(IDirect3DDevice9* device);

    const D3DPRESENT_PARAMETERS& GetPresentParams() const { return m_kParams; }
    // The parameters the next device reset uses.
    D3DPRESENT_PARAMETERS& GetPresentParams() { return m_kParams; }

private:
    D3DPRESENT_PARAMETERS m_kParams{};
    IDirect3DDevice9* m_pkDevice = nullptr;  // one reference
};

// Level 0 of a rendered texture, or one face of a rendered cube map.
class NiDX9TextureRenderTarget : public NiDX9RenderTargetBase {
public:
    // With a depth/stencil surface of the texture's size in the given
    // format, when the device makes one.
    static std::unique_ptr<NiDX9TextureRenderTarget> Create(IDirect3DTexture9* texture, D3DFORMAT depthFormat,
                                                            IDirect3DDevice9* device);
    // The face at level 0. The depth surface is shared with `shareDepth`
    // when it has one, else a new D16 one.
    static std::unique_ptr<NiDX9TextureRenderTarget> CreateCubeFace(IDirect3DCubeTexture9* cube,
                                                                     D3DCUBEMAP_FACES face,
                                                                     const NiDX9RenderTargetBase* shareDepth,
                                                                     IDirect3DDevice9* device);
    ~NiDX9TextureRenderTarget() override;

    bool Display() override { return true; }
    // The texture goes too.
    void ReleaseSurfaces() override;

private:
    IDirect3DBaseTexture9* m_pkTexture = nullptr;  // one reference
};

// --- The binding cache (NiDX9RenderTargetBinding.cpp)

// False without a colour surface, for an index past the device's targets,
// when the bound targets do not fit with it, or when the device refuses;
// the previous binding then stays. Index 0 binds the depth surface too.
bool BindRenderTarget(NiDX9RenderTargetBase* target, IDirect3DDevice9* device, uint32_t index);
// Index 0 is never unbound.
bool UnbindRenderTarget(IDirect3DDevice9* device, uint32_t index);
// True when nothing is bound at the index, or what is bound there has the
// target's size, no multisampling, and (unless the device allows mixed bit
// depths) the same bits per pixel.
bool IsCompatibleWithBound(const NiDX9RenderTargetBase* target, uint32_t index);

struct NiDX9RenderTargetBindings {
    IDirect3DSurface9* color[4] = {};  // not held: the device holds them
    IDirect3DSurface9* depth = nullptr;
    uint32_t simultaneousTargets = 0;
    bool independentBitDepths = false;
};
NiDX9RenderTargetBindings& RenderTargetBindings();
// Forgets every binding and the device values (the renderer going away).
void ClearRenderTargetBindings();
