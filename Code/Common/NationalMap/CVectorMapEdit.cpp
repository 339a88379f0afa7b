// Drawing a map: outline vertices and edges with their lines, band edges,
// features and paths. The lines and markers hang under the map's root.
#include <algorithm>
#include <cmath>

#include "CVectorMap.h"

namespace {

// Edits the map's outline, features and paths, and keeps the drawn lines and markers in step with
// the data. Points and edges are found by pick tests, and are removed together with the entries
// here that still refer to them. m_edges owns the edges; m_bandEdges only points to some of them,
// and each drawn line is kept in an EdgeLine beside its edge. Without a root node the data is
// still kept but nothing is hung in a scene. Outline changes set m_regionImageDirty, which lets
// RebuildRegionImage draw the regions again.
const NiColorA kBorderLineColour(0.0f, 0.0f, 0.0f, 1.0f);
const NiColorA kBandLineColour(0.1f, 1.0f, 0.1f, 0.5f);

// Takes out the first match and frees nothing; DeleteEdge, DeleteVertex and DeletePath free the
// item only when this returns true.
template <class T>
bool EraseItem(std::vector<T*>& items, const T* item)
{
    const auto it = std::find(items.begin(), items.end(), item);
    if (it == items.end())
        return false;
    items.erase(it);
    return true;
}

}  // namespace

// Tests a square with its border left out: at a radius of 5 an offset of (4, 4) hits and (5, 0)
// misses. The first match in list order wins, even if a later vertex is nearer.
Vertex2D* CVectorMap::GetVertexAt(int32_t x, int32_t y) const
{
    const float r = static_cast<float>(m_vertexPickRadius);
    for (Vertex2D* v : m_vertices)
        if (std::fabs(v->m_point.x - static_cast<float>(x)) < r && std::fabs(v->m_point.y - static_cast<float>(y)) < r)
            return v;
    return nullptr;
}

// May return a vertex that was already there, unmoved, so the result can lie a little off (x, y)
// and need not be new.
Vertex2D* CVectorMap::AddVertex(int32_t x, int32_t y)
{
    if (Vertex2D* there = GetVertexAt(x, y))
        return there;
    auto* v = new Vertex2D(x, y);
    m_vertices.push_back(v);
    if (m_rootNode && v->m_marker)
        m_rootNode->AddChildNode(v->m_marker->GetNode());
    return v;
}

void CVectorMap::MoveVertex(Vertex2D* vertex, int32_t x, int32_t y)
{
    if (!vertex)
        return;
    vertex->m_point = {static_cast<float>(x), static_cast<float>(y)};
    if (vertex->m_marker)
        vertex->m_marker->SetPosition(vertex->m_point.x, vertex->m_point.y, 2.0f, true);
    for (std::vector<EdgeLine>* lines : {&m_edgeLines, &m_bandEdgeLines})
        for (EdgeLine& l : *lines) {
            if (!l.line || !l.edge->HasTerminus(vertex))
                continue;
            if (l.edge->terminus0 == vertex) {
                l.line->m_x1 = vertex->m_point.x;
                l.line->m_y1 = vertex->m_point.y;
            }
            if (l.edge->terminus1 == vertex) {
                l.line->m_x2 = vertex->m_point.x;
                l.line->m_y2 = vertex->m_point.y;
            }
            l.line->m_dirty = 1;
            l.line->UpdateGeometry();
        }
    m_regionImageDirty = true;
}

void CVectorMap::DropEdgeLine(std::vector<EdgeLine>& lines, const Edge2D* edge)
{
    for (auto it = lines.begin(); it != lines.end();) {
        if (it->edge != edge) {
            ++it;
            continue;
        }
        if (it->line)
            DetachFromParent(it->line->GetNode());
        it = lines.erase(it);
    }
}

// Entries that point to the edge go first, the edge itself last. It is freed only if m_edges held
// it, so an edge from elsewhere stays alive.
void CVectorMap::DeleteEdge(Edge2D* edge)
{
    if (!edge)
        return;
    EraseItem(m_bandEdges, edge);
    DropEdgeLine(m_bandEdgeLines, edge);
    DropEdgeLine(m_edgeLines, edge);
    if (EraseItem(m_edges, edge))
        delete edge;
    m_regionImageDirty = true;
}

void CVectorMap::DeleteVertex(Vertex2D* vertex)
{
    if (!vertex || !EraseItem(m_vertices, vertex))
        return;
    // Gathered first because DeleteEdge erases from m_edges, which would upset a loop over it. The
    // edges go before the vertex they point to.
    std::vector<Edge2D*> using_;
    for (Edge2D* e : m_edges)
        if (e->HasTerminus(vertex))
            using_.push_back(e);
    for (Edge2D* e : using_)
        DeleteEdge(e);
    delete vertex;  // takes its marker out of the scene
}

// Compares squared distances, and a point exactly at the limit still hits. List order decides
// between several edges in reach.
Edge2D* CVectorMap::GetEdgeAt(int32_t x, int32_t y) const
{
    const float limit = static_cast<float>(kEdgePickRadius * kEdgePickRadius);
    for (Edge2D* e : m_edges)
        if (e->terminus0 && e->terminus1 &&
            e->SquaredDistanceTo(static_cast<float>(x), static_cast<float>(y)) <= limit)
            return e;
    return nullptr;
}

// Returns null when nothing was added: for a null or repeated end, a pair already joined, or an
// end that m_vertices does not hold.
Edge2D* CVectorMap::AddEdge(Vertex2D* a, Vertex2D* b)
{
    if (!a || !b || a == b)
        return nullptr;
    for (Edge2D* e : m_edges)
        if (e->Joins(a, b))
            return nullptr;
    if (std::find(m_vertices.begin(), m_vertices.end(), a) == m_vertices.end() ||
        std::find(m_vertices.begin(), m_vertices.end(), b) == m_vertices.end())
        return nullptr;
    auto* edge = new Edge2D(a, b);
    m_edges.push_back(edge);
    AppendEdgeLine(edge);
    m_regionImageDirty = true;
    return edge;
}

void CVectorMap::AppendEdgeLine(Edge2D* edge)
{
    const MapPoint& a = edge->terminus0->m_point;
    const MapPoint& b = edge->terminus1->m_point;
    EdgeLine l{edge, new TexturedThickLine(a.x, a.y, b.x, b.y, 3.0f, m_lineWidth, kBorderLineColour, 0, 1.0f, 1.0f,
                                           nullptr, 0, 0, 0, 0)};
    if (m_rootNode)
        m_rootNode->AddChildNode(l.line->GetNode());
    m_edgeLines.push_back(l);
}

// Ignores a null edge, a missing end and a second marking, so SplitEdgeAt can pass on AddEdge's
// result without a test.
void CVectorMap::AddBandEdge(Edge2D* edge)
{
    if (!edge || !edge->terminus0 || !edge->terminus1 ||
        std::find(m_bandEdges.begin(), m_bandEdges.end(), edge) != m_bandEdges.end() ||
        std::find(m_edges.begin(), m_edges.end(), edge) == m_edges.end())
        return;
    m_bandEdges.push_back(edge);
    const MapPoint& a = edge->terminus0->m_point;
    const MapPoint& b = edge->terminus1->m_point;
    // Six wider than the border line, so it reaches three past it on either side: a line width of
    // 3 gives a band of 9.
    EdgeLine l{edge, new TexturedThickLine(a.x, a.y, b.x, b.y, 4.0f, m_lineWidth + 6.0f, kBandLineColour, 0, 1.0f,
                                           1.0f, nullptr, 0, 0, 0, 0)};
    if (m_rootNode)
        m_rootNode->AddChildNode(l.line->GetNode());
    m_bandEdgeLines.push_back(l);
}

// Replaces the first edge in reach by two that meet at the vertex; others in reach stay whole.
// Edges already ending there are passed over, since their distance is zero. The vertex must be in
// m_vertices, as AddEdge takes no other.
void CVectorMap::SplitEdgeAt(Vertex2D* vertex)
{
    if (!vertex)
        return;
    const float limit = static_cast<float>(kEdgePickRadius * kEdgePickRadius);
    for (Edge2D* e : m_edges) {
        if (!e->terminus0 || !e->terminus1 || e->HasTerminus(vertex) ||
            e->SquaredDistanceTo(vertex->m_point.x, vertex->m_point.y) > limit)
            continue;
        // The ends and the band mark are read before DeleteEdge frees the edge and unlists it.
        Vertex2D* a = e->terminus0;
        Vertex2D* b = e->terminus1;
        const bool band = std::find(m_bandEdges.begin(), m_bandEdges.end(), e) != m_bandEdges.end();
        DeleteEdge(e);
        Edge2D* first = AddEdge(a, vertex);
        Edge2D* second = AddEdge(vertex, b);
        if (band) {
            AddBandEdge(first);
            AddBandEdge(second);
        }
        m_regionImageDirty = true;
        // DeleteEdge and AddEdge have changed m_edges, so the loop must not go on.
        return;
    }
}

InteractiveMapFeature* CVectorMap::AppendFeature(InteractiveMapFeature* feature)
{
    // The counter holds the next free id; deleting a feature does not lower it, so its id is not
    // reused.
    feature->m_uniqueID = m_maxIMFUniqueID++;
    m_features.push_back(feature);
    if (m_rootNode && feature->m_marker)
        m_rootNode->AddChildNode(feature->m_marker->GetNode());
    return feature;
}

InteractiveMapFeature* CVectorMap::AddFeature(uint32_t kind, int32_t x, int32_t y)
{
    if (InteractiveMapFeature* there = GetFeatureAt(x, y))
        return there;
    return AppendFeature(new InteractiveMapFeature(kind, x, y));
}

InteractiveMapFeature* CVectorMap::AddCustomFeature(const char* name, int32_t x, int32_t y)
{
    if (InteractiveMapFeature* there = GetFeatureAt(x, y))
        return there;
    return AppendFeature(new InteractiveMapFeature(name, x, y));
}

void CVectorMap::MoveFeature(InteractiveMapFeature* feature, int32_t x, int32_t y)
{
    if (!feature)
        return;
    feature->m_point = {static_cast<float>(x), static_cast<float>(y)};
    if (feature->m_marker)
        feature->m_marker->SetPosition(feature->m_point.x, feature->m_point.y, 1.0f, true);
    for (CTransportPath* p : m_paths)
        if (p->m_startIMF == feature || p->m_endIMF == feature)
            p->OnVertexMoved(feature);
}

void CVectorMap::DeletePath(CTransportPath* path)
{
    if (path && EraseItem(m_paths, path))
        delete path;
}

// Membership is tested before anything is touched, so an unknown feature costs no path or edge.
// Paths and edges point to the feature and therefore go before it.
void CVectorMap::DeleteFeature(InteractiveMapFeature* feature)
{
    if (!feature || std::find(m_features.begin(), m_features.end(), feature) == m_features.end())
        return;
    std::vector<CTransportPath*> ending;
    for (CTransportPath* p : m_paths)
        if (p->m_startIMF == feature || p->m_endIMF == feature)
            ending.push_back(p);
    for (CTransportPath* p : ending)
        DeletePath(p);
    // An outline edge may end at the feature too: it goes with it.
    std::vector<Edge2D*> using_;
    for (Edge2D* e : m_edges)
        if (e->HasTerminus(feature))
            using_.push_back(e);
    for (Edge2D* e : using_)
        DeleteEdge(e);
    EraseItem(m_features, feature);
    delete feature;
}

void CVectorMap::ClearRegionSeeds()
{
    for (CRegionData& r : m_regions)
        r.m_seeds.clear();
    m_regionImageDirty = true;
}

Vertex2D* CVectorMap::FindPathVertexAt(const CTransportPath* path, int32_t x, int32_t y) const
{
    return path ? path->FindVertexNear(x, y, kPathVertexPickRadius) : nullptr;
}
