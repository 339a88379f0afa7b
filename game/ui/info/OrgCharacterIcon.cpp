/*
 * Builds a small icon of two controls from one atlas: a panel draws a figure whose cell stands for
 * a level, and a button on it draws a face and a highlight ring. The constructor fills the glyph
 * styles first, points the two control styles at them and then makes the controls, so the icon
 * owns what its controls draw with. AttachTo hangs the panel, with the button as its child, under
 * another control.
 */
#include "OrgCharacterIcon.h"

#include <algorithm>

#include "gbuiButton.h"
#include "gbuiDrawable.h"
#include "gbuiPanel.h"

namespace {

constexpr uint32_t kIconStyleFlags = 0x4408;

// Gives each state the same white colour and flags, so the constructor's changes for single states
// must come after this call or they would be overwritten. With fadedWhenOut, states 7 and 8 drop
// to an alpha of 0.4.
void SetUpIconGlyph(GlyphStyle& style, const gbuiStyleTexture& atlas, int32_t left, int32_t top, int32_t width,
                    int32_t height, float offsetX, float offsetY, bool fadedWhenOut)
{
    style.m_texture.m_spTexture = atlas.m_spTexture;
    style.m_glyphTextureLeft = left;
    style.m_glyphTextureTop = top;
    style.m_glyphTextureWidth = width;
    style.m_glyphTextureHeight = height;
    style.m_glyphOffsetX = offsetX;
    style.m_glyphOffsetY = offsetY;
    for (int i = 0; i < kStyleStates; ++i) {
        style.m_glyphColorByState[i] = NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
        style.m_glyphFlagsByState[i] = GBUI_DRAW_UNIT_COORDS;
    }
    if (fadedWhenOut) {
        style.m_glyphColorByState[7] = NiColorA(1.0f, 1.0f, 1.0f, 0.4f);
        style.m_glyphColorByState[8] = NiColorA(1.0f, 1.0f, 1.0f, 0.4f);
    }
    style.m_sweetResolutionY = 1.0f / 600.0f;
}

}  // namespace

OrgCharacterIcon::OrgCharacterIcon(int32_t characterIndex) : m_characterIndex(characterIndex)
{
    m_atlas.Load(kAtlas, nullptr);
    // A backdrop style that no control uses is set up with the others.
    SetUpIconGlyph(m_glyphStyles[kBackdrop], m_atlas, 31, 30, 23, 22, 0.0f, 0.0f, true);
    SetUpIconGlyph(m_glyphStyles[kFigure], m_atlas, 100, 53, 19, 18, 0.00125f, 0.0016667f, true);
    SetUpIconGlyph(m_glyphStyles[kFace], m_atlas, 132, 1, 16, 14, 0.005f, 0.0083333f, true);
    SetUpIconGlyph(m_glyphStyles[kRing], m_atlas, 88, 0, 40, 34, -0.0125f, -0.01f, false);
    // The face moves one cell right while selected.
    for (int i : {4, 5, 6, 8})
        m_glyphStyles[kFace].m_glyphTextureFrameOffsetsByState[i] = gbuiFrameOffset{16.0f, 0.0f};
    // The ring shows only while hovered or pressed.
    for (int i : {0, 1, 4, 7, 8})
        m_glyphStyles[kRing].m_glyphColorByState[i] = NiColorA(0.0f, 0.0f, 0.0f, 0.0f);

    // The figure's offset moves only the foreground.
    m_panelStyle.m_flags = kIconStyleFlags;
    m_panelStyle.m_focusRectangleColor = NiColorA(0.0f, 0.0f, 0.0f, 0.0f);
    // These pointers lead into the icon's own m_glyphStyles, which is why the icon must not be
    // copied.
    m_panelStyle.m_backgroundGlyphStyle = &m_glyphStyles[kFigure];
    m_panelStyle.m_foregroundGlyphStyle = &m_glyphStyles[kFigure];
    m_buttonStyle.m_flags = kIconStyleFlags;
    m_buttonStyle.m_focusRectangleColor = NiColorA(0.0f, 0.0f, 0.0f, 0.0f);
    m_buttonStyle.m_backgroundGlyphStyle = &m_glyphStyles[kFace];
    m_buttonStyle.m_foregroundGlyphStyle = &m_glyphStyles[kRing];

    const int32_t id = kIdBase + characterIndex;
    panel = new gbuiPanel(id, &m_panelStyle, 0.0f, 0.0f, kWidth, kHeight, "", "");
    button = new gbuiButton(id, &m_buttonStyle, 0.0f, 0.0f, kWidth, kHeight, "", "");
    button->SetParent(panel);
    const uint32_t state = characterIndex >= 0 ? (button->m_state | GBUI_STATE_SELECTED)
                                               : (button->m_state & ~GBUI_STATE_SELECTED);
    if (state != button->m_state)
        button->SetState(state, true);
    for (int32_t code : {1, 18, 19, 20}) {
        panel->EnableEvent(code);
        button->EnableEvent(code);
    }
}

OrgCharacterIcon::~OrgCharacterIcon()
{
    // The controls go first, the child button before its panel, because their styles are members
    // of this object. The glyph styles then drop their texture references before the atlas is
    // released.
    delete button;
    delete panel;
    for (GlyphStyle& style : m_glyphStyles)
        style.m_texture.m_spTexture = nullptr;
    m_atlas.Release();
}

void OrgCharacterIcon::AttachTo(gbuiBasicControl* control)
{
    if (panel)
        panel->SetParent(control);
}

float OrgCharacterIcon::LevelCellX(int32_t level)
{
    // An offset of 0 keeps the figure's own cell at texel 100. The others step back to cells 20
    // texels apart: level 0 lands on 100 - 99 = 1, level 5 on 41 and level 10 on 81.
    level = std::clamp(level, -1, 10);
    if (level < 0)
        return 0.0f;
    if (level == 0)
        return -99.0f;
    if (level <= 3)
        return -79.0f;
    if (level <= 6)
        return -59.0f;
    if (level <= 9)
        return -39.0f;
    return -19.0f;
}

void OrgCharacterIcon::SetLevel(int32_t level)
{
    if (!panel)
        return;
    // The state is read only here, so disable or enable the icon first and set its level
    // afterwards.
    if (panel->IsOutOfPlay())
        level = -1;
    panel->SetGlyphOffset(LevelCellX(level), 0.0f);
}

void OrgCharacterIcon::SetDisabled(bool disabled)
{
    for (gbuiBasicControl* control : {static_cast<gbuiBasicControl*>(panel), static_cast<gbuiBasicControl*>(button)}) {
        if (!control)
            continue;
        if (disabled)
            control->Disable(false);
        else
            control->Enable(false);
    }
}
