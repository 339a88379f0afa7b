/*
 * Reads and writes a building group as its name, a count and that many node names.
 */
#include "CCityTileBuildingData.h"

#include "CityTileSerial.h"
#include "ZQArchive.h"

ZQ_IMPLEMENT_SERIAL(CCityTileBuildingData, ZQSerializeBase, 1)

bool CCityTileBuildingData::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeString(ar, &m_sName, "m_sName");
    int32_t count = static_cast<int32_t>(m_kNames.size());
    if (!SerializeCityCount(ar, &count, 4, "count"))
        return false;
    // Loading makes count empty names first, so the loop below can fill or write them alike.
    if (ar.IsLoading())
        m_kNames.assign(static_cast<size_t>(count), std::string());
    for (std::string& name : m_kNames)
        if (!SerializeString(ar, &name, "*it"))
            return false;
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}
