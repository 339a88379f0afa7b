// The road graph's debug display: a coloured box per node and a line per
// link, kept in the city's scene while the road display is on; and the box
// mesh shared with the object tree's picking.
#include "CRoadGraph.h"
#include "CityDebugShapes.h"
#include "NiLines.h"
#include "NiNode.h"
#include "NiRenderProperties.h"
#include "NiTriShape.h"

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
    const float x = node.m_pos.x;
    const float y = node.m_pos.y;
    return MakeDebugBoxNode(x - 0.5f, y - 0.5f, 0.0f, x + 0.5f, y + 0.5f, 1.0f, KindColour(node.m_activeFlag));
}

NiPointer<NiNode> CRoadGraph::CreateLinkLine(const CRoadNode& from, const CRoadNode& to)
{
    auto* points = new NiPoint3[2]{{from.m_pos.x, from.m_pos.y, 0.5f}, {to.m_pos.x, to.m_pos.y, 0.5f}};
    auto* colours = new NiColorA[2]{{1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
    return MakeDebugLineNode(new NiLines(2, points, colours, nullptr, 0, 0, new uint8_t[2]{1, 0}), false);
}

NiPointer<NiTriShape> CreateExtentsBox(const CExtents& extents)
{
    const NiPoint3& a = extents.tl;
    const NiPoint3& b = extents.lr;
    NiPointer<NiTriShape> box = NewDebugBoxShape(a.x, a.y, a.z, b.x, b.y, b.z, nullptr);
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
    m_bShowLinks = show;
}

void CRoadGraph::ShowAll()
{
    for (CRoadNode* node : m_kNodes)
        CreateNodeDisplay(node, true);
}

void CRoadGraph::HideAll()
{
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
    display.lines[&to] = m_pkHost->AttachSceneNode(line, 0);
}

void CRoadGraph::CreateNodeDisplay(CRoadNode* node, bool force)
{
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
        auto* shape = static_cast<NiTriShape*>(NiObject::CastIfKindOf(&NiTriShape::ms_RTTI, marker->GetAt(i)));
        if (!shape || !shape->GetModelData())
            continue;
        NiGeometryData* data = shape->GetModelData();
        if (NiColorA* colours = data->GetColors())
            std::fill(colours, colours + data->GetVertexCount(), colour);
        data->MarkAsChanged(NiGeometryData::COLOR_MASK);
    }
}
