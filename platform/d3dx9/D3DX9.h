// The D3DX-shaped helpers the renderer calls: image information and textures
// from memory (through a decoder the renderer installs), shader assembly and
// compilation (recorded into token streams, never run), HLSL constant tables
// whose setters reach the device's constant registers, shader profiles and
// byte buffers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/d3d9/D3D9.h"

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr HRESULT D3DXERR_INVALIDDATA = int32_t(0x88760B59u);

enum D3DXIMAGE_FILEFORMAT : uint32_t {
    D3DXIFF_BMP = 0, D3DXIFF_JPG = 1, D3DXIFF_TGA = 2, D3DXIFF_PNG = 3, D3DXIFF_DDS = 4,
};

struct D3DXIMAGE_INFO {
    UINT Width, Height, Depth, MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

class ID3DXBuffer : public IUnknown9 {
public:
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};
HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer);

// --- Images
namespace platform::d3dx9 {

// What a decoder makes of an image file: levels of pixels in one format,
// tightly packed rows, level 0 first.
struct DecodedImage {
    UINT width = 0, height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    D3DXIMAGE_FILEFORMAT fileFormat = D3DXIFF_BMP;
    bool cube = false, volume = false;
    std::vector<std::vector<uint8_t>> levels;
};
// False when the bytes are not an image the decoder reads.
using ImageDecoder = std::function<bool(const void* data, UINT size, DecodedImage* image)>;

// The renderer installs its image readers here; without one every image is
// refused.
void SetImageDecoder(ImageDecoder decoder);

class ScopedImageDecoder {
public:
    explicit ScopedImageDecoder(ImageDecoder decoder) { SetImageDecoder(std::move(decoder)); }
    ~ScopedImageDecoder() { SetImageDecoder(nullptr); }
    ScopedImageDecoder(const ScopedImageDecoder&) = delete;
    ScopedImageDecoder& operator=(const ScopedImageDecoder&) = delete;
};

}  // namespace platform::d3dx9

// Cube and volume images are refused (D3DXERR_INVALIDDATA).
HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info);
// Width, height and levels may be D3DX_DEFAULT (the image's own; a full chain
// for levels); format D3DFMT_UNKNOWN keeps the image's format. Other sizes are
// resampled by nearest pixel; formats convert among the 16- and 32-bit colour
// formats.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info,
                                            void* palette, IDirect3DTexture9** texture);
HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT size,
                                          IDirect3DTexture9** texture);

// --- Shaders
using D3DXHANDLE = const char*;

enum D3DXREGISTER_SET : uint32_t { D3DXRS_BOOL = 0, D3DXRS_INT4 = 1, D3DXRS_FLOAT4 = 2, D3DXRS_SAMPLER = 3 };

struct D3DXCONSTANT_DESC {
    const char* Name;
    D3DXREGISTER_SET RegisterSet;
    UINT RegisterIndex, RegisterCount;
    UINT Rows, Columns, Elements;
};
struct D3DXCONSTANTTABLE_DESC {
    const char* Creator;
    DWORD Version;
    UINT Constants;
};
struct D3DXMATRIX : D3DMATRIX {};
struct D3DXVECTOR4 {
    float x, y, z, w;
};

// Top-level constants of an HLSL program. Setters write the device's
// shader-constant registers of the program's kind.
class ID3DXConstantTable : public IUnknown9 {
public:
    virtual HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* desc) = 0;
    virtual HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) = 0;
    // Null for an unknown name; a parent handle is not supported (null only).
    virtual D3DXHANDLE GetConstantByName(D3DXHANDLE parent, const char* name) = 0;
    virtual D3DXHANDLE GetConstant(D3DXHANDLE parent, UINT index) = 0;
    virtual HRESULT SetDefaults(IDirect3DDevice9* device) = 0;
    virtual HRESULT SetFloat(IDirect3DDevice9* device, D3DXHANDLE constant, float value) = 0;
    virtual HRESULT SetFloatArray(IDirect3DDevice9* device, D3DXHANDLE constant, const float* values, UINT count) = 0;
    virtual HRESULT SetInt(IDirect3DDevice9* device, D3DXHANDLE constant, int value) = 0;
    virtual HRESULT SetBool(IDirect3DDevice9* device, D3DXHANDLE constant, BOOL value) = 0;
    virtual HRESULT SetVector(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vector) = 0;
    virtual HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrix) = 0;
    virtual HRESULT SetMatrixArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrices,
                                   UINT count) = 0;
    virtual HRESULT SetMatrixTranspose(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrix) = 0;
    virtual HRESULT SetMatrixTransposeArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrices,
                                            UINT count) = 0;
};

// Assembly text: the first token must be a version ("vs_1_1", "ps.1.4", ...).
// The result is the version token, the text kept in a comment token, and the
// end token.
HRESULT D3DXAssembleShader(const char* source, UINT length, const void* defines, void* include, DWORD flags,
                           ID3DXBuffer** shader, ID3DXBuffer** errors);
// HLSL: the profile must be a known one and the entry point a function of
// the source; the top-level constants make the table.
HRESULT D3DXCompileShader(const char* source, UINT length, const void* defines, void* include, const char* entry,
                          const char* profile, DWORD flags, ID3DXBuffer** shader, ID3DXBuffer** errors,
                          ID3DXConstantTable** table);
// The same from a file (at most 4 MiB); a missing or oversized file fails
// with D3DXERR_INVALIDDATA and an error text.
HRESULT D3DXAssembleShaderFromFileA(const char* file, const void* defines, void* include, DWORD flags,
                                    ID3DXBuffer** shader, ID3DXBuffer** errors);
HRESULT D3DXCompileShaderFromFileA(const char* file, const void* defines, void* include, const char* entry,
                                   const char* profile, DWORD flags, ID3DXBuffer** shader, ID3DXBuffer** errors,
                                   ID3DXConstantTable** table);
// The constant table of code that D3DXCompileShader made (only such code
// may be passed); code without HLSL source fails with D3DXERR_INVALIDDATA.
HRESULT D3DXGetShaderConstantTable(const DWORD* function, ID3DXConstantTable** table);
// Null when the device runs no shaders of that kind.
const char* D3DXGetVertexShaderProfile(IDirect3DDevice9* device);
const char* D3DXGetPixelShaderProfile(IDirect3DDevice9* device);
