// Image information and textures from memory, and byte buffers.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/PictureBound.h"
#include "platform/d3d9/D3D9Impl.h"
#include "platform/d3dx9/D3DX9.h"

using platform::d3d9::BytesPerPixel;
using platform::d3d9::LevelBytes;
using platform::d3d9::Refuse;

namespace {

// Decodes image files held in memory through the installed decoder and makes textures of them; it
// also supplies plain byte buffers. Image bytes go through Decode first, which checks format, size
// and level lengths so that the texture code can index the pixels without checks of its own.
// Texture creation then copies the decoder's levels or samples level 0, with Unpack and Pack
// converting through 8-bit A, R, G, B. The decoder is one for the process, guarded by a mutex, and
// has to be installed before images are loaded.
class Buffer : public platform::d3d9::Object<ID3DXBuffer> {
public:
    explicit Buffer(DWORD size) : m_bytes(size) {}
    // The vector is not resized after construction, so the pointer holds for as long as the object
    // lives.
    void* GetBufferPointer() override { return m_bytes.data(); }
    DWORD GetBufferSize() override { return DWORD(m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
};

std::mutex g_decoderMutex;
platform::d3dx9::ImageDecoder g_decoder;

HRESULT Decode(const void* data, UINT size, platform::d3dx9::DecodedImage* image)
{
    // Copied under the lock and called outside it: a slow decoder holds up no other thread, and
    // replacing it meanwhile does not pull it from under this call.
    platform::d3dx9::ImageDecoder decoder;
    {
        std::lock_guard<std::mutex> lock(g_decoderMutex);
        decoder = g_decoder;
    }
    // The order matters: calling an empty std::function throws, so it is tested before the call.
    if (!data || size == 0 || !decoder || !decoder(data, size, image))
        return Refuse("D3DX: not an image this decoder reads", D3DXERR_INVALIDDATA);
    if (image->cube || image->volume)
        return Refuse("D3DX: cube and volume images are not loaded", D3DXERR_INVALIDDATA);
    // Block-compressed formats have no whole number of bytes per pixel, so they are let through by
    // name.
    if (image->width == 0 || image->height == 0 || image->levels.empty() ||
        (BytesPerPixel(image->format) == 0 && !platform::d3d9::IsBlockCompressed(image->format)))
        return Refuse("D3DX: decoder gave no pixels", D3DXERR_INVALIDDATA);
    if (!platform::PictureSizeAllowed(image->width, image->height)) {
        platform::RefusePictureSize(image->width, image->height);
        return Refuse("D3DX: " + platform::PictureTooLargeText(image->width, image->height), D3DXERR_INVALIDDATA);
    }
    if (!platform::d3d9::SizeAcceptable(image->format, image->width, image->height))
        return Refuse("D3DX: image too large", D3DXERR_INVALIDDATA);
    // Each level halves the one before, never below 1: 8 x 2 is followed by 4 x 1, 2 x 1 and 1 x
    // 1. A level of another length would make the texture code read past its end.
    UINT w = image->width, h = image->height;
    for (const auto& level : image->levels) {
        if (level.size() != LevelBytes(image->format, w, h))
            return Refuse("D3DX: decoder gave a level of the wrong size", D3DXERR_INVALIDDATA);
        w = std::max<UINT>(1, w / 2);
        h = std::max<UINT>(1, h / 2);
    }
    return D3D_OK;
}

// Pixel to 8-bit A, R, G, B and back, for the colour formats textures use.
bool Unpack(D3DFORMAT f, const uint8_t* p, uint8_t argb[4])
{
    // Zeroed because a 16-bit format fills only the low two bytes.
    uint32_t v = 0;
    std::memcpy(&v, p, BytesPerPixel(f));
    // Stretches a channel over the full byte: 5-bit 16 gives 16 * 255 / 31 = 131, and 31 gives
    // 255.
    auto scale = [](uint32_t x, uint32_t bits) { return uint8_t(bits == 0 ? 255 : x * 255 / ((1u << bits) - 1)); };
    switch (f) {
    case D3DFMT_A8R8G8B8: argb[0] = uint8_t(v >> 24); break;
    case D3DFMT_X8R8G8B8: argb[0] = 255; break;
    case D3DFMT_R5G6B5:
        argb[0] = 255, argb[1] = scale((v >> 11) & 31, 5), argb[2] = scale((v >> 5) & 63, 6), argb[3] = scale(v & 31, 5);
        return true;
    case D3DFMT_A1R5G5B5:
    case D3DFMT_X1R5G5B5:
        argb[0] = f == D3DFMT_X1R5G5B5 || (v & 0x8000) ? 255 : 0;
        argb[1] = scale((v >> 10) & 31, 5), argb[2] = scale((v >> 5) & 31, 5), argb[3] = scale(v & 31, 5);
        return true;
    case D3DFMT_A4R4G4B4:
        argb[0] = scale(v >> 12, 4), argb[1] = scale((v >> 8) & 15, 4), argb[2] = scale((v >> 4) & 15, 4),
        argb[3] = scale(v & 15, 4);
        return true;
    default: return false;
    }
    // Reached only by the two 32-bit formats, whose cases set alpha and break; the 16-bit ones
    // have returned.
    argb[1] = uint8_t(v >> 16), argb[2] = uint8_t(v >> 8), argb[3] = uint8_t(v);
    return true;
}

// The reverse of Unpack, keeping each channel's top bits, so a 16-bit colour survives the round
// trip: 5-bit 16 becomes 131, and 131 >> 3 is 16 again. One-bit alpha is set from 128 up. An
// unknown format returns false with nothing written.
bool Pack(D3DFORMAT f, const uint8_t argb[4], uint8_t* p)
{
    uint32_t a = argb[0], r = argb[1], g = argb[2], b = argb[3], v;
    switch (f) {
    case D3DFMT_A8R8G8B8: v = (a << 24) | (r << 16) | (g << 8) | b; break;
    case D3DFMT_X8R8G8B8: v = 0xFF000000u | (r << 16) | (g << 8) | b; break;
    case D3DFMT_R5G6B5: v = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3); break;
    case D3DFMT_A1R5G5B5: v = ((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3); break;
    case D3DFMT_X1R5G5B5: v = 0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3); break;
    case D3DFMT_A4R4G4B4: v = ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4); break;
    default: return false;
    }
    std::memcpy(p, &v, BytesPerPixel(f));
    return true;
}

}  // namespace

HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer)
{
    // At most 64 MiB; a size of 0 is allowed. On refusal the caller's pointer is left as it was.
    if (!buffer || size > (64u << 20))
        return D3DERR_INVALIDCALL;
    *buffer = new Buffer(size);
    return D3D_OK;
}

namespace platform::d3dx9 {

void SetImageDecoder(ImageDecoder decoder)
{
    std::lock_guard<std::mutex> lock(g_decoderMutex);
    g_decoder = std::move(decoder);
}

}  // namespace platform::d3dx9

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info)
{
    platform::d3d9::LogLine("D3DXGetImageInfoFromFileInMemory(" + std::to_string(size) + ")");
    platform::d3dx9::DecodedImage image;
    HRESULT hr = Decode(data, size, &image);
    if (FAILED(hr))
        return hr;
    // Without info the call still tells whether the image can be loaded.
    if (info)
        *info = {image.width, image.height, 1, UINT(image.levels.size()), image.format, D3DRTYPE_TEXTURE, image.fileFormat};
    return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD, DWORD, D3DCOLOR, D3DXIMAGE_INFO* info, void*,
                                            IDirect3DTexture9** texture)
{
    platform::d3d9::LogLine("D3DXCreateTextureFromFileInMemoryEx(" + std::to_string(size) + ", " +
                            std::to_string(format) + ")");
    if (!device || !texture)
        return Refuse("D3DXCreateTextureFromFileInMemoryEx: no device or output");
    *texture = nullptr;
    platform::d3dx9::DecodedImage image;
    HRESULT hr = Decode(data, size, &image);
    if (FAILED(hr))
        return hr;
    if (info)
        *info = {image.width, image.height, 1, UINT(image.levels.size()), image.format, D3DRTYPE_TEXTURE, image.fileFormat};
    // 0 means the image's own size, as D3DX_DEFAULT does.
    UINT w = width == D3DX_DEFAULT || width == 0 ? image.width : width;
    UINT h = height == D3DX_DEFAULT || height == 0 ? image.height : height;
    D3DFORMAT f = format == D3DFMT_UNKNOWN ? image.format : format;
    uint8_t probe[4];
    bool same = f == image.format && w == image.width && h == image.height;
    // Tries one pixel before the texture is made, so an impossible conversion fails with nothing
    // to release. It also refuses to resize block-compressed images, which Unpack does not know.
    // Pack may write over its own input, since it reads all four channels first.
    if (!same && (!Unpack(image.format, image.levels[0].data(), probe) || !Pack(f, probe, probe)))
        return Refuse("D3DXCreateTextureFromFileInMemoryEx: cannot convert to format " + std::to_string(f),
                      D3DERR_NOTAVAILABLE);
    // CreateTexture takes 0 levels as a full chain down to 1 x 1.
    UINT wanted = levels == D3DX_DEFAULT ? 0 : levels;
    IDirect3DTexture9* tex = nullptr;
    hr = device->CreateTexture(w, h, wanted, usage, f, pool, &tex, nullptr);
    if (FAILED(hr))
        return hr;
    UINT bpp = BytesPerPixel(f), sbpp = BytesPerPixel(image.format);
    for (UINT level = 0; level < tex->GetLevelCount(); ++level) {
        D3DSURFACE_DESC desc{};
        tex->GetLevelDesc(level, &desc);
        D3DLOCKED_RECT locked{};
        if (FAILED(tex->LockRect(level, &locked, nullptr, 0))) {
            // The caller's pointer is still null here, so the unfinished texture has to be
            // released by this function.
            tex->Release();
            return D3DERR_INVALIDCALL;
        }
        // The image's own level when it has it at this size, else level 0
        // sampled by nearest pixel.
        bool own = same && level < image.levels.size();
        if (platform::d3d9::IsBlockCompressed(f)) {
            // Compressed levels are copied as they are; missing ones stay empty.
            if (own)
                std::memcpy(locked.pBits, image.levels[level].data(), image.levels[level].size());
            tex->UnlockRect(level);
            continue;
        }
        const std::vector<uint8_t>& src = own ? image.levels[level] : image.levels[0];
        // For an own level source and target sizes are equal, so the sampling below picks each
        // pixel for itself.
        UINT sw = own ? desc.Width : image.width, sh = own ? desc.Height : image.height;
        for (UINT y = 0; y < desc.Height; ++y) {
            auto* row = static_cast<uint8_t*>(locked.pBits) + size_t(y) * UINT(locked.Pitch);
            // Nearest pixel, rounded down: 8 rows shrunk to 2 take rows 0 and 4. The 64-bit
            // product cannot overflow, and the result stays below sh.
            UINT sy = UINT(uint64_t(y) * sh / desc.Height);
            for (UINT x = 0; x < desc.Width; ++x) {
                UINT sx = UINT(uint64_t(x) * sw / desc.Width);
                const uint8_t* sp = &src[(size_t(sy) * sw + sx) * sbpp];
                // Equal formats are copied byte for byte, so formats Unpack does not know still
                // get their missing levels, as long as the size is unchanged.
                if (f == image.format) {
                    std::memcpy(row + size_t(x) * bpp, sp, bpp);
                } else {
                    uint8_t argb[4];
                    Unpack(image.format, sp, argb);
                    Pack(f, argb, row + size_t(x) * bpp);
                }
            }
        }
        tex->UnlockRect(level);
    }
    *texture = tex;
    return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT size,
                                          IDirect3DTexture9** texture)
{
    // Keeps the image's size and format and asks for a full chain, so levels absent from the file
    // are sampled from level 0, or stay empty when block-compressed.
    return D3DXCreateTextureFromFileInMemoryEx(device, data, size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                               D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                               nullptr, nullptr, texture);
}
