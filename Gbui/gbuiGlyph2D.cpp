/*
 * Turns a texel rectangle of a texture into one screen element. The constructor settles the
 * rectangle and then calls CreateGeometry, which builds the element and has UpdateGeometry give it
 * texture coordinates and a size. m_dirty links the steps: UpdateGeometry returns at once while it
 * is 0, so a change to the rectangle, the scale or the texture size must set it first.
 */
#include "gbuiGlyph2D.h"

#include "NiTexture.h"
#include "gbuiScreenMetrics.h"

const NiTypeRecord gbuiGlyph2D::ms_RTTI("gbuiGlyph2D", nullptr);

gbuiGlyph2D::gbuiGlyph2D(NiTexture* texture, int32_t texelX, int32_t texelY, int32_t texelWidth, int32_t texelHeight,
                         float x, float y, const NiColorA& color, uint32_t flags, float scaleX, float scaleY)
    : m_texelX(texelX), m_texelY(texelY), m_texelWidth(texelWidth), m_texelHeight(texelHeight), m_spTexture(texture)
{
    if (texture && texelWidth == 0)
        m_texelWidth = int32_t(texture->GetWidth());
    if (texture && texelHeight == 0)
        m_texelHeight = int32_t(texture->GetHeight());
    InitDrawable(x, y, 0.0f, color, flags, scaleX, scaleY);
    CreateGeometry();
}

gbuiGlyph2D::~gbuiGlyph2D() { m_spTexture = nullptr; }

void gbuiGlyph2D::CreateGeometry()
{
    if (!m_spTexture) {
        m_spScreenGeometry = nullptr;
        return;
    }
    // The transform starts from the stored m_texelOffset, so an offset set earlier survives a
    // rebuild.
    m_pTextureTransform = new NiTextureTransform(m_texelOffset, 0.0f, {1.0f, 1.0f}, {0.5f, 0.5f}, 0);
    BuildGeometries(m_spTexture, m_pTextureTransform, false);
    m_dirty = 1;
    UpdateGeometry();
    // The new geometry has not been placed yet, so the stored position and shadow offset are
    // applied to it again.
    SetPosition2D(m_position.x, m_position.y, true);
    SetGeometryOffset(m_shadowOffset.x, m_shadowOffset.y, m_shadowOffset.z, true);
}

void gbuiGlyph2D::GetSize(float& width, float& height) const
{
    if (IsRelative()) {
        const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
        // The height to width ratio keeps texels square on screen. With a 1600x900 screen, a
        // reference pixel height of 0.001, scale 1 and 100x100 texels, the height is 0.1 and the
        // width 0.05625, both 90 pixels.
        width = m->height / m->width * m_referencePixelHeight * m_scaleX * float(m_texelWidth);
        height = m_referencePixelHeight * m_scaleY * float(m_texelHeight);
    } else {
        width = m_scaleX * float(m_texelWidth);
        height = m_scaleY * float(m_texelHeight);
    }
}

void gbuiGlyph2D::UpdateGeometry()
{
    if (!m_dirty || !m_spScreenGeometry || !m_spTexture)
        return;
    const float w = float(m_spTexture->GetWidth()), h = float(m_spTexture->GetHeight());
    // A texture 256 wide with m_texelX 64 and m_texelWidth 32 gives u from 0.25 to 0.375. The test
    // avoids dividing by a zero size.
    const float u0 = w > 0 ? float(m_texelX) / w : 0.0f;
    const float u1 = w > 0 ? float(m_texelX + m_texelWidth) / w : 0.0f;
    const float v0 = h > 0 ? float(m_texelY) / h : 0.0f;
    const float v1 = h > 0 ? float(m_texelY + m_texelHeight) / h : 0.0f;
    float width, height;
    GetSize(width, height);
    UpdateSingleElement(width, height, true, u0, v0, u1, v1, nullptr);
}

void gbuiGlyph2D::SetTexelOffset(float u, float v)
{
    ApplyTexelOffset(m_spTexture, u, v, m_texelOffset, m_pTextureTransform);
}

void gbuiGlyph2D::GetTexelOffset(float& u, float& v) const
{
    u = m_spTexture ? m_texelOffset.u * float(m_spTexture->GetWidth()) : 0.0f;
    v = m_spTexture ? m_texelOffset.v * float(m_spTexture->GetHeight()) : 0.0f;
}

void gbuiGlyph2D::SetTexture(NiTexture* texture)
{
    // Compared before m_spTexture is replaced, since the old size is needed.
    const bool resized = !texture || !m_spTexture || texture->GetWidth() != m_spTexture->GetWidth() ||
                         texture->GetHeight() != m_spTexture->GetHeight();
    m_dirty = resized ? 1 : 0;
    m_spTexture = texture;
    if (NiTexturingProperty* texturing = GetTexturing())
        if (NiTexturingProperty::Map* base = texturing->GetBaseMap())
            base->SetTexture(texture);
}

void gbuiGlyph2D::SetPicture(NiTexture* texture)
{
    const int32_t oldWidth = m_texelWidth, oldHeight = m_texelHeight;
    SetTexture(texture);
    const int32_t width = texture ? int32_t(texture->GetWidth()) : 0;
    const int32_t height = texture ? int32_t(texture->GetHeight()) : 0;
    if (width > 0 && height > 0) {
        if (oldWidth > 0 && oldHeight > 0) {
            // Keeps texels times scale constant: 64 texels at scale 2 draw 128 units, so a 256
            // texel picture gets scale 0.5.
            m_scaleX *= float(oldWidth) / float(width);
            m_scaleY *= float(oldHeight) / float(height);
        }
        m_texelX = 0;
        m_texelY = 0;
        m_texelWidth = width;
        m_texelHeight = height;
    }
    // SetTexture leaves m_dirty at 0 for a texture of equal size, yet the rectangle may have
    // changed.
    m_dirty = 1;
    UpdateGeometry();
}
