// The control's look: its five drawables built, updated and removed from
// the style for a state, and restyled when the state changes.
#include <cmath>

#include "gbuiBasicControl.h"
#include "gbuiLocTable.h"
#include "gbuiScreenMetrics.h"
#include "gbuiStyles.h"

namespace {
// From the rectangle to the text each layer lies further below zero: rectangle, background glyph,
// border, foreground glyph, text. The narrowest gap is 0.05, between text and foreground glyph,
// and the shadow shift of 1/256 (about 0.004) is far smaller, so it does not reach the next layer.
constexpr float kRectangleDepth = -0.125f;
constexpr float kBackgroundDepth = -0.25f;
constexpr float kBorderDepth = -0.5f;
constexpr float kForegroundDepth = -0.75f;
constexpr float kTextDepth = -0.8f;
constexpr float kShadowDepth = 1.0f / 256.0f;
// A state's flag word: anchor at the control's centre; rectangle gradients.
constexpr uint32_t kDrawCentred = 0x40;
constexpr uint32_t kGradientVertical = 0x80;
constexpr uint32_t kGradientDiagonal = 0x100;

// Exact comparison with no tolerance: the smallest change in one channel counts as a new colour.
bool ColorDiffers(const NiColorA& a, const NiColorA& b) { return a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a; }

// Calls a setter only when the value differs, so restyling to an identical look costs two
// comparisons and touches nothing in the drawable.
void RestyleDrawable(gbuiDrawable* d, const NiColorA& color, uint32_t flags)
{
    if (ColorDiffers(d->m_color, color))
        d->SetColorA(color);
    if (d->m_flags != flags)
        d->SetFlags(flags);
}

void SetShadow(gbuiDrawable* d, float offsetX, float offsetY, float alpha)
{
    d->SetShadowAlpha(alpha);
    d->SetGeometryOffset(offsetX, offsetY, kShadowDepth, false);
}
}  // namespace

// Turns a style offset into a position inside the control. For a 200 by 50 control and an offset
// of (4, -2), a centred drawable is anchored at (104, 23), any other at (4, -2). ApplyStyleText
// does its own version because pixel text needs unit conversion and rounding.
void gbuiBasicControl::DrawableAnchor(uint32_t drawFlags, float offsetX, float offsetY, float& x, float& y) const
{
    x = offsetX;
    y = offsetY;
    if (drawFlags & kDrawCentred) {
        x += m_w / 2.0f;
        y += m_h / 2.0f;
    }
}

// Brings the text in line with the string style for look index b: removes it if the style has
// none, builds it if it is missing, otherwise restyles the existing one. The per-state arrays are
// indexed by b unchecked, so b must come from gbuiVisualStateIndex.
void gbuiBasicControl::ApplyStyleText(int b)
{
    StringStyle* S = m_style->m_stringStyle;
    if (!S) {
        if (m_pText) {
            // The node is reached through the drawable, so it must leave the scene before the
            // pointer is cleared.
            m_spScreenNode->RemoveChildNode(m_pText->GetNode());
            m_pText = nullptr;
        }
        return;
    }
    const uint32_t flags = S->m_textFlagsByState[b];
    // Pixel text's inset shrinks with the text on a smaller screen.
    const float inset = (flags & GBUI_DRAW_UNIT_COORDS) ? 1.0f : gbuiScreenMetrics::Get()->textScale;
    // With a textScale of 0.5 an offset of 8 becomes 4 for pixel text, while text in unit
    // coordinates keeps 8.
    const float offsetX = S->m_textOffsetX * inset, offsetY = S->m_textOffsetY * inset;
    float x = offsetX, y = offsetY;
    if (flags & kDrawCentred) {
        // A scaled control's size is in screen fractions, pixel text is
        // placed in pixels.
        const bool inPixels = (m_flags & GBUI_CTRL_SCALED) && !(flags & GBUI_DRAW_UNIT_COORDS);
        // A scaled control of width 0.25 on a screen 1280 wide gives w = 320; with an offset of
        // 3.5 x becomes 163.5, which the floor below turns into 163.
        const float w = inPixels ? m_w * gbuiScreenMetrics::Get()->width : m_w;
        const float h = inPixels ? m_h * gbuiScreenMetrics::Get()->height : m_h;
        x = w / 2.0f + offsetX;
        y = h / 2.0f + offsetY;
        // Centring can land on half a pixel, so pixel text is snapped to whole ones. The floor
        // rounds negative positions down too: -0.5 becomes -1. Unit coordinates are fractions and
        // must not be rounded.
        if (!(flags & GBUI_DRAW_UNIT_COORDS)) {
            x = std::floor(x);
            y = std::floor(y);
        }
    }
    // Remembered before the allocation, because m_pText is no longer null when the later steps ask
    // whether this call made it.
    const bool created = !m_pText;
    if (created) {
        m_pText = new gbuiString2D(S->GetFont(), offsetX, offsetY, fontScript,
                                   gbuiLookColor(S->m_textColorByState, b), flags, m_style->m_scaleX, m_style->m_scaleY,
                                   m_wordWrapWidth, m_lineSpacing);
        // Stays suspended until Resume near the end, after the string, position, mask, shadow and
        // reference height have been set.
        m_pText->m_suspended = true;
        // The control's own text wins; the localized couple is used only when that text is empty.
        // An existing drawable is not given its string again here.
        if (m_text.IsEmpty())
            m_pText->SetLocalizedText(m_pCoupleText);
        else
            m_pText->SetText(m_text.GetText());
    } else {
        RestyleDrawable(m_pText, gbuiLookColor(S->m_textColorByState, b), flags);
    }
    m_pText->SetPosition(x, y, kTextDepth, true);
    // Text made or moved after the clip was worked out still keeps inside it.
    if (!m_ancestoralClipRect.IsZero())
        ApplyClipToDrawable(m_pText, ScreenRect());
    // The mask is taken from the style only when the text is created, and zero means the style
    // sets none. Relayout has to follow the assignment, since the string was already set with the
    // earlier mask character.
    if (created && S->m_maskChar != 0 && S->m_maskChar != m_pText->m_maskCharacter) {
        m_pText->m_maskCharacter = S->m_maskChar;
        m_pText->Relayout();
    }
    SetShadow(m_pText, S->m_textShadowOffsetX, S->m_textShadowOffsetY, S->m_textShadowAlpha);
    m_pText->SetReferencePixelHeight(S->m_sweetResolutionY);
    if (created) {
        m_pText->Resume();
        // A hidden control still gets its text built, but the node stays out of the scene until
        // AttachDrawables adds it.
        if (!(m_state & GBUI_STATE_HIDDEN))
            m_spScreenNode->AddChildNode(m_pText->GetNode());
    }
}

// Serves both glyphs; they differ in member, style, depth and in the control's own texel offset,
// which only the foreground one receives.
void gbuiBasicControl::ApplyStyleGlyph(int b, bool foreground)
{
    // A reference, so that creating or clearing the glyph below changes the control's member and
    // not a local copy.
    NiPointer<gbuiGlyph2D>& glyph = foreground ? m_pForegroundGlyph : m_pBackgroundGlyph;
    GlyphStyle* S = foreground ? m_style->m_foregroundGlyphStyle : m_style->m_backgroundGlyphStyle;
    if (!S) {
        if (glyph) {
            m_spScreenNode->RemoveChildNode(glyph->GetNode());
            glyph = nullptr;
        }
        return;
    }
    const uint32_t flags = S->m_glyphFlagsByState[b];
    const bool created = !glyph;
    if (created) {
        // A glyph needs its texture.
        if (!S->m_texture.m_spTexture)
            return;
        glyph = new gbuiGlyph2D(S->m_texture.m_spTexture, S->m_glyphTextureLeft, S->m_glyphTextureTop,
                                S->m_glyphTextureWidth, S->m_glyphTextureHeight, S->m_glyphOffsetX, S->m_glyphOffsetY,
                                S->m_glyphColorByState[b], flags, m_style->m_scaleX, m_style->m_scaleY);
    } else {
        RestyleDrawable(glyph, S->m_glyphColorByState[b], flags);
    }
    // Worked out on every pass, not just at creation, because a centred glyph depends on the
    // control's current size.
    float x = 0.0f, y = 0.0f;
    DrawableAnchor(flags, S->m_glyphOffsetX, S->m_glyphOffsetY, x, y);
    glyph->SetPosition(x, y, foreground ? kForegroundDepth : kBackgroundDepth, true);
    SetShadow(glyph, S->m_glyphShadowOffsetX, S->m_glyphShadowOffsetY, S->m_glyphShadowAlpha);
    // The frame offset picks the state's picture within the texture. For the foreground a frame of
    // (32, 0) and a control offset of (0, 16) give (32, 16).
    const gbuiFrameOffset& frame = S->m_glyphTextureFrameOffsetsByState[b];
    if (foreground)
        glyph->SetTexelOffset(frame.x + m_foregroundGlyphOffset[0], frame.y + m_foregroundGlyphOffset[1]);
    else
        glyph->SetTexelOffset(frame.x, frame.y);
    glyph->SetReferencePixelHeight(S->m_sweetResolutionY);
    // A glyph made after the clip was worked out (a list row given an icon
    // style) keeps inside it too.
    if (created && !m_ancestoralClipRect.IsZero())
        ApplyClipToDrawable(glyph, ScreenRect());
    if (created && !(m_state & GBUI_STATE_HIDDEN))
        m_spScreenNode->AddChildNode(glyph->GetNode());
}

void gbuiBasicControl::ApplyGradient(int b)
{
    RectangleStyle* S = m_style->m_rectangleStyle;
    if (!m_pRectangle || !S)
        return;
    const uint32_t flags = S->m_rectFlagsByState[b];
    // If a flag word holds both gradient bits, vertical wins: 0x180 yields 0x80. With neither bit
    // the mode is 0 and SetGradient is not called.
    const uint32_t mode = (flags & kGradientVertical) ? kGradientVertical : (flags & kGradientDiagonal);
    if (mode)
        m_pRectangle->SetGradient(mode, S->m_rectColorByState[b], S->m_rectGradientColorByState[b]);
}

// Builds, restyles or removes the rectangle. Its size is chosen only at creation; later passes
// renew colour, flags, position, shadow and texture frame but leave width and height alone.
void gbuiBasicControl::ApplyStyleRectangle(int b)
{
    RectangleStyle* S = m_style->m_rectangleStyle;
    if (!S) {
        if (m_pRectangle) {
            m_spScreenNode->RemoveChildNode(m_pRectangle->GetNode());
            m_pRectangle = nullptr;
        }
        return;
    }
    const uint32_t flags = S->m_rectFlagsByState[b];
    float ox = S->m_rectOffsetX, oy = S->m_rectOffsetY;
    const bool created = !m_pRectangle;
    if (created) {
        float w = 0.0f, h = 0.0f;
        // Who decides the size depends on the style flags. With a style width of 120 and a control
        // width of 200, GBUI_CTRL_STYLE_SIZE gives 120 and no flag gives 200; in both cases a zero
        // falls back to the other value. GBUI_CTRL_FIT_TEXT takes the text's rectangle, and the
        // control's size where that has no extent.
        if (m_style->m_flags & GBUI_CTRL_STYLE_SIZE) {
            w = S->m_rectWidth != 0.0f ? S->m_rectWidth : m_w;
            h = S->m_rectHeight != 0.0f ? S->m_rectHeight : m_h;
        } else if (m_style->m_flags & GBUI_CTRL_FIT_TEXT) {
            ScreenRect r;
            GetTextRect(r);
            ox = r.left;
            oy = r.top;
            w = r.right - r.left != 0.0f ? r.right - r.left : m_w;
            h = r.bottom - r.top != 0.0f ? r.bottom - r.top : m_h;
        } else {
            w = m_w != 0.0f ? m_w : S->m_rectWidth;
            h = m_h != 0.0f ? m_h : S->m_rectHeight;
        }
        m_pRectangle = new gbuiRectangle(ox, oy, w, h, m_z, S->m_rectColorByState[b], flags, m_style->m_scaleX,
                                         m_style->m_scaleY, S->m_texture.m_spTexture, S->m_rectTextureOffsetX,
                                         S->m_rectTextureOffsetY, S->m_rectTextureWidth, S->m_rectTextureHeight);
    } else {
        RestyleDrawable(m_pRectangle, S->m_rectColorByState[b], flags);
        // True only when fit-text is set without style-size, the same precedence as at creation.
        // The text may have moved, so the offset is measured again.
        if ((m_style->m_flags & (GBUI_CTRL_STYLE_SIZE | GBUI_CTRL_FIT_TEXT)) == GBUI_CTRL_FIT_TEXT) {
            ScreenRect r;
            GetTextRect(r);
            ox = r.left;
            oy = r.top;
        }
    }
    float x = 0.0f, y = 0.0f;
    DrawableAnchor(flags, ox, oy, x, y);
    m_pRectangle->SetPosition(x, y, kRectangleDepth, true);
    SetShadow(m_pRectangle, S->m_rectShadowOffsetX, S->m_rectShadowOffsetY, S->m_rectShadowAlpha);
    m_pRectangle->SetTexelOffset(S->m_rectTextureFrameOffsetsByState[b].x, S->m_rectTextureFrameOffsetsByState[b].y);
    m_pRectangle->SetReferencePixelHeight(S->m_sweetResolutionY);
    ApplyGradient(b);
    if (created && !m_ancestoralClipRect.IsZero())
        ApplyClipToDrawable(m_pRectangle, ScreenRect());
    if (created && !(m_state & GBUI_STATE_HIDDEN))
        m_spScreenNode->AddChildNode(m_pRectangle->GetNode());
}

// Unlike the other drawables, an existing border gets only new colour, flags and texture frame and
// then returns; position, size and shadow are set once, at creation.
void gbuiBasicControl::ApplyStyleBorder(int b)
{
    BorderStyle* S = m_style->m_borderStyle;
    if (!S) {
        if (m_pBorder) {
            m_spScreenNode->RemoveChildNode(m_pBorder->GetNode());
            m_pBorder = nullptr;
        }
        return;
    }
    const uint32_t flags = S->m_borderFlagsByState[b];
    const gbuiFrameOffset& frame = S->m_borderTextureFrameOffsetsByState[b];
    if (m_pBorder) {
        RestyleDrawable(m_pBorder, gbuiLookColor(S->m_borderColorByState, b), flags);
        m_pBorder->SetTexelOffset(frame.x, frame.y);
        return;
    }
    float ox = 0.0f, oy = 0.0f, w = 0.0f, h = 0.0f;
    // Either flag makes the style's offset and size count, with the control's size in place of a
    // zero. Otherwise the border starts at the control's origin and the style's size is used only
    // where the control's is not above zero.
    if (m_style->m_flags & (GBUI_CTRL_STYLE_SIZE | GBUI_CTRL_FIT_TEXT)) {
        ox = S->m_borderOffsetX;
        oy = S->m_borderOffsetY;
        w = S->m_borderWidth != 0.0f ? S->m_borderWidth : m_w;
        h = S->m_borderHeight != 0.0f ? S->m_borderHeight : m_h;
    } else {
        w = m_w > 0.0f ? m_w : S->m_borderWidth;
        h = m_h > 0.0f ? m_h : S->m_borderHeight;
    }
    m_pBorder = new gbuiBorder(S->m_texture.m_spTexture, S->m_borderTextureLeft, S->m_borderTextureTop,
                               S->m_borderTextureRight, S->m_borderTextureBottom, S->m_borderMarginLeft,
                               S->m_borderMarginTop, S->m_borderMarginRight, S->m_borderMarginBottom, ox, oy, m_z, w, h,
                               gbuiLookColor(S->m_borderColorByState, b), flags, m_style->m_scaleX, m_style->m_scaleY,
                               S->m_borderTilingFlags);
    float x = 0.0f, y = 0.0f;
    DrawableAnchor(flags, ox, oy, x, y);
    m_pBorder->SetPosition(x, y, kBorderDepth, true);
    SetShadow(m_pBorder, S->m_borderShadowOffsetX, S->m_borderShadowOffsetY, S->m_borderShadowAlpha);
    m_pBorder->SetTexelOffset(frame.x, frame.y);
    m_pBorder->SetReferencePixelHeight(S->m_sweetResolutionY);
    if (!(m_state & GBUI_STATE_HIDDEN))
        m_spScreenNode->AddChildNode(m_pBorder->GetNode());
    // The border is first made at the style's size and then fitted to the measured text, which
    // ApplyStyleText must already have built.
    if (m_style->m_flags & GBUI_CTRL_FIT_TEXT) {
        ScreenRect r;
        GetTextRect(r);
        FitBorderToRect(r, 2, 2, true, false);
    }
}

// Full pass over all five drawables, able to create and remove them; SetState is the light one.
// Text goes first because a rectangle or border that fits the text measures it.
void gbuiBasicControl::ApplyStyle(uint32_t state)
{
    if (m_style) {
        const int b = gbuiVisualStateIndex(state, m_allowableStates);
        ApplyStyleText(b);
        ApplyStyleGlyph(b, false);
        ApplyStyleGlyph(b, true);
        ApplyStyleRectangle(b);
        ApplyStyleBorder(b);
    }
    // Set after the drawables: their hidden tests read m_state, so they see the value from before
    // this call. Rebuild passes m_state itself, where the two agree.
    m_state = state;
    if (m_flags & GBUI_CTRL_NO_HIT)
        return;
    // Only a hotspot with no width or no height is filled in, so one read from a layout or
    // computed earlier is kept. This also keeps ScaleHotspot from being applied again on the next
    // pass.
    if (m_hotspot.right - m_hotspot.left == 0.0f || m_hotspot.bottom - m_hotspot.top == 0.0f) {
        ScreenRect bounds;
        GetBounds(bounds);
        if (!bounds.IsZero() && m_style && (m_style->m_flags & GBUI_CTRL_FIT_TEXT)) {
            m_hotspot = bounds;
        } else {
            // The corner is kept and the control's size added: left 10 and width 100 give right
            // 110.
            m_hotspot.right = m_hotspot.left + m_w;
            m_hotspot.bottom = m_hotspot.top + m_h;
        }
        if (m_flags & GBUI_CTRL_SCALED)
            ScaleHotspot(true);
    }
}

// Restyles the drawables that already exist and neither creates, removes nor moves any. A change
// in the style's parts or in the control's size needs ApplyStyle.
void gbuiBasicControl::SetState(uint32_t state, bool force)
{
    if (state == m_state && !force)
        return;
    if (!m_style) {
        m_state = state;
        return;
    }
    const int b = gbuiVisualStateIndex(state, m_allowableStates);
    // Different state words can share one look index; then nothing is redrawn and only m_state
    // changes.
    if (b != gbuiVisualStateIndex(m_state, m_allowableStates)) {
        if (m_pText && m_style->m_stringStyle) {
            const StringStyle* S = m_style->m_stringStyle;
            RestyleDrawable(m_pText, gbuiLookColor(S->m_textColorByState, b), S->m_textFlagsByState[b]);
        }
        // Pass 0 is the background glyph, pass 1 the foreground, which again adds the control's
        // own offset to the frame.
        for (int f = 0; f < 2; ++f) {
            gbuiGlyph2D* glyph = f ? m_pForegroundGlyph : m_pBackgroundGlyph;
            const GlyphStyle* S = f ? m_style->m_foregroundGlyphStyle : m_style->m_backgroundGlyphStyle;
            if (!glyph || !S)
                continue;
            RestyleDrawable(glyph, S->m_glyphColorByState[b], S->m_glyphFlagsByState[b]);
            const gbuiFrameOffset& frame = S->m_glyphTextureFrameOffsetsByState[b];
            glyph->SetTexelOffset(frame.x + (f ? m_foregroundGlyphOffset[0] : 0.0f),
                                  frame.y + (f ? m_foregroundGlyphOffset[1] : 0.0f));
        }
        if (m_pRectangle && m_style->m_rectangleStyle) {
            const RectangleStyle* S = m_style->m_rectangleStyle;
            RestyleDrawable(m_pRectangle, S->m_rectColorByState[b], S->m_rectFlagsByState[b]);
            m_pRectangle->SetTexelOffset(S->m_rectTextureFrameOffsetsByState[b].x,
                                         S->m_rectTextureFrameOffsetsByState[b].y);
            ApplyGradient(b);
        }
        if (m_pBorder && m_style->m_borderStyle) {
            const BorderStyle* S = m_style->m_borderStyle;
            RestyleDrawable(m_pBorder, gbuiLookColor(S->m_borderColorByState, b), S->m_borderFlagsByState[b]);
            m_pBorder->SetTexelOffset(S->m_borderTextureFrameOffsetsByState[b].x,
                                      S->m_borderTextureFrameOffsetsByState[b].y);
        }
    }
    // Assigned last, because the comparison of look indices above needs the old state.
    m_state = state;
}

// Remakes the control's nodes and look, dropping its event sink, children and tab order. Existing
// drawables survive: they are detached before MakeNodes and attached again after it.
void gbuiBasicControl::Rebuild(gbuiGUIPartition* partition)
{
    (void)partition;
    m_pEventSink = nullptr;
    // Ends only because RemoveChild takes the child out of m_children, so First moves on to the
    // next one.
    while (gbuiBasicControl* child = m_children.First())
        RemoveChild(child);
    m_tabOrder.RemoveAll();
    DetachDrawables();
    MakeNodes();
    // Must come before ApplyStyle, which attaches only the drawables it creates itself; those that
    // already exist depend on this call.
    if (!(m_state & GBUI_STATE_HIDDEN))
        AttachDrawables();
    SetPositionXYZ(m_x, m_y, m_z, true);
    ApplyStyle(m_state);
}

void gbuiBasicControl::AttachDrawables()
{
    // DetachDrawables lists the same five in reverse, with the child node first instead of last;
    // change both together.
    gbuiDrawable* drawables[5] = {m_pRectangle, m_pBackgroundGlyph, m_pForegroundGlyph, m_pBorder, m_pText};
    for (gbuiDrawable* d : drawables) {
        if (d)
            m_spScreenNode->AddChildNode(d->GetNode());
    }
    m_spScreenNode->AddChildNode(m_spChildNode);
}

void gbuiBasicControl::DetachDrawables()
{
    // Before the first MakeNodes there is no screen node and so nothing to detach.
    if (!m_spScreenNode)
        return;
    // Last attached first: each then leaves the end of the node's child
    // array, which shrinks again, so showing and hiding a control over and
    // over does not grow it.
    m_spScreenNode->RemoveChildNode(m_spChildNode);
    gbuiDrawable* drawables[5] = {m_pText, m_pBorder, m_pForegroundGlyph, m_pBackgroundGlyph, m_pRectangle};
    for (gbuiDrawable* d : drawables) {
        if (d)
            m_spScreenNode->RemoveChildNode(d->GetNode());
    }
}

void gbuiBasicControl::SetGlyphOffset(float x, float y)
{
    // Stored even when there is no foreground glyph yet, so one built later by ApplyStyleGlyph
    // picks it up.
    m_foregroundGlyphOffset[0] = x;
    m_foregroundGlyphOffset[1] = y;
    if (m_pForegroundGlyph)
        m_pForegroundGlyph->SetTexelOffset(x, y);
}
