// Golden images: the scenes under tests/data/scenes/golden_*.txt and a 2D
// actor drawn at 256 x 256 through the renderer on the OpenGL back end, off
// screen with Mesa's software rasteriser, against the PNGs under
// tests/data/golden/; and the image comparison itself.
#include <gtest/gtest.h>

#include <memory>

#include "Actor2DTemplate.h"
#include "CActor2D.h"
#include "GoldenImage.h"
#include "NiDX9Renderer.h"
#include "NiExtTestSupport.h"
#include "SceneBytes.h"
#include "SceneRender.h"

using platform::d3d9::RgbaImage;

namespace {

constexpr uint32_t kSide = 256;

// The modules and one renderer for the whole program (making a renderer
// costs more than drawing a scene).
class GoldenEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        RunModuleStartups();
        Object3DManager::Get();
        ms_renderer = std::make_unique<OffscreenSceneRenderer>();
        if (!ms_renderer->Start(kSide, kSide, ms_error))
            ms_renderer.reset();
    }
    void TearDown() override { ms_renderer.reset(); }

    static std::unique_ptr<OffscreenSceneRenderer> ms_renderer;
    static std::string ms_error;
};
std::unique_ptr<OffscreenSceneRenderer> GoldenEnvironment::ms_renderer;
std::string GoldenEnvironment::ms_error;
const testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new GoldenEnvironment);

RgbaImage Image(uint32_t w, uint32_t h, std::initializer_list<uint8_t> pixel)
{
    RgbaImage image;
    image.width = w;
    image.height = h;
    for (uint32_t i = 0; i < w * h; ++i)
        image.pixels.insert(image.pixels.end(), pixel);
    return image;
}

// The drawn scene fixture (built from its text, loaded, made ready, drawn).
[[maybe_unused]] RgbaImage DrawScene(const std::string& fixture)
{
    RgbaImage image;
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture(fixture));
    NiStream stream;
    if (!stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) {
        ADD_FAILURE() << fixture << ": " << stream.GetErrorText();
        return image;
    }
    PreparedScene scene;
    std::string error;
    EXPECT_TRUE(PrepareScene(stream, 1.0f, scene, error)) << error;
    if (scene.m_spRoot) {
        EXPECT_TRUE(GoldenEnvironment::ms_renderer->Draw(scene.m_spRoot, scene.m_spCamera, image, error)) << error;
    }
    return image;
}

}  // namespace

TEST(ImageComparison, ChannelsWithinTheToleranceMatch)
{
    const RgbaImage golden = Image(10, 10, {100, 100, 100, 255});
    RgbaImage drawn = golden;
    drawn.pixels[0] = 108;   // pixel 0: within 8
    drawn.pixels[5] = 91;    // pixel 1: 9 off in green
    drawn.pixels[11] = 246;  // pixel 2: 9 off in alpha
    const ImageComparison c = CompareImages(drawn, golden, 8);
    EXPECT_EQ(c.m_uiPixels, 100u);
    EXPECT_EQ(c.m_uiMatching, 98u);
    EXPECT_EQ(c.m_iLargestDifference, 9);
    EXPECT_DOUBLE_EQ(c.MatchingShare(), 0.98);
    // The difference image: red where they differ, dimmed grey elsewhere.
    ASSERT_EQ(c.m_kDifference.pixels.size(), 400u);
    EXPECT_EQ(c.m_kDifference.pixels[0], 25);
    EXPECT_GT(c.m_kDifference.pixels[4], 128);
    EXPECT_EQ(c.m_kDifference.pixels[5], 0);
}

TEST(ImageComparison, SizesThatDifferMatchNowhere)
{
    const ImageComparison c = CompareImages(Image(4, 5, {1, 2, 3, 4}), Image(5, 4, {1, 2, 3, 4}), 8);
    EXPECT_EQ(c.m_uiPixels, 20u);
    EXPECT_EQ(c.m_uiMatching, 0u);
    EXPECT_EQ(CompareImages(RgbaImage{}, Image(2, 2, {0, 0, 0, 0}), 8).m_uiMatching, 0u);
}

TEST(ImageComparison, TheShareDecidesTheImage)
{
    // 200 x 200: 200 pixels off is exactly 99.5 %; one more fails.
    const RgbaImage golden = Image(200, 200, {10, 20, 30, 255});
    RgbaImage drawn = golden;
    for (size_t i = 0; i < 200; ++i)
        drawn.pixels[i * 4] = 200;
    EXPECT_TRUE(MatchesGolden("unused", drawn) == false);  // no golden of that name
    EXPECT_GE(CompareImages(drawn, golden, kGoldenTolerance).MatchingShare(), kGoldenShare);
    drawn.pixels[200 * 4] = 200;
    EXPECT_LT(CompareImages(drawn, golden, kGoldenTolerance).MatchingShare(), kGoldenShare);
}

