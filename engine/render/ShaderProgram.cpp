// Program objects: texts, code, device objects and the register-based
// constant setters.
#include "ShaderProgram.h"

#include <cstring>

#include "D3DShaderSystem.h"
#include "NiDX9Renderer.h"
#include "RenderStateCacheBase.h"
#include "ShaderConstantEntry.h"
#include "ShaderConstantRegisters.h"
#include "ShaderProgramCreator.h"
#include "ShaderProgramFactory.h"

// Binds programs to the shared device, stores their code and writes their constants. Construction
// takes the device, renderer and render state cache from D3DShaderSystem, and constant writes then
// go through that cache's register store, split by data type. A pixel or vertex program forwards
// its own kind of write to the shared register helpers, while the base refuses both kinds. Device
// objects can be dropped and later rebuilt by the creator from the kept code, so the code and
// creator must be set before a restore can work.
ShaderProgram::ShaderProgram(Kind kind) : m_eKind(kind) { BindToRenderer(); }

// Gives back the device reference taken in BindToRenderer. The derived destructors have already
// run, so the shader handle was dealt with while the device was still held.
ShaderProgram::~ShaderProgram()
{
    if (m_pkDevice)
        m_pkDevice->Release();
}

// Can be called again to pick up a changed device. With no device the old reference is still
// dropped and the pointer becomes null.
void ShaderProgram::BindToRenderer()
{
    // The new device gains its reference before the old one loses its own, so rebinding to the
    // same device cannot bring its count to zero in between.
    IDirect3DDevice9* device = D3DShaderSystem::GetDevice();
    if (device)
        device->AddRef();
    if (m_pkDevice)
        m_pkDevice->Release();
    m_pkDevice = device;
    // Renderer and cache are plain pointers with no reference taken, so both must outlive their
    // use here or be refreshed by another bind.
    m_pkRenderer = D3DShaderSystem::GetRenderer();
    m_pkRenderState = D3DShaderSystem::GetRenderState();
}

void ShaderProgram::SetName(const char* name)
{
    // The flag keeps a null name apart from an empty one: after null, GetName returns null, and
    // after "" it returns "".
    m_bNamed = name != nullptr;
    m_kName = name ? name : "";
}

void ShaderProgram::SetFileName(const char* name)
{
    m_bFile = name != nullptr;
    m_kFileName = name ? name : "";
}

// The old code is dropped first, so null or zero-sized input leaves the program without code. For
// the same reason the input must not point into this program's own buffer.
void ShaderProgram::SetCode(uint32_t size, const void* code)
{
    m_kCode.clear();
    m_uiCodeSize = 0;
    if (!code || size == 0)
        return;
    // Code of 20 bytes gets a buffer of 24, the last four zero, while the recorded size stays 20.
    m_kCode.assign(size_t(size) + 4, 0);
    std::memcpy(m_kCode.data(), code, size);
    m_uiCodeSize = size;
}

bool ShaderProgram::SetVertexShaderConstant(const ConstantEntry*, const void*, uint32_t) { return false; }
bool ShaderProgram::SetVertexShaderConstantArray(const ConstantEntry*, const void*, uint32_t, uint32_t,
                                                 const uint16_t*)
{
    return false;
}
bool ShaderProgram::SetPixelShaderConstant(const ConstantEntry*, const void*, uint32_t) { return false; }
bool ShaderProgram::SetPixelShaderConstantArray(const ConstantEntry*, const void*, uint32_t, uint32_t,
                                                const uint16_t*)
{
    return false;
}

namespace {

// The data type picks the register file: bool, int, or float for everything else, matrices
// included. Here count is in registers, not in elements.
bool Store(ShaderConstantRegisters* store, bool vertex, uint32_t type, uint32_t first, const uint8_t* data,
           uint32_t count)
{
    if (type == ConstantEntry::TYPE_BOOL)
        return vertex ? store->SetVertexShaderConstantB(first, reinterpret_cast<const BOOL*>(data), count)
                      : store->SetPixelShaderConstantB(first, reinterpret_cast<const BOOL*>(data), count);
    if (type == ConstantEntry::TYPE_INT)
        return vertex ? store->SetVertexShaderConstantI(first, reinterpret_cast<const int*>(data), count)
                      : store->SetPixelShaderConstantI(first, reinterpret_cast<const int*>(data), count);
    return vertex ? store->SetVertexShaderConstantF(first, reinterpret_cast<const float*>(data), count)
                  : store->SetPixelShaderConstantF(first, reinterpret_cast<const float*>(data), count);
}

}  // namespace

bool ShaderProgram::SetRegisters(bool vertex, const ConstantEntry* entry, const void* data, uint32_t count)
{
    ShaderConstantRegisters* store = m_pkRenderState ? m_pkRenderState->GetConstantRegisters() : nullptr;
    if (!entry || !store)
        return false;
    // Null data means the entry's own default value; the write fails only if there is none either.
    if (!data)
        data = entry->GetDefaultData();
    if (!data)
        return false;
    // A count of zero means the whole entry, and at least one register if the entry reports none.
    if (count == 0)
        count = entry->GetRegisterCount();
    if (count == 0)
        count = 1;
    const uint32_t type = entry->GetDataType();
    const uint32_t per = entry->RegistersPerElement();
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (count == per)
        return Store(store, vertex, type, entry->GetFirstRegister(), bytes, count);
    // Element after element, each from its own place in the data.
    const size_t registerBytes = type == ConstantEntry::TYPE_BOOL ? 4 : 16;
    bool result = true;
    // Here count is a total of registers. With 4 per element and a count of 10, the writes cover
    // 4, 4 and 2 registers at offsets 0, 4 and 8, read from bytes 0, 64 and 128. A failed write
    // ends the loop, but the earlier ones stay in the store.
    for (uint32_t done = 0; done < count && result; done += per) {
        const uint32_t n = std::min(per, count - done);
        result = Store(store, vertex, type, entry->GetFirstRegister() + done, bytes + done * registerBytes, n);
    }
    return result;
}

// Gathers chosen matrices into consecutive registers. Unlike SetRegisters it has no default to
// fall back on, so null data or indices fail; a count of zero succeeds and writes nothing.
bool ShaderProgram::SetRegisterArray(bool vertex, const ConstantEntry* entry, const void* data, uint32_t count,
                                     uint32_t elementRegisters, const uint16_t* indices)
{
    ShaderConstantRegisters* store = m_pkRenderState ? m_pkRenderState->GetConstantRegisters() : nullptr;
    if (!entry || !store || !data || !indices)
        return false;
    const uint32_t type = entry->GetDataType();
    if (type != ConstantEntry::TYPE_MATRIX3 && type != ConstantEntry::TYPE_MATRIX4)
        return false;
    const auto* floats = static_cast<const float*>(data);
    bool result = true;
    for (uint32_t i = 0; i < count && result; ++i) {
        // The index selects the source only, while the target follows the loop. With 3 registers
        // per element and indices[1] = 5, the second matrix is read from float 60 and written at
        // the first register plus 3.
        const float* element = floats + size_t(indices[i]) * elementRegisters * 4;
        const uint32_t first = entry->GetFirstRegister() + i * elementRegisters;
        result = vertex ? store->SetVertexShaderConstantF(first, element, elementRegisters)
                        : store->SetPixelShaderConstantF(first, element, elementRegisters);
    }
    return result;
}

// --- Pixel programs

PixelProgram::~PixelProgram()
{
    // The factory may not exist, hence the check. The name is still readable because members are
    // destroyed after this body.
    if (ShaderProgramFactory* factory = ShaderProgramFactory::GetInstance())
        factory->RemovePixelProgram(GetName());
    PixelProgram::ReleaseDeviceObject();
}

bool PixelProgram::SetPixelShaderConstant(const ConstantEntry* entry, const void* data, uint32_t count)
{
    return SetRegisters(false, entry, data, count);
}

bool PixelProgram::SetPixelShaderConstantArray(const ConstantEntry* entry, const void* data, uint32_t count,
                                               uint32_t elementRegisters, const uint16_t* indices)
{
    return SetRegisterArray(false, entry, data, count, elementRegisters, indices);
}

void PixelProgram::ReleaseDeviceObject()
{
    if (!m_pkHandle)
        return;
    // With a renderer the purge is left entirely to it; the steps below serve a program that has
    // none.
    if (m_pkRenderer) {
        m_pkRenderer->PurgePixelShader(this);
        return;
    }
    // The cache is told of the handle while it is still valid, before the release. The null
    // afterwards makes a second call do nothing and lets RestoreDeviceObject build a new one.
    if (m_pkRenderState)
        m_pkRenderState->ClearPixelShader(m_pkHandle);
    m_pkHandle->Release();
    m_pkHandle = nullptr;
}

bool PixelProgram::RestoreDeviceObject()
{
    if (!ShaderProgramFactory::GetInstance())
        return false;
    if (m_pkHandle)
        return true;
    // Rebuilding needs the creator that was set on the program, since it turns the stored code
    // into a new handle.
    return m_pkCreator && m_pkCreator->RestorePixelShader(this);
}

// --- Vertex programs

VertexProgram::~VertexProgram()
{
    if (ShaderProgramFactory* factory = ShaderProgramFactory::GetInstance())
        factory->RemoveVertexProgram(GetName());
    VertexProgram::ReleaseDeviceObject();
    SetDeclaration(nullptr);
}

void VertexProgram::SetDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    // Adding the new reference first keeps the declaration alive when the same one is set again.
    // Null just drops the held one.
    if (declaration)
        declaration->AddRef();
    if (m_pkDeclaration)
        m_pkDeclaration->Release();
    m_pkDeclaration = declaration;
}

bool VertexProgram::SetVertexShaderConstant(const ConstantEntry* entry, const void* data, uint32_t count)
{
    return SetRegisters(true, entry, data, count);
}

bool VertexProgram::SetVertexShaderConstantArray(const ConstantEntry* entry, const void* data, uint32_t count,
                                                 uint32_t elementRegisters, const uint16_t* indices)
{
    return SetRegisterArray(true, entry, data, count, elementRegisters, indices);
}

void VertexProgram::ReleaseDeviceObject()
{
    if (!m_pkHandle)
        return;
    // Same split as for pixel programs: the renderer purges if there is one, otherwise the handle
    // is cleared from the cache and released here.
    if (m_pkRenderer) {
        m_pkRenderer->PurgeVertexShader(this);
        return;
    }
    if (m_pkRenderState)
        m_pkRenderState->ClearVertexShader(m_pkHandle);
    m_pkHandle->Release();
    m_pkHandle = nullptr;
}

bool VertexProgram::RestoreDeviceObject()
{
    if (!ShaderProgramFactory::GetInstance())
        return false;
    if (m_pkHandle)
        return true;
    return m_pkCreator && m_pkCreator->RestoreVertexShader(this);
}
