// The frame-rate display: the rate over the last 20 frames, whole-run
// statistics, and three digits drawn in the top-left corner by the
// screen-space camera from a small glyph texture.
#pragma once

#include <cstdint>

#include "NiPointer.h"

class NiCamera;
class NiMaterialProperty;
class NiPixelData;
class NiScreenGeometry;

class AppFrameRate {
public:
    static constexpr uint32_t RING_SIZE = 20;
    static constexpr uint32_t GLYPH_WIDTH = 8, GLYPH_HEIGHT = 16, GLYPH_COUNT = 11;
    static constexpr uint32_t BLANK_GLYPH = 10;
    static constexpr uint32_t TEXTURE_WIDTH = 8, TEXTURE_HEIGHT = 256;
    // Glyph rows, bit 7 the leftmost pixel; 0-9 the digits, 10 blank.
    static const uint8_t DIGIT_GLYPHS[GLYPH_COUNT][GLYPH_HEIGHT];

    // A histogram size of 0 keeps no histogram.
    explicit AppFrameRate(uint32_t histogramSize);
    virtual ~AppFrameRate();
    AppFrameRate(const AppFrameRate&) = delete;
    AppFrameRate& operator=(const AppFrameRate&) = delete;

    // --- Operations in slot order
    // One due frame at NiApplication::CurrentFrameTime.
    virtual void CountFrame();
    // Redraws the digits when visible on a camera and the rate changed.
    virtual void Draw();
    // Attaches to or removes from the application's screen-space camera.
    virtual void SetVisible(bool visible);

    void AddToCamera(NiCamera* camera);
    void RemoveFromCamera(NiCamera* camera);
    // Finite always: a zero span or delta gives 0 for what it would divide.
    void GetStatistics(float& average, float& spread, float& lowest, float& highest, uint32_t* histogram) const;

    float GetRate() const { return m_fRate; }
    float GetDrawnRate() const { return m_fDrawnRate; }
    float GetInstantRate() const { return m_fInstantRate; }
    uint32_t GetFrameCount() const { return m_uiFrameCount; }
    bool IsVisible() const { return m_bVisible != 0; }
    NiCamera* GetCamera() const { return m_pkCamera; }
    NiScreenGeometry* GetScreenGeometry() const { return m_spScreenGeometry; }
    // The digit texture's pixels.
    NiPixelData* GetPixelData() const { return m_spPixelData; }
    uint32_t GetHistogramSize() const { return m_uiHistogramSize; }
    float GetX() const { return m_fX; }
    float GetY() const { return m_fY; }
    float GetGlyphStep() const { return m_fGlyphStep; }
    uint16_t GetDigitSpacing() const { return m_usDigitSpacing; }

    // The glyphs three digits show for a rate: hundreds, tens, units of the
    // rounded rate, leading zeros blank.
    static void DigitsForRate(float rate, uint32_t glyphs[3]);

private:
    void BuildGeometry();

    NiPointer<NiScreenGeometry> m_spScreenGeometry;
    uint8_t m_bVisible = 0;
    float m_fRate = 0.0f;
    float m_fDrawnRate = -1.0f;
    float m_fInstantRate = 0.0f;
    uint32_t m_uiFrameCount = 0;
    float m_fDeltaSum = 0.0f;
    float m_fDeltaSquaredSum = 0.0f;
    bool m_bFirstFrame = true;
    float m_fStartTime = 0.0f;
    float m_fLastTime = 0.0f;
    float m_afRing[RING_SIZE] = {};
    uint32_t m_uiRingIndex = 0;
    float m_fSmallestDelta = 100000.0f;
    float m_fLargestDelta = -100000.0f;
    uint32_t m_uiHistogramSize = 0;
    uint32_t* m_puiHistogram = nullptr;
    float m_fX = 8.0f;
    float m_fY = 8.0f;
    float m_fGlyphStep = 0.0f;
    uint16_t m_usDigitSpacing = 3;
    NiPointer<NiMaterialProperty> m_spMaterial;
    NiPointer<NiPixelData> m_spPixelData;
    NiCamera* m_pkCamera = nullptr;
};
