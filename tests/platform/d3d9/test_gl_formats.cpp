// Texture formats beyond the plain colour ones, drawn on the OpenGL back end
// with no display: one texel of each, blended by its alpha over blue, read
// back; the same calls logged by the recording back end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FakeD3D9.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/d3d9/D3D9Select.h"

using namespace platform::d3d9;

namespace {

// One row of the table: the texel's bytes in memory order, exactly as they are copied into a
// locked surface, and the channels the sampler should give for them. Signed formats may list
// values below zero here, and Expected() clamps them before it blends.
struct FormatCase {
    D3DFORMAT format;
    std::vector<uint8_t> texel;
    float r, g, b, a;  // as sampled, before the colour is clamped
};

// Splits each value low byte first, the order in which the formats store their 16-bit words:
// 0x8000 becomes 00 80.
std::vector<uint8_t> Bytes16(std::initializer_list<uint16_t> values)
{
    std::vector<uint8_t> b;
    for (uint16_t v : values) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    }
    return b;
}

// The same low-byte-first split for 32-bit words, with shifts of 0, 8, 16 and 24.
std::vector<uint8_t> Bytes32(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> b;
    for (uint32_t v : values)
        for (int s = 0; s < 32; s += 8)
            b.push_back(uint8_t(v >> s));
    return b;
}

// Copies the floats' own bit patterns, so the bytes follow the byte order of the machine running
// the test.
std::vector<uint8_t> Floats(std::initializer_list<float> values)
{
    std::vector<uint8_t> b(values.size() * 4);
    std::memcpy(b.data(), std::data(values), b.size());
    return b;
}

// The table is built once, on the first call, and shared by the tests. R8G8B8 must stay first,
// because DecodedTextureChangedBetweenDraws takes entry 0 and rewrites three bytes of it. A format
// may appear once, since the recording test expects exactly one CreateTexture call for each.
const std::vector<FormatCase>& Cases()
{
    // Expected channels follow from the bit fields. In A4L4 the byte 0x8C has alpha 8 in the high
    // nibble and luminance 12 in the low one. In L6V5U5 the five-bit fields are signed: 0x0F is 15
    // / 15 = 1, while 0x10 is -16, which is held at -1.
    static const std::vector<FormatCase> cases = {
        {D3DFMT_R8G8B8, {0x30, 0x60, 0x90}, 0x90 / 255.f, 0x60 / 255.f, 0x30 / 255.f, 1},
        {D3DFMT_R3G3B2, {0xAE}, 5 / 7.f, 3 / 7.f, 2 / 3.f, 1},  // 101 011 10
        {D3DFMT_A8R3G3B2, {0xAE, 0x80}, 5 / 7.f, 3 / 7.f, 2 / 3.f, 0x80 / 255.f},
        {D3DFMT_A4L4, {0x8C}, 12 / 15.f, 12 / 15.f, 12 / 15.f, 8 / 15.f},
        {D3DFMT_L16, Bytes16({0x8000}), 0.5f, 0.5f, 0.5f, 1},
        {D3DFMT_A8B8G8R8, {0x10, 0x80, 0xF0, 0xC0}, 0x10 / 255.f, 0x80 / 255.f, 0xF0 / 255.f, 0xC0 / 255.f},
        {D3DFMT_X8B8G8R8, {0x10, 0x80, 0xF0, 0x00}, 0x10 / 255.f, 0x80 / 255.f, 0xF0 / 255.f, 1},
        {D3DFMT_A2R10G10B10, Bytes32({(2u << 30) | (1023u << 20) | (512u << 10)}), 1, 0.5f, 0, 2 / 3.f},
        {D3DFMT_A2B10G10R10, Bytes32({(3u << 30) | (256u << 20) | 1023u}), 1, 0, 0.25f, 1},
        {D3DFMT_G16R16, Bytes16({0xFFFF, 0x4000}), 1, 0.25f, 1, 1},  // no blue: one
        {D3DFMT_A16B16G16R16, Bytes16({0x4000, 0x8000, 0xC000, 0xFFFF}), 0.25f, 0.5f, 0.75f, 1},
        {D3DFMT_R16F, Bytes16({0x3800}), 0.5f, 1, 1, 1},  // half 0.5
        {D3DFMT_G16R16F, Bytes16({0x3400, 0x3800}), 0.25f, 0.5f, 1, 1},
        {D3DFMT_A16B16G16R16F, Bytes16({0x3C00, 0x0000, 0x3800, 0x3800}), 1, 0, 0.5f, 0.5f},
        {D3DFMT_R32F, Floats({0.25f}), 0.25f, 1, 1, 1},
        {D3DFMT_G32R32F, Floats({0.75f, 0.25f}), 0.75f, 0.25f, 1, 1},
        {D3DFMT_A32B32G32R32F, Floats({0.1f, 0.2f, 0.3f, 1.0f}), 0.1f, 0.2f, 0.3f, 1},
        // Signed channels: negative values clamp to black in the colour.
        {D3DFMT_V8U8, {0x40, 0xC0}, 64 / 127.f, -64 / 127.f, 1, 1},
        {D3DFMT_L6V5U5, Bytes16({uint16_t((32u << 10) | (0x10u << 5) | 0x0Fu)}), 1, -1, 32 / 63.f, 1},
        {D3DFMT_X8L8V8U8, {0x7F, 0x81, 0x80, 0x00}, 1, -1, 0x80 / 255.f, 1},
        {D3DFMT_Q8W8V8U8, {0x7F, 0x3F, 0x00, 0x7F}, 1, 63 / 127.f, 0, 1},
        {D3DFMT_V16U16, Bytes16({0x7FFF, 0x4000}), 1, 0x4000 / 32767.f, 1, 1},
        {D3DFMT_A2W10V10U10, Bytes32({(1u << 30) | (0x200u << 20) | (256u << 10) | 511u}), 1, 256 / 511.f, -1, 1 / 3.f},
        {D3DFMT_Q16W16V16U16, Bytes16({0x7FFF, 0x0000, 0x4000, 0x7FFF}), 1, 0, 0x4000 / 32767.f, 1},
        {D3DFMT_CxV8U8, {0x00, 0x00}, 0, 0, 1, 1},  // the third channel a unit vector's z
    };
    return cases;
}

// Returns null if the texture can't be created; otherwise the caller owns the reference and must
// release it.
IDirect3DTexture9* OneTexel(IDirect3DDevice9* dev, const FormatCase& c)
{
    IDirect3DTexture9* tex = nullptr;
    if (FAILED(dev->CreateTexture(1, 1, 1, 0, c.format, D3DPOOL_MANAGED, &tex, nullptr)))
        return nullptr;
    D3DLOCKED_RECT lr{};
    if (SUCCEEDED(tex->LockRect(0, &lr, nullptr, 0))) {
        // A single texel has a single row, so the pitch plays no part; the byte count in the table
        // must equal the format's texel size.
        std::memcpy(lr.pBits, c.texel.data(), c.texel.size());
        tex->UnlockRect(0);
    }
    return tex;
}

// The texel's colour blended by its alpha over blue.
void DrawTexel(IDirect3DDevice9* dev, IDirect3DTexture9* tex)
{
    struct Vertex {
        float x, y, z, rhw, u, v;
    } v[4] = {{0, 0, 0.5f, 1, 0, 0}, {64, 0, 0.5f, 1, 1, 0}, {0, 64, 0.5f, 1, 0, 1}, {64, 64, 0.5f, 1, 1, 1}};
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    dev->SetTexture(0, tex);
    // Argument 1 is the texture by default, so colour and alpha reach the blender just as sampled.
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 0, 0, 255), 1.0f, 0);
    dev->BeginScene();
    dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex));
    dev->EndScene();
    // A bound texture is referenced by the device; unbinding it here lets the caller's Release be
    // the last one.
    dev->SetTexture(0, nullptr);
}

// Works out the blend over blue as 0xRRGGBB. For A4L4, colour 0.8 and alpha 8 / 15 give 0.427 in
// red and green, and 0.427 + 0.467 = 0.893 in blue, so 0x6D6DE4.
uint32_t Expected(const FormatCase& c)
{
    auto clamp = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    const float a = clamp(c.a);
    const float rgb[3] = {clamp(c.r) * a, clamp(c.g) * a, clamp(c.b) * a + (1 - a)};
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i)
        out = (out << 8) | uint32_t(std::lround(rgb[i] * 255.0f));
    return out;
}

class Formats : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("DISPLAY"); }
};

}  // namespace

TEST_F(Formats, EveryHeldFormatDrawsItsTexel)
{
    ScopedBackend backend(Backend::OpenGL);
    fakes::Device dev;
    ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
    // One device serves the whole table; DrawTexel clears the target and sets its states anew for
    // each format.
    for (const FormatCase& c : Cases()) {
        IDirect3DTexture9* tex = OneTexel(dev.device, c);
        ASSERT_NE(tex, nullptr) << c.format;
        DrawTexel(dev.device, tex);
        const uint32_t got = fakes::BackBufferPixel(dev.device, 32, 32);
        EXPECT_TRUE(fakes::Near(got, Expected(c), 3))
            << "format " << c.format << ": " << std::hex << got << " for " << Expected(c);
        tex->Release();
    }
}

// A changed texel of a decoded format reaches GL at the next draw.
TEST_F(Formats, DecodedTextureChangedBetweenDraws)
{
    ScopedBackend backend(Backend::OpenGL);
    fakes::Device dev;
    ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
    // A copy, because the texel is changed below while the table is shared and constant.
    FormatCase c = Cases()[0];
    IDirect3DTexture9* tex = OneTexel(dev.device, c);
    ASSERT_NE(tex, nullptr);
    DrawTexel(dev.device, tex);
    EXPECT_TRUE(fakes::Near(fakes::BackBufferPixel(dev.device, 32, 32), 0x906030));
    // The bytes run blue, green, red, so this is pure green; a stale copy on the GL side would
    // still show 0x906030.
    c.texel = {0x00, 0xFF, 0x00};
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    std::memcpy(lr.pBits, c.texel.data(), 3);
    tex->UnlockRect(0);
    DrawTexel(dev.device, tex);
    EXPECT_EQ(fakes::BackBufferPixel(dev.device, 32, 32), 0x00FF00u);
    tex->Release();
}

TEST_F(Formats, TheSameCallsOnTheRecordingDeviceLogWhatWasAsked)
{
    ScopedBackend backend(Backend::Recording);
    ScopedRecordingD3D9 rec;
    {
        // The inner scope destroys the device before the log and the count of live objects are
        // checked.
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr);
        for (const FormatCase& c : Cases()) {
            IDirect3DTexture9* tex = OneTexel(dev.device, c);
            ASSERT_NE(tex, nullptr) << c.format;
            DrawTexel(dev.device, tex);
            tex->Release();
        }
    }
    EXPECT_EQ(rec.Log().Count("error: "), 0u);
    for (const FormatCase& c : Cases())
        EXPECT_EQ(rec.Log().Count("CreateTexture(1, 1, 1, 0x0, " + std::to_string(c.format) + ", 1)"), 1u) << c.format;
    // 5 is the triangle strip, 2 its triangles and 24 the vertex stride, six floats.
    EXPECT_EQ(rec.Log().Count("DrawPrimitiveUP(5, 2, 24)"), Cases().size());
    EXPECT_EQ(LiveObjectCount(), 0u);
}
