// The road graph's debug display: a coloured box per node and a line per
// link, kept in the city's scene while the road display is on; and the box
// mesh shared with the object tree's picking.
#include <array>

#include "CRoadGraph.h"
#include "NiLines.h"
#include "NiNode.h"
#include "NiRenderProperties.h"
#include "NiTriShape.h"

namespace {

// Corners 0-3 on the low face, 4-7 above them.
NiPoint3* NewRoadBoxCorners(float x0, float y0, float z0, float x1, float y1, float z1)
{
    // The corner order is fixed by kRoadBoxTriangles, which indexes into it; the two must change
    // together.
    return new NiPoint3[8]{{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                           {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
}

// Two triangles per face, wound counter-clockwise seen from outside as long as the first corner is
// the lower one on each axis. CalculateNormals depends on that winding: 4, 5, 6 on the high face
// gives a normal pointing up.
constexpr std::array<uint16_t, 36> kRoadBoxTriangles = {3, 2, 1, 3, 1, 0, 0, 1, 5, 0, 5, 4, 4, 5, 6, 4, 6, 7,
                                                       7, 6, 2, 7, 2, 3, 1, 2, 6, 1, 6, 5, 0, 4, 7, 0, 7, 3};

NiPointer<NiTriShape> NewRoadBoxShape(NiPoint3* corners, NiColorA* colours)
{
    // Each shape gets its own heap copy of the indices, as the constant table serves every box.
    auto* triangles = new uint16_t[kRoadBoxTriangles.size()];
    std::copy(kRoadBoxTriangles.begin(), kRoadBoxTriangles.end(), triangles);
    NiPointer<NiTriShape> shape = new NiTriShape(8, corners, nullptr, colours, nullptr, 0, 0, 12, triangles);
    shape->CalculateNormals();
    return shape;
}

NiPointer<NiVertexColorProperty> NewRoadVertexColours()
{
    // With the vertex colours as the emissive source and emissive-only lighting, the display keeps
    // its colours whatever lights the scene has.
    NiPointer<NiVertexColorProperty> property = new NiVertexColorProperty;
    property->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    property->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    return property;
}

NiPointer<NiZBufferProperty> NewRoadDepth()
{
    NiPointer<NiZBufferProperty> property = new NiZBufferProperty;
    property->SetFlags(static_cast<uint16_t>(property->GetFlags() | 0x3));
    return property;
}

void FinishRoadDisplayNode(NiNode* node)
{
    // Call this once children and properties are attached; it brings the inherited state and
    // bounds up to date before the node enters a scene.
    node->RefreshEffectState();
    node->RefreshPropertyState();
    node->UpdateAtTime(0.0f, false);
}

}  // namespace

NiColorA CRoadGraph::KindColour(int32_t kind)
{
    switch (kind) {
    case 0:
        return {0.0f, 1.0f, 0.0f, 0.3f};
    case 1:
        return {1.0f, 1.0f, 0.0f, 0.3f};
    case 2:
        return {1.0f, 0.0f, 0.0f, 0.3f};
    case 3:
        return {0.0f, 0.0f, 1.0f, 0.3f};
    default:
        // A kind read from a file may be any int: it still gets a colour,
        // one no known kind uses.
        return {1.0f, 0.0f, 1.0f, 0.3f};
    }
}

NiPointer<NiNode> CRoadGraph::CreateNodeMarker(const CRoadNode& node)
{
    // The position goes into the vertices, not into the marker's transform. A node at (10, 4) gets
    // a box from 9.5 to 10.5 in x, 3.5 to 4.5 in y and 0 to 1 in z.
    const float x = node.m_pos.x;
    const float y = node.m_pos.y;
    const NiColorA colour = KindColour(node.m_activeFlag);
    auto* colours = new NiColorA[8];
    std::fill(colours, colours + 8, colour);
    NiPointer<NiTriShape> solid =
        NewRoadBoxShape(NewRoadBoxCorners(x - 0.5f, y - 0.5f, 0.0f, x + 0.5f, y + 0.5f, 1.0f), colours);
    // The wireframe twin shares the solid's data, so one recolour serves both.
    NiPointer<NiTriShape> wire = static_cast<NiTriShape*>(NiObject::MakeClone(solid));

    // The properties are attached after the wire was cloned, so the wire takes none of them along.
    // It is given copies of the colour and depth properties below but no alpha property.
    NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
    alpha->SetFlags(0xED);
    NiPointer<NiVertexColorProperty> vertexColours = NewRoadVertexColours();
    NiPointer<NiZBufferProperty> depth = NewRoadDepth();
    solid->AttachProperty(alpha);
    solid->AttachProperty(vertexColours);
    solid->AttachProperty(depth);

    NiPointer<NiWireframeProperty> wireframe = new NiWireframeProperty;
    wireframe->SetFlags(static_cast<uint16_t>(wireframe->GetFlags() | 0x1));
    wire->AttachProperty(static_cast<NiProperty*>(NiObject::MakeClone(vertexColours)));
    wire->AttachProperty(static_cast<NiProperty*>(NiObject::MakeClone(depth)));
    wire->AttachProperty(wireframe);

    NiPointer<NiNode> marker = new NiNode;
    marker->AddChildNode(solid);
    marker->AddChildNode(wire);
    FinishRoadDisplayNode(marker);
    return marker;
}

NiPointer<NiNode> CRoadGraph::CreateLinkLine(const CRoadNode& from, const CRoadNode& to)
{
    // The line runs at half the height of the boxes and fades from white at its source to blue at
    // its target, which shows the link's direction.
    auto* points = new NiPoint3[2]{{from.m_pos.x, from.m_pos.y, 0.5f}, {to.m_pos.x, to.m_pos.y, 0.5f}};
    auto* colours = new NiColorA[2]{{1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
    // The flag 1 joins the first point to the next, and 0 ends the line there.
    NiPointer<NiLines> line = new NiLines(2, points, colours, nullptr, 0, 0, new uint8_t[2]{1, 0});
    line->AttachProperty(NewRoadVertexColours());
    line->AttachProperty(NewRoadDepth());
    NiPointer<NiNode> node = new NiNode;
    node->AddChildNode(line);
    FinishRoadDisplayNode(node);
    return node;
}

NiPointer<NiTriShape> CreateExtentsBox(const CExtents& extents)
{
    const NiPoint3& a = extents.tl;
    const NiPoint3& b = extents.lr;
    // Null colours leave the box without vertex colours, and no properties are attached. The
    // update below computes its bounds, which picking needs.
    NiPointer<NiTriShape> box = NewRoadBoxShape(NewRoadBoxCorners(a.x, a.y, a.z, b.x, b.y, b.z), nullptr);
    box->UpdateAtTime(0.0f, false);
    return box;
}

void CRoadGraph::SetShowLinks(bool show)
{
    if (show == m_bShowLinks)
        return;
    if (show)
        ShowAll();
    else
        HideAll();
    // The flag changes only after the displays do. While ShowAll runs it is still false, which is
    // why ShowAll passes force to CreateNodeDisplay.
    m_bShowLinks = show;
}

void CRoadGraph::ShowAll()
{
    for (CRoadNode* node : m_kNodes)
        CreateNodeDisplay(node, true);
}

void CRoadGraph::HideAll()
{
    // DestroyNodeDisplay erases the entry it is given, so the loop takes the first one afresh each
    // time instead of holding an iterator.
    while (!m_kDisplay.empty())
        DestroyNodeDisplay(m_kDisplay.begin()->first);
}

void CRoadGraph::Detach(CityObjectHandle handle)
{
    if (m_pkHost && handle != kNoCityObject)
        m_pkHost->DetachSceneNode(handle);
}

void CRoadGraph::AttachLine(NodeDisplay& display, const CRoadNode& from, CRoadNode& to)
{
    NiPointer<NiNode> line = CreateLinkLine(from, to);
    // This uses the host without a test. CreateNodeDisplay checks it first, and Link only gets
    // here for a node that already has a display, which needs a host to be made.
    display.lines[&to] = m_pkHost->AttachSceneNode(line, 0);
}

void CRoadGraph::CreateNodeDisplay(CRoadNode* node, bool force)
{
    // A node already displayed is skipped, since building it again would overwrite the handles
    // needed to detach the first marker and lines.
    if (!node || !m_pkHost || !(m_bShowLinks || force) || m_kDisplay.count(node))
        return;
    NodeDisplay& display = m_kDisplay[node];
    NiPointer<NiNode> marker = CreateNodeMarker(*node);
    display.marker = m_pkHost->AttachSceneNode(marker, 0);
    for (CRoadNode* link : node->GetLinks())
        AttachLine(display, *node, *link);
}

void CRoadGraph::DestroyNodeDisplay(const CRoadNode* node)
{
    auto found = m_kDisplay.find(node);
    if (found == m_kDisplay.end())
        return;
    // Only the lines leaving this node are kept here. Those arriving belong to the displays of
    // their sources, and RemoveNode takes them away through RemoveLinkDisplay.
    for (const auto& [to, handle] : found->second.lines)
        Detach(handle);
    Detach(found->second.marker);
    m_kDisplay.erase(found);
}

void CRoadGraph::RemoveLinkDisplay(const CRoadNode* from, const CRoadNode* to)
{
    auto found = m_kDisplay.find(from);
    if (found == m_kDisplay.end())
        return;
    auto line = found->second.lines.find(to);
    if (line == found->second.lines.end())
        return;
    // Detach reads the handle from the entry, so the erase comes after it.
    Detach(line->second);
    found->second.lines.erase(line);
}

CityObjectHandle CRoadGraph::GetMarkerHandle(const CRoadNode* node) const
{
    auto found = m_kDisplay.find(node);
    return found == m_kDisplay.end() ? kNoCityObject : found->second.marker;
}

CityObjectHandle CRoadGraph::GetLineHandle(const CRoadNode* from, const CRoadNode* to) const
{
    auto found = m_kDisplay.find(from);
    if (found == m_kDisplay.end())
        return kNoCityObject;
    auto line = found->second.lines.find(to);
    return line == found->second.lines.end() ? kNoCityObject : line->second;
}

void CRoadGraph::RecolourNodeMarker(const CRoadNode* node)
{
    if (!m_bShowLinks || !m_pkHost)
        return;
    const CityObjectHandle handle = GetMarkerHandle(node);
    if (handle == kNoCityObject)
        return;
    NiNode* marker = m_pkHost->GetObjectNode(handle);
    if (!marker)
        return;
    const NiColorA colour = KindColour(node->m_activeFlag);
    for (uint32_t i = 0; i < marker->GetArrayCount(); ++i) {
        // Children that are empty or not triangle shapes are passed over. The solid and the wire
        // share one data block, so the second pass writes the same colours again.
        auto* shape = static_cast<NiTriShape*>(NiObject::CastIfKindOf(&NiTriShape::ms_RTTI, marker->GetAt(i)));
        if (!shape || !shape->GetModelData())
            continue;
        NiGeometryData* data = shape->GetModelData();
        if (NiColorA* colours = data->GetColors())
            std::fill(colours, colours + data->GetVertexCount(), colour);
        // Without this mark the renderer could go on drawing the colours it already holds.
        data->MarkAsChanged(NiGeometryData::COLOR_MASK);
    }
}
