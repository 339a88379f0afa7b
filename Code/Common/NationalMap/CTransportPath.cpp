// A transport path's names, travel time and the temporary changes scripts make to it.
#include "CTransportPath.h"

#include "InteractiveMapFeature.h"
#include "MapLists.h"
#include "MapStrings.h"

// 1 name, ends, type, finished, travel time, vertices and edges.
ZQ_IMPLEMENT_SERIAL(CTransportPath, ZQSerializeBase, 1)

CTransportPath::~CTransportPath()
{
    DeleteLines();
    DeleteEdges();
    DeleteVertices();
}

void CTransportPath::DeleteEdges()
{
    for (Edge2D* e : m_edges)
        delete e;
    m_edges.clear();
}

void CTransportPath::DeleteVertices()
{
    for (Vertex2D* v : m_vertices)
        delete v;
    m_vertices.clear();
}


bool CTransportPath::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeMapString(ar, &m_name);
    SerializeInteractiveMapFeaturePtr(ar, &m_startIMF, "m_startIMF");
    SerializeInteractiveMapFeaturePtr(ar, &m_endIMF, "m_endIMF");
    SerializeUInt(ar, &m_pathType, "m_pathType");
    SerializeBool(ar, &m_finished, "m_finished");
    SerializeFloat(ar, &m_travelTime, "m_travelTime");
    // Route search adds days up: a negative or undefined time would make a
    // detour shorter than staying.
    if (ar.IsLoading() && ar.IsOk() && !(m_travelTime >= 0.0f))
        ar.SetError("a transport path's travel days are negative");
    SerializeRefList(ar, m_vertices, SerializeVertex2DPtr);
    SerializeRefList(ar, m_edges, SerializeEdge2DPtr);
    ZQ_SERIALIZE_END(ar);
    return true;
}

void CTransportPath::UpdateName()
{
    static const char* const kTypeTexts[] = {"Primary road between ", "Secondary road between ", "Railroad between ",
                                             "Sea lane between "};
    if (!m_startIMF || !m_endIMF || m_pathType > kSeaLane) {
        m_name.clear();
        return;
    }
    m_name = std::string(kTypeTexts[m_pathType]) + m_startIMF->m_name + " and " + m_endIMF->m_name;
}

void CTransportPath::ChangeTravelTime(float travelTime, int32_t days)
{
    m_restoreTravelTime = m_travelTime;
    m_travelTime = travelTime;
    m_daysLeft = days;
}

void CTransportPath::TickDay()
{
    if (m_daysLeft == 0)
        return;
    if (m_daysLeft > 1) {
        --m_daysLeft;
        return;
    }
    // A negative count restores at once too. The count ends at 0, so later
    // days never write the cleared restore time over the travel time.
    m_travelTime = m_restoreTravelTime;
    m_restoreTravelTime = 0.0f;
    m_daysLeft = 0;
}
