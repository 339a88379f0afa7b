// The texture resolver.
#include "NiDX9TextureResolver.h"

#include "NiDX9Renderer.h"

// A null renderer, or one without a device, leaves the device pointer null, and the tests here and
// in the destructor then skip the paired AddRef and Release.
NiDX9TextureResolver::NiDX9TextureResolver(NiDX9Renderer* renderer)
    : m_pkRenderer(renderer), m_pkDevice(renderer ? renderer->GetD3DDevice() : nullptr)
{
    if (m_pkDevice)
        m_pkDevice->AddRef();
}

NiDX9TextureResolver::~NiDX9TextureResolver()
{
    if (m_pkDevice)
        m_pkDevice->Release();
}

IDirect3DBaseTexture9* NiDX9TextureResolver::GetD3DTexture(NiTexture*, bool* created, bool* mipmapped)
{
    // Either pointer may be null when the caller does not want that answer.
    if (created)
        *created = false;
    if (mipmapped)
        *mipmapped = false;
    return nullptr;
}

bool NiDX9TextureResolver::PrepareTexture(NiTexture*) { return false; }

uint32_t NiDX9TextureResolver::GetFormatSlot(NiTexture*) { return 14; }
