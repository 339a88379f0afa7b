// The flat quads the city draws on the ground: the nine pieces of a
// neighbourhood's overlay (four corners, four edges, the fill) and the
// quads of the border band.
#pragma once

#include <cstdint>

#include "NiPointer.h"
#include "NiTriShape.h"

inline constexpr uint32_t kOverlayShapeCount = 9;
inline constexpr uint32_t kOverlayFillShape = 8;

struct CityQuadRect {
    float x0, x1, y0, y1;
};

// The piece's rectangle in cell-local coordinates (a cell spans -40..40).
CityQuadRect OverlayShapeRect(uint32_t shape);

// A quad on z = 0 of 4 vertices (x0 y0, x1 y0, x1 y1, x0 y1) and two
// triangles; with `colors` white vertex colours, with `uv` one texture
// set spanning the given range; no normals.
NiPointer<NiTriShape> MakeGroundQuad(const CityQuadRect& rect, bool colors, const CityQuadRect* uv);
