// Shader programs: a Direct3D pixel or vertex shader with its code, the
// creator that made it, and the setters that write constant values (by
// register for assembled and compiled programs, by variable name through
// the constant table for HLSL programs).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NiPointer.h"
#include "NiRefObject.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3dx9/D3DX9.h"

// Keeps a Direct3D 9 shader together with what is needed to feed it constants and to build it
// again. The base holds the name, file name, code, creator and device binding; the pixel and
// vertex classes add the handle and accept constant writes of their own kind. The HLSL classes
// replace those writes with ones that go through a constant table. A creator fills in a program
// through the setters, after which the device object can be released and restored without the
// source. Handles and declarations follow different reference rules, so the setters are not
// interchangeable.
class ConstantEntry;
class NiDX9Renderer;
class RenderStateCacheBase;
class ShaderProgramCreator;

// Abstract base: the handle type differs between pixel and vertex shaders, so everything that
// touches the handle is left to the derived classes.
class ShaderProgram : public NiRefObject {
public:
    enum Kind : uint32_t { PIXEL, VERTEX };

    // A copy would share the device pointer without a reference of its own, and both destructors
    // would release it.
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    // Leaves the program factory's map and releases the device.
    ~ShaderProgram() override;

    Kind GetKind() const { return m_eKind; }
    // Null when no name was set or null was passed. The pointer belongs to the string and lasts
    // only until the next SetName.
    virtual const char* GetName() const { return m_bNamed ? m_kName.c_str() : nullptr; }
    virtual void SetName(const char* name);
    virtual const char* GetFileName() const { return m_bFile ? m_kFileName.c_str() : nullptr; }
    virtual void SetFileName(const char* name);
    // The stored buffer is four bytes longer than the code and ends in
    // zeros, so that the device reads an end token past a short code.
    virtual uint32_t GetCodeSize() const { return m_uiCodeSize; }
    // Null when no code is stored. Otherwise it points at the padded buffer, which
    // RestoreVertexShader and RestorePixelShader hand to the device as it is.
    virtual const void* GetCode() const { return m_kCode.empty() ? nullptr : m_kCode.data(); }
    virtual void SetCode(uint32_t size, const void* code);
    // Counts the padding too: 0 without code, otherwise GetCodeSize plus 4.
    size_t GetCodeBufferSize() const { return m_kCode.size(); }
    virtual ShaderProgramCreator* GetCreator() const { return m_pkCreator; }
    // The creator is not owned and must stay alive as long as RestoreDeviceObject may be called.
    virtual void SetCreator(ShaderProgramCreator* creator) { m_pkCreator = creator; }

    // Register-based writes fail on the base and on the other kind.
    virtual bool SetVertexShaderConstant(const ConstantEntry* entry, const void* data = nullptr, uint32_t count = 0);
    // For each of count elements, indices says which matrix in data to take; elementRegisters is
    // the size of one matrix in four-float registers.
    virtual bool SetVertexShaderConstantArray(const ConstantEntry* entry, const void* data, uint32_t count,
                                              uint32_t elementRegisters, const uint16_t* indices);
    // Left at their defaults, data and count mean the entry's default value and its full register
    // count in the register-based version.
    virtual bool SetPixelShaderConstant(const ConstantEntry* entry, const void* data = nullptr, uint32_t count = 0);
    virtual bool SetPixelShaderConstantArray(const ConstantEntry* entry, const void* data, uint32_t count,
                                             uint32_t elementRegisters, const uint16_t* indices);

    virtual bool HasHandle() const = 0;
    virtual void ReleaseDeviceObject() = 0;
    // False without a program factory; true when a handle exists.
    virtual bool RestoreDeviceObject() = 0;

    // Takes the shader system's renderer, device and cache.
    void BindToRenderer();
    // Adds no reference, so the caller must not release the result.
    IDirect3DDevice9* GetDevice() const { return m_pkDevice; }

protected:
    // Binds to the renderer at once, so a program made before the shader system has a device needs
    // BindToRenderer later.
    explicit ShaderProgram(Kind kind);
    // Writes count registers-per-element blocks into the register store.
    bool SetRegisters(bool vertex, const ConstantEntry* entry, const void* data, uint32_t count);
    // Accepts 3x3 and 4x4 matrix entries only and fails for other types.
    bool SetRegisterArray(bool vertex, const ConstantEntry* entry, const void* data, uint32_t count,
                          uint32_t elementRegisters, const uint16_t* indices);

    Kind m_eKind;
    bool m_bNamed = false;
    std::string m_kName;
    bool m_bFile = false;
    std::string m_kFileName;
    // Length without the four padding bytes held in m_kCode.
    uint32_t m_uiCodeSize = 0;
    std::vector<uint8_t> m_kCode;
    // Plain pointer, null until SetCreator; without it a released program cannot be restored.
    ShaderProgramCreator* m_pkCreator = nullptr;
    // One reference held, taken in BindToRenderer and released in the destructor.
    IDirect3DDevice9* m_pkDevice = nullptr;
    NiDX9Renderer* m_pkRenderer = nullptr;
    RenderStateCacheBase* m_pkRenderState = nullptr;
};

// Pixel shader whose constants go to the pixel registers; the vertex setters stay at the base
// versions and return false.
class PixelProgram : public ShaderProgram {
public:
    PixelProgram() : ShaderProgram(PIXEL) {}
    ~PixelProgram() override;
    bool SetPixelShaderConstant(const ConstantEntry* entry, const void* data = nullptr, uint32_t count = 0) override;
    bool SetPixelShaderConstantArray(const ConstantEntry* entry, const void* data, uint32_t count,
                                     uint32_t elementRegisters, const uint16_t* indices) override;
    virtual IDirect3DPixelShader9* GetHandle() const { return m_pkHandle; }
    // The program owns the handle's reference.
    virtual void SetHandle(IDirect3DPixelShader9* handle) { m_pkHandle = handle; }
    bool HasHandle() const override { return m_pkHandle != nullptr; }
    void ReleaseDeviceObject() override;
    bool RestoreDeviceObject() override;

protected:
    // Null means there is no device object, which is what RestoreDeviceObject tests before it asks
    // the creator.
    IDirect3DPixelShader9* m_pkHandle = nullptr;
};

// Vertex shader with the extra state a draw needs: vertex declaration, usage and the software
// processing flag. These survive a release and restore of the handle.
class VertexProgram : public ShaderProgram {
public:
    VertexProgram() : ShaderProgram(VERTEX) {}
    ~VertexProgram() override;
    bool SetVertexShaderConstant(const ConstantEntry* entry, const void* data = nullptr, uint32_t count = 0) override;
    bool SetVertexShaderConstantArray(const ConstantEntry* entry, const void* data, uint32_t count,
                                      uint32_t elementRegisters, const uint16_t* indices) override;
    // One reference held.
    virtual IDirect3DVertexDeclaration9* GetDeclaration() const { return m_pkDeclaration; }
    // Adds its own reference, so the caller keeps and must still release the one it has.
    virtual void SetDeclaration(IDirect3DVertexDeclaration9* declaration);
    virtual IDirect3DVertexShader9* GetHandle() const { return m_pkHandle; }
    // Takes over the caller's reference without adding one and does not release the handle it
    // replaces, so call ReleaseDeviceObject first if one is set.
    virtual void SetHandle(IDirect3DVertexShader9* handle) { m_pkHandle = handle; }
    virtual uint32_t GetUsage() const { return m_uiUsage; }
    virtual void SetUsage(uint32_t usage) { m_uiUsage = usage; }
    virtual bool GetSoftwareVertexProcessing() const { return m_bSoftwareVP; }
    virtual void SetSoftwareVertexProcessing(bool on) { m_bSoftwareVP = on; }
    bool HasHandle() const override { return m_pkHandle != nullptr; }
    void ReleaseDeviceObject() override;
    bool RestoreDeviceObject() override;

protected:
    bool m_bSoftwareVP = false;
    IDirect3DVertexDeclaration9* m_pkDeclaration = nullptr;
    IDirect3DVertexShader9* m_pkHandle = nullptr;
    uint32_t m_uiUsage = 0;
};

// Entry point, target profile and constant table of an HLSL program.
struct HlslProgramInfo {
    std::string m_kEntry, m_kTarget;
    // Tell a text that was never set from an empty one; the getters of the HLSL classes return
    // null while the flag is false.
    bool m_bEntry = false, m_bTarget = false;
    ID3DXConstantTable* m_pkTable = nullptr;  // one reference held

    ~HlslProgramInfo();
    void SetEntry(const char* entry);
    void SetTarget(const char* target);
    // The HLSL creator releases its own reference right after this call, so the program must hold
    // one for itself.
    void SetTable(ID3DXConstantTable* table);
};

// Pixel program that is written by variable name, because the compiler chooses the registers and
// the constant table knows where each variable went.
class NiD3DHLSLPixelShader : public PixelProgram {
public:
    ~NiD3DHLSLPixelShader() override;
    virtual const char* GetEntryPoint() const { return m_kInfo.m_bEntry ? m_kInfo.m_kEntry.c_str() : nullptr; }
    virtual void SetEntryPoint(const char* entry) { m_kInfo.SetEntry(entry); }
    virtual const char* GetShaderTarget() const { return m_kInfo.m_bTarget ? m_kInfo.m_kTarget.c_str() : nullptr; }
    virtual void SetShaderTarget(const char* target) { m_kInfo.SetTarget(target); }
    virtual ID3DXConstantTable* GetConstantTable() const { return m_kInfo.m_pkTable; }
    virtual void SetConstantTable(ID3DXConstantTable* table) { m_kInfo.SetTable(table); }

    // By variable name through the constant table.
    bool SetPixelShaderConstant(const ConstantEntry* entry, const void* data = nullptr, uint32_t count = 0) override;
    bool SetPixelShaderConstantArray(const ConstantEntry* entry, const void* data, uint32_t count,
                                     uint32_t elementRegisters, const uint16_t* indices) override;
    // The destructor of PixelProgram calls its own version, not this one, so cleanup specific to
    // this class cannot rely on that call.
    void ReleaseDeviceObject() override;

private:
    HlslProgramInfo m_kInfo;
};

// Vertex counterpart of the HLSL pixel class, with the same entry point, target and table
// handling.
class NiD3DHLSLVertexShader : public VertexProgram {
public:
    ~NiD3DHLSLVertexShader() override;
    virtual const char* GetEntryPoint() const { return m_kInfo.m_bEntry ? m_kInfo.m_kEntry.c_str() : nullptr; }
    virtual void SetEntryPoint(const char* entry) { m_kInfo.SetEntry(entry); }
    virtual const char* GetShaderTarget() const { return m_kInfo.m_bTarget ? m_kInfo.m_kTarget.c_str() : nullptr; }
    virtual void SetShaderTarget(const char* target) { m_kInfo.SetTarget(target); }
    virtual ID3DXConstantTable* GetConstantTable() const { return m_kInfo.m_pkTable; }
    virtual void SetConstantTable(ID3DXConstantTable* table) { m_kInfo.SetTable(table); }

    bool SetVertexShaderConstant(const ConstantEntry* entry, const void* data = nullptr, uint32_t count = 0) override;
    // Entries of mapping ids 33 to 36 are written transposed.
    bool SetVertexShaderConstantArray(const ConstantEntry* entry, const void* data, uint32_t count,
                                      uint32_t elementRegisters, const uint16_t* indices) override;
    // As with the pixel class, the base destructor does not reach this override.
    void ReleaseDeviceObject() override;

private:
    HlslProgramInfo m_kInfo;
};

using ShaderProgramPtr = NiPointer<ShaderProgram>;
using PixelProgramPtr = NiPointer<PixelProgram>;
using VertexProgramPtr = NiPointer<VertexProgram>;
