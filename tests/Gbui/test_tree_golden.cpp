// A tree built in code with dotted connection lines and open buttons (open,
// closed, no children), one closed root and one selected item, drawn
// through the renderer on the OpenGL back end off screen, against
// tests/data/golden/gbui/tree.png.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../platform/GoldenImage.h"
#include "ControlStyles.h"
#include "EngineFiles.h"
#include "GoldenPixels.h"
#include "NiDX9Renderer.h"
#include "SceneRender.h"
#include "gbuiFiles.h"
#include "gbuiLib.h"
#include "gbuiScreenMetrics.h"
#include "gbuiSimpleTreeControl.h"

namespace {

constexpr uint32_t kTreeShotWidth = 160;
constexpr uint32_t kTreeShotHeight = 128;

// RGBA pixels, each from the function of (x, y).
template <class Fn>
NiPointer<NiTexture> TreeShotTexture(uint32_t w, uint32_t h, Fn&& rgba)
{
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t c = rgba(x, y);
            pixels.insert(pixels.end(), {uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
    return gbuitest::PixelTexture(w, h, pixels);
}

TEST(GbuiGolden, TreeWithLinesAndOpenButtons)
{
    ScopedEngineDataRoot dataRoot(std::filesystem::path(VLTR_SOURCE_DIR) / "data");
    OffscreenSceneRenderer offscreen;
    std::string error;
    ASSERT_TRUE(offscreen.Start(kTreeShotWidth, kTreeShotHeight, error)) << "no OpenGL through EGL: " << error;
    NiDX9Renderer* renderer = offscreen.GetRenderer();
    gbuiScreenMetrics::Get()->SetHeight(float(kTreeShotHeight));
    gbuiScreenMetrics::Get()->SetWidth(float(kTreeShotWidth));
    NiPointer<NiScreenSpaceCamera> camera = new NiScreenSpaceCamera;
    camera->SetRenderer(renderer);
    camera->FitToScreen();
    NiPointer<NiAVObject> scene = camera->GetScene();
    gbuiLib* lib = gbuiLib::Get();
    lib->SetScreenSpaceCamera(camera);
    platform::d3d9::RgbaImage image;
    bool drawn = false;
    {
        // Items: dark blue, selected yellow.
        gbuitest::OwnedStyle items;
        RectangleStyle& rect = items.AddRectangle();
        for (int i = 0; i < kStyleStates; ++i)
            rect.m_rectColorByState[i] = NiColorA(0.15f, 0.2f, 0.6f, 1);
        rect.m_rectColorByState[4] = NiColorA(0.9f, 0.8f, 0.1f, 1);
        items.style.m_flags = GBUI_CTRL_NO_TAB;
        // Buttons: three 8 x 8 frames, open green, closed red, leaf grey.
        GlyphStyle buttons;
        buttons.m_texture.m_spTexture = TreeShotTexture(32, 8, [](uint32_t x, uint32_t) {
            return x < 8 ? 0x30D040FFu : x < 16 ? 0xE03030FFu : x < 24 ? 0x909090FFu : 0u;
        });
        buttons.m_glyphTextureWidth = 8;
        buttons.m_glyphTextureHeight = 8;
        for (int i = 0; i < kStyleStates; ++i)
            buttons.m_glyphColorByState[i] = NiColorA(1, 1, 1, 1);
        for (int frame = 0; frame < 3; ++frame)
            buttons.m_glyphTextureFrameOffsetsByState[frame] = gbuiFrameOffset{8.0f * float(frame), 0.0f};

        gbuiSimpleTreeControl tree(1, nullptr, 8, 8, 140, 112, nullptr, nullptr);
        tree.m_flags |= GBUI_CTRL_NO_TAB;
        tree.m_styleOfTreeItems = &items.style;
        tree.m_indent = 16;
        tree.m_heightOfTreeItems = 14;
        tree.m_widthOfTreeItems = 70;
        tree.m_verticalSpacing = 2;
        tree.m_connectionColor = NiColorA(1, 1, 1, 1);
        // Two texels on, two off: a dotted line.
        tree.m_connectionTexture =
            TreeShotTexture(4, 1, [](uint32_t x, uint32_t) { return x < 2 ? 0xFFFFFFFFu : 0u; });
        tree.SetOpenButtonStyle(&buttons);
        tree.SetTreeFlag(true);
        tree.Show(true);
        std::map<std::string, gbuiTreeItem*> at;
        for (const auto& [label, parent] : std::vector<std::pair<const char*, const char*>>{
                 {"R1", nullptr}, {"A", "R1"}, {"B", "R1"}, {"B1", "B"}, {"B2", "B"}, {"R2", nullptr}, {"C", "R2"},
                 {"R3", nullptr}}) {
            at[label] = tree.CreateItem(label);
            if (parent)
                tree.AddChildItem(at[label], at[parent]);
            else
                tree.AddRootItem(at[label]);
        }
        tree.CollapseItem(at["R2"]);
        at["B1"]->SetState(GBUI_STATE_SELECTED, false);
        EXPECT_EQ(at["R3"]->m_y, 96.0f);

        scene->UpdateAtTime(0.0f, false);
        scene->RefreshPropertyState();
        renderer->SetBackgroundColor(0.1f, 0.1f, 0.1f);
        drawn = offscreen.Draw(scene, camera, image, error);
        tree.RemoveAllItems();
    }
    camera->SetScene(scene);
    offscreen.ReleaseScene(scene);
    gbuiLib::Destroy();
    camera = nullptr;
    gbuiScreenMetrics::Destroy();
    ASSERT_TRUE(drawn) << error;

    ASSERT_EQ(image.width, kTreeShotWidth);
    ASSERT_EQ(image.height, kTreeShotHeight);
    EXPECT_TRUE(fakes::MatchesGolden("gbui/tree", image));
    using gbuitest::CountNear;
    // Buttons in the indent column left of their items: R1 open (green),
    // R2 closed (red), A without children (grey).
    EXPECT_GT(CountNear(image, 12, 11, 20, 19, {48, 208, 64}), 40);
    EXPECT_GT(CountNear(image, 12, 91, 20, 99, {224, 48, 48}), 40);
    EXPECT_GT(CountNear(image, 28, 27, 36, 35, {144, 144, 144}), 40);
    // The selected item yellow, the others blue; the closed root's child
    // not drawn where it was, right of the last root.
    EXPECT_GT(CountNear(image, 60, 58, 110, 64, {230, 204, 26}), 200);
    EXPECT_GT(CountNear(image, 60, 26, 110, 32, {38, 51, 153}), 200);
    EXPECT_EQ(CountNear(image, 97, 106, 108, 116, {38, 51, 153}), 0);
    // R2's line runs up from its centre through the column to R1's centre:
    // dotted white at x 16 between the two buttons.
    EXPECT_GT(CountNear(image, 15, 22, 18, 72, {255, 255, 255}), 10);
    EXPECT_LT(CountNear(image, 15, 22, 18, 72, {255, 255, 255}), 60);
}

}  // namespace
