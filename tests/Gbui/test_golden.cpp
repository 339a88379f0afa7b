// The library's root node under its screen-space camera with texts in the
// shipped font (pixel and relative units, shadowed, centred, right-aligned,
// wrapped, clipped through half a glyph), drawn through the renderer on the
// OpenGL back end off screen, against tests/data/golden/gbui/texts.png.
#include <gtest/gtest.h>

#include <cmath>

#include "../platform/GoldenImage.h"
#include "GoldenPixels.h"
#include "EngineFiles.h"
#include "NiDX9Renderer.h"
#include "SceneRender.h"
#include "ZQBaseFont.h"
#include "gbuiFiles.h"
#include "gbuiLib.h"
#include "gbuiScreenMetrics.h"
#include "gbuiString2D.h"

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 160;

using gbuitest::CountNear;
using gbuitest::PixelAt;
using gbuitest::Rgb;

TEST(GbuiGolden, TextsUnderTheScreenSpaceCamera)
{
    ScopedEngineDataRoot dataRoot(std::filesystem::path(VLTR_SOURCE_DIR) / "data");
    OffscreenSceneRenderer offscreen;
    std::string error;
    ASSERT_TRUE(offscreen.Start(kWidth, kHeight, error)) << "no OpenGL through EGL: " << error;
    NiDX9Renderer* renderer = offscreen.GetRenderer();
    gbuiScreenMetrics::Get()->SetHeight(float(kHeight));
    gbuiScreenMetrics::Get()->SetWidth(float(kWidth));
    SetGbuiRootFolder("Fonts", nullptr);

    NiPointer<NiScreenSpaceCamera> camera = new NiScreenSpaceCamera;
    camera->SetRenderer(renderer);
    camera->FitToScreen();
    NiPointer<NiAVObject> scene = camera->GetScene();
    gbuiLib* lib = gbuiLib::Get();
    lib->SetScreenSpaceCamera(camera);
    ZQBaseFont* font = lib->GetFontManager()->GetFont("DejaVuSans.cel");
    ASSERT_NE(font, nullptr);

    const NiColorA white(1, 1, 1, 1), yellow(1, 1, 0, 1), red(1, 0.2f, 0.2f, 1), green(0.3f, 1, 0.3f, 1);
    std::vector<NiPointer<gbuiString2D>> texts;
    auto add = [&](const char* text, float x, float y, const NiColorA& colour, uint32_t flags, float wrap = 0.0f) {
        NiPointer<gbuiString2D> t = new gbuiString2D(font, x, y, 0, colour, flags, 1.0f, 1.0f, wrap, 0.0f);
        t->SetText(text);
        lib->GetRootNode()->AddChildNode(t->GetNode());
        texts.push_back(t);
        return t;
    };
    add("Pixels", 8, 8, white, 0);
    // One font pixel to one screen pixel of this 160-pixel-high screen.
    add("Relative", 0.025f, 0.25f, yellow, gbuiDrawable::kRelative)->SetReferencePixelHeight(1.0f / float(kHeight));
    add("Shadowed", 8, 70, red, gbuiDrawable::kShadow);
    add("Centred", 160, 80, green, gbuiDrawable::kCentreX | gbuiDrawable::kCentreY);
    add("Right", 312, 8, white, gbuiDrawable::kRightAlign);
    add("wrapped into lines", 200, 100, yellow, gbuiDrawable::kWrap, 90.0f);
    // "MMMM" cut through the middle of its third glyph.
    NiPointer<gbuiString2D> clipped = add("MMMM", 8, 120, white, 0);
    float mw = 0, mh = 0;
    clipped->GetExtent(mw, mh);
    const float clipRight = std::floor(mw * 0.625f);
    clipped->SetClipRect(ScreenRect(-8, clipRight, -8, 40));

    scene->UpdateAtTime(0.0f, false);
    scene->RefreshPropertyState();
    renderer->SetBackgroundColor(0.1f, 0.1f, 0.3f);
    platform::d3d9::RgbaImage image;
    const bool drawn = offscreen.Draw(scene, camera, image, error);
    camera->SetScene(scene);
    offscreen.ReleaseScene(scene);
    texts.clear();
    clipped = nullptr;
    gbuiLib::Destroy();
    camera = nullptr;
    gbuiScreenMetrics::Destroy();
    SetGbuiRootFolder(".", nullptr);
    ASSERT_TRUE(drawn) << error;

    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    EXPECT_TRUE(fakes::MatchesGolden("gbui/texts", image));
    // Background in the corner; the yellow relative text near (8, 40); the
    // red text's dark shadow; nothing of "MMMM" past the clip edge.
    const Rgb corner = PixelAt(image, kWidth - 1, kHeight - 1);
    EXPECT_NEAR(corner.b, 77, 8);
    EXPECT_GT(CountNear(image, 4, 36, 80, 60, {255, 255, 0}), 20);
    EXPECT_GT(CountNear(image, 4, 66, 90, 90, {255, 51, 51}), 20);
    int shadow = 0;
    for (uint32_t y = 66; y < 90; ++y)
        for (uint32_t x = 4; x < 90; ++x)
            shadow += PixelAt(image, x, y).b < 60 ? 1 : 0;
    EXPECT_GT(shadow, 20);
    EXPECT_GT(CountNear(image, 4, 116, uint32_t(8 + clipRight), 140, {255, 255, 255}), 20);
    EXPECT_EQ(CountNear(image, uint32_t(8 + clipRight + 1), 116, uint32_t(8 + mw + 4), 140, {255, 255, 255}), 0);
}

}  // namespace
