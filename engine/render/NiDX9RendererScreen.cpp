// Screen polygons (screen-space positions between the near and far planes)
// and screen textures (textured pixel rectangles over the view), each kept
// in a buffer set of the static group and drawn through the default shader.
#include <algorithm>

#include "NiD3DShaderInterface.h"
#include "NiDX9GeometryGroup.h"
#include "NiDX9GeometryGroupManager.h"
#include "NiDX9IndexBufferManager.h"
#include "NiDX9Renderer.h"
#include "NiRenderProperties.h"
#include "NiScreenPolygon.h"
#include "NiTexture.h"
#include "NiTexturingProperty.h"

namespace {

// Vertex and index numbers of a screen texture are 16-bit.
constexpr uint32_t kMaxScreenRects = 0xFFFF / 4;
// Comes to 28 bytes, used to check whether an existing stream can hold all rectangles.
constexpr uint32_t kScreenStride = 16 + 4 + 8;  // XYZRHW, colour, one texture set

NiDX9GeometryBufferSet* SetOf(void* data) { return static_cast<NiDX9GeometryBufferSet*>(data); }

// Replaces only the bits holding the texture set count and leaves the other flags of the set
// alone.
void SetTextureSets(NiDX9GeometryBufferSet* set, uint32_t count)
{
    set->m_uiFlags = (set->m_uiFlags & ~uint32_t(NiDX9GeometryBufferSet::TEXTURE_SET_MASK)) |
                     (count << NiDX9GeometryBufferSet::TEXTURE_SET_SHIFT);
}

// A pixel coordinate taken as signed and brought into 0 .. size - 1.
int32_t Wrap(uint16_t value, int32_t size)
{
    // The remainder keeps the sign of the value, hence the correction below. On a target 800 wide,
    // 65535 is read as -1 and becomes 799, while 805 becomes 5. The size must be positive, which
    // RenderScreenTexture checks beforehand.
    const int32_t r = int32_t(int16_t(value)) % size;
    return r < 0 ? r + size : r;
}

}  // namespace

// Draws the polygon as a fan from a buffer set that persists between frames, repacking only the
// parts marked as changed. The view and projection are swapped for screen versions during the draw
// and put back afterwards.
void NiDX9Renderer::RenderScreenPolygon(NiScreenPolygon* polygon)
{
    // A fan needs three vertices; fewer would ask for a wrapped primitive
    // count.
    if (!m_bInFrame || !polygon || polygon->GetVertexCount() < 3 || !polygon->GetVertices())
        return;
    NiD3DShaderInterface* shader = GetDefaultShader();
    if (!shader || !m_pkGroupManager || !m_spVertexPacker)
        return;
    m_pkGroupManager->AddScreenPolygon(m_pkStaticGroup, polygon, 0);
    NiDX9GeometryBufferSet* set = SetOf(polygon->GetRendererData());
    if (!set || !set->m_pkGroup)
        return;

    const uint32_t n = polygon->GetVertexCount();
    // These bits are handed on as the packer's SCALED_ flags, so the two sets of constants have to
    // agree in value.
    uint32_t flags = polygon->GetChangedFlags() & (NiScreenPolygon::CHANGED_POSITIONS |
                                                   NiScreenPolygon::CHANGED_COLORS | NiScreenPolygon::CHANGED_TEXTURES);
    // Contents of a volatile group cannot be relied on from one draw to the next, and a stream
    // without its buffer has no contents, so in both cases everything is packed whatever the
    // change flags say.
    if (!set->HasAllStreams() || set->m_pkGroup->IsVolatile()) {
        // A record without its buffer goes back to the group first.
        if (!set->HasAllStreams())
            set->SetStreamCount(0);
        flags = NiDX9VertexPacker::SCALED_POSITIONS | NiDX9VertexPacker::SCALED_COLORS |
                NiDX9VertexPacker::SCALED_TEXTURES;
    }
    set->SetStreamCount(1);
    SetTextureSets(set, polygon->GetTextures() ? 1 : 0);
    // The total only grows while the active count follows the polygon: after shrinking from 10
    // vertices to 6, the set keeps 10 in total and draws 6.
    set->m_uiVertexCount = std::max(set->m_uiVertexCount, n);
    set->m_uiActiveVertexCount = n;
    // Each vertex after the second adds one triangle to the fan, so five vertices make three.
    set->m_uiPrimitiveCount = set->m_uiActivePrimitiveCount = n - 2;
    set->m_uiStripCount = 1;
    set->m_pusStripLengths = nullptr;
    // z 0 lies on the near plane and 1 on the far plane.
    if (flags && !m_spVertexPacker->PackScaledVertices(polygon, m_fNear, m_fDepthRange, flags,
                                                       set->GetStreamRecord(0), nullptr))
        return;
    // Reached only when packing succeeded or was not needed. After a failure the flags stay set
    // and the next call tries again.
    polygon->ClearChangedFlags();

    // From here on there is no early return, so the renderer's own matrices are sure to be
    // restored below.
    m_pkDevice->SetTransform(D3DTS_VIEW, &m_kScreenView);
    m_pkDevice->SetTransform(D3DTS_PROJECTION, &m_kScreenProjection);
    NiTransform identity;
    identity.SetIdentity();
    const NiBound none;
    SetCurrentBound(none);
    RenderPasses(shader, nullptr, nullptr, set, identity, none);
    m_pkDevice->SetTransform(D3DTS_VIEW, &m_kView);
    m_pkDevice->SetTransform(D3DTS_PROJECTION, &m_kProjection);
}

// Builds the property set on first use and returns the same one from then on: colour taken from
// the vertices, alpha blending, and no depth test or write, so rectangles cover what was drawn
// before them. The texturing property is left for RenderScreenTexture to fill in for each draw.
RenderPropertySet* NiDX9Renderer::GetScreenTextureProperties()
{
    if (!m_spScreenTextureProperties) {
        RenderPropertySetPtr set = new RenderPropertySet;
        NiPointer<NiVertexColorProperty> colour = new NiVertexColorProperty;
        colour->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
        colour->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
        set->StoreProperty(colour);
        // Blending with source alpha and inverse source alpha.
        NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
        alpha->SetFlags(0xED);
        set->StoreProperty(alpha);
        NiPointer<NiZBufferProperty> depth = new NiZBufferProperty;
        depth->SetZBufferTest(false);
        depth->SetZBufferWrite(false);
        set->StoreProperty(depth);
        m_spScreenTextureProperties = set;
    }
    return m_spScreenTextureProperties;
}

// Checks sizes, puts the shared screen properties in force, has DrawScreenTexture do the packing
// and drawing, and then restores the caller's states.
void NiDX9Renderer::RenderScreenTexture(NiScreenTexture* screen)
{
    if (!m_bInFrame || !screen || screen->GetScreenRectCount() == 0)
        return;
    NiD3DShaderInterface* shader = GetDefaultShader();
    if (!shader || !m_pkGroupManager || !m_spVertexPacker || !m_spIndexBuffers)
        return;
    // Pixels are wrapped into the target and divided by the texture's size:
    // with either empty there is nothing to draw.
    NiTexturingProperty* texturing = screen->GetTexturingProperty();
    const NiTexturingProperty::Map* base = texturing ? texturing->GetBaseMap() : nullptr;
    const NiTexture* texture = base ? base->GetTexture() : nullptr;
    // Held in 64 bits so that the range check below sees the full values before they are narrowed
    // to int32_t.
    const int64_t W = GetScreenWidth(), H = GetScreenHeight();
    const uint32_t TW = texture ? texture->GetWidth() : 0, TH = texture ? texture->GetHeight() : 0;
    if (W <= 0 || H <= 0 || W > 0x7FFFFFFF || H > 0x7FFFFFFF || TW == 0 || TH == 0)
        return;

    // SetCurrentStates replaces both pointers, so they are kept here for the restore at the end.
    RenderPropertySet* savedProperties = m_pkCurrentProperties;
    DynamicEffectState* savedEffects = m_pkCurrentEffects;
    RenderPropertySet* properties = GetScreenTextureProperties();
    properties->StoreProperty(texturing);
    SetCurrentStates(properties, nullptr);
    m_pkGroupManager->AddScreenTexture(m_pkStaticGroup, screen, 0);
    if (NiDX9GeometryBufferSet* set = SetOf(screen->GetRendererData()))
        DrawScreenTexture(screen, set, int32_t(W), int32_t(H), float(TW), float(TH));
    // The property set is shared by all screen textures, so the default goes back in and this
    // screen's texturing property does not stay referenced after the draw.
    properties->StoreProperty(NiProperty::GetDefault(NiProperty::TEXTURING));
    SetCurrentStates(savedProperties, savedEffects);
}

// Brings vertices and indices up to date separately, then draws. Vertices are rebuilt when
// positions, colours or coordinates change, indices only when the count changes or the list is too
// short. Returning early on a failed pack leaves the change flags set for another try.
void NiDX9Renderer::DrawScreenTexture(NiScreenTexture* screen, NiDX9GeometryBufferSet* set, int32_t W, int32_t H,
                                      float TW, float TH)
{
    // At most 16,383 rectangles, or 65,532 vertices, which still fits 16-bit numbers. Rectangles
    // beyond that are not drawn.
    const uint32_t rects = std::min(screen->GetScreenRectCount(), kMaxScreenRects);
    const uint32_t vertices = 4 * rects;
    set->SetStreamCount(1);
    SetTextureSets(set, 1);
    const NiDX9StreamRecord* record = set->GetStreamRecord(0);
    uint32_t changed = screen->GetChangedFlags() & NiScreenTexture::CHANGED_EVERYTHING;
    // A missing stream, a volatile group or a stream too small for the
    // rectangles: everything is packed again.
    if (!set->HasAllStreams() || !set->m_pkGroup || set->m_pkGroup->IsVolatile() ||
        record->m_uiSize < kScreenStride * vertices)
        changed = NiScreenTexture::CHANGED_EVERYTHING;
    // The index list must cover every rectangle drawn.
    if (!set->m_pkIB || set->m_uiIndexCount < 6 * rects)
        changed |= NiScreenTexture::CHANGED_COUNT;

    if (changed & (NiScreenTexture::CHANGED_POSITIONS | NiScreenTexture::CHANGED_TEXTURES |
                   NiScreenTexture::CHANGED_COLORS)) {
        // The three scratch arrays are members that grow together and do not shrink here, so later
        // draws of the same size allocate nothing.
        if (m_kScreenPositions.size() < vertices) {
            m_kScreenPositions.resize(vertices);
            m_kScreenColors.resize(vertices);
            m_kScreenTextures.resize(vertices);
        }
        for (uint32_t r = 0; r < rects; ++r) {
            const NiScreenTexture::ScreenRect& rect = screen->GetScreenRect(r);
            // Direct3D 9 puts pixel centres at whole coordinates, so the half pixel shift lines
            // texels up with pixels. A left edge of 10 and a width of 20 give x from 9.5 to 29.5.
            const float x0 = float(Wrap(rect.m_usPixLeft, W)) - 0.5f;
            const float y0 = float(Wrap(rect.m_usPixTop, H)) - 0.5f;
            const float x1 = x0 + float(rect.m_usPixWidth);
            const float y1 = y0 + float(rect.m_usPixHeight);
            const float u0 = float(rect.m_usTexLeft) / TW;
            // The width in pixels is also the width in texels, so the image is drawn unscaled.
            // With a texture 128 wide, a left of 32 and a width of 64, u runs from 0.25 to 0.75.
            const float u1 = float(uint32_t(rect.m_usTexLeft) + rect.m_usPixWidth) / TW;
            const float v0 = float(rect.m_usTexTop) / TH;
            const float v1 = float(uint32_t(rect.m_usTexTop) + rect.m_usPixHeight) / TH;
            // Top-left, bottom-left, top-right, bottom-right.
            const NiDX9ScreenPoint xy[4] = {{x0, y0}, {x0, y1}, {x1, y0}, {x1, y1}};
            const NiTexCoord uv[4] = {{u0, v0}, {u0, v1}, {u1, v0}, {u1, v1}};
            for (uint32_t k = 0; k < 4; ++k) {
                m_kScreenPositions[4 * r + k] = xy[k];
                m_kScreenTextures[4 * r + k] = uv[k];
                m_kScreenColors[4 * r + k] = rect.m_kColor;
            }
        }
        if (!m_spVertexPacker->PackScreenVertices(set, uint16_t(vertices), m_kScreenPositions.data(),
                                                  m_kScreenColors.data(), m_kScreenTextures.data(),
                                                  changed & NiScreenTexture::CHANGED_EVERYTHING & 0x7,
                                                  set->GetStreamRecord(0), nullptr))
            return;
    }
    if (changed & NiScreenTexture::CHANGED_COUNT) {
        if (m_kScreenIndices.size() < 6 * rects)
            m_kScreenIndices.resize(6 * rects);
        // Two triangles sharing the edge from bottom left to top right, in the corner order used
        // above. Rectangle 1 becomes 4, 5, 6, 6, 5, 7.
        static const uint16_t kQuad[6] = {0, 1, 2, 2, 1, 3};
        for (uint32_t r = 0; r < rects; ++r)
            for (uint32_t k = 0; k < 6; ++k)
                m_kScreenIndices[6 * r + k] = uint16_t(4 * r + kQuad[k]);
        IDirect3DIndexBuffer9* packed = m_spIndexBuffers->PackBuffer(
            m_kScreenIndices.data(), 6 * rects, 6 * rects, set->m_pkIB, &set->m_uiIBSize, D3DPOOL_MANAGED,
            StaticBufferUsage(set->m_bSoftwareVP));
        if (!packed)
            return;
        // The packer may hand back the buffer it was given or another one. Only in the second case
        // is the old one released; releasing it in the first would drop the buffer still in use.
        if (packed != set->m_pkIB) {
            if (set->m_pkIB)
                set->m_pkIB->Release();
            set->m_pkIB = packed;
        }
        // Compared with 6 * rects on the next draw to decide whether the list is long enough.
        set->m_uiIndexCount = 6 * rects;
    }
    screen->ClearChangedFlags();

    set->m_uiVertexCount = std::max(set->m_uiVertexCount, vertices);
    set->m_uiActiveVertexCount = vertices;
    set->m_uiPrimitiveCount = set->m_uiActivePrimitiveCount = 2 * rects;
    set->m_uiStripCount = 1;
    set->m_pusStripLengths = nullptr;
    NiTransform identity;
    identity.SetIdentity();
    const NiBound none;
    SetCurrentBound(none);
    // The vertices are already in pixels (XYZRHW), so the view and projection need no swap here,
    // unlike for screen polygons.
    RenderPasses(GetDefaultShader(), nullptr, nullptr, set, identity, none);
}
