// The OpenGL back end, off screen through EGL with no display: clears,
// pre-transformed and lit, textured geometry read back, against a golden
// image; the same calls on the recording back end log what was asked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "tests/TestPaths.h"
#include "FakeD3D9.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/d3d9/D3D9Select.h"
#include "platform/d3d9/PngFile.h"

using namespace platform::d3d9;

namespace {

// Draws small scenes through the Direct3D 9 interface on the OpenGL back end and checks the pixels
// read back, by single colours, by packed depth bits or against a stored picture. The scene
// helpers issue the device calls and the tests copy the back buffer into system memory to inspect
// it. Two tests also run their calls on a recording device and count lines in its log. Scenes
// leave their render states set on the device, so a test that needs default states starts with a
// new one.
const std::string kGolden = std::string(VLTR_TEST_DATA) + "/render/lit_textured_quad.png";

// The back end is chosen when the fixture is constructed, before SetUp clears the display
// variables; the tests create their devices after both.
class OpenGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
    ScopedBackend backend{Backend::OpenGL};
};

// Reads the back buffer into a system-memory surface.
IDirect3DSurface9* ReadBack(IDirect3DDevice9* dev)
{
    IDirect3DSurface9 *bb = nullptr, *copy = nullptr;
    dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
    D3DSURFACE_DESC desc{};
    bb->GetDesc(&desc);
    // GetRenderTargetData needs a system-memory destination of the same size and format as its
    // source, so both are taken from the back buffer. The caller releases the copy.
    dev->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr);
    EXPECT_EQ(dev->GetRenderTargetData(bb, copy), D3D_OK);
    bb->Release();
    return copy;
}

// The long edge runs from (56, 8) to (8, 56), along x + y = 64, which tells which pixels are red
// and which stay blue. Nothing is presented, so the picture is still in the back buffer when the
// caller reads it.
void DrawTriangleScene(IDirect3DDevice9* dev)
{
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 0, 0, 255), 1.0f, 0);
    dev->BeginScene();
    const fakes::ScreenVertex tri[3] = {
        {8.0f, 8.0f, 0.5f, 1.0f, D3DCOLOR_ARGB(255, 255, 0, 0)},
        {56.0f, 8.0f, 0.5f, 1.0f, D3DCOLOR_ARGB(255, 255, 0, 0)},
        {8.0f, 56.0f, 0.5f, 1.0f, D3DCOLOR_ARGB(255, 255, 0, 0)},
    };
    dev->SetFVF(fakes::kScreenFvf);
    // Argument 2 of stage 0 defaults to the current colour, which at the first stage is the
    // diffuse one, so no texture is needed.
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);  // the vertex colour
    dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(fakes::ScreenVertex));
    dev->EndScene();
}

// Depth is (z * m22 + m32) / z, which gives 0 at zn and 1 at zf. With 0.5 and 10, m22 is about
// 1.053 and m32 about -0.526, so a point at z = 3 lands at 0.877. zn and zf must differ, and fovY
// must not be 0.
D3DMATRIX Perspective(float fovY, float aspect, float zn, float zf)
{
    // Left-handed, depth 0..1, row vectors.
    float ys = 1.0f / std::tan(fovY / 2.0f), xs = ys / aspect;
    D3DMATRIX m{};
    m.m[0][0] = xs;
    m.m[1][1] = ys;
    m.m[2][2] = zf / (zf - zn);
    m.m[2][3] = 1.0f;
    m.m[3][2] = -zn * zf / (zf - zn);
    return m;
}

// A 4 x 4 checker of orange and white, lit by a white point light in front
// of the quad's upper left, through one modulate stage.
void DrawLitQuadScene(IDirect3DDevice9* dev, IDirect3DTexture9** keep)
{
    // The texture is handed out through keep while it is still bound to stage 0, so the caller
    // unbinds it and then releases it. A failed ASSERT leaves this helper only, not the calling
    // test, and keep is then untouched.
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint32_t c = (x + y) % 2 ? 0xFFFF8000u : 0xFFFFFFFFu;
            // Rows are stepped by Pitch, since a locked row may be longer than the 16 bytes its
            // four texels take.
            std::memcpy(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch + x * 4, &c, 4);
        }
    tex->UnlockRect(0);
    *keep = tex;

    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 20, 20, 40), 1.0f, 0);
    D3DMATRIX world = fakes::Identity(), view = fakes::Identity();
    // The quad at z = 0 ends up at view depth 3. Its half width of 1 then projects to about 2.07 /
    // 3 = 0.69 of the half screen, so a border of the clear colour stays visible around it.
    view.m[3][2] = 3.0f;  // the camera 3 units behind the quad
    D3DMATRIX proj = Perspective(0.9f, 1.0f, 0.5f, 10.0f);
    dev->SetTransform(D3DTS_WORLD, &world);
    dev->SetTransform(D3DTS_VIEW, &view);
    dev->SetTransform(D3DTS_PROJECTION, &proj);
    D3DMATERIAL9 mat{};
    mat.Diffuse = {1, 1, 1, 1};
    mat.Ambient = {1, 1, 1, 1};
    dev->SetMaterial(&mat);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = {1, 1, 1, 1};
    // The light stands on the side the normals point to, z = -1. Its attenuation is 1 / (0.2 + 0.4
    // d): the upper left corner, at d = 1.15, gets about 1.32 after the angle and saturates, while
    // the lower right, at d = 2.47, gets about 0.34. That leaves a clear gradient for the golden
    // image to check.
    light.Position = {-0.6f, 0.6f, -1.0f};
    light.Range = 100.0f;
    light.Attenuation0 = 0.2f;
    light.Attenuation1 = 0.4f;
    dev->SetLight(0, &light);
    dev->LightEnable(0, TRUE);
    dev->SetRenderState(D3DRS_LIGHTING, TRUE);
    // Multiplied by the material's ambient of 1, this adds 40 / 255, about 0.16, to the light at
    // the vertices.
    dev->SetRenderState(D3DRS_AMBIENT, D3DCOLOR_ARGB(255, 40, 40, 40));
    dev->SetTexture(0, tex);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Point sampling keeps the checker's edges hard; blended texels would change much of the
    // picture.
    dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    // Upper left, upper right, lower left is clockwise as the camera sees it, so the quad survives
    // the default culling of counter-clockwise faces.
    const fakes::LitVertex quad[4] = {
        {-1, 1, 0, 0, 0, -1, 0, 0}, {1, 1, 0, 0, 0, -1, 1, 0}, {-1, -1, 0, 0, 0, -1, 0, 1}, {1, -1, 0, 0, 0, -1, 1, 1},
    };
    dev->SetFVF(fakes::kLitFvf);
    dev->BeginScene();
    dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(fakes::LitVertex));
    dev->EndScene();
    dev->Present(nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

TEST_F(OpenGL, ClearAndPretransformedTriangle)
{
    fakes::Device dev;
    ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
    DrawTriangleScene(dev.device);
    IDirect3DSurface9* pixels = ReadBack(dev.device);
    EXPECT_EQ(fakes::PixelRgb(pixels, 16, 16), 0xFF0000u);  // inside, near the top left
    EXPECT_EQ(fakes::PixelRgb(pixels, 40, 12), 0xFF0000u);
    // 50 + 50 = 100 lies beyond the edge x + y = 64, while 40 + 12 = 52 above lies within it.
    EXPECT_EQ(fakes::PixelRgb(pixels, 50, 50), 0x0000FFu);  // below the diagonal
    EXPECT_EQ(fakes::PixelRgb(pixels, 4, 4), 0x0000FFu);
    EXPECT_EQ(fakes::PixelRgb(pixels, 10, 60), 0x0000FFu);  // under the bottom vertex: rows run downwards
    // Pixel centres on integers: the top edge at y = 8 covers row 8, not row 7.
    EXPECT_EQ(fakes::PixelRgb(pixels, 20, 8), 0xFF0000u);
    // A half-pixel shift in the mapping of screen coordinates would show up in one of these two
    // rows.
    EXPECT_EQ(fakes::PixelRgb(pixels, 20, 7), 0x0000FFu);
    pixels->Release();
}

// Devices sharing a thread switch contexts before each call: a draw after
// the other device's lands in its own device's buffer, also when the switch
// goes back and forth.
TEST_F(OpenGL, DevicesSharingAThreadDrawIntoTheirOwnBuffers)
{
    fakes::Device a;
    // Held in an optional so that this device can be destroyed in mid-test while the first one
    // lives on.
    std::optional<fakes::Device> other;
    other.emplace();
    IDirect3DDevice9* b = other->device;
    ASSERT_NE(a.device, nullptr) << "no OpenGL through EGL";
    ASSERT_NE(b, nullptr);
    const D3DCOLOR clears[2] = {D3DCOLOR_ARGB(255, 0, 255, 0), D3DCOLOR_ARGB(255, 255, 255, 255)};
    for (int round = 0; round < 3; ++round) {
        DrawTriangleScene(a.device);
        // The rounds clear to green, white, green, so green at the end also proves that the last
        // clear reached this buffer and not the white one before it.
        b->Clear(0, nullptr, D3DCLEAR_TARGET, clears[round % 2], 1.0f, 0);
    }
    IDirect3DSurface9* first = ReadBack(a.device);
    IDirect3DSurface9* second = ReadBack(b);
    EXPECT_EQ(fakes::PixelRgb(first, 16, 16), 0xFF0000u);
    EXPECT_EQ(fakes::PixelRgb(first, 50, 50), 0x0000FFu);
    EXPECT_EQ(fakes::PixelRgb(second, 16, 16), 0x00FF00u);
    EXPECT_EQ(fakes::PixelRgb(second, 50, 50), 0x00FF00u);
    first->Release();
    second->Release();
    // The device whose context is current goes; the other still draws.
    other.reset();
    DrawTriangleScene(a.device);
    IDirect3DSurface9* again = ReadBack(a.device);
    EXPECT_EQ(fakes::PixelRgb(again, 16, 16), 0xFF0000u);
    again->Release();
}

TEST_F(OpenGL, LitTexturedQuadMatchesTheGoldenImage)
{
    // Declared outside the block because the comparison runs after the device and its objects are
    // gone.
    RgbaImage actual;
    {
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
        IDirect3DTexture9* tex = nullptr;
        DrawLitQuadScene(dev.device, &tex);
        IDirect3DSurface9* pixels = ReadBack(dev.device);
        ASSERT_TRUE(SurfaceToRgba(pixels, &actual));
        pixels->Release();
        dev->SetTexture(0, nullptr);
        tex->Release();
    }
    // With the variable set, the new picture replaces the golden file before it is read, so the
    // comparison in that run is of the picture with itself. Look at the written file before
    // keeping it.
    if (std::getenv("VLTR_UPDATE_GOLDEN")) {
        ASSERT_TRUE(WritePng(kGolden, actual));
    }
    RgbaImage golden;
    ASSERT_TRUE(ReadPng(kGolden, &golden)) << kGolden;
    ASSERT_EQ(golden.width, actual.width);
    ASSERT_EQ(golden.height, actual.height);
    // A pixel counts as close when red, green and blue are each within 8 of the golden value;
    // alpha is not compared. For a 64 x 64 picture, 99.5 % of 4096 means that at least 4076 pixels
    // must be close, leaving room for 20 that differ, such as those along edges.
    size_t close = 0, pixels = size_t(golden.width) * golden.height;
    for (size_t i = 0; i < pixels; ++i) {
        bool ok = true;
        for (int c = 0; c < 3; ++c)
            ok &= std::abs(int(golden.pixels[i * 4 + c]) - int(actual.pixels[i * 4 + c])) <= 8;
        close += ok;
    }
    EXPECT_GE(double(close), 0.995 * double(pixels));
    // Written whether or not the expectation above held, so a failed run leaves its picture to
    // look at.
    WritePng(::testing::TempDir() + "lit_textured_quad.png", actual);
    EXPECT_EQ(LiveObjectCount(), 0u);
}

TEST_F(OpenGL, TheSameCallsOnTheRecordingDeviceLogWhatWasAsked)
{
    // Overrides the fixture's OpenGL choice for this test; it has to come before the device is
    // created.
    ScopedBackend recording(Backend::Recording);
    ScopedRecordingD3D9 rec;
    {
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr);
        // Drops what creating the device logged, so the counts below cover the scenes alone.
        rec.Log().Clear();
        DrawTriangleScene(dev.device);
        IDirect3DTexture9* tex = nullptr;
        DrawLitQuadScene(dev.device, &tex);
        dev->SetTexture(0, nullptr);
        tex->Release();
    }
    EXPECT_EQ(rec.Log().Count("error: "), 0u);
    // Primitive type 4 is the triangle list, and 20 bytes are four floats and a colour. The lit
    // quad is type 5, a strip, with eight floats or 32 bytes to a vertex.
    EXPECT_EQ(rec.Log().Count("DrawPrimitiveUP(4, 1, 20)"), 1u);
    EXPECT_EQ(rec.Log().Count("DrawPrimitiveUP(5, 2, 32)"), 1u);
    EXPECT_EQ(rec.Log().Count("Clear(0, 0x3, 0xFF0000FF, 1, 0)"), 1u);
    EXPECT_EQ(rec.Log().Count("SetLight(0, 1)"), 1u);
    // State 3 is the second colour argument and value 0 is diffuse: the lit scene sets it, the
    // triangle scene does not.
    EXPECT_EQ(rec.Log().Count("SetTextureStageState(0, 3, 0)"), 1u);
    EXPECT_EQ(rec.Log().Count("CreateTexture(4, 4, 1, 0x0, 21, 1)"), 1u);
    EXPECT_EQ(LiveObjectCount(), 0u);
}

// View and projection stay at their identity defaults, so positions are already in clip space. The
// moved triangle spans x from 0.5 to 1, which is pixels 48 to 64, and y from 16 to 48; unmoved it
// would span x from 16 to 32.
TEST_F(OpenGL, SoftwareVertexProcessingBlendsOnTheProcessor)
{
    fakes::Device dev(64, 64, D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
    // Weight 0 for matrix 0 puts every vertex wholly on matrix 1, which moves
    // the triangle into the right half.
    struct BlendVertex {
        float x, y, z, weight;
        D3DCOLOR colour;
    } tri[3] = {
        {-0.5f, 0.5f, 0.5f, 0.0f, 0xFF00FF00}, {0.0f, 0.5f, 0.5f, 0.0f, 0xFF00FF00}, {-0.5f, -0.5f, 0.5f, 0.0f, 0xFF00FF00},
    };
    D3DMATRIX moved = fakes::Identity();
    moved.m[3][0] = 1.0f;
    D3DMATRIX id = fakes::Identity();
    dev->SetTransform(D3DTS_WORLDMATRIX(0), &id);
    dev->SetTransform(D3DTS_WORLDMATRIX(1), &moved);
    // One stored weight blends two matrices: the second takes what is left, 1 - 0 = 1.
    dev->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS);
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    dev->SetFVF(D3DFVF_XYZB1 | D3DFVF_DIFFUSE);
    dev->BeginScene();
    dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(BlendVertex));
    dev->EndScene();
    IDirect3DSurface9* pixels = ReadBack(dev.device);
    // At row 24 the moved triangle reaches from x = 48 to 60, and the unmoved one would reach from
    // 16 to 28, so each of the two pixels lies inside one of them.
    EXPECT_EQ(fakes::PixelRgb(pixels, 52, 24), 0x00FF00u);  // moved one unit right
    EXPECT_EQ(fakes::PixelRgb(pixels, 20, 24), 0x000000u);  // where it stood before
    pixels->Release();
}

// The back buffer locked directly shows what was drawn (screenshots read it
// so), and pixels copied into it with UpdateSurface reach the picture.
TEST_F(OpenGL, BackBufferLocksAndUpdates)
{
    fakes::Device dev;
    ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 255, 0, 0), 1.0f, 0);
    IDirect3DSurface9* bb = nullptr;
    ASSERT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb), D3D_OK);
    EXPECT_EQ(fakes::PixelRgb(bb, 5, 60), 0xFF0000u);

    IDirect3DSurface9* patch = nullptr;
    ASSERT_EQ(dev->CreateOffscreenPlainSurface(4, 4, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &patch, nullptr), D3D_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(patch->LockRect(&lr, nullptr, 0), D3D_OK);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // The odd row shows the direction of the copy: upside down, the white would land on
            // row 23 instead of row 20.
            uint32_t c = y == 0 ? 0xFFFFFFFFu : 0xFF00FF00u;  // a white top row
            std::memcpy(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch + x * 4, &c, 4);
        }
    patch->UnlockRect();
    // Right and bottom are exclusive, so the patch covers x 10 to 13 and y 20 to 23 of the back
    // buffer. The pixels checked below at x = 9 and y = 24 are just outside it.
    RECT r{0, 0, 4, 4};
    POINT at{10, 20};
    ASSERT_EQ(dev->UpdateSurface(patch, &r, bb, &at), D3D_OK);
    IDirect3DSurface9* pixels = ReadBack(dev.device);
    EXPECT_EQ(fakes::PixelRgb(pixels, 11, 20), 0xFFFFFFu);
    EXPECT_EQ(fakes::PixelRgb(pixels, 11, 22), 0x00FF00u);
    EXPECT_EQ(fakes::PixelRgb(pixels, 9, 21), 0xFF0000u);
    EXPECT_EQ(fakes::PixelRgb(pixels, 11, 24), 0xFF0000u);
    // The patch's last pixel, read from the back buffer itself: a lock taken after the update has
    // to show the new pixels, not those of the earlier lock.
    EXPECT_EQ(fakes::PixelRgb(bb, 13, 23), 0x00FF00u);
    pixels->Release();
    patch->Release();
    bb->Release();
}

// Locking a depth surface reads back the depth and stencil drawn: a
// rectangle at depth 0.25 over the left half writes stencil 5 there; the
// right half keeps the cleared depth 1 and stencil 0. Each depth format
// holds them in its own form.
TEST_F(OpenGL, DepthSurfacesReadBackWhatWasDrawn)
{
    // The expected bits come from rounding depth to the format's range: 0.25 * 0xFFFFFF is
    // 4194303.75, giving 0x400000, and likewise 0x4000 in 16 bits and 0x2000 in 15.
    struct Case {
        D3DFORMAT format;  // UNKNOWN: the automatic D24S8 surface
        // D15S1 keeps the low bit of stencil 5, which is 1, below its depth: 0x2000 becomes
        // 0x4001. D24X8 leaves its low byte 0. D32 repeats the top byte of the 24-bit depth at the
        // bottom, so 0x400000 becomes 0x40000040 and full depth fills all 32 bits.
        uint32_t left, right;  // the pixel's bits
    } cases[] = {
        {D3DFMT_UNKNOWN, (0x400000u << 8) | 5u, 0xFFFFFF00u},
        {D3DFMT_D16_LOCKABLE, 0x4000u, 0xFFFFu},
        {D3DFMT_D15S1, (0x2000u << 1) | 1u, 0xFFFEu},
        {D3DFMT_D24X8, 0x40000000u, 0xFFFFFF00u},
        {D3DFMT_D32, 0x40000040u, 0xFFFFFFFFu},
        {D3DFMT_D32F_LOCKABLE, 0x3E800001u, 0x3F800000u},  // the float nearest 0x400000 / 0xFFFFFF, and 1
    };
    // Both branches give the caller one reference to release. A failed ASSERT returns from the
    // lambda only, which is why the callers test the pointer afterwards.
    auto draw = [](IDirect3DDevice9* dev, const Case& c, IDirect3DSurface9** depth) {
        if (c.format == D3DFMT_UNKNOWN) {
            ASSERT_EQ(dev->GetDepthStencilSurface(depth), D3D_OK);
        } else {
            ASSERT_EQ(dev->CreateDepthStencilSurface(64, 64, c.format, D3DMULTISAMPLE_NONE, 0, FALSE, depth, nullptr),
                      D3D_OK);
            // Bound before the clear and the draw, which would otherwise go to the automatic
            // surface.
            ASSERT_EQ(dev->SetDepthStencilSurface(*depth), D3D_OK);
        }
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        dev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        dev->SetRenderState(D3DRS_STENCILENABLE, TRUE);
        dev->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
        dev->SetRenderState(D3DRS_STENCILREF, 5);
        dev->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF0000FF, 1.0f, 0);
        dev->BeginScene();
        // Pre-transformed vertices carry their depth directly, so z = 0.25 is what gets stored; it
        // passes the default less-or-equal test against the cleared 1.
        const fakes::ScreenVertex v[4] = {
            {0, 0, 0.25f, 1, 0xFFFF0000}, {32, 0, 0.25f, 1, 0xFFFF0000}, {0, 64, 0.25f, 1, 0xFFFF0000}, {32, 64, 0.25f, 1, 0xFFFF0000}};
        dev->SetFVF(fakes::kScreenFvf);
        dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(fakes::ScreenVertex));
        dev->EndScene();
    };
    for (const Case& c : cases) {
        // A new device for each case, so that the first one finds the automatic surface and no
        // state carries over.
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
        IDirect3DSurface9* depth = nullptr;
        draw(dev.device, c, &depth);
        ASSERT_NE(depth, nullptr);
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(depth->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        const UINT bpp = c.format == D3DFMT_D16_LOCKABLE || c.format == D3DFMT_D15S1 ? 2 : 4;
        // Zeroed first because the 16-bit formats fill just the low two bytes.
        uint32_t left = 0, right = 0;
        // Row 32, with columns 8 and 48 well inside the two halves.
        const uint8_t* row = static_cast<const uint8_t*>(lr.pBits) + 32 * lr.Pitch;
        std::memcpy(&left, row + 8 * bpp, bpp);
        std::memcpy(&right, row + 48 * bpp, bpp);
        depth->UnlockRect();
        EXPECT_EQ(left, c.left) << "format " << c.format << std::hex << ": " << left;
        EXPECT_EQ(right, c.right) << "format " << c.format << std::hex << ": " << right;
        depth->Release();
    }
    ScopedBackend recording(Backend::Recording);
    ScopedRecordingD3D9 rec;
    {
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr);
        // All cases share one device here, so the automatic surface must stay first in the table:
        // later, GetDepthStencilSurface would return the surface bound by the case before.
        for (const Case& c : cases) {
            IDirect3DSurface9* depth = nullptr;
            draw(dev.device, c, &depth);
            ASSERT_NE(depth, nullptr);
            depth->Release();
        }
    }
    EXPECT_EQ(rec.Log().Count("error: "), 0u);
    EXPECT_EQ(rec.Log().Count("CreateDepthStencilSurface(64, 64, " + std::to_string(D3DFMT_D16_LOCKABLE) + ")"), 1u);
    // Of the six cases, the automatic surface is fetched and never set, which leaves five calls.
    EXPECT_EQ(rec.Log().Count("SetDepthStencilSurface(surface)"), 5u);
    EXPECT_EQ(LiveObjectCount(), 0u);
}
