// The D3DX-shaped helpers: images through an installed decoder, shader
// assembly and compilation recorded, constant tables, profiles.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "../d3d9/FakeD3D9.h"
#include "platform/PictureBound.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/d3d9/D3D9Select.h"
#include "platform/d3dx9/D3DX9.h"

using namespace platform::d3d9;
using platform::d3dx9::DecodedImage;
using platform::d3dx9::ScopedImageDecoder;

namespace {

// A toy image file: "IMG", flags (1 cube, 2 volume, 4 short level),
// width, height, format, then level 0's bytes.
std::vector<uint8_t> ImageFile(uint32_t w, uint32_t h, D3DFORMAT f, uint8_t flags, uint8_t fill)
{
    std::vector<uint8_t> bytes = {'I', 'M', 'G', flags};
    // Low byte first, so a width of 8 is stored as 8, 0, 0, 0. Tag, flags and three such values
    // make a 16 byte header, which is the offset Decode reads the pixels from.
    for (uint32_t v : {w, h, f})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    uint32_t bpp = f == D3DFMT_R5G6B5 ? 2 : 4;
    // Flag 4 leaves out one byte: a 4 x 4 picture at four bytes a pixel gets 63 bytes instead of
    // 64.
    bytes.insert(bytes.end(), size_t(w) * h * bpp - (flags & 4 ? 1 : 0), fill);
    return bytes;
}

// Reads back what ImageFile writes. It checks only the length and the tag, and passes cube, volume
// and short levels on as they are, so refusing those is left to the helpers under test. The length
// is tested first, so short or empty input is not read at all.
bool Decode(const void* data, UINT size, DecodedImage* image)
{
    const auto* p = static_cast<const uint8_t*>(data);
    if (size < 16 || std::memcmp(p, "IMG", 3) != 0)
        return false;
    uint32_t v[3];
    std::memcpy(v, p + 4, 12);
    image->width = v[0];
    image->height = v[1];
    image->format = v[2];
    image->cube = p[3] & 1;
    image->volume = p[3] & 2;
    image->fileFormat = D3DXIFF_TGA;
    // Everything after the header becomes the one level, whether or not it fits the width, height
    // and format.
    image->levels.assign(1, std::vector<uint8_t>(p + 16, p + size));
    return true;
}

// The backend is a fixture member, so it is chosen before a test body sets up its recording or
// device, and is put back only after the locals of that body are gone.
class D3DX : public ::testing::Test {
protected:
    ScopedBackend backend{Backend::Recording};
};

}  // namespace

TEST_F(D3DX, ImageInformationThroughTheDecoder)
{
    ScopedRecordingD3D9 rec;
    std::vector<uint8_t> file = ImageFile(8, 4, D3DFMT_A8R8G8B8, 0, 7);
    D3DXIMAGE_INFO info{};
    // No decoder is installed yet, so even a well-formed file is refused. The same bytes are
    // accepted once the decoder is in place.
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(file.data(), UINT(file.size()), &info), D3DXERR_INVALIDDATA);
    ScopedImageDecoder decoder(&Decode);
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(file.data(), UINT(file.size()), &info), D3D_OK);
    EXPECT_EQ(info.Width, 8u);
    EXPECT_EQ(info.Height, 4u);
    EXPECT_EQ(info.MipLevels, 1u);
    EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_TGA);
    // Decode accepts the first three of these, so their refusal comes from the helper's own
    // checks. The last two fail in Decode, as both are shorter than the 16 byte header.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } refused[] = {
        {"cube map", ImageFile(4, 4, D3DFMT_A8R8G8B8, 1, 0)},
        {"volume", ImageFile(4, 4, D3DFMT_A8R8G8B8, 2, 0)},
        {"level shorter than its size", ImageFile(4, 4, D3DFMT_A8R8G8B8, 4, 0)},
        {"not an image", {'B', 'M', 0, 0}},
        {"empty", {}},
    };
    for (const Case& c : refused)
        EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(c.bytes.data(), UINT(c.bytes.size()), &info), D3DXERR_INVALIDDATA)
            << c.what;
}

TEST_F(D3DX, PicturesOverTheBoundAreRefusedNamingTheirSize)
{
    // Whatever the decoder gives, a picture past 8192 across or 4096 x 4096
    // in all makes no texture; the size is noted for the report.
    ScopedRecordingD3D9 rec;
    ScopedImageDecoder decoder(&Decode);
    fakes::Device dev;
    ASSERT_NE(dev.device, nullptr);
    // Each refused case breaks one bound alone. 8193 x 16 is too wide but has only 131,088 pixels;
    // 4097 x 4096 has both sides under 8192 but 16,781,312 pixels, 4096 more than the 16,777,216
    // allowed. The last case is within both.
    const struct {
        uint32_t w, h;
        HRESULT expected;
    } cases[] = {{8193, 16, D3DXERR_INVALIDDATA}, {4097, 4096, D3DXERR_INVALIDDATA}, {1024, 16, D3D_OK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        const std::vector<uint8_t> file = ImageFile(c.w, c.h, D3DFMT_A8R8G8B8, 0, 1);
        // Drops any note from an earlier case, so the text taken at the end of the pass belongs to
        // this picture.
        platform::ClearPictureRefusal();
        D3DXIMAGE_INFO info{};
        EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(file.data(), UINT(file.size()), &info), c.expected);
        // Set to null on each pass, so the pointer tells whether this call made a texture.
        IDirect3DTexture9* tex = nullptr;
        EXPECT_EQ(D3DXCreateTextureFromFileInMemory(dev.device, file.data(), UINT(file.size()), &tex), c.expected);
        EXPECT_EQ(tex != nullptr, c.expected == D3D_OK);
        if (tex)
            tex->Release();
        // An accepted picture must leave no note, which reads as an empty string.
        EXPECT_EQ(platform::TakePictureRefusal(),
                  c.expected == D3D_OK ? std::string() : platform::PictureTooLargeText(c.w, c.h));
    }
}

TEST_F(D3DX, TexturesFromMemory)
{
    ScopedRecordingD3D9 rec;
    ScopedImageDecoder decoder(&Decode);
    {
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr);
        // Every byte is 0xFF, so all pixels are opaque white. Averaging white gives white, so the
        // values expected below do not depend on the filter used for smaller levels or sizes.
        std::vector<uint8_t> file = ImageFile(8, 8, D3DFMT_A8R8G8B8, 0, 0xFF);
        IDirect3DTexture9* tex = nullptr;
        ASSERT_EQ(D3DXCreateTextureFromFileInMemory(dev.device, file.data(), UINT(file.size()), &tex), D3D_OK);
        // The sides go 8, 4, 2, 1, which makes four levels; level 3, locked below, is a single
        // pixel.
        EXPECT_EQ(tex->GetLevelCount(), 4u);  // a full chain by default
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(tex->LockRect(3, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        EXPECT_EQ(*static_cast<uint32_t*>(lr.pBits), 0xFFFFFFFFu);
        tex->UnlockRect(3);
        tex->Release();

        // Converted to the asked format and size, one level.
        ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(dev.device, file.data(), UINT(file.size()), 4, 4, 1, 0,
                                                      D3DFMT_R5G6B5, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                      nullptr, nullptr, &tex),
                  D3D_OK);
        D3DSURFACE_DESC desc{};
        tex->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Width, 4u);
        EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
        ASSERT_EQ(tex->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        // White in 5, 6 and 5 bits sets all 16 bits, hence 0xFFFF.
        EXPECT_EQ(*static_cast<uint16_t*>(lr.pBits), 0xFFFFu);
        tex->UnlockRect(0);
        tex->Release();

        // A failing texture creation passes its result on.
        Faults faults;
        // From here texture creation fails. The pointer still holds the address of the texture
        // released above, so the null check below shows that the helper itself clears it on
        // failure.
        faults.failingResources = {D3DRTYPE_TEXTURE};
        rec.SetFaults(faults);
        EXPECT_EQ(D3DXCreateTextureFromFileInMemory(dev.device, file.data(), UINT(file.size()), &tex),
                  D3DERR_OUTOFVIDEOMEMORY);
        EXPECT_EQ(tex, nullptr);
    }
    // Counted after the device's block has closed, so a reference kept by a helper, also on the
    // failing path, would show here.
    EXPECT_EQ(LiveObjectCount(), 0u);
}

TEST_F(D3DX, AssemblyIsRecordedWithItsVersion)
{
    RecordingConfig shaders;
    // The default profile offers no shader versions, as ProfilesFollowTheCapabilities shows, so a
    // richer one is set for the shader creation below.
    shaders.profile = RichProfile();
    ScopedRecordingD3D9 rec(shaders);
    fakes::Device dev;
    ASSERT_NE(dev.device, nullptr);
    // The version stands on the second line, after a comment, and is written with dots, so the
    // assembler has to skip the comment to find it.
    const char* source = "// transform\nvs.1.1\ndcl_position v0\nm4x4 oPos, v0, c0\n";
    ID3DXBuffer *code = nullptr, *errors = nullptr;
    ASSERT_EQ(D3DXAssembleShader(source, UINT(std::strlen(source)), nullptr, nullptr, 0, &code, &errors), D3D_OK);
    ASSERT_NE(code, nullptr);
    const auto* tokens = static_cast<const DWORD*>(code->GetBufferPointer());
    // The buffer size is in bytes and a token takes four. The stream has to open with the version
    // token and close with the end token, 0x0000FFFF.
    size_t count = code->GetBufferSize() / 4;
    EXPECT_EQ(tokens[0], D3DVS_VERSION(1, 1));
    EXPECT_EQ(tokens[count - 1], 0x0000FFFFu);
    IDirect3DVertexShader9* vs = nullptr;
    EXPECT_EQ(dev->CreateVertexShader(tokens, &vs), D3D_OK);
    IDirect3DPixelShader9* ps = nullptr;
    EXPECT_EQ(dev->CreatePixelShader(tokens, &ps), D3DERR_INVALIDCALL);  // a vertex program
    vs->Release();
    code->Release();

    // An unknown version, a missing version, an empty source and a pixel version that does not
    // exist. Each must give no code but an error buffer, which the caller has to release.
    for (const char* bad : {"vs_9_9\nmov r0, v0", "mov r0, v0", "", "ps_1_7"}) {
        // The code buffer was released above, so the pointer is cleared to make the null check
        // below mean something.
        code = nullptr;
        EXPECT_EQ(D3DXAssembleShader(bad, UINT(std::strlen(bad)), nullptr, nullptr, 0, &code, &errors),
                  D3DXERR_INVALIDDATA)
            << bad;
        EXPECT_EQ(code, nullptr);
        ASSERT_NE(errors, nullptr);
        errors->Release();
        errors = nullptr;
    }
    EXPECT_EQ(rec.Log().Count("D3DXAssembleShader(vs.1.1)"), 1u);
}

TEST_F(D3DX, HlslConstantTable)
{
    ScopedRecordingD3D9 rec({RichProfile(), {}});
    fakes::Device dev;
    ASSERT_NE(dev.device, nullptr);
    // Besides the five real constants the source holds names that must stay out of the table: a
    // static const, a declaration inside a comment, a struct, and a variable local to the
    // function.
    const char* source = R"(
        float4x4 WorldViewProj : register(c0);   // placed
        float4 LightDir;
        uniform float Scale = 2.5;
        float4 Bones[3];
        sampler2D Base;
        static const float k = 1;
        struct VS_OUT { float4 pos : POSITION; };
        /* float4 Hidden; */
        VS_OUT main(float4 p : POSITION) { VS_OUT o; float4 local = p; o.pos = mul(local, WorldViewProj); return o; }
    )";
    ID3DXBuffer *code = nullptr, *errors = nullptr;
    ID3DXConstantTable* table = nullptr;
    ASSERT_EQ(D3DXCompileShader(source, UINT(std::strlen(source)), nullptr, nullptr, "main", "vs_2_0", 0, &code,
                                &errors, &table),
              D3D_OK);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(static_cast<const DWORD*>(code->GetBufferPointer())[0], D3DVS_VERSION(2, 0));
    D3DXCONSTANTTABLE_DESC td{};
    table->GetDesc(&td);
    EXPECT_EQ(td.Constants, 5u);
    // Registers are given out in order of declaration after the placed matrix. WorldViewProj takes
    // c0 to c3, LightDir c4, Scale c5 and Bones c6 to c8. Base is counted in the sampler set, so
    // it starts again at 0.
    struct Expect {
        const char* name;
        D3DXREGISTER_SET set;
        UINT index, count;
    } expected[] = {
        {"WorldViewProj", D3DXRS_FLOAT4, 0, 4}, {"LightDir", D3DXRS_FLOAT4, 4, 1}, {"Scale", D3DXRS_FLOAT4, 5, 1},
        {"Bones", D3DXRS_FLOAT4, 6, 3},         {"Base", D3DXRS_SAMPLER, 0, 1},
    };
    for (const Expect& e : expected) {
        D3DXHANDLE h = table->GetConstantByName(nullptr, e.name);
        ASSERT_NE(h, nullptr) << e.name;
        D3DXCONSTANT_DESC d{};
        ASSERT_EQ(table->GetConstantDesc(h, &d, nullptr), D3D_OK);
        EXPECT_EQ(d.RegisterSet, e.set) << e.name;
        EXPECT_EQ(d.RegisterIndex, e.index) << e.name;
        EXPECT_EQ(d.RegisterCount, e.count) << e.name;
    }
    EXPECT_EQ(table->GetConstantByName(nullptr, "k"), nullptr);
    EXPECT_EQ(table->GetConstantByName(nullptr, "Hidden"), nullptr);
    EXPECT_EQ(table->GetConstantByName(nullptr, "local"), nullptr);

    // The log is compared as a whole below, so lines from device creation and compilation have to
    // go first.
    rec.Log().Clear();
    D3DXMATRIX m{};
    D3DXVECTOR4 v{1, 2, 3, 4};
    float bones[12] = {};
    // The matrix is set through a looked-up handle and the others by plain name; the table takes
    // both.
    EXPECT_EQ(table->SetMatrix(dev.device, table->GetConstantByName(nullptr, "WorldViewProj"), &m), D3D_OK);
    EXPECT_EQ(table->SetVector(dev.device, "LightDir", &v), D3D_OK);
    EXPECT_EQ(table->SetFloatArray(dev.device, "Bones", bones, 12), D3D_OK);
    // Bones has three registers of four floats, so of the 400 claimed only 12 may be read, which
    // is just what the array holds. The log shows the same three registers as the call before.
    EXPECT_EQ(table->SetFloatArray(dev.device, "Bones", bones, 400), D3D_OK);  // kept to the constant's registers
    // Scale is the only table constant with an initial value, so this uploads register 5 alone.
    EXPECT_EQ(table->SetDefaults(dev.device), D3D_OK);
    EXPECT_NE(table->SetFloat(dev.device, "Base", 1.0f), D3D_OK);
    EXPECT_NE(table->SetFloat(dev.device, "Nothing", 1.0f), D3D_OK);
    // One line per call, in call order. The two failing calls add an error line and no upload.
    std::vector<std::string> expectedLog = {
        "SetVertexShaderConstantF(0, 4)", "SetVertexShaderConstantF(4, 1)", "SetVertexShaderConstantF(6, 3)",
        "SetVertexShaderConstantF(6, 3)", "SetVertexShaderConstantF(5, 1)",
        "error: ID3DXConstantTable: Base is a sampler", "error: ID3DXConstantTable: unknown constant or no device",
    };
    EXPECT_EQ(rec.Log().Lines(), expectedLog);
    table->Release();
    code->Release();

    // In turn: an entry point the source lacks, an unknown profile, a body that is never closed,
    // and an array of no elements.
    struct Bad {
        const char* entry;
        const char* profile;
        const char* source;
    } bad[] = {
        {"missing", "vs_2_0", source},
        {"main", "vs_4_0", source},
        {"main", "ps_2_0", "float4 main() : COLOR { return 1; "},
        {"main", "ps_2_0", "float4 A[0]; float4 main() : COLOR { return 1; }"},
    };
    for (const Bad& b : bad) {
        // Both pointers still hold released objects from the successful compile, so they are
        // cleared before the null checks.
        table = nullptr;
        code = nullptr;
        EXPECT_EQ(D3DXCompileShader(b.source, 0, nullptr, nullptr, b.entry, b.profile, 0, &code, &errors, &table),
                  D3DXERR_INVALIDDATA)
            << b.entry << " " << b.profile;
        EXPECT_EQ(table, nullptr);
        EXPECT_EQ(code, nullptr);
        ASSERT_NE(errors, nullptr);
        errors->Release();
        errors = nullptr;
    }
}

TEST_F(D3DX, ProfilesFollowTheCapabilities)
{
    {
        // The default recording has no shader support, so both profile names are null. The block
        // ends this recording before the richer one is set up.
        ScopedRecordingD3D9 rec;
        fakes::Device dev;
        EXPECT_EQ(D3DXGetVertexShaderProfile(dev.device), nullptr);
        EXPECT_EQ(D3DXGetPixelShaderProfile(dev.device), nullptr);
    }
    ScopedRecordingD3D9 rec({RichProfile(), {}});
    fakes::Device dev;
    EXPECT_STREQ(D3DXGetVertexShaderProfile(dev.device), "vs_2_0");
    EXPECT_STREQ(D3DXGetPixelShaderProfile(dev.device), "ps_2_0");
}

TEST_F(D3DX, ShaderProgramsFromFiles)
{
    // No device is made in this test, as assembling and compiling need none.
    ScopedRecordingD3D9 rec;
    std::string dir = ::testing::TempDir();
    std::string asmFile = dir + "vltr_test.psh", hlslFile = dir + "vltr_test.hlsl";
    {
        // Each unnamed stream closes at the end of its statement, so the text is on disk before
        // the helpers open the files.
        std::ofstream(asmFile) << "ps.1.1\ntex t0\nmov r0, t0\n";
        std::ofstream(hlslFile) << "float4 Tint;\nfloat4 main() : COLOR { return Tint; }\n";
    }
    ID3DXBuffer *code = nullptr, *errors = nullptr;
    ASSERT_EQ(D3DXAssembleShaderFromFileA(asmFile.c_str(), nullptr, nullptr, 0, &code, &errors), D3D_OK);
    EXPECT_EQ(static_cast<const DWORD*>(code->GetBufferPointer())[0], D3DPS_VERSION(1, 1));
    code->Release();
    ID3DXConstantTable* table = nullptr;
    ASSERT_EQ(D3DXCompileShaderFromFileA(hlslFile.c_str(), nullptr, nullptr, "main", "ps_2_0", 0, &code, &errors, &table),
              D3D_OK);
    EXPECT_NE(table->GetConstantByName(nullptr, "Tint"), nullptr);
    table->Release();
    code->Release();
    code = nullptr;
    // A missing file is reported like a bad source: the same result code, no code buffer, and an
    // error buffer to release.
    EXPECT_EQ(D3DXAssembleShaderFromFileA((dir + "missing.vsh").c_str(), nullptr, nullptr, 0, &code, &errors),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(code, nullptr);
    ASSERT_NE(errors, nullptr);
    errors->Release();
    std::remove(asmFile.c_str());
    std::remove(hlslFile.c_str());
}
