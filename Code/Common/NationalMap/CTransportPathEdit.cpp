// Transport paths: the geometry queries the map's authoring and picking
// use, and the operations that draw a path point by point.
#include "CTransportPath.h"

#include <cstdlib>

#include "CVectorMap.h"
#include "InteractiveMapFeature.h"
#include "NiSourceTexture.h"
#include "gbuiLib.h"
#include "gbuiManagers.h"

// While a path is drawn it grows from the vertex returned here. AddVertex and AddEndFeature build
// each edge as (previous, new), so terminus1 of the last edge is the open end. Before the first
// edge that is the start feature, or null when there is none yet.
Vertex2D* CTransportPath::GetLastPoint() const
{
    return m_edges.empty() ? m_startIMF : m_edges.back()->terminus1;
}

// Both termini of the outer edges count, not just the path's two ends: with edges S-a, a-b, b-E,
// the vertices a and b match as well.
bool CTransportPath::IsEndVertex(const Vertex2D* v) const
{
    if (!v || m_edges.empty())
        return false;
    return m_edges.front()->HasTerminus(v) || m_edges.back()->HasTerminus(v);
}

bool CTransportPath::ContainsVertex(const Vertex2D* v) const
{
    if (!v)
        return false;
    for (const Edge2D* e : m_edges)
        if (e->HasTerminus(v))
            return true;
    return false;
}

bool CTransportPath::IsNearPoint(int32_t x, int32_t y, int32_t radius) const
{
    // Comparing squares avoids a root: radius 5 gives a limit of 25. The product is formed in
    // int32_t, so the radius must not exceed 46340.
    const float limit = static_cast<float>(radius * radius);
    for (const Edge2D* e : m_edges) {
        // An edge with a missing end has no segment to be near.
        if (!e->terminus0 || !e->terminus1)
            continue;
        if (e->SquaredDistanceTo(static_cast<float>(x), static_cast<float>(y)) <= limit)
            return true;
    }
    return false;
}

// The test is a square, not a circle: with r = 7 a vertex off by (7, 7) matches, though it is
// about 9.9 away. The start and end features are not looked at.
Vertex2D* CTransportPath::FindVertexNear(int32_t x, int32_t y, int32_t r) const
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float fr = static_cast<float>(r);
    for (Vertex2D* v : m_vertices)
        if (v && std::abs(v->m_point.x - fx) <= fr && std::abs(v->m_point.y - fy) <= fr)
            return v;
    return nullptr;
}

// Both vertices must be non-null. The line joins m_lines as well as the scene, so that DeleteLines
// can find and detach it later.
bool CTransportPath::AppendEditingLine(const Vertex2D* from, const Vertex2D* to)
{
    CVectorMap* map = CVectorMap::GetCurrent();
    if (!map || !map->m_rootNode)
        return false;
    NiPointer<TexturedThickLine> line =
        new TexturedThickLine(from->m_point.x, from->m_point.y, to->m_point.x, to->m_point.y, 3.0f, m_lineWidth,
                              NiColorA(0.0f, 1.0f, 0.0f, 1.0f), 0, 1.0f, 1.0f, nullptr, 0, 0, 0, 0);
    m_lines.push_back(line);
    map->m_rootNode->AddChildNode(line->GetNode());
    map->m_rootNode->UpdateAtTime(0.0f, false);
    return true;
}

void CTransportPath::AddEndFeature(InteractiveMapFeature* feature)
{
    if (!feature || IsEndVertex(feature))
        return;
    if (!m_startIMF) {
        m_startIMF = feature;
        return;
    }
    // Read before the new edge is appended; afterwards GetLastPoint would return the feature
    // itself.
    Vertex2D* previous = GetLastPoint();
    CVectorMap* map = CVectorMap::GetCurrent();
    // Checked before anything changes, so without a map the path stays open and gains no edge that
    // lacks a line.
    if (!previous || !map || !map->m_rootNode)
        return;
    m_edges.push_back(new Edge2D(previous, feature));
    m_endIMF = feature;
    AppendEditingLine(previous, feature);
    // Needs m_endIMF set first, since UpdateName clears the name while either end is missing.
    UpdateName();
    m_finished = true;
}

// On true the path owns the vertex and DeleteVertices frees it; on false nothing was stored and it
// stays with the caller. Refusing a vertex already on an edge keeps it from being listed, and so
// deleted, twice.
bool CTransportPath::AddVertex(Vertex2D* vertex)
{
    if (!vertex || !m_startIMF || ContainsVertex(vertex))
        return false;
    Vertex2D* previous = GetLastPoint();
    CVectorMap* map = CVectorMap::GetCurrent();
    if (!previous || !map || !map->m_rootNode)
        return false;
    if (vertex->m_marker)
        map->m_rootNode->AddChildNode(vertex->m_marker->GetNode());
    m_vertices.push_back(vertex);
    m_edges.push_back(new Edge2D(previous, vertex));
    AppendEditingLine(previous, vertex);
    return true;
}

void CTransportPath::OnVertexMoved(const Vertex2D* vertex)
{
    if (!vertex)
        return;
    for (size_t i = 0; i < m_edges.size() && i < m_lines.size(); ++i) {
        const Edge2D* edge = m_edges[i];
        TexturedThickLine* line = m_lines[i];
        if (!edge || !line)
            continue;
        bool moved = false;
        if (edge->terminus0 == vertex) {
            line->m_x1 = vertex->m_point.x;
            line->m_y1 = vertex->m_point.y;
            moved = true;
        }
        if (edge->terminus1 == vertex) {
            line->m_x2 = vertex->m_point.x;
            line->m_y2 = vertex->m_point.y;
            moved = true;
        }
        if (moved) {
            line->m_dirty = 1;
            line->UpdateGeometry();
        }
    }
}

void CTransportPath::SetLineColor(const NiColorA& color)
{
    for (TexturedThickLine* line : m_lines)
        if (line)
            line->SetColorA(color);
}

void CTransportPath::DeleteLines()
{
    for (TexturedThickLine* line : m_lines) {
        if (!line)
            continue;
        // Clearing m_lines alone would leave the node attached to its parent and still in the
        // scene.
        DetachFromParent(line->GetNode());
        if (ReturnManagedTexture(line->m_spTexture))
            line->SetTexture(nullptr);
    }
    m_lines.clear();
}

void CTransportPath::BuildEditLines()
{
    DeleteLines();
    CVectorMap* map = CVectorMap::GetCurrent();
    if (!map || !map->m_rootNode)
        return;
    for (Vertex2D* v : m_vertices) {
        if (!v)
            continue;
        // Must precede the next line, which uses m_marker without a null check.
        v->MakeMarker();
        map->m_rootNode->AddChildNode(v->m_marker->GetNode());
    }
    for (const Edge2D* e : m_edges)
        if (e && e->terminus0 && e->terminus1)
            AppendEditingLine(e->terminus0, e->terminus1);
}
