// The texture resolver: the Direct3D texture of an engine texture at draw
// time, made on first use for source textures and kept up to date.
#include "NiDX9TextureResolver.h"

#include "NiDX9Renderer.h"
#include "NiDX9TextureData.h"
#include "NiSourceTexture.h"

namespace {

NiDX9TextureDataBase* DataOf(NiTexture* texture)
{
    return dynamic_cast<NiDX9TextureDataBase*>(texture->GetRendererData());
}

}  // namespace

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

// Finds the texture's data, making it for a source texture; under the
// renderer's texture lock.
static NiDX9TextureDataBase* FindOrMake(NiDX9Renderer* renderer, NiTexture* texture, bool* created)
{
    NiRendererLockGuard lock(renderer->GetTextureLock());
    NiDX9TextureDataBase* data = DataOf(texture);
    if (!data && texture->GetTypeRecord()->IsKindOf(&NiSourceTexture::ms_RTTI)) {
        data = NiDX9SourceTextureData::Create(static_cast<NiSourceTexture*>(texture), renderer);
        if (data && created)
            *created = true;
    }
    return data;
}

IDirect3DBaseTexture9* NiDX9TextureResolver::GetD3DTexture(NiTexture* texture, bool* created, bool* mipmapped)
{
    bool made = false;
    if (created)
        *created = false;
    if (mipmapped)
        *mipmapped = false;
    if (!texture || !m_pkRenderer)
        return nullptr;
    NiDX9TextureDataBase* data = FindOrMake(m_pkRenderer, texture, &made);
    if (!data)
        return nullptr;
    if (NiDX9SourceTextureData* source = data->AsSourceTextureData()) {
        if (!source->HasTexture())
            made = true;
        if (made || !static_cast<NiSourceTexture*>(texture)->GetStatic())
            source->Update();
    }
    if (created)
        *created = made;
    if (mipmapped)
        *mipmapped = data->GetLevelCount() > 1;
    return data->GetD3DTexture();
}

bool NiDX9TextureResolver::PrepareTexture(NiTexture* texture)
{
    if (!texture || !m_pkRenderer)
        return false;
    NiDX9TextureDataBase* data = FindOrMake(m_pkRenderer, texture, nullptr);
    if (!data)
        return false;
    NiDX9RenderedTextureData* rendered = data->AsRenderedTextureData();
    return !rendered || rendered->HasTexture();
}

uint32_t NiDX9TextureResolver::GetFormatSlot(NiTexture* texture)
{
    if (!texture || !m_pkRenderer)
        return kNoFormatSlot;
    NiDX9TextureDataBase* data = DataOf(texture);
    if (!data && texture->GetTypeRecord()->IsKindOf(&NiSourceTexture::ms_RTTI)) {
        m_pkRenderer->PrepareSourceTexture(static_cast<NiSourceTexture*>(texture));
        data = DataOf(texture);
    }
    return data ? uint32_t(data->GetFormatEntry().slot) : kNoFormatSlot;
}
