// Geometry data: the per-vertex arrays a geometry draws (positions,
// normals, colours, texture-coordinate sets), the model bound, and the
// flags that tell the renderer what changed and what it may drop.
#pragma once
#include <cstdint>
#include "NiObject.h"
#include "NiPoint3.h"
#include "NiTransform.h"
struct NiTexCoord {
    float u = 0.0f;
    float v = 0.0f;
};
class NiGeometryData : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    // Change bits (low 12 bits of the dirty word) and consistency (top 4).
    enum : uint16_t {
        VERTEX_MASK = 0x001,
        NORMAL_MASK = 0x002,
        COLOR_MASK = 0x004,
        TEXTURE_MASK = 0x008,
        TRIANGLE_INDEX_MASK = 0x010,
        TRIANGLE_COUNT_MASK = 0x020,
        DIRTY_MASK = 0x0FFF,
        MUTABLE = 0x0000,
        STATIC = 0x4000,
        VOLATILE = 0x8000,
        CONSISTENCY_MASK = 0xF000,
    };
    // Keep flags: what the renderer keeps after packing static data.
    enum : uint8_t {
        KEEP_XYZ = 0x01,
        KEEP_NORM = 0x02,
        KEEP_COLOR = 0x04,
        KEEP_UV = 0x08,
        KEEP_INDICES = 0x10,
        KEEP_BONEDATA = 0x20,
    };
    // Data flags: bits 0-5 the texture-set count, 12-15 the normal method.
    enum : uint16_t {
        TEXTURE_SET_MASK = 0x003F,
        NBT_METHOD_MASK = 0xF000,
    };
    // Fields of CompareVertices and SortedVertexOrder.
    enum : uint32_t {
        COMPARE_POSITION = 0x1,
        COMPARE_NORMAL = 0x2,
        COMPARE_COLOR = 0x4,
        COMPARE_TEXTURE = 0x8,
    };
    // Takes the arrays (new[] blocks). The method is already shifted into
    // bits 12-15; with it set the normals are three blocks of n.
    NiGeometryData(uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                   NiTexCoord* textures, uint8_t textureSets, uint16_t method);
    // For the stream: no vertices, no arrays.
    NiGeometryData();
    // Tells the renderer first, so it drops its buffers of this data.
    ~NiGeometryData() override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    // The consistency and the change bits are not compared.
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    uint32_t BlockSize() const override;
    NiMemoryGroup* GetMemoryGroup() const override { return m_pkGroup; }
    void SetMemoryGroup(NiMemoryGroup* group) override { m_pkGroup = group; }
    virtual void SetActiveVertexCount(uint16_t) {}
    virtual uint16_t GetActiveVertexCount() const { return m_usVertices; }
    virtual void CalculateNormals() = 0;
    // Frees each held array that differs from the new one, then takes the
    // new ones; the bound follows new positions. Change bits are left as
    // they are.
    void ReplaceArrays(uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                       NiTexCoord* textures, uint8_t textureSets, uint16_t method);
    // Makes the normal array when there is none; zero clears every entry.
    void CreateNormals(bool zero);
    // The first coordinate of set k; null without coordinates or past the
    // last set.
    NiTexCoord* TextureSetCoords(uint32_t set) const;
    // -1, 0 or 1, lexicographic over the chosen fields.
    int CompareVertices(uint16_t a, uint16_t b, uint32_t fields) const;
    // New[] arrays the caller frees: the vertices in ascending order, and
    // each vertex's place in that order.
    void SortedVertexOrder(uint32_t fields, uint16_t*& order, uint16_t*& rank) const;
    uint16_t GetVertexCount() const { return m_usVertices; }
    uint16_t GetDataID() const { return m_usDataID; }
    const NiBound& GetBound() const { return m_kBound; }
    void SetBound(const NiBound& bound) { m_kBound = bound; }
    NiPoint3* GetVertices() const { return m_pkVertex; }
    NiPoint3* GetNormals() const { return m_pkNormal; }
    NiColorA* GetColors() const { return m_pkColor; }
    NiTexCoord* GetTextures() const { return m_pkTexture; }
    uint16_t GetTextureSets() const { return m_usDataFlags & TEXTURE_SET_MASK; }
    uint16_t GetNormalBinormalTangentMethod() const { return m_usDataFlags & NBT_METHOD_MASK; }
    uint16_t GetDataFlags() const { return m_usDataFlags; }
    uint32_t GetNormalCount() const { return GetNormalBinormalTangentMethod() ? 3u * m_usVertices : m_usVertices; }
    uint16_t GetDirtyFlags() const { return m_usDirtyFlags; }
    void MarkAsChanged(uint16_t bits) { m_usDirtyFlags |= bits & DIRTY_MASK; }
    void ClearRevisionID() { m_usDirtyFlags &= CONSISTENCY_MASK; }
    uint16_t GetConsistency() const { return m_usDirtyFlags & CONSISTENCY_MASK; }
    void SetConsistency(uint16_t consistency)
    {
        m_usDirtyFlags = (m_usDirtyFlags & DIRTY_MASK) | (consistency & CONSISTENCY_MASK);
    }
    uint8_t GetKeepFlags() const { return m_ucKeepFlags; }
    void SetKeepFlags(uint8_t flags) { m_ucKeepFlags = flags; }
    uint8_t GetCompressFlags() const { return m_ucCompressFlags; }
    void SetCompressFlags(uint8_t flags) { m_ucCompressFlags = flags; }
    void* GetRendererData() const { return m_pvRendererData; }
    void SetRendererData(void* data) { m_pvRendererData = data; }
    // The next data ID the counter gives (tests and diagnostics).
    static uint16_t PeekNextDataID();
    static void SetNextDataID(uint16_t id);
protected:
    // Loads a 16-bit index array of `count` entries after checking the
    // bytes left; null, with the load failed, when the file cannot hold it.
    static uint16_t* ReadIndexArray(NiStream& stream, uint32_t count);
    static void AddTitle(NiDebugStrings& lines, const char* className);
    NiMemoryGroup* m_pkGroup = nullptr;
    uint16_t m_usVertices = 0;
    uint16_t m_usDataID;
    NiBound m_kBound;
    NiPoint3* m_pkVertex = nullptr;
    NiPoint3* m_pkNormal = nullptr;
    NiColorA* m_pkColor = nullptr;
    NiTexCoord* m_pkTexture = nullptr;
    uint16_t m_usDataFlags = 0;
    uint16_t m_usDirtyFlags = 0;
    uint8_t m_ucKeepFlags = 0;
    uint8_t m_ucCompressFlags = 0;
    void* m_pvRendererData = nullptr;
private:
    static uint16_t TakeDataID();
    void FreeArrays();
};
