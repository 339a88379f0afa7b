// The per-object constant item: two fixed entry lists.
#include "NiSCMExtraData.h"

const NiTypeRecord NiSCMExtraData::ms_RTTI("NiSCMExtraData", &NiExtraData::ms_RTTI);

NiSCMExtraData::NiSCMExtraData(const char* name, uint32_t vertexCapacity, uint32_t pixelCapacity)
    : m_uiVertexCapacity(vertexCapacity), m_uiPixelCapacity(pixelCapacity)
{
    SetName(name);
    // A zero capacity leaves the pointer null. The position checks then fail at once (0 >= 0), so
    // the null list is not indexed.
    if (vertexCapacity)
        m_pkVertex = new Entry[vertexCapacity];
    if (pixelCapacity)
        m_pkPixel = new Entry[pixelCapacity];
}

NiSCMExtraData::~NiSCMExtraData()
{
    delete[] m_pkVertex;
    delete[] m_pkPixel;
}

bool NiSCMExtraData::AddVertexEntry(uint32_t reg, NiExtraData* item)
{
    if (m_uiVertexPosition >= m_uiVertexCapacity)
        return false;
    // Filling moves the same position that reading uses, so ResetPositions must run between the
    // two.
    m_pkVertex[m_uiVertexPosition++] = {reg, item};
    return true;
}

bool NiSCMExtraData::AddPixelEntry(uint32_t reg, NiExtraData* item)
{
    if (m_uiPixelPosition >= m_uiPixelCapacity)
        return false;
    m_pkPixel[m_uiPixelPosition++] = {reg, item};
    return true;
}

const NiSCMExtraData::Entry* NiSCMExtraData::NextVertexEntry()
{
    // The end is the capacity, not the number of entries added: with capacity 3 and two added, the
    // third read after a reset returns a default entry, register 0 and a null item.
    return m_uiVertexPosition < m_uiVertexCapacity ? &m_pkVertex[m_uiVertexPosition++] : nullptr;
}

const NiSCMExtraData::Entry* NiSCMExtraData::NextPixelEntry()
{
    return m_uiPixelPosition < m_uiPixelCapacity ? &m_pkPixel[m_uiPixelPosition++] : nullptr;
}
