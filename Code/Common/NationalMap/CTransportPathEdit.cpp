// Transport paths: the geometry queries the map's authoring and picking use.
#include "CTransportPath.h"

#include <cstdlib>

#include "InteractiveMapFeature.h"

Vertex2D* CTransportPath::GetLastPoint() const
{
    return m_edges.empty() ? m_startIMF : m_edges.back()->terminus1;
}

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
