// Pixel-format records and their descriptor words.
#include "PixelFormat.h"

#include "NiStream.h"

// The code fills bits 5 to 7 of descriptor 1. Codes do not rise with the size (4 bits is 5), and 0
// stands for a size not listed.
uint32_t PixelFormat::BitsCode(uint32_t bits)
{
    switch (bits) {
    case 4: return 5;
    case 8: return 1;
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    case 64: return 6;
    case 128: return 7;
    default: return 0;
    }
}

// The member initialisers supply the rest; 1 is BitsCode(8), so the word equals what
// SetPalettised(false, 8) builds.
PixelFormat::PixelFormat() { m_descriptor1 = PAL | (1u << 5); }

PixelFormat::PixelFormat(uint32_t kind, uint32_t bits)
{
    SetPredefined(kind, bits);
    m_arrangement = 0;
}

PixelFormat::PixelFormat(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, uint32_t bits)
    : m_kind(alpha ? RGBA : RGB), m_masks{red, green, blue, alpha}, m_bits(bits)
{
    DeriveDescriptors();
}

PixelFormat PixelFormat::Bump(uint32_t du, uint32_t dv, uint32_t luminance, uint32_t bits)
{
    PixelFormat f;
    f.m_kind = luminance ? BUMPLUMA : BUMP;
    f.m_masks[0] = du;
    f.m_masks[1] = dv;
    f.m_masks[2] = 0;
    f.m_masks[3] = luminance;
    f.m_bits = bits;
    f.DeriveDescriptors();
    // A bump record carries a size code for these four sizes only: 8, 64 and 128 lose the one
    // DeriveDescriptors gave them.
    if (bits != 4 && bits != 16 && bits != 24 && bits != 32)
        f.m_descriptor1 &= ~(7u << 5);
    return f;
}

// Width and shift of each channel from its mask.
void PixelFormat::DeriveDescriptors()
{
    // Descriptor 1 packs the kind in bits 0-4, the size code in 5-7 and four 6-bit widths from bit
    // 8; descriptor 2 has one byte of shift per channel. Red mask 0x7C00 gives shift 10 and width
    // 5, adding 0x0A and 0x500.
    m_descriptor1 = (m_kind & 0x1F) | (BitsCode(m_bits) << 5);
    m_descriptor2 = 0;
    for (int c = 0; c < 4; ++c) {
        uint32_t mask = m_masks[c], shift = 0, width = 0;
        // A zero mask must skip the loops, as the first would never end; its width and shift stay
        // 0.
        if (mask) {
            while (!(mask & 1)) {
                mask >>= 1;
                ++shift;
            }
            while (mask & 1) {
                mask >>= 1;
                ++width;
            }
        }
        m_descriptor1 |= (width & 0x3F) << (8 + 6 * c);
        m_descriptor2 |= (shift & 0xFF) << (8 * c);
    }
}

void PixelFormat::SetPredefined(uint32_t kind, uint32_t bits)
{
    switch (kind) {
    // Whole records are copied, so the arrangement becomes 0 here and bits is ignored.
    case RGB: *this = RGB24(); return;
    case RGBA: *this = RGBA32(); return;
    case PAL: *this = PAL8(); return;
    case PALALPHA: *this = PALA8(); return;
    case BUMP: *this = BUMP16(); return;
    case BUMPLUMA: *this = BUMPLUMA32(); return;
    // These kinds are filled in place: DXT1Format and its siblings are built through this case, so
    // calling them here would re-enter a static still being initialised. The arrangement is kept.
    case DXT1: case DXT3: case DXT5: case RGB24NOMASK: case RENDERERSPECIFIC: {
        uint32_t arrangement = m_arrangement;
        m_kind = kind;
        for (uint32_t& m : m_masks)
            m = 0;
        m_bits = kind == RGB24NOMASK ? 24 : kind == RENDERERSPECIFIC ? bits : 0;
        m_descriptor1 = kind | (kind == RGB24NOMASK ? 3u << 5 : kind == RENDERERSPECIFIC ? BitsCode(bits) << 5 : 0);
        m_descriptor2 = 0;
        m_arrangement = arrangement;
        return;
    }
    // An unknown kind leaves the record as it was.
    default:
        return;
    }
}

void PixelFormat::SetPalettised(bool alpha, uint32_t bits)
{
    m_bits = bits == 4 ? 4 : 8;
    for (uint32_t& m : m_masks)
        m = 0;
    m_kind = alpha ? PALALPHA : PAL;
    m_descriptor1 = m_kind | ((m_bits == 4 ? 5u : 1u) << 5);
    m_descriptor2 = 0;
}

const PixelFormat& PixelFormat::RGB24()
{
    // Built on the first call, once even with several threads, so other static initialisers may
    // use it.
    static const PixelFormat f(0xFF, 0xFF00, 0xFF0000, 0, 24);
    return f;
}
const PixelFormat& PixelFormat::RGBA32()
{
    static const PixelFormat f(0xFF, 0xFF00, 0xFF0000, 0xFF000000u, 32);
    return f;
}
const PixelFormat& PixelFormat::PAL8()
{
    static const PixelFormat f;
    return f;
}
const PixelFormat& PixelFormat::PALA8()
{
    // SetPalettised is used because PixelFormat(PALALPHA, 8) would come back to this function
    // through SetPredefined.
    static const PixelFormat f = [] {
        PixelFormat p;
        p.SetPalettised(true, 8);
        return p;
    }();
    return f;
}
const PixelFormat& PixelFormat::BUMP16()
{
    static const PixelFormat f = Bump(0xFF, 0xFF00, 0, 16);
    return f;
}
const PixelFormat& PixelFormat::BUMPLUMA32()
{
    static const PixelFormat f = Bump(0xFF, 0xFF00, 0xFF0000, 32);
    return f;
}
const PixelFormat& PixelFormat::PAL4()
{
    static const PixelFormat f = [] {
        PixelFormat p;
        p.SetPalettised(false, 4);
        return p;
    }();
    return f;
}
const PixelFormat& PixelFormat::PALA4()
{
    static const PixelFormat f = [] {
        PixelFormat p;
        p.SetPalettised(true, 4);
        return p;
    }();
    return f;
}
const PixelFormat& PixelFormat::A1B5G5R5()
{
    static const PixelFormat f(0x1F, 0x3E0, 0x7C00, 0x8000, 16);
    return f;
}
const PixelFormat& PixelFormat::A1R5G5B5()
{
    // The widths match A1B5G5R5; only the red and blue shifts, 10 and 0 instead of 0 and 10, tell
    // the two apart in SameFormat.
    static const PixelFormat f(0x7C00, 0x3E0, 0x1F, 0x8000, 16);
    return f;
}
const PixelFormat& PixelFormat::DXT1Format()
{
    static const PixelFormat f(DXT1, 0);
    return f;
}
const PixelFormat& PixelFormat::DXT3Format()
{
    static const PixelFormat f(DXT3, 0);
    return f;
}
const PixelFormat& PixelFormat::DXT5Format()
{
    static const PixelFormat f(DXT5, 0);
    return f;
}

namespace {

// Before this version the shifts are four 5-bit fields.
constexpr uint32_t kByteShiftsVersion = NiPackVersion(10, 1, 0, 103);
constexpr uint32_t kArrangementWordVersion = NiPackVersion(10, 0, 1, 11);
// Tested for equality: in this one version bit 16 of the kind word carries the arrangement.
constexpr uint32_t kArrangementBitVersion = NiPackVersion(10, 0, 1, 0);

} // namespace

void PixelFormat::LoadBinary(NiStream& stream)
{
    const uint32_t version = stream.GetFileVersion();
    m_kind = stream.ReadUInt32();
    for (uint32_t& mask : m_masks)
        mask = stream.ReadUInt32();
    m_bits = stream.ReadUInt32();
    m_descriptor1 = stream.ReadUInt32();
    m_descriptor2 = stream.ReadUInt32();
    if (version < kByteShiftsVersion) {
        const uint32_t packed = m_descriptor2;
        // Spreads the 5-bit shifts to bytes: shifts 0, 8, 16, 0 arrive as 0x4100 and become
        // 0x00100800.
        m_descriptor2 = (packed & 0x1F) | (((packed >> 5) & 0x1F) << 8) | (((packed >> 10) & 0x1F) << 16) |
                        (((packed >> 15) & 0x1F) << 24);
    }
    // Covers a record loaded over an earlier one and files with neither form of arrangement.
    m_arrangement = 0;
    if (version >= kArrangementWordVersion) {
        m_arrangement = stream.ReadUInt32();
    } else if (version == kArrangementBitVersion && (m_kind & 0x10000)) {
        m_arrangement = 1;
        m_kind &= ~0x10000u;
    }
}

void PixelFormat::SaveBinary(NiStream& stream) const
{
    // The arrangement goes last, unlike the member order, and shifts go out as bytes, which is the
    // layout LoadBinary expects from kByteShiftsVersion on.
    stream.WriteUInt32(m_kind);
    for (uint32_t mask : m_masks)
        stream.WriteUInt32(mask);
    stream.WriteUInt32(m_bits);
    stream.WriteUInt32(m_descriptor1);
    stream.WriteUInt32(m_descriptor2);
    stream.WriteUInt32(m_arrangement);
}
