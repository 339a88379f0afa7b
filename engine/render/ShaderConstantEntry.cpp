// Constant entries and the per-object constant data.
#include "ShaderConstantEntry.h"

const NiTypeRecord NiSCMExtraData::ms_RTTI("NiSCMExtraData", &NiExtraData::ms_RTTI);

ConstantEntry::ConstantEntry(const char* key, uint32_t mappingId, uint32_t flags, uint32_t firstRegister,
                             uint32_t registerCount, const char* variableName, const void* defaultData)
    : m_kKey(key ? key : ""),
      m_uiMappingId(mappingId),
      m_uiFlags(flags),
      m_uiFirstRegister(firstRegister),
      m_uiRegisterCount(registerCount),
      m_bHasVariable(variableName != nullptr),
      m_kVariable(variableName ? variableName : ""),
      m_pvDefault(defaultData)
{
}

uint32_t ConstantEntry::RegistersPerElement() const
{
    switch (GetDataType()) {
    case TYPE_MATRIX3: return 3;
    case TYPE_MATRIX4: return 4;
    default: return 1;
    }
}

NiSCMExtraData::NiSCMExtraData(const char* name, uint32_t vertexCapacity, uint32_t pixelCapacity)
    : m_uiVertexCapacity(vertexCapacity), m_uiPixelCapacity(pixelCapacity)
{
    SetName(name);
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
    return m_uiVertexPosition < m_uiVertexCapacity ? &m_pkVertex[m_uiVertexPosition++] : nullptr;
}

const NiSCMExtraData::Entry* NiSCMExtraData::NextPixelEntry()
{
    return m_uiPixelPosition < m_uiPixelCapacity ? &m_pkPixel[m_uiPixelPosition++] : nullptr;
}
