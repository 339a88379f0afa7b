// The renderer's texture operations: preparing and purging the renderer
// data of source textures, cube maps, rendered textures and blit sources,
// the map of rendered textures that a device reset walks, and the cube-face
// render targets.
#include "NiBltSource.h"
#include "NiDX9RenderTarget.h"
#include "NiDX9Renderer.h"
#include "NiDX9TextureData.h"
#include "NiDX9TextureResolver.h"
#include "NiRenderedTexture.h"
#include "NiSourceTexture.h"

bool NiDX9Renderer::PrecacheTexture(NiTexture* texture)
{
    return texture && m_spTextureResolver && m_spTextureResolver->PrepareTexture(texture);
}

bool NiDX9Renderer::PurgeAllTextures()
{
    PurgeAllTextureData();
    PurgeAllBltSourceData();
    return true;
}

bool NiDX9Renderer::PurgeTextureRendererData(NiTexture* texture)
{
    if (!texture)
        return false;
    texture->SetRendererData(nullptr);
    return true;
}

bool NiDX9Renderer::SetMipmapSkipLevel(uint32_t level)
{
    m_uiMipmapSkipLevel = level;
    return true;
}

bool NiDX9Renderer::PrepareSourceTexture(NiSourceTexture* texture)
{
    if (!texture)
        return false;
    NiRendererLockGuard lock(GetTextureLock());
    if (texture->GetRendererData())
        return true;
    return NiDX9SourceTextureData::Create(texture, this) != nullptr;
}

bool NiDX9Renderer::PrepareSourceCubeMap(NiSourceCubeMap* cubeMap) { return PrepareSourceTexture(cubeMap); }

bool NiDX9Renderer::PrepareRenderedTexture(NiRenderedTexture* texture)
{
    if (!texture)
        return false;
    if (texture->GetTypeRecord()->IsKindOf(&NiRenderedCubeMap::ms_RTTI))
        return PrepareRenderedCubeMap(static_cast<NiRenderedCubeMap*>(texture));
    if (texture->GetRendererData())
        return true;
    NiDX9RenderedTextureData* data = NiDX9RenderedTextureData::Create(texture, this);
    if (!data)
        return false;
    m_kRenderedTextures[texture] = data;
    return true;
}

bool NiDX9Renderer::PrepareRenderedCubeMap(NiRenderedCubeMap* cubeMap)
{
    if (!cubeMap)
        return false;
    if (cubeMap->GetRendererData())
        return true;
    NiDX9RenderedCubeMapData* data = NiDX9RenderedCubeMapData::Create(cubeMap, this);
    if (!data)
        return false;
    m_kRenderedCubeMaps[cubeMap] = data;
    return true;
}

bool NiDX9Renderer::PrepareBltSource(NiBltSource* source)
{
    if (!source)
        return false;
    NiRendererLockGuard lock(GetTextureLock());
    if (source->GetRendererData())
        return true;
    return NiDX9BltSourceData::Create(source, this) != nullptr;
}

void NiDX9Renderer::ForgetRenderedTexture(NiTexture* texture)
{
    if (!texture)
        return;
    texture->ForgetRendererData();
    m_kRenderedTextures.erase(texture);
}

void NiDX9Renderer::ForgetRenderedCubeMap(NiTexture* cubeMap)
{
    if (!cubeMap)
        return;
    cubeMap->ForgetRendererData();
    m_kRenderedCubeMaps.erase(cubeMap);
}

void NiDX9Renderer::DropRenderedTextureData()
{
    // Deleting the data takes the texture out of its map: the maps keep the
    // textures, with no data, for the reset to give them new data.
    std::vector<NiTexture*> textures;
    for (auto& [texture, data] : m_kRenderedTextures)
        textures.push_back(texture);
    for (NiTexture* texture : textures) {
        texture->SetRendererData(nullptr);
        m_kRenderedTextures[texture] = nullptr;
    }
    std::vector<NiTexture*> cubeMaps;
    for (auto& [cubeMap, data] : m_kRenderedCubeMaps)
        cubeMaps.push_back(cubeMap);
    for (NiTexture* cubeMap : cubeMaps) {
        cubeMap->SetRendererData(nullptr);
        m_kRenderedCubeMaps[cubeMap] = nullptr;
    }
}

void NiDX9Renderer::RestoreRenderedTextureData()
{
    // A texture that gets no data now leaves the map: nothing would tell
    // the renderer when it goes.
    std::vector<NiTexture*> textures;
    for (auto& [texture, data] : m_kRenderedTextures)
        textures.push_back(texture);
    for (NiTexture* texture : textures)
        if (!PrepareRenderedTexture(static_cast<NiRenderedTexture*>(texture)))
            m_kRenderedTextures.erase(texture);
    std::vector<NiTexture*> cubeMaps;
    for (auto& [cubeMap, data] : m_kRenderedCubeMaps)
        cubeMaps.push_back(cubeMap);
    for (NiTexture* cubeMap : cubeMaps)
        if (!PrepareRenderedCubeMap(static_cast<NiRenderedCubeMap*>(cubeMap)))
            m_kRenderedCubeMaps.erase(cubeMap);
}

void NiDX9Renderer::PurgeAllTextureData()
{
    for (NiTexture* t = NiTexture::GetListHead(); t; t = t->GetListNext())
        t->SetRendererData(nullptr);
}

void NiDX9Renderer::PurgeAllBltSourceData()
{
    for (NiBltSource* b = NiBltSource::GetListHead(); b; b = b->GetListNext())
        b->SetRendererData(nullptr);
}

std::unique_ptr<NiDX9TextureRenderTarget> NiDX9Renderer::CreateRenderedTextureRendererData(
    IDirect3DCubeTexture9* cube, D3DCUBEMAP_FACES face, const NiDX9RenderTargetBase* shareDepth,
    IDirect3DDevice9* device)
{
    return NiDX9TextureRenderTarget::CreateCubeFace(cube, face, shareDepth, device);
}
