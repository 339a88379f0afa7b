/*
 * Numbers each new tile record from one process-wide counter and reads or writes the record. A
 * load replaces the id drawn by the constructor, but the counter stays advanced.
 */
#include "CCityTileSavedData.h"

#include <atomic>

#include "ZQArchive.h"

ZQ_IMPLEMENT_SERIAL(CCityTileSavedData, ZQSerializeBase, 1)

namespace {
std::atomic<uint32_t> s_uiIdCounter{0};
}

// fetch_add returns the old value: a counter at 0 gives id 1 and then holds 1, the last id given.
CCityTileSavedData::CCityTileSavedData() : m_uiID(s_uiIdCounter.fetch_add(1) + 1) {}

uint32_t CCityTileSavedData::GetIdCounter()
{
    return s_uiIdCounter.load();
}

void CCityTileSavedData::SetIdCounter(uint32_t value)
{
    s_uiIdCounter.store(value);
}

bool CCityTileSavedData::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeString(ar, &m_sTileName, "m_sTileName");
    SerializeInt(ar, &n, "n");
    SerializeUInt(ar, &m_uiRow, "m_uiRow");
    SerializeUInt(ar, &m_uiCol, "m_uiCol");
    SerializeUInt(ar, &m_uiID, "m_uiID");
    // Stored unsigned: none (-1) is 0xFFFFFFFF.
    auto neighborhood = static_cast<uint32_t>(m_nNeighborhood);
    if (SerializeUInt(ar, &neighborhood, "m_nNeighborhood") && ar.IsLoading())
        m_nNeighborhood = static_cast<int32_t>(neighborhood);
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}
