// The process-wide binding to the graphics factory: its entry point, the
// renderer's factory object, the enumeration and the adapter-format list.
// Binding the library is choosing the back end; the entry point is the
// factory function that back end provides.
#include <algorithm>
#include <mutex>

#include "NiDX9DeviceEnumeration.h"

namespace {

using CreateFunction = IDirect3D9* (*)(UINT);

struct Binding {
    std::recursive_mutex mutex;
    CreateFunction entry = nullptr;
    IDirect3D9* d3d = nullptr;
    std::unique_ptr<NiDX9DeviceEnumeration> enumeration;
    std::vector<D3DFORMAT> adapterFormats;
};

Binding& Bound()
{
    static Binding b;
    return b;
}

CreateFunction BindEntry()
{
    Binding& b = Bound();
    if (!b.entry)
        b.entry = &Direct3DCreate9;
    return b.entry;
}

}  // namespace

int NiDX9Renderer::LoadD3D9()
{
    Binding& b = Bound();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    if (b.d3d)
        return 0;
    CreateFunction create = BindEntry();
    if (!create)
        return -1;
    b.d3d = create(D3D_SDK_VERSION);
    return b.d3d ? 0 : -1;
}

void NiDX9Renderer::UnloadD3D9()
{
    Binding& b = Bound();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    if (b.d3d)
        b.d3d->Release();
    b.d3d = nullptr;
    b.enumeration.reset();
    b.entry = nullptr;
    b.adapterFormats.clear();
}

IDirect3D9* NiDX9Renderer::GetD3D9()
{
    std::lock_guard<std::recursive_mutex> lock(Bound().mutex);
    return Bound().d3d;
}

void NiDX9Renderer::AddAdapterFormat(D3DFORMAT format)
{
    Binding& b = Bound();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    if (std::find(b.adapterFormats.begin(), b.adapterFormats.end(), format) == b.adapterFormats.end())
        b.adapterFormats.push_back(format);
}

const std::vector<D3DFORMAT>& NiDX9Renderer::GetAdapterFormats() { return Bound().adapterFormats; }

void NiDX9Renderer::AddDefaultAdapterFormats()
{
    for (D3DFORMAT f : {D3DFMT_A2R10G10B10, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5,
                        D3DFMT_R5G6B5})
        AddAdapterFormat(f);
}

NiDX9DeviceEnumeration* NiDX9DeviceEnumeration::Get()
{
    Binding& b = Bound();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    if (b.enumeration)
        return b.enumeration.get();
    CreateFunction create = BindEntry();
    if (!create)
        return nullptr;
    // A separate factory object, released once the description is built.
    IDirect3D9* d3d = create(D3D_SDK_VERSION);
    if (!d3d)
        return nullptr;
    b.enumeration = std::make_unique<NiDX9DeviceEnumeration>(d3d, b.adapterFormats);
    d3d->Release();
    return b.enumeration.get();
}
