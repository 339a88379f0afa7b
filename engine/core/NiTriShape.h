// Triangle geometry: the base every triangle kind shares, indexed triangle
// shapes and triangle strips, each drawn by its own renderer call.
#pragma once
#include "NiGeometry.h"
#include "NiTriShapeData.h"
#include "NiTriStripsData.h"
class NiTriBasedGeom : public NiGeometry {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    // The model data must be triangle data.
    void LinkAfterLoad(NiStream& stream) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // Triangle i's positions in the model data; i below the active count.
    // The data kind answers which vertices the triangle uses.
    virtual void GetTriangleVertices(uint16_t i, NiPoint3*& p0, NiPoint3*& p1, NiPoint3*& p2) const;
    NiTriBasedGeomData* GetTriData() const { return static_cast<NiTriBasedGeomData*>(GetModelData()); }
protected:
    NiTriBasedGeom() = default;
    explicit NiTriBasedGeom(NiTriBasedGeomData* data) : NiGeometry(data) {}
};
class NiTriShape : public NiTriBasedGeom {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiTriShape; }
    NiTriShape() = default;
    explicit NiTriShape(NiTriShapeData* data) : NiTriBasedGeom(data) {}
    // Builds the data from the arrays, which it takes.
    NiTriShape(uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors, NiTexCoord* textures,
               uint8_t textureSets, uint16_t method, uint16_t triangles, uint16_t* triangleList);
    NiObject* MakeCopy(CloningContext& context) override;
    void LinkAfterLoad(NiStream& stream) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void RenderImmediate(NiRenderer* renderer) override;
};
class NiTriStrips : public NiTriBasedGeom {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiTriStrips; }
    NiTriStrips() = default;
    explicit NiTriStrips(NiTriStripsData* data) : NiTriBasedGeom(data) {}
    NiObject* MakeCopy(CloningContext& context) override;
    void LinkAfterLoad(NiStream& stream) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void RenderImmediate(NiRenderer* renderer) override;
};
