// Constant entries and the per-object constant data.
#include "ShaderConstantEntry.h"

// A null string is replaced before it reaches std::string, which cannot be built from null.
// m_bHasVariable records whether a variable name was passed, as the stored text alone could not
// tell.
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
    // Types without a case, arrays included, count as one register.
    switch (GetDataType()) {
    case TYPE_MATRIX3: return 3;
    case TYPE_MATRIX4: return 4;
    default: return 1;
    }
}
