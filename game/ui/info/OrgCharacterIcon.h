// The organisation screen's character icon: a small figure whose colour cell
// tells a level from 0 to 10, over a button the player clicks, hovers and
// selects. Every picture comes from the organisation screen's element atlas.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gbuiStyles.h"

class gbuiBasicControl;
class gbuiButton;
class gbuiPanel;

class OrgCharacterIcon {
public:
    static constexpr int32_t kIdBase = 23000;
    static constexpr const char* kAtlas = ".\\gui\\images\\org screen elements.tga";
    static constexpr float kWidth = 0.02875f;
    static constexpr float kHeight = 0.0366667f;

    // Both controls get the id kIdBase + the index; a negative index leaves
    // the button without its selected look. No event sink is set.
    explicit OrgCharacterIcon(int32_t characterIndex);
    ~OrgCharacterIcon();
    OrgCharacterIcon(const OrgCharacterIcon&) = delete;
    OrgCharacterIcon& operator=(const OrgCharacterIcon&) = delete;

    void AttachTo(gbuiBasicControl* control);
    // The figure's cell of a level; a disabled icon shows "none" whatever
    // the level.
    void SetLevel(int32_t level);
    void SetDisabled(bool disabled);
    // The figure's texel offset of a level (clamped to -1..10; -1: none).
    static float LevelCellX(int32_t level);

    enum Glyph { kBackdrop, kFigure, kFace, kRing, kGlyphCount };
    const GlyphStyle& GetGlyphStyle(Glyph glyph) const { return m_glyphStyles[glyph]; }

    int32_t m_characterIndex = -1;
    gbuiPanel* panel = nullptr;
    gbuiButton* button = nullptr;
    // Written by the organisation screen (the figure's value), not shown.
    std::string valueText;

private:
    gbuiStyleTexture m_atlas;
    std::array<GlyphStyle, kGlyphCount> m_glyphStyles;
    BasicControlStyle m_panelStyle;
    BasicControlStyle m_buttonStyle;
};
