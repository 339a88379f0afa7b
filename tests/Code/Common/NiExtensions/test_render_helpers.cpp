// The scene render helpers on the recording renderer: the frame bracket in
// order, the accumulator saved and given back (also when it refuses to
// start), the forwarding operations, and emptying a texture palette.
#include <gtest/gtest.h>

#include "FakeRenderer.h"
#include "FormatPrefs.h"
#include "NiAccumulator.h"
#include "NiCamera.h"
#include "NiPixelData.h"
#include "NiScreenPolygon.h"
#include "NiSourceTexture.h"
#include "NiTriShape.h"
#include "PixelFormat.h"
#include "SceneRenderHelper.h"
#include "TexturePalette.h"

using fakes::RecordingRenderer;

namespace {

// Logs its passes into the renderer's call list; refuses to start when told.
class LoggingAccumulator : public NiAccumulator {
public:
    explicit LoggingAccumulator(RecordingRenderer* renderer, bool refuse) : m_pkLog(renderer), m_bRefuse(refuse) {}
    bool StartAccumulating(NiCamera* camera) override
    {
        // Logged before the refusal is decided, so a refused start still shows in the call list.
        m_pkLog->m_kCalls.push_back("StartAccumulating(" + RecordingRenderer::Ptr(camera) + ")");
        // On refusal the short circuit skips the base class, so its own start never runs.
        return !m_bRefuse && NiAccumulator::StartAccumulating(camera);
    }
    void FinishAccumulating() override
    {
        m_pkLog->m_kCalls.push_back("FinishAccumulating()");
        NiAccumulator::FinishAccumulating();
    }
    // Accepts the array without storing or drawing it, so nothing registered this way reaches the
    // call list.
    bool RegisterObjectArray(NiGeometry*) override { return true; }

private:
    // A plain pointer that holds no reference: the renderer must outlive the accumulator's last
    // call. The fixture's member does, since it is destroyed after the test body's locals.
    RecordingRenderer* m_pkLog;
    bool m_bRefuse;
};

class RenderHelperTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_spCamera = new NiCamera;
        m_spCamera->SetRenderer(m_spRenderer);
        m_spCamera->UpdateAtTime(0.0f, false);
        const NiPoint3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        m_spPolygon = new NiScreenPolygon(4, corners, nullptr, nullptr);
        // This polygon is the source of the one RenderScreenPolygon entry expected in each frame
        // below.
        m_spCamera->AddScreenPolygon(m_spPolygon);
        // The helper's functions are static and take neither camera nor renderer, so both reach it
        // through these globals.
        CurrentSceneCamera = m_spCamera;
        SceneRenderer = m_spRenderer;
    }
    void TearDown() override
    {
        // Globals outlive the fixture. Clearing them here drops the camera, the renderer and any
        // accumulator a failed test left saved before the next test begins.
        CurrentSceneCamera = nullptr;
        SceneRenderer = nullptr;
        SavedSorter = nullptr;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        // Cuts each entry at its first parenthesis, so "RenderShape(...)" becomes "RenderShape"
        // and lists can be compared without pointer values. An entry with no parenthesis is kept
        // whole, because substr accepts npos as a length.
        for (const std::string& call : m_spRenderer->m_kCalls)
            names.push_back(call.substr(0, call.find('(')));
        return names;
    }

    NiPointer<RecordingRenderer> m_spRenderer = new RecordingRenderer;
    NiPointer<NiCamera> m_spCamera;
    NiPointer<NiScreenPolygon> m_spPolygon;
};

}  // namespace

TEST_F(RenderHelperTest, WithoutAnAccumulatorNoneIsSavedOrLeft)
{
    SceneRenderHelper::BeginSceneRender();
    EXPECT_EQ(SavedSorter, nullptr);
    SceneRenderHelper::FinishSorting();
    SceneRenderHelper::EndSceneRender();
    EXPECT_EQ(m_spRenderer->GetAccumulator(), nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"SetCameraData", "BeginFrame", "RenderScreenPolygon", "EndFrame"}));
}

TEST_F(RenderHelperTest, SortedFrameInOrder)
{
    NiPointer<LoggingAccumulator> sorter = new LoggingAccumulator(m_spRenderer, false);
    m_spRenderer->SetAccumulator(sorter.Get());
    SceneRenderHelper::BeginSceneRender();
    // While the frame is open the saved pointer holds the sorter; ending the frame clears it
    // again.
    EXPECT_EQ(SavedSorter, sorter);
    SceneRenderHelper::FinishSorting();
    SceneRenderHelper::EndSceneRender();
    EXPECT_EQ(SavedSorter, nullptr);
    EXPECT_EQ(m_spRenderer->GetAccumulator(), sorter);
    EXPECT_EQ(Names(), (std::vector<std::string>{"SetCameraData", "BeginFrame", "StartAccumulating",
                                                 "FinishAccumulating", "RenderScreenPolygon", "EndFrame"}));
    // Index 2 is the start call, after SetCameraData and BeginFrame; its argument must be the
    // scene camera.
    EXPECT_EQ(m_spRenderer->m_kCalls[2], "StartAccumulating(" + RecordingRenderer::Ptr(m_spCamera) + ")");
}

TEST_F(RenderHelperTest, RefusingAccumulatorDrawsDirectlyAndIsGivenBack)
{
    NiPointer<LoggingAccumulator> sorter = new LoggingAccumulator(m_spRenderer, true);
    m_spRenderer->SetAccumulator(sorter.Get());
    SceneRenderHelper::BeginSceneRender();
    // The refusing sorter has been taken off the renderer, which is what sends the shape below
    // straight to RenderShape.
    EXPECT_EQ(m_spRenderer->GetAccumulator(), nullptr);
    // Geometry culled now goes straight to the renderer.
    NiPoint3* points = new NiPoint3[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    NiPointer<NiTriShape> shape = new NiTriShape(3, points, nullptr, nullptr, nullptr, 0, 0, 1, new uint16_t[3]{0, 1, 2});
    SceneRenderHelper::DrawGeometry(shape);
    SceneRenderHelper::FinishSorting();
    SceneRenderHelper::EndSceneRender();
    EXPECT_EQ(m_spRenderer->GetAccumulator(), sorter);
    // There is no FinishAccumulating entry: an accumulator that refused to start is not finished
    // either, though it is still given back.
    EXPECT_EQ(Names(), (std::vector<std::string>{"SetCameraData", "BeginFrame", "StartAccumulating", "RenderShape",
                                                 "RenderScreenPolygon", "EndFrame"}));
    EXPECT_EQ(m_spRenderer->m_kCalls[3], "RenderShape(" + RecordingRenderer::Ptr(shape) + ")");
}

TEST_F(RenderHelperTest, ForwardingAndTheDestructor)
{
    SceneRenderHelper::DrawScreenObject(m_spPolygon);
    EXPECT_EQ(m_spRenderer->CallsNamed("RenderScreenPolygon").size(), 1u);
    NiPointer<LoggingAccumulator> sorter = new LoggingAccumulator(m_spRenderer, false);
    // Set by hand to look like a frame that was begun and not ended; the helper's destructor has
    // to clear it.
    SavedSorter = sorter.Get();
    {
        SceneRenderHelper helper;
    }
    EXPECT_EQ(SavedSorter, nullptr);
    // One reference is the local pointer alone, so the global kept none.
    EXPECT_EQ(sorter->GetRefCount(), 1u);
}

TEST(TexturePaletteClear, EmptiesOnlyWhatHoldsEntries)
{
    NiPointer<TexturePalette> palette = new TexturePalette;
    // An empty palette and a null one must both be accepted; these two calls pass simply by
    // returning.
    TexturePalette::ClearIfNotEmpty(palette);
    TexturePalette::ClearIfNotEmpty(nullptr);
    NiPointer<NiPixelData> pixels = new NiPixelData(2, 2, PixelFormat::RGBA32(), 1);
    NiPointer<NiTexture> texture = NiSourceTexture::CreateFromPixelData(pixels, FormatPrefs());
    // One texture under two names makes two entries, since the palette counts names and not
    // textures.
    palette->StoreTexture("a.tga", texture);
    palette->StoreTexture("b.tga", texture);
    EXPECT_EQ(palette->GetCount(), 2u);
    TexturePalette::ClearIfNotEmpty(palette);
    EXPECT_EQ(palette->GetCount(), 0u);
    EXPECT_EQ(palette->FindTexture("a.tga", nullptr), nullptr);
    // Only the local pointer is left, so clearing released the palette's references along with its
    // names.
    EXPECT_EQ(texture->GetRefCount(), 1u);
}
