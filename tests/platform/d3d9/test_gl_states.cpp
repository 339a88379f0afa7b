// Fixed-function pixel and texture state on the OpenGL back end: each case
// draws on a blue background and reads one pixel back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "FakeD3D9.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/d3d9/D3D9Select.h"

using namespace platform::d3d9;

namespace {

// The background of these tests. Where a draw should be refused, the expected pixel is this blue,
// 0x0000FF.
constexpr D3DCOLOR kBlue = D3DCOLOR_ARGB(255, 0, 0, 255);

// A float render state's value.
DWORD FloatBits(float f)
{
    // Direct3D 9 takes float states through a DWORD parameter, so the bits have to be copied; a
    // cast would turn 16.0f into the integer 16.
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

// A pre-transformed point with its own size.
struct SizedPoint {
    // The field order is fixed by kSizedPointFvf: position, then point size, then diffuse colour.
    float x, y, z, rhw, size;
    D3DCOLOR colour;
};
constexpr DWORD kSizedPointFvf = D3DFVF_XYZRHW | D3DFVF_PSIZE | D3DFVF_DIFFUSE;

// A screen rectangle as two triangles, clockwise on the screen (the side the
// default culling keeps).
void Rect(IDirect3DDevice9* dev, float x0, float y0, float x1, float y1, float z, D3DCOLOR c)
{
    // The strip runs top left, top right, bottom left, bottom right. With rhw 1 the position is
    // used as given in pixels, and z goes to the depth test unchanged.
    const fakes::ScreenVertex v[4] = {{x0, y0, z, 1, c}, {x1, y0, z, 1, c}, {x0, y1, z, 1, c}, {x1, y1, z, 1, c}};
    dev->SetFVF(fakes::kScreenFvf);
    dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(fakes::ScreenVertex));
}

// Makes a 2 x 1 texture from two 0xAARRGGBB values: u below 0.5 falls on the left one, u above it
// on the right one. With a single row the pitch isn't needed, and the second texel lies four bytes
// in. The caller releases the texture.
IDirect3DTexture9* TwoTexels(IDirect3DDevice9* dev, uint32_t left, uint32_t right)
{
    IDirect3DTexture9* tex = nullptr;
    dev->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr);
    D3DLOCKED_RECT lr{};
    tex->LockRect(0, &lr, nullptr, 0);
    std::memcpy(lr.pBits, &left, 4);
    std::memcpy(static_cast<uint8_t*>(lr.pBits) + 4, &right, 4);
    tex->UnlockRect(0);
    return tex;
}

// Must match the vertex format set by its users, XYZRHW, DIFFUSE and TEX1, in that order: 28 bytes
// a vertex.
struct TexturedVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

// Stretches u from 0 to 1 over 64 pixels, so a read at x = 48 lands at about u = 0.75, in the
// middle of the right texel of TwoTexels().
void TexturedRect(IDirect3DDevice9* dev, D3DCOLOR c)
{
    const TexturedVertex v[4] = {
        {0, 0, 0.5f, 1, c, 0, 0}, {64, 0, 0.5f, 1, c, 1, 0}, {0, 64, 0.5f, 1, c, 0, 1}, {64, 64, 0.5f, 1, c, 1, 1}};
    dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TexturedVertex));
}

uint32_t Read(IDirect3DDevice9* dev, UINT x, UINT y) { return fakes::BackBufferPixel(dev, x, y); }

bool Near(uint32_t a, uint32_t b) { return fakes::Near(a, b); }

}  // namespace

// Runs a table of small draws. Each case sets its states and draws inside a scene that the loop at
// the end has opened, and the loop then reads the pixel at (48, 32), so a case's geometry has to
// be chosen with that pixel in mind.
TEST(OpenGLStates, PixelAndStageStates)
{
    unsetenv("DISPLAY");
    ScopedBackend backend(Backend::OpenGL);
    struct Case {
        const char* what;
        std::function<void(IDirect3DDevice9*)> draw;
        uint32_t expected;
    } cases[] = {
        {"half-transparent red blended over blue",
         [](IDirect3DDevice9* d) {
             // Alpha 128 / 255 keeps 128 of the red and lets 127 of the blue through, hence
             // 0x80007F.
             d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
             d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
             d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
             Rect(d, 0, 0, 64, 64, 0.5f, D3DCOLOR_ARGB(128, 255, 0, 0));
         },
         0x80007F},
        {"alpha test refuses low alpha",
         [](IDirect3DDevice9* d) {
             // The test passes alpha greater than 0x80; the rectangle has 0x40, so its pixels are
             // dropped and the blue stays.
             d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
             d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
             d->SetRenderState(D3DRS_ALPHAREF, 0x80);
             Rect(d, 0, 0, 64, 64, 0.5f, D3DCOLOR_ARGB(0x40, 255, 0, 0));
         },
         0x0000FF},
        {"nearer geometry hides farther",
         [](IDirect3DDevice9* d) {
             // The nearer rectangle is drawn first on purpose: the red one at 0.6 then has to fail
             // the default less-or-equal test against the stored 0.2, where plain drawing order
             // would have left red on top.
             Rect(d, 0, 0, 64, 64, 0.2f, D3DCOLOR_ARGB(255, 0, 255, 0));
             Rect(d, 0, 0, 64, 64, 0.6f, D3DCOLOR_ARGB(255, 255, 0, 0));
         },
         0x00FF00},
        {"stencil keeps the second draw to the first's area",
         [](IDirect3DDevice9* d) {
             // The first draw writes 1 into the stencil of a strip 16 pixels wide, with colour
             // writes off so that it leaves no visible trace. The second passes where the stencil
             // equals 1. The pixel read at x = 48 still holds the cleared 0, so it stays blue.
             d->SetRenderState(D3DRS_STENCILENABLE, TRUE);
             d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
             d->SetRenderState(D3DRS_STENCILREF, 1);
             d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
             d->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
             Rect(d, 0, 0, 16, 64, 0.5f, 0xFFFFFFFF);
             d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
             d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
             // With the depth test off, the stencil alone decides the second draw, which lies at
             // the same depth as the first.
             d->SetRenderState(D3DRS_ZENABLE, FALSE);
             Rect(d, 0, 0, 64, 64, 0.5f, D3DCOLOR_ARGB(255, 255, 0, 0));
         },
         0x0000FF},  // read at x = 32, outside the stencilled strip
        {"counter-clockwise triangles culled by default",
         [](IDirect3DDevice9* d) {
             const fakes::ScreenVertex v[3] = {
                 {0, 0, 0.5f, 1, 0xFFFF0000}, {0, 64, 0.5f, 1, 0xFFFF0000}, {64, 0, 0.5f, 1, 0xFFFF0000}};
             d->SetFVF(fakes::kScreenFvf);
             d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(fakes::ScreenVertex));
         },
         0x0000FF},
        {"texture factor selected",
         [](IDirect3DDevice9* d) {
             // The factor's channels 10, 200 and 30 are 0x0A, 0xC8 and 0x1E. The white vertex
             // colour would show if the stage took the diffuse colour instead.
             d->SetRenderState(D3DRS_TEXTUREFACTOR, D3DCOLOR_ARGB(255, 10, 200, 30));
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
             Rect(d, 0, 0, 64, 64, 0.5f, 0xFFFFFFFF);
         },
         0x0AC81E},
        {"texture modulated by the vertex colour",
         [](IDirect3DDevice9* d) {
             // Stage 0 modulates by default. At the right texel red is 255 * 128 / 255 = 0x80,
             // green 128 * 128 / 255 = 0x40, and blue is zero.
             IDirect3DTexture9* tex = TwoTexels(d, 0xFFFFFFFF, 0xFF808080);
             d->SetTexture(0, tex);
             d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
             TexturedRect(d, D3DCOLOR_ARGB(255, 255, 128, 0));
             d->SetTexture(0, nullptr);
             tex->Release();
         },
         0x804000},  // right texel (half grey) times orange
        {"second stage blends by the texture's alpha",
         [](IDirect3DDevice9* d) {
             // Stage 0 passes on the black diffuse colour and stage 1 mixes the texture over it:
             // texture * alpha + current * (1 - alpha). The right texel's alpha of one gives pure
             // green, while the left texel's alpha of zero would give black.
             IDirect3DTexture9* tex = TwoTexels(d, 0x00FF0000, 0xFF00FF00);
             d->SetTexture(1, tex);
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
             d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA);
             d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
             d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
             // Stage 1 reads coordinate set 1 by default, but these vertices carry just set 0.
             d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
             TexturedRect(d, D3DCOLOR_ARGB(255, 0, 0, 0));  // black diffuse
             d->SetTexture(1, nullptr);
             tex->Release();
         },
         0x00FF00},  // the right texel is opaque green
        {"constant blend factor",
         [](IDirect3DDevice9* d) {
             // The source is scaled by the constant 0x80 / 255, so red 255 becomes 0x80, and the
             // zero destination factor removes the blue background.
             d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
             d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_BLENDFACTOR);
             d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
             d->SetRenderState(D3DRS_BLENDFACTOR, 0xFF808080);
             Rect(d, 0, 0, 64, 64, 0.5f, D3DCOLOR_ARGB(255, 255, 0, 0));
         },
         0x800000},
        {"two-sided stencil refuses counter-clockwise triangles by their own function",
         [](IDirect3DDevice9* d) {
             // Without this the default culling would drop the counter-clockwise triangle before
             // the stencil test, and the case would pass for the wrong reason.
             d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
             d->SetRenderState(D3DRS_STENCILENABLE, TRUE);
             d->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, TRUE);
             d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
             d->SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_NEVER);
             // The legs are 128 long so that the triangle covers (48, 32): 48 + 32 is less than
             // 128. If the clockwise function were applied to it, the pixel would turn red.
             const fakes::ScreenVertex v[3] = {
                 {0, 0, 0.5f, 1, 0xFFFF0000}, {0, 128, 0.5f, 1, 0xFFFF0000}, {128, 0, 0.5f, 1, 0xFFFF0000}};
             d->SetFVF(fakes::kScreenFvf);
             d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(fakes::ScreenVertex));
         },
         0x0000FF},
        {"depth bias brings a coplanar draw forward",
         [](IDirect3DDevice9* d) {
             // Under a strict less-than test, a second draw at the same depth fails. The bias of
             // -0.01 moves it from 0.5 to 0.49, so green replaces red.
             d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
             Rect(d, 0, 0, 64, 64, 0.5f, D3DCOLOR_ARGB(255, 255, 0, 0));
             const float bias = -0.01f;
             DWORD bits;
             std::memcpy(&bits, &bias, 4);
             d->SetRenderState(D3DRS_DEPTHBIAS, bits);
             Rect(d, 0, 0, 64, 64, 0.5f, D3DCOLOR_ARGB(255, 0, 255, 0));
         },
         0x00FF00},
        // State set once and left alone must hold across what else changes GL
        // between draws.
        {"colour writes stay off after a clear",
         [](IDirect3DDevice9* d) {
             // In GL a clear obeys the colour mask, so a back end has to open the mask for a
             // Direct3D clear and then restore it. If it were left open, the second rectangle
             // would paint the pixel red.
             d->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
             Rect(d, 0, 0, 64, 64, 0.5f, D3DCOLOR_ARGB(255, 255, 0, 0));
             d->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0);
             Rect(d, 0, 0, 64, 64, 0.5f, D3DCOLOR_ARGB(255, 255, 0, 0));
         },
         0x0000FF},
        {"depth writes stay off after a depth clear",
         [](IDirect3DDevice9* d) {
             // The depth mask has the same problem with a depth clear. With writes still off, the
             // green rectangle at 0.2 leaves the cleared depth of 1.0 in place, and red at 0.6
             // passes. Had the clear turned writes back on, the second green draw would store 0.2
             // and hide the red.
             d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
             Rect(d, 0, 0, 64, 64, 0.2f, D3DCOLOR_ARGB(255, 0, 255, 0));
             d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
             Rect(d, 0, 0, 64, 64, 0.2f, D3DCOLOR_ARGB(255, 0, 255, 0));
             Rect(d, 0, 0, 64, 64, 0.6f, D3DCOLOR_ARGB(255, 255, 0, 0));
         },
         0xFF0000},
        {"a point's own size ends with its draw",
         [](IDirect3DDevice9* d) {
             // The state's 16 pixels apply to vertices without a size of their own. The first
             // point brings size 4, and the second must return to 16, which covers x from 36 to 52
             // and so reaches 48. A left-over size of 4 would cover just 42 to 46.
             d->SetRenderState(D3DRS_POINTSIZE, FloatBits(16.0f));
             const SizedPoint small = {16, 32, 0.5f, 1, 4.0f, 0xFFFF0000};
             d->SetFVF(kSizedPointFvf);
             d->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &small, sizeof small);
             const fakes::ScreenVertex point = {44, 32, 0.5f, 1, 0xFFFF0000};
             d->SetFVF(fakes::kScreenFvf);
             d->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point);
         },
         0xFF0000},  // 16 pixels wide, around x = 44
        {"a texture's sampler states follow it from draw to draw",
         [](IDirect3DDevice9* d) {
             IDirect3DTexture9* tex = TwoTexels(d, 0xFFFF0000, 0xFF00FF00);
             d->SetTexture(0, tex);
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             // u from 0 to 1.5: at x = 48 it is 1.14, the right texel when
             // clamped, the left one when wrapped.
             const TexturedVertex v[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                          {64, 0, 0.5f, 1, 0xFFFFFFFF, 1.5f, 0},
                                          {0, 64, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                                          {64, 64, 0.5f, 1, 0xFFFFFFFF, 1.5f, 1}};
             d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
             d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
             d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TexturedVertex));
             // The texture stays bound while its address mode changes. The second draw lies at the
             // same depth, which the default less-or-equal test lets through, so it overwrites the
             // green of the clamped draw with the red of the left texel.
             d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
             d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TexturedVertex));
             d->SetTexture(0, nullptr);
             tex->Release();
         },
         0xFF0000},
    };
    for (const Case& c : cases) {
        // A new device for each case, so each one starts from the default states and the order of
        // the table doesn't matter.
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
        // Lighting is on by default and would replace the vertex colours that the cases rely on.
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        // Clearing the stencil to 0 matters to the stencil case, which compares against a
        // reference of 1.
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kBlue, 1.0f, 0);
        dev->BeginScene();
        c.draw(dev.device);
        dev->EndScene();
        uint32_t got = Read(dev.device, 48, 32);
        EXPECT_TRUE(Near(got, c.expected)) << c.what << ": " << std::hex << got;
    }
}

// Texture transforms of two-element coordinates translate by the third row.
TEST(OpenGLStates, TextureTransformOfTwoElementCoordinates)
{
    unsetenv("DISPLAY");
    ScopedBackend backend(Backend::OpenGL);
    fakes::Device dev;
    ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
    IDirect3DTexture9* tex = TwoTexels(dev.device, 0xFFFF0000, 0xFF00FF00);
    dev->SetTexture(0, tex);
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    dev->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    D3DMATRIX m = fakes::Identity();
    // Two-element coordinates enter the matrix as (u, v, 1), so the third row is added in full and
    // acts as a translation, unlike the fourth row used for positions.
    m.m[2][0] = 0.5f;  // u + 0.5
    dev->SetTransform(D3DTS_TEXTURE0, &m);
    D3DMATRIX proj = fakes::Identity();
    dev->SetTransform(D3DTS_PROJECTION, &proj);
    // With identity transforms these positions are clip coordinates: the quad fills the viewport,
    // and u runs from 0 at the left edge to 1 at the right.
    const fakes::LitVertex quad[4] = {
        {-1, 1, 0.5f, 0, 0, -1, 0, 0}, {1, 1, 0.5f, 0, 0, -1, 1, 0}, {-1, -1, 0.5f, 0, 0, -1, 0, 1}, {1, -1, 0.5f, 0, 0, -1, 1, 1},
    };
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
    dev->SetFVF(fakes::kLitFvf);
    dev->BeginScene();
    dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(fakes::LitVertex));
    dev->EndScene();
    // Without the transform, u of about 0.125 would fall on the left texel and show red.
    EXPECT_EQ(Read(dev.device, 8, 32), 0x00FF00u);  // u 0.125 + 0.5: the right texel
    dev->SetTexture(0, nullptr);
    tex->Release();
}

// Colour operations beyond the plain combiner, on an untextured rectangle:
// the diffuse colour D (alpha one half), the texture factor T (alpha one
// quarter); each expected channel comes from the operation's formula.
TEST(OpenGLStates, StageOperationsAndArguments)
{
    unsetenv("DISPLAY");
    ScopedBackend backend(Backend::OpenGL);
    // The channels differ from each other, and so do the two alphas, so that mixed-up channels or
    // arguments show up in the result.
    const D3DCOLOR diffuse = D3DCOLOR_ARGB(0x80, 0x40, 0x80, 0xBF), factor = D3DCOLOR_ARGB(0x40, 0x80, 0x60, 0x20);
    using Formula = float (*)(float d, float t, float da, float ta);
    // The three arguments are passed to the stage as they stand; arg0 takes part in the
    // three-argument operations, multiply-add and lerp. The formula receives one channel of D and
    // T, then their alphas, whichever way round the arguments were given to the stage.
    struct Case {
        const char* what;
        DWORD op, arg0, arg1, arg2;
        Formula formula;
    } cases[] = {
        {"add smooth", D3DTOP_ADDSMOOTH, 0, D3DTA_DIFFUSE, D3DTA_TFACTOR,
         [](float d, float t, float, float) { return d + t - d * t; }},
        {"modulate alpha, add colour", D3DTOP_MODULATEALPHA_ADDCOLOR, 0, D3DTA_DIFFUSE, D3DTA_TFACTOR,
         [](float d, float t, float da, float) { return d + da * t; }},
        {"modulate colour, add alpha", D3DTOP_MODULATECOLOR_ADDALPHA, 0, D3DTA_DIFFUSE, D3DTA_TFACTOR,
         [](float d, float t, float da, float) { return d * t + da; }},
        {"modulate inverse alpha, add colour", D3DTOP_MODULATEINVALPHA_ADDCOLOR, 0, D3DTA_TFACTOR, D3DTA_DIFFUSE,
         [](float d, float t, float, float ta) { return t + (1 - ta) * d; }},
        {"modulate inverse colour, add alpha", D3DTOP_MODULATEINVCOLOR_ADDALPHA, 0, D3DTA_DIFFUSE, D3DTA_TFACTOR,
         [](float d, float t, float da, float) { return (1 - d) * t + da; }},
        {"multiply-add", D3DTOP_MULTIPLYADD, D3DTA_TFACTOR, D3DTA_DIFFUSE, D3DTA_DIFFUSE,
         [](float d, float t, float, float) { return t + d * d; }},
        {"lerp by the factor", D3DTOP_LERP, D3DTA_TFACTOR, D3DTA_DIFFUSE, D3DTA_DIFFUSE | D3DTA_COMPLEMENT,
         [](float d, float t, float, float) { return t * d + (1 - t) * (1 - d); }},
        {"blend by the factor's alpha", D3DTOP_BLENDFACTORALPHA, 0, D3DTA_DIFFUSE, D3DTA_TFACTOR,
         [](float d, float t, float, float ta) { return ta * d + (1 - ta) * t; }},
        {"subtract, the factor's alpha replicated", D3DTOP_SUBTRACT, 0, D3DTA_DIFFUSE,
         D3DTA_TFACTOR | D3DTA_ALPHAREPLICATE, [](float d, float, float, float ta) { return d - ta; }},
    };
    // Takes one byte out of a packed colour and scales it to 0..1; a shift of 24 gives the alpha.
    auto channel = [](D3DCOLOR c, int shift) { return float((c >> shift) & 0xFF) / 255.0f; };
    for (const Case& c : cases) {
        // A new device for each operation keeps the arguments and states of the previous one out.
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        dev->SetRenderState(D3DRS_TEXTUREFACTOR, factor);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
        dev->SetTextureStageState(0, D3DTSS_COLORARG0, c.arg0);
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
        dev->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
        dev->BeginScene();
        Rect(dev.device, 0, 0, 64, 64, 0.5f, diffuse);
        dev->EndScene();
        uint32_t expected = 0;
        // Builds 0xRRGGBB one channel at a time, clamping as the stage does. For the subtraction,
        // whose second argument is the factor's alpha 0x40 in each channel, 0x40, 0x80 and 0xBF
        // become 0x00, 0x40 and 0x7F, so 0x00407F is expected.
        for (int shift : {16, 8, 0}) {
            float v = c.formula(channel(diffuse, shift), channel(factor, shift), channel(diffuse, 24), channel(factor, 24));
            expected |= uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)) << shift;
        }
        uint32_t got = Read(dev.device, 32, 32);
        // The tolerance of 3 per channel allows for rounding between the float formula and the
        // eight-bit target.
        EXPECT_TRUE(fakes::Near(got, expected, 3)) << c.what << ": " << std::hex << got << " for " << expected;
    }
}

// The stage's own constant, and a stage whose result goes to the temporary
// register leaving the current colour as it was.
TEST(OpenGLStates, StageConstantAndTemporaryResult)
{
    unsetenv("DISPLAY");
    ScopedBackend backend(Backend::OpenGL);
    // Each case sets up the stages alone; the loop below clears, draws a rectangle with diffuse
    // 0x408000 and reads its middle.
    struct Case {
        const char* what;
        std::function<void(IDirect3DDevice9*)> stages;
        uint32_t expected;
    } cases[] = {
        {"the stage constant selected",
         [](IDirect3DDevice9* d) {
             d->SetTextureStageState(0, D3DTSS_CONSTANT, D3DCOLOR_ARGB(255, 0x11, 0x22, 0x33));
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_CONSTANT);
         },
         0x112233},
        {"a result to the temporary register leaves the diffuse colour",
         [](IDirect3DDevice9* d) {
             // Stage 0 writes white, but to the temporary register. The current colour starts as
             // the diffuse one and is what leaves the last stage, so 0x408000 must come out; had
             // the result gone to the current colour, the pixel would be white.
             d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
             d->SetTextureStageState(0, D3DTSS_RESULTARG, D3DTA_TEMP);
         },
         0x408000},
    };
    for (const Case& c : cases) {
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        c.stages(dev.device);
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
        dev->BeginScene();
        Rect(dev.device, 0, 0, 64, 64, 0.5f, D3DCOLOR_ARGB(255, 0x40, 0x80, 0));
        dev->EndScene();
        uint32_t got = Read(dev.device, 32, 32);
        EXPECT_TRUE(Near(got, c.expected)) << c.what << ": " << std::hex << got;
    }
}

// Linear vertex fog to black over a red square at depth 0.9 whose corners
// lie 1.56 from the camera: by depth the fog leaves 0.55 of the red, by
// range 0.22.
TEST(OpenGLStates, VertexFogByDepthOrByRange)
{
    unsetenv("DISPLAY");
    ScopedBackend backend(Backend::OpenGL);
    // The same square is drawn twice, with just the range state changed, so a difference in the
    // pixel comes from how the distance is measured.
    for (bool range : {false, true}) {
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
        // No transforms are set, so the identity defaults apply: the positions are clip
        // coordinates as well as distances from a camera at the origin.
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        dev->SetRenderState(D3DRS_FOGENABLE, TRUE);
        dev->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
        dev->SetRenderState(D3DRS_RANGEFOGENABLE, range);
        const float start = 0.0f, end = 2.0f;
        // FOGSTART and FOGEND take floats through a DWORD, so their bits are copied, not
        // converted.
        DWORD bits;
        std::memcpy(&bits, &start, 4);
        dev->SetRenderState(D3DRS_FOGSTART, bits);
        std::memcpy(&bits, &end, 4);
        dev->SetRenderState(D3DRS_FOGEND, bits);
        dev->SetRenderState(D3DRS_FOGCOLOR, 0xFF000000);
        // The corners are symmetric about the axis and thus equally far away: the fog factor is
        // the same at each vertex, and interpolation carries it unchanged to the middle.
        struct Vertex {
            float x, y, z;
            D3DCOLOR colour;
        } square[4] = {{-0.9f, 0.9f, 0.9f, 0xFFFF0000}, {0.9f, 0.9f, 0.9f, 0xFFFF0000},
                       {-0.9f, -0.9f, 0.9f, 0xFFFF0000}, {0.9f, -0.9f, 0.9f, 0xFFFF0000}};
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
        dev->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        dev->BeginScene();
        dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, square, sizeof(Vertex));
        dev->EndScene();
        // By range the distance is sqrt(3 * 0.9 * 0.9) = 1.56, so (2 - 1.56) / 2 = 0.22 of 255 is
        // 0x38. By depth it is (2 - 0.9) / 2 = 0.55, which is 0x8C.
        const uint32_t expected = range ? 0x380000u : 0x8C0000u;
        uint32_t got = Read(dev.device, 32, 32);
        EXPECT_TRUE(fakes::Near(got, expected, 4)) << (range ? "range" : "depth") << ": " << std::hex << got;
    }
}

// Fog of vertices that bring their own fog input: a pre-transformed vertex
// under vertex fog (and any vertex with neither fog mode) carries its fog
// factor in its specular colour's alpha; under table fog a pre-transformed
// vertex is fogged by its own depth. Red fogged to black, read back; the
// same calls logged by the recording back end.
TEST(OpenGLStates, FogOfVerticesWithTheirOwnFogInput)
{
    unsetenv("DISPLAY");
    // The values are picked so that the wrong fog input gives another colour. In the first case
    // the specular alpha 0x40 leaves 0x40 of red, where fog by the depth 0.5 would leave 0x80. In
    // the second the depth gives 1 - 0.75 = 0.25, again 0x40, where the specular alpha 0xFF would
    // leave the red whole.
    struct Case {
        const char* what;
        bool pretransformed;
        DWORD table, vertex;
        float z;
        D3DCOLOR specular;
        uint32_t expected;
    } cases[] = {
        {"pre-transformed, vertex fog: the specular alpha", true, D3DFOG_NONE, D3DFOG_LINEAR, 0.5f, 0x40000000, 0x400000},
        {"pre-transformed, table fog: its own depth", true, D3DFOG_LINEAR, D3DFOG_NONE, 0.75f, 0xFF000000, 0x400000},
        {"untransformed, neither mode: the specular alpha", false, D3DFOG_NONE, D3DFOG_NONE, 0.5f, 0x80000000, 0x800000},
    };
    // Both back ends run this one function, so the recorded calls are the ones whose pixels were
    // checked.
    auto draw = [](IDirect3DDevice9* dev, const Case& c) {
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        dev->SetRenderState(D3DRS_FOGENABLE, TRUE);
        // Both fog modes are set each time, even to none: the recording run below draws the three
        // cases on one device, where a mode would otherwise carry over.
        dev->SetRenderState(D3DRS_FOGTABLEMODE, c.table);
        dev->SetRenderState(D3DRS_FOGVERTEXMODE, c.vertex);
        const float start = 0.0f, end = 1.0f;
        DWORD bits;
        std::memcpy(&bits, &start, 4);
        dev->SetRenderState(D3DRS_FOGSTART, bits);
        std::memcpy(&bits, &end, 4);
        dev->SetRenderState(D3DRS_FOGEND, bits);
        dev->SetRenderState(D3DRS_FOGCOLOR, 0xFF000000);
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
        dev->BeginScene();
        if (c.pretransformed) {
            // Four floats and two colours, 24 bytes; the untransformed vertex below has no rhw and
            // takes 20. The log is checked for these two strides.
            struct Vertex {
                float x, y, z, rhw;
                D3DCOLOR diffuse, specular;
            } v[4] = {{0, 0, c.z, 1, 0xFFFF0000, c.specular}, {64, 0, c.z, 1, 0xFFFF0000, c.specular},
                      {0, 64, c.z, 1, 0xFFFF0000, c.specular}, {64, 64, c.z, 1, 0xFFFF0000, c.specular}};
            dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
            dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(v[0]));
        } else {
            struct Vertex {
                float x, y, z;
                D3DCOLOR diffuse, specular;
            } v[4] = {{-1, 1, c.z, 0xFFFF0000, c.specular}, {1, 1, c.z, 0xFFFF0000, c.specular},
                      {-1, -1, c.z, 0xFFFF0000, c.specular}, {1, -1, c.z, 0xFFFF0000, c.specular}};
            dev->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
            dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(v[0]));
        }
        dev->EndScene();
    };
    {
        // The scope ends the OpenGL selection before the recording begins.
        ScopedBackend backend(Backend::OpenGL);
        for (const Case& c : cases) {
            fakes::Device dev;
            ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
            draw(dev.device, c);
            const uint32_t got = Read(dev.device, 32, 32);
            EXPECT_TRUE(fakes::Near(got, c.expected, 3)) << c.what << ": " << std::hex << got;
        }
    }
    ScopedRecordingD3D9 rec;
    {
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr);
        for (const Case& c : cases)
            draw(dev.device, c);
    }
    EXPECT_EQ(rec.Log().Count("error: "), 0u);
    // 35 is the table fog mode and 3 is linear; the second case alone asks for it.
    EXPECT_EQ(rec.Log().Count("SetRenderState(35, 3)"), 1u);  // table fog linear
    // Two of the cases are pre-transformed and one is not, which gives two draws with stride 24
    // and one with stride 20.
    EXPECT_EQ(rec.Log().Count("DrawPrimitiveUP(5, 2, 24)"), 2u);
    EXPECT_EQ(rec.Log().Count("DrawPrimitiveUP(5, 2, 20)"), 1u);
    EXPECT_EQ(LiveObjectCount(), 0u);
}

namespace {

// A texture of one row of texels in a given format.
IDirect3DTexture9* Row(IDirect3DDevice9* dev, D3DFORMAT format, std::initializer_list<uint32_t> texels, UINT bpp)
{
    IDirect3DTexture9* tex = nullptr;
    // Gives null on failure; otherwise the caller owns the texture.
    if (FAILED(dev->CreateTexture(UINT(texels.size()), 1, 1, 0, format, D3DPOOL_MANAGED, &tex, nullptr)))
        return nullptr;
    D3DLOCKED_RECT lr{};
    tex->LockRect(0, &lr, nullptr, 0);
    UINT x = 0;
    // Copies the low bpp bytes of each value, which relies on a little-endian machine: 0x0040 with
    // two bytes a texel is stored as 40 00, so in V8U8 U is 0x40 and V is zero.
    for (uint32_t t : texels)
        std::memcpy(static_cast<uint8_t*>(lr.pBits) + bpp * x++, &t, bpp);
    tex->UnlockRect(0);
    return tex;
}

}  // namespace

// Stages beyond the combiner: the temporary register, the specular argument,
// premodulation and bump mapping, with the specular colour and fog after
// them. Each draws a screen rectangle (diffuse 0x408000, specular
// 0x80002040, texture coordinates (0.25, 0.5) everywhere) over blue and
// reads its middle back; the same calls logged by the recording back end.
TEST(OpenGLStates, StagesBeyondTheCombiner)
{
    unsetenv("DISPLAY");
    // The stages function puts each texture it creates into the vector it is given; the draw
    // function unbinds and releases them once the drawing is done, so a case must not release its
    // own.
    struct Case {
        const char* what;
        std::function<void(IDirect3DDevice9*, std::vector<IDirect3DTexture9*>*)> stages;
        uint32_t expected;
    } cases[] = {
        {"the temporary register read by a later stage",
         [](IDirect3DDevice9* d, std::vector<IDirect3DTexture9*>*) {
             // Stage 0 puts grey 0x808080 into the temporary register and leaves the diffuse
             // 0x408000 as the current colour. Stage 1 adds the two: 0x40 + 0x80 = 0xC0, 0x80 +
             // 0x80 saturates at 0xFF, and 0 + 0x80 = 0x80.
             d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF808080);
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
             d->SetTextureStageState(0, D3DTSS_RESULTARG, D3DTA_TEMP);
             d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
             d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
             d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TEMP);
         },
         0xC0FF80},
        {"the specular colour as an argument",
         [](IDirect3DDevice9* d, std::vector<IDirect3DTexture9*>*) {
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_SPECULAR);
         },
         0x002040},
        {"the specular colour added after a program's stages, then fog",
         [](IDirect3DDevice9* d, std::vector<IDirect3DTexture9*>*) {
             // The temporary register starts at zero, so its complement is white, and modulating
             // by the diffuse colour gives 0x408000. Adding the specular colour makes 0x40A040,
             // and fog must come last: it halves that sum to 0x205020.
             d->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEMP | D3DTA_COMPLEMENT);
             d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
             d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
             d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
             // Table fog by the vertex depth 0.5 from 0 to 1: half fogged to black.
             const float start = 0.0f, end = 1.0f;
             DWORD bits;
             d->SetRenderState(D3DRS_FOGENABLE, TRUE);
             d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
             std::memcpy(&bits, &start, 4);
             d->SetRenderState(D3DRS_FOGSTART, bits);
             std::memcpy(&bits, &end, 4);
             d->SetRenderState(D3DRS_FOGEND, bits);
             d->SetRenderState(D3DRS_FOGCOLOR, 0xFF000000);
         },
         0x205020},  // (0x408000 + 0x002040) / 2
        {"premodulation: the next stage's texture times this one's",
         [](IDirect3DDevice9* d, std::vector<IDirect3DTexture9*>* keep) {
             // Stage 1 merely selects its texture, 0x00FFFF, yet the pixel must come out as
             // 0x008080, since stage 0's premodulation multiplies it by grey 0x808080. Unscaled
             // cyan would mean the operation had no effect on the next stage.
             keep->push_back(Row(d, D3DFMT_A8R8G8B8, {0xFF808080, 0xFF808080}, 4));
             keep->push_back(Row(d, D3DFMT_A8R8G8B8, {0xFF00FFFF, 0xFF00FFFF}, 4));
             d->SetTexture(0, (*keep)[0]);
             d->SetTexture(1, (*keep)[1]);
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_PREMODULATE);
             d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
             // Both stages have to read coordinate set 0, the one set these vertices carry.
             d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
         },
         0x008080},
        {"bump mapping moves the next stage's coordinates",
         [](IDirect3DDevice9* d, std::vector<IDirect3DTexture9*>* keep) {
             // The texel's U is 64 / 127, about 0.5, and goes through a bump matrix whose diagonal
             // is one. That moves u from 0.25, on the red texel, to about 0.75, on the green one.
             keep->push_back(Row(d, D3DFMT_V8U8, {0x0040, 0x0040}, 2));  // du 0.5, dv 0
             keep->push_back(Row(d, D3DFMT_A8R8G8B8, {0xFFFF0000, 0xFF00FF00}, 4));
             d->SetTexture(0, (*keep)[0]);
             d->SetTexture(1, (*keep)[1]);
             const float one = 1.0f;
             DWORD bits;
             std::memcpy(&bits, &one, 4);
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
             // The two off-diagonal elements keep their default of zero, so U moves just u and V
             // just v.
             d->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, bits);
             d->SetTextureStageState(0, D3DTSS_BUMPENVMAT11, bits);
             d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
             d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
         },
         0x00FF00},  // u 0.25 + 0.5: the right texel
        {"luminance bump mapping also scales the next stage's texture",
         [](IDirect3DDevice9* d, std::vector<IDirect3DTexture9*>* keep) {
             // The third byte, 0x80, is the luminance, about 0.5. With a scale of one and the
             // default offset of zero it halves green 0xFF to 0x80. U and V are zero, so the
             // coordinates stay where they are.
             keep->push_back(Row(d, D3DFMT_X8L8V8U8, {0x00800000, 0x00800000}, 4));  // no move, luminance 0.5
             keep->push_back(Row(d, D3DFMT_A8R8G8B8, {0xFF00FF00, 0xFF00FF00}, 4));
             d->SetTexture(0, (*keep)[0]);
             d->SetTexture(1, (*keep)[1]);
             const float one = 1.0f;
             DWORD bits;
             std::memcpy(&bits, &one, 4);
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAPLUMINANCE);
             d->SetTextureStageState(0, D3DTSS_BUMPENVLSCALE, bits);
             d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
             d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
         },
         0x008000},
    };
    auto draw = [](IDirect3DDevice9* d, const Case& c) {
        std::vector<IDirect3DTexture9*> keep;
        d->SetRenderState(D3DRS_LIGHTING, FALSE);
        // Point sampling keeps neighbouring texels from mixing, and clamping keeps a moved
        // coordinate from coming round to the other side of the two-texel rows.
        for (DWORD s = 0; s < 2; ++s) {
            d->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_POINT);
            d->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
            d->SetSamplerState(s, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        }
        c.stages(d, &keep);
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
        struct Vertex {
            float x, y, z, rhw;
            D3DCOLOR diffuse, specular;
            float u, v;
        } v[4];
        const float corners[4][2] = {{0, 0}, {64, 0}, {0, 64}, {64, 64}};
        // The four corners share one pair of coordinates, so each pixel samples the same spot, and
        // moving it has the same effect over the whole rectangle.
        for (int k = 0; k < 4; ++k)
            v[k] = {corners[k][0], corners[k][1], 0.5f, 1, 0xFF408000, 0x80002040, 0.25f, 0.5f};
        d->BeginScene();
        d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1);
        d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex));
        d->EndScene();
        // The textures are unbound before they are released, so the device holds no reference to
        // them when the live objects are counted.
        for (DWORD s = 0; s < 2; ++s)
            d->SetTexture(s, nullptr);
        for (IDirect3DTexture9* t : keep)
            t->Release();
    };
    {
        ScopedBackend backend(Backend::OpenGL);
        for (const Case& c : cases) {
            // On OpenGL each case needs its own device, because the cases leave stage, fog and
            // specular states set. The recording run below can share one, as it checks calls and
            // no pixels.
            fakes::Device dev;
            ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
            draw(dev.device, c);
            const uint32_t got = Read(dev.device, 32, 32);
            EXPECT_TRUE(fakes::Near(got, c.expected, 3)) << c.what << ": " << std::hex << got;
        }
    }
    ScopedRecordingD3D9 rec;
    {
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr);
        for (const Case& c : cases)
            draw(dev.device, c);
    }
    EXPECT_EQ(rec.Log().Count("error: "), 0u);
    // 28 is the result argument and 5 the temporary register; the first case is the one that sets
    // it.
    EXPECT_EQ(rec.Log().Count("SetTextureStageState(0, 28, 5)"), 1u);  // result to the temporary register
    // 1 is the colour operation and 22 the plain bump mapping; the luminance variant has a number
    // of its own and isn't counted here.
    EXPECT_EQ(rec.Log().Count("SetTextureStageState(0, 1, 22)"), 1u);   // bump mapping
    // One draw for each of the six cases; the stride of 32 is four position floats, two colours
    // and two coordinates.
    EXPECT_EQ(rec.Log().Count("DrawPrimitiveUP(5, 2, 32)"), 6u);
    EXPECT_EQ(LiveObjectCount(), 0u);
}

// Points: a sprite of 16 pixels at (32, 32) shows a 2 x 2 texture from its
// top left (red, green over blue, white); a point of its own size 4 covers
// no pixel four away; a point scaled by its distance (viewport height 64,
// size 0.25, A = 1 at distance 1: 16 pixels) reaches six pixels out. The
// same calls logged by the recording back end.
TEST(OpenGLStates, PointSizesAndSprites)
{
    unsetenv("DISPLAY");
    // The argument picks the kind of point: 0 the sprite, 1 the point with its own size, anything
    // else the point scaled by distance.
    auto draw = [&](IDirect3DDevice9* d, int which) {
        d->SetRenderState(D3DRS_LIGHTING, FALSE);
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
        d->BeginScene();
        IDirect3DTexture9* tex = nullptr;
        if (which == 0) {
            d->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr);
            D3DLOCKED_RECT lr{};
            tex->LockRect(0, &lr, nullptr, 0);
            const uint32_t texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
            // Rows are placed by the pitch, which may be larger than the eight bytes of two
            // texels.
            for (int y = 0; y < 2; ++y)
                std::memcpy(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch, &texels[2 * y], 8);
            tex->UnlockRect(0);
            d->SetTexture(0, tex);
            d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
            d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
            d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
            // With sprites on, the coordinates run from 0 to 1 across the point, in place of the
            // vertex's own (0, 0). The sprite spans 24 to 40 both ways, so reads at 28 and 36 fall
            // a quarter and three quarters of the way through, in the middle of the texels.
            d->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
            d->SetRenderState(D3DRS_POINTSIZE, FloatBits(16.0f));
            const TexturedVertex v = {32, 32, 0.5f, 1, 0xFFFFFFFF, 0, 0};
            d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
            d->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &v, sizeof v);
        } else if (which == 1) {
            // The state asks for 16 pixels, the vertex for 4. The point covers 30 to 34 if the
            // vertex wins, so (36, 32) stays blue; the state's size would reach 40 and colour it
            // red.
            d->SetRenderState(D3DRS_POINTSIZE, FloatBits(16.0f));
            const SizedPoint v = {32, 32, 0.5f, 1, 4.0f, 0xFFFF0000};
            d->SetFVF(kSizedPointFvf);
            d->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &v, sizeof v);
        } else {
            // The scaled size is viewport height * size / sqrt(A + B * d + C * d * d). With the
            // default factors of 1, 0 and 0 that is 64 * 0.25 = 16 pixels, so the point reaches
            // from 24 to 40: x = 38 is red and x = 44 is not.
            d->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
            d->SetRenderState(D3DRS_POINTSIZE, FloatBits(0.25f));
            D3DMATRIX proj = fakes::Identity();
            d->SetTransform(D3DTS_PROJECTION, &proj);
            D3DMATRIX view = fakes::Identity();
            // With an identity projection the point ends up at depth 1.0, equal to the cleared
            // depth; the default less-or-equal test still accepts it.
            view.m[3][2] = 1.0f;  // the point one unit ahead of the camera
            d->SetTransform(D3DTS_VIEW, &view);
            struct Vertex {
                float x, y, z;
                D3DCOLOR colour;
            } v = {0, 0, 0, 0xFFFF0000};
            d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
            d->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &v, sizeof v);
        }
        d->EndScene();
        d->SetTexture(0, nullptr);
        // Just the sprite makes a texture; for the other points this is null.
        if (tex)
            tex->Release();
    };
    {
        ScopedBackend backend(Backend::OpenGL);
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
        draw(dev.device, 0);
        EXPECT_EQ(Read(dev.device, 28, 28), 0xFF0000u);
        EXPECT_EQ(Read(dev.device, 36, 28), 0x00FF00u);
        EXPECT_EQ(Read(dev.device, 28, 36), 0x0000FFu);
        EXPECT_EQ(Read(dev.device, 36, 36), 0xFFFFFFu);
        EXPECT_EQ(Read(dev.device, 44, 32), 0x0000FFu);  // beyond the sprite: the background
        // New devices keep the sprite and size states of one point from altering the next.
        fakes::Device second;
        draw(second.device, 1);
        EXPECT_EQ(Read(second.device, 32, 32), 0xFF0000u);
        EXPECT_EQ(Read(second.device, 36, 32), 0x0000FFu);
        fakes::Device third;
        draw(third.device, 2);
        EXPECT_EQ(Read(third.device, 38, 32), 0xFF0000u);
        EXPECT_EQ(Read(third.device, 44, 32), 0x0000FFu);
    }
    ScopedRecordingD3D9 rec;
    {
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr);
        for (int which = 0; which < 3; ++which)
            draw(dev.device, which);
    }
    EXPECT_EQ(rec.Log().Count("error: "), 0u);
    // 156 is the point sprite state, switched on for the sprite alone.
    EXPECT_EQ(rec.Log().Count("SetRenderState(156, 1)"), 1u);
    // 1 is the point list, with one point a draw. The text stops before the stride because the
    // three vertex layouts differ: 28, 24 and 16 bytes.
    EXPECT_EQ(rec.Log().Count("DrawPrimitiveUP(1, 1, "), 3u);
    EXPECT_EQ(LiveObjectCount(), 0u);
}

// Wrapped coordinates go the short way round: a quad whose u runs from 0.9
// on the left to 0.1 on the right, over a row of four texels (red, green,
// blue, white), shows white then red when u wraps (0.9 to 1.1) and all four
// otherwise. The same calls logged by the recording back end.
TEST(OpenGLStates, WrappedTextureCoordinates)
{
    unsetenv("DISPLAY");
    // Draws the quad with or without wrapping, either straight from memory or through vertex and
    // index buffers, so that wrapping is checked on both draw paths.
    auto draw = [](IDirect3DDevice9* d, bool wrap, bool indexed) {
        IDirect3DTexture9* tex = nullptr;
        d->CreateTexture(4, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr);
        D3DLOCKED_RECT lr{};
        tex->LockRect(0, &lr, nullptr, 0);
        const uint32_t texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
        std::memcpy(lr.pBits, texels, sizeof texels);
        tex->UnlockRect(0);
        d->SetRenderState(D3DRS_LIGHTING, FALSE);
        // Written even when wrapping is off, since the OpenGL block draws several times on one
        // device and the state would otherwise persist.
        d->SetRenderState(D3DRS_WRAP0, wrap ? D3DWRAPCOORD_0 : 0);
        d->SetTexture(0, tex);
        d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
        // The distance from 0.9 to 0.1 is 0.8 directly but 0.2 by way of 1.0. Wrapping takes the
        // shorter path, so the right edge acts as 1.1, and the default repeating address mode
        // brings values past 1 back to the first texel.
        const TexturedVertex v[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0.9f, 0},
                                     {64, 0, 0.5f, 1, 0xFFFFFFFF, 0.1f, 0},
                                     {0, 64, 0.5f, 1, 0xFFFFFFFF, 0.9f, 1},
                                     {64, 64, 0.5f, 1, 0xFFFFFFFF, 0.1f, 1}};
        d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        d->BeginScene();
        IDirect3DVertexBuffer9* vb = nullptr;
        IDirect3DIndexBuffer9* ib = nullptr;
        if (indexed) {
            // The same two triangles as the strip, spelled out as a list, so both paths should
            // give the same pixels.
            const uint16_t list[6] = {0, 1, 2, 2, 1, 3};
            void* p = nullptr;
            // The buffer is created without a vertex format; its layout comes from the SetFVF call
            // above and the stride given to SetStreamSource.
            d->CreateVertexBuffer(sizeof v, 0, 0, D3DPOOL_MANAGED, &vb, nullptr);
            vb->Lock(0, 0, &p, 0);
            std::memcpy(p, v, sizeof v);
            vb->Unlock();
            d->CreateIndexBuffer(sizeof list, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr);
            ib->Lock(0, 0, &p, 0);
            std::memcpy(p, list, sizeof list);
            ib->Unlock();
            d->SetStreamSource(0, vb, 0, sizeof(TexturedVertex));
            d->SetIndices(ib);
            d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
            // The stream and the indices are unbound before the buffers are released, so the
            // device keeps neither alive.
            d->SetStreamSource(0, nullptr, 0, 0);
            d->SetIndices(nullptr);
            vb->Release();
            ib->Release();
        } else {
            d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TexturedVertex));
        }
        d->EndScene();
        d->SetTexture(0, nullptr);
        tex->Release();
    };
    {
        ScopedBackend backend(Backend::OpenGL);
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
        for (bool indexed : {false, true}) {
            draw(dev.device, true, indexed);
            EXPECT_EQ(Read(dev.device, 16, 40), 0xFFFFFFu) << indexed;  // u 0.95
            EXPECT_EQ(Read(dev.device, 40, 40), 0xFF0000u) << indexed;  // u 1.025
        }
        // Without wrapping, u falls from 0.9 to 0.1 and passes through each texel in turn: 0.69 is
        // in the third, blue, and 0.4 in the second, green.
        draw(dev.device, false, false);
        EXPECT_EQ(Read(dev.device, 16, 40), 0x0000FFu);  // u 0.69
        EXPECT_EQ(Read(dev.device, 40, 40), 0x00FF00u);  // u 0.4
    }
    ScopedRecordingD3D9 rec;
    {
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr);
        draw(dev.device, true, false);
    }
    EXPECT_EQ(rec.Log().Count("error: "), 0u);
    // 128 is the wrap state of coordinate set 0, and 1 is the flag for its first coordinate, u.
    EXPECT_EQ(rec.Log().Count("SetRenderState(128, 1)"), 1u);
    EXPECT_EQ(LiveObjectCount(), 0u);
}
