// The three program creators and the Direct3D result names.
#include "ShaderProgramCreator.h"

#include <cstring>
#include <string>

#include "D3DShaderFactory.h"
#include "D3DShaderSystem.h"
#include "ShaderProgramFactory.h"
#include "platform/crt/RegularFile.h"

namespace {

// D3DX buffers are released on every path.
struct BufferHold {
    // Starts null and is filled in by D3DX through its address, so null after a call means that no
    // output was produced.
    ID3DXBuffer* buffer = nullptr;
    ~BufferHold()
    {
        if (buffer)
            buffer->Release();
    }
    // Null for a missing or empty buffer. The loaders use it only to choose between the two error
    // messages; the text itself is printed through ErrorText, which respects the buffer's size.
    const char* Text() const
    {
        if (!buffer || !buffer->GetBufferPointer() || buffer->GetBufferSize() == 0)
            return nullptr;
        return static_cast<const char*>(buffer->GetBufferPointer());
    }
};

// The error text copied out, zero-terminated whatever the buffer holds.
std::string ErrorText(const BufferHold& errors)
{
    if (!errors.buffer || !errors.buffer->GetBufferPointer())
        return std::string();
    const char* p = static_cast<const char*>(errors.buffer->GetBufferPointer());
    // Stops at the first zero or at the end of the buffer, whichever comes first, so a text
    // without a terminator is not read past its end.
    return std::string(p, strnlen(p, errors.buffer->GetBufferSize()));
}

// Copies the bytes out, since the buffer is released when its holder goes out of scope. The buffer
// must not be null; callers check that first.
void TakeCode(const BufferHold& shader, ShaderProgramCreator::Code& code)
{
    const auto* p = static_cast<const uint8_t*>(shader.buffer->GetBufferPointer());
    code.size = shader.buffer->GetBufferSize();
    code.bytes.assign(p, p + code.size);
}

// Turns the given path into the one to open. Failures are reported here, so callers just return
// false.
bool ResolvePath(const char* path, std::string& resolved)
{
    if (!path || !*path) {
        ShaderFactory::ReportFormattedError(1, 0, "Invalid shader file name\n");
        return false;
    }
    if (!ShaderProgramFactory::ResolveProgramFileName(path, resolved)) {
        // Names the path as the caller gave it, because there is no resolved one to show.
        ShaderFactory::ReportFormattedError(1, 0, "Failed to find shader program file %s\n", path);
        return false;
    }
    return true;
}

// Shared check for all loads from memory: a null pointer or a size of zero is reported and refused
// before any D3DX call.
bool CheckBuffer(const void* data, uint32_t size)
{
    if (data && size)
        return true;
    ShaderFactory::ReportFormattedError(1, 0, "Invalid shader buffer\n");
    return false;
}

// A target given by the caller wins; otherwise D3DX names the profile that suits the current
// device. The loaders and the Finish methods both ask here, so the target recorded on a program
// follows the same rule as the one it was compiled for.
const char* ProfileFor(const char* target, bool vertex)
{
    if (target)
        return target;
    IDirect3DDevice9* device = D3DShaderSystem::GetDevice();
    return vertex ? D3DXGetVertexShaderProfile(device) : D3DXGetPixelShaderProfile(device);
}

}  // namespace

// --- Common creation

VertexProgram* ShaderProgramCreator::MakeVertex(const char* file, const char* name, const char* entry,
                                                const char* target, uint32_t usage,
                                                IDirect3DVertexDeclaration9* declaration, bool software, Code& code)
{
    // From here on the constant table in code, if there is one, must either pass to the program in
    // FinishVertex or be released on failure.
    IDirect3DDevice9* device = D3DShaderSystem::GetDevice();
    IDirect3DVertexShader9* handle = nullptr;
    // The stored code ends in four zero bytes, read as the end token.
    std::vector<uint8_t> padded(code.bytes);
    padded.resize(size_t(code.size) + 4, 0);
    // A missing device is turned into an error code, so it takes the same path as a failed call,
    // with the same reports and cleanup.
    const HRESULT hr = device ? device->CreateVertexShader(reinterpret_cast<const DWORD*>(padded.data()), &handle)
                              : D3DERR_INVALIDCALL;
    if (FAILED(hr)) {
        ShaderFactory::ReportFormattedError(1, 0, "Failed to create vertex shader\nError 0x%08x\n", uint32_t(hr));
        ShaderFactory::ReportFormattedError(1, 0, "Failed CreateVertexShader call on %s\n", name ? name : "");
        // No program will take over the table, so its reference is given back here. The pointer is
        // then cleared so that code does not keep a dead one.
        if (code.table)
            code.table->Release();
        code.table = nullptr;
        return nullptr;
    }
    // The creator's own class decides which program type is made. The HLSL FinishVertex casts
    // without a check, so its creator must supply a NiD3DHLSLVertexShader here.
    VertexProgram* program = NewVertexProgram();
    program->SetName(name);
    program->SetFileName(file);
    // Passes the code without padding, because SetCode adds the four zero bytes itself and should
    // record the true size.
    program->SetCode(code.size, code.bytes.data());
    // Lets RestoreDeviceObject come back to this creator later, so the creator must outlive the
    // program's use of it.
    program->SetCreator(this);
    // The reference returned by CreateVertexShader moves to the program, which is why nothing is
    // released here.
    program->SetHandle(handle);
    // Unlike the handle, the declaration gets an extra reference from the program, so the caller's
    // own stays with the caller.
    program->SetDeclaration(declaration);
    program->SetUsage(usage);
    program->SetSoftwareVertexProcessing(software);
    // Runs last, when the common fields are set, so a creator can add what only its own kind of
    // program has.
    FinishVertex(program, entry, target, code);
    return program;
}

// Pixel counterpart of MakeVertex, with the same ownership of handle and table but no declaration,
// usage or software flag to store.
PixelProgram* ShaderProgramCreator::MakePixel(const char* file, const char* name, const char* entry,
                                              const char* target, Code& code)
{
    IDirect3DDevice9* device = D3DShaderSystem::GetDevice();
    IDirect3DPixelShader9* handle = nullptr;
    std::vector<uint8_t> padded(code.bytes);
    // CreatePixelShader receives a pointer and no length, so this copy carries the same four zero
    // bytes as in MakeVertex: 20 bytes of code become 24.
    padded.resize(size_t(code.size) + 4, 0);
    const HRESULT hr = device ? device->CreatePixelShader(reinterpret_cast<const DWORD*>(padded.data()), &handle)
                              : D3DERR_INVALIDCALL;
    if (FAILED(hr)) {
        ShaderFactory::ReportFormattedError(1, 0, "Failed to create pixel shader\nError 0x%08x\n", uint32_t(hr));
        ShaderFactory::ReportFormattedError(1, 0, "Failed CreatePixelShader call on %s\n", name ? name : "");
        // As for vertex shaders, the table would leak if it were not released when no program is
        // made.
        if (code.table)
            code.table->Release();
        code.table = nullptr;
        return nullptr;
    }
    PixelProgram* program = NewPixelProgram();
    program->SetName(name);
    program->SetFileName(file);
    program->SetCode(code.size, code.bytes.data());
    program->SetCreator(this);
    program->SetHandle(handle);
    // For HLSL this hands over the constant table and leaves code.table null.
    FinishPixel(program, entry, target, code);
    return program;
}

VertexProgram* ShaderProgramCreator::CreateVertexShaderFromFile(const char* path, const char* name,
                                                                const char* entry, const char* target,
                                                                uint32_t usage,
                                                                IDirect3DVertexDeclaration9* declaration,
                                                                bool software)
{
    Code code;
    // LoadFile is where the creators differ: it assembles, reads or compiles, and reports its own
    // errors. The true asks for a vertex shader, which matters when HLSL has to pick a default
    // profile.
    if (!LoadFile(path, name, entry, target, true, code))
        return nullptr;
    return MakeVertex(path, name, entry, target, usage, declaration, software, code);
}

VertexProgram* ShaderProgramCreator::CreateVertexShaderFromBuffer(const void* data, uint32_t size, const char* name,
                                                                  const char* entry, const char* target,
                                                                  uint32_t usage,
                                                                  IDirect3DVertexDeclaration9* declaration,
                                                                  bool software)
{
    Code code;
    if (!LoadBuffer(data, size, name, entry, target, true, code))
        return nullptr;
    // No file stands behind the code, so null is passed and GetFileName will return null for this
    // program.
    return MakeVertex(nullptr, name, entry, target, usage, declaration, software, code);
}

PixelProgram* ShaderProgramCreator::CreatePixelShaderFromFile(const char* path, const char* name, const char* entry,
                                                              const char* target)
{
    Code code;
    // The false selects the pixel profile where one has to be chosen. A failed load has already
    // been reported, so null is all the caller gets.
    if (!LoadFile(path, name, entry, target, false, code))
        return nullptr;
    return MakePixel(path, name, entry, target, code);
}

PixelProgram* ShaderProgramCreator::CreatePixelShaderFromBuffer(const void* data, uint32_t size, const char* name,
                                                                const char* entry, const char* target)
{
    Code code;
    if (!LoadBuffer(data, size, name, entry, target, false, code))
        return nullptr;
    // Null again for the file name, as the code came from memory.
    return MakePixel(nullptr, name, entry, target, code);
}

// Builds a new handle from the stored code alone, without the source file. Name, declaration and
// usage are still on the program and need no work. Failure is silent, unlike in MakeVertex.
bool ShaderProgramCreator::RestoreVertexShader(VertexProgram* program)
{
    IDirect3DDevice9* device = D3DShaderSystem::GetDevice();
    if (!program || !program->GetCode() || !device)
        return false;
    IDirect3DVertexShader9* handle = nullptr;
    // The stored code can go to the device directly because SetCode already padded it.
    if (FAILED(device->CreateVertexShader(static_cast<const DWORD*>(program->GetCode()), &handle)))
        return false;
    // Overwrites the handle without releasing an old one. RestoreDeviceObject calls this only
    // while the handle is null; other callers must make sure of that too.
    program->SetHandle(handle);
    return true;
}

// Same as RestoreVertexShader for the pixel handle: it needs stored code and a device, and expects
// the old handle to be gone.
bool ShaderProgramCreator::RestorePixelShader(PixelProgram* program)
{
    IDirect3DDevice9* device = D3DShaderSystem::GetDevice();
    if (!program || !program->GetCode() || !device)
        return false;
    IDirect3DPixelShader9* handle = nullptr;
    if (FAILED(device->CreatePixelShader(static_cast<const DWORD*>(program->GetCode()), &handle)))
        return false;
    program->SetHandle(handle);
    return true;
}

// --- Assembly text

bool AsmProgramCreator::LoadFile(const char* path, const char*, const char*, const char*, bool, Code& code)
{
    // Entry and target are ignored, because assembly text has no entry function and states its
    // shader version itself.
    std::string resolved;
    if (!ResolvePath(path, resolved))
        return false;
    BufferHold shader, errors;
    // Only the two lowest flag bits reach the assembler, so flags of 0x13 are passed as 3. The
    // HLSL creator passes the same field whole.
    if (FAILED(D3DXAssembleShaderFromFileA(resolved.c_str(), nullptr, nullptr, m_uiFlags & 3, &shader.buffer,
                                           &errors.buffer)) ||
        !shader.buffer) {
        if (errors.Text())
            ShaderFactory::ReportFormattedError(1, 0, "Failed to assemble shader %s\nError: %s\n", path,
                                                ErrorText(errors).c_str());
        else
            ShaderFactory::ReportFormattedError(1, 0, "Failed to assemble shader %s\nError: NONE REPORTED\n", path);
        return false;
    }
    // The check above also covers a successful call without output, so the buffer is known to
    // exist here.
    TakeCode(shader, code);
    return true;
}

bool AsmProgramCreator::LoadBuffer(const void* data, uint32_t size, const char*, const char*, const char*, bool,
                                   Code& code)
{
    if (!CheckBuffer(data, size))
        return false;
    BufferHold shader, errors;
    // The length is passed along, so the text in memory needs no terminating zero.
    if (FAILED(D3DXAssembleShader(static_cast<const char*>(data), size, nullptr, nullptr, m_uiFlags & 3,
                                  &shader.buffer, &errors.buffer)) ||
        !shader.buffer) {
        if (errors.Text())
            ShaderFactory::ReportFormattedError(1, 0, "Failed to assemble shader from memory\nError: %s\n",
                                                ErrorText(errors).c_str());
        else
            ShaderFactory::ReportFormattedError(1, 0, "Failed to assemble shader from memory\nError: NONE REPORTED\n");
        return false;
    }
    TakeCode(shader, code);
    return true;
}

// --- Compiled code

bool CompiledProgramCreator::LoadFile(const char* path, const char*, const char*, const char*, bool, Code& code)
{
    std::string resolved;
    if (!ResolvePath(path, resolved))
        return false;
    // Far above any compiled program, and far below what the code size
    // holds with its four trailing zeros: a larger file is refused unread.
    constexpr uint64_t kMaxCompiledProgramBytes = uint64_t{16} << 20;
    std::string bytes;
    // The limit is 16 * 1,048,576 = 16,777,216 bytes. The file is taken as finished shader code
    // and is neither assembled nor compiled.
    if (!ReadCheckedFile(resolved, FileReadRule{kMaxCompiledProgramBytes, {}}, &bytes)) {
        ShaderFactory::ReportFormattedError(1, 0, "Invalid shader file %s\n", resolved.c_str());
        return false;
    }
    // The narrowing loses nothing, since the size limit is far below what 32 bits hold.
    code.size = uint32_t(bytes.size());
    code.bytes.assign(bytes.begin(), bytes.end());
    return true;
}

// Takes the bytes as they are; whether they form a valid shader is left to the create call in
// MakeVertex or MakePixel. They are copied, so the caller may free its buffer afterwards.
bool CompiledProgramCreator::LoadBuffer(const void* data, uint32_t size, const char*, const char*, const char*, bool,
                                        Code& code)
{
    if (!CheckBuffer(data, size))
        return false;
    const auto* p = static_cast<const uint8_t*>(data);
    code.bytes.assign(p, p + size);
    code.size = size;
    return true;
}

// --- HLSL

bool HlslProgramCreator::LoadFile(const char* path, const char* name, const char* entry, const char* target,
                                  bool vertex, Code& code)
{
    std::string resolved;
    if (!ResolvePath(path, resolved))
        return false;
    BufferHold shader, errors;
    // Not covered by BufferHold, so each path out of the function has to release the table or hand
    // it on.
    ID3DXConstantTable* table = nullptr;
    // Without an entry the function "main" is compiled, and without a target the device's profile
    // is used. The shader's name plays no part in compiling and appears only in the error text.
    const HRESULT hr = D3DXCompileShaderFromFileA(resolved.c_str(), nullptr, nullptr, entry ? entry : "main",
                                                  ProfileFor(target, vertex), m_uiFlags, &shader.buffer,
                                                  &errors.buffer, &table);
    // Success without a code buffer counts as failure too, as TakeCode would otherwise read
    // through null.
    if (FAILED(hr) || !shader.buffer) {
        if (table)
            table->Release();
        if (errors.Text())
            ShaderFactory::ReportFormattedError(1, 0, "Failed to compile shader %s in file %s\nError: %s\n",
                                                name ? name : "", path, ErrorText(errors).c_str());
        else
            ShaderFactory::ReportFormattedError(
                1, 0, "Failed to compile shader %s in file %s\nError: NONE REPORTED\n", name ? name : "", path);
        return false;
    }
    TakeCode(shader, code);
    // The reference now travels with code until a Finish method or a failed create call gives it
    // up.
    code.table = table;
    return true;
}

bool HlslProgramCreator::LoadBuffer(const void* data, uint32_t size, const char* name, const char* entry,
                                    const char* target, bool vertex, Code& code)
{
    if (!CheckBuffer(data, size))
        return false;
    BufferHold shader, errors;
    ID3DXConstantTable* table = nullptr;
    // Same defaults as when loading from a file: "main" for the entry and the device's profile for
    // the target.
    const HRESULT hr = D3DXCompileShader(static_cast<const char*>(data), size, nullptr, nullptr,
                                         entry ? entry : "main", ProfileFor(target, vertex), m_uiFlags,
                                         &shader.buffer, &errors.buffer, &table);
    // A table may have been set even though the result is unusable, so it is released before the
    // error is reported.
    if (FAILED(hr) || !shader.buffer) {
        if (table)
            table->Release();
        if (errors.Text())
            ShaderFactory::ReportFormattedError(1, 0, "Failed to assemble shader %s from memory\nError: %s\n",
                                                name ? name : "", ErrorText(errors).c_str());
        else
            ShaderFactory::ReportFormattedError(1, 0, "Failed to assemble shader %s from memory\nError: NONE REPORTED\n",
                                                name ? name : "");
        return false;
    }
    TakeCode(shader, code);
    // Only set on success; after a failure code.table is left untouched, so nothing is released
    // twice.
    code.table = table;
    return true;
}

void HlslProgramCreator::FinishVertex(VertexProgram* program, const char* entry, const char* target, Code& code)
{
    // Unchecked cast: it relies on the program having been made by this creator's
    // NewVertexProgram.
    auto* hlsl = static_cast<NiD3DHLSLVertexShader*>(program);
    // Records the entry that was really compiled, so a null argument shows up as "main" and not as
    // null.
    hlsl->SetEntryPoint(entry ? entry : "main");
    hlsl->SetShaderTarget(ProfileFor(target, true));
    // Order matters: the program takes its reference first, then the creator's is dropped. The
    // count goes from 1 to 2 and back to 1; releasing first could destroy the table before it is
    // stored.
    hlsl->SetConstantTable(code.table);
    if (code.table)
        code.table->Release();
    code.table = nullptr;
}

// Pixel counterpart of FinishVertex; the false makes the default target a pixel profile, and the
// table changes hands in the same order.
void HlslProgramCreator::FinishPixel(PixelProgram* program, const char* entry, const char* target, Code& code)
{
    auto* hlsl = static_cast<NiD3DHLSLPixelShader*>(program);
    hlsl->SetEntryPoint(entry ? entry : "main");
    hlsl->SetShaderTarget(ProfileFor(target, false));
    hlsl->SetConstantTable(code.table);
    if (code.table)
        code.table->Release();
    code.table = nullptr;
}

// HLSL programs write constants through the table, so a new handle is not enough and the table is
// read again as well. If the base cannot make the handle, the table is left alone.
bool HlslProgramCreator::RestoreVertexShader(VertexProgram* program)
{
    if (!ShaderProgramCreator::RestoreVertexShader(program))
        return false;
    ID3DXConstantTable* table = nullptr;
    // The table is read from the compiled code itself, so neither source nor recompiling is
    // needed. If the code carries none, the restore still counts as successful and the program's
    // table stays as it was.
    if (SUCCEEDED(D3DXGetShaderConstantTable(static_cast<const DWORD*>(program->GetCode()), &table))) {
        static_cast<NiD3DHLSLVertexShader*>(program)->SetConstantTable(table);
        // Drops the reference from the D3DX call, as the program now holds its own.
        table->Release();
    }
    return true;
}

bool HlslProgramCreator::RestorePixelShader(PixelProgram* program)
{
    // The handle comes first, as for vertex programs; without it there is nothing to attach a
    // table to.
    if (!ShaderProgramCreator::RestorePixelShader(program))
        return false;
    ID3DXConstantTable* table = nullptr;
    // A failure here is not passed on: the shader can be bound, and the table set before, if any,
    // is kept.
    if (SUCCEEDED(D3DXGetShaderConstantTable(static_cast<const DWORD*>(program->GetCode()), &table))) {
        static_cast<NiD3DHLSLPixelShader*>(program)->SetConstantTable(table);
        table->Release();
    }
    return true;
}

// --- Result names

const char* D3DResultName(HRESULT result)
{
    struct Name {
        HRESULT code;
        const char* text;
    };
    // Built once and holding only string literals, so returned names stay valid and must not be
    // freed.
    static const Name names[] = {
        {E_FAIL, "E_FAIL"},
        {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
        {E_INVALIDARG, "E_INVALIDARG"},
        {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY"},
        {D3DERR_WRONGTEXTUREFORMAT, "D3DERR_WRONGTEXTUREFORMAT"},
        {D3DERR_UNSUPPORTEDCOLOROPERATION, "D3DERR_UNSUPPORTEDCOLOROPERATION"},
        {D3DERR_UNSUPPORTEDCOLORARG, "D3DERR_UNSUPPORTEDCOLORARG"},
        {D3DERR_UNSUPPORTEDALPHAOPERATION, "D3DERR_UNSUPPORTEDALPHAOPERATION"},
        {D3DERR_UNSUPPORTEDALPHAARG, "D3DERR_UNSUPPORTEDALPHAARG"},
        {D3DERR_TOOMANYOPERATIONS, "D3DERR_TOOMANYOPERATIONS"},
        {D3DERR_CONFLICTINGTEXTUREFILTER, "D3DERR_CONFLICTINGTEXTUREFILTER"},
        {D3DERR_UNSUPPORTEDFACTORVALUE, "D3DERR_UNSUPPORTEDFACTORVALUE"},
        {D3DERR_CONFLICTINGRENDERSTATE, "D3DERR_CONFLICTINGRENDERSTATE"},
        {D3DERR_UNSUPPORTEDTEXTUREFILTER, "D3DERR_UNSUPPORTEDTEXTUREFILTER"},
        {D3DERR_CONFLICTINGTEXTUREPALETTE, "D3DERR_CONFLICTINGTEXTUREPALETTE"},
        {D3DERR_DRIVERINTERNALERROR, "D3DERR_DRIVERINTERNALERROR"},
        {D3DERR_NOTFOUND, "D3DERR_NOTFOUND"},
        {D3DERR_MOREDATA, "D3DERR_MOREDATA"},
        {D3DERR_DEVICELOST, "D3DERR_DEVICELOST"},
        {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET"},
        {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE"},
        {D3DERR_INVALIDDEVICE, "D3DERR_INVALIDDEVICE"},
        {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL"},
    };
    // Compares codes one by one in table order, which is cheap enough for error reporting.
    for (const Name& n : names)
        if (n.code == result)
            return n.text;
    // The table lists failures only, so D3D_OK ends up here as well, as does any code not in the
    // table. Callers never get null.
    return "UNKNOWN!";
}
