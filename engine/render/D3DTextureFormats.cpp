// Texture-format tables, choice and mapping.
#include "D3DTextureFormats.h"

#include <cstddef>
#include <initializer_list>

#include "ImageFileConverter.h"

// Translates between Direct3D format codes and engine pixel formats, and picks the texture slot an
// image should use on a device. The two choosers walk ordered lists of slot numbers over a table
// with null for each format the device lacks, so the order within a list is the preference. One
// goes by preferences alone; the other starts from the pixels at hand and takes a slot only if the
// current converter can reach it. That converter is shared through a raw pointer. The lists index
// slots in the order of this array, so reordering it changes what they mean.
const D3DFORMAT kSlotFormats[kTextureFormatSlots] = {
    D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4,
    D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN, D3DFMT_DXT1, D3DFMT_DXT3,
    D3DFMT_DXT5, D3DFMT_V8U8, D3DFMT_L6V5U5, D3DFMT_X8L8V8U8,
};

namespace {

// The installed image converter's answer; identical formats only while
// none is installed.
class InstalledConverter : public PixelFormatConverter {
public:
    bool CanConvert(const PixelFormat& s, const PixelFormat& d) const override
    {
        // The instance is looked up on each call, so an image converter installed or replaced
        // later is used without touching this object.
        ImageFileConverter* installed = ImageFileConverter::GetInstance();
        return installed ? installed->CanConvert(s, d) : s.SameFormat(d);
    }
};

const InstalledConverter g_installed;
// Not owned: whoever sets it must keep the object alive until another converter or null takes its
// place.
const PixelFormatConverter* g_converter = nullptr;

using Slots = std::initializer_list<int>;

// The first present slot of the list; the last one is returned even when
// empty, so an exhausted list gives null.
const TextureFormatEntry* Tries(const TextureFormatTable& t, Slots slots)
{
    const TextureFormatEntry* e = nullptr;
    // With {1, 0, 2} and only slot 2 filled, e is null for 1 and 0 and the third step returns slot
    // 2.
    for (int s : slots) {
        e = t[size_t(s)];
        if (e)
            return e;
    }
    return e;
}

PixelFormat Masks(uint32_t r, uint32_t g, uint32_t b, uint32_t a, uint32_t bits)
{
    return PixelFormat(r, g, b, a, bits);
}

// A format that has no channel masks here keeps its Direct3D code in the first mask, which is
// where D3DFormatFromPixelFormat reads it back.
PixelFormat Specific(D3DFORMAT code, uint32_t bits)
{
    PixelFormat f(PixelFormat::RENDERERSPECIFIC, bits);
    f.m_masks[0] = code;
    return f;
}

}  // namespace

void SetPixelFormatConverter(const PixelFormatConverter* converter) { g_converter = converter; }

const PixelFormatConverter& GetPixelFormatConverter() { return g_converter ? *g_converter : g_installed; }

TextureFormatEntry::TextureFormatEntry(D3DFORMAT format) { PixelFormatFromD3DFormat(*this, format); }

// Moves from layout 0 to 3 to 1 as the slots of each turn out empty, and gives null for layouts
// and alpha values outside the lists. For example, layout 3 with alpha 2 takes slot 9 if present,
// and otherwise tries 4 and then 5.
const TextureFormatEntry* ChooseTextureFormat(const FormatPrefs& prefs, const TextureFormatTable& t)
{
    // Layout 6 shares the order of layout 2, which puts the 32-bit formats first.
    int32_t layout = prefs.pixelLayout == 6 ? 2 : prefs.pixelLayout;
    const int32_t alpha = prefs.alphaFormat;
    if (layout == 4 || layout == 5 || layout < 0 || layout > 6)
        return nullptr;
    if (layout == 0) {
        if ((alpha == 0 || alpha == 3) && t[6])
            return t[6];
        if ((alpha == 1 || alpha == 2) && t[7])
            return t[7];
        layout = 3;
    }
    if (layout == 3) {
        if ((alpha == 0 || alpha == 1) && t[8])
            return t[8];
        if (alpha == 2 && t[9])
            return t[9];
        layout = 1;
    }
    // These lists begin with 16-bit formats and keep a 32-bit one as a later choice. Alpha 1
    // prefers the one-bit alpha of slot 3, while alpha 2 starts at the four-bit alpha of slot 4
    // and leaves slot 3 out.
    if (layout == 1) {
        switch (alpha) {
        case 0: return Tries(t, {1, 0, 2, 5, 3, 4});
        case 1: return Tries(t, {3, 4, 5});
        case 2: return Tries(t, {4, 5});
        default: return nullptr;
        }
    }
    // Only layout 2 arrives here. Alpha 0 accepts formats that carry alpha after the opaque one,
    // but the lists for alpha 1 and 2 hold only formats with alpha.
    switch (alpha) {
    case 0: return Tries(t, {2, 5, 1, 0, 3, 4});
    case 1: return Tries(t, {5, 3, 4});
    case 2: return Tries(t, {5, 4});
    default: return nullptr;
    }
}

// Chooses candidates by the kind of the pixels and lets the preferences set their order. Null
// means that the kind or arrangement is not handled, or that no candidate was both present in the
// table and reachable by the converter.
const TextureFormatEntry* ChooseTextureFormatForPixels(const PixelFormat& p, const FormatPrefs& prefs,
                                                       const TextureFormatTable& table)
{
    if (p.m_arrangement != 0)
        return nullptr;
    const PixelFormatConverter& converter = GetPixelFormatConverter();
    // Unlike Tries, this also asks the converter about each filled slot, so a format the device
    // takes is still passed over when the pixels cannot be turned into it.
    auto tries = [&](Slots slots) -> const TextureFormatEntry* {
        for (int s : slots) {
            const TextureFormatEntry* e = table[size_t(s)];
            if (e && converter.CanConvert(p, e->pixelFormat))
                return e;
        }
        return nullptr;
    };
    const int32_t layout = prefs.pixelLayout, alpha = prefs.alphaFormat;
    const uint32_t kind = p.m_kind;
    const TextureFormatEntry* e = nullptr;
    // Layout 4 is settled before the kind is looked at in full: its candidates are the bump
    // formats in slots 11 to 13, and kinds 1 and 9 try the two with luminance before V8U8.
    if (layout == 4)
        return kind == 1 || kind == 9 ? tries({13, 12, 11}) : tries({11, 13, 12});
    // Compressed slots are tried here only for layout 3. If none fits, control goes on to the
    // uncompressed lists, so a compressed preference does not by itself lead to null.
    auto withAlpha = [&]() -> const TextureFormatEntry* {
        if (layout == 3 && (e = alpha == 1 ? tries({8, 9, 10}) : tries({9, 10, 8})))
            return e;
        if (layout == 1)
            return alpha == 1 ? tries({3, 4, 5}) : tries({4, 5, 3});
        return alpha == 1 ? tries({5, 3, 4}) : tries({5, 4, 3});
    };
    switch (kind) {
    case 0:
    case 2:
        if (layout == 3 && (e = tries({8, 9, 10})))
            return e;
        return layout == 1 ? tries({1, 0, 2, 5, 3, 4}) : tries({2, 5, 1, 0, 3, 4});
    case 1:
    case 3:
        return withAlpha();
    case 4:
    case 5:
    case 6:
        // A compressed kind maps straight to its own slot: kind 5 gives 8 + 5 - 4 = 9, the DXT3
        // slot. Layouts 1 and 2 skip this step and look for an uncompressed slot.
        if (layout != 1 && layout != 2 && (e = tries({int(8 + kind - 4)})))
            return e;
        return withAlpha();
    case 8: return tries({11, 13, 12});
    case 9: return tries({12, 13, 11});
    default: return nullptr;
    }
}

// Overwrites the whole entry, slot number included, so a slot must be assigned after this call and
// not before. A code without a case becomes a renderer-specific format of 0 bits.
void PixelFormatFromD3DFormat(TextureFormatEntry& entry, D3DFORMAT f)
{
    entry.slot = 0;
    entry.d3dFormat = f;
    PixelFormat& p = entry.pixelFormat;
    switch (f) {
    case D3DFMT_R8G8B8: p = Masks(0xFF0000, 0xFF00, 0xFF, 0, 24); break;
    case D3DFMT_A8R8G8B8: p = Masks(0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 32); break;
    case D3DFMT_X8R8G8B8: p = Masks(0xFF0000, 0xFF00, 0xFF, 0, 32); break;
    case D3DFMT_R5G6B5: p = Masks(0xF800, 0x7E0, 0x1F, 0, 16); break;
    case D3DFMT_X1R5G5B5: p = Masks(0x7C00, 0x3E0, 0x1F, 0, 16); break;
    case D3DFMT_A1R5G5B5: p = Masks(0x7C00, 0x3E0, 0x1F, 0x8000, 16); break;
    case D3DFMT_A4R4G4B4: p = Masks(0xF00, 0xF0, 0xF, 0xF000, 16); break;
    case D3DFMT_R3G3B2: p = Masks(0xE0, 0x1C, 0x3, 0, 8); break;
    case D3DFMT_A8: p = Masks(0, 0, 0, 0xFF, 8); break;
    case D3DFMT_A8R3G3B2: p = Masks(0xE0, 0x1C, 0x3, 0xFF00, 16); break;
    case D3DFMT_X4R4G4B4: p = Masks(0xF00, 0xF0, 0xF, 0, 16); break;
    case D3DFMT_A2B10G10R10: p = Masks(0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000u, 32); break;
    case D3DFMT_A8B8G8R8: p = Masks(0xFF, 0xFF00, 0xFF0000, 0xFF000000u, 32); break;
    case D3DFMT_X8B8G8R8: p = Masks(0xFF, 0xFF00, 0xFF0000, 0, 32); break;
    case D3DFMT_G16R16: p = Masks(0xFFFF, 0xFFFF0000u, 0, 0, 32); break;
    case D3DFMT_A2R10G10B10: p = Masks(0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000u, 32); break;
    // Luminance goes into the blue mask with red and green at zero. The reverse mapping depends on
    // that: at 8 bits, red 0 means L8 and red 0xE0 means R3G3B2.
    case D3DFMT_L8: p = Masks(0, 0, 0xFF, 0, 8); break;
    case D3DFMT_A8L8: p = Masks(0, 0, 0xFF, 0xFF00, 16); break;
    case D3DFMT_A4L4: p = Masks(0, 0, 0xF, 0xF0, 8); break;
    case D3DFMT_L16: p = Masks(0, 0, 0xFFFF, 0, 16); break;
    case D3DFMT_P8: p = PixelFormat(); p.SetPalettised(false, 8); break;
    case D3DFMT_V8U8: p = PixelFormat::Bump(0xFF, 0xFF00, 0, 16); break;
    case D3DFMT_L6V5U5: p = PixelFormat::Bump(0x1F, 0x3E0, 0xFC00, 16); break;
    case D3DFMT_X8L8V8U8: p = PixelFormat::Bump(0xFF, 0xFF00, 0xFF0000, 32); break;
    // Block formats are stored with 0 bits, because no whole number of bytes belongs to a single
    // pixel; code that divides bits by 8 must treat them apart.
    case D3DFMT_DXT1: p = PixelFormat(PixelFormat::DXT1, 0); break;
    case D3DFMT_DXT3: p = PixelFormat(PixelFormat::DXT3, 0); break;
    case D3DFMT_DXT5: p = PixelFormat(PixelFormat::DXT5, 0); break;
    case D3DFMT_A16B16G16R16: case D3DFMT_Q16W16V16U16: case D3DFMT_A16B16G16R16F: case D3DFMT_G32R32F:
        p = Specific(f, 64);
        break;
    case D3DFMT_A8P8: case D3DFMT_D16_LOCKABLE: case D3DFMT_D15S1: case D3DFMT_D16: case D3DFMT_R16F:
    case D3DFMT_CxV8U8:
        p = Specific(f, 16);
        break;
    case D3DFMT_Q8W8V8U8: case D3DFMT_V16U16: case D3DFMT_A2W10V10U10: case D3DFMT_D32: case D3DFMT_D24S8:
    case D3DFMT_D24X8: case D3DFMT_D24X4S4: case D3DFMT_D32F_LOCKABLE: case D3DFMT_D24FS8: case D3DFMT_G16R16F:
    case D3DFMT_R32F:
        p = Specific(f, 32);
        break;
    case D3DFMT_A32B32G32R32F: p = Specific(f, 128); break;
    default: p = Specific(f, 0); break;
    }
}

// Goes by kind, then bits, then mostly the red mask alone. The other masks are not compared, so a
// format that differs from a listed one only in green or blue still gets the listed code. Whatever
// matches nothing gives D3DFMT_UNKNOWN.
D3DFORMAT D3DFormatFromPixelFormat(const PixelFormat& p)
{
    const uint32_t red = p.m_masks[0];
    switch (p.m_kind) {
    case 0:
        switch (p.m_bits) {
        case 8: return red == 0xE0 ? D3DFMT_R3G3B2 : red == 0 ? D3DFMT_L8 : D3DFMT_UNKNOWN;
        case 16:
            return red == 0xF800 ? D3DFMT_R5G6B5 : red == 0x7C00 ? D3DFMT_X1R5G5B5 : red == 0xF00 ? D3DFMT_X4R4G4B4
                   : red == 0 ? D3DFMT_L16 : D3DFMT_UNKNOWN;
        case 24: return D3DFMT_R8G8B8;
        case 32:
            return red == 0xFF0000 ? D3DFMT_X8R8G8B8 : red == 0xFF ? D3DFMT_X8B8G8R8 : red == 0xFFFF ? D3DFMT_G16R16
                                                                                                    : D3DFMT_UNKNOWN;
        default: return D3DFMT_UNKNOWN;
        }
    case 1:
        switch (p.m_bits) {
        // Red is zero in both of these formats, so the blue mask, where luminance is kept,
        // separates A8 from A4L4.
        case 8: return p.m_masks[2] == 0 ? D3DFMT_A8 : p.m_masks[2] == 0xF ? D3DFMT_A4L4 : D3DFMT_UNKNOWN;
        case 16:
            return red == 0x7C00 ? D3DFMT_A1R5G5B5 : red == 0xF00 ? D3DFMT_A4R4G4B4 : red == 0xE0 ? D3DFMT_A8R3G3B2
                   : red == 0 ? D3DFMT_A8L8 : D3DFMT_UNKNOWN;
        case 32:
            return red == 0xFF0000 ? D3DFMT_A8R8G8B8 : red == 0x3FF ? D3DFMT_A2B10G10R10 : red == 0xFF ? D3DFMT_A8B8G8R8
                   : red == 0x3FF00000 ? D3DFMT_A2R10G10B10 : D3DFMT_UNKNOWN;
        default: return D3DFMT_UNKNOWN;
        }
    case 2: return D3DFMT_P8;
    case 4: return D3DFMT_DXT1;
    case 5: return D3DFMT_DXT3;
    case 6: return D3DFMT_DXT5;
    case 8: return D3DFMT_V8U8;
    case 9: return p.m_bits == 16 ? D3DFMT_L6V5U5 : p.m_bits == 32 ? D3DFMT_X8L8V8U8 : D3DFMT_UNKNOWN;
    case 10: return red;
    default: return D3DFMT_UNKNOWN;
    }
}

bool IsPalettised(const PixelFormat& p) { return p.m_kind == 2 || p.m_kind == 3; }

namespace {

struct FormatFacts {
    D3DFORMAT code;
    const char* name;
    int32_t bits;
};

// Searched by code, so the order is free. An entry with 0 bits is known by name but has no
// per-pixel size to report.
const FormatFacts kFormats[] = {
    {D3DFMT_R8G8B8, "D3DFMT_R8G8B8", 24}, {D3DFMT_A8R8G8B8, "D3DFMT_A8R8G8B8", 32},
    {D3DFMT_X8R8G8B8, "D3DFMT_X8R8G8B8", 32}, {D3DFMT_R5G6B5, "D3DFMT_R5G6B5", 16},
    {D3DFMT_X1R5G5B5, "D3DFMT_X1R5G5B5", 16}, {D3DFMT_A1R5G5B5, "D3DFMT_A1R5G5B5", 16},
    {D3DFMT_A4R4G4B4, "D3DFMT_A4R4G4B4", 16}, {D3DFMT_R3G3B2, "D3DFMT_R3G3B2", 8},
    {D3DFMT_A8, "D3DFMT_A8", 8}, {D3DFMT_A8R3G3B2, "D3DFMT_A8R3G3B2", 16},
    {D3DFMT_X4R4G4B4, "D3DFMT_X4R4G4B4", 16}, {D3DFMT_A2B10G10R10, "D3DFMT_A2B10G10R10", 32},
    {D3DFMT_A8B8G8R8, "D3DFMT_A8B8G8R8", 32}, {D3DFMT_X8B8G8R8, "D3DFMT_X8B8G8R8", 32},
    {D3DFMT_G16R16, "D3DFMT_G16R16", 32}, {D3DFMT_A2R10G10B10, "D3DFMT_A2R10G10B10", 32},
    {D3DFMT_A16B16G16R16, "D3DFMT_A16B16G16R16", 64}, {D3DFMT_A8P8, "D3DFMT_A8P8", 16},
    {D3DFMT_P8, "D3DFMT_P8", 8}, {D3DFMT_L8, "D3DFMT_L8", 8}, {D3DFMT_A8L8, "D3DFMT_A8L8", 16},
    {D3DFMT_A4L4, "D3DFMT_A4L4", 8}, {D3DFMT_V8U8, "D3DFMT_V8U8", 16}, {D3DFMT_L6V5U5, "D3DFMT_L6V5U5", 16},
    {D3DFMT_X8L8V8U8, "D3DFMT_X8L8V8U8", 32}, {D3DFMT_Q8W8V8U8, "D3DFMT_Q8W8V8U8", 32},
    {D3DFMT_V16U16, "D3DFMT_V16U16", 32}, {D3DFMT_A2W10V10U10, "D3DFMT_A2W10V10U10", 32},
    {D3DFMT_D16_LOCKABLE, "D3DFMT_D16_LOCKABLE", 16}, {D3DFMT_D32, "D3DFMT_D32", 32},
    {D3DFMT_D15S1, "D3DFMT_D15S1", 16}, {D3DFMT_D24S8, "D3DFMT_D24S8", 32}, {D3DFMT_D24X8, "D3DFMT_D24X8", 32},
    {D3DFMT_D24X4S4, "D3DFMT_D24X4S4", 32}, {D3DFMT_D16, "D3DFMT_D16", 16}, {D3DFMT_L16, "D3DFMT_L16", 16},
    {D3DFMT_D32F_LOCKABLE, "D3DFMT_D32F_LOCKABLE", 32}, {D3DFMT_D24FS8, "D3DFMT_D24FS8", 32},
    {D3DFMT_VERTEXDATA, "D3DFMT_VERTEXDATA", 0}, {D3DFMT_INDEX16, "D3DFMT_INDEX16", 16},
    {D3DFMT_INDEX32, "D3DFMT_INDEX32", 32}, {D3DFMT_Q16W16V16U16, "D3DFMT_Q16W16V16U16", 64},
    {D3DFMT_R16F, "D3DFMT_R16F", 16}, {D3DFMT_G16R16F, "D3DFMT_G16R16F", 32},
    {D3DFMT_A16B16G16R16F, "D3DFMT_A16B16G16R16F", 64}, {D3DFMT_R32F, "D3DFMT_R32F", 32},
    {D3DFMT_G32R32F, "D3DFMT_G32R32F", 64}, {D3DFMT_A32B32G32R32F, "D3DFMT_A32B32G32R32F", 128},
    {D3DFMT_CxV8U8, "D3DFMT_CxV8U8", 16}, {D3DFMT_MULTI2_ARGB8, "D3DFMT_MULTI2_ARGB8", 0},
    {D3DFMT_DXT1, "D3DFMT_DXT1", 0}, {D3DFMT_DXT2, "D3DFMT_DXT2", 0}, {D3DFMT_YUY2, "D3DFMT_YUY2", 0},
    {D3DFMT_DXT3, "D3DFMT_DXT3", 0}, {D3DFMT_DXT4, "D3DFMT_DXT4", 0}, {D3DFMT_DXT5, "D3DFMT_DXT5", 0},
    {D3DFMT_G8R8_G8B8, "D3DFMT_G8R8_G8B8", 0}, {D3DFMT_R8G8_B8G8, "D3DFMT_R8G8_B8G8", 0},
    {D3DFMT_UYVY, "D3DFMT_UYVY", 0},
};

// Gives null for a code outside the table, and D3DFMT_UNKNOWN is one of those; callers supply
// their own fallback.
const FormatFacts* Facts(D3DFORMAT f)
{
    for (const FormatFacts& facts : kFormats)
        if (facts.code == f)
            return &facts;
    return nullptr;
}

}  // namespace

const char* D3DFormatName(D3DFORMAT f)
{
    const FormatFacts* facts = Facts(f);
    return facts ? facts->name : "UNKNOWN";
}

// Three answers must be kept apart: a positive size, 0 for D3DFMT_UNKNOWN or a listed format
// without a size such as DXT1, and -1 for a code the table does not hold.
int32_t D3DFormatBits(D3DFORMAT f)
{
    if (f == D3DFMT_UNKNOWN)
        return 0;
    const FormatFacts* facts = Facts(f);
    return facts ? facts->bits : -1;
}
