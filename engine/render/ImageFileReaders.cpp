// The TGA, SGI, DDS and BMP readers. Every count and size a file gives is
// checked against the bytes left before anything is allocated for it, and
// no decoder writes or reads past its row or the data read.
#include "ImageFileReaders.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <strings.h>

#include "RedBlueSwap.h"

namespace {

constexpr uint32_t kMaxSide = NiPixelData::MAX_SIDE;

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
    if (m_usWidth == 0 || m_usHeight == 0 || m_usWidth > kMaxSide || m_usHeight > kMaxSide)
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
    if (m_usWidth > kMaxSide || m_usHeight > kMaxSide)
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
    if (m_ucStorage == 0) {
        if (!HasBytes(stream, values * bpc))
            return nullptr;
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

    NiPointer<NiPixelData> target = Target(existing, width, height, format, 1);
    if (!target)
        return nullptr;
    const uint32_t stride = target->GetPixelStride();
    uint8_t* out = target->GetPixels(0);
    std::vector<uint8_t> line(size_t(width) * bpc);
    const uint64_t base = 512 + uint64_t(lines) * 8;
    for (uint32_t c = 0; c < channels; ++c) {
        for (uint32_t y = 0; y < height; ++y) {
            uint8_t* row = out + size_t(height - 1 - y) * width * stride;
            if (m_ucStorage == 0) {
                if (!ReadExact(stream, line.data(), static_cast<uint32_t>(line.size())))
                    return target;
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
    if (m_uiWidth == 0 || m_uiHeight == 0 || m_uiWidth > kMaxSide || m_uiHeight > kMaxSide)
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
    NiPointer<NiPixelData> target = Target(existing, width, height, m_kDataFormat, m_uiLevels);
    if (!target)
        return nullptr;
    const bool direct = m_uiBits == 0 || (m_uiBits != 16 && m_kFileFormat.SameFormat(m_kDataFormat) &&
                                          m_auiMasks[0] == 0xFF);
    for (uint32_t level = 0; level < target->GetNumMipmapLevels(); ++level) {
        uint8_t* out = target->GetPixels(level);
        const uint32_t count = target->GetWidth(level) * target->GetHeight(level);
        if (direct) {
            if (!ReadExact(stream, out, target->GetSizeInBytes(level)))
                return target;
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
                    return target;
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
                return target;
            if (m_auiMasks[0] == 0xFF0000)
                SwapRedBlue24(out, count);
        } else {
            if (!ReadExact(stream, out, count * 4))
                return target;
            if (m_auiMasks[0] == 0xFF0000 && m_auiMasks[1] == 0xFF00 && m_auiMasks[2] == 0xFF &&
                (m_auiMasks[3] == 0xFF000000u || m_auiMasks[3] == 0)) {
                // Blue first in memory: the common layout, swapped as a whole.
                SwapRedBlue32(out, count);
                if (m_auiMasks[3] == 0) {
                    for (uint32_t k = 0; k < count; ++k)
                        out[4 * size_t(k) + 3] = 255;
                }
                continue;
            }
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
    if (m_uiWidth > kMaxSide || m_uiHeight > kMaxSide)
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
