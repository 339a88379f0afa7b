// The engine's bitmap font read from a ".nff" file: one texture holding
// every glyph, a character map and one texture rectangle per glyph.
#pragma once

#include <cstdint>
#include <vector>

#include "BinaryStream.h"
#include "DebugText.h"
#include "NiPixelData.h"
#include "NiPointer.h"
#include "NiRefObject.h"
#include "NiRenderer.h"
#include "NiTexture.h"
#include "NiTypeRecord.h"

enum NiFontError : uint32_t {
    NIFONT_OK = 0,
    NIFONT_BAD_MAGIC = 0x80000001,
    NIFONT_BAD_VERSION = 0x80000002,
    // A glyph count past the file's end, a pixel block that is not the
    // texture's size at 32 bits per pixel, or a file that ends early.
    NIFONT_DAMAGED = 0x8000000A,
};

class NiFont : public NiRefObject {
public:
    static const NiTypeRecord ms_RTTI;
    static constexpr uint32_t MAX_VERSION = 1;
    static constexpr uint32_t OLD_BLOCK_BYTES = 128;  // skipped in version 0 files

    explicit NiFont(NiRenderer* renderer);
    ~NiFont() override;

    // --- Operations in slot order (after the destructor)
    virtual const NiTypeRecord* GetTypeRecord() const { return &ms_RTTI; }
    virtual void AddDebugStrings(NiDebugStrings& lines) const;

    // Header, pixels and texture; false with the error code set on failure.
    bool Load(BinaryStream& stream);
    bool LoadHeader(BinaryStream& stream, uint32_t& version);
    bool LoadPixels(BinaryStream& stream);
    void CreateTexture();

    // Texels of the character's rectangle (codes outside the glyphs use
    // glyph 0) and of the first rectangle's height; 0, 0 without glyphs.
    void GetCharExtent(int32_t code, float& width, float& height) const;

    uint32_t GetErrorCode() const { return m_uiErrorCode; }
    NiTexture* GetTexture() const { return m_spTexture; }

    NiPointer<NiRenderer> m_spRenderer;
    uint32_t m_uiHeight = 0;
    uint32_t m_uiCharHeight = 0;  // the line height layouts use
    uint32_t m_uiFlags = 0;
    int32_t m_iGlyphCount = 0;
    std::vector<uint8_t> m_kCharacterMap;
    NiPointer<NiTexture> m_spTexture;
    uint32_t m_uiTextureWidth = 0;
    uint32_t m_uiTextureHeight = 0;
    float m_fTextureScale = 0.0f;
    std::vector<float> m_kRects;  // left, top, right, bottom per glyph
    uint32_t m_auiStored[4] = {0, 0, 0, 0};
    uint32_t m_uiErrorCode = NIFONT_OK;
    NiPointer<NiPixelData> m_spPixelData;  // only while loading

protected:
    // The rectangle of glyph `index`, 0 for an index outside the glyphs.
    const float* Rect(int32_t index) const;
    bool Fail(uint32_t code);
};
