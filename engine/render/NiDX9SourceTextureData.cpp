// Renderer data of source textures: made from the texture's pixels (read
// through the image converter when the texture holds none) or loaded
// straight through D3DX, with the error-texture fall-backs, the mipmap skip
// level, the level copies and the update when pixels or palette change.
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DX9RenderStateCache.h"
#include "EngineFiles.h"
#include "ImageFileConverter.h"
#include "NiDX9Renderer.h"
#include "NiDX9TextureData.h"
#include "NiSourceTexture.h"
#include "platform/PictureBound.h"
#include "platform/d3dx9/D3DX9.h"
#include "platform/win32/Debug.h"

namespace {

bool g_defaultMipmapping = false;
NiDX9DebugSink g_debugSink = nullptr;

// A power of two shares no bit with its predecessor: 256 & 255 is 0, while 100 & 99 is 96. Zero
// has to be excluded separately.
bool PowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// A picture file refused for its size is named on the debug output (the
// program's error stream); the error texture stands in for it.
void ReportPictureRefusal(const char* fileName)
{
    // An empty note means the load failed for some reason other than a refusal, and then nothing
    // is written.
    const std::string why = platform::TakePictureRefusal();
    if (!why.empty())
        OutputDebugStringA(("Can't load texture: " + std::string(fileName ? fileName : "") + ": " + why + "\n").c_str());
}

}  // namespace

bool GetDefaultMipmapping() { return g_defaultMipmapping; }
void SetDefaultMipmapping(bool on) { g_defaultMipmapping = on; }

void SetDX9DebugSink(NiDX9DebugSink sink) { g_debugSink = sink; }

// Formats in two passes: the first measures the text, the second writes it into a string of that
// length, so long messages are not cut. Without a sink it returns before doing any formatting.
void DX9DebugMessage(const char* format, ...)
{
    if (!g_debugSink)
        return;
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up an argument list, so it works on a copy and leaves the first list for the
    // writing pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // The length leaves out the terminator, and a formatting error gives a negative value, which
    // becomes an empty text. The string keeps room for a terminator past its size, so the second
    // pass may write size() + 1 characters.
    std::string text(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    g_debugSink(text.c_str());
}

std::string DX9ResultText(HRESULT hr)
{
    char text[16];
    // Needs 11 characters with the terminator, for example 0x8876086C for D3DERR_INVALIDCALL.
    std::snprintf(text, sizeof(text), "0x%08X", uint32_t(hr));
    return text;
}

// The pixels in the format (a full chain when mipmapped), or null. Without a
// converter only pixels already in that format pass.
NiPointer<NiPixelData> ConvertForTexture(const NiPixelData& pixels, const PixelFormat& format, bool mipmap)
{
    // Once a converter is installed its answer is final: a null from it does not lead to the
    // format comparison below.
    if (ImageFileConverter* converter = ImageFileConverter::GetInstance())
        return converter->ConvertPixelData(pixels, format, nullptr, mipmap);
    if (pixels.GetPixelFormat().SameFormat(format))
        return NiPointer<NiPixelData>(const_cast<NiPixelData*>(&pixels));
    return nullptr;
}

// The error texture's format: the plain table's entry at the default
// render-target slot, or the plain table's default entry when that slot is
// none or empty.
const TextureFormatEntry* ErrorTextureFormat(const NiDX9Renderer& renderer)
{
    const uint32_t slot = renderer.GetDefaultRenderTargetSlot();
    const TextureFormatTable& table = renderer.GetTextureFormats(NiDX9Renderer::TABLE_TEXTURE);
    // The range test must come before the indexing, because the slot may be a value outside the
    // table.
    if (slot < uint32_t(kTextureFormatSlots) && table[slot])
        return table[slot];
    return renderer.GetDefaultFormat(NiDX9Renderer::TABLE_TEXTURE);
}

// --- Base

bool NiDX9TextureDataBase::InitializeFromD3DTexture(IDirect3DBaseTexture9* texture)
{
    if (!texture)
        return false;
    D3DSURFACE_DESC desc{};
    // Starts as a failure, so a texture that is neither plain nor cube returns false with no field
    // changed.
    HRESULT hr = D3DERR_INVALIDCALL;
    if (texture->GetType() == D3DRTYPE_TEXTURE)
        hr = static_cast<IDirect3DTexture9*>(texture)->GetLevelDesc(0, &desc);
    else if (texture->GetType() == D3DRTYPE_CUBETEXTURE)
        hr = static_cast<IDirect3DCubeTexture9*>(texture)->GetLevelDesc(0, &desc);
    if (FAILED(hr))
        return false;
    m_uiWidth = desc.Width;
    m_uiHeight = desc.Height;
    m_uiLevels = texture->GetLevelCount();
    PixelFormatFromD3DFormat(m_kFormat, desc.Format);
    return true;
}

// --- Source textures

namespace {

// Palettised pixels whose palette carries alpha are chosen a format with
// alpha: the palette's alpha is what they show.
PixelFormat ChoiceFormat(const NiPixelData& pixels)
{
    // The result is used only to choose a format; the pixels keep their own. An 8-bit palettised
    // image whose palette has alpha is looked up as PALA8, a 4-bit one as PALA4, and all others
    // under their own format.
    const PixelFormat& format = pixels.GetPixelFormat();
    const NiPalette* palette = pixels.GetPalette();
    if (format.m_kind != PixelFormat::PAL || !palette || !palette->GetAlpha())
        return format;
    return format.m_bits == 4 ? PixelFormat::PALA4() : PixelFormat::PALA8();
}

}  // namespace

// Tries the pixels in memory first, then the direct D3DX load if the texture hints at it, then the
// image converter. Whatever comes of that is checked, converted and copied into a new Direct3D
// texture, with an error texture taking over when a step before the surface fails.
NiDX9SourceTextureData* NiDX9SourceTextureData::Create(NiSourceTexture* texture, NiDX9Renderer* renderer)
{
    if (!texture || !renderer || !renderer->GetD3DDevice())
        return nullptr;
    // Cube maps are source textures too, so they must be told apart before anything here treats
    // them as a single image.
    if (texture->GetTypeRecord()->IsKindOf(&NiSourceCubeMap::ms_RTTI))
        return NiDX9SourceCubeMapData::Create(static_cast<NiSourceCubeMap*>(texture), renderer);

    NiDX9SourceTextureData* data = new NiDX9SourceTextureData(texture, renderer);
    const FormatPrefs& prefs = texture->GetFormatPrefs();
    NiPointer<NiPixelData> pixels = texture->GetSourcePixelData();
    if (!pixels) {
        const char* name = texture->GetPlatformFileName();
        // Clears any note left by an earlier file, so that a report below concerns this one.
        platform::ClearPictureRefusal();
        // Success ends the creation here, without a pixel revision, since no pixel data exists. On
        // failure the same data object goes on to the converter path.
        if (texture->GetLoadDirectToRendererHint() && name && data->LoadThroughD3DX(name, prefs)) {
            texture->SetRendererData(data);
            return data;
        }
        ImageFileConverter* converter = ImageFileConverter::GetInstance();
        if (converter && name)
            pixels = converter->ReadImageFile(name, nullptr);
        if (!pixels)
            ReportPictureRefusal(name);
    }

    int32_t error = 0;
    const TextureFormatEntry* entry = nullptr;
    // The first failing test decides the error code. A 256x100 image gets TEXERR_BAD_SIZE, and no
    // format is looked up for it.
    if (!pixels)
        error = TEXERR_NO_PIXELS;
    else if (!PowerOfTwo(pixels->GetWidth(0)) || !PowerOfTwo(pixels->GetHeight(0)))
        error = TEXERR_BAD_SIZE;
    else if (!(entry = ChooseTextureFormatForPixels(ChoiceFormat(*pixels), prefs,
                                                    renderer->GetTextureFormats(NiDX9Renderer::TABLE_TEXTURE))))
        error = TEXERR_NO_FORMAT;

    NiPointer<NiPixelData> converted;
    // Two rounds at most. Good pixels are converted in the first; if that fails, the error is set
    // and the second round converts the error texture. If an error is already known, the first
    // round handles the error texture and ends, so a failing error texture is not tried again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (error) {
            pixels = GetErrorTexture(texture, error);
            entry = ErrorTextureFormat(*renderer);
            data->m_bError = true;
            if (!pixels || !entry)
                break;
        }
        data->m_kFormat.pixelFormat = entry->pixelFormat;
        data->m_kFormat.d3dFormat = entry->d3dFormat;
        data->m_bMipmapped = data->Mipmapped(prefs);
        converted = ConvertForTexture(*pixels, entry->pixelFormat, data->m_bMipmapped);
        if (converted || error)
            break;
        // The pixels could not be brought into the chosen format.
        error = TEXERR_NO_FORMAT;
    }
    // Reached with a null when there is no error texture, no format for it, or no way to convert
    // it. The texture has not been linked yet, so the data can simply be deleted.
    if (!pixels || !entry || !converted) {
        delete data;
        return nullptr;
    }

    data->m_uiPixelRevision = pixels->GetRevisionID();
    // Must precede CreateSurf, which overwrites the size with that of the first level kept. A
    // 256x256 image with one level skipped ends up as 128x128.
    data->m_uiWidth = pixels->GetWidth(0);
    data->m_uiHeight = pixels->GetHeight(0);
    if (data->CreateSurf(*converted))
        data->CopyDataToSurface(*converted);
    // Taken from the source pixels, not the converted ones, because Update compares against the
    // source's palette.
    if (NiPalette* palette = pixels->GetPalette()) {
        data->m_spPalette = palette;
        data->m_uiPaletteRevision = palette->GetRevision();
    }
    // Counts the whole converted chain; levels left out by the skip setting are not subtracted.
    data->m_uiByteSize = converted->GetTotalSizeInBytes();
    texture->SetRendererData(data);
    return data;
}

NiDX9SourceTextureData::~NiDX9SourceTextureData()
{
    if (m_pkD3DTexture) {
        // The cache hears of it before the release, while the pointer is still valid.
        if (DX9RenderStateCache* cache = m_pkRenderer ? m_pkRenderer->GetRenderState() : nullptr)
            cache->ClearTexture(m_pkD3DTexture);
        m_pkD3DTexture->Release();
    }
    m_pkD3DTexture = nullptr;
}

bool NiDX9SourceTextureData::Mipmapped(const FormatPrefs& prefs) const
{
    // A wish of 1 forces mipmaps, 2 follows the engine-wide default, and other values give a
    // single level.
    return prefs.mipMap == 1 || (prefs.mipMap == 2 && GetDefaultMipmapping());
}

// Makes an empty texture for the converted pixels, leaving out the largest levels as the
// renderer's skip setting asks. Copying is a separate step that relies on the skip count stored
// here.
bool NiDX9SourceTextureData::CreateSurf(const NiPixelData& pixels)
{
    IDirect3DDevice9* device = m_pkRenderer->GetD3DDevice();
    const D3DFORMAT format = D3DFormatFromPixelFormat(m_kFormat.pixelFormat);
    const uint32_t levels = pixels.GetNumMipmapLevels();
    if (!device || levels == 0)
        return false;
    // Capped so that at least one level remains. A 256x256 image with 9 levels and a skip of 2
    // becomes 64x64 with 7 levels; an image with one level skips nothing. The test for zero levels
    // above keeps the subtraction from wrapping around.
    const uint32_t skipped = std::min(m_pkRenderer->GetMipmapSkipLevel(), levels - 1);
    const uint32_t width = std::max(pixels.GetWidth(0) >> skipped, 1u);
    // The shorter side can be shifted down to zero: a height of 2 with 3 levels skipped gives 0
    // and is raised to 1.
    const uint32_t height = std::max(pixels.GetHeight(0) >> skipped, 1u);
    IDirect3DTexture9* texture = nullptr;
    const HRESULT hr =
        device->CreateTexture(width, height, levels - skipped, 0, format, D3DPOOL_MANAGED, &texture, nullptr);
    if (FAILED(hr) || !texture) {
        DX9DebugMessage("NiDX9SourceTextureData::CreateSurf> Failed CreateImageSurface - %s\n",
                        DX9ResultText(hr).c_str());
        return false;
    }
    // The old texture is let go only once the new one exists, so a failed call leaves texture,
    // size and skip count as they were.
    if (m_pkD3DTexture)
        m_pkD3DTexture->Release();
    m_pkD3DTexture = texture;
    m_uiSkipped = skipped;
    m_uiWidth = width;
    m_uiHeight = height;
    m_uiLevels = levels - skipped;
    return true;
}

void NiDX9SourceTextureData::CopyDataToSurface(const NiPixelData& pixels)
{
    if (!m_pkD3DTexture || m_pkD3DTexture->GetType() != D3DRTYPE_TEXTURE)
        return;
    const uint32_t levels = pixels.GetNumMipmapLevels();
    // A chain no longer than the skip count has no level that belongs in this texture.
    if (m_uiSkipped >= levels)
        return;
    auto* texture = static_cast<IDirect3DTexture9*>(m_pkD3DTexture);
    // Texture level i takes pixel level i + m_uiSkipped, so with a skip of 2 the texture's top
    // level is filled from pixel level 2. The loop ends with whichever chain is shorter.
    for (uint32_t i = 0; i + m_uiSkipped < levels && i < texture->GetLevelCount(); ++i) {
        IDirect3DSurface9* surface = nullptr;
        const HRESULT hr = texture->GetSurfaceLevel(i, &surface);
        if (FAILED(hr) || !surface) {
            DX9DebugMessage("NiDX9SourceTextureData::CopyDataToSurface> Failed GetSurfaceLevel (%d)- %s", int(i),
                            DX9ResultText(hr).c_str());
            // Gives up the remaining levels; those already copied stay.
            return;
        }
        CopyLevelToSurface(pixels, i + m_uiSkipped, surface);
        surface->Release();
    }
}

// Copies the bytes as they are, so the pixels must already be in the surface's format. Rows and
// row lengths are limited by both sides, which lets a source and a surface of different sizes meet
// without running past either one.
bool NiDX9SourceTextureData::CopyLevelToSurface(const NiPixelData& pixels, uint32_t level, IDirect3DSurface9* surface)
{
    D3DSURFACE_DESC desc{};
    HRESULT hr = surface->GetDesc(&desc);
    if (FAILED(hr)) {
        DX9DebugMessage("NiDX9SourceTextureData::CopyDataToSurface> Failed GetDesc - %s", DX9ResultText(hr).c_str());
        return false;
    }
    D3DLOCKED_RECT locked{};
    hr = surface->LockRect(&locked, nullptr, 0);
    if (FAILED(hr)) {
        DX9DebugMessage("NiDX9SourceTextureData::CopyDataToSurface> Failed GetSurfaceLevel - %s",
                        DX9ResultText(hr).c_str());
        return false;
    }
    const PixelFormat& format = pixels.GetPixelFormat();
    const uint32_t width = pixels.GetWidth(level);
    const uint32_t height = pixels.GetHeight(level);
    uint32_t rowBytes = width * pixels.GetPixelStride();
    // Limited by the surface's height as well as the image's, in case the two differ.
    uint32_t rows = std::min(height, desc.Height);
    if (format.IsCompressed()) {
        // Compressed data is stored in blocks of 4x4 pixels, 8 bytes each for DXT1 and 16 for the
        // other kinds. Partial blocks count as whole ones: a DXT1 level 10 pixels wide has (10 +
        // 3) / 4 = 3 blocks, or 24 bytes a row, and a height of 10 gives 3 rows.
        const uint32_t block = format.m_kind == PixelFormat::DXT1 ? 8 : 16;
        rowBytes = (width + 3) / 4 * block;
        rows = std::min((height + 3) / 4, (desc.Height + 3) / 4);
    }
    // Never past the level's own bytes.
    if (rowBytes)
        rows = std::min(rows, pixels.GetSizeInBytes(level) / rowBytes);
    const uint8_t* source = pixels.GetPixels(level);
    auto* dest = static_cast<uint8_t*>(locked.pBits);
    // The pitch is signed in Direct3D. A value that is not positive becomes 0, and then no bytes
    // are copied.
    const uint32_t pitch = locked.Pitch > 0 ? uint32_t(locked.Pitch) : 0;
    if (source && dest) {
        // Equal row sizes allow a single copy. Otherwise each row is placed by itself: with 30
        // bytes per source row and a pitch of 32, row 2 goes from offset 60 to offset 64, and the
        // padding is left alone.
        if (rowBytes == pitch) {
            std::memcpy(dest, source, size_t(rowBytes) * rows);
        } else {
            const uint32_t copy = std::min(rowBytes, pitch);
            for (uint32_t y = 0; y < rows; ++y)
                std::memcpy(dest + size_t(y) * pitch, source + size_t(y) * rowBytes, copy);
        }
    }
    // Runs even when nothing was copied, because the lock above succeeded and must be matched.
    surface->UnlockRect();
    return true;
}

// Refills the existing Direct3D texture in the format chosen at creation; it makes no new texture.
// Textures whose pixels are not in memory are left as they are.
void NiDX9SourceTextureData::Update()
{
    auto* texture = static_cast<NiSourceTexture*>(m_pkOwner);
    NiPixelData* pixels = texture ? texture->GetSourcePixelData() : nullptr;
    if (m_bError || !pixels)
        return;
    bool paletteChanged = false;
    NiPalette* palette = pixels->GetPalette();
    // Two separate changes count: another palette object, or the same object with a new revision.
    // Either one forces a conversion even if the pixel revision is unchanged.
    if (palette != m_spPalette) {
        m_spPalette = palette;
        paletteChanged = true;
    }
    if (palette && palette->GetRevision() != m_uiPaletteRevision) {
        m_uiPaletteRevision = palette->GetRevision();
        paletteChanged = true;
    }
    if (pixels->GetRevisionID() == m_uiPixelRevision && !paletteChanged)
        return;
    NiPointer<NiPixelData> converted =
        ConvertForTexture(*pixels, m_kFormat.pixelFormat, Mipmapped(texture->GetFormatPrefs()));
    // Recorded whether or not the conversion worked, so a failing one is not repeated on each
    // call.
    m_uiPixelRevision = pixels->GetRevisionID();
    if (converted)
        CopyDataToSurface(*converted);
}

// On success with a plain or cube texture, the data takes over the caller's reference without
// adding one. On false the caller still owns the texture and has to release it.
bool NiDX9SourceTextureData::InitializeFromD3DTexture(IDirect3DBaseTexture9* texture)
{
    if (!texture)
        return false;
    const uint32_t levels = texture->GetLevelCount();
    m_uiLevels = levels;
    m_bMipmapped = levels != 1;
    m_uiByteSize = 0;
    const D3DRESOURCETYPE type = texture->GetType();
    if (type == D3DRTYPE_TEXTURE || type == D3DRTYPE_CUBETEXTURE) {
        for (uint32_t i = 0; i < levels; ++i) {
            D3DSURFACE_DESC desc{};
            const HRESULT hr = type == D3DRTYPE_TEXTURE
                                   ? static_cast<IDirect3DTexture9*>(texture)->GetLevelDesc(i, &desc)
                                   : static_cast<IDirect3DCubeTexture9*>(texture)->GetLevelDesc(i, &desc);
            if (FAILED(hr))
                return false;
            if (i == 0) {
                // Tested on level 0 before the size and format are stored.
                if (desc.Format == D3DFMT_A8P8 || desc.Format == D3DFMT_P8)
                    return false;
                m_uiWidth = desc.Width;
                m_uiHeight = desc.Height;
                PixelFormatFromD3DFormat(m_kFormat, desc.Format);
                m_kFormat.slot = 0;
            }
            // Bits per pixel times area, divided by 8 at the end: a 64x64 level at 32 bits adds 32
            // * 64 * 64 / 8 = 16384 bytes.
            m_uiByteSize += NiDX9Renderer::GetFormatBits(desc.Format) * desc.Width * desc.Height / 8;
        }
        // The loop measured one face only, and the six faces of a cube are alike.
        if (type == D3DRTYPE_CUBETEXTURE)
            m_uiByteSize *= 6;
    } else {
        return true;
    }
    if (m_pkD3DTexture)
        m_pkD3DTexture->Release();
    m_pkD3DTexture = texture;
    return true;
}

// Runs from the cheapest test to the costliest: extension, header, file bytes, image information,
// then the texture itself. Each false return leaves no texture behind, so Create can go on to the
// converter with the same data object.
bool NiDX9SourceTextureData::LoadThroughD3DX(const char* fileName, const FormatPrefs& prefs)
{
    IDirect3DDevice9* device = m_pkRenderer ? m_pkRenderer->GetD3DDevice() : nullptr;
    if (!device || !fileName)
        return false;
    // The last dot counts, so "wall.old.TGA" yields ".TGA", which is lowered to ".tga" below.
    const char* dot = std::strrchr(fileName, '.');
    if (!dot)
        return false;
    std::string extension(dot);
    // The cast matters because tolower is undefined for negative values, which a plain char may
    // hold for letters outside ASCII.
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".bmp" && extension != ".tga" && extension != ".dds")
        return false;

    // The header first: a picture over the bound is refused before its
    // bytes are read (the note stays for the report).
    uint32_t headerWidth = 0, headerHeight = 0;
    PixelFormat headerFormat;
    bool headerMipmapped = false;
    platform::ClearPictureRefusal();
    ImageFileConverter* converter = ImageFileConverter::GetInstance();
    // A header that cannot be read does not stop the load by itself; only a failure that also left
    // a refusal note does. Other files still get their chance with D3DX.
    if (converter && !converter->ReadImageHeader(fileName, headerWidth, headerHeight, headerFormat, headerMipmapped) &&
        !platform::PictureRefusalNote().empty())
        return false;

    std::vector<uint8_t> image;
    {
        // The inner scope closes the file before the decoding starts, since only the bytes in
        // memory are needed from then on.
        std::unique_ptr<FileBinaryStream> file = OpenBinaryFile(fileName, FileBinaryStream::READ, 32768);
        if (!file || !file->IsGood())
            return false;
        const uint32_t size = file->GetSize();
        if (size == 0)
            return false;
        image.resize(size);
        // A short read counts as failure, so a partly filled buffer never reaches the decoder.
        if (file->Read(image.data(), size) != size)
            return false;
    }

    D3DXIMAGE_INFO info{};
    if (FAILED(D3DXGetImageInfoFromFileInMemory(image.data(), UINT(image.size()), &info)))
        return false;
    // With this layout only files already stored in one of the listed formats load directly;
    // others return false and go through the converter.
    if (prefs.pixelLayout == 4) {
        static const D3DFORMAT bumps[] = {D3DFMT_V8U8,        D3DFMT_L6V5U5,         D3DFMT_X8L8V8U8,
                                          D3DFMT_Q8W8V8U8,    D3DFMT_V16U16,         D3DFMT_A2W10V10U10,
                                          D3DFMT_Q16W16V16U16, D3DFMT_CxV8U8};
        if (std::find(std::begin(bumps), std::end(bumps), info.Format) == std::end(bumps))
            return false;
    }
    // Cube and volume images do not reach here: the image information
    // refuses them, so only plain textures are made directly.
    if (info.ResourceType != D3DRTYPE_TEXTURE)
        return false;
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(D3DXCreateTextureFromFileInMemory(device, image.data(), UINT(image.size()), &texture)) || !texture)
        return false;
    // If the data refuses the texture it has not taken the reference, so it is released here. On
    // success the data's destructor releases it.
    if (!InitializeFromD3DTexture(texture)) {
        texture->Release();
        return false;
    }
    return true;
}
