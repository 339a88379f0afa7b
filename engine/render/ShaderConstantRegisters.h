// The shader constant registers the device should hold: six register files
// (vertex and pixel; float, integer and boolean), each with the range
// written since the last commit, uploaded before each draw call.
#pragma once

#include <cstdint>
#include <vector>

#include "NiRefObject.h"
#include "platform/d3d9/D3D9.h"

class NiDX9Renderer;
class RenderStateCacheBase;

class ShaderConstantRegisters : public NiRefObject {
public:
    enum File : uint32_t {
        VERTEX_FLOAT,
        PIXEL_FLOAT,
        VERTEX_INT,
        PIXEL_INT,
        VERTEX_BOOL,
        PIXEL_BOOL,
        FILES,
    };
    // Vertex float registers of a device whose shaders run in software.
    static constexpr uint32_t SOFTWARE_VERTEX_FLOATS = 8192;

    // Sizes the files from the shader versions of the caps. The cache is
    // the owner and outlives this object; the device gets one reference.
    // softwareVertexProcessing: the device was created with software or
    // mixed vertex processing.
    ShaderConstantRegisters(RenderStateCacheBase* cache, IDirect3DDevice9* device, const D3DCAPS9& caps,
                            bool softwareVertexProcessing);
    ~ShaderConstantRegisters() override;
    ShaderConstantRegisters(const ShaderConstantRegisters&) = delete;
    ShaderConstantRegisters& operator=(const ShaderConstantRegisters&) = delete;

    // Each copies count registers (four values for floats and integers, one
    // for booleans) from source; false, and nothing written, when they run
    // past the file or source is null.
    bool SetVertexShaderConstantB(uint32_t first, const BOOL* source, uint32_t count);
    bool SetVertexShaderConstantF(uint32_t first, const float* source, uint32_t count);
    bool SetVertexShaderConstantI(uint32_t first, const int* source, uint32_t count);
    bool SetPixelShaderConstantB(uint32_t first, const BOOL* source, uint32_t count);
    bool SetPixelShaderConstantF(uint32_t first, const float* source, uint32_t count);
    bool SetPixelShaderConstantI(uint32_t first, const int* source, uint32_t count);

    // Uploads each written range with one device call and empties them.
    // Software-only vertex floats are dropped while the cache reports
    // hardware vertex processing.
    void Commit();

    uint32_t GetRegisterCount(File file) const { return m_akFiles[file].count; }
    bool GetSoftwareOnlyVertexConstants() const { return m_bSoftwareOnly; }
    // The written range of a file: low == count and high == 0 when empty.
    void GetDirtyRange(File file, uint32_t& low, uint32_t& high) const
    {
        low = m_akFiles[file].low;
        high = m_akFiles[file].high;
    }
    // Register r of a file as stored (four values, or one for booleans):
    // floats for the float files, 32-bit integers for the others.
    const void* GetRegister(File file, uint32_t r) const;

private:
    struct RegisterFile {
        uint32_t count = 0;
        uint32_t words = 4;  // per register
        std::vector<float> floats;   // float files
        std::vector<int32_t> ints;   // integer and boolean files
        uint32_t low = 0;
        uint32_t high = 0;
    };

    bool Write(File file, uint32_t first, const void* source, uint32_t count);
    void Empty(RegisterFile& file) const
    {
        file.low = file.count;
        file.high = 0;
    }

    RegisterFile m_akFiles[FILES];
    bool m_bSoftwareOnly = false;
    IDirect3DDevice9* m_pkDevice;
    RenderStateCacheBase* m_pkCache;
};
