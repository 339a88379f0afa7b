// The TGA, BMP and TIFF readers. Every header is outside input: sizes are
// checked before anything is allocated (a picture over the picture bound
// is refused from its header), every read stays inside the bytes.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FileHandle.h"
#include "RedBlueSwap.h"
#include "UiImage.h"
#include "platform/PictureBound.h"

namespace {

// Bounds-checked little-endian reads over the file's bytes.
struct Bytes {
    const uint8_t* data;
    size_t size;

    bool Has(uint64_t offset, uint64_t count) const { return offset <= size && count <= size - offset; }
    uint32_t U8(size_t o) const { return data[o]; }
    uint32_t U16(size_t o) const { return uint32_t(data[o]) | uint32_t(data[o + 1]) << 8; }
    uint32_t U32(size_t o) const { return U16(o) | U16(o + 2) << 16; }
};

// Both sides present and the picture within the bound (a refusal for the
// size noted for the report).
bool SizeOk(int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0)
        return false;
    return platform::PictureSizeAllowed(uint64_t(width), uint64_t(height)) ||
           platform::RefusePictureSize(uint64_t(width), uint64_t(height));
}

bool ReadTga(const Bytes& in, UiImage& image)
{
    if (!in.Has(0, 18))
        return false;
    const uint32_t idLength = in.U8(0), mapType = in.U8(1), type = in.U8(2);
    const uint32_t mapCount = in.U8(5), mapBits = in.U8(7), depth = in.U8(16), descriptor = in.U8(17);
    const int64_t width = in.U16(12), height = in.U16(14);
    const uint32_t bpp = depth / 8;
    if (bpp < 2 || bpp > 4 || type == 0 || !SizeOk(width, height))
        return false;
    size_t pos = 18 + idLength;
    const uint8_t* map = nullptr;
    uint32_t mapEntryBytes = 0;
    if (mapType) {
        if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
            return false;
        mapEntryBytes = (mapBits + 7) / 8;
        if (!in.Has(pos, uint64_t(mapCount) * mapEntryBytes))
            return false;
        map = in.data + pos;
        pos += size_t(mapCount) * mapEntryBytes;
    }
    const bool topDown = descriptor & 0x20, rightToLeft = descriptor & 0x10;
    const uint64_t stride = uint64_t(width) * bpp, total = stride * uint64_t(height);

    if (type >= 1 && type <= 3) {
        if (!in.Has(pos, total))
            return false;
        image.pixels.resize(total);
        for (int64_t i = 0; i < height; ++i) {
            const int64_t row = topDown ? i : height - 1 - i;
            std::memcpy(&image.pixels[size_t(row * stride)], in.data + pos + size_t(i * stride), size_t(stride));
        }
    } else if (type >= 9 && type <= 11) {
        const uint32_t valueBytes = (depth + 7) / 8;
        const uint64_t count = uint64_t(width) * uint64_t(height);
        // Even the best case (runs of 128) needs this many bytes.
        if (!in.Has(pos, (count + 127) / 128 * (1 + valueBytes)))
            return false;
        image.pixels.assign(total, 0);
        uint8_t value[4] = {0, 0, 0, 0};
        auto store = [&](uint64_t n, const uint8_t* source) {
            const uint64_t y = n / uint64_t(width), xs = n % uint64_t(width);
            const uint64_t row = topDown ? y : uint64_t(height) - 1 - y;
            const uint64_t col = rightToLeft ? uint64_t(width) - 1 - xs : xs;
            std::memcpy(&image.pixels[size_t(row * stride + col * bpp)], source, bpp);
        };
        // The value's bytes, or the map entry its low byte selects (entry 0
        // past the end of the map).
        auto resolve = [&](const uint8_t* raw) -> const uint8_t* {
            if (!map)
                return raw;
            std::memset(value, 0, sizeof value);
            uint32_t index = raw[0];
            if (index >= mapCount)
                index = 0;
            if (mapCount)
                std::memcpy(value, map + size_t(index) * mapEntryBytes, std::min(mapEntryBytes, bpp));
            return value;
        };
        uint64_t n = 0;
        while (n < count && in.Has(pos, 1)) {
            const uint32_t header = in.U8(pos++);
            const uint32_t run = (header & 0x7F) + 1;
            if (header & 0x80) {
                if (!in.Has(pos, valueBytes))
                    break;
                const uint8_t* source = resolve(in.data + pos);
                pos += valueBytes;
                for (uint32_t k = 0; k < run && n < count; ++k)
                    store(n++, source);
            } else {
                for (uint32_t k = 0; k < run && n < count; ++k) {
                    if (!in.Has(pos, valueBytes)) {
                        n = count;  // ends early: the rest stays zero
                        break;
                    }
                    store(n++, resolve(in.data + pos));
                    pos += valueBytes;
                }
            }
        }
    } else {
        return false;
    }
    image.width = int32_t(width);
    image.height = int32_t(height);
    image.bytesPerPixel = bpp;
    image.xOrigin = int32_t(in.U16(8));
    image.yOrigin = int32_t(in.U16(10));
    return true;
}

bool ReadBmp(const Bytes& in, UiImage& image)
{
    if (!in.Has(0, 54) || in.data[0] != 'B' || in.data[1] != 'M')
        return false;
    const int64_t width = int32_t(in.U32(18)), height = int32_t(in.U32(22));
    const uint32_t bpp = in.U16(28) / 8;
    if (bpp < 2 || bpp > 4 || !SizeOk(width, height))
        return false;
    const uint64_t stride = uint64_t(width) * bpp, padded = (stride + 3) & ~uint64_t(3);
    if (!in.Has(54, padded * uint64_t(height)))
        return false;
    image.pixels.resize(size_t(stride * uint64_t(height)));
    for (int64_t i = 0; i < height; ++i)
        std::memcpy(&image.pixels[size_t(uint64_t(height - 1 - i) * stride)], in.data + 54 + size_t(i * padded),
                    size_t(stride));
    image.width = int32_t(width);
    image.height = int32_t(height);
    image.bytesPerPixel = bpp;
    return true;
}

struct TiffEntry {
    uint32_t type = 0, count = 0, value = 0;
    bool seen = false;
};

// A TIFF's bytes, in memory or in a file: only the header, the directory
// and the strip tables are read on their own; strips go straight into the
// picture. Every read is checked against the size; a short one fails.
class TiffSource {
public:
    explicit TiffSource(const Bytes& bytes) : m_memory(bytes.data), m_size(bytes.size) {}
    TiffSource(int descriptor, uint64_t start, uint64_t size) : m_descriptor(descriptor), m_start(start), m_size(size)
    {
    }

    bool Has(uint64_t offset, uint64_t count) const { return offset <= m_size && count <= m_size - offset; }
    // `count` bytes at `offset` into `out`.
    bool Read(uint64_t offset, uint64_t count, uint8_t* out) const
    {
        if (!Has(offset, count))
            return false;
        // Nothing to copy (an empty table): `out` may be null then.
        if (count == 0)
            return true;
        if (m_memory) {
            std::memcpy(out, m_memory + offset, size_t(count));
            return true;
        }
        while (count > 0) {
            const ssize_t got = ::pread(m_descriptor, out, size_t(std::min<uint64_t>(count, 1u << 30)),
                                        off_t(m_start + offset));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            out += got;
            offset += uint64_t(got);
            count -= uint64_t(got);
        }
        return true;
    }
    // The same bytes as a view, when they are in memory.
    const uint8_t* View(uint64_t offset) const { return m_memory ? m_memory + offset : nullptr; }
    bool Read(uint64_t offset, uint64_t count, std::vector<uint8_t>& out) const
    {
        if (!Has(offset, count))
            return false;
        out.resize(size_t(count));
        return Read(offset, count, out.data());
    }

private:
    const uint8_t* m_memory = nullptr;
    int m_descriptor = -1;
    uint64_t m_start = 0;
    uint64_t m_size = 0;
};

void SwapRedBlueOf(uint8_t* pixels, uint64_t bytes, uint32_t bpp)
{
    if (bpp == 3)
        SwapRedBlue24(pixels, size_t(bytes / 3));
    else if (bpp == 4)
        SwapRedBlue32(pixels, size_t(bytes / 4));
}

// "II" and 42: a TIFF with its numbers low byte first.
bool IsTiff(const uint8_t* data, size_t size)
{
    return size >= 4 && data[0] == 'I' && data[1] == 'I' && Bytes{data, size}.U16(2) == 42;
}

bool ReadTiff(const TiffSource& in, UiImage& image)
{
    uint8_t header[8], count[2];
    if (!in.Read(0, 8, header))
        return false;
    const uint32_t directory = Bytes{header, 8}.U32(4);
    if (!in.Read(directory, 2, count))
        return false;
    const uint32_t entries = Bytes{count, 2}.U16(0);
    std::vector<uint8_t> table;
    if (!in.Read(uint64_t(directory) + 2, uint64_t(entries) * 12, table))
        return false;
    const Bytes dir{table.data(), table.size()};
    int64_t width = 0, height = 0;
    uint32_t bpp = 0, photometric = 0;
    TiffEntry offsets, counts;
    for (uint32_t e = 0; e < entries; ++e) {
        const size_t at = size_t(e) * 12;
        const uint32_t tag = dir.U16(at), type = dir.U16(at + 2), count = dir.U32(at + 4);
        // A SHORT value sits in the field's first two bytes.
        const uint32_t value = type == 3 ? dir.U16(at + 8) : dir.U32(at + 8);
        switch (tag) {
        case 254:
            offsets = counts = TiffEntry();
            break;
        case 256:
            width = value;
            break;
        case 257:
            height = value;
            break;
        case 262:
            photometric = value;
            break;
        case 273:
            offsets = {type, count, value, true};
            break;
        case 277:
            if (value < 2 || value > 4)
                return false;
            bpp = value;
            break;
        case 279:
            counts = {type, count, value, true};
            break;
        case 284:
            if (value != 1)
                return false;
            break;
        default:
            break;
        }
    }
    if (!offsets.seen || !counts.seen || photometric != 2 || !bpp || !SizeOk(width, height))
        return false;
    if (offsets.count == 0 || offsets.count != counts.count)
        return false;
    const uint64_t stride = uint64_t(width) * bpp, total = stride * uint64_t(height);
    // Every strip must lie in the file before anything is allocated.
    const uint32_t strips = offsets.count;
    const uint32_t offsetBytes = offsets.type == 4 ? 4 : 2, countBytes = counts.type == 4 ? 4 : 2;
    std::vector<uint8_t> offsetTable, countTable;
    if (strips > 1 && (!in.Read(offsets.value, uint64_t(strips) * offsetBytes, offsetTable) ||
                       !in.Read(counts.value, uint64_t(strips) * countBytes, countTable)))
        return false;
    const Bytes starts{offsetTable.data(), offsetTable.size()}, lengths{countTable.data(), countTable.size()};
    auto stripAt = [&](uint32_t s, uint64_t& start, uint64_t& length) {
        if (strips == 1) {
            start = offsets.value;
            length = counts.value;
        } else {
            const size_t o = size_t(s) * offsetBytes, c = size_t(s) * countBytes;
            start = offsetBytes == 4 ? starts.U32(o) : starts.U16(o);
            length = countBytes == 4 ? lengths.U32(c) : lengths.U16(c);
        }
    };
    uint64_t available = 0;
    bool wholePixels = true;
    for (uint32_t s = 0; s < strips; ++s) {
        uint64_t start = 0, length = 0;
        stripAt(s, start, length);
        if (!in.Has(start, length))
            return false;
        available += length;
        wholePixels = wholePixels && length % bpp == 0;
    }
    if (available < total)
        return false;
    image.pixels.resize(size_t(total));
    // Strips are appended up to the picture's size, each in one read; red,
    // green, blue become blue, green, red, a strip at a time while it is
    // still in the cache when every strip holds whole pixels, else at the end.
    uint64_t filled = 0;
    for (uint32_t s = 0; s < strips && filled < total; ++s) {
        uint64_t start = 0, length = 0;
        stripAt(s, start, length);
        length = std::min(length, total - filled);
        uint8_t* dst = &image.pixels[size_t(filled)];
        const uint8_t* view = in.View(start);
        if (view && wholePixels && bpp == 3)
            CopySwappingRedBlue24(dst, view, size_t(length / 3));
        else if (view && wholePixels && bpp == 4)
            CopySwappingRedBlue32(dst, view, size_t(length / 4));
        else if (!in.Read(start, length, dst))
            return false;
        else if (wholePixels && !view)
            SwapRedBlueOf(dst, length, bpp);
        filled += length;
    }
    if (!wholePixels)
        SwapRedBlueOf(image.pixels.data(), total, bpp);
    image.width = int32_t(width);
    image.height = int32_t(height);
    image.bytesPerPixel = bpp;
    return true;
}

}  // namespace

bool UiImage::Settle(bool read)
{
    if (!read) {
        Clear();
        return false;
    }
    SetFormatFromBytesPerPixel();
    return format != kNone;
}

bool UiImage::LoadFromMemory(const uint8_t* data, size_t size)
{
    Clear();
    if (!data)
        return false;
    const Bytes in{data, size};
    bool ok = false;
    if (IsTiff(data, size))
        ok = ReadTiff(TiffSource(in), *this);
    else if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        ok = ReadBmp(in, *this);
    else if (size >= 3 && (data[2] == 1 || data[2] == 2 || data[2] == 9 || data[2] == 10))
        ok = ReadTga(in, *this);
    return Settle(ok);
}

bool UiImage::LoadFromFile(FileHandle& file)
{
    Clear();
    // A file (or catalog entry) on a descriptor is read where it lies: a TIFF
    // a piece at a time straight into the picture, the others mapped, not
    // copied; only bytes the file really holds, since touching a page past
    // its end kills the process.
    const uint32_t entrySize = file.GetSize();
    const int32_t entryStart = file.GetStartOffset();
    struct stat info {};
    if (file.GetDescriptor() >= 0 && entrySize > 0 && entryStart >= 0 && ::fstat(file.GetDescriptor(), &info) == 0 &&
        S_ISREG(info.st_mode) && uint64_t(entryStart) + entrySize <= uint64_t(info.st_size)) {
        const TiffSource source(file.GetDescriptor(), uint64_t(entryStart), entrySize);
        uint8_t signature[4];
        if (source.Read(0, 4, signature) && IsTiff(signature, 4))
            return Settle(ReadTiff(source, *this));
        const size_t mapped = size_t(entryStart) + entrySize;
        void* view = ::mmap(nullptr, mapped, PROT_READ, MAP_PRIVATE, file.GetDescriptor(), 0);
        if (view != MAP_FAILED) {
            const bool ok = LoadFromMemory(static_cast<const uint8_t*>(view) + entryStart, entrySize);
            ::munmap(view, mapped);
            return ok;
        }
    }
    const int32_t start = file.Tell();
    uint32_t size = 0;
    uint8_t* bytes = file.ReadAll(nullptr, 0, &size);
    file.Seek(start);
    if (!bytes)
        return false;
    const bool ok = LoadFromMemory(bytes, size);
    std::free(bytes);
    return ok;
}
