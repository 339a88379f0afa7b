// Block-compressed and cube textures: drawn on the OpenGL back end with no
// display and read back, and the same calls logged by the recording back end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "FakeD3D9.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/d3d9/D3D9Select.h"

using namespace platform::d3d9;

namespace {

// The clear colour. No test expects it as a result, so a draw that misses the sampled pixel cannot
// pass by accident.
constexpr D3DCOLOR kTexelBlue = D3DCOLOR_ARGB(255, 0, 0, 255);

// No vertex colour: the texture alone gives the pixel.
struct UnlitVertex {
    // Positions are already in pixels and rhw 1 means no perspective. The member order must match
    // the vertex format that TexturedScreen sets.
    float x, y, z, rhw;
    float u, v;
};

// The whole 64 x 64 target, texture coordinates 0..1 from the top left.
void TexturedScreen(IDirect3DDevice9* dev)
{
    // Strip order is top left, top right, bottom left, bottom right. The first triangle runs
    // clockwise on the screen, so the default culling of counter-clockwise faces keeps it.
    const UnlitVertex v[4] = {{0, 0, 0.5f, 1, 0, 0}, {64, 0, 0.5f, 1, 1, 0}, {0, 64, 0.5f, 1, 0, 1}, {64, 64, 0.5f, 1, 1, 1}};
    // Four floats of position and two of texture coordinates make the 24-byte stride passed below.
    // A change to UnlitVertex has to be made here too.
    dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(UnlitVertex));
}

// Low byte first, as the block layout stores its 16-bit colours: 0xF800 becomes 00 F8.
void Append16(std::vector<uint8_t>* b, uint16_t v)
{
    b->push_back(uint8_t(v));
    b->push_back(uint8_t(v >> 8));
}

// One 4 x 4 block: its upper two rows red, its lower two green, opaque.
std::vector<uint8_t> Block(D3DFORMAT format)
{
    // The result is 8 bytes for DXT1. DXT3 and DXT5 put 8 bytes of alpha before the same colour
    // part, which makes 16.
    std::vector<uint8_t> b;
    if (format == D3DFMT_DXT3)
        b.assign(8, 0xFF);  // explicit alpha, 4 bits a pixel
    if (format == D3DFMT_DXT5) {
        // The two end values are followed by 48 bits of indices, three for each of the 16 pixels.
        // All zero, they pick the first end.
        b = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0};  // both alpha ends opaque
    }
    // In DXT1 the order of the two colours chooses the mode: 0xF800 is greater than 0x07E0, so no
    // index stands for transparent black.
    Append16(&b, 0xF800);  // colour 0 red
    Append16(&b, 0x07E0);  // colour 1 green (colour 0 above: four-colour mode)
    // One byte a row, the top row first. 0x55 is 01 01 01 01 in binary, so all four pixels of that
    // row take index 1, while 0x00 gives index 0, red.
    for (uint8_t row : {0x00, 0x00, 0x55, 0x55})
        b.push_back(row);  // two bits a pixel, index 1 picks colour 1
    return b;
}

// Returns null if the texture cannot be created; otherwise the caller owns the reference and must
// release it.
IDirect3DTexture9* BlockTexture(IDirect3DDevice9* dev, D3DFORMAT format)
{
    IDirect3DTexture9* tex = nullptr;
    if (FAILED(dev->CreateTexture(4, 4, 1, 0, format, D3DPOOL_MANAGED, &tex, nullptr)))
        return nullptr;
    D3DLOCKED_RECT lr{};
    if (SUCCEEDED(tex->LockRect(0, &lr, nullptr, 0))) {
        std::vector<uint8_t> block = Block(format);
        // A 4 x 4 level is exactly one block, so a single copy fills it and the pitch is not
        // needed.
        std::memcpy(lr.pBits, block.data(), block.size());
        tex->UnlockRect(0);
    }
    return tex;
}

// Each face one colour, 2 x 2 texels.
const D3DCOLOR kFaceColours[6] = {0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFF808080};

// The caller owns the returned cube and must release it; null means it could not be created.
IDirect3DCubeTexture9* FaceCube(IDirect3DDevice9* dev)
{
    IDirect3DCubeTexture9* cube = nullptr;
    if (FAILED(dev->CreateCubeTexture(2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr)))
        return nullptr;
    // The face number doubles as the index into kFaceColours, in Direct3D's order: +x, -x, +y, -y,
    // +z, -z.
    for (UINT face = 0; face < 6; ++face) {
        D3DLOCKED_RECT lr{};
        if (FAILED(cube->LockRect(D3DCUBEMAP_FACES(face), 0, &lr, nullptr, 0)))
            continue;
        // Rows are stepped by the pitch, which may be larger than the 8 bytes that two texels
        // take.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                std::memcpy(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch + x * 4, &kFaceColours[face], 4);
        cube->UnlockRect(D3DCUBEMAP_FACES(face), 0);
    }
    return cube;
}

// A quad covering the target at depth 0.5 under identity transforms, each
// vertex with the same normal and three-element coordinates.
void CubeQuad(IDirect3DDevice9* dev, const float direction[3])
{
    // Nine floats, 36 bytes, in the order the vertex format below names them: position, normal,
    // coordinates.
    struct Vertex {
        float x, y, z, nx, ny, nz, s, t, r;
    };
    const float d0 = direction[0], d1 = direction[1], d2 = direction[2];
    // With identity transforms -1 to 1 spans the whole target. All corners carry one direction, so
    // interpolation cannot change it and every pixel looks up the same point of the cube.
    const Vertex v[4] = {{-1, 1, 0.5f, d0, d1, d2, d0, d1, d2},
                         {1, 1, 0.5f, d0, d1, d2, d0, d1, d2},
                         {-1, -1, 0.5f, d0, d1, d2, d0, d1, d2},
                         {1, -1, 0.5f, d0, d1, d2, d0, d1, d2}};
    // Texture coordinate sets have two elements by default. Without the size flag the third would
    // be left out and the format would no longer match the 36-byte stride.
    dev->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
    dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex));
}

class Textures : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("DISPLAY"); }
};

}  // namespace

TEST_F(Textures, BlockCompressedTexturesDrawTheirBlocks)
{
    // Declared before the devices, so each device is destroyed while this back end is still
    // selected.
    ScopedBackend backend(Backend::OpenGL);
    for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5}) {
        // A new device for each format, so no state carries over from the one before.
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
        IDirect3DTexture9* tex = BlockTexture(dev.device, format);
        ASSERT_NE(tex, nullptr);
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        dev->SetTexture(0, tex);
        // Takes the first argument alone, by default the texture, so no other colour is mixed in.
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        // Depth is cleared to 1, so the quad at 0.5 passes the default less-or-equal test.
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kTexelBlue, 1.0f, 0);
        dev->BeginScene();
        TexturedScreen(dev.device);
        dev->EndScene();
        // The four texel rows are stretched over 64 pixels, 16 each: y 8 lies in row 0 and y 56 in
        // row 3, both well away from the edge between the colours at 32.
        EXPECT_EQ(fakes::BackBufferPixel(dev.device, 20, 8), 0xFF0000u) << format;   // upper rows
        EXPECT_EQ(fakes::BackBufferPixel(dev.device, 20, 56), 0x00FF00u) << format;  // lower rows
        dev->SetTexture(0, nullptr);
        tex->Release();
    }
    // Counted after the loop, when each device has been destroyed and each texture unbound and
    // released.
    EXPECT_EQ(LiveObjectCount(), 0u);
}

// A changed block reaches GL at the next draw.
TEST_F(Textures, BlockCompressedTextureChangedAfterADraw)
{
    ScopedBackend backend(Backend::OpenGL);
    fakes::Device dev;
    ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
    IDirect3DTexture9* tex = BlockTexture(dev.device, D3DFMT_DXT1);
    ASSERT_NE(tex, nullptr);
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev->SetTexture(0, tex);
    // The two quads have the same depth and nothing is cleared here, so the depth test is switched
    // off to let both through.
    dev->SetRenderState(D3DRS_ZENABLE, FALSE);
    dev->BeginScene();
    // This draw uses the texture with its first contents. Without it the change below would merely
    // be part of the first upload.
    TexturedScreen(dev.device);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    // Skips the two 16-bit colours and overwrites only the four index bytes, so the colours
    // themselves stay as they were.
    std::memset(static_cast<uint8_t*>(lr.pBits) + 4, 0x55, 4);  // every pixel colour 1
    tex->UnlockRect(0);
    TexturedScreen(dev.device);
    dev->EndScene();
    // This pixel lies in the upper half, which the first draw made red; green can only come from
    // the changed block.
    EXPECT_EQ(fakes::BackBufferPixel(dev.device, 20, 8), 0x00FF00u);
    dev->SetTexture(0, nullptr);
    tex->Release();
}

TEST_F(Textures, CubeTexturesSampleTheFaceTheCoordinatesPointAt)
{
    ScopedBackend backend(Backend::OpenGL);
    struct Case {
        const char* what;
        float direction[3];
        // 0 reads the vertex's own coordinates; the camera-space flag makes them from the normal
        // instead. CubeQuad puts the direction in both, and under an identity view the normal is
        // unchanged. Between them the cases reach all six faces.
        DWORD coordinates;  // the stage's coordinate index
        D3DCOLOR expected;
    } cases[] = {
        {"+x from the vertex", {1, 0, 0}, 0, kFaceColours[0]},
        {"-x from the vertex", {-1, 0, 0}, 0, kFaceColours[1]},
        {"+y from the vertex", {0, 1, 0}, 0, kFaceColours[2]},
        {"-z from the vertex", {0, 0, -1}, 0, kFaceColours[5]},
        {"+z from the camera-space normal", {0, 0, 1}, D3DTSS_TCI_CAMERASPACENORMAL, kFaceColours[4]},
        {"-y from the camera-space normal", {0, -1, 0}, D3DTSS_TCI_CAMERASPACENORMAL, kFaceColours[3]},
    };
    for (const Case& c : cases) {
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
        IDirect3DCubeTexture9* cube = FaceCube(dev.device);
        ASSERT_NE(cube, nullptr);
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        dev->SetTexture(0, cube);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        dev->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, c.coordinates);
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kTexelBlue, 1.0f, 0);
        dev->BeginScene();
        CubeQuad(dev.device, c.direction);
        dev->EndScene();
        // The expected colour loses its alpha byte to match the pixel read back, and the
        // comparison goes through Near instead of asking for equality.
        EXPECT_TRUE(fakes::Near(fakes::BackBufferPixel(dev.device, 32, 32), c.expected & 0xFFFFFF))
            << c.what << ": " << std::hex << fakes::BackBufferPixel(dev.device, 32, 32);
        dev->SetTexture(0, nullptr);
        cube->Release();
    }
    EXPECT_EQ(LiveObjectCount(), 0u);
}

TEST_F(Textures, TheSameCallsOnTheRecordingDeviceLogWhatWasAsked)
{
    ScopedBackend backend(Backend::Recording);
    RecordingConfig config;
    config.profile = RichProfile();
    // Set up before the device and outliving it, so the log can still be read once the inner block
    // has closed.
    ScopedRecordingD3D9 rec(config);
    {
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr);
        IDirect3DTexture9* tex = BlockTexture(dev.device, D3DFMT_DXT5);
        IDirect3DCubeTexture9* cube = FaceCube(dev.device);
        ASSERT_NE(tex, nullptr);
        ASSERT_NE(cube, nullptr);
        dev->SetTexture(0, tex);
        // The cube goes on stage 1 beside the block texture on stage 0, so the log has to keep the
        // stages apart.
        dev->SetTexture(1, cube);
        dev->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
        dev->BeginScene();
        TexturedScreen(dev.device);
        const float up[3] = {0, 1, 0};
        CubeQuad(dev.device, up);
        dev->EndScene();
        dev->SetTexture(0, nullptr);
        dev->SetTexture(1, nullptr);
        tex->Release();
        cube->Release();
    }
    EXPECT_EQ(rec.Log().Count("error: "), 0u);
    // The log holds plain numbers: the format is printed in decimal, and the final 1 is the
    // managed pool.
    EXPECT_EQ(rec.Log().Count("CreateTexture(4, 4, 1, 0x0, " + std::to_string(D3DFMT_DXT5) + ", 1)"), 1u);
    EXPECT_EQ(rec.Log().Count("CreateCubeTexture(2, 1, 0x0, 21, 1)"), 1u);
    // 11 is D3DTSS_TEXCOORDINDEX and 65536 is 0x10000, the camera-space normal flag.
    EXPECT_EQ(rec.Log().Count("SetTextureStageState(1, 11, 65536)"), 1u);
    // 5 is a triangle strip, 2 the primitive count and 24 the size of UnlitVertex; CubeQuad's draw
    // differs in its 36-byte stride.
    EXPECT_EQ(rec.Log().Count("DrawPrimitiveUP(5, 2, 24)"), 1u);
    EXPECT_EQ(rec.Log().Count("DrawPrimitiveUP(5, 2, 36)"), 1u);
    EXPECT_EQ(LiveObjectCount(), 0u);
}

// What is drawn into a render-target texture shows where the texture is
// drawn with, once the target is switched back; the viewport follows the
// target set.
TEST_F(Textures, RenderTargetTextureShowsWhatWasDrawnIntoIt)
{
    ScopedBackend backend(Backend::OpenGL);
    fakes::Device dev;
    ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
    IDirect3DTexture9* target = nullptr;
    // Direct3D 9 allows render-target textures only in the default pool.
    ASSERT_EQ(dev->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    IDirect3DSurface9 *surface = nullptr, *back = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    // Fetched before the switch so that the back buffer can be set again. Both this call and
    // GetSurfaceLevel add a reference, released at the end.
    ASSERT_EQ(dev->GetRenderTarget(0, &back), D3D_OK);
    ASSERT_EQ(dev->SetRenderTarget(0, surface), D3D_OK);
    D3DVIEWPORT9 vp{};
    dev->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 16u);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 255, 0), 1.0f, 0);
    // The texture must stop being the target before it is sampled.
    ASSERT_EQ(dev->SetRenderTarget(0, back), D3D_OK);
    dev->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 64u);
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev->SetRenderState(D3DRS_ZENABLE, FALSE);
    dev->SetTexture(0, target);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // Blue over the whole back buffer, so green at the centre has to come through the texture.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, kTexelBlue, 1.0f, 0);
    dev->BeginScene();
    TexturedScreen(dev.device);
    dev->EndScene();
    EXPECT_EQ(fakes::BackBufferPixel(dev.device, 32, 32), 0x00FF00u);
    dev->SetTexture(0, nullptr);
    surface->Release();
    back->Release();
    target->Release();
}

// A 4 x 4 texture of three levels (red, green, yellow) drawn magnified over
// the target: level 0 shows unless the most detailed level allowed or the
// level bias moves the choice; the same calls logged by the recording back
// end.
TEST_F(Textures, SamplerLevelStates)
{
    struct Case {
        const char* what;
        // An index into the chain, so a higher number means a smaller image. 7 is past the last
        // level, 2, and gives that level's yellow.
        DWORD maxLevel;
        // Added to the computed level. 4 texels over 64 pixels magnify sixteenfold, which is level
        // -4; a bias of 5 makes it 1, the green level.
        float bias;
        DWORD filter;
        uint32_t expected;
    } cases[] = {
        {"level 0 by default", 0, 0.0f, D3DTEXF_POINT, 0xFF0000},
        {"most detailed level 1", 1, 0.0f, D3DTEXF_POINT, 0x00FF00},
        {"most detailed level beyond the chain: the last", 7, 0.0f, D3DTEXF_POINT, 0xFFFF00},
        {"bias of five levels over a sixteenfold magnification", 0, 5.0f, D3DTEXF_POINT, 0x00FF00},
        {"anisotropic filtering still samples level 0", 0, 0.0f, D3DTEXF_ANISOTROPIC, 0xFF0000},
    };
    // Shared by both back ends so that they get the same calls. A failed ASSERT inside returns
    // only from this lambda, not from the test.
    auto draw = [](IDirect3DDevice9* dev, const Case& c) {
        IDirect3DTexture9* tex = nullptr;
        ASSERT_EQ(dev->CreateTexture(4, 4, 3, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
        const uint32_t colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFFFFFF00};
        for (UINT level = 0; level < 3; ++level) {
            D3DLOCKED_RECT lr{};
            ASSERT_EQ(tex->LockRect(level, &lr, nullptr, 0), D3D_OK);
            // Sides of 4, 2 and 1 for the three levels.
            const UINT side = 4u >> level;
            for (UINT y = 0; y < side; ++y)
                for (UINT x = 0; x < side; ++x)
                    std::memcpy(static_cast<uint8_t*>(lr.pBits) + y * UINT(lr.Pitch) + x * 4, &colours[level], 4);
            tex->UnlockRect(level);
        }
        // Sampler states are passed as DWORDs, so the float's bits are copied unchanged; a
        // conversion would turn 5.0f into the integer 5.
        DWORD bias;
        std::memcpy(&bias, &c.bias, 4);
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        dev->SetTexture(0, tex);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        dev->SetSamplerState(0, D3DSAMP_MINFILTER, c.filter);
        dev->SetSamplerState(0, D3DSAMP_MAGFILTER, c.filter);
        // The default mip filter uses no levels below the first. Point picks one level without
        // blending, so the colours stay exact.
        dev->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
        dev->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, 4);
        // The cases share one device, so every state that varies is set on each call, even to its
        // default.
        dev->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, c.maxLevel);
        dev->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, bias);
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kTexelBlue, 1.0f, 0);
        dev->BeginScene();
        TexturedScreen(dev);
        dev->EndScene();
        dev->SetTexture(0, nullptr);
        tex->Release();
    };
    {
        // The block ends the OpenGL device and its selection before the recording back end is
        // chosen.
        ScopedBackend backend(Backend::OpenGL);
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
        for (const Case& c : cases) {
            draw(dev.device, c);
            EXPECT_EQ(fakes::BackBufferPixel(dev.device, 32, 32), c.expected)
                << c.what << ": " << std::hex << fakes::BackBufferPixel(dev.device, 32, 32);
        }
    }
    ScopedBackend backend(Backend::Recording);
    ScopedRecordingD3D9 rec;
    {
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr);
        for (const Case& c : cases)
            draw(dev.device, c);
    }
    EXPECT_EQ(rec.Log().Count("error: "), 0u);
    // 9 is D3DSAMP_MAXMIPLEVEL. The value is logged as asked, 7, not cut down to the chain's last
    // level.
    EXPECT_EQ(rec.Log().Count("SetSamplerState(0, 9, 7)"), 1u);
    EXPECT_EQ(rec.Log().Count("SetSamplerState(0, 8, 1084227584)"), 1u);  // 5.0f
    // One draw for each of the five cases; a case added to the table changes this number.
    EXPECT_EQ(rec.Log().Count("DrawPrimitiveUP(5, 2, 24)"), 5u);
    EXPECT_EQ(LiveObjectCount(), 0u);
}
