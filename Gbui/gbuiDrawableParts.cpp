// The render properties and the clip step that every drawable shares.
#include <algorithm>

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
    glyph.Snap(relative);
    const float glyphLeft = glyph.left, glyphTop = glyph.top;
    const float glyphWidth = glyph.right - glyph.left, glyphHeight = glyph.bottom - glyph.top;
    if (glyphWidth <= 0.0f || glyphHeight <= 0.0f || !glyph.Intersect(clip))
        return false;
    const float du = quad.u1 - quad.u0, dv = quad.v1 - quad.v0;
    const float u0 = quad.u0 + du * (glyph.left - glyphLeft) / glyphWidth;
    const float v0 = quad.v0 + dv * (glyph.top - glyphTop) / glyphHeight;
    quad.u1 = u0 + du * (glyph.right - glyph.left) / glyphWidth;
    quad.v1 = v0 + dv * (glyph.bottom - glyph.top) / glyphHeight;
    quad.u0 = u0;
    quad.v0 = v0;
    quad.x = glyph.left;
    quad.y = glyph.top;
    quad.width = glyph.right - glyph.left;
    quad.height = glyph.bottom - glyph.top;
    return true;
}
