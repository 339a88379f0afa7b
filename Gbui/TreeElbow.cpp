/*
 * Builds the L-shaped line as two textured elements of one screen geometry and lays them out again
 * when the size changes. The constructor stores the sizes, then CreateGeometry makes the
 * geometries and calls UpdateGeometry, which places both bars and finishes in Attach. m_dirty ties
 * these steps together: it has to be set before UpdateGeometry, which otherwise returns at once,
 * and Attach clears it. Without a clip rectangle the bars are mitred quads; with one they are
 * plain rectangles cut to it.
 */
#include "TreeElbow.h"

#include <algorithm>

#include "NiTexture.h"
#include "gbuiScreenMetrics.h"

const NiTypeRecord TreeElbow::ms_RTTI("TreeElbow", nullptr);

namespace {
// The corner and coordinate tables and both bar loops are sized by this; kHorizontalBar and
// kVerticalBar must stay below it.
constexpr uint32_t kElbowBars = 2;
}  // namespace

// Sizes and texture are set in the initialiser list because CreateGeometry, called from the body,
// already reads them. A line width of 0.5 becomes 1.
TreeElbow::TreeElbow(NiTexture* texture, float x, float y, float width, float height, float, float lineWidth,
                     const NiColorA& color, uint32_t flags, float scaleX, float scaleY)
    : m_fHeight(height), m_fWidth(width), m_fLineWidth(std::max(lineWidth, 1.0f)), m_spTexture(texture)
{
    InitDrawable(x, y, 0.0f, color, flags, scaleX, scaleY);
    CreateGeometry();
}

TreeElbow::~TreeElbow()
{
    m_spTexture = nullptr;
    // Only the pointer is dropped: the base map owns the transform, and a delete here would free
    // it twice.
    m_pkTextureTransform = nullptr;
}

void TreeElbow::CreateGeometry()
{
    if (!m_spTexture) {
        // With this null UpdateGeometry returns early, so a later SetSize stores its values and
        // draws nothing.
        m_spScreenGeometry = nullptr;
        return;
    }
    m_pkTextureTransform = new NiTextureTransform({0.0f, 0.0f}, 0.0f, {1.0f, 1.0f}, {0.5f, 0.5f}, 0);
    NiTexturingProperty* texturing = BuildGeometries(m_spTexture, m_pkTextureTransform, false);
    // The pattern repeats along a bar and is clamped across it.
    texturing->GetBaseMap()->m_eClamp = NiTexturingProperty::WRAP_S_CLAMP_T;
    // UpdateGeometry skips its work while the flag is 0, so new geometry has to be marked first.
    m_dirty = 1;
    UpdateGeometry();
    SetPosition2D(m_position.x, m_position.y, true);
    SetGeometryOffset(m_shadowOffset.x, m_shadowOffset.y, m_shadowOffset.z, true);
}

void TreeElbow::SetSize(float width, float height)
{
    if (width == m_fWidth && height == m_fHeight)
        return;
    m_fWidth = width;
    m_fHeight = height;
    m_dirty = 1;
    UpdateGeometry();
}

void TreeElbow::Attach()
{
    // UpdateGeometry detaches the geometries before it edits the elements, so each of its paths
    // after that point must end here, or the bars stay detached and dirty.
    m_spScreenData->RebuildFromElements();
    AttachGeometries();
    m_spNode->UpdateAtTime(0.0f, false);
    m_dirty = 0;
}

void TreeElbow::UpdateGeometry()
{
    if (!m_dirty || !m_spScreenGeometry || !m_spTexture)
        return;
    DetachGeometries();
    // Elements are added on the first pass only; later passes find two and rewrite them in place.
    while (m_spScreenData->ElementCount() < kElbowBars)
        m_spScreenData->AddRectElement(0.0f, 0.0f, 0.0f, 0.0f, nullptr, nullptr, 0);

    // A hidden bar becomes a zero-sized rectangle instead of being removed, so the other bar keeps
    // its index.
    auto setEmpty = [this](uint32_t bar) {
        ScreenElement* e = m_spScreenData->GetElement(bar);
        NiTexCoord* uv = e->GetTextures() ? e->GetTextures() : new NiTexCoord[4]();
        e->SetRectangle(0.0f, 0.0f, 0.0f, 0.0f, nullptr, uv, 1);
    };
    if (m_clipRect.IsClippedAway()) {
        for (uint32_t bar = 0; bar < kElbowBars; ++bar)
            setEmpty(bar);
        Attach();
        SetPosition2D(m_position.x, m_position.y, true);
        return;
    }

    float sx = m_scaleX, sy = m_scaleY;
    if (IsRelative()) {
        const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
        // The reference unit is based on the screen height; height / width restates it as a
        // fraction of the width for the horizontal scale.
        sx = m->height / m->width * m_referencePixelHeight * m_scaleX;
        sy = m_referencePixelHeight * m_scaleY;
    }
    const float t = sy * m_fLineWidth;
    const float left = (m_flags & kCentreX) ? -m_fWidth / 2.0f : 0.0f;
    const float top = (m_flags & kCentreY) ? -m_fHeight / 2.0f : 0.0f;
    const float right = left + m_fWidth, bottom = top + m_fHeight;

    // A texture without texels gives zero coordinates.
    const float texWidth = float(m_spTexture->GetWidth()), texHeight = float(m_spTexture->GetHeight());
    // One repeat of the texture covers texWidth pixels along a bar: at scale 1, an 8-texel texture
    // on a bar 20 long ends at 20 / 8 = 2.5.
    const float alongX = sx * texWidth, alongY = sy * texWidth;
    auto u = [](float distance, float scale) { return scale > 0.0f ? distance / scale : 0.0f; };
    const float inner = texHeight > 0.0f ? m_fLineWidth / texHeight : 0.0f;

    // Both bars share the edge from (left, bottom) to (left + t, bottom - t), so they meet without
    // overlap. For a 20 x 30 box at 0, 0 with t = 2 that edge runs from (0, 30) to (2, 28).
    const ScreenPoint corners[kElbowBars][4] = {
        {{right, bottom}, {right - t, bottom - t}, {left + t, bottom - t}, {left, bottom}},
        {{left, bottom}, {left + t, bottom - t}, {left + t, top + t}, {left, top}},
    };
    const NiTexCoord uvs[kElbowBars][4] = {
        {{0.0f, 0.0f}, {u(left + t, alongX), inner}, {u(m_fWidth - t, alongX), inner}, {u(m_fWidth, alongX), 0.0f}},
        {{0.0f, 0.0f}, {u(top + t, alongY), inner}, {u(m_fHeight - t, alongY), inner}, {u(m_fHeight, alongY), 0.0f}},
    };
    const bool clipped = !m_clipRect.IsZero();
    for (uint32_t bar = 0; bar < kElbowBars; ++bar) {
        ScreenElement* e = m_spScreenData->GetElement(bar);
        NiTexCoord* textures = e->GetTextures() ? e->GetTextures() : new NiTexCoord[4]();
        if (!clipped) {
            // The position array is reused only when it already holds four points, as the copy
            // below writes four.
            ScreenPoint* positions =
                e->GetVertexCount() == 4 && e->GetPositions() ? e->GetPositions() : new ScreenPoint[4];
            std::copy(corners[bar], corners[bar] + 4, positions);
            std::copy(uvs[bar], uvs[bar] + 4, textures);
            e->Reset(4, positions, nullptr, textures, 1);
            continue;
        }
        // A clipped bar loses its mitre: its bounding box is cut. The quad's
        // u runs across the box and v down it; a horizontal bar's pattern
        // runs along u, a vertical bar's along v.
        gbuiQuad q;
        if (bar == kHorizontalBar) {
            q.x = left;
            q.y = bottom - t;
            q.width = m_fWidth;
            q.height = t;
            q.u0 = uvs[bar][3].u;
            q.u1 = 0.0f;
            q.v0 = inner;
            q.v1 = 0.0f;
        } else {
            q.x = left;
            q.y = top;
            q.width = t;
            q.height = m_fHeight;
            q.u0 = 0.0f;
            q.u1 = inner;
            q.v0 = uvs[bar][3].u;
            q.v1 = 0.0f;
        }
        if (!ClipToRect(q, m_clipRect, IsRelative())) {
            setEmpty(bar);
            continue;
        }
        // Only the first texture coordinate repeats, so the vertical bar swaps the quad's u and v
        // to keep its pattern on that axis.
        if (bar == kHorizontalBar) {
            textures[0] = NiTexCoord{q.u0, q.v0};
            textures[1] = NiTexCoord{q.u0, q.v1};
            textures[2] = NiTexCoord{q.u1, q.v1};
            textures[3] = NiTexCoord{q.u1, q.v0};
        } else {
            textures[0] = NiTexCoord{q.v0, q.u0};
            textures[1] = NiTexCoord{q.v1, q.u0};
            textures[2] = NiTexCoord{q.v1, q.u1};
            textures[3] = NiTexCoord{q.v0, q.u1};
        }
        e->SetRectangle(q.x, q.y, q.width, q.height, nullptr, textures, 1);
    }
    Attach();
}
