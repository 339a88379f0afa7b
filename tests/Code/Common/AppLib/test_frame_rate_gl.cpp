// The frame-rate digits drawn by the screen-space camera on the OpenGL back
// end, off screen through EGL, against a golden image.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../../../platform/GoldenImage.h"
#include "AppFrameRate.h"
#include "DX9Select.h"
#include "NiApplication.h"
#include "NiDX9Renderer.h"
#include "NiScreenSpaceCamera.h"
#include "RendererTestSupport.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowSystem.h"

using namespace platform::win32;

namespace {

// Draws the frame-rate digits with the OpenGL back end and compares the pixels read back with a
// stored image. The fixture opens a 64 by 32 main window and a child of the same size to render
// into; the test creates the renderer, feeds the counter made-up frame times, renders one frame
// and reads it back. The camera and the current time reach the display through NiApplication
// statics, so both must be set before it is used and reset afterwards.
class FrameRateGL : public fakes::GLRendererTest {
protected:
    void SetUp() override
    {
        GLRendererTest::SetUp();
        OpenWindow(64, 32, WS_CAPTION);
        m_hRender = OpenChild(64, 32);
    }
    void TearDown() override
    {
        // A failed ASSERT returns from the test before its own reset, so the camera reference is
        // dropped here too, ahead of the base teardown.
        NiApplication::ms_spScreenSpaceCamera = nullptr;
        NiApplication::CurrentFrameTime = 0.0f;
        GLRendererTest::TearDown();
    }

    HWND m_hRender = nullptr;
};

TEST_F(FrameRateGL, Rate123DrawnThroughEglMatchesTheGoldenImage)
{
    platform::d3d9::ScopedBackend gl(platform::d3d9::Backend::OpenGL);
    NiPointer<NiRenderer> renderer =
        DX9Select::CreateRenderer(m_hMain, m_hRender, 0, 32, 0, 0, 1, false, false, false, false, false, true, false);
    ASSERT_NE(renderer, nullptr) << "no OpenGL through EGL: " << LastError();
    m_renderer = static_cast<NiDX9Renderer*>(static_cast<NiRenderer*>(renderer));
    renderer = nullptr;

    NiPointer<NiScreenSpaceCamera> camera = new NiScreenSpaceCamera;
    camera->SetRenderer(m_renderer);
    camera->FitToScreen();
    camera->UpdateAtTime(0.0f, true);
    NiApplication::ms_spScreenSpaceCamera = camera;

    platform::d3d9::RgbaImage image;
    {
        AppFrameRate display(0);
        // 20 frames 1/123.4 s apart.
        for (int i = 0; i <= 20; ++i) {
            // Calls 0 to 20 span 20 intervals: 20 / 123.4 is about 0.162 s, and 20 / 0.162 gives
            // the rate back.
            NiApplication::CurrentFrameTime = float(i) / 123.4f;
            display.CountFrame();
        }
        // A wrong rate stops the test here, before it could appear as an unexplained image
        // mismatch.
        ASSERT_NEAR(display.GetRate(), 123.4f, 0.05f);
        display.SetVisible(true);
        display.Draw();

        m_renderer->SetBackgroundColor(0.2f, 0.4f, 0.8f);
        camera->ClearViewport(NI_CLEAR_COLOR | NI_CLEAR_DEPTH);
        camera->RenderScene();
        ASSERT_TRUE(fakes::ReadBackBuffer(m_renderer->GetD3DDevice(), &image));
        // Hidden while the camera static is still set; the static is cleared only after display
        // has gone out of scope.
        display.SetVisible(false);
    }
    NiApplication::ms_spScreenSpaceCamera = nullptr;
    camera = nullptr;
    ASSERT_EQ(image.width, 64u);
    ASSERT_EQ(image.height, 32u);
    EXPECT_TRUE(fakes::MatchesGolden("frame_rate_123", image));
}

}  // namespace
