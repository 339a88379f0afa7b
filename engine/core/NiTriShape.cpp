// Triangle shapes and strips: construction, copies that share the data,
// the draw hand-over and the per-triangle position lookup.
#include "NiTriShape.h"

#include "DebugText.h"
#include "NiModules.h"
#include "NiRenderer.h"
#include "NiStream.h"

// Ties triangle geometry to the type system, the stream, cloning and the renderer. Each class's
// type record points to its parent's, which lets a kind test accept derived classes. After a load,
// the link step runs from the base down and each level narrows the data kind it accepts, which is
// what the unchecked cast in GetTriData rests on. Drawing runs the common geometry step and then
// the renderer call for the shape's own kind.
const NiTypeRecord NiTriBasedGeom::ms_RTTI("NiTriBasedGeom", &NiGeometry::ms_RTTI);
const NiTypeRecord NiTriShape::ms_RTTI("NiTriShape", &NiTriBasedGeom::ms_RTTI);
const NiTypeRecord NiTriStrips::ms_RTTI("NiTriStrips", &NiTriBasedGeom::ms_RTTI);

namespace {
NiMainModuleGuard s_kTriShapeGuard;

// The bool gives the lambda an initialiser to run in, so the factories are declared during static
// initialisation. It holds the second call's answer only.
const bool s_bTriShapeDeclared = [] {
    NiDeclareCreateFunction("NiTriShape", NiTriShape::StreamCreate);
    return NiDeclareCreateFunction("NiTriStrips", NiTriStrips::StreamCreate);
}();

// After the geometry's links: the data must be of the wanted kind.
void RequireDataKind(NiStream& stream, NiGeometryData* data, const NiTypeRecord* wanted)
{
    // Geometry without data passes. A stream that has already failed is left alone, so the first
    // failure's message stands.
    if (!stream.HasFailed() && data && !NiObject::CastIfKindOf(wanted, data))
        stream.Fail("a link to an object of the wrong class");
}
} // namespace

void NiTriBasedGeom::LinkAfterLoad(NiStream& stream)
{
    // The base goes first: the data link has to be in place before its kind can be tested.
    NiGeometry::LinkAfterLoad(stream);
    RequireDataKind(stream, GetModelData(), &NiTriBasedGeomData::ms_RTTI);
}

void NiTriBasedGeom::AddDebugStrings(NiDebugStrings& lines) const
{
    NiGeometry::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiTriBasedGeom"));
}

// Asks the data for three vertex numbers and hands back pointers into its position array, not
// copies, so they hold only as long as that array does. Indices 4, 7, 2 give positions + 4, + 7
// and + 2. The model data must be set.
void NiTriBasedGeom::GetTriangleVertices(uint16_t i, NiPoint3*& p0, NiPoint3*& p1, NiPoint3*& p2) const
{
    const NiTriBasedGeomData* data = GetTriData();
    uint16_t a = 0, b = 0, c = 0;
    data->GetTriangleIndices(i, a, b, c);
    NiPoint3* positions = data->GetVertices();
    p0 = positions + a;
    p1 = positions + b;
    p2 = positions + c;
}

// --- NiTriShape

NiTriShape::NiTriShape(uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                       NiTexCoord* textures, uint8_t textureSets, uint16_t method, uint16_t triangles,
                       uint16_t* triangleList)
    : NiTriBasedGeom(new NiTriShapeData(vertices, positions, normals, colors, textures, textureSets, method,
                                        triangles, triangleList))
{
}

NiObject* NiTriShape::MakeCopy(CloningContext& context)
{
    // The class adds no fields of its own, so the inherited CopyIntoClone has nothing left for
    // this method to copy.
    NiTriShape* copy = new NiTriShape;
    CopyIntoClone(copy, context);
    return copy;
}

void NiTriShape::LinkAfterLoad(NiStream& stream)
{
    NiTriBasedGeom::LinkAfterLoad(stream);
    // The base has accepted any triangle data; this narrows it to triangle lists. Dynamic data
    // still passes, because its type record has the list kind as parent.
    RequireDataKind(stream, GetModelData(), &NiTriShapeData::ms_RTTI);
}

void NiTriShape::AddDebugStrings(NiDebugStrings& lines) const
{
    NiTriBasedGeom::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiTriShape"));
}

void NiTriShape::RenderImmediate(NiRenderer* renderer)
{
    if (!renderer)
        return;
    // Comes before the draw call, so whatever the base prepares is ready when the renderer takes
    // the shape.
    NiGeometry::RenderImmediate(renderer);
    renderer->RenderShape(this);
}

// --- NiTriStrips

NiObject* NiTriStrips::MakeCopy(CloningContext& context)
{
    NiTriStrips* copy = new NiTriStrips;
    CopyIntoClone(copy, context);
    return copy;
}

void NiTriStrips::LinkAfterLoad(NiStream& stream)
{
    NiTriBasedGeom::LinkAfterLoad(stream);
    // Narrows the data to strips, the kind that the strip draw call below is meant for.
    RequireDataKind(stream, GetModelData(), &NiTriStripsData::ms_RTTI);
}

void NiTriStrips::AddDebugStrings(NiDebugStrings& lines) const
{
    NiTriBasedGeom::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiTriStrips"));
}

void NiTriStrips::RenderImmediate(NiRenderer* renderer)
{
    if (!renderer)
        return;
    NiGeometry::RenderImmediate(renderer);
    // The order is the same as for a triangle shape; only the renderer call differs.
    renderer->RenderTristrips(this);
}

