// The TGA, SGI, DDS and BMP readers. Every count and size a file gives is
// checked against the bytes left before anything is allocated for it, and
// no decoder writes or reads past its row or the data read.
#include "ImageFileReaders.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <strings.h>

#include "RedBlueSwap.h"
#include "platform/PictureBound.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#include <tmmintrin.h>
#endif

namespace {

// Sides within the picture bound, the refusal noted for the report.
bool ReaderSizeAllowed(uint32_t width, uint32_t height)
{
    return platform::PictureSizeAllowed(width, height) || platform::RefusePictureSize(width, height);
}

bool ReadExact(BinaryStream& stream, void* buffer, uint32_t length)
{
    return length == 0 || stream.Read(buffer, length) == length;
}

// Forward skip: a reader never seeks back.
bool Skip(BinaryStream& stream, uint64_t length)
{
    uint8_t scratch[512];
    while (length > 0) {
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(length, sizeof(scratch)));
        if (stream.Read(scratch, n) != n)
            return false;
        length -= n;
    }
    return true;
}

// Whether the stream can still give `bytes`; a stream that cannot tell is
// taken at its word (reads then stop where it ends).
bool HasBytes(BinaryStream& stream, uint64_t bytes)
{
    const int64_t left = stream.BytesLeft();
    return left < 0 || bytes <= static_cast<uint64_t>(left);
}

uint16_t LE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t LE32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t BE16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t BE32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

bool ExtensionIn(const char* extension, std::initializer_list<const char*> list)
{
    if (!extension)
        return false;
    for (const char* e : list) {
        if (strcasecmp(extension, e) == 0)
            return true;
    }
    return false;
}

// The given pixel data when it has that size and format (and level count),
// else new pixel data, zero-filled unless the caller knows the file holds
// every byte of it.
NiPointer<NiPixelData> Target(NiPixelData* existing, uint32_t width, uint32_t height, const PixelFormat& format,
                              uint32_t levels, bool filled = false)
{
    if (existing && existing->GetWidth(0) == width && existing->GetHeight(0) == height &&
        existing->GetPixelFormat().SameFormat(format) && existing->GetNumMipmapLevels() == levels) {
        existing->MarkAsChanged();
        return existing;
    }
    NiPointer<NiPixelData> pixels = new NiPixelData(width, height, format, levels);
    if (pixels->GetNumMipmapLevels() != levels)
        return nullptr;
    if (!filled && pixels->GetTotalSizeInBytes() > 0)
        std::memset(pixels->GetPixels(0), 0, pixels->GetTotalSizeInBytes());
    return pixels;
}

uint32_t MaskShift(uint32_t mask)
{
    uint32_t shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

uint32_t MaskBits(uint32_t mask)
{
    mask >>= MaskShift(mask);
    uint32_t bits = 0;
    while (mask & 1) {
        mask >>= 1;
        ++bits;
    }
    return bits;
}

// A channel widened to 8 bits by repeating its bits from the top.
uint8_t Widen(uint32_t pixel, uint32_t mask)
{
    const uint32_t bits = MaskBits(mask);
    if (bits == 0)
        return 0;
    const uint32_t value = (pixel & mask) >> MaskShift(mask);
    if (bits >= 8)
        return static_cast<uint8_t>(value >> (bits - 8));
    uint32_t out = 0;
    int32_t filled = 0;
    while (filled < 8) {
        out = (out << bits) | value;
        filled += static_cast<int32_t>(bits);
    }
    return static_cast<uint8_t>(out >> (filled - 8));
}

// Widen for one mask, worked out once per file rather than per pixel:
// channels of 8 bits or more take a shift, narrower ones a table by their
// value (a mask with gaps too wide for the table asks Widen itself).
class ChannelWidener {
public:
    explicit ChannelWidener(uint32_t mask) : m_uiMask(mask)
    {
        const uint32_t bits = MaskBits(mask);
        const uint32_t shift = MaskShift(mask);
        if (bits == 0 || bits >= 8) {
            m_eKind = SHIFT;
            m_uiShift = bits ? shift + bits - 8 : 0;
        } else if ((mask >> shift) < 256) {
            m_eKind = TABLE;
            m_uiShift = shift;
            for (uint32_t v = 0; v <= (mask >> shift); ++v)
                m_aucTable[v] = Widen(v << shift, mask);
        }
    }

    uint8_t operator()(uint32_t pixel) const
    {
        switch (m_eKind) {
        case SHIFT: return static_cast<uint8_t>((pixel & m_uiMask) >> m_uiShift);
        case TABLE: return m_aucTable[(pixel & m_uiMask) >> m_uiShift];
        default: return Widen(pixel, m_uiMask);
        }
    }

private:
    enum Kind { SHIFT, TABLE, GENERIC };
    Kind m_eKind = GENERIC;
    uint32_t m_uiMask;
    uint32_t m_uiShift = 0;
    uint8_t m_aucTable[256] = {};
};


#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define VLTR_READERS_SIMD 1
// Sixteen one-byte RGB pixels at a time from three channel rows, each of the
// three 16-byte output blocks gathered by byte shuffles (SSSE3, chosen at
// run time where the processor has it). Answers the pixels done.
__attribute__((target("ssse3"))) uint32_t InterleaveSgiRgbSsse3(uint8_t* out, const uint8_t* r, const uint8_t* g,
                                                                 const uint8_t* b, uint32_t width)
{
    // For output byte i of block k: the source byte (16 * k + i) / 3 of
    // channel (16 * k + i) % 3, else -1 (a zero).
    alignas(16) static const auto masks = [] {
        struct {
            int8_t m[3][3][16];
        } t{};
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < 16; ++i)
                    t.m[k][c][i] = (16 * k + i) % 3 == c ? static_cast<int8_t>((16 * k + i) / 3) : int8_t(-1);
        return t;
    }();
    auto mask = [](const int8_t* m) { return _mm_load_si128(reinterpret_cast<const __m128i*>(m)); };
    uint32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i vr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x));
        const __m128i vg = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + x));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        for (int k = 0; k < 3; ++k) {
            const __m128i block = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(vr, mask(masks.m[k][0])),
                                                            _mm_shuffle_epi8(vg, mask(masks.m[k][1]))),
                                               _mm_shuffle_epi8(vb, mask(masks.m[k][2])));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * size_t(x) + 16 * k), block);
        }
    }
    return x;
}

__attribute__((target("avx2"))) inline __m256i Avx2Mask(const int8_t* m)
{
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(m));
}

// The same with AVX2, thirty-two pixels at a time: each 128-bit half makes
// the blocks of its own sixteen pixels.
__attribute__((target("avx2"))) uint32_t InterleaveSgiRgbAvx2(uint8_t* out, const uint8_t* r, const uint8_t* g,
                                                               const uint8_t* b, uint32_t width)
{
    alignas(32) static const auto masks = [] {
        struct {
            int8_t m[3][3][32];
        } t{};
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < 32; ++i) {
                    const int j = 16 * k + i % 16;
                    t.m[k][c][i] = j % 3 == c ? static_cast<int8_t>(j / 3) : int8_t(-1);
                }
        return t;
    }();
    uint32_t x = 0;
    for (; x + 32 <= width; x += 32) {
        const __m256i vr = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + x));
        const __m256i vg = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g + x));
        const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
        uint8_t* o = out + 3 * size_t(x);
        for (int k = 0; k < 3; ++k) {
            const __m256i block = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(vr, Avx2Mask(masks.m[k][0])),
                                                                  _mm256_shuffle_epi8(vg, Avx2Mask(masks.m[k][1]))),
                                                  _mm256_shuffle_epi8(vb, Avx2Mask(masks.m[k][2])));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16 * k), _mm256_castsi256_si128(block));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 48 + 16 * k), _mm256_extracti128_si256(block, 1));
        }
    }
    return x;
}

// Four-byte pixels with red and blue exchanged and `alpha` or-ed in, with
// AVX2 (one byte shuffle per eight pixels). Answers the pixels done.
__attribute__((target("avx2"))) size_t CopySwapRedBlue32Avx2(uint8_t* out, const uint8_t* in, size_t count,
                                                              uint32_t alpha)
{
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5,
                                           4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    const __m256i fill = _mm256_set1_epi32(static_cast<int>(alpha));
    size_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 4 * k));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * k),
                            _mm256_or_si256(_mm256_shuffle_epi8(v, order), fill));
    }
    return k;
}

bool HasSsse3()
{
    static const bool s_bHas = __builtin_cpu_supports("ssse3");
    return s_bHas;
}

bool HasAvx2()
{
    static const bool s_bHas = __builtin_cpu_supports("avx2");
    return s_bHas;
}
#endif

// Copies `count` 4-byte pixels (`out` may be `in`), red and blue changing
// places; `alphaBits` is or-ed into each pixel's fourth byte. With SSE2,
// four pixels at a time.
void CopySwapRedBlue32(uint8_t* out, const uint8_t* in, size_t count, uint8_t alphaBits)
{
    size_t k = 0;
    if constexpr (std::endian::native == std::endian::little) {
        const uint32_t alpha = uint32_t(alphaBits) << 24;
#if defined(VLTR_READERS_SIMD)
        if (HasAvx2())
            k = CopySwapRedBlue32Avx2(out, in, count, alpha);
#endif
#if defined(__SSE2__)
        const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u | alpha));
        const __m128i low = _mm_set1_epi32(0xFF);
        const __m128i fill = _mm_set1_epi32(static_cast<int>(alpha));
        for (; k + 4 <= count; k += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * k));
            const __m128i red = _mm_and_si128(_mm_srli_epi32(v, 16), low);
            const __m128i blue = _mm_slli_epi32(_mm_and_si128(v, low), 16);
            const __m128i kept = _mm_or_si128(_mm_and_si128(v, keep), fill);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * k), _mm_or_si128(kept, _mm_or_si128(red, blue)));
        }
#endif
        for (; k < count; ++k) {
            uint32_t v;
            std::memcpy(&v, in + 4 * k, 4);
            v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16) | alpha;
            std::memcpy(out + 4 * k, &v, 4);
        }
    } else {
        for (; k < count; ++k) {
            const uint8_t p0 = in[4 * k], p1 = in[4 * k + 1], p2 = in[4 * k + 2], p3 = in[4 * k + 3];
            out[4 * k] = p2;
            out[4 * k + 1] = p1;
            out[4 * k + 2] = p0;
            out[4 * k + 3] = p3 | alphaBits;
        }
    }
}


// `count` 4-byte pixels from the stream into `out`, red and blue swapped:
// straight from the stream's memory when it lends it, else a piece at a
// time read into place and swapped while it is still in the cache.
bool ReadSwappedPixels32(BinaryStream& stream, uint8_t* out, uint32_t count, uint8_t alphaBits)
{
    if (const uint8_t* in = stream.ReadInPlace(count * 4)) {
        CopySwapRedBlue32(out, in, count, alphaBits);
        return true;
    }
    if (stream.BytesLeft() < 0) {
        // A stream of unknown length may stop short: what it gave stays as
        // it came, unswapped.
        if (!ReadExact(stream, out, count * 4))
            return false;
        CopySwapRedBlue32(out, out, count, alphaBits);
        return true;
    }
    constexpr uint32_t kPiece = 4096;
    for (uint32_t done = 0; done < count;) {
        const uint32_t n = std::min(kPiece, count - done);
        uint8_t* piece = out + 4 * size_t(done);
        if (!ReadExact(stream, piece, n * 4))
            return false;
        CopySwapRedBlue32(piece, piece, n, alphaBits);
        done += n;
    }
    return true;
}


// One output row of an SGI image from its channel rows (bytes per channel
// `bpc`, the high byte taken): three channels as RGB, four as RGBA, one as
// grey and two as grey and alpha. With SSE2, sixteen pixels at a time for
// one-byte RGB and RGBA.
void InterleaveSgiRow(uint8_t* out, const uint8_t* const* rows, uint32_t channels, uint32_t bpc, uint32_t width)
{
    uint32_t x = 0;
#if defined(__SSE2__)
#if defined(VLTR_READERS_SIMD)
    if (bpc == 1 && channels == 3 && HasAvx2())
        x = InterleaveSgiRgbAvx2(out, rows[0], rows[1], rows[2], width);
    if (bpc == 1 && channels == 3 && HasSsse3())
        x += InterleaveSgiRgbSsse3(out + 3 * size_t(x), rows[0] + x, rows[1] + x, rows[2] + x, width - x);
#endif
    if (bpc == 1 && (channels == 3 || channels == 4)) {
        auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
        const __m128i zero = _mm_setzero_si128();
        // Per 64-bit lane: bytes 0-2 kept, 4-6 moved down to 3-5.
        const __m128i lane0 = _mm_set1_epi64x(0x0000000000FFFFFFll);
        const __m128i lane1 = _mm_set1_epi64x(0x0000FFFFFF000000ll);
        const __m128i lowHalf = _mm_set_epi64x(0, -1);
        const __m128i highHalf = _mm_set_epi64x(-1, 0);
        // Three channels: the last 16-byte store runs 4 bytes past the 48
        // written, onto pixels a later pass writes, so two pixels are kept
        // in hand.
        const uint32_t spare = channels == 3 ? 2 : 0;
        for (; x + 16 + spare <= width; x += 16) {
            const __m128i r = load(rows[0] + x), g = load(rows[1] + x), b = load(rows[2] + x);
            const __m128i a = channels == 4 ? load(rows[3] + x) : zero;
            const __m128i rgLo = _mm_unpacklo_epi8(r, g), rgHi = _mm_unpackhi_epi8(r, g);
            const __m128i baLo = _mm_unpacklo_epi8(b, a), baHi = _mm_unpackhi_epi8(b, a);
            const __m128i px[4] = {_mm_unpacklo_epi16(rgLo, baLo), _mm_unpackhi_epi16(rgLo, baLo),
                                   _mm_unpacklo_epi16(rgHi, baHi), _mm_unpackhi_epi16(rgHi, baHi)};
            if (channels == 4) {
                for (int i = 0; i < 4; ++i)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * size_t(x) + 16 * i), px[i]);
                continue;
            }
            for (int i = 0; i < 4; ++i) {
                // Four 4-byte pixels into twelve bytes.
                const __m128i v = _mm_or_si128(_mm_and_si128(px[i], lane0),
                                               _mm_and_si128(_mm_srli_epi64(px[i], 8), lane1));
                const __m128i packed =
                    _mm_or_si128(_mm_and_si128(v, lowHalf), _mm_srli_si128(_mm_and_si128(v, highHalf), 2));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * size_t(x) + 12 * i), packed);
            }
        }
    }
#endif
    const uint32_t stride = channels == 2 || channels == 4 ? 4 : 3;
    for (; x < width; ++x) {
        uint8_t* px = out + size_t(x) * stride;
        const size_t at = size_t(x) * bpc;
        switch (channels) {
        case 1: px[0] = px[1] = px[2] = rows[0][at]; break;
        case 2: px[0] = px[1] = px[2] = rows[0][at]; px[3] = rows[1][at]; break;
        case 3: px[0] = rows[0][at]; px[1] = rows[1][at]; px[2] = rows[2][at]; break;
        default: px[0] = rows[0][at]; px[1] = rows[1][at]; px[2] = rows[2][at]; px[3] = rows[3][at]; break;
        }
    }
}

// The same pixel of `bytes` bytes `count` times.
void FillPixels(uint8_t* out, const uint8_t* pixel, uint32_t bytes, uint32_t count)
{
    switch (bytes) {
    case 1:
        std::memset(out, pixel[0], count);
        break;
    case 4: {
        uint32_t v;
        std::memcpy(&v, pixel, 4);
        for (uint32_t k = 0; k < count; ++k)
            std::memcpy(out + 4 * size_t(k), &v, 4);
        break;
    }
    default:
        for (uint32_t k = 0; k < count; ++k)
            for (uint32_t b = 0; b < bytes; ++b)
                out[size_t(k) * bytes + b] = pixel[b];
        break;
    }
}

} // namespace

// --- TGA

bool TGAReader::CanReadExtension(const char* extension) const
{
    return ExtensionIn(extension, {".tga", ".targa"});
}

bool TGAReader::ReadHeader(BinaryStream& stream, uint32_t& width, uint32_t& height, PixelFormat& format,
                           bool& mipmapped)
{
    OwnedLockGuard guard(m_kLock);
    uint8_t h[18];
    if (!ReadExact(stream, h, sizeof(h)))
        return false;
    m_ucMapType = h[1];
    m_ucImageType = h[2];
    m_usMapFirst = LE16(h + 3);
    m_usMapLength = LE16(h + 5);
    m_ucMapBits = h[7];
    m_usWidth = LE16(h + 12);
    m_usHeight = LE16(h + 14);
    m_ucDepth = h[16];
    m_ucDescriptor = h[17];
    if (!Skip(stream, h[0]))
        return false;

    const uint8_t base = m_ucImageType & 7;
    const bool runLength = m_ucImageType >= 9;
    if (base < 1 || base > 3 || (m_ucImageType > 3 && (m_ucImageType < 9 || m_ucImageType > 11)))
        return false;
    if (m_usWidth == 0 || m_usHeight == 0 || !ReaderSizeAllowed(m_usWidth, m_usHeight))
        return false;
    if (m_ucMapType != 0) {
        const uint8_t b = m_ucMapBits;
        if (b != 8 && b != 15 && b != 16 && b != 24 && b != 32)
            return false;
        if (uint32_t(m_usMapFirst) + m_usMapLength > 16382)
            return false;
    }
    if (base == 1) {
        // The pixel depth decides the palettised format: 8-bit indices, or
        // 4-bit ones with a map of at most 16 entries.
        if (m_ucMapType == 0 || m_usMapLength == 0)
            return false;
        const bool alpha = m_ucMapBits == 32;
        if (m_ucDepth == 8) {
            format.SetPalettised(alpha, 8);
        } else if (m_ucDepth == 4 && !runLength && m_usMapLength <= 16) {
            format.SetPalettised(alpha, 4);
        } else {
            return false;
        }
    } else if (base == 2) {
        if (m_ucDepth != 15 && m_ucDepth != 16 && m_ucDepth != 24 && m_ucDepth != 32)
            return false;
        format = m_ucDepth == 32 ? PixelFormat::RGBA32() : PixelFormat::RGB24();
    } else {
        if (m_ucDepth != 8)
            return false;
        format = PixelFormat::RGB24();
    }
    m_kFormat = format;
    m_uiPixelBytes = m_ucDepth == 4 ? 0 : (m_ucDepth + 7) / 8;
    m_uiFileRowBytes = m_ucDepth == 4 ? (m_usWidth + 1u) / 2 : m_usWidth * m_uiPixelBytes;
    width = m_usWidth;
    height = m_usHeight;
    mipmapped = false;
    return true;
}

// One file row (raw, or expanded from run-length packets that carry over
// from the row before) into the row buffer. False leaves the row unused.
bool TGAReader::ReadRow(BinaryStream& stream, uint8_t* row)
{
    if (m_ucImageType < 9)
        return ReadExact(stream, row, m_uiFileRowBytes);
    const uint32_t pb = m_uiPixelBytes;
    const uint32_t w = m_usWidth;
    uint32_t x = 0;
    while (x < w) {
        if (m_uiRunLeft == 0) {
            // Every packet holds at least one pixel: its header and first
            // pixel come in one read.
            uint8_t packet[5];
            if (!ReadExact(stream, packet, 1 + pb))
                return false;
            m_uiRunLeft = (packet[0] & 0x7Fu) + 1;
            m_bRunRepeat = (packet[0] & 0x80) != 0;
            if (m_bRunRepeat) {
                std::memcpy(m_aucRunPixel, packet + 1, pb);
            } else {
                std::memcpy(row + size_t(x) * pb, packet + 1, pb);
                ++x;
                --m_uiRunLeft;
                continue;
            }
        }
        const uint32_t n = std::min(m_uiRunLeft, w - x);
        if (m_bRunRepeat)
            FillPixels(row + size_t(x) * pb, m_aucRunPixel, pb, n);
        else if (!ReadExact(stream, row + size_t(x) * pb, n * pb))
            return false;
        x += n;
        m_uiRunLeft -= n;
    }
    return true;
}

bool TGAReader::DecodeRow(const uint8_t* in, uint8_t* out) const
{
    const uint32_t w = m_usWidth;
    const bool mapped = (m_ucImageType & 7) == 1;
    switch (m_ucDepth) {
    case 8:
        for (uint32_t x = 0; x < w; ++x) {
            if (mapped) {
                const int32_t index = int32_t(in[x]) - m_usMapFirst;
                if (index < 0 || index >= m_usMapLength)
                    return false;
                out[x] = static_cast<uint8_t>(index);
            } else {
                out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = in[x];
            }
        }
        return true;
    case 15:
    case 16:
        for (uint32_t x = 0; x < w; ++x) {
            const uint16_t v = LE16(in + 2 * x);
            out[3 * x] = static_cast<uint8_t>(((v >> 10) & 31) * 8);
            out[3 * x + 1] = static_cast<uint8_t>(((v >> 5) & 31) * 8);
            out[3 * x + 2] = static_cast<uint8_t>((v & 31) * 8);
        }
        return true;
    case 24:
        std::memcpy(out, in, size_t(w) * 3);
        SwapRedBlue24(out, w);
        return true;
    case 32:
        std::memcpy(out, in, size_t(w) * 4);
        SwapRedBlue32(out, w);
        return true;
    default:
        return false;
    }
}

NiPointer<NiPixelData> TGAReader::ReadFile(BinaryStream& stream, NiPixelData* existing)
{
    OwnedLockGuard guard(m_kLock);
    uint32_t width = 0, height = 0;
    PixelFormat format;
    bool mipmapped = false;
    if (!ReadHeader(stream, width, height, format, mipmapped))
        return nullptr;

    m_kMap.clear();
    if (m_ucMapType != 0) {
        const uint32_t entryBytes = (m_ucMapBits + 7u) / 8;
        const uint32_t bytes = entryBytes * m_usMapLength;
        if (!HasBytes(stream, bytes))
            return nullptr;
        std::vector<uint8_t> raw(bytes);
        if (!ReadExact(stream, raw.data(), bytes))
            return nullptr;
        m_kMap.resize(m_usMapLength);
        for (uint32_t i = 0; i < m_usMapLength; ++i) {
            const uint8_t* p = raw.data() + i * entryBytes;
            NiPaletteEntry& e = m_kMap[i];
            switch (m_ucMapBits) {
            case 8: e = {p[0], p[0], p[0], 255}; break;
            case 15:
            case 16: {
                const uint16_t v = LE16(p);
                e = {uint8_t(((v >> 10) & 31) * 8), uint8_t(((v >> 5) & 31) * 8), uint8_t((v & 31) * 8), 255};
                break;
            }
            case 24: e = {p[2], p[1], p[0], 255}; break;
            default: e = {p[2], p[1], p[0], p[3]}; break;
            }
        }
    }

    // Nothing is made larger than the file can fill: raw rows in full, or
    // run-length data at its best (one header and pixel per 128 pixels).
    const uint64_t pixels = uint64_t(width) * height;
    if (m_ucImageType < 9) {
        if (!HasBytes(stream, uint64_t(m_uiFileRowBytes) * height))
            return nullptr;
    } else {
        const int64_t left = stream.BytesLeft();
        if (left >= 0 && pixels > (uint64_t(left) / (1 + m_uiPixelBytes) + 1) * 128)
            return nullptr;
    }

    // Raw rows of a stream whose length is known fill every byte; 4-bit
    // images and run-length data may leave some.
    const bool filled = m_ucImageType < 9 && m_ucDepth != 4 && stream.BytesLeft() >= 0;
    NiPointer<NiPixelData> target = Target(existing, width, height, format, 1, filled);
    if (!target)
        return nullptr;
    if ((m_ucImageType & 7) == 1) {
        NiPalette* palette = new NiPalette(m_ucMapBits == 32, m_usMapLength, m_kMap.data());
        target->SetPalette(palette);
    }
    const bool topDown = (m_ucDescriptor & 0x20) != 0;
    m_uiRunLeft = 0;
    m_bRunRepeat = false;
    m_kRow.assign(std::max<uint32_t>(m_uiFileRowBytes, 1), 0);
    const uint32_t outStride = target->GetPixelStride();
    uint8_t* out = target->GetPixels(0);
    const uint32_t size = target->GetSizeInBytes(0);
    const size_t outRowBytes = size_t(width) * outStride;
    // Raw true-colour rows of a file of known length go straight into the
    // image and are put in order there.
    const bool direct = filled && m_ucImageType == 2 && (m_ucDepth == 24 || m_ucDepth == 32);
    uint32_t y = 0;
    for (; y < height; ++y) {
        const uint32_t row = topDown ? y : height - 1 - y;
        if (direct) {
            uint8_t* dst = out + row * outRowBytes;
            if (!ReadExact(stream, dst, m_uiFileRowBytes))
                break;
            if (m_ucDepth == 24)
                SwapRedBlue24(dst, width);
            else
                SwapRedBlue32(dst, width);
            continue;
        }
        if (!ReadRow(stream, m_kRow.data()))
            break;
        if (m_ucDepth == 4) {
            // Each nibble, high first, less the first index; packed two per
            // byte in image order.
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t byte = m_kRow[x / 2];
                const int32_t index = int32_t((x & 1) ? (byte & 15) : (byte >> 4)) - m_usMapFirst;
                if (index < 0 || index >= m_usMapLength)
                    return nullptr;
                const uint64_t p = uint64_t(row) * width + x;
                if (p / 2 >= size)
                    continue;
                uint8_t& dst = out[p / 2];
                dst = (p & 1) ? static_cast<uint8_t>((dst & 0xF0) | index) : static_cast<uint8_t>((dst & 0x0F) | (index << 4));
            }
            continue;
        }
        if (!DecodeRow(m_kRow.data(), out + row * outRowBytes))
            return nullptr;
    }
    // Only a stream failing after its length was checked stops early in an
    // image made without clearing: the rows it did not give become zero.
    if (filled && target.Get() != existing && y < height) {
        const uint32_t rowsLeft = height - y;
        std::memset(out + size_t(topDown ? y : 0) * outRowBytes, 0, rowsLeft * outRowBytes);
    }
    return target;
}

// --- SGI

bool SGIReader::CanReadExtension(const char* extension) const
{
    return ExtensionIn(extension, {".sgi", ".rgb", ".rgba", ".int", ".inta"});
}

bool SGIReader::ReadHeader(BinaryStream& stream, uint32_t& width, uint32_t& height, PixelFormat& format,
                           bool& mipmapped)
{
    OwnedLockGuard guard(m_kLock);
    uint8_t h[512];
    if (!ReadExact(stream, h, sizeof(h)))
        return false;
    if (BE16(h) != 474)
        return false;
    m_ucStorage = h[2];
    m_ucBytesPerChannel = h[3];
    m_usWidth = BE16(h + 6);
    m_usHeight = BE16(h + 8);
    m_usChannels = BE16(h + 10);
    if (m_ucStorage > 1 || (m_ucBytesPerChannel != 1 && m_ucBytesPerChannel != 2))
        return false;
    if (m_usChannels == 0 || m_usChannels > 4 || m_usWidth == 0 || m_usHeight == 0)
        return false;
    if (!ReaderSizeAllowed(m_usWidth, m_usHeight))
        return false;
    format = (m_usChannels == 2 || m_usChannels == 4) ? PixelFormat::RGBA32() : PixelFormat::RGB24();
    width = m_usWidth;
    height = m_usHeight;
    mipmapped = false;
    return true;
}

NiPointer<NiPixelData> SGIReader::ReadFile(BinaryStream& stream, NiPixelData* existing)
{
    OwnedLockGuard guard(m_kLock);
    uint32_t width = 0, height = 0;
    PixelFormat format;
    bool mipmapped = false;
    if (!ReadHeader(stream, width, height, format, mipmapped))
        return nullptr;
    const uint32_t channels = m_usChannels;
    const uint32_t bpc = m_ucBytesPerChannel;
    const uint64_t values = uint64_t(width) * height * channels;
    const uint32_t lines = channels * height;

    std::vector<uint32_t> starts, lengths;
    std::vector<uint8_t> data;
    // Verbatim data: every channel row, each channel's rows together. Taken
    // whole, from the stream's memory when it lends it; the rows it holds
    // in full are used.
    const uint8_t* planes = nullptr;
    std::unique_ptr<uint8_t[]> planeCopy;
    uint32_t fullLines = 0;
    const uint32_t lineBytes = width * bpc;
    if (m_ucStorage == 0) {
        const uint64_t bytes = values * bpc;
        if (!HasBytes(stream, bytes))
            return nullptr;
        planes = stream.ReadInPlace(static_cast<uint32_t>(bytes));
        uint64_t got = bytes;
        if (!planes) {
            planeCopy.reset(new uint8_t[bytes]);
            got = stream.Read(planeCopy.get(), static_cast<uint32_t>(bytes));
            planes = planeCopy.get();
        }
        fullLines = static_cast<uint32_t>(got / lineBytes);
    } else {
        if (!HasBytes(stream, uint64_t(lines) * 8))
            return nullptr;
        std::vector<uint8_t> tables(size_t(lines) * 8);
        if (!ReadExact(stream, tables.data(), static_cast<uint32_t>(tables.size())))
            return nullptr;
        starts.resize(lines);
        lengths.resize(lines);
        uint64_t total = 0;
        for (uint32_t i = 0; i < lines; ++i) {
            starts[i] = BE32(tables.data() + 4 * i);
            lengths[i] = BE32(tables.data() + 4 * (lines + i));
            total += lengths[i];
        }
        // At best a packet of one count and one value gives 127 values.
        if (!HasBytes(stream, total) || values > total * 127)
            return nullptr;
        data.resize(total);
        const uint32_t got = total ? stream.Read(data.data(), static_cast<uint32_t>(total)) : 0;
        data.resize(got);
    }

    // Complete verbatim data fills every byte of the image.
    const bool complete = m_ucStorage == 0 && fullLines == lines;
    NiPointer<NiPixelData> target = Target(existing, width, height, format, 1, complete);
    if (!target)
        return nullptr;
    const uint32_t stride = target->GetPixelStride();
    uint8_t* out = target->GetPixels(0);
    if (complete) {
        for (uint32_t y = 0; y < height; ++y) {
            const uint8_t* rows[4] = {};
            for (uint32_t c = 0; c < channels; ++c)
                rows[c] = planes + (size_t(c) * height + y) * lineBytes;
            InterleaveSgiRow(out + size_t(height - 1 - y) * width * stride, rows, channels, bpc, width);
        }
        return target;
    }
    const uint64_t base = 512 + uint64_t(lines) * 8;
    for (uint32_t c = 0; c < channels; ++c) {
        for (uint32_t y = 0; y < height; ++y) {
            uint8_t* row = out + size_t(height - 1 - y) * width * stride;
            if (m_ucStorage == 0) {
                // Data that stopped short: the rows before the first
                // missing one, as they stand, the rest left zero.
                const uint32_t i = y + height * c;
                if (i >= fullLines)
                    return target;
                const uint8_t* line = planes + size_t(i) * lineBytes;
                for (uint32_t x = 0; x < width; ++x)
                    row[x * stride + c] = line[x * bpc];
                continue;
            }
            // The row must lie inside the data read.
            const uint32_t i = y + height * c;
            if (starts[i] < base)
                return nullptr;
            const uint64_t start = starts[i] - base;
            const uint64_t end = start + lengths[i];
            if (end > data.size())
                return nullptr;
            uint64_t p = start;
            uint32_t x = 0;
            while (x < width && p < end) {
                const uint8_t count = data[p++];
                const uint32_t n = count & 0x7F;
                if (n == 0)
                    break;
                if (count & 0x80) {
                    // Values past the image's width are not taken; a packet
                    // running past the row's data fails the image.
                    const uint32_t m = std::min(n, width - x);
                    const uint32_t take = static_cast<uint32_t>(std::min<uint64_t>(m, (end - p) / bpc));
                    const uint8_t* in = data.data() + p;
                    uint8_t* px = row + size_t(x) * stride + c;
                    for (uint32_t k = 0; k < take; ++k)
                        px[size_t(k) * stride] = in[size_t(k) * bpc];
                    if (take < m)
                        return nullptr;
                    x += m;
                    p += uint64_t(m) * bpc;
                } else {
                    if (p + bpc > end)
                        return nullptr;
                    const uint8_t value = data[p];
                    p += bpc;
                    for (uint32_t k = 0; k < n && x < width; ++k, ++x)
                        row[x * stride + c] = value;
                }
            }
        }
    }
    // One channel is grey; two are grey and alpha.
    if (channels <= 2) {
        const size_t count = size_t(width) * height;
        for (size_t k = 0; k < count; ++k) {
            uint8_t* px = out + k * stride;
            if (channels == 2)
                px[3] = px[1];
            px[1] = px[2] = px[0];
        }
    }
    return target;
}

// --- DDS

bool DDSReader::CanReadExtension(const char* extension) const { return ExtensionIn(extension, {".dds"}); }

bool DDSReader::ReadHeader(BinaryStream& stream, uint32_t& width, uint32_t& height, PixelFormat& format,
                           bool& mipmapped)
{
    OwnedLockGuard guard(m_kLock);
    uint8_t h[128];
    if (!ReadExact(stream, h, sizeof(h)) || std::memcmp(h, "DDS ", 4) != 0 || LE32(h + 4) != 124)
        return false;
    const uint32_t flags = LE32(h + 8);
    m_uiHeight = LE32(h + 12);
    m_uiWidth = LE32(h + 16);
    const uint32_t depth = LE32(h + 24);
    const uint32_t mipCount = LE32(h + 28);
    const uint32_t pfFlags = LE32(h + 80);
    const uint8_t* fourCC = h + 84;
    const uint32_t caps = LE32(h + 108);
    const uint32_t caps2 = LE32(h + 112);
    if ((flags & 0x1007) != 0x1007 || ((flags & 0x800000) && depth != 0))
        return false;
    if (m_uiWidth == 0 || m_uiHeight == 0 || !ReaderSizeAllowed(m_uiWidth, m_uiHeight))
        return false;
    if (pfFlags & 4) {
        if (std::memcmp(fourCC, "DXT1", 4) == 0)
            m_kFileFormat = PixelFormat::DXT1Format();
        else if (std::memcmp(fourCC, "DXT3", 4) == 0)
            m_kFileFormat = PixelFormat::DXT3Format();
        else if (std::memcmp(fourCC, "DXT5", 4) == 0)
            m_kFileFormat = PixelFormat::DXT5Format();
        else
            return false;
        m_uiBits = 0;
        m_kDataFormat = m_kFileFormat;
    } else {
        m_uiBits = LE32(h + 88);
        if (!(pfFlags & 0x40) || (m_uiBits != 16 && m_uiBits != 24 && m_uiBits != 32))
            return false;
        for (uint32_t c = 0; c < 4; ++c)
            m_auiMasks[c] = LE32(h + 92 + 4 * c);
        if (!(pfFlags & 1))
            m_auiMasks[3] = 0;
        m_kFileFormat = PixelFormat(m_auiMasks[0], m_auiMasks[1], m_auiMasks[2], m_auiMasks[3], m_uiBits);
        const bool alpha = m_uiBits == 32 || (m_uiBits == 16 && m_auiMasks[3] != 0);
        m_kDataFormat = alpha ? PixelFormat::RGBA32() : PixelFormat::RGB24();
    }
    if (!(caps & (0x8 | 0x1000 | 0x400000)) || (caps2 & (0x200 | 0x200000)))
        return false;
    const bool hasMips = (caps & 0x8) && (caps & 0x400000) && mipCount != 1;
    m_uiLevels = 1;
    if (hasMips) {
        const uint32_t full = NiPixelData::FullChainLevels(m_uiWidth, m_uiHeight);
        m_uiLevels = mipCount == 0 ? full : std::min(mipCount, NiPixelData::MAX_LEVELS);
    }
    width = m_uiWidth;
    height = m_uiHeight;
    format = m_kFileFormat;
    mipmapped = hasMips;
    return true;
}

NiPointer<NiPixelData> DDSReader::ReadFile(BinaryStream& stream, NiPixelData* existing)
{
    OwnedLockGuard guard(m_kLock);
    uint32_t width = 0, height = 0;
    PixelFormat format;
    bool mipmapped = false;
    if (!ReadHeader(stream, width, height, format, mipmapped))
        return nullptr;
    // The file's bytes for every level, checked before anything is made.
    uint64_t fileBytes = 0;
    {
        uint32_t w = width, h = height;
        for (uint32_t i = 0; i < m_uiLevels; ++i) {
            fileBytes += m_uiBits ? uint64_t(w) * h * (m_uiBits / 8)
                                  : NiPixelData::LevelBytes(m_kFileFormat, w, h);
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
        }
    }
    if (!HasBytes(stream, fileBytes))
        return nullptr;
    // Every level is written in full from a stream whose length was
    // checked; one that still fails leaves the levels it did not give zero.
    const bool filled = stream.BytesLeft() >= 0;
    NiPointer<NiPixelData> target = Target(existing, width, height, m_kDataFormat, m_uiLevels, filled);
    if (!target)
        return nullptr;
    auto stopped = [&](uint8_t* levelStart) {
        if (filled && target.Get() != existing) {
            uint8_t* end = target->GetPixels(0) + target->GetTotalSizeInBytes();
            std::memset(levelStart, 0, size_t(end - levelStart));
        }
        return target;
    };
    const bool direct = m_uiBits == 0 || (m_uiBits != 16 && m_kFileFormat.SameFormat(m_kDataFormat) &&
                                          m_auiMasks[0] == 0xFF);
    for (uint32_t level = 0; level < target->GetNumMipmapLevels(); ++level) {
        uint8_t* out = target->GetPixels(level);
        const uint32_t count = target->GetWidth(level) * target->GetHeight(level);
        if (direct) {
            if (!ReadExact(stream, out, target->GetSizeInBytes(level)))
                return stopped(out);
            continue;
        }
        if (m_uiBits == 16) {
            const uint32_t stride = target->GetPixelStride();
            const ChannelWidener channel[4] = {ChannelWidener(m_auiMasks[0]), ChannelWidener(m_auiMasks[1]),
                                               ChannelWidener(m_auiMasks[2]), ChannelWidener(m_auiMasks[3])};
            uint8_t chunk[512];
            uint32_t done = 0;
            while (done < count) {
                const uint32_t n = std::min<uint32_t>(count - done, sizeof(chunk) / 2);
                if (!ReadExact(stream, chunk, n * 2))
                    return stopped(out);
                uint8_t* px = out + size_t(done) * stride;
                for (uint32_t k = 0; k < n; ++k, px += stride) {
                    const uint32_t v = LE16(chunk + 2 * k);
                    for (uint32_t c = 0; c < stride; ++c)
                        px[c] = channel[c](v);
                }
                done += n;
            }
        } else if (m_uiBits == 24) {
            if (!ReadExact(stream, out, count * 3))
                return stopped(out);
            if (m_auiMasks[0] == 0xFF0000)
                SwapRedBlue24(out, count);
        } else {
            if (m_auiMasks[0] == 0xFF0000 && m_auiMasks[1] == 0xFF00 && m_auiMasks[2] == 0xFF &&
                (m_auiMasks[3] == 0xFF000000u || m_auiMasks[3] == 0)) {
                // Blue first in memory: the common layout, swapped on the
                // way in (alpha made opaque when the file has none).
                if (!ReadSwappedPixels32(stream, out, count, m_auiMasks[3] == 0 ? 0xFF : 0))
                    return stopped(out);
                continue;
            }
            if (!ReadExact(stream, out, count * 4))
                return stopped(out);
            const ChannelWidener red(m_auiMasks[0]), green(m_auiMasks[1]), blue(m_auiMasks[2]),
                alpha(m_auiMasks[3]);
            const bool hasAlpha = m_auiMasks[3] != 0;
            uint8_t* px = out;
            for (uint32_t k = 0; k < count; ++k, px += 4) {
                const uint32_t v = LE32(px);
                px[0] = red(v);
                px[1] = green(v);
                px[2] = blue(v);
                px[3] = hasAlpha ? alpha(v) : 255;
            }
        }
    }
    return target;
}

// --- BMP

bool BMPReader::CanReadExtension(const char* extension) const { return ExtensionIn(extension, {".bmp"}); }

bool BMPReader::ReadHeader(BinaryStream& stream, uint32_t& width, uint32_t& height, PixelFormat& format,
                           bool& mipmapped)
{
    OwnedLockGuard guard(m_kLock);
    uint8_t h[54];
    if (!ReadExact(stream, h, sizeof(h)) || h[0] != 'B' || h[1] != 'M')
        return false;
    m_uiDataOffset = LE32(h + 10);
    m_uiInfoSize = LE32(h + 14);
    const int32_t w = static_cast<int32_t>(LE32(h + 18));
    const int32_t ht = static_cast<int32_t>(LE32(h + 22));
    m_usBits = LE16(h + 28);
    const uint32_t compression = LE32(h + 30);
    m_uiColors = LE32(h + 46);
    // Headers shorter than the 40-byte one lay their fields out otherwise;
    // longer ones (V4, V5) are skipped to reach the palette. Only plain
    // pixels are read: run lengths and bit-field masks are not honoured.
    if (m_uiInfoSize < 40 || compression != 0)
        return false;
    if (w <= 0 || ht == 0 || ht == INT_MIN)
        return false;
    m_uiWidth = static_cast<uint32_t>(w);
    m_bBottomUp = ht > 0;
    m_uiHeight = static_cast<uint32_t>(ht > 0 ? ht : -ht);
    if (!ReaderSizeAllowed(m_uiWidth, m_uiHeight))
        return false;
    if (m_usBits == 4 || m_usBits == 8) {
        format = PixelFormat::PAL8();
        if (m_uiColors == 0)
            m_uiColors = 1u << m_usBits;
    } else if (m_usBits == 24) {
        format = PixelFormat::RGB24();
    } else if (m_usBits == 32) {
        format = PixelFormat::RGBA32();
    } else {
        return false;
    }
    if (m_uiColors > 256)
        return false;
    if (!Skip(stream, m_uiInfoSize - 40))
        return false;
    m_kFormat = format;
    width = m_uiWidth;
    height = m_uiHeight;
    mipmapped = true;
    return true;
}

NiPointer<NiPixelData> BMPReader::ReadFile(BinaryStream& stream, NiPixelData* existing)
{
    OwnedLockGuard guard(m_kLock);
    uint32_t width = 0, height = 0;
    PixelFormat format;
    bool mipmapped = false;
    if (!ReadHeader(stream, width, height, format, mipmapped))
        return nullptr;
    const uint32_t colorBytes = m_uiColors * 4;
    if (!HasBytes(stream, colorBytes))
        return nullptr;
    std::vector<uint8_t> colors(colorBytes);
    if (!ReadExact(stream, colors.data(), colorBytes))
        return nullptr;
    // The gap up to the pixels, counted from where the headers really end.
    const uint64_t consumed = 14 + uint64_t(m_uiInfoSize) + colorBytes;
    if (m_uiDataOffset > consumed && !Skip(stream, m_uiDataOffset - consumed))
        return nullptr;
    const uint32_t pixelBytes = m_usBits / 8;
    const uint32_t dataBytes = m_usBits == 4 ? (width + 1) / 2 : width * pixelBytes;
    const uint32_t rowBytes = (dataBytes + 3) & ~3u;
    if (!HasBytes(stream, uint64_t(rowBytes) * height))
        return nullptr;

    NiPointer<NiPixelData> target = Target(existing, width, height, format, 1);
    if (!target)
        return nullptr;
    if (m_usBits <= 8) {
        NiPaletteEntry entries[256] = {};
        for (uint32_t i = 0; i < m_uiColors; ++i)
            entries[i] = {colors[4 * i + 2], colors[4 * i + 1], colors[4 * i], 255};
        target->SetPalette(new NiPalette(false, 256, entries));
    }
    const uint32_t stride = target->GetPixelStride();
    std::vector<uint8_t> row(rowBytes);
    uint8_t* out = target->GetPixels(0);
    for (uint32_t y = 0; y < height; ++y) {
        if (!ReadExact(stream, row.data(), rowBytes))
            break;
        uint8_t* dst = out + size_t(m_bBottomUp ? height - 1 - y : y) * width * stride;
        if (m_usBits == 4) {
            for (uint32_t x = 0; x < width; ++x)
                dst[x] = (x & 1) ? (row[x / 2] & 15) : (row[x / 2] >> 4);
        } else {
            std::memcpy(dst, row.data(), size_t(width) * stride);
        }
    }
    if (stride == 3)
        SwapRedBlue24(out, size_t(width) * height);
    else if (stride == 4)
        SwapRedBlue32(out, size_t(width) * height);
    return target;
}
