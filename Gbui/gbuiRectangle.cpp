/*
 * Draws one quad from a size, a texel rectangle and four corner colours. The size and colour
 * setters store their values, set m_dirty and call UpdateGeometry, which does nothing unless that
 * mark is set and the screen data exists. Scrolling goes through the texture transform instead and
 * leaves the quad alone.
 */
#include "gbuiRectangle.h"

#include "NiTexture.h"

const NiTypeRecord gbuiRectangle::ms_RTTI("gbuiRectangle", nullptr);

gbuiRectangle::gbuiRectangle(float x, float y, float width, float height, float z, const NiColorA& color,
                             uint32_t flags, float scaleX, float scaleY, NiTexture* texture, int32_t texelX,
                             int32_t texelY, int32_t texelWidth, int32_t texelHeight)
    : m_width(width), m_height(height), m_texelX(texelX), m_texelY(texelY), m_texelWidth(texelWidth),
      m_texelHeight(texelHeight), m_spTexture(texture)
{
    InitDrawable(x, y, z, color, flags, scaleX, scaleY);
    for (NiColorA& corner : m_cornerColor)
        corner = color;
    // Comes last because it reads the position and colours set up above.
    CreateGeometry();
}

gbuiRectangle::~gbuiRectangle() { m_spTexture = nullptr; }

void gbuiRectangle::CreateGeometry()
{
    m_pTextureTransform = new NiTextureTransform(m_texelOffset, 0.0f, {1.0f, 1.0f}, {0.5f, 0.5f}, 0);
    // The corner colours are the main geometry's emissive colour.
    BuildGeometries(m_spTexture, m_pTextureTransform, true);
    // Without the mark UpdateGeometry would return at once and the new geometry would stay
    // unfilled.
    m_dirty = 1;
    UpdateGeometry();
    SetPosition2D(m_position.x, m_position.y, true);
    m_spShadowGeometry->SetTranslate(m_shadowOffset);
    m_spNode->UpdateDownward(0.0f, false);
}

void gbuiRectangle::UpdateGeometry()
{
    if (!m_dirty || !m_spScreenData)
        return;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    const bool textured = m_spTexture != nullptr;
    if (textured) {
        // Texels become fractions of the texture: from texel 32, 64 wide, in a texture 256 wide, u
        // runs from 0.125 to 0.375.
        const float w = float(m_spTexture->GetWidth()), h = float(m_spTexture->GetHeight());
        // A texture without size gives zero coordinates.
        u0 = w > 0 ? float(m_texelX) / w : 0.0f;
        u1 = w > 0 ? float(m_texelX + m_texelWidth) / w : 0.0f;
        v0 = h > 0 ? float(m_texelY) / h : 0.0f;
        v1 = h > 0 ? float(m_texelY + m_texelHeight) / h : 0.0f;
    }
    UpdateSingleElement(m_scaleX * m_width, m_scaleY * m_height, textured, u0, v0, u1, v1, m_cornerColor);
}

void gbuiRectangle::SetColor(const ColorRGB& color)
{
    if (color.r == m_color.r && color.g == m_color.g && color.b == m_color.b)
        return;
    m_color = NiColorA(color.r, color.g, color.b, m_color.a);
    for (NiColorA& corner : m_cornerColor)
        corner = NiColorA(color.r, color.g, color.b, corner.a);
    m_dirty = 1;
    UpdateGeometry();
}

void gbuiRectangle::SetColorA(const NiColorA& color)
{
    if (color.r == m_color.r && color.g == m_color.g && color.b == m_color.b && color.a == m_color.a)
        return;
    m_color = color;
    for (NiColorA& corner : m_cornerColor)
        corner = color;
    m_dirty = 1;
    UpdateGeometry();
}

void gbuiRectangle::SetAlpha(float alpha)
{
    if (alpha == m_color.a)
        return;
    m_color.a = alpha;
    for (NiColorA& corner : m_cornerColor)
        corner.a = alpha;
    m_dirty = 1;
    UpdateGeometry();
}

void gbuiRectangle::SetTexelOffset(float u, float v)
{
    ApplyTexelOffset(m_spTexture, u, v, m_texelOffset, m_pTextureTransform);
}

void gbuiRectangle::SetTexture(NiTexture* texture)
{
    // Must be worked out before the member is overwritten. Gaining or losing a texture changes
    // whether the quad is textured at all, so that case rebuilds at once.
    const bool appearsOrGoes = !texture || !m_spTexture;
    m_spTexture = texture;
    if (NiTexturingProperty* texturing = GetTexturing())
        if (NiTexturingProperty::Map* base = texturing->GetBaseMap())
            base->SetTexture(texture);
    m_dirty = 1;
    if (appearsOrGoes)
        UpdateGeometry();
}

void gbuiRectangle::SetSize(float width, float height)
{
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    m_dirty = 1;
    UpdateGeometry();
}

void gbuiRectangle::SetGradient(uint32_t mode, const NiColorA& a, const NiColorA& b)
{
    m_flags &= ~(0x80u | 0x100u);
    m_flags |= mode & (0x80u | 0x100u);
    m_color = a;
    // Tested first, so a mode with both bits set is coloured as 0x80.
    if (mode & 0x80) {
        m_cornerColor[0] = m_cornerColor[1] = a;
        m_cornerColor[2] = m_cornerColor[3] = b;
    } else {
        m_cornerColor[0] = m_cornerColor[3] = a;
        m_cornerColor[1] = m_cornerColor[2] = b;
    }
    m_dirty = 1;
    UpdateGeometry();
}
