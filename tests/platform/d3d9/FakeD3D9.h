// Shared helpers for tests of the graphics layer: device creation on the
// selected back end, a few vertex layouts, and a back end that logs.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3D9Impl.h"

namespace fakes {

inline D3DPRESENT_PARAMETERS PresentParams(UINT width, UINT height, D3DFORMAT format = D3DFMT_X8R8G8B8)
{
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = format;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    return p;
}

// A factory and a device of the selected back end, released in order.
struct Device {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;

    explicit Device(UINT width = 64, UINT height = 64, DWORD flags = D3DCREATE_HARDWARE_VERTEXPROCESSING)
    {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (!d3d)
            return;
        D3DPRESENT_PARAMETERS p = PresentParams(width, height);
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, flags, &p, &device);
    }
    ~Device()
    {
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    IDirect3DDevice9* operator->() const { return device; }
};

struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

inline D3DMATRIX Identity()
{
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

// The pixel at (x, y) of a read-back X8R8G8B8 surface, as 0xRRGGBB.
inline uint32_t PixelRgb(IDirect3DSurface9* surface, UINT x, UINT y)
{
    D3DLOCKED_RECT locked{};
    if (FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        return 0xDEADBEEF;
    uint32_t v;
    std::memcpy(&v, static_cast<uint8_t*>(locked.pBits) + size_t(y) * UINT(locked.Pitch) + x * 4, 4);
    surface->UnlockRect();
    return v & 0xFFFFFF;
}

// The pixel at (x, y) of the back buffer (X8R8G8B8), copied out first.
inline uint32_t BackBufferPixel(IDirect3DDevice9* dev, UINT x, UINT y)
{
    IDirect3DSurface9 *bb = nullptr, *copy = nullptr;
    dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
    D3DSURFACE_DESC desc{};
    bb->GetDesc(&desc);
    dev->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr);
    dev->GetRenderTargetData(bb, copy);
    uint32_t rgb = PixelRgb(copy, x, y);
    bb->Release();
    copy->Release();
    return rgb;
}

// Each channel of two 0xRRGGBB values within the tolerance.
inline bool Near(uint32_t a, uint32_t b, int tolerance = 2)
{
    for (int s = 0; s < 24; s += 8) {
        int d = int((a >> s) & 0xFF) - int((b >> s) & 0xFF);
        if (d > tolerance || d < -tolerance)
            return false;
    }
    return true;
}

// A back end that writes down what reached it, one word a call.
class LoggingBackend : public platform::d3d9::DeviceBackend {
public:
    explicit LoggingBackend(std::vector<std::string>* log) : m_log(log) {}
    void SetTarget(platform::d3d9::Surface*, platform::d3d9::Surface*) override { m_log->push_back("target"); }
    void Clear(const platform::d3d9::DeviceState&, platform::d3d9::Surface*, DWORD, D3DCOLOR, float, DWORD) override
    {
        m_log->push_back("clear");
    }
    void Draw(const platform::d3d9::DeviceState&, const platform::d3d9::DrawCall& call) override
    {
        // The textures a draw names are alive when it comes, also when a
        // back end before this one held the draw a while.
        for (platform::d3d9::SurfaceChain* chain : call.textures)
            if (chain)
                EXPECT_NE(chain->At(0, 0), nullptr);
        m_log->push_back("draw");
    }
    void ReadBack(platform::d3d9::Surface*) override { m_log->push_back("readback"); }
    void WritePixels(platform::d3d9::Surface*, UINT, UINT, UINT, UINT, const std::vector<uint8_t>&) override
    {
        m_log->push_back("pixels");
    }
    void Present(platform::d3d9::Surface*) override { m_log->push_back("present"); }
    void PresentUnchanged(platform::d3d9::Surface*) override { m_log->push_back("unchanged"); }

private:
    std::vector<std::string>* m_log;
};

}  // namespace fakes
