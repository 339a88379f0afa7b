/*
 * Writes interleaved vertices for the draw code. A packer checks its input, works out a format and
 * stride, stores them in the buffer set with TakeLayout, and hands PackInto a lambda that writes
 * the vertices. PackInto runs the lambda on the caller's memory, or gets a stream from
 * ChooseStream and brackets the lambda with LockStream and UnlockStream. The shadow buffer and
 * locked pointer are shared by all packing on one object, so a successful LockStream must be
 * followed by UnlockStream on the same thread.
 */
#include "NiDX9VertexPacker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "NiDX9GeometryGroup.h"
#include "NiScreenPolygon.h"
#include "NiSkinInstance.h"

namespace {

void Put(uint8_t* at, const void* from, size_t bytes) { std::memcpy(at, from, bytes); }

void PutColor(uint8_t* at, const NiColorA& c)
{
    const uint32_t packed = NiDX9VertexPacker::PackColor(c);
    std::memcpy(at, &packed, 4);
}

}  // namespace

NiDX9VertexPacker::NiDX9VertexPacker(IDirect3DDevice9* device) : m_pkDevice(device)
{
    if (m_pkDevice) {
        m_pkDevice->AddRef();
        // If there is no device or the query fails, the limit stays at 0 until SetMaxTextureSets
        // is called, and ComputeVertexLayout then gives textured data a layout with no texture
        // sets.
        D3DCAPS9 caps{};
        if (SUCCEEDED(m_pkDevice->GetDeviceCaps(&caps)))
            m_uiMaxTextureSets = caps.MaxTextureBlendStages;
    }
}

NiDX9VertexPacker::~NiDX9VertexPacker()
{
    if (m_pkDevice)
        m_pkDevice->Release();
}

// Alpha 1, red 0.5, green 0 and blue 0.25 become 255, 128, 0 and 64, so the result is 0xFF800040.
uint32_t NiDX9VertexPacker::PackColor(const NiColorA& color)
{
    auto channel = [](float f) {
        // A NaN from a damaged scene file passes clamp; it packs as 0.
        if (std::isnan(f))
            return uint32_t{0};
        // Clamping first keeps the scaled value at 255.5 or less, which truncates to 255, so a
        // channel cannot spill into the bits of its neighbour.
        f = std::clamp(f, 0.0f, 1.0f);
        return uint32_t(f * 255.0f + 0.5f);
    };
    return channel(color.a) << 24 | channel(color.r) << 16 | channel(color.g) << 8 | channel(color.b);
}

// --- Streams

void* NiDX9VertexPacker::LockStream(IDirect3DVertexBuffer9* vb, uint32_t offset, uint32_t size, uint32_t flags)
{
    void* locked = nullptr;
    if (!vb || FAILED(vb->Lock(offset, size, &locked, flags)) || !locked)
        return nullptr;
    // The critical section is entered only after the device lock has succeeded, so the failure
    // return above leaves nothing to undo. From here the shadow buffer and the two locked fields
    // belong to this thread until UnlockStream leaves the section.
    m_kLock.Enter();
    m_pvLocked = locked;
    m_uiLockedSize = size;
    if (m_kShadow.size() < size)
        m_kShadow.resize(size);
    // Discard and no-overwrite locks promise the old bytes are not needed.
    if (!(flags & (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE)))
        std::memcpy(m_kShadow.data(), locked, size);
    return m_kShadow.data();
}

bool NiDX9VertexPacker::UnlockStream(IDirect3DVertexBuffer9* vb)
{
    if (!vb)
        return false;
    // Only the thread that entered the section in LockStream may copy and leave it. On another
    // thread the shadow may hold someone else's vertices, so just the device unlock is done.
    if (m_pvLocked && m_kLock.GetOwner() == std::this_thread::get_id()) {
        // The whole locked size goes back, including bytes the writer did not touch. That is why
        // LockStream first reads the old contents in, unless the lock flags say they are not
        // needed.
        std::memcpy(m_pvLocked, m_kShadow.data(), m_uiLockedSize);
        m_pvLocked = nullptr;
        m_uiLockedSize = 0;
        // Leaving comes after the copy and after both fields are cleared, because another thread
        // may resize or refill the shadow as soon as the section is free.
        m_kLock.Leave();
    }
    return SUCCEEDED(vb->Unlock());
}

bool NiDX9VertexPacker::AllocateStream(NiDX9GeometryBufferSet* set, uint32_t stream)
{
    NiDX9GeometryGroup* group = set ? set->m_pkGroup : nullptr;
    if (!group)
        return false;
    // The old record is given up before a new one is asked for, so when CreateStream fails the set
    // is left without its former stream.
    if (set->GetStreamRecord(stream))
        group->ReleaseStream(set, stream);
    NiDX9StreamRecord* record = group->CreateStream(set, stream);
    if (!record)
        return false;
    if (stream < set->GetStreamCount())
        set->m_kRecords[stream] = record;
    return true;
}

// Offsets follow the order the flexible vertex format demands: position, weights, normal, diffuse
// colour, texture coordinates. With normals, colours and one texture set, the normal is at 12, the
// colour at 24, the texture at 28, and the stride is 36. A partition with bones moves each of
// these up by 12 and makes the stride 48.
NiDX9VertexLayout NiDX9VertexPacker::ComputeVertexLayout(const NiGeometryData* data,
                                                         const NiSkinPartition::Partition* partition) const
{
    NiDX9VertexLayout l;
    l.fvf = D3DFVF_XYZ;
    l.stride = 12;
    // Three weight floats are reserved whatever the bone count, so partitions with one to four
    // bones share the same format.
    if (partition && partition->m_usBonesPerVertex) {
        l.fvf = D3DFVF_XYZB3;
        l.weights = 12;
        l.stride += 12;
    }
    if (data && data->GetNormals()) {
        l.fvf |= D3DFVF_NORMAL;
        l.normal = l.stride;
        l.stride += 12;
    }
    if (data && data->GetColors()) {
        l.fvf |= D3DFVF_DIFFUSE;
        l.colour = l.stride;
        l.stride += 4;
    }
    // Data without texture sets still gets one set of eight bytes in the layout. The packers leave
    // those bytes unwritten, because they loop over the smaller of the layout's count and the
    // data's own.
    const uint32_t sets = data ? data->GetTextureSets() : 0;
    // The format holds at most eight sets.
    l.textureSets = sets ? std::min({sets, m_uiMaxTextureSets, 8u}) : 1;
    l.fvf |= l.textureSets << D3DFVF_TEXCOUNT_SHIFT;
    l.texture = l.stride;
    l.stride += 8 * l.textureSets;
    return l;
}

NiDX9StreamRecord* NiDX9VertexPacker::ChooseStream(NiDX9GeometryBufferSet* set, NiDX9StreamRecord* current,
                                                   bool canReuse, uint32_t fvf, uint32_t stride, uint32_t vertices,
                                                   bool* repackAll)
{
    const size_t bytes = size_t(stride) * vertices;
    // The record's size is checked because the record may cover only part of a larger buffer.
    if (canReuse && current && current->m_pkVB && current->m_uiSize >= bytes) {
        // The buffer's own format must match too: data that has gained or lost normals, colours or
        // texture sets since the last pack needs a different layout even if the bytes would fit.
        D3DVERTEXBUFFER_DESC desc{};
        if (SUCCEEDED(current->m_pkVB->GetDesc(&desc)) && desc.Format == D3DFMT_VERTEXDATA && desc.FVF == fvf &&
            desc.Size >= bytes)
            return current;
    }
    if (set->GetStreamCount() == 0)
        set->SetStreamCount(1);
    // Stride and vertex count must be in the set before AllocateStream, because a group such as
    // the volatile one computes the stream's size from them.
    set->m_kStrides[0] = stride;
    // The count only grows here, so a later pack with fewer vertices still asks for room for the
    // largest number seen.
    set->m_uiVertexCount = std::max(set->m_uiVertexCount, vertices);
    if (!AllocateStream(set, 0))
        return nullptr;
    *repackAll = true;
    NiDX9StreamRecord* record = set->GetStreamRecord(0);
    // A stream smaller than the vertices would be written past its end.
    return record && record->m_uiSize >= bytes ? record : nullptr;
}

namespace {

// Prepares the set for a layout: format, no declaration, stream 0's stride.
void TakeLayout(NiDX9GeometryBufferSet* set, uint32_t fvf, uint32_t stride)
{
    // The format has to be set before a stream is chosen, since the volatile group looks up its
    // buffer by it.
    set->m_uiFVF = fvf;
    set->m_pkDeclaration = nullptr;
    if (set->GetStreamCount() == 0)
        set->SetStreamCount(1);
    set->m_kStrides[0] = stride;
}

}  // namespace

// `flags` is a reference to the packer's own parameter, which the packer's lambda also captures by
// reference. Changing it here therefore changes what `write` does; passing it by value would break
// the full repack. With a destination, `current` comes back unchanged and may be null.
template <class Write>
NiDX9StreamRecord* NiDX9VertexPacker::PackInto(NiDX9GeometryBufferSet* set, NiDX9StreamRecord* current,
                                               bool canReuse, bool repackOnNew, uint32_t fvf, uint32_t stride,
                                               uint32_t vertices, uint32_t& flags, void* destination, Write write)
{
    if (destination) {
        write(static_cast<uint8_t*>(destination));
        return current;
    }
    bool repackAll = false;
    NiDX9StreamRecord* record = ChooseStream(set, current, canReuse, fvf, stride, vertices, &repackAll);
    if (!record)
        return nullptr;
    // A new stream holds none of the parts packed earlier, so a request for positions alone must
    // be widened to the whole vertex. The screen packers pass false for repackOnNew and keep the
    // caller's flags.
    if (repackAll && repackOnNew)
        flags = PACK_ALL;
    auto* base =
        static_cast<uint8_t*>(LockStream(record->m_pkVB, record->m_uiOffset, record->m_uiSize, record->m_uiLockFlags));
    if (!base)
        return nullptr;
    write(base);
    return UnlockStream(record->m_pkVB) ? record : nullptr;
}

NiDX9StreamRecord* NiDX9VertexPacker::PackGeometry(NiGeometryData* data, const NiSkinInstance* skin, uint32_t flags,
                                                   NiDX9StreamRecord* current, void* destination)
{
    auto* set = data ? static_cast<NiDX9GeometryBufferSet*>(data->GetRendererData()) : nullptr;
    if (!set)
        return nullptr;
    const uint32_t n = data->GetActiveVertexCount();
    // Nothing to write is not a failure: the caller keeps the stream it had.
    if (n == 0)
        return current;
    const NiDX9VertexLayout l = ComputeVertexLayout(data, nullptr);
    TakeLayout(set, l.fvf, l.stride);
    // Volatile data takes a new stream at each pack, which also turns its flags into PACK_ALL.
    const bool canReuse = data->GetConsistency() != NiGeometryData::VOLATILE;
    auto write = [&](uint8_t* base) {
        const NiPoint3* positions = data->GetVertices();
        const NiPoint3* normals = data->GetNormals();
        if ((flags & PACK_POSITIONS) && skin && positions) {
            // Deform writes straight into the interleaved vertices, stepping by the stride. It is
            // given the normals' place as well, so skinned normals are refreshed together with
            // positions, and the PACK_NORMALS step below leaves them alone.
            skin->Deform(positions, normals, uint16_t(n), reinterpret_cast<NiPoint3*>(base),
                         normals ? reinterpret_cast<NiPoint3*>(base + l.normal) : nullptr, nullptr, nullptr,
                         l.stride);
        } else if ((flags & PACK_POSITIONS) && positions) {
            for (uint32_t v = 0; v < n; ++v)
                Put(base + size_t(v) * l.stride, &positions[v], 12);
        }
        if ((flags & PACK_NORMALS) && !skin && normals)
            for (uint32_t v = 0; v < n; ++v)
                Put(base + size_t(v) * l.stride + l.normal, &normals[v], 12);
        if ((flags & PACK_COLORS) && data->GetColors())
            for (uint32_t v = 0; v < n; ++v)
                PutColor(base + size_t(v) * l.stride + l.colour, data->GetColors()[v]);
        if (flags & PACK_TEXTURES) {
            const uint32_t sets = std::min<uint32_t>(l.textureSets, data->GetTextureSets());
            for (uint32_t t = 0; t < sets; ++t) {
                const NiTexCoord* uv = data->TextureSetCoords(t);
                // A set without coordinates is skipped and its bytes stay as they are. With two
                // sets, a texture offset of 28 and a stride of 44, set 1 of vertex 2 lands at byte
                // 2 * 44 + 28 + 8 = 124.
                for (uint32_t v = 0; uv && v < n; ++v)
                    Put(base + size_t(v) * l.stride + l.texture + 8 * t, &uv[v], 8);
            }
        }
    };
    return PackInto(set, current, canReuse, true, l.fvf, l.stride, n, flags, destination, write);
}

NiDX9StreamRecord* NiDX9VertexPacker::PackSkinPartition(NiGeometryData* data, const NiSkinInstance*,
                                                        NiSkinPartition::Partition* partition, uint32_t flags,
                                                        NiDX9StreamRecord* current, void* destination)
{
    // The buffer set comes from the partition, not from the data, so partitions of one geometry
    // each have their own stream.
    auto* set = partition ? static_cast<NiDX9GeometryBufferSet*>(partition->m_pvRendererData) : nullptr;
    if (!set || !data)
        return nullptr;
    const uint32_t bones = partition->m_usBonesPerVertex;
    // Beyond four bones the weights would not fit the three slots, and the copy would run into the
    // normal or the next vertex.
    if (bones > kMaxBonesPerVertex)
        return nullptr;
    const uint32_t n = partition->m_usVertices;
    if (n == 0)
        return current;
    // Weights are required only when the partition blends bones; without bones the layout has no
    // weight slots.
    if (!partition->m_pusVertexMap || (bones && !partition->m_pfWeights))
        return nullptr;
    // The map must name vertices of the data, or the copy reads past it.
    for (uint32_t k = 0; k < n; ++k)
        if (partition->m_pusVertexMap[k] >= data->GetVertexCount())
            return nullptr;
    const NiDX9VertexLayout l = ComputeVertexLayout(data, partition);
    TakeLayout(set, l.fvf, l.stride);
    const bool canReuse = data->GetConsistency() != NiGeometryData::VOLATILE;
    const uint16_t* map = partition->m_pusVertexMap;
    auto write = [&](uint8_t* base) {
        if ((flags & PACK_POSITIONS) && data->GetVertices()) {
            // Vertices are written in partition order and read through the map: with a map of 5,
            // 2, 9, partition vertex 0 takes data vertex 5.
            for (uint32_t k = 0; k < n; ++k)
                Put(base + size_t(k) * l.stride, &data->GetVertices()[map[k]], 12);
            // Three slots: the first bones - 1 weights, and the last as well
            // when it lands in a slot (one or three bones).
            const uint32_t written = bones == 1 || bones == 3 ? bones : bones - 1;
            // Weights are already in partition order, so the map is not used. With four bones,
            // vertex 2 starts at weight 8 and copies weights 8 to 10. With no bones `written`
            // wraps around to a huge number, and the test of `bones` in the loop keeps it from
            // being used.
            for (uint32_t k = 0; bones && k < n; ++k)
                Put(base + size_t(k) * l.stride + l.weights, &partition->m_pfWeights[size_t(k) * bones],
                    4 * size_t(written));
        }
        if ((flags & PACK_NORMALS) && data->GetNormals())
            for (uint32_t k = 0; k < n; ++k)
                Put(base + size_t(k) * l.stride + l.normal, &data->GetNormals()[map[k]], 12);
        if ((flags & PACK_COLORS) && data->GetColors())
            for (uint32_t k = 0; k < n; ++k)
                PutColor(base + size_t(k) * l.stride + l.colour, data->GetColors()[map[k]]);
        if (flags & PACK_TEXTURES) {
            const uint32_t sets = std::min<uint32_t>(l.textureSets, data->GetTextureSets());
            for (uint32_t t = 0; t < sets; ++t) {
                const NiTexCoord* uv = data->TextureSetCoords(t);
                for (uint32_t k = 0; uv && k < n; ++k)
                    Put(base + size_t(k) * l.stride + l.texture + 8 * t, &uv[map[k]], 8);
            }
        }
    };
    return PackInto(set, current, canReuse, true, l.fvf, l.stride, n, flags, destination, write);
}

// Colours and textures are optional and shape the layout: with both, the colour is at 16, the
// texture at 20 and the stride is 28; with textures alone, the texture is at 16 and the stride is
// 24.
NiDX9StreamRecord* NiDX9VertexPacker::PackScreenVertices(NiDX9GeometryBufferSet* set, uint16_t vertices,
                                                         const NiDX9ScreenPoint* positions, const NiColorA* colors,
                                                         const NiTexCoord* textures, uint32_t flags,
                                                         NiDX9StreamRecord* current, void* destination)
{
    if (!set)
        return nullptr;
    if (vertices == 0 || !positions)
        return current;
    uint32_t fvf = D3DFVF_XYZRHW, stride = 16, colour = 0, texture = 0;
    if (colors) {
        fvf |= D3DFVF_DIFFUSE;
        colour = stride;
        stride += 4;
    }
    if (textures) {
        fvf |= D3DFVF_TEX1;
        texture = stride;
        stride += 8;
    }
    TakeLayout(set, fvf, stride);
    auto write = [&](uint8_t* base) {
        for (uint32_t v = 0; v < vertices; ++v) {
            uint8_t* at = base + size_t(v) * stride;
            if (flags & SCREEN_POSITIONS) {
                // The XYZRHW format marks vertices as already transformed, so the device takes x
                // and y as screen positions; depth is 0 and the reciprocal w is 1.
                const float p[4] = {positions[v].x, positions[v].y, 0.0f, 1.0f};
                Put(at, p, 16);
            }
            if ((flags & SCREEN_COLORS) && colors)
                PutColor(at + colour, colors[v]);
            if ((flags & SCREEN_TEXTURES) && textures)
                Put(at + texture, &textures[v], 8);
        }
    };
    return PackInto(set, current, true, false, fvf, stride, vertices, flags, destination, write);
}

NiDX9StreamRecord* NiDX9VertexPacker::PackScaledVertices(NiScreenPolygon* polygon, float a, float b,
                                                         uint32_t flags, NiDX9StreamRecord* current,
                                                         void* destination)
{
    auto* set = polygon ? static_cast<NiDX9GeometryBufferSet*>(polygon->GetRendererData()) : nullptr;
    if (!set)
        return nullptr;
    const uint32_t vertices = polygon->GetVertexCount();
    const NiPoint3* positions = polygon->GetVertices();
    const NiColorA* colors = polygon->GetColors();
    const NiTexCoord* textures = polygon->GetTextures();
    if (vertices == 0 || !positions)
        return current;
    uint32_t fvf = D3DFVF_XYZ, stride = 12, colour = 0, texture = 0;
    if (colors) {
        fvf |= D3DFVF_DIFFUSE;
        colour = stride;
        stride += 4;
    }
    if (textures) {
        fvf |= D3DFVF_TEX1;
        texture = stride;
        stride += 8;
    }
    TakeLayout(set, fvf, stride);
    auto write = [&](uint8_t* base) {
        for (uint32_t v = 0; v < vertices; ++v) {
            uint8_t* at = base + size_t(v) * stride;
            if (flags & SCALED_POSITIONS) {
                // With a = 1 and b = 2, the point (3, 4, 0.5) gives s = 2 and is stored as (6, 8,
                // 2). Dividing by the stored z gives back the original x and y when s is not zero.
                const float s = a + b * positions[v].z;
                const float p[3] = {positions[v].x * s, positions[v].y * s, s};
                Put(at, p, 12);
            }
            // The colour and texture bits are swapped between the two screen packers: 2 means
            // colours here but textures in PackScreenVertices, so flags cannot be passed from one
            // to the other.
            if ((flags & SCALED_COLORS) && colors)
                PutColor(at + colour, colors[v]);
            if ((flags & SCALED_TEXTURES) && textures)
                Put(at + texture, &textures[v], 8);
        }
    };
    return PackInto(set, current, true, false, fvf, stride, vertices, flags, destination, write);
}
