// The render properties and the clip step that every drawable shares.
#include <algorithm>

#include "gbuiDrawable.h"

NiVertexColorProperty* CreateVertexColorProperty()
{
    auto* property = new NiVertexColorProperty;
    property->SetSourceMode(NiVertexColorProperty::SOURCE_IGNORE);
    property->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    return property;
}

NiAlphaProperty* CreateAlphaProperty()
{
    auto* property = new NiAlphaProperty;
    property->SetAlphaBlending(true);
    property->SetAlphaTesting(false);
    property->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    property->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    return property;
}

NiMaterialProperty* CreateMaterialProperty(const ColorRGB& emissive, float alpha)
{
    auto* property = new NiMaterialProperty;
    property->SetAmbientColor(ColorRGB(0.5f, 0.5f, 0.5f));
    property->SetDiffuseColor(ColorRGB(0.5f, 0.5f, 0.5f));
    property->SetSpecularColor(ColorRGB(0.0f, 0.0f, 0.0f));
    property->SetEmittance(emissive);
    property->SetShineness(4.0f);
    property->SetAlpha(alpha);
    return property;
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
