// Control styles built in code for the control tests: a rectangle whose
// colour names the visual state, and textures made from pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "NiPixelData.h"
#include "NiSourceTexture.h"
#include "gbuiStyles.h"

namespace gbuitest {

// The colour of visual state i: red i/8, green 1 - i/8.
inline NiColorA StateColor(int i) { return NiColorA(float(i) / 8.0f, 1.0f - float(i) / 8.0f, 0.25f, 1.0f); }

// An RGBA texture of the pixels (4 bytes each, rows top first).
inline NiPointer<NiTexture> PixelTexture(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba)
{
    NiPointer<NiPixelData> pixels = new NiPixelData(width, height, PixelFormat::RGBA32(), 1);
    std::copy(rgba.begin(), rgba.end(), pixels->GetPixels(0));
    pixels->MarkAsChanged();
    FormatPrefs prefs;
    prefs.pixelLayout = 6;
    prefs.mipMap = 2;
    prefs.alphaFormat = 3;
    return NiPointer<NiTexture>(NiSourceTexture::CreateFromPixelData(pixels, prefs));
}

// A control style and the drawable styles it points to, deleted together.
struct OwnedStyle {
    BasicControlStyle style;
    std::unique_ptr<RectangleStyle> rectangle;
    std::unique_ptr<GlyphStyle> background;
    std::unique_ptr<GlyphStyle> foreground;
    std::unique_ptr<BorderStyle> border;
    std::unique_ptr<StringStyle> text;

    OwnedStyle() = default;
    OwnedStyle(const OwnedStyle&) = delete;
    OwnedStyle& operator=(const OwnedStyle&) = delete;
    ~OwnedStyle() { delete style.m_soundStyle; }

    // A rectangle in the state colours, with the given flag word in every state.
    RectangleStyle& AddRectangle(uint32_t flags = 0)
    {
        rectangle = std::make_unique<RectangleStyle>();
        for (int i = 0; i < kStyleStates; ++i) {
            rectangle->m_rectColorByState[i] = StateColor(i);
            rectangle->m_rectFlagsByState[i] = flags;
        }
        style.m_rectangleStyle = rectangle.get();
        return *rectangle;
    }
    GlyphStyle& AddGlyph(bool front, NiTexture* texture)
    {
        auto& slot = front ? foreground : background;
        slot = std::make_unique<GlyphStyle>();
        slot->m_texture.m_spTexture = texture;
        for (int i = 0; i < kStyleStates; ++i)
            slot->m_glyphColorByState[i] = NiColorA(1, 1, 1, 1);
        (front ? style.m_foregroundGlyphStyle : style.m_backgroundGlyphStyle) = slot.get();
        return *slot;
    }
    BorderStyle& AddBorder(NiTexture* texture)
    {
        border = std::make_unique<BorderStyle>();
        border->m_texture.m_spTexture = texture;
        style.m_borderStyle = border.get();
        return *border;
    }
};

}  // namespace gbuitest
