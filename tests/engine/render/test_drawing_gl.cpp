// A lit, coloured mesh drawn with the default shader on the OpenGL back end,
// off screen through EGL with no display: the whole path from scene graph
// to pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "NiDX9ShaderModule.h"
#include "NiFrustum.h"
#include "NiLight.h"
#include "NiNode.h"
#include "NiPixelData.h"
#include "NiRenderProperties.h"
#include "NiTriShape.h"
#include "NiTriShapeData.h"
#include "RendererTestSupport.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowSystem.h"

using namespace platform::d3d9;
using namespace platform::win32;

namespace {

class DrawingGL : public fakes::GLRendererTest {
protected:
    void SetUp() override
    {
        GLRendererTest::SetUp();
        NiDX9ModuleStartup();
        OpenWindow(160, 120);
    }
    void TearDown() override
    {
        NiD3DShaderClearRenderer();
        m_renderer = nullptr;
        NiDX9ModuleShutdown();
        GLRendererTest::TearDown();
    }

    // 0xRRGGBB of a screenshot pixel.
    static uint32_t Pixel(const NiPixelData* shot, uint32_t x, uint32_t y)
    {
        uint32_t v = 0;
        std::memcpy(&v, shot->GetPixels() + (size_t(y) * shot->GetWidth() + x) * 4, 4);
        return v & 0xFFFFFF;
    }
};

// A square facing the camera, both windings, so culling cannot hide it;
// it covers the middle half of the view.
NiTriShape* FacingSquare()
{
    auto* p = new NiPoint3[4]{{5, -1.25f, -1.25f}, {5, -1.25f, 1.25f}, {5, 1.25f, -1.25f}, {5, 1.25f, 1.25f}};
    auto* n = new NiPoint3[4];
    for (int v = 0; v < 4; ++v)
        n[v] = NiPoint3(-1, 0, 0);
    auto* tri = new uint16_t[12]{0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1};
    return new NiTriShape(new NiTriShapeData(4, p, n, nullptr, nullptr, 0, 0, 4, tri));
}

TEST_F(DrawingGL, ALitMeshLeavesItsColourWhereItIsDrawn)
{
    ScopedBackend gl(Backend::OpenGL);
    NiDX9Renderer::CreateParams params = fakes::WindowedParams();
    params.deviceWindow = m_hMain;
    params.focusWindow = m_hMain;
    ASSERT_NE(Make(params), nullptr) << "no OpenGL through EGL: " << LastError();
    const uint32_t W = m_renderer->GetScreenWidth();
    const uint32_t H = m_renderer->GetScreenHeight();
    ASSERT_GT(W, 16u);
    ASSERT_GT(H, 16u);

    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiTriShape> square = FacingSquare();
    root->AddChildNode(square);
    auto* material = new NiMaterialProperty;
    material->SetAmbientColor(ColorRGB(0, 0, 0));
    material->SetDiffuseColor(ColorRGB(1, 0, 0));
    material->SetEmittance(ColorRGB(0, 0, 0));
    root->AttachProperty(material);
    NiPointer<NiDirectionalLight> light = new NiDirectionalLight;  // shines along +x, onto the square
    light->SetDiffuseColor(ColorRGB(1, 1, 1));
    light->SetAmbientColor(ColorRGB(0, 0, 0));
    root->AddChildNode(light);
    root->AddDynamicEffect(light);
    root->UpdateAtTime(0.0f, false);
    root->RefreshPropertyState();
    root->RefreshEffectState();

    // Looking along +x with z to the right: the square fills the middle.
    m_renderer->SetCameraData(NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1),
                              NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 100.0f, false),
                              ViewportRect(0.0f, 1.0f, 1.0f, 0.0f));
    m_renderer->SetBackgroundColor(0.0f, 0.0f, 1.0f);
    m_renderer->BeginFrame();
    ASSERT_TRUE(m_renderer->IsInFrame());
    ASSERT_TRUE(m_renderer->ClearBuffer(nullptr, NI_CLEAR_COLOR | NI_CLEAR_DEPTH));
    square->RenderImmediate(m_renderer);
    m_renderer->EndFrame();
    EXPECT_EQ(Log().Count("error"), 0u);

    NiPointer<NiPixelData> shot = m_renderer->TakeScreenShot(nullptr);
    ASSERT_NE(shot, nullptr);
    const uint32_t centre = Pixel(shot, W / 2, H / 2);
    EXPECT_GE(centre >> 16, 0xE0u) << std::hex << centre;  // lit red
    EXPECT_EQ(centre & 0xFFFF, 0u) << std::hex << centre;
    for (const auto& corner : {std::pair{2u, 2u}, std::pair{W - 3, 2u}, std::pair{2u, H - 3}, std::pair{W - 3, H - 3}})
        EXPECT_EQ(Pixel(shot, corner.first, corner.second), 0x0000FFu) << corner.first << "," << corner.second;

    // Without the light the square is black: the colour came from lighting.
    root->RemoveDynamicEffect(light);
    root->RefreshEffectState();
    m_renderer->BeginFrame();
    ASSERT_TRUE(m_renderer->ClearBuffer(nullptr, NI_CLEAR_COLOR | NI_CLEAR_DEPTH));
    square->RenderImmediate(m_renderer);
    m_renderer->EndFrame();
    shot = m_renderer->TakeScreenShot(nullptr);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(Pixel(shot, W / 2, H / 2), 0u);
    // The mesh and its material go while the renderer can drop its copies;
    // the light is let go after the renderer, whose light binder knew it.
    square = nullptr;
    root = nullptr;
    NiD3DShaderClearRenderer();
    m_renderer = nullptr;
}

}  // namespace
