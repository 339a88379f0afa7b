// Renderer data of rendered textures and rendered cube maps (a render-target
// texture with its targets), and of blit sources (an off-screen surface in
// the back buffer's format).
#include <cstring>

#include "DX9RenderStateCache.h"
#include "ImageFileConverter.h"
#include "NiBltSource.h"
#include "NiDX9RenderTarget.h"
#include "NiDX9Renderer.h"
#include "NiDX9TextureData.h"
#include "NiRenderedTexture.h"

namespace {

// The depth format of the device's current depth/stencil surface, else the
// renderer's for the slot.
D3DFORMAT TargetDepthFormat(NiDX9Renderer* renderer, uint32_t slot)
{
    // GetDepthStencilSurface adds a reference, so the surface is released before either way out of
    // this block. A missing surface or an unreadable description falls through to the renderer's
    // format.
    IDirect3DSurface9* depth = nullptr;
    if (SUCCEEDED(renderer->GetD3DDevice()->GetDepthStencilSurface(&depth)) && depth) {
        D3DSURFACE_DESC desc{};
        const HRESULT hr = depth->GetDesc(&desc);
        depth->Release();
        if (SUCCEEDED(hr))
            return desc.Format;
    }
    return renderer->GetRenderTargetDepthFormat(slot);
}

}  // namespace

// Returns the first filled slot in an order set by the preferences, or null when the table is
// empty. With only slots 0 and 4 filled, an alpha preference of 1 or 2 gives slot 4, and other
// values give slot 0.
const TextureFormatEntry* NiDX9RenderedTextureData::ChooseTargetFormat(const FormatPrefs& prefs,
                                                                       const TextureFormatTable& table)
{
    // Both lists must keep the same length: the conditional in the loop below yields an array only
    // when the two types match, and a range-for cannot walk a plain pointer.
    static const uint32_t kAlpha[] = {5, 4, 3, 2, 1, 0};
    static const uint32_t kOpaque[] = {2, 5, 1, 0, 4, 3};
    // Layout 1 tries slots 1 and 0 first. When both are empty the choice goes on to the general
    // order instead of failing.
    if (prefs.pixelLayout == 1) {
        for (uint32_t slot : {1u, 0u})
            if (table[slot])
                return table[slot];
    }
    const bool alpha = prefs.alphaFormat == 1 || prefs.alphaFormat == 2;
    for (uint32_t slot : alpha ? kAlpha : kOpaque)
        if (table[slot])
            return table[slot];
    return nullptr;
}

// Builds the texture first and the target on top of it, and attaches the data to the owner only
// when both exist. Returns null on failure, with everything made so far released by deleting the
// data.
NiDX9RenderedTextureData* NiDX9RenderedTextureData::Create(NiRenderedTexture* texture, NiDX9Renderer* renderer)
{
    IDirect3DDevice9* device = renderer ? renderer->GetD3DDevice() : nullptr;
    if (!texture || !device)
        return nullptr;
    const TextureFormatEntry* entry = ChooseTargetFormat(
        texture->GetFormatPrefs(), renderer->GetTextureFormats(NiDX9Renderer::TABLE_RENDER_TARGET));
    if (!entry)
        return nullptr;
    NiDX9RenderedTextureData* data = new NiDX9RenderedTextureData(texture, renderer);
    data->m_uiWidth = texture->GetWidth();
    data->m_uiHeight = texture->GetHeight();
    // One level only, matching the level count passed to CreateTexture; the target draws into
    // level 0.
    data->m_uiLevels = 1;
    IDirect3DTexture9* d3dTexture = nullptr;
    const HRESULT hr = device->CreateTexture(data->m_uiWidth, data->m_uiHeight, 1, D3DUSAGE_RENDERTARGET,
                                             entry->d3dFormat, D3DPOOL_DEFAULT, &d3dTexture, nullptr);
    if (FAILED(hr) || !d3dTexture) {
        DX9DebugMessage("NiDX9RenderedTextureData::CreateSurf> Failed CreateImageSurface - %s",
                        DX9ResultText(hr).c_str());
        delete data;
        return nullptr;
    }
    // The data keeps the reference that CreateTexture returned. NiDX9TextureRenderTarget::Create
    // adds its own, so the texture lives until both have let go.
    data->m_pkD3DTexture = d3dTexture;
    // Asking for the depth format the device uses now keeps the texture's depth buffer in step
    // with the current one. The slot matters only when there is no such surface to read.
    data->m_spTarget =
        NiDX9TextureRenderTarget::Create(d3dTexture, TargetDepthFormat(renderer, uint32_t(entry->slot)), device);
    if (!data->m_spTarget) {
        delete data;
        return nullptr;
    }
    // Last step, so the owner never points at data that is deleted on a failure path above.
    texture->SetRendererData(data);
    return data;
}

// Drops the data's own texture reference and can be called twice, because the pointer is cleared.
void NiDX9RenderedTextureData::ReleaseTarget()
{
    if (m_pkD3DTexture) {
        // The state cache is told to forget the texture while the pointer is still valid, before
        // the reference goes.
        if (DX9RenderStateCache* cache = m_pkRenderer ? m_pkRenderer->GetRenderState() : nullptr)
            cache->ClearTexture(m_pkD3DTexture);
        m_pkD3DTexture->Release();
        m_pkD3DTexture = nullptr;
    }
}

NiDX9RenderedTextureData::~NiDX9RenderedTextureData()
{
    ReleaseTarget();
    // The target is empty when Create failed before making it; the renderer's current target is
    // then left alone.
    if (m_spTarget) {
        if (m_pkRenderer) {
            m_pkRenderer->SetRenderTarget(nullptr);
            // Done before the reset, while the address still names a live target.
            m_pkRenderer->ForgetRenderTarget(m_spTarget.get());
        }
        m_spTarget.reset();
    }
    // Runs while the owner is being destroyed: only its texture root is
    // used. Cube-map data has left its own map already.
    if (m_pkRenderer && m_pkOwner)
        m_pkRenderer->ForgetRenderedTexture(m_pkOwner);
}

NiDX9RenderTargetBase* NiDX9RenderedTextureData::GetRenderTargetData() const { return m_spTarget.get(); }

// --- Rendered cube maps

NiDX9RenderedCubeMapData* NiDX9RenderedCubeMapData::Create(NiRenderedCubeMap* cubeMap, NiDX9Renderer* renderer)
{
    IDirect3DDevice9* device = renderer ? renderer->GetD3DDevice() : nullptr;
    if (!cubeMap || !device)
        return nullptr;
    const TextureFormatEntry* entry = ChooseTargetFormat(
        cubeMap->GetFormatPrefs(), renderer->GetTextureFormats(NiDX9Renderer::TABLE_RENDER_TARGET_CUBE));
    if (!entry)
        return nullptr;
    // The steps follow NiDX9RenderedTextureData::Create, with a cube texture and one target per
    // face instead of a single target.
    NiDX9RenderedCubeMapData* data = new NiDX9RenderedCubeMapData(cubeMap, renderer);
    // Cube faces are square, so the width serves for both sides.
    data->m_uiWidth = data->m_uiHeight = cubeMap->GetWidth();
    data->m_uiLevels = 1;
    IDirect3DCubeTexture9* cube = nullptr;
    const HRESULT hr = device->CreateCubeTexture(data->m_uiWidth, 1, D3DUSAGE_RENDERTARGET, entry->d3dFormat,
                                                 D3DPOOL_DEFAULT, &cube, nullptr);
    if (FAILED(hr) || !cube) {
        DX9DebugMessage("NiDX9RenderedCubeMapData::CreateSurf> Failed CreateImageSurface - %s",
                        DX9ResultText(hr).c_str());
        delete data;
        return nullptr;
    }
    data->m_pkD3DTexture = cube;
    // Face 0 has to be made first, since every later face is handed face 0's data. That is the
    // argument through which CreateCubeFace shares one depth surface instead of making one per
    // face.
    for (uint32_t f = 0; f < NiRenderedCubeMap::FACES; ++f) {
        data->m_aspFaces[f] = NiDX9Renderer::CreateRenderedTextureRendererData(
            cube, D3DCUBEMAP_FACES(f), f == 0 ? nullptr : data->m_aspFaces[0].get(), device);
        // Faces already made are cleaned up by the destructor, which copes with a partly filled
        // array when it looks for targets.
        if (!data->m_aspFaces[f]) {
            delete data;
            return nullptr;
        }
    }
    cubeMap->SetRendererData(data);
    return data;
}

NiDX9RenderedCubeMapData::~NiDX9RenderedCubeMapData()
{
    // Clears the texture pointer, so a later ReleaseTarget call on the same object finds nothing
    // to do.
    ReleaseTarget();
    // A cube map whose creation failed before its first face has no targets, and then the
    // renderer's current target need not be changed.
    bool anyTarget = false;
    for (auto& face : m_aspFaces)
        anyTarget = anyTarget || face;
    if (anyTarget && m_pkRenderer)
        m_pkRenderer->SetRenderTarget(nullptr);
    for (auto& face : m_aspFaces) {
        // The renderer forgets each face before that face is destroyed, so it is not left with a
        // dangling pointer.
        if (m_pkRenderer)
            m_pkRenderer->ForgetRenderTarget(face.get());
        face.reset();
    }
    if (m_pkRenderer && m_pkOwner)
        m_pkRenderer->ForgetRenderedCubeMap(m_pkOwner);
}

// The result follows the owner's current face, so callers must ask again after the face changes. A
// face number out of range gives null.
NiDX9RenderTargetBase* NiDX9RenderedCubeMapData::GetRenderTargetData() const
{
    const uint32_t face = static_cast<NiRenderedCubeMap*>(m_pkOwner)->GetCurrentFace();
    return face < NiRenderedCubeMap::FACES ? m_aspFaces[face].get() : nullptr;
}

// --- Blit sources

NiDX9BltSourceData* NiDX9BltSourceData::Create(NiBltSource* source, NiDX9Renderer* renderer)
{
    // The back buffer decides the format of the source surface, so a default render target with a
    // readable format must exist before blit sources are created.
    NiDX9BackBufferData* backBuffer = renderer ? renderer->GetDefaultRenderTarget() : nullptr;
    if (!source || !renderer || !renderer->GetD3DDevice() || !backBuffer || !backBuffer->GetFormat())
        return nullptr;
    NiPointer<NiPixelData> pixels = source->GetSourcePixelData();
    // Pixels already in memory win; the file is read only when there are none and a name is set.
    // Without an image converter the source simply gets no data.
    if (!pixels && source->GetPlatformFileName()) {
        if (ImageFileConverter* converter = ImageFileConverter::GetInstance())
            pixels = converter->ReadImageFile(source->GetPlatformFileName(), nullptr);
    }
    if (!pixels)
        return nullptr;
    const TextureFormatEntry& format = *backBuffer->GetFormat();
    // Converting here lets CreateSurf copy rows byte for byte, with no per-pixel work.
    NiPointer<NiPixelData> converted = ConvertForTexture(*pixels, format.pixelFormat, false);
    if (!converted)
        return nullptr;
    NiDX9BltSourceData* data = new NiDX9BltSourceData(source, renderer);
    // On failure the surface, if one was made, is released by the destructor.
    if (!data->CreateSurf(*converted, format.d3dFormat)) {
        delete data;
        return nullptr;
    }
    source->SetRendererData(data);
    return data;
}

// Makes a system-memory surface and copies level 0 into it. The pixels must already be in the
// layout of the given format, because only raw rows are copied.
bool NiDX9BltSourceData::CreateSurf(const NiPixelData& pixels, D3DFORMAT format)
{
    m_uiWidth = pixels.GetWidth(0);
    m_uiHeight = pixels.GetHeight(0);
    IDirect3DDevice9* device = m_pkRenderer->GetD3DDevice();
    HRESULT hr = device->CreateOffscreenPlainSurface(m_uiWidth, m_uiHeight, format, D3DPOOL_SYSTEMMEM, &m_pkSurface,
                                                     nullptr);
    if (FAILED(hr) || !m_pkSurface) {
        // Keeps the destructor from releasing a pointer that a failed call may have left behind.
        m_pkSurface = nullptr;
        DX9DebugMessage("NiDX9BltSourceData::CreateSurf> Failed CreateImageSurface - %s", DX9ResultText(hr).c_str());
        return false;
    }
    D3DSURFACE_DESC desc{};
    hr = m_pkSurface->GetDesc(&desc);
    if (FAILED(hr)) {
        DX9DebugMessage("NiDX9BltSourceData::CreateSurf> Failed GetDesc - %s", DX9ResultText(hr).c_str());
        return false;
    }
    D3DLOCKED_RECT locked{};
    hr = m_pkSurface->LockRect(&locked, nullptr, 0);
    if (FAILED(hr)) {
        DX9DebugMessage("NiDX9BltSourceData::CreateSurf> Failed kLockRect - %s", DX9ResultText(hr).c_str());
        return false;
    }
    // Source rows are taken as tightly packed, while the locked surface may pad its rows. At 100
    // pixels of 4 bytes the source advances 400 bytes a row; with a pitch of 512 the destination
    // advances 512 and 112 bytes stay untouched.
    const uint32_t rowBytes = m_uiWidth * pixels.GetPixelStride();
    const uint32_t pitch = locked.Pitch > 0 ? uint32_t(locked.Pitch) : 0;
    const uint32_t rows = std::min(desc.Height, m_uiHeight);
    const uint8_t* source = pixels.GetPixels(0);
    auto* dest = static_cast<uint8_t*>(locked.pBits);
    // The copy length is the smaller of the two strides, so a row cannot run into the next one. A
    // null source or destination skips the copy, and the surface is still unlocked below.
    for (uint32_t y = 0; source && dest && y < rows; ++y)
        std::memcpy(dest + size_t(y) * pitch, source + size_t(y) * rowBytes, std::min(rowBytes, pitch));
    m_pkSurface->UnlockRect();
    return true;
}

NiDX9BltSourceData::~NiDX9BltSourceData()
{
    if (m_pkSurface)
        m_pkSurface->Release();
}
