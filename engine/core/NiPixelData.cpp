// Pixel data: the level tables of a mipmap chain in one block, deep copies,
// streaming with every level checked against the format, and the cached
// error textures.
#include "NiPixelData.h"

#include <cstring>
#include <limits>
#include <mutex>

#include "DebugText.h"
#include "NiStream.h"
#include "platform/PictureBound.h"

// Builds, copies, saves, loads and compares mipmapped images, and makes small two-colour images
// for a range of error codes. Both constructors and the loader go through Allocate, which works
// out the level tables from m_kFormat, so the format must be set before it runs. The loader never
// adopts the tables it reads: it compares them with the ones Allocate made and drops the block on
// a mismatch. The palette arrives in a second step, when links are resolved after loading. The
// error images share one cache and one format, both guarded by a single mutex.
const NiTypeRecord NiPixelData::ms_RTTI("NiPixelData", &NiObject::ms_RTTI);

namespace {

// The whole-byte pixel stride, which is 0 for block-compressed formats and, through integer
// division, for formats under 8 bits.
uint32_t BytesPerPixel(const PixelFormat& format) { return format.IsCompressed() ? 0 : format.m_bits / 8; }

// Works in 64 bits so that callers can see a size that passes 32 bits instead of a wrapped one.
uint64_t LevelBytes64(const PixelFormat& format, uint32_t w, uint32_t h)
{
    if (format.IsCompressed()) {
        // Sides round up to whole 4 x 4 blocks, so a 10 x 6 level counts as 12 x 8, or 6 blocks:
        // 48 bytes in DXT1, 96 in the other compressed kinds. A 1 x 1 level still takes one full
        // block.
        const uint64_t blocks = uint64_t((w + 3) & ~3u) * ((h + 3) & ~3u) / 16;
        return blocks * (format.m_kind == PixelFormat::DXT1 ? 8 : 16);
    }
    if (format.m_bits >= 8)
        return uint64_t(format.m_bits / 8) * w * h;
    // Formats under 8 bits are sized at two pixels per byte, so 8 x 8 takes 32 bytes.
    return uint64_t(w) * h / 2;
}

} // namespace

uint32_t NiPixelData::FullChainLevels(uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0)
        return 0;
    // Clearing the lowest set bit leaves 0 only for a power of two; zero would pass as well, which
    // is why empty sides are answered first.
    const auto isPow2 = [](uint32_t v) { return (v & (v - 1)) == 0; };
    if (!isPow2(width) || !isPow2(height))
        return 1;
    uint32_t larger = width > height ? width : height;
    uint32_t levels = 1;
    // The longer side sets the count, since the shorter one stays at 1 once it gets there: 256 x
    // 64 gives 9 levels. A side of 16384 gives 15, exactly MAX_LEVELS.
    while (larger > 1) {
        larger >>= 1;
        ++levels;
    }
    return levels < MAX_LEVELS ? levels : MAX_LEVELS;
}

// Saturates at the largest 32-bit value, so an oversized level reads as huge and not as a small
// wrapped number.
uint32_t NiPixelData::LevelBytes(const PixelFormat& format, uint32_t width, uint32_t height)
{
    const uint64_t bytes = LevelBytes64(format, width, height);
    return bytes > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                       : static_cast<uint32_t>(bytes);
}

NiPixelData::NiPixelData(uint32_t width, uint32_t height, const PixelFormat& format, uint32_t levels)
    : m_kFormat(format), m_uiBytesPerPixel(BytesPerPixel(format))
{
    if (levels == 0)
        levels = FullChainLevels(width, height);
    // Allocate raises a zero side to 1, so an empty image has to ask for no levels here.
    if (width == 0 || height == 0)
        levels = 0;
    // The cap keeps Allocate inside its fixed-size local tables.
    Allocate(width, height, levels < MAX_LEVELS ? levels : MAX_LEVELS);
}

// The copy gets its own palette object and pixel block, and its revision starts again at 1. A
// source that never had a block yields an image with no levels.
NiPixelData::NiPixelData(const NiPixelData& other)
    : NiObject(), m_kFormat(other.m_kFormat), m_uiBytesPerPixel(other.m_uiBytesPerPixel)
{
    if (other.m_spPalette)
        m_spPalette = new NiPalette(*other.m_spPalette);
    Allocate(other.GetWidth(0), other.GetHeight(0), other.m_uiLevels);
    // The tables are rebuilt from level 0 and not copied, so the bytes are copied only if the
    // level count and total size came out the same.
    if (m_uiLevels == other.m_uiLevels && GetTotalSizeInBytes() == other.GetTotalSizeInBytes() &&
        GetTotalSizeInBytes() > 0)
        std::memcpy(m_pucPixels, other.m_pucPixels, GetTotalSizeInBytes());
}

NiPixelData::~NiPixelData() { FreeBlock(); }

void NiPixelData::FreeBlock()
{
    // Allocate makes the block as an array of uint32_t, so it must be deleted as that type. The
    // three tables lie inside it and are never freed on their own.
    delete[] reinterpret_cast<uint32_t*>(m_pucPixels);
    m_pucPixels = nullptr;
    m_puiWidth = m_puiHeight = m_puiOffset = nullptr;
    m_uiLevels = 0;
}

// One block: the pixel bytes rounded up to a multiple of 4, then the widths,
// heights and offsets. A chain whose bytes do not fit 32 bits gets no levels.
void NiPixelData::Allocate(uint32_t width, uint32_t height, uint32_t levels)
{
    FreeBlock();
    uint32_t offsets[MAX_LEVELS + 1] = {};
    uint32_t widths[MAX_LEVELS] = {};
    uint32_t heights[MAX_LEVELS] = {};
    uint64_t total = 0;
    uint32_t w = width;
    uint32_t h = height;
    // Each level halves the one before, with sides held at 1 or more. A 4 x 4 image at 32 bits per
    // pixel with 3 levels gets offsets 0, 64 and 80 and a total of 84.
    for (uint32_t i = 0; i < levels; ++i) {
        widths[i] = w ? w : 1;
        heights[i] = h ? h : 1;
        offsets[i] = static_cast<uint32_t>(total);
        total += LevelBytes64(m_kFormat, widths[i], heights[i]);
        if (total > std::numeric_limits<uint32_t>::max() - 4) {
            levels = 0;
            total = 0;
            break;
        }
        w = widths[i] / 2;
        h = heights[i] / 2;
    }
    // The extra last entry holds the total, which lets GetSizeInBytes subtract neighbouring
    // offsets for the last level too.
    offsets[levels] = static_cast<uint32_t>(total);
    const uint64_t pixelWords = (total + 3) / 4;
    // For that 4 x 4 image this is 21 pixel words, 9 table words and the extra offset, 31 in all.
    // With no levels one word remains, so the total still reads as 0.
    uint32_t* block = new uint32_t[pixelWords + 3 * uint64_t(levels) + 1];
    m_pucPixels = reinterpret_cast<uint8_t*>(block);
    m_puiWidth = block + pixelWords;
    m_puiHeight = m_puiWidth + levels;
    m_puiOffset = m_puiHeight + levels;
    for (uint32_t i = 0; i < levels; ++i) {
        m_puiWidth[i] = widths[i];
        m_puiHeight[i] = heights[i];
        m_puiOffset[i] = offsets[i];
    }
    m_puiOffset[levels] = offsets[levels];
    m_uiLevels = levels;
}

uint8_t* NiPixelData::PixelAddress(uint32_t x, uint32_t y, uint32_t level) const
{
    if (m_kFormat.IsCompressed() || !m_pucPixels)
        return nullptr;
    // The offset is in bytes but the position in the level is in pixels, so only the latter is
    // multiplied by the stride: x 3, y 2 in a level 8 wide at 4 bytes per pixel is 76 bytes in.
    return m_pucPixels + m_puiOffset[level] + (x + size_t(y) * m_puiWidth[level]) * m_uiBytesPerPixel;
}

void NiPixelData::SetPalette(NiPalette* palette)
{
    if (palette != m_spPalette)
        m_spPalette = palette;
}

// Reads fields in the order SaveToStream writes them. Each refusal after Allocate frees the block,
// leaving an image without levels.
void NiPixelData::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    m_kFormat.LoadBinary(stream);
    // Reads the palette's link, which LinkAfterLoad later turns into a pointer.
    stream.ReadObjectIndex();
    const uint32_t levels = stream.ReadUInt32();
    const uint32_t bytesPerPixel = stream.ReadUInt32();
    if (stream.HasFailed())
        return;
    // Must come before the table loop, which fills arrays of MAX_LEVELS entries.
    if (levels > MAX_LEVELS) {
        stream.Fail("pixel data has too many levels");
        return;
    }
    // Without levels there are no pixels to address, whatever the stride.
    if (levels > 0 && bytesPerPixel != BytesPerPixel(m_kFormat)) {
        stream.Fail("pixel data's bytes per pixel disagree with its format");
        return;
    }
    uint32_t widths[MAX_LEVELS] = {};
    uint32_t heights[MAX_LEVELS] = {};
    uint32_t offsets[MAX_LEVELS + 1] = {};
    for (uint32_t i = 0; i < levels; ++i) {
        widths[i] = stream.ReadUInt32();
        heights[i] = stream.ReadUInt32();
        offsets[i] = stream.ReadUInt32();
    }
    offsets[levels] = stream.ReadUInt32();
    if (stream.HasFailed())
        return;
    // Every level must be what the format and level 0 make, so the tables
    // never point past the block.
    m_uiBytesPerPixel = bytesPerPixel;
    // The size is checked before Allocate, so a bad file cannot ask for a huge block.
    if (levels > 0 && (widths[0] == 0 || heights[0] == 0 || !IsSizeAllowed(widths[0], heights[0]))) {
        stream.Fail("pixel data's size is out of range");
        return;
    }
    if (levels > 0 && !platform::PictureSizeAllowed(widths[0], heights[0])) {
        platform::RefusePictureSize(widths[0], heights[0]);
        stream.Fail(("pixel data of " + platform::PictureTooLargeText(widths[0], heights[0])).c_str());
        return;
    }
    Allocate(widths[0], heights[0], levels);
    // Allocate drops to zero levels when the chain passes 32 bits, and this catches that case.
    bool consistent = m_uiLevels == levels;
    for (uint32_t i = 0; consistent && i < levels; ++i) {
        consistent = m_puiWidth[i] == widths[i] && m_puiHeight[i] == heights[i] && m_puiOffset[i] == offsets[i];
    }
    // For an image with no levels, the total read must be 0.
    if (!consistent || m_puiOffset[m_uiLevels] != offsets[levels]) {
        FreeBlock();
        stream.Fail("pixel data's level tables disagree with its format");
        return;
    }
    const uint32_t total = GetTotalSizeInBytes();
    // A negative count of bytes left skips this test, and the read below then decides.
    if (stream.GetBytesLeft() >= 0 && total > stream.GetBytesLeft()) {
        FreeBlock();
        stream.Fail("pixel data is longer than the file");
        return;
    }
    if (total > 0 && !stream.ReadBytes(m_pucPixels, total))
        FreeBlock();
}

void NiPixelData::LinkAfterLoad(NiStream& stream)
{
    // Links are taken one after another, so the base class must take its own first.
    NiObject::LinkAfterLoad(stream);
    m_spPalette = stream.ResolveNextLinkAs<NiPalette>();
}

bool NiPixelData::RegisterForSave(NiStream& stream)
{
    if (!NiObject::RegisterForSave(stream))
        return false;
    if (m_spPalette)
        m_spPalette->RegisterForSave(stream);
    return true;
}

void NiPixelData::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    m_kFormat.SaveBinary(stream);
    stream.WriteObjectIndex(m_spPalette);
    stream.WriteUInt32(m_uiLevels);
    stream.WriteUInt32(m_uiBytesPerPixel);
    for (uint32_t i = 0; i < m_uiLevels; ++i) {
        stream.WriteUInt32(m_puiWidth[i]);
        stream.WriteUInt32(m_puiHeight[i]);
        stream.WriteUInt32(m_puiOffset[i]);
    }
    // This is the last offset entry, which the loader reads back right after the level loop.
    stream.WriteUInt32(GetTotalSizeInBytes());
    if (GetTotalSizeInBytes() > 0)
        stream.WriteBytes(m_pucPixels, GetTotalSizeInBytes());
}

bool NiPixelData::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const NiPixelData* o = static_cast<const NiPixelData*>(other);
    if (!m_kFormat.SameFormat(o->m_kFormat))
        return false;
    if (m_spPalette && !m_spPalette->IsEquivalent(o->m_spPalette))
        return false;
    if (m_uiLevels != o->m_uiLevels || m_uiBytesPerPixel != o->m_uiBytesPerPixel)
        return false;
    for (uint32_t i = 0; i < m_uiLevels; ++i) {
        if (m_puiWidth[i] != o->m_puiWidth[i] || m_puiHeight[i] != o->m_puiHeight[i] ||
            m_puiOffset[i] != o->m_puiOffset[i])
            return false;
    }
    const uint32_t total = GetTotalSizeInBytes();
    // Equal tables are not enough, so the bytes decide. An empty image may have no block, hence no
    // memcmp for a total of 0.
    return total == o->GetTotalSizeInBytes() && (total == 0 || std::memcmp(m_pucPixels, o->m_pucPixels, total) == 0);
}

void NiPixelData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPixelData"));
}

// --- Error textures

namespace {

constexpr int32_t kFirstErrorCode = static_cast<int32_t>(0x80000000u);
constexpr uint32_t kErrorCodes = 7;

struct ErrorTextures {
    // Guards both the format and the cache, so no image in an old format can enter the cache after
    // a format change.
    std::mutex lock;
    PixelFormat format = PixelFormat::RGBA32();
    NiPointer<NiPixelData> cache[kErrorCodes];
};

ErrorTextures& Errors()
{
    // Built on first use, so it does not depend on the order in which other statics are
    // initialised.
    static ErrorTextures s_kErrors;
    return s_kErrors;
}

uint32_t PackColor(const PixelFormat& format, float r, float g, float b, float a)
{
    const float components[4] = {r, g, b, a};
    uint32_t value = 0;
    for (uint32_t c = 0; c < 4; ++c) {
        // Byte c of m_descriptor2 is the bit position of component c. Shifting a 32-bit value by
        // 32 or more is undefined, so such a component adds nothing.
        const uint32_t shift = (format.m_descriptor2 >> (8 * c)) & 0xFF;
        const uint32_t part = static_cast<uint32_t>(components[c] * 255.0f);
        value |= shift < 32 ? (part << shift) & format.m_masks[c] : 0;
    }
    return value;
}

NiPixelData* MakeErrorImage(const PixelFormat& format, uint32_t index)
{
    // One row per error code, two colours each. Rows 0, 5 and 6 repeat their colour and give a
    // plain image.
    static const float kColors[kErrorCodes][2][3] = {
        {{1, 0, 1}, {1, 0, 1}}, {{0, 0, 1}, {1, 1, 0}}, {{0, 1, 0}, {1, 0, 0}}, {{0, 1, 1}, {1, 1, 0}},
        {{1, 0, 0}, {1, 1, 0}}, {{1, 0, 1}, {1, 0, 1}}, {{0, 1, 1}, {0, 1, 1}},
    };
    NiPixelData* image = new NiPixelData(8, 8, format, 1);
    const uint32_t stride = image->GetPixelStride();
    if (stride == 0 || stride > 4 || !image->GetPixels(0))
        return image;
    const float(*colors)[3] = kColors[index];
    const uint32_t first = PackColor(format, colors[0][0], colors[0][1], colors[0][2], 1.0f);
    const uint32_t second = PackColor(format, colors[1][0], colors[1][1], colors[1][2], 1.0f);
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            // Makes a 2 x 2 checker of 4 x 4 squares: pixel (1,1) and pixel (5,5) take the first
            // colour, (5,1) the second.
            const uint32_t value = ((x < 4) == (y < 4)) ? first : second;
            uint8_t* p = image->PixelAddress(x, y, 0);
            // Stores the lowest byte first, whatever the byte order of the machine.
            for (uint32_t b = 0; b < stride; ++b)
                p[b] = static_cast<uint8_t>(value >> (8 * b));
        }
    }
    return image;
}

} // namespace

NiPixelData* MakeDefaultErrorTexture(NiTexture*, int32_t code)
{
    // The subtraction is done in 64 bits because a code of 0 or more minus the lowest int32_t
    // would overflow. Code 0x80000003 becomes index 3.
    const int64_t index = int64_t(code) - kFirstErrorCode;
    if (code >= 0 || index < 0 || index >= kErrorCodes)
        return nullptr;
    ErrorTextures& errors = Errors();
    std::lock_guard<std::mutex> guard(errors.lock);
    if (!errors.cache[index])
        errors.cache[index] = MakeErrorImage(errors.format, static_cast<uint32_t>(index));
    // The cache keeps its own reference. A caller that holds the image across a format change or a
    // release needs one too.
    return errors.cache[index];
}

NiPixelData* GetErrorTexture(NiTexture* texture, int32_t code)
{
    if (code >= 0)
        return nullptr;
    return MakeDefaultErrorTexture(texture, code);
}

void SetErrorTextureFormat(const PixelFormat& format)
{
    ErrorTextures& errors = Errors();
    std::lock_guard<std::mutex> guard(errors.lock);
    errors.format = format;
    for (NiPointer<NiPixelData>& image : errors.cache)
        image = nullptr;
}

// The format is kept, and a later request makes the image again.
void ReleaseErrorTextures()
{
    ErrorTextures& errors = Errors();
    std::lock_guard<std::mutex> guard(errors.lock);
    for (NiPointer<NiPixelData>& image : errors.cache)
        image = nullptr;
}
