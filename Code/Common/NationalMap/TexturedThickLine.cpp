// Thick lines: the shared geometry, colour and texture, and the straight
// line and line list quads.
#include "TexturedThickLine.h"

#include <cmath>

#include "gbuiScreenMetrics.h"

const NiTypeRecord TexturedThickLine::ms_RTTI("TexturedThickLine", nullptr);
const NiTypeRecord TexturedThickLineList::ms_RTTI("TexturedThickLineList", nullptr);

// Only stores the settings. The geometry cannot be built here, since AddQuads is pure virtual at
// this level and the derived class's points do not exist yet; each derived constructor calls
// CreateGeometry itself. A width below 1 is raised to 1.
TexturedThickLineBase::TexturedThickLineBase(float depth, float lineWidth, const NiColorA& color, uint32_t flags,
                                             float scaleX, float scaleY, NiTexture* texture, int32_t texelX,
                                             int32_t texelY, int32_t texelWidth, int32_t texelHeight,
                                             float referenceWidth, float referenceHeight)
    : m_texelX(texelX), m_texelY(texelY), m_texelWidth(texelWidth), m_texelHeight(texelHeight),
      m_lineWidth(lineWidth < 1.0f ? 1.0f : lineWidth), m_spTexture(texture)
{
    InitDrawable(0.0f, 0.0f, depth, color, flags, scaleX, scaleY);
    m_referencePixelWidth = referenceWidth;
    m_referencePixelHeight = referenceHeight;
}

TexturedThickLineBase::~TexturedThickLineBase() { m_spTexture = nullptr; }

// BuildGeometries comes before UpdateGeometry, which does nothing without screen data, and m_dirty
// is set so that the first rebuild is not skipped.
void TexturedThickLineBase::CreateGeometry()
{
    m_pTextureTransform = new NiTextureTransform({0.0f, 0.0f}, 0.0f, {1.0f, 1.0f}, {0.5f, 0.5f}, 0);
    BuildGeometries(m_spTexture, m_pTextureTransform, true);
    m_dirty = 1;
    UpdateGeometry();
    SetPosition(0.0f, 0.0f, m_position.z, true);
    m_spShadowGeometry->SetTranslate(m_shadowOffset);
    m_spNode->UpdateDownward(0.0f, false);
}

void TexturedThickLineBase::UpdateGeometry()
{
    // Callers must set m_dirty before calling, or a changed point, width or texel window is not
    // drawn.
    if (!m_dirty || !m_spScreenData)
        return;
    DetachGeometries();
    // The quads are written over the last rebuild's elements and arrays,
    // which a long line would otherwise allocate again one by one; only
    // elements in unbroken slots can be refilled in order.
    if (m_spScreenData->ElementCount() != m_spScreenData->SlotCount())
        m_spScreenData->RemoveAllElements();
    // Quads refill the slots from 0 up, and what is left over is cut off after AddQuads. If the
    // last rebuild made five quads and this one makes three, slots 0 to 2 are rewritten and 3 and
    // 4 removed.
    m_nextElement = 0;
    float sx = m_scaleX, sy = m_scaleY;
    if (IsRelative()) {
        const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
        const float w = metrics && metrics->width > 0.0f ? metrics->width : 1024.0f;
        const float h = metrics ? metrics->height : 768.0f;
        // The factor h / w makes a source pixel equally long in both directions on the screen.
        // With scale 1, a reference height of 1/600 and a 1024 × 768 screen, sx is 0.00125 and sy
        // about 0.00167, and both come to 1.28 screen pixels.
        sx = m_scaleX * m_referencePixelHeight * h / w;
        sy = m_scaleY * m_referencePixelHeight;
    }
    m_textured = m_spTexture != nullptr;
    m_window = {};
    if (m_textured) {
        // Texels become fractions of the texture: in one 64 wide, a window starting at texel 16
        // and 32 wide runs from 0.25 to 0.75.
        const float w = float(m_spTexture->GetWidth()), h = float(m_spTexture->GetHeight());
        // A texture without size gives zero coordinates.
        m_window.left = w > 0 ? float(m_texelX) / w : 0.0f;
        m_window.right = w > 0 ? float(m_texelX + m_texelWidth) / w : 0.0f;
        m_window.top = h > 0 ? float(m_texelY) / h : 0.0f;
        m_window.bottom = h > 0 ? float(m_texelY + m_texelHeight) / h : 0.0f;
    }
    // The derived class turns its points into quads here. m_window, m_textured and m_nextElement
    // must be ready by now, as AddQuad relies on them.
    AddQuads(sx, sy);
    m_spScreenData->RemoveElementsFrom(m_nextElement);
    m_spScreenData->RebuildFromElements();
    AttachGeometries();
    m_spNode->UpdateAtTime(0.0f, false);
    m_dirty = 0;
}

// Fills slot m_nextElement, reusing its arrays where they fit and allocating the others. New
// arrays are not freed here; they pass to the element with Reset or AddPolygonElement.
void TexturedThickLineBase::AddQuad(const ScreenPoint (&corners)[4], const NiTexCoord (&uv)[4])
{
    ScreenElement* element = m_spScreenData->GetElement(m_nextElement);
    ScreenPoint* positions = nullptr;
    NiColorA* colors = nullptr;
    NiTexCoord* textures = nullptr;
    // An element with another vertex count has arrays of the wrong length, so its arrays are not
    // reused and four-entry ones are allocated.
    if (element && element->GetVertexCount() == 4) {
        positions = element->GetPositions();
        colors = element->GetColors();
        textures = element->GetTextures();
    }
    if (!positions)
        positions = new ScreenPoint[4];
    if (!colors)
        colors = new NiColorA[4];
    // One set when textured, none otherwise.
    if (!m_textured)
        textures = nullptr;
    else if (!textures || element->GetTextureSets() != 1)
        textures = new NiTexCoord[4];
    for (int i = 0; i < 4; ++i) {
        positions[i] = corners[i];
        colors[i] = m_color;
        if (textures)
            textures[i] = uv[i];
    }
    const uint16_t sets = m_textured ? 1 : 0;
    if (element)
        element->Reset(4, positions, colors, textures, sets);
    else
        m_spScreenData->AddPolygonElement(4, positions, colors, textures, sets);
    ++m_nextElement;
}

void TexturedThickLineBase::AddStraightQuad(float x1, float y1, float x2, float y2, float sx, float sy)
{
    // Dividing by the size of a source pixel puts the line in square pixel units, so length and
    // direction come out right even when sx and sy differ.
    float dx = (x2 - x1) / sx, dy = (y2 - y1) / sy;
    // The test is written as a negated comparison so that a length that is not a number is
    // rejected along with zero.
    float length = std::sqrt(dx * dx + dy * dy);
    // Coinciding ends have no direction to draw along.
    if (!(length > 0.0f) || !std::isfinite(length))
        return;
    // The one-pixel extension is split along the direction. With dx = 3 and dy = 4 the length is
    // 5, so the ends move by 0.6 sx and 0.8 sy.
    const float ex = sx * std::fabs(dx) / length, ey = sy * std::fabs(dy) / length;
    // The extensions are magnitudes, so the comparison picks which end moves which way. When both
    // x are equal ex is 0 and either branch gives the same result.
    if (x1 < x2) {
        x1 -= ex;
        x2 += ex;
    } else {
        x2 -= ex;
        x1 += ex;
    }
    if (y1 < y2) {
        y1 -= ey;
        y2 += ey;
    } else {
        y2 -= ey;
        y1 += ey;
    }
    // The ends have moved, so the vector and length are taken again; the length is now two source
    // pixels more.
    dx = (x2 - x1) / sx;
    dy = (y2 - y1) / sy;
    length = std::sqrt(dx * dx + dy * dy);
    // (nx, ny) is half the width at right angles to the line, scaled back from pixels. A level
    // line of width 4 running right gets nx = 0 and ny = -2 sy, so the quad reaches two pixels to
    // either side.
    const float nx = (m_lineWidth / 2.0f) * sx * dy / length;
    const float ny = -(m_lineWidth / 2.0f) * sy * dx / length;
    const ScreenPoint corners[4] = {{x1 - nx, y1 - ny}, {x2 - nx, y2 - ny}, {x2 + nx, y2 + ny}, {x1 + nx, y1 + ny}};
    const TexelWindow& t = m_window;
    // The texture's left edge lies at the first end and its right edge at the second, in the same
    // corner order as above.
    const NiTexCoord uv[4] = {{t.left, t.bottom}, {t.right, t.bottom}, {t.right, t.top}, {t.left, t.top}};
    AddQuad(corners, uv);
}

// Keeps the current alpha. An equal colour returns early because any change rewrites the colours
// of every vertex.
void TexturedThickLineBase::SetColor(const ColorRGB& color)
{
    if (color.r == m_color.r && color.g == m_color.g && color.b == m_color.b)
        return;
    m_color = NiColorA(color.r, color.g, color.b, m_color.a);
    m_dirty = 1;
    UpdateGeometry();
}

void TexturedThickLineBase::SetColorA(const NiColorA& color)
{
    if (color.r == m_color.r && color.g == m_color.g && color.b == m_color.b && color.a == m_color.a)
        return;
    m_color = color;
    m_dirty = 1;
    UpdateGeometry();
}

void TexturedThickLineBase::SetAlpha(float alpha)
{
    if (alpha == m_color.a)
        return;
    // Alpha is part of the vertex colours too, so a fade costs a rebuild per step.
    m_color.a = alpha;
    m_dirty = 1;
    UpdateGeometry();
}

// The base map changes at once but no rebuild is run, so the caller must follow with
// UpdateGeometry to get matching coordinates. It also accepts null, after which the next rebuild
// makes quads without coordinates.
void TexturedThickLineBase::SetTexture(NiTexture* texture)
{
    m_spTexture = texture;
    if (NiTexturingProperty* texturing = GetTexturing())
        if (NiTexturingProperty::Map* base = texturing->GetBaseMap())
            base->SetTexture(texture);
    if (m_spScreenGeometry)
        m_spScreenGeometry->RefreshPropertyState();
    m_dirty = 1;
}

TexturedThickLine::TexturedThickLine(float x1, float y1, float x2, float y2, float depth, float lineWidth,
                                     const NiColorA& color, uint32_t flags, float scaleX, float scaleY,
                                     NiTexture* texture, int32_t texelX, int32_t texelY, int32_t texelWidth,
                                     int32_t texelHeight)
    : TexturedThickLineBase(depth, lineWidth, color, flags, scaleX, scaleY, texture, texelX, texelY, texelWidth,
                            texelHeight, 1.0f / 800.0f, 1.0f / 600.0f),
      m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2)
{
    // Called in the body, when the end points are set and the virtual call to AddQuads already
    // reaches this class.
    CreateGeometry();
}

void TexturedThickLine::AddQuads(float sx, float sy) { AddStraightQuad(m_x1, m_y1, m_x2, m_y2, sx, sy); }

TexturedThickLineList::TexturedThickLineList(const std::vector<float>& coordinates, float depth, float lineWidth,
                                             const NiColorA& color, uint32_t flags, float scaleX, float scaleY,
                                             NiTexture* texture, int32_t texelX, int32_t texelY, int32_t texelWidth,
                                             int32_t texelHeight)
    : TexturedThickLineBase(depth, lineWidth, color, flags, scaleX, scaleY, texture, texelX, texelY, texelWidth,
                            texelHeight, 1.0f / 800.0f, 1.0f / 600.0f),
      m_coordinates(coordinates)
{
    CreateGeometry();
}

void TexturedThickLineList::AddQuads(float sx, float sy)
{
    // Adding to i rather than subtracting from the unsigned size keeps short lists from wrapping
    // round. Ten coordinates give the lines at 0 and 4; the last two are left.
    for (size_t i = 0; i + 4 <= m_coordinates.size(); i += 4)
        AddStraightQuad(m_coordinates[i], m_coordinates[i + 1], m_coordinates[i + 2], m_coordinates[i + 3], sx, sy);
}
