// Texture formats on both sides: Direct3D format codes and engine pixel
// formats, the renderer's supported-format tables of 14 slots, the choice of
// a slot from a texture's format preferences, and format names and sizes.
#pragma once

#include <array>
#include <cstdint>

#include "PixelFormat.h"
#include "platform/d3d9/D3D9Types.h"

// A texture's wishes: pixel layout (0 palettised, 1 16-bit colour, 2 32-bit
// colour, 3 block-compressed, 4 bump map, 5 palettised with 4 bits,
// 6 default), mipmaps (0 no, 1 yes, 2 default), alpha (0 none, 1 one-bit,
// 2 smooth, 3 default).
struct FormatPrefs {
    int32_t pixelLayout = 6;
    int32_t mipMap = 2;
    int32_t alphaFormat = 3;
};

struct TextureFormatEntry {
    TextureFormatEntry() = default;
    // An entry made from a Direct3D format (slot 0).
    explicit TextureFormatEntry(D3DFORMAT format);

    PixelFormat pixelFormat;
    int32_t slot = 0;
    D3DFORMAT d3dFormat = D3DFMT_UNKNOWN;
};

constexpr int32_t kTextureFormatSlots = 14;
constexpr int32_t kNoFormatSlot = 14;
// The Direct3D format of each slot; 6 and 7 (palettised) are never filled.
extern const D3DFORMAT kSlotFormats[kTextureFormatSlots];
// Null where the device does not take that slot's format for that use.
using TextureFormatTable = std::array<const TextureFormatEntry*, kTextureFormatSlots>;

// What the format choice asks of the installed image converter.
class PixelFormatConverter {
public:
    virtual ~PixelFormatConverter() = default;
    virtual bool CanConvert(const PixelFormat& source, const PixelFormat& destination) const = 0;
};
// The converter ChooseTextureFormatForPixels asks; null restores the default,
// which converts only between identical formats.
void SetPixelFormatConverter(const PixelFormatConverter* converter);
const PixelFormatConverter& GetPixelFormatConverter();

const TextureFormatEntry* ChooseTextureFormat(const FormatPrefs& prefs, const TextureFormatTable& table);
const TextureFormatEntry* ChooseTextureFormatForPixels(const PixelFormat& format, const FormatPrefs& prefs,
                                                       const TextureFormatTable& table);
void PixelFormatFromD3DFormat(TextureFormatEntry& entry, D3DFORMAT format);
D3DFORMAT D3DFormatFromPixelFormat(const PixelFormat& format);
bool IsPalettised(const PixelFormat& format);
const char* D3DFormatName(D3DFORMAT format);
int32_t D3DFormatBits(D3DFORMAT format);
