// The recording back end: profiles, real bytes, argument checks, the call
// log, fault injection and the live-object count.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FakeD3D9.h"
#include "platform/d3d9/D3D9Impl.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/d3d9/D3D9Select.h"

using namespace platform::d3d9;

namespace {

// Selects the recording back end for the length of one test. The scope is a fixture member, so it
// is set up before the test body and ends after it, once the devices and logs declared in the body
// are gone.
class Recording : public ::testing::Test {
protected:
    ScopedBackend backend{Backend::Recording};
};

// Lets a table entry write its faults inline. It starts from a default Faults, so a fault the
// function does not set keeps its default. The parameter is a plain function pointer, so the
// lambda passed in cannot capture anything.
Faults Make(void (*set)(Faults&))
{
    Faults f;
    set(f);
    return f;
}

// Float render states travel as their bit pattern in a DWORD. Copying the bytes reads them back
// without a numeric conversion: 0x3F800000 becomes 1.0, not 1065353216.
float AsFloat(DWORD d)
{
    float f;
    std::memcpy(&f, &d, 4);
    return f;
}

}  // namespace

TEST_F(Recording, ProfilesAnswerCapabilitiesAndFormats)
{
    {
        // The default profile describes a fixed-function card: no shaders, no vertex blending, no
        // cube maps or compressed textures, but eight texture stages.
        ScopedRecordingD3D9 rec;
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DCAPS9 caps{};
        ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
        // The low 16 bits hold the version number. The high bits hold a tag for the kind of
        // shader, so they are masked off before comparing with zero.
        EXPECT_EQ(caps.VertexShaderVersion & 0xFFFF, 0u);
        EXPECT_EQ(caps.PixelShaderVersion & 0xFFFF, 0u);
        EXPECT_EQ(caps.MaxVertexBlendMatrices, 0u);
        EXPECT_EQ(caps.MaxTextureBlendStages, 8u);
        EXPECT_EQ(caps.MaxSimultaneousTextures, 8u);
        EXPECT_TRUE(caps.TextureOpCaps & D3DTEXOPCAPS_BLENDTEXTUREALPHA);
        EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_PROJECTED);
        EXPECT_FALSE(caps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP);
        EXPECT_FALSE(caps.RasterCaps & D3DPRASTERCAPS_WBUFFER);
        EXPECT_EQ(d3d->GetAdapterCount(), 1u);
        EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_A4R4G4B4), D3D_OK);
        // Refusals are only compared against D3D_OK, so the test does not tie the back end to one
        // error code.
        EXPECT_NE(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1), D3D_OK);
        EXPECT_NE(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_CUBETEXTURE, D3DFMT_A8R8G8B8), D3D_OK);
        // As depth formats, D24S8 and D16 are offered while D32 is not, so code that picks a depth
        // format has a refusal to handle.
        EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8), D3D_OK);
        EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D16), D3D_OK);
        EXPECT_NE(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D32), D3D_OK);
        d3d->Release();
    }
    {
        // The rich profile with no faults, for the paths that need shaders, blending, cube maps
        // and compressed textures.
        ScopedRecordingD3D9 rec({RichProfile(), {}});
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DCAPS9 caps{};
        ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
        // Here the whole value is compared, kind tag included, because the version macros build
        // that tag in.
        EXPECT_EQ(caps.VertexShaderVersion, D3DVS_VERSION(2, 0));
        EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(2, 0));
        EXPECT_EQ(caps.MaxVertexBlendMatrices, 4u);
        EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP);
        EXPECT_TRUE(caps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP);
        EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT5), D3D_OK);
        EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_CUBETEXTURE, D3DFMT_DXT1), D3D_OK);
        d3d->Release();
    }
    // Checked after both blocks, so it covers the factories of both profiles.
    EXPECT_EQ(LiveObjectCount(), 0u);
}

TEST_F(Recording, ResourcesHoldTheirBytes)
{
    ScopedRecordingD3D9 rec;
    {
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr);
        IDirect3DTexture9* tex = nullptr;
        // A level count of 0 asks for the whole chain down to 1x1.
        ASSERT_EQ(dev->CreateTexture(8, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
        EXPECT_EQ(tex->GetLevelCount(), 4u);  // 8x4, 4x2, 2x1, 1x1
        D3DLOCKED_RECT lr{};
        // Left 2, top 1, right 4, bottom 3, with right and bottom exclusive: a 2 by 2 block.
        RECT r{2, 1, 4, 3};
        ASSERT_EQ(tex->LockRect(0, &lr, &r, 0), D3D_OK);
        // The pitch is that of the whole level, 8 pixels of 4 bytes, and not of the locked block.
        EXPECT_EQ(lr.Pitch, 32);
        uint32_t v = 0xAABBCCDD;
        std::memcpy(lr.pBits, &v, 4);
        ASSERT_EQ(tex->UnlockRect(0), D3D_OK);
        ASSERT_EQ(tex->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        uint32_t back;
        // The block's first pixel is at row 1, column 2, which is byte 1·32 + 2·4 = 40 of the
        // level. Finding the value there shows that the partial lock pointed into the same
        // storage.
        std::memcpy(&back, static_cast<uint8_t*>(lr.pBits) + 1 * 32 + 2 * 4, 4);
        EXPECT_EQ(back, v);
        tex->UnlockRect(0);
        tex->Release();

        IDirect3DVertexBuffer9* vb = nullptr;
        ASSERT_EQ(dev->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
        void* p = nullptr;
        // Bytes 60 to 63 are the last of the 64, so a lock that ends exactly at the buffer's end
        // must be accepted.
        ASSERT_EQ(vb->Lock(60, 4, &p, 0), D3D_OK);
        vb->Unlock();
        vb->Release();

        // Clear fills the back buffer's bytes; read-back copies them.
        IDirect3DSurface9 *bb = nullptr, *copy = nullptr;
        ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 1, 2, 3), 1.0f, 0), D3D_OK);
        ASSERT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb), D3D_OK);
        // Read-back needs a system-memory surface of the back buffer's own size and format.
        ASSERT_EQ(dev->CreateOffscreenPlainSurface(64, 64, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
        ASSERT_EQ(dev->GetRenderTargetData(bb, copy), D3D_OK);
        // The last pixel is read, so a clear that stopped short of the far corner would show.
        EXPECT_EQ(fakes::PixelRgb(copy, 63, 63), 0x010203u);
        // UpdateSurface copies a block of bytes.
        IDirect3DSurface9* patch = nullptr;
        ASSERT_EQ(dev->CreateOffscreenPlainSurface(2, 2, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &patch, nullptr), D3D_OK);
        ASSERT_EQ(patch->LockRect(&lr, nullptr, 0), D3D_OK);
        // Both rows are filled by pitch, not by width, so any padding between them is covered too.
        std::memset(lr.pBits, 0x44, size_t(lr.Pitch) * 2);
        patch->UnlockRect();
        // The 2 by 2 patch just fits into the far corner, covering 62 and 63 each way. Pixel 63
        // must change, and pixel 61 in the same row must keep the clear colour.
        POINT at{62, 62};
        ASSERT_EQ(dev->UpdateSurface(patch, nullptr, bb, &at), D3D_OK);
        EXPECT_EQ(fakes::PixelRgb(bb, 63, 63), 0x444444u);
        EXPECT_EQ(fakes::PixelRgb(bb, 61, 63), 0x010203u);
        patch->Release();
        bb->Release();
        copy->Release();
    }
    EXPECT_EQ(LiveObjectCount(), 0u);
}

// A fill writes the value into every pixel, whatever the size, and nothing
// while the surface is locked.
TEST(RecordingSurface, FillWritesEveryPixel)
{
    // The sizes run from a single pixel through odd widths to a full screen, in two-byte and
    // four-byte formats. Fills that write in larger blocks tend to go wrong at such ends and
    // remainders.
    const struct {
        D3DFORMAT format;
        UINT width, height;
        uint32_t value;
    } cases[] = {
        {D3DFMT_X8R8G8B8, 1, 1, 0xFF010203u}, {D3DFMT_A8R8G8B8, 3, 5, 0x80402010u},
        {D3DFMT_X8R8G8B8, 800, 600, 0x00ABCDEFu}, {D3DFMT_R5G6B5, 1, 1, 0xF81Fu},
        {D3DFMT_R5G6B5, 7, 3, 0x07E0u}, {D3DFMT_A1R5G5B5, 33, 17, 0x8421u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " format " << c.format);
        // Made directly, without a device, so this test needs no back-end fixture. The surface
        // belongs to the test and is given up with Release at the end of the round.
        auto* surface = new Surface(c.width, c.height, c.format, 0, D3DPOOL_SYSTEMMEM, D3DRTYPE_SURFACE);
        std::vector<uint8_t> before;
        uint64_t revision = 0;
        ASSERT_TRUE(surface->Snapshot(&before, &revision));
        surface->Fill(c.value);
        std::vector<uint8_t> bytes;
        uint64_t after = 0;
        ASSERT_TRUE(surface->Snapshot(&bytes, &after));
        // A fill has to raise the revision, since that number is how a holder of an earlier
        // snapshot can tell that the bytes have changed.
        EXPECT_GT(after, revision);
        const size_t bpp = c.format == D3DFMT_R5G6B5 || c.format == D3DFMT_A1R5G5B5 ? 2 : 4;
        ASSERT_EQ(bytes.size(), size_t(surface->Pitch()) * c.height);
        ASSERT_GE(bytes.size(), size_t(c.width) * c.height * bpp);
        size_t wrong = 0;
        // Walks the whole snapshot, which is pitch times height, so row padding, where there is
        // any, must hold the value as well.
        for (size_t i = 0; i + bpp <= bytes.size(); i += bpp) {
            uint32_t pixel = 0;
            // The pixel starts at zero and gets only its low bytes, which on a little-endian
            // machine makes a two-byte pixel comparable with the 32-bit value.
            std::memcpy(&pixel, &bytes[i], bpp);
            // Wrong pixels are counted and reported once; a check for each would print up to
            // 480,000 failures for the 800 by 600 case.
            wrong += pixel != c.value;
        }
        EXPECT_EQ(wrong, 0u);

        D3DLOCKED_RECT locked;
        ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
        // This fill meets a locked surface and must do nothing. The result is read only after the
        // unlock, and the first pixel must still hold the earlier value.
        surface->Fill(0);
        ASSERT_EQ(surface->UnlockRect(), D3D_OK);
        ASSERT_TRUE(surface->Snapshot(&bytes, &after));
        uint32_t first = 0;
        std::memcpy(&first, bytes.data(), bpp);
        EXPECT_EQ(first, c.value);
        surface->Release();
    }
}

TEST_F(Recording, RenderStatesStartAtTheirDefaults)
{
    ScopedRecordingD3D9 rec;
    fakes::Device dev;
    ASSERT_NE(dev.device, nullptr);
    struct Case {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } cases[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE},  // an automatic depth buffer was asked for
        {D3DRS_CULLMODE, D3DCULL_CCW}, {D3DRS_ZFUNC, D3DCMP_LESSEQUAL}, {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRS_SRCBLEND, D3DBLEND_ONE}, {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_LIGHTING, 1},
        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF}, {D3DRS_STENCILMASK, 0xFFFFFFFF}, {D3DRS_COLORWRITEENABLE, 0xF},
        {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1}, {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
        {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
    };
    for (const Case& c : cases) {
        // Starts from a value that none of the cases expects, so a getter that succeeds without
        // writing its result is caught.
        DWORD v = 0xDEAD;
        EXPECT_EQ(dev->GetRenderState(c.state, &v), D3D_OK) << c.state;
        EXPECT_EQ(v, c.value) << c.state;
    }
    DWORD v = 0;
    dev->GetRenderState(D3DRS_FOGEND, &v);
    // These two states hold floats, so they are compared as floats and not as raw numbers.
    EXPECT_EQ(AsFloat(v), 1.0f);
    dev->GetRenderState(D3DRS_POINTSIZE_MAX, &v);
    EXPECT_EQ(AsFloat(v), 64.0f);
    dev->GetTextureStageState(0, D3DTSS_COLOROP, &v);
    // Only stage 0 starts switched on: it modulates, while stage 1 is disabled and so ends the
    // chain.
    EXPECT_EQ(v, D3DTOP_MODULATE);
    dev->GetTextureStageState(1, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, D3DTOP_DISABLE);
    // Each stage reads the coordinate set of its own number by default, so stage 3 answers 3.
    dev->GetTextureStageState(3, D3DTSS_TEXCOORDINDEX, &v);
    EXPECT_EQ(v, 3u);
    dev->GetSamplerState(5, D3DSAMP_ADDRESSU, &v);
    EXPECT_EQ(v, D3DTADDRESS_WRAP);
}

// Every bad number or range is an error result and a log line, and changes
// nothing.
TEST_F(Recording, BadArgumentsAreRefusedAndLogged)
{
    ScopedRecordingD3D9 rec;
    fakes::Device dev;
    ASSERT_NE(dev.device, nullptr);
    IDirect3DTexture9* tex = nullptr;
    // One level only, which makes level 1 the missing level in the cases below.
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    IDirect3DVertexBuffer9* vb = nullptr;
    // 60 bytes hold three vertices. The lock cases go past that end in different ways: 40 + 24 =
    // 64, an offset of 61 with size 0, and 8 + 0xFFFFFFF8, which wraps round to 0 in 32 bits and
    // would pass a check made on the plain sum.
    ASSERT_EQ(dev->CreateVertexBuffer(60, 0, fakes::kScreenFvf, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(dev->CreateIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    void* p = nullptr;
    ASSERT_EQ(ib->Lock(0, 0, &p, 0), D3D_OK);
    // The draw below declares vertices 0 to 2, so index 7 is the one that breaks its range.
    const uint16_t indices[3] = {0, 1, 7};
    std::memcpy(p, indices, 6);
    ib->Unlock();
    D3DLOCKED_RECT lr{};
    // On the 4 by 4 texture the first reaches column 5, the second has no width because left
    // equals right, and the third starts at column -1.
    RECT outside{0, 0, 5, 4}, empty{2, 2, 2, 3}, negative{-1, 0, 2, 2};

    // Each call must produce exactly one error, so any setup inside it has to succeed. The order
    // matters: the case that draws outside a scene binds the vertex buffer and format that the
    // later draws use, and the case with the bad index binds the index buffer for the last one.
    struct Case {
        const char* what;
        std::function<HRESULT()> call;
    } cases[] = {
        {"render state past the table", [&] { return dev->SetRenderState(D3DRENDERSTATETYPE(210), 1); }},
        {"render state the API does not define", [&] { return dev->SetRenderState(D3DRENDERSTATETYPE(10), 1); }},
        {"huge render state", [&] { return dev->SetRenderState(D3DRENDERSTATETYPE(0xFFFFFFFF), 1); }},
        {"stage index 8", [&] { return dev->SetTextureStageState(8, D3DTSS_COLOROP, 1); }},
        {"stage state 12", [&] { return dev->SetTextureStageState(0, D3DTEXTURESTAGESTATETYPE(12), 1); }},
        {"stage state past the table", [&] { return dev->SetTextureStageState(0, D3DTEXTURESTAGESTATETYPE(33), 1); }},
        {"sampler 16", [&] { return dev->SetSamplerState(16, D3DSAMP_ADDRESSU, 1); }},
        {"sampler state 14", [&] { return dev->SetSamplerState(0, D3DSAMPLERSTATETYPE(14), 1); }},
        {"texture on sampler 8", [&] { return dev->SetTexture(8, tex); }},
        {"lock rectangle past the edge", [&] { return tex->LockRect(0, &lr, &outside, 0); }},
        {"empty lock rectangle", [&] { return tex->LockRect(0, &lr, &empty, 0); }},
        {"negative lock rectangle", [&] { return tex->LockRect(0, &lr, &negative, 0); }},
        {"missing level", [&] { return tex->LockRect(1, &lr, nullptr, 0); }},
        {"buffer lock past the end", [&] { return vb->Lock(40, 24, &p, 0); }},
        {"buffer lock offset past the end", [&] { return vb->Lock(61, 0, &p, 0); }},
        {"buffer lock with wrapping size", [&] { return vb->Lock(8, 0xFFFFFFF8u, &p, 0); }},
        {"unlock of an unlocked buffer", [&] { return vb->Unlock(); }},
        {"shader constants past the table", [&] {
             // Two registers from 255 on means 255 and 256. The start is still inside the
             // 256-register table, so only a check of the range's end catches this.
             float f[8] = {};
             return dev->SetVertexShaderConstantF(255, f, 2);
         }},
        {"viewport past the target", [&] {
             // X 32 plus width 64 ends at 96, beyond the 64-pixel target.
             D3DVIEWPORT9 vp{32, 0, 64, 64, 0, 1};
             return dev->SetViewport(&vp);
         }},
        {"draw outside a scene", [&] {
             dev->SetStreamSource(0, vb, 0, sizeof(fakes::ScreenVertex));
             dev->SetFVF(fakes::kScreenFvf);
             // Drawing vertices 0 to 2 would be valid inside a scene, so the absent BeginScene is
             // the only thing wrong.
             return dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
         }},
        {"draw past the vertex buffer", [&] {
             dev->BeginScene();
             // The result is kept until the scene has been closed, so the next case does not start
             // inside an open scene.
             HRESULT hr = dev->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1);  // vertices 1..3 of 3
             dev->EndScene();
             return hr;
         }},
        {"index past the vertex range", [&] {
             dev->SetIndices(ib);
             dev->BeginScene();
             // The three indices themselves fit the buffer; it is the value 7 that lies outside
             // the three declared vertices.
             HRESULT hr = dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1);
             dev->EndScene();
             return hr;
         }},
        {"texture whose level passes 4 GiB", [&] {
             IDirect3DTexture9* huge = nullptr;
             // 16384 · 16384 pixels of 16 bytes are exactly 2^32 bytes, which becomes 0 in 32-bit
             // arithmetic. Each side is within the limit, so the size of the level has to be
             // worked out in a wider type.
             return dev->CreateTexture(16384, 16384, 1, 0, D3DFMT_A32B32G32R32F, D3DPOOL_MANAGED, &huge, nullptr);
         }},
        {"texture wider than 16384", [&] {
             IDirect3DTexture9* wide = nullptr;
             return dev->CreateTexture(16385, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &wide, nullptr);
         }},
        {"device with a huge back buffer", [&] {
             // Goes through the factory, not the device, because the refusal belongs to device
             // creation.
             D3DPRESENT_PARAMETERS p = fakes::PresentParams(100000, 100000);
             IDirect3DDevice9* other = nullptr;
             return dev.d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &other);
         }},
        {"update rectangle past the destination", [&] {
             IDirect3DSurface9 *a = nullptr, *b = nullptr;
             dev->CreateOffscreenPlainSurface(8, 8, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &a, nullptr);
             dev->CreateOffscreenPlainSurface(8, 8, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &b, nullptr);
             RECT r{0, 0, 4, 4};
             POINT at{6, 0};
             // Column 6 plus width 4 reaches 10 on a surface 8 wide. The source rectangle is
             // valid, so the destination is what gets refused.
             HRESULT hr = dev->UpdateSurface(a, &r, b, &at);
             a->Release();
             b->Release();
             return hr;
         }},
        {"update between formats", [&] {
             IDirect3DSurface9 *a = nullptr, *b = nullptr;
             dev->CreateOffscreenPlainSurface(8, 8, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &a, nullptr);
             dev->CreateOffscreenPlainSurface(8, 8, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &b, nullptr);
             // Sizes match and only the formats differ: UpdateSurface copies bytes and does not
             // convert pixels.
             HRESULT hr = dev->UpdateSurface(a, nullptr, b, nullptr);
             a->Release();
             b->Release();
             return hr;
         }},
        {"indices past the index buffer", [&] {
             dev->BeginScene();
             // Starting at index 1, one triangle needs indices 1 to 3, but the buffer holds only 0
             // to 2.
             HRESULT hr = dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 1, 1);
             dev->EndScene();
             return hr;
         }},
    };
    for (const Case& c : cases) {
        // Emptied before each case, so that the count below belongs to this call alone.
        rec.Log().Clear();
        EXPECT_EQ(c.call(), D3DERR_INVALIDCALL) << c.what;
        EXPECT_EQ(rec.Log().Count("error: "), 1u) << c.what;
    }
    // A second lock of a locked surface fails; the first stays good.
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    EXPECT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL);
    // One successful unlock shows that the refused second lock did not end the first.
    EXPECT_EQ(tex->UnlockRect(0), D3D_OK);
    // Unbinds the buffers first, so that the releases below are not left waiting on the device's
    // references.
    dev->SetStreamSource(0, nullptr, 0, 0);
    dev->SetIndices(nullptr);
    tex->Release();
    vb->Release();
    ib->Release();
}

TEST_F(Recording, CallsAreLoggedWithTheirArguments)
{
    ScopedRecordingD3D9 rec;
    fakes::Device dev;
    ASSERT_NE(dev.device, nullptr);
    // Drops the lines written while the device was being created, because the whole log is
    // compared below.
    rec.Log().Clear();
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    // Enum arguments are logged as numbers: state 27 is alpha blending, stage state 1 the colour
    // operation, 13 the blend by texture alpha. The clear flags 0x3 are target plus depth.
    std::vector<std::string> expected = {
        "SetRenderState(27, 1)",
        "SetTextureStageState(1, 1, 13)",
        "Clear(0, 0x3, 0xFF0000FF, 1, 0)",
    };
    // Comparing the full list also catches an extra line or a changed order.
    EXPECT_EQ(rec.Log().Lines(), expected);
}

// A game runs for hours without a recording scope: its calls must not pile up.
TEST_F(Recording, WithoutAScopeNothingIsLogged)
{
    // The full name is needed, because inside the test plain Recording means the fixture class and
    // not this function.
    EXPECT_FALSE(platform::d3d9::Recording());
    // Removes whatever earlier tests may have left, so the later checks see only this test's
    // calls.
    CurrentLog().Clear();
    {
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr);
        for (int i = 0; i < 1000; ++i) {
            dev->SetRenderState(D3DRS_ALPHABLENDENABLE, DWORD(i & 1));
            dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
            dev->SetTexture(0, nullptr);
            dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 0);
        }
        EXPECT_NE(dev->SetRenderState(D3DRENDERSTATETYPE(9999), 1), D3D_OK);  // refusals are not kept either
    }
    // Read after the device is gone, so its destruction is covered too.
    EXPECT_TRUE(CurrentLog().Lines().empty());
    {
        // The counterpart: a scope switches logging on, and its end switches it off again and
        // leaves nothing in the current log.
        ScopedRecordingD3D9 rec;
        EXPECT_TRUE(platform::d3d9::Recording());
        fakes::Device dev;
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        EXPECT_EQ(rec.Log().Count("SetRenderState(27, 1)"), 1u);
    }
    EXPECT_FALSE(platform::d3d9::Recording());
    EXPECT_TRUE(CurrentLog().Lines().empty());
}

TEST_F(Recording, InjectedFaults)
{
    // Kept constant and copied by each check, since device creation may write into its parameters,
    // as the back-buffer case shows.
    const D3DPRESENT_PARAMETERS params = fakes::PresentParams(32, 32);
    struct Case {
        const char* what;
        Faults faults;
        // Runs against a fresh factory with the case's faults in place, and gets the recording
        // scope so that it can change them midway. An empty function means that the factory itself
        // must be missing. It returns void because the ASSERT macros need that; one that fails
        // leaves only its own check.
        std::function<void(IDirect3D9*, ScopedRecordingD3D9&)> check;
    } cases[] = {
        {"no factory object", Make([](Faults& f) { f.noFactory = true; }), nullptr},
        {"one device kind fails", Make([](Faults& f) { f.failingDevices = {{D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING}}; }),
         [&](IDirect3D9* d3d, ScopedRecordingD3D9&) {
             D3DPRESENT_PARAMETERS p = params;
             IDirect3DDevice9* dev = nullptr;
             // The fault names a pair of device type and vertex processing, so the same type with
             // software processing must still work.
             EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &dev),
                       D3DERR_NOTAVAILABLE);
             EXPECT_EQ(dev, nullptr);
             ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &dev), D3D_OK);
             dev->Release();
         }},
        {"back-buffer count changed", Make([](Faults& f) { f.forcedBackBufferCount = 2; }),
         [&](IDirect3D9* d3d, ScopedRecordingD3D9&) {
             D3DPRESENT_PARAMETERS p = params;
             IDirect3DDevice9* dev = nullptr;
             // The first attempt fails but writes the count of 2 into the parameters. Passing the
             // same changed structure again succeeds, which is the retry a caller is expected to
             // make.
             EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &dev),
                       D3DERR_INVALIDCALL);
             EXPECT_EQ(p.BackBufferCount, 2u);
             ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &dev), D3D_OK);
             dev->Release();
         }},
        {"resources and locks fail",
         Make([](Faults& f) {
             // Only the listed kinds fail. Index buffers can still be created, which gives the
             // lock fault something to act on.
             f.failingResources = {D3DRTYPE_TEXTURE, D3DRTYPE_VERTEXBUFFER};
             f.failLocks = true;
         }),
         [&](IDirect3D9* d3d, ScopedRecordingD3D9&) {
             D3DPRESENT_PARAMETERS p = params;
             IDirect3DDevice9* dev = nullptr;
             ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &dev), D3D_OK);
             IDirect3DTexture9* tex = nullptr;
             EXPECT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3DERR_OUTOFVIDEOMEMORY);
             IDirect3DVertexBuffer9* vb = nullptr;
             EXPECT_EQ(dev->CreateVertexBuffer(16, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3DERR_OUTOFVIDEOMEMORY);
             IDirect3DIndexBuffer9* ib = nullptr;
             ASSERT_EQ(dev->CreateIndexBuffer(16, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
             void* data = nullptr;
             EXPECT_EQ(ib->Lock(0, 0, &data, 0), D3DERR_INVALIDCALL);
             ib->Release();
             dev->Release();
         }},
        {"lost, then not reset, then a failing reset",
         Make([](Faults& f) {
             // Present reports the first entry without using it up, while each
             // TestCooperativeLevel call takes one: lost, lost again, then not reset.
             f.lostSequence = {D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET};
             f.failReset = true;
         }),
         [&](IDirect3D9* d3d, ScopedRecordingD3D9& rec) {
             D3DPRESENT_PARAMETERS p = params;
             IDirect3DDevice9* dev = nullptr;
             ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &dev), D3D_OK);
             EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
             EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
             EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
             EXPECT_NE(dev->Reset(&p), D3D_OK);
             // Faults can be changed under a living device. With them cleared the same Reset
             // succeeds and the device presents again.
             rec.SetFaults({});
             EXPECT_EQ(dev->Reset(&p), D3D_OK);
             EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);
             EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
             dev->Release();
         }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            ScopedRecordingD3D9 rec({GameProfile(), c.faults});
            IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
            if (!c.check) {
                EXPECT_EQ(d3d, nullptr);
                // Leaves the round at once, as there is no factory to check or release.
                continue;
            }
            ASSERT_NE(d3d, nullptr);
            c.check(d3d, rec);
            d3d->Release();
        }
        // Runs after the scope has closed, so each fault path has to free what it created, failed
        // attempts included.
        EXPECT_EQ(LiveObjectCount(), 0u);
    }
}

TEST_F(Recording, BindingsKeepResourcesAliveUntilReleased)
{
    ScopedRecordingD3D9 rec;
    {
        fakes::Device dev;
        IDirect3DTexture9* tex = nullptr;
        ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
        // Binding gives the device a reference of its own.
        dev->SetTexture(0, tex);
        IDirect3DSurface9* level = nullptr;
        tex->GetSurfaceLevel(0, &level);
        // The remaining count of 1 is the device's binding; the level surface still held here does
        // not show in it.
        EXPECT_EQ(tex->Release(), 1u);  // the device still holds it
        level->Release();
        EXPECT_GT(LiveObjectCount(), 0u);
    }
    // The device's end drops the binding, and with it the last hold on the texture.
    EXPECT_EQ(LiveObjectCount(), 0u);
}

TEST_F(Recording, HardwareCursorTakesAColourImageWithItsHotSpot)
{
    ScopedRecordingD3D9 scope;
    fakes::Device dev;
    ASSERT_TRUE(dev.device);
    IDirect3DSurface9 *image = nullptr, *plain = nullptr, *huge = nullptr;
    // Three images, each to test one rule: a good one, one without alpha, and one with the right
    // format but 300 pixels wide, so that only its size can be refused.
    ASSERT_EQ(dev->CreateOffscreenPlainSurface(32, 32, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &image, nullptr), D3D_OK);
    ASSERT_EQ(dev->CreateOffscreenPlainSurface(32, 32, D3DFMT_X8R8G8B8, D3DPOOL_SCRATCH, &plain, nullptr), D3D_OK);
    ASSERT_EQ(dev->CreateOffscreenPlainSurface(300, 8, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &huge, nullptr), D3D_OK);
    EXPECT_EQ(dev->SetCursorProperties(3, 4, image), D3D_OK);
    // Columns run from 0 to 31, so a hot spot at 32 is the first one outside.
    EXPECT_NE(dev->SetCursorProperties(32, 0, image), D3D_OK);  // hot spot outside
    EXPECT_NE(dev->SetCursorProperties(0, 0, plain), D3D_OK);   // no alpha
    EXPECT_NE(dev->SetCursorProperties(0, 0, huge), D3D_OK);
    EXPECT_NE(dev->SetCursorProperties(0, 0, nullptr), D3D_OK);
    // ShowCursor returns the previous state, not the new one: hidden before the first call, shown
    // before the second.
    EXPECT_FALSE(dev->ShowCursor(TRUE));
    EXPECT_TRUE(dev->ShowCursor(FALSE));
    dev->SetCursorPosition(10, 20, D3DCURSOR_IMMEDIATE_UPDATE);
    // The image is logged by its size, and 0x1 is the immediate-update flag.
    EXPECT_EQ(scope.Log().Count("SetCursorProperties(3, 4, 32x32)"), 1u);
    EXPECT_EQ(scope.Log().Count("SetCursorPosition(10, 20, 0x1)"), 1u);
    image->Release();
    plain->Release();
    huge->Release();
}

// Further render targets exist only on a device whose capabilities count
// them: bound, read, cleared with target 0, unbound, and let go by a reset.
TEST_F(Recording, FurtherRenderTargetsUpToTheDevicesCount)
{
    {
        ScopedRecordingD3D9 rec;  // the game profile: one target
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr);
        D3DCAPS9 caps{};
        dev->GetDeviceCaps(&caps);
        EXPECT_EQ(caps.NumSimultaneousRTs, 1u);
        IDirect3DSurface9* rt = nullptr;
        ASSERT_EQ(dev->CreateRenderTarget(64, 64, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &rt, nullptr), D3D_OK);
        EXPECT_EQ(dev->SetRenderTarget(1, rt), D3DERR_INVALIDCALL);
        // Even unbinding is refused here, since index 1 does not exist on a device with one
        // target.
        EXPECT_EQ(dev->SetRenderTarget(1, nullptr), D3DERR_INVALIDCALL);
        rt->Release();
    }
    RecordingConfig config;
    config.profile = RichProfile();
    // Declared outside the block, so the log can still be read after the device has gone.
    ScopedRecordingD3D9 rec(config);
    {
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr);
        IDirect3DSurface9 *rt = nullptr, *got = nullptr;
        ASSERT_EQ(dev->CreateRenderTarget(64, 64, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &rt, nullptr), D3D_OK);
        // Target 2 exists but is empty, which is reported as not found; an index beyond the
        // device's count is an invalid call instead.
        EXPECT_EQ(dev->GetRenderTarget(2, &got), D3DERR_NOTFOUND);
        ASSERT_EQ(dev->SetRenderTarget(2, rt), D3D_OK);
        ASSERT_EQ(dev->GetRenderTarget(2, &got), D3D_OK);
        EXPECT_EQ(got, rt);
        // GetRenderTarget adds a reference for the caller, who has to release it.
        got->Release();
        // One clear reaches the bound further target as well as target 0, which the pixel read
        // from rt shows.
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0);
        EXPECT_EQ(fakes::PixelRgb(rt, 5, 5), 0x123456u);
        // Targets are numbered 0 to 3 here, so 4 is the first past the end. The next line is the
        // other rule: target 0 can be replaced but not left empty.
        EXPECT_EQ(dev->SetRenderTarget(4, rt), D3DERR_INVALIDCALL);
        EXPECT_EQ(dev->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
        ASSERT_EQ(dev->SetRenderTarget(2, nullptr), D3D_OK);
        EXPECT_EQ(dev->GetRenderTarget(2, &got), D3DERR_NOTFOUND);
        ASSERT_EQ(dev->SetRenderTarget(3, rt), D3D_OK);
        D3DPRESENT_PARAMETERS p = fakes::PresentParams(64, 64);
        // The reset succeeds while the test still holds the surface. It drops only the binding, so
        // the surface can be bound again afterwards.
        ASSERT_EQ(dev->Reset(&p), D3D_OK);
        EXPECT_EQ(dev->GetRenderTarget(3, &got), D3DERR_NOTFOUND);
        ASSERT_EQ(dev->SetRenderTarget(1, rt), D3D_OK);
        rt->Release();  // the device keeps it bound until it goes
    }
    EXPECT_EQ(rec.Log().Count("SetRenderTarget(2, surface)"), 1u);
    // The two refusals are index 4 and the null target 0. Those of the one-target device went to
    // the earlier scope and are not counted here.
    EXPECT_EQ(rec.Log().Count("error: SetRenderTarget"), 2u);
    EXPECT_EQ(LiveObjectCount(), 0u);
}
