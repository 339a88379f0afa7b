// The control's placement, size, visibility, clipping, hit testing, bounds
// and enabling.
#include <cfloat>
#include <cmath>

#include "NiPixelData.h"
#include "NiSourceTexture.h"
#include "gbuiBasicControl.h"
#include "gbuiBatch.h"
#include "gbuiGlyph2D.h"
#include "gbuiLib.h"
#include "gbuiScreenMetrics.h"
#include "gbuiStyles.h"

// --- Placement

void gbuiBasicControl::SetPositionXYZ(float x, float y, float z, bool force)
{
    // A forced call is needed when the coordinates are the same but something else behind the
    // placement has changed, such as the size of a centred control: SetSize does not move the
    // node.
    if (!force && x == m_x && y == m_y && z == m_z)
        return;
    m_x = x;
    m_y = y;
    m_z = z;
    float X = m_x, Y = m_y, width = m_w, height = m_h;
    // Scaled controls hold fractions of the screen. On a screen 1024 wide, x 0.5 and width 0.25
    // become 512 and 256, and centring then puts the node at 384.
    if (m_flags & GBUI_CTRL_SCALED) {
        const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
        X *= m->width;
        width *= m->width;
        Y *= m->height;
        height *= m->height;
    }
    // Adding a half before floor rounds to whole pixels, so 10.5 gives 11 and -10.5 gives -10.
    const float px = (m_flags & GBUI_CTRL_CENTER_X) ? std::floor(X - width / 2.0f + 0.5f) : std::floor(X + 0.5f);
    const float py = (m_flags & GBUI_CTRL_CENTER_Y) ? std::floor(Y - height / 2.0f + 0.5f) : std::floor(Y + 0.5f);
    m_spScreenNode->SetTranslate(NiPoint3(px, py, m_z));
    m_spScreenNode->UpdateAtTime(0.0f, false);
    // The parent's clip is stored relative to this control's position, so a move can change it
    // even when the parent stays as it was.
    if (UpdateClipRect())
        UpdateChildClipRects();
}

void gbuiBasicControl::SetPosition(float x, float y, bool force) { SetPositionXYZ(x, y, m_z, force); }

void gbuiBasicControl::SetDepth(float z)
{
    if (z != m_z)
        SetPositionXYZ(m_x, m_y, z, false);
}

void gbuiBasicControl::SetX(float x)
{
    if (x != m_x)
        SetPosition(x, m_y, false);
}

void gbuiBasicControl::GetScreenPosition(float& x, float& y, float& z) const
{
    x = y = z = 0.0f;
    // Each node's translation is already in pixels, with centring and rounding done, so the sum is
    // in pixels for scaled controls too.
    for (const gbuiBasicControl* c = this; IsRealParent(c); c = c->m_pParent) {
        const NiPoint3& t = c->m_spScreenNode->GetTranslate();
        x += t.x;
        y += t.y;
        z += t.z;
    }
}

void gbuiBasicControl::SetSize(float w, float h)
{
    // ScreenRect takes left, right, top, bottom, in that order. The hotspot starts in the
    // control's own units.
    m_hotspot = ScreenRect(0.0f, w, 0.0f, h);
    // With this flag the rectangle and border keep the size they have, and only the control's own
    // size changes.
    if (!(m_flags & GBUI_CTRL_STYLE_SIZE)) {
        if (m_pRectangle)
            m_pRectangle->SetSize(w, h);
        if (m_pBorder)
            m_pBorder->SetSize(w, h);
    }
    m_w = w;
    m_h = h;
    // A control that clips to its own box gets the new box as its clip. This comes before
    // ScaleHotspot because clip rectangles stay in the control's units, while hit testing compares
    // the hotspot with pixels.
    if (!m_clipRect.IsZero())
        SetRect(m_hotspot);
    if (m_flags & GBUI_CTRL_SCALED)
        ScaleHotspot(true);
    // The focus frame goes round the control as it is now (a text box that
    // grew with its lines), not as it was when it took the keys.
    if (GetRoles().active == this && gbuiLib::Exists())
        gbuiLib::Get()->ShowFocusRectangle(this);
}

// --- Visibility

void gbuiBasicControl::Show(bool force)
{
    if (force || (m_state & GBUI_STATE_HIDDEN)) {
        m_state &= ~GBUI_STATE_HIDDEN;
        AttachDrawables();
    }
    // Registration does not depend on the hidden flag, so a root is handed to the library on every
    // call.
    if (!m_pParent)
        gbuiLib::Get()->AddRootControl(this);
    if (UpdateClipRect())
        UpdateChildClipRects();
    if (!(m_flags & GBUI_CTRL_TAB_EXCLUDED))
        gbuiBatch::RebuildTopmostTabOrder(this);
    gbuiBatch::UpdateAtTime(m_spScreenNode);
}

void gbuiBasicControl::Hide(bool force)
{
    if (force || !(m_state & GBUI_STATE_HIDDEN)) {
        // The role is passed on while this control is still shown and in the order. The
        // neighbour's Activate may refuse, and then no control is active.
        if (GetRoles().active == this) {
            Deactivate();
            if (gbuiBasicControl* next = GetNextInTabOrder(); next && next != this)
                next->Activate();
        }
        DetachDrawables();
        m_state |= GBUI_STATE_HIDDEN;
    }
    // Hiding copes with a library that is gone and with a missing node, so it can run during
    // teardown.
    if (!m_pParent && gbuiLib::Exists())
        gbuiLib::Get()->RemoveRootControl(this);
    if (m_spScreenNode)
        gbuiBatch::UpdateAtTime(m_spScreenNode);
}

void gbuiBasicControl::RebuildTopmostTabOrder()
{
    // Goes to the topmost control because RebuildTabOrder ignores a control that has a parent.
    gbuiBasicControl* top = GetTopmostParent();
    if (IsRealParent(top))
        top->RebuildTabOrder();
}

// --- Clipping

void gbuiBasicControl::SetRect(const ScreenRect& rect)
{
    if (rect != m_clipRect) {
        m_clipRect = rect;
        // Writing straight into the member is sound because the calculation reads this control's
        // own clip and its parent's result, never this control's old result.
        ComputeAncestoralClipRect(m_ancestoralClipRect);
        ApplyClipToAll();
    }
    // Runs even for an unchanged rectangle; children whose result stays the same stop the descent
    // themselves.
    UpdateChildClipRects();
}

void gbuiBasicControl::ComputeAncestoralClipRect(ScreenRect& out) const
{
    ComputeClipFromArea(ScreenRect(0.0f, m_w, 0.0f, m_h), out);
}

// Gives one of three results in this control's units, relative to its position: a zero rectangle
// for no clipping, the clipped-away mark when nothing can show, or the visible part.
void gbuiBasicControl::ComputeClipFromArea(const ScreenRect& area, ScreenRect& out) const
{
    ScreenRect A = area;
    bool clipped = false;
    if (!m_clipRect.IsZero()) {
        if (m_clipRect.IsClippedAway()) {
            out.SetClippedAway();
            return;
        }
        // The control's own clip replaces the area passed in, which counts only when there is no
        // such clip.
        A = m_clipRect;
        clipped = true;
        if (A.right <= A.left || A.bottom <= A.top) {
            out.SetClippedAway();
            return;
        }
    }
    // One level up is enough, since the parent's result already includes its ancestors. The parent
    // must therefore be brought up to date before its children.
    if (IsRealParent(m_pParent) && !m_pParent->m_ancestoralClipRect.IsZero()) {
        ScreenRect C = m_pParent->m_ancestoralClipRect;
        if (C.IsClippedAway()) {
            out.SetClippedAway();
            return;
        }
        clipped = true;
        const bool parentScaled = (m_pParent->m_flags & GBUI_CTRL_SCALED) != 0;
        const bool scaled = (m_flags & GBUI_CTRL_SCALED) != 0;
        const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
        // Parent and child may count in different units. With a screen 800 wide, a scaled parent's
        // left edge of 0.25 becomes 200 for a pixel child, and the other way round 200 becomes
        // 0.25.
        if (parentScaled && !scaled) {
            C = ScreenRect(std::floor(C.left * m->width + 0.5f), std::floor(C.right * m->width + 0.5f),
                           std::floor(C.top * m->height + 0.5f), std::floor(C.bottom * m->height + 0.5f));
        } else if (scaled && !parentScaled) {
            C = ScreenRect(C.left / m->width, C.right / m->width, C.top / m->height, C.bottom / m->height);
        }
        // Moves the parent's rectangle into this control's coordinates. For a parent clip from 0
        // to 100 and a child at x 30 with width 100, it becomes -30 to 70, and 0 to 70 stays
        // visible.
        C.Translate(-m_x, -m_y);
        if (!A.Intersect(C)) {
            out.SetClippedAway();
            return;
        }
    }
    // If neither this control nor its parent clips, the zero rectangle is returned instead of the
    // area, so drawables are not cut at the control's box.
    out = clipped ? A : ScreenRect();
}

void gbuiBasicControl::ApplyClipToAll(bool sharedOnly)
{
    gbuiDrawable* drawables[5] = {m_pForegroundGlyph, m_pBackgroundGlyph, m_pRectangle, m_pBorder, m_pText};
    for (gbuiDrawable* d : drawables) {
        // With sharedOnly set, drawables that only one holder references are left alone. The empty
        // rectangle passed on means no limit beyond the control's own clip.
        if (d && (!sharedOnly || d->GetRefCount() > 1))
            ApplyClipToDrawable(d, ScreenRect());
    }
    // The focus rectangle belongs to the library but hangs on the active control's node, so it has
    // to follow that control's clip.
    if (GetRoles().active == this && gbuiLib::Exists() && gbuiLib::Get()->m_spFocusRectangle)
        ApplyClipToDrawable(gbuiLib::Get()->m_spFocusRectangle, ScreenRect());
}

bool gbuiBasicControl::UpdateClipRect()
{
    ScreenRect r;
    ComputeAncestoralClipRect(r);
    // The result tells callers whether to go on to the children; an unchanged clip saves the whole
    // walk below.
    if (r == m_ancestoralClipRect)
        return false;
    m_ancestoralClipRect = r;
    ApplyClipToAll();
    return true;
}

void gbuiBasicControl::UpdateChildClipRects()
{
    m_children.PushCursor();
    for (gbuiBasicControl* c = m_children.First(); c; c = m_children.Next()) {
        // A child whose clip did not change hides nothing new from its descendants, so its branch
        // is skipped.
        if (c->UpdateClipRect())
            c->UpdateChildClipRects();
    }
    m_children.PopCursor();
}

void gbuiBasicControl::ApplyClipToDrawable(gbuiDrawable* drawable, const ScreenRect& rect) const
{
    if (!drawable)
        return;
    // Rectangles are in the control's units; a drawable of the other kind
    // (pixel text on a scaled control) clips in its own, or a fraction of a
    // pixel would hide it.
    const bool scaled = (m_flags & GBUI_CTRL_SCALED) != 0;
    auto inDrawableUnits = [&](const ScreenRect& r) {
        // The zero and clipped-away rectangles are marks and not measurements, so they pass
        // through without conversion.
        if (scaled == drawable->IsRelative() || r.IsZero() || r.IsClippedAway())
            return r;
        const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
        if (scaled)
            return ScreenRect(std::floor(r.left * m->width + 0.5f), std::floor(r.right * m->width + 0.5f),
                              std::floor(r.top * m->height + 0.5f), std::floor(r.bottom * m->height + 0.5f));
        return ScreenRect(r.left / m->width, r.right / m->width, r.top / m->height, r.bottom / m->height);
    };
    // A drawable's clip is relative to its own anchor. A clip from 0 to 100 on a drawable at x 20
    // becomes -20 to 80. The shift comes after the unit conversion because the anchor is in the
    // drawable's units.
    const float dx = -drawable->m_position.x, dy = -drawable->m_position.y;
    const ScreenRect area = inDrawableUnits(rect);
    ScreenRect result;
    if (m_ancestoralClipRect.IsZero()) {
        result = area;
        if (!area.IsZero())
            result.Translate(dx, dy);
    } else if (m_ancestoralClipRect.IsClippedAway()) {
        result.SetClippedAway();
    } else {
        result = inDrawableUnits(m_ancestoralClipRect);
        if (!area.IsZero())
            result.Intersect(area);
        // The clipped-away mark must not be shifted, or it might no longer be recognised.
        if (!result.IsClippedAway())
            result.Translate(dx, dy);
    }
    drawable->SetClipRect(result);
}

// --- Hit testing

namespace {
// Whether the point (pixels from the control's position) falls on the
// control's background picture: a picture drawn wider or taller than the
// control's own box (a button sized to its caption over a fixed picture) is
// still the control wherever the player sees it.
bool gbuiInDrawnBackground(const gbuiBasicControl& control, float x, float y)
{
    const gbuiGlyph2D* glyph = control.m_pBackgroundGlyph;
    if (!glyph)
        return false;
    float w = 0.0f, h = 0.0f;
    glyph->GetSize(w, h);
    float left = glyph->m_position.x, top = glyph->m_position.y;
    // A relative glyph is measured in fractions of the screen, while the point is in pixels.
    if (glyph->IsRelative()) {
        const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
        w *= m->width;
        left *= m->width;
        h *= m->height;
        top *= m->height;
    }
    // The anchor is then the picture's middle. A picture 200 wide anchored at 50 covers -50 to
    // 150, wider than a control box from 0 to 100.
    if (glyph->m_flags & GBUI_DRAW_CENTER_X)
        left -= w / 2.0f;
    if (glyph->m_flags & GBUI_DRAW_CENTER_Y)
        top -= h / 2.0f;
    // Edges count as inside, but a picture without width or height is never hit.
    return w > 0.0f && h > 0.0f && x >= left && x <= left + w && y >= top && y <= top + h;
}
}  // namespace

bool gbuiBasicControl::InOwnBox(float x, float y) const
{
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    GetScreenPosition(px, py, pz);
    // Compares in screen pixels, edges included. The drawn picture is ignored here, which is what
    // lets FindControlAt tell an overhang from a hit on the box.
    return x >= px + m_hotspot.left && x <= px + m_hotspot.right && y >= py + m_hotspot.top &&
           y <= py + m_hotspot.bottom;
}

bool gbuiBasicControl::ContainsPoint(float x, float y) const
{
    if ((m_flags & GBUI_CTRL_NO_HIT) || IsHiddenInTree())
        return false;
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    GetScreenPosition(px, py, pz);
    const float left = px + m_hotspot.left, top = py + m_hotspot.top;
    // Missing the box is not final: the point may still lie on the background picture outside it.
    if ((x < left || x > px + m_hotspot.right || y < top || y > py + m_hotspot.bottom) &&
        !gbuiInDrawnBackground(*this, x - px, y - py))
        return false;
    const gbuiGlyph2D* glyph = nullptr;
    const GlyphStyle* G = nullptr;
    // The foreground picture is preferred for the alpha test. Without a matching flag, glyph and
    // style, the box or picture hit above is enough.
    if (m_pForegroundGlyph && (m_flags & GBUI_CTRL_ALPHA_FOREGROUND) && m_style && m_style->m_foregroundGlyphStyle) {
        glyph = m_pForegroundGlyph;
        G = m_style->m_foregroundGlyphStyle;
    } else if (m_pBackgroundGlyph && (m_flags & GBUI_CTRL_ALPHA_BACKGROUND) && m_style &&
               m_style->m_backgroundGlyphStyle) {
        glyph = m_pBackgroundGlyph;
        G = m_style->m_backgroundGlyphStyle;
    } else {
        return true;
    }
    const auto* source =
        static_cast<NiSourceTexture*>(NiObject::CastIfKindOf(&NiSourceTexture::ms_RTTI, glyph->m_spTexture));
    NiPixelData* pixels = source ? source->GetSourcePixelData() : nullptr;
    // The test reads the fourth byte of a texel, so it needs pixels in memory with four bytes
    // each. Otherwise the point counts as a hit.
    if (!pixels || !pixels->GetPixels(0) || pixels->GetPixelStride() != 4)
        return true;
    float offU = 0.0f, offV = 0.0f;
    glyph->GetTexelOffset(offU, offV);
    // A zero scale is read as 1 to avoid dividing by zero.
    const float sx = glyph->m_scaleX != 0.0f ? glyph->m_scaleX : 1.0f;
    const float sy = glyph->m_scaleY != 0.0f ? glyph->m_scaleY : 1.0f;
    // Undoes the drawing scale and adds the glyph's place in its texture. A point 30 pixels from
    // the left at scale 2, with texture left 64, no texel offset and glyph offset 5, lands on
    // column 74.
    const double tx = std::trunc((x - left) / sx + float(G->m_glyphTextureLeft) + offU - G->m_glyphOffsetX);
    const double ty = std::trunc((y - top) / sy + float(G->m_glyphTextureTop) + offV - G->m_glyphOffsetY);
    // A texel outside the image counts as transparent.
    if (!(tx >= 0.0 && ty >= 0.0 && tx < double(pixels->GetWidth(0)) && ty < double(pixels->GetHeight(0))))
        return false;
    // Rows follow one another at four bytes a texel: column 74 of row 2 in an image 256 wide
    // starts at byte (512 + 74) * 4 = 2344. Only an alpha of exactly 0 lets the point through.
    const uint8_t* texel = pixels->GetPixels(0) + (size_t(ty) * pixels->GetWidth(0) + size_t(tx)) * 4;
    return texel[3] != 0;
}

gbuiBasicControl* gbuiBasicControl::FindControlAt(float x, float y)
{
    const bool clips = !m_clipRect.IsZero();
    // A clipping control rules out its whole subtree when the point misses it. Without a clip,
    // children are searched even outside this control's box.
    if (clips && !ContainsPoint(x, y))
        return nullptr;
    // A control found only on the part of its picture that lies outside
    // its own box gives way to a later sibling whose own box holds the
    // point: that sibling is drawn over the picture (a group's backdrop
    // under the figures of its members).
    gbuiBasicControl* found = nullptr;
    gbuiBasicControl* overhang = nullptr;
    m_children.PushCursor();
    // The first child in list order with a hit in its own box ends the search.
    for (gbuiBasicControl* c = m_children.First(); c && !found; c = m_children.Next()) {
        found = c->FindControlAt(x, y);
        if (found && !found->InOwnBox(x, y)) {
            // Only the first overhang is kept, so among several of them the earlier sibling wins.
            if (!overhang)
                overhang = found;
            found = nullptr;
        }
    }
    m_children.PopCursor();
    if (!found)
        found = overhang;
    if (found)
        return found;
    // Children come before the control itself. A clipping control has already passed ContainsPoint
    // above.
    if (clips || ContainsPoint(x, y))
        return this;
    return nullptr;
}

// --- Bounds

namespace {
struct gbuiBoundsUnion {
    // Starts inside out, so the first box added sets all four edges. Adding 0 to 10 and then -5 to
    // 5 gives -5 to 10.
    ScreenRect r{FLT_MAX, -FLT_MAX, FLT_MAX, -FLT_MAX};
    void Add(float left, float top, float w, float h)
    {
        r.left = std::fmin(r.left, left);
        r.top = std::fmin(r.top, top);
        r.right = std::fmax(r.right, left + w);
        r.bottom = std::fmax(r.bottom, top + h);
    }
    // A drawable of that size at its anchor, moved back by half with the
    // centring flags.
    void AddCentred(const gbuiDrawable* d, float w, float h)
    {
        const float left = d->m_position.x - ((d->m_flags & GBUI_DRAW_CENTER_X) ? w / 2.0f : 0.0f);
        const float top = d->m_position.y - ((d->m_flags & GBUI_DRAW_CENTER_Y) ? h / 2.0f : 0.0f);
        Add(left, top, w, h);
    }
    void AddText(const gbuiString2D* text)
    {
        float w = 0.0f, h = 0.0f;
        text->GetExtent(w, h);
        float left = text->m_position.x;
        // Right alignment wins over centring when both flags are set.
        if (text->m_flags & gbuiDrawable::kRightAlign)
            left -= w;
        else if (text->m_flags & GBUI_DRAW_CENTER_X)
            left -= w / 2.0f;
        const float top = text->m_position.y - ((text->m_flags & GBUI_DRAW_CENTER_Y) ? h / 2.0f : 0.0f);
        Add(left, top, w, h);
    }
    void AddGlyph(const gbuiGlyph2D* glyph)
    {
        float w = 0.0f, h = 0.0f;
        glyph->GetSize(w, h);
        AddCentred(glyph, w, h);
    }
    ScreenRect Result() const
    {
        // Nothing was added, so the starting extremes are turned into a zero rectangle.
        if (r.left == FLT_MAX || r.right == -FLT_MAX || r.top == FLT_MAX || r.bottom == -FLT_MAX)
            return ScreenRect();
        return r;
    }
};
}  // namespace

void gbuiBasicControl::GetBounds(ScreenRect& out) const
{
    gbuiBoundsUnion u;
    if (m_pText)
        u.AddText(m_pText);
    if (m_pForegroundGlyph)
        u.AddGlyph(m_pForegroundGlyph);
    if (m_pBackgroundGlyph)
        u.AddGlyph(m_pBackgroundGlyph);
    // The rectangle's stored size has its scale applied here, while the border's size is taken as
    // it stands.
    if (m_pRectangle)
        u.AddCentred(m_pRectangle, m_pRectangle->m_width * m_pRectangle->m_scaleX,
                     m_pRectangle->m_height * m_pRectangle->m_scaleY);
    if (m_pBorder)
        u.AddCentred(m_pBorder, m_pBorder->m_width, m_pBorder->m_height);
    out = u.Result();
}

void gbuiBasicControl::GetTextRect(ScreenRect& out) const
{
    // Covers the caption and foreground picture only; a frame fitted to this result does not grow
    // from its own earlier size, as it would with GetBounds.
    gbuiBoundsUnion u;
    if (m_pText)
        u.AddText(m_pText);
    if (m_pForegroundGlyph)
        u.AddGlyph(m_pForegroundGlyph);
    out = u.Result();
}

void gbuiBasicControl::FitBorderToRect(const ScreenRect& rect, int32_t marginX, int32_t marginY, bool resizeControl,
                                       bool moveBorder)
{
    if (!m_pBorder)
        return;
    gbuiBorder* b = m_pBorder;
    float sx = b->m_scaleX, sy = b->m_scaleY;
    // Brings texture pixels to screen fractions, the same length both ways. With a reference of
    // 0.001 on a 1024 by 768 screen and scale 1, sx is 0.00075 and sy 0.001, each 0.768 pixels.
    if (b->IsRelative()) {
        const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
        sx = sx * b->m_referencePixelHeight * m->height / m->width;
        sy = sy * b->m_referencePixelHeight;
    }
    // Adds the frame's left and right parts and the extra margin. A texture 64 wide with margins
    // at 8 and 56 and marginX 4 adds 64 - 56 + 8 + 4 = 20 at scale 1, so a rectangle 100 wide gets
    // a border of 120.
    const float w = (rect.right - rect.left) +
                    sx * float(b->m_textureRight - b->m_textureLeft - b->m_marginRight + b->m_marginLeft + marginX);
    const float h = (rect.bottom - rect.top) +
                    sy * float(b->m_textureBottom - b->m_textureTop - b->m_marginBottom + b->m_marginTop + marginY);
    b->SetSize(w, h);
    // Shifts by the left part and half the extra margin. In the same example this is -10, and the
    // border runs from -10 to 110. The shift is counted from the control's origin, not from
    // rect.left.
    if (moveBorder)
        b->SetPosition2D(sx * (float(-b->m_marginLeft) - float(marginX) / 2.0f),
                         sy * (float(-b->m_marginTop) - float(marginY) / 2.0f), false);
    // Measured after the border has its new size and place, since GetBounds includes it. The size
    // stays in the control's units, while a scaled control's hotspot is turned into pixels.
    if (resizeControl) {
        ScreenRect bounds;
        GetBounds(bounds);
        m_w = bounds.right - bounds.left;
        m_h = bounds.bottom - bounds.top;
        m_hotspot = bounds;
        if (m_flags & GBUI_CTRL_SCALED) {
            const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
            m_hotspot = ScreenRect(bounds.left * m->width, bounds.right * m->width, bounds.top * m->height,
                                   bounds.bottom * m->height);
        }
    }
}

// --- Enabling

void gbuiBasicControl::MarkSubtreeDisabled()
{
    m_children.PushCursor();
    for (gbuiBasicControl* c = m_children.First(); c; c = m_children.Next()) {
        // A marked child has had its subtree marked already. The mark is separate from the child's
        // own disabled flag, so enabling the parent later does not enable a child disabled by
        // itself.
        if (c->m_state & GBUI_STATE_PARENT_DISABLED)
            continue;
        c->SetState(c->m_state | GBUI_STATE_PARENT_DISABLED, false);
        c->MarkSubtreeDisabled();
    }
    m_children.PopCursor();
}

void gbuiBasicControl::UnmarkSubtreeDisabled()
{
    m_children.PushCursor();
    for (gbuiBasicControl* c = m_children.First(); c; c = m_children.Next()) {
        if (!(c->m_state & GBUI_STATE_PARENT_DISABLED))
            continue;
        c->SetState(c->m_state & ~GBUI_STATE_PARENT_DISABLED, false);
        // A child disabled in its own right loses the parent mark, but its descendants keep theirs
        // because they are still under a disabled control.
        if (!(c->m_state & GBUI_STATE_DISABLED))
            c->UnmarkSubtreeDisabled();
    }
    m_children.PopCursor();
}

void gbuiBasicControl::Disable(bool force)
{
    if (!force && (m_state & GBUI_STATE_DISABLED))
        return;
    Roles& roles = GetRoles();
    // Only a control that can no longer take the keys gives them on: the
    // active control disabled, itself or under this one. Another control
    // disabled (a list's cell, a button) leaves the keys where they are.
    bool holdsActive = false;
    // Walks up from the active control to the root, looking for this one on the way.
    for (const gbuiBasicControl* c = roles.active; c && !holdsActive;
         c = IsRealParent(c->GetParent()) ? c->GetParent() : nullptr)
        holdsActive = c == this;
    if (gbuiBasicControl* active = holdsActive ? roles.active : nullptr) {
        // The pointer was copied first because Deactivate clears the role. The neighbour is looked
        // up in the order as it was before the rebuild below, where the active control still has
        // its place.
        active->Deactivate();
        if (gbuiBasicControl* next = active->GetNextInTabOrder(); next && next != active)
            next->Activate();
    }
    SetState(m_state | GBUI_STATE_DISABLED, force);
    // SetState may leave the flag unset; the children and the tab order then stay as they are.
    if (!(m_state & GBUI_STATE_DISABLED))
        return;
    MarkSubtreeDisabled();
    // The order holds only controls that are in play, so a change of state calls for a new one.
    if (!(m_flags & GBUI_CTRL_TAB_EXCLUDED))
        RebuildTopmostTabOrder();
}

void gbuiBasicControl::Enable(bool force)
{
    if (!force && !(m_state & GBUI_STATE_DISABLED))
        return;
    SetState(m_state & ~GBUI_STATE_DISABLED, force);
    // While an ancestor is still disabled, the children keep their marks; that ancestor's own
    // Enable clears them later.
    if (!(m_state & GBUI_STATE_PARENT_DISABLED))
        UnmarkSubtreeDisabled();
    if (!(m_flags & GBUI_CTRL_TAB_EXCLUDED))
        RebuildTopmostTabOrder();
}
