// Texture formats on both sides: Direct3D format codes and engine pixel
// formats, the renderer's supported-format tables of 14 slots, the choice of
// a slot from a texture's format preferences, and format names and sizes.
#pragma once

#include <array>
#include <cstdint>

#include "FormatPrefs.h"
#include "PixelFormat.h"
#include "platform/d3d9/D3D9Types.h"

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
// which asks the installed image converter (identical formats only while
// none is installed).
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
