/*
 * Builds small scene nodes for debug drawing: a box as a blended solid plus a wireframe, or a set
 * of lines. Geometry is made first, then given its properties and put under a node, and
 * FinishDebugNode runs last so that the node's state takes in all that was attached. Colours come
 * from the vertices alone, without lights.
 */
#include "CityDebugShapes.h"

#include <algorithm>
#include <array>

#include "NiLines.h"
#include "NiNode.h"
#include "NiRenderProperties.h"
#include "NiTriShape.h"

namespace {

// Source alpha over inverse source alpha, blending on.
constexpr uint16_t kDebugAlphaBlend = 0xED;

// Each three entries index the corners laid out in NewDebugBoxShape; 3, 2, 1 and 3, 1, 0 close the
// low face. Seen from outside they run counter-clockwise as long as each first coordinate is the
// smaller one.
constexpr std::array<uint16_t, 36> kDebugBoxTriangles = {3, 2, 1, 3, 1, 0, 0, 1, 5, 0, 5, 4, 4, 5, 6, 4, 6, 7,
                                                        7, 6, 2, 7, 2, 3, 1, 2, 6, 1, 6, 5, 0, 4, 7, 0, 7, 3};

NiPointer<NiVertexColorProperty> NewDebugVertexColours()
{
    NiPointer<NiVertexColorProperty> property = new NiVertexColorProperty;
    property->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    property->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    return property;
}

NiPointer<NiZBufferProperty> NewDebugDepth()
{
    NiPointer<NiZBufferProperty> property = new NiZBufferProperty;
    property->SetFlags(static_cast<uint16_t>(property->GetFlags() | 0x3));
    return property;
}

NiPointer<NiAlphaProperty> NewDebugAlpha()
{
    NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
    alpha->SetFlags(kDebugAlphaBlend);
    return alpha;
}

void FinishDebugNode(NiNode* node)
{
    node->RefreshEffectState();
    node->RefreshPropertyState();
    node->UpdateAtTime(0.0f, false);
}

}  // namespace

NiPointer<NiTriShape> NewDebugBoxShape(float x0, float y0, float z0, float x1, float y1, float z1,
                                       NiColorA* colours)
{
    // Corners 0-3 on the low face, 4-7 above them.
    auto* corners = new NiPoint3[8]{{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                                    {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    // The shape takes ownership of its arrays, so the constant table is copied to the heap rather
    // than passed itself.
    auto* triangles = new uint16_t[kDebugBoxTriangles.size()];
    std::copy(kDebugBoxTriangles.begin(), kDebugBoxTriangles.end(), triangles);
    NiPointer<NiTriShape> shape = new NiTriShape(8, corners, nullptr, colours, nullptr, 0, 0, 12, triangles);
    // No normals were passed in; they are worked out here from the corners and the triangle order.
    shape->CalculateNormals();
    return shape;
}

NiPointer<NiNode> MakeDebugBoxNode(float x0, float y0, float z0, float x1, float y1, float z1,
                                   const NiColorA& colour)
{
    auto* colours = new NiColorA[8];
    std::fill(colours, colours + 8, colour);
    NiPointer<NiTriShape> solid = NewDebugBoxShape(x0, y0, z0, x1, y1, z1, colours);
    // The wireframe twin shares the solid's data, so one recolour serves both.
    NiPointer<NiTriShape> wire = static_cast<NiTriShape*>(NiObject::MakeClone(solid));

    NiPointer<NiVertexColorProperty> vertexColours = NewDebugVertexColours();
    NiPointer<NiZBufferProperty> depth = NewDebugDepth();
    solid->AttachProperty(NewDebugAlpha());
    solid->AttachProperty(vertexColours);
    solid->AttachProperty(depth);

    NiPointer<NiWireframeProperty> wireframe = new NiWireframeProperty;
    wireframe->SetFlags(static_cast<uint16_t>(wireframe->GetFlags() | 0x1));
    // The twin was cloned before the solid had properties, so it gets its own here, and no alpha
    // property, which leaves the wires unblended.
    wire->AttachProperty(static_cast<NiProperty*>(NiObject::MakeClone(vertexColours)));
    wire->AttachProperty(static_cast<NiProperty*>(NiObject::MakeClone(depth)));
    wire->AttachProperty(wireframe);

    NiPointer<NiNode> box = new NiNode;
    box->AddChildNode(solid);
    box->AddChildNode(wire);
    FinishDebugNode(box);
    return box;
}

NiPointer<NiNode> MakeDebugLineNode(NiLines* lines, bool blended)
{
    // Holding the pointer at once keeps a newly made object alive through the calls below; lines
    // must not be null.
    NiPointer<NiLines> held = lines;
    held->AttachProperty(NewDebugVertexColours());
    held->AttachProperty(NewDebugDepth());
    if (blended)
        held->AttachProperty(NewDebugAlpha());
    NiPointer<NiNode> node = new NiNode;
    node->AddChildNode(held);
    FinishDebugNode(node);
    return node;
}
