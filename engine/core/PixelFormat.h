// The pixel-format record: kind, arrangement, channel masks, bits per pixel
// and the two packed descriptor words that format comparisons look at.
#pragma once

#include <cstdint>

class NiStream;

class PixelFormat {
public:
    enum Kind : uint32_t {
        RGB = 0, RGBA = 1, PAL = 2, PALALPHA = 3, DXT1 = 4, DXT3 = 5, DXT5 = 6, RGB24NOMASK = 7,
        BUMP = 8, BUMPLUMA = 9, RENDERERSPECIFIC = 10,
    };

    // The default record is the same as PAL8.
    PixelFormat();
    PixelFormat(uint32_t kind, uint32_t bits);
    // Kind 0 when the alpha mask is 0, else 1.
    PixelFormat(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, uint32_t bits);
    // du, dv and luminance as channels 0, 1 and 3; kind 8 without luminance.
    static PixelFormat Bump(uint32_t du, uint32_t dv, uint32_t luminance, uint32_t bits);

    void SetPredefined(uint32_t kind, uint32_t bits);
    void SetPalettised(bool alpha, uint32_t bits);
    bool SameFormat(const PixelFormat& other) const
    {
        return m_descriptor1 == other.m_descriptor1 && m_descriptor2 == other.m_descriptor2;
    }
    bool IsCompressed() const { return m_kind >= DXT1 && m_kind <= DXT5; }

    // Predefined records.
    static const PixelFormat& RGB24();
    static const PixelFormat& RGBA32();
    static const PixelFormat& PAL8();
    static const PixelFormat& PALA8();
    static const PixelFormat& BUMP16();
    static const PixelFormat& BUMPLUMA32();
    static const PixelFormat& PAL4();
    static const PixelFormat& PALA4();
    static const PixelFormat& A1B5G5R5();
    static const PixelFormat& A1R5G5B5();
    static const PixelFormat& DXT1Format();
    static const PixelFormat& DXT3Format();
    static const PixelFormat& DXT5Format();

    // The 36-byte stream record (older files' shift fields and arrangement
    // bit are moved where they belong).
    void LoadBinary(NiStream& stream);
    void SaveBinary(NiStream& stream) const;

    static uint32_t BitsCode(uint32_t bits);

    // The nine words, in record order.
    uint32_t m_kind = PAL;
    uint32_t m_arrangement = 0;
    uint32_t m_masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha (du, dv, -, luminance for bumps)
    uint32_t m_bits = 8;
    uint32_t m_descriptor1 = 0;
    uint32_t m_descriptor2 = 0;

private:
    void DeriveDescriptors();
};
