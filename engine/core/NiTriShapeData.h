// Triangle data: the triangle count every triangle kind shares, indexed
// triangle lists with their shared-normal lists, and lists whose used part
// can shrink at run time.
#pragma once
#include <cstdint>
#include <vector>
#include "NiGeometryData.h"
class NiTriBasedGeomData : public NiGeometryData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    virtual void SetActiveTriangleCount(uint16_t) {}
    virtual uint16_t GetActiveTriangleCount() const { return m_usTriangles; }
    // Triangle i's vertex indices; i must be below the active count.
    virtual void GetTriangleIndices(uint16_t, uint16_t&, uint16_t&, uint16_t&) const {}
    // The index data as the renderer packs it.
    virtual void GetIndexData(uint16_t&, const uint16_t*&, const uint16_t*&, uint32_t&) const {}
    uint16_t GetTriangleCount() const { return m_usTriangles; }
protected:
    NiTriBasedGeomData() = default;
    NiTriBasedGeomData(uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                       NiTexCoord* textures, uint8_t textureSets, uint16_t method, uint16_t triangles)
        : NiGeometryData(vertices, positions, normals, colors, textures, textureSets, method), m_usTriangles(triangles)
    {
    }
    void AddTriBasedDebugStrings(NiDebugStrings& lines) const;
    uint16_t m_usTriangles = 0;
};
class NiTriShapeData : public NiTriBasedGeomData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiTriShapeData; }
    struct SharedNormalList {
        uint16_t m_usCount = 0;
        uint16_t* m_pusIndices = nullptr;
    };
    NiTriShapeData() = default;
    // Takes the list (new[], 3 entries a triangle).
    NiTriShapeData(uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                   NiTexCoord* textures, uint8_t textureSets, uint16_t method, uint16_t triangles,
                   uint16_t* triangleList);
    // Tells the renderer first, while the object is whole.
    ~NiTriShapeData() override;
    // A present list must cover every triangle with indices below the
    // vertex count, and shared-normal lists must name existing vertices.
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void CalculateNormals() override;
    void GetTriangleIndices(uint16_t i, uint16_t& a, uint16_t& b, uint16_t& c) const override;
    void GetIndexData(uint16_t& count, const uint16_t*& lengths, const uint16_t*& list,
                      uint32_t& entries) const override;
    // Frees the held list when it differs; null drops the list, the count
    // stays.
    void SetTriangles(uint16_t triangles, uint16_t* list);
    uint16_t* GetTriList() const { return m_pusTriList; }
    uint32_t GetTriListLength() const { return m_uiTriListLength; }
    uint16_t GetSharedNormalListCount() const { return m_usSharedNormalsCount; }
    const SharedNormalList* GetSharedNormals() const { return m_pkSharedNormals; }
    // Blocks of the shared-normal pool, head (newest) first: capacities.
    std::vector<uint32_t> PoolBlockCapacities() const;
protected:
    void AddShapeDebugStrings(NiDebugStrings& lines) const;
    // The normal computation over the first `triangles` triangles.
    void CalculateNormalsOver(uint16_t triangles, uint16_t vertices);
    uint32_t m_uiTriListLength = 0;
    uint16_t* m_pusTriList = nullptr;
    SharedNormalList* m_pkSharedNormals = nullptr;
    uint16_t m_usSharedNormalsCount = 0;
private:
    struct PoolBlock {
        PoolBlock* m_pkNext = nullptr;
        uint32_t m_uiCapacity = 0;
        uint32_t m_uiFree = 0;
        uint16_t* m_pusNext = nullptr;
        uint16_t* m_pusEntries = nullptr;
    };
    uint16_t* CarveFromPool(uint32_t count);
    void FreeSharedNormals();
    PoolBlock* m_pkPool = nullptr;
};
class NiTriShapeDynamicData : public NiTriShapeData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiTriShapeDynamicData; }
    NiTriShapeDynamicData() = default;
    NiTriShapeDynamicData(uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                          NiTexCoord* textures, uint8_t textureSets, uint16_t method, uint16_t triangles,
                          uint16_t* triangleList, uint16_t activeVertices, uint16_t activeTriangles)
        : NiTriShapeData(vertices, positions, normals, colors, textures, textureSets, method, triangles, triangleList),
          m_usActiveVertices(activeVertices), m_usActiveTriangles(activeTriangles)
    {
    }
    // Tells the renderer first.
    ~NiTriShapeDynamicData() override;
    // The stored active counts may not pass the vertex and triangle counts.
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void CalculateNormals() override;
    // Stored without a range check, as callers expect.
    void SetActiveVertexCount(uint16_t count) override { m_usActiveVertices = count; }
    uint16_t GetActiveVertexCount() const override { return m_usActiveVertices; }
    void SetActiveTriangleCount(uint16_t count) override { m_usActiveTriangles = count; }
    uint16_t GetActiveTriangleCount() const override { return m_usActiveTriangles; }
    void GetIndexData(uint16_t& count, const uint16_t*& lengths, const uint16_t*& list,
                      uint32_t& entries) const override;
private:
    uint16_t m_usActiveVertices = 0;
    uint16_t m_usActiveTriangles = 0;
};
