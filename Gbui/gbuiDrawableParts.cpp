// The render properties and the clip step that every drawable shares.
#include <algorithm>

#include "NiTexture.h"

#include "gbuiDrawable.h"

NiVertexColorProperty* CreateVertexColorProperty(NiVertexColorProperty::LightingMode lighting,
                                                 NiVertexColorProperty::SourceVertexMode source)
{
    auto* property = new NiVertexColorProperty;
    property->SetFlags(0);
    property->SetLightingMode(lighting);
    property->SetSourceMode(source);
    return property;
}

NiAlphaProperty* CreateAlphaProperty(bool blend, bool test, NiAlphaProperty::AlphaFunction source,
                                     NiAlphaProperty::AlphaFunction destination)
{
    auto* property = new NiAlphaProperty;
    // The starting word must go in first; set later, it would overwrite the four settings below.
    property->SetFlags(236);
    property->SetAlphaBlending(blend);
    property->SetAlphaTesting(test);
    property->SetSrcBlendMode(source);
    property->SetDestBlendMode(destination);
    property->SetTestRef(0);
    return property;
}

NiMaterialProperty* CreateMaterialProperty(const ColorRGB& ambient, const ColorRGB& diffuse, const ColorRGB& specular,
                                           const ColorRGB& emissive, float shininess, float alpha)
{
    auto* property = new NiMaterialProperty;
    property->SetAmbientColor(ambient);
    property->SetDiffuseColor(diffuse);
    property->SetSpecularColor(specular);
    property->SetEmittance(emissive);
    property->SetShineness(shininess);
    property->SetAlpha(alpha);
    return property;
}

NiTexturingProperty* CreateBaseTexturing(NiTexture* texture, bool bilinear, NiTextureTransform* transform)
{
    auto* texturing = new NiTexturingProperty;
    texturing->SetApplyMode(2);
    // Wrapping both ways is the starting clamp mode. SetClampMode changes it later on this same
    // map.
    auto* base = new NiTexturingProperty::Map(texture, 0, NiTexturingProperty::WRAP_S_WRAP_T,
                                              bilinear ? NiTexturingProperty::FILTER_BILERP
                                                       : NiTexturingProperty::FILTER_NEAREST);
    base->SetTextureTransform(transform);
    texturing->SetBaseMap(base);
    return texturing;
}

bool ClipToRect(gbuiQuad& quad, const ScreenRect& clip, bool relative)
{
    ScreenRect glyph(quad.x, quad.x + quad.width, quad.y, quad.y + quad.height);
    // Snapping comes before measuring, so the texture shares refer to the edges that are drawn.
    // The snapped position and size are saved because Intersect cuts the rectangle in place.
    glyph.Snap(relative);
    const float glyphLeft = glyph.left, glyphTop = glyph.top;
    const float glyphWidth = glyph.right - glyph.left, glyphHeight = glyph.bottom - glyph.top;
    // The size tests also guard the divisions below against zero. On false the caller's quad is
    // unchanged.
    if (glyphWidth <= 0.0f || glyphHeight <= 0.0f || !glyph.Intersect(clip))
        return false;
    const float du = quad.u1 - quad.u0, dv = quad.v1 - quad.v0;
    // For a quad from 0 to 100 with u from 0 to 0.5 and a clip from 25 to 75, u0 = 0.5 * 25 / 100
    // = 0.125 and u1 = 0.125 + 0.5 * 50 / 100 = 0.375. A mirrored window works too, since du is
    // then negative.
    const float u0 = quad.u0 + du * (glyph.left - glyphLeft) / glyphWidth;
    const float v0 = quad.v0 + dv * (glyph.top - glyphTop) / glyphHeight;
    quad.u1 = u0 + du * (glyph.right - glyph.left) / glyphWidth;
    quad.v1 = v0 + dv * (glyph.bottom - glyph.top) / glyphHeight;
    quad.u0 = u0;
    quad.v0 = v0;
    // The quad takes the snapped edges even when the clip rectangle cuts nothing off.
    quad.x = glyph.left;
    quad.y = glyph.top;
    quad.width = glyph.right - glyph.left;
    quad.height = glyph.bottom - glyph.top;
    return true;
}

// --- Shared steps of the drawables' constructors and geometry

void gbuiDrawable::InitDrawable(float x, float y, float z, const NiColorA& color, uint32_t flags, float scaleX,
                                float scaleY)
{
    m_position = NiPoint3(x, y, z);
    // One pixel in x and y, with a small step in z.
    m_shadowOffset = NiPoint3(1.0f, 1.0f, 1.0f / 256.0f);
    m_shadowAlpha = 0.5f;
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    m_referencePixelWidth = 1.0f / 1024.0f;
    m_referencePixelHeight = 1.0f / 768.0f;
    m_flags = flags;
    m_color = color;
    // Nothing is built here. The constructor that calls this still has to create the geometries
    // and fill in the elements.
    m_dirty = 1;
    m_spNode = new NiNode(2);
}

NiTexturingProperty* gbuiDrawable::BuildGeometries(NiTexture* texture, NiTextureTransform* transform,
                                                   bool vertexColoredMain)
{
    static constexpr ColorRGB kGrey(0.5f, 0.5f, 0.5f);
    static constexpr ColorRGB kBlack(0.0f, 0.0f, 0.0f);
    // The old geometries can still sit in the node's slots until AttachGeometries replaces them.
    // Emptying their data keeps them from drawing in the meantime.
    if (m_spScreenData)
        m_spScreenData->RemoveAllElements();
    m_spScreenData = new NiScreenGeometryData;
    // Main and shadow use one data object, so a single update of the elements changes both shapes.
    m_spScreenGeometry = new NiScreenGeometry(m_spScreenData);
    m_spShadowGeometry = new NiScreenGeometry(m_spScreenData);
    m_spScreenData->SetPixelAccurate(!IsRelative());
    // Remembers the mode the geometry was built for. It also chooses the filter on the next line
    // and is what SetUnitFilter compares with.
    m_createdRelative = IsRelative() ? 1 : 0;

    NiTexturingProperty* texturing = CreateBaseTexturing(texture, m_createdRelative != 0, transform);
    NiAlphaProperty* alpha =
        CreateAlphaProperty(true, false, NiAlphaProperty::ALPHA_SRCALPHA, NiAlphaProperty::ALPHA_INVSRCALPHA);
    NiVertexColorProperty* ignore =
        CreateVertexColorProperty(NiVertexColorProperty::LIGHTING_E, NiVertexColorProperty::SOURCE_IGNORE);
    for (NiScreenGeometry* geometry : {m_spScreenGeometry.Get(), m_spShadowGeometry.Get()}) {
        // Both geometries get the same property objects, so a later change to the texturing or
        // blending affects the main image and the shadow alike.
        geometry->AttachProperty(texturing);
        geometry->AttachProperty(alpha);
    }
    // With vertex colours the main geometry has no material, so its colour and alpha come from the
    // elements' corner colours and m_color does not affect it.
    if (vertexColoredMain) {
        m_spScreenGeometry->AttachProperty(
            CreateVertexColorProperty(NiVertexColorProperty::LIGHTING_E, NiVertexColorProperty::SOURCE_EMISSIVE));
    } else {
        m_spScreenGeometry->AttachProperty(ignore);
        m_spScreenGeometry->AttachProperty(
            CreateMaterialProperty(kGrey, kGrey, kBlack, ColorRGB(m_color.r, m_color.g, m_color.b), 4.0f, m_color.a));
    }
    // The shared data may hold corner colours meant for the main geometry. Ignoring them keeps the
    // shadow in its material's black.
    m_spShadowGeometry->AttachProperty(ignore);
    // A colour alpha of 0.8 and a shadow alpha of 0.5 give 0.4.
    m_spShadowGeometry->AttachProperty(
        CreateMaterialProperty(kGrey, kGrey, kBlack, kBlack, 4.0f, m_color.a * m_shadowAlpha));
    // Comes last, once every property has been attached to the two geometries.
    m_spScreenGeometry->RefreshPropertyState();
    m_spShadowGeometry->RefreshPropertyState();
    return texturing;
}

void gbuiDrawable::ApplyTexelOffset(NiTexture* texture, float u, float v, NiTextureTransform::UV& stored,
                                    NiTextureTransform* transform)
{
    if (!texture)
        return;
    const uint32_t w = texture->GetWidth(), h = texture->GetHeight();
    // An offset of 64 texels in a texture 256 wide becomes 0.25. A texture size of 0 gives 0
    // instead of a division by zero.
    const NiTextureTransform::UV offset{w ? u / float(w) : 0.0f, h ? v / float(h) : 0.0f};
    if (offset == stored)
        return;
    // Stored even without a transform, so the same offset is recognised as unchanged next time.
    stored = offset;
    if (transform) {
        transform->SetTranslate(offset);
        // The translation is only an input to the matrix, so the matrix has to be rebuilt after it
        // changes.
        transform->RebuildMatrix();
    }
}
