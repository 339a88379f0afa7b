// The single screen element of rectangles and glyphs: placement, texture
// window, corner colours and clipping.
#include "gbuiDrawable.h"

#include "gbuiBatch.h"

namespace {

NiColorA Mix(const NiColorA& a, const NiColorA& b, float f)
{
    return NiColorA(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f);
}

// The corners' colour at horizontal share s and vertical share t.
NiColorA Bilinear(const NiColorA* c, float s, float t)
{
    // Mixes along the top edge (corners 0 and 3) and the bottom edge (1 and 2), then from top to
    // bottom. With s = 0.5 and t = 0 the result is halfway between the two top corners.
    return Mix(Mix(c[0], c[3], s), Mix(c[1], c[2], s), t);
}

}  // namespace

void gbuiDrawable::UpdateSingleElement(float width, float height, bool textured, float u0, float v0, float u1,
                                       float v1, const NiColorA* corners)
{
    // The geometries stay off the node while their element changes, and are attached again once
    // the data is rebuilt. BuildGeometries must have created the data before.
    DetachGeometries();
    if (m_spScreenData->ElementCount() == 0)
        m_spScreenData->AddRectElement(0.0f, 0.0f, 0.0f, 0.0f, nullptr, nullptr, 0);
    ScreenElement* element = m_spScreenData->GetElement(0);

    gbuiQuad quad;
    // Centring puts the middle of the rectangle on the node's origin: a width of 100 runs from -50
    // to 50.
    quad.x = (m_flags & kCentreX) ? -width / 2.0f : 0.0f;
    quad.y = (m_flags & kCentreY) ? -height / 2.0f : 0.0f;
    quad.width = width;
    quad.height = height;
    quad.u0 = u0;
    quad.v0 = v0;
    quad.u1 = u1;
    quad.v1 = v1;
    // Shares of the rectangle left after clipping, for the corner colours.
    gbuiQuad shares = quad;
    // A window of 0 to 1 cut together with the rectangle gives the part that remains: 100 wide
    // with the left 25 cut off leaves u0 = 0.25, so the left corners take the colour found a
    // quarter of the way across.
    shares.u0 = shares.v0 = 0.0f;
    shares.u1 = shares.v1 = 1.0f;
    bool empty = false;
    if (m_clipRect.IsClippedAway())
        empty = true;
    else if (!m_clipRect.IsZero())
        empty = !ClipToRect(quad, m_clipRect, IsRelative()) || !ClipToRect(shares, m_clipRect, IsRelative());

    NiTexCoord* uv = nullptr;
    if (textured) {
        // The element's own arrays are reused when it has them, so repeated updates do not
        // allocate new ones.
        uv = element->GetTextures() && element->GetTextureSets() ? element->GetTextures() : new NiTexCoord[4];
        if (!empty) {
            uv[0] = NiTexCoord{quad.u0, quad.v0};
            uv[1] = NiTexCoord{quad.u0, quad.v1};
            uv[2] = NiTexCoord{quad.u1, quad.v1};
            uv[3] = NiTexCoord{quad.u1, quad.v0};
        }
    }
    NiColorA* colors = nullptr;
    if (corners) {
        colors = element->GetColors() ? element->GetColors() : new NiColorA[4];
        colors[0] = Bilinear(corners, shares.u0, shares.v0);
        colors[1] = Bilinear(corners, shares.u0, shares.v1);
        colors[2] = Bilinear(corners, shares.u1, shares.v1);
        colors[3] = Bilinear(corners, shares.u1, shares.v0);
    }
    // A fully clipped rectangle keeps its element at size zero, so the next update still finds
    // element 0.
    if (empty)
        element->SetRectangle(0.0f, 0.0f, 0.0f, 0.0f, colors, uv, textured ? 1 : 0);
    else
        element->SetRectangle(quad.x, quad.y, quad.width, quad.height, colors, uv, textured ? 1 : 0);

    m_spScreenData->RebuildFromElements();
    AttachGeometries();
    gbuiBatch::UpdateAtTime(m_spNode);
    m_dirty = 0;
}
