// Reading the engine font file, making its texture, glyph extents and the
// font's debug lines.
#include "NiFont.h"

#include <cstring>

#include "FontAssert.h"
#include "FontFileBytes.h"
#include "FormatPrefs.h"
#include "NiSourceTexture.h"
#include "platform/PictureBound.h"

// Reads a bitmap font from a stream into a glyph table and a texture, then answers glyph sizes and
// debug lines from them. Load runs three steps in a fixed order: the header gives the texture
// size, the pixel block is checked against that size, and the pixels are turned into the texture.
// A failing step records its code through Fail and stops the load, while header fields already
// read keep their values.
const NiTypeRecord NiFont::ms_RTTI("NiFont", nullptr);

namespace {

constexpr char kNffMagic[4] = {'N', 'F', 'F', '\0'};
// Texture width, height and scale, four stored words, the pixel block's
// width, height and depth.
constexpr uint64_t kFixedTailBytes = 12 + 16 + 12;
// One character map byte and four rectangle floats.
constexpr uint64_t kGlyphBytes = 1 + 16;

} // namespace

NiFont::NiFont(NiRenderer* renderer) : m_spRenderer(renderer) {}

NiFont::~NiFont() = default;

bool NiFont::Fail(uint32_t code)
{
    m_uiErrorCode = code;
    return false;
}

bool NiFont::Load(BinaryStream& stream)
{
    uint32_t version = 0;
    // The || stops at the first failure, so pixels are not read after a bad header and the failing
    // step's code stays in place.
    if (!LoadHeader(stream, version) || !LoadPixels(stream))
        return false;
    CreateTexture();
    return true;
}

bool NiFont::LoadHeader(BinaryStream& stream, uint32_t& version)
{
    // Clears the code of an earlier load, so GetErrorCode speaks of this one.
    m_uiErrorCode = NIFONT_OK;
    FontByteReader in(stream);
    char magic[4];
    if (!in.Bytes(magic, 4) || std::memcmp(magic, kNffMagic, 4) != 0)
        return Fail(NIFONT_BAD_MAGIC);
    if (!in.U32(version))
        return Fail(NIFONT_DAMAGED);
    if (version > MAX_VERSION)
        return Fail(NIFONT_BAD_VERSION);
    // Version 0 has an extra block before the height field; skipping it brings both versions to
    // the same layout.
    if (version == 0 && !in.Skip(OLD_BLOCK_BYTES))
        return Fail(NIFONT_DAMAGED);
    int32_t count = 0;
    if (!in.U32(m_uiHeight) || !in.U32(m_uiCharHeight) || !in.U32(m_uiFlags) || !in.I32(count))
        return Fail(NIFONT_DAMAGED);
    const int64_t left = in.Left();
    // Tested before the tables are sized. For 100 glyphs, 100 * 17 + 40 = 1740 bytes must remain.
    // A negative Left() skips the size test and leaves short input to the reads below.
    if (count < 0 || (left >= 0 && uint64_t(count) * kGlyphBytes + kFixedTailBytes > uint64_t(left)))
        return Fail(NIFONT_DAMAGED);
    m_iGlyphCount = count;
    m_kCharacterMap.assign(static_cast<size_t>(count), 0);
    if (!in.Bytes(m_kCharacterMap.data(), static_cast<uint32_t>(count)) || !in.U32(m_uiTextureWidth) ||
        !in.U32(m_uiTextureHeight) || !in.F32(m_fTextureScale))
        return Fail(NIFONT_DAMAGED);
    if (!platform::PictureSizeAllowed(m_uiTextureWidth, m_uiTextureHeight)) {
        platform::RefusePictureSize(m_uiTextureWidth, m_uiTextureHeight);
        return Fail(NIFONT_DAMAGED);
    }
    // Glyph i owns floats 4 * i to 4 * i + 3, which is how Rect finds them.
    m_kRects.assign(static_cast<size_t>(count) * 4, 0.0f);
    for (float& f : m_kRects)
        if (!in.F32(f))
            return Fail(NIFONT_DAMAGED);
    // These words must be consumed even though nothing here interprets them, because the pixel
    // block's dimensions follow them.
    for (uint32_t& word : m_auiStored)
        if (!in.U32(word))
            return Fail(NIFONT_DAMAGED);
    return true;
}

// Needs a successful LoadHeader on the same stream, for the texture size and the read position.
bool NiFont::LoadPixels(BinaryStream& stream)
{
    FontByteReader in(stream);
    uint32_t blockWidth = 0, blockHeight = 0, bits = 0;
    if (!in.U32(blockWidth) || !in.U32(blockHeight) || !in.U32(bits))
        return Fail(NIFONT_DAMAGED);
    // The bytes go unchanged into 32-bit pixels of the texture's size, so
    // the block must be exactly that many bytes.
    const uint64_t blockBytes = uint64_t(blockWidth) * blockHeight * bits / 8;
    // A 256 x 128 texture needs 131072 bytes.
    const uint64_t textureBytes = uint64_t(m_uiTextureWidth) * m_uiTextureHeight * 4;
    if (blockBytes != textureBytes || !NiPixelData::IsSizeAllowed(m_uiTextureWidth, m_uiTextureHeight) ||
        !in.Holds(textureBytes, 1))
        return Fail(NIFONT_DAMAGED);
    m_spPixelData = new NiPixelData(m_uiTextureWidth, m_uiTextureHeight, PixelFormat::RGBA32(), 1);
    if (textureBytes > 0 && !in.Bytes(m_spPixelData->GetPixels(0), static_cast<uint32_t>(textureBytes))) {
        // Drops the partly filled image so that it cannot become a texture.
        m_spPixelData = nullptr;
        return Fail(NIFONT_DAMAGED);
    }
    return true;
}

void NiFont::CreateTexture()
{
    m_spTexture = NiSourceTexture::CreateFromPixelData(m_spPixelData, FormatPrefs());
    // Gives up the font's own reference; the member is only used between LoadPixels and here.
    m_spPixelData = nullptr;
}

const float* NiFont::Rect(int32_t index) const
{
    if (m_iGlyphCount <= 0)
        return nullptr;
    if (index < 0 || index >= m_iGlyphCount)
        index = 0;
    return &m_kRects[static_cast<size_t>(index) * 4];
}

void NiFont::GetCharExtent(int32_t code, float& width, float& height) const
{
    // Glyph 0 stands for code 32, the space, so 'A' (65) uses rectangle 33. Codes below 32 give a
    // negative index, which Rect turns into glyph 0.
    const float* rect = Rect(code - 32);
    if (!rect) {
        width = 0.0f;
        height = 0.0f;
        return;
    }
    const float* first = Rect(0);
    // Rectangles are fractions of the texture: from 0.25 to 0.3125 on a 256 texel wide texture is
    // 16 texels. The height comes from the first glyph, so it is the same for every code.
    width = (rect[2] - rect[0]) * static_cast<float>(m_uiTextureWidth);
    height = (first[3] - first[1]) * static_cast<float>(m_uiTextureHeight);
}

void NiFont::AddDebugStrings(NiDebugStrings& lines) const
{
    lines.push_back(FormatDebugTitle("NiFont"));
    lines.push_back(FormatDebugUnsigned("m_uiHeight", m_uiHeight));
    lines.push_back(FormatDebugUnsigned("m_uiCharHeight", m_uiCharHeight));
    lines.push_back(FormatDebugUnsigned("m_uiFlags", m_uiFlags));
    lines.push_back(FormatDebugInt("m_iGlyphCount", m_iGlyphCount));
    lines.push_back(FormatDebugUnsigned("m_uiTextureWidth", m_uiTextureWidth));
    lines.push_back(FormatDebugUnsigned("m_uiTextureHeight", m_uiTextureHeight));
    lines.push_back(FormatDebugFloat("m_fTextureScale", m_fTextureScale));
}
