// The saved styles that describe how a control looks in each of its nine
// visual states, and the sounds of its events. Textures and fonts come
// from the library's managers by file name and go back to them when the
// style goes; only their names are saved.
#pragma once

#include <cstdint>
#include <string>

#include "NiPoint3.h"
#include "NiPointer.h"
#include "NiTexture.h"
#include "ZQArchive.h"
#include "ZQMaps.h"
#include "ZQSerialize.h"

class ZQBaseFont;

constexpr int kStyleStates = 9;

// Versions grow towards 0; a member "from" a version is in files of that
// version or later.
// BasicControlStyle: -22 m_soundStyle.
constexpr int kBasicControlStyleVersion = -22;
constexpr int kSoundStyleFrom = -22;
// StringStyle: -22 m_sweetResolutionY; -21 m_sweetResolutionX; -20 m_lineSpacing.
constexpr int kStringStyleVersion = -20;
constexpr int kLineSpacingFrom = -20;
// Rectangle, border and glyph styles: -22 m_sweetResolutionY; -21 m_sweetResolutionX.
constexpr int kRectangleStyleVersion = -21;
constexpr int kBorderStyleVersion = -21;
constexpr int kGlyphStyleVersion = -21;
constexpr int kSweetResolutionXFrom = -21;
constexpr int kSweetResolutionYFrom = -22;
constexpr int kSoundStyleVersion = -1;

constexpr float kDefaultSweetResolutionX = 1.0f / 1024.0f;
constexpr float kDefaultSweetResolutionY = 1.0f / 768.0f;

struct gbuiFrameOffset {
    float x = 0.0f;
    float y = 0.0f;
};

// For its scope, the styles read on the calling thread keep the names of
// their pictures and make none: a check of a layout's records (which a
// picture that cannot be loaded never fails) costs no picture loads.
class gbuiPicturesUnmadeScope {
public:
    gbuiPicturesUnmadeScope();
    ~gbuiPicturesUnmadeScope();
    gbuiPicturesUnmadeScope(const gbuiPicturesUnmadeScope&) = delete;
    gbuiPicturesUnmadeScope& operator=(const gbuiPicturesUnmadeScope&) = delete;
    static bool Active();
};

// A texture taken from the library's texture manager by name and released
// to it by that name.
class gbuiStyleTexture {
public:
    gbuiStyleTexture() = default;
    gbuiStyleTexture(const gbuiStyleTexture&) = delete;
    gbuiStyleTexture& operator=(const gbuiStyleTexture&) = delete;
    ~gbuiStyleTexture() { Release(); }

    // The old texture is released first; an empty name leaves none. The
    // archive's stream position is kept across the load.
    void Load(const std::string& name, ZQArchive* ar);
    void Release();
    // The saved name: the one loaded, even when its picture could not be;
    // empty for none.
    std::string SavedName() const;
    bool Serialize(ZQArchive& ar);

    NiPointer<NiTexture> m_spTexture;
    std::string m_name;
};

// The colour of a style's text or frame in visual state b. A disabled state
// (7, 8) that the style draws in one of its live colours would look live:
// it is drawn in that colour at kDisabledLookAlpha of its alpha instead, so
// every disabled control shows it. A style that gives its disabled states
// their own colour keeps it; one that must never look disabled leaves the
// disabled bit out of its allowable states.
constexpr float kDisabledLookAlpha = 0.4f;
NiColorA gbuiLookColor(const NiColorA (&byState)[kStyleStates], int b);

class SoundStyle;
class StringStyle;
class RectangleStyle;
class BorderStyle;
class GlyphStyle;

class BasicControlStyle : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(BasicControlStyle)
public:
    int32_t m_id = 0;
    uint32_t m_flags = 0;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    uint32_t m_allowableStates = 0xFFFFFFFFu;
    NiColorA m_focusRectangleColor{0.0f, 0.0f, 0.0f, 1.0f};
    StringStyle* m_stringStyle = nullptr;
    RectangleStyle* m_rectangleStyle = nullptr;
    BorderStyle* m_borderStyle = nullptr;
    GlyphStyle* m_backgroundGlyphStyle = nullptr;
    GlyphStyle* m_foregroundGlyphStyle = nullptr;
    SoundStyle* m_soundStyle = nullptr;
};

class StringStyle : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(StringStyle)
public:
    StringStyle();
    ~StringStyle() override;
    StringStyle(const StringStyle&) = delete;
    StringStyle& operator=(const StringStyle&) = delete;

    // Loads through the font manager and owns the use; a name that cannot
    // be loaded leaves no font.
    void SetFont(const char* fileName);
    // Someone else's font: not released by the style.
    void SetFontObject(ZQBaseFont* font);
    ZQBaseFont* GetFont() const { return m_pFont; }
    const std::string& GetFontFileName() const { return m_fontFileName; }

    int32_t m_id = 0;
    float m_textOffsetX = 0.0f;
    float m_textOffsetY = 0.0f;
    NiColorA m_textColorByState[kStyleStates];
    uint32_t m_textFlagsByState[kStyleStates] = {};
    char m_maskChar = 0;
    float m_textShadowOffsetX = 1.0f;
    float m_textShadowOffsetY = 1.0f;
    float m_textShadowAlpha = 0.5f;
    float m_wordWrapWidth = 0.0f;
    float m_lineSpacing = 0.0f;
    float m_sweetResolutionX = kDefaultSweetResolutionX;
    float m_sweetResolutionY = kDefaultSweetResolutionY;

private:
    void ReleaseFont();
    bool m_ownsFont = false;
    ZQBaseFont* m_pFont = nullptr;
    std::string m_fontFileName;
};

class RectangleStyle : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(RectangleStyle)
public:
    RectangleStyle();

    int32_t m_id = 0;
    float m_rectOffsetX = 0.0f;
    float m_rectOffsetY = 0.0f;
    float m_rectWidth = 0.0f;
    float m_rectHeight = 0.0f;
    NiColorA m_rectColorByState[kStyleStates];
    NiColorA m_rectGradientColorByState[kStyleStates];
    float m_rectShadowOffsetX = 1.0f;
    float m_rectShadowOffsetY = 1.0f;
    float m_rectShadowAlpha = 0.5f;
    gbuiStyleTexture m_texture;
    int32_t m_rectTextureOffsetX = 0;
    int32_t m_rectTextureOffsetY = 0;
    int32_t m_rectTextureWidth = 0;
    int32_t m_rectTextureHeight = 0;
    uint32_t m_rectFlagsByState[kStyleStates] = {};
    gbuiFrameOffset m_rectTextureFrameOffsetsByState[kStyleStates];
    float m_sweetResolutionX = kDefaultSweetResolutionX;
    float m_sweetResolutionY = kDefaultSweetResolutionY;
};

class BorderStyle : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(BorderStyle)
public:
    BorderStyle();

    int32_t m_id = 0;
    float m_borderOffsetX = 0.0f;
    float m_borderOffsetY = 0.0f;
    float m_borderWidth = 0.0f;
    float m_borderHeight = 0.0f;
    NiColorA m_borderColorByState[kStyleStates];
    float m_borderShadowOffsetX = 1.0f;
    float m_borderShadowOffsetY = 1.0f;
    float m_borderShadowAlpha = 0.5f;
    uint32_t m_borderTilingFlags = 9;
    int32_t m_borderTextureLeft = 0;
    int32_t m_borderTextureTop = 0;
    int32_t m_borderTextureRight = 0;
    int32_t m_borderTextureBottom = 0;
    int32_t m_borderMarginLeft = 0;
    int32_t m_borderMarginTop = 0;
    int32_t m_borderMarginRight = 0;
    int32_t m_borderMarginBottom = 0;
    uint32_t m_borderFlagsByState[kStyleStates] = {};
    gbuiFrameOffset m_borderTextureFrameOffsetsByState[kStyleStates];
    gbuiStyleTexture m_texture;
    float m_sweetResolutionX = kDefaultSweetResolutionX;
    float m_sweetResolutionY = kDefaultSweetResolutionY;
};

class GlyphStyle : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(GlyphStyle)
public:
    GlyphStyle();

    int32_t m_id = 0;
    float m_glyphOffsetX = 0.0f;
    float m_glyphOffsetY = 0.0f;
    gbuiStyleTexture m_texture;
    int32_t m_glyphTextureLeft = 0;
    int32_t m_glyphTextureTop = 0;
    int32_t m_glyphTextureWidth = 0;
    int32_t m_glyphTextureHeight = 0;
    float m_glyphShadowOffsetX = 1.0f;
    float m_glyphShadowOffsetY = 1.0f;
    float m_glyphShadowAlpha = 0.5f;
    NiColorA m_glyphColorByState[kStyleStates];
    uint32_t m_glyphFlagsByState[kStyleStates] = {};
    gbuiFrameOffset m_glyphTextureFrameOffsetsByState[kStyleStates];
    float m_sweetResolutionX = kDefaultSweetResolutionX;
    float m_sweetResolutionY = kDefaultSweetResolutionY;
};

class SoundStyle : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(SoundStyle)
public:
    int32_t m_id = 0;
    int32_t m_nDefaultFlag = -1;
    IntIntMap m_eventSoundIds;
    IntIntMap m_eventSoundEntries;
};
