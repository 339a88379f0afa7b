// Program creators, one per kind of program file: assembly text ("vsh",
// "psh"), compiled code ("vso", "pso") and HLSL source ("hlsl"). Each
// makes the code, creates the device shader and fills a new program; a
// failure reports through the shader factory and leaves no program. Also
// the names of Direct3D result codes for logs.
#pragma once

#include <cstdint>
#include <vector>

#include "ShaderProgram.h"

class ShaderProgramCreator {
public:
    virtual ~ShaderProgramCreator() = default;
    virtual uint32_t GetFlags() const { return m_uiFlags; }
    virtual void SetFlags(uint32_t flags) { m_uiFlags = flags; }

    // Entry point and target are used by the HLSL creator only (null: "main"
    // and the device's own profile).
    virtual VertexProgram* CreateVertexShaderFromFile(const char* path, const char* name, const char* entry,
                                                      const char* target, uint32_t usage,
                                                      IDirect3DVertexDeclaration9* declaration, bool software);
    virtual VertexProgram* CreateVertexShaderFromBuffer(const void* data, uint32_t size, const char* name,
                                                        const char* entry, const char* target, uint32_t usage,
                                                        IDirect3DVertexDeclaration9* declaration, bool software);
    virtual PixelProgram* CreatePixelShaderFromFile(const char* path, const char* name, const char* entry,
                                                    const char* target);
    virtual PixelProgram* CreatePixelShaderFromBuffer(const void* data, uint32_t size, const char* name,
                                                      const char* entry, const char* target);
    // Makes the device shader again from the program's code.
    virtual bool RestoreVertexShader(VertexProgram* program);
    virtual bool RestorePixelShader(PixelProgram* program);

    // Code from a file or from memory; false after a report.
    struct Code {
        std::vector<uint8_t> bytes;
        uint32_t size = 0;
        ID3DXConstantTable* table = nullptr;  // HLSL only, one reference
    };
    virtual bool LoadFile(const char* path, const char* name, const char* entry, const char* target, bool vertex,
                          Code& code) = 0;
    virtual bool LoadBuffer(const void* data, uint32_t size, const char* name, const char* entry,
                            const char* target, bool vertex, Code& code) = 0;

protected:
    virtual VertexProgram* NewVertexProgram() { return new VertexProgram; }
    virtual PixelProgram* NewPixelProgram() { return new PixelProgram; }
    // HLSL programs take entry point, target and table.
    virtual void FinishVertex(VertexProgram*, const char*, const char*, Code&) {}
    virtual void FinishPixel(PixelProgram*, const char*, const char*, Code&) {}

    VertexProgram* MakeVertex(const char* file, const char* name, const char* entry, const char* target,
                              uint32_t usage, IDirect3DVertexDeclaration9* declaration, bool software, Code& code);
    PixelProgram* MakePixel(const char* file, const char* name, const char* entry, const char* target, Code& code);

    uint32_t m_uiFlags = 0;
};

class AsmProgramCreator : public ShaderProgramCreator {
public:
    bool LoadFile(const char* path, const char* name, const char* entry, const char* target, bool vertex,
                  Code& code) override;
    bool LoadBuffer(const void* data, uint32_t size, const char* name, const char* entry, const char* target,
                    bool vertex, Code& code) override;
};

class CompiledProgramCreator : public ShaderProgramCreator {
public:
    // The file whole, unchanged; its size is checked before the buffer is
    // made.
    bool LoadFile(const char* path, const char* name, const char* entry, const char* target, bool vertex,
                  Code& code) override;
    bool LoadBuffer(const void* data, uint32_t size, const char* name, const char* entry, const char* target,
                    bool vertex, Code& code) override;
};

class HlslProgramCreator : public ShaderProgramCreator {
public:
    bool LoadFile(const char* path, const char* name, const char* entry, const char* target, bool vertex,
                  Code& code) override;
    bool LoadBuffer(const void* data, uint32_t size, const char* name, const char* entry, const char* target,
                    bool vertex, Code& code) override;
    bool RestoreVertexShader(VertexProgram* program) override;
    bool RestorePixelShader(PixelProgram* program) override;

protected:
    VertexProgram* NewVertexProgram() override { return new NiD3DHLSLVertexShader; }
    PixelProgram* NewPixelProgram() override { return new NiD3DHLSLPixelShader; }
    void FinishVertex(VertexProgram* program, const char* entry, const char* target, Code& code) override;
    void FinishPixel(PixelProgram* program, const char* entry, const char* target, Code& code) override;
};

// "D3DERR_INVALIDCALL" and the like; "UNKNOWN!" for other values.
const char* D3DResultName(HRESULT result);
