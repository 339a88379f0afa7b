// One constant of a shader's constant map (where its value goes and what
// type it has), and the per-object constant data a shader hangs on a
// geometry: the extra-data items its per-object constants read.
#pragma once

#include <cstdint>
#include <string>

#include "NiExtraData.h"
#include "NiSCMExtraData.h"

class ConstantEntry {
public:
    // Low byte of the flags word.
    enum DataType : uint32_t {
        TYPE_BOOL = 1,
        TYPE_INT = 3,
        TYPE_FLOAT = 4,
        TYPE_POINT2 = 5,
        TYPE_POINT3 = 6,
        TYPE_POINT4 = 7,
        TYPE_MATRIX3 = 8,
        TYPE_MATRIX4 = 9,
        TYPE_ARRAY = 10,
    };
    // Top four bits of the flags word.
    enum MappingKind : uint32_t { MAPPING_OBJECT = 3 };

    // The default data is the caller's and must outlive the entry.
    ConstantEntry(const char* key, uint32_t mappingId, uint32_t flags, uint32_t firstRegister, uint32_t registerCount,
                  const char* variableName = nullptr, const void* defaultData = nullptr);

    const char* GetKey() const { return m_kKey.c_str(); }
    uint32_t GetMappingId() const { return m_uiMappingId; }
    uint32_t GetFlags() const { return m_uiFlags; }
    uint32_t GetDataType() const { return m_uiFlags & 0xFF; }
    uint32_t GetMappingKind() const { return m_uiFlags >> 28; }
    bool IsPerObject() const { return GetMappingKind() == MAPPING_OBJECT; }
    uint32_t GetFirstRegister() const { return m_uiFirstRegister; }
    uint32_t GetRegisterCount() const { return m_uiRegisterCount; }
    // The variable an HLSL program looks up: its own name, else the key.
    const char* GetVariableName() const { return m_bHasVariable ? m_kVariable.c_str() : GetKey(); }
    const void* GetDefaultData() const { return m_pvDefault; }
    // Registers one element takes: 3 for a 3-row matrix, 4 for a 4-row one.
    uint32_t RegistersPerElement() const;

private:
    std::string m_kKey;
    uint32_t m_uiMappingId;
    uint32_t m_uiFlags;
    uint32_t m_uiFirstRegister;
    uint32_t m_uiRegisterCount;
    bool m_bHasVariable;
    std::string m_kVariable;
    const void* m_pvDefault;
};
