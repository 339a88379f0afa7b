/*
 * Reads and writes one road node: position, lane type and flags, then its links behind their
 * count.
 */
#include "CCityTileRoadNode.h"

#include "CityTileSerial.h"
#include "ZQArchive.h"

ZQ_IMPLEMENT_SERIAL(CCityTileRoadNode, ZQSerializeBase, 1)

bool CCityTileRoadNode::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeFloat(ar, &m_kPos.x, "m_kPos.x");
    SerializeFloat(ar, &m_kPos.y, "m_kPos.y");
    SerializeInt(ar, &m_nType, "m_nType");
    SerializeUInt(ar, &m_dwFlags, "m_dwFlags");
    uint32_t count = static_cast<uint32_t>(m_kLinks.size());
    if (!SerializeUInt(ar, &count, "uiCount"))
        return false;
    if (ar.IsLoading()) {
        // The count is checked before the vector is sized from it; a refused count ends the load
        // with the old links still in place.
        if (!CheckCityCount(ar, count, 4))
            return false;
        m_kLinks.assign(count, 0);
    }
    for (int32_t& link : m_kLinks)
        if (!SerializeInt(ar, &link, "*it"))
            return false;
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}
