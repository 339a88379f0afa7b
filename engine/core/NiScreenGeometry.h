// Screen geometry: triangle data assembled from a list of 2D screen
// elements (rectangles and polygons) on request, and the triangle shape
// that draws it over the scene.
#pragma once
#include <cstdint>
#include "NiTriShape.h"
#include "PointerArrays.h"
#include "ScreenElement.h"
class NiScreenGeometryData : public NiTriShapeData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiScreenGeometryData; }
    NiScreenGeometryData();
    // Gives every element back to the pool.
    ~NiScreenGeometryData() override;
    // An element needs at least 3 vertices (loaded slots: 0 is an empty
    // slot); every array is checked against the bytes left.
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // Screen geometry has no normals.
    void CalculateNormals() override {}
    // What the last rebuild produced; after loading, the file's vertex count.
    uint16_t GetActiveVertexCount() const override { return m_usActiveVertices; }
    // The slot the element went to, after the last used one. The element
    // owns the arrays from the call on: an element of 1 or 2 vertices is
    // refused with -1 and the arrays are freed.
    int32_t AddPolygonElement(uint16_t count, ScreenPoint* positions, NiColorA* colors, NiTexCoord* textures,
                              uint16_t sets);
    int32_t AddRectElement(float x, float y, float width, float height, NiColorA* colors, NiTexCoord* textures,
                           uint16_t sets);
    // Non-empty slots.
    uint32_t ElementCount() const { return m_kElements.GetCount(); }
    // Slots up to the last used one, empty ones included.
    uint32_t SlotCount() const { return m_kElements.GetSize(); }
    ScreenElement* GetElement(uint32_t slot) const { return m_kElements.GetAt(slot); }
    // Every element back to the pool, and the slot array freed.
    void RemoveAllElements();
    // The elements from `slot` on back to the pool; the slots below and the
    // slot array's room are kept, for a rebuild that refills its elements.
    void RemoveElementsFrom(uint32_t slot);
    // Turns the elements into one vertex and triangle list (fans), growing
    // the arrays when needed; they never shrink. Refused (false, nothing
    // changed) when the vertices would pass 65,535 or the texture sets 63.
    // Without pixel accuracy positions are scaled by the current renderer's
    // screen size (kept as they are without a renderer).
    bool RebuildFromElements();
    bool GetPixelAccurate() const { return m_bPixelAccurate; }
    void SetPixelAccurate(bool accurate) { m_bPixelAccurate = accurate; }
private:
    bool LoadElements(NiStream& stream);
    void LoadOldTriangles(NiStream& stream);
    bool m_bPixelAccurate = false;
    uint16_t m_usActiveVertices = 0;
    PlainPointerArray<ScreenElement*> m_kElements{4, 4};
};
class NiScreenGeometry : public NiTriShape {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiScreenGeometry; }
    NiScreenGeometry() = default;
    explicit NiScreenGeometry(NiScreenGeometryData* data) : NiTriShape(data) {}
    NiObject* MakeCopy(CloningContext& context) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    NiScreenGeometryData* GetScreenData() const
    {
        return static_cast<NiScreenGeometryData*>(NiObject::CastIfKindOf(&NiScreenGeometryData::ms_RTTI, GetModelData()));
    }
};
