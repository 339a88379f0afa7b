// The shader-constant item: two fixed entry lists.
#include "NiSCMExtraData.h"

const NiTypeRecord NiSCMExtraData::ms_RTTI("NiSCMExtraData", &NiExtraData::ms_RTTI);

NiSCMExtraData::NiSCMExtraData(const char* name, uint32_t firstCapacity, uint32_t secondCapacity)
    : m_uiFirstCapacity(firstCapacity), m_uiSecondCapacity(secondCapacity),
      m_pkFirst(firstCapacity ? new Entry[firstCapacity] : nullptr),
      m_pkSecond(secondCapacity ? new Entry[secondCapacity] : nullptr)
{
    SetName(name);
}

NiSCMExtraData::~NiSCMExtraData()
{
    delete[] m_pkFirst;
    delete[] m_pkSecond;
}
