/*
 * Builds and draws the band around a city's grid as eight flat quads. The constructor fills one
 * property set that all the quads share. Build turns the city rectangle into quads through
 * BorderQuadRects, which pairs each world rectangle with its part of the texture. Render then
 * sends the stored quads and the shared properties to the renderer as one batch, so Build has to
 * run before anything shows.
 */
#include "CCityBorder.h"

#include "NiAccumulator.h"
#include "NiRenderProperties.h"
#include "NiRenderer.h"
#include "NiTexturingProperty.h"

namespace {

// Columns and rows of the band's 3 x 3 layout (the middle left out), in
// drawing order: which x span and which y span each quad takes.
constexpr uint32_t kBorderSpans[kBorderQuadCount][2] = {
    {0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1},
};
// Texture cuts matching the four world cuts: corners take the outer 0.4 of the image, edges
// stretch the 0.2 in the middle.
constexpr float kBorderUv[4] = {0.0f, 0.4f, 0.6f, 1.0f};

}  // namespace

void BorderQuadRects(const CCityGridRect& rect, uint32_t quad, CityQuadRect& world, CityQuadRect& uv)
{
    // Four cuts make three spans. With minX 0 and maxX 6400 they are -640, 240, 6160 and 7040, so
    // quad 1 covers x 240 to 6160. The city must be wider than 480 for the middle span to have a
    // positive width.
    const float xs[4] = {rect.minX - kBorderOutside, rect.minX + kBorderInside, rect.maxX - kBorderInside,
                         rect.maxX + kBorderOutside};
    const float ys[4] = {rect.minY - kBorderOutside, rect.minY + kBorderInside, rect.maxY - kBorderInside,
                         rect.maxY + kBorderOutside};
    const uint32_t cx = kBorderSpans[quad % kBorderQuadCount][0];
    const uint32_t cy = kBorderSpans[quad % kBorderQuadCount][1];
    world = {xs[cx], xs[cx + 1], ys[cy], ys[cy + 1]};
    uv = {kBorderUv[cx], kBorderUv[cx + 1], kBorderUv[cy], kBorderUv[cy + 1]};
}

CCityBorder::CCityBorder() : m_spProperties(new RenderPropertySet()), m_spEffects(new DynamicEffectState())
{
    NiPointer<NiVertexColorProperty> colours = new NiVertexColorProperty();
    // Vertex colours are ignored and lighting is emissive only, so the material's grey emittance
    // below sets the brightness.
    colours->SetSourceMode(NiVertexColorProperty::SOURCE_IGNORE);
    colours->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    m_spProperties->StoreProperty(colours);

    NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty();
    alpha->SetAlphaBlending(true);
    m_spProperties->StoreProperty(alpha);

    // Drawn under everything, writing no depth.
    NiPointer<NiZBufferProperty> depth = new NiZBufferProperty();
    depth->SetFlags(static_cast<uint16_t>(depth->GetFlags() & ~3u));
    m_spProperties->StoreProperty(depth);

    NiPointer<NiMaterialProperty> material = new NiMaterialProperty();
    material->SetEmittance(ColorRGB(0.5f, 0.5f, 0.5f));
    material->SetAlpha(1.0f);
    m_spProperties->StoreProperty(material);

    NiPointer<NiTexturingProperty> texturing = new NiTexturingProperty("Border.tga");
    texturing->SetApplyMode(2);
    if (NiTexturingProperty::Map* base = texturing->GetBaseMap())
        base->m_eFilter = NiTexturingProperty::FILTER_BILERP;
    m_spProperties->StoreProperty(texturing);
}

void CCityBorder::Build(const CCityGridRect& rect)
{
    for (uint32_t i = 0; i < kBorderQuadCount; ++i) {
        CityQuadRect world{}, uv{};
        BorderQuadRects(rect, i, world, uv);
        m_aspQuads[i] = MakeGroundQuad(world, false, &uv);
        m_aspQuads[i]->UpdateAtTime(0.0f, false);
    }
}

void CCityBorder::Render(NiRenderer* renderer)
{
    // Build fills the quads in order, so an empty first entry means it has not run.
    if (!renderer || !m_aspQuads[0])
        return;
    // The smart pointer keeps the accumulator alive while the renderer has let go of it; it goes
    // back only after the batch has ended.
    NiPointer<NiAccumulator> accumulator = renderer->GetAccumulator();
    renderer->SetAccumulator<NiAccumulator>(nullptr);
    renderer->BeginBatch(m_spProperties, m_spEffects);
    for (const auto& quad : m_aspQuads)
        renderer->BatchRenderShape(quad);
    renderer->EndBatch();
    renderer->SetAccumulator(accumulator.Get());
}
