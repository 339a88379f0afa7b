// The vertex packer: computes the flexible-vertex-format layout of geometry,
// skin partitions and screen polygons, and writes their vertices into
// vertex-buffer streams through a system-memory shadow buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "NiDX9GeometryBufferSet.h"
#include "NiGeometryData.h"
#include "NiRefObject.h"
#include "NiSkinPartition.h"
#include "OwnedCriticalSection.h"

class NiScreenPolygon;
class NiSkinInstance;

struct NiDX9VertexLayout {
    uint32_t fvf = 0;
    uint32_t stride = 0;
    uint32_t textureSets = 0;
    // Byte offsets; 0 for a part the layout does not have (position is
    // always at 0).
    uint32_t weights = 0, normal = 0, colour = 0, texture = 0;
};

// A 2D screen position.
struct NiDX9ScreenPoint {
    float x = 0.0f, y = 0.0f;
};

class NiDX9VertexPacker : public NiRefObject {
public:
    // What to pack.
    enum : uint32_t {
        PACK_POSITIONS = 1,
        PACK_NORMALS = 2,
        PACK_COLORS = 4,
        PACK_TEXTURES = 8,
        PACK_ALL = 255,
    };
    // The screen packers' flags.
    enum : uint32_t {
        SCREEN_POSITIONS = 1,
        SCREEN_TEXTURES = 2,
        SCREEN_COLORS = 4,
        SCALED_POSITIONS = 1,
        SCALED_COLORS = 2,
        SCALED_TEXTURES = 4,
    };
    // Partitions blend at most this many bones per vertex: three weight
    // slots, the last weight implied.
    static constexpr uint32_t kMaxBonesPerVertex = 4;

    // Holds one device reference; the texture-set limit is the device's
    // blend stages.
    explicit NiDX9VertexPacker(IDirect3DDevice9* device);
    ~NiDX9VertexPacker() override;

    // --- Streams
    // The shadow buffer to write into, or null when the lock fails. The
    // packer's lock is held until UnlockStream.
    void* LockStream(IDirect3DVertexBuffer9* vb, uint32_t offset, uint32_t size, uint32_t flags);
    // Copies the shadow buffer into the locked memory; true when the device
    // unlock succeeded.
    bool UnlockStream(IDirect3DVertexBuffer9* vb);
    // The set's group drops the stream's old record and makes a new one.
    bool AllocateStream(NiDX9GeometryBufferSet* set, uint32_t stream);

    NiDX9VertexLayout ComputeVertexLayout(const NiGeometryData* data, const NiSkinPartition::Partition* partition) const;

    // --- Packers: each answers the stream record written, or null. With a
    // destination the vertices go there and no stream is locked.
    NiDX9StreamRecord* PackGeometry(NiGeometryData* data, const NiSkinInstance* skin, uint32_t flags,
                                    NiDX9StreamRecord* current, void* destination);
    // Partitions blending more than four bones per vertex are refused.
    NiDX9StreamRecord* PackSkinPartition(NiGeometryData* data, const NiSkinInstance* skin,
                                         NiSkinPartition::Partition* partition, uint32_t flags,
                                         NiDX9StreamRecord* current, void* destination);
    NiDX9StreamRecord* PackScreenVertices(NiDX9GeometryBufferSet* set, uint16_t vertices,
                                          const NiDX9ScreenPoint* positions, const NiColorA* colors,
                                          const NiTexCoord* textures, uint32_t flags, NiDX9StreamRecord* current,
                                          void* destination);
    // Each position (x, y, z) becomes (x s, y s, s) with s = a + b z.
    NiDX9StreamRecord* PackScaledVertices(NiScreenPolygon* polygon, float a, float b, uint32_t flags,
                                          NiDX9StreamRecord* current, void* destination);

    // --- Frames
    uint32_t GetFrameNumber() const { return m_uiFrame; }
    void AdvanceFrame() { ++m_uiFrame; }
    uint32_t GetMaxTextureSets() const { return m_uiMaxTextureSets; }
    void SetMaxTextureSets(uint32_t limit) { m_uiMaxTextureSets = limit; }
    // Bytes the shadow buffer holds; it only grows.
    size_t GetShadowCapacity() const { return m_kShadow.size(); }

    // Float channels to a 32-bit colour, alpha high, each channel clamped
    // to 0..1 and rounded to nearest.
    static uint32_t PackColor(const NiColorA& color);

private:
    // The current stream when it still fits, else a new one (repackAll set).
    NiDX9StreamRecord* ChooseStream(NiDX9GeometryBufferSet* set, NiDX9StreamRecord* current, bool canReuse,
                                    uint32_t fvf, uint32_t stride, uint32_t vertices, bool* repackAll);
    // Runs `write` on the destination, or on the chosen stream locked; a new
    // stream repacks everything when repackOnNew is set.
    template <class Write>
    NiDX9StreamRecord* PackInto(NiDX9GeometryBufferSet* set, NiDX9StreamRecord* current, bool canReuse,
                                bool repackOnNew, uint32_t fvf, uint32_t stride, uint32_t vertices, uint32_t& flags,
                                void* destination, Write write);

    IDirect3DDevice9* m_pkDevice;
    std::vector<uint8_t> m_kShadow;
    void* m_pvLocked = nullptr;
    uint32_t m_uiLockedSize = 0;
    OwnedCriticalSection m_kLock;
    uint32_t m_uiFrame = 0;
    uint32_t m_uiMaxTextureSets = 0;
};
