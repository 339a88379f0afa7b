// Images: one block of pixel bytes holding a chain of mipmap levels in one
// pixel format, with an optional palette; and the error textures that stand
// in for images that cannot be used.
#pragma once

#include <cstdint>

#include "NiObject.h"
#include "NiPalette.h"
#include "NiPointer.h"
#include "PixelFormat.h"

class NiTexture;

class NiPixelData : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPixelData; }

    static constexpr uint32_t MAX_LEVELS = 15;
    static constexpr uint32_t MAX_SIDE = 16384;

    NiPixelData() = default;
    // A level count of 0 asks for the full chain; the pixels are not
    // initialised. At most MAX_LEVELS levels; a chain whose bytes pass
    // 32 bits gets none. Readers check sides first (IsSizeAllowed).
    NiPixelData(uint32_t width, uint32_t height, const PixelFormat& format, uint32_t levels = 0);
    // A deep copy, palette included.
    NiPixelData(const NiPixelData& other);
    NiPixelData& operator=(const NiPixelData&) = delete;
    ~NiPixelData() override;

    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // Levels of a full chain: 0 for an empty side, 1 unless both sides are
    // powers of two, capped at MAX_LEVELS.
    static uint32_t FullChainLevels(uint32_t width, uint32_t height);
    // Whether an image of that size may be made at all.
    static bool IsSizeAllowed(uint32_t width, uint32_t height)
    {
        return width <= MAX_SIDE && height <= MAX_SIDE;
    }
    // Bytes of one level in a format.
    static uint32_t LevelBytes(const PixelFormat& format, uint32_t width, uint32_t height);

    const PixelFormat& GetPixelFormat() const { return m_kFormat; }
    NiPalette* GetPalette() const { return m_spPalette; }
    void SetPalette(NiPalette* palette);

    uint32_t GetNumMipmapLevels() const { return m_uiLevels; }
    uint32_t GetPixelStride() const { return m_uiBytesPerPixel; }
    // 0 past the last level.
    uint32_t GetWidth(uint32_t level = 0) const { return level < m_uiLevels ? m_puiWidth[level] : 0; }
    uint32_t GetHeight(uint32_t level = 0) const { return level < m_uiLevels ? m_puiHeight[level] : 0; }
    uint32_t GetOffset(uint32_t level) const { return level <= m_uiLevels && m_puiOffset ? m_puiOffset[level] : 0; }
    uint32_t GetSizeInBytes(uint32_t level = 0) const
    {
        return level < m_uiLevels ? m_puiOffset[level + 1] - m_puiOffset[level] : 0;
    }
    uint32_t GetTotalSizeInBytes() const { return m_puiOffset ? m_puiOffset[m_uiLevels] : 0; }
    uint8_t* GetPixels(uint32_t level = 0) const
    {
        return m_pucPixels && level < m_uiLevels ? m_pucPixels + m_puiOffset[level] : nullptr;
    }
    // No bounds test; null for block-compressed kinds.
    uint8_t* PixelAddress(uint32_t x, uint32_t y, uint32_t level) const;

    uint32_t GetRevisionID() const { return m_uiRevision; }
    void MarkAsChanged() { ++m_uiRevision; }

private:
    void Allocate(uint32_t width, uint32_t height, uint32_t levels);
    void FreeBlock();

    PixelFormat m_kFormat;
    NiPointer<NiPalette> m_spPalette;
    uint8_t* m_pucPixels = nullptr;
    uint32_t* m_puiWidth = nullptr;
    uint32_t* m_puiHeight = nullptr;
    uint32_t* m_puiOffset = nullptr;
    uint32_t m_uiLevels = 0;
    uint32_t m_uiBytesPerPixel = 0;
    uint32_t m_uiRevision = 1;
};

// --- Error textures
// Null for a code that is not negative; else the hook's answer.
NiPixelData* GetErrorTexture(NiTexture* texture, int32_t code);
// Codes 0x80000000 to 0x80000006: the cached 8 x 8 image of that code.
NiPixelData* MakeDefaultErrorTexture(NiTexture* texture, int32_t code);
// Drops the cached images so they are made again in the new format.
void SetErrorTextureFormat(const PixelFormat& format);
void ReleaseErrorTextures();
