/*
 * Draws a textured rectangular frame as four screen elements, one per side, each a mitred strip
 * with the texture running along it. CreateGeometry builds the scene objects once; after that a
 * change sets m_dirty and calls UpdateGeometry, which detaches the geometry, refills the four
 * elements and ends in Attach. A clip rectangle either leaves the sides whole, cuts them or
 * empties them, but the element count stays at four.
 */
#include "gbuiOutlineRectangle.h"

#include <algorithm>

#include "NiTexture.h"
#include "gbuiScreenMetrics.h"

const NiTypeRecord gbuiOutlineRectangle::ms_RTTI("gbuiOutlineRectangle", nullptr);

namespace {
constexpr uint32_t kSides = 4;
}  // namespace

// The thickness is at least 1, and the unnamed integer is ignored. InitDrawable has to run before
// CreateGeometry, which already reads the position, flags and scales.
gbuiOutlineRectangle::gbuiOutlineRectangle(NiTexture* texture, float x, float y, float width, float height, int32_t,
                                           float thickness, const NiColorA& color, uint32_t flags, float scaleX,
                                           float scaleY)
    : m_height(height), m_width(width), m_thickness(std::max(thickness, 1.0f)), m_spTexture(texture)
{
    InitDrawable(x, y, 0.0f, color, flags, scaleX, scaleY);
    CreateGeometry();
}

gbuiOutlineRectangle::~gbuiOutlineRectangle() { m_spTexture = nullptr; }

void gbuiOutlineRectangle::CreateGeometry()
{
    // Without a texture there is no geometry, and UpdateGeometry returns early, so a later SetSize
    // only records the numbers.
    if (!m_spTexture) {
        m_spScreenGeometry = nullptr;
        return;
    }
    m_pTextureTransform = new NiTextureTransform({0.0f, 0.0f}, 0.0f, {1.0f, 1.0f}, {0.5f, 0.5f}, 0);
    NiTexturingProperty* texturing = BuildGeometries(m_spTexture, m_pTextureTransform, false);
    // The pattern repeats along a side and is clamped across it.
    texturing->GetBaseMap()->m_eClamp = NiTexturingProperty::WRAP_S_CLAMP_T;
    // UpdateGeometry does nothing unless this is set.
    m_dirty = 1;
    UpdateGeometry();
    SetPosition2D(m_position.x, m_position.y, true);
    SetGeometryOffset(m_shadowOffset.x, m_shadowOffset.y, m_shadowOffset.z, true);
}

void gbuiOutlineRectangle::SetSize(float width, float height)
{
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    m_dirty = 1;
    UpdateGeometry();
}

// Closes what DetachGeometries opened in UpdateGeometry: a path that detaches must end here, or
// the frame stays detached and m_dirty stays set.
void gbuiOutlineRectangle::Attach()
{
    m_spScreenData->RebuildFromElements();
    AttachGeometries();
    m_spNode->UpdateAtTime(0.0f, false);
    m_dirty = 0;
}

void gbuiOutlineRectangle::UpdateGeometry()
{
    if (!m_dirty || !m_spScreenGeometry || !m_spTexture)
        return;
    DetachGeometries();
    // Adds elements on the first run only; GetElement below counts on all four being there.
    while (m_spScreenData->ElementCount() < kSides)
        m_spScreenData->AddRectElement(0.0f, 0.0f, 0.0f, 0.0f, nullptr, nullptr, 0);

    // Gives a side zero size but keeps its element and texture array, so a later update can fill
    // it again.
    auto setEmpty = [this](uint32_t side) {
        ScreenElement* e = m_spScreenData->GetElement(side);
        NiTexCoord* uv = e->GetTextures() ? e->GetTextures() : new NiTexCoord[4]();
        e->SetRectangle(0.0f, 0.0f, 0.0f, 0.0f, nullptr, uv, 1);
    };
    if (m_clipRect.IsClippedAway()) {
        for (uint32_t side = 0; side < kSides; ++side)
            setEmpty(side);
        Attach();
        SetPosition2D(m_position.x, m_position.y, true);
        SetGeometryOffset(m_shadowOffset.x, m_shadowOffset.y, m_shadowOffset.z, true);
        return;
    }

    float sx = m_scaleX, sy = m_scaleY;
    if (IsRelative()) {
        const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
        // Pixels become fractions of the screen: at 1920 x 1080 with a reference pixel height of
        // 1/1080, sx is 0.5625 / 1080 = 1/1920 and sy is 1/1080, each times its scale.
        sx = m->height / m->width * m_referencePixelHeight * m_scaleX;
        sy = m_referencePixelHeight * m_scaleY;
    }
    const float W = sx * m_width, H = sy * m_height, T = sy * m_thickness;
    // Centring moves the origin to the middle: a W of 100 runs from -50 to 50 instead of 0 to 100.
    const float L = (m_flags & kCentreX) ? -W / 2.0f : 0.0f;
    const float Tp = (m_flags & kCentreY) ? -H / 2.0f : 0.0f;
    const float R = L + W, B = Tp + H;
    // Each side lists outer start, inner start, inner end and outer end, going round from the top
    // left. With W 100, H 50 and T 2, uncentred, the top is (0,0), (2,2), (98,2), (100,0), and
    // neighbouring sides share their slanted edge.
    const ScreenPoint corners[kSides][4] = {
        {{L, Tp}, {L + T, Tp + T}, {R - T, Tp + T}, {R, Tp}},
        {{R, Tp}, {R - T, Tp + T}, {R - T, B - T}, {R, B}},
        {{R, B}, {R - T, B - T}, {L + T, B - T}, {L, B}},
        {{L, B}, {L + T, B - T}, {L + T, Tp + T}, {L, Tp}},
    };
    const float texWidth = float(m_spTexture->GetWidth()), texHeight = float(m_spTexture->GetHeight());
    const float inner = texHeight > 0 ? m_thickness / texHeight : 0.0f;
    const bool clipped = !m_clipRect.IsZero();
    for (uint32_t side = 0; side < kSides; ++side) {
        const float length = (side % 2 == 0) ? W : H;
        auto u = [&](float distance) { return texWidth > 0 ? distance / texWidth : 0.0f; };
        // At scale 1 without relative coordinates, a side of 64 with thickness 2 and a
        // 16-texel-wide texture gets u 0, 0.125, 3.875 and 4, so the pattern repeats four times.
        const NiTexCoord uv[4] = {{u(0), 0}, {u(T), inner}, {u(length - T), inner}, {u(length), 0}};
        ScreenElement* e = m_spScreenData->GetElement(side);
        NiTexCoord* textures = e->GetTextures() ? e->GetTextures() : new NiTexCoord[4]();
        if (!clipped) {
            // Positions are reused only when the element already has four vertices; otherwise a
            // new array is needed.
            ScreenPoint* positions = e->GetVertexCount() == 4 && e->GetPositions() ? e->GetPositions()
                                                                                    : new ScreenPoint[4];
            std::copy(corners[side], corners[side] + 4, positions);
            std::copy(uv, uv + 4, textures);
            e->Reset(4, positions, nullptr, textures, 1);
            continue;
        }
        // Clipped sides lose their mitre: the side's bounding box is cut.
        gbuiQuad q;
        float x0 = corners[side][0].x, x1 = x0, y0 = corners[side][0].y, y1 = y0;
        for (const ScreenPoint& p : corners[side]) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        q.x = x0;
        q.y = y0;
        q.width = x1 - x0;
        q.height = y1 - y0;
        q.u0 = uv[0].u;
        q.v0 = 0.0f;
        q.u1 = uv[3].u;
        q.v1 = inner;
        // False means nothing of the side is left, so it is emptied; otherwise q holds the part to
        // draw.
        if (!ClipToRect(q, m_clipRect, IsRelative())) {
            setEmpty(side);
            continue;
        }
        // Same corner order as the whole sides: down the left edge, then up the right one.
        textures[0] = NiTexCoord{q.u0, q.v0};
        textures[1] = NiTexCoord{q.u0, q.v1};
        textures[2] = NiTexCoord{q.u1, q.v1};
        textures[3] = NiTexCoord{q.u1, q.v0};
        e->SetRectangle(q.x, q.y, q.width, q.height, nullptr, textures, 1);
    }
    Attach();
}
