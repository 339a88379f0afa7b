/*
 * Builds a frame from one texture image as a set of textured rectangles in a single screen
 * geometry. SetSize and SetTextureMargins store new values, set the dirty flag and call
 * UpdateGeometry, which lays out corners, edges and centre and hands each piece to AddPiece.
 * AddPiece clips the piece and writes it to the next element. m_nextElement counts the elements
 * used in the current pass and m_elementCount those the geometry holds, so a rebuild reuses
 * elements before it adds new ones.
 */
#include "gbuiBorder.h"

#include <algorithm>

#include "HtmlLog.h"
#include "NiTexture.h"
#include "gbuiScreenMetrics.h"

const NiTypeRecord gbuiBorder::ms_RTTI("gbuiBorder", nullptr);

namespace {

struct Tile {
    float position, length, t0, t1;
};

// Whole tiles while the next one still ends short of the length; the last
// tile takes what is left with the same share of the texture span. No more
// tiles than the geometry could ever hold are made.
std::vector<Tile> Tiles(float start, float length, float tile, float t0, float t1, bool stretch)
{
    // One more than the element limit (65535 / 4 = 16383, so 16384 tiles), so that an overlong
    // edge can still run into AddPiece's own limit and be logged there.
    constexpr size_t kMostTiles = gbuiBorder::kMaxElements + 1;
    std::vector<Tile> out;
    // Corners wider than the border give a negative edge length, which ends here with no tiles;
    // the negated test also stops NaN.
    if (!(length > 0.0f))
        return out;
    // A tile of zero or negative size would never advance the loop below. A tile as long as the
    // whole length gives one piece with the full texture span.
    if (stretch || !(tile > 0.0f))
        tile = length;
    float covered = 0.0f;
    // With length 100 and tile 30, whole tiles start at 0, 30 and 60; the last starts at 90, is 10
    // long and takes 10/30 of the span. With length 90 the strict comparison leaves the third tile
    // to the code after the loop, so no empty tile follows it.
    while (covered + tile < length) {
        // Also ends the loop when the tile is so small beside the covered length that adding it no
        // longer changes the float.
        if (out.size() == kMostTiles)
            return out;
        out.push_back({start + covered, tile, t0, t1});
        covered += tile;
    }
    const float rest = length - covered;
    out.push_back({start + covered, rest, t0, t0 + (t1 - t0) * rest / tile});
    return out;
}

}  // namespace

gbuiBorder::gbuiBorder(NiTexture* texture, int32_t imageLeft, int32_t imageTop, int32_t imageRight,
                       int32_t imageBottom, int32_t marginLeft, int32_t marginTop, int32_t marginRight,
                       int32_t marginBottom, float x, float y, float z, float width, float height,
                       const NiColorA& color, uint32_t flags, float scaleX, float scaleY, uint32_t tilingFlags)
    : m_spTexture(texture), m_textureLeft(imageLeft), m_textureTop(imageTop), m_textureRight(imageRight),
      m_textureBottom(imageBottom), m_marginLeft(marginLeft), m_marginTop(marginTop), m_marginRight(marginRight),
      m_marginBottom(marginBottom), m_width(width), m_height(height), m_tilingFlags(tilingFlags)
{
    // Must come first: CreateGeometry reads the position, flags and scales that are passed here.
    InitDrawable(x, y, z, color, flags, scaleX, scaleY);
    CreateGeometry();
}

gbuiBorder::~gbuiBorder() { m_spTexture = nullptr; }

void gbuiBorder::CreateGeometry()
{
    // With no geometry UpdateGeometry returns early, so later size and margin changes are only
    // stored and the dirty flag stays set.
    if (!m_spTexture) {
        m_spScreenGeometry = nullptr;
        return;
    }
    // The count starts again with the new geometry, so that AddPiece adds elements and does not
    // reuse indices of the previous one.
    m_elementCount = 0;
    m_pTextureTransform = new NiTextureTransform({0.0f, 0.0f}, 0.0f, {1.0f, 1.0f}, {0.5f, 0.5f}, 0);
    BuildGeometries(m_spTexture, m_pTextureTransform, false);
    m_dirty = 1;
    UpdateGeometry();
    // The stored values have not changed, but the geometry they apply to is new.
    SetPosition(m_position.x, m_position.y, m_position.z, true);
    SetGeometryOffset(m_shadowOffset.x, m_shadowOffset.y, m_shadowOffset.z, true);
}

void gbuiBorder::SetTexelOffset(float u, float v)
{
    ApplyTexelOffset(m_spTexture, u, v, m_texelOffset, m_pTextureTransform);
}

void gbuiBorder::SetSize(float width, float height)
{
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    m_dirty = 1;
    UpdateGeometry();
}

void gbuiBorder::SetTextureMargins(int32_t imageLeft, int32_t imageTop, int32_t imageRight, int32_t imageBottom,
                                   int32_t marginLeft, int32_t marginTop, int32_t marginRight, int32_t marginBottom)
{
    if (imageLeft == m_textureLeft && imageTop == m_textureTop && imageRight == m_textureRight &&
        imageBottom == m_textureBottom && marginLeft == m_marginLeft && marginTop == m_marginTop &&
        marginRight == m_marginRight && marginBottom == m_marginBottom)
        return;
    m_textureLeft = imageLeft;
    m_textureTop = imageTop;
    m_textureRight = imageRight;
    m_textureBottom = imageBottom;
    m_marginLeft = marginLeft;
    m_marginTop = marginTop;
    m_marginRight = marginRight;
    m_marginBottom = marginBottom;
    m_dirty = 1;
    UpdateGeometry();
}

bool gbuiBorder::AddPiece(float x, float y, float width, float height, float u0, float v0, float u1, float v1)
{
    // Once set, the flag refuses every further piece of this pass, which also keeps the log to one
    // line a pass.
    if (m_full)
        return false;
    // Empty and fully clipped pieces use no element but still return true, so a caller that stops
    // on false goes on to the next piece.
    if (!(width > 0.0f) || !(height > 0.0f))
        return true;
    gbuiQuad q{x, y, width, height, u0, v0, u1, v1};
    if (!m_clipRect.IsZero() && !ClipToRect(q, m_clipRect, IsRelative()))
        return true;
    if (m_nextElement >= kMaxElements) {
        // A hostile scale or margin cannot make the geometry grow past what
        // it can draw.
        GetHtmlLog().Write(0xff0000, "gbui: border of %u pieces cut short", m_nextElement);
        m_full = true;
        return false;
    }
    if (m_nextElement < m_elementCount) {
        ScreenElement* e = m_spScreenData->GetElement(m_nextElement);
        NiTexCoord* uv = e->GetTextures() ? e->GetTextures() : new NiTexCoord[4];
        // The corners run top left, bottom left, bottom right, top right, in the same order as for
        // a new element below.
        uv[0] = {q.u0, q.v0};
        uv[1] = {q.u0, q.v1};
        uv[2] = {q.u1, q.v1};
        uv[3] = {q.u1, q.v0};
        e->SetRectangle(q.x, q.y, q.width, q.height, nullptr, uv, 1);
    } else {
        auto* uv = new NiTexCoord[4]{{q.u0, q.v0}, {q.u0, q.v1}, {q.u1, q.v1}, {q.u1, q.v0}};
        m_spScreenData->AddRectElement(q.x, q.y, q.width, q.height, nullptr, uv, 1);
        ++m_elementCount;
    }
    ++m_nextElement;
    return true;
}

void gbuiBorder::UpdateGeometry()
{
    if (!m_dirty || !m_spScreenGeometry || !m_spTexture)
        return;
    DetachGeometries();
    m_nextElement = 0;
    m_full = false;
    if (!m_clipRect.IsClippedAway()) {
        float sx = m_scaleX, sy = m_scaleY;
        const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
        // Relative coordinates are fractions of the screen, so the horizontal scale needs the
        // height/width factor to keep texels square. On a 1600 x 800 screen with a reference pixel
        // height of 0.001 and scales of 1, sy is 0.001 and sx 0.0005, both 0.8 pixels.
        if (IsRelative()) {
            sx = metrics->height / metrics->width * m_referencePixelHeight * m_scaleX;
            sy = m_referencePixelHeight * m_scaleY;
        }
        // Right and bottom are inclusive: left 0 and right 31 make 32 texels.
        const float IW = float(m_textureRight + 1 - m_textureLeft), IH = float(m_textureBottom + 1 - m_textureTop);
        const float texW = float(m_spTexture->GetWidth()), texH = float(m_spTexture->GetHeight());
        auto U = [texW](float texel) { return texW > 0 ? texel / texW : 0.0f; };
        auto V = [texH](float texel) { return texH > 0 ? texel / texH : 0.0f; };
        float w = m_width, h = m_height;
        // The minimum is the room the two opposite corners need; a width or height of zero or less
        // is left as it is.
        if (m_tilingFlags & kMinSize) {
            float minH = float(m_marginTop) + IH - float(m_marginBottom);
            float minW = float(m_marginLeft) + IW - float(m_marginRight);
            if (IsRelative()) {
                minH /= metrics->height;
                minW /= metrics->width;
            }
            if (h > 0 && h < minH)
                h = minH;
            if (w > 0 && w < minW)
                w = minW;
        }
        w *= m_scaleX;
        h *= m_scaleY;
        const float ox = (m_flags & kCentreX) ? -0.5f * w : 0.0f;
        const float oy = (m_flags & kCentreY) ? -0.5f * h : 0.0f;
        const float left = float(m_textureLeft), top = float(m_textureTop);
        const float mL = float(m_marginLeft), mT = float(m_marginTop), mR = float(m_marginRight),
                    mB = float(m_marginBottom);
        // All margins are measured from the image's left or top, the right and bottom ones too. An
        // image 32 wide with margins 8 and 24 has a left corner of 8 texels and a right corner of
        // 32 - 24 = 8.
        const float leftW = mL * sx, topH = mT * sy, rightW = (IW - mR) * sx, bottomH = (IH - mB) * sy;
        const float rightX = ox + w - rightW, bottomY = oy + h - bottomH;
        const float texRight = float(m_textureRight + 1), texBottom = float(m_textureBottom + 1);

        // Corners, skipped when they would start outside the border.
        AddPiece(ox, oy, leftW, topH, U(left), V(top), U(left + mL), V(top + mT));
        if (bottomY >= oy)
            AddPiece(ox, bottomY, leftW, bottomH, U(left), V(top + mB), U(left + mL), V(texBottom));
        if (rightX >= ox && bottomY >= oy)
            AddPiece(rightX, bottomY, rightW, bottomH, U(left + mR), V(top + mB), U(texRight), V(texBottom));
        if (rightX >= ox)
            AddPiece(rightX, oy, rightW, topH, U(left + mR), V(top), U(texRight), V(top + mT));

        const bool stretchX = (m_tilingFlags & (kStretch | kStretchX)) != 0;
        const bool stretchY = (m_tilingFlags & (kStretch | kStretchY)) != 0;
        const float edgeH = h - topH - bottomH, edgeW = w - leftW - rightW;
        const float tileH = (mB - mT) * sy, tileW = (mR - mL) * sx;
        // Rows and columns are worked out once and shared by the edges and the centre, so their
        // seams line up.
        const std::vector<Tile> rows = Tiles(oy + topH, edgeH, tileH, V(top + mT), V(top + mB), stretchY);
        const std::vector<Tile> columns = Tiles(ox + leftW, edgeW, tileW, U(left + mL), U(left + mR), stretchX);
        for (const Tile& t : rows)
            if (t.position >= oy)
                AddPiece(ox, t.position, leftW, t.length, U(left), t.t0, U(left + mL), t.t1);
        for (const Tile& t : rows)
            if (t.position >= oy)
                AddPiece(rightX, t.position, rightW, t.length, U(left + mR), t.t0, U(texRight), t.t1);
        for (const Tile& t : columns)
            if (t.position >= ox)
                AddPiece(t.position, oy, t.length, topH, t.t0, V(top), t.t1, V(top + mT));
        for (const Tile& t : columns)
            if (t.position >= ox)
                AddPiece(t.position, bottomY, t.length, bottomH, t.t0, V(top + mB), t.t1, V(texBottom));
        // The break leaves only the inner loop; for the remaining columns AddPiece then refuses
        // the first row at once.
        if (m_tilingFlags & kFill) {
            for (const Tile& column : columns)
                for (const Tile& row : rows)
                    if (!AddPiece(column.position, row.position, column.length, row.length, column.t0, row.t0, column.t1,
                                  row.t1))
                        break;
        }
    }
    // If the last pass used 9 elements and this one 5, the other 4 would still show old pieces.
    // They keep their texture coordinate arrays, which AddPiece fills again later.
    for (uint32_t i = m_nextElement; i < m_elementCount; ++i)
        if (ScreenElement* e = m_spScreenData->GetElement(i))
            e->SetRectangle(0.0f, 0.0f, 0.0f, 0.0f, nullptr, e->GetTextures(), 1);
    m_spScreenData->RebuildFromElements();
    AttachGeometries();
    m_spNode->UpdateAtTime(0.0f, false);
    m_dirty = 0;
}
