// Old-style particles as camera-facing quads and lines from per-point
// connect flags: each written straight into a volatile vertex stream and
// drawn through the default shader with a temporary index buffer.
#include <algorithm>
#include <cstring>

#include "NiD3DShaderInterface.h"
#include "NiDX9GeometryGroup.h"
#include "NiDX9GeometryGroupManager.h"
#include "NiDX9IndexBufferManager.h"
#include "NiDX9Renderer.h"
#include "NiDX9VertexPacker.h"
#include "NiLines.h"
#include "NiParticles.h"
#include "NiParticlesData.h"

namespace {

// These flags fix the byte layout the fill loop in RenderParticles writes: position at 0, normal
// at 12, packed colour at 24 and texture coordinates at 28. The four parts add up to the stride,
// 12 + 12 + 4 + 8 = 36, so flags, stride and offsets have to change together.
constexpr uint32_t kParticleFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;  // 0x152
constexpr uint32_t kParticleStride = 36;
constexpr uint32_t kParticleBytes = 4 * kParticleStride;

// The data's set in its group (the volatile one unless it already has a
// set), with one stream of the given layout for `vertices` vertices.
NiDX9GeometryBufferSet* PrepareStream(NiDX9Renderer* renderer, NiGeometryData* data, uint32_t fvf, uint32_t stride,
                                      uint32_t vertices)
{
    NiDX9GeometryGroupManager* groups = renderer->GetGeometryGroupManager();
    if (!groups)
        return nullptr;
    // Has to run first, because it is what gives the data the renderer data read on the next line.
    groups->PrepareGeometry(renderer->GetVolatileGroup(), data, nullptr, 0);
    auto* set = static_cast<NiDX9GeometryBufferSet*>(data->GetRendererData());
    if (!set)
        return nullptr;
    // The layout must be in place before AllocateStream, which receives only the set and a stream
    // index and so has to take the stride and vertex count from the set.
    set->SetStreamCount(1);
    set->m_kStrides[0] = stride;
    set->m_uiFVF = fvf;
    set->m_pkDeclaration = nullptr;
    set->m_uiVertexCount = vertices;
    set->m_uiActiveVertexCount = vertices;
    if (!renderer->GetVertexPacker()->AllocateStream(set, 0))
        return nullptr;
    const NiDX9StreamRecord* record = set->GetStreamRecord(0);
    // The size check guarantees that the caller can lock and fill stride * vertices bytes. A
    // record that is too small counts as a failure, just like a missing buffer.
    return record && record->m_pkVB && record->m_uiSize >= stride * vertices ? set : nullptr;
}

// Arguments that every shader call of one draw shares. The transform and bound are held by
// reference, so they must outlive the draw. The geometry is null for particles and the line object
// for lines.
struct DrawState {
    NiGeometry* geometry;
    RenderPropertySet* properties;
    DynamicEffectState* effects;
    const NiTransform& world;
    const NiBound& bound;
};

// The default shader's passes over one indexed draw from stream 0 of the
// set; `transforms` runs the shader's transform step on each pass.
void DrawIndexed(NiDX9Renderer* renderer, NiD3DShaderInterface* shader, const DrawState& s,
                 NiDX9GeometryBufferSet* set, IDirect3DIndexBuffer9* indices, D3DPRIMITIVETYPE type,
                 uint32_t primitives, bool transforms)
{
    // A nonzero result means the shader refused the draw. Nothing has been set up here yet, so
    // FinishDraw is skipped as well.
    if (shader->PrepareDraw(s.geometry, nullptr, set, s.properties, s.effects, s.world, s.bound) != 0)
        return;
    shader->UpdatePasses(s.geometry, nullptr, set, s.properties, s.effects, s.world, s.bound);
    uint32_t passes = shader->FirstPass();
    IDirect3DDevice9* device = renderer->GetD3DDevice();
    // The stream is bound from byte 0 of the buffer. The set's own place in a shared buffer comes
    // from m_uiBaseVertexIndex in the draw call, which lets the index buffers count from 0 for
    // each set.
    device->SetStreamSource(0, set->GetStreamRecord(0)->m_pkVB, 0, set->m_kStrides[0]);
    device->SetIndices(indices);
    // FirstPass and NextPass return zero once no pass is left, so a shader without passes goes
    // straight to FinishDraw.
    while (passes) {
        shader->SetupPassStates(s.geometry, nullptr, set, s.properties, s.effects, s.world, s.bound);
        if (transforms)
            shader->SetupTransforms(s.geometry, nullptr, nullptr, set, s.properties, s.effects, s.world, s.bound);
        shader->SetupPrograms(s.geometry, nullptr, nullptr, set, s.properties, s.effects, s.world, s.bound);
        // Sits between SetupPrograms and the draw so that constants set during this pass's setup
        // reach the device before the primitives that use them.
        renderer->CommitShaderConstants();
        device->DrawIndexedPrimitive(type, int(set->m_uiBaseVertexIndex), 0, set->m_uiVertexCount, 0, primitives);
        shader->AfterPassDraw(s.geometry, nullptr, nullptr, set, s.properties, s.effects, s.world, s.bound);
        passes = shader->NextPass();
    }
    shader->FinishDraw(s.geometry, nullptr, set, s.properties, s.effects, s.world, s.bound);
}

// Copies bytes instead of assigning through a cast pointer, so the destination in a locked vertex
// stream needs no particular type or alignment.
void Put(uint8_t* at, const void* from, size_t bytes) { std::memcpy(at, from, bytes); }

}  // namespace

// Expands each particle into four corners around its centre, in batches that 16-bit indices can
// address. Each batch goes through the whole cycle of preparing, locking, filling, unlocking and
// drawing before the next one reuses the same buffer set. A failure in any step ends the call,
// leaving earlier batches drawn.
void NiDX9Renderer::RenderParticles(NiParticles* particles)
{
    auto* data = particles ? static_cast<NiParticlesData*>(
                                 NiObject::CastIfKindOf(&NiParticlesData::ms_RTTI, particles->GetModelData()))
                           : nullptr;
    if (!m_bInFrame || !data || data->GetActiveVertexCount() == 0 || !data->GetVertices())
        return;
    NiD3DShaderInterface* shader = GetDefaultShader();
    if (!shader || !m_spVertexPacker || !m_spIndexBuffers)
        return;
    const NiTransform& world = particles->GetWorldTransform();
    // Must precede the reads of the camera vectors below, since those are expressed in the model
    // space this transform defines.
    SetModelTransform(world, true);
    SetCurrentBound(particles->GetWorldBound());

    // P and Q span a quad facing the camera; 1 / scale undoes the world
    // scale the model-space camera vectors carry.
    const float w = 1.0f / world.m_fScale;
    const NiPoint3& R = GetModelCameraRight();
    const NiPoint3& U = GetModelCameraUp();
    // With R = (1, 0, 0), U = (0, 1, 0) and scale 1, P is (1, 1, 0) and Q is (-1, 1, 0), the two
    // half diagonals of a square with side 2. A particle with s = 2 therefore spans -2 to 2 around
    // its centre on both axes.
    const NiPoint3 P((U.x + R.x) * w, (U.y + R.y) * w, (U.z + R.z) * w);
    const NiPoint3 Q((U.x - R.x) * w, (U.y - R.y) * w, (U.z - R.z) * w);
    // One normal, perpendicular to both camera vectors, serves all corners of all particles,
    // because the quads are parallel to each other.
    NiPoint3 N;
    R.CrossProduct(N, U);

    const NiPoint3* centres = data->GetVertices();
    const NiColorA* colours = data->GetColors();
    const float* radii = data->GetRadii();
    const float* sizes = data->GetSizes();
    const DrawState state{nullptr, m_pkCurrentProperties, m_pkCurrentEffects, world, particles->GetWorldBound()};
    const uint32_t total = data->GetActiveVertexCount();
    // 16-bit indices reach 4 i + 3 only for the first 16,384 particles.
    for (uint32_t first = 0; first < total; first += NiDX9IndexBufferManager::kMaxPoints) {
        // The last batch takes what is left: with a limit of 16,384, 20,000 particles make one
        // batch of 16,384 and one of 3,616.
        const uint32_t n = std::min(total - first, NiDX9IndexBufferManager::kMaxPoints);
        NiDX9GeometryBufferSet* set = PrepareStream(this, data, kParticleFVF, kParticleStride, 4 * n);
        if (!set)
            return;
        // The quads carry one texture set whatever the data holds; the
        // shader, given no geometry, reads the count from the set.
        set->m_uiFlags = (set->m_uiFlags & ~uint32_t(NiDX9GeometryBufferSet::TEXTURE_SET_MASK)) |
                         (1u << NiDX9GeometryBufferSet::TEXTURE_SET_SHIFT);
        set->m_eType = D3DPT_TRIANGLELIST;
        // Two triangles per quad, matching the 2 * n primitives passed to DrawIndexed.
        set->m_uiPrimitiveCount = set->m_uiActivePrimitiveCount = 2 * n;
        NiDX9StreamRecord* record = set->GetStreamRecord(0);
        auto* base = static_cast<uint8_t*>(m_spVertexPacker->LockStream(record->m_pkVB, record->m_uiOffset,
                                                                         n * kParticleBytes, record->m_uiLockFlags));
        if (!base)
            return;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t p = first + i;
            const NiPoint3& c = centres[p];
            // Radius and size multiply, and a missing array counts as 1. A radius of 2 with a size
            // of 0.5 gives s = 1; with neither array each quad has a half side of 1.
            const float s = (radii ? radii[p] : 1.0f) * (sizes ? sizes[p] : 1.0f);
            // Without colours the vertices are opaque white.
            const uint32_t colour = colours ? NiDX9VertexPacker::PackColor(colours[p]) : 0xFFFFFFFFu;
            // c - sP, c - sQ, c + sP, c + sQ.
            const NiPoint3 corners[4] = {
                NiPoint3(c.x - s * P.x, c.y - s * P.y, c.z - s * P.z),
                NiPoint3(c.x - s * Q.x, c.y - s * Q.y, c.z - s * Q.z),
                NiPoint3(c.x + s * P.x, c.y + s * P.y, c.z + s * P.z),
                NiPoint3(c.x + s * Q.x, c.y + s * Q.y, c.z + s * Q.z),
            };
            // Listed in the order of the corners above: bottom left, bottom right, top right, top
            // left as the camera sees them. V grows downwards, so the bottom corners have v = 1.
            // Reordering one table without the other would turn or mirror the image.
            static const float kUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            for (uint32_t k = 0; k < 4; ++k) {
                // The vertex number counts within the batch, not over all particles: i = 2 and k =
                // 1 is vertex 9, at byte 324.
                uint8_t* v = base + size_t(4 * i + k) * kParticleStride;
                Put(v, &corners[k], 12);
                Put(v + 12, &N, 12);
                Put(v + 24, &colour, 4);
                Put(v + 28, kUV[k], 8);
            }
        }
        // The buffer has to be unlocked before the device may draw from it.
        if (!m_spVertexPacker->UnlockStream(record->m_pkVB))
            return;
        IDirect3DIndexBuffer9* indices = m_spIndexBuffers->ResizeTempPointConnectivity(
            n, false, StaticBufferUsage(set->m_bSoftwareVP), D3DPOOL_DEFAULT);
        if (!indices)
            return;
        // The world transform already went to the renderer through SetModelTransform, and the
        // state holds no geometry, so the shader's transform step is left out.
        DrawIndexed(this, shader, state, set, indices, set->m_eType, 2 * n, false);
    }
}

// Builds the index list from the connect flags first, because its length decides whether there is
// anything to draw, and only then allocates and fills the vertex stream. Unlike particles, lines
// keep their model-space points and leave the transform to the shader.
void NiDX9Renderer::RenderLines(NiLines* lines)
{
    auto* data = lines ? static_cast<NiLinesData*>(
                             NiObject::CastIfKindOf(&NiLinesData::ms_RTTI, lines->GetModelData()))
                       : nullptr;
    if (!m_bInFrame || !data || data->GetActiveVertexCount() == 0 || !data->GetVertices())
        return;
    NiD3DShaderInterface* shader = GetDefaultShader();
    if (!shader || !m_spVertexPacker || !m_spIndexBuffers || !m_pkGroupManager)
        return;
    const uint32_t n = data->GetActiveVertexCount();
    m_pkGroupManager->PrepareGeometry(m_pkVolatileGroup, data, nullptr, 0);
    SetCurrentBound(lines->GetWorldBound());
    // Read only to learn whether the set uses software vertex processing, which affects the usage
    // of the index buffer. Null is tolerated here and counts as false; PrepareStream makes the
    // binding check later.
    const auto* prepared = static_cast<NiDX9GeometryBufferSet*>(data->GetRendererData());
    uint32_t m = 0;
    IDirect3DIndexBuffer9* indices = m_spIndexBuffers->ResizeTempLineConnectivity(
        n, data->GetFlags(), &m, StaticBufferUsage(prepared && prepared->m_bSoftwareVP), D3DPOOL_DEFAULT);
    // m is the number of indices written, two per segment. Points with no connection between them
    // give 0 and end the call before a stream is allocated.
    if (!indices || m == 0)
        return;

    const NiColorA* colours = data->GetColors();
    const NiTexCoord* uv = data->TextureSetCoords(0);
    // The layout grows with the data present. Colours and coordinates together give a stride of 24
    // with coordinates at 16; coordinates alone give a stride of 20 with coordinates at 12. Colour
    // has to come before the coordinates because a flexible vertex format fixes that order.
    uint32_t fvf = D3DFVF_XYZ, stride = 12;
    const uint32_t colourAt = stride;
    if (colours) {
        fvf |= D3DFVF_DIFFUSE;
        stride += 4;
    }
    const uint32_t uvAt = stride;
    if (uv) {
        fvf |= D3DFVF_TEX1;
        stride += 8;
    }
    NiDX9GeometryBufferSet* set = PrepareStream(this, data, fvf, stride, n);
    if (!set)
        return;
    set->m_eType = D3DPT_LINELIST;
    // Each segment uses two indices of its own, so four points joined in a row give m = 6 and
    // three lines.
    set->m_uiPrimitiveCount = set->m_uiActivePrimitiveCount = m / 2;
    NiDX9StreamRecord* record = set->GetStreamRecord(0);
    auto* base = static_cast<uint8_t*>(
        m_spVertexPacker->LockStream(record->m_pkVB, record->m_uiOffset, n * stride, record->m_uiLockFlags));
    if (!base)
        return;
    const NiPoint3* positions = data->GetVertices();
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t* v = base + size_t(i) * stride;
        Put(v, &positions[i], 12);
        if (colours) {
            const uint32_t colour = NiDX9VertexPacker::PackColor(colours[i]);
            Put(v + colourAt, &colour, 4);
        }
        if (uv)
            Put(v + uvAt, &uv[i], 8);
    }
    if (!m_spVertexPacker->UnlockStream(record->m_pkVB))
        return;
    const DrawState state{lines, m_pkCurrentProperties, m_pkCurrentEffects, lines->GetWorldTransform(),
                          lines->GetWorldBound()};
    // The transform step is switched on because this path does not call SetModelTransform itself.
    DrawIndexed(this, shader, state, set, indices, D3DPT_LINELIST, m / 2, true);
}
