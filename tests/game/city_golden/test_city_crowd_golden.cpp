// The rally's success stage at Liberty Square of the sample city, two
// seconds into its play, drawn through the renderer on the OpenGL back end
// off screen with the camera the rally placed, against its golden image;
// a person of the crowd and the ground beside it are checked by colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "../../platform/GoldenImage.h"
#include "CCity.h"
#include "CCityCamera.h"
#include "CRallyVignette.h"
#include "NiDX9Renderer.h"
#include "SampleSceneFixture.h"
#include "SceneRender.h"
#include "SceneRenderHelper.h"

namespace {

constexpr uint32_t kWidth = 512;
constexpr uint32_t kHeight = 384;

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(const platform::d3d9::RgbaImage& image, uint32_t x, uint32_t y)
{
    const size_t at = (static_cast<size_t>(y) * image.width + x) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

bool Near(const Rgb& a, const Rgb& b)
{
    return std::abs(a.r - b.r) <= fakes::kGoldenTolerance && std::abs(a.g - b.g) <= fakes::kGoldenTolerance &&
           std::abs(a.b - b.b) <= fakes::kGoldenTolerance;
}

class CrowdGoldenTest : public city_test::SampleSceneTest {
protected:
    void SetUp() override
    {
        m_pRenderer = std::make_unique<OffscreenSceneRenderer>();
        std::string error;
        ASSERT_TRUE(m_pRenderer->Start(kWidth, kHeight, error)) << "no OpenGL through EGL: " << error;
        SceneRenderer = m_pRenderer->GetRenderer();
        city_test::SampleSceneTest::SetUp();
    }
    void TearDown() override
    {
        city_test::SampleSceneTest::TearDown();
        CurrentSceneCamera = nullptr;
        SceneRenderer = nullptr;
        m_pRenderer.reset();
    }

    std::unique_ptr<OffscreenSceneRenderer> m_pRenderer;
};

} // namespace

TEST_F(CrowdGoldenTest, TheRallysCrowdAtLibertySquare)
{
    // The draws are scripted: the crowd stands where it stood when the
    // golden was made.
    std::vector<int> draws;
    for (int i = 0; i < 4999; ++i)
        draws.push_back((i * 7919 + 13) % 32768);
    crt::ScriptedRand scripted(draws);

    m_kRequest.succeeded = true;
    m_kRequest.crowdSupport = 2;
    m_kRequest.crowdEnthusiasm = 2;
    CVignette* rally = MakeScene("CRallyVignette");
    ASSERT_TRUE(rally->Start());
    CCityCamera* camera = m_pCity->GetCamera();
    ASSERT_NE(camera, nullptr);
    m_pCity->MakeCurrent();
    rally->PositionCamera(*camera);
    rally->Run();
    ASSERT_EQ(rally->m_eStage, VignetteStage::Success);
    // Two seconds of frames: the crowd cheers, the latecomers walk in.
    const float dt = 1.0f / 30.0f;
    for (int frame = 0; frame < 60; ++frame) {
        AdvanceSeconds(1.0 / 30.0);
        m_pCity->Update(dt);
        rally->OrbitCamera(*camera, dt);
    }

    NiDX9Renderer* renderer = m_pRenderer->GetRenderer();
    ASSERT_TRUE(renderer->ClearBuffer(nullptr, NI_CLEAR_COLOR | NI_CLEAR_DEPTH | NI_CLEAR_STENCIL));
    m_pCity->Render();
    ASSERT_TRUE(renderer->DisplayFrame());
    NiPointer<NiPixelData> pixels = renderer->TakeScreenShot(nullptr);
    ASSERT_NE(pixels, nullptr);
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(PixelDataToRgba(*pixels, image));
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    EXPECT_TRUE(fakes::MatchesGolden("city_rally_crowd", image));
    // A shirt of the crowd's front row, and the square's paving left of
    // it: a golden without the crowd, or drawn from elsewhere, fails here.
    EXPECT_TRUE(Near(PixelAt(image, 212, 268), Rgb{182, 104, 70}));
    EXPECT_TRUE(Near(PixelAt(image, 120, 280), Rgb{155, 150, 133}));
}
