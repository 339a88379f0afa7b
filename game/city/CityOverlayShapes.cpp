/*
 * Supplies the rectangles of the nine overlay pieces and turns any such rectangle into a flat
 * two-triangle mesh, with colours or texture coordinates on request.
 */
#include "CityOverlayShapes.h"

namespace {

// Edge strips are this wide inside the cell's border.
constexpr float kOverlayEdge = 4.0f;
constexpr float kHalfCell = 40.0f;

}  // namespace

// Four cuts, at -40, -36, 36 and 40, give 4 by 4 corners (0 to 3), edges 72 long (4 to 7) and the
// fill (8). The fill spans the whole cell, so it overlaps the border pieces. A number past 8 gets
// the fill.
CityQuadRect OverlayShapeRect(uint32_t shape)
{
    const float a = -kHalfCell;
    const float b = -kHalfCell + kOverlayEdge;
    const float c = kHalfCell - kOverlayEdge;
    const float d = kHalfCell;
    // Values are in the order x0, x1, y0, y1: piece 5 runs from -36 to 36 in x and from -40 to -36
    // in y.
    static const CityQuadRect kRects[kOverlayShapeCount] = {
        {a, b, a, b}, {c, d, a, b}, {c, d, c, d}, {a, b, c, d}, {a, b, b, c},
        {b, c, a, b}, {c, d, b, c}, {b, c, c, d}, {a, d, a, d},
    };
    return kRects[shape < kOverlayShapeCount ? shape : kOverlayFillShape];
}

// The arrays are not freed here, because the new shape takes them over.
NiPointer<NiTriShape> MakeGroundQuad(const CityQuadRect& rect, bool colors, const CityQuadRect* uv)
{
    auto* points = new NiPoint3[4]{NiPoint3(rect.x0, rect.y0, 0.0f), NiPoint3(rect.x1, rect.y0, 0.0f),
                                   NiPoint3(rect.x1, rect.y1, 0.0f), NiPoint3(rect.x0, rect.y1, 0.0f)};
    NiColorA* colours = nullptr;
    if (colors)
        colours = new NiColorA[4]{NiColorA(1, 1, 1, 1), NiColorA(1, 1, 1, 1), NiColorA(1, 1, 1, 1),
                                  NiColorA(1, 1, 1, 1)};
    NiTexCoord* coords = nullptr;
    if (uv)
        coords = new NiTexCoord[4]{{uv->x0, uv->y0}, {uv->x1, uv->y0}, {uv->x1, uv->y1}, {uv->x0, uv->y1}};
    // The triangles share the diagonal from corner 0 to corner 2 and wind the same way,
    // counter-clockwise from above when x0 < x1 and y0 < y1.
    auto* triangles = new uint16_t[6]{0, 1, 2, 0, 2, 3};
    return NiPointer<NiTriShape>(
        new NiTriShape(4, points, nullptr, colours, coords, uv ? 1 : 0, 0, 2, triangles));
}
