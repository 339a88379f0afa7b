// Renderer creation: the device-kind fall-back, every creation failure with
// nothing left alive, the presentation parameters, the capability flags, the
// texture-format tables and the destruction order.
#include <gtest/gtest.h>

#include "DX9RenderStateCache.h"
#include "NiDX9RenderTarget.h"
#include "NiDX9TextureData.h"
#include "NiRenderedTexture.h"
#include "NiSourceTexture.h"
#include "RendererTestSupport.h"

using namespace platform::d3d9;

namespace {

class Creation : public fakes::RendererTest {
protected:
    // The renderer's presentation parameters.
    const D3DPRESENT_PARAMETERS& Params() { return m_renderer->GetDefaultRenderTarget()->GetPresentParams(); }
};

Profile WithoutPureDevice()
{
    Profile p = GameProfile();
    p.caps.DevCaps &= ~DWORD(D3DDEVCAPS_PUREDEVICE);
    return p;
}

struct FallBackCase {
    const char* name;
    std::vector<std::pair<D3DDEVTYPE, DWORD>> failing;
    const char* driver;  // null: creation fails
    bool mixed, software;
};

TEST_F(Creation, KindZeroFallsBackThroughTheHardwareKinds)
{
    const FallBackCase cases[] = {
        {"no pure device", {}, "Recording display adapter (HAL- HWVP)", false, false},
        {"no hardware processing", {{D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING}},
         "Recording display adapter (HAL- MIXVP)", true, true},
        {"software only",
         {{D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING}, {D3DDEVTYPE_HAL, D3DCREATE_MIXED_VERTEXPROCESSING}},
         "Recording display adapter (HAL- SWVP)", false, true},
        {"nothing works",
         {{D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING},
          {D3DDEVTYPE_HAL, D3DCREATE_MIXED_VERTEXPROCESSING},
          {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING}},
         nullptr, false, false},
    };
    for (const FallBackCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingConfig config;
        config.profile = WithoutPureDevice();
        config.faults.failingDevices = c.failing;
        Install(config);
        NiDX9Renderer* r = Make(fakes::WindowedParams());
        if (!c.driver) {
            EXPECT_EQ(r, nullptr);
            // A software-processing hardware device failing leaves the text as it was.
            EXPECT_EQ(LastError(), "");
            EXPECT_EQ(LiveObjectCount(), 1u);  // only the factory object
            EXPECT_EQ(NiRenderer::GetRenderer(), nullptr);
            continue;
        }
        ASSERT_NE(r, nullptr) << LastError();
        EXPECT_STREQ(r->GetDriverInfo(), c.driver);
        EXPECT_EQ(r->GetMixedVertexProcessing(), c.mixed);
        EXPECT_EQ(r->GetSWVertexProcessing(), c.software);
        m_renderer = nullptr;
        NiDX9Renderer::UnloadD3D9();
        EXPECT_EQ(LiveObjectCount(), 0u);
        NiDX9Renderer::AddDefaultAdapterFormats();
    }
}

struct FailureCase {
    const char* name;
    Profile profile;
    Faults faults;
    NiDX9Renderer::CreateParams params;
    const char* text;
};

TEST_F(Creation, EveryFailureReportsItsTextAndLeavesNothingAlive)
{
    auto kind = [](int32_t k) {
        NiDX9Renderer::CreateParams p = fakes::WindowedParams();
        p.deviceKind = k;
        return p;
    };
    Profile noRef = GameProfile();
    noRef.refDevice = false;
    Profile oneStage = GameProfile();
    oneStage.caps.MaxSimultaneousTextures = 1;
    Profile noDepth = GameProfile();
    noDepth.depthFormats.clear();
    Profile noDisplay = GameProfile();
    noDisplay.displayFormats.clear();
    Profile noTextures = GameProfile();
    noTextures.textureFormats = {D3DFMT_DXT1};
    Faults noFactory;
    noFactory.noFactory = true;
    Faults refFails;
    refFails.failingDevices = {{D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING}};
    Faults refHwFails;
    refHwFails.failingDevices = {{D3DDEVTYPE_REF, D3DCREATE_HARDWARE_VERTEXPROCESSING},
                                 {D3DDEVTYPE_REF, D3DCREATE_MIXED_VERTEXPROCESSING}};
    NiDX9Renderer::CreateParams badAdapter = fakes::WindowedParams();
    badAdapter.adapter = 1;

    const FailureCase cases[] = {
        {"no factory", GameProfile(), noFactory, fakes::WindowedParams(),
         "Creation failed: Could not initialize DirectX9"},
        {"kind out of range", GameProfile(), {}, kind(7), "Creation failed: Invalid 3D device type"},
        {"adapter past the count", GameProfile(), {}, badAdapter, "Creation failed: Invalid Adapter"},
        {"no reference device", noRef, {}, kind(4), "Creation failed: Invalid 3D device type"},
        {"reference device fails", GameProfile(), refFails, kind(4),
         "Creation failed: Could not create reference device"},
        {"kind 5 fails twice", GameProfile(), refHwFails, kind(5), "Creation failed: Invalid 3D device type"},
        {"one texture stage", oneStage, {}, fakes::WindowedParams(),
         "Creation failed: Device does not support single-pass multi-texture"},
        {"no depth format", noDepth, {}, fakes::WindowedParams(),
         "Creation failed: Could not find desired depth/stencil format"},
        {"no display format", noDisplay, {}, fakes::WindowedParams(),
         "Creation failed: Could not find desired framebuffer format"},
        {"full-screen size not listed", GameProfile(), {}, fakes::FullScreenParams(1280, 1024),
         "Creation failed: Could not match desired fullscreen mode"},
        {"no plain texture default", noTextures, {}, fakes::WindowedParams(), ""},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        NiDX9Renderer::ClearLastError();
        Install({c.profile, c.faults});
        EXPECT_EQ(Make(c.params), nullptr);
        EXPECT_EQ(LastError(), c.text);
        EXPECT_EQ(NiRenderer::GetRenderer(), nullptr);
        // Nothing but the factory object the binding keeps.
        EXPECT_EQ(LiveObjectCount(), c.faults.noFactory ? 0u : 1u);
        NiDX9Renderer::UnloadD3D9();
        EXPECT_EQ(LiveObjectCount(), 0u);
        NiDX9Renderer::AddDefaultAdapterFormats();
    }
}

TEST_F(Creation, BackBufferCountIsKeptBetweenOneAndThree)
{
    for (auto [asked, made] : {std::pair<uint32_t, UINT>{5, 3}, {0, 1}, {2, 2}}) {
        NiDX9Renderer::CreateParams p = fakes::WindowedParams();
        p.backBufferCount = asked;
        ASSERT_NE(Make(p), nullptr) << LastError();
        EXPECT_EQ(Params().BackBufferCount, made) << asked;
    }
}

TEST_F(Creation, ABackBufferCountTheDeviceChangesIsTriedOnce)
{
    RecordingConfig config;
    config.faults.forcedBackBufferCount = 2;
    Install(config);
    NiDX9Renderer::CreateParams p = fakes::WindowedParams();
    ASSERT_NE(Make(p), nullptr) << LastError();
    EXPECT_EQ(Params().BackBufferCount, 2u);
    EXPECT_EQ(Log().Count("CreateDevice("), 2u);
}

TEST_F(Creation, WindowedUsesTheImmediateIntervalAndNoRefreshRate)
{
    NiDX9Renderer::CreateParams p = fakes::WindowedParams();
    p.presentationInterval = 1;
    p.refreshRate = 75;
    ASSERT_NE(Make(p), nullptr) << LastError();
    EXPECT_EQ(Params().PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(Params().FullScreen_RefreshRateInHz, 0u);
    EXPECT_TRUE(Params().Windowed);
    EXPECT_EQ(Params().SwapEffect, D3DSWAPEFFECT_FLIP);
}

TEST_F(Creation, FullScreenTakesTheClosestListedRateAndAnIntervalTheDeviceHas)
{
    NiDX9Renderer::CreateParams p = fakes::FullScreenParams(1024, 768);
    p.refreshRate = 80;
    p.presentationInterval = 2;  // two: the profile lists immediate and one only
    ASSERT_NE(Make(p), nullptr) << LastError();
    EXPECT_EQ(Params().FullScreen_RefreshRateInHz, 85u);
    EXPECT_EQ(Params().PresentationInterval, D3DPRESENT_INTERVAL_ONE);
    EXPECT_FALSE(Params().Windowed);
    EXPECT_EQ(m_renderer->GetScreenWidth(), 1024u);
    EXPECT_EQ(m_renderer->GetScreenHeight(), 768u);
}

TEST_F(Creation, MultisampleValues)
{
    Install({RichProfile(), {}});
    struct {
        int32_t value;
        int32_t swapKind;
        D3DMULTISAMPLE_TYPE type;
        D3DSWAPEFFECT swap;
        DWORD flags;
        uint32_t targets;
    } cases[] = {
        {1, NiDX9Renderer::SWAP_FLIP, D3DMULTISAMPLE_NONE, D3DSWAPEFFECT_FLIP, D3DPRESENTFLAG_LOCKABLE_BACKBUFFER, 4},
        {4, NiDX9Renderer::SWAP_FLIP, D3DMULTISAMPLE_TYPE(4), D3DSWAPEFFECT_DISCARD, 0, 1},
        {4, NiDX9Renderer::SWAP_COPY, D3DMULTISAMPLE_TYPE(4), D3DSWAPEFFECT_DISCARD, 0, 1},
        // Not supported: none, but the swap effect still discards.
        {8, NiDX9Renderer::SWAP_COPY, D3DMULTISAMPLE_NONE, D3DSWAPEFFECT_DISCARD, 0, 4},
        {0, NiDX9Renderer::SWAP_COPY, D3DMULTISAMPLE_NONE, D3DSWAPEFFECT_COPY, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        NiDX9Renderer::CreateParams p = fakes::WindowedParams();
        p.multisample = c.value;
        p.swapKind = c.swapKind;
        ASSERT_NE(Make(p), nullptr) << LastError();
        EXPECT_EQ(Params().MultiSampleType, c.type);
        EXPECT_EQ(Params().SwapEffect, c.swap);
        EXPECT_EQ(Params().Flags, c.flags);
        EXPECT_EQ(m_renderer->GetNumSimultaneousRenderTargets(), c.targets);
    }
}

TEST_F(Creation, CapabilityFlagsAndLimits)
{
    ASSERT_NE(Make(fakes::WindowedParams()), nullptr) << LastError();
    // Stencil from the D24S8 depth buffer, no W-buffer, no skinning.
    EXPECT_EQ(m_renderer->GetFlags(), 0xEDu);
    EXPECT_EQ(m_renderer->GetProjectedTextureFlags(), DWORD(D3DTTFF_COUNT3 | D3DTTFF_PROJECTED));
    EXPECT_EQ(m_renderer->GetMaxStreams(), 16u);

    NiDX9Renderer::CreateParams noStencil = fakes::WindowedParams();
    noStencil.flags = NiDX9Renderer::CREATE_16BIT;
    ASSERT_NE(Make(noStencil), nullptr) << LastError();
    EXPECT_EQ(Params().AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(m_renderer->GetFlags(), 0x6Du);

    Install({RichProfile(), {}});
    ASSERT_NE(Make(fakes::WindowedParams()), nullptr) << LastError();
    EXPECT_EQ(m_renderer->GetFlags(), 0xEDu | NI_RENDERER_WBUFFER | NI_RENDERER_HW_SKINNING);
    EXPECT_TRUE(m_renderer->GetMRTIndependentBitDepths());

    // Software vertex processing blends four matrices whatever the device says.
    Install();
    NiDX9Renderer::CreateParams software = fakes::WindowedParams();
    software.deviceKind = NiDX9Renderer::KIND_HAL_SWVP;
    ASSERT_NE(Make(software), nullptr) << LastError();
    EXPECT_EQ(m_renderer->GetMaxVertexBlendMatrices(), 4u);
    EXPECT_TRUE(m_renderer->GetFlags() & NI_RENDERER_HW_SKINNING);
    EXPECT_STREQ(m_renderer->GetDriverInfo(), "Recording display adapter (HAL- SWVP)");
}

TEST_F(Creation, TextureFormatTablesComeFromTheDevice)
{
    ASSERT_NE(Make(fakes::WindowedParams()), nullptr) << LastError();
    const TextureFormatTable& plain = m_renderer->GetTextureFormats(NiDX9Renderer::TABLE_TEXTURE);
    for (int slot : {0, 1, 2, 3, 4, 5}) {
        ASSERT_NE(plain[slot], nullptr) << slot;
        EXPECT_EQ(plain[slot]->d3dFormat, kSlotFormats[slot]);
        EXPECT_EQ(plain[slot]->slot, slot);
    }
    for (int slot : {6, 7, 8, 9, 10, 11, 12, 13})
        EXPECT_EQ(plain[slot], nullptr) << slot;
    EXPECT_EQ(m_renderer->GetDefaultFormat(NiDX9Renderer::TABLE_TEXTURE)->d3dFormat, D3DFMT_R5G6B5);
    // The game profile has no cube maps.
    EXPECT_EQ(m_renderer->GetDefaultFormat(NiDX9Renderer::TABLE_CUBE), nullptr);
    // Render targets R5G6B5, X8R8G8B8, A8R8G8B8: the last colour slot is the default.
    EXPECT_EQ(m_renderer->GetDefaultRenderTargetSlot(), 5u);
    EXPECT_TRUE(NiRenderedTexture::GetDefaultPixelFormat().SameFormat(
        m_renderer->GetTextureFormats(NiDX9Renderer::TABLE_RENDER_TARGET)[5]->pixelFormat));
    EXPECT_EQ(m_renderer->GetRenderTargetDepthFormat(5), D3DFMT_D24S8);
    EXPECT_EQ(m_renderer->GetRenderTargetDepthFormat(0), D3DFMT_UNKNOWN);
    EXPECT_EQ(m_renderer->GetAdapterFormat(), D3DFMT_X8R8G8B8);

    // The two-texel texture: black, then white, in the plain default format.
    NiSourceTexture* twoTexel = m_renderer->GetTwoTexelTexture();
    ASSERT_NE(twoTexel, nullptr);
    auto* data = static_cast<NiDX9SourceTextureData*>(twoTexel->GetRendererData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetWidth(), 2u);
    EXPECT_EQ(data->GetHeight(), 1u);
    auto* texture = static_cast<IDirect3DTexture9*>(data->GetD3DTexture());
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto* texels = static_cast<const uint16_t*>(locked.pBits);
    EXPECT_EQ(texels[0], 0x0000);
    EXPECT_EQ(texels[1], 0xFFFF);
    texture->UnlockRect(0);
}

TEST_F(Creation, BitsPerPixelByFormatCode)
{
    const std::pair<D3DFORMAT, uint32_t> cases[] = {
        {D3DFMT_R8G8B8, 24},       {D3DFMT_A8R8G8B8, 32},        {D3DFMT_R5G6B5, 16}, {D3DFMT_D16, 16},
        {D3DFMT_P8, 8},            {D3DFMT_A16B16G16R16, 64},    {D3DFMT_A32B32G32R32F, 128},
        {D3DFMT_UNKNOWN, 0},       {D3DFMT_CxV8U8, 16},          {118, 0},
        {D3DFMT_DXT1, 0},  // past the table
    };
    for (auto [format, bits] : cases)
        EXPECT_EQ(NiDX9Renderer::GetFormatBits(format), bits) << format;
}

TEST_F(Creation, HelpersExistAndTheCacheHasItsDefaults)
{
    ASSERT_NE(Make(fakes::WindowedParams()), nullptr) << LastError();
    EXPECT_NE(m_renderer->GetLightBinder(), nullptr);
    EXPECT_NE(m_renderer->GetTextureResolver(), nullptr);
    EXPECT_NE(m_renderer->GetVertexPacker(), nullptr);
    EXPECT_NE(m_renderer->GetIndexBufferManager(), nullptr);
    EXPECT_NE(m_renderer->GetStaticGroup(), nullptr);
    EXPECT_NE(m_renderer->GetVolatileGroup(), nullptr);
    EXPECT_EQ(m_renderer->GetRenderState()->GetRenderState(D3DRS_CULLMODE), DWORD(D3DCULL_CW));
    EXPECT_EQ(m_renderer->GetCurrentRenderTarget(), m_renderer->GetDefaultRenderTarget());
    // The initial camera: near 0.1 and far 1 on the whole target.
    EXPECT_FLOAT_EQ(m_renderer->GetNearDistance(), 0.1f);
    EXPECT_FLOAT_EQ(m_renderer->GetDepthRange(), 0.9f);
    EXPECT_EQ(m_renderer->GetViewport().Width, m_renderer->GetScreenWidth());
}

TEST_F(Creation, DestructionLeavesNoDeviceObjectEvenWithTexturesAlive)
{
    ASSERT_NE(Make(fakes::WindowedParams()), nullptr) << LastError();
    NiPointer<NiPixelData> pixels = new NiPixelData(4, 4, PixelFormat::RGBA32(), 1);
    NiPointer<NiSourceTexture> texture = NiSourceTexture::CreateFromPixelData(pixels, FormatPrefs{});
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(texture->GetRendererData(), nullptr);
    m_renderer = nullptr;
    EXPECT_EQ(texture->GetRendererData(), nullptr);
    EXPECT_EQ(LiveObjectCount(), 1u);  // only the factory object
}

}  // namespace
