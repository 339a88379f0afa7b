// Renderer creation: the device-kind fall-back, every creation failure, the
// presentation parameters, the capability checks and the destruction order.
#include <gtest/gtest.h>

#include "DX9RenderStateCache.h"
#include "NiDX9RenderTarget.h"
#include "RendererTestSupport.h"

using namespace platform::d3d9;

namespace {

class Creation : public fakes::RendererTest {};

TEST_F(Creation, WindowedOnTheGameProfile)
{
    NiDX9Renderer* r = Make(fakes::WindowedParams());
    ASSERT_NE(r, nullptr) << LastError();
    EXPECT_EQ(NiRenderer::GetRenderer(), r);
    EXPECT_NE(r->GetD3DDevice(), nullptr);
    EXPECT_NE(r->GetRenderState(), nullptr);
    EXPECT_STREQ(r->GetDriverInfo(), "Recording display adapter (HAL-PURE HWVP)");
}

}  // namespace
