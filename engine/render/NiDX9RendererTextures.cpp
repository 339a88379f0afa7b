// The renderer's texture operations: preparing and purging the renderer
// data of source textures, cube maps, rendered textures and blit sources.
#include "NiBltSource.h"
#include "NiDX9RenderTarget.h"
#include "NiDX9Renderer.h"
#include "NiSourceTexture.h"

bool NiDX9Renderer::PrecacheTexture(NiTexture*) { return false; }
// Covers source data for blits as well as textures. The objects themselves stay; only their
// renderer data is cleared.
bool NiDX9Renderer::PurgeAllTextures()
{
    PurgeAllTextureData();
    PurgeAllBltSourceData();
    return true;
}
// Clears the renderer data of this one texture and leaves the texture itself in place. Fails only
// for null.
bool NiDX9Renderer::PurgeTextureRendererData(NiTexture* texture)
{
    if (!texture)
        return false;
    texture->SetRendererData(nullptr);
    return true;
}
// Only stores the level; textures that already have renderer data are not touched here.
bool NiDX9Renderer::SetMipmapSkipLevel(uint32_t level)
{
    m_uiMipmapSkipLevel = level;
    return true;
}
bool NiDX9Renderer::PrepareSourceTexture(NiSourceTexture*) { return false; }
bool NiDX9Renderer::PrepareRenderedTexture(NiRenderedTexture*) { return false; }
bool NiDX9Renderer::PrepareRenderedCubeMap(NiRenderedCubeMap*) { return false; }
bool NiDX9Renderer::PrepareSourceCubeMap(NiSourceCubeMap*) { return false; }
bool NiDX9Renderer::PrepareBltSource(NiBltSource*) { return false; }

// Removes the map entry so that a later ResetDevice does not visit this texture. Erasing a key
// that is not in the map does nothing.
void NiDX9Renderer::ForgetRenderedTexture(NiRenderedTexture* texture) { m_kRenderedTextures.erase(texture); }
void NiDX9Renderer::ForgetRenderedCubeMap(NiRenderedCubeMap* cubeMap) { m_kRenderedCubeMaps.erase(cubeMap); }
void NiDX9Renderer::DropRenderedTextureData() {}

void NiDX9Renderer::PurgeAllTextureData()
{
    // Walks the global list of textures, so textures the renderer has not used are visited too,
    // and clearing theirs changes nothing.
    for (NiTexture* t = NiTexture::GetListHead(); t; t = t->GetListNext())
        t->SetRendererData(nullptr);
}

void NiDX9Renderer::PurgeAllBltSourceData()
{
    for (NiBltSource* b = NiBltSource::GetListHead(); b; b = b->GetListNext())
        b->SetRendererData(nullptr);
}

// Makes a target for a single face of the cube, so a full cube map takes one call per face. The
// caller owns the result.
std::unique_ptr<NiDX9TextureRenderTarget> NiDX9Renderer::CreateRenderedTextureRendererData(
    IDirect3DCubeTexture9* cube, D3DCUBEMAP_FACES face, const NiDX9RenderTargetBase* shareDepth,
    IDirect3DDevice9* device)
{
    return NiDX9TextureRenderTarget::CreateCubeFace(cube, face, shareDepth, device);
}
