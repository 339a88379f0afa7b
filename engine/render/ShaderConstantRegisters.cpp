// The constant register files: sizing from the caps, writes and commits.
#include "ShaderConstantRegisters.h"

#include <cstring>

#include "RenderStateCacheBase.h"

namespace {

// The major shader version is the second-lowest byte: 0xFFFE0300 gives 3.
uint32_t Major(DWORD version) { return (version >> 8) & 0xFF; }

}  // namespace

ShaderConstantRegisters::ShaderConstantRegisters(RenderStateCacheBase* cache, IDirect3DDevice9* device,
                                                 const D3DCAPS9& caps, bool softwareVertexProcessing)
    : m_pkDevice(device), m_pkCache(cache)
{
    if (m_pkDevice)
        m_pkDevice->AddRef();
    const uint32_t vs = Major(caps.VertexShaderVersion), ps = Major(caps.PixelShaderVersion);
    const bool vsFlow = caps.VS20Caps.DynamicFlowControlDepth > 0;
    const bool psFlow = caps.PS20Caps.DynamicFlowControlDepth > 0;

    m_akFiles[VERTEX_FLOAT].count = caps.MaxVertexShaderConst;
    // A device without hardware vertex constants can still run vertex shaders in software, so the
    // file gets the software size and is marked for the check in Commit.
    if (caps.MaxVertexShaderConst == 0 && softwareVertexProcessing) {
        m_akFiles[VERTEX_FLOAT].count = SOFTWARE_VERTEX_FLOATS;
        m_bSoftwareOnly = true;
    }
    m_akFiles[VERTEX_INT].count = (vs == 2 || vs == 3) ? 16 : 0;
    // Booleans depend on more than the version: a 2.x device has 16 only if it reports dynamic
    // flow control, while version 3 has them regardless. A count of 0 makes Write refuse any
    // register of that file.
    m_akFiles[VERTEX_BOOL].count = vs == 3 ? 16 : (vs == 2 && vsFlow) ? 16 : 0;
    m_akFiles[PIXEL_FLOAT].count = ps == 1 ? 8 : ps == 2 ? 32 : ps == 3 ? 224 : 0;
    m_akFiles[PIXEL_INT].count = (ps == 2 || ps == 3) ? 16 : 0;
    m_akFiles[PIXEL_BOOL].count = ps == 3 ? 16 : (ps == 2 && psFlow) ? 16 : 0;

    for (uint32_t f = 0; f < FILES; ++f) {
        RegisterFile& file = m_akFiles[f];
        // A boolean register is one 32-bit value, the others are four, and all offsets below are
        // scaled by this.
        file.words = (f == VERTEX_BOOL || f == PIXEL_BOOL) ? 1 : 4;
        if (f == VERTEX_FLOAT || f == PIXEL_FLOAT)
            file.floats.assign(size_t(file.count) * file.words, 0.0f);
        else
            file.ints.assign(size_t(file.count) * file.words, 0);
        // An empty range has low at count and high at 0, so the first write pulls both bounds to
        // itself without a special case.
        Empty(file);
    }
}

ShaderConstantRegisters::~ShaderConstantRegisters()
{
    if (m_pkDevice)
        m_pkDevice->Release();
}

bool ShaderConstantRegisters::Write(File which, uint32_t first, const void* source, uint32_t count)
{
    RegisterFile& file = m_akFiles[which];
    // The sum is taken in 64 bits so that a huge first cannot wrap round and pass. Once it has
    // passed, first + count fits in 32 bits for the range update below.
    if (!source || uint64_t(first) + count > file.count)
        return false;
    if (count == 0)
        return true;
    // Just one of the two vectors is filled in a file with registers, so an empty floats vector
    // means the data lives in ints.
    void* dest = file.floats.empty() ? static_cast<void*>(file.ints.data() + size_t(first) * file.words)
                                     : static_cast<void*>(file.floats.data() + size_t(first) * file.words);
    std::memcpy(dest, source, size_t(count) * file.words * 4);
    // One range covers all writes since the last commit. Writing registers 2-3 and then 10-11
    // leaves low 2 and high 12, so ten registers are uploaded; those between go up with their
    // stored values, which is why the file keeps them after a commit.
    if (first < file.low)
        file.low = first;
    if (first + count > file.high)
        file.high = first + count;
    return true;
}

bool ShaderConstantRegisters::SetVertexShaderConstantB(uint32_t first, const BOOL* source, uint32_t count)
{
    return Write(VERTEX_BOOL, first, source, count);
}
bool ShaderConstantRegisters::SetVertexShaderConstantF(uint32_t first, const float* source, uint32_t count)
{
    return Write(VERTEX_FLOAT, first, source, count);
}
bool ShaderConstantRegisters::SetVertexShaderConstantI(uint32_t first, const int* source, uint32_t count)
{
    return Write(VERTEX_INT, first, source, count);
}
bool ShaderConstantRegisters::SetPixelShaderConstantB(uint32_t first, const BOOL* source, uint32_t count)
{
    return Write(PIXEL_BOOL, first, source, count);
}
bool ShaderConstantRegisters::SetPixelShaderConstantF(uint32_t first, const float* source, uint32_t count)
{
    return Write(PIXEL_FLOAT, first, source, count);
}
bool ShaderConstantRegisters::SetPixelShaderConstantI(uint32_t first, const int* source, uint32_t count)
{
    return Write(PIXEL_INT, first, source, count);
}

const void* ShaderConstantRegisters::GetRegister(File which, uint32_t r) const
{
    const RegisterFile& file = m_akFiles[which];
    // Checked first, so a file without registers returns null before either vector is touched.
    if (r >= file.count)
        return nullptr;
    if (!file.floats.empty())
        return file.floats.data() + size_t(r) * file.words;
    return file.ints.data() + size_t(r) * file.words;
}

void ShaderConstantRegisters::Commit()
{
    // Dropping the range forgets what is pending but keeps the stored values. They are not sent
    // later by themselves: a register must be written again to fall inside a range.
    if (m_bSoftwareOnly && !(m_pkCache && m_pkCache->GetSoftwareVertexProcessing()))
        Empty(m_akFiles[VERTEX_FLOAT]);

    // The device's order: floats, booleans, integers; vertex before pixel.
    static const File kOrder[FILES] = {VERTEX_FLOAT, PIXEL_FLOAT, VERTEX_BOOL, PIXEL_BOOL, VERTEX_INT, PIXEL_INT};
    for (File which : kOrder) {
        RegisterFile& file = m_akFiles[which];
        // Nothing written since the last commit, so the device is not called for this file.
        if (file.low >= file.high)
            continue;
        const UINT start = file.low, count = file.high - file.low;
        // The pointer must start at the register named by low, since the device copies count
        // registers from it to start.
        const float* floats = file.floats.empty() ? nullptr : file.floats.data() + size_t(file.low) * file.words;
        const int32_t* ints = file.ints.empty() ? nullptr : file.ints.data() + size_t(file.low) * file.words;
        switch (which) {
        case VERTEX_FLOAT: m_pkDevice->SetVertexShaderConstantF(start, floats, count); break;
        case PIXEL_FLOAT: m_pkDevice->SetPixelShaderConstantF(start, floats, count); break;
        case VERTEX_BOOL: m_pkDevice->SetVertexShaderConstantB(start, ints, count); break;
        case PIXEL_BOOL: m_pkDevice->SetPixelShaderConstantB(start, ints, count); break;
        case VERTEX_INT: m_pkDevice->SetVertexShaderConstantI(start, ints, count); break;
        case PIXEL_INT: m_pkDevice->SetPixelShaderConstantI(start, ints, count); break;
        default: break;
        }
        // Without this the same range would be uploaded again on the next commit and could only
        // grow.
        Empty(file);
    }
}
