// Switching display settings and recovering a lost device: Recreate's three
// answers, the reset order, and CheckDevice across a device loss.
#include <gtest/gtest.h>

#include "DX9RenderStateCache.h"
#include "NiDX9RenderTarget.h"
#include "NiDX9TextureData.h"
#include "NiRenderedTexture.h"
#include "RendererTestSupport.h"

using namespace platform::d3d9;

namespace {

// Each test starts with a windowed renderer on a fault-free recording device and an empty log, so
// Reset calls counted later come from the test itself.
class Reset : public fakes::RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        Install({RichProfile(), {}});
        ASSERT_NE(Make(fakes::WindowedParams()), nullptr) << LastError();
        Log().Clear();
    }
    // Returns a reference to the live parameters. Tests that compare before and after must take a
    // copy first, or they would compare the structure with itself.
    const D3DPRESENT_PARAMETERS& Params() { return m_renderer->GetDefaultRenderTarget()->GetPresentParams(); }
    int32_t FullScreen(uint32_t width, uint32_t height)
    {
        return m_renderer->Recreate(width, height, NiDX9Renderer::CREATE_FULLSCREEN | NiDX9Renderer::CREATE_STENCIL,
                                    nullptr, 0, D3DFMT_UNKNOWN, 1, 0, 0, 1, 0);
    }
    void SetFaults(const Faults& faults) { m_rec->SetFaults(faults); }
};

TEST_F(Reset, RecreateIntoAListedFullScreenMode)
{
    EXPECT_EQ(FullScreen(800, 600), NiDX9Renderer::RECREATE_OK);
    EXPECT_EQ(Log().Count("Reset(800, 600"), 1u);
    // The counter goes by resets that succeed, not by calls: in the fallback test two Reset calls
    // raise it by one.
    EXPECT_EQ(m_renderer->GetResetCount(), 1u);
    EXPECT_FALSE(Params().Windowed);
    EXPECT_EQ(Params().FullScreen_RefreshRateInHz, 0u);
    EXPECT_EQ(m_renderer->GetScreenWidth(), 800u);
    EXPECT_EQ(m_renderer->GetScreenHeight(), 600u);
    EXPECT_EQ(m_renderer->GetCurrentRenderTarget(), m_renderer->GetDefaultRenderTarget());
}

TEST_F(Reset, AnUnlistedSizeIsRefusedBeforeAnyReset)
{
    const D3DPRESENT_PARAMETERS before = Params();
    EXPECT_EQ(FullScreen(1280, 1024), NiDX9Renderer::RECREATE_FAILED);
    EXPECT_EQ(Log().Count("Reset("), 0u);
    // A refusal must leave the parameters untouched, so the whole structure is compared byte by
    // byte.
    EXPECT_EQ(std::memcmp(&Params(), &before, sizeof(before)), 0);
    EXPECT_EQ(LastError(), "Creation failed: Could not match desired fullscreen mode");
}

TEST_F(Reset, AFailedNewResetFallsBackToTheOldParameters)
{
    const D3DPRESENT_PARAMETERS before = Params();
    Faults faults;
    // One failure hits the Reset with the new parameters, and the second Reset, with the old ones,
    // succeeds. Hence two calls, one counted reset and RECREATE_KEPT_OLD.
    faults.failingResets = 1;
    SetFaults(faults);
    EXPECT_EQ(FullScreen(800, 600), NiDX9Renderer::RECREATE_KEPT_OLD);
    EXPECT_EQ(Log().Count("Reset("), 2u);
    EXPECT_EQ(std::memcmp(&Params(), &before, sizeof(before)), 0);
    EXPECT_EQ(m_renderer->GetResetCount(), 1u);

    // With two failures the fallback to the old parameters fails as well, which leaves
    // RECREATE_FAILED as the answer.
    faults.failingResets = 2;
    SetFaults(faults);
    EXPECT_EQ(FullScreen(800, 600), NiDX9Renderer::RECREATE_FAILED);
}

TEST_F(Reset, CheckDeviceWaitsUntilTheDeviceCanBeReset)
{
    Faults faults;
    // Each CheckDevice takes one answer from the list. The two DEVICELOST answers give false
    // without a reset, and DEVICENOTRESET leads to the reset. After that the list is used up and
    // the device counts as present, so the fourth call resets nothing.
    faults.lostSequence = {D3DERR_DEVICELOST, D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET};
    SetFaults(faults);
    EXPECT_FALSE(m_renderer->CheckDevice());
    EXPECT_TRUE(m_renderer->IsDeviceLost());
    EXPECT_FALSE(m_renderer->CheckDevice());
    EXPECT_EQ(m_renderer->GetResetCount(), 0u);
    EXPECT_TRUE(m_renderer->CheckDevice());
    EXPECT_FALSE(m_renderer->IsDeviceLost());
    EXPECT_EQ(m_renderer->GetResetCount(), 1u);
    EXPECT_TRUE(m_renderer->CheckDevice());
    EXPECT_EQ(m_renderer->GetResetCount(), 1u);
}

TEST_F(Reset, AFailedResetKeepsTheDeviceLost)
{
    Faults faults;
    // DEVICENOTRESET comes twice because the first attempt uses up the one failing reset. The
    // device stays marked as lost, and the next CheckDevice tries again and succeeds.
    faults.lostSequence = {D3DERR_DEVICENOTRESET, D3DERR_DEVICENOTRESET};
    faults.failingResets = 1;
    SetFaults(faults);
    EXPECT_FALSE(m_renderer->CheckDevice());
    EXPECT_TRUE(m_renderer->IsDeviceLost());
    EXPECT_TRUE(m_renderer->CheckDevice());
    EXPECT_FALSE(m_renderer->IsDeviceLost());
}

TEST_F(Reset, RenderedTexturesGetNewDataAndTheCacheItsDefaults)
{
    NiPointer<NiRenderedTexture> texture = NiRenderedTexture::Create(64, 32, m_renderer);
    NiPointer<NiRenderedCubeMap> cube = NiRenderedCubeMap::Create(32, m_renderer);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(cube, nullptr);
    // A value other than the default, so the check after the reset can tell a restored default
    // from a value left alone.
    m_renderer->GetRenderState()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

    ASSERT_TRUE(m_renderer->ResetDevice());
    EXPECT_NE(texture->GetRendererData(), nullptr);
    EXPECT_NE(cube->GetRendererData(), nullptr);
    EXPECT_EQ(m_renderer->GetRenderedTextures().size(), 1u);
    EXPECT_EQ(m_renderer->GetRenderedCubeMaps().size(), 1u);
    // The map must point to the texture's present data. A size of 1 alone would also pass with an
    // entry from before the reset.
    EXPECT_EQ(m_renderer->GetRenderedTextures().at(texture), texture->GetRendererData());
    // D3DCULL_CW is the cache's own default; the default of Direct3D 9 itself is D3DCULL_CCW.
    EXPECT_EQ(m_renderer->GetRenderState()->GetRenderState(D3DRS_CULLMODE), DWORD(D3DCULL_CW));

    // A texture that goes leaves the map.
    texture = nullptr;
    // These were the last counted references. The maps empty at once, so they do not keep the
    // textures alive themselves.
    cube = nullptr;
    EXPECT_TRUE(m_renderer->GetRenderedTextures().empty());
    EXPECT_TRUE(m_renderer->GetRenderedCubeMaps().empty());
}

}  // namespace
