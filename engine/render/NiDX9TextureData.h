// The renderer data of textures: each owns the Direct3D texture made for one
// engine texture (source textures, source cube maps, rendered textures and
// rendered cube maps) or the off-screen surface of a blit source. The owner
// holds the data through its renderer-data link and deletes it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "D3DTextureFormats.h"
#include "NiDX9RenderTarget.h"
#include "NiPalette.h"
#include "NiPixelData.h"
#include "NiPointer.h"
#include "NiTexture.h"
#include "platform/d3d9/D3D9.h"

class NiBltSource;
class NiDX9RenderTargetBase;
class NiDX9Renderer;
class NiDX9RenderedTextureData;
class NiDX9SourceTextureData;
class NiDX9TextureRenderTarget;
class NiRenderedCubeMap;
class NiRenderedTexture;
class NiSourceCubeMap;
class NiSourceTexture;

// Error-texture codes of the fall-backs.
enum NiDX9TextureError : int32_t {
    TEXERR_MISMATCH = int32_t(0x80000002u),     // cube faces or formats disagree, or no cube format fits
    TEXERR_NO_FORMAT = int32_t(0x80000004u),    // no format fits, or the conversion failed
    TEXERR_NO_PIXELS = int32_t(0x80000005u),    // no pixel data
    TEXERR_BAD_SIZE = int32_t(0x80000006u),     // not a power of two, or cube faces not square or equal
};

// The engine-wide default mipmap switch: off at start; the application
// turns it on when it installs the image converter. It decides for textures
// whose mipmap wish is 2.
bool GetDefaultMipmapping();
void SetDefaultMipmapping(bool on);

// Where the renderer's debug messages go: formatted, then dropped unless a
// sink is installed (tests install one).
using NiDX9DebugSink = void (*)(const char* text);
void SetDX9DebugSink(NiDX9DebugSink sink);
void DX9DebugMessage(const char* format, ...);

// A Direct3D result as text for the debug messages.
std::string DX9ResultText(HRESULT hr);
// The pixels in a format (a full chain when mipmapped) through the installed
// image converter, or null; without a converter only pixels already in that
// format pass.
NiPointer<NiPixelData> ConvertForTexture(const NiPixelData& pixels, const PixelFormat& format, bool mipmap);
// The format of error textures: the plain table's entry at the default
// render-target slot, or the plain table's default entry when that slot is
// none or empty.
const TextureFormatEntry* ErrorTextureFormat(const NiDX9Renderer& renderer);

namespace platform::d3dx9 {
struct DecodedImage;
}
// The decoder the renderer installs in the D3DX layer while it exists.
bool DecodeImageForD3DX(const void* data, UINT size, platform::d3dx9::DecodedImage* image);

class NiDX9TextureDataBase : public NiTextureRendererData {
public:
    NiDX9TextureDataBase(NiTexture* owner, NiDX9Renderer* renderer) : m_pkOwner(owner), m_pkRenderer(renderer) {}
    NiDX9TextureDataBase(const NiDX9TextureDataBase&) = delete;
    NiDX9TextureDataBase& operator=(const NiDX9TextureDataBase&) = delete;
    ~NiDX9TextureDataBase() override = default;

    // --- Operations in slot order
    virtual bool HasTexture() const = 0;
    uint32_t GetWidth() const override { return m_uiWidth; }
    uint32_t GetHeight() const override { return m_uiHeight; }
    virtual const TextureFormatEntry& GetFormatEntry() const { return m_kFormat; }
    virtual uint32_t GetLevelCount() const { return m_uiLevels; }
    virtual IDirect3DBaseTexture9* GetD3DTexture() const = 0;
    virtual uint32_t GetReserved() const { return m_uiReserved; }
    virtual NiDX9RenderedTextureData* AsRenderedTextureData() { return nullptr; }
    virtual NiDX9SourceTextureData* AsSourceTextureData() { return nullptr; }
    // Size and format from level 0; stores nothing.
    virtual bool InitializeFromD3DTexture(IDirect3DBaseTexture9* texture);

    NiTexture* GetOwner() const { return m_pkOwner; }

protected:
    NiTexture* m_pkOwner;
    NiDX9Renderer* m_pkRenderer;
    TextureFormatEntry m_kFormat;  // creation copies the record and the format, never the slot
    uint32_t m_uiReserved = 0;
    uint32_t m_uiWidth = 0;
    uint32_t m_uiHeight = 0;
    uint32_t m_uiLevels = 0;
};

class NiDX9SourceTextureData : public NiDX9TextureDataBase {
public:
    // Cube maps go to the cube-map data. Null only when nothing, not even
    // an error texture, could be made; the owner is linked on success.
    static NiDX9SourceTextureData* Create(NiSourceTexture* texture, NiDX9Renderer* renderer);
    // Tells the render-state cache to forget the Direct3D texture first.
    ~NiDX9SourceTextureData() override;

    bool HasTexture() const override { return m_pkD3DTexture != nullptr; }
    IDirect3DBaseTexture9* GetD3DTexture() const override { return m_pkD3DTexture; }
    NiDX9SourceTextureData* AsSourceTextureData() override { return this; }
    // Every level's size (six faces for cube textures); A8P8 and P8 are
    // refused. Stores the texture.
    bool InitializeFromD3DTexture(IDirect3DBaseTexture9* texture) override;

    // --- Operations added after the base's
    virtual NiPalette* GetPalette() const { return m_spPalette; }
    // Converts and copies the pixels again when they or their palette
    // changed; error data never updates.
    virtual void Update();

    // ".bmp", ".tga" and ".dds" straight into a Direct3D texture through
    // D3DX; false for any other file or any failure.
    bool LoadThroughD3DX(const char* fileName, const FormatPrefs& prefs);

    bool IsErrorTexture() const { return m_bError; }
    bool IsMipmapped() const { return m_bMipmapped; }
    uint32_t GetByteSize() const { return m_uiByteSize; }
    uint32_t GetSkippedLevels() const { return m_uiSkipped; }
    uint32_t GetPixelRevision() const { return m_uiPixelRevision; }

    // Copies one level of pixel data into a locked surface.
    static bool CopyLevelToSurface(const NiPixelData& pixels, uint32_t level, IDirect3DSurface9* surface);

protected:
    NiDX9SourceTextureData(NiTexture* owner, NiDX9Renderer* renderer) : NiDX9TextureDataBase(owner, renderer) {}
    bool Mipmapped(const FormatPrefs& prefs) const;
    bool CreateSurf(const NiPixelData& pixels);
    void CopyDataToSurface(const NiPixelData& pixels);

    bool m_bError = false;
    bool m_bMipmapped = false;
    uint32_t m_uiByteSize = 0;
    NiPointer<NiPalette> m_spPalette;
    uint32_t m_uiPaletteRevision = 0;
    uint32_t m_uiSkipped = 0;
    IDirect3DBaseTexture9* m_pkD3DTexture = nullptr;  // one reference
    uint32_t m_uiPixelRevision = 0;
};

class NiDX9SourceCubeMapData : public NiDX9SourceTextureData {
public:
    // Null when the renderer has no cube format at all or the cube texture
    // cannot be made.
    static NiDX9SourceCubeMapData* Create(NiSourceCubeMap* cubeMap, NiDX9Renderer* renderer);
    ~NiDX9SourceCubeMapData() override;

    bool HasTexture() const override { return m_pkCube != nullptr; }
    IDirect3DBaseTexture9* GetD3DTexture() const override { return m_pkCube; }
    void Update() override;

private:
    NiDX9SourceCubeMapData(NiTexture* owner, NiDX9Renderer* renderer) : NiDX9SourceTextureData(owner, renderer) {}
    // The face's pixels (read from its file when it names one).
    static NiPointer<NiPixelData> FacePixels(NiSourceCubeMap* cubeMap, uint32_t face);
    void CopyFace(const NiPixelData& pixels, uint32_t face);

    IDirect3DCubeTexture9* m_pkCube = nullptr;  // one reference
    uint32_t m_auiFaceRevisions[6] = {};
};

class NiDX9RenderedTextureData : public NiDX9TextureDataBase {
public:
    // Null when no render-target format fits or a surface cannot be made.
    static NiDX9RenderedTextureData* Create(NiRenderedTexture* texture, NiDX9Renderer* renderer);
    // Forgets the texture in the render-state cache, releases it, selects
    // the back buffer when it has a target, and leaves the renderer's map.
    ~NiDX9RenderedTextureData() override;

    bool HasTexture() const override { return m_pkD3DTexture != nullptr; }
    IDirect3DBaseTexture9* GetD3DTexture() const override { return m_pkD3DTexture; }
    NiDX9RenderedTextureData* AsRenderedTextureData() override { return this; }

    virtual NiDX9RenderTargetBase* GetRenderTargetData() const;

protected:
    NiDX9RenderedTextureData(NiTexture* owner, NiDX9Renderer* renderer) : NiDX9TextureDataBase(owner, renderer) {}
    // The render-target table's slot for the owner's wishes, or null.
    static const TextureFormatEntry* ChooseTargetFormat(const FormatPrefs& prefs, const TextureFormatTable& table);
    void ReleaseTarget();

    IDirect3DBaseTexture9* m_pkD3DTexture = nullptr;  // one reference
    std::unique_ptr<NiDX9TextureRenderTarget> m_spTarget;
};

class NiDX9RenderedCubeMapData : public NiDX9RenderedTextureData {
public:
    static NiDX9RenderedCubeMapData* Create(NiRenderedCubeMap* cubeMap, NiDX9Renderer* renderer);
    ~NiDX9RenderedCubeMapData() override;

    // The target of the face the cube map selects now.
    NiDX9RenderTargetBase* GetRenderTargetData() const override;

private:
    NiDX9RenderedCubeMapData(NiTexture* owner, NiDX9Renderer* renderer) : NiDX9RenderedTextureData(owner, renderer)
    {
    }

    std::unique_ptr<NiDX9TextureRenderTarget> m_aspFaces[6];
};

class NiDX9BltSourceData : public NiTextureRendererData {
public:
    // Null when the pixels cannot be had or converted, or the surface made.
    static NiDX9BltSourceData* Create(NiBltSource* source, NiDX9Renderer* renderer);
    ~NiDX9BltSourceData() override;
    NiDX9BltSourceData(const NiDX9BltSourceData&) = delete;
    NiDX9BltSourceData& operator=(const NiDX9BltSourceData&) = delete;

    uint32_t GetWidth() const override { return m_uiWidth; }
    uint32_t GetHeight() const override { return m_uiHeight; }
    IDirect3DSurface9* GetSurface() const { return m_pkSurface; }

private:
    NiDX9BltSourceData(NiBltSource* owner, NiDX9Renderer* renderer) : m_pkOwner(owner), m_pkRenderer(renderer) {}
    bool CreateSurf(const NiPixelData& pixels, D3DFORMAT format);

    NiBltSource* m_pkOwner;
    NiDX9Renderer* m_pkRenderer;
    IDirect3DSurface9* m_pkSurface = nullptr;  // one reference
    uint32_t m_uiWidth = 0;
    uint32_t m_uiHeight = 0;
};
