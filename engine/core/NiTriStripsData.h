// Triangle strips: strip lengths and the strips' vertex indices, the
// per-triangle lookup (resumed where the previous lookup on the same data
// left off) and normals from strips.
#pragma once
#include "NiTriShapeData.h"
class NiTriStripsData : public NiTriBasedGeomData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiTriStripsData; }
    NiTriStripsData() = default;
    // Takes the lengths and the list (new[]); the lengths must add up to
    // triangles + 2 × strips, each at least 2.
    NiTriStripsData(uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                    NiTexCoord* textures, uint8_t textureSets, uint16_t method, uint16_t triangles, uint16_t strips,
                    uint16_t* lengths, uint16_t* list);
    // Tells the renderer first, while the object is whole.
    ~NiTriStripsData() override;
    // Lengths must add up to triangles + 2 × strips, each at least 2, and a
    // present list must name existing vertices.
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    uint32_t BlockSize() const override;
    void CalculateNormals() override;
    void GetTriangleIndices(uint16_t i, uint16_t& a, uint16_t& b, uint16_t& c) const override;
    void GetIndexData(uint16_t& count, const uint16_t*& lengths, const uint16_t*& list,
                      uint32_t& entries) const override;
    // Frees each held array that differs from the new one; the triangle
    // count stays.
    void SetStripData(uint16_t strips, uint16_t* lengths, uint16_t* list);
    uint16_t GetStripCount() const { return m_usStrips; }
    uint16_t* GetStripLengths() const { return m_pusStripLengths; }
    uint16_t* GetStripLists() const { return m_pusStripLists; }
    // 2 × strips + triangles.
    uint32_t GetStripListEntries() const { return 2u * m_usStrips + m_usTriangles; }
private:
    uint16_t m_usStrips = 0;
    uint16_t* m_pusStripLengths = nullptr;
    uint16_t* m_pusStripLists = nullptr;
};
