// Golden images: the scenes under tests/data/scenes/golden_*.txt and a 2D
// actor drawn at 256 x 256 through the renderer on the OpenGL back end, off
// screen with Mesa's software rasteriser, against the PNGs under
// tests/data/golden/; and the image comparison itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>

#include "Actor2DTemplate.h"
#include "CActor2D.h"
#include "../../platform/GoldenImage.h"
#include "NiDX9Renderer.h"
#include "NiExtTestSupport.h"
#include "SceneBytes.h"
#include "SceneRender.h"

using fakes::GoldenPath;
using fakes::kGoldenShare;
using fakes::kGoldenTolerance;
using fakes::MatchesGolden;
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
RgbaImage DrawScene(const std::string& fixture)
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
        GoldenEnvironment::ms_renderer->ReleaseScene(scene.m_spRoot);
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

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Rgb& c)
    {
        return out << " (" << c.r << ", " << c.g << ", " << c.b << ")";
    }
};

Rgb At(const RgbaImage& image, uint32_t x, uint32_t y)
{
    const uint8_t* p = &image.pixels[(size_t(y) * image.width + x) * 4];
    return Rgb{p[0], p[1], p[2]};
}

class GoldenScenes : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_NE(GoldenEnvironment::ms_renderer, nullptr) << "no OpenGL through EGL: " << GoldenEnvironment::ms_error;
    }
};

TEST_P(GoldenScenes, MatchTheirGoldenImages)
{
    const std::string name = GetParam();
    const RgbaImage image = DrawScene(name + ".txt");
    ASSERT_EQ(image.width, kSide);
    ASSERT_EQ(image.height, kSide);
    EXPECT_TRUE(MatchesGolden(name, image));
}

// What each golden image must show, checked at a few pixels, so that a
// golden image made wrong cannot pass.
TEST_F(GoldenScenes, TheLampFadesAcrossTheLitPlane)
{
    const RgbaImage image = DrawScene("golden_lit.txt");
    ASSERT_EQ(image.width, kSide);
    const Rgb nearLamp = At(image, 98, 100), farCorner = At(image, 190, 190), outside = At(image, 20, 20);
    EXPECT_GT(nearLamp.r, farCorner.r + 100) << nearLamp << farCorner;  // warm light, fading
    EXPECT_GT(nearLamp.r, nearLamp.b) << nearLamp;
    EXPECT_GT(farCorner.b, farCorner.r + 30) << farCorner;  // the blue directional light alone
    EXPECT_EQ(outside, (Rgb{128, 128, 128})) << outside;    // the background
}

TEST_F(GoldenScenes, TheDecalRingLiesOverTheCheckerboard)
{
    const RgbaImage image = DrawScene("golden_textured.txt");
    ASSERT_EQ(image.width, kSide);
    const Rgb ring = At(image, 128, 82);
    EXPECT_GT(ring.g, ring.b + 60) << ring;  // yellow
    EXPECT_GT(ring.r, ring.b + 60) << ring;
    // Inside the ring and at the corner the base shows: red or blue squares.
    for (const Rgb base : {At(image, 122, 122), At(image, 62, 62)})
        EXPECT_LT(base.g, 70) << base;
}

TEST_F(GoldenScenes, FartherQuadsShowThroughNearerOnes)
{
    const RgbaImage image = DrawScene("golden_alpha.txt");
    ASSERT_EQ(image.width, kSide);
    // Half of each over white, farthest first: blue, then green over it,
    // then red. Drawn nearest first, each nearer quad's depth would hide
    // those behind it: green alone over white (127, 255, 127), red alone
    // (255, 127, 127).
    auto near = [](const Rgb& a, const Rgb& b) {
        return std::abs(a.r - b.r) <= kGoldenTolerance && std::abs(a.g - b.g) <= kGoldenTolerance &&
               std::abs(a.b - b.b) <= kGoldenTolerance;
    };
    const Rgb blueUnderGreen = At(image, 140, 118), all = At(image, 128, 128);
    EXPECT_PRED2(near, blueUnderGreen, (Rgb{63, 191, 127}));
    EXPECT_PRED2(near, all, (Rgb{159, 95, 63}));
}

TEST_F(GoldenScenes, TheUpperBoneBendsTheSkin)
{
    const RgbaImage image = DrawScene("golden_skinned.txt");
    ASSERT_EQ(image.width, kSide);
    const Rgb lower = At(image, 110, 200), bent = At(image, 165, 70), unbent = At(image, 110, 40);
    EXPECT_GT(lower.r, 180) << lower;  // the orange strip
    EXPECT_GT(bent.r, 180) << bent;
    EXPECT_EQ(unbent, (Rgb{128, 128, 128})) << unbent;  // where it would stand unbent
}

TEST_F(GoldenScenes, ParticlesAreQuadsOfTheirColourAndSize)
{
    const RgbaImage image = DrawScene("golden_particles.txt");
    ASSERT_EQ(image.width, kSide);
    EXPECT_EQ(At(image, 128, 128), (Rgb{255, 255, 255}));  // the white one in the middle
    const Rgb first = At(image, 231, 128);                  // the first, red and smallest, at the right
    EXPECT_GT(first.r, 200) << first;
    EXPECT_LT(first.g, 100) << first;
    // Square quads: as wide as high. The last (largest) spans more than the
    // first along the same row.
    auto width = [&](uint32_t y, uint32_t x0, uint32_t x1) {
        uint32_t n = 0;
        for (uint32_t x = x0; x < x1; ++x)
            n += At(image, x, y) == Rgb{128, 128, 128} ? 0 : 1;
        return n;
    };
    EXPECT_GT(width(128, 100, 160), 40u);
    EXPECT_GT(width(178, 190, 250), 2 * width(128, 200, 256));
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenScenes,
                         testing::Values("golden_lit", "golden_textured", "golden_alpha", "golden_skinned",
                                         "golden_particles"));

namespace {

class ActorGolden : public NiExtFilesTest {
protected:
    void SetUp() override
    {
        NiExtFilesTest::SetUp();
        ASSERT_NE(GoldenEnvironment::ms_renderer, nullptr) << "no OpenGL through EGL: " << GoldenEnvironment::ms_error;
        WriteFixture("Actors/walker.nif", "actor_template_10_2_0_0.txt");
        WriteFixture("Actors/walk_sequence.nif", "actor_sequence_10_2_0_0.txt");
    }
    void TearDown() override
    {
        Actor2DManager::Get()->ReleaseTemplates();
        NiExtFilesTest::TearDown();
    }
};

}  // namespace

// The walker's atlas is 2 x 2 cells of 8 x 8 texels, one colour each; at
// time 0 the actor shows frame 0 of the row its heading picks, the cell of
// dark blue (0, 0, 128) or green (0, 255, 128), as a camera-facing quad.
TEST_F(ActorGolden, AnActorShowsItsAtlasCell)
{
    ASSERT_NE(Actor2DManager::Get()->LoadTemplate("Actors/walker.nif"), nullptr);
    NiPointer<CActor2D> actor = Actor2DManager::Get()->CreateActor("walker");
    ASSERT_NE(actor, nullptr);
    Actor2DSequenceTemplate* walk = actor->GetTemplate()->FindSequence("walk");
    ASSERT_NE(walk, nullptr);
    ASSERT_TRUE(actor->PlaySequence(actor->GetSequence(walk)));
    NiPointer<NiNode> root = new NiNode;
    root->AddChildNode(actor->GetBillboard());
    PreparedScene scene;
    std::string error;
    ASSERT_TRUE(PrepareSceneObjects({root}, 1.0f, scene, error)) << error;
    RgbaImage image;
    ASSERT_TRUE(GoldenEnvironment::ms_renderer->Draw(scene.m_spRoot, scene.m_spCamera, image, error)) << error;
    GoldenEnvironment::ms_renderer->ReleaseScene(scene.m_spRoot);
    root->RemoveChildNode(actor->GetBillboard());
    EXPECT_TRUE(MatchesGolden("actor_cell", image));
    // The quad's middle shows the cell's colour, unlit: the camera looks
    // along +y, which picks row 1 (green) of frame 0.
    uint32_t left = kSide, right = 0, top = kSide, bottom = 0;
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
            if (!(At(image, x, y) == Rgb{128, 128, 128})) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_LT(left, right);
    EXPECT_EQ(At(image, (left + right) / 2, (top + bottom) / 2), (Rgb{0, 255, 128}));
}
