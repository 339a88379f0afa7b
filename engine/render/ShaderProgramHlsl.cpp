// HLSL programs: entry point, target and constant table, and the setters
// that write constants by variable name through the table.
#include <vector>

#include "ShaderConstantEntry.h"
#include "ShaderProgram.h"

// Gives back the reference held on the constant table, if there is one.
HlslProgramInfo::~HlslProgramInfo() { SetTable(nullptr); }

void HlslProgramInfo::SetEntry(const char* entry)
{
    // The flag keeps a null entry point apart from an empty string, since both leave the same text
    // in m_kEntry.
    m_bEntry = entry != nullptr;
    m_kEntry = entry ? entry : "";
}

void HlslProgramInfo::SetTarget(const char* target)
{
    m_bTarget = target != nullptr;
    m_kTarget = target ? target : "";
}

void HlslProgramInfo::SetTable(ID3DXConstantTable* table)
{
    // The new table gains its reference before the old one loses its own. If both are the same
    // object, the reverse order could free it in between. The caller keeps its own reference and
    // must still release it.
    if (table)
        table->AddRef();
    if (m_pkTable)
        m_pkTable->Release();
    m_pkTable = table;
}

namespace {

// Lookup failures are dropped: this system installs no debug sink for them.
void DebugHook(const char*, const char*, const char*) {}

// Writes one constant through the table, which maps the entry's variable name to registers, so
// callers pass no register number. Returns false for a missing table, device or entry, an unknown
// variable, no data, an unhandled type or a failed device call.
bool SetByName(ID3DXConstantTable* table, IDirect3DDevice9* device, const ConstantEntry* entry, const void* data,
               const char* failText)
{
    if (!table || !device || !entry)
        return false;
    // Null data means the entry's own default. That may be null too, which is tested only after
    // the lookup, so an unknown variable reaches the hook even when there is no value to write.
    if (!data)
        data = entry->GetDefaultData();
    D3DXHANDLE handle = table->GetConstantByName(nullptr, entry->GetVariableName());
    if (!handle) {
        DebugHook(failText, entry->GetKey(), entry->GetVariableName());
        return false;
    }
    if (!data)
        return false;
    HRESULT hr;
    switch (entry->GetDataType()) {
    // Both matrix types are read as a full D3DXMATRIX, so the data must hold 16 floats even for
    // TYPE_MATRIX3.
    case ConstantEntry::TYPE_MATRIX3:
    case ConstantEntry::TYPE_MATRIX4:
        hr = table->SetMatrix(device, handle, static_cast<const D3DXMATRIX*>(data));
        break;
    case ConstantEntry::TYPE_POINT2:
    case ConstantEntry::TYPE_POINT3:
    case ConstantEntry::TYPE_POINT4:
    case ConstantEntry::TYPE_ARRAY:
        hr = table->SetVector(device, handle, static_cast<const D3DXVECTOR4*>(data));
        break;
    case ConstantEntry::TYPE_FLOAT:
        hr = table->SetFloat(device, handle, *static_cast<const float*>(data));
        break;
    case ConstantEntry::TYPE_INT:
        hr = table->SetInt(device, handle, *static_cast<const int*>(data));
        break;
    case ConstantEntry::TYPE_BOOL:
        // Reads a Win32 BOOL, which is a four-byte integer, so the caller's data must be that wide
        // and not a one-byte C++ bool.
        hr = table->SetBool(device, handle, *static_cast<const BOOL*>(data));
        break;
    default:
        return false;
    }
    return SUCCEEDED(hr);
}

// Writes count matrices to an array variable, found by name as in SetByName. Unlike there, null
// data fails at once instead of falling back to the entry's default, and only the two matrix types
// are accepted.
bool SetArrayByName(ID3DXConstantTable* table, IDirect3DDevice9* device, const ConstantEntry* entry,
                    const void* data, uint32_t count, uint32_t elementRegisters, const uint16_t* indices,
                    bool transpose, const char* failText)
{
    if (!table || !device || !entry || !data)
        return false;
    const uint32_t type = entry->GetDataType();
    if (type != ConstantEntry::TYPE_MATRIX3 && type != ConstantEntry::TYPE_MATRIX4)
        return false;
    D3DXHANDLE handle = table->GetConstantByName(nullptr, entry->GetVariableName());
    if (!handle) {
        DebugHook(failText, entry->GetKey(), entry->GetVariableName());
        return false;
    }
    const auto* matrices = static_cast<const D3DXMATRIX*>(data);
    // Without indices the matrices are already consecutive and in order, so they go to the table
    // straight from the caller's memory.
    if (!indices)
        return SUCCEEDED(transpose ? table->SetMatrixTransposeArray(device, handle, matrices, count)
                                   : table->SetMatrixArray(device, handle, matrices, count));
    (void)elementRegisters;
    // Element i of the variable takes the matrix at indices[i]: gathered
    // first, then written as one array.
    std::vector<D3DXMATRIX> chosen(count);
    // With count 3 and indices 4, 0, 7, the variable's elements 0, 1, 2 receive matrices 4, 0 and
    // 7. The indices must have count entries, and the data must reach as far as the largest of
    // them.
    for (uint32_t i = 0; i < count; ++i)
        chosen[i] = matrices[indices[i]];
    return SUCCEEDED(transpose ? table->SetMatrixTransposeArray(device, handle, chosen.data(), count)
                               : table->SetMatrixArray(device, handle, chosen.data(), count));
}

}  // namespace

// The qualified call runs this class's release, which drops the table and then goes on to the base
// version.
NiD3DHLSLPixelShader::~NiD3DHLSLPixelShader() { NiD3DHLSLPixelShader::ReleaseDeviceObject(); }

bool NiD3DHLSLPixelShader::SetPixelShaderConstant(const ConstantEntry* entry, const void* data, uint32_t)
{
    // The unnamed last argument is not used, as the table finds the registers from the variable
    // name.
    return SetByName(m_kInfo.m_pkTable, m_pkDevice, entry, data,
                     "NiD3DHLSLPixelShader::SetPixelShaderConstant - %s - variable %s not found\n");
}

bool NiD3DHLSLPixelShader::SetPixelShaderConstantArray(const ConstantEntry* entry, const void* data, uint32_t count,
                                                       uint32_t elementRegisters, const uint16_t* indices)
{
    // Pixel constants pass false for transpose, whatever the entry's mapping id; the vertex
    // version below decides by that id.
    return SetArrayByName(m_kInfo.m_pkTable, m_pkDevice, entry, data, count, elementRegisters, indices, false,
                          "NiD3DHLSLPixelShader::SetPixelShaderConstantArray - %s - variable %s not found\n");
}

void NiD3DHLSLPixelShader::ReleaseDeviceObject()
{
    // Once the table is gone, both constant setters return false until a new table is set.
    m_kInfo.SetTable(nullptr);
    PixelProgram::ReleaseDeviceObject();
}

NiD3DHLSLVertexShader::~NiD3DHLSLVertexShader() { NiD3DHLSLVertexShader::ReleaseDeviceObject(); }

bool NiD3DHLSLVertexShader::SetVertexShaderConstant(const ConstantEntry* entry, const void* data, uint32_t)
{
    return SetByName(m_kInfo.m_pkTable, m_pkDevice, entry, data,
                     "NiD3DHLSLVertexShader::SetVertexShaderConstant - %s - variable %s not found\n");
}

bool NiD3DHLSLVertexShader::SetVertexShaderConstantArray(const ConstantEntry* entry, const void* data,
                                                         uint32_t count, uint32_t elementRegisters,
                                                         const uint16_t* indices)
{
    // Mapping ids 33 to 36 inclusive are written transposed: 36 gives true, 37 false. A null entry
    // takes id 0 only so that this line can run; SetArrayByName then refuses it.
    const uint32_t id = entry ? entry->GetMappingId() : 0;
    return SetArrayByName(m_kInfo.m_pkTable, m_pkDevice, entry, data, count, elementRegisters, indices,
                          id >= 33 && id <= 36,
                          "NiD3DHLSLVertexShader::SetVertexShaderConstantArray - %s - variable %s not found\n");
}

void NiD3DHLSLVertexShader::ReleaseDeviceObject()
{
    // As in the pixel version, the table goes first and named constants fail until another is set.
    m_kInfo.SetTable(nullptr);
    VertexProgram::ReleaseDeviceObject();
}
