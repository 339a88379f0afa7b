// Reading through the readers, format conversion, block decoding, mipmap
// chains, bump maps, alpha scaling and the platform format choice.
#include "ImageConverter.h"

#include <algorithm>
#include <cstring>

#include "EngineFiles.h"
#include "PathParts.h"
#include "RedBlueSwap.h"

namespace {

// Loads images through readers picked by file extension and converts pixel data between formats,
// level by level. The format conversions meet in ConvertLevel, which copies equal formats, looks
// indices up in a packed palette, or expands each pixel to 8-bit channels and packs it again.
// ConvertPixelData puts preparatory steps before that in a fixed order: decode blocks, build a
// mipmap chain, derive a bump map. The platform functions choose a target format and then use the
// same conversion. Failure is reported as null or false, so results have to be checked.
constexpr uint32_t kFileBuffer = 32768;
// Every reader's header fits (the SGI one, the largest, is 512 bytes), so
// asking for a header reads no more of the file than that.
constexpr uint32_t kHeaderBuffer = 512;

// The loss is the number of low bits an 8-bit value gives up to fit the channel: 3 for a five-bit
// channel, 0 for eight bits or more, 8 for an absent one.
struct Channel {
    uint32_t mask = 0;
    uint32_t shift = 0;
    uint32_t loss = 8;
};

// Mask, shift and loss of red, green, blue, alpha (du, dv, -, luminance).
struct ChannelTable {
    Channel c[4];
    // Widths lie six bits apart from bit 8 of the first descriptor, and shifts eight bits apart in
    // the second. Alpha, with i = 3, therefore has its width at bits 26 to 31, the same field
    // GetPlatformFormat reads.
    explicit ChannelTable(const PixelFormat& f)
    {
        for (uint32_t i = 0; i < 4; ++i) {
            c[i].mask = f.m_masks[i];
            c[i].shift = (f.m_descriptor2 >> (8 * i)) & 0xFF;
            const uint32_t width = (f.m_descriptor1 >> (8 + 6 * i)) & 0x3F;
            c[i].loss = width >= 8 ? 0 : 8 - width;
        }
    }
};

bool IsKind01(const PixelFormat& f) { return f.m_kind == PixelFormat::RGB || f.m_kind == PixelFormat::RGBA; }
bool IsBumpKind(const PixelFormat& f) { return f.m_kind == PixelFormat::BUMP || f.m_kind == PixelFormat::BUMPLUMA; }
bool Bits16to32(const PixelFormat& f) { return f.m_bits == 16 || f.m_bits == 24 || f.m_bits == 32; }
bool Same(const PixelFormat& a, const PixelFormat& b) { return a.SameFormat(b); }
bool IsPal4(const PixelFormat& f) { return Same(f, PixelFormat::PAL4()) || Same(f, PixelFormat::PALA4()); }
bool IsPal8(const PixelFormat& f) { return Same(f, PixelFormat::PAL8()) || Same(f, PixelFormat::PALA8()); }
bool IsPalettised(const PixelFormat& f) { return f.m_kind == PixelFormat::PAL || f.m_kind == PixelFormat::PALALPHA; }
// Accepts one-bit alpha with five bits per colour in either order, red in the low bits or blue in
// the low bits.
bool Is1555(const PixelFormat& f)
{
    return f.m_bits == 16 && f.m_masks[3] == 0x8000 && f.m_masks[1] == 0x3E0 &&
           ((f.m_masks[0] == 0x1F && f.m_masks[2] == 0x7C00) || (f.m_masks[0] == 0x7C00 && f.m_masks[2] == 0x1F));
}

// Assembles the value low byte first on any host and touches only the bytes of this pixel, so a
// 24-bit pixel at the end of a buffer is not read past. StorePixel mirrors it.
uint32_t LoadPixel(const uint8_t* p, uint32_t bytes)
{
    uint32_t v = 0;
    for (uint32_t b = 0; b < bytes; ++b)
        v |= uint32_t(p[b]) << (8 * b);
    return v;
}

void StorePixel(uint8_t* p, uint32_t bytes, uint32_t v)
{
    for (uint32_t b = 0; b < bytes; ++b)
        p[b] = static_cast<uint8_t>(v >> (8 * b));
}

// 8-bit channels of a packed pixel; absent channels (alpha) answer 255.
void Expand(const ChannelTable& t, uint32_t v, uint8_t out[4])
{
    for (uint32_t i = 0; i < 4; ++i) {
        const Channel& c = t.c[i];
        // Shifting back leaves the lost low bits at zero: a five-bit 31 becomes 248, and a set
        // one-bit alpha becomes 128.
        out[i] = c.mask ? static_cast<uint8_t>(((v & c.mask) >> c.shift) << c.loss) : 255;
    }
}

// 8-bit channels packed; a destination channel with no source gets all ones.
uint32_t Pack(const ChannelTable& t, const uint8_t in[4])
{
    uint32_t v = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        const Channel& c = t.c[i];
        // For R5G6B5, red 255 gives 31 << 11 = 0xF800 and green 128 gives 32 << 5 = 0x400. The
        // mask keeps a channel from spilling into its neighbour.
        if (c.mask)
            v |= ((uint32_t(in[i]) >> c.loss) << c.shift) & c.mask;
    }
    return v;
}

// The palette as a lookup table padded with zero entries to 16 or 256, so
// no index of the format passes it.
std::vector<NiPaletteEntry> Lookup(const NiPalette& palette, uint32_t size)
{
    std::vector<NiPaletteEntry> table(size);
    const uint32_t n = std::min(size, palette.GetNumEntries());
    for (uint32_t i = 0; i < n; ++i)
        table[i] = palette.GetEntries()[i];
    return table;
}

// The pixel number p runs through the whole level without a break between rows. At 4 bits the even
// pixel is the high half of the byte: p = 5 reads the low half of byte 2.
uint32_t IndexAt(const NiPixelData& pixels, uint32_t level, uint32_t p)
{
    const uint8_t* base = pixels.GetPixels(level);
    if (pixels.GetPixelFormat().m_bits == 4) {
        // Guards the last index of a level whose half-byte pixels do not fill the stored size
        // evenly; it reads as entry 0.
        if (p / 2 >= pixels.GetSizeInBytes(level))
            return 0;
        const uint8_t b = base[p / 2];
        return (p & 1) ? (b & 15) : (b >> 4);
    }
    return base[p];
}

// --- Row loops for the conversions every texture load makes (the 32-bit
// device formats): plain loops over whole rows, with the same bytes as the
// per-pixel path below.

const PixelFormat& X8R8G8B8()
{
    static const PixelFormat f(0xFF0000, 0xFF00, 0xFF, 0, 32);
    return f;
}

// RGB24 to X8R8G8B8 or A8R8G8B8: blue, green, red, then `fourth`.
void RgbToBgrxRows(uint8_t* out, const uint8_t* in, uint32_t width, uint32_t height, uint8_t fourth)
{
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* s = in + size_t(y) * width * 3;
        uint8_t* d = out + size_t(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x, s += 3, d += 4) {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = fourth;
        }
    }
}

// 8-bit indices through a table of 256 packed 32-bit pixels.
void Index8To32Rows(uint8_t* out, const uint8_t* in, uint32_t width, uint32_t height, const uint32_t* packed)
{
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* s = in + size_t(y) * width;
        uint8_t* d = out + size_t(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x, d += 4) {
            const uint32_t v = packed[s[x]];
            d[0] = static_cast<uint8_t>(v);
            d[1] = static_cast<uint8_t>(v >> 8);
            d[2] = static_cast<uint8_t>(v >> 16);
            d[3] = static_cast<uint8_t>(v >> 24);
        }
    }
}

// One level between formats of the conversion table; `rowLoops` false keeps
// every pair on the per-pixel path.
bool ConvertLevel(NiPixelData& dst, const NiPixelData& src, uint32_t level, bool rowLoops)
{
    const PixelFormat& s = src.GetPixelFormat();
    const PixelFormat& d = dst.GetPixelFormat();
    const uint32_t count = src.GetWidth(level) * src.GetHeight(level);
    // Source and destination are walked with one pixel count and one index, so the level must have
    // equal dimensions in both.
    if (dst.GetWidth(level) != src.GetWidth(level) || dst.GetHeight(level) != src.GetHeight(level))
        return false;
    uint8_t* out = dst.GetPixels(level);
    const uint32_t outBytes = d.m_bits / 8;
    // Equal formats are copied as raw bytes, which lets compressed data through as well. The
    // palette is not copied here; ConvertInto does that after its levels.
    if (Same(s, d)) {
        if (src.GetSizeInBytes(level) != dst.GetSizeInBytes(level))
            return false;
        if (dst.GetSizeInBytes(level))
            std::memcpy(out, src.GetPixels(level), dst.GetSizeInBytes(level));
        return true;
    }
    if (IsPalettised(s)) {
        if (!src.GetPalette())
            return false;
        const bool pal4 = s.m_bits == 4;
        if (IsPalettised(d)) {
            // Indices copied; the palette follows with its alpha set or dropped.
            if (d.m_bits != s.m_bits || dst.GetSizeInBytes(level) != src.GetSizeInBytes(level))
                return false;
            if (dst.GetSizeInBytes(level))
                std::memcpy(out, src.GetPixels(level), dst.GetSizeInBytes(level));
            const NiPalette& sp = *src.GetPalette();
            if (d.m_kind == PixelFormat::PALALPHA) {
                // The alpha changes go into a copy, so the source image's palette keeps its own
                // entries and flag.
                NiPointer<NiPalette> copy = new NiPalette(sp);
                copy->SetAlpha(true);
                if (copy->GetNumEntries())
                    copy->GetEntries()[0].a = 255;
                dst.SetPalette(copy);
            } else {
                // The new palette holds the full 16 or 256 entries, padded by Lookup, and is
                // created without alpha.
                std::vector<NiPaletteEntry> table = Lookup(sp, pal4 ? 16 : 256);
                dst.SetPalette(new NiPalette(false, static_cast<uint32_t>(table.size()), table.data()));
            }
            return true;
        }
        const std::vector<NiPaletteEntry> table = Lookup(*src.GetPalette(), pal4 ? 16 : 256);
        // A palette that carries alpha keeps it, whichever palettised kind
        // the pixels name (a device shows such a palette's alpha too).
        const bool keepAlpha = s.m_kind == PixelFormat::PALALPHA || src.GetPalette()->GetAlpha();
        const ChannelTable t(d);
        // Each palette entry is packed once for the destination, which leaves a table lookup and a
        // store per pixel.
        std::vector<uint32_t> packed(table.size());
        for (size_t i = 0; i < table.size(); ++i) {
            const uint8_t c[4] = {table[i].r, table[i].g, table[i].b, keepAlpha ? table[i].a : uint8_t(255)};
            packed[i] = Pack(t, c);
        }
        // The row loop writes exactly four bytes per pixel and reads one byte per index, so other
        // sizes go to the loop below.
        if (rowLoops && s.m_bits == 8 && outBytes == 4) {
            Index8To32Rows(out, src.GetPixels(level), src.GetWidth(level), src.GetHeight(level), packed.data());
            return true;
        }
        for (uint32_t p = 0; p < count; ++p)
            StorePixel(out + size_t(p) * outBytes, outBytes, packed[IndexAt(src, level, p)]);
        return true;
    }
    // From here on pixels are addressed by whole bytes, so compressed data and formats of other
    // bit sizes are refused.
    if (!(IsKind01(s) || IsBumpKind(s)) || !Bits16to32(s))
        return false;
    const uint8_t* in = src.GetPixels(level);
    if (rowLoops) {
        const uint32_t w = src.GetWidth(level);
        const uint32_t h = src.GetHeight(level);
        if ((Same(s, PixelFormat::RGBA32()) && Same(d, ImageConverter::A8R8G8B8())) ||
            (Same(s, ImageConverter::A8R8G8B8()) && Same(d, PixelFormat::RGBA32()))) {
            // Exchanging red and blue undoes itself, so one routine serves both directions.
            CopySwappingRedBlue32(out, in, size_t(w) * h);
            return true;
        }
        if (Same(s, PixelFormat::RGB24()) && (Same(d, X8R8G8B8()) || Same(d, ImageConverter::A8R8G8B8()))) {
            // Without an alpha mask the fourth byte has to be 0, because Pack leaves unmasked bits
            // clear and both paths must give the same bytes.
            RgbToBgrxRows(out, in, w, h, d.m_masks[3] ? 255 : 0);
            return true;
        }
    }
    const ChannelTable ts(s);
    const ChannelTable td(d);
    const uint32_t inBytes = s.m_bits / 8;
    for (uint32_t p = 0; p < count; ++p) {
        uint8_t c[4];
        // Passing through 8-bit channels lets any two mask layouts meet without a routine for each
        // pair. A channel the source lacks arrives as 255, so RGB input becomes opaque.
        Expand(ts, LoadPixel(in + size_t(p) * inBytes, inBytes), c);
        StorePixel(out + size_t(p) * outBytes, outBytes, Pack(td, c));
    }
    return true;
}

// --- Block decoding

struct Color {
    uint8_t r, g, b, a;
};

// Scales by 8, 4 and 8 without filling the low bits, so 0xFFFF gives 248, 252, 248.
Color From565(uint16_t v)
{
    return {uint8_t((v >> 11) * 8), uint8_t(((v >> 5) & 63) * 4), uint8_t((v & 31) * 8), 255};
}

// Fills all sixteen pixels with alpha 255, except for the transparent entry of a DXT1 block. DXT3
// and DXT5 alpha must therefore be decoded after this, or it would be overwritten.
void DecodeColorBlock(const uint8_t* block, bool dxt1, Color out[16])
{
    const uint16_t c0 = static_cast<uint16_t>(block[0] | (block[1] << 8));
    const uint16_t c1 = static_cast<uint16_t>(block[2] | (block[3] << 8));
    Color pal[4] = {From565(c0), From565(c1), {}, {}};
    const Color& a = pal[0];
    const Color& b = pal[1];
    // The order of the two stored colours selects the mode in DXT1; the other formats use four
    // colours whatever the order. With reds 248 and 0, the two entries between them are 165 and
    // 82.
    if (!dxt1 || c0 > c1) {
        pal[2] = {uint8_t((2 * a.r + b.r) / 3), uint8_t((2 * a.g + b.g) / 3), uint8_t((2 * a.b + b.b) / 3), 255};
        pal[3] = {uint8_t((a.r + 2 * b.r) / 3), uint8_t((a.g + 2 * b.g) / 3), uint8_t((a.b + 2 * b.b) / 3), 255};
    } else {
        pal[2] = {uint8_t((a.r + b.r) / 2), uint8_t((a.g + b.g) / 2), uint8_t((a.b + b.b) / 2), 255};
        // The fourth entry keeps the averaged colour and only its alpha becomes 0.
        pal[3] = pal[2];
        pal[3].a = 0;
    }
    for (uint32_t row = 0; row < 4; ++row) {
        const uint8_t bits = block[4 + row];
        // Each row is one byte with two bits per pixel, the lowest pair being the leftmost pixel.
        for (uint32_t x = 0; x < 4; ++x)
            out[row * 4 + x] = pal[(bits >> (2 * x)) & 3];
    }
}

void DecodeDxt3Alpha(const uint8_t* block, Color out[16])
{
    for (uint32_t i = 0; i < 16; ++i) {
        const uint8_t b = block[i / 2];
        // The low half of each byte is the earlier pixel. Multiplying by 17 spreads 0 to 15 over 0
        // to 255 exactly: 8 becomes 136 and 15 becomes 255.
        out[i].a = static_cast<uint8_t>(((i & 1) ? (b >> 4) : (b & 15)) * 17);
    }
}

void DecodeDxt5Alpha(const uint8_t* block, Color out[16])
{
    const uint32_t a0 = block[0];
    const uint32_t a1 = block[1];
    uint8_t values[8] = {uint8_t(a0), uint8_t(a1)};
    // With the first value larger, six steps lie between the two: 255 and 0 give 218 first and 36
    // last. Otherwise there are four steps, and the last two codes mean fully transparent and
    // fully opaque; 0 and 255 then give 51 as the first step.
    if (a0 > a1) {
        for (uint32_t k = 6, i = 2; k >= 1; --k, ++i)
            values[i] = static_cast<uint8_t>((k * a0 + (7 - k) * a1) / 7);
    } else {
        for (uint32_t k = 4, i = 2; k >= 1; --k, ++i)
            values[i] = static_cast<uint8_t>((k * a0 + (5 - k) * a1) / 5);
        values[6] = 0;
        values[7] = 255;
    }
    // Six bytes joined low byte first make 48 bits, exactly three for each of the sixteen pixels.
    // A 32-bit value could not hold them.
    uint64_t bits = 0;
    for (uint32_t i = 0; i < 6; ++i)
        bits |= uint64_t(block[2 + i]) << (8 * i);
    for (uint32_t i = 0; i < 16; ++i)
        out[i].a = values[(bits >> (3 * i)) & 7];
}

} // namespace

// --- Formats of the platform choice

const PixelFormat& ImageConverter::R5G6B5()
{
    static const PixelFormat f(0xF800, 0x7E0, 0x1F, 0, 16);
    return f;
}
const PixelFormat& ImageConverter::A4R4G4B4()
{
    static const PixelFormat f(0xF00, 0xF0, 0xF, 0xF000, 16);
    return f;
}
const PixelFormat& ImageConverter::A8R8G8B8()
{
    static const PixelFormat f(0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 32);
    return f;
}
const PixelFormat& ImageConverter::A3R4G4B4()
{
    static const PixelFormat f(0xF00, 0xF0, 0xF, 0x7000, 16);
    return f;
}

// --- Construction and the reader list

ImageConverter::ImageConverter()
{
    // AddReader puts each reader in front, so the search order is the reverse of this: TGA, SGI,
    // DDS, BMP.
    AddReader(new BMPReader);
    AddReader(new DDSReader);
    AddReader(new SGIReader);
    AddReader(new TGAReader);
}

ImageConverter::~ImageConverter() = default;

// Takes ownership; null is ignored. Inserting at the front lets a reader added later take
// precedence over an earlier one for the same extension.
void ImageConverter::AddReader(ImageFileReader* reader)
{
    if (reader)
        m_kReaders.insert(m_kReaders.begin(), std::unique_ptr<ImageFileReader>(reader));
}

namespace {
std::string Extension(const char* fileName)
{
    PathParts parts;
    PathParts::Split(parts, fileName);
    return parts.m_kExtension;
}
} // namespace

// Judges by extension and by whether the file opens. The contents are not parsed, so a true answer
// does not promise that ReadImageFile succeeds.
bool ImageConverter::CanReadFile(const char* fileName)
{
    if (!fileName)
        return false;
    const std::string ext = Extension(fileName);
    if (NifImageReader::CanReadExtension(ext.c_str()))
        return FileCanBeOpened(fileName, 0);
    for (const auto& reader : m_kReaders) {
        if (reader->CanReadExtension(ext.c_str()))
            return FileCanBeOpened(fileName, 0);
    }
    return false;
}

// Tries the base converter first for an extension NifImageReader accepts, then each reader that
// accepts it, until one understands the header. A file that does not open ends the search at once,
// since another reader would fare no better.
bool ImageConverter::ReadImageHeader(const char* fileName, uint32_t& width, uint32_t& height, PixelFormat& format,
                                     bool& mipmapped)
{
    if (!fileName)
        return false;
    const std::string ext = Extension(fileName);
    if (NifImageReader::CanReadExtension(ext.c_str()) &&
        ImageFileConverter::ReadImageHeader(fileName, width, height, format, mipmapped))
        return true;
    for (const auto& reader : m_kReaders) {
        if (!reader->CanReadExtension(ext.c_str()))
            continue;
        // Opened anew for each reader, because the one before may already have moved the stream.
        std::unique_ptr<FileBinaryStream> file = OpenBinaryFile(fileName, 0, kHeaderBuffer);
        if (!file->IsGood())
            return false;
        if (reader->ReadHeader(*file, width, height, format, mipmapped))
            return true;
    }
    return false;
}

// Follows the same search as ReadImageHeader but reads with the larger buffer, since the whole
// image is wanted. The existing image is handed on to whichever reader runs.
NiPointer<NiPixelData> ImageConverter::ReadImageFile(const char* fileName, NiPixelData* existing)
{
    if (!fileName)
        return nullptr;
    const std::string ext = Extension(fileName);
    if (NifImageReader::CanReadExtension(ext.c_str())) {
        if (NiPointer<NiPixelData> pixels = ImageFileConverter::ReadImageFile(fileName, existing))
            return pixels;
    }
    for (const auto& reader : m_kReaders) {
        if (!reader->CanReadExtension(ext.c_str()))
            continue;
        std::unique_ptr<FileBinaryStream> file = OpenBinaryFile(fileName, 0, kFileBuffer);
        if (!file->IsGood())
            return nullptr;
        if (NiPointer<NiPixelData> pixels = reader->ReadFile(*file, existing))
            return pixels;
    }
    return nullptr;
}

// --- Formats

bool ImageConverter::IsOpaqueStandardFormat(const PixelFormat& f) const
{
    return Same(f, PixelFormat::PAL4()) || Same(f, PixelFormat::PAL8()) || Same(f, PixelFormat::RGB24());
}

bool ImageConverter::IsAlphaStandardFormat(const PixelFormat& f) const
{
    return Same(f, PixelFormat::PALA4()) || Same(f, PixelFormat::PALA8()) || Same(f, PixelFormat::RGBA32());
}

bool ImageConverter::IsStandardFormat(const PixelFormat& f) const
{
    return IsOpaqueStandardFormat(f) || IsAlphaStandardFormat(f);
}

// Says whether a conversion is supported in principle, possibly through intermediate steps.
// ConvertInto has its own, different table, so a true answer here does not mean that a single
// direct call will do.
bool ImageConverter::CanConvert(const PixelFormat& s, const PixelFormat& d)
{
    if (Same(s, d))
        return true;
    // Nothing here encodes blocks, so a compressed destination is possible only as a plain copy of
    // the same format.
    if (d.IsCompressed())
        return false;
    // A 24-bit destination must have green in the middle byte and red in either outer byte.
    if (d.m_bits == 24 && (d.m_masks[1] != 0xFF00 || (d.m_masks[0] != 0xFF && d.m_masks[0] != 0xFF0000)))
        return false;
    if (IsPal4(s)) {
        if (IsKind01(d))
            return d.m_bits == 24 || d.m_bits == 32;
        return IsPal4(d);
    }
    if (IsPal8(s)) {
        if (IsKind01(d))
            return Bits16to32(d);
        return IsPal8(d);
    }
    // Compressed sources and colour-to-bump pairs are listed because ConvertPixelData first
    // decodes the blocks or derives a bump map.
    if (Same(s, PixelFormat::RGB24()) || Same(s, PixelFormat::RGBA32()) || s.IsCompressed())
        return (IsKind01(d) || IsBumpKind(d)) && Bits16to32(d);
    if (Same(s, PixelFormat::BUMP16()) || Same(s, PixelFormat::BUMPLUMA32()))
        return IsBumpKind(d) && Bits16to32(d);
    if (Same(s, PixelFormat::A1B5G5R5()) || Same(s, PixelFormat::A1R5G5B5()))
        return Is1555(d);
    return false;
}

// Which pairs ConvertInto handles (the conversion table).
namespace {
// Covers single-step conversions only, which is why compressed sources and colour to bump do not
// appear except as equal formats. Its last rule is wider than CanConvert: colour of 16, 24 or 32
// bits in other layouts may go to RGBA32 or RGB24.
bool IntoAllowed(const PixelFormat& s, const PixelFormat& d)
{
    if (Same(s, d))
        return true;
    if (IsPal4(s))
        return (IsKind01(d) && (d.m_bits == 24 || d.m_bits == 32)) || IsPal4(d);
    if (IsPal8(s))
        return (IsKind01(d) && Bits16to32(d)) || IsPal8(d);
    if (Same(s, PixelFormat::RGB24()) || Same(s, PixelFormat::RGBA32()))
        return IsKind01(d) && Bits16to32(d);
    if (Same(s, PixelFormat::BUMP16()) || Same(s, PixelFormat::BUMPLUMA32()))
        return IsBumpKind(d) && (d.m_bits == 16 || d.m_bits == 32);
    if ((Same(s, PixelFormat::A1B5G5R5()) && Same(d, PixelFormat::A1R5G5B5())) ||
        (Same(s, PixelFormat::A1R5G5B5()) && Same(d, PixelFormat::A1B5G5R5())))
        return true;
    if (IsKind01(s) && Bits16to32(s))
        return Same(d, PixelFormat::RGBA32()) || Same(d, PixelFormat::RGB24());
    return false;
}
} // namespace

// A negative level means every level the destination has, so the source may have more levels but
// not fewer. Level 0 must match in size even when another level is asked for. If a level fails,
// those converted before it stay written and the change mark is not set.
bool ImageConverter::ConvertInto(NiPixelData& destination, const NiPixelData& source, int32_t level)
{
    if (destination.GetWidth(0) != source.GetWidth(0) || destination.GetHeight(0) != source.GetHeight(0))
        return false;
    if (!IntoAllowed(source.GetPixelFormat(), destination.GetPixelFormat()))
        return false;
    const bool samePalette = Same(source.GetPixelFormat(), destination.GetPixelFormat());
    uint32_t first = 0, last = 0;
    if (level < 0) {
        if (source.GetNumMipmapLevels() < destination.GetNumMipmapLevels())
            return false;
        last = destination.GetNumMipmapLevels();
    } else {
        if (uint32_t(level) >= source.GetNumMipmapLevels() || uint32_t(level) >= destination.GetNumMipmapLevels())
            return false;
        first = uint32_t(level);
        last = first + 1;
    }
    for (uint32_t i = first; i < last; ++i) {
        if (!ConvertLevel(destination, source, i, true))
            return false;
    }
    // Needed only for equal formats, because ConvertLevel copies just their pixel bytes. An
    // existing destination palette is overwritten in place and stays the same object; otherwise a
    // copy is made, so the two images do not share one.
    if (samePalette && source.GetPalette()) {
        if (destination.GetPalette())
            *destination.GetPalette() = *source.GetPalette();
        else
            destination.SetPalette(new NiPalette(*source.GetPalette()));
    }
    destination.MarkAsChanged();
    return true;
}

// Runs one level without the row loops and should give the same bytes as ConvertInto. It skips the
// format table, the palette copy for equal formats and the change mark, so the caller has to pass
// a valid level and a supported pair.
bool ImageConverter::ConvertLevelPerPixel(NiPixelData& destination, const NiPixelData& source, uint32_t level)
{
    return ConvertLevel(destination, source, level, false);
}

// Decodes to RGBA32 with as many levels as the source, or gives null when the source is not
// compressed.
NiPointer<NiPixelData> ImageConverter::DecodeBlocks(const NiPixelData& source)
{
    const PixelFormat& f = source.GetPixelFormat();
    if (!f.IsCompressed())
        return nullptr;
    // A DXT1 block is 8 bytes of colour. The others put 8 bytes of alpha in front, which is why
    // their colour is read at block + 8.
    const uint32_t blockBytes = f.m_kind == PixelFormat::DXT1 ? 8 : 16;
    NiPointer<NiPixelData> out =
        new NiPixelData(source.GetWidth(0), source.GetHeight(0), PixelFormat::RGBA32(), source.GetNumMipmapLevels());
    for (uint32_t level = 0; level < out->GetNumMipmapLevels(); ++level) {
        const uint32_t w = source.GetWidth(level);
        const uint32_t h = source.GetHeight(level);
        const uint8_t* in = source.GetPixels(level);
        const uint32_t size = source.GetSizeInBytes(level);
        // Rounded up, so a level 5 pixels wide still has (5 + 3) / 4 = 2 blocks across, and a 1x1
        // level has one.
        const uint32_t blocksX = (w + 3) / 4;
        const uint32_t blocksY = (h + 3) / 4;
        for (uint32_t by = 0; by < blocksY; ++by) {
            for (uint32_t bx = 0; bx < blocksX; ++bx) {
                // Computed in 64 bits so that a large level cannot wrap and pass the size check. A
                // block that would run past the stored data is skipped, and its pixels are not
                // written.
                const uint64_t offset = (uint64_t(by) * blocksX + bx) * blockBytes;
                if (offset + blockBytes > size)
                    continue;
                const uint8_t* block = in + offset;
                Color px[16];
                if (f.m_kind == PixelFormat::DXT1) {
                    DecodeColorBlock(block, true, px);
                } else {
                    DecodeColorBlock(block + 8, false, px);
                    if (f.m_kind == PixelFormat::DXT3)
                        DecodeDxt3Alpha(block, px);
                    else
                        DecodeDxt5Alpha(block, px);
                }
                // Blocks on the right and bottom edges reach beyond the level, so only the pixels
                // inside it are stored.
                for (uint32_t y = 0; y < 4 && by * 4 + y < h; ++y) {
                    for (uint32_t x = 0; x < 4 && bx * 4 + x < w; ++x) {
                        uint8_t* o = out->PixelAddress(bx * 4 + x, by * 4 + y, level);
                        const Color& c = px[y * 4 + x];
                        o[0] = c.r;
                        o[1] = c.g;
                        o[2] = c.b;
                        o[3] = c.a;
                    }
                }
            }
        }
    }
    return out;
}

// Works only on the standard formats, and in RGB24 or RGBA32 rather than on indices, since
// averaging palette indices would give unrelated colours. The result may therefore differ in
// format from the source.
NiPointer<NiPixelData> ImageConverter::GenerateMipmaps(const NiPixelData& source, NiPixelData* destination)
{
    const PixelFormat& s = source.GetPixelFormat();
    if (!IsStandardFormat(s))
        return nullptr;
    const PixelFormat& work = IsAlphaStandardFormat(s) ? PixelFormat::RGBA32() : PixelFormat::RGB24();
    NiPointer<NiPixelData> out = destination;
    // The caller's image is reused only if it already has the working format, the same size and
    // more than one level; otherwise a new one is allocated and the caller's stays as it was.
    if (!out || !Same(out->GetPixelFormat(), work) || out->GetNumMipmapLevels() < 2 ||
        out->GetWidth(0) != source.GetWidth(0) || out->GetHeight(0) != source.GetHeight(0))
        out = new NiPixelData(source.GetWidth(0), source.GetHeight(0), work, 0);
    if (out->GetNumMipmapLevels() == 0 || !ConvertInto(*out, source, 0)) {
        // Same-format sources convert level 0 through a one-level copy.
        if (out->GetNumMipmapLevels() == 0 || !Same(s, work))
            return nullptr;
        std::memcpy(out->GetPixels(0), source.GetPixels(0), out->GetSizeInBytes(0));
    }
    const uint32_t bpp = work.m_bits / 8;
    // Each level is made from the one before it, so they have to be built in ascending order.
    for (uint32_t level = 1; level < out->GetNumMipmapLevels(); ++level) {
        const uint32_t pw = out->GetWidth(level - 1);
        const uint32_t ph = out->GetHeight(level - 1);
        const uint32_t w = out->GetWidth(level);
        const uint32_t h = out->GetHeight(level);
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                uint8_t* o = out->PixelAddress(x, y, level);
                for (uint32_t c = 0; c < bpp; ++c) {
                    // The four-pixel average would read a second column or row that does not exist
                    // here, so only two pixels along the longer side are averaged.
                    if (pw == 1 || ph == 1) {
                        // A one-pixel-wide or one-pixel-high level: pairs.
                        const uint8_t* a = pw == 1 ? out->PixelAddress(0, 2 * y, level - 1)
                                                   : out->PixelAddress(2 * x, 0, level - 1);
                        const uint8_t* b = pw == 1 ? out->PixelAddress(0, 2 * y + 1, level - 1)
                                                   : out->PixelAddress(2 * x + 1, 0, level - 1);
                        o[c] = static_cast<uint8_t>((uint32_t(a[c]) + b[c]) / 2);
                    } else {
                        const uint32_t sum = out->PixelAddress(2 * x, 2 * y, level - 1)[c] +
                                             out->PixelAddress(2 * x + 1, 2 * y, level - 1)[c] +
                                             out->PixelAddress(2 * x, 2 * y + 1, level - 1)[c] +
                                             out->PixelAddress(2 * x + 1, 2 * y + 1, level - 1)[c];
                        // The division drops the remainder: 10, 20, 30 and 41 add up to 101 and
                        // give 25. Each channel is averaged on its own, so colour is not weighted
                        // by alpha.
                        o[c] = static_cast<uint8_t>(sum / 4);
                    }
                }
            }
        }
    }
    out->MarkAsChanged();
    return out;
}

// Treats the first channel, red, as a height and stores its slope in x and y. Only RGB24 and
// RGBA32 are accepted. An RGBA32 source gives BUMPLUMA32 whatever destination was named, so the
// caller may still have to convert the result.
NiPointer<NiPixelData> ImageConverter::MakeBumpMap(const NiPixelData& source, const PixelFormat& destination)
{
    const PixelFormat& s = source.GetPixelFormat();
    const bool rgba = Same(s, PixelFormat::RGBA32());
    if (!rgba && !Same(s, PixelFormat::RGB24()))
        return nullptr;
    const bool luma = rgba || Same(destination, PixelFormat::BUMPLUMA32());
    const PixelFormat& f = luma ? PixelFormat::BUMPLUMA32() : PixelFormat::BUMP16();
    NiPointer<NiPixelData> out =
        new NiPixelData(source.GetWidth(0), source.GetHeight(0), f, source.GetNumMipmapLevels());
    const uint32_t sb = s.m_bits / 8;
    const uint32_t ob = f.m_bits / 8;
    for (uint32_t level = 0; level < out->GetNumMipmapLevels(); ++level) {
        const uint32_t w = source.GetWidth(level);
        const uint32_t h = source.GetHeight(level);
        const uint8_t* in = source.GetPixels(level);
        uint8_t* o = out->GetPixels(level);
        auto height = [&](uint32_t x, uint32_t y) { return int32_t(in[(size_t(y) * w + x) * sb]); };
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                int32_t du = 0, dv = 0;
                // The slope is the next pixel minus this one; the last column looks back instead,
                // so no read leaves the row. Heights 10, 30, 25 give 20, -5, -5. A level one pixel
                // wide has slope 0, and rows are handled the same way.
                if (w > 1)
                    du = x + 1 < w ? height(x + 1, y) - height(x, y) : height(x, y) - height(x - 1, y);
                if (h > 1)
                    dv = y + 1 < h ? height(x, y + 1) - height(x, y) : height(x, y) - height(x, y - 1);
                uint8_t* p = o + (size_t(y) * w + x) * ob;
                // The cast keeps the two's complement byte, so -5 is stored as 251.
                p[0] = static_cast<uint8_t>(du);
                p[1] = static_cast<uint8_t>(dv);
                if (luma) {
                    // Source alpha becomes the luminance; without alpha the bump map gets full
                    // luminance.
                    p[2] = rgba ? in[(size_t(y) * w + x) * sb + 3] : 255;
                    p[3] = 0;
                }
            }
        }
    }
    return out;
}

NiPointer<NiPixelData> ImageConverter::ConvertPixelData(const NiPixelData& sourceIn, const PixelFormat& d,
                                                        NiPixelData* existing, bool mipmap)
{
    // Owns whichever intermediate image s points to. The two are always changed together, because
    // replacing this alone could free the image s still refers to.
    NiPointer<NiPixelData> working;
    const NiPixelData* s = &sourceIn;
    if (s->GetPixelFormat().IsCompressed() && d.m_kind != s->GetPixelFormat().m_kind) {
        working = DecodeBlocks(*s);
        if (!working)
            return nullptr;
        s = working;
    }
    // Done before the bump step, so that heights are averaged and each level gets slopes of its
    // own. If no chain can be made, the conversion goes on with the single level.
    if (mipmap && s->GetNumMipmapLevels() < 2 && (IsKind01(d) || IsBumpKind(d))) {
        if (NiPointer<NiPixelData> chain = GenerateMipmaps(*s, existing)) {
            working = chain;
            s = working;
        }
    }
    if (existing && Same(existing->GetPixelFormat(), d) && (!mipmap || existing->GetNumMipmapLevels() > 1)) {
        // GenerateMipmaps may have built the chain in the caller's image, in which case the work
        // is already finished.
        if (existing == s)
            return existing;
        return ConvertInto(*existing, *s, -1) ? NiPointer<NiPixelData>(existing) : nullptr;
    }
    // MakeBumpMap gives null for a source that is not plain colour, such as one already holding
    // bump data; that source then goes to ConvertInto unchanged.
    if (IsBumpKind(d)) {
        if (NiPointer<NiPixelData> bump = MakeBumpMap(*s, d)) {
            working = bump;
            s = working;
        }
    }
    NiPointer<NiPixelData> out = new NiPixelData(s->GetWidth(0), s->GetHeight(0), d, s->GetNumMipmapLevels());
    // The new image may come back with a different number of levels than requested, and then
    // nothing is converted.
    if (out->GetNumMipmapLevels() != s->GetNumMipmapLevels() || !ConvertInto(*out, *s, -1))
        return nullptr;
    return out;
}

// Multiplies alpha by factor / 255 in place: alpha 200 with factor 128 becomes 100. A factor from
// 0 to 255 keeps the result within a byte. Factor 255 reports success before the format is looked
// at; otherwise a format without scalable alpha gives false.
bool ImageConverter::ScaleAlpha(NiPixelData* pixels, float factor)
{
    if (!pixels)
        return false;
    if (factor == 255.0f)
        return true;
    const PixelFormat& f = pixels->GetPixelFormat();
    const auto scale = [factor](uint8_t a) { return static_cast<uint8_t>(a * factor / 255.0f); };
    if (Same(f, PixelFormat::RGBA32())) {
        const uint32_t total = pixels->GetTotalSizeInBytes();
        uint8_t* p = pixels->GetPixels(0);
        // Steps from alpha byte to alpha byte through the total size, so one loop covers all
        // levels.
        for (uint32_t i = 3; i < total; i += 4)
            p[i] = scale(p[i]);
    } else if (Same(f, PixelFormat::PALA8()) || Same(f, PixelFormat::PALA4())) {
        NiPalette* palette = pixels->GetPalette();
        if (!palette)
            return false;
        // The entries change in place, so any other image holding this same palette changes with
        // it.
        for (uint32_t i = 0; i < palette->GetNumEntries(); ++i)
            palette->GetEntries()[i].a = scale(palette->GetEntries()[i].a);
        palette->MarkAsChanged();
    } else {
        return false;
    }
    pixels->MarkAsChanged();
    return true;
}

// Picks a target from the platform, the layout preference, whether the source s has alpha, and the
// reference format r. Platform 0 mostly keeps r, platforms 1 and 2 have their own tables, and all
// other values share the last one. In those tables layout 6 means that r decides.
PixelFormat ImageConverter::GetPlatformFormat(uint32_t platform, const FormatPrefs& prefs, const PixelFormat& s,
                                              const PixelFormat& r)
{
    const int32_t layout = prefs.pixelLayout;
    const int32_t alphaFormat = prefs.alphaFormat;
    const bool rPal = IsPalettised(r);
    if (platform == 0)
        return (rPal || (r.m_bits == 16 && layout == 4)) ? PixelFormat::RGBA32() : r;
    const uint32_t alphaWidth = (s.m_descriptor1 >> 26) & 0x3F;
    const bool hasAlpha = s.m_kind == PixelFormat::PALALPHA || (s.m_kind != PixelFormat::PAL && alphaWidth != 0);
    // A compressed source never counts as plain, so it is treated as possibly having alpha even
    // where its descriptor shows none.
    const bool plain = !hasAlpha && !s.IsCompressed();
    const PixelFormat& palFormat = plain ? PixelFormat::PAL8() : PixelFormat::PALA8();
    if (platform == 1) {
        switch (layout) {
        case 0: return PixelFormat::PALA8();
        case 1: return PixelFormat::A1B5G5R5();
        case 5: return PixelFormat::PALA4();
        case 6:
            if (r.m_bits == 4)
                return PixelFormat::PALA4();
            if (r.m_bits == 8)
                return PixelFormat::PALA8();
            if (r.m_bits == 16)
                return PixelFormat::A1B5G5R5();
            break;
        default: break;
        }
        return plain ? PixelFormat::RGB24() : PixelFormat::RGBA32();
    }
    if (platform == 2) {
        // Opaque images spend all sixteen bits on colour. With alpha, only alpha format 1 takes
        // the one-bit layout; the others get four bits per channel.
        const PixelFormat sixteen = plain ? R5G6B5() : (alphaFormat == 1 ? PixelFormat::A1R5G5B5() : A4R4G4B4());
        switch (layout) {
        case 1: return sixteen;
        case 3: return (plain || alphaFormat != 2) ? PixelFormat::DXT1Format() : PixelFormat::DXT5Format();
        case 4: return PixelFormat::RGBA32();
        case 0:
        case 5: return palFormat;
        case 6:
            if (rPal)
                return palFormat;
            if (r.IsCompressed())
                return r;
            if (r.m_bits == 16)
                return plain ? R5G6B5() : A4R4G4B4();
            return A8R8G8B8();
        default: return A8R8G8B8();
        }
    }
    // Reached by every platform value other than 0, 1 and 2. It differs from the table above in
    // its 16-bit alpha format and in using DXT1 as its only compressed format.
    const PixelFormat sixteen = plain ? R5G6B5() : A3R4G4B4();
    switch (layout) {
    case 0:
    case 5: return palFormat;
    case 3: return PixelFormat::DXT1Format();
    case 1: return sixteen;
    case 6:
        if (rPal)
            return palFormat;
        if (r.m_bits == 16)
            return sixteen;
        if (r.IsCompressed())
            return PixelFormat::DXT1Format();
        return PixelFormat::RGBA32();
    default: return PixelFormat::RGBA32();
    }
}

// When the format already fits, the same object is returned and not a copy, so changing the result
// then changes the input too. Null means no pixels, or a target that cannot be reached.
NiPointer<NiPixelData> ImageConverter::ConvertForPlatform(uint32_t platform, const FormatPrefs& prefs,
                                                          NiPixelData* pixels, const PixelFormat& reference)
{
    if (!pixels)
        return nullptr;
    const PixelFormat target = GetPlatformFormat(platform, prefs, pixels->GetPixelFormat(), reference);
    if (Same(target, pixels->GetPixelFormat()))
        return pixels;
    if (!CanConvert(pixels->GetPixelFormat(), target))
        return nullptr;
    NiPointer<NiPixelData> out =
        new NiPixelData(pixels->GetWidth(0), pixels->GetHeight(0), target, pixels->GetNumMipmapLevels());
    return ConvertInto(*out, *pixels, -1) ? out : nullptr;
}

// Builds one image from a separate file per mipmap level, each file giving its own level 0. The
// header of the first file fixes the size and format for all. A null name or any mismatch gives up
// the whole image.
NiPointer<NiPixelData> ImageConverter::ReadImageFileLevels(const char* const* names, uint32_t count,
                                                           NiPixelData* first)
{
    if (!names || !names[0] || count == 0 || count > NiPixelData::MAX_LEVELS)
        return nullptr;
    uint32_t width = 0, height = 0;
    PixelFormat format;
    bool mipmapped = false;
    if (!ReadImageHeader(names[0], width, height, format, mipmapped))
        return nullptr;
    NiPointer<NiPixelData> out = new NiPixelData(width, height, format, count);
    if (out->GetNumMipmapLevels() != count)
        return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        if (!names[i])
            return nullptr;
        // An image passed as first replaces reading the first file's pixels, but that file's
        // header has still been read above.
        NiPointer<NiPixelData> level = (i == 0 && first) ? NiPointer<NiPixelData>(first) : ReadImageFile(names[i], nullptr);
        // The byte size must match what the new image reserves for level i, because the copy below
        // relies on it.
        if (!level || level->GetSizeInBytes(0) != out->GetSizeInBytes(i) ||
            !level->GetPixelFormat().SameFormat(format))
            return nullptr;
        if (out->GetSizeInBytes(i))
            std::memcpy(out->GetPixels(i), level->GetPixels(0), out->GetSizeInBytes(i));
        // Only the first file's palette is used, so the indices in the later files have to refer
        // to the same one.
        if (i == 0 && level->GetPalette())
            out->SetPalette(level->GetPalette());
    }
    return out;
}

// Produces 24-bit data with each channel in its own block: all reds of a level, then all greens,
// then all blues, each scaled by factor / 255. Other formats are converted to RGB24 first, and the
// input is never modified.
NiPointer<NiPixelData> ImageConverter::MakeScaledPlanar(NiPixelData* pixels, float factor)
{
    if (!pixels)
        return nullptr;
    NiPointer<NiPixelData> rgb = pixels;
    if (!Same(pixels->GetPixelFormat(), PixelFormat::RGB24())) {
        if (!CanConvert(pixels->GetPixelFormat(), PixelFormat::RGB24()))
            return nullptr;
        rgb = ConvertPixelData(*pixels, PixelFormat::RGB24(), nullptr, false);
        if (!rgb)
            return nullptr;
    }
    NiPointer<NiPixelData> out = new NiPixelData(rgb->GetWidth(0), rgb->GetHeight(0),
                                                 PixelFormat(PixelFormat::RGB24NOMASK, 24), rgb->GetNumMipmapLevels());
    for (uint32_t level = 0; level < out->GetNumMipmapLevels(); ++level) {
        const size_t count = size_t(rgb->GetWidth(level)) * rgb->GetHeight(level);
        const uint8_t* in = rgb->GetPixels(level);
        uint8_t* o = out->GetPixels(level);
        for (uint32_t c = 0; c < 3; ++c) {
            // With 4 pixels in a level, green (c = 1) of pixel k = 2 is read from byte 7 and
            // written to byte 6. The fraction is cut off, so 200 at factor 128 becomes 100.
            for (size_t k = 0; k < count; ++k)
                o[c * count + k] = static_cast<uint8_t>(in[3 * k + c] * factor / 255.0f);
        }
    }
    return out;
}
