// Baking an actor: the test figure (tests/data/crowd) drawn into atlas cells
// from the 8 directions, its files read back by the game's actor loader,
// `crowdtool actor` on the command line, and the shipped "Male Activist"
// drawn as a 2D actor from in front and from behind against two golden
// images.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../platform/GoldenImage.h"
#include "Actor2DTemplate.h"
#include "ActorBake.h"
#include "ActorFiles.h"
#include "ActorSpec.h"
#include "CActor2D.h"
#include "EngineFiles.h"
#include "GoldenPixels.h"
#include "NiDX9Renderer.h"
#include "NiModules.h"
#include "SceneRender.h"
#include "platform/win32/WindowSystem.h"

namespace {

namespace fs = std::filesystem;
using crowdtool::ActorAtlas;
using crowdtool::ActorBaker;
using crowdtool::ActorSpec;
using platform::d3d9::RgbaImage;

class BakeModules : public testing::Environment {
public:
    void SetUp() override { RunModuleStartups(); }
    void TearDown() override { RunModuleShutdowns(); }
};
const testing::Environment* const g_bakeModules = testing::AddGlobalTestEnvironment(new BakeModules);

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path CrowdData() { return fs::path(VLTR_TEST_DATA) / "crowd"; }

struct Texel {
    int r, g, b, a;
};

Texel TexelAt(const ActorAtlas& atlas, uint32_t x, uint32_t y)
{
    const uint8_t* p = &atlas.pixels[(size_t(y) * atlas.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool IsRed(Texel t) { return t.a == 255 && t.r > 150 && t.g < 60 && t.b < 60; }
bool IsBlue(Texel t) { return t.a == 255 && t.b > 150 && t.r < 60 && t.g < 60; }
// Seen from a corner the shaded side is darker.
bool IsGreen(Texel t) { return t.a == 255 && t.g > 100 && t.r < 60 && t.b < 60; }

class ActorBakeTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(crowdtool::ParseActorSpec(ReadText(CrowdData() / "actor.txt"), m_spec, error)) << error;
        ASSERT_TRUE(m_baker.Start(error)) << "no OpenGL through EGL: " << error;
        ASSERT_TRUE(m_baker.LoadFigure(ReadText(CrowdData() / "figure.txt"), m_spec, error)) << error;
    }

    platform::win32::ScopedHeadlessWindows m_windows;
    ActorSpec m_spec;
    ActorBaker m_baker;
};

// The figure faces +x with its red nose on that side. Its feet stand on the
// cell's middle line, 0.25 units a texel: the nose (2.7 to 3.1 up, 0.5 to
// 1.1 ahead, 0.6 wide) covers texels 15 and 16 of row 4 seen from in front; the billboard shows row 6 from in front, row 2 from behind, row 0
// from the figure's left (its front to the viewer's left) and row 4 from its
// right.
TEST_F(ActorBakeTest, EachRowShowsTheFigureFromItsDirection)
{
    ActorAtlas atlas;
    std::string error;
    ASSERT_TRUE(m_baker.Bake(m_spec.sequences[0], m_spec.pixel, atlas, error)) << error;
    ASSERT_EQ(atlas.width, 32u);
    ASSERT_EQ(atlas.height, 256u);
    const auto row = [](uint32_t direction, uint32_t y) { return direction * 32 + y; };
    struct Look {
        uint32_t direction;
        uint32_t noseX;  // a texel the nose covers
    };
    for (const Look look : {Look{6, 15}, Look{6, 16}, Look{0, 12}, Look{0, 13}, Look{4, 18}, Look{4, 19}})
        EXPECT_TRUE(IsRed(TexelAt(atlas, look.noseX, row(look.direction, 4))))
            << "row " << look.direction << " texel " << look.noseX;
    // From behind the head hides the nose; from the sides the head shows
    // where the nose is seen from in front.
    for (uint32_t direction : {2u, 0u, 4u})
        EXPECT_TRUE(IsBlue(TexelAt(atlas, 16, row(direction, 4)))) << "row " << direction;
    // The cloth takes the spec's tint (its own colour is grey); the feet end
    // at the middle line; the lower half and the corners are clear.
    for (uint32_t direction = 0; direction < 8; ++direction) {
        EXPECT_TRUE(IsGreen(TexelAt(atlas, 16, row(direction, 12)))) << "row " << direction;
        EXPECT_TRUE(IsGreen(TexelAt(atlas, 16, row(direction, 15)))) << "row " << direction;
        EXPECT_EQ(TexelAt(atlas, 16, row(direction, 16)).a, 0) << "row " << direction;
        EXPECT_EQ(TexelAt(atlas, 0, row(direction, 0)).a, 0) << "row " << direction;
        EXPECT_EQ(TexelAt(atlas, 31, row(direction, 31)).a, 0) << "row " << direction;
    }
}

// Frames split the pose's time evenly from its start: "bob" lifts the
// figure by 0.5 (2 texels) half way, so frame 2 stands 2 texels higher.
// Drawing again gives the same texels.
TEST_F(ActorBakeTest, FramesFollowThePoseAndBakesRepeat)
{
    ActorAtlas atlas, again;
    std::string error;
    ASSERT_TRUE(m_baker.Bake(m_spec.sequences[1], m_spec.pixel, atlas, error)) << error;
    ASSERT_EQ(atlas.width, 128u);
    const uint32_t front = 6 * 32;
    EXPECT_TRUE(IsGreen(TexelAt(atlas, 16, front + 15)));
    EXPECT_EQ(TexelAt(atlas, 64 + 16, front + 15).a, 0);
    EXPECT_EQ(TexelAt(atlas, 64 + 16, front + 14).a, 0);
    EXPECT_TRUE(IsGreen(TexelAt(atlas, 64 + 16, front + 13)));
    EXPECT_TRUE(IsRed(TexelAt(atlas, 64 + 16, front + 2)));
    EXPECT_TRUE(IsRed(TexelAt(atlas, 16, front + 4)));
    ASSERT_TRUE(m_baker.Bake(m_spec.sequences[1], m_spec.pixel, again, error)) << error;
    EXPECT_EQ(atlas.pixels, again.pixels);
}

TEST_F(ActorBakeTest, RefusesWhatTheFigureLacks)
{
    ActorAtlas atlas;
    std::string error;
    crowdtool::ActorSequenceSpec missing = m_spec.sequences[0];
    missing.pose = "dance";
    EXPECT_FALSE(m_baker.Bake(missing, m_spec.pixel, atlas, error));
    EXPECT_NE(error.find("no pose dance"), std::string::npos) << error;

    ActorSpec tinted = m_spec;
    tinted.tints.push_back({"velvet", {1, 2, 3}});
    EXPECT_FALSE(m_baker.LoadFigure(ReadText(CrowdData() / "figure.txt"), tinted, error));
    EXPECT_NE(error.find("no material velvet"), std::string::npos) << error;
    EXPECT_FALSE(m_baker.Bake(m_spec.sequences[0], m_spec.pixel, atlas, error));

    // A scene without controller sequences, and text that is no scene.
    EXPECT_FALSE(m_baker.LoadFigure(ReadText(fs::path(VLTR_TEST_DATA) / "scenes" / "golden_skinned.txt"), m_spec,
                                    error));
    EXPECT_NE(error.find("no controller sequences"), std::string::npos) << error;
    EXPECT_FALSE(m_baker.LoadFigure("version 10.2.0.0\nobject A Nothing\n", m_spec, error));
}

// The written files load through the game's actor loader with the spec's
// values.
TEST_F(ActorBakeTest, TheFilesLoadAsActors)
{
    const fs::path work = fs::temp_directory_path() / ("vltr-crowdbake-" + std::to_string(::getpid()));
    fs::create_directories(work / "Actors");
    std::string error;
    for (const auto& sequence : m_spec.sequences) {
        ActorAtlas atlas;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(m_baker.Bake(sequence, m_spec.pixel, atlas, error)) << error;
        ASSERT_TRUE(crowdtool::MakeSequenceFile(sequence, atlas, bytes, error)) << error;
        std::ofstream(work / "Actors" / m_spec.SequenceFileName(sequence), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(crowdtool::MakeTemplateFile(m_spec, "Other Tester", bytes, error)) << error;
    std::ofstream(work / "Actors" / "Other Tester.chf", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    {
        ScopedEngineDataRoot root(work);
        Actor2DTemplate* loaded = Actor2DManager::Get()->LoadTemplate("Actors\\Other Tester.chf");
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetName(), "Other Tester");
        EXPECT_FLOAT_EQ(loaded->GetWidthFactor(), 0.25f);
        ASSERT_EQ(loaded->GetSequences().size(), 2u);
        const Actor2DSequenceTemplate* bob = loaded->FindSequence("Bob");
        ASSERT_NE(bob, nullptr);
        EXPECT_EQ(bob->m_iFrameCount, 4);
        EXPECT_EQ(bob->m_iDirCount, 8);
        EXPECT_EQ(bob->m_iFrameWidth, 32);
        EXPECT_EQ(bob->m_iFrameHeight, 32);
        EXPECT_EQ(bob->m_iId, 1);
        EXPECT_FLOAT_EQ(bob->m_fFrequency, 1.5f);
        EXPECT_EQ(loaded->FindSequence("Stand")->m_iFrameCount, 1);
        NiPointer<CActor2D> actor = Actor2DManager::Get()->CreateActor("Other Tester");
        ASSERT_NE(actor, nullptr);
        EXPECT_TRUE(actor->PlaySequence(actor->GetSequence(loaded->FindSequence("Bob"))));
        actor->StopSequence();
        actor = nullptr;
        Actor2DManager::Get()->ReleaseTemplates();
    }
    fs::remove_all(work);
}

int RunCrowdtool(const std::string& args)
{
    const int status = std::system((std::string(VLTR_CROWDTOOL) + " " + args + " 2>/dev/null >/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `crowdtool actor` writes every file or none; its usage errors exit 2.
TEST(CrowdtoolActor, WritesTheFilesOrNone)
{
    const fs::path work = fs::temp_directory_path() / ("vltr-crowdtool-actor-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "out");
    const std::string spec = "'" + (CrowdData() / "actor.txt").string() + "'";
    ASSERT_EQ(RunCrowdtool("actor " + spec + " '" + (work / "out").string() + "'"), 0);
    for (const char* name : {"Test_Stand.nif", "Test_Bob.nif", "Tester.chf", "Other Tester.chf"})
        EXPECT_TRUE(fs::is_regular_file(work / "out" / name)) << name;
    EXPECT_EQ(std::distance(fs::directory_iterator(work / "out"), fs::directory_iterator()), 4);

    // A pose the figure lacks fails before anything is written.
    std::ofstream(work / "bad.txt") << ReadText(CrowdData() / "actor.txt") << "sequence Dance dance 4 0 1\n";
    fs::copy_file(CrowdData() / "figure.txt", work / "figure.txt");
    EXPECT_EQ(RunCrowdtool("actor '" + (work / "bad.txt").string() + "' '" + (work / "none").string() + "'"), 1);
    EXPECT_FALSE(fs::exists(work / "none"));
    EXPECT_EQ(RunCrowdtool("actor '" + (work / "missing.txt").string() + "' '" + (work / "none").string() + "'"), 1);
    // The output folder must exist: none is made.
    EXPECT_EQ(RunCrowdtool("actor " + spec + " '" + (work / "a" / "b").string() + "'"), 1);
    EXPECT_FALSE(fs::exists(work / "a"));
    EXPECT_EQ(RunCrowdtool("actor " + spec + " '" + (work / "nodir").string() + "'"), 1);
    EXPECT_FALSE(fs::exists(work / "nodir"));
    EXPECT_EQ(RunCrowdtool("actor " + spec), 2);
    EXPECT_EQ(RunCrowdtool("actor"), 2);
    fs::remove_all(work);
}

// The shipped "Male Activist" standing at the origin, facing +x, drawn as a
// 2D actor by the renderer from 20 units in front (+x) and behind (-x) at
// the height of its chest: the billboard picks row 6 and row 2.
class ShippedActorGolden : public testing::TestWithParam<int> {};

TEST_P(ShippedActorGolden, MatchesItsGoldenImage)
{
    const bool front = GetParam() > 0;
    platform::win32::ScopedHeadlessWindows windows;
    OffscreenSceneRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Start(128, 128, error)) << "no OpenGL through EGL: " << error;
    RgbaImage image;
    {
        ScopedEngineDataRoot root(fs::path(VLTR_SOURCE_DIR) / "data");
        ASSERT_NE(Actor2DManager::Get()->LoadTemplate("Characters\\HIGH\\Male Activist.chf"), nullptr);
        NiPointer<CActor2D> actor = Actor2DManager::Get()->CreateActor("Male Activist");
        ASSERT_NE(actor, nullptr);
        ASSERT_TRUE(actor->PlaySequence(actor->GetSequence(actor->GetTemplate()->FindSequence("Stand"))));
        NiPointer<NiNode> scene = new NiNode;
        scene->AddChildNode(actor->GetBillboard());
        NiPointer<NiCamera> camera = new NiCamera;
        const float side = front ? 1.0f : -1.0f;
        // Looking along -x from in front (+x), along +x from behind; up is +z.
        camera->SetRotate(Matrix3x3(-side, 0.0f, 0.0f, 0.0f, 0.0f, side, 0.0f, 1.0f, 0.0f));
        camera->SetTranslate(NiPoint3(20.0f * side, 0.0f, 3.0f));
        camera->SetViewFrustum(NiFrustum(-0.18f, 0.18f, 0.18f, -0.18f, 1.0f, 100.0f, false));
        camera->UpdateAtTime(0.0f, false);
        scene->UpdateAtTime(0.0f, true);
        scene->RefreshPropertyState();
        scene->RefreshEffectState();
        renderer.GetRenderer()->SetBackgroundColor(0.5f, 0.5f, 0.5f);
        ASSERT_TRUE(renderer.Draw(scene, camera, image, error)) << error;
        EXPECT_EQ(actor->GetBillboard()->GetCurrentRow(), front ? 6u : 2u);
        renderer.ReleaseScene(scene);
        scene->RemoveChildNode(actor->GetBillboard());
        actor = nullptr;
        Actor2DManager::Get()->ReleaseTemplates();
    }
    EXPECT_TRUE(fakes::MatchesGolden(front ? "crowd_actor_front" : "crowd_actor_back", image));
    ASSERT_EQ(image.width, 128u);
    const auto near = [&](uint32_t x, uint32_t y, gbuitest::Rgb c) {
        const gbuitest::Rgb p = gbuitest::PixelAt(image, x, y);
        return std::abs(p.r - c.r) < 20 && std::abs(p.g - c.g) < 20 && std::abs(p.b - c.b) < 20;
    };
    // The grey around it, the shirt and the trousers both ways; the face
    // from in front, the back of the hair from behind.
    EXPECT_TRUE(near(5, 5, {127, 127, 127}));
    EXPECT_TRUE(near(64, 45, {181, 98, 64}));
    EXPECT_TRUE(near(64, 90, {72, 75, 95}));
    EXPECT_TRUE(near(64, 22, front ? gbuitest::Rgb{182, 151, 125} : gbuitest::Rgb{90, 69, 52}));
}

INSTANTIATE_TEST_SUITE_P(Sides, ShippedActorGolden, testing::Values(1, -1),
                         [](const testing::TestParamInfo<int>& info) { return info.param > 0 ? "Front" : "Back"; });

}  // namespace
