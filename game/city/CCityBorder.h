// The textured band around a city: eight quads reaching eight cells out
// from the grid's edges and three cells in, drawn as one batch.
#pragma once

#include <cstdint>

#include "CityGridGeometry.h"
#include "CityOverlayShapes.h"
#include "NiPointer.h"
#include "NiTriShape.h"
#include "RenderState.h"

class NiRenderer;

inline constexpr uint32_t kBorderQuadCount = 8;
// The band's reach beyond the city and into it.
inline constexpr float kBorderOutside = 640.0f;
inline constexpr float kBorderInside = 240.0f;

class CCityBorder {
public:
    // The property set (from "Border.tga") and an empty effect set.
    CCityBorder();

    // The eight quads around the rectangle (corners and edges alternate,
    // starting at the minimum corner and going round toward greater x).
    void Build(const CCityGridRect& rect);
    // The quads in one batch with the accumulator detached; nothing
    // before Build or without a renderer.
    void Render(NiRenderer* renderer);

    NiTriShape* GetQuad(uint32_t i) const { return i < kBorderQuadCount ? m_aspQuads[i] : nullptr; }
    RenderPropertySet* GetProperties() const { return m_spProperties; }
    DynamicEffectState* GetEffects() const { return m_spEffects; }

private:
    NiPointer<NiTriShape> m_aspQuads[kBorderQuadCount];
    NiPointer<RenderPropertySet> m_spProperties;
    NiPointer<DynamicEffectState> m_spEffects;
};

// The quad's world rectangle and texture range.
void BorderQuadRects(const CCityGridRect& rect, uint32_t quad, CityQuadRect& world, CityQuadRect& uv);
